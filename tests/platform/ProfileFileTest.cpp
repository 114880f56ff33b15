/*
 * Tests how ProfileFile reads, changes and saves a settings file of sections and keys. Cases lay
 * down raw bytes in a temporary directory, then go through load(), setValue() and save() on one
 * object, or through the static get() and put(), which take the path and do it all in one call.
 * What is on disk afterwards is often compared byte for byte, because comments, spelling and line
 * ends must survive as well as values. Messages go to a scripted box that counts them. After a
 * failed load() a save() must be refused, so that a file which could not be read is not replaced
 * by a nearly empty one.
 */
#include "platform/core/ProfileFile.h"
#include "platform/core/ScriptedMessageBox.h"
#include "tests/support/FileBytes.h"
#include "tests/support/OutputFaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace eira::platform;
using eira::test::fileBytes;
using eira::test::writeFileBytes;

namespace {

// Gives each case a directory and a message box of its own: GoogleTest builds a new fixture for
// every TEST_F, so neither files nor counted messages carry over.
class ProfileFileTest : public ::testing::Test {
protected:
    // Only builds the name; nothing has to exist there, which the cases with a missing file or a
    // link rely on.
    QString path(const QString& name = QStringLiteral("Eiravolding.ini")) const
    {
        return dir_.filePath(name);
    }

    // A failed ASSERT here leaves this helper and not the case that called it. The case is marked
    // as failed but runs on.
    void writeBytes(const QByteArray& bytes, const QString& name = QStringLiteral("Eiravolding.ini")) const
    {
        ASSERT_TRUE(writeFileBytes(path(name), bytes));
    }
    QByteArray readBytes(const QString& name = QStringLiteral("Eiravolding.ini")) const
    {
        return fileBytes(path(name));
    }

    QTemporaryDir dir_;
    ScriptedMessageBox boxes_;
    // Declared after boxes_, which it refers to: members are built in this order and destroyed in
    // the reverse, so the box outlives its installation.
    ScopedMessageBox installed_{boxes_};
};

struct GetCase {
    const char* section;
    const char* key;
    // No value means that the key is not found, an empty string that it is there with nothing
    // after the "=". The comparison keeps the two apart.
    std::optional<QString> expected;
};

// Aar2 stands here twice, once commented out and once under a second Global section, and neither
// may be found: the first section of a name is the one that counts, and a later one is not merged
// into it.
const QByteArray handEdited = "; Innstillinger for Eiravolding\n"
                              "Orphan=before any section\n"
                              "[Global]\n"
                              "Aar=2024\n"
                              "  bygning_NR = \"   12A     \"  \n"
                              "Tekst='sitert'\n"
                              "Doble=\"\"inni\"\"\n"
                              "Skjev=\"bare start\n"
                              "Uttrykk=a=b\n"
                              "Tom=\n"
                              ";Aar2=kommentert bort\n"
                              "#Konto=kommentert bort\n"
                              "Aar=second, ignored\n"
                              "[ rapport ]\n"
                              "PrinterDevice=Kontor\t\n"
                              "[GLOBAL]\n"
                              "Aar2=in a second Global, ignored\n";

} // namespace

TEST_F(ProfileFileTest, GetFollowsTheProfileRules)
{
    writeBytes(handEdited);
    ProfileFile file(path());
    ASSERT_TRUE(file.load());
    const GetCase cases[] = {
        {"Global", "Aar", QStringLiteral("2024")},               // the first of two keys
        {"global", "AAR", QStringLiteral("2024")},               // any letter case
        {"Global", "Bygning_nr", QStringLiteral("   12A     ")}, // blanks inside the quotes stay
        {"Global", "Tekst", QStringLiteral("sitert")},           // apostrophes are quotes too
        {"Global", "Doble", QStringLiteral("\"inni\"")},         // one pair only
        {"Global", "Skjev", QStringLiteral("\"bare start")},     // no pair, nothing stripped
        {"Global", "Uttrykk", QStringLiteral("a=b")},            // the first "=" ends the key
        {"Global", "Tom", QString()},                            // present but blank
        {"Global", "Aar2", std::nullopt},                        // comments are no keys
        {"Global", "Konto", std::nullopt},
        {"Global", "Orphan", std::nullopt},                     // outside every section
        {"RAPPORT", "PrinterDevice", QStringLiteral("Kontor")}, // blanks in the header and after the value
        {"Mangler", "Aar", std::nullopt},
    };
    for (const GetCase& c : cases)
        EXPECT_EQ(file.value(QString::fromLatin1(c.section), QString::fromLatin1(c.key)), c.expected)
            << c.section << "/" << c.key;
    // With a third argument the answer is a plain string, and the default takes the place of the
    // missing value.
    EXPECT_EQ(file.value(QStringLiteral("Mangler"), QStringLiteral("Aar"), QStringLiteral("standard")),
              QStringLiteral("standard"));
    // Odd lines are no reason to disturb the user: the whole file was read without a message.
    EXPECT_TRUE(boxes_.asked().isEmpty());
}

