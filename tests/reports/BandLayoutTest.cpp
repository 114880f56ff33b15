/*
 * Checks how report bands are divided into pages, lines and boxes, and how the pages come out as
 * PDF, HTML, print and image. Rows go through a ReportRun to a BandStream, which a BandLayout
 * divides into pages for the writers; one writer also takes the run directly and writes while rows
 * arrive. The output is read back from disk, the PDF text through the external program pdftotext.
 * Tests of failed writes install a scripted message box before writing, then check both the
 * message and that earlier output is still there.
 */
#include "reports/BandLayout.h"
#include "platform/core/ScriptedMessageBox.h"
#include "reports/PagePainter.h"
#include "reports/ReportHtml.h"
#include "reports/ReportOutput.h"
#include "tests/reports_core/TestReport.h"
#include "tests/support/FileBytes.h"
#include "tests/support/OutputFaults.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace eira;

namespace {

// Runs the rooms design over the rows, with the variable that its page header prints. The stream
// is returned as a shared pointer to const, so a test can pass the result straight to a
// BandLayout.
std::shared_ptr<const reports::BandStream> streamOf(const std::vector<reports::ReportRow>& rows)
{
    const reports::ReportDesign design = test::roomsReport();
    reports::ReportRun run(design);
    run.setVariable(QStringLiteral("Navn"), QStringLiteral("Kommunen"));
    auto stream = run.run(rows);
    EXPECT_TRUE(stream);
    return std::make_shared<const reports::BandStream>(std::move(*stream));
}

// Nine rooms in two buildings: more than one short page holds.
std::vector<reports::ReportRow> nineRooms()
{
    std::vector<reports::ReportRow> rows;
    // Areas are texts with a decimal comma. Building 100 sums to 6 x 10,5 = 63,0 and building 200
    // to 3 x 20 = 60, the figures expected in the group footers.
    for (int i = 1; i <= 6; ++i)
        rows.push_back(test::room("100", QByteArray::number(100 + i).constData(), "10,5"));
    for (int i = 1; i <= 3; ++i)
        rows.push_back(test::room("200", QByteArray::number(200 + i).constData(), "20"));
    return rows;
}

// The final "-" sends the text to standard output. If the program cannot start or takes over 20
// seconds the result is empty, and the callers' checks for expected words then fail.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(20000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(BandLayoutTest, PagesKeepBandsWholeHeadersWithTheirRowsAndNumberFromTheFirstPage)
{
    // Body: 100 - 10 - 10 - 8 - 6 = 66 mm; the first page holds 65 mm of bands.
    const reports::BandLayout layout(streamOf(nineRooms()), 3);
    ASSERT_EQ(layout.pageCount(), 2);
    // Numbering starts at 3, so with two pages the last number is 3 + 2 - 1 = 4, and the footer
    // gives that and not the page count. The heading of building 200 may stand near the end of
    // this page because its first row still fits below it.
    EXPECT_EQ(layout.pageText(0).toStdString(), "page header: Kommunen | Romliste\n"
                                                "report header: Rom per bygning\n"
                                                "group header: Bygning 100\n"
                                                "detail: 101 | 10,5\n"
                                                "detail: 102 | 10,5\n"
                                                "detail: 103 | 10,5\n"
                                                "detail: 104 | 10,5\n"
                                                "detail: 105 | 10,5\n"
                                                "detail: 106 | 10,5\n"
                                                "group footer: Sum bygning: | 63,0\n"
                                                "group header: Bygning 200\n"
                                                "detail: 201 | 20\n"
                                                "page footer: Side 3 av 4");
    // The report header and the group heading are not repeated on the second page. Sums show as
    // many decimals as their amounts had: 60 for whole numbers, but 123,0 for the total, which
    // includes the 10,5 rows.
    EXPECT_EQ(layout.pageText(1).toStdString(), "page header: Kommunen | Romliste\n"
                                                "detail: 202 | 20\n"
                                                "detail: 203 | 20\n"
                                                "group footer: Sum bygning: | 60\n"
                                                "report footer: Sum alle: | 123,0\n"
                                                "page footer: Side 4 av 4");
}

TEST(BandLayoutTest, AHeadingThatWouldEndAPageMovesToTheNext)
{
    std::vector<reports::ReportRow> rows;
    // Two more rooms than building 100 has in nineRooms, which pushes the heading of building 200
    // to the end of the first page with no space for its row.
    for (int i = 1; i <= 8; ++i)
        rows.push_back(test::room("100", QByteArray::number(i).constData(), "1"));
    rows.push_back(test::room("200", "1", "1"));
    const reports::BandLayout layout(streamOf(rows));
    ASSERT_EQ(layout.pageCount(), 2);
    EXPECT_FALSE(layout.pageText(0).contains("Bygning 200"));
    // The heading must be followed at once by its own row, so the two strings are matched as one.
    EXPECT_TRUE(layout.pageText(1).contains("group header: Bygning 200\ndetail: 1 | 1"));
}

TEST(BandLayoutTest, MemoLinesRunOnToTheNextPageAndNoTextIsLost)
{
    QString note;
    for (int i = 0; i < 40; ++i)
        note += QStringLiteral("ord%1 ").arg(i);
    // Having no blank to break at, this word must be split between characters.
    note += QString(200, QLatin1Char('x')); // wider than the memo's width
    const reports::BandLayout layout(streamOf({test::room("100", "101", "1", note)}));
    EXPECT_GE(layout.pageCount(), 2);
    QString all;
    for (int p = 0; p < layout.pageCount(); ++p)
        all += layout.pageText(p) + QLatin1Char('\n');
    QString printed;
    // In the page text, memo lines are the ones indented by two blanks. Collecting them from all
    // pages gives back the note as printed.
    for (const QString& line : all.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("  ")))
            printed += line.mid(2);
    // Lines break at blanks and the blanks there are not printed, so both sides are compared
    // without any. A lost or doubled character still shows.
    QString expected = note;
    expected.remove(QLatin1Char(' '));
    printed.remove(QLatin1Char(' '));
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(all.count("detail: 101 | 1"), 1) << "the row's items print once, with its first lines";
}

