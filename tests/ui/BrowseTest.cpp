/*
 * Tests BrowseWindow as its callers meet it: opened directly, called with a request through
 * call(), or run inside a started procedure. The fixture gives a test its own dataset, and the
 * contexts from newContext() share those files while each has its own record buffers, request and
 * response. Lists are described by buildings(), which tests then alter, and whose form is a
 * StubForm that waits until the test answers it. Forms, calls and closings finish in the event
 * loop, so settle() comes between such an action and the check of its outcome.
 */
#include "data/Fields.h"
#include "platform/core/ScriptedMessageBox.h"
#include "tests/data/OtherStation.h"
#include "tests/support/AllRights.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ReadValue.h"
#include "tests/support/TempDataset.h"
#include "ui/BrowseWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

using namespace eira;
using namespace eira::ui;

using eira::test::settle;

namespace {

// A form that answers as its test tells it: OK or cancel.
class StubForm : public ProcedureWindow {
public:
    explicit StubForm(std::shared_ptr<Context> context)
        : ProcedureWindow(std::move(context), ui::ProcedureId{"StubForm"})
    {}
    // The answer is stored before the window closes, because closing is what lets the awaited
    // runModal() finish, and the list that opened the form then reads the response.
    void answer(quint8 svar)
    {
        context().answer(svar);
        close();
    }
};

class BrowseTest : public ::testing::Test {
protected:
    // Every user may do everything, as the shell would have filled the slot.
    test::AllRights allRights_;

    // Members are built in the order they are declared, so script exists before installed_ takes
    // hold of it and is destroyed after it. Keep installed_ declared below script.
    BrowseTest() : installed_(script) {}

    // Each call gives a separate context on the same five directories, so rows inserted through
    // one are found by lists opened on another.
    std::shared_ptr<Context> newContext()
    {
        auto c = Context::create();
        c->data().Sett_filnavn({dataset.dataDir(), dataset.commonDir(), dataset.invoiceDir(),
                                dataset.assignmentDir(), dataset.programDir()});
        return c;
    }

    BrowseSpec buildings()
    {
        BrowseSpec desc;
        desc.procedure = ui::ProcedureId{"BrowTest"};
        desc.title = "Bygninger";
        desc.table = Tables::Bygning;
        desc.orders = {{"Nummer", BYG::BYGNING_KEY1}};
        desc.columns = {{BYG::BYGNING_NR, "Nr", "@s11", 40}, {BYG::BYGGNAVN, "Navn", "@s50", 100}};
        // The captured this lives in the closure and not in the coroutine's frame, so it is used
        // only before the co_await. The form is put in forms before it starts to wait, which is
        // how a test gets hold of it.
        desc.form = [this](std::shared_ptr<Context> c) -> QCoro::Task<> {
            auto* form = new StubForm(c);
            forms.append(form);
            co_await form->runModal();
        };
        return desc;
    }

    // Calls the list with the request, as a window or a menu would, and returns it once it is up.
    static BrowseWindow* call(const std::shared_ptr<Context>& c, quint8 request, BrowseSpec desc)
    {
        const Context::Procedure list = [desc](std::shared_ptr<Context> c) {
            return browse(std::move(c), desc);
        };
        // Qualified, since the plain name would find this member function instead. The list opens
        // in the event loop, so its window can be looked for only after settle(); if none came up,
        // the result is null and the tests assert on that.
        ui::call(c, list, request);
        settle();
        BrowseWindow* opened = nullptr;
        for (QWidget* w : c->windows())
            if (auto* b = qobject_cast<BrowseWindow*>(w))
                opened = b;
        return opened;
    }

    // Numbers run from 1000 in the order of the key, so row i of an unfiltered list is building
    // 1000 + i. A failed ASSERT leaves only this helper, not the test that called it.
    void addBuildings(Context& c, int count)
    {
        data::FileManager& byg = c.data().file(Tables::Bygning);
        for (int i = 0; i < count; ++i) {
            byg.prime();
            byg.record().set(BYG::BYGNING_NR, QString::number(1000 + i));
            ASSERT_EQ(byg.insert(), data::Result::Ok);
        }
    }

    test::TempDataset dataset;
    platform::ScriptedMessageBox script;
    // Guarded pointers, because a form may be deleted once it is answered and closed while its
    // entry stays in the list.
    QList<QPointer<StubForm>> forms;

private:
    platform::ScopedMessageBox installed_;
};

} // namespace