TEST_F(ProfileFileTest, AMissingFileGivesDefaultsAndIsCreatedByThePut)
{
    // A missing file is an ordinary case for get(): the default comes back, with no message and no
    // file made by the reading.
    EXPECT_EQ(ProfileFile::get(path(), QStringLiteral("Global"), QStringLiteral("Aar"), QStringLiteral("x")),
              QStringLiteral("x"));
    EXPECT_FALSE(QFile::exists(path()));

    EXPECT_TRUE(
        ProfileFile::put(path(), QStringLiteral("Global"), QStringLiteral("Aar"), QStringLiteral("2025")));
    // A file that put() creates has plain LF line ends; there is no older style to keep.
    EXPECT_EQ(readBytes(), QByteArray("[Global]\nAar=2025\n"));
    EXPECT_TRUE(boxes_.asked().isEmpty());
}

TEST_F(ProfileFileTest, ASaveKeepsWhatItDidNotChange)
{
    // The header is in small letters, AAR has blanks round its "=", and the lines end in CR LF. A
    // save that wrote the file anew from its keys and values would lose all three, besides the
    // comments.
    writeBytes("; Innstillinger\r\n"
               "[global]\r\n"
               "AAR = 2023\r\n"
               "Ukjent=beholdes\r\n"
               "\r\n"
               "; Rapportoppsett\r\n"
               "[Regneark]\r\n"
               "Sist=C:\\Ark\\liste.xls\r\n");
    ProfileFile file(path());
    ASSERT_TRUE(file.load());
    file.setValue(QStringLiteral("Global"), QStringLiteral("Aar"), QStringLiteral("2024"));
    // Aar2 must not be taken for AAR: names are compared whole, though letter case does not count.
    file.setValue(QStringLiteral("Global"), QStringLiteral("Aar2"), QStringLiteral("2025"));
    // No section has this name yet; the comment "; Rapportoppsett" is no header.
    file.setValue(QStringLiteral("RAPPORT"), QStringLiteral("WordFile"), QStringLiteral("/usr/bin/lowriter"));
    ASSERT_TRUE(file.save());

    // The changed key keeps its spelling and spacing, a new key follows the
    // section's last key (not the next section's comment), a new section
    // goes last, and the file keeps its CR LF line ends.
    EXPECT_EQ(readBytes(), QByteArray("; Innstillinger\r\n"
                                      "[global]\r\n"
                                      "AAR = 2024\r\n"
                                      "Ukjent=beholdes\r\n"
                                      "Aar2=2025\r\n"
                                      "\r\n"
                                      "; Rapportoppsett\r\n"
                                      "[Regneark]\r\n"
                                      "Sist=C:\\Ark\\liste.xls\r\n"
                                      "[RAPPORT]\r\n"
                                      "WordFile=/usr/bin/lowriter\r\n"));
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files) == QStringList{QStringLiteral("Eiravolding.ini")})
        << "no temporary file is left behind";
}

TEST_F(ProfileFileTest, QuotedValuesKeepTheirBlanks)
{
    // Reading strips one pair of quotes. The pair added by quoted() is the one that comes off, so
    // 'ted' keeps its own apostrophes and a lone blank is still a blank.
    for (const QString& text :
         {QStringLiteral("   123     "), QStringLiteral("'ted'"), QStringLiteral(" ")}) {
        ASSERT_TRUE(ProfileFile::put(path(), QStringLiteral("Global"), QStringLiteral("V"),
                                     ProfileFile::quoted(text)));
        EXPECT_EQ(ProfileFile::get(path(), QStringLiteral("Global"), QStringLiteral("V")), text);
    }
}

