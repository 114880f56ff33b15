#pragma once

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "platform/PrinterDialogs.h"
#include "reports/ReportProcedures.h"
#include "shell/FileNames.h"
#include "shell/Globals.h"
#include "tests/support/WindowFixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QProcess>

#include <memory>
#include <optional>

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

// A report procedure run as the runner would, with `done` set once it has ended.
class ReportProcedureFixture : public ReportsWindowFixture {
protected:
    void start(ui::Context::Procedure report)
    {
        context = newContext();
        procedure = [this, report](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
            co_await report(std::move(c));
            done = true;
        };
        task.emplace(procedure(context));
    }
    // The preview's pages saved as PDF under the dataset's folder, read back as text.
    QString savedPdfText(QWidget* preview, const QString& name)
    {
        const QString pdf = dataset.root() + u'/' + name;
        dialogs.answer(pdf);
        test::buttonOf(preview, "&Lagre som PDF")->click();
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    std::shared_ptr<ui::Context> context;
    ui::Context::Procedure procedure;
    std::optional<QCoro::Task<>> task;
    bool done = false;
};

} // namespace eira::test
