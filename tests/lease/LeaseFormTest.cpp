/*
 * Drives the lease form through its real window: a test stores rows, opens the form in a fresh
 * context, types and clicks as a user would, then compares the form's record, the messages asked
 * and the row read back from storage. Answers to messages are queued before the action that raises
 * them, and settle() runs after an action so that the coroutines behind the form have finished
 * before anything is checked. The shared values in glo() and the current dataset also steer the
 * form, so tests set them before opening it. A row read with stored() shows what was written,
 * while form->record() shows what is still being edited.
 */
#include "lease/LeaseForm.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/core/DayNumber.h"
#include "platform/core/PathMap.h"
#include "shell/Globals.h"
#include "tests/lease/LeaseFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ReadValue.h"
#include "tests/support/TypedKeys.h"
#include "tests/support/Windows.h"
#include "ui/Call.h"
#include "ui/Choose.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureRegistry.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace eira;
using data::Record;
using eira::test::settle;
using shell::glo;

namespace {

// Date fields hold day numbers, so expected dates are converted here before they are compared with
// what number() returns.
qint32 day(int y, int m, int d)
{
    return platform::dayNumber(QDate(y, m, d));
}

// Takes both arguments by value so that they live in the coroutine's own frame while the form is
// open; references to the caller's objects could dangle at the first suspension.
QCoro::Task<> copyOf(std::shared_ptr<ui::Context> context, Record source)
{
    co_await lease::Kopier_leieavtale(std::move(context), std::move(source));
}

// The tenant T1 and the landlord U1 stored here are the ones the test leases and the shared values
// refer to.
class LeaseFormTest : public test::LeaseWindowFixture {
protected:
    // Runs after the base constructor has reset the shared values, so the landlord and the notice
    // of 6 months set here are still in place when a form opens.
    LeaseFormTest()
    {
        add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"}, {L_T::NAVN, "Nordbygg AS"}});
        add(Tables::Avtalepart, {{A_P::AVTALEPARTNUMMER, "U1"}, {A_P::NAVN, "Kommunen"}});
        glo().Utleier_nr = QStringLiteral("U1");
        glo().Oppsigelsefrist = 6;
    }

    // A stored lease with its own values.
    void lease(const char* year, qint64 nr,
               std::initializer_list<std::pair<data::FieldRef, QVariant>> more = {})
    {
        // Writes the record directly instead of through prime() and insert() as add() does, so the
        // lease is stored under the number the test gives.
        data::FileManager& f = layer->file(Tables::Leieavtale);
        Record r = leaseRecord(year, nr, more);
        ASSERT_EQ(f.writeInsert(r, false), data::Result::Ok);
    }
    // Builds a lease in memory only. Tests pass number 0 for a new lease opened with Insert, and a
    // real number when lease() is to store it.
    Record leaseRecord(const char* year, qint64 nr,
                       std::initializer_list<std::pair<data::FieldRef, QVariant>> more = {})
    {
        Record r(layer->file(Tables::Leieavtale).table());
        r.set(L_A::AAR, year);
        r.set(L_A::AVTALE_NR, nr);
        r.set(L_A::LEIETAKER_NR, "T1");
        r.set(L_A::AVTALE_STATUS, "Tilbud");
        // Applied last, so a test's own value replaces a default: a status of "Løpende" in the
        // list overrides the "Tilbud" set above.
        for (const auto& [field, value] : more)
            r.set(field, value);
        return r;
    }
    // Reads by the full key through a context of its own, so edits still pending in an open form
    // do not show. The result is empty when no such lease exists, which the delete tests rely on.
    std::optional<Record> stored(const char* year, qint64 nr)
    {
        return newContext()->data().file(Tables::Leieavtale).find(L_A::LEIEAVTALE_KEY, {year, nr});
    }

    // The record goes into the context's buffer before the call, because that is where the form
    // finds the lease to work on. Without one the buffer is cleared. The result can be null if no
    // form came up, so tests assert on it before use.
    ui::FormWindow* open(quint8 request, std::optional<Record> at = std::nullopt, const QString& caller = {})
    {
        context = newContext();
        context->caller = caller;
        if (at)
            context->record(Tables::Leieavtale) = *at;
        else
            context->record(Tables::Leieavtale).clear();
        const ui::Callee form(lease::ids::FormLeieavtale);
        ui::call(context, form, request);
        settle();
        return test::shownWindow<ui::FormWindow>("FormLeieavtale");
    }
    // The form as the lease list opens it for a copy of a stored lease.
    ui::FormWindow* openCopy(const char* year, qint64 nr)
    {
        // The context is kept in the member, as open() does, so that it outlives this call while
        // the form is shown.
        context = newContext();
        // Dereferenced without a check: the lease to copy must already be stored.
        const Record source = *stored(year, nr);
        // The lambda is no coroutine itself. It hands a copy of the source to copyOf(), so nothing
        // refers to the capture once the lambda has returned.
        const ui::Context::Procedure copy = [source](std::shared_ptr<ui::Context> c) {
            return copyOf(std::move(c), source);
        };
        ui::call(context, copy, ui::NoRequest);
        settle();
        return test::shownWindow<ui::FormWindow>("FormLeieavtale");
    }
    // A key with no stored lease gives an empty optional, and open() then starts from a cleared
    // record instead of failing here.
    ui::FormWindow* openStored(quint8 request, const char* year, qint64 nr)
    {
        return open(request, stored(year, nr));
    }

