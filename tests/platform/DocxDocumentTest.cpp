#include "platform/core/DocxDocument.h"
#include "platform/core/OfficeConverter.h"
#include "platform/core/WordProcessor.h"
#include "platform/core/WriteProbe.h"
#include "tests/support/DocxTemplate.h"
#include "tests/support/FileBytes.h"
#include "tests/support/OutputFaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zip.h>

namespace eira::platform {
namespace {

using test::docxBookmarkParagraph;
using test::docxParagraph;
using test::writeDocxTemplate;

// GoogleTest builds a new fixture for each test, so neither files nor a bookmark cursor carry over
// from one test to the next.
class DocxDocumentTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    // A template of the body given, loaded.
    void load(const QByteArray& body)
    {
        // An ASSERT in a helper leaves the helper alone, not the test that called it. The failure
        // is recorded, but the test's next lines still run.
        ASSERT_TRUE(writeDocxTemplate(path("mal.docx"), body));
        QString error;
        ASSERT_TRUE(doc_.load(path("mal.docx"), error)) << error.toStdString();
    }

    // Writes avtale.docx and returns the text of its paragraphs. The checks in here are EXPECT
    // because an ASSERT cannot be used in a function that returns a value.
    QStringList saved()
    {
        QString error;
        EXPECT_TRUE(doc_.saveAs(path("avtale.docx"), error)) << error.toStdString();
        return DocxDocument::paragraphsOf(path("avtale.docx"));
    }

    // The runs of the written body holding `text`, with their properties.
    pugi::xml_node runHolding(pugi::xml_document& body, const char* text)
    {
        // Reads the file that saved() wrote, so saved() must have run first. The node returned is
        // a handle into `body`, which is why the caller owns that document and must keep it alive
        // while using the run.
        const QByteArray bytes = DocxDocument::bodyOf(path("avtale.docx"));
        EXPECT_TRUE(body.load_buffer(bytes.constData(), size_t(bytes.size())));
        // The whole text of the run's first w:t must match. Finding a run therefore also proves
        // that the text was not split over several; with no match the node is null and tests as
        // false.
        return body.find_node([text](const pugi::xml_node& n) {
            return std::strcmp(n.name(), "w:r") == 0 && std::strcmp(n.child("w:t").text().get(), text) == 0;
        });
    }

