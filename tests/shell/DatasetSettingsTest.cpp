/*
 * Checks how a dataset's settings travel between Globals and two ini files, one in the data
 * directory and one in the invoice directory. The tests prepare the files or the Globals, read
 * with Les_innstillinger(), save with Lagre_innstillinger(), and compare whole Globals or the
 * exact bytes on disk. DatasetSettings remembers which directories it last read and refuses to
 * save to others, so a read must come before each save that is to succeed. The two files are
 * handled apart: one can be written though the other is refused. A scripted message box records
 * what the user was told.
 */
#include "shell/DatasetSettings.h"
#include "platform/core/ProfileFile.h"
#include "platform/core/ScriptedMessageBox.h"
#include "shell/Globals.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDataset.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>

using namespace eira::shell;
using eira::platform::ProfileFile;
using eira::platform::ScopedMessageBox;
using eira::platform::ScriptedMessageBox;
using eira::test::fileBytes;
using eira::test::TempDataset;
using eira::test::writeFileBytes;

namespace {

class DatasetSettingsTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp() keeps the test body from running, so no test works on a tree that
    // could not be made.
    void SetUp() override { ASSERT_TRUE(dataset_.isValid()); }

    // The data directory comes first and the invoice directory second; both are strings, so a swap
    // would still compile.
    DatasetDirectories dirs() const { return {dataset_.dataDir(), dataset_.invoiceDir()}; }

    static void write(const QString& path, const QByteArray& bytes)
    {
        ASSERT_TRUE(writeFileBytes(path, bytes));
    }

    TempDataset dataset_;
    ScriptedMessageBox boxes_;
    // Declared after boxes_, which its initializer uses, and therefore destroyed before it.
    ScopedMessageBox installed_{boxes_};
};

// The dataset settings, each far from its default.
Globals datasetValues()
{
    Globals g;
    g.Type = QStringLiteral("Husleie");
    g.Nr = 12;
    g.Mal_navn = QStringLiteral("/srv/maler/Leiekontrakt.docx");
    g.Sats_MVA = eira::platform::Decimal::fromDouble(12.5, 1);
    g.Felleskostnader = 145;
    g.Indeks_type = QStringLiteral("KPI");
    g.Oppsigelsefrist = 3;
    g.Utleier_nr = QStringLiteral("   1001"); // a right-aligned number
    g.Utleier_MVA = 1;
    g.Eiers_FDV_kostnad_m2 = 210;
    g.Regulert_andel_kapital = 75;
    g.Regulert_andel_eiers_FDV = 90;
    // This double needs all its digits: rounded to fifteen it would be 104.7, and the comparison
    // after a write and a read would fail.
    g.Eiers_FDV_kostnad_m2_indeks = 104.70000000000002;
    g.Eiers_FDV_kostnad_m2_dato = 81000;
    g.Programfile_faktura = QStringLiteral("/opt/faktura/faktura");
    return g;
}

Globals defaults()
{
    // Only the defaults that differ from a fresh Globals are set; the other fields keep their
    // starting values.
    Globals g;
    g.Sats_MVA = eira::platform::Decimal::fromDouble(25, 1);
    g.Oppsigelsefrist = 6;
    g.Regulert_andel_kapital = 80;
    g.Regulert_andel_eiers_FDV = 100;
    return g;
}

} // namespace

TEST_F(DatasetSettingsTest, ANewDatasetGetsTheDefaults)
{
    DatasetSettings settings;
    // Starting from values far from the defaults shows that the read replaces them even where
    // there is no file to read.
    Globals g = datasetValues();
    settings.Les_innstillinger(dirs(), g);
    EXPECT_EQ(g, defaults());
    EXPECT_EQ(g.Sats_MVA.toText(), QStringLiteral("25.0"));
    EXPECT_TRUE(boxes_.asked().isEmpty());
}