    // Types a text into an entry and leaves it, as the user does.
    static void type(ui::FormWindow* form, QLineEdit* entry, const QString& text)
    {
        // Selecting the whole text first makes the typed keys replace the old value instead of
        // being inserted into it.
        form->focusOn(entry);
        entry->selectAll();
        QTest::keyClicks(entry, text);
        // An empty text types no keys, so the selected value has to be removed with Delete.
        if (text.isEmpty())
            QTest::keyClick(entry, Qt::Key_Delete);
        // Keys that change nothing, such as Delete in an empty entry, do not set the modified
        // flag, so it is set by hand. The signal is emitted directly as well, which runs the
        // form's handling of a finished entry without moving the focus.
        entry->setModified(true);
        emit entry->editingFinished();
        settle();
    }
    // Searches by object name and returns null when there is none; several callers use the result
    // unchecked.
    static QAbstractButton* named(QWidget* w, const char* name)
    {
        return w->findChild<QAbstractButton*>(QString::fromLatin1(name));
    }
    // Compares only the start of the tab's text, so a tab may show more after its title. An
    // unknown title is recorded as a failure, since the plain false returned with it would satisfy
    // an EXPECT_FALSE.
    static bool tabEnabled(ui::FormWindow* form, const QString& title)
    {
        QTabWidget* tabs = form->tabs();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i).startsWith(title))
                return tabs->isTabEnabled(i);
        ADD_FAILURE() << "no tab " << title.toStdString();
        return false;
    }
    // A copy in the order asked, so last() is the latest message and the size can be compared
    // before and after a step.
    QStringList askedTexts() const
    {
        QStringList out;
        for (const auto& a : messages.asked())
            out << a.text;
        return out;
    }

    // Belongs to the window opened last; each open replaces it, so a test that needs an earlier
    // one keeps its own pointer.
    std::shared_ptr<ui::Context> context;
};

} // namespace

TEST_F(LeaseFormTest, ANewLeaseStartsNextMonthWithTheDatasetsDefaultsAndItsListsWaitForTheFirstSave)
{
    // Set before the form opens and absent from the record passed in, so the 80 and "KPI" found in
    // the form below can be told apart from values of the record.
    glo().Regulert_andel_kapital = 80;
    glo().Indeks_type = QStringLiteral("KPI");
    ui::FormWindow* form = open(ui::Insert, leaseRecord("2026", 0));
    ASSERT_NE(form, nullptr);
    const Record& r = form->record();
    const QDate now = QDate::currentDate();
    // Going to the first of this month before adding one avoids short months and rolls over the
    // year: any day in December 2026 gives 1 January 2027.
    EXPECT_EQ(r.number(L_A::AVTALEDATO), platform::dayNumber(QDate(now.year(), now.month(), 1).addMonths(1)));
    EXPECT_EQ(r.number(L_A::ANTALL_AAR), 5);
    EXPECT_EQ(r.number(L_A::OPPSIGELSEFRIST), 6);
    EXPECT_EQ(r.text(L_A::UTLEIER_NR).trimmed(), "U1");
    EXPECT_EQ(r.text(L_A::AVTALE_STATUS).trimmed(), "Tilbud");
    EXPECT_EQ(r.number(L_A::REGULERT_ANDEL_KAPITAL), 80);
    EXPECT_EQ(r.text(L_A::INDEKS_TYPE).trimmed(), "KPI");
    // With no payment day set, the first payment falls on the agreement date itself.
    EXPECT_EQ(r.number(L_A::BETALING_FIRST), r.number(L_A::AVTALEDATO));
    EXPECT_EQ(form->actionMessage()->text(), "Ny post vil bli lagret");
    EXPECT_FALSE(tabEnabled(form, "Leieobjekter"));
    EXPECT_FALSE(tabEnabled(form, "Dokumenter"));
    EXPECT_FALSE(named(form, "firstFree")->isVisible());
    // The rent per payment follows the costs: quarterly by the defaults.
    type(form, form->control<QLineEdit>(L_A::KAPITALKOSTNAD), "10001");
    // 10001 over four payments is 2500.25, and the label shows it without decimals as 2500.
    EXPECT_EQ(form->findChild<QLabel*>("terminbelop")->text(), "Terminbeløp: 2500");

    // Saved without closing, it goes on as a change of the stored lease, its lists open.
    type(form, form->control<QLineEdit>(L_A::LEIETAKER_NR), "T1");
    // Save, unlike OK, keeps the form open, so the same window can be checked as it turns from an
    // insert into a change.
    form->saveButton()->click();
    settle();
    EXPECT_EQ(form->actionMessage()->text(), "Posten vil bli endret");
    EXPECT_TRUE(tabEnabled(form, "Leieobjekter"));
    EXPECT_TRUE(tabEnabled(form, "Dokumenter"));
    // isVisibleTo(form) asks whether the button is hidden on its own account below the form,
    // whatever the state of the window itself.
    EXPECT_TRUE(named(form, "firstFree")->isVisibleTo(form));
    // The save also publishes the lease's key in the shared values, with the number it was stored
    // under.
    EXPECT_EQ(glo().Avtale_aar.text(), "2026");
    EXPECT_EQ(glo().Avtale_nr, r.number(L_A::AVTALE_NR));
}

// The first question, when the date is entered, does not hold the user back; the second, at OK,
// stops the save until it is answered with yes.
TEST_F(LeaseFormTest, RunningBeforeItBeginsIsAskedAtTheDateAndAgainAtOk)
{
    // Forty days ahead keeps the agreement in the future on whatever day the test runs, which
    // contradicts the status "Løpende".
    const qint32 later = platform::todayDayNumber() + 40;
    lease("2026", 1, {{L_A::AVTALE_STATUS, "Løpende"}, {L_A::SLUTTDATO, later + 400}});
    ui::FormWindow* form = openStored(ui::Change, "2026", 1);
    ASSERT_NE(form, nullptr);
    // An answer is the position of the button counted from 1, so the same word can have another
    // number in another message.
    messages.answer(2); // "Nei": go on with the follow-up
    type(form, form->control<QLineEdit>(L_A::AVTALEDATO),
         platform::dateOfDayNumber(later).toString("dd.MM.yyyy"));
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked()[0].title, "Avtalestatus?");
    EXPECT_EQ(messages.asked()[0].text,
              "Avtalen er ikke inngått og angitt som \"Løpende\". Vil du forandre status?");
    EXPECT_EQ(form->record().number(L_A::BETALING_FIRST), later);

    // The buttons here are "Nei|Ja", so 1 is no and 2 is yes, the reverse of the question about
    // changing the status.
    messages.answer(1); // "Nei" at OK: the form stays open in the status field
    form->okButton()->click();
    settle();
    ASSERT_EQ(messages.asked().size(), 2);
    EXPECT_EQ(messages.asked()[1].text,
              "Avtalen er ikke inngått og angitt som \"Løpende\". Vil du fortsette?");
    EXPECT_EQ(messages.asked()[1].buttons, "Nei|Ja");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), form->control(L_A::AVTALE_STATUS));
    // The new date is in the form's record by now, so this reads the stored row to show that the
    // refused OK wrote nothing.
    EXPECT_NE(stored("2026", 1)->number(L_A::AVTALEDATO), later);

    messages.answer(2); // "Ja"
    form->okButton()->click();
    settle();
    EXPECT_EQ(stored("2026", 1)->number(L_A::AVTALEDATO), later);
}

