/*
 * Drives the list of index values and the list of index types: choosing a type, typing and storing
 * values, rights, deletion and lookups. The fixture seeds types and dated values, and
 * glo().Indeks_type carries the type from one window to the next, so a test sets it before opening
 * the list. Rows are entered either directly through the edit record or with key presses. Key
 * presses go to whichever widget has the focus, so the window has to be active and a row in edit
 * first. Results are checked both in the window and in the stored rows.
 */
#include "lease/Indexes.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/core/DayNumber.h"
#include "shell/Globals.h"
#include "tests/lease/LeaseFixture.h"
#include "tests/support/BoxesOnScreen.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TempDataset.h"
#include "tests/support/TypedKeys.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/Choose.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace eira;
using data::Record;
using eira::test::settle;

namespace {

// Takes year, month, day, the same order as QDate: day(2024, 1, 1) is 1 January 2024.
qint32 day(int y, int m, int d)
{
    return platform::dayNumber(QDate(y, m, d));
}

// Starts each test with three types and four values: three for KPI, one for BKI and none for TOM.
// The totals expected further down, such as 5, 7 and 8, are these four plus what the test stores.
class IndexesTest : public test::LeaseWindowFixture {
protected:
    IndexesTest()
    {
        add(Tables::I_Type, {{I_T::INDEKS_TYPE, "KPI"}, {I_T::BETEGNELSE, "Konsumprisindeks"}});
        add(Tables::I_Type, {{I_T::INDEKS_TYPE, "BKI"}, {I_T::BETEGNELSE, "Byggekostnadsindeks"}});
        add(Tables::I_Type, {{I_T::INDEKS_TYPE, "TOM"}, {I_T::BETEGNELSE, "Uten verdier"}});
        add(Tables::Indeks, {{IND::INDEKS_TYPE, "KPI"}, {IND::DATO, day(2024, 1, 1)}, {IND::INDEKS, 120.5}});
        add(Tables::Indeks, {{IND::INDEKS_TYPE, "KPI"}, {IND::DATO, day(2025, 1, 1)}, {IND::INDEKS, 125.0}});
        add(Tables::Indeks, {{IND::INDEKS_TYPE, "KPI"}, {IND::DATO, day(2026, 1, 1)}, {IND::INDEKS, 130.2}});
        add(Tables::Indeks, {{IND::INDEKS_TYPE, "BKI"}, {IND::DATO, day(2025, 6, 1)}, {IND::INDEKS, 310.0}});
    }

    // Opens the list on the type in glo().Indeks_type, so callers set that beforehand.
    ui::BrowseWindow* openValues()
    {
        return openWindow<ui::BrowseWindow>(lease::BrowIndeks, QStringLiteral("BrowIndeks"));
    }

    // The values of a type shown and active, with the new row "Ny" starts in edit; none when there is none.
    ui::BrowseWindow* newRowOf(const QString& type)
    {
        shell::glo().Indeks_type = type;
        ui::BrowseWindow* list = openValues();
        // The window must be active before "Ny" is clicked, or the keys typed afterwards would
        // have no focused editor to go to.
        if (!list || !activate(list))
            return nullptr;
        list->insertButton()->click();
        settle();
        // Null covers each way of failing: no window, a window that did not become active, or a
        // row that did not start. Callers need one check before they type.
        return list->model().editRow() >= 0 ? list : nullptr;
    }

    // The list shown and active, as the user types into it.
    bool activate(ui::BrowseWindow* list)
    {
        // Without an active window QApplication::focusWidget() is null, and the key helpers send
        // their keys to it. The result is false when the window does not become active within Qt's
        // waiting time.
        list->show();
        QApplication::setActiveWindow(list);
        const bool active = QTest::qWaitForWindowActive(list);
        settle();
        return active;
    }

    static QStringList dates(ui::BrowseWindow* list)
    {
        // Column 0 holds the date as shown. The text is trimmed so that padding in the cell does
        // not matter, and the rows stay in the list's order.
        QStringList out;
        for (int r = 0; r < list->model().rowCount(); ++r)
            out << list->model().data(list->model().index(r, 0), Qt::DisplayRole).toString().trimmed();
        return out;
    }

