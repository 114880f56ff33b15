/*
 * Checks what a form's rows can hold beside a plain entry: further entries, buttons that pick from
 * a list, buttons that compute, and rows that scroll when the screen is too low. The fixture opens
 * a form from a layout function, and the tests then type, click and compare the controls with the
 * form's record. A pick's list is a small procedure that notes how it was called, writes its
 * choice to the context's record and answers at once, so no list window is involved. The caller's
 * own buffer and answer must come through such a call unchanged, and several tests plant values
 * there first to see that.
 */
#include "data/Fields.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Windows.h"
#include "tests/ui/FormKitFixture.h"
#include "ui/Call.h"
#include "ui/Choose.h"
#include "ui/FormWindow.h"
#include "ui/RightJustified.h"

#include <gtest/gtest.h>

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

using namespace eira;
using namespace eira::ui;

using eira::test::formControl;
using eira::test::settle;
using eira::test::typeInto;

namespace {

// An id the test never registers: the kit knows a procedure only by its id's name.
constexpr ProcedureId kUnregisteredList{"BrowTestPostal"};

// A form's rows of several entries, its pick and compute buttons and the typed choice from a list; the lists
// chosen from are the test's own procedures.
class FormRowsTest : public test::FormKitFixture {
protected:
    // A postal code list that records what it was primed with and chooses `choice` (none: closed without).
    Callee postalList(std::optional<QString> choice)
    {
        // The captures live in the stored procedure and not in the coroutine's frame. The body has
        // no co_await, so it does not wait between reading them and its end; a wait added here
        // would need the procedure kept alive meanwhile.
        return Context::Procedure([this, choice](std::shared_ptr<Context> c) -> QCoro::Task<> {
            primedWith << c->record(Tables::Postadresser).text(P_A::POSTNUMMER);
            requests << c->request();
            if (choice) {
                // Cleared first, so that the chosen record holds the two fields set here and
                // nothing left from the priming.
                data::Record& r = c->record(Tables::Postadresser);
                r.clear();
                r.set(P_A::POSTNUMMER, *choice);
                r.set(P_A::POSTSTED, QStringLiteral("STED ") + *choice);
            }
            // The answer is what tells the caller whether to use the record: after Cancelled it
            // still holds the priming values, which are not a choice.
            c->answer(choice ? Completed : Cancelled);
            co_return;
        });
    }
    Pick postalPick(std::optional<QString> choice)
    {
        // Each pair names the form's field first and the list's second, for priming and taking
        // alike. With choice 5003, `take` brings 5003 into PNR and `takeWith` then fills ADRESSE2
        // with "STED 5003", a field the pairs do not cover.
        return {.list = postalList(choice),
                .table = Tables::Postadresser,
                .tip = "Tabell postadresser",
                .prime = {{BYG::PNR, P_A::POSTNUMMER}},
                .take = {{BYG::PNR, P_A::POSTNUMMER}},
                .takeWith = [](data::Record& own, const data::Record& chosen) {
                    own.set(BYG::ADRESSE2, chosen.value(P_A::POSTSTED));
                }};
    }

    // Gets one entry for each run of the list, so its size also tells how often the list was
    // opened.
    QStringList primedWith;
    QList<quint8> requests;
};

} // namespace

