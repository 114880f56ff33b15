/*
 * Checks the window that replaces part of the file paths stored for documents, drawings and
 * leases, and the correction dialog it opens. The fixture stores two documents, and `open()` shows
 * the window under a given rights class with the first document selected. A test then presses the
 * change button, fills in the dialog, confirms or cancels, and reads the stored paths back
 * together with the report. Windows open and close through the event loop, so nearly every click
 * is followed by `settle()` before the result is looked at.
 */
#include "shell/KonverterKatalog.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "platform/ScriptedFileDialogs.h"
#include "platform/core/ScriptedMessageBox.h"
#include "shell/Globals.h"
#include "tests/support/CurrentDataset.h"
#include "tests/support/EventLoop.h"
#include "tests/support/StoredRows.h"
#include "ui/BrowseWindow.h"
#include "ui/FormEnvironment.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace eira;

namespace {

class KonverterKatalogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::makeCurrent(dataset);
        savedEnvironment = ui::formEnvironment();
        context = ui::Context::create();
        // The two paths are chosen for the matching rules. The first holds "Dok" twice, which
        // shows that only the first occurrence is replaced. The second holds it only in small
        // letters, which shows that capitals count.
        addDocument(1, QStringLiteral(R"(D:\Dok\Dok\a.doc)"));
        addDocument(2, QStringLiteral(R"(d:\dok\b.doc)"));
    }
    void TearDown() override
    {
        delete window;
        ui::formEnvironment() = savedEnvironment;
        // The choice to convert all is kept in the shared values, so it would outlive the window
        // and tick the box for the next test.
        shell::glo().Konverter_alle = 0;
    }
    void open(int rights)
    {
        ui::formEnvironment().rights = [rights](const QString&) { return rights; };
        window = new shell::KonverterKatalogWindow(context);
        window->show();
        test::settle();
        // The dialog starts with the path of the selected row, so a row must be selected before
        // the change button is pressed.
        window->list(0)->setCurrentRow(0);
    }
    void addDocument(int nr, const QString& path)
    {
        // The record buffer is shared by all inserts of this context, so it is cleared before each
        // one.
        data::Record& r = context->data().record(Tables::Dokumenter);
        r.clear();
        r.set(DOK::AAR, QStringLiteral("2024"));
        r.set(DOK::DOKUMENT_NR, nr);
        r.set(DOK::FILNAVN, path);
        ASSERT_EQ(context->data().file(Tables::Dokumenter).insert(), data::Result::Ok);
    }
    QStringList documentPaths()
    {
        std::vector<data::Record> rows;
        // EXPECT and not ASSERT, because a function that returns a value cannot use the ASSERT
        // macros. On a failed read the list is made from whatever rows were given.
        EXPECT_EQ(eira::test::storedRows(context->data().file(Tables::Dokumenter), rows), data::Result::Ok);
        QStringList out;
        for (const data::Record& r : rows)
            out << r.text(DOK::FILNAVN);
        return out;
    }

    test::TempDataset dataset;
    ui::FormEnvironment savedEnvironment;
    platform::ScriptedMessageBox boxes;
    platform::ScopedMessageBox installedBoxes{boxes};
    std::shared_ptr<ui::Context> context;
    QPointer<shell::KonverterKatalogWindow> window;
};

TEST_F(KonverterKatalogTest, BelowTheSystemClassNothingChanges)
{
    open(3);
    window->changeButton()->click();
    test::settle();
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(boxes.last().text, QStringLiteral("Kun tilgang for systembruker!"));
    EXPECT_EQ(boxes.last().title, QStringLiteral("Advarsel!"));
    // The refusal comes before the dialog: no correction window exists after the message.
    EXPECT_EQ(window->correction(), nullptr);
}

TEST_F(KonverterKatalogTest, TheCorrectionRewritesTheFirstOccurrenceAndReports)
{
    open(4);
    window->changeButton()->click();
    test::settle();
    shell::KorrigerFilreferanse* c = window->correction();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->oldText()->text(), QStringLiteral(R"(D:\Dok\Dok\a.doc)"));
    c->oldText()->setText(QStringLiteral("Dok"));
    c->newText()->setText(QStringLiteral("Dokumenter"));
    c->okButton()->click();
    test::settle();
    EXPECT_EQ(documentPaths(), (QStringList{R"(D:\Dokumenter\Dok\a.doc)", R"(d:\dok\b.doc)"}));
    ASSERT_EQ(boxes.asked().size(), 1);
    // The second document does not contain "Dok" and is in neither number: "ikke endret" does not
    // count paths without a match.
    EXPECT_EQ(boxes.last().text, QStringLiteral("Dokumenter: 1 endret, 0 ikke endret."));
    // The progress line keeps its last text when the run is over. Its number is 1 although two
    // documents are stored.
    EXPECT_EQ(window->progressLine()->text(), QStringLiteral("Konverterer dokument:      1"));
}

