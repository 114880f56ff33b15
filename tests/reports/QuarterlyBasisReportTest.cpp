/*
 * Runs the window Rapport07 against a small data set and checks what it leaves behind: the
 * whole-year flag and the workbook name in the settings file, and the cells of the workbook
 * itself. The fixture points the settings at a temporary directory and adds two tenants with one
 * lease each. A run then goes in a fixed order: OK in the report window, OK in the report date
 * window, then the file dialog, whose answer must be queued beforehand. The workbook test waits
 * for the count message before it reads the file.
 */
#include "reports/QuarterlyBasisReport.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "platform/core/DayNumber.h"
#include "platform/core/ProfileFile.h"
#include "reports/core/ReportProcedureIds.h"
#include "shell/Globals.h"
#include "tests/reports/ReportsFixture.h"
#include "tests/support/XlsxBook.h"
#include "ui/ProcedureRegistry.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

using namespace eira;

namespace {

// A new object is made for each test, but the process environment and the current data set outlive
// it, so whatever the constructor changes there has to be put back by the destructor.
class QuarterlyBasisReportTest : public test::ReportsWindowFixture {
protected:
    // The old value is read before the body overwrites the variable; read any later, it would be
    // the test's own path that the destructor restores.
    QuarterlyBasisReportTest() : configBefore_(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
        QDir(config_.path()).mkdir("Eiravolding");
        ini = QDir(config_.path()).filePath("Eiravolding/Eiravolding.ini");
        documents = dataset.makeDir("dok");
        data::DataLayer::currentDataset().set(DAT::DOKUMENTFILER, documents);
        data::DataLayer::currentDataset().set(DAT::DATASETT_HEADING1, QStringLiteral("Eiendom AS"));
        shell::glo().Aar = QStringLiteral("2024");
        shell::glo().Indeks = 110;
        // One tenant is liable for VAT and the other has no such mark, which gives the workbook
        // one lease in each of its two groups.
        addRow(Tables::Leietakere,
               {{L_T::LEIETAKER_NR, "100"}, {L_T::NAVN, "Nord AS"}, {L_T::MVAPLIKTIG, 1}});
        addRow(Tables::Leietakere, {{L_T::LEIETAKER_NR, "200"}, {L_T::NAVN, "Kommunen"}});
        // This lease starts inside the report year 2024, so the whole-year flag matters to it; the
        // other has run since 2020 and covers January either way.
        addLease(1, "100", platform::dayNumber(QDate(2024, 3, 1)));
        addLease(2, "200", platform::dayNumber(QDate(2020, 1, 1)));
    }
    ~QuarterlyBasisReportTest() override
    {
        // The windows go first, while the settings and the document folder they were opened with
        // are still in place.
        closeWindows();
        data::DataLayer::currentDataset().set(DAT::DOKUMENTFILER, QString());
        // A null array means the variable was not set at all, which is not the same as set to
        // nothing, so it is removed again.
        if (configBefore_.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configBefore_);
    }
    void addLease(int nr, const QString& tenant, qint32 start)
    {
        // The lease's index equals glo().Indeks, both 110, so no regulation enters the amounts and
        // a quarter is 12000 / 4 = 3000.
        addRow(Tables::Leieavtale, {{L_A::AAR, "2024"},
                                    {L_A::AVTALE_NR, nr},
                                    {L_A::LEIETAKER_NR, tenant},
                                    {L_A::AVTALE_STATUS, "Løpende"},
                                    {L_A::AVTALEDATO, start},
                                    {L_A::SLUTTDATO_AVTALE, platform::dayNumber(QDate(2030, 12, 31))},
                                    {L_A::INDEKS, 110.0},
                                    {L_A::KAPITALKOSTNAD, 12000}});
    }
    ui::ProcedureWindow* openReport() { return openWindow(reports::Rapport07, QStringLiteral("Rapport07")); }
    QCheckBox* wholeYear(ui::ProcedureWindow* w)
    {
        return w->findChild<QCheckBox*>(QStringLiteral("Hele_aaret"));
    }
    QString kept(const QString& section, const QString& key)
    {
        // The fallback text tells a key that is missing from one that is kept with an empty value.
        return platform::ProfileFile::get(ini, section, key, QStringLiteral("<ingen>"));
    }
    void confirmReportDate()
    {
        ui::ProcedureWindow* date = nullptr;
        // A failed ASSERT ends only this helper; the calling test goes on from its next line.
        ASSERT_TRUE(
            test::settleUntil([&] { return (date = test::windowOf("Velg_Rapport_dato")) != nullptr; }));
        press(date, "OK");
    }

    QString ini;
    QString documents;

private:
    QTemporaryDir config_;
    QByteArray configBefore_;
};

} // namespace

TEST_F(QuarterlyBasisReportTest, TheWindowShowsTheKeptFlagAndItsTexts)
{
    ASSERT_TRUE(platform::ProfileFile::put(ini, "Local", "Hele_aaret", "1"));
    ui::ProcedureWindow* w = openReport();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Grunnlag");
    ASSERT_NE(wholeYear(w), nullptr);
    EXPECT_TRUE(wholeYear(w)->isChecked());
    EXPECT_EQ(wholeYear(w)->text(), "Beregn ut fra at inngåtte avtaler løper ut hele året");
    EXPECT_TRUE(
        w->findChild<QLabel*>("info")->text().startsWith("Rapporten skirver data knyttet til reel leietid"));
    EXPECT_NE(test::buttonOf(w, "&OK"), nullptr);
    EXPECT_NE(test::buttonOf(w, "&Avbryt"), nullptr);
}

