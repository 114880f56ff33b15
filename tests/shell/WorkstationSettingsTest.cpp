/*
 * Exercises WorkstationSettings against real ini files in a temporary configuration directory,
 * covering defaults, round trips, hand-edited and corrupt files, and failed writes. The fixture
 * redirects XDG_CONFIG_HOME and installs a scripted message box, so a test can count the reports a
 * read or write raises. Most tests put bytes in Eiravolding.ini, read them into a Globals, and
 * then check the values or write them back and compare the file text. A read must come before a
 * write on the same settings object, since a write without one is refused. Round-trip checks
 * therefore use a second object, which has to take its values from disk.
 */
#include "shell/WorkstationSettings.h"
#include "platform/core/DayNumber.h"
#include "platform/core/PathMap.h"
#include "platform/core/ProfileFile.h"
#include "platform/core/ScriptedMessageBox.h"
#include "shell/Globals.h"
#include "tests/support/FileBytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace eira::shell;
using eira::platform::ProfileFile;
using eira::platform::ScopedMessageBox;
using eira::platform::ScriptedMessageBox;
using eira::platform::todayDayNumber;
using eira::test::fileBytes;
using eira::test::writeFileBytes;

namespace {

// Every test runs with its own configuration directory, never the user's.
class WorkstationSettingsTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the temporary directory already exists here. The old
    // value of the variable is saved before it is replaced, because it belongs to the whole
    // process and later tests see it too.
    void SetUp() override
    {
        ASSERT_TRUE(config_.isValid());
        saved_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
    }
    void TearDown() override
    {
        // A variable that was not set comes back from qgetenv as a null array. It is removed again
        // instead of being left behind with an empty value.
        if (saved_.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", saved_);
    }

    // Only the path is built; the directory itself is not created. Tests rely on that both for a
    // true first run and for putting a plain file in its place.
    QString dir() const { return config_.filePath(QStringLiteral("Eiravolding")); }

    // Each call gives a new object with nothing read yet. The printer is a fixed name, so the
    // expected default does not depend on the printers of the machine running the tests.
    WorkstationSettings settings() const
    {
        WorkstationSettings s;
        s.setCurrentPrinter([] { return QStringLiteral("Kontorskriver"); });
        return s;
    }

    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        // The temporary directory holds no Eiravolding subdirectory at first, so it is made before
        // the file is written. A failed assertion leaves only this helper; the calling test
        // carries on.
        QDir().mkpath(dir());
        ASSERT_TRUE(writeFileBytes(QDir(dir()).filePath(name), bytes));
    }
    QByteArray readFile(const QString& name) const { return fileBytes(QDir(dir()).filePath(name)); }

    QTemporaryDir config_;
    QByteArray saved_;
    // Must be declared before installed_, which is constructed with a reference to it and is
    // destroyed first, in reverse order of declaration.
    ScriptedMessageBox boxes_;
    ScopedMessageBox installed_{boxes_};
};

// The values a start and a close carry over, set far from their defaults.
Globals keptValues()
{
    // Indeks_type and Filter are left untouched, so this same object can serve as the expected
    // result of a read that does not bring those two back.
    Globals g;
    g.Aar = QStringLiteral("2024");
    g.Aar2 = QStringLiteral("2026");
    g.Betalt_dato = 81000;
    g.Kun_ikke_betalt = 1;
    g.Kalkuler_fellesareal = 1;
    g.Kalkuler_rom = 1;
    g.Budsjettkonto = QStringLiteral(" 4000-12"); // a leading blank of a text that is not quoted by rule
    g.Bygning_nr = QStringLiteral("     12A");
    g.Fra_dato = 80000;
    g.Til_dato = 80365;
    // Zero is the telling value here: a missing key reads as 1, so a key lost on the way would
    // show up in the comparison.
    g.Skjul_avsluttet = 0;
    g.Fra_bygning_nr = QStringLiteral("          1");
    g.Til_bygning_nr = QStringLiteral("   999");
    g.Indeks = 117.3456789;
    g.Indeks_dato = 81234;
    g.Avtaletype = QStringLiteral("Utleie Internt");
    g.Avtale_status = QStringLiteral("Under behandling");
    g.Kun_ledige_rom = 1;
    g.Kun_lopende = 1;
    g.Eierforhold = QStringLiteral("Avhendet");
    g.Vis_bilder = 1;
    g.Vis_farger = 1;
    g.TempPath = QStringLiteral("/var/tmp/eira");
    g.Felleskostader_faktura = 1;
    g.SpesifiserKapitalandel = 1;
    g.RappGenRunFile = QStringLiteral("/opt/rapport/kjor");
    g.RappGenFile = QStringLiteral("/opt/rapport/design");
    g.RegnearkFile = QStringLiteral("/usr/bin/localc");
    g.WordFile = QStringLiteral("/usr/bin/lowriter");
    g.StandardRapportFile = QStringLiteral("/srv/eira/Standard.txr");
    g.PrinterDevice = QStringLiteral("Skriver 2. etasje");
    g.Docx = 1;
    g.Xlsx = 1;
    return g;
}

} // namespace