TEST(BandLayoutTest, WrappingBreaksOverlongWordsAndKeepsLineBreaks)
{
    // The double line break must give an empty line between "a" and "b", and the 80 letters are
    // far wider than the 20 allowed. The long word starts on a line of its own after "b", and its
    // pieces must join to the whole word again.
    const QStringList lines = reports::BandLayout::wrap(QStringLiteral("a\n\nb ") + QString(80, 'W'), 20, 9);
    // An ASSERT, since the lines are read by index below.
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], "a");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "b");
    EXPECT_EQ(lines.mid(3).join(QString()), QString(80, 'W'));
    EXPECT_TRUE(reports::BandLayout::wrap(QString(), 20, 9).isEmpty());
}

TEST(ReportOutputTest, APdfHoldsThePagesText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rom.pdf"));
    const reports::BandLayout layout(streamOf(nineRooms()));
    ASSERT_TRUE(reports::writePdf(layout, path));
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains("Rom per bygning")) << text.toStdString();
    EXPECT_TRUE(text.contains("Side 1 av 2"));
    EXPECT_TRUE(text.contains("Side 2 av 2"));
    EXPECT_TRUE(text.contains("Sum alle:"));
    EXPECT_TRUE(text.contains("123,0"));
    // pdftotext ends each page with a form feed, so their number is the number of pages.
    EXPECT_EQ(text.count(QChar('\f')), 2) << "two pages";
}

