/*
 * Starts the report of regulated instalments the way the report list does, through Kjor_rapport
 * with a filled report record, and follows it to the workbook. A run passes the report date window
 * and then the file dialog, so a test queues the dialog's answer, starts the run, confirms the
 * date and waits. What is checked is the cells, the count message, the file name kept in the
 * settings and the address handed to the desktop. The index, the lease status and the chosen lease
 * reach the report through glo().
 */
#include "reports/RegulatedInstalmentsReport.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "platform/core/DayNumber.h"
#include "platform/core/ProfileFile.h"
#include "reports/core/ReportProcedureIds.h"
#include "shell/Globals.h"
#include "tests/reports/ReportsFixture.h"
#include "tests/support/XlsxBook.h"
#include "ui/Call.h"
#include "ui/ProcedureRegistry.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

using namespace eira;
using shell::glo;

namespace {

class RegulatedInstalmentsReportTest : public test::ReportsWindowFixture {
protected:
    // The old value is saved in the initialiser list, before the body points the variable at the
    // temporary directory, since the destructor needs it to restore the environment.
    RegulatedInstalmentsReportTest() : before_(qgetenv("XDG_CONFIG_HOME"))
    {
        // The workstation settings in a directory of the test's own.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
        QDir(config_.path()).mkdir("Eiravolding");
        documents = dataset.makeDir("dok");
        data::DataLayer::currentDataset().set(DAT::DOKUMENTFILER, documents);
        data::DataLayer::currentDataset().set(DAT::DATASETT_HEADING1, QStringLiteral("Eiendom AS"));
        addRow(Tables::Leietakere, {{L_T::LEIETAKER_NR, "100"}, {L_T::NAVN, "Nord AS"}});
        addRow(Tables::Leietakere, {{L_T::LEIETAKER_NR, "200"}, {L_T::NAVN, "Sør AS"}});
        addLease(1, "100");
        addLease(2, "200");
        glo().Indeks = 110;
        // Both leases have the status "Løpende" and are written under "Alle", so the status
        // narrows nothing in these tests.
        glo().Avtale_status = QStringLiteral("Alle");
    }
    ~RegulatedInstalmentsReportTest() override
    {
        // The current data set is reached through a static call and outlives the fixture, so the
        // folder and the heading set above are blanked by hand.
        data::DataLayer::currentDataset().set(DAT::DOKUMENTFILER, QString());
        data::DataLayer::currentDataset().set(DAT::DATASETT_HEADING1, QString());
        if (before_.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", before_);
    }

    void addLease(int nr, const QString& tenant)
    {
        // With 80 percent regulated and the index going from 100 to 110, the 100000 becomes 20000
        // + 80000 * 1.1 = 108000, the figure expected in Q6.
        addRow(Tables::Leieavtale, {{L_A::AAR, "2026"},
                                    {L_A::AVTALE_NR, nr},
                                    {L_A::LEIETAKER_NR, tenant},
                                    {L_A::AVTALE_STATUS, "Løpende"},
                                    {L_A::KAPITALKOSTNAD, 100000},
                                    {L_A::REGULERT_ANDEL_KAPITAL, 80},
                                    {L_A::INDEKS, 100.0},
                                    {L_A::BETALINGSDATO, "1"}});
    }

    // The report started by its built-in name from the report list's row, as the runner starts it.
    void runFromReportList()
    {
        // Held in the member and not in a local, so the context stays alive after this returns,
        // while the run still waits for the date window and the file dialog. A second run replaces
        // it.
        context = newContext();
        data::Record& r = context->record(Tables::Rapport);
        r.clear();
        r.set(RAP::RAPPORT, QStringLiteral("Regulerte terminbeløp"));
        r.set(RAP::INTERN, 1);
        r.set(RAP::RAPPORTNAVN, QStringLiteral("RAPPORT05"));
        const ui::Callee runner = reports::ids::Kjor_rapport;
        ui::call(context, runner, ui::NoRequest);
    }
    // Closes the report date window when it comes, as the user would with OK.
    void confirmReportDate()
    {
        ui::ProcedureWindow* date = nullptr;
        ASSERT_TRUE(
            test::settleUntil([&] { return (date = test::windowOf("Velg_Rapport_dato")) != nullptr; }));
        press(date, "OK");
    }
    QString kept() const
    {
        // No fallback is given, and the test of a cancelled dialog relies on a missing name
        // reading as empty.
        return platform::ProfileFile::get(QDir(config_.path()).filePath("Eiravolding/Eiravolding.ini"),
                                          QStringLiteral("Regneark"), QStringLiteral("Leieavtaler"));
    }

    QString documents;
    std::shared_ptr<ui::Context> context;

private:
    QTemporaryDir config_;
    QByteArray before_;
};

} // namespace

TEST_F(RegulatedInstalmentsReportTest, TheReportListRunsItIntoAWorkbookThatIsOpenedCountedAndKept)
{
    const QString chosen = QDir(documents).filePath("Regulert.xlsx");
    dialogs.answer(chosen);
    runFromReportList();
    confirmReportDate();
    ASSERT_TRUE(test::settleUntil([&] { return !messages.asked().isEmpty(); }));
    EXPECT_EQ(messages.last().text, "  2 Leieobjekter er skrevet");
    EXPECT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(dialogs.last().start, QDir(documents).filePath("Leieavtaler.xlsx")) << "proposed as .xlsx";
    EXPECT_EQ(kept(), chosen);
    // The workbook goes to the desktop as a file address, once, and fully encoded; the expected
    // value is built the same way from the chosen path.
    EXPECT_EQ(desktop.addresses(), QStringList{QUrl::fromLocalFile(chosen).toString(QUrl::FullyEncoded)});

    test::XlsxBook book;
    ASSERT_TRUE(book.load(chosen));
    EXPECT_EQ(book.cell("A1")->value, "Eiendom AS");
    EXPECT_EQ(book.cell("A6")->value, "2026-1");
    EXPECT_EQ(book.cell("C7")->value, "Sør AS");
    EXPECT_EQ(book.cell("Q6")->value, "108000");
    EXPECT_EQ(book.cell("T6")->value, "9000"); // 108000 over twelve
    // The two leases fill rows 6 and 7, so the sum stands in row 8 and spans just those.
    EXPECT_EQ(book.cell("T8")->formula, "SUM(T6:T7)");

    // The next run proposes the name kept, and a lease chosen in the report list is written alone.
    messages.clear();
    glo().Avtale_aar = QStringLiteral("2026");
    glo().Avtale_nr = 2;
    dialogs.answer(chosen);
    runFromReportList();
    confirmReportDate();
    ASSERT_TRUE(test::settleUntil([&] { return !messages.asked().isEmpty(); }));
    EXPECT_EQ(messages.last().text, "  1 Leieobjekter er skrevet");
    EXPECT_EQ(dialogs.last().start, chosen);
    ASSERT_TRUE(book.load(chosen));
    // With one lease left the sum moves up to row 7, which also shows that the second run replaced
    // the rows of the first in the same file.
    EXPECT_EQ(book.cell("A6")->value, "2026-2");
    EXPECT_EQ(book.cell("A7")->value, "Sum:");
}

TEST_F(RegulatedInstalmentsReportTest, AChoiceOfFileGivenUpWritesNothingAndTellsNothing)
{
    dialogs.cancelNext();
    runFromReportList();
    confirmReportDate();
    ASSERT_TRUE(test::settleUntil([&] { return !dialogs.pending(); }));
    // The condition is never true, so this runs out its limit on purpose: a message, a file or an
    // opened address that came late would still be caught by the checks below.
    test::settleUntil([] { return false; }, 200);
    EXPECT_TRUE(messages.asked().isEmpty());
    EXPECT_TRUE(QDir(documents).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(kept().isEmpty());
    EXPECT_TRUE(desktop.opened.isEmpty());
}
