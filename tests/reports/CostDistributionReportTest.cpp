/*
 * Drives the Rapport06 window from opening to finished workbook and checks what is left behind:
 * inputs kept in the ini file, cells, messages and files opened for the user. The fixture points
 * XDG_CONFIG_HOME at a temporary directory and stores one building, one tenant and one agreement
 * over two building parts. Kept inputs and dialog answers must be laid ready before the window or
 * button that uses them. After OK the report date window has to be confirmed, and the outcome is
 * then waited for rather than read at once.
 */
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "platform/core/DayNumber.h"
#include "platform/core/ProfileFile.h"
#include "platform/core/WriteProbe.h"
#include "reports/ReportWindows.h"
#include "reports/core/ReportProcedureIds.h"
#include "shell/Globals.h"
#include "tests/reports/ReportsFixture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Windows.h"
#include "tests/support/XlsxBook.h"
#include "ui/ProcedureRegistry.h"
#include "ui/TypedValue.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace eira;

namespace {

class CostDistributionReportTest : public test::ReportsWindowFixture {
protected:
    // The old value is read in the initialiser, before the body overwrites the variable. qgetenv
    // gives a null QByteArray for an unset variable, which lets the destructor tell unset from
    // empty.
    CostDistributionReportTest() : configBefore(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        // Only the directory is made. The ini file stays absent until something is put into it,
        // and the refused-value test relies on that.
        QDir(config.path()).mkdir("Eiravolding");
        ini = QDir(config.path()).filePath("Eiravolding/Eiravolding.ini");
        documents = dataset.makeDir("dok");
        data::DataLayer::currentDataset().set(DAT::DOKUMENTFILER, documents);
        data::DataLayer::currentDataset().set(DAT::DATASETT_HEADING1, "Eiendom AS");
        shell::glo().Aar = QStringLiteral("2024");
        shell::glo().Xlsx = 1;
        // The agreement starts in mid-March 2024 and runs past the end of the year. That makes the
        // whole-year choice visible: with Hele_aaret ticked, the workbook shows 01.01.24-31.12.24
        // although the agreement begins on 15 March.
        const qint32 from = platform::dayNumber(QDate(2024, 3, 15));
        const qint32 termEnd = platform::dayNumber(QDate(2030, 12, 31));
        addRow(Tables::Bygning, {{BYG::BYGNING_NR, "1"},
                                 {BYG::BYGGNAVN, "Rådhuset"},
                                 {BYG::OPPVARMET_AREAL, 1000.0},
                                 {BYG::FELLESKOSTNAD, 1}});
        addRow(Tables::Leietakere, {{L_T::LEIETAKER_NR, "100"}, {L_T::NAVN, "Nord AS"}});
        addRow(Tables::Leieavtale, {{L_A::AAR, "2024"},
                                    {L_A::AVTALE_NR, 1},
                                    {L_A::LEIETAKER_NR, "100"},
                                    {L_A::AVTALE_STATUS, "Løpende"},
                                    {L_A::AVTALEDATO, from},
                                    {L_A::SLUTTDATO_AVTALE, termEnd}});
        // Two parts under one agreement make two rows in the report, so the closing message counts
        // 2 and the parts land in sheet rows 10 and 11.
        for (const char* part : {"01", "02"})
            addRow(Tables::Leieavtale_bygning, {{L_B::AAR, "2024"},
                                                {L_B::AVTALE_NR, 1},
                                                {L_B::BYGNING_NR, "1"},
                                                {L_B::DEL, part},
                                                {L_B::FELLESKOSTNAD, 1},
                                                {L_B::LEIET_AREAL, 100.0}});
    }
    ~CostDistributionReportTest() override
    {
        // Windows are closed while the dataset values and the config directory they were opened
        // with are still in place. The directory itself goes last, when the config member is
        // destroyed after this body.
        closeWindows();
        data::DataLayer::currentDataset().set(DAT::DOKUMENTFILER, QString());
        data::DataLayer::currentDataset().set(DAT::DATASETT_HEADING1, QString());
        if (configBefore.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configBefore);
    }

