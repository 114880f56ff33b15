/*
 * Writes a laid-out report as a folder of HTML pages with a shared script, a style sheet and PNG
 * pictures. writeHtml() builds everything in a work folder beside the target, one page at a time,
 * placing items in millimetres just as the layout gives them. Once the last page is written, an
 * earlier folder of the same name is moved aside and the work folder is renamed into its place. A
 * failure along the way is reported to the user and gives an empty path, and scope guards clear
 * the temporary folders.
 */
#include "reports/ReportHtml.h"

#include "platform/core/MessageBox.h"
#include "platform/core/OutputFile.h"
#include "platform/core/Permissions.h"
#include "reports/BandLayout.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScopeGuard>
#include <QStringList>

namespace eira::reports {

namespace {

// These are both folder names on disk and the start of the relative links in the pages, so the
// finished folder can be moved as a whole.
const QString kImages = QStringLiteral("_Images");
const QString kFiles = QStringLiteral("_Files");

void reportHtmlNotWritten(const QString& path, const QString& reason)
{
    platform::messages().ask(QStringLiteral("Kunne ikke lagre rapporten som HTML:|%1|%2")
                                 .arg(QDir::toNativeSeparators(path), reason),
                             QString(), platform::MessageIcon::Exclamation);
}

// Two decimals with a point whatever the locale, as CSS requires: 12.5 becomes "12.50mm".
QString mm(double value)
{
    return QString::number(value, 'f', 2) + QStringLiteral("mm");
}

QString alignText(Align align)
{
    switch (align) {
    case Align::Right:
        return QStringLiteral("right");
    case Align::Center:
        return QStringLiteral("center");
    case Align::Left:
        break;
    }
    return QStringLiteral("left");
}

// `error` is overwritten on success too, so it means something only when the result is false.
bool writeHtmlFile(const QString& path, const QString& text, QString& error)
{
    const platform::OutputFile::Written written = platform::OutputFile::write(path, text.toUtf8());
    error = written.error;
    return written.ok;
}

// Index 0 is "base.htm" and index 1 is "base_2.htm"; the number is the position in the report, not
// the printed page number.
QString pageFile(const QString& base, int index)
{
    return index == 0 ? base + QStringLiteral(".htm") : base + QStringLiteral("_%1.htm").arg(index + 1);
}

// "Velg side" in a few lines of script: the page chosen in the list is loaded.
const char* const kScript = "function velgSide() {\n"
                            "  var s = document.getElementById('side');\n"
                            "  window.location.href = s.options[s.selectedIndex].value;\n"
                            "}\n";

// .page is positioned relative so that the absolute positions inside it count from the sheet's
// corner. white-space: pre keeps runs of spaces and stops a text from wrapping.
const char* const kStyle = "body { background: #808080; font-family: 'DejaVu Sans', sans-serif; }\n"
                           ".nav { margin: 4px; }\n"
                           ".nav a, .nav select, .nav button { margin-right: 8px; }\n"
                           ".page { position: relative; background: white; margin: 8px auto; }\n"
                           // A browser measures with fonts of its own, so it cuts a text at its box itself.
                           ".page div, .page img { position: absolute; white-space: pre; overflow: hidden; "
                           "line-height: 1; }\n";

} // namespace

// toHtmlEscaped() leaves the apostrophe alone. It is replaced afterwards, or the ampersand of
// "&#39;" would itself be escaped.
QString htmlEscaped(const QString& text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

// The chosen file name becomes a folder: for "Oversikt.htm" the pages are "Oversikt/Oversikt.htm",
// "Oversikt/Oversikt_2.htm" and so on. Returns the path of the first page, or an empty string
// after a failure.
QString writeHtml(const BandLayout& layout, const QString& path, const HtmlTexts& texts)
{
    const QFileInfo chosen(path);
    // Only the last suffix is dropped, so "a.b.htm" gives "a.b". A name such as ".htm" leaves
    // nothing and falls back to "Rapport".
    const QString base =
        chosen.completeBaseName().isEmpty() ? QStringLiteral("Rapport") : chosen.completeBaseName();
    const QDir parent = chosen.absoluteDir();
    const QString target = parent.filePath(base);
    if (!parent.exists()) {
        reportHtmlNotWritten(target, QStringLiteral("Mappen finnes ikke."));
        return {};
    }
    // The pages are written into a folder of their own beside the target, which takes its
    // place only when everything is written. It is made as the dataset's folders are, and named
    // as the output writer names its new files, so that what a killed save left beside the
    // target goes with the next save there.
    int error = 0;
    const QString work = platform::OutputFile::makeWorkFolder(target, error);
    // Clears the half-written folder on each early return below, until it is dismissed. The test
    // matters because QDir reads an empty path as the current directory.
    auto dropWork = qScopeGuard([&work] {
        if (!work.isEmpty())
            QDir(work).removeRecursively();
    });
    const QDir dir(work);
    // The empty name is tested first: with it, the two folders would be made in the current
    // directory.
    if (work.isEmpty() || !platform::Permissions::makeDirectory(dir.filePath(kImages), error) ||
        !platform::Permissions::makeDirectory(dir.filePath(kFiles), error)) {
        reportHtmlNotWritten(target, QStringLiteral("Mappen kunne ikke opprettes."));
        return {};
    }
    QString why;
    if (!writeHtmlFile(dir.filePath(kFiles + QStringLiteral("/side.js")), QString::fromUtf8(kScript), why) ||
        !writeHtmlFile(dir.filePath(kFiles + QStringLiteral("/side.css")), QString::fromUtf8(kStyle), why)) {
        reportHtmlNotWritten(target, why);
        return {};
    }

    const BandStream& s = layout.stream();
    const QString title = htmlEscaped(s.title);
    const int pages = layout.pageCount();
    const int last = layout.lastPageNumber();
    // Counts across the pages, since their pictures share one folder and need different names.
    int pictures = 0;
    for (int index = 0; index < pages; ++index) {
        const int number = layout.pageNumber(index);
        QString html;
        html += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") + title +
                QStringLiteral("</title>\n<link rel=\"stylesheet\" href=\"") + kFiles +
                QStringLiteral("/side.css\">\n<script src=\"") + kFiles +
                QStringLiteral("/side.js\"></script>\n</head>\n<body>\n");
        // The navigation: first, previous, next, last, and a list of pages with its button.
        const auto link = [&](const QString& text, int to) {
            // A link that leads nowhere or to this same page is written as plain text, so on the
            // first page "first" and "previous" cannot be clicked.
            if (to < 0 || to >= pages || to == index)
                return htmlEscaped(text) + QLatin1Char(' ');
            return QStringLiteral("<a href=\"") + htmlEscaped(pageFile(base, to)) + QStringLiteral("\">") +
                   htmlEscaped(text) + QStringLiteral("</a>");
        };
        html += QStringLiteral("<div class=\"nav\">") + link(texts.first, 0) +
                link(texts.previous, index - 1) + link(texts.next, index + 1) + link(texts.last, pages - 1) +
                QStringLiteral("<label for=\"side\">") + htmlEscaped(texts.choose) +
                QStringLiteral("</label> <select id=\"side\">");
        // The option values are the page file names, which velgSide() loads as they stand, while
        // the labels show the printed page numbers.
        for (int p = 0; p < pages; ++p)
            html += QStringLiteral("<option value=\"") + htmlEscaped(pageFile(base, p)) + QLatin1Char('"') +
                    (p == index ? QStringLiteral(" selected") : QString()) + QLatin1Char('>') +
                    htmlEscaped(texts.pageLabel + QString::number(layout.pageNumber(p))) +
                    QStringLiteral("</option>");
        html += QStringLiteral("</select> <button type=\"button\" onclick=\"velgSide()\">") +
                htmlEscaped(texts.loading) + QStringLiteral("</button> ") +
                htmlEscaped(texts.pageLabel + QString::number(number)) + QStringLiteral("</div>\n");

        // The sheet in its real size; the boxes that follow are placed inside it.
        html += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n")
                    .arg(mm(s.sheet.width), mm(s.sheet.height));
        const auto box = [](double x, double y, double w, double h) {
            return QStringLiteral("left:%1;top:%2;width:%3;height:%4;").arg(mm(x), mm(y), mm(w), mm(h));
        };
        for (const Placement& placed : layout.page(index).placements) {
            const StreamBand& band = *placed.band;
            const double left = s.sheet.left;
            if (placed.withItems) {
                for (const StreamItem& printed : band.items()) {
                    const ReportItem& item = *printed.source;
                    // The item's place is relative to its band and to the left margin, hence the
                    // two sums.
                    const QString at = box(left + item.x, placed.y + item.y, item.width, item.height);
                    switch (item.kind) {
                    case ItemKind::Text:
                    case ItemKind::PageNumber: {
                        const QString text = BandStream::itemText(printed, number, last);
                        if (text.isEmpty())
                            break;
                        // One arg() call with all five values fills the places in a single pass,
                        // so a "%1" inside the report's own text is left as it is.
                        html += QStringLiteral("<div style=\"%1font-size:%2pt;text-align:%3;%4\">%5</div>\n")
                                    .arg(at, QString::number(item.pointSize), alignText(item.align),
                                         item.bold ? QStringLiteral("font-weight:bold;") : QString(),
                                         htmlEscaped(text));
                        break;
                    }
                    case ItemKind::Line:
                        // A line is the top border of a box with no height, so it runs level along
                        // the item's upper edge.
                        html +=
                            QStringLiteral("<div style=\"%1border-top:0.2mm solid black;height:0\"></div>\n")
                                .arg(box(left + item.x, placed.y + item.y, item.width, 0));
                        break;
                    case ItemKind::Box:
                        html += QStringLiteral("<div style=\"%1border:0.2mm solid black\"></div>\n").arg(at);
                        break;
                    case ItemKind::Picture: {
                        const QImage image = layout.picture(printed);
                        // An unreadable picture is skipped before the counter moves, so the
                        // numbering of the files has no gaps.
                        if (image.isNull())
                            break;
                        const QString name = kImages + QStringLiteral("/bilde%1.png").arg(++pictures);
                        QByteArray png;
                        QBuffer encoded(&png);
                        // Encoded in memory first, so that the picture is written through the same
                        // output writer as the pages and its errors are reported alike.
                        if (!encoded.open(QBuffer::WriteOnly) || !image.save(&encoded, "PNG")) {
                            reportHtmlNotWritten(target, QStringLiteral("Et bilde kunne ikke lagres."));
                            return {};
                        }
                        if (const platform::OutputFile::Written written =
                                platform::OutputFile::write(dir.filePath(name), png);
                            !written.ok) {
                            reportHtmlNotWritten(target, written.error);
                            return {};
                        }
                        // Kept to its proportions, in the middle of its box.
                        const QSizeF fitted =
                            QSizeF(image.size()).scaled(QSizeF(item.width, item.height), Qt::KeepAspectRatio);
                        // A 200 by 100 picture in a box of 40 by 40 mm becomes 40 by 20 and is
                        // moved 10 mm down.
                        html += QStringLiteral("<img src=\"%1\" alt=\"\" style=\"%2\">\n")
                                    .arg(name, box(left + item.x + (item.width - fitted.width()) / 2,
                                                   placed.y + item.y + (item.height - fitted.height()) / 2,
                                                   fitted.width(), fitted.height()));
                        break;
                    }
                    }
                }
            }
            if (placed.lineCount > 0) {
                const QStringList& lines = layout.memoLines(band);
                // The part of the memo that belongs to this page, counted from firstLine but
                // placed from placed.y down.
                for (int l = 0; l < placed.lineCount; ++l)
                    html += QStringLiteral("<div style=\"%1font-size:%2pt\">%3</div>\n")
                                .arg(box(left + band.memoX(), placed.y + l * band.lineHeight(),
                                         band.memoWidth(), band.lineHeight()),
                                     QString::number(band.memoPointSize()),
                                     htmlEscaped(lines.at(placed.firstLine + l)));
            }
        }
        html += QStringLiteral("</div>\n</body>\n</html>\n");
        // Still in the work folder, so a failure on a late page leaves an earlier report under the
        // target name untouched.
        if (!writeHtmlFile(dir.filePath(pageFile(base, index)), html, why)) {
            reportHtmlNotWritten(target, why);
            return {};
        }
    }

    // Everything is written: the new folder takes the old one's place.
    const QFileInfo old(target);
    // The earlier folder goes aside into a folder of its own first, so that it comes back
    // should the new one not take its name.
    const QString asideDir = platform::OutputFile::makeWorkFolder(target, error);
    // Runs on success as well: the earlier folder, moved in here below, is then deleted with it.
    // On a failed swap it has to be moved out again before this runs.
    const auto dropAside = qScopeGuard([&asideDir] {
        if (!asideDir.isEmpty())
            QDir(asideDir).removeRecursively();
    });
    const QString aside = asideDir.isEmpty() ? QString() : QDir(asideDir).filePath(base);
    // exists() follows a link and is false for one whose target is gone, so links are asked for
    // separately.
    const bool hadOne = old.exists() || old.isSymLink();
    if (hadOne) {
        // Just a real folder is replaced; a file or a link with that name stops the save and is
        // left alone.
        if (!old.isDir() || old.isSymLink()) {
            reportHtmlNotWritten(target, QStringLiteral("Det finnes en fil med samme navn."));
            return {};
        }
        // Without a place to put the earlier folder the swap is not begun.
        if (aside.isEmpty() || !QDir().rename(target, aside)) {
            reportHtmlNotWritten(target, QStringLiteral("Den forrige mappen kunne ikke flyttes."));
            return {};
        }
    }
    // The target name is free by now, either from the start or because the earlier folder was
    // moved away.
    if (!QDir().rename(work, target)) {
        // Puts the earlier folder back under its name, so the user still has the previous report.
        if (hadOne)
            QDir().rename(aside, target);
        reportHtmlNotWritten(target, QStringLiteral("Mappen kunne ikke gis sitt navn."));
        return {};
    }
    // The work folder now carries the target's name, so there is nothing left for the guard to
    // remove.
    dropWork.dismiss();
    return QDir(target).filePath(pageFile(base, 0));
}

} // namespace eira::reports
