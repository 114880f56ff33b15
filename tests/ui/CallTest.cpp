#include "ui/Call.h"
#include "data/Fields.h"
#include "platform/core/ScriptedMessageBox.h"
#include "tests/support/AllRights.h"
#include "tests/support/DatasetContext.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TempDataset.h"
#include "tests/support/WindowFixture.h"
#include "ui/BrowseWindow.h"
#include "ui/Choose.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureRegistry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace eira;
using namespace eira::ui;

using eira::test::settle;

namespace {

// Ids of the test's own: the kit knows a procedure only by its id's name.
constexpr ProcedureId kList{"BrowTestList"};
constexpr ProcedureId kLookupList{"BrowTestLookup"};

// A lambda written into the call would be destroyed twice by GCC 12; the call refuses it at compile time.
static_assert(!requires(std::shared_ptr<Context> c) {
    call(
        c, [](std::shared_ptr<Context>) -> QCoro::Task<> { co_return; }, Change);
});
static_assert(requires(std::shared_ptr<Context> c, const Context::Procedure& named) {
    call(c, named, Change);
    call(c, kList, Change);
});

// Lists and forms called as the program calls them, on a dataset on disk.
class CallTest : public ::testing::Test {
protected:
    // Every user may do everything, as the shell would have filled the slot.
    test::AllRights allRights_;

    CallTest() : context(test::contextOn(dataset)), installed_(script) {}
    ~CallTest() override
    {
        // The ids this test gave procedures of its own are free again for the next.
        for (ProcedureId id : {kList, kLookupList})
            registerProcedure(id, {});
    }

    BrowseSpec buildings()
    {
        BrowseSpec desc;
        desc.procedure = ui::ProcedureId{"BrowTest"};
        desc.table = Tables::Bygning;
        desc.orders = {{"Nummer", BYG::BYGNING_KEY1}};
        desc.columns = {{BYG::BYGNING_NR, "Nr", "@s11", 40}};
        return desc;
    }

    test::TempDataset dataset;
    platform::ScriptedMessageBox script;
    std::shared_ptr<Context> context;

private:
    platform::ScopedMessageBox installed_;
};

// A procedure that notes its request, calls the next (if any) and answers as told.
struct Step {
    QList<quint8>& seen;
    quint8 answer;
    std::optional<quint8> inner;
};

QCoro::Task<> stepProcedure(std::shared_ptr<Context> c, Step step)
{
    step.seen << c->request();
    if (step.inner) {
        const Context::Procedure next = [&seen = step.seen](std::shared_ptr<Context> c) {
            return stepProcedure(std::move(c), {seen, Cancelled, std::nullopt});
        };
        const quint8 answer = co_await call(c, next, *step.inner);
        step.seen << answer << c->request();
    }
    c->answer(step.answer);
}

// Awaits a call as a calling window would and leaves the answer where the test reads it.
QCoro::Task<> callInto(std::shared_ptr<Context> c, Callee callee, quint8 request, quint8* answer)
{
    *answer = co_await call(std::move(c), std::move(callee), request);
}

} // namespace

TEST_F(CallTest, TheCalleeRunsWithItsRequestAndTheCallerGetsItsOwnBackWithTheAnswer)
{
    QList<quint8> seen;
    quint8 outerAnswer = 0;
    const Context::Procedure outer = [&](std::shared_ptr<Context> c) {
        return stepProcedure(std::move(c), {seen, Completed, Select});
    };
    callInto(context, outer, Change, &outerAnswer);
    // The outer ran with Change, its callee with Select, which answered Cancelled; the outer has Change
    // again.
    EXPECT_EQ(seen, (QList<quint8>{Change, Select, Cancelled, Change}));
    EXPECT_EQ(outerAnswer, Completed);
    EXPECT_EQ(context->response(), Completed);
    EXPECT_EQ(context->request(), NoRequest) << "the caller outside any call has none";
}

TEST_F(CallTest, CallsThatEndOutOfOrderLeaveTheRequestOfTheOneStillRunning)
{
    // Windows that are not modal to each other may close in any order.
    QList<QPointer<ProcedureWindow>> windows;
    const Context::Procedure open = [&windows](std::shared_ptr<Context> c) -> QCoro::Task<> {
        auto* window = new ProcedureWindow(c, ui::ProcedureId{"Vindu"});
        windows << window;
        co_await window->run();
    };
    quint8 first = 0, second = 0;
    callInto(context, open, Change, &first);
    callInto(context, open, Select, &second);
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(context->request(), Select);
    windows[0]->close();
    settle();
    EXPECT_EQ(context->request(), Select) << "the second call still runs";
    windows[1]->close();
    settle();
    EXPECT_EQ(context->request(), NoRequest);
}