    ui::ProcedureWindow* startReport() { return openWindow(reports::Rapport06, QStringLiteral("Rapport06")); }
    QString kept(const char* key) const { return platform::ProfileFile::get(ini, "Local", key); }
    // Call this before startReport, since the window fills its fields from these values. They are
    // plain stored texts: 90000 without grouping, and 0 or 1 for the box.
    void keepInputs(const char* costs, const char* aKonto, const char* wholeYear)
    {
        platform::ProfileFile::put(ini, "Local", "Kostnader_til_fordeling", costs);
        platform::ProfileFile::put(ini, "Local", "a_konto", aKonto);
        platform::ProfileFile::put(ini, "Local", "Hele_aaret", wholeYear);
    }
    // Closes the report date window when it comes, as the user would with OK.
    void confirmReportDate()
    {
        ui::ProcedureWindow* date = nullptr;
        // The condition also sets the pointer, so it is valid once the wait succeeds. A failed
        // ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(
            test::settleUntil([&] { return (date = test::windowOf("Velg_Rapport_dato")) != nullptr; }));
        press(date, "OK");
    }

    QTemporaryDir config;
    QByteArray configBefore;
    QString ini;
    QString documents;
};

} // namespace

TEST_F(CostDistributionReportTest, TheInputsAreOfferedKeptAndTheWorkbookWritten)
{
    keepInputs("90000", "12", "0");
    ui::ProcedureWindow* window = startReport();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Energiforbruk:");
    auto* costs = window->findChild<QLineEdit*>("Kostnader_til_fordeling");
    auto* aKonto = window->findChild<QLineEdit*>("a_konto");
    auto* wholeYear = window->findChild<QCheckBox*>("Hele_aaret");
    ASSERT_TRUE(costs && aKonto && wholeYear);
    // The grouping point exists only in the field. The ini file and cell B4 hold the digits
    // without it.
    EXPECT_EQ(costs->text(), "90.000");
    EXPECT_EQ(aKonto->text(), "12");
    EXPECT_FALSE(wholeYear->isChecked());
    EXPECT_EQ(
        window->findChild<QLabel*>("informasjon")->text(),
        "Rapporten skirver data knyttet til reel leietid til regneark. Om det ønskes data for hele året, "
        "for ikke oppsagte leieavtaler, sjekk av i boksen nedenfor.");

    test::typeInto(costs, "250000");
    test::typeInto(aKonto, "25");
    wholeYear->setChecked(true);
    const QString chosen = QDir(documents).filePath("Fordeling.xlsx");
    dialogs.answer(chosen);
    press(window, "OK");
    // Read before the report date is confirmed, because OK keeps the inputs without waiting for a
    // workbook.
    EXPECT_EQ(kept("Kostnader_til_fordeling"), "250000");
    EXPECT_EQ(kept("a_konto"), "25");
    EXPECT_EQ(kept("Hele_aaret"), "1");
    confirmReportDate();
    ASSERT_TRUE(test::settleUntil([&] { return !messages.asked().isEmpty(); }));
    EXPECT_EQ(messages.last().text, "  2 Leieobjekter er skrevet");
    // With no path stored under Regneark, the file choice starts at Leieobjekter.xlsx in the
    // document folder. The file chosen is then stored there.
    EXPECT_EQ(dialogs.last().start, QDir(documents).filePath("Leieobjekter.xlsx"));
    EXPECT_EQ(platform::ProfileFile::get(ini, "Regneark", "Leieobjekter"), chosen);

    test::XlsxBook book;
    ASSERT_TRUE(book.load(chosen));
    EXPECT_EQ(book.cell("A1")->value, "Eiendom AS");
    EXPECT_EQ(book.cell("B4")->value, "250000");
    EXPECT_EQ(book.cell("E4")->value, "1000");
    EXPECT_EQ(book.cell("E5")->formula, "SUM(J8:J1000)");
    EXPECT_EQ(book.cell("E10")->value, "Rådhuset");
    EXPECT_EQ(book.cell("F10")->value, "01");
    EXPECT_EQ(book.cell("F11")->value, "02");
    EXPECT_EQ(book.cell("H10")->value, "01.01.24-31.12.24"); // the whole year
    EXPECT_EQ(book.cell("I10")->formula, "1.00");
    // The a_konto value is written into the formula as a number. 25 rather than the earlier 12
    // shows that the typed value was used.
    EXPECT_EQ(book.cell("K11")->formula, "J11*25");
    EXPECT_EQ(desktop.opened.size(), 1); // opened for the user
}

