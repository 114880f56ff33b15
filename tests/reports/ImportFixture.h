#pragma once

#include "data/Fields.h"
#include "reports/ReportProcedures.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/Windows.h"

#include <QDir>
#include <QFile>

namespace eira::test {

// The room import's windows over a dataset on disk, with the report library's procedures registered, the
// shared values blank and the system user logged in.
class ImportWindowFixture : public WindowFixture {
protected:
    ImportWindowFixture()
    {
        shell::glo() = shell::Globals();
        shell::glo().Ident = ident;
        shell::choiceLists().fill(shell::glo());
        reports::registerReportProcedures();
    }
    ~ImportWindowFixture() override
    {
        closeWindows();
        shell::glo() = shell::Globals();
    }

    // A file of the dataset's directory tree with this content; its path.
    QString writeFile(const QString& name, const QByteArray& content)
    {
        const QString path = QDir(dataset.root()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    void addTemplate(const QString& type, const QString& name, int number, int roomName, int brutto)
    {
        addRow(Tables::Import_Mal, {{I_M::TYPEFILE, type},
                                    {I_M::DEFINISJON, name},
                                    {I_M::ROMNUMMER, number},
                                    {I_M::BETEGNELSE, roomName},
                                    {I_M::BRUTTOAREAL, brutto}});
    }
    void addImport(const QString& building, const QString& type, const QString& path,
                   const QString& definition)
    {
        addRow(Tables::Import, {{IMP::BYGNING_NR, building},
                                {IMP::TYPEFILE, type},
                                {IMP::FILNAVN, path},
                                {IMP::DEFINISJON, definition}});
    }
    void addRoom(const QString& building, const QString& number, const QString& name)
    {
        addRow(Tables::Rom, {{ROM::BYGNING_NR, building}, {ROM::ROM_NR, number}, {ROM::ROMNAVN, name}});
    }
};

} // namespace eira::test