// With a term of 0 years the end is taken from the agreement date alone: 15 March 2026 gives 31
// March 2026, replacing the stored end of 30 June 2027 in both end date fields.
TEST_F(LeaseFormTest, AnAgreementDateWithoutATermEndsTheLeaseWithItsMonth)
{
    lease("2026", 3, {{L_A::AVTALEDATO, day(2026, 3, 1)}, {L_A::SLUTTDATO, day(2027, 6, 30)}});
    ui::FormWindow* form = openStored(ui::Change, "2026", 3);
    ASSERT_NE(form, nullptr);
    // The term is zeroed before the date is typed, so that the end is worked out from a lease
    // without a term.
    type(form, form->control<QLineEdit>(L_A::ANTALL_AAR), "0");
    type(form, form->control<QLineEdit>(L_A::AVTALEDATO), "15.03.2026");
    form->okButton()->click();
    settle();
    const auto r = stored("2026", 3);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->number(L_A::AVTALEDATO), day(2026, 3, 15));
    EXPECT_EQ(r->number(L_A::SLUTTDATO), day(2026, 3, 31));
    EXPECT_EQ(r->number(L_A::SLUTTDATO_AVTALE), day(2026, 3, 31));
}

// The number follows the highest in use and gaps are not filled: 2, 5 and 17 give 18, not 1 or 3.
TEST_F(LeaseFormTest, FirstFreeIsOneAboveTheYearsHighestAndKeepsWhatWasTyped)
{
    for (int nr : {2, 5, 17})
        lease("2025", nr);
    ui::FormWindow* form = open(ui::Insert, leaseRecord("2027", 0));
    ASSERT_NE(form, nullptr);
    // The two texts are put straight into their editors without a finished-entry signal, so the
    // button's handler has to carry them into the record before it renumbers the lease; otherwise
    // they would be lost.
    form->control<QPlainTextEdit>(L_A::KOMMENTAR)->setPlainText("Husk nøkler");
    form->control<QPlainTextEdit>(L_A::SAERLIGE_BESTEMMELSER)->setPlainText("Ingen hunder");
    type(form, form->control<QLineEdit>(L_A::AAR), "2025");
    QAbstractButton* firstFree = named(form, "firstFree");
    ASSERT_TRUE(firstFree->isVisibleTo(form)) << "the key differs from the one opened";
    EXPECT_FALSE(tabEnabled(form, "Leieobjekter"));
    firstFree->click();
    settle();
    // The year was opened as 2027 and typed over as 2025, so 18 shows that the number is looked up
    // under the year now in the entry.
    EXPECT_EQ(form->record().number(L_A::AVTALE_NR), 18);
    EXPECT_EQ(form->record().text(L_A::KOMMENTAR), "Husk nøkler");
    EXPECT_EQ(form->record().text(L_A::SAERLIGE_BESTEMMELSER), "Ingen hunder");
    EXPECT_EQ(form->control<QPlainTextEdit>(L_A::KOMMENTAR)->toPlainText(), "Husk nøkler");
    // A year without leases starts at 1 (the new lease's own reserved number aside).
    type(form, form->control<QLineEdit>(L_A::AAR), "2030");
    firstFree->click();
    settle();
    EXPECT_EQ(form->record().number(L_A::AVTALE_NR), 1);
}

// The second station is a second context in the same process. It reserves a number, and typing
// that number in the first form makes the two keys collide.
TEST_F(LeaseFormTest, TwoStationsTakingTheSameFirstFreeNumberGetOneRefusedThatKeepsItsValues)
{
    lease("2025", 17);
    ui::FormWindow* first = open(ui::Insert, leaseRecord("2025", 0));
    ASSERT_NE(first, nullptr);
    // Holds the first form's context for the rest of the test, whatever later happens to the
    // member.
    auto firstContext = context;
    // Another station's new lease: its number is drawn and reserved.
    auto other = newContext();
    // The row reserved here stays unfinished until the test ends; its reservation alone is enough
    // to occupy the key.
    data::FileManager& theirs = other->data().file(Tables::Leieavtale);
    theirs.record().clear();
    theirs.record().set(L_A::AAR, "2025");
    ASSERT_EQ(theirs.prime(true), data::Result::Ok);
    const qint64 taken = theirs.record().number(L_A::AVTALE_NR);
    type(first, first->control<QLineEdit>(L_A::LEIETAKER_NR), "T1");
    type(first, first->control<QLineEdit>(L_A::AVTALE_NR), QString::number(taken));
    type(first, first->control<QLineEdit>(L_A::AVTALETEKST), "Kontor");
    // Several answers are queued because the refused save may raise more than one message; the
    // test only requires that there was at least one.
    messages.answer({1, 1, 1});
    first->okButton()->click();
    settle();
    EXPECT_TRUE(first->isVisible()) << "the unique key refuses the second";
    EXPECT_FALSE(messages.asked().isEmpty());
    EXPECT_EQ(first->record().text(L_A::AVTALETEKST).trimmed(), "Kontor");
    EXPECT_EQ(first->record().number(L_A::AVTALE_NR), taken);
}