TEST(ReportOutputTest, AFailedWriteKeepsTheOldFileAndSaysSo)
{
    platform::ScriptedMessageBox script;
    platform::ScopedMessageBox installed(script);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rom.pdf"));
    {
        // The inner block closes the file, so its content is on disk before the PDF is written
        // over the same path.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("gammel");
    }
    const reports::BandLayout layout(streamOf(nineRooms()));
    // The callback may end the writing by returning false, here as soon as the page number reaches
    // 1. This is the caller's own choice and gives no message, which is why only one message is
    // expected after the next write.
    EXPECT_FALSE(reports::writePdf(layout, path, [](int page) { return page < 1; }));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "gammel") << "an ended write leaves the old file";
    old.close();

    // The folder "mangler" does not exist, so this write cannot create its file and has to report
    // it.
    EXPECT_FALSE(reports::writePdf(layout, dir.filePath(QStringLiteral("mangler/rom.pdf"))));
    ASSERT_EQ(script.asked().size(), 1);
    EXPECT_TRUE(script.asked().front().text.startsWith("Kunne ikke lagre rapporten som PDF:"));
}

TEST(ReportOutputTest, AFullDiskIsToldAndKeepsTheOldPdfAndTheEarlierHtmlFolder)
{
    platform::ScriptedMessageBox script;
    platform::ScopedMessageBox installed(script);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rom.pdf"));
    ASSERT_TRUE(test::writeFileBytes(path, "gammel"));
    const reports::BandLayout layout(streamOf(nineRooms()));
    const QString folder = dir.filePath(QStringLiteral("Romliste"));
    // The earlier HTML folder is written while there is still space; its page is kept for
    // comparison with what stands there after the failed writes.
    ASSERT_FALSE(reports::writeHtml(layout, folder + QStringLiteral(".htm")).isEmpty());
    const QByteArray page = test::fileBytes(folder + QStringLiteral("/Romliste.htm"));
    // Nothing fits, or the disk fills after a page of it.
    for (const qint64 room : {qint64(0), qint64(4096)}) {
        SCOPED_TRACE(room);
        // Messages of the previous round are dropped, so exactly two are expected in each: one for
        // the PDF and one for the HTML.
        script.clear();
        const test::DiskFullAfter full(room);
        EXPECT_FALSE(reports::writePdf(layout, path));
        EXPECT_TRUE(reports::writeHtml(layout, folder + QStringLiteral(".htm")).isEmpty());
        ASSERT_EQ(script.asked().size(), 2);
        // The PDF message names the file, while the HTML message names the report's folder and not
        // the .htm path that was passed in.
        EXPECT_EQ(script.asked()[0].text, "Kunne ikke lagre rapporten som PDF:|" + path + "|Disken er full");
        EXPECT_EQ(script.asked()[1].text,
                  "Kunne ikke lagre rapporten som HTML:|" + folder + "|Disken er full");
        EXPECT_EQ(test::fileBytes(path), "gammel");
        EXPECT_EQ(test::fileBytes(folder + QStringLiteral("/Romliste.htm")), page);
        // Hidden entries are listed too, so a temporary file or folder left by either write would
        // show. Ignoring case puts "rom.pdf" before "Romliste", as the expected list has it.
        EXPECT_EQ(QDir(dir.path())
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                 QDir::Name | QDir::IgnoreCase),
                  (QStringList{QStringLiteral("rom.pdf"), QStringLiteral("Romliste")}));
    }
}

