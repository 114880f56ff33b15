#include "reports/BandLayout.h"
#include "reports/core/PropertyOverview.h"
#include "reports/core/ReportRun.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace eira;

namespace {

namespace band = reports::overviewBand;

reports::ReportRow lineOf(const std::shared_ptr<const reports::ReportRow>& parent, const QString& name)
{
    reports::ReportRow row;
    row.setParent(parent);
    row.setBand(name);
    return row;
}

std::shared_ptr<const reports::ReportRow> propertyOf(const QString& gab, const QString& name)
{
    auto p = std::make_shared<reports::ReportRow>();
    p->set(QStringLiteral("gab"), gab);
    p->set(QStringLiteral("navn"), name);
    return p;
}

// The pages' lines, each page's page header left out, with the page's number before them.
QStringList pageLines(const reports::BandLayout& layout)
{
    QStringList out;
    for (int i = 0; i < layout.pageCount(); ++i) {
        out << QStringLiteral("== page %1").arg(i + 1);
        QStringList lines = layout.pageText(i).split(u'\n');
        lines.removeFirst();
        out << lines;
    }
    return out;
}

} // namespace

// A long property comment runs on line by line across the page end with its prompt on the first
// line only; the property's footer comes before the next property's header, and a header never
// ends a page.
TEST(PropertyOverviewPagesTest, CommentLinesRunOnAndTheFooterComesBeforeTheNextHeader)
{
    const reports::ReportDesign design = reports::propertyOverviewDesign();
    std::vector<reports::ReportRow> rows;
    const auto first = propertyOf(QStringLiteral("301 1"), QStringLiteral("Rådhuset"));
    QStringList comment;
    for (int i = 1; i <= 70; ++i)
        comment << QStringLiteral("Linje %1").arg(i);
    reports::ReportRow note = lineOf(first, band::propertyComment);
    note.set(QStringLiteral("memo"), comment.join(u'\n'));
    note.set(QStringLiteral("ledetekst"), QStringLiteral("Kommentar"));
    rows.push_back(note);
    rows.push_back(lineOf(first, band::propertyEnd));
    const auto second = propertyOf(QStringLiteral("301 2"), QStringLiteral("Skolen"));
    rows.push_back(lineOf(second, band::propertyEnd));

    reports::ReportRun run(design);
    auto stream = run.run(rows);
    ASSERT_TRUE(stream);
    const reports::BandLayout layout(std::make_shared<const reports::BandStream>(std::move(*stream)));
    ASSERT_EQ(layout.pageCount(), 2);
    const QStringList lines = pageLines(layout);
    const qsizetype secondPage = lines.indexOf(QStringLiteral("== page 2"));
    ASSERT_GT(secondPage, 0);
    // Every comment line once, in order, the prompt only beside the first.
    QStringList printed;
    for (const QString& l : lines)
        if (l.startsWith(QStringLiteral("  Linje ")))
            printed << l.mid(2);
    EXPECT_EQ(printed, comment);
    EXPECT_EQ(lines.count(QStringLiteral("eiendomskommentar: Kommentar")), 1);
    EXPECT_TRUE(lines.at(secondPage + 1).startsWith(QStringLiteral("  Linje ")))
        << lines.join(u'\n').toStdString();
    const auto startingWith = [&lines](const QString& start) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines.at(i).startsWith(start))
                return i;
        return qsizetype(-1);
    };
    const qsizetype footer = startingWith(QStringLiteral("group footer: Sum eiendom"));
    const qsizetype header = startingWith(QStringLiteral("group header: Eiendom: | Skolen"));
    ASSERT_GT(footer, secondPage);
    EXPECT_EQ(header, footer + 1);
}