// Two objects and one room are stored under the source lease, so a yes must yield 2 and 1 rows
// under the new key and a no must yield none.
TEST_F(LeaseFormTest, ACopyTakesTheObjectsAndRoomsOnYesNoneOnNoAndReportsARefusedRow)
{
    lease("2020", 4,
          {{L_A::AVTALETEKST, "Lager"}, {L_A::FIL_NAVN, "/tmp/avtale.docx"}, {L_A::KAPITALKOSTNAD, 9000}});
    // Building numbers are stored right-aligned in nine characters, so three digits get six
    // leading spaces. Lookups and clashing rows further down must use the same padding or they
    // would miss this key.
    add(Tables::Leieavtale_bygning, {{L_B::AAR, "2020"},
                                     {L_B::AVTALE_NR, 4},
                                     {L_B::BYGNING_NR, "      100"},
                                     {L_B::LEIET_AREAL, 75.5},
                                     {L_B::KAPITALKOSTNAD, 9000}});
    add(Tables::Leieavtale_bygning,
        {{L_B::AAR, "2020"}, {L_B::AVTALE_NR, 4}, {L_B::BYGNING_NR, "      200"}, {L_B::LEIET_AREAL, 10.0}});
    {
        Record room(layer->file(Tables::Leieavtale_rom).table());
        room.set(L_R::AAR, "2020");
        room.set(L_R::AVTALE_NR, 4);
        room.set(L_R::BYGNING_NR, "      100");
        room.set(L_R::ROM_NR, "101");
        room.set(L_R::LEIETAKERS_ANDEL, 40.0);
        ASSERT_EQ(layer->file(Tables::Leieavtale_rom).writeInsert(room, false), data::Result::Ok);
    }
    // A copy is filed under the current year, not the source's 2020, so the expected year is taken
    // from the clock.
    const QString year = QString::number(QDate::currentDate().year());
    struct Case {
        const char* what;
        int answer;
        int objects, rooms;
    };
    // Both rounds copy the same source. The lease saved in the first round stays stored, and the
    // second is counted under its own number.
    for (const Case& c : {Case{"Ja", 1, 2, 1}, Case{"Nei", 2, 0, 0}}) {
        SCOPED_TRACE(c.what);
        ui::FormWindow* form = openCopy("2020", 4);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->record().text(L_A::AAR), year);
        EXPECT_EQ(form->record().text(L_A::AVTALETEKST).trimmed(), "Lager");
        // The document path is left out of the copy. If both leases named one file, deleting
        // either of them could remove the other's document.
        EXPECT_TRUE(form->record().text(L_A::FIL_NAVN).trimmed().isEmpty());
        EXPECT_EQ(form->record().text(L_A::UTLEIER_NR).trimmed(), "U1");
        // Read before OK, since the form closes on success and the number is needed afterwards to
        // find the new rows.
        const qint64 nr = form->record().number(L_A::AVTALE_NR);
        messages.answer(c.answer);
        form->okButton()->click();
        settle();
        ASSERT_TRUE(stored(year.toLatin1(), nr));
        EXPECT_TRUE(askedTexts().contains("Skal tilhørende leieobjekter kopieres?"));
        // The key is given only by year and number, without a building, so the count covers all
        // objects of the new lease.
        EXPECT_EQ(eira::test::readValue(
                      layer->file(Tables::Leieavtale_bygning).count(L_B::LEIEAVTALE_BYGNING_KEY, {year, nr})),
                  c.objects);
        EXPECT_EQ(eira::test::readValue(
                      layer->file(Tables::Leieavtale_rom).count(L_R::LEIEAVTALE_ROM_KEY, {year, nr})),
                  c.rooms);
        if (c.objects) {
            // Here the key is given in full, with its last part blank, to reach the single copied
            // object and compare its area.
            const auto o = layer->file(Tables::Leieavtale_bygning)
                               .find(L_B::LEIEAVTALE_BYGNING_KEY, {year, nr, "      100", ""});
            ASSERT_TRUE(o);
            EXPECT_DOUBLE_EQ(o->real(L_B::LEIET_AREAL), 75.5);
        }
        closeWindows();
    }

    // A row already standing under the new key is refused, told, and the copy goes on with the rest.
    ui::FormWindow* form = openCopy("2020", 4);
    ASSERT_NE(form, nullptr);
    const qint64 nr = form->record().number(L_A::AVTALE_NR);
    // The clashing row can be stored only now, since the number of the copy is not known until its
    // form is open. It sits on building 100, so that object is refused while 200 is still to be
    // copied.
    add(Tables::Leieavtale_bygning, {{L_B::AAR, year}, {L_B::AVTALE_NR, nr}, {L_B::BYGNING_NR, "      100"}});
    messages.answer(1);
    form->okButton()->click();
    settle();
    EXPECT_TRUE(askedTexts().contains("Kan ikke kopiere leieobjekt!"));
    // The 2 rows are the one that stood there already and the copied building 200; stopping at the
    // refusal would leave 1.
    EXPECT_EQ(eira::test::readValue(
                  layer->file(Tables::Leieavtale_bygning).count(L_B::LEIEAVTALE_BYGNING_KEY, {year, nr})),
              2);
}

// The objects may be written only after the lease itself has been stored. Copied earlier, they
// would end up under lease 900, which belongs to someone else.
TEST_F(LeaseFormTest, ACopyWhoseKeyIsTakenLeavesNothingBehind)
{
    lease("2020", 4);
    add(Tables::Leieavtale_bygning,
        {{L_B::AAR, "2020"}, {L_B::AVTALE_NR, 4}, {L_B::BYGNING_NR, "      100"}});
    const QString year = QString::number(QDate::currentDate().year());
    // The lease to collide with lies in the current year, as that is the year the copy gets.
    lease(year.toLatin1(), 900);
    ui::FormWindow* form = openCopy("2020", 4);
    ASSERT_NE(form, nullptr);
    type(form, form->control<QLineEdit>(L_A::AVTALE_NR), "900");
    messages.answer({1, 1, 1});
    form->okButton()->click();
    settle();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(eira::test::readValue(
                  layer->file(Tables::Leieavtale_bygning).count(L_B::LEIEAVTALE_BYGNING_KEY, {year, 900})),
              0);
}