TEST_F(FormRowsTest, EntriesBesideAnotherShareItsRowAndAreFoundByTheirFields)
{
    QLineEdit* value = nullptr;
    QLineEdit* index = nullptr;
    QLineEdit* date = nullptr;
    FormWindow* form = open(Insert, [&](FormWindow& f) {
        value = f.addEntry("Teknisk verdi:", BYG::TEKNISK_VERDI, {.picture = "@n14B", .tip = "Verdien"});
        // Both further entries are hung on the first one, not on each other, and still stand in
        // the order they were added.
        index = f.addEntryBeside(value, "Indeks:", BYG::TEKNISK_VERDI_INDEKS, {.picture = "@n5.1B"});
        date = f.addEntryBeside(value, "Dato:", BYG::TEKNISK_VERDI_DATO, {.picture = "@d5B"});
    });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(value->toolTip(), "Verdien");
    EXPECT_EQ(form->control(BYG::TEKNISK_VERDI), value);
    EXPECT_EQ(form->control<QLineEdit>(BYG::TEKNISK_VERDI_INDEKS), index);
    EXPECT_EQ(form->control<QLineEdit>(BYG::TEKNISK_VERDI_DATO), date);
    EXPECT_EQ(form->control(BYG::GAB_NR), nullptr) << "a field the form does not show";
    EXPECT_EQ(formControl(form, "Indeks:"), nullptr) << "no row of its own";
    EXPECT_EQ(index->parentWidget(), value->parentWidget());
    QStringList prompts;
    // The labels are looked up in the widget the three entries share. The first entry's prompt is
    // not among them, as it labels the row itself.
    for (QLabel* l : value->parentWidget()->findChildren<QLabel*>())
        prompts << l->text();
    EXPECT_EQ(prompts, (QStringList{"Indeks:", "Dato:"}));

    // Typed with a decimal comma and read back from the record as the number 112.5.
    typeInto(index, "112,5");
    EXPECT_DOUBLE_EQ(form->record().real(BYG::TEKNISK_VERDI_INDEKS), 112.5) << "bound like any entry";
    // Setting the record does not redraw the entry, so the controls are refreshed before the text
    // is read.
    form->record().set(BYG::TEKNISK_VERDI_DATO, 0);
    form->refreshControls();
    EXPECT_EQ(date->text(), "") << "its own picture: blank when zero";
}

TEST_F(FormRowsTest, APickPrimesTheListFromTheFormAndTakesTheChoice)
{
    QLineEdit* postal = nullptr;
    QToolButton* pick = nullptr;
    FormWindow* form = open(Insert, [&](FormWindow& f) {
        postal = f.addEntry("Postnr:", BYG::PNR);
        pick = f.addPick(postal, postalPick(QStringLiteral("5003")));
    });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(pick->text(), "...");
    EXPECT_EQ(pick->toolTip(), "Tabell postadresser");
    ASSERT_TRUE(pick->isEnabled());
    // The list of this table in the caller's buffer, and the caller's last response, stay as they were.
    context->record(Tables::Postadresser).set(P_A::POSTNUMMER, "0001");
    // The list will answer Completed and write 5003, so Cancelled and 0001 are values that would
    // be seen to change if the call leaked into the caller's context.
    context->answer(Cancelled);

    postal->setFocus();
    // No Enter and no editingFinished follow: 0150 stands in the entry but has not been accepted
    // when the button is clicked. The list must be primed with it all the same.
    QTest::keyClicks(postal, "0150");
    pick->click();
    settle();
    EXPECT_EQ(primedWith, QStringList{"0150"}) << "what was being typed is taken over first";
    EXPECT_EQ(requests, QList<quint8>{Select});
    EXPECT_EQ(form->record().text(BYG::PNR), "5003");
    EXPECT_EQ(form->record().text(BYG::ADRESSE2), "STED 5003");
    EXPECT_EQ(postal->text(), "5003") << "shown afresh";
    EXPECT_EQ(context->record(Tables::Postadresser).text(P_A::POSTNUMMER), "0001");
    EXPECT_EQ(context->response(), Cancelled);
}

TEST_F(FormRowsTest, APickClosedWithoutAChoiceChangesNothingAndGivesTheEntryTheFocus)
{
    QLineEdit* postal = nullptr;
    QToolButton* pick = nullptr;
    FormWindow* form = open(Insert, [&](FormWindow& f) {
        postal = f.addEntry("Postnr:", BYG::PNR);
        f.addEntry("Adresse 2:", BYG::ADRESSE2);
        pick = f.addPick(postal, postalPick(std::nullopt));
    });
    ASSERT_NE(form, nullptr);
    typeInto(postal, "0150");
    form->activateWindow();
    // The focus is moved off the entry first; otherwise finding it there at the end would prove
    // nothing.
    pick->setFocus();
    pick->click();
    settle();
    EXPECT_EQ(primedWith.size(), 1);
    EXPECT_EQ(form->record().text(BYG::PNR), "0150");
    // The list was primed with 0150 and closed, so neither the pairs nor `takeWith` may run; a
    // place name here would mean that they had.
    EXPECT_EQ(form->record().text(BYG::ADRESSE2), "");
    EXPECT_EQ(form->focusWidget(), postal);
}