TEST(ReportOutputTest, ANewPdfIsForTheOwnerAndGroupOnlyAndAPipeIsNeverWritten)
{
    platform::ScriptedMessageBox script;
    platform::ScopedMessageBox installed(script);
    QTemporaryDir dir;
    const reports::BandLayout layout(streamOf(nineRooms()));
    // With this umask a file created in the ordinary way with 0666 would get 0644. The expected
    // 0660 has group write and no access for others, so the mode does not follow the umask.
    const test::ScopedUmask umask(022);
    const QString path = dir.filePath(QStringLiteral("ny.pdf"));
    ASSERT_TRUE(reports::writePdf(layout, path));
    EXPECT_EQ(test::fileMode(path), 0660u);
    EXPECT_TRUE(pdfText(path).contains("Side 2 av 2"));

    const QString pipe = dir.filePath(QStringLiteral("rør.pdf"));
    // Opening a pipe for writing waits until someone reads it, so a writer that did not check the
    // file type first could hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_FALSE(reports::writePdf(layout, pipe));
    ASSERT_EQ(script.asked().size(), 1);
    EXPECT_EQ(script.asked()[0].text,
              "Kunne ikke lagre rapporten som PDF:|" + pipe + "|" + pipe + " er ikke en vanlig fil");
    // The pipe must still be a pipe: neither removed nor replaced by a finished PDF.
    EXPECT_TRUE(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
}

TEST(ReportOutputTest, APrintOnAPdfPrinterGivesThePages)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("utskrift.pdf"));
    // With the PDF format and a file name set, the printer writes to that file and no real printer
    // is needed.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    const reports::BandLayout layout(streamOf(nineRooms()));
    ASSERT_TRUE(reports::printPages(layout, printer));
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains("Bygning 200")) << text.toStdString();
    EXPECT_EQ(text.count(QChar('\f')), 2);
}

