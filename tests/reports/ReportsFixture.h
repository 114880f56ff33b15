#pragma once

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "platform/PrinterDialogs.h"
#include "reports/ReportProcedures.h"
#include "shell/FileNames.h"
#include "shell/Globals.h"
#include "tests/support/WindowFixture.h"

#include <QDir>

#include <memory>

namespace eira::test {

// The report windows over a dataset on disk: the shell's values they read, the
// printer dialogs scripted, and the library's procedures registered
// (WindowFixture drops them, and a test's stand-ins, at the end).
class ReportsWindowFixture : public WindowFixture {
protected:
    ReportsWindowFixture() : printersInstalled_(printers), directory_(QDir::currentPath())
    {
        shell::glo() = shell::Globals();
        shell::glo().Path = dataset.programDir();
        shell::glo().Ident = QStringLiteral("VAKTER");
        data::DataLayer::setDatasetFileName(dataset.programDir() + "/Datasett.tps");
        reports::registerReportProcedures();
    }
    ~ReportsWindowFixture() override
    {
        closeWindows();
        shell::glo() = shell::Globals();
        QDir::setCurrent(directory_);
    }

    // A report of the list as a user would have registered it.
    void addReport(const QString& title, const QString& category, int builtIn = 0, const QString& name = {},
                   const QString& ext = {}, const QString& comment = {})
    {
        addRow(Tables::Rapport, {{RAP::RAPPORT, title},
                                 {RAP::RAPPKAT, category},
                                 {RAP::INTERN, builtIn},
                                 {RAP::RAPPORTNAVN, name},
                                 {RAP::EXT, ext},
                                 {RAP::KOMMENTAR, comment}});
    }

    platform::ScriptedPrinterDialogs printers;

private:
    platform::ScopedPrinterDialogs printersInstalled_;
    QString directory_;
};

} // namespace eira::test
