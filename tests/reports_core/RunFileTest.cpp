/*
 * Checks the ini file that is written for the report engine, the engine's command line and the
 * variables handed over to a run. The fixture fills a complete set of values. A test changes some
 * of them, calls writeRunFile and reads the result back, either as raw lines, which show order and
 * quotes, or key by key through ProfileFile, which gives the bare value. Several tests write onto
 * a path that already holds something, since earlier keys must survive there while a link must
 * not.
 */
#include "reports/core/RunFile.h"
#include "platform/core/ProfileFile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace eira;

namespace {

// Built anew for each test, with its own directory, so changed values and written files do not
// reach the next one.
class RunFileTest : public ::testing::Test {
protected:
    RunFileTest()
    {
        values.library = QStringLiteral("C:\\Rapporter\\Eira.txr");
        // The trailing blanks here and in the first name are deliberate: both must be gone in the
        // file.
        values.report = QStringLiteral("Leieavtaler  ");
        values.copies = 2;
        values.customerName = QStringLiteral("Kommunen");
        values.customerDepartment = QStringLiteral("Eiendom");
        values.landlordNumber = QStringLiteral("974");
        values.landlordVat = 1;
        values.year = QStringLiteral("2024");
        values.leaseNumber = 17;
        values.index = 123.45;
        values.indexDate = 81234;
        values.ident = QStringLiteral("VAKTER");
        values.caseWorkerFirstName = QStringLiteral("Kari  ");
        values.caseWorkerLastName = QStringLiteral("Nordmann");
        // The directories differ on purpose. The writer must add a slash to this one, a backslash
        // to "D:\Felles" and nothing to the last, which already ends in a separator.
        values.dataDirectory = QStringLiteral("/srv/eira/data");
        values.sharedDirectory = QStringLiteral("D:\\Felles");
        values.assignmentDirectory = QStringLiteral("/srv/eira/oppdrag/");
    }