    // A new value typed into the list's new row and stored; false when it is not.
    static bool addValue(ui::BrowseWindow* list, qint32 date, double value)
    {
        // Fills the edit record directly instead of typing, so it needs no active window. The type
        // is left out on purpose: the list has to supply it. When the commit is refused the row
        // stays in edit, and the caller has to cancel or mend it.
        list->insertButton()->click();
        if (list->model().editRow() < 0)
            return false;
        list->model().editRecord().set(IND::DATO, date);
        list->model().editRecord().set(IND::INDEKS, value);
        return list->commitEdit();
    }

    // Types a value into the new row in edit as a user does: the date, Tab over the type's name, the index,
    // and the key that leaves it.
    static void typeValue(const char* date, const char* index, Qt::Key leave)
    {
        // Expects a new row in edit with the focus in its date. The focused widget is asked for
        // again at each step, because moving to another column brings up another editor.
        QTest::keyClicks(QApplication::focusWidget(), date);
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            settle();
        }
        // An empty text types nothing, which leaves the value out and lets a test see it refused.
        QTest::keyClicks(QApplication::focusWidget(), index);
        QTest::keyClick(QApplication::focusWidget(), leave);
        settle();
    }

    // Chooses the first entry whose text begins with the code. activated() is emitted by hand, as
    // setCurrentIndex() alone does not report a user's choice. A code not found is recorded as a
    // failure, but the test goes on.
    static void chooseType(ui::BrowseWindow* list, const QString& code)
    {
        auto* box = list->findChild<QComboBox*>();
        ASSERT_NE(box, nullptr);
        for (int i = 0; i < box->count(); ++i)
            if (box->itemText(i).startsWith(code)) {
                box->setCurrentIndex(i);
                emit box->activated(i);
                settle();
                return;
            }
        ADD_FAILURE() << "no type " << code.toStdString();
    }
};

} // namespace

TEST_F(IndexesTest, TheMenuListShowsTheDatasetTypeAndAChosenTypeBecomesTheDefault)
{
    // A type that exists but has no values: its name must show although the list is empty.
    shell::glo().Indeks_type = QStringLiteral("TOM");
    // Stored with two trailing blanks; the address handed to the desktop at the end of the test is
    // expected without them.
    data::DataLayer::currentDataset().set(DAT::SSB_KONSUMPRIS_WEB, "https://www.ssb.no/kpi  ");
    ui::BrowseWindow* list = openValues();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Tabell indekser");
    EXPECT_EQ(list->model().rowCount(), 0) << "a type without values";
    EXPECT_EQ(list->findChild<QLabel*>("betegnelse")->text(), "Uten verdier");

    chooseType(list, "KPI");
    EXPECT_EQ(dates(list), (QStringList{"01.01.2024", "01.01.2025", "01.01.2026"}));
    // Column 1 shows the name of the type, which comes from the type's own record, and column 2
    // the value with a decimal comma.
    EXPECT_EQ(list->model().data(list->model().index(0, 1), Qt::DisplayRole).toString().trimmed(),
              "Konsumprisindeks");
    EXPECT_EQ(list->model().data(list->model().index(2, 2), Qt::DisplayRole).toString().trimmed(), "130,2");
    EXPECT_EQ(shell::glo().Indeks_type.text(), "KPI") << "the dataset's default";

    // Each button depends on its own address in the dataset. The one for KPI was set above and the
    // one for BKI was not, so only the first can be clicked.
    QPushButton* kpi = qobject_cast<QPushButton*>(test::buttonOf(list, "KPI"));
    QPushButton* bki = qobject_cast<QPushButton*>(test::buttonOf(list, "BKI"));
    ASSERT_TRUE(kpi && bki);
    EXPECT_TRUE(kpi->isEnabled());
    EXPECT_FALSE(bki->isEnabled()) << "no building-cost address in the dataset";
    kpi->click();
    EXPECT_EQ(desktop.addresses(), QStringList{"https://www.ssb.no/kpi"});
}