TEST_F(ProfileFileTest, ALineBreakInAValueCannotAddASection)
{
    // Written as it stands, this value would end its line and open a RAPPORT section with a key of
    // its own. Each CR and each LF becomes a blank instead, hence two blanks after the "a" and one
    // after the "]".
    ASSERT_TRUE(ProfileFile::put(path(), QStringLiteral("Global"), QStringLiteral("Filter"),
                                 QStringLiteral("a\r\n[RAPPORT]\nPrinterDevice=x")));
    EXPECT_EQ(ProfileFile::get(path(), QStringLiteral("Global"), QStringLiteral("Filter")),
              QStringLiteral("a  [RAPPORT] PrinterDevice=x"));
    // The default coming back shows that no such section or key came into being.
    EXPECT_EQ(ProfileFile::get(path(), QStringLiteral("RAPPORT"), QStringLiteral("PrinterDevice"),
                               QStringLiteral("-")),
              QStringLiteral("-"));
}

// The same profile in one encoding; the name tells in a failure which one it was.
struct EncodingCase {
    const char* name;
    QByteArray bytes;
};

TEST_F(ProfileFileTest, ReadsWindows1252AndUtf8AndWritesUtf8)
{
    const QString expected = QStringLiteral("Sørli Eiendom – 5 €");
    // In Windows-1252 the byte F8 is ø, 96 the dash and 80 the euro sign. The last two are control
    // characters in Latin-1, so reading the file as that would fail the test. F8 cannot occur in
    // UTF-8 at all, which is what lets the two encodings be told apart.
    const EncodingCase cases[] = {
        {"Windows-1252", QByteArray("[Global]\nNavn=S\xF8rli Eiendom \x96 5 \x80\n")},
        {"UTF-8", QByteArray("[Global]\nNavn=S\xC3\xB8rli Eiendom \xE2\x80\x93 5 \xE2\x82\xAC\n")},
        {"UTF-8 with byte order mark",
         QByteArray("\xEF\xBB\xBF[Global]\nNavn=S\xC3\xB8rli Eiendom \xE2\x80\x93 5 \xE2\x82\xAC\n")},
    };
    for (const EncodingCase& c : cases) {
        writeBytes(c.bytes);
        ProfileFile file(path());
        ASSERT_TRUE(file.load()) << c.name;
        EXPECT_EQ(file.value(QStringLiteral("Global"), QStringLiteral("Navn")), expected) << c.name;

        // A change is needed to get a new file, as a save without one leaves the bytes alone.
        file.setValue(QStringLiteral("Global"), QStringLiteral("Aar"), QStringLiteral("2024"));
        ASSERT_TRUE(file.save()) << c.name;
        // One result for all three: UTF-8 without a byte order mark, even where the file read had
        // one.
        EXPECT_EQ(readBytes(),
                  QByteArray("[Global]\nNavn=S\xC3\xB8rli Eiendom \xE2\x80\x93 5 \xE2\x82\xAC\nAar=2024\n"))
            << c.name;
    }
}

TEST_F(ProfileFileTest, AnUnchangedProfileIsNotRewritten)
{
    // A rewrite would show in the bytes, since F8 would come out as C3 B8.
    const QByteArray windowsFile("[Global]\r\nNavn=S\xF8rli\r\n");
    writeBytes(windowsFile);
    ProfileFile file(path());
    ASSERT_TRUE(file.load());
    // The value is the one already there, under a section and key spelled in other letters.
    // Setting it must not count as a change.
    file.setValue(QStringLiteral("GLOBAL"), QStringLiteral("navn"), QStringLiteral("Sørli"));
    EXPECT_FALSE(file.isModified());
    // Having nothing to write is a success, not a failure.
    ASSERT_TRUE(file.save());
    EXPECT_EQ(readBytes(), windowsFile);
}