TEST_F(CallTest, AnIdNobodyRegisteredAnswersCancelledAndStartsNothing)
{
    registerProcedure(kList, {});
    const int before = Context::alive();
    quint8 answer = 0;
    callInto(context, kList, Select, &answer);
    EXPECT_EQ(answer, Cancelled);
    EXPECT_EQ(context->response(), Cancelled);
    EXPECT_FALSE(start(kList));
    settle();
    EXPECT_EQ(Context::alive(), before);

    bool ran = false;
    registerProcedure(kList, [&](std::shared_ptr<Context> c) -> QCoro::Task<> {
        ran = true;
        c->answer(Completed);
        co_return;
    });
    callInto(context, kList, Select, &answer);
    EXPECT_TRUE(ran);
    EXPECT_EQ(answer, Completed);
}

// The kit names a context after the dataset current when it is made: a started list after the dataset
// it starts on, and it keeps those files when the user changes dataset before it reads.
TEST_F(CallTest, AStartedContextHasTheFilesOfTheDatasetCurrentWhenItStarts)
{
    const test::TempDataset other;
    const test::TempDataset* current = &dataset;
    struct Uninstalled {
        ~Uninstalled() { setFileNaming({}); }
    } uninstalled;
    setFileNaming([&current](data::DataLayer& layer) {
        layer.Sett_filnavn({current->dataDir(), current->commonDir(), current->invoiceDir(),
                            current->assignmentDir(), current->programDir()});
    });
    QList<std::shared_ptr<Context>> started;
    const Context::Procedure list = [&started](std::shared_ptr<Context> c) -> QCoro::Task<> {
        started << std::move(c);
        co_return;
    };
    Context::start(list);
    settle();
    current = &other;
    Context::start(list);
    settle();
    ASSERT_EQ(started.size(), 2);
    EXPECT_EQ(started[0]->data().fileName(Tables::Bygning.id), dataset.dataDir() + "/Bygning.tps");
    EXPECT_EQ(started[0]->data().fileName(Tables::Rapport.id), dataset.programDir() + "/Rapport.tps");
    EXPECT_EQ(started[1]->data().fileName(Tables::Bygning.id), other.dataDir() + "/Bygning.tps");
}

TEST_F(CallTest, AChildListKeepsItsOwnModeAndLeavesTheAnswerToItsWindow)
{
    data::FileManager& byg = context->data().file(Tables::Bygning);
    for (const char* nr : {"1", "2"}) {
        byg.prime();
        byg.record().set(BYG::BYGNING_NR, nr);
        ASSERT_EQ(byg.insert(), data::Result::Ok);
    }
    BrowseWindow* parent = nullptr;
    BrowseWindow* child = nullptr;
    BrowseWindow* viewChild = nullptr;
    const Context::Procedure select = [&](std::shared_ptr<Context> c) -> QCoro::Task<> {
        parent = new BrowseWindow(c, buildings());
        BrowseSpec inner = buildings();
        inner.procedure = ui::ProcedureId{"BrowTestBarn"};
        inner.form = Context::Procedure([](std::shared_ptr<Context>) -> QCoro::Task<> { co_return; });
        child = new BrowseWindow(c, inner, parent, NoRequest);
        viewChild = new BrowseWindow(c, inner, parent, View);
        co_await parent->runModal();
    };
    quint8 answer = 0;
    callInto(context, select, Select, &answer);
    settle();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->mode(), Select);
    EXPECT_NE(parent->selectButton(), nullptr);
    EXPECT_EQ(child->mode(), NoRequest) << "a list inside a select list is not a select list";
    EXPECT_EQ(child->selectButton(), nullptr);
    EXPECT_TRUE(child->isChildList());

    viewChild->setCurrentRow(0);
    viewChild->changeButton()->click();
    settle();
    EXPECT_EQ(context->response(), 0) << "a child list's refusal is no answer to the caller";
    parent->setCurrentRow(1);
    parent->selectButton()->click();
    settle();
    EXPECT_EQ(answer, Completed);
    EXPECT_EQ(context->record(Tables::Bygning).text(BYG::BYGNING_NR), "2");
}