TEST_F(WorkstationSettingsTest, AFirstRunWithoutFilesGivesTheDefaults)
{
    WorkstationSettings s = settings();
    EXPECT_EQ(s.readDatasetName(), QString());
    Globals g;
    s.read(g);

    Globals expected;
    // Start from an untouched Globals and set only what a read fills in when keys are missing.
    // Comparing whole objects also catches a field that a read changes unexpectedly.
    expected.Fra_dato = todayDayNumber();
    expected.Til_dato = todayDayNumber();
    expected.Skjul_avsluttet = 1;
    expected.Avtaletype = QStringLiteral("Alle");
    expected.Avtale_status = QStringLiteral("Alle");
    expected.Eierforhold = QStringLiteral("Alle");
    expected.TempPath = QDir::tempPath();
    expected.PrinterDevice = QStringLiteral("Kontorskriver");
    EXPECT_EQ(g, expected);
    EXPECT_TRUE(g.Aar.isBlank() && g.Bygning_nr.isBlank() && g.Budsjettkonto.isBlank());
    // Missing files are a normal first run and raise no message.
    EXPECT_TRUE(boxes_.asked().isEmpty());
    // What a window keeps at once during the first run (a chosen file's name) can be written.
    EXPECT_TRUE(ProfileFile::put(s.eiravoldingIni(), QStringLiteral("Regneark"), QStringLiteral("Fakturaer"),
                                 QStringLiteral("/tmp/Husleie-2026.xlsx")));
    EXPECT_TRUE(boxes_.asked().isEmpty());
}

TEST_F(WorkstationSettingsTest, WithoutAPrinterThePrinterStaysBlank)
{
    WorkstationSettings s;
    s.setCurrentPrinter([] { return QString(); });
    Globals g;
    s.read(g);
    EXPECT_TRUE(g.PrinterDevice.isBlank());
}

TEST_F(WorkstationSettingsTest, FilesLiveInTheUsersConfigurationDirectory)
{
    EXPECT_EQ(WorkstationSettings::defaultDirectory(), dir());
    WorkstationSettings s = settings();
    EXPECT_EQ(s.eiravoldingIni(), QDir(dir()).filePath(QStringLiteral("Eiravolding.ini")));
    EXPECT_EQ(s.fakturaIni(), QDir(dir()).filePath(QStringLiteral("Faktura.ini")));
}