TEST_F(ProfileFileTest, AFileNameDifferingInLetterCaseIsTheSameFile)
{
    // On a file system that tells letter case apart, path() names a file that does not exist, so
    // the entry has to be found by searching the directory.
    writeBytes("[Global]\nAar=2020\n", QStringLiteral("EIRAVOLDING.INI"));
    EXPECT_EQ(ProfileFile::get(path(), QStringLiteral("Global"), QStringLiteral("Aar")),
              QStringLiteral("2020"));
    ASSERT_TRUE(
        ProfileFile::put(path(), QStringLiteral("Global"), QStringLiteral("Aar"), QStringLiteral("2021")));
    // One file under its old name: put() wrote to the file it found and did not make a second one
    // beside it.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("EIRAVOLDING.INI")});
    EXPECT_EQ(readBytes(QStringLiteral("EIRAVOLDING.INI")), QByteArray("[Global]\nAar=2021\n"));
}

TEST_F(ProfileFileTest, ABinaryFileIsReportedAndNeverWritten)
{
    // The length is given because the text holds a zero byte, at which a plain C string would end:
    // 18 bytes of two good lines, 4 binary ones and the 8 of " garbage" make 30.
    const QByteArray binary("[Global]\nAar=2024\n\0\x01\x02\xFF garbage", 30);
    writeBytes(binary);
    ProfileFile file(path());
    EXPECT_FALSE(file.load());
    // The line Aar=2024 stands whole before the binary bytes, yet it is not used: a refused file
    // gives none of its values.
    EXPECT_EQ(file.value(QStringLiteral("Global"), QStringLiteral("Aar"), QStringLiteral("standard")),
              QStringLiteral("standard"));
    // The value is taken but cannot be saved, since writing it would wipe out a file whose content
    // was not understood.
    file.setValue(QStringLiteral("Global"), QStringLiteral("Aar"), QStringLiteral("2025"));
    EXPECT_FALSE(file.save());
    // put() loads the file for itself, which is where the second message comes from.
    EXPECT_FALSE(
        ProfileFile::put(path(), QStringLiteral("Global"), QStringLiteral("Aar"), QStringLiteral("2025")));

    EXPECT_EQ(readBytes(), binary);
    ASSERT_EQ(boxes_.asked().size(), 2); // one per load, none for the refused saves
    EXPECT_TRUE(boxes_.last().text.startsWith(QStringLiteral("Kan ikke lese innstillingsfila ")));
    EXPECT_TRUE(boxes_.last().text.contains(QStringLiteral("binære data")));
    EXPECT_EQ(boxes_.last().icon, MessageIcon::Exclamation);
}

TEST_F(ProfileFileTest, AFileThatCannotBeReadIsReported)
{
    // Unlike a missing file, which is passed over in silence, something that is there but cannot
    // be read must be told, even though get() can answer with the default.
    ASSERT_TRUE(
        QDir(dir_.path()).mkdir(QStringLiteral("Eiravolding.ini"))); // a directory where the file should be
    EXPECT_EQ(ProfileFile::get(path(), QStringLiteral("Global"), QStringLiteral("Aar"), QStringLiteral("d")),
              QStringLiteral("d"));
    ASSERT_EQ(boxes_.asked().size(), 1);
    EXPECT_TRUE(boxes_.last().text.contains(QDir::toNativeSeparators(path())));
}

TEST_F(ProfileFileTest, ASaveIntoAMissingDirectoryIsReportedAndCreatesNothing)
{
    // The file is missing too, so the load within put() goes quietly and the failure belongs to
    // the save. That gives one message, and its text speaks of saving.
    const QString missing = dir_.filePath(QStringLiteral("borte/Eiravolding.ini"));
    EXPECT_FALSE(
        ProfileFile::put(missing, QStringLiteral("Global"), QStringLiteral("Aar"), QStringLiteral("2024")));
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("borte"))));
    ASSERT_EQ(boxes_.asked().size(), 1);
    EXPECT_TRUE(boxes_.last().text.startsWith(QStringLiteral("Kan ikke lagre innstillingene i ")));
    EXPECT_TRUE(boxes_.last().text.contains(QStringLiteral("finnes ikke")));
}