TEST_F(BrowseTest, TwoListsWithFormsOpenCloseThemInEitherOrder)
{
    addBuildings(*newContext(), 3);
    for (bool firstClosesFirst : {true, false}) {
        // Entries of the pass before must go, as forms[0] and forms[1] are taken below to be the
        // forms of this pass.
        forms.clear();
        auto a = newContext(), b = newContext();
        auto* listA = new BrowseWindow(a, buildings());
        auto* listB = new BrowseWindow(b, buildings());
        listA->show();
        listB->show();
        listA->setCurrentRow(1);
        listB->setCurrentRow(2);
        // Both buttons are clicked before the loop runs, so that the two forms stand open
        // together. List A is clicked first, and its form is expected as forms[0].
        listA->changeButton()->click();
        listB->changeButton()->click();
        settle();
        ASSERT_EQ(forms.size(), 2);
        EXPECT_FALSE(listA->isEnabled()) << "a form blocks its own list";
        EXPECT_EQ(a->request(), Change);
        // Each context must carry the row of its own list: row 1 is 1001 in A and row 2 is 1002 in
        // B.
        EXPECT_EQ(a->record(Tables::Bygning).text(BYG::BYGNING_NR), "1001");
        EXPECT_EQ(b->record(Tables::Bygning).text(BYG::BYGNING_NR), "1002");

        StubForm* first = firstClosesFirst ? forms[0] : forms[1];
        StubForm* second = firstClosesFirst ? forms[1] : forms[0];
        first->answer(Completed);
        settle();
        EXPECT_EQ((firstClosesFirst ? listA : listB)->isEnabled(), true);
        EXPECT_EQ((firstClosesFirst ? listB : listA)->isEnabled(), false) << "the other form is still open";
        second->answer(Cancelled);
        settle();
        // The two answers differ on purpose, so a response delivered to the wrong context would be
        // noticed.
        EXPECT_EQ((firstClosesFirst ? a : b)->response(), Completed);
        EXPECT_EQ((firstClosesFirst ? b : a)->response(), Cancelled);
        EXPECT_TRUE(listA->isEnabled());
        EXPECT_TRUE(listB->isEnabled());
        listA->close();
        listB->close();
        settle();
    }
}

TEST_F(BrowseTest, SelectModeAnswersTheChosenRowAndCloseCancels)
{
    auto c = newContext();
    addBuildings(*c, 5);
    for (bool choose : {true, false}) {
        // Cleared so that 1003 can come only from the choice, and not from the last inserted
        // building or an earlier pass.
        c->record(Tables::Bygning).clear();
        auto* list = call(c, Select, buildings());
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list->selectButton(), nullptr);
        list->setCurrentRow(3);
        (choose ? list->selectButton() : list->closeButton())->click();
        settle();
        EXPECT_EQ(c->response(), choose ? Completed : Cancelled);
        if (choose) {
            EXPECT_EQ(c->record(Tables::Bygning).text(BYG::BYGNING_NR), "1003");
        }
    }
    auto* plain = new BrowseWindow(c, buildings());
    EXPECT_EQ(plain->selectButton(), nullptr) << "the choice is offered in select mode only";
    plain->closeButton()->click();
    settle();
    // The last pass above left Cancelled in this context, so Completed must come from closing the
    // plain list: only in select mode does closing mean that nothing was chosen.
    EXPECT_EQ(c->response(), Completed);
}

TEST_F(BrowseTest, ViewModeRefusesEveryUpdate)
{
    auto c = newContext();
    addBuildings(*c, 2);
    // A list called afresh for each button, so that each refusal is its own answer.
    for (auto button :
         {&BrowseWindow::insertButton, &BrowseWindow::changeButton, &BrowseWindow::deleteButton}) {
        auto* list = call(c, View, buildings());
        ASSERT_NE(list, nullptr);
        list->setCurrentRow(0);
        // The call starts with no response, which makes the Cancelled below the answer to this
        // very click.
        EXPECT_EQ(c->response(), 0);
        (list->*button)()->click();
        settle();
        EXPECT_EQ(c->response(), Cancelled);
        list->close();
        settle();
    }
    EXPECT_TRUE(forms.isEmpty());
    // Read from the file and not from the list, so a row inserted or deleted behind an unchanged
    // view would be counted too.
    EXPECT_EQ(eira::test::readValue(c->data().file(Tables::Bygning).count(BYG::BYGNING_KEY1)), 2);
}