TEST_F(QuarterlyBasisReportTest, AvbrytKeepsNothingAndWritesNothing)
{
    // The kept 0 differs from the box ticked below, so a cancel that saved the flag would show as
    // 1.
    ASSERT_TRUE(platform::ProfileFile::put(ini, "Local", "Hele_aaret", "0"));
    ui::ProcedureWindow* w = openReport();
    ASSERT_NE(w, nullptr);
    wholeYear(w)->setChecked(true);
    press(w, "Avbryt");
    ASSERT_TRUE(test::settleUntil([] { return test::windowOf("Rapport07") == nullptr; }));
    EXPECT_EQ(test::windowOf("Velg_Rapport_dato"), nullptr);
    EXPECT_EQ(kept("Local", "Hele_aaret"), "0");
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_TRUE(messages.asked().isEmpty());
}

TEST_F(QuarterlyBasisReportTest, TheFlagIsKeptAfterOkEvenWhenNoWorkbookIsChosen)
{
    ui::ProcedureWindow* w = openReport();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(wholeYear(w)->isChecked()); // nothing kept yet
    wholeYear(w)->setChecked(true);
    // Queued before OK is pressed, because the dialog comes by itself once the report date is
    // confirmed.
    dialogs.cancelNext();
    press(w, "OK");
    confirmReportDate();
    ASSERT_TRUE(test::settleUntil(
        [] { return test::windowOf("Rapport07") == nullptr && !test::windowOf("Velg_Rapport_dato"); }));
    // The checks below are for things that must be absent, and they prove something only after the
    // file dialog has been asked and given up.
    ASSERT_TRUE(test::settleUntil([&] { return !dialogs.asked().isEmpty(); }));
    EXPECT_EQ(kept("Local", "Hele_aaret"), "1");
    EXPECT_EQ(kept("Regneark", "Leieavtaler_kvartal"), "<ingen>");
    EXPECT_TRUE(QDir(documents).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(messages.asked().isEmpty());
}

TEST_F(QuarterlyBasisReportTest, TheWorkbookIsWrittenCountedAndItsNameKept)
{
    ui::ProcedureWindow* w = openReport();
    ASSERT_NE(w, nullptr);
    wholeYear(w)->setChecked(true);
    const QString chosen = QDir(documents).filePath("Kvartal.xlsx");
    dialogs.answer(chosen);
    press(w, "OK");
    confirmReportDate();
    ASSERT_TRUE(test::settleUntil([&] { return !messages.asked().isEmpty(); }));
    EXPECT_EQ(messages.last().text, "  2 Leieobjekter er skrevet");
    EXPECT_EQ(dialogs.last().start, QDir(documents).filePath("Leieavtaler_kvartal.xlsx"));
    EXPECT_EQ(kept("Regneark", "Leieavtaler_kvartal"), chosen);
    EXPECT_EQ(kept("Local", "Hele_aaret"), "1");

    test::XlsxBook book;
    ASSERT_TRUE(book.load(chosen));
    EXPECT_EQ(book.cell("A1")->value, "Eiendom AS");
    EXPECT_EQ(book.cell("A6")->value, "2024-2"); // the tenant not liable for VAT first
    EXPECT_EQ(book.cell("A7")->value, "Sum ikke mva-pliktige:");
    // D8 on this row holds its date as days counted from 30 December 1899, which makes 1 January
    // 2024 the number 45292.
    EXPECT_EQ(book.cell("A8")->value, "2024-1");
    // With the whole year, the lease from March counts from January.
    EXPECT_EQ(book.cell("D8")->value, QString::number(QDate(1899, 12, 30).daysTo(QDate(2024, 1, 1))));
    EXPECT_EQ(book.cell("K8")->value, "3000");
    EXPECT_EQ(book.cell("A9")->value, "Sum mva-pliktige:");
    // A group is summed over its own rows, here row 8 alone, and the total adds the sums in rows 7
    // and 9. A range over rows 6 to 9 would count the leases twice.
    EXPECT_EQ(book.cell("O9")->formula, "SUM(O8:O8)");
    EXPECT_EQ(book.cell("A10")->value, "Sum totalt:");
    EXPECT_EQ(book.cell("Z10")->formula, "SUM(Z7+Z9)");
    EXPECT_EQ(book.definedName("KapKost"), "Ark1!$O$9");
    EXPECT_EQ(book.definedName("KapKost_mva"), "Ark1!$O$7");
}

TEST_F(QuarterlyBasisReportTest, TheReportIsRegisteredAndBuilt)
{
    // The registry and the list of reports not yet built have to agree: an id that is registered
    // must also leave kNotYetBuilt.
    EXPECT_TRUE(ui::isRegistered(reports::ids::Rapport07));
    for (const auto id : reports::ids::kNotYetBuilt)
        EXPECT_NE(id, reports::ids::Rapport07);
}