TEST_F(DatasetSettingsTest, AWriteThenAReadGivesEveryValueBack)
{
    // A key that the settings do not use stands in the file beforehand; the save must keep it and
    // add its own after it.
    write(DatasetSettings::fakturaIni(dirs()), "[Global]\nHeading=7\n");
    DatasetSettings settings;
    // The values of this read are thrown away. It is made because a save without it would be
    // refused.
    Globals ignored;
    settings.Les_innstillinger(dirs(), ignored);
    ASSERT_TRUE(settings.Lagre_innstillinger(dirs(), datasetValues()));

    // A second object does the reading, so the values can come only from the files and not from
    // what the first one remembers.
    DatasetSettings later;
    Globals g;
    later.Les_innstillinger(dirs(), g);
    EXPECT_EQ(g, datasetValues());
    EXPECT_EQ(g.Utleier_nr.text(), QStringLiteral("   1001"));

    EXPECT_EQ(fileBytes(DatasetSettings::fakturaIni(dirs())),
              QByteArray("[Global]\nHeading=7\nType=Husleie\nNr=12\n"));
    // The bytes fix the order of sections and keys as well as the values. The number with leading
    // blanks is put in quotes, which keeps the blanks through the next read.
    EXPECT_EQ(fileBytes(DatasetSettings::eiravoldingIni(dirs())),
              QByteArray("[RAPPORT]\nMal_navn=/srv/maler/Leiekontrakt.docx\n"
                         "[Global]\nSats_MVA=12.5\nFelleskostnader=145\nIndeks_type=KPI\nOppsigelsefrist=3\n"
                         "Utleier_nr=\"   1001\"\nUtleier_MVA=1\nEiers_FDV_kostnad_m2=210\n"
                         "Regulert_andel_kapital=75\nRegulert_andel_eiers_FDV=90\n"
                         "Eiers_FDV_kostnad_m2_indeks=104.70000000000002\nEiers_FDV_kostnad_m2_dato=81000\n"
                         "Programfile_Faktura=/opt/faktura/faktura\n"));
    EXPECT_TRUE(boxes_.asked().isEmpty());
}

// One ini line, a check on the Globals read from it, and the words shown when the check fails.
struct DatasetReadCase {
    const char* line; // in section Global of the dataset's "Eiravolding.ini"
    std::function<bool(const Globals&)> holds;
    const char* what;
};

TEST_F(DatasetSettingsTest, BadValuesReadAsZeroOrAreCutToTheirField)
{
    // Numbers out of range stop at the nearest limit instead of wrapping: 300 gives 255 and not
    // 44, and -2 gives 0 and not 254. Rounding 12.25 to one decimal gives 12.3, where rounding
    // half to even would give 12.2. A key with no value is read as 0, while a missing key would
    // give the default, here 80.
    const DatasetReadCase cases[] = {
        {"Sats_MVA=abc", [](const Globals& g) { return g.Sats_MVA.units() == 0; }, "no number"},
        {"Sats_MVA=12.25", [](const Globals& g) { return g.Sats_MVA.toText() == QStringLiteral("12.3"); },
         "rounded half away from zero"},
        {"Sats_MVA=123456", [](const Globals& g) { return g.Sats_MVA.toText() == QStringLiteral("9999.9"); },
         "beyond five digits"},
        {"Oppsigelsefrist=300", [](const Globals& g) { return g.Oppsigelsefrist == 255; }, "beyond a BYTE"},
        {"Oppsigelsefrist=-2", [](const Globals& g) { return g.Oppsigelsefrist == 0; }, "below a BYTE"},
        {"Felleskostnader=99999999999", [](const Globals& g) { return g.Felleskostnader == 2147483647; },
         "beyond a LONG"},
        {"Indeks_type=KPI-2015",
         [](const Globals& g) { return g.Indeks_type.text() == QStringLiteral("KPI-"); }, "cut to 4"},
        {"Regulert_andel_kapital=", [](const Globals& g) { return g.Regulert_andel_kapital == 0; },
         "blank is 0, not the default"},
    };
    for (const DatasetReadCase& c : cases) {
        // Each pass has a file with one key and fresh objects, so no value can carry over from the
        // case before.
        write(DatasetSettings::eiravoldingIni(dirs()), QByteArray("[Global]\n") + c.line + "\n");
        DatasetSettings settings;
        Globals g;
        settings.Les_innstillinger(dirs(), g);
        EXPECT_TRUE(c.holds(g)) << c.line << ": " << c.what;
    }
}