TEST_F(CostDistributionReportTest, AvbrytKeepsNothingAndOkKeepsTheInputsWhateverFollows)
{
    keepInputs("90000", "12", "1");
    struct Case {
        const char* what;
        const char* button;
        bool cancelFileChoice;
        const char* costs;
        const char* wholeYear;
    };
    // The cases share one ini file and need this order. Avbryt must leave 90000 and 1 in place; OK
    // then overwrites them with 31000 and 0, after which the first case could no longer hold.
    const Case cases[] = {
        {"Avbryt", "Avbryt", false, "90000", "1"},
        {"OK, then the file choice cancelled", "OK", true, "31000", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::ProcedureWindow* window = startReport();
        ASSERT_NE(window, nullptr);
        test::typeInto(window->findChild<QLineEdit*>("Kostnader_til_fordeling"), "31000");
        window->findChild<QCheckBox*>("Hele_aaret")->setChecked(false);
        if (c.cancelFileChoice)
            dialogs.cancelNext();
        press(window, c.button);
        if (c.cancelFileChoice)
            confirmReportDate();
        ASSERT_TRUE(test::settleUntil([] { return test::windowOf("Rapport06") == nullptr; }));
        // The condition never holds, so this simply lets time pass for a late window or message to
        // turn up before the checks that expect none.
        test::settleUntil([] { return false; }, 100);
        EXPECT_EQ(test::windowOf("Velg_Rapport_dato"), nullptr);
        EXPECT_EQ(kept("Kostnader_til_fordeling"), c.costs);
        EXPECT_EQ(kept("a_konto"), "12");
        EXPECT_EQ(kept("Hele_aaret"), c.wholeYear);
        EXPECT_TRUE(messages.asked().isEmpty());
        EXPECT_TRUE(QDir(documents).entryList(QDir::Files).isEmpty());
    }
}

TEST_F(CostDistributionReportTest, AValueTheFieldCannotHoldIsRefusedAndNothingKept)
{
    ui::ProcedureWindow* window = startReport();
    ASSERT_NE(window, nullptr);
    auto* aKonto = window->findChild<QLineEdit*>("a_konto");
    // The first two lie just outside or beyond a signed 16-bit range, -32768 to 32767; the third
    // is not a number.
    for (const char* wrong : {"40000", "-32769", "1x"}) {
        aKonto->setText(QString::fromLatin1(wrong));
        press(window, "OK");
        // An ASSERT, because aKonto belongs to this window and is used again below and in the next
        // round.
        ASSERT_EQ(test::windowOf("Rapport06"), window) << wrong;
        EXPECT_TRUE(ui::isRefused(aKonto)) << wrong;
        EXPECT_EQ(aKonto->text(), QString::fromLatin1(wrong));
    }
    EXPECT_FALSE(messages.asked().isEmpty()); // the user is told why
    EXPECT_FALSE(QFile::exists(ini));
    press(window, "Avbryt");
}

TEST_F(CostDistributionReportTest, AFailedWriteIsToldAndTheEarlierWorkbookStays)
{
    // The chosen name links to a workbook that an office program has had open since it was chosen.
    const QString earlier = QDir(documents).filePath("Delt.xlsx");
    ASSERT_TRUE(test::writeFileBytes(earlier, "forrige"));
    const QString chosen = QDir(documents).filePath("Leieobjekter.xlsx");
    ASSERT_TRUE(QFile::link(earlier, chosen));
    // The lock file belongs to the link's target, not to the chosen name, so the refusal depends
    // on following the link. The message still names the path the user chose.
    ASSERT_TRUE(test::writeFileBytes(platform::WriteProbe::lockFileOf(earlier), "ola"));
    ui::ProcedureWindow* window = startReport();
    ASSERT_NE(window, nullptr);
    dialogs.answer(chosen);
    press(window, "OK");
    confirmReportDate();
    ASSERT_TRUE(test::settleUntil([&] { return !messages.asked().isEmpty(); }));
    EXPECT_TRUE(messages.last().text.startsWith("Regnearket " + chosen + " ble ikke lagret!|Feil: "))
        << messages.last().text.toStdString();
    // Gives a second message time to arrive, so that the count of one means something.
    test::settleUntil([] { return false; }, 100);
    EXPECT_EQ(messages.asked().size(), 1); // no count
    EXPECT_EQ(test::fileBytes(earlier), "forrige");
    EXPECT_TRUE(desktop.opened.isEmpty());
}

TEST_F(CostDistributionReportTest, TheReportIsRegistered)
{
    EXPECT_TRUE(ui::isRegistered(reports::ids::Rapport06));
}
