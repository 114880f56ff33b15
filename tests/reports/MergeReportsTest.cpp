/*
 * Each test starts one of three reports on a small dataset, answers its windows and file dialog
 * from a script, and compares the message shown and the bytes on disk. The message is the signal
 * that a report is through, so the tests wait for it before they look at the file. A choice for
 * the file dialog has to be queued before the step that opens the dialog. The failing cases count
 * the messages too, since a failure told once must not be followed by a line count.
 */
#include "reports/MergeReports.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "reports/core/ReportProcedureIds.h"
#include "shell/Globals.h"
#include "tests/reports/ReportsFixture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/OutputFaults.h"
#include "tests/support/XlsxBook.h"
#include "ui/ProcedureRegistry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace eira;

namespace {

// One tenant with two agreements is the least data that tells the reports apart: the merge file
// counts tenants and gets 1, the address file counts agreements and gets 2. Rows added in a test
// come on top of these.
class MergeReportsTest : public test::ReportsWindowFixture {
protected:
    MergeReportsTest()
    {
        documents = dataset.makeDir("dok");
        data::DataLayer::currentDataset().set(DAT::DOKUMENTFILER, documents);
        // The tenant's row holds only the postal number 5003. The place name BERGEN in the files
        // can only come from this row.
        addRow(Tables::Postadresser, {{P_A::POSTNUMMER, "5003"}, {P_A::POSTSTED, "BERGEN"}});
        addRow(Tables::Leietakere, {{L_T::LEIETAKER_NR, "100"},
                                    {L_T::NAVN, "Nord AS"},
                                    {L_T::KONTAKTPERSON, "Kari"},
                                    {L_T::POSTNR, "5003"}});
        addRow(Tables::Leieavtale, {{L_A::AAR, "2024"}, {L_A::AVTALE_NR, 1}, {L_A::LEIETAKER_NR, "100"}});
        addRow(Tables::Leieavtale, {{L_A::AAR, "2024"}, {L_A::AVTALE_NR, 2}, {L_A::LEIETAKER_NR, "100"}});
    }
    // The dataset is reached through a static call and not held by the fixture, so the folder set
    // in the constructor is taken back here and does not follow into the next test.
    ~MergeReportsTest() override { data::DataLayer::currentDataset().set(DAT::DOKUMENTFILER, QString()); }

    // Starts a report as the runner does, in a context of its own on the dataset.
    static void start(const ui::Context::Procedure& procedure) { ui::Context::start(procedure); }
    // Closes the report date window when it comes, as the user would with OK.
    void confirmReportDate()
    {
        // The wait fills the pointer as a side effect of its condition. A failing ASSERT leaves
        // only this helper: the test that called it runs on to its own next check.
        ui::ProcedureWindow* date = nullptr;
        ASSERT_TRUE(
            test::settleUntil([&] { return (date = test::windowOf("Velg_Rapport_dato")) != nullptr; }));
        press(date, "OK");
    }

    QString documents;
};

} // namespace

TEST_F(MergeReportsTest, TheTenantMergeFileIsWrittenAmongTheDocumentsAndCounted)
{
    start(reports::Rapport08);
    ASSERT_TRUE(test::settleUntil([&] { return !messages.asked().isEmpty(); }));
    // The text is compared whole, with the two blanks before the digit.
    EXPECT_EQ(messages.last().text, "  1 Leietakere er skrevet");
    const QString file = QDir(documents).filePath("Flettefile.txt");
    // The line for agreement 2024-1 ends the file and the count is 1, so the second agreement
    // gives the tenant no line after it. The place name is padded with blanks here, which the
    // address file does not do. Only the end is compared, so whatever stands before this line is
    // left open.
    EXPECT_TRUE(test::fileBytes(file).endsWith(
        "100;2024-1;Nord AS;Kari;;;;5003;BERGEN                        ;;;  ;\r\n"))
        << test::fileBytes(file).toStdString();
    // The path kept for the shell joins folder and name with a backslash, while the file itself is
    // found with a forward slash. Comparing with the QDir path would fail here.
    EXPECT_EQ(shell::glo().Filnavn.text(), documents + "\\Flettefile.txt");
}

TEST_F(MergeReportsTest, AMissingDocumentsDirectoryIsToldAndNothingCounted)
{
    // The folder is named but never made, so it is creating the file that fails.
    data::DataLayer::currentDataset().set(DAT::DOKUMENTFILER, documents + "/mangler");
    start(reports::Rapport08);
    ASSERT_TRUE(test::settleUntil([&] { return !messages.asked().isEmpty(); }));
    // Only the text up to the bar is fixed; the reason after it is left open.
    EXPECT_TRUE(
        messages.last().text.startsWith("Kan ikke opprette fila: " + documents + "/mangler\\Flettefile.txt|"))
        << messages.last().text.toStdString();
    EXPECT_EQ(messages.asked().size(), 1);
}