    // Declared before the document so that it is destroyed after it; the folder and its files are
    // removed at that point.
    QTemporaryDir dir_;
    DocxDocument doc_;
};

TEST_F(DocxDocumentTest, PokeReplacesTheBookmarksRunsWithOneInTheFirstRunsFormat)
{
    // The bookmark spans two runs, a bold italic \"xx\" and an underlined \"yy\", with plain text
    // on both sides that must survive.
    load("<w:p><w:r><w:t xml:space=\"preserve\">Avtale: </w:t></w:r>"
         "<w:bookmarkStart w:id=\"1\" w:name=\"AVTALE\"/>"
         "<w:r><w:rPr><w:b/><w:i/></w:rPr><w:t>xx</w:t></w:r><w:r><w:rPr><w:u w:val=\"single\"/></w:rPr>"
         "<w:t>yy</w:t></w:r><w:bookmarkEnd w:id=\"1\"/><w:r><w:t xml:space=\"preserve\"> "
         "slutt</w:t></w:r></w:p>");
    EXPECT_TRUE(doc_.poke(QStringLiteral("AVTALE"), QStringLiteral("2014 - 7")));
    EXPECT_EQ(saved(), QStringList{QStringLiteral("Avtale: 2014 - 7 slutt")});
    pugi::xml_document body;
    const pugi::xml_node run = runHolding(body, "2014 - 7");
    ASSERT_TRUE(run);
    EXPECT_TRUE(run.child("w:rPr").child("w:b"));
    EXPECT_TRUE(run.child("w:rPr").child("w:i"));
    // The underline belonged to the second run, so its absence shows that the two formats were not
    // merged.
    EXPECT_FALSE(run.child("w:rPr").child("w:u"));
    // The bookmark still holds the value, so that it can be found and filled again.
    EXPECT_TRUE(run.previous_sibling().attribute("w:name").as_string() == std::string("AVTALE"));
}

TEST_F(DocxDocumentTest, ABookmarkOverSeveralParagraphsBecomesOneParagraph)
{
    // The bookmark opens in the first paragraph, covers \"midt\" and closes in the third. What
    // stands before and after it is joined round the new text: \"før \" + \"ny\" + \" etter\". The
    // last paragraph shows that the joining stops where the bookmark ends.
    load("<w:p><w:r><w:t xml:space=\"preserve\">før </w:t></w:r><w:bookmarkStart w:id=\"3\" "
         "w:name=\"KOMMENTAR\"/>"
         "<w:r><w:t>første</w:t></w:r></w:p>" +
         docxParagraph("midt") +
         "<w:p><w:r><w:t>siste</w:t></w:r><w:bookmarkEnd w:id=\"3\"/><w:r><w:t xml:space=\"preserve\"> "
         "etter</w:t>"
         "</w:r></w:p>" +
         docxParagraph("neste"));
    doc_.poke(QStringLiteral("KOMMENTAR"), QStringLiteral("ny"));
    EXPECT_EQ(saved(), (QStringList{QStringLiteral("før ny etter"), QStringLiteral("neste")}));
}

TEST_F(DocxDocumentTest, GoToAndInsertReplaceTheContentAndNewLinesKeepTheParagraphsLayout)
{
    load(
        "<w:p><w:pPr><w:pStyle w:val=\"Overskrift1\"/></w:pPr><w:r><w:t xml:space=\"preserve\">Objekt: </w:t>"
        "</w:r><w:bookmarkStart w:id=\"2\" "
        "w:name=\"LEIEOBJEKT\"/><w:r><w:rPr><w:i/></w:rPr><w:t>her</w:t></w:r>"
        "<w:bookmarkEnd w:id=\"2\"/><w:r><w:t xml:space=\"preserve\"> (slutt)</w:t></w:r></w:p>" +
        docxParagraph("Neste avsnitt"));
    // Moves the cursor to the bookmark; the inserts and new lines that follow work from there,
    // each continuing where the last one stopped.
    EXPECT_TRUE(doc_.goTo(QStringLiteral("LEIEOBJEKT")));
    doc_.insert(QStringLiteral("Bygning nr: "));
    doc_.insert(QStringLiteral("12"));
    // The text behind the bookmark, \" (slutt)\", stays in the first paragraph and does not move
    // down with the cursor.
    doc_.newLine();
    doc_.insert(QStringLiteral("- Rom: 101"));
    doc_.insert(QStringLiteral(", 102"));
    // A new line with nothing inserted after it still leaves a paragraph, seen as the empty string
    // in the list below.
    doc_.newLine();
    EXPECT_EQ(saved(),
              (QStringList{QStringLiteral("Objekt: Bygning nr: 12 (slutt)"),
                           QStringLiteral("- Rom: 101, 102"), QString(), QStringLiteral("Neste avsnitt")}));
    pugi::xml_document body;
    // The text came from two inserts, and runHolding matches a whole run, so this also requires
    // them to share one.
    const pugi::xml_node rooms = runHolding(body, "- Rom: 101, 102");
    ASSERT_TRUE(rooms);
    EXPECT_TRUE(rooms.child("w:rPr").child("w:i"));
    // The second paragraph was made by newLine, so its style can come only from the paragraph it
    // was split from.
    EXPECT_STREQ(rooms.parent().child("w:pPr").child("w:pStyle").attribute("w:val").value(), "Overskrift1");
}

TEST_F(DocxDocumentTest, TextIsTextWhateverItHolds)
{
    load(docxBookmarkParagraph(1, "LEIETAKER", "Leietaker: ") + docxBookmarkParagraph(2, "KOMMENTAR"));
    // Holds what XML treats specially, a tab, and a control character that XML 1.0 cannot carry
    // even when escaped. The control character is expected to be dropped and the rest to come back
    // as written.
    doc_.poke(QStringLiteral("LEIETAKER"), QStringLiteral("Berg & Sønn <\"AS\"> ]]>\tavd.\x01"));
    // Both \\r\\n and a lone \\n count as one break, so two breaks give three paragraphs, with no
    // empty one between them.
    doc_.poke(QStringLiteral("KOMMENTAR"), QStringLiteral("Første ledd\r\nAndre ledd\nTredje ledd"));
    EXPECT_EQ(saved(), (QStringList{QStringLiteral("Leietaker: Berg & Sønn <\"AS\"> ]]>\tavd."),
                                    QStringLiteral("Første ledd"), QStringLiteral("Andre ledd"),
                                    QStringLiteral("Tredje ledd")}));
    // The paragraphs read back are already decoded, so the escaping and the tab element have to be
    // looked for in the raw body.
    const QByteArray bytes = DocxDocument::bodyOf(path("avtale.docx"));
    EXPECT_TRUE(bytes.contains("Berg &amp; Sønn &lt;")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("<w:tab/>"));
}

TEST_F(DocxDocumentTest, BookmarksTheTemplateLacksArePassedOver)
{
    load(docxBookmarkParagraph(1, "AVTALE", "Avtale: ") + docxBookmarkParagraph(2, "MVA", "Mva: "));
    EXPECT_FALSE(doc_.poke(QStringLiteral("UTLEIER"), QStringLiteral("borte")));
    EXPECT_FALSE(doc_.goTo(QStringLiteral("LEIEOBJEKT")));
    // After a goTo that found nothing there is no place to write. The insert and the new line must
    // have no effect, or \"borte\" would turn up in the saved paragraphs.
    doc_.insert(QStringLiteral("borte"));
    doc_.newLine();
    // Bookmark names are found whatever their letter case, as a word processor finds them.
    EXPECT_TRUE(doc_.goTo(QStringLiteral("mva")));
    // The label ends in a space and the inserted text begins with one, hence the two spaces in the
    // result. AVTALE was not filled, so its \"xxx\" remains.
    doc_.insert(QStringLiteral(" eks. mva"));
    EXPECT_EQ(saved(), (QStringList{QStringLiteral("Avtale: xxx"), QStringLiteral("Mva:  eks. mva")}));
}

TEST_F(DocxDocumentTest, InsertingNothingStillReplacesTheBookmarksContent)
{
    load(docxBookmarkParagraph(1, "LEIEOBJEKT", "Objekt:"));
    doc_.goTo(QStringLiteral("LEIEOBJEKT"));
    // An empty insert still counts as the replacement: the bookmark's old content goes and the
    // label stands alone. Without that, the first paragraph would keep the old text after
    // \"Objekt:\".
    doc_.insert(QString());
    doc_.newLine();
    doc_.insert(QStringLiteral("Bygning"));
    EXPECT_EQ(saved(), (QStringList{QStringLiteral("Objekt:"), QStringLiteral("Bygning")}));
}

TEST_F(DocxDocumentTest, APokeLeavesTheCursorAndOtherBookmarksWhereTheyWere)
{
    // UTLEIER2 lies inside UTLEIER; MVA_FELLESKOST is poked while the cursor stands at MVA.
    load("<w:p><w:bookmarkStart w:id=\"1\" w:name=\"UTLEIER\"/><w:r><w:t>a</w:t></w:r>"
         "<w:bookmarkStart w:id=\"2\" w:name=\"UTLEIER2\"/><w:r><w:t>b</w:t></w:r><w:bookmarkEnd w:id=\"2\"/>"
         "<w:bookmarkEnd w:id=\"1\"/></w:p>" +
         docxBookmarkParagraph(3, "MVA", "Pris") + docxBookmarkParagraph(4, "MVA_FELLESKOST", "Felles"));
    // Replaces the outer bookmark's text but must keep the inner bookmark, since UTLEIER2 is
    // filled further down. The \"!\" then lands behind the name, giving \"Eiendom AS!\".
    doc_.poke(QStringLiteral("UTLEIER"), QStringLiteral("Eiendom AS"));
    doc_.goTo(QStringLiteral("MVA"));
    doc_.poke(QStringLiteral("MVA_FELLESKOST"), QStringLiteral(" eks mva"));
    // Lands at MVA although another bookmark was poked in between. Had the poke moved the cursor,
    // the new paragraph would follow \"Felles\" instead of \"Pris\".
    doc_.insert(QStringLiteral(" "));
    doc_.newLine();
    doc_.insert(QStringLiteral("Alle priser er angitt eks. merverdiavgift."));
    doc_.poke(QStringLiteral("UTLEIER2"), QStringLiteral("!"));
    EXPECT_EQ(saved(), (QStringList{QStringLiteral("Eiendom AS!"), QStringLiteral("Pris "),
                                    QStringLiteral("Alle priser er angitt eks. merverdiavgift."),
                                    QStringLiteral("Felles eks mva")}));
}

TEST_F(DocxDocumentTest, TheDocumentIsReplacedOnlyWhenWrittenWhole)
{
    load(docxBookmarkParagraph(1, "AVTALE"));
    const QString target = path("avtale.docx");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("tidligere dokument");
    }
    // Gives the old file a mode of its own, with group read, so that the check after the save can
    // tell a kept mode from a default one.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    doc_.poke(QStringLiteral("AVTALE"), QStringLiteral("ny"));