    // Empty lines are dropped, so the comparison does not depend on spacing between sections.
    QStringList lines() const
    {
        QFile f(path());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString path() const { return dir.filePath(QString::fromLatin1(reports::kRunFileName)); }
    QString read(const char* section, const char* key) const
    {
        return platform::ProfileFile::get(path(), QString::fromLatin1(section), QString::fromLatin1(key));
    }

    QTemporaryDir dir;
    reports::RunFileValues values;
};

} // namespace

TEST_F(RunFileTest, KeysAreWrittenInTheirOrderQuotedAtTheirWidths)
{
    ASSERT_TRUE(reports::writeRunFile(path(), values));
    const QString blank50(50, QLatin1Char(' '));
    // Texts are padded inside their quotes: "Kommunen" has 8 characters and gets 42 blanks to fill
    // 50. The agreement number and the index are quoted without padding, and the index date and
    // Felleskostnader stand without quotes. The case worker's names are trimmed and joined with
    // one blank. The whole list is compared, so a key that is added, moved or resized must be
    // changed here too.
    const QStringList expected = {
        "[Run]",
        "LIBRARY=C:\\Rapporter\\Eira.txr",
        "REPORT=Leieavtaler",
        "COPIES=2",
        "[Variables]",
        "Rpt:Avdelingsnavn=\"Eiendom" + QString(43, ' ') + "\"",
        "Rpt:Navn=\"Kommunen" + QString(42, ' ') + "\"",
        "Rpt:Utleier_nr=\"974            \"",
        "Rpt:Utleier_MVA=\"1\"",
        "Rpt:Betegnelse_leietakere=\"" + blank50 + "\"",
        "Rpt:Aar=\"2024\"",
        "Rpt:Fra_eiendom=\"" + QString(20, ' ') + "\"",
        "Rpt:Til_eiendom=\"" + QString(20, ' ') + "\"",
        "Rpt:Budsjettkonto=\"" + QString(20, ' ') + "\"",
        "Rpt:Eierforhold=\"" + QString(10, ' ') + "\"",
        "Rpt:Fra_Leietaker=\"" + QString(15, ' ') + "\"",
        "Rpt:Til_Leietaker=\"" + QString(15, ' ') + "\"",
        "Rpt:Avtale_Aar=\"    \"",
        "Rpt:Avtale_Nr=\"17\"",
        "Rpt:Fra_bygning_nr=\"           \"",
        "Rpt:Til_bygning_nr=\"           \"",
        "Rpt:Ansvar=\"" + QString(20, ' ') + "\"",
        "Rpt:Serienummer=\"" + blank50 + "\"",
        "Rpt:Indeks=\"123.45\"",
        "Rpt:Indeks_dato=81234",
        "Rpt:Felleskostnader=0",
        "Rpt:Avtale_status=\"" + QString(20, ' ') + "\"",
        "Rpt:Ident=\"VAKTER    \"",
        "Rpt:Saksbehandler=\"Kari Nordmann\"",
        "[Paths]",
        "*.TPS=/srv/eira/data/",
        "Postadresser.tps=D:\\Felles\\",
        "Prosjekt.tps=/srv/eira/oppdrag/",
        "Oppdrag.tps=/srv/eira/oppdrag/",
        "Leverand.tps=D:\\Felles\\",
        "Kommuner.tps=D:\\Felles\\",
        "Indeks.tps=D:\\Felles\\",
        "Ind_type.tps=D:\\Felles\\",
        "Saksbehandler.tps=/srv/eira/data/",
        "Seksjon.tps=D:\\Felles\\",
        "Avdeling.tps=D:\\Felles\\",
        "NS3454.tps=D:\\Felles\\",
        "NS3453.tps=D:\\Felles\\",
    };
    EXPECT_EQ(lines(), expected);
    EXPECT_EQ(read("Variables", "Rpt:Navn"), "Kommunen" + QString(42, ' ')) << "read back with its blanks";
}

TEST_F(RunFileTest, AMissingCustomerAndStaffMemberGiveBlanks)
{
    values.customerName.clear();
    values.customerDepartment.clear();
    values.caseWorkerFirstName.clear();
    values.caseWorkerLastName.clear();
    ASSERT_TRUE(reports::writeRunFile(path(), values));
    const QStringList l = lines();
    // An empty value is still written at its full width; the key is not left out.
    EXPECT_TRUE(l.contains("Rpt:Navn=\"" + QString(50, ' ') + "\""));
    EXPECT_TRUE(l.contains("Rpt:Saksbehandler=\" \"")) << "a single blank between quotes";
}

TEST_F(RunFileTest, IndexNumbersKeepFifteenDigitsWithAPoint)
{
    // Fifteen significant digits hide the binary remainder: 0.1 + 0.2 is 0.30000000000000004 and
    // comes out as 0.3. In the last case six digits stand before the point, so nine are left after
    // it and the end is rounded to 346. Trailing zeros after the point are dropped, but 100 keeps
    // its own.
    const std::pair<double, const char*> cases[] = {
        {0, "0"},           {100, "100"},     {1.5, "1.5"},
        {0.1 + 0.2, "0.3"}, {-2.25, "-2.25"}, {123456.789012345678, "123456.789012346"}};
    for (const auto& [value, text] : cases) {
        values.index = value;
        const auto keys = reports::runFileKeys(values);
        const auto it =
            std::find_if(keys.begin(), keys.end(), [](const auto& k) { return k.key == "Rpt:Indeks"; });
        // Fatal, as the iterator is dereferenced next.
        ASSERT_NE(it, keys.end());
        EXPECT_EQ(it->value, "\"" + QString::fromLatin1(text) + "\"") << value;
    }
}

TEST_F(RunFileTest, EarlierKeysStayAndTheCallersKeysAreWrittenLast)
{
    ASSERT_TRUE(platform::ProfileFile::put(path(), "Variables", "Rpt:Gammel", "fra før"));
    // The second entry has the same key as one the run writes itself. Since the caller's come
    // last, 2019 replaces 2024 on the existing line. The other two read back without their outer
    // blanks.
    const std::vector<reports::RunVariable> caller = {
        {QStringLiteral("Rpt:Datasett_navn"), QStringLiteral("Test  "), reports::RunVariable::Plain},
        {QStringLiteral("Rpt:Aar"), QStringLiteral("2019"), reports::RunVariable::Plain},
        {QStringLiteral("Rpt:Nummer"), QStringLiteral(" 42"), reports::RunVariable::Number}};
    ASSERT_TRUE(reports::writeRunFile(path(), values, caller));
    EXPECT_EQ(read("Variables", "Rpt:Gammel"), "fra før");
    EXPECT_EQ(read("Variables", "Rpt:Datasett_navn"), "Test");
    EXPECT_EQ(read("Variables", "Rpt:Aar"), "2019") << "the caller's year reaches the engine";
    EXPECT_EQ(read("Variables", "Rpt:Nummer"), "42");
    EXPECT_EQ(lines().filter("Rpt:Aar=").size(), 1) << "one key, in its first place";

    // Written without the caller's list this time: keys the run owns get its values again, while
    // Rpt:Nummer stays from the previous write.
    ASSERT_TRUE(reports::writeRunFile(path(), values));
    EXPECT_EQ(read("Variables", "Rpt:Aar"), "2024") << "the next run writes its own again";
    EXPECT_EQ(read("Variables", "Rpt:Nummer"), "42") << "and leaves what it does not write";
}

TEST_F(RunFileTest, ARecordTextCannotAddKeysOrSections)
{
    // Written as they are, these line breaks would begin another [Paths] section with its own
    // *.TPS, and the report name would add a second COPIES key.
    values.customerName = QStringLiteral("Ond\n[Paths]\r\n*.TPS=/etc/");
    values.report = QStringLiteral("R\nCOPIES=99");
    ASSERT_TRUE(reports::writeRunFile(path(), values));
    // Run, Variables and Paths, and no more.
    EXPECT_EQ(lines().filter(QRegularExpression("^\\[")).size(), 3);
    EXPECT_EQ(read("Paths", "*.TPS"), "/srv/eira/data/");
    EXPECT_EQ(read("Run", "COPIES"), "2");
    // The line break has become a blank, so the rest of the text stays within the value.
    EXPECT_TRUE(read("Variables", "Rpt:Navn").startsWith("Ond "));
}

TEST_F(RunFileTest, ALinkInTheFilesPlaceIsRemovedNotWrittenThrough)
{
    const QString target = dir.filePath("annen.ini");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Egen]\nNokkel=1\n");
    }
    // Puts a link to annen.ini where the run file belongs. A writer that followed it would put the
    // [Run] keys into the other file.
    ASSERT_TRUE(QFile::link(target, path()));
    ASSERT_TRUE(reports::writeRunFile(path(), values));
    EXPECT_FALSE(QFileInfo(path()).isSymLink());
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[Egen]\nNokkel=1\n");
}