TEST_F(IndexesTest, ANewValueTakesTheTypeShownAndItsNameIsNotStored)
{
    shell::glo().Indeks_type = QStringLiteral("BKI");
    ui::BrowseWindow* list = openValues();
    ASSERT_NE(list, nullptr);
    // No type is given to addValue(), yet the row is found under BKI: the list fills in the type
    // it is showing.
    ASSERT_TRUE(addValue(list, day(2026, 6, 1), 322.4));
    const auto stored = layer->file(Tables::Indeks).find(IND::INDEKS_KEY, {"BKI", day(2026, 6, 1)});
    ASSERT_TRUE(stored.has_value());
    EXPECT_DOUBLE_EQ(stored->real(IND::INDEKS), 322.4);
    // The name stands in the row as a column, but belongs to the type's record; storing a value
    // must leave that record as it was.
    EXPECT_EQ(layer->file(Tables::I_Type).find(I_T::I_TYPE, {"BKI"})->text(I_T::BETEGNELSE),
              "Byggekostnadsindeks");

    // A second value of the type on the same date is refused by the key; the row stays in edit.
    list->insertButton()->click();
    // BKI and 1 June 2026 are the key of the value just stored, so the commit has to fail. The row
    // stays in edit until it is cancelled, so the user could correct the date.
    list->model().editRecord().set(IND::DATO, day(2026, 6, 1));
    EXPECT_FALSE(list->commitEdit());
    EXPECT_GE(list->model().editRow(), 0);
    list->cancelEdit();
}

TEST_F(IndexesTest, WithoutASharedTypeTheListShowsNoneAndLeavesTheTypeBlankUntilOneIsChosen)
{
    // A new dataset, with no type of its own yet; or one whose type is none of its types (deleted since).
    for (const char* shared : {"", "XYZ"}) {
        SCOPED_TRACE(shared);
        // Blank and unknown must behave alike: no type shown, no rows, and the shared type left
        // exactly as it was, "XYZ" included.
        shell::glo().Indeks_type = QString::fromLatin1(shared);
        ui::BrowseWindow* list = openValues();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(activate(list));
        auto* box = list->findChild<QComboBox*>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->currentText(), "") << "no type shown";
        EXPECT_EQ(shell::glo().Indeks_type.text(), shared) << "none taken for the dataset by being shown";
        EXPECT_EQ(list->findChild<QLabel*>("betegnelse")->text(), "");
        EXPECT_EQ(list->model().rowCount(), 0) << "every value belongs to a type";

        // "Ny" waits for a type and says so; neither its click nor its key starts a row.
        QPushButton* insert = list->insertButton();
        EXPECT_FALSE(insert->isEnabled());
        EXPECT_EQ(insert->toolTip(), "Velg indekstype først");
        // The button is disabled, so a mouse click must do nothing. Alt+N is tried as well, since
        // a shortcut could reach the action by another way.
        QTest::mouseClick(insert, Qt::LeftButton);
        QTest::keyClick(list, Qt::Key_N, Qt::AltModifier);
        settle();
        EXPECT_LT(list->model().editRow(), 0);
        EXPECT_TRUE(messages.asked().isEmpty());

        // From here on the same window has a type: the values show, the hint on the button
        // disappears and a row can be started without reopening the list.
        chooseType(list, "KPI");
        EXPECT_EQ(dates(list), (QStringList{"01.01.2024", "01.01.2025", "01.01.2026"}));
        EXPECT_EQ(shell::glo().Indeks_type.text(), "KPI");
        EXPECT_EQ(list->findChild<QLabel*>("betegnelse")->text(), "Konsumprisindeks");
        ASSERT_TRUE(insert->isEnabled());
        EXPECT_EQ(insert->toolTip(), "");
        QTest::mouseClick(insert, Qt::LeftButton);
        settle();
        ASSERT_GE(list->model().editRow(), 0);
        typeValue("01.10.2026", "112,3", Qt::Key_Return);
        EXPECT_EQ(list->model().editRow(), -1);
        const auto stored = layer->file(Tables::Indeks).find(IND::INDEKS_KEY, {"KPI", day(2026, 10, 1)});
        ASSERT_TRUE(stored.has_value()) << "stored under the type shown";
        EXPECT_DOUBLE_EQ(stored->real(IND::INDEKS), 112.3);
        // Goes through the whole table, so a value stored with a blank type would be found even if
        // the right one was stored too.
        for (const Record& r : storedRows(Tables::Indeks, IND::INDEKS_KEY))
            EXPECT_NE(r.text(IND::INDEKS_TYPE).trimmed(), "") << "nothing stored under no type";
        closeWindows();
        ASSERT_TRUE(layer->file(Tables::Indeks).find(IND::INDEKS_KEY, {"KPI", day(2026, 10, 1)}).has_value());
        // Removes the value typed in this round. The next round types the same date under KPI and
        // would otherwise be refused by the key.
        layer->file(Tables::Indeks).record() = *stored;
        ASSERT_EQ(layer->relation(Tables::Indeks).remove(false), data::Result::Ok);
    }

    // With no type at all there is none to choose: "Ny" says where types are made.
    for (const Record& t : storedRows(Tables::I_Type, I_T::I_TYPE)) {
        // Each type is made the current record and then removed. The shared type is still KPI from
        // the rounds above, but now names a type that no longer exists.
        layer->file(Tables::I_Type).record() = t;
        ASSERT_EQ(layer->relation(Tables::I_Type).remove(false), data::Result::Ok);
    }
    ui::BrowseWindow* list = openValues();
    ASSERT_NE(list, nullptr);
    // The button is disabled as before, but with another hint: choosing a type first would be no
    // help when there are none.
    EXPECT_FALSE(list->insertButton()->isEnabled());
    EXPECT_EQ(
        list->insertButton()->toolTip(),
        "Ingen indekstyper er registrert. Indekstyper legges inn i listen «Indeks-typer», som åpnes med "
        "«...» ved «Indeks type» i skjemaet for eiendom, bygning eller leieavtale.");
}