TEST_F(FormRowsTest, APickIsDisabledWithoutItsListAndInAFormThatWritesNothingUnlessTheValueIsTheUsers)
{
    add(Tables::Bygning, {{BYG::BYGNING_NR, "1"}});
    fetchBuilding("1");
    // A pick is enabled when its list is registered and either the form writes or `anyMode` is
    // set. View with a registered list is thus off without `anyMode` and on with it, while an
    // unregistered list keeps the button off in both Change and View.
    const struct {
        quint8 request;
        bool registered;
        bool anyMode;
        bool enabled;
    } cases[] = {
        {Change, true, false, true}, {Change, false, false, false}, {View, true, false, false},
        {View, true, true, true},    {Delete, true, false, false},  {View, false, true, false},
    };
    for (const auto& c : cases) {
        QToolButton* pick = nullptr;
        open(c.request, [&](FormWindow& f) {
            Pick p = postalPick(std::nullopt);
            if (!c.registered)
                p.list = kUnregisteredList; // no library registers its windows in these tests
            p.anyMode = c.anyMode;
            pick = f.addPick(f.addEntry("Postnr:", BYG::PNR), std::move(p));
        });
        ASSERT_NE(pick, nullptr);
        EXPECT_EQ(pick->isEnabled(), c.enabled) << int(c.request) << c.registered << c.anyMode;
        // Closes this case's form, so that the next case does not open on top of it.
        test::closeWindowsLeftOpen();
    }
}

// Whether the form shows the typed code again as it takes it (a right-justified code) or leaves it as typed,
// the code the user typed is looked up when he leaves it.
TEST_F(FormRowsTest, ACheckedPickOpensItsListOnlyForAValueNotFound)
{
    // 0150 is the one code stored, so it alone is found by the check; 9999 is not.
    add(Tables::Postadresser, {{P_A::POSTNUMMER, "0150"}, {P_A::POSTSTED, "OSLO"}});
    for (const bool justified : {false, true}) {
        SCOPED_TRACE(justified ? "right-justified" : "as typed");
        // Both passes share the fixture, so the runs noted in the first would spoil the counts of
        // the second.
        primedWith.clear();
        QLineEdit* postal = nullptr;
        FormWindow* form = open(Insert, [&](FormWindow& f) {
            postal = f.addEntry("Postnr:", BYG::PNR);
            if (justified)
                f.justifyRight(postal, RightJustified({4}));
            Pick p = postalPick(QStringLiteral("5003"));
            p.check = P_A::POSTADRESSE_KEY1;
            // Decides what counts as no code at all. A single space is not in the table either,
            // and without this test it would open the list.
            p.blank = [](const data::Record& own) { return own.text(BYG::PNR).trimmed().isEmpty(); };
            f.addPick(postal, std::move(p));
        });
        ASSERT_NE(form, nullptr);
        // Uses key presses because setText does not count as editing by the user. The old text is
        // deleted first, and editingFinished is sent by hand as the focus does not leave the
        // entry.
        const auto accept = [&](const QString& text) {
            postal->selectAll();
            QTest::keyClick(postal, Qt::Key_Delete);
            QTest::keyClicks(postal, text);
            emit postal->editingFinished();
            settle();
        };
        accept("0150");
        EXPECT_TRUE(primedWith.isEmpty()) << "found";
        EXPECT_EQ(form->record().text(BYG::PNR), "0150");
        accept(" ");
        EXPECT_TRUE(primedWith.isEmpty()) << "blank";
        // Not stored, so the list opens, primed with 9999, and its choice 5003 replaces what was
        // typed.
        accept("9999");
        EXPECT_EQ(primedWith, QStringList{"9999"});
        EXPECT_EQ(form->record().text(BYG::PNR), "5003");
        // Accepted again as it is shown, the entry asks nothing.
        emit postal->editingFinished();
        settle();
        // 5003 is not stored in the table either, so a second check would have opened the list
        // again and made this 2.
        EXPECT_EQ(primedWith.size(), 1);
        test::closeWindowsLeftOpen();
    }
}