TEST_F(WorkstationSettingsTest, AWriteThenAReadGivesEveryValueBack)
{
    Globals written = keptValues();
    written.Indeks_type = QStringLiteral("KPI");
    written.Filter = QStringLiteral("not kept");
    WorkstationSettings first = settings();
    Globals ignored;
    // The values are thrown away; the read is there because write refuses until one has taken
    // place.
    first.read(ignored);
    ASSERT_TRUE(first.write(written, QStringLiteral("Datasett nr 1")));

    WorkstationSettings second = settings();
    EXPECT_EQ(second.readDatasetName(), QStringLiteral("Datasett nr 1"));
    Globals read;
    second.read(read);

    // Built afresh instead of copied from written, which carries an index type and a filter that
    // the read must not return.
    Globals expected = keptValues(); // the index type and the free-text filter are not read back
    EXPECT_EQ(read, expected);
    EXPECT_EQ(read.Bygning_nr.text(), QStringLiteral("     12A"));
    EXPECT_EQ(read.Fra_bygning_nr.text(), QStringLiteral("          1"));
    EXPECT_EQ(read.Budsjettkonto.text(), QStringLiteral(" 4000-12"));
    // Compared exactly, not within a tolerance: the number must be written with enough digits to
    // give the same double back.
    EXPECT_EQ(read.Indeks, 117.3456789);

    const QString text = QString::fromUtf8(readFile(QStringLiteral("Eiravolding.ini")));
    // The eight characters are padded with three blanks to the field width of 11 and then quoted,
    // so the leading blanks that are part of the number survive.
    EXPECT_TRUE(text.contains(QStringLiteral("\nBygning_nr=\"     12A   \"\n"))) << text.toStdString();
    // The index type does reach the file, although the read above ignores it.
    EXPECT_TRUE(text.contains(QStringLiteral("\nIndeks_type=KPI\n")));
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("[Datasett]\nDatasett_navn=Datasett nr 1\n[Global]\nAar=2024\n")));
    // These two values live in Faktura.ini, and the comparison covers the entire file, so no other
    // key may appear there.
    EXPECT_EQ(readFile(QStringLiteral("Faktura.ini")),
              QByteArray("[Global]\nBetalt_dato=81000\nKun_ikke_betalt=1\n"));
    EXPECT_TRUE(boxes_.asked().isEmpty());
}

// The program's windows keep no place in the settings: a write adds no section for one, and a section an
// earlier version wrote stays as the file has it, as every key the program does not know.
TEST_F(WorkstationSettingsTest, NoWindowsPlaceIsKept)
{
    WorkstationSettings first = settings();
    Globals glo;
    first.read(glo);
    ASSERT_TRUE(first.write(glo, QStringLiteral("Datasett nr 1")));
    const QString written = QString::fromUtf8(readFile(QStringLiteral("Eiravolding.ini")));
    EXPECT_FALSE(written.contains(QStringLiteral("[Vindu]"))) << written.toStdString();

    // The section is appended to text the program wrote itself, so the only unknown content in the
    // second round is this section.
    writeFile(QStringLiteral("Eiravolding.ini"),
              (written + QStringLiteral("[Vindu]\nRamme=AdnQywAD\n")).toUtf8());
    WorkstationSettings second = settings();
    second.read(glo);
    ASSERT_TRUE(second.write(glo, QStringLiteral("Datasett nr 1")));
    EXPECT_TRUE(QString::fromUtf8(readFile(QStringLiteral("Eiravolding.ini")))
                    .endsWith(QStringLiteral("[Vindu]\nRamme=AdnQywAD\n")));
}

// One line of an ini file with the condition its reading must meet. The text in what is printed on
// failure to tell which case broke.
struct ReadCase {
    const char* line; // in section Global
    std::function<bool(const Globals&)> holds;
    const char* what;
};

TEST_F(WorkstationSettingsTest, ValuesThatAreNoNumbersOrTooLongReadAsZeroOrCut)
{
    // A present key follows other rules than a missing one: without the key Skjul_avsluttet is 1
    // and Avtale_status is Alle, but a blank value gives 0 and blank. Only TempPath falls back to
    // its default when blank. Numbers too large are limited, not wrapped: 300 becomes 255, where
    // keeping the low byte would give 44.
    const ReadCase cases[] = {
        {"Kalkuler_rom=ja", [](const Globals& g) { return g.Kalkuler_rom == 0; }, "a word is 0"},
        {"Fra_dato=i dag", [](const Globals& g) { return g.Fra_dato == 0; }, "a present key gets no default"},
        {"Skjul_avsluttet=", [](const Globals& g) { return g.Skjul_avsluttet == 0; }, "blank is 0, not 1"},
        {"Indeks_dato=81234.9", [](const Globals& g) { return g.Indeks_dato == 81234; }, "fraction cut"},
        {"Vis_bilder=300", [](const Globals& g) { return g.Vis_bilder == 255; }, "beyond a BYTE"},
        {"Indeks=12,5", [](const Globals& g) { return g.Indeks == 0.0; }, "decimal comma is no number"},
        {"Aar=20245", [](const Globals& g) { return g.Aar.text() == QStringLiteral("2024"); }, "cut to 4"},
        {"Bygning_nr=\"123456789012345\"",
         [](const Globals& g) { return g.Bygning_nr.text() == QStringLiteral("12345678901"); }, "cut to 11"},
        {"Avtale_status=", [](const Globals& g) { return g.Avtale_status.isBlank(); }, "blank, not Alle"},
        {"TempPath=   ", [](const Globals& g) { return g.TempPath.text() == QDir::tempPath(); },
         "a blank temporary directory is the system's"},
    };
    for (const ReadCase& c : cases) {
        // The file is replaced for each case and read by a new settings object, so no value
        // carries over from the case before.
        writeFile(QStringLiteral("Eiravolding.ini"), QByteArray("[Global]\n") + c.line + "\n");
        WorkstationSettings s = settings();
        Globals g;
        s.read(g);
        EXPECT_TRUE(c.holds(g)) << c.line << ": " << c.what;
    }
    // The dataset name has its own limit: 60 characters are cut to 50, again without a message.
    writeFile(QStringLiteral("Eiravolding.ini"), "[Datasett]\nDatasett_navn=" + QByteArray(60, 'x') + "\n");
    EXPECT_EQ(settings().readDatasetName(), QString(50, QLatin1Char('x')));
    EXPECT_TRUE(boxes_.asked().isEmpty());
}