TEST_F(BrowseTest, TheListReadsPagesAndLocatesByKey)
{
    auto c = newContext();
    addBuildings(*c, 3 * KeyListModel::kPage);
    auto* list = new BrowseWindow(c, buildings());
    list->show();
    EXPECT_EQ(list->model().rowCount(), KeyListModel::kPage) << "one page at a time";
    // The digits are typed into the table itself, which locates by the current order. Building
    // 1120 is row 120, beyond the first page read.
    QTest::keyClicks(list->table(), "1120");
    EXPECT_EQ(list->model().recordAt(list->currentRow()).text(BYG::BYGNING_NR), "1120");
    EXPECT_FALSE(list->model().atStart());
    list->model().fetchPrevious();
    // The rows are put in front of those held, so index 0 now means another building: 1070, 50
    // rows before 1120. The number in this check depends on how many rows one fetch brings.
    EXPECT_EQ(list->model().recordAt(0).text(BYG::BYGNING_NR), "1070");
    list->close();
}

TEST_F(BrowseTest, AWindowNamesItsProcedureToTheErrorManagerWhileOpen)
{
    auto c = newContext();
    auto* list = new BrowseWindow(c, buildings());
    // The list is never shown here, so the name must already be set when the window is
    // constructed.
    EXPECT_EQ(data::ErrorManager::instance().procedure(), "BrowTest");
    list->close();
    settle();
    EXPECT_NE(data::ErrorManager::instance().procedure(), "BrowTest");
}

TEST_F(BrowseTest, AStartedProcedureRunsAfterItsStarterReturnsAndItsContextEndsWithIt)
{
    // The count covers all contexts in the process, so the checks below are relative to what was
    // alive before.
    const int before = Context::alive();
    bool ran = false;
    QPointer<BrowseWindow> window;
    // The procedure runs after start() has returned and uses the test's locals by reference, so
    // the test must close the window and settle before it ends.
    Context::start([&](std::shared_ptr<Context> c) -> QCoro::Task<> {
        ran = true;
        c->data().Sett_filnavn({dataset.dataDir(), dataset.commonDir(), dataset.invoiceDir(),
                                dataset.assignmentDir(), dataset.programDir()});
        window = new BrowseWindow(c, buildings());
        co_await window->run();
    });
    EXPECT_FALSE(ran) << "not before the starter is back in the event loop";
    settle();
    EXPECT_TRUE(ran);
    EXPECT_EQ(Context::alive(), before + 1);
    ASSERT_TRUE(window);
    window->close();
    settle();
    // Closing the window ends the awaited run(), the coroutine returns and lets go of its context,
    // and the count falls back.
    EXPECT_EQ(Context::alive(), before);
}

// A sum under a list is written as the column of its field writes each value, whatever form the list's
// description would give it, a sum of nothing too.
TEST_F(BrowseTest, ASumIsWrittenAsItsColumnWritesItsValues)
{
    auto c = newContext();
    data::FileManager& byg = c->data().file(Tables::Bygning);
    struct Case {
        const char* columnPicture;
        const char* totalPicture;
        const char* one;
        const char* sum;
        const char* none;
    };
    // The two pictures differ in each case, so the sum shows which one was used. In the second,
    // 1500 + 3000 must read 4.500 with the point of the column's picture, though the total names
    // another.
    const Case cases[] = {{"@n10B", "@n12.B", "1500", "Sum areal: 4500", ""},
                          {"@n10.B", "@n12B", "1.500", "Sum areal: 4.500", ""},
                          {"@n9.1", "@n12B", "1500,0", "Sum areal: 4500,0", "0,0"}};
    for (const qint64 area : {1500, 3000}) {
        byg.prime();
        // The area doubles as the building number, so the building of 1500 comes first in key
        // order and is the one the check of row 0 sees.
        byg.record().set(BYG::BYGNING_NR, QString::number(area));
        byg.record().set(BYG::BRUTTOAREAL, area);
        ASSERT_EQ(byg.insert(), data::Result::Ok);
    }
    for (const Case& k : cases) {
        SCOPED_TRACE(k.columnPicture);
        BrowseSpec desc = buildings();
        desc.columns.push_back({BYG::BRUTTOAREAL, "Areal", k.columnPicture, 60});
        desc.totals = {{BYG::BRUTTOAREAL, "Sum areal:", k.totalPicture}};
        auto* list = new BrowseWindow(c, desc);
        // Column 2 is the area, added after the two columns of buildings(). Padding from the
        // picture is trimmed, as only the written form of the number matters.
        EXPECT_EQ(list->model().index(0, 2).data(Qt::DisplayRole).toString().trimmed(), k.one);
        EXPECT_EQ(list->totalLabel(0)->text(), k.sum);
        EXPECT_EQ(list->sumText(BYG::BRUTTOAREAL, 0), k.none);
        list->close();
    }
}