TEST(EngineCommandTest, TheLineIsForDisplayAndEachArgumentStaysWhole)
{
    // The display line puts no quotes around a path with a blank, so it cannot be split back into
    // arguments. What is meant for starting the engine is the list from engineArguments.
    EXPECT_EQ(reports::engineCommandLine("C:\\RW\\Rwrun.exe  ", "/tmp/x y/EiravoldingsRapport.ini", ""),
              "C:\\RW\\Rwrun.exe /I/tmp/x y/EiravoldingsRapport.ini /D\"\" /W");
    EXPECT_EQ(reports::engineCommandLine("rw", "/t/R.ini", "HP \"Laser\" 2"),
              "rw /I/t/R.ini /D\"HP \"Laser\" 2\" /W");
    // Each list entry is passed whole: the blank in the path and the inner quotes need no
    // escaping, and trailing blanks are cut. An empty name still gives a bare /D.
    EXPECT_EQ(reports::engineArguments("/tmp/x y/R.ini", "HP \"Laser\" 2  "),
              (QStringList{"/I/tmp/x y/R.ini", "/DHP \"Laser\" 2", "/W"}));
    EXPECT_EQ(reports::engineArguments("/t/R.ini", ""), (QStringList{"/I/t/R.ini", "/D", "/W"}));
}

TEST(RunVariablesTest, HandedVariablesAreTakenOnce)
{
    // The variables wait in state shared by the two functions, outside any object. The first take
    // empties it, so one run's variables cannot slip into the next, and this test leaves nothing
    // behind.
    reports::handRunVariables({{QStringLiteral("Rpt:Aar"), QStringLiteral("2020")}});
    EXPECT_EQ(reports::takeRunVariables().size(), 1u);
    EXPECT_TRUE(reports::takeRunVariables().empty());
}
