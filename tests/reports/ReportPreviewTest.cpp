/*
 * Drives the preview of a report from its first row to its end and checks the page numbers, the
 * drawing, the saved PDF, the printed copies and a cancelled run. The report runs as a coroutine
 * that shares the fixture's members with the row source and the tests. A test therefore starts it,
 * waits for the window, acts on it, and then waits for `done` before the members go away.
 */
#include "reports/ReportPreview.h"
#include "reports/ReportShow.h"
#include "tests/reports/ReportsFixture.h"
#include "tests/reports_core/TestReport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QProcess>
#include <QScrollArea>
#include <QSpinBox>

using namespace eira;
using shell::glo;

namespace {

class ReportPreviewTest : public test::ReportsWindowFixture {
protected:
    // Starts the tests' report over `rows` rooms; `atRow` is told each row as it is read.
    void start(int rows, std::function<void(int)> atRow = {})
    {
        context = newContext();
        produced = 0;
        // The count goes up before `atRow` is called, so the callback sees rows numbered from 1.
        // An empty optional marks the end of the rows.
        next = [this, rows, atRow]() -> std::optional<reports::ReportRow> {
            if (produced >= rows)
                return std::nullopt;
            ++produced;
            if (atRow)
                atRow(produced);
            // Integer division changes building every twenty rows: row 19 is in building 100, row
            // 20 in 101. The thirty rows of the print test thus reach building 101, which it looks
            // for.
            const QByteArray building = QByteArray::number(100 + produced / 20);
            return test::room(building.constData(), QByteArray::number(produced).constData(), "12,5");
        };
        // The lambda is kept in a member because a coroutine lambda's captures live in the lambda
        // object, not in the coroutine's frame. Destroying it while the report is suspended would
        // leave `this` dangling.
        procedure = [this](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
            QMap<QString, QString> variables{{QStringLiteral("Navn"), QStringLiteral("Kommunen")}};
            shown = co_await reports::showReport(std::move(c), test::roomsReport(), next, variables);
            done = true;
        };
        task.emplace(procedure(context));
    }

    reports::ReportPreview* preview()
    {
        reports::ReportPreview* w = nullptr;
        // Stops at the window or at the end of the report, whichever comes first. A report that
        // ends without a window gives null, so callers assert on the result.
        test::settleUntil(
            [&] { return done || (w = test::windowOf<reports::ReportPreview>("Forhandsvisning")); });
        return w;
    }

    static QString pdfText(const QString& path)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    std::shared_ptr<ui::Context> context;
    int produced = 0;
    reports::ReportRun::NextRow next;
    ui::Context::Procedure procedure;
    std::optional<QCoro::Task<>> task;
    bool shown = false;
    bool done = false;
};

} // namespace

TEST_F(ReportPreviewTest, ThePreviewNumbersFromTheFirstPageNumberAndDrawsOnlyThePagesInView)
{
    glo().Pageno = 5;
    start(400);
    reports::ReportPreview* w = preview();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Forhåndsvisning - Romliste");
    QSpinBox* page = w->pageBox();
    EXPECT_EQ(page->minimum(), 5);
    EXPECT_GT(page->maximum(), 40);
    page->setValue(page->maximum());
    // The box shows numbers from 5 while `currentPage` counts from 0, so a shown 41 is page 36.
    EXPECT_EQ(w->currentPage(), page->maximum() - 5);
    auto* viewport = w->findChild<QScrollArea*>()->viewport();
    viewport->repaint();
    EXPECT_GE(w->pages()->pagesDrawn(), 1);
    EXPECT_LE(w->pages()->pagesDrawn(), 3) << "only what is in view";
    test::buttonOf(w, "Lukk")->click();
    test::settleUntil([&] { return done; });
    EXPECT_TRUE(shown);
}

TEST_F(ReportPreviewTest, SavedAsPdfAndPrintedTheSamePagesReachTheirFiles)
{
    glo().PrinterDevice = QStringLiteral("Laser 3");
    glo().Kopier = 2;
    start(30);
    reports::ReportPreview* w = preview();
    ASSERT_NE(w, nullptr);
    const QString pdf = dataset.root() + "/rom rapport.pdf";
    // The answer is queued before the click, since the PDF is read straight after it.
    dialogs.answer(pdf);
    test::buttonOf(w, "&Lagre som PDF")->click();
    const QString saved = pdfText(pdf);
    EXPECT_TRUE(saved.contains("Side 1 av")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("Sum alle:"));

    const QString printed = dataset.root() + "/utskrift.pdf";
    printers.pdfFile = printed;
    test::buttonOf(w, "&Skriv ut")->click();
    ASSERT_EQ(printers.prints.size(), 1);
    EXPECT_EQ(printers.prints.front().second, 2) << "the copies of the report list";
    EXPECT_TRUE(pdfText(printed).contains("Bygning 101"));

    printers.acceptPrint = false;
    // Without this the file from the accepted print would still be there and hide the result.
    QFile::remove(printed);
    test::buttonOf(w, "&Skriv ut")->click();
    EXPECT_FALSE(QFile::exists(printed)) << "a cancelled print prints nothing";
    w->close();
    test::settleUntil([&] { return done; });
}

TEST_F(ReportPreviewTest, CancellingTheProgressEndsTheReportWithNothingShown)
{
    start(5000, [](int row) {
        if (row != 450)
            return;
        if (ui::ProcedureWindow* progress = test::windowOf("Lager_rapport")) {
            EXPECT_EQ(progress->windowTitle(), "Lager rapport...");
            test::buttonOf(progress, "Avbryt")->click();
        }
    });
    ASSERT_TRUE(test::settleUntil([&] { return done; }));
    EXPECT_FALSE(shown);
    // Reading may go on a little after row 450, so only an early stop is required.
    EXPECT_LT(produced, 5000);
    EXPECT_EQ(test::windowOf("Forhandsvisning"), nullptr);
}