// Esc leaves a list opened to choose from, choosing nothing, wherever the focus is in it; a list opened to
// work in stays.
TEST_F(CallTest, EscLeavesAListOpenedToChooseFrom)
{
    data::FileManager& byg = context->data().file(Tables::Bygning);
    byg.prime();
    byg.record().set(BYG::BYGNING_NR, "1");
    ASSERT_EQ(byg.insert(), data::Result::Ok);
    for (const quint8 request : {quint8(Select), quint8(NoRequest)}) {
        SCOPED_TRACE(int(request));
        QPointer<BrowseWindow> list;
        const Context::Procedure open = [&](std::shared_ptr<Context> c) -> QCoro::Task<> {
            list = new BrowseWindow(c, buildings());
            co_await list->runModal();
        };
        quint8 answer = 0;
        callInto(context, open, request, &answer);
        settle();
        ASSERT_FALSE(list.isNull());
        list->setCurrentRow(0);
        QTest::keyClick(list->table(), Qt::Key_Escape);
        settle();
        if (request == Select) {
            EXPECT_TRUE(list.isNull() || !list->isVisible());
            EXPECT_EQ(answer, Cancelled);
        } else {
            ASSERT_FALSE(list.isNull());
            EXPECT_TRUE(list->isVisible());
            list->close();
            settle();
        }
    }
}

TEST_F(CallTest, UpdatesAndLookupsWhoseProcedureIsNotRegisteredAreDisabled)
{
    registerProcedure(kList, {});
    registerProcedure(kLookupList, {});
    for (bool registered : {false, true}) {
        if (registered) {
            const Context::Procedure nothing = [](std::shared_ptr<Context>) -> QCoro::Task<> { co_return; };
            registerProcedure(kList, nothing);
            registerProcedure(kLookupList, nothing);
        }
        BrowseSpec desc = buildings();
        desc.form = kList; // any id will do: only whether it is registered counts
        auto* list = new BrowseWindow(context, desc);
        for (QPushButton* b : {list->insertButton(), list->changeButton(), list->deleteButton()}) {
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->isEnabled(), registered) << b->text().toStdString();
        }
        list->changeRecord(); // a double click reaches it all the same: nothing happens
        settle();
        list->close();

        FormSpec form;
        form.procedure = ui::ProcedureId{"FormBygning"};
        form.table = Tables::Bygning;
        QToolButton* dots = nullptr;
        form.build = [&](FormWindow& f) {
            QLineEdit* postal = f.addEntry("Postnr:", BYG::PNR, "@s4");
            f.addLookup(postal, BYG::PNR,
                        {Tables::Postadresser, P_A::POSTADRESSE_KEY1, P_A::POSTNUMMER, kLookupList});
            dots = postal->parentWidget()->findChild<QToolButton*>();
        };
        const Context::Procedure procedure = [form](std::shared_ptr<Context> c) {
            return FormWindow::run(std::move(c), form);
        };
        call(context, procedure, Insert);
        settle();
        ASSERT_NE(dots, nullptr);
        EXPECT_EQ(dots->isEnabled(), registered);
        static_cast<FormWindow*>(dots->window())->cancel();
        settle();
    }
}

