#pragma once

#include <QString>

namespace eira::reports {

class BandLayout;

// The navigation texts of the HTML pages; a report may give its own.
struct HtmlTexts {
    QString loading = QStringLiteral("Load Page"); // the button that loads the page chosen
    QString pageLabel = QStringLiteral("Page_");   // before a page's number
    QString choose = QStringLiteral("Velg side");
    QString previous = QStringLiteral("Forrige");
    QString next = QStringLiteral("Neste");
    QString last = QStringLiteral("Siste");
    QString first = QStringLiteral("Første");
};

// The report as static HTML pages, one file per page, in a folder of its own named after
// `path` without its suffix: the first page is that folder's file of `path`'s name, the
// others beside it; pictures in "_Images", the script and style in "_Files". The folder
// replaces an earlier one only when every file is written; a failure is told to the user
// and the earlier folder stays. Returns the first page's file, or blank on failure.
QString writeHtml(const BandLayout& layout, const QString& path, const HtmlTexts& texts = {});

// A text as HTML shows it: its markup characters escaped.
QString htmlEscaped(const QString& text);

} // namespace eira::reports