TEST_F(FormRowsTest, ChooseGivesTheChoiceAndLeavesTheCallersBufferAndAnswer)
{
    context->record(Tables::Postadresser).set(P_A::POSTNUMMER, "0001");
    // The second list answers Cancelled, so that case shows whether the caller's Completed is put
    // back; the first answers Completed itself and could not tell.
    context->answer(Completed);
    // A copy, so clearing it and setting 0150 leaves 0001 in the context's own buffer.
    data::Record prime = context->record(Tables::Postadresser);
    prime.clear();
    prime.set(P_A::POSTNUMMER, "0150");
    const struct {
        Callee list;
        std::optional<QString> chosen;
    } cases[] = {
        {postalList(QStringLiteral("5003")), QStringLiteral("5003")},
        {postalList(std::nullopt), std::nullopt},
        {Callee(kUnregisteredList), std::nullopt},
    };
    for (const auto& c : cases) {
        // choose is a coroutine; waitFor keeps events running until it has finished and then gives
        // its result.
        QCoro::Task<std::optional<data::Record>> running = choose(context, c.list, prime);
        const std::optional<data::Record> chosen = QCoro::waitFor(running);
        ASSERT_EQ(chosen.has_value(), c.chosen.has_value());
        if (chosen) {
            EXPECT_EQ(chosen->text(P_A::POSTNUMMER), *c.chosen);
        }
        EXPECT_EQ(context->record(Tables::Postadresser).text(P_A::POSTNUMMER), "0001");
        EXPECT_EQ(context->response(), Completed);
    }
    // Three cases but two entries: an unregistered list gives no choice without anything being
    // run.
    EXPECT_EQ(primedWith, (QStringList{"0150", "0150"})) << "the list not registered is never called";
}

TEST_F(FormRowsTest, AComputeButtonTakesOverTheEntryRunsItsStepAndShowsTheRecord)
{
    QLineEdit* gross = nullptr;
    QLineEdit* net = nullptr;
    QAbstractButton* half = nullptr;
    QLabel* shown = nullptr;
    FormWindow* form = open(Insert, [&](FormWindow& f) {
        gross = f.addEntry("Bruttoareal:", BYG::BRUTTOAREAL, {.picture = "@n8.1B"});
        net = f.addEntry("Nettoareal:", BYG::NETTOAREAL, {.picture = "@n8.1B"});
        // The step is given the record alone and writes the net area to it; showing the result in
        // the entries is left to the form. `push` asks for a push button, and `name` becomes the
        // object name by which it is found below.
        half = f.addCompute(gross,
                            {.icon = "Sum",
                             .text = "Halvparten",
                             .tip = "Nettoareal er halvparten",
                             .name = "halvparten",
                             .push = true},
                            [](data::Record& b) { b.set(BYG::NETTOAREAL, b.real(BYG::BRUTTOAREAL) / 2); });
        // The condition reads the record, so a change made there directly takes effect at the next
        // refresh: 0 keeps the button off and 10 turns it on.
        f.enableWhile(half, [](FormWindow& w) { return w.record().real(BYG::BRUTTOAREAL) > 0; });
        shown = f.addShown(net, [](FormWindow& w) { return w.record().text(BYG::NETTOAREAL) + " m2"; });
    });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->findChild<QPushButton*>("halvparten"), half);
    EXPECT_EQ(half->text(), "Halvparten");
    EXPECT_FALSE(half->isEnabled()) << "nothing to halve";
    form->record().set(BYG::BRUTTOAREAL, 10.0);
    form->refreshControls();
    ASSERT_TRUE(half->isEnabled());
    gross->setFocus();
    gross->selectAll();
    // Typed over the selected 10 and not yet accepted. If the step ran on the old record the net
    // area would be 5; with the typed 100 taken over first it is 100 / 2 = 50.
    QTest::keyClicks(gross, "100");
    half->click();
    EXPECT_DOUBLE_EQ(form->record().real(BYG::BRUTTOAREAL), 100.0) << "what was typed is taken over";
    EXPECT_DOUBLE_EQ(form->record().real(BYG::NETTOAREAL), 50.0);
    // The entry shows the value through its picture, with one decimal and a comma, while the label
    // beside it takes the record's plain text.
    EXPECT_EQ(net->text(), "50,0");
    EXPECT_EQ(shown->text(), "50 m2") << "what stands beside follows";
}