TEST_F(LeaseFormTest, OpenedFromTheBuildingListTheLeaseObjectsTabIsClosedWithItsMessage)
{
    lease("2026", 3);
    // The caller's name is the only thing that sets this opening apart from an ordinary change.
    ui::FormWindow* form = open(ui::Change, stored("2026", 3), QStringLiteral("BrowBygninger"));
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(tabEnabled(form, "Leieobjekter"));
    EXPECT_TRUE(tabEnabled(form, "Dokumenter"));
    EXPECT_TRUE(askedTexts().contains("Dette bildet er kalt opp fra tabell over leieobjekter.|"
                                      "Fanen over leieobjekter er derfor ikke tilgjengelig!"));
}

// A monthly day and the six fixed dates exclude each other: entering the day empties and disables
// the dates, and clearing the day enables them without bringing the old ones back.
TEST_F(LeaseFormTest, AMonthlyDayClearsAndClosesTheSixDatesAndABlankDayOpensThemEmpty)
{
    lease("2026", 5, {{L_A::AVTALEDATO, day(2026, 3, 10)}, {L_A::BETALINGSDATO_ARRAY, "01.01"}});
    ui::FormWindow* form = openStored(ui::Change, "2026", 5);
    ASSERT_NE(form, nullptr);
    auto* firstDate = form->findChild<QLineEdit*>("betalingsdato1");
    ASSERT_NE(firstDate, nullptr);
    EXPECT_TRUE(firstDate->isEnabled());
    EXPECT_EQ(firstDate->text(), "01.01");
    type(form, form->control<QLineEdit>(L_A::BETALINGSDATO), "5");
    EXPECT_EQ(form->record().text(L_A::BETALINGSDATO), "05");
    // The agreement starts on 10 March, when the 5th of that month has passed, so the first
    // payment is 5 April. The single digit is stored as "05".
    EXPECT_EQ(form->record().number(L_A::BETALING_FIRST), day(2026, 4, 5));
    EXPECT_FALSE(firstDate->isEnabled());
    EXPECT_TRUE(firstDate->text().isEmpty());
    // A day beyond any month is refused and kept; the day before it stands.
    type(form, form->control<QLineEdit>(L_A::BETALINGSDATO), "45");
    EXPECT_TRUE(askedTexts().last().startsWith("45 er ingen dag i måneden"));
    // Record and entry differ on purpose after a refusal: the record keeps the last valid day
    // while the entry shows the 45 to be corrected.
    EXPECT_EQ(form->record().text(L_A::BETALINGSDATO), "05");
    EXPECT_EQ(form->control<QLineEdit>(L_A::BETALINGSDATO)->text(), "45");
    type(form, form->control<QLineEdit>(L_A::BETALINGSDATO), "");
    EXPECT_TRUE(firstDate->isEnabled());
    EXPECT_TRUE(firstDate->text().isEmpty());
    // A day and month that is no date is refused and kept for correction; the save waits.
    type(form, firstDate, "31.02");
    EXPECT_TRUE(askedTexts().last().startsWith("31.02 er ingen dag og måned"));
    // The dates are counted from 1, so this is the one shown in "betalingsdato1".
    EXPECT_TRUE(form->record().text(L_A::BETALINGSDATO_ARRAY, 1).trimmed().isEmpty());
    type(form, firstDate, "1.4");
    // A short form is accepted and padded to two digits each: "1.4" is stored as "01.04".
    EXPECT_EQ(form->record().text(L_A::BETALINGSDATO_ARRAY, 1), "01.04");
    // Letters never reach a number.
    QLineEdit* years = form->control<QLineEdit>(L_A::ANTALL_AAR);
    type(form, years, "ab");
    // The lease was stored without a term, so 0 means that the letters had no effect.
    EXPECT_EQ(form->record().number(L_A::ANTALL_AAR), 0);
}

// A payment date and the regulation day take a day and month only, typed key by key as the user types: a
// letter, a minus or a sixth character is refused as it is typed and told beside the entry; a day the month
// never has is refused with a message when the entry is left (Tab or Enter) and stays there for correction.
TEST_F(LeaseFormTest, ADayAndMonthEntryRefusesWhatIsNoDayAndMonthAsItIsTypedOrWhenLeft)
{
    lease("2026", 11, {{L_A::AVTALEDATO, day(2026, 3, 10)}});
    ui::FormWindow* form = openStored(ui::Change, "2026", 11);
    ASSERT_NE(form, nullptr);
    const QString dayAndMonth = QStringLiteral("Feltet tar dag og måned, som dd.mm.");
    // One step is typed over the previous one, so the order matters. In "1x5.03" the x is dropped
    // and 15.03 remains; "-3.1" loses its minus and is padded to 03.01 on leaving; the last
    // character of "01.041" finds no room. The two impossible dates then stay in the entry while
    // the record still holds 01.04 from the step before. 29.02 passes, as no year is given that
    // could rule it out.
    struct Step {
        const char* keys;
        Qt::Key leave;
        QString note;
        const char* shown;  // after leaving
        const char* stored; // the value the record holds then
        const char* asked;  // the message on leaving; none when null
    } const steps[] = {
        {"1x5.03", Qt::Key_Tab, dayAndMonth, "15.03", "15.03", nullptr},
        {"-3.1", Qt::Key_Tab, dayAndMonth, "03.01", "03.01", nullptr},
        {"01.041", Qt::Key_Tab, QStringLiteral("Feltet har ikke plass til flere tegn."), "01.04", "01.04",
         nullptr},
        {"31.02", Qt::Key_Tab, QString(), "31.02", "01.04", "31.02 er ingen dag og måned"},
        {"30.02", Qt::Key_Return, QString(), "30.02", "01.04", "30.02 er ingen dag og måned"},
        {"29.02", Qt::Key_Tab, QString(), "29.02", "29.02", nullptr},
    };
    // The same rules are checked on two entries: the first of the six payment dates, found by its
    // object name, and the regulation day, found by its field.
    const std::pair<QLineEdit*, data::FieldRef> entries[] = {
        {form->findChild<QLineEdit*>("betalingsdato1"), L_A::BETALINGSDATO_ARRAY},
        {form->control<QLineEdit>(L_A::REGULERT_DATO), L_A::REGULERT_DATO}};
    for (const auto& [entry, field] : entries) {
        ASSERT_NE(entry, nullptr);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.keys);
            // Counted before typing, so that a refusal can be shown to give exactly one message
            // and an accepted value none.
            const qsizetype asked = askedTexts().size();
            form->focusOn(entry);
            entry->selectAll();
            EXPECT_EQ(test::typeKeys(entry, QString::fromLatin1(step.keys)), step.note);
            // Leaves with a real key instead of the signal emitted by type(), so the handling of
            // Tab and Enter is tested too. The form must also survive the Enter, which is checked
            // next.
            QTest::keyClick(entry, step.leave);
            settle();
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(entry->text(), step.shown);
            EXPECT_EQ(form->record().text(field), step.stored);
            if (step.asked) {
                ASSERT_EQ(askedTexts().size(), asked + 1);
                EXPECT_TRUE(askedTexts().last().startsWith(step.asked)) << askedTexts().last().toStdString();
                EXPECT_EQ(QApplication::focusWidget(), entry) << "kept for correction";
            } else {
                EXPECT_EQ(askedTexts().size(), asked);
            }
        }
    }
    // Both entries end on the valid 29.02, so nothing left for correction holds back the save.
    form->okButton()->click();
    settle();
    const auto r = stored("2026", 11);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text(L_A::BETALINGSDATO_ARRAY, 1), "29.02");
    EXPECT_EQ(r->text(L_A::REGULERT_DATO), "29.02");
}