TEST_F(IndexesTest, TheListEditsOnlyWithTheRightsOfItsTableAndNeverInView)
{
    // One pair of rights with one way of opening, and what each of the two lists should then
    // allow. Values and types have separate rights, so the second case can lock one list while the
    // other stays open.
    struct Case {
        const char* name;
        int values, types;
        quint8 request;
        bool insertValue, deleteValue, insertType, deleteType;
    };
    // Going by these cases, level 1 reads, level 2 also adds but does not delete, and level 4 does
    // both. View mode overrides even level 4.
    const Case cases[] = {
        {"all rights", 4, 4, ui::NoRequest, true, true, true, true},
        {"read only values", 1, 4, ui::NoRequest, false, false, true, true},
        {"change but not delete", 2, 2, ui::NoRequest, true, false, true, false},
        {"view mode", 4, 4, ui::View, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setRights(QStringLiteral("Indeks"), c.values);
        setRights(QStringLiteral("Ind_type"), c.types);
        // Both lists are opened in each case; KPI gives the list of values rows to delete.
        shell::glo().Indeks_type = QStringLiteral("KPI");
        for (const bool values : {true, false}) {
            auto ctx = newContext();
            const ui::Callee list =
                values ? ui::Callee(lease::BrowIndeks) : ui::Callee(lease::BrowIndeks_type);
            ui::call(ctx, list, c.request);
            settle();
            auto* w = test::shownWindow<ui::BrowseWindow>(values ? "BrowIndeks" : "BrowIndeks_type");
            ASSERT_NE(w, nullptr);
            // Deletion is judged by the number of stored rows, not by what the window shows.
            const qint64 before = values ? storedRows(Tables::Indeks, IND::INDEKS_KEY).size()
                                         : storedRows(Tables::I_Type, I_T::I_TYPE).size();
            w->setCurrentRow(0);
            w->insertButton()->click();
            settle();
            EXPECT_EQ(w->model().editRow() >= 0, values ? c.insertValue : c.insertType);
            // Ends the new row, if one was started, so that the delete below meets an existing row
            // and not one in edit.
            w->cancelEdit();
            // Answers are queued before the click that asks. Those left over, when nothing is
            // asked, are cleared at the end of the round.
            messages.answer({1, 1});
            w->setCurrentRow(0);
            w->deleteButton()->click();
            settle();
            const qint64 after = values ? storedRows(Tables::Indeks, IND::INDEKS_KEY).size()
                                        : storedRows(Tables::I_Type, I_T::I_TYPE).size();
            EXPECT_EQ(after < before, values ? c.deleteValue : c.deleteType);
            messages.clear();
            closeWindows();
            // Put back what a delete took.
            if (after < before) {
                // Row 0 is KPI's value of 1 January 2024 in one list and the type BKI in the
                // other, which sorts before KPI and TOM. Restoring them keeps a row to delete for
                // the next case.
                if (values)
                    add(Tables::Indeks,
                        {{IND::INDEKS_TYPE, "KPI"}, {IND::DATO, day(2024, 1, 1)}, {IND::INDEKS, 120.5}});
                else
                    add(Tables::I_Type,
                        {{I_T::INDEKS_TYPE, "BKI"}, {I_T::BETEGNELSE, "Byggekostnadsindeks"}});
            }
        }
    }
}

TEST_F(IndexesTest, DeletingATypeSaysHowManyValuesGoWithIt)
{
    auto ctx = newContext();
    ui::call(ctx, lease::BrowIndeks_type, ui::NoRequest);
    settle();
    auto* list = test::shownWindow<ui::BrowseWindow>("BrowIndeks_type");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Indeks-typer");
    // The type with three values is chosen, so that the question has a number to give.
    list->locate("KPI");
    // Answer 2 is No and answer 1 is Yes: the first leaves the four values in place, the second
    // removes KPI together with its three and leaves BKI's one.
    messages.answer(2);
    list->deleteButton()->click();
    settle();
    ASSERT_EQ(messages.asked().size(), 1) << "one question, not two";
    EXPECT_EQ(messages.last().text,
              "Indekstypen KPI har 3 indeksverdier, som slettes sammen med den.|Vil du slette den?");
    EXPECT_EQ(storedRows(Tables::Indeks, IND::INDEKS_KEY).size(), 4u) << "No keeps the type and its values";

    messages.answer(1);
    list->deleteButton()->click();
    settle();
    EXPECT_EQ(storedRows(Tables::Indeks, IND::INDEKS_KEY).size(), 1u)
        << "only the other type's value is left";
    EXPECT_FALSE(layer->file(Tables::I_Type).find(I_T::I_TYPE, {"KPI"}).has_value());
}

TEST_F(IndexesTest, ALookupKeepsItsCallersFilesAndTheTypeChosenInItStaysTheSharedOne)
{
    // The caller's context was opened on another dataset before the user changed the current one.
    test::TempDataset other;
    data::DataLayer elsewhere;
    elsewhere.Sett_filnavn(
        {other.dataDir(), other.commonDir(), other.invoiceDir(), other.assignmentDir(), other.programDir()});
    for (const char* type : {"KPI", "BKI"}) {
        data::FileManager& f = elsewhere.file(Tables::I_Type);
        f.record().clear();
        f.record().set(I_T::INDEKS_TYPE, type);
        ASSERT_EQ(f.insert(), data::Result::Ok);
    }
    for (const auto& [date, value] : {std::pair{day(2020, 1, 1), 100.0}, std::pair{day(2021, 1, 1), 101.0}}) {
        data::FileManager& f = elsewhere.file(Tables::Indeks);
        f.record().clear();
        f.record().set(IND::INDEKS_TYPE, "KPI");
        f.record().set(IND::DATO, date);
        f.record().set(IND::INDEKS, value);
        ASSERT_EQ(f.insert(), data::Result::Ok);
    }
    // The context is pointed at the second dataset, while the current dataset stays the fixture's.
    auto caller = ui::Context::create();
    caller->data().Sett_filnavn(
        {other.dataDir(), other.commonDir(), other.invoiceDir(), other.assignmentDir(), other.programDir()});

    // One way of leaving the lookup. The index is compared only when something was chosen, so its
    // 0 in the closed case is not an expectation.
    struct Case {
        const char* name;
        bool choose;
        bool completed;
        double index;
        const char* lastType; // the type the list shows when it is left
    };
    for (const Case c : {Case{"chosen", true, true, 101.0, "KPI"}, Case{"closed", false, false, 0, "BKI"}}) {
        SCOPED_TRACE(c.name);
        // Set again in each round, because the closed case ends on another type than the chosen
        // one.
        shell::glo().Indeks_type = QStringLiteral("KPI");
        // The list opens at the first value on or after the primed date: 1 June 2020 lies between
        // the two values, so it lands on 1 January 2021.
        Record primed = caller->record(Tables::Indeks);
        primed.clear();
        primed.set(IND::DATO, day(2020, 6, 1));
        std::optional<Record> chosen;
        bool done = false;
        // The coroutine gets what it needs as parameters, not captures: parameters live in its
        // frame, while captures would go with the temporary lambda at its first suspension. The
        // result and the flag are references and must outlive it, since they are written when the
        // list closes.
        [](std::shared_ptr<ui::Context> ctx, Record primed, std::optional<Record>& out,
           bool& done) -> QCoro::Task<> {
            const ui::Callee list = lease::BrowIndeks;
            out = co_await ui::choose(ctx, list, primed);
            done = true;
        }(caller, primed, chosen, done);
        settle();
        auto* list = test::shownWindow<ui::BrowseWindow>("BrowIndeks");
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list->currentRecord(), nullptr);
        EXPECT_EQ(list->currentRecord()->number(IND::DATO), day(2021, 1, 1))
            << "at the first value on or after the date";
        // BKI has a value in the fixture's dataset but none in the caller's, so 0 rows shows that
        // changing type does not change dataset.
        chooseType(list, "BKI");
        EXPECT_EQ(list->model().rowCount(), 0);
        chooseType(list, "KPI");
        EXPECT_EQ(dates(list), (QStringList{"01.01.2020", "01.01.2021"})) << "the caller's dataset";
        list->setCurrentRow(1);
        if (c.choose) {
            list->selectButton()->click();
        } else {
            // Moves to BKI before closing, so that the shared type checked below differs from KPI,
            // which the round began with.
            chooseType(list, "BKI");
            list->closeButton()->click();
        }
        // The lookup finishes when its coroutine resumes, which takes further events after the
        // click; the outcome is not read before that.
        test::settleUntil([&] { return done; });
        ASSERT_TRUE(done);
        EXPECT_EQ(chosen.has_value(), c.completed);
        if (chosen) {
            EXPECT_DOUBLE_EQ(chosen->real(IND::INDEKS), c.index);
        }
        EXPECT_EQ(shell::glo().Indeks_type.text(), c.lastType)
            << "the type last shown is the dataset's, also after a lookup, chosen from or not";
    }
}