    // Open in an office program: refused, the earlier document kept.
    QFile lock(WriteProbe::lockFileOf(target));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    QString error;
    EXPECT_FALSE(doc_.saveAs(target, error));
    EXPECT_EQ(error, QStringLiteral("Fila er åpen i et annet program. Lukk den der og prøv igjen"));
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("tidligere dokument"));
    kept.close();
    // Must go before the saves below, which would otherwise be refused for the lock and not reach
    // what they test.
    lock.remove();

    EXPECT_FALSE(doc_.saveAs(path("finnes-ikke/avtale.docx"), error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Katalogen "))) << error.toStdString();

    ASSERT_TRUE(doc_.saveAs(target, error)) << error.toStdString();
    EXPECT_EQ(DocxDocument::paragraphsOf(target), QStringList{QStringLiteral("ny")});
    // QFile::permissions also reports the rights of the current user as separate flags. The mask
    // leaves those out and compares owner, group and other.
    EXPECT_EQ(QFile::permissions(target) & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                            QFile::WriteGroup | QFile::ReadOther),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // Nothing of the write is left beside the document.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // template and document
}

TEST_F(DocxDocumentTest, AFullDiskKeepsTheEarlierDocumentAndANewOneIsForTheOwnerAndGroupOnly)
{
    load(docxBookmarkParagraph(1, "AVTALE"));
    const QString target = path("avtale.docx");
    ASSERT_TRUE(test::writeFileBytes(target, "tidligere dokument"));
    // A body larger than the room left, of text that does not pack away.
    QString text;
    // Multiplying by 7919 modulo the prime 100003 gives a different number for each i in this
    // range, and base 36 keeps the digits varied: i = 1 gives 7919, written \"63z\". The text
    // comes to roughly 70,000 characters and stays far above 4 KB when packed.
    for (int i = 0; i < 20000; ++i)
        text += QString::number(i * 7919 % 100003, 36);
    doc_.poke(QStringLiteral("AVTALE"), text);
    // With 0 there is no room for even the first byte, while 4 KB lets a write begin and then fail
    // partway. Both must end with the same message and the same files.
    for (const rlim_t limit : {rlim_t(0), rlim_t(4 * 1024)}) {
        SCOPED_TRACE(limit);
        QString error;
        {
            // The limit lasts for this block alone, so it is gone before the checks, the next
            // round and the full save at the end.
            const test::FileSizeLimit full(limit);
            EXPECT_FALSE(doc_.saveAs(target, error));
        }
        EXPECT_TRUE(error.contains(QStringLiteral("ikke skrevet ferdig"))) << error.toStdString();
        EXPECT_EQ(test::fileBytes(target), "tidligere dokument");
        // The names are listed, hidden files included, so that a half-written temporary file would
        // show.
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("avtale.docx"), QStringLiteral("mal.docx")}));
    }

    // With this umask an ordinary new file, asked for as 0666, would become 0644. The 0660
    // expected below therefore has to be set by the save itself: it gives the group write access
    // and others none.
    const test::ScopedUmask umask(022);
    QString error;
    ASSERT_TRUE(doc_.saveAs(path("ny.docx"), error)) << error.toStdString();
    EXPECT_EQ(test::fileMode(path("ny.docx")), 0660u);
    EXPECT_EQ(DocxDocument::paragraphsOf(path("ny.docx")), QStringList{text});
}