TEST_F(DatasetSettingsTest, DatasetsSharingAnInvoiceDirectoryShareItsKeys)
{
    const DatasetDirectories a = dirs();
    // The second dataset has its own data directory but the same invoice directory, so just one of
    // its two files is shared.
    const DatasetDirectories b{dataset_.makeDir(QStringLiteral("data2")), dataset_.invoiceDir()};

    DatasetSettings settings;
    Globals g;
    settings.Les_innstillinger(a, g);
    Globals valuesOfA = datasetValues();
    ASSERT_TRUE(settings.Lagre_innstillinger(a, valuesOfA));

    // This read also makes B the dataset that may be saved, which the save further down depends
    // on.
    settings.Les_innstillinger(b, g);
    EXPECT_EQ(g.Type.text(), QStringLiteral("Husleie"));
    EXPECT_EQ(g.Nr, 12);
    EXPECT_EQ(g.Indeks_type.text(), QString()); // the data directory's file is B's own
    EXPECT_EQ(g.Oppsigelsefrist, 6);

    g.Type = QStringLiteral("Fellesutgifter");
    ASSERT_TRUE(settings.Lagre_innstillinger(b, g));
    // Type comes from the shared file and so has B's new value, while Indeks_type is still what
    // was saved for A.
    settings.Les_innstillinger(a, g);
    EXPECT_EQ(g.Type.text(), QStringLiteral("Fellesutgifter"));
    EXPECT_EQ(g.Indeks_type.text(), QStringLiteral("KPI"));
}

TEST_F(DatasetSettingsTest, SettingsAreWrittenOnlyToTheDatasetTheyWereReadFrom)
{
    DatasetSettings settings;
    // As when the dataset list opens at the first start: nothing read yet.
    EXPECT_FALSE(settings.Lagre_innstillinger(dirs(), Globals()));
    // A refused save must not leave even an empty file behind.
    EXPECT_FALSE(QFile::exists(DatasetSettings::eiravoldingIni(dirs())));
    EXPECT_FALSE(QFile::exists(DatasetSettings::fakturaIni(dirs())));

    Globals g;
    settings.Les_innstillinger(dirs(), g);
    // Both directories exist, so the refusal can come only from their not being the ones that were
    // read.
    const DatasetDirectories other{dataset_.makeDir(QStringLiteral("annet/data")),
                                   dataset_.makeDir(QStringLiteral("annet/faktura"))};
    EXPECT_FALSE(settings.Lagre_innstillinger(other, g));
    EXPECT_TRUE(QDir(dataset_.root() + QStringLiteral("/annet/data")).isEmpty());
    EXPECT_TRUE(QDir(dataset_.root() + QStringLiteral("/annet/faktura")).isEmpty());

    // The same directories in Windows form, as a dataset record may hold them, name the same files.
    QString windowsData = dataset_.dataDir() + QStringLiteral("\\  ");
    windowsData.replace(QLatin1Char('/'), QLatin1Char('\\'));
    EXPECT_TRUE(settings.Lagre_innstillinger({windowsData, dataset_.invoiceDir() + QLatin1Char('/')}, g));
    EXPECT_TRUE(QFile::exists(DatasetSettings::eiravoldingIni(dirs())));
    EXPECT_TRUE(boxes_.asked().isEmpty());
}

TEST_F(DatasetSettingsTest, BlankDirectoriesNameNoFile)
{
    DatasetSettings settings;
    Globals g;
    settings.Les_innstillinger({}, g);
    EXPECT_EQ(g, defaults());
    // Blanks alone count as no directory, and the result is an empty name, not a file name without
    // a directory.
    EXPECT_EQ(DatasetSettings::eiravoldingIni({QStringLiteral("   "), {}}), QString());
    // With no file to write, the save returns false but tells the user nothing.
    EXPECT_FALSE(settings.Lagre_innstillinger({}, g));
    EXPECT_TRUE(boxes_.asked().isEmpty());
}