TEST_F(IndexesTest, AValueIsTypedAsItIsShownPastTheName)
{
    ui::BrowseWindow* list = newRowOf(QStringLiteral("BKI"));
    ASSERT_NE(list, nullptr);
    // The value is typed with a decimal comma and must be stored as 1234.5.
    typeValue("01.06.2026", "1234,5", Qt::Key_Return);
    EXPECT_EQ(list->model().editRow(), -1);
    const auto stored = layer->file(Tables::Indeks).find(IND::INDEKS_KEY, {"BKI", day(2026, 6, 1)});
    ASSERT_TRUE(stored.has_value()) << messages.asked().size();
    EXPECT_DOUBLE_EQ(stored->real(IND::INDEKS), 1234.5) << "beyond what a spin box would take";

    // A date that is no date is refused with a word, and nothing is stored of it.
    list->insertButton()->click();
    settle();
    // February has no 31st. The date is checked when Tab leaves its column, before any value is
    // typed.
    QTest::keyClicks(QApplication::focusWidget(), "31.02.2026");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    ASSERT_FALSE(messages.asked().isEmpty());
    EXPECT_EQ(messages.last().text, "31.02.2026 er ingen gyldig dato.|Skriv datoen som dd.mm.åååå.");
    list->cancelEdit();
    // The four seeded values and the one stored above.
    EXPECT_EQ(storedRows(Tables::Indeks, IND::INDEKS_KEY).size(), 5u);
}