TEST_F(FormRowsTest, AComputeButtonWritesNothingInAFormThatOnlyShows)
{
    add(Tables::Bygning, {{BYG::BYGNING_NR, "1"}, {BYG::BRUTTOAREAL, 10.0}});
    fetchBuilding("1");
    QAbstractButton* compute = nullptr;
    QAbstractButton* show = nullptr;
    int shownTimes = 0;
    open(View, [&](FormWindow& f) {
        QLineEdit* gross = f.addEntry("Bruttoareal:", BYG::BRUTTOAREAL);
        compute = f.addCompute(gross, {.icon = "Sum", .tip = "Summer"}, [](data::Record&) {});
        // The condition holds at all times, yet the button must stay off: a form opened with View
        // outranks it, because a compute step writes to the record.
        f.enableWhile(compute, [](FormWindow&) { return true; });
        // A plain button gets no record to write to, so the View request does not disable it.
        show = f.addButton(gross, {.icon = "DOK", .tip = "Vis"}, [&] { ++shownTimes; });
    });
    ASSERT_NE(compute, nullptr);
    EXPECT_FALSE(compute->isEnabled());
    EXPECT_TRUE(qobject_cast<QToolButton*>(compute)) << "a tool button unless told otherwise";
    ASSERT_TRUE(show->isEnabled()) << "showing writes nothing";
    show->click();
    EXPECT_EQ(shownTimes, 1);
}

namespace {

using FormRoomTest = test::FormKitFixture;

// Where a form's own rows, buttons and message lie on the screen, and which rows are squeezed below their
// height.
struct Reach {
    // Measures once, when it is made, so a new one is needed after the form has changed.
    explicit Reach(FormWindow* form) : room(form->screen()->availableGeometry())
    {
        // Compares the widget's whole rectangle in screen coordinates, so one that is partly
        // outside the available area fails as well.
        const auto whole = [this](QWidget* w) {
            return room.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
        };
        onScreen = whole(form) && whole(form->okButton()) && whole(form->cancelButton()) &&
                   whole(form->actionMessage());
        // Rows scrolled out of sight still count as visible to Qt and are measured too; those of a
        // hidden group are not. A row is squeezed when it is lower than its own minimum hint.
        for (QLineEdit* e : form->findChildren<QLineEdit*>())
            if (e->isVisible() && e->height() < e->minimumSizeHint().height())
                ++squeezed;
    }
    QRect room;
    bool onScreen = false;
    int squeezed = 0;
};

} // namespace

// A form with more rows than its screen has room for opens within the screen's available area, its rows
// scrolling at their own heights below the buttons and message line; rows shown later (a group a choice
// brings up) grow the window as far as the screen allows, and scroll beyond it.
TEST_F(FormRoomTest, RowsScrollWhereTheScreenHasNoRoomAndTheButtonsStayOnIt)
{
    // Eight rows stand for a form with room to spare and sixty for one that has to scroll. The
    // group adds twelve, giving 20 and 72 rows.
    for (const int rows : {8, 60}) {
        SCOPED_TRACE(rows);
        QWidget* group = nullptr;
        FormWindow* form = open(Change, [&](FormWindow& f) {
            for (int i = 0; i < rows; ++i)
                f.addRow(QStringLiteral("Rad %1:").arg(i), new QLineEdit(&f));
            group = new QWidget(&f);
            auto* more = new QFormLayout(group);
            for (int i = 0; i < 12; ++i)
                more->addRow(QStringLiteral("Mer %1:").arg(i), new QLineEdit(group));
            f.addRow(group);
            // Hidden while the form is built, so its rows take no part in the opening height and
            // come as an addition later.
            group->hide();
        });
        ASSERT_NE(form, nullptr);
        const Reach opened(form);
        EXPECT_TRUE(opened.onScreen);
        EXPECT_EQ(opened.squeezed, 0);
        const int before = form->height();

        group->show();
        settle();
        const Reach grown(form);
        EXPECT_TRUE(grown.onScreen);
        EXPECT_EQ(grown.squeezed, 0);
        // Growth is asked of the short form alone: with sixty rows the window may already be as
        // high as the screen allows, and the new rows then scroll.
        if (rows == 8)
            EXPECT_GT(form->height(), before);
        form->cancelButton()->click();
        settle();
    }
}