TEST(ReportOutputTest, AnUnreadablePictureLeavesItsBoxEmpty)
{
    reports::ReportDesign design;
    // A page of 60 x 60 without margins, drawn at scale 1.0 on an image of 60 x 60 pixels, so the
    // picture's box lies wholly inside the image.
    design.page.width = 60;
    design.page.height = 60;
    design.page.left = design.page.top = design.page.right = design.page.bottom = 0;
    reports::ReportItem picture;
    picture.kind = reports::ItemKind::Picture;
    picture.width = picture.height = 50;
    // These bytes are no image format, so decoding them fails when the page is painted.
    picture.image = [](const reports::ReportScope&) { return QByteArray("ikke et bilde"); };
    design.reportHeader.height = 50;
    design.reportHeader.items = {picture};
    reports::ReportRun run(design);
    // The picture stands in the report header, which is printed even when there are no rows.
    auto stream = run.run(std::vector<reports::ReportRow>{});
    ASSERT_TRUE(stream);
    const reports::BandLayout layout(std::make_shared<const reports::BandStream>(std::move(*stream)));
    QImage page(60, 60, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    reports::PagePainter(layout).paint(painter, 0, 1.0);
    // Painting must end before the pixels are read.
    painter.end();
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(page.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
}

namespace {

// A file that cannot be opened gives an empty text, so a check that the text contains something
// fails.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// One file per page in a folder of the report's own, the navigation texts on each, data texts
// escaped, a picture in "_Images", and an earlier folder replaced.
TEST(ReportOutputTest, HtmlPagesInAFolderOfTheirOwnReadBack)
{
    std::vector<reports::ReportRow> rows = nineRooms();
    // Markup in a data text must come out as plain characters; the checks below look for the
    // escaped form and for the absence of the raw tag.
    rows.front().set(QStringLiteral("rom"), QStringLiteral("<script>alert('x')</script> & co"));
    reports::ReportDesign design = test::roomsReport();
    reports::ReportItem picture;
    picture.kind = reports::ItemKind::Picture;
    picture.width = 20;
    picture.height = 10;
    // The PNG is made in memory, so the test depends on no picture file.
    picture.image = [](const reports::ReportScope&) {
        QImage image(400, 100, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png;
    };
    design.reportHeader.items.push_back(picture);
    reports::ReportRun run(design);
    auto stream = run.run(rows);
    ASSERT_TRUE(stream);
    const reports::BandLayout layout(std::make_shared<const reports::BandStream>(std::move(*stream)));
    ASSERT_EQ(layout.pageCount(), 2);

    QTemporaryDir dir;
    // Prepares an earlier report folder holding a page that the new report does not have. That
    // page must be gone afterwards, which shows that the folder is replaced as a whole and not
    // written into.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Romliste/_Files")));
    {
        QFile old(dir.filePath(QStringLiteral("Romliste/gammel.htm")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    }
    // Only these two texts are set. The other navigation words expected on the page, such as
    // "Forrige" and "Neste", are the defaults.
    reports::HtmlTexts texts;
    texts.loading = QStringLiteral("Hent side");
    texts.pageLabel = QStringLiteral("Side: ");
    // The path passed in names the report, not the file that is written: "Romliste.htm" becomes
    // the folder "Romliste" with the first page inside it. The returned path is that of the first
    // page, and the second page gets the suffix "_2".
    const QString first = reports::writeHtml(layout, dir.filePath(QStringLiteral("Romliste.htm")), texts);
    EXPECT_EQ(first, dir.filePath(QStringLiteral("Romliste/Romliste.htm")));
    const QDir folder(dir.filePath(QStringLiteral("Romliste")));
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Romliste.htm"), QStringLiteral("Romliste_2.htm")}))
        << "the earlier folder's files are gone";
    EXPECT_EQ(folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{QStringLiteral("_Files"), QStringLiteral("_Images")}));
    // The picture belongs to the report header, which prints once, so one image file is expected.
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("_Images"))).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("Romliste")}))
        << "nothing of the writing left beside it";

    // The first page must link to the second and list both pages.
    const QString page1 = readText(first);
    for (const char* expected :
         {"<title>Romliste</title>", "Hent side", "Side: 1", "Side: 2", "Velg side", "Forrige", "Neste",
          "Siste", "Første", "href=\"Romliste_2.htm\"", "Rom per bygning",
          "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; co", "_Images/bilde1.png"})
        EXPECT_TRUE(page1.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(page1.contains(QStringLiteral("<script>alert")));
    const QString page2 = readText(folder.filePath(QStringLiteral("Romliste_2.htm")));
    EXPECT_TRUE(page2.contains(QStringLiteral("Sum alle:")));
    EXPECT_TRUE(page2.contains(QStringLiteral("Side 2 av 2")));
}

TEST(ReportOutputTest, AFailedHtmlWriteKeepsTheEarlierFolderAndSaysSo)
{
    platform::ScriptedMessageBox script;
    platform::ScopedMessageBox installed(script);
    QTemporaryDir dir;
    // A file where the folder would go is not replaced.
    {
        // An ordinary file takes the name that the report's folder needs.
        QFile file(dir.filePath(QStringLiteral("Romliste")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("en fil");
    }
    const reports::BandLayout layout(streamOf(nineRooms()));
    EXPECT_TRUE(reports::writeHtml(layout, dir.filePath(QStringLiteral("Romliste.htm"))).isEmpty());
    EXPECT_EQ(readText(dir.filePath(QStringLiteral("Romliste"))), "en fil");
    // Here the parent folder is missing. Both failures return an empty path and give one message
    // each.
    EXPECT_TRUE(reports::writeHtml(layout, dir.filePath(QStringLiteral("mangler/Romliste.htm"))).isEmpty());
    ASSERT_EQ(script.asked().size(), 2);
    EXPECT_TRUE(script.asked().front().text.startsWith("Kunne ikke lagre rapporten som HTML:"));
    // Only the file from the start may remain, with no hidden folder from either attempt.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("Romliste")}));
}

// The report's folders are made as a dataset's are, whatever the umask; and what a killed save left
// beside the report (its pages in a hidden folder, or the earlier report set aside) goes with the next
// save, while a running save's and another station's are left alone.
TEST(ReportOutputTest, AnHtmlFolderIsMadeAsADatasetsAndWhatAKilledSaveLeftGoesWithTheNext)
{
    platform::ScriptedMessageBox script;
    platform::ScopedMessageBox installed(script);
    QTemporaryDir dir;
    const reports::BandLayout layout(streamOf(nineRooms()));
    // A folder created with 0777 would get 0755 under the first mask and 0700 under the second.
    // Both rounds expect 0770 for folders and 0660 for files, so the modes have to be set apart
    // from the umask.
    for (const mode_t mask : {mode_t(022), mode_t(077)}) {
        SCOPED_TRACE(mask);
        const test::ScopedUmask umask(mask);
        // The mask is written in decimal, so 022 gives "Romliste-18" and 077 gives "Romliste-63",
        // the names in the expected list further down.
        const QString folder = dir.filePath(QStringLiteral("Romliste-%1").arg(mask));
        ASSERT_FALSE(reports::writeHtml(layout, folder + QStringLiteral(".htm")).isEmpty());
        // The empty string stands for the report's folder itself.
        for (const QString& made : {QString(), QStringLiteral("/_Files"), QStringLiteral("/_Images")})
            EXPECT_EQ(test::fileMode(folder + made), 0770u) << made.toStdString();
        EXPECT_EQ(test::fileMode(folder + QStringLiteral("/_Files/side.css")), 0660u);
    }

    // The id of a process that has already ended, used in the names so that the folders look like
    // those of a save that was killed.
    const qint64 child = test::endedProcess();
    const QString pages = test::nameBeside("Romliste", child, "k1ll3d");
    const QString setAside = test::nameBeside("Romliste", child, "4s1d3");
    // Named as a save of this running process would name it, so it must be taken for work in
    // progress.
    const QString running = test::nameBesideOfThisRun("Romliste", "1nw0rk");
    // Carries the same ended process id but another station's name. Whether a process still runs
    // can be told only on its own machine, so this one must stay.
    const QString otherStation = test::nameBeside("Romliste", child, "1nw0rk", "en-annen-stasjon");
    for (const QString& left : {pages, running, otherStation})
        ASSERT_TRUE(QDir(dir.path()).mkpath(left + QStringLiteral("/_Files")));
    // An earlier report that was set aside lies one level deeper, inside the folder with the
    // special name.
    ASSERT_TRUE(QDir(dir.path()).mkpath(setAside + QStringLiteral("/Romliste/_Files")));
    ASSERT_TRUE(test::writeFileBytes(dir.filePath(pages + QStringLiteral("/Romliste.htm")), "halv"));

    ASSERT_FALSE(reports::writeHtml(layout, dir.filePath(QStringLiteral("Romliste.htm"))).isEmpty());
    // The unfinished pages and the folder set aside are missing from this list: the save above
    // must have removed both. The two reports from the mask rounds are untouched.
    QStringList expected{QStringLiteral("Romliste"), QStringLiteral("Romliste-18"),
                         QStringLiteral("Romliste-63"), running, otherStation};
    // The generated names are not known in advance, so the list is sorted to match the directory's
    // order.
    expected.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              expected);
    EXPECT_TRUE(script.asked().empty());
}

// A text never leaves its box: one too long is cut inside its column, a number too wide shows
// "#" marks rather than other digits; on the page and in the PDF it stops short of its neighbour.
TEST(BandLayoutTest, ATextIsCutInsideItsBox)
{
    using reports::BandLayout;
    // The name contains a letter outside ASCII and is too long for the narrow columns below.
    const QString name = QStringLiteral("Bydelsbiblioteket østre avdeling for barn og unge");
    struct Case {
        QString text;
        double width;
        QString printed; // blank: a start of the text that fits
    };
    const Case cases[] = {
        {QStringLiteral("Kort"), 40, QStringLiteral("Kort")},
        {name, 200, name},
        {name, 40, {}},
        {QStringLiteral("1.234.567.890"), 10, QStringLiteral("###")},
        {QStringLiteral("-12,5"), 40, QStringLiteral("-12,5")},
        {name, 0.5, QStringLiteral("")},
    };
    for (const Case& c : cases) {
        const QString printed = BandLayout::fitted(c.text, c.width, 9);
        // Holds for every case, the "#" marks included: whatever is printed must fit the width.
        EXPECT_LE(BandLayout::textWidth(printed, 9), c.width) << c.text.toStdString();
        // Tested with isNull because a case without an expected text is left as a default QString.
        // Such a case accepts any shortened start of the text, as the exact cut depends on the
        // font's widths.
        if (!c.printed.isNull()) {
            if (c.printed.startsWith(u'#'))
                EXPECT_TRUE(!printed.isEmpty() && printed == QString(printed.size(), u'#'))
                    << printed.toStdString();
            else
                EXPECT_EQ(printed, c.printed) << c.text.toStdString() << " in " << c.width << " mm";
        } else {
            EXPECT_TRUE(c.text.startsWith(printed) && printed.size() < c.text.size() && !printed.isEmpty())
                << printed.toStdString();
            // One more character would be too wide, so the cut is the longest start that fits and
            // not merely a short one.
            EXPECT_GT(BandLayout::textWidth(c.text.left(printed.size() + 1), 9), c.width);
        }
    }

    // The issue's own page: a long name in 70 mm with "Sum:" beside it, a lease text past the rule.
    reports::ReportDesign design;
    // The page header gets no height, so the report header's texts come first on the page.
    design.page.header.height = 0;
    design.reportHeader.height = 10;
    design.reportHeader.items = {
        reports::ReportItem::field(0, 0, 70,
                                   [](const reports::ReportScope& s) { return s.variable("Navn"); }),
        reports::ReportItem::label(75, 0, 18, QStringLiteral("Sum:")),
        reports::ReportItem::field(130, 5, 50,
                                   [](const reports::ReportScope& s) { return s.variable("Tekst"); })};
    reports::ReportRun run(design);
    run.setVariable(QStringLiteral("Navn"), name);
    run.setVariable(QStringLiteral("Tekst"), QStringLiteral("Leie av lokaler i Rådhuskvartalet"));
    auto stream = run.run(std::vector<reports::ReportRow>{});
    ASSERT_TRUE(stream);
    const BandLayout layout(std::make_shared<const reports::BandStream>(std::move(*stream)));
    const auto texts = layout.printedTexts(0);
    ASSERT_EQ(texts.size(), 3u);
    // Item positions count from the left margin of 15 mm, so the name's column ends at 15 + 70 =
    // 85 mm. The lease text starts at 15 + 130 = 145 and is 50 wide, so it ends at 195 mm, exactly
    // at the right margin of a page 210 mm wide.
    EXPECT_LE(texts[0].box.right(), 15 + 70.0);
    EXPECT_LE(texts[2].box.right(), 210 - 15.0);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kutt.pdf"));
    ASSERT_TRUE(reports::writePdf(layout, path));
    QProcess p;
    // With -bbox the program gives each word with its position, which the plain text output does
    // not.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // The checks on the layout have been made by now; only those on the PDF's positions are
    // skipped when the program is missing or fails.
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed: the PDF's text positions cannot be read";
    const QString xhtml = QString::fromUtf8(p.readAllStandardOutput());
    // The four groups are the left edge, the top, the right edge and the word itself.
    const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
    // Positions in the PDF are in points, 72 to an inch of 25.4 mm, so one millimetre is about
    // 2.83 points.
    const double points = 72 / 25.4;
    const double secondLine = (12 + 4) * points; // the lease text's line begins 5 mm under the name's
    // Stays negative if "Sum:" is never found, which the ASSERT after the loop catches.
    double sumLeft = -1;
    double nameRight = 0;
    double textRight = 0;
    for (const QRegularExpressionMatch& m : word.globalMatch(xhtml)) {
        const QString w = m.captured(4);
        const double right = m.captured(3).toDouble();
        if (w == QStringLiteral("Sum:"))
            sumLeft = m.captured(1).toDouble();
        else if (m.captured(2).toDouble() < secondLine)
            nameRight = std::max(nameRight, right);
        else
            textRight = std::max(textRight, right);
    }
    ASSERT_GT(sumLeft, 0) << xhtml.toStdString();
    EXPECT_LT(nameRight, sumLeft) << "the name stops before «Sum:»";
    // The margin at 195 mm is about 552.8 points; half a point is allowed for rounding.
    EXPECT_LE(textRight, (210 - 15) * points + 0.5) << "the lease text stops at the rule";
}

// A report written to PDF as it runs gives the same pages as one laid out whole first: group
// headers kept with their rows, a memo running on across a page end, the pages numbered from
// the first page number; with "%2" in its page footer it is laid out whole, so the count is right.
TEST(ReportOutputTest, AReportWrittenAsItRunsGivesThePagesOfOneLaidOutWhole)
{
    std::vector<reports::ReportRow> rows = nineRooms();
    QString note;
    for (int i = 0; i < 60; ++i)
        note += QStringLiteral("ord%1 ").arg(i);
    // The long memo goes in after room 104, in the middle of building 100, so that it has to run
    // on past a page end with rows still to follow.
    rows.insert(rows.begin() + 4, test::room("100", "150", "1", note));
    QTemporaryDir dir;
    for (const QString& footer : {QStringLiteral("Side %1"), QStringLiteral("Side %1 av %2")}) {
        reports::ReportDesign design = test::roomsReport();
        design.page.footer.items.front().text = footer;
        reports::ReportRun whole(design);
        whole.setVariable(QStringLiteral("Navn"), QStringLiteral("Kommunen"));
        auto stream = whole.run(rows);
        ASSERT_TRUE(stream);
        const reports::BandLayout layout(std::make_shared<const reports::BandStream>(std::move(*stream)), 7);
        // At least three pages are needed, or the comparison would hardly cover bands moved or
        // continued across page ends.
        ASSERT_GE(layout.pageCount(), 3);
        const QString laidOut = dir.filePath(QStringLiteral("hel.pdf"));
        ASSERT_TRUE(reports::writePdf(layout, laidOut));

        // The second report needs a run of its own, with the same variable set, because the first
        // run has already gone through the rows.
        reports::ReportRun asItRuns(design);
        asItRuns.setVariable(QStringLiteral("Navn"), QStringLiteral("Kommunen"));
        size_t at = 0;
        // Hands out one row per call and an empty optional after the last. The rows are copied and
        // not moved, since the next footer's round uses them again.
        const reports::ReportRun::NextRow next = [&]() -> std::optional<reports::ReportRow> {
            if (at >= rows.size())
                return std::nullopt;
            return rows[at++];
        };
        const QString streamed = dir.filePath(QStringLiteral("strøm.pdf"));
        std::vector<int> told;
        // The callback notes each call and returns true to let the writing go on.
        ASSERT_TRUE(reports::writeReportPdf(asItRuns, next, streamed, 7, [&told](int page) {
            told.push_back(page);
            return true;
        }));
        const QString text = pdfText(streamed);
        EXPECT_EQ(text.toStdString(), pdfText(laidOut).toStdString()) << footer.toStdString();
        // The callback must be called once for each page, also when the pages are written before
        // their total is known.
        EXPECT_EQ(int(told.size()), layout.pageCount());
        EXPECT_TRUE(text.contains(QStringLiteral("Side 7"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("ord59")));
        if (footer.contains(QStringLiteral("%2")))
            EXPECT_TRUE(text.contains(QStringLiteral("Side 7 av %1").arg(6 + layout.pageCount())));
    }
}

// Ending a report written as it runs keeps the old file, as ending any PDF does.
TEST(ReportOutputTest, AnEndedReportWrittenAsItRunsKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rom.pdf"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("gammel");
    }
    reports::ReportDesign design = test::roomsReport();
    // Without "%2" in the footer the total is not needed, so the pages are written while the rows
    // arrive. That is the way this test has to take.
    design.page.footer.items.front().text = QStringLiteral("Side %1");
    reports::ReportRun run(design);
    const std::vector<reports::ReportRow> rows = nineRooms();
    size_t at = 0;
    const reports::ReportRun::NextRow next = [&]() -> std::optional<reports::ReportRow> {
        return at < rows.size() ? std::optional(rows[at++]) : std::nullopt;
    };
    // The callback refuses to go on when the page number reaches 1, so the writing ends early and
    // the file at the path must not have been touched.
    EXPECT_FALSE(reports::writeReportPdf(run, next, path, 1, [](int page) { return page < 1; }));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "gammel");
}