// The merge file open in a word processor cannot be taken: both reports say so, and neither counts lines
// that were never written.
TEST_F(MergeReportsTest, AMergeFileThatCannotBeWrittenIsToldAndNothingCounted)
{
    const QString file = QDir(documents).filePath("Flettefile.txt");
    // The old contents serve two checks: the file exists, so the message is about opening and not
    // creating, and the last line of the test can see that nothing was written over them.
    ASSERT_TRUE(test::writeFileBytes(file, "forrige"));
    // LibreOffice marks a document in use with a file of this name pattern beside it. The name
    // must follow the merge file's name exactly, with the leading dot and the closing #.
    ASSERT_TRUE(test::writeFileBytes(QDir(documents).filePath(".~lock.Flettefile.txt#"), "en annen"));
    start(reports::Rapport08);
    ASSERT_TRUE(test::settleUntil([&] { return !messages.asked().isEmpty(); }));
    EXPECT_TRUE(messages.last().text.startsWith("Kan ikke åpne fila: " + documents + "\\Flettefile.txt|"))
        << messages.last().text.toStdString();
    EXPECT_EQ(messages.asked().size(), 1);

    // The address file's name is taken in the dialog, which refuses a file in use already; a disk that
    // fills up while the lines are written is told and counts nothing either.
    messages.clear();
    start(reports::Rapport10);
    ui::ProcedureWindow* window = nullptr;
    ASSERT_TRUE(test::settleUntil([&] { return (window = test::windowOf("Rapport10")) != nullptr; }));
    const QString chosen = QDir(documents).filePath("Adresser.txt");
    dialogs.answer(chosen);
    press(window, "OK");
    // The fault is set up after the file has been chosen and before the date is confirmed, so that
    // it is in force when the lines are written. It lasts to the end of the test, and the checks
    // below run under it.
    const test::DiskFullAfter full(10);
    confirmReportDate();
    ASSERT_TRUE(test::settleUntil([&] { return !messages.asked().isEmpty(); }));
    EXPECT_EQ(messages.last().text, "Kan ikke skrive fila: " + chosen + "|Disken er full");
    EXPECT_EQ(messages.asked().size(), 1);
    // A file cut short by the full disk must not be left behind, where it could pass for a
    // complete one.
    EXPECT_FALSE(QFile::exists(chosen));
    EXPECT_EQ(test::fileBytes(file), "forrige");
}

TEST_F(MergeReportsTest, TheAddressWindowTakesTheSeparatorsAndTheChosenFile)
{
    start(reports::Rapport10);
    ui::ProcedureWindow* window = nullptr;
    ASSERT_TRUE(test::settleUntil([&] { return (window = test::windowOf("Rapport10")) != nullptr; }));
    EXPECT_EQ(window->windowTitle(), "Flett adresser");
    auto* separator = window->findChild<QLineEdit*>("skilletegn");
    auto* delimiter = window->findChild<QLineEdit*>("tekstskilletegn");
    ASSERT_TRUE(separator && delimiter);
    EXPECT_EQ(separator->text(), ";");
    EXPECT_EQ(delimiter->text(), "\"");
    EXPECT_EQ(test::buttonOf(window, "OK")->text(), "OK");
    EXPECT_EQ(test::buttonOf(window, "Avbryt")->text(), "Avbryt");
    // Both signs are changed from their defaults, so the file below shows that the window's fields
    // are used and not the built-in values.
    separator->setText(",");
    delimiter->setText("'");
    const QString chosen = QDir(documents).filePath("Adresser.txt");
    dialogs.answer(chosen);
    press(window, "OK");
    // The window stays while the file and the date are asked for, and closes once the count is told.
    ASSERT_TRUE(test::settleUntil([&] { return test::windowOf("Velg_Rapport_dato") != nullptr; }));
    // The same window object is expected, not just one of the same name: it must not have been
    // closed and opened again.
    EXPECT_EQ(test::windowOf("Rapport10"), window);
    confirmReportDate();
    ASSERT_TRUE(test::settleUntil([&] { return !messages.asked().isEmpty(); }));
    EXPECT_EQ(messages.last().text, "  2 adresser skrevet!");
    EXPECT_TRUE(test::settleUntil([] { return test::windowOf("Rapport10") == nullptr; }));
    EXPECT_EQ(dialogs.last().filter, "Txt-filer|*.txt|Alle filer|*.*");
    // The dialog proposes the merge file's name even for addresses, so the test answers with
    // another name and can tell the chosen file from the proposed one.
    EXPECT_EQ(dialogs.last().start, QDir(documents).filePath("Flettefile.txt"));
    // Eight columns to match the header, the empty ones still delimited. Postal number and place
    // share one column. The tenant's two agreements give the same line twice, which is why the
    // count is 2.
    const QByteArray line = "'Nord AS','Kari','','','5003 BERGEN','','',''\r\n";
    EXPECT_EQ(
        test::fileBytes(chosen),
        "'Navn','Ansvarlig leder','Adresse1','Adresse2','Postadresse','E-post','Telefon','Mob.telefon'\r\n" +
            line + line);
}

