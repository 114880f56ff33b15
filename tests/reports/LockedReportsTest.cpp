#include "reports/MergeReports.h"
#include "reports/QuarterlyBasisReport.h"
#include "reports/RegulatedInstalmentsReport.h"
#include "reports/ReportPreview.h"
#include "reports/ReportWindows.h"
#include "tests/data/DataFixture.h"
#include "tests/reports/ReportsFixture.h"
#include "tests/support/FileBytes.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>

#include <functional>
#include <vector>

using namespace eira;

namespace {

// The built-in reports, made once and then again while another station holds the dataset: the user is
// told, no preview comes, and the PDF, HTML page, workbook or text file written before stays byte for
// byte. A report of rows that could not all be read is no report.
class LockedReportsTest : public test::ReportProcedureFixture {
protected:
    void SetUp() override
    {
        // The workbooks keep the names chosen in the workstation's settings: a directory of the test's own.
        configBefore = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        QDir(config.path()).mkdir("Eiravolding");
        documents = dataset.makeDir("dok");
        data::DataLayer::currentDataset().set(DAT::DOKUMENTFILER, documents);
        shell::glo().Avtale_status = QStringLiteral("Alle");
        shell::glo().Indeks = 110;
        addRow(Tables::Eiendom, {{EIE::GAB_NR, "0301-12/34"}, {EIE::EIENDOMMENS_NAVN, "Sentrum"}});
        addRow(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"}, {L_T::NAVN, "Alfa AS"}});
        addRow(Tables::Leieavtale, {{L_A::AAR, "2020"},
                                    {L_A::AVTALE_NR, 1},
                                    {L_A::LEIETAKER_NR, "T1"},
                                    {L_A::AVTALETEKST, "Kontorer"}});
        addRow(Tables::Bygning, {{BYG::BYGNING_NR, "100"},
                                 {BYG::BYGGNAVN, "Hovedbygg"},
                                 {BYG::GAB_NR, "0301-12/34"},
                                 {BYG::BRUTTOAREAL, 1200.0}});
        addRow(
            Tables::Leieavtale_bygning,
            {{L_B::AAR, "2020"}, {L_B::AVTALE_NR, 1}, {L_B::BYGNING_NR, "100"}, {L_B::LEIET_AREAL, 400.0}});
    }

    void TearDown() override
    {
        data::DataLayer::currentDataset().set(DAT::DOKUMENTFILER, QString());
        if (configBefore.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configBefore);
    }

    struct Click {
        const char* window;
        const char* button;
        int listRow = -1; // the row chosen in the window's list first, if any
    };
    struct Report {
        const char* name;
        ui::Context::Procedure procedure;
        std::vector<Click> clicks; // until the preview, or until the report has ended
    };

    // The report run through its windows; its preview, or none once it has ended without one.
    reports::ReportPreview* run(const Report& r)
    {
        done = false;
        start(r.procedure);
        for (const Click& c : r.clicks) {
            QWidget* w = nullptr;
            test::settleUntil([&] { return done || (w = test::windowOf(c.window)) != nullptr; });
            if (!w)
                return nullptr;
            if (c.listRow >= 0)
                w->findChild<QListWidget*>()->setCurrentRow(c.listRow);
            test::buttonOf(w, c.button)->click();
        }
        reports::ReportPreview* preview = nullptr;
        test::settleUntil([&] {
            return done || (preview = test::windowOf<reports::ReportPreview>("Forhandsvisning")) != nullptr;
        });
        return preview;
    }

    test::FastTestFiles fast; // a lock is given up on soon
    QTemporaryDir config;
    QByteArray configBefore;
    QString documents;
};

} // namespace

TEST_F(LockedReportsTest, AReportMadeWhileAnotherStationHoldsTheDatasetShowsAndSavesNothing)
{
    const std::vector<Report> reports{
        {"the property overview", reports::Rapport01, {{"Rapport01", "OK"}, {"Velg_Rapport_dato", "&OK"}}},
        {"the tenants with their buildings", reports::Rapport03, {{"Rapport03", "OK"}}},
    };
    for (const Report& r : reports) {
        SCOPED_TRACE(r.name);
        data::ErrorManager::instance().newStep(); // each output is a step of the user's own
        const QString pdf = QStringLiteral("%1/%2.pdf").arg(dataset.root(), QString::fromUtf8(r.name));
        reports::ReportPreview* preview = run(r);
        ASSERT_NE(preview, nullptr);
        ASSERT_FALSE(savedPdfText(preview, QString::fromUtf8(r.name) + QStringLiteral(".pdf")).isEmpty());
        preview->close();
        test::settleUntil([&] { return done; });
        const QByteArray before = test::fileBytes(pdf);
        ASSERT_FALSE(before.isEmpty());

        messages.clear();
        {
            test::Station other(dataset.dataDir(), test::Station::Lock::Write);
            EXPECT_EQ(run(r), nullptr) << "no preview of rows that could not be read";
            test::settleUntil([&] { return done; });
        }
        EXPECT_TRUE(done);
        EXPECT_FALSE(messages.asked().empty()) << "the user is told";
        EXPECT_EQ(test::fileBytes(pdf), before) << "the PDF saved before stays byte for byte";
    }
}

TEST_F(LockedReportsTest, AReportWrittenToAFileWhileAnotherStationHoldsTheDatasetKeepsTheOldFile)
{
    struct FileReport {
        Report report;
        const char* file;    // under the documents' folder
        bool chosen;         // the user chooses the file, or it has its fixed name
        const char* written; // the file written, if not the one chosen
    };
    const Click date{"Velg_Rapport_dato", "&OK"};
    const std::vector<FileReport> reports{
        {{"the property overview as HTML",
          reports::Rapport02,
          {{"Rapport02", "OK"}, date, {"Select_an_Output", "OK", 1}}},
         "oversikt.htm",
         true,
         "oversikt/oversikt.htm"},
        {{"the regulated instalments", reports::Rapport05, {date}}, "Regulert.xlsx", true, nullptr},
        {{"the cost distribution", reports::Rapport06, {{"Rapport06", "OK"}, date}},
         "Fordeling.xlsx",
         true,
         nullptr},
        {{"the quarterly basis", reports::Rapport07, {{"Rapport07", "OK"}, date}},
         "Kvartal.xlsx",
         true,
         nullptr},
        {{"the tenant merge file", reports::Rapport08, {}}, "Flettefile.txt", false, nullptr},
        {{"the buildings", reports::Rapport09, {date}}, "Bygg.xlsx", true, nullptr},
        {{"the addresses", reports::Rapport10, {{"Rapport10", "OK"}, date}}, "Adresser.txt", true, nullptr},
    };
    for (const FileReport& f : reports) {
        SCOPED_TRACE(f.report.name);
        data::ErrorManager::instance().newStep(); // each output is a step of the user's own
        const QString chosen = QDir(documents).filePath(QString::fromUtf8(f.file));
        const QString file = f.written ? QDir(documents).filePath(QString::fromUtf8(f.written)) : chosen;
        if (f.chosen)
            dialogs.answer(chosen);
        EXPECT_EQ(run(f.report), nullptr);
        test::settleUntil([&] { return done; });
        ASSERT_TRUE(done);
        const QByteArray before = test::fileBytes(file);
        ASSERT_FALSE(before.isEmpty());

        messages.clear();
        dialogs = platform::ScriptedFileDialogs();
        if (f.chosen)
            dialogs.answer(chosen);
        {
            test::Station other(dataset.dataDir(), test::Station::Lock::Write);
            EXPECT_EQ(run(f.report), nullptr);
            test::settleUntil([&] { return done; });
        }
        EXPECT_TRUE(done);
        EXPECT_FALSE(messages.asked().empty()) << "the user is told";
        EXPECT_EQ(test::fileBytes(file), before) << "the file written before stays byte for byte";
        dialogs = platform::ScriptedFileDialogs();
        closeWindows();
    }
}