TEST_F(WorkstationSettingsTest, AFileEditedByHandKeepsWhatTheProgramDoesNotOwn)
{
    // The section and key differ in case from the program's own spelling, the key has blanks
    // around its equals sign, and lines end in CR LF. The update must find them all the same and
    // change only the value.
    writeFile(QStringLiteral("Eiravolding.ini"), "; Arbeidsstasjon for Kari\r\n"
                                                 "[GLOBAL]\r\n"
                                                 "aar = 2020\r\n"
                                                 "MinEgen=beholdes\r\n"
                                                 "[Regneark]\r\n"
                                                 "Husleie=/home/kari/husleie.xlsx\r\n"
                                                 "[Local]\r\n"
                                                 "Skilletegn=;\r\n");
    WorkstationSettings s = settings();
    Globals g;
    s.read(g);
    EXPECT_EQ(g.Aar.text(), QStringLiteral("2020"));
    g.Aar = QStringLiteral("2021");
    ASSERT_TRUE(s.write(g, QStringLiteral("Drift")));

    const QString text = QString::fromUtf8(readFile(QStringLiteral("Eiravolding.ini")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("; Arbeidsstasjon for Kari\r\n[GLOBAL]\r\naar = 2021\r\n"
                                               "MinEgen=beholdes\r\n")))
        << text.toStdString();
    // Sections other than the program's own stay in place and in order, line endings included.
    EXPECT_TRUE(text.contains(QStringLiteral("[Regneark]\r\nHusleie=/home/kari/husleie.xlsx\r\n[Local]\r\n"
                                             "Skilletegn=;\r\n")));
    // A case-sensitive search for the section would have added a second one beside it.
    EXPECT_EQ(text.count(QStringLiteral("[GLOBAL]"), Qt::CaseInsensitive), 1);
    EXPECT_EQ(text.count(QStringLiteral("aar "), Qt::CaseInsensitive), 1);
}

TEST_F(WorkstationSettingsTest, NothingIsWrittenBeforeTheSettingsHaveBeenRead)
{
    WorkstationSettings s = settings();
    EXPECT_EQ(s.readDatasetName(), QString()); // the dataset name alone is not a read
    EXPECT_FALSE(s.write(keptValues(), QStringLiteral("Datasett nr 1")));
    EXPECT_FALSE(QFile::exists(s.eiravoldingIni()));
    EXPECT_FALSE(QFile::exists(s.fakturaIni()));

    Globals g;
    s.read(g);
    EXPECT_TRUE(s.write(g, QStringLiteral("Datasett nr 1")));
    EXPECT_TRUE(QFile::exists(s.eiravoldingIni()));
}

TEST_F(WorkstationSettingsTest, AFailedWriteIsReportedAndKeepsTheValuesInMemory)
{
    // A file where the configuration directory should be: nothing can be written.
    QFile blocker(dir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    WorkstationSettings s = settings();
    Globals g;
    // The read comes first so that the write fails on the file system and not on the rule that
    // settings must be read before they are written. It raises no message itself: both boxes
    // counted below are about saving.
    s.read(g);
    g.Aar = QStringLiteral("2030");
    const Globals before = g;
    EXPECT_FALSE(s.write(g, QStringLiteral("Datasett nr 1")));
    EXPECT_EQ(g, before);
    ASSERT_EQ(boxes_.asked().size(), 2); // one per file
    for (const auto& box : boxes_.asked())
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("Kan ikke lagre innstillingene i ")))
            << box.text.toStdString();
}