TEST_F(DocxDocumentTest, ALinkIsWrittenThroughAndStaysALink)
{
    load(docxBookmarkParagraph(1, "AVTALE"));
    QDir(dir_.path()).mkdir(QStringLiteral("arkiv"));
    const QString real = path("arkiv/avtale.docx");
    // Creates an empty file for the link to point at.
    QFile(real).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(real, path("lenke.docx")));
    doc_.poke(QStringLiteral("AVTALE"), QStringLiteral("ny"));
    QString error;
    ASSERT_TRUE(doc_.saveAs(path("lenke.docx"), error)) << error.toStdString();
    // Putting a finished file in place under the link's own name would replace the link and leave
    // the real document empty. The two checks together rule that out.
    EXPECT_TRUE(QFileInfo(path("lenke.docx")).isSymLink());
    EXPECT_EQ(DocxDocument::paragraphsOf(real), QStringList{QStringLiteral("ny")});
}

TEST_F(DocxDocumentTest, AFileThatIsNoDocumentIsRefused)
{
    QFile plain(path("mal.docx"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("ikke et dokument");
    plain.close();
    QString error;
    EXPECT_FALSE(doc_.load(path("mal.docx"), error));
    EXPECT_TRUE(error.contains(QStringLiteral("er ikke et dokument i formatet .docx")))
        << error.toStdString();
}

// A small file whose text unpacks to far more than any document's is refused before it is unpacked.
TEST_F(DocxDocumentTest, ATemplateWhoseTextUnpacksPastTheCapIsRefused)
{
    // One paragraph repeated until the body passes 51 MB, just over the 50 MB cap. The reserve has
    // room for the last paragraph, which is the one that crosses the limit.
    const QByteArray paragraph = docxParagraph("Tomt");
    QByteArray body;
    body.reserve(51 * 1024 * 1024 + paragraph.size());
    while (body.size() <= 51 * 1024 * 1024)
        body += paragraph;
    ASSERT_TRUE(writeDocxTemplate(path("mal.docx"), body));
    // Repeated text packs down to very little. The check makes sure that the file itself is small,
    // so the refusal must come from its unpacked size.
    EXPECT_LT(QFileInfo(path("mal.docx")).size(), 5 * 1024 * 1024);
    QString error;
    EXPECT_FALSE(doc_.load(path("mal.docx"), error));
    EXPECT_TRUE(error.contains(QStringLiteral("er større enn 50 MB utpakket"))) << error.toStdString();
}

// A template member named to climb out of the folder it is unpacked in is never carried into a document.
TEST_F(DocxDocumentTest, ATemplateWithAMemberNamedOutOfItsFolderIsRefused)
{
    // Writes a valid template and then adds a one-byte member under the name given. Returns false
    // if a step fails, so that a test does not go on with an archive lacking the member.
    const auto withMember = [&](const QString& name, const char* member) {
        const QString at = path(name);
        if (!writeDocxTemplate(at, docxBookmarkParagraph(1, "AVTALE")))
            return false;
        int error = 0;
        zip_t* archive = zip_open(QFile::encodeName(at).constData(), 0, &error);
        if (!archive)
            return false;
        // The final 0 tells libzip not to free the buffer, which is a string literal.
        zip_source_t* source = zip_source_buffer(archive, "x", 1, 0);
        // A successful zip_file_add takes over the source. It is still ours to free only when the
        // call fails, and the archive is then discarded without being written.
        if (!source || zip_file_add(archive, member, source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        // libzip writes its changes on close, so the member is in the file only once this has
        // succeeded.
        return zip_close(archive) == 0;
    };
    // Climbing paths, absolute paths and drive prefixes, with both kinds of slash.
    // \"word/../../x\" goes down one folder and up two, so a look at the start of the name alone
    // would miss it.
    for (const char* member :
         {"../../../x", "/etc/x", "word/../../x", "C:\\x", "C:x", "..\\..\\x", "word\\..\\..\\x", "\\x"}) {
        SCOPED_TRACE(member);
        ASSERT_TRUE(withMember("ut.docx", member));
        QString error;
        EXPECT_FALSE(doc_.load(path("ut.docx"), error));
        EXPECT_EQ(error, path("ut.docx") +
                             QStringLiteral(" kan ikke brukes som mal: den har en del med navnet «") +
                             QString::fromUtf8(member) + QStringLiteral("», som peker ut av dokumentet"));
    }
    // Dots inside a name climb nowhere.
    ASSERT_TRUE(withMember("mal.docx", "word/media/bilde..1.png"));
    QString error;
    ASSERT_TRUE(doc_.load(path("mal.docx"), error)) << error.toStdString();

    // Nor is one written when the template gained such a member after it was loaded.
    ASSERT_TRUE(withMember("mal.docx", "../../../x"));
    // The document in memory came from a good template, so this refusal shows that saving reads
    // the template file again. The file must stay in place, unchanged, between load and save.
    EXPECT_FALSE(doc_.saveAs(path("avtale.docx"), error));
    EXPECT_TRUE(error.contains(QStringLiteral("«../../../x», som peker ut av dokumentet")))
        << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("avtale.docx")));
    EXPECT_TRUE(test::leftBehind(dir_.path()).isEmpty());
}

// No LibreOffice: the older format is refused with the reason, before anything is written.
class NoConverter : public OfficeConverter {
public:
    bool available() override { return false; }
    QString convert(const QString&, const QString&, const QString&, QString& error) override
    {
        // Differs from the reason the test looks for, so a caller that merely passed on the
        // converter's own error would fail it.
        error = QStringLiteral("ingen");
        return {};
    }
};

TEST(WordProcessorTest, TheOlderFormatNeedsLibreOffice)
{
    // Declared before the scope that installs it, so that the scope ends first and the converter
    // outlives its use.
    NoConverter none;
    const ScopedOfficeConverter scope(none);
    QTemporaryDir dir;
    ASSERT_TRUE(writeDocxTemplate(dir.filePath("mal.docx"), docxParagraph("tekst")));
    // One side in the older format is enough to be refused, whether template or document, and the
    // ending counts in capitals too. No mal.doc exists here, yet the message is about LibreOffice
    // and not about a file that cannot be found.
    for (const auto& [templ, document] :
         {std::pair{QStringLiteral("mal.doc"), QStringLiteral("avtale.docx")},
          std::pair{QStringLiteral("mal.docx"), QStringLiteral("avtale.DOC")}}) {
        const WordProcessor::Opened opened =
            wordProcessor().open(dir.filePath(templ), dir.filePath(document));
        EXPECT_FALSE(opened.document);
        EXPECT_TRUE(opened.error.contains(QStringLiteral("LibreOffice er installert")))
            << opened.error.toStdString();
    }
    // With .docx on both sides the same installed converter is no hindrance.
    const WordProcessor::Opened opened =
        wordProcessor().open(dir.filePath("mal.docx"), dir.filePath("avtale.docx"));
    ASSERT_TRUE(opened.document) << opened.error.toStdString();
    EXPECT_TRUE(opened.document->save().ok);
    EXPECT_EQ(DocxDocument::paragraphsOf(dir.filePath("avtale.docx")), QStringList{QStringLiteral("tekst")});
}

// LibreOffice stood in for: a "conversion" copies the file under the new extension and is remembered.
class CopyingConverter : public OfficeConverter {
public:
    bool available() override { return true; }
    QString convert(const QString& source, const QString& format, const QString& directory, QString&) override
    {
        // completeBaseName cuts at the last dot only, so \"Leieavtale 2014-7\" keeps its whole
        // name.
        const QString made = QDir(directory).filePath(QFileInfo(source).completeBaseName() + "." + format);
        // QFile::copy does not overwrite, so an earlier result under the same name has to go
        // first.
        QFile::remove(made);
        QFile::copy(source, made);
        asked << format;
        return made;
    }
    QStringList asked;
};

TEST(WordProcessorTest, TheOlderFormatGoesThroughLibreOfficeBothWays)
{
    CopyingConverter converter;
    const ScopedOfficeConverter scope(converter);
    QTemporaryDir dir;
    // The file has the old ending but .docx content, which is why a plain copy will do as its
    // conversion.
    ASSERT_TRUE(writeDocxTemplate(dir.filePath("mal.doc"), docxBookmarkParagraph(1, "AVTALE", "Avtale ")));
    const WordProcessor::Opened opened =
        docxWordProcessor().open(dir.filePath("mal.doc"), dir.filePath("Leieavtale 2014-7.doc"));
    ASSERT_TRUE(opened.document) << opened.error.toStdString();
    opened.document->poke(QStringLiteral("AVTALE"), QStringLiteral("2014 - 7"));
    ASSERT_TRUE(opened.document->save().ok);
    // One conversion to docx for the template and one to doc for the finished document, in that
    // order.
    EXPECT_EQ(converter.asked, (QStringList{"docx", "doc"}));
    // What the stand-in gave back is put in place under the document's name, and nothing else is left.
    EXPECT_EQ(DocxDocument::paragraphsOf(dir.filePath("Leieavtale 2014-7.doc")),
              QStringList{QStringLiteral("Avtale 2014 - 7")});
    // The template and the document; the converted copies in between must not remain in the
    // folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

} // namespace
} // namespace eira::platform
