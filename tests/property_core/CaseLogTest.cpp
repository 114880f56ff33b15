/*
 * Checks the case log and its attachments: pure functions over literal values, entries stored
 * through a data layer, and files copied and renamed in a temporary directory. Entries are written
 * through the fixture's layer and read back through a second one, so a value left in a record
 * buffer cannot pass for a stored one. The file cases point the shared dataset's document
 * directory at a folder of their own and reset it afterwards. Where the code asks the user,
 * answers are queued in script before the call and the questions are compared after it.
 */
#include "property/core/CaseLog.h"
#include "property/core/Attachments.h"
#include "property/core/LogRows.h"

#include "tests/property_core/PropertyFixture.h"
#include "tests/support/OutputFaults.h"
#include "tests/support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace eira;
using data::Record;
using platform::RowColour;
using platform::RowLook;

namespace {

Record logRecord(qint32 deadline, qint32 handled)
{
    Record r(data::Catalogue::instance().table(Tables::Log.id));
    r.set(LOG::FRIST_HANDLING, deadline);
    r.set(LOG::BEHANDLET_DATO, handled);
    return r;
}

TEST(LogRowsTest, ColoursAndIconsFollowDeadlineHandledDateAndAttachments)
{
    const qint32 today = 1000;
    const qint32 warning = 14;
    const RowColour red = RowColour::Red;
    const RowColour yellow = RowColour::Yellow;
    const RowColour none = RowColour::Default;
    struct Case {
        const char* what;
        qint32 deadline, handled;
        int attachments;
        RowLook browse;
        RowLook select;
    };
    // With today 1000 and a warning of 14 days, a deadline below 1000 is red and 1000 to 1013 is
    // yellow; 1014 is a full 14 days off and keeps the default. A handled date takes the colour
    // away in the browse but not in the select list, which stays red for 999. Of the two icons,
    // the first goes by attachments (0 for none, 3 for one, 4 for two or more); the second is 1
    // once handled and 2 while a deadline is open.
    const Case cases[] = {
        {"no deadline", 0, 0, 0, {none, {0, 0}}, {none, {}}},
        {"deadline yesterday", 999, 0, 0, {red, {0, 2}}, {red, {}}},
        {"handled after deadline", 999, 1000, 1, {none, {3, 1}}, {red, {}}},
        {"deadline today", 1000, 0, 2, {yellow, {4, 2}}, {yellow, {}}},
        {"last day of warning", 1013, 0, 0, {yellow, {0, 2}}, {yellow, {}}},
        {"just before warning", 1014, 0, 0, {none, {0, 2}}, {none, {}}},
        {"handled, no deadline", 0, 900, 5, {none, {4, 1}}, {none, {}}},
    };
    for (const Case& c : cases) {
        const Record r = logRecord(c.deadline, c.handled);
        EXPECT_EQ(property::logRowLook(r, c.attachments, today, warning), c.browse) << c.what;
        EXPECT_EQ(property::selectLogRowLook(r, today, warning), c.select) << c.what;
    }
    EXPECT_EQ(property::kLogIcons.size(), 4);
}

TEST(AttachmentNamesTest, UrlKodingEncodesBlanksOnly)
{
    // Trailing blanks are dropped and not encoded, so "a b   " ends as a%20b. Length is limited
    // too: 1200 characters in give 1000 out.
    const std::pair<QString, QString> cases[] = {
        {"a b  c", "a%20b%20%20c"},
        {"a b   ", "a%20b"},
        {"x&y?z#%æ", "x&y?z#%æ"}, // left as it is for its own callers
        {QString(1200, 'x'), QString(1000, 'x')},
        {QString(), QString()},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(property::Url_koding(in), out) << in.toStdString();
}

TEST(AttachmentNamesTest, StandardNameWritesEveryNumberInFullAndRefusesWhatIsNotSound)
{
    struct Case {
        const char* directory;
        const char* year;
        const char* file;
        qint64 log, doc;
        bool colon;
        const char* expected;
    };
    // The directory's own kind of separator is used, and not doubled when the directory already
    // ends with one. The type keeps its letter case, and one of 32 letters counts as no type. With
    // colon false an underscore stands in the colon's place. An empty expected string means the
    // name was refused.
    const Case cases[] = {
        {"D:\\Dok", "2024", "C:\\Brev\\Brev.docx", 7, 31, true, "D:\\Dok\\Logg: 2024-7-31.docx"},
        {"D:\\Dok\\", "2024", "report.v2.pdf", 7, 31, true, "D:\\Dok\\Logg: 2024-7-31.pdf"},
        {"/srv/dok", "2024", "/tmp/a.PDF", 123, 4567890, true, "/srv/dok/Logg: 2024-123-4567890.PDF"},
        {"/srv/dok/", "2024", "a.pdf", 100, 1, false, "/srv/dok/Logg_ 2024-100-1.pdf"},
        {"\\\\server\\dok", "2024", "a", 1, 1, true, "\\\\server\\dok\\Logg: 2024-1-1"},
        // No type: no dot, a dot only in a folder, a type that is not letters and digits.
        {"D:\\Dok", "2024", "C:\\my.dir\\readme", 1, 2, true, "D:\\Dok\\Logg: 2024-1-2"},
        {"D:\\Dok", "2024", "x.p/../../etc", 1, 2, true, "D:\\Dok\\Logg: 2024-1-2"},
        {"D:\\Dok", "2024", "x.tar gz", 1, 2, true, "D:\\Dok\\Logg: 2024-1-2"},
        {"D:\\Dok", "2024", "x.", 1, 2, true, "D:\\Dok\\Logg: 2024-1-2"},
        {"D:\\Dok", "2024", "x.abcdefghijabcdefghijabcdefghijab", 1, 2, true, "D:\\Dok\\Logg: 2024-1-2"},
        // Control characters never reach a file name: a line break after the type takes the type away.
        {"D:\\Dok", "2024", "brev.pdf\n", 1, 2, true, "D:\\Dok\\Logg: 2024-1-2"},
        {"D:\\Dok", "2024", "brev.p\tdf", 1, 2, true, "D:\\Dok\\Logg: 2024-1-2"},
        // Refused: no directory, a relative one, a year that is not four digits, numbers not above zero.
        {"", "2024", "a.pdf", 1, 1, true, ""},
        {"Dok", "2024", "a.pdf", 1, 1, true, ""},
        {"\\Dok", "2024", "a.pdf", 1, 1, true, ""},
        {"D:\\Dok", "24", "a.pdf", 1, 1, true, ""},
        {"D:\\Dok", "../x", "a.pdf", 1, 1, true, ""},
        {"D:\\Dok", "2024", "a.pdf", 0, 1, true, ""},
        {"D:\\Dok", "2024", "a.pdf", 1, -3, true, ""},
        {"D:\\Do\nk", "2024", "a.pdf", 1, 1, true, ""},
        {"D:\\D\x7fok", "2024", "a.pdf", 1, 1, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(property::standardAttachmentName(c.directory, c.year, c.file, c.log, c.doc, c.colon),
                  QString::fromUtf8(c.expected))
            << c.directory << " " << c.year << " " << c.file;
}

TEST(AttachmentNamesTest, MailAddressEncodesEachPartAsAWhole)
{
    const QUrl plain = property::logMailUrl({}, "Lekkasje i kjeller", "Vann på gulvet");
    EXPECT_EQ(plain.toString(QUrl::FullyEncoded),
              "mailto:?subject=Lekkasje%20i%20kjeller&body=Vann%20p%C3%A5%20gulvet");

    // The question mark and equals sign in the recipient are encoded, so its cc stays part of the
    // address and does not become a header field. The ampersands in subject and body are encoded
    // for the same reason, and the line break is written as CR LF, %0D%0A.
    const QUrl hostile = property::logMailUrl("ola@firma.no?cc=x@y.no", "A&B?attach=/etc/passwd#x",
                                              "100% sikkert\nLinje 2&to=z@q.no");
    const QString text = hostile.toString(QUrl::FullyEncoded);
    EXPECT_EQ(text.toStdString(),
              "mailto:ola@firma.no%3Fcc%3Dx@y.no?subject=A%26B%3Fattach%3D%2Fetc%2Fpasswd%23x"
              "&body=100%25%20sikkert%0D%0ALinje%202%26to%3Dz%40q.no");
    EXPECT_TRUE(hostile.isValid());
    // A bare # would start a fragment and cut the rest off the query.
    EXPECT_EQ(hostile.fragment(), QString());

    // What is kept is measured as the address is written before it is encoded, a blank as three characters:
    // 50 of the subject, then the body up to 255 of the whole; never half a character or half a blank.
    const QString x48(48, 'x');
    const struct {
        QString subject;
        QString body;
        QString expectedSubject;
        qsizetype bodyKept;
    } cases[] = {
        {"abc abc abc abc abc abc abc abc abc abc abc abc abc", "kort",
         "abc%20abc%20abc%20abc%20abc%20abc%20abc%20abc%20ab", 4},
        {x48 + " y", "", x48, 0},
        {"Tittel", QString(300, 'y'), "Tittel", 255 - 28 - 6},
        {x48 + "xæøå", QString(300, QChar(0xE6)), x48 + "x%C3%A6", 255 - 28 - 50},
    };
    for (const auto& c : cases) {
        const QUrl url = property::logMailUrl("a@b.no", c.subject, c.body);
        ASSERT_TRUE(url.isValid()) << c.subject.toStdString();
        const QString text = url.toString(QUrl::FullyEncoded);
        EXPECT_TRUE(text.startsWith("mailto:a@b.no?subject=" + c.expectedSubject + "&body="))
            << text.toStdString();
        // The body is decoded before it is compared, so bodyKept counts characters and not their
        // encoded form; 6 is the length of &body=.
        const QString body = QUrl::fromPercentEncoding(text.mid(text.indexOf("&body=") + 6).toUtf8());
        EXPECT_EQ(body, c.body.left(c.bodyKept)) << c.subject.toStdString();
    }
}

// Fixture for stored entries. entry and document work through the table's own buffer in layer and
// replace what it held; a case that needs the stored state asks storedEntry.
class CaseLogTest : public test::PropertyFixture {
protected:
    // A record of a table numbered within its year: the year is set before the number is drawn.
    void addInYear(data::TableRef table, data::FieldRef yearField, const QString& year,
                   std::initializer_list<std::pair<data::FieldRef, QVariant>> values)
    {
        data::FileManager& fm = layer->file(table);
        // Cleared first so that no field of an earlier record slips into the new one. The values
        // go in after prime, so they stand over whatever it filled in.
        fm.record().clear();
        fm.record().set(yearField, year);
        ASSERT_EQ(fm.prime(true), data::Result::Ok);
        for (const auto& [field, value] : values)
            fm.record().set(field, value);
        ASSERT_EQ(fm.insert(), data::Result::Ok) << messagesText().toStdString();
    }
    // Inserts an entry with a drawn number, then rewrites the same record with the number the case
    // wants. The fields in more are set last and can replace the defaults, as IDENT does when a
    // case gives KARI.
    void entry(const QString& year, qint64 nr,
               std::initializer_list<std::pair<data::FieldRef, QVariant>> more = {})
    {
        addInYear(Tables::Log, LOG::AAR, year, {{LOG::IDENT, "OLA"}, {LOG::HENDELSE, "Lekkasje"}});
        Record& r = layer->record(Tables::Log);
        r.set(LOG::LOG_NR, nr); // the number the case needs, in place of the one drawn
        for (const auto& [f, v] : more)
            r.set(f, v);
        ASSERT_EQ(layer->file(Tables::Log).update(), data::Result::Ok);
    }
    void document(const QString& year, qint64 logNr, const QString& file = {})
    {
        addInYear(Tables::Dokumenter, DOK::AAR, year, {{DOK::LOG_NR, logNr}, {DOK::FILNAVN, file}});
    }
    // Reads through a layer of its own, so what comes back is the stored row and not unsaved
    // content of layer's buffer. The entry must exist, as the result of find is dereferenced at
    // once.
    Record storedEntry(const QString& year, qint64 nr)
    {
        auto other = makeLayer();
        return *other->file(Tables::Log).find(LOG::LOG_KEY1, {year, nr});
    }
};

TEST_F(CaseLogTest, AntallVedleggCountsTheEntrysDocumentsUpToTwo)
{
    entry("2024", 1);
    entry("2024", 2);
    entry("2024", 3);
    // Five documents give 2: the count stops at two, which is enough for the row icon, as it tells
    // apart none, one and several.
    for (int i = 0; i < 5; ++i)
        document("2024", 1);
    document("2024", 2);
    document("2025", 3); // another year's entry 3
    EXPECT_EQ(property::Antall_vedlegg(*layer, "2024", 1), 2);
    EXPECT_EQ(property::Antall_vedlegg(*layer, "2024", 2), 1);
    EXPECT_EQ(property::Antall_vedlegg(*layer, "2024", 3), 0);
    EXPECT_EQ(property::Antall_vedlegg(*layer, "2024", 4), 0);
}

TEST_F(CaseLogTest, AnswerStartsAsACopyOfTheAnsweredEntryDeadlineIncluded)
{
    // The answered entry already carries a reference to 2023-9 and the user KARI. Neither may come
    // over: in the answer the reference is empty and the user is the one answering.
    entry("2024", 15,
          {{LOG::GAB_NR, "1-2-3"},
           {LOG::BYGNING_NR, "  B1"},
           {LOG::FRIST_HANDLING, day(2024, 5, 1)},
           {LOG::BEHANDLET_DATO, day(2024, 4, 1)},
           {LOG::BEHANDLET_AAR, "2023"},
           {LOG::BEHANDLET_LOG_NR, 9},
           {LOG::KOMMENTAR, "Se kjelleren"},
           {LOG::IDENT, "KARI"}});
    const Record answered = storedEntry("2024", 15);
    Record fresh(answered.table());
    property::primeAnswer(fresh, answered, "OLA", day(2024, 6, 3), 3600001);
    EXPECT_EQ(fresh.text(LOG::SVAR_AAR), "2024");
    EXPECT_EQ(fresh.number(LOG::SVAR_LOG_NR), 15);
    EXPECT_EQ(fresh.number(LOG::HANDLING), 1);
    EXPECT_EQ(fresh.text(LOG::BEHANDLET_AAR), "");
    EXPECT_EQ(fresh.number(LOG::BEHANDLET_LOG_NR), 0);
    // The two dates come over from the answered entry although the reference beside them is
    // emptied, so the answer starts with a handled date already set.
    EXPECT_EQ(fresh.number(LOG::FRIST_HANDLING), day(2024, 5, 1));
    EXPECT_EQ(fresh.number(LOG::BEHANDLET_DATO), day(2024, 4, 1));
    EXPECT_EQ(fresh.number(LOG::DATO), day(2024, 6, 3));
    EXPECT_EQ(fresh.number(LOG::TID), 3600001);
    EXPECT_EQ(fresh.text(LOG::IDENT), "OLA");
    EXPECT_EQ(fresh.text(LOG::GAB_NR), "1-2-3");
    EXPECT_EQ(fresh.text(LOG::BYGNING_NR), "  B1");
    EXPECT_EQ(fresh.text(LOG::HENDELSE), "Lekkasje");
    EXPECT_EQ(fresh.text(LOG::KOMMENTAR), "Se kjelleren");
    EXPECT_EQ(fresh.position, 0);
}

TEST_F(CaseLogTest, MarkingTheAnsweredEntryAsksOnlyWhenItIsHandledElsewhere)
{
    entry("2024", 15);
    // Entry 16 already points to an answer, 2024-2, which is what brings up the question; entry 15
    // has no such reference and is marked straight away.
    entry("2024", 16,
          {{LOG::BEHANDLET_AAR, "2024"}, {LOG::BEHANDLET_LOG_NR, 2}, {LOG::BEHANDLET_DATO, day(2024, 2, 1)}});
    entry("2024", 20);
    const Record answer = storedEntry("2024", 20);
    const qint32 today = day(2024, 6, 3);
    layer->record(Tables::Log).set(LOG::HENDELSE, "buffer"); // the caller's buffer stays as it is

    EXPECT_EQ(property::markAnswered(*layer, {"2024", 15}, answer, today), property::MarkOutcome::Marked);
    EXPECT_TRUE(script.asked().isEmpty());
    Record marked = storedEntry("2024", 15);
    EXPECT_EQ(marked.number(LOG::HANDLING), 1);
    EXPECT_EQ(marked.text(LOG::BEHANDLET_AAR), "2024");
    EXPECT_EQ(marked.number(LOG::BEHANDLET_LOG_NR), 20);
    EXPECT_EQ(marked.number(LOG::BEHANDLET_DATO), 0) << "still due until it is handled";
    EXPECT_EQ(layer->record(Tables::Log).text(LOG::HENDELSE), "buffer");

    script.answer(2);
    EXPECT_EQ(property::markAnswered(*layer, {"2024", 16}, answer, today), property::MarkOutcome::Declined);
    ASSERT_EQ(script.asked().size(), 1);
    // The entry number is padded to three places, hence the two blanks before 2, and the date is
    // today, 3 June 2024, in short form.
    EXPECT_EQ(script.last().text, "Dokumentet er allerede merket som besvart i log 2024-  2.|"
                                  "Skal svar-referansene oppdateres til 03.06.24?");
    EXPECT_EQ(script.last().title, "Advarsel!");
    EXPECT_EQ(script.last().defaultButton, 2);
    EXPECT_EQ(storedEntry("2024", 16).number(LOG::BEHANDLET_LOG_NR), 2);

    script.answer(1);
    EXPECT_EQ(property::markAnswered(*layer, {"2024", 16}, answer, today), property::MarkOutcome::Marked);
    EXPECT_EQ(storedEntry("2024", 16).number(LOG::BEHANDLET_LOG_NR), 20);
    EXPECT_EQ(storedEntry("2024", 16).number(LOG::BEHANDLET_DATO), day(2024, 2, 1));

    // An entry that is not stored gives an outcome of its own, so a caller can tell it from a No
    // by the user.
    EXPECT_EQ(property::markAnswered(*layer, {"2024", 99}, answer, today), property::MarkOutcome::Missing);
}

TEST_F(CaseLogTest, BehandletDatesAnEntryOnceWithoutStamp)
{
    entry("2024", 1, {{LOG::REG_IDENT, "KARI"}, {LOG::REG_DATO, day(2024, 1, 1)}});
    const Record e = storedEntry("2024", 1);
    // e is read once and does not change, so at the second call it still shows no handled date.
    // That call returns false all the same: the decision rests on the stored row, and 3 June is
    // not overwritten by 4 June.
    EXPECT_TRUE(property::markHandled(*layer, e, day(2024, 6, 3)));
    EXPECT_FALSE(property::markHandled(*layer, e, day(2024, 6, 4)));
    const Record after = storedEntry("2024", 1);
    EXPECT_EQ(after.number(LOG::BEHANDLET_DATO), day(2024, 6, 3));
    EXPECT_EQ(after.text(LOG::REG_IDENT), "KARI");
    EXPECT_EQ(after.number(LOG::REG_DATO), day(2024, 1, 1));
}

TEST_F(CaseLogTest, UserNameIsFirstAndLastName)
{
    add(Tables::Medarbeidere, {{MED::IDENT, "OLA"}, {MED::FORNAVN, "  Ola "}, {MED::ETTERNAVN, "Nordmann"}});
    EXPECT_EQ(property::logUserName(*layer, "OLA"), "Ola Nordmann");
    EXPECT_EQ(property::logUserName(*layer, "NOBODY"), "");
}

// ------------------------------------------------------------ files

class AttachmentFilesTest : public test::PropertyFixture {
protected:
    // The code under test takes the document directory from the current dataset, so it is set
    // before a case runs. It lies one level below dir, which leaves room for files outside it.
    AttachmentFilesTest()
    {
        docs = dir.path() + "/dok";
        QDir().mkpath(docs);
        data::DataLayer::currentDataset().set(DAT::DOKUMENTFILER, docs);
    }
    // The dataset outlives the fixture, and a path into the removed temporary directory must not
    // reach the next test.
    ~AttachmentFilesTest() override { data::DataLayer::currentDataset().set(DAT::DOKUMENTFILER, QString()); }

    // The name is relative to dir: dok/ lands in the document directory, inn/ outside it. Folders
    // are made as needed and an existing file is overwritten. The file is closed, and so flushed,
    // when f goes out of scope, before a caller looks at it.
    QString file(const QString& name, const QByteArray& content = "innhold")
    {
        const QString path = dir.path() + "/" + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // A file that cannot be opened gives a marker and not empty bytes, so a missing document is
    // not mistaken for an empty one.
    static QByteArray content(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto& m : script.asked())
            out << m.text;
        return out;
    }
    // Hidden files are listed too, so a temporary file with a leading dot would be seen.
    QStringList leftovers() const { return QDir(docs).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
    QString docs;
};

TEST_F(AttachmentFilesTest, VedleggFilnavnNamesTheFileInsideTheDocumentDirectory)
{
    EXPECT_EQ(property::Vedlegg_filnavn("2024", "C:\\Brev\\Brev.docx", 7, 31),
              docs + "/Logg: 2024-7-31.docx");
    EXPECT_TRUE(leftovers().isEmpty()); // the colon probe leaves nothing behind
    // A directory that does not exist, a relative one and an unset one each give an empty name.
    data::DataLayer::currentDataset().set(DAT::DOKUMENTFILER, docs + "/finnes-ikke");
    EXPECT_EQ(property::Vedlegg_filnavn("2024", "a.pdf", 7, 31), "");
    data::DataLayer::currentDataset().set(DAT::DOKUMENTFILER, "dok");
    EXPECT_EQ(property::Vedlegg_filnavn("2024", "a.pdf", 7, 31), "");
    data::DataLayer::currentDataset().set(DAT::DOKUMENTFILER, QString());
    EXPECT_EQ(property::Vedlegg_filnavn("2024", "a.pdf", 7, 31), "");
}

TEST_F(AttachmentFilesTest, SameFileUnderTwoNamesIsNotTouched)
{
    const QString a = file("dok/a.pdf");
    ASSERT_TRUE(QFile::link(a, docs + "/lenke.pdf"));
    // The four targets reach a.pdf by trailing blanks, a doubled slash, a dot folder and a
    // symbolic link. Comparing the plain strings would miss them, and copying a file over itself
    // could destroy it.
    for (const QString& target : {a + "   ", docs + "//a.pdf", docs + "/./a.pdf", docs + "/lenke.pdf"}) {
        script.clear();
        EXPECT_EQ(property::Kopier_eller_endre_fil(a, target), a) << target.toStdString();
        EXPECT_EQ(texts(), QStringList{"Kildefile og målfile har samme navn!"});
        EXPECT_EQ(script.last().title, "");
    }
    EXPECT_EQ(content(a), "innhold");
}

TEST_F(AttachmentFilesTest, FirstQuestionOffersCopyRenameIgnoreAndCancel)
{
    const QString a = file("inn/a.pdf");
    const QString t = docs + "/Logg: 2024-1-1.pdf";
    // Answers are button numbers counted from 1. Overse returns the target although nothing has
    // been copied or renamed, while Avbryt returns the source.
    script.answer(3); // &Overse
    EXPECT_EQ(property::Kopier_eller_endre_fil(a, t), t);
    const auto& q = script.last();
    EXPECT_EQ(q.text, "Skal dokumentet: " + a + "|kopieres eller endres til: " + t + "?");
    EXPECT_EQ(q.title, "Advarsel!");
    EXPECT_EQ(q.icon, platform::MessageIcon::Question);
    EXPECT_EQ(q.buttons, "&Kopier|&Endre|&Overse|&Avbryt");
    EXPECT_EQ(q.defaultButton, 2);
    EXPECT_FALSE(QFile::exists(t));
    script.answer(4); // &Avbryt
    EXPECT_EQ(property::Kopier_eller_endre_fil(a, t), a);
    EXPECT_FALSE(QFile::exists(t));
    EXPECT_EQ(content(a), "innhold");
}

TEST_F(AttachmentFilesTest, CopyAndRenameWithTheirQuestions)
{
    const QString t = docs + "/Logg: 2024-1-1.pdf";
    struct Case {
        const char* what;
        int operation; // 1 copy, 2 rename
        bool targetExists;
        QList<int> answers; // after the first question
        bool done;
        QStringList questions; // after the first question
    };
    const QString exists = "Fila: \"" + t + "\" finnes fra før!|Skal den oversrives?";
    const QString warn = "Dersom filnavnet endres, kan koblingen til andre dokumenter brytes. Fortsette?";
    // An existing target is asked about first and the rename warning comes after it; a No at
    // either stops the work. Copying gives no warning, as the file keeps its old name as well.
    const Case cases[] = {
        {"copy", 1, false, {}, true, {}},
        {"copy over, yes", 1, true, {1}, true, {exists}},
        {"copy over, no", 1, true, {2}, false, {exists}},
        {"rename", 2, false, {1}, true, {warn}},
        {"rename, cancelled", 2, false, {2}, false, {warn}},
        {"rename over, yes", 2, true, {1, 1}, true, {exists, warn}},
        {"rename over, no", 2, true, {2}, false, {exists}},
        {"rename over, yes, cancelled", 2, true, {1, 2}, false, {exists, warn}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from the same state: the source is written anew because a rename may
        // have taken it away, and the target is removed, then put back only where the row wants
        // it.
        const QString a = file("inn/a.pdf", "ny");
        QFile::remove(t);
        if (c.targetExists)
            file("dok/Logg: 2024-1-1.pdf", "gammel");
        script.clear();
        script.answer(c.operation);
        for (int answer : c.answers)
            script.answer(answer);
        const QString kept = property::Kopier_eller_endre_fil(a, t);
        EXPECT_EQ(kept, c.done ? t : a);
        EXPECT_EQ(texts().mid(1), c.questions);
        EXPECT_EQ(content(t), c.done           ? QByteArray("ny")
                              : c.targetExists ? QByteArray("gammel")
                                               : "<missing>");
        EXPECT_EQ(QFile::exists(a), !(c.done && c.operation == 2));
        // At most one file may lie in the directory, so a temporary copy left behind fails the
        // row, also when the user said no.
        EXPECT_EQ(leftovers().size(), (c.done || c.targetExists) ? 1 : 0)
            << leftovers().join(",").toStdString();
    }
    // script still holds the last row, where index 1 is the question about overwriting.
    EXPECT_EQ(script.asked()[1].buttons, "&Ja|&Nei");
}

TEST_F(AttachmentFilesTest, ACopyOnAFullDiskKeepsTheOldDocumentAndANewCopyIsForTheOwnerAndGroup)
{
    const QString t = docs + "/Logg: 2024-1-1.pdf";
    // At 100 KiB the source is far larger than the 4096 given to the fault below, so the copy
    // fails part way.
    const QString a = file("inn/a.pdf", QByteArray(100 * 1024, 'x'));
    file("dok/Logg: 2024-1-1.pdf", "gammel");
    {
        const test::DiskFullAfter full(4096);
        script.answer({1, 1}); // copy, and over the old one
        EXPECT_EQ(property::Kopier_eller_endre_fil(a, t), a);
    }
    EXPECT_EQ(texts().last(), "Kan ikke kopiere dokumentet!");
    // The old text survives and no partial file lies beside it. A copy written straight onto the
    // target would have emptied it before the write failed.
    EXPECT_EQ(content(t), "gammel");
    EXPECT_EQ(leftovers(), QStringList{"Logg: 2024-1-1.pdf"});

    QFile::remove(t);
    ::chmod(QFile::encodeName(a).constData(), 0644);
    // With umask 022 a file created with 0660 would end as 0640, and the source has 0644. The
    // expected 0660 therefore has to be set outright and comes from neither.
    const test::ScopedUmask umask(022);
    script.clear();
    script.answer(1);
    EXPECT_EQ(property::Kopier_eller_endre_fil(a, t), t);
    EXPECT_EQ(content(t), content(a));
    EXPECT_EQ(test::fileMode(t), 0660u);
}

TEST_F(AttachmentFilesTest, MissingFilesAndFoldersAreToldWithTheirNames)
{
    const QString a = file("inn/a.pdf");
    struct Case {
        const char* what;
        int operation;
        QString source, target;
        QString message;
    };
    const QString missing = dir.path() + "/inn/borte.pdf";
    const QString noFolder = dir.path() + "/ingen/a.pdf";
    const QString t = docs + "/t.pdf";
    const QString noTargetFolder = docs + "/ingen/t.pdf";
    const QString pipe = dir.path() + "/inn/ror.pdf";
    // Opening a pipe for reading waits for a writer, and /dev/zero never ends, so both must be
    // turned down by their type and not by trying to read them. The device is reached through a
    // link, so the type of the link's target is what counts.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zeros = dir.path() + "/inn/null.pdf";
    ASSERT_TRUE(QFile::link("/dev/zero", zeros));
    // Copying and renaming share these checks, and the message begins the same for both. Code 21
    // is EISDIR on Linux, the error for a folder where a file is expected.
    const Case cases[] = {
        {"copy, no source", 1, missing, t,
         "Kan ikke endre filnavn!|Kildefila: \"" + missing + "\" eksisterer ikke!"},
        {"rename, no source", 2, missing, t,
         "Kan ikke endre filnavn!|Kildefila: \"" + missing + "\" eksisterer ikke!"},
        {"copy, no source folder", 1, noFolder, t,
         "Kan ikke endre filnavn!|Katalogen for Kildefila: \"" + noFolder + "\" eksisterer ikke!"},
        {"rename, no target folder", 2, a, noTargetFolder,
         "Kan ikke endre filnavn!|Katalogen for målfila: \"" + noTargetFolder + "\" eksisterer ikke!"},
        {"copy, target a folder", 1, a, docs,
         "Kan ikke endre filnavn!|Målfila: \"" + docs + "\". Feilkode: 21"},
        {"copy, source a pipe", 1, pipe, t,
         "Kan ikke endre filnavn!|Kildefila: \"" + pipe + "\" er ikke en vanlig fil!"},
        {"copy, source a device", 1, zeros, t,
         "Kan ikke endre filnavn!|Kildefila: \"" + zeros + "\" er ikke en vanlig fil!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script.clear();
        script.answer(c.operation);
        EXPECT_EQ(property::Kopier_eller_endre_fil(c.source, c.target), c.source);
        // Exactly one message follows the first question: neither the overwrite question nor the
        // rename warning may come before these checks.
        EXPECT_EQ(texts().mid(1), QStringList{c.message});
        EXPECT_EQ(script.last().title, "");
        EXPECT_EQ(script.last().buttons, "OK");
    }
    EXPECT_EQ(content(a), "innhold");
    EXPECT_FALSE(QFile::exists(t));
}

TEST_F(AttachmentFilesTest, FilesInUseOrLockedAreLeftAlone)
{
    // Root passes over permission bits, so the refusals below need an ordinary user. When the
    // helper returns true the rest is skipped here.
    if (test::ranAsUnprivilegedUser())
        return;
    const QString a = file("inn/a.pdf");
    const QString t = docs + "/t.pdf";
    QFile::setPermissions(a, QFile::ReadOwner);
    // A source that may not be written: a copy gives up silently, a rename says it may be in use.
    script.answer(1);
    EXPECT_EQ(property::Kopier_eller_endre_fil(a, t), a);
    EXPECT_EQ(texts().size(), 1);
    script.clear();
    script.answer(2);
    EXPECT_EQ(property::Kopier_eller_endre_fil(a, t), a);
    EXPECT_EQ(texts().mid(1),
              QStringList{"Kan ikke endre filnavn!|Kildefila: \"" + a + "\" kan være i bruk!"});
    QFile::setPermissions(a, QFile::ReadOwner | QFile::WriteOwner);

    // A target that may not be written.
    file("dok/t.pdf", "gammel");
    QFile::setPermissions(t, QFile::ReadOwner);
    script.clear();
    script.answer(1);
    EXPECT_EQ(property::Kopier_eller_endre_fil(a, t), a);
    // The target exists, yet the question about overwriting is not asked: that it cannot be
    // written is found first.
    EXPECT_EQ(texts().mid(1), QStringList{"Kan ikke endre filnavn!|Målfila: \"" + t + "\" kan være i bruk!"});
    QFile::setPermissions(t, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(t);

    // A folder that takes no new files: the copy fails after the questions, and nothing is left there.
    QFile::setPermissions(docs, QFile::ReadOwner | QFile::ExeOwner);
    for (int operation : {1, 2}) {
        script.clear();
        // The second answer confirms the rename warning; a copy has no second question here, as
        // the target does not exist.
        script.answer({operation, 1});
        EXPECT_EQ(property::Kopier_eller_endre_fil(a, t), a);
        EXPECT_EQ(texts().last(), "Kan ikke kopiere dokumentet!");
    }
    QFile::setPermissions(docs, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_EQ(content(a), "innhold");
}

TEST_F(AttachmentFilesTest, DocumentFileMayBeRemovedOnlyUnderTheDirectoryAndWhenNobodyElseNamesIt)
{
    const QString own = file("dok/own.pdf");
    const QString shared = file("dok/shared.pdf");
    const QString drawing = file("dok/drawing.pdf");
    const QString outside = file("annet/out.pdf");
    data::FileManager& documents = layer->file(Tables::Dokumenter);
    documents.record().clear();
    documents.record().set(DOK::AAR, "2024");
    ASSERT_EQ(documents.prime(true), data::Result::Ok);
    documents.record().set(DOK::FILNAVN, shared);
    ASSERT_EQ(documents.insert(), data::Result::Ok);
    add(Tables::Tegninger, {{TEG::BYGNING_NR, "B1"}, {TEG::FILNAVN, drawing}});
    // This record is not inserted, so it stands for one already gone: a match found in the store
    // then belongs to another record.
    Record deleted(data::Catalogue::instance().table(Tables::Dokumenter.id));
    const auto may = [&](const QString& name) {
        deleted.set(DOK::FILNAVN, name);
        return property::documentFileMayBeRemoved(*layer, deleted);
    };
    EXPECT_TRUE(may(own));
    EXPECT_FALSE(may(shared));
    // Dots are resolved before names are compared and before the directory is checked. This path
    // is shared.pdf in another spelling, and docs/../annet further down starts with the directory
    // but leads out of it.
    EXPECT_FALSE(may(docs + "/../dok/shared.pdf"));
    EXPECT_FALSE(may(drawing));
    EXPECT_FALSE(may(outside));
    EXPECT_FALSE(may(docs + "/../annet/out.pdf"));
    EXPECT_FALSE(may(docs + "/missing.pdf"));
    EXPECT_FALSE(may(docs));
    EXPECT_FALSE(may(QString()));
}

} // namespace