TEST_F(BrowseTest, TotalsCoverEveryRowThatPassesNotOnlyThoseShown)
{
    auto c = newContext();
    data::FileManager& byg = c->data().file(Tables::Bygning);
    for (int i = 1; i <= 3 * KeyListModel::kPage; ++i) {
        byg.prime();
        byg.record().set(BYG::BYGNING_NR, QString::number(1000 + i));
        byg.record().set(BYG::BYGGNAVN, i % 2 ? "Skole" : "Barnehage");
        byg.record().set(BYG::BRUTTOAREAL, i);
        ASSERT_EQ(byg.insert(), data::Result::Ok);
    }
    BrowseSpec desc = buildings();
    desc.totals = {{BYG::BRUTTOAREAL, "Sum areal:", "@n9.B"}};
    for (bool withRule : {false, true}) {
        if (withRule)
            desc.rule = [](const data::Record& r) { return r.real(BYG::BRUTTOAREAL) > 100; };
        auto* list = new BrowseWindow(c, desc);
        const int n = 3 * KeyListModel::kPage;
        // The expected sums are worked out apart from the list. With kPage at 50 there are 150
        // rows: all is 11325 and odd 5625, and with the rule, which leaves out areas up to 100,
        // they are 6275 and 3125. Whole numbers of this size are exact in a double, so they can be
        // compared for equality.
        double all = 0, odd = 0;
        for (int i = 1; i <= n; ++i) {
            if (withRule && i <= 100)
                continue;
            all += i;
            odd += i % 2 ? i : 0;
        }
        EXPECT_EQ(list->totalValue(0), all);
        // Odd rows are named "Skole", so the filter must match regardless of case, and it takes
        // effect on Return. The rule stays in force beside it.
        list->filterEdit()->setText("skole");
        QTest::keyClick(list->filterEdit(), Qt::Key_Return);
        EXPECT_EQ(list->totalValue(0), odd) << "the filter counts in the total";
        // At most one page is held, so the total cannot have been added up from the rows in the
        // model.
        EXPECT_LE(list->model().rowCount(), KeyListModel::kPage);
        list->close();
    }
}

TEST_F(BrowseTest, AChildListFollowsTheHighlightedRowOfItsParent)
{
    auto c = newContext();
    addBuildings(*c, 2);
    data::FileManager& rom = c->data().file(Tables::Rom);
    // Only the first element names its type; the others are converted to it. Two rooms in one
    // building and one in the other let the row count tell which building the child follows.
    for (const auto& [building, room] : {std::pair{"1000", "101"}, {"1000", "102"}, {"1001", "201"}}) {
        rom.prime();
        rom.record().set(ROM::BYGNING_NR, building);
        rom.record().set(ROM::ROM_NR, room);
        ASSERT_EQ(rom.insert(), data::Result::Ok);
    }
    auto* parent = new BrowseWindow(c, buildings());
    BrowseSpec rooms;
    rooms.procedure = ui::ProcedureId{"Rom"};
    rooms.table = Tables::Rom;
    rooms.orders = {{"Rom", ROM::ROM_KEY1}};
    rooms.columns = {{ROM::ROM_NR, "Rom", "@s20", 40}};
    rooms.filterEntry = false;
    auto* child = new BrowseWindow(c, rooms, parent, NoRequest);
    // The function turns the parent's highlighted row into the key values that limit the child. It
    // is asked again when the highlight moves, so the child goes from the two rooms of 1000 to the
    // one of 1001 without a refresh.
    child->follow(parent, [](const data::Record& b) { return QVariantList{b.value(BYG::BYGNING_NR)}; });
    parent->show();
    EXPECT_EQ(child->model().rowCount(), 2);
    parent->setCurrentRow(1);
    ASSERT_EQ(child->model().rowCount(), 1);
    EXPECT_EQ(child->model().recordAt(0).text(ROM::ROM_NR), "201");
    parent->close();

    // Set up before its parent is read, a list that does not load as it opens waits for the parent's
    // first row instead of reading the rooms of every building.
    BrowseSpec later = buildings();
    later.loadOnOpen = false;
    parent = new BrowseWindow(c, later);
    rooms.loadOnOpen = false;
    child = new BrowseWindow(c, rooms, parent, NoRequest);
    child->follow(parent, [](const data::Record& b) { return QVariantList{b.value(BYG::BYGNING_NR)}; });
    EXPECT_EQ(parent->model().rowCount(), 0);
    EXPECT_EQ(child->model().rowCount(), 0);
    EXPECT_FALSE(child->isEnabled());
    // Reading the parent puts its highlight on building 1000, and that move in turn fills and
    // enables the child.
    parent->refresh();
    EXPECT_EQ(child->model().rowCount(), 2);
    EXPECT_TRUE(child->isEnabled());
    parent->close();
}