// "Konverter alle" on the drawings' tab rewrites the documents too, without
// stamping the rows with the user who ran it.
TEST_F(KonverterKatalogTest, ConvertAllRewritesEveryTableWithoutAStamp)
{
    // Stored before `open()`, so that the drawings' list has a row to select.
    data::Record& drawing = context->data().record(Tables::Tegninger);
    drawing.clear();
    drawing.set(TEG::TEGNING_NR, 1);
    drawing.set(TEG::FILNAVN, QStringLiteral(R"(D:\Dok\plan.dwg)"));
    ASSERT_EQ(context->data().file(Tables::Tegninger).insert(), data::Result::Ok);
    // With an ident in place a stamped row would hold "KARI", so the empty REG_IDENT below shows
    // that the rewrite did not stamp it.
    ui::formEnvironment().ident = [] { return QStringLiteral("KARI"); };
    open(4);
    window->tabs()->setCurrentIndex(1);
    // `open()` selects a row in the first list only; the dialog takes its old text from the tab in
    // front.
    window->list(1)->setCurrentRow(0);
    window->changeButton()->click();
    test::settle();
    shell::KorrigerFilreferanse* c = window->correction();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->oldText()->text(), QStringLiteral(R"(D:\Dok\plan.dwg)"));
    // The beginning of the path is replaced and the rest kept: `D:\Dok\Dok\a.doc` becomes
    // `E:\Arkiv\Dok\a.doc`, and `D:\Dok\plan.dwg` becomes `E:\Arkiv\plan.dwg`. The path in small
    // letters does not match.
    c->oldText()->setText(QStringLiteral(R"(D:\Dok)"));
    c->newText()->setText(QStringLiteral(R"(E:\Arkiv)"));
    c->all()->setChecked(true);
    c->okButton()->click();
    test::settle();
    EXPECT_EQ(documentPaths(), (QStringList{R"(E:\Arkiv\Dok\a.doc)", R"(d:\dok\b.doc)"}));
    std::vector<data::Record> drawings;
    ASSERT_EQ(eira::test::storedRows(context->data().file(Tables::Tegninger), drawings), data::Result::Ok);
    ASSERT_EQ(drawings.size(), 1u);
    EXPECT_EQ(drawings[0].text(TEG::FILNAVN), QStringLiteral(R"(E:\Arkiv\plan.dwg)"));
    // The rewrite is not a registration: the drawing keeps its empty stamp.
    EXPECT_EQ(drawings[0].text(TEG::REG_IDENT), QString());
    EXPECT_EQ(drawings[0].number(TEG::REG_DATO), 0);
    ASSERT_EQ(boxes.asked().size(), 1);
    // Each of the three tables has its own part in the report, and the leases are named with zeros
    // even though none are stored.
    EXPECT_EQ(boxes.last().text, QStringLiteral("Dokumenter: 1 endret, 0 ikke endret.|"
                                                "Tegninger: 1 endret, 0 ikke endret.|"
                                                "Leieavtaler: 0 endret, 0 ikke endret."));
    EXPECT_EQ(window->progressLine()->text(), QStringLiteral("Konverterer leieavtale:      0"));
}

TEST_F(KonverterKatalogTest, EachCorrectionStartsWithItsOwnTableAndChoosesFromTheTabsDirectory)
{
    data::DataLayer::currentDataset().set(DAT::DOKUMENTFILER, QStringLiteral(R"(D:\Dok\Filer)"));
    data::DataLayer::currentDataset().set(DAT::TEGNINGSFILER, QStringLiteral("/srv/tegninger"));
    platform::ScriptedFileDialogs dialogs;
    const platform::ScopedFileDialogs installedDialogs(dialogs);
    open(4);
    window->changeButton()->click();
    test::settle();
    ASSERT_NE(window->correction(), nullptr);
    window->correction()->all()->setChecked(true);
    // No path contains this text, so the run leaves the rows alone but has still been made with
    // "all" ticked. That is the state the dialogs opened below must not inherit.
    window->correction()->oldText()->setText(QStringLiteral("finnes ikke"));
    window->correction()->okButton()->click();
    test::settle();
    ASSERT_EQ(boxes.asked().size(), 1);

    // The documents and the leases both start from DOKUMENTFILER, the drawings from TEGNINGSFILER.
    // The start directory reaches the dialog with forward slashes, so `D:\Dok\Filer` is expected
    // as "D:/Dok/Filer".
    const struct {
        int tab;
        const char* start;
    } cases[] = {{0, "D:/Dok/Filer"}, {1, "/srv/tegninger"}, {2, "D:/Dok/Filer"}};
    for (const auto& c : cases) {
        window->tabs()->setCurrentIndex(c.tab);
        window->changeButton()->click();
        test::settle();
        QPointer<shell::KorrigerFilreferanse> correction = window->correction();
        ASSERT_NE(correction, nullptr) << c.tab;
        EXPECT_FALSE(correction->all()->isChecked())
            << c.tab << ": a second correction rewrites its own table";
        // The shared flag is checked as well as the box, as it lasts from one dialog to the next.
        EXPECT_EQ(shell::glo().Konverter_alle, 0) << c.tab;
        dialogs.answer(QStringLiteral("/ny/katalog"));
        correction->chooser()->click();
        ASSERT_FALSE(dialogs.asked().isEmpty());
        EXPECT_EQ(dialogs.last().start, QString::fromUtf8(c.start)) << c.tab;
        EXPECT_EQ(correction->newText()->text(), QStringLiteral("/ny/katalog")) << c.tab;
        // Cancelled with a new text filled in, so the unchanged paths at the end also show that
        // the chooser alone writes nothing.
        correction->cancelButton()->click();
        test::settle();
    }
    EXPECT_EQ(documentPaths(), (QStringList{R"(D:\Dok\Dok\a.doc)", R"(d:\dok\b.doc)"}));
}