// Tab passes through the row's three columns as the user expects: it stops on the type's name, which takes
// no key and stores nothing, and Tab from there reaches the value; a value left out is refused in the box on
// screen while the row stays in edit on it.
TEST_F(IndexesTest, TabStopsOnTheTypesNameAndStoresNothingOfIt)
{
    // The recorder is declared before the scope object that puts it in place, so it is destroyed
    // after it and is still there for as long as boxes can reach it.
    test::BoxesOnScreen boxes;
    const platform::ScopedMessageBox onScreen(boxes);
    ui::BrowseWindow* list = newRowOf(QStringLiteral("BKI"));
    ASSERT_NE(list, nullptr);
    // Asks the table for its current column at each call, as the editors change underneath it: 0
    // is the date, 1 the type's name, 2 the value.
    const auto column = [list] { return list->table()->currentIndex().column(); };
    const auto key = [](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        settle();
    };
    QTest::keyClicks(QApplication::focusWidget(), "01.06.2026");
    key(Qt::Key_Tab);
    EXPECT_EQ(column(), 1) << "on the name";
    auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Byggekostnadsindeks");
    // The key is answered with a message and the name must read the same afterwards: the editor
    // can be focused but not written in.
    EXPECT_EQ(test::typeKeys(name, "x"), "Kolonnen viser bare verdien og endres ikke her.");
    EXPECT_EQ(name->text(), "Byggekostnadsindeks");
    key(Qt::Key_Tab);
    EXPECT_EQ(column(), 2) << "on the value";
    key(Qt::Key_Backtab);
    EXPECT_EQ(column(), 1) << "back on the name";
    key(Qt::Key_Tab);
    // The first Tab goes from the name to the value; the second tries to leave the row with the
    // value still missing.
    key(Qt::Key_Tab); // the value left out
    EXPECT_EQ(boxes.asked, QStringList{"Indeks må være angitt."});
    EXPECT_GE(list->model().editRow(), 0) << "the row stays in edit";
    EXPECT_EQ(column(), 2);
    // No cell is clicked first: after the refusal the focus must be back in the value's editor for
    // these digits to arrive.
    QTest::keyClicks(QApplication::focusWidget(), "321");
    key(Qt::Key_Return);
    EXPECT_EQ(list->model().editRow(), -1);
    const auto stored = layer->file(Tables::Indeks).find(IND::INDEKS_KEY, {"BKI", day(2026, 6, 1)});
    ASSERT_TRUE(stored.has_value());
    EXPECT_DOUBLE_EQ(stored->real(IND::INDEKS), 321.0);
    EXPECT_EQ(layer->file(Tables::I_Type).find(I_T::I_TYPE, {"BKI"})->text(I_T::BETEGNELSE),
              "Byggekostnadsindeks");
}