TEST_F(DatasetSettingsTest, AMissingDirectoryGivesDefaultsAndIsReportedAtTheWrite)
{
    // Only the data directory is missing. The invoice directory exists, which is why its file can
    // still be written below.
    const DatasetDirectories missing{dataset_.root() + QStringLiteral("/borte/data"), dataset_.invoiceDir()};
    DatasetSettings settings;
    Globals g;
    settings.Les_innstillinger(missing, g);
    EXPECT_EQ(g, defaults());
    EXPECT_TRUE(boxes_.asked().isEmpty());

    // Even if the directory is back by then, its file is not overwritten by defaults.
    QDir().mkpath(missing.dataDir);
    write(DatasetSettings::eiravoldingIni(missing), "[Global]\nSats_MVA=15.0\n");
    // The result is false as soon as one file is held back, even though the invoice file is
    // written in the same call.
    EXPECT_FALSE(settings.Lagre_innstillinger(missing, g));
    EXPECT_EQ(fileBytes(DatasetSettings::eiravoldingIni(missing)), QByteArray("[Global]\nSats_MVA=15.0\n"));
    EXPECT_TRUE(QFile::exists(DatasetSettings::fakturaIni(missing)));
    ASSERT_EQ(boxes_.asked().size(), 1);
    EXPECT_TRUE(boxes_.last().text.contains(QStringLiteral("fantes ikke da innstillingene ble lest")));
}

TEST_F(DatasetSettingsTest, AFailedWriteIsReportedAndKeepsTheValuesInMemory)
{
    DatasetSettings settings;
    Globals g;
    settings.Les_innstillinger(dirs(), g);
    g.Felleskostnader = 300;
    const Globals before = g;
    // The directory was there at the read and disappears before the save, so this is a write that
    // fails and not the refusal tested above.
    ASSERT_TRUE(QDir(dataset_.dataDir()).removeRecursively()); // a share gone while the program ran
    EXPECT_FALSE(settings.Lagre_innstillinger(dirs(), g));
    EXPECT_EQ(g, before);
    // The save does not make the directory again in order to have somewhere to write.
    EXPECT_FALSE(QFileInfo::exists(dataset_.dataDir()));
    ASSERT_EQ(boxes_.asked().size(), 1);
    EXPECT_TRUE(boxes_.last().text.startsWith(QStringLiteral("Kan ikke lagre innstillingene i ")));
    EXPECT_TRUE(boxes_.last().text.contains(QStringLiteral("finnes ikke")));
}

TEST_F(DatasetSettingsTest, ACorruptFileIsReportedGivesDefaultsAndIsNeverOverwritten)
{
    // The length is given because the bytes contain zeros; without it the text would end at the
    // first of them, after eight bytes.
    const QByteArray corrupt("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    write(DatasetSettings::eiravoldingIni(dirs()), corrupt);
    DatasetSettings settings;
    Globals g;
    settings.Les_innstillinger(dirs(), g);
    EXPECT_EQ(g, defaults());
    // The corrupt file is reported at the read, unlike a missing directory, which is first told at
    // the save.
    ASSERT_EQ(boxes_.asked().size(), 1);

    g.Type = QStringLiteral("Husleie");
    EXPECT_FALSE(settings.Lagre_innstillinger(dirs(), g));
    EXPECT_EQ(fileBytes(DatasetSettings::eiravoldingIni(dirs())), corrupt);
    // The file is written with Global and Type, so the lookup in small letters also shows that
    // names are found whatever their case.
    EXPECT_EQ(ProfileFile::get(DatasetSettings::fakturaIni(dirs()), QStringLiteral("global"),
                               QStringLiteral("type")),
              QStringLiteral("Husleie"));
    // Still one message: the user heard of the corrupt file at the read, and the refused save does
    // not repeat it.
    EXPECT_EQ(boxes_.asked().size(), 1);
}