TEST_F(WorkstationSettingsTest, ACorruptFileIsReportedGivesDefaultsAndIsNeverOverwritten)
{
    // The length is given because the bytes contain zeros, at which a plain C string would end: 18
    // bytes of readable text and 4 more make 22.
    const QByteArray corrupt("[Global]\nAar=2024\n\0\0\x13\x37", 22);
    writeFile(QStringLiteral("Eiravolding.ini"), corrupt);
    WorkstationSettings s = settings();
    EXPECT_EQ(s.readDatasetName(), QString());
    Globals g;
    s.read(g);
    // The readable Aar line ahead of the damage is not used either; the file counts as a whole and
    // its values fall back to their defaults.
    EXPECT_TRUE(g.Aar.isBlank());
    EXPECT_EQ(g.Skjul_avsluttet, 1);
    EXPECT_EQ(boxes_.asked().size(), 1) << "reported once for the dataset name and the rest";

    g.Kun_ikke_betalt = 1;
    // The result is false because one of the two files was held back, yet Faktura.ini is still
    // written, as the value read from it below shows.
    EXPECT_FALSE(s.write(g, QStringLiteral("Datasett nr 1")));
    EXPECT_EQ(readFile(QStringLiteral("Eiravolding.ini")), corrupt);
    EXPECT_EQ(ProfileFile::get(s.fakturaIni(), QStringLiteral("Global"), QStringLiteral("Kun_ikke_betalt")),
              QStringLiteral("1"));
    // Holding the corrupt file back raises no second message after the one from reading.
    EXPECT_EQ(boxes_.asked().size(), 1);
}

TEST_F(WorkstationSettingsTest, TheMapOfStoredWindowsPathsIsReadAndLeftAsWritten)
{
    // Covers a comment line, a drive path, a quoted server path with blanks around the equals
    // sign, a repeated key in other case, and a key without a value.
    const QByteArray file = "[Global]\r\n"
                            "Aar=2024\r\n"
                            "[Stier]\r\n"
                            "; dokumentene ligger nå på filtjeneren\r\n"
                            "D:\\Dok=/srv/dok\r\n"
                            "\\\\server\\felles = \"/mnt/felles\"\r\n"
                            "d:\\dok=/annet\r\n"
                            "E:\\Tomt=\r\n";
    writeFile(QStringLiteral("Eiravolding.ini"), file);
    eira::platform::PathMap& map = eira::platform::PathMap::workstation();
    // Added before the read to show that reading replaces the map instead of extending it.
    map.add("X:\\Fra forrige", "/forrige");
    WorkstationSettings s = settings();
    Globals g;
    s.read(g);
    // Keys match regardless of case and the rest of the path is kept: the prefix becomes /srv/dok
    // and Kontrakt.pdf follows it.
    EXPECT_EQ(map.toLocal("d:\\DOK\\Kontrakt.pdf"), "/srv/dok/Kontrakt.pdf"); // the first of two keys
    EXPECT_EQ(map.toLocal("\\\\Server\\Felles\\a.dwg"), "/mnt/felles/a.dwg");
    // A key without a value maps nothing, so only the backslashes are turned.
    EXPECT_EQ(map.toLocal("E:\\Tomt\\a.pdf"), "E:/Tomt/a.pdf");
    // The entry added beforehand is gone, and the path is treated like one that was never mapped.
    EXPECT_EQ(map.toLocal("X:\\Fra forrige\\a.pdf"), "X:/Fra forrige/a.pdf");
    ASSERT_TRUE(s.write(g, QStringLiteral("Drift")));
    // Everything from the section header on must come back byte for byte, including the comment,
    // the repeated key and the empty one.
    EXPECT_TRUE(QString::fromUtf8(readFile(QStringLiteral("Eiravolding.ini")))
                    .contains(QString::fromUtf8(file.mid(file.indexOf("[Stier]")))));
    // The map is shared by the whole process, so entries left here would reach other tests.
    map.clear();
}