TEST_F(BrowseTest, AnOrderChosenByARuleFollowsTheRuleAtEveryRefresh)
{
    auto c = newContext();
    data::FileManager& byg = c->data().file(Tables::Bygning);
    // The values are chosen so that the two orders begin differently: building 1 by number, but
    // building 3 by owner, as "Driftet" sorts before "Eid" and "Leid".
    for (const auto& [nr, owner] : {std::pair{"1", "Leid"}, {"2", "Eid"}, {"3", "Driftet"}}) {
        byg.prime();
        byg.record().set(BYG::BYGNING_NR, nr);
        byg.record().set(BYG::EIERFORHOLD, owner);
        ASSERT_EQ(byg.insert(), data::Result::Ok);
    }
    bool byOwner = false;
    BrowseSpec desc = buildings();
    desc.orders = {{"Nummer", BYG::BYGNING_KEY1}, {"Eierforhold", BYG::BYGNING_KEY3}};
    // The result is an index into desc.orders. The flag is captured by reference, so a change made
    // after the list was built is seen the next time the rule is asked.
    desc.orderRule = [&](Context&) { return byOwner ? 1 : 0; };
    auto* list = new BrowseWindow(c, desc);
    // The rule decides the order, so there are no tabs for the user to choose one with, although
    // two orders are described.
    EXPECT_EQ(list->tabs(), nullptr);
    EXPECT_EQ(list->model().recordAt(0).text(BYG::BYGNING_NR), "1");
    byOwner = true;
    list->refresh();
    EXPECT_EQ(list->model().recordAt(0).text(BYG::EIERFORHOLD), "Driftet");
    list->close();
}

TEST_F(BrowseTest, AListPlacesItsOwnButtonsAmongItsUpdateButtons)
{
    auto* list = new BrowseWindow(newContext(), buildings());
    QPushButton* mail = list->addButton("E-post", "Send e-post");
    QLayout* outer = list->layout();
    // The buttons are expected in the last item of the window's layout. Another item there gives
    // null, and the ASSERT stops the test before row is used.
    auto* row = qobject_cast<QHBoxLayout*>(outer->itemAt(outer->count() - 1)->layout());
    ASSERT_NE(row, nullptr);
    // indexOf() gives -1 for a widget that is not in the row, so a button placed elsewhere fails
    // here too.
    EXPECT_GT(row->indexOf(mail), row->indexOf(list->deleteButton()));
    EXPECT_LT(row->indexOf(mail), row->indexOf(list->closeButton()));
    EXPECT_EQ(mail->toolTip(), "Send e-post");
    list->close();
    settle();
}