// Without a text delimiter a name holding the separator is quoted so that the columns after it keep their
// places; the count says no more than the count.
TEST_F(MergeReportsTest, WithoutADelimiterTheCountIsAllThatIsTold)
{
    // The semicolon in the name is the window's default separator, which this test leaves as it
    // is; only the delimiter is cleared.
    addRow(Tables::Leietakere, {{L_T::LEIETAKER_NR, "200"}, {L_T::NAVN, "Sør;Vest AS"}});
    addRow(Tables::Leieavtale, {{L_A::AAR, "2024"}, {L_A::AVTALE_NR, 3}, {L_A::LEIETAKER_NR, "200"}});
    start(reports::Rapport10);
    ui::ProcedureWindow* window = nullptr;
    ASSERT_TRUE(test::settleUntil([&] { return (window = test::windowOf("Rapport10")) != nullptr; }));
    window->findChild<QLineEdit*>("tekstskilletegn")->clear();
    const QString chosen = QDir(documents).filePath("Adresser.txt");
    dialogs.answer(chosen);
    press(window, "OK");
    confirmReportDate();
    ASSERT_TRUE(test::settleUntil([&] { return !messages.asked().isEmpty(); }));
    // Two agreements for the first tenant and one for the new one make 3. The comparison is exact,
    // so a remark added after the count would fail it.
    EXPECT_EQ(messages.last().text, "  3 adresser skrevet!");
    // The line break in front pins the name to the first column. Unquoted, its semicolon would
    // split it in two and push the later columns one place to the right.
    EXPECT_TRUE(test::fileBytes(chosen).contains("\r\n\"Sør;Vest AS\" ;  ;  ; "))
        << test::fileBytes(chosen).toStdString();
}

TEST_F(MergeReportsTest, ACancelledFileChoiceWritesNothing)
{
    start(reports::Rapport10);
    ui::ProcedureWindow* window = nullptr;
    ASSERT_TRUE(test::settleUntil([&] { return (window = test::windowOf("Rapport10")) != nullptr; }));
    dialogs.cancelNext();
    press(window, "OK");
    ASSERT_TRUE(test::settleUntil([] { return test::windowOf("Rapport10") == nullptr; }));
    // The file is asked for before the date, so a cancelled choice must end the report before the
    // date window comes.
    EXPECT_EQ(test::windowOf("Velg_Rapport_dato"), nullptr);
    EXPECT_TRUE(messages.asked().isEmpty());
    EXPECT_TRUE(QDir(documents).entryList(QDir::Files).isEmpty());
}

TEST_F(MergeReportsTest, TheBuildingWorkbookIsWrittenAndItsNameKept)
{
    QTemporaryDir config;
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    // The report saves the chosen file name in the settings, so these are moved to a directory of
    // the test's own and the user's real ones stay as they are.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    ASSERT_TRUE(QDir(config.path()).mkdir("Eiravolding"));
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, "1"},
                             {BYG::UTLEIBART_AREAL_BRUTTO, 1000.0},
                             {BYG::KAPITALKOSTNAD_M2, 500},
                             {BYG::KAPITALKOSTNAD_M2_INDEKS, 100.0}});
    shell::glo().Indeks = 110;
    const QString chosen = QDir(documents).filePath("Bygg.xlsx");
    dialogs.answer(chosen);
    start(reports::Rapport09);
    confirmReportDate();
    // The result is kept and asserted only after the environment is put back, since a failing
    // ASSERT here would leave the test with the variable still changed.
    const bool done = test::settleUntil([&] { return !messages.asked().isEmpty(); });
    // A null value means the variable was not set at all, which is not the same as set to empty,
    // so it is removed again and not written back.
    if (before.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", before);
    ASSERT_TRUE(done);
    EXPECT_EQ(messages.last().text, "  1 bygninger er skrevet");
    EXPECT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(dialogs.last().start, QDir(documents).filePath("Bygninger.xlsx")); // proposed as .xlsx
    test::XlsxBook book;
    ASSERT_TRUE(book.load(chosen));
    // The cost per square metre is adjusted from index 100 to 110: 500 × 110 / 100 = 550. Times
    // the 1000 square metres to let, that gives 550000 in M5.
    EXPECT_EQ(book.cell("K5")->value, "550");
    EXPECT_EQ(book.cell("M5")->value, "550000");
    QFile ini(QDir(config.path()).filePath("Eiravolding/Eiravolding.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(ini.readAll()).contains("Bygninger=" + chosen));
}

TEST_F(MergeReportsTest, TheThreeReportsAreRegistered)
{
    // The other tests here pass the procedures directly, so a report left out of the registry
    // would show only in this one.
    for (const auto id : {reports::ids::Rapport08, reports::ids::Rapport09, reports::ids::Rapport10})
        EXPECT_TRUE(ui::isRegistered(id));
}