// A disk that fills up as the settings are saved: the save says so and the old file stays as it was,
// rather than an empty file under a save that said it went well.
TEST_F(ProfileFileTest, ASaveOnAFullDiskIsReportedAndKeepsTheOldFile)
{
    writeBytes("[Global]\nAar=2023\n");
    ProfileFile file(path());
    ASSERT_TRUE(file.load());
    file.setValue(QStringLiteral("Global"), QStringLiteral("Aar"), QStringLiteral("2024"));
    {
        // The limit lasts for this block, so the last save below meets none. The text to be saved
        // takes 18 bytes.
        const eira::test::FileSizeLimit full(4);
        EXPECT_FALSE(file.save());
    }
    EXPECT_EQ(readBytes(), QByteArray("[Global]\nAar=2023\n"));
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files) == QStringList{QStringLiteral("Eiravolding.ini")});
    // The load had gone well, so the single message is that of the save.
    ASSERT_EQ(boxes_.asked().size(), 1);
    EXPECT_TRUE(boxes_.last().text.startsWith(QStringLiteral("Kan ikke lagre innstillingene i ")));

    // Room again: the change is still there to be saved.
    EXPECT_TRUE(file.save());
    // The failed save did not mark the change as saved; otherwise this one would have found
    // nothing to write.
    EXPECT_EQ(readBytes(), QByteArray("[Global]\nAar=2024\n"));
}