// A row stored through the form that the list's filter leaves out, after every row it passes: the list
// goes on showing the rows it passes rather than none.
TEST_F(BrowseTest, ANewRowTheFilterLeavesOutAfterTheLastLeavesTheRowsBeforeItShown)
{
    addBuildings(*newContext(), 3);
    auto c = newContext();
    BrowseSpec desc = buildings();
    desc.rule = [](const data::Record& r) { return r.text(BYG::BYGNING_NR).trimmed() != "9999"; };
    auto* list = new BrowseWindow(c, desc);
    list->show();
    ASSERT_EQ(list->model().rowCount(), 3);
    list->insertButton()->click();
    settle();
    ASSERT_EQ(forms.size(), 1);
    // The stub form stores nothing, so the test inserts the row in its place, while the form is
    // still open. The answer must come after the insert, as it is what makes the list read again.
    data::FileManager& byg = c->data().file(Tables::Bygning);
    byg.prime();
    byg.record().set(BYG::BYGNING_NR, QStringLiteral("9999"));
    ASSERT_EQ(byg.insert(), data::Result::Ok);
    forms[0]->answer(Completed);
    settle();
    EXPECT_EQ(list->model().rowCount(), 3);
    EXPECT_EQ(list->model().recordAt(2).text(BYG::BYGNING_NR), "1002");
    list->close();
    settle();
}

// A list called to choose opens at the row its caller names; used any other way, or named nothing, it opens
// at its first row.
TEST_F(BrowseTest, AListCalledToChooseOpensAtTheCallersRecord)
{
    auto c = newContext();
    addBuildings(*c, 3 * KeyListModel::kPage);
    BrowseSpec desc = buildings();
    // The list looks up its opening row from the building number in the caller's record buffer, by
    // the same key that orders it.
    desc.openAt = callersRecord(Tables::Bygning, BYG::BYGNING_KEY1, {BYG::BYGNING_NR});
    const struct {
        quint8 request;
        QString named;
        QString opensAt;
    } cases[] = {{Select, "1120", "1120"}, {Select, "", "1000"}, {NoRequest, "1120", "1000"}};
    for (const auto& with : cases) {
        // The buffer outlives each pass and is also what addBuildings() filled, so it is emptied
        // before the caller's building is set.
        c->record(Tables::Bygning).clear();
        c->record(Tables::Bygning).set(BYG::BYGNING_NR, with.named);
        auto* list = call(c, with.request, desc);
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list->currentRecord(), nullptr);
        EXPECT_EQ(list->currentRecord()->text(BYG::BYGNING_NR), with.opensAt)
            << "request " << int(with.request) << ", caller names '" << with.named.toStdString() << "'";
        // The rows past it are there to move on to, as in any list.
        QTest::keyClick(list->table(), Qt::Key_Down);
        EXPECT_EQ(list->currentRecord()->text(BYG::BYGNING_NR), QString::number(with.opensAt.toInt() + 1));
        list->close();
        settle();
    }
}

// "Ny", "Endre" and "Slett" follow the description's rules after every read and every move, and never
// beyond what the form allows.
TEST_F(BrowseTest, TheUpdateButtonsFollowTheDescriptionsRulesAtEveryReadAndMove)
{
    auto c = newContext();
    addBuildings(*c, 4);
    bool mayInsert = false;
    BrowseSpec desc = buildings();
    desc.insertWhen = [&](const data::Record*) { return mayInsert; };
    // The rule gets null when there is no row to stand on, so it must test the pointer before
    // reading from it.
    desc.changeWhen = [](const data::Record* row) { return row && row->text(BYG::BYGNING_NR) != "1001"; };
    desc.deleteWhen = [](const data::Record* row) { return row != nullptr; };
    auto* list = new BrowseWindow(c, desc);
    list->show();
    settle();
    EXPECT_FALSE(list->insertButton()->isEnabled());
    EXPECT_TRUE(list->changeButton()->isEnabled()) << "on 1000";
    QTest::keyClick(list->table(), Qt::Key_Down);
    EXPECT_FALSE(list->changeButton()->isEnabled()) << "on 1001";
    EXPECT_TRUE(list->deleteButton()->isEnabled());
    QTest::keyClick(list->table(), Qt::Key_Down);
    EXPECT_TRUE(list->changeButton()->isEnabled()) << "on 1002";
    // Setting the flag does nothing by itself; the rule is asked again when refresh() reads the
    // rows.
    mayInsert = true;
    list->refresh();
    EXPECT_TRUE(list->insertButton()->isEnabled()) << "asked again at the read";

    // A form not registered leaves the list for looking, whatever the rules say.
    desc.form = Callee(ui::ProcedureId{"NotRegistered"});
    // This list opens on 1000, where all three rules now say yes, so the buttons can be disabled
    // only because of the form.
    auto* looking = new BrowseWindow(c, desc);
    for (QPushButton* b : {looking->insertButton(), looking->changeButton(), looking->deleteButton()})
        EXPECT_FALSE(b->isEnabled());
    for (BrowseWindow* w : {list, looking})
        w->close();
    settle();
}