TEST_F(KonverterKatalogTest, AnEmptyOldTextIsRefusedAndCancelChangesNothing)
{
    open(4);
    window->changeButton()->click();
    test::settle();
    QPointer<shell::KorrigerFilreferanse> c = window->correction();
    ASSERT_NE(c, nullptr);
    // Three blanks count as empty. An empty text would be found in every path, so it has to be
    // refused before the run.
    c->oldText()->setText(QStringLiteral("   "));
    c->okButton()->click();
    test::settle();
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(boxes.last().text, QStringLiteral("Gammel referanse kan ikke være tom."));
    // The pointer turns null if the dialog is destroyed, so this shows that the refusal leaves it
    // open for another try.
    ASSERT_FALSE(c.isNull());
    EXPECT_TRUE(c->isVisible());
    c->cancelButton()->click();
    test::settle();
    EXPECT_EQ(documentPaths(), (QStringList{R"(D:\Dok\Dok\a.doc)", R"(d:\dok\b.doc)"}));
    EXPECT_EQ(boxes.asked().size(), 1);
}

} // namespace

// The rows of each tab are added, changed and deleted in place, by the system user alone.
TEST_F(KonverterKatalogTest, EachListEditsItsRowsInPlaceForTheSystemUserAlone)
{
    open(3);
    for (int tab = 0; tab < 3; ++tab) {
        ui::BrowseWindow* list = window->list(tab);
        ASSERT_NE(list->insertButton(), nullptr) << tab;
        EXPECT_EQ(list->insertButton()->text(), "&Ny");
        EXPECT_EQ(list->changeButton()->text(), "&Endre");
        EXPECT_EQ(list->deleteButton()->text(), "&Slett");
        EXPECT_TRUE(list->deleteButton()->isEnabled()) << "the refusal says why";
    }
    // The answer would agree to a delete. Both rows must still be there, so the refusal is what
    // stops it and not an unanswered question.
    boxes.answer(1);
    window->list(0)->deleteButton()->click();
    test::settle();
    ASSERT_FALSE(boxes.asked().isEmpty());
    EXPECT_EQ(boxes.last().text, "Kun tilgang for systembruker!");
    EXPECT_EQ(boxes.last().title, "Advarsel!");
    EXPECT_EQ(documentPaths().size(), 2);
    // Deleted before the second `open()`, which would otherwise overwrite the pointer to a window
    // still standing.
    delete window;

    open(4);
    boxes.answer(1); // the delete's question
    // Acts on the first row, which `open()` selected.
    window->list(0)->deleteButton()->click();
    test::settle();
    EXPECT_EQ(documentPaths().size(), 1);
}

namespace {

// Notes, as the report is shown, whether the correction window is still there.
class BoxAfterTheDialog : public platform::MessageBox {
public:
    int show(const platform::MessageRequest&) override
    {
        // The pointer is null only once the dialog is destroyed, so one that was merely hidden
        // would still count as standing.
        dialogStands = !dialog.isNull();
        return 1;
    }
    QPointer<QWidget> dialog;
    // Starts as true, so the test also fails when no report is shown at all.
    bool dialogStands = true;
};

} // namespace

TEST_F(KonverterKatalogTest, TheCorrectionDialogIsGoneBeforeTheReportIsShown)
{
    open(4);
    window->changeButton()->click();
    test::settle();
    BoxAfterTheDialog report;
    // Installed only for the time of the report, over the fixture's scripted box.
    const platform::ScopedMessageBox installed(report);
    report.dialog = window->correction();
    ASSERT_FALSE(report.dialog.isNull());
    window->correction()->okButton()->click();
    test::settle();
    EXPECT_FALSE(report.dialogStands) << "no empty frame behind the report";
}