// Gaps are removed and the order is kept: dates in places 2 and 5 end up in 1 and 2, and place 3
// is blank.
TEST_F(LeaseFormTest, ThePaymentDatesAreClosedUpOnSave)
{
    lease("2026", 6, {{L_A::AVTALEDATO, day(2026, 3, 10)}});
    ui::FormWindow* form = openStored(ui::Change, "2026", 6);
    ASSERT_NE(form, nullptr);
    type(form, form->findChild<QLineEdit*>("betalingsdato2"), "01.04");
    type(form, form->findChild<QLineEdit*>("betalingsdato5"), "01.10");
    form->okButton()->click();
    settle();
    const auto r = stored("2026", 6);
    EXPECT_EQ(r->text(L_A::BETALINGSDATO_ARRAY, 1), "01.04");
    EXPECT_EQ(r->text(L_A::BETALINGSDATO_ARRAY, 2), "01.10");
    EXPECT_TRUE(r->text(L_A::BETALINGSDATO_ARRAY, 3).trimmed().isEmpty());
}

// The lease row goes first and the file after it, so a failed delete cannot leave a lease that
// points to a missing document. The file must also lie below the dataset's documents directory to
// be removed.
TEST_F(LeaseFormTest, TheDocumentGoesOnlyAfterTheDeleteIsWrittenAndOnlyFromTheDocumentsDirectory)
{
    const QString documents = dataset.dataDir() + "/dokumenter";
    QDir().mkpath(documents);
    data::DataLayer::currentDataset().set(DAT::DOKUMENTFILER, documents);
    const QString inside = documents + "/avtale7.docx";
    const QString outside = dataset.dataDir() + "/annet.docx";
    // Real files are needed, since the checks look at the disk to see which of them is still
    // there.
    for (const QString& f : {inside, outside}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    lease("2026", 7, {{L_A::FIL_NAVN, inside}});
    lease("2026", 8, {{L_A::FIL_NAVN, outside}});

    // A delete the storage refuses keeps the lease, and with it its document.
    ui::FormWindow* form = openStored(ui::Delete, "2026", 7);
    ASSERT_NE(form, nullptr);
    // Throws only for a delete of the lease itself, so other writes made by the form go through as
    // usual.
    context->data().setWriteHook([](const data::TableDef& t, data::WriteKind kind) {
        if (kind == data::WriteKind::Delete && t.label == QLatin1String("Leieavtale"))
            throw std::runtime_error("disken er full");
    });
    // 2 is yes to deleting the document. The further answers serve messages that may follow the
    // failed write.
    messages.answer({2, 2, 2, 2});
    form->okButton()->click();
    settle();
    // Taken away again before the form is cancelled, so that the failure is limited to the one
    // delete.
    context->data().setWriteHook({});
    EXPECT_TRUE(askedTexts().contains("Det er et avtaledokument knyttet til leieavtalen. skal det slettes?"));
    EXPECT_TRUE(stored("2026", 7));
    // The user has agreed to remove the document, yet it stays because the lease was not deleted.
    EXPECT_TRUE(QFile::exists(inside));
    // The refused delete leaves the form open, so it is closed here before the same lease is
    // opened again.
    form->cancel();
    closeWindows();
    messages.clear();

    // Written, the lease takes its document with it.
    form = openStored(ui::Delete, "2026", 7);
    ASSERT_NE(form, nullptr);
    messages.answer(2);
    form->okButton()->click();
    settle();
    // The same lease and the same answer as before: only the missing write failure makes the
    // difference.
    EXPECT_FALSE(stored("2026", 7));
    EXPECT_FALSE(QFile::exists(inside));

    // A file outside the documents directory stays, and the user is told.
    form = openStored(ui::Delete, "2026", 8);
    ASSERT_NE(form, nullptr);
    messages.answer(2);
    form->okButton()->click();
    settle();
    // The place of the file does not block the delete: the lease goes, and only the file is kept.
    EXPECT_FALSE(stored("2026", 8));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_EQ(askedTexts().last(), "Avtaledokumentet " + outside +
                                       " er ikke slettet:|Det ligger utenfor dokumentkatalogen " + documents +
                                       ".");

    // A dataset without a documents directory removes no document, and says so.
    data::DataLayer::currentDataset().set(DAT::DOKUMENTFILER, "");
    // Uses the file that survived the previous part, so its existence below shows that it was
    // spared twice.
    lease("2026", 9, {{L_A::FIL_NAVN, outside}});
    form = openStored(ui::Delete, "2026", 9);
    ASSERT_NE(form, nullptr);
    messages.answer(2);
    form->okButton()->click();
    settle();
    EXPECT_FALSE(stored("2026", 9));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_EQ(askedTexts().last(),
              "Avtaledokumentet " + outside + " er ikke slettet:|Datasettet har ingen dokumentkatalog.");
}

// On a workstation that maps the stored drive to a local directory, the document and the documents directory
// are found where that map puts them, as every other use of the lease document finds them.
TEST_F(LeaseFormTest, TheDocumentOfADeletedLeaseIsFoundThroughTheWorkstationsPathMap)
{
    const QString documents = dataset.dataDir() + "/dokumenter";
    QDir().mkpath(documents);
    const QString local = documents + "/avtale9.docx";
    {
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // Maps the stored directory to the local one, so "D:\Dok\avtale9.docx" is looked up as
    // avtale9.docx in the local documents directory.
    platform::PathMap::workstation().add("D:\\Dok", documents);
    // The directory and the document path are both stored in drive form, so both must be mapped
    // before one can be found inside the other.
    data::DataLayer::currentDataset().set(DAT::DOKUMENTFILER, "D:\\Dok");
    lease("2026", 9, {{L_A::FIL_NAVN, "D:\\Dok\\avtale9.docx"}});

    ui::FormWindow* form = openStored(ui::Delete, "2026", 9);
    ASSERT_NE(form, nullptr);
    messages.answer(2); // "Ja"
    form->okButton()->click();
    settle();
    // The map is shared by the whole process, so the entry is removed before it can redirect paths
    // in other tests.
    platform::PathMap::workstation().clear();
    EXPECT_FALSE(stored("2026", 9));
    EXPECT_FALSE(QFile::exists(local));
    EXPECT_FALSE(askedTexts().contains("Kunne ikke slette avtaledokumentet!"));
}

TEST_F(LeaseFormTest, RightsAndViewModeGovernOkSaveAndTheDatasetDefaults)
{
    lease("2026", 9);
    // "writes" tells whether the fields can be edited, which is not the same as OK being enabled:
    // a permitted delete and a view have an active OK but closed fields.
    const struct {
        quint8 request;
        int rights;
        const char* text;
        bool writes;
    } cases[] = {
        {ui::Change, 4, "Posten vil bli endret", true}, {ui::Change, 2, "Posten vil bli endret", true},
        {ui::Change, 1, "Kun lesetilgang!", false},     {ui::Delete, 3, "Tast Ok for å slette", false},
        {ui::Delete, 2, "Ikke slettetilgang!", false},  {ui::View, 4, "View Record", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        setRights(QStringLiteral("Leieavtale"), c.rights);
        ui::FormWindow* form = openStored(c.request, "2026", 9);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->actionMessage()->text(), c.text);
        // A delete needs rights of 3, a change needs 2, and a view can be closed with OK
        // regardless. A change with rights 1 therefore has OK disabled, as does a delete with
        // rights 2.
        const bool okEnabled =
            c.request == ui::Delete ? c.rights >= 3 : c.rights >= 2 || c.request == ui::View;
        EXPECT_EQ(form->okButton()->isEnabled(), okEnabled);
        // The form may have no save button, which is accepted for a delete or a view only; a
        // change without one fails the test.
        if (form->saveButton())
            EXPECT_EQ(form->saveButton()->isEnabled(), c.writes);
        else
            EXPECT_TRUE(c.request == ui::Delete || c.request == ui::View);
        EXPECT_EQ(form->findChild<QCheckBox*>("utleierMva")->isEnabled(), c.writes);
        // Buttons that would alter the lease or the dataset's defaults are picked out by their tip
        // or text and must follow the same rule as the fields.
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
            if (b->toolTip().startsWith("Sett verdi for regulering av") ||
                b->text() == "Sett lik standardverdi for datasettet" || b->toolTip() == "Velg dato" ||
                b->toolTip() == "Valg fra kalender") {
                EXPECT_EQ(b->isEnabled(), c.writes) << b->toolTip().toStdString();
            }
        // Cancelling writes nothing, so the one stored lease serves all the cases, the deletes
        // included.
        form->cancel();
        closeWindows();
    }
}

TEST_F(LeaseFormTest, TheSendButtonsSetTheDatasetsSharesAndTheNoticeQuestionMovesTheEnd)
{
    lease("2026", 10, {{L_A::REGULERT_ANDEL_KAPITAL, 75}, {L_A::OPPSIGELSEFRIST, 3}});
    ui::FormWindow* form = openStored(ui::Change, "2026", 10);
    ASSERT_NE(form, nullptr);
    // The button is found by the start of its tip; it sends the lease's 75 to the dataset's shared
    // value.
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
        if (b->toolTip().startsWith("Sett verdi for regulering av kapitalkostnad"))
            b->click();
    settle();
    EXPECT_EQ(glo().Regulert_andel_kapital, 75);
    EXPECT_EQ(askedTexts().last(), "Verdi er satt som standard for datasettet");

    messages.answer(1);
    type(form, form->control<QLineEdit>(L_A::OPPSAGT_DATO), "01.03.2026");
    EXPECT_EQ(messages.asked().last().title, "Oppsigelse!");
    // Notice given on 1 March with 3 months runs through March, April and May, so the lease ends
    // on 31 May. Answering the question with 1 also moves the status to "Oppsigelse".
    EXPECT_EQ(form->record().number(L_A::SLUTTDATO), day(2026, 5, 31));
    EXPECT_EQ(form->record().text(L_A::AVTALE_STATUS).trimmed(), "Oppsigelse");
}

namespace {

// A lease object form that stores the object it is handed with a capital cost and answers cancelled: the
// lease sums its objects on every return, whatever the answer.
QCoro::Task<> storeObjectAndCancel(std::shared_ptr<ui::Context> context)
{
    // The buffer already carries the key of the lease the object belongs to, so only the building
    // and its amounts are filled in, on a copy of the record.
    data::FileManager& objects = context->data().file(Tables::Leieavtale_bygning);
    Record o = objects.record();
    o.set(L_B::BYGNING_NR, "      300");
    o.set(L_B::KAPITALKOSTNAD, 4000);
    o.set(L_B::LEIET_AREAL, 25.5);
    objects.writeInsert(o, false);
    // The row has been stored by this point, so the answer contradicts what happened; a caller
    // that trusted it would miss the new object.
    context->answer(ui::Cancelled);
    // Without a co_ keyword the function would be no coroutine and would have to return a task
    // itself.
    co_return;
}

} // namespace

TEST_F(LeaseFormTest, EveryReturnFromALeaseObjectAndAlleSumTheLeaseFromItsObjects)
{
    // Takes the place of the form registered by the fixture, so it must be set before the insert
    // button is clicked.
    ui::registerProcedure(lease::ids::FormLeieObjekt, storeObjectAndCancel);
    // The cost of 1 matches no sum of objects, so a later 1000 can come only from summing.
    lease("2026", 11, {{L_A::KAPITALKOSTNAD, 1}});
    add(Tables::Leieavtale_bygning, {{L_B::AAR, "2026"},
                                     {L_B::AVTALE_NR, 11},
                                     {L_B::BYGNING_NR, "      100"},
                                     {L_B::KAPITALKOSTNAD, 1000},
                                     {L_B::EIERS_FDV_KOSTNADER, 200},
                                     {L_B::LEIET_AREAL, 10.0}});
    ui::FormWindow* form = openStored(ui::Change, "2026", 11);
    ASSERT_NE(form, nullptr);
    named(form, "all")->click();
    settle();
    EXPECT_EQ(form->record().number(L_A::KAPITALKOSTNAD), 1000);
    EXPECT_EQ(form->record().number(L_A::EIERS_FDV_KOSTNADER), 200);
    EXPECT_DOUBLE_EQ(form->record().real(L_A::LEIET_AREAL), 10.0);
    // The capital cost sum alone, and its message when there is nothing to sum.
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
        if (b->toolTip() == "Summer kapitalkostnad fra leieavtale bygning" && b->text().isEmpty())
            b->click();
    settle();
    // Summing again gives 1000 and not 2000: the sum replaces the field's value and is not added
    // to it.
    EXPECT_EQ(form->record().number(L_A::KAPITALKOSTNAD), 1000);

    pickTab(form, "Leieobjekter");
    // The form holds more than one list, so the one wanted is recognised by the table it shows.
    ui::BrowseWindow* objects = nullptr;
    for (ui::BrowseWindow* list : form->findChildren<ui::BrowseWindow*>())
        if (list->desc().table.id == Tables::Leieavtale_bygning.id)
            objects = list;
    ASSERT_NE(objects, nullptr);
    objects->insertButton()->click();
    settle();
    // 1000 from the stored object and 4000 from the new one make 5000, and the areas 10.0 and 25.5
    // make 35.5, although the object form answered cancelled.
    EXPECT_EQ(form->record().number(L_A::KAPITALKOSTNAD), 5000);
    EXPECT_DOUBLE_EQ(form->record().real(L_A::LEIET_AREAL), 35.5);
    // The list itself must have been reloaded as well, not only the totals.
    EXPECT_EQ(objects->model().rowCount(), 2);
    EXPECT_EQ(form->findChild<QLabel*>("sumLeietAreal")->text(), "35,5");
    form->okButton()->click();
    settle();
    // The totals reach the stored lease through the form's ordinary OK.
    EXPECT_EQ(stored("2026", 11)->number(L_A::KAPITALKOSTNAD), 5000);
}

TEST_F(LeaseFormTest, TheIndexListOpensAtTheLeasesTypeWhichBecomesTheSharedTypeAsDoesOneChosenInIt)
{
    add(Tables::I_Type, {{I_T::INDEKS_TYPE, "BKI"}, {I_T::BETEGNELSE, "Byggekostnad"}});
    add(Tables::I_Type, {{I_T::INDEKS_TYPE, "KPI"}, {I_T::BETEGNELSE, "Konsumpris"}});
    lease("2026", 11, {{L_A::INDEKS_TYPE, "BKI"}});
    // The shared type differs from the lease's "BKI", so the list's opening position shows which
    // of the two it follows.
    glo().Indeks_type = QStringLiteral("KPI");
    ui::FormWindow* form = openStored(ui::Change, "2026", 11);
    ASSERT_NE(form, nullptr);
    QAbstractButton* pick = nullptr;
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
        if (b->toolTip() == "Tabell over indekser")
            pick = b;
    ASSERT_NE(pick, nullptr);
    pick->click();
    settle();
    auto* list = test::shownWindow<ui::ProcedureWindow>("BrowIndeks");
    ASSERT_NE(list, nullptr);
    auto* type = list->findChild<QComboBox*>();
    ASSERT_NE(type, nullptr);
    // The entries show more than the bare type, so only the start of the text is compared.
    EXPECT_TRUE(type->currentText().startsWith("BKI")) << type->currentText().toStdString();
    EXPECT_EQ(glo().Indeks_type.text(), "BKI") << "the lease's type is set as the shared one";
    // Another type chosen in the list is the shared one after it closes, as the dataset's default.
    const int kpi = type->findText(QStringLiteral("KPI"), Qt::MatchStartsWith);
    ASSERT_GE(kpi, 0);
    // Setting the index from code does not emit activated(), which Qt sends for a choice by the
    // user, so the signal is emitted separately to make the list react.
    type->setCurrentIndex(kpi);
    emit type->activated(kpi);
    settle();
    // Closed without picking an index: the shared type keeps the choice made in the box, while the
    // lease must stay as it was.
    list->close();
    settle();
    EXPECT_EQ(glo().Indeks_type.text(), "KPI");
    EXPECT_EQ(form->record().text(L_A::INDEKS_TYPE), "BKI") << "nothing chosen: the lease keeps its type";
}