// A list opens a form on the row as it is stored when the user asks for it, not as the list read it: the name
// another station gave the row since is what the form gets, by "Endre" and by a double click alike; a row
// another station deleted since is told, by "Endre" and "Slett" alike, and opens no form.
TEST_F(BrowseTest, AFormOpenedOnARowGetsTheRowAsStoredNow)
{
    addBuildings(*newContext(), 3);
    auto c = newContext();
    std::optional<data::Record> given;
    BrowseSpec desc = buildings();
    desc.form = [this, &given](std::shared_ptr<Context> fc) -> QCoro::Task<> {
        // Copied as the form opens, so the check sees the row as the form received it, whatever
        // happens to the buffer later.
        given = fc->record(Tables::Bygning);
        auto* form = new StubForm(fc);
        forms.append(form);
        co_await form->runModal();
    };
    auto* list = new BrowseWindow(c, desc);
    list->show();
    const struct {
        const char* name;
        bool doubleClick;
    } ways[] = {{"Endre", false}, {"a double click", true}};
    const auto open = [&](bool doubleClick) {
        if (doubleClick) {
            QWidget* view = list->table()->viewport();
            // The point is in the viewport's own coordinates, which is why the viewport and not
            // the table gets the clicks.
            const QPoint at = list->table()->visualRect(list->model().index(list->currentRow(), 1)).center();
            QTest::mouseClick(view, Qt::LeftButton, {}, at);
            QTest::mouseDClick(view, Qt::LeftButton, {}, at);
        } else {
            QTest::mouseClick(list->changeButton(), Qt::LeftButton);
        }
        settle();
    };
    int renamed = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        list->setCurrentRow(0);
        const qint64 position = list->currentRecord()->position;
        // A new name for each way, "Omdøpt 1" and then "Omdøpt 2", so the second cannot pass on
        // what the first one read.
        const QString name = QStringLiteral("Omdøpt %1").arg(++renamed);
        ASSERT_TRUE(
            test::OtherStation(c->data().file(Tables::Bygning)).change(position, BYG::BYGGNAVN.field, name));
        forms.clear();
        given.reset();
        open(way.doubleClick);
        ASSERT_EQ(forms.size(), 1);
        ASSERT_TRUE(given);
        EXPECT_EQ(given->position, position);
        EXPECT_EQ(given->text(BYG::BYGGNAVN).trimmed(), name);
        forms.front()->answer(Cancelled);
        settle();
    }

    // "Endre" and "Slett" on a row another station deleted since.
    for (QPushButton* button : {list->changeButton(), list->deleteButton()}) {
        SCOPED_TRACE(button->text().toStdString());
        // Row 1 is 1001 in the first pass and, as the list has read again without it, 1002 in the
        // second. Three buildings are thus the fewest that leave a row to stand on at the end.
        list->setCurrentRow(1);
        const qint64 gone = list->currentRecord()->position;
        ASSERT_TRUE(test::OtherStation(c->data().file(Tables::Bygning)).remove(gone));
        forms.clear();
        script.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        EXPECT_TRUE(forms.isEmpty()) << "no form on a row that is gone";
        // Exactly one message, the one about the deleted row: "Slett" must find that the row is
        // gone before it asks for any confirmation.
        ASSERT_EQ(script.asked().size(), 1);
        // Told as deleted elsewhere, naming the register as every file message does: no file of its own, and
        // no word of changes, for nothing was changed.
        const QString told = script.asked().front().text;
        EXPECT_TRUE(told.startsWith("Posten er slettet på en annen stasjon etter at du leste den!|"))
            << told.toStdString();
        EXPECT_FALSE(told.contains("Endringene")) << told.toStdString();
        EXPECT_TRUE(told.contains("Register: ")) << told.toStdString();
        EXPECT_FALSE(told.contains(".tps")) << told.toStdString();
        EXPECT_EQ(list->model().rowOf(gone), -1) << "the list reads again without the row";
        EXPECT_NE(list->currentRecord(), nullptr) << "and stands on a row beside it";
    }
    list->close();
    settle();
}