// Tab through a new row as a user does: the value typed into the last column is taken before the row is
// stored, and a value the row needs, left at 0, is refused with a word while the row stays in edit.
TEST_F(IndexesTest, TabThroughANewRowStoresWhatWasTypedAndRefusesAMissingValue)
{
    shell::glo().Indeks_type = QStringLiteral("BKI");
    ui::BrowseWindow* list = openValues();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(activate(list));
    // Starts a row and leaves it with Tab instead of Return. A failed ASSERT in here leaves the
    // lambda, not the test.
    const auto typeRow = [&](const char* date, const char* index) {
        list->insertButton()->click();
        settle();
        ASSERT_GE(list->model().editRow(), 0);
        typeValue(date, index, Qt::Key_Tab);
    };
    // Tab out of the last column stores the row. 322.4 has to be taken from the open editor first,
    // or the row would be stored without it.
    typeRow("01.06.2026", "322,4");
    EXPECT_EQ(list->model().editRow(), -1);
    typeRow("01.07.2026", "323,1");
    EXPECT_EQ(list->model().editRow(), -1);
    EXPECT_TRUE(messages.asked().isEmpty());
    for (const auto& [date, value] : {std::pair{day(2026, 6, 1), 322.4}, std::pair{day(2026, 7, 1), 323.1}}) {
        const auto stored = layer->file(Tables::Indeks).find(IND::INDEKS_KEY, {"BKI", date});
        ASSERT_TRUE(stored.has_value());
        EXPECT_DOUBLE_EQ(stored->real(IND::INDEKS), value);
    }

    // With no value typed the row is refused: one message, nothing stored, and the row still in
    // edit on the value.
    typeRow("01.08.2026", "");
    QTest::qWait(500); // long enough for a list that asks again and again to do so
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.last().text, "Indeks må være angitt.");
    EXPECT_GE(list->model().editRow(), 0) << "the row stays in edit for the value";
    EXPECT_FALSE(layer->file(Tables::Indeks).find(IND::INDEKS_KEY, {"BKI", day(2026, 8, 1)}).has_value());
    QTest::keyClicks(QApplication::focusWidget(), "324");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(list->model().editRow(), -1);
    // Typing the missing value completes the same row; the date entered before the refusal has
    // been kept.
    const auto mended = layer->file(Tables::Indeks).find(IND::INDEKS_KEY, {"BKI", day(2026, 8, 1)});
    ASSERT_TRUE(mended.has_value());
    EXPECT_DOUBLE_EQ(mended->real(IND::INDEKS), 324.0);

    // A date that is no date is not taken: the row stays on it, with the text typed, until it is mended.
    messages.clear();
    list->insertButton()->click();
    settle();
    QTest::keyClicks(QApplication::focusWidget(), "31.02.2026");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.last().text, "31.02.2026 er ingen gyldig dato.|Skriv datoen som dd.mm.åååå.");
    ASSERT_GE(list->model().editRow(), 0);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(list->table()->currentIndex().column(), 0);
    // The wrong text must still be there for the user to mend. Ten characters are the length of a
    // date as dd.mm.yyyy.
    EXPECT_EQ(editor->text().left(10), "31.02.2026");
    // Four seeded values plus June, July and August.
    EXPECT_EQ(storedRows(Tables::Indeks, IND::INDEKS_KEY).size(), 7u) << "nothing stored of the row";
    // Selecting the text first lets the typed date replace the wrong one instead of being added to
    // it.
    editor->selectAll();
    QTest::keyClicks(editor, "01.09.2026");
    QTest::keyClick(editor, Qt::Key_Tab);
    settle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // over the type's name
    settle();
    QTest::keyClicks(QApplication::focusWidget(), "330");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    EXPECT_EQ(list->model().editRow(), -1);
    const auto september = layer->file(Tables::Indeks).find(IND::INDEKS_KEY, {"BKI", day(2026, 9, 1)});
    ASSERT_TRUE(september.has_value());
    EXPECT_DOUBLE_EQ(september->real(IND::INDEKS), 330.0);

    // Left by a click on one of the list's buttons instead, such a date is told once: not a second time when
    // the list takes the open editor's text before it starts another row.
    messages.clear();
    list->insertButton()->click();
    settle();
    QTest::keyClicks(QApplication::focusWidget(), "30.02.2026");
    // The click both takes the focus from the wrong date and asks for another new row. Each could
    // report the date, yet one message is expected.
    QTest::mouseClick(list->insertButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(messages.asked().size(), 1);
    // September has made it eight; neither the wrong date nor a row started by the click adds to
    // them.
    EXPECT_EQ(storedRows(Tables::Indeks, IND::INDEKS_KEY).size(), 8u) << "nothing stored of the row";
}