TEST_F(CallTest, AFormBuiltFromItsDescriptionKeepsWhatItsHooksHoldIntactThroughTheAwait)
{
    // What the hooks of a form hold is made and destroyed exactly once, however the form procedure awaits.
    static int made = 0;
    static int destroyed = 0;
    struct Held {
        Held() { ++made; }
        Held(const Held&) { ++made; }
        Held(Held&&) noexcept { ++made; }
        ~Held() { ++destroyed; }
    };
    made = destroyed = 0;
    FormWindow* opened = nullptr;
    {
        const Context::Procedure procedure = [&opened](std::shared_ptr<Context> c) -> QCoro::Task<> {
            FormSpec desc;
            desc.procedure = ui::ProcedureId{"FormBygning"};
            desc.table = Tables::Bygning;
            desc.build = [held = Held(), &opened](FormWindow& f) { opened = &f; };
            co_await FormWindow::run(std::move(c), std::move(desc));
        };
        call(context, procedure, Insert);
        settle();
        ASSERT_NE(opened, nullptr);
        opened->cancel();
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_GT(made, 0);
    EXPECT_EQ(destroyed, made);
}

namespace {

QCoro::Task<> windowThenNote(std::shared_ptr<Context> c, QPointer<ProcedureWindow>* window, int* after)
{
    auto* w = new ProcedureWindow(std::move(c), ui::ProcedureId{"Test"});
    *window = w;
    co_await w->run();
    ++*after;
}

} // namespace

TEST_F(CallTest, AProcedureGoesOnWhenItsWindowIsDeletedAsItCloses)
{
    // Closed and deleted at once, and deleted without closing (as the workspace deletes its windows).
    for (const bool closeFirst : {true, false}) {
        QPointer<ProcedureWindow> window;
        int after = 0;
        QCoro::Task<> task = windowThenNote(context, &window, &after);
        ASSERT_NE(window, nullptr);
        settle();
        if (closeFirst)
            window->close();
        delete window;
        settle();
        EXPECT_EQ(after, 1) << "what follows the window runs once, close first: " << closeFirst;
    }
}

TEST_F(CallTest, AModalWindowDeletedWithoutClosingGivesItsCallerBack)
{
    auto* caller = new ProcedureWindow(context, ui::ProcedureId{"Caller"});
    caller->show();
    QPointer<ProcedureWindow> modal;
    int after = 0;
    const Context::Procedure procedure = [&modal, &after](std::shared_ptr<Context> c) -> QCoro::Task<> {
        auto* w = new ProcedureWindow(std::move(c), ui::ProcedureId{"Modal"});
        modal = w;
        co_await w->runModal();
        ++after;
    };
    call(context, procedure, Change);
    settle();
    ASSERT_NE(modal, nullptr);
    EXPECT_FALSE(caller->isEnabled()) << "the caller waits for the modal window";
    delete modal.data(); // as the workspace deletes its windows
    settle();
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(caller->isEnabled());
    EXPECT_EQ(context->windows(), QList<QWidget*>{caller});
    caller->close();
    settle();
}

// A report's question and its preview follow one another: the window that asked for them is in front again,
// its control with the focus, once the last has closed, also where the window system gave another
// register's window the focus between them.
TEST_F(CallTest, TheWindowThatOpenedAQuestionAndAPreviewIsInFrontWhenTheyClose)
{
    auto* other = new ProcedureWindow(test::contextOn(dataset), ui::ProcedureId{"Other"});
    auto* otherEntry = new QLineEdit(other);
    other->show();
    auto* caller = new ProcedureWindow(context, ui::ProcedureId{"Caller"});
    auto* print = new QPushButton("Skriv ut", caller);
    caller->show();
    QApplication::setActiveWindow(caller);
    ASSERT_TRUE(QTest::qWaitForWindowActive(caller));
    print->setFocus();
    QPointer<ProcedureWindow> question, preview;
    const Context::Procedure report = [&](std::shared_ptr<Context> c) -> QCoro::Task<> {
        auto* q = new ProcedureWindow(c, ui::ProcedureId{"Rapportvalg"});
        question = q;
        co_await q->runModal();
        // The window system hands the focus to the other window as the question goes.
        QApplication::setActiveWindow(other);
        otherEntry->setFocus();
        auto* p = new ProcedureWindow(c, ui::ProcedureId{"Preview"});
        preview = p;
        co_await p->runModal();
    };
    call(context, report, NoRequest);
    ASSERT_TRUE(test::settleUntil([&] { return question && question->isVisible(); }));
    question->close();
    ASSERT_TRUE(test::settleUntil([&] { return preview && preview->isVisible(); }));
    preview->close();
    EXPECT_TRUE(
        test::settleUntil([&] { return QApplication::activeWindow() == caller && print->hasFocus(); }));
    other->close();
    caller->close();
    settle();
}

TEST_F(CallTest, AWindowsCallPrimesEachRecordInTurnAndLeavesTheCallersBufferAsItWas)
{
    QStringList seen;
    QPointer<BrowseWindow> window = new BrowseWindow(context, buildings());
    registerProcedure(kList, [&](std::shared_ptr<Context> c) -> QCoro::Task<> {
        seen << c->record(Tables::Bygning).text(BYG::BYGNING_NR).trimmed();
        c->record(Tables::Bygning).set(BYG::BYGNING_NR, "endret");
        if (seen.size() == 2 && window)
            window->close(); // the window goes while its calls run: the rest are not made
        c->answer(seen.size() == 1 ? Completed : Cancelled);
        co_return;
    });
    context->record(Tables::Bygning).set(BYG::BYGNING_NR, "egen");
    std::vector<data::Record> primed;
    for (const char* nr : {"1", "2", "3"}) {
        primed.emplace_back(context->data().file(Tables::Bygning).table());
        primed.back().set(BYG::BYGNING_NR, nr);
    }
    std::optional<quint8> last;
    callFrom(window, kList, Insert, primed, [&](quint8 answer) { last = answer; });
    settle();
    EXPECT_EQ(seen, QStringList({"1", "2"}));
    EXPECT_EQ(last, Cancelled) << "the last call's answer, told although the window is gone";
    EXPECT_EQ(context->record(Tables::Bygning).text(BYG::BYGNING_NR).trimmed(), "egen");
}