// What is not a regular file is refused at once, never read to its end:
// a pipe would wait for a writer for ever, a device never ends.
TEST_F(ProfileFileTest, OnlyARegularFileOfASettingsFilesSizeIsRead)
{
    QFile big(path(QStringLiteral("stor.ini")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // A regular file, so it passes the test of its kind and is stopped by its size alone.
    ASSERT_TRUE(big.resize(qint64(1) << 30)); // sparse: a gigabyte that takes no room
    big.close();
    ASSERT_EQ(mkfifo(QFile::encodeName(path(QStringLiteral("ror.ini"))).constData(), 0600), 0);

    // The kind and the size both have to be looked at: a device such as /dev/zero reports a size
    // of 0 and would pass a check of the size, while the gigabyte is a regular file.
    const struct {
        const char* name;
        QString target; // what Eiravolding.ini is, as a link
        const char* why;
    } cases[] = {
        {"a named pipe", path(QStringLiteral("ror.ini")), "ikke en vanlig fil"},
        {"a link to /dev/zero", QStringLiteral("/dev/zero"), "ikke en vanlig fil"},
        {"a link to /dev/urandom", QStringLiteral("/dev/urandom"), "ikke en vanlig fil"},
        {"a directory", dir_.path(), "ikke en vanlig fil"},
        {"a gigabyte", path(QStringLiteral("stor.ini")), "for stor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the link of the turn before and not what it points to, for link() fails on a
        // name that is taken. In the first turn there is nothing to remove.
        QFile::remove(path());
        ASSERT_TRUE(QFile::link(c.target, path()));
        // Cleared so that the count below is for this turn alone.
        boxes_.clear();
        ProfileFile file(path());
        alarm(20); // a read that hangs ends the test program rather than the test run
        EXPECT_FALSE(file.load());
        // Cancels the alarm, which would otherwise end the program during a later turn or case.
        alarm(0);
        ASSERT_EQ(boxes_.asked().size(), 1);
        EXPECT_TRUE(boxes_.last().text.contains(QString::fromLatin1(c.why)))
            << boxes_.last().text.toStdString();
        file.setValue(QStringLiteral("Global"), QStringLiteral("Aar"), QStringLiteral("2025"));
        // Refused after the failed load, so nothing is written through the link to the pipe, the
        // device or the big file.
        EXPECT_FALSE(file.save());
    }
}

TEST_F(ProfileFileTest, ASaveGoesThroughALinkOnlyWithinTheFilesOwnDirectory)
{
    // A second directory, so that the link leads out of the one the settings belong to.
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("privat.ini"));
    ASSERT_TRUE(writeFileBytes(outside, "[Global]\nAar=2020\n"));
    ASSERT_TRUE(QFile::link(outside, path()));
    // Reading through such a link is allowed; it is the save that is refused.
    EXPECT_EQ(ProfileFile::get(path(), QStringLiteral("Global"), QStringLiteral("Aar")),
              QStringLiteral("2020"));
    EXPECT_FALSE(
        ProfileFile::put(path(), QStringLiteral("Global"), QStringLiteral("Aar"), QStringLiteral("2021")));
    EXPECT_EQ(fileBytes(outside), QByteArray("[Global]\nAar=2020\n"));
    // Neither the get() nor the load within put() asked anything, so the one message is from the
    // refused save.
    ASSERT_EQ(boxes_.asked().size(), 1);
    EXPECT_TRUE(boxes_.last().text.startsWith(QStringLiteral("Kan ikke lagre innstillingene i ")));
    EXPECT_TRUE(boxes_.last().text.contains(QStringLiteral("lenke"))) << boxes_.last().text.toStdString();

    // A link to another file of the same directory (an old name kept, say) is written through.
    QFile::remove(path());
    writeBytes("[Global]\nAar=2020\n", QStringLiteral("Felles.ini"));
    // A relative target is looked up from the directory of the link, so this one stays within it.
    ASSERT_TRUE(QFile::link(QStringLiteral("Felles.ini"), path()));
    EXPECT_TRUE(
        ProfileFile::put(path(), QStringLiteral("Global"), QStringLiteral("Aar"), QStringLiteral("2021")));
    EXPECT_EQ(readBytes(QStringLiteral("Felles.ini")), QByteArray("[Global]\nAar=2021\n"));
    // A save that replaced the entry instead of following it would have left a regular file here
    // and the old year in Felles.ini.
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
}

TEST_F(ProfileFileTest, EveryValueReadsBackAsItWasWritten)
{
    // These go in through setValue() as they are, without quoted(), so blanks, tabs and carriage
    // returns at either end must be protected by the class itself. A lone quote, or quotes that do
    // not enclose the whole value, are no pair and must not be stripped, and a ";" after the "="
    // starts no comment. A CR with no LF beside it is kept, unlike the line breaks in the case
    // above that turn into blanks.
    const QString values[] = {
        QStringLiteral("a\rb"),
        QStringLiteral("slutt\r"),
        QStringLiteral("\rstart"),
        QStringLiteral("bak  "),
        QStringLiteral("tab\t"),
        QStringLiteral("\tforan"),
        QStringLiteral("  begge "),
        QStringLiteral(" "),
        QString(),
        QStringLiteral("x=y"),
        QStringLiteral("'"),
        QStringLiteral("\"a\" og \"b"),
        QStringLiteral("C:\\Ark\\liste.xls"),
        QStringLiteral("Sørli – 5 €"),
        QStringLiteral("; ikke kommentar"),
    };
    for (const QString& v : values) {
        ProfileFile file(path());
        // The file does not exist at the start of a turn, and loading it then succeeds as an empty
        // profile.
        ASSERT_TRUE(file.load());
        file.setValue(QStringLiteral("Global"), QStringLiteral("V"), v);
        ASSERT_TRUE(file.save());
        EXPECT_EQ(ProfileFile::get(path(), QStringLiteral("Global"), QStringLiteral("V")), v)
            << QString(v).replace('\r', "\\r").replace('\t', "\\t").toStdString();
        // and in a file with CR LF line ends
        writeBytes(readBytes().replace("\n", "\r\n"));
        // The CR of the line end must come off without taking along one that belongs to the value,
        // as in "slutt\r".
        EXPECT_EQ(ProfileFile::get(path(), QStringLiteral("Global"), QStringLiteral("V")), v);
        // The next value starts without a file, and so without the CR LF line ends just put in.
        QFile::remove(path());
    }
    // A value in quotes of its own goes through quoted().
    ASSERT_TRUE(ProfileFile::put(path(), QStringLiteral("Global"), QStringLiteral("V"),
                                 ProfileFile::quoted(QStringLiteral("'sitert'"))));
    // Set without quoted(), this value would lose its apostrophes on reading, for they enclose it
    // whole and count as a pair.
    EXPECT_EQ(ProfileFile::get(path(), QStringLiteral("Global"), QStringLiteral("V")),
              QStringLiteral("'sitert'"));
    EXPECT_TRUE(boxes_.asked().isEmpty());
}
