/*
 * Drives the condition form the way a user would and checks what it works out, shows, stores and
 * passes on to the report runner and the measure form. A test typically opens the form on the one
 * stored condition, acts on its widgets or its record, lets the event loop run until the result
 * arrives, and then compares the form's record with the stored rows. Message answers are queued
 * before the click that raises the question. Procedures the form calls, such as the staff list and
 * the report runner, are registered as small coroutines that count or note their calls.
 */
#include "tests/fdv/FdvFixture.h"

#include "fdv/core/FdvProcedureIds.h"
#include "platform/core/DayNumber.h"
#include "platform/core/ProfileFile.h"
#include "reports/core/ReportProcedureIds.h"
#include "reports/core/RunFile.h"
#include "shell/MainWindow.h"
#include "shell/ShellProcedureIds.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TypedKeys.h"
#include "ui/ProcedureRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace eira::test {

namespace {

using data::Record;

// Adds to the window fixture one condition with its grade table, and the helpers that read, open,
// alter and type into it. The tests count on that condition being the only one stored.
class ConditionFormTest : public FdvWindowFixture {
protected:
    // The rows are chosen for the sums the tests expect: 10 hours at 450 make an estimate of 4500,
    // and the grades 3 and 0 both have a row in the grade table. Year 2025 and number 4 are the
    // key by which measures and documents in later tests link to this condition.
    ConditionFormTest()
    {
        for (const auto& [type, grade, text] : {std::tuple{"T", "1", "Svake symptomer"},
                                                {"T", "3", "Kraftige symptomer"},
                                                {"K", "0", "Ingen konsekvens"},
                                                {"K", "2", "Middels konsekvens"}})
            addRow(Tables::NS3424, {{NS24::TYPE, QString::fromLatin1(type)},
                                    {NS24::GRAD, QString::fromLatin1(grade)},
                                    {NS24::BESKRIVELSE, QString::fromUtf8(text)}});
        addRow(Tables::Tilstand, {{TIS::AAR, QStringLiteral("2025")},
                                  {TIS::NUMMER, 4},
                                  {TIS::KORT_BESKRIVELSE, QStringLiteral("Lekkasje i tak")},
                                  {TIS::GRAD_TILSTAND, QStringLiteral("3")},
                                  {TIS::GRAD_KONSEKVENS, QStringLiteral("0")},
                                  {TIS::FORSLAG_ANSVAR, QStringLiteral("Eiers FDV")},
                                  {TIS::OVERSLAG_TIMER, 10},
                                  {TIS::TIMEPRIS, 450}});
    }

    // Read anew from storage at each call, so it shows what a save really wrote and not what the
    // form holds. With no row it gives an empty record instead of calling front() on an empty
    // vector.
    Record storedCondition()
    {
        const std::vector<Record> rows = storedRows(Tables::Tilstand, TIS::TILSTAND_KEY1);
        return rows.empty() ? Record() : rows.front();
    }

    // The form gets the condition as stored at this moment. A change stored later, as by
    // changeElsewhere(), is therefore not in its record, which the tests of refused saves depend
    // on.
    ui::FormWindow* open(quint8 request = ui::Change)
    {
        return callForm(fdv::ids::FormTilstand, QStringLiteral("FormTilstand"), request, storedCondition());
    }

    // Another station changes the condition's place.
    void changeElsewhere()
    {
        // A context of its own keeps this update apart from the form's record, so the form goes on
        // holding the older copy.
        auto other = newContext();
        data::FileManager& file = other->data().file(Tables::Tilstand);
        file.record() = storedCondition();
        file.record().set(TIS::STED, QStringLiteral("Kjeller"));
        // A failed ASSERT leaves only this helper; the calling test runs on and fails at its own
        // checks.
        ASSERT_EQ(file.update(), data::Result::Ok);
    }

    // "Opprett nytt tiltak", the new measure ordered and saved with "Ja" to carrying the order back.
    void orderFromANewMeasure(ui::FormWindow* form)
    {
        pickTab(form, QStringLiteral("Tiltak"));
        form->findChild<QPushButton*>(QStringLiteral("opprettTiltak"))->click();
        ui::FormWindow* measure = nullptr;
        // The measure form opens through the event loop, not within click(). The condition assigns
        // the pointer as it polls, so measure stays null if the window never comes, and the ASSERT
        // below catches that.
        settleUntil(
            [&] { return (measure = windowOf<ui::FormWindow>(QStringLiteral("FormTiltak"))) != nullptr; });
        ASSERT_NE(measure, nullptr);
        // Set straight in the record instead of typed. The tests that call this helper look for
        // the same 80000 in the condition afterwards.
        measure->record().set(TIT::TILTAK_BESTILT_DATO, 80000);
        messages.answer({1, 1}); // "Bestilt?" Ja, then the information
        measure->okButton()->click();
        // Waits for the measure form to be gone, so that its questions are answered and its save
        // is finished before the caller looks at the condition.
        settleUntil([&] { return !windowOf<ui::FormWindow>(QStringLiteral("FormTiltak")); }, 2000);
    }

    // Replaces the entry's text key by key, then reports the edit as finished. Sent keys alone do
    // not emit editingFinished, which Qt gives on Enter or on loss of focus, so it is emitted by
    // hand and the test needs no active window.
    static void type(QLineEdit* entry, const QString& text)
    {
        entry->setFocus();
        entry->selectAll();
        QTest::keyClicks(entry, text);
        emit entry->editingFinished();
    }
};

// Takes the worked-out values through three states: as opened, after another grade is chosen, and
// after the proposal becomes an investment. The reference r follows the form's own record, so it
// shows each new result without being fetched again.
TEST_F(ConditionFormTest, RefreshWorksOutEstimateRisksAndPriority)
{
    ui::FormWindow* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tilstand"));
    const Record& r = form->record();
    // 10 hours at 450 give 4500. No cost was stored, so the figure can only come from the form's
    // own working out on opening.
    EXPECT_EQ(r.number(TIS::OVERSLAG_KOSTNADER), 4500);
    EXPECT_EQ(r.number(TIS::RISIKO), 0);
    // Condition grade 3 with consequence grade 0 gives risk 0 and priority 2, shown as "Middels
    // risiko."; grade 1 with the same consequence gives 1 and 3 further down.
    EXPECT_EQ(r.number(TIS::PRIORITET), 2);
    auto* riskText = form->findChild<QLabel*>(QStringLiteral("risikoTekst"));
    ASSERT_NE(riskText, nullptr);
    EXPECT_TRUE(riskText->text().startsWith(QStringLiteral("Middels risiko.")))
        << riskText->text().toStdString();
    EXPECT_TRUE(riskText->styleSheet().contains(QStringLiteral("ff8000")));
    // The investment group shows only for an investment.
    auto* investment = form->findChild<QGroupBox*>(QStringLiteral("investeringskostnader"));
    ASSERT_NE(investment, nullptr);
    // isHidden() asks for the group's own hidden state. isVisible() would also be false merely
    // because another tab is in front, and so would prove nothing here.
    EXPECT_TRUE(investment->isHidden());

    // The grade lists hold the code table's grades; choosing one works the risk out at once.
    auto* grade = form->control<QComboBox>(TIS::GRAD_TILSTAND);
    ASSERT_NE(grade, nullptr);
    // The code table has four rows, but the two of type K belong to the consequence and must not
    // appear in this list.
    EXPECT_EQ(grade->count(), 3); // blank, 1, 3
    grade->setCurrentIndex(grade->findText(QStringLiteral("1 - Svake symptomer")));
    // Qt emits activated only for a choice made by the user; setCurrentIndex() does not, so
    // without this line the form would not hear of the new grade.
    emit grade->activated(grade->currentIndex());
    EXPECT_EQ(r.number(TIS::RISIKO), 1);
    EXPECT_EQ(r.number(TIS::PRIORITET), 3);
    EXPECT_TRUE(riskText->text().startsWith(QStringLiteral("Liten risiko.")));

    // An investment's annuity from the dataset's defaults.
    data::DataLayer::currentDataset().set(DAT::NEDSKRIVINGSTID, 10);
    data::DataLayer::currentDataset().set(DAT::KALKULASJONSRENTE, 5.0);
    // With hours and rate cleared, the estimate of 100000 set below stands as given; left at 10
    // and 450 they would work it out as 4500 again.
    form->record().set(TIS::OVERSLAG_TIMER, 0);
    form->record().set(TIS::TIMEPRIS, 0);
    form->record().set(TIS::OVERSLAG_KOSTNADER, 100000);
    QRadioButton* invest = nullptr;
    // The radio button is found by its caption. If no button carries it, invest stays null and the
    // ASSERT stops the test before the click.
    for (QRadioButton* b : form->findChildren<QRadioButton*>())
        if (b->text() == QStringLiteral("Investering"))
            invest = b;
    ASSERT_NE(invest, nullptr);
    invest->click();
    EXPECT_EQ(r.text(TIS::FORSLAG_ANSVAR), QStringLiteral("Investering"));
    // The annuity of 100000 over 10 years at 5 per cent: 100000 × 0.05 / (1 − 1.05^−10) = 5000 /
    // 0.386087, about 12950.46, held as 12950.
    EXPECT_EQ(r.number(TIS::KONSEKVENS_KAPITAL), 12950);
    EXPECT_FALSE(investment->isHidden());
}

// "Investering" brings up the investment costs under the estimate in a form open in the frame's workspace:
// the window grows as far as the work area allows and its rows scroll beyond that, so that no entry of the
// estimate or the investment is squeezed and OK stays within reach.
TEST_F(ConditionFormTest, AnInvestmentsCostsGrowTheFormAndSqueezeNoEntry)
{
    // Runs the same steps on a roomy and on a low screen. The frame takes its first size from the
    // given screen size, so the real screen of the machine plays no part in that choice.
    for (const QSize screen : {QSize(1600, 1000), QSize(1366, 768)}) {
        SCOPED_TRACE(screen.height());
        shell::MainWindow frame;
        frame.resize(shell::MainWindow::firstSize(screen));
        frame.show();
        settle();
        ui::FormWindow* form = open();
        ASSERT_NE(form, nullptr);
        pickTab(form, QStringLiteral("Årskostnader"));
        settle();
        auto* investment = form->findChild<QGroupBox*>(QStringLiteral("investeringskostnader"));
        ASSERT_NE(investment, nullptr);
        ASSERT_TRUE(investment->isHidden());
        // Measured with the investment group still hidden and the layout settled, as the height
        // the form must not fall below once the group appears.
        const int before = form->height();

        pickTab(form, QStringLiteral("Risikovurdering"));
        // Nothing is asserted in the loop itself: if no button has this caption the group stays
        // hidden and the check for isVisible() below fails.
        for (QRadioButton* b : form->findChildren<QRadioButton*>())
            if (b->text() == QStringLiteral("Investering"))
                b->click();
        pickTab(form, QStringLiteral("Årskostnader"));
        settle();
        // Here isVisible() is the right question, as the group's tab has been picked again: the
        // group must really be on screen before heights are compared.
        ASSERT_TRUE(investment->isVisible());
        const QWidget* workspace = frame.workspace()->viewport();
        // The form and its buttons sit at different depths of the widget tree, so all are mapped
        // to global coordinates to be compared with one rectangle.
        const QRect area(workspace->mapToGlobal(QPoint(0, 0)), workspace->size());
        EXPECT_GE(form->height(), before);
        EXPECT_TRUE(area.contains(QRect(form->mapToGlobal(QPoint(0, 0)), form->size())));
        for (QPushButton* b : {form->okButton(), form->cancelButton()})
            EXPECT_TRUE(area.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                << b->text().toStdString() << " " << b->mapTo(workspace, QPoint(0, b->height())).y();
        // Entries scrolled out of sight are allowed, squeezed ones are not. So each entry's height
        // is held against its own minimum hint and its position is left out.
        for (const char* group : {"overslag", "investeringskostnader"})
            for (QLineEdit* e : form->findChild<QGroupBox*>(QLatin1String(group))->findChildren<QLineEdit*>())
                EXPECT_GE(e->height(), e->minimumSizeHint().height())
                    << group << " " << e->text().toStdString();
        // The frame is local to the loop, so the form is closed and its events are run before the
        // frame goes and the next size builds a new one.
        form->cancelButton()->click();
        settle();
    }
}

// Types into entries that have effects on other fields. The form is opened twice, so that the
// account's suggestion does not mix with the rules for the date and the property; r belongs to the
// first form, which is why the second half takes a new reference.
TEST_F(ConditionFormTest, TypedFieldsFollowTheirRules)
{
    ui::FormWindow* form = open();
    ASSERT_NE(form, nullptr);
    Record& r = form->record();
    // An NS 3454 account typed suggests the responsibility by its first digit.
    type(form->control<QLineEdit>(TIS::KONTO_NS3454), QStringLiteral("3100"));
    // The suggestion may arrive only after some turns of the event loop, so it is waited for. The
    // leading 3 of 3100 gives "Leietakers FDV" in place of the stored "Eiers FDV".
    settleUntil([&] { return r.text(TIS::FORSLAG_ANSVAR) == QStringLiteral("Leietakers FDV"); }, 2000);
    EXPECT_EQ(r.text(TIS::FORSLAG_ANSVAR), QStringLiteral("Leietakers FDV"));
    closeWindows();

    form = open();
    ASSERT_NE(form, nullptr);
    Record& again = form->record();
    // A typed report date sets the deadline two weeks on.
    type(form->control<QLineEdit>(TIS::TILSTAND_INNMELDT_DATO), QStringLiteral("01.03.25"));
    // "01.03.25" is read day first and with 25 as 2025: 1 March and 14 days make 15 March. The
    // record holds dates as day numbers, hence the conversion.
    EXPECT_EQ(again.number(TIS::VURDERES_FRIST), platform::dayNumber(QDate(2025, 3, 15)));
    // A GAB number puts the condition on the property: building, room and object go and are disabled.
    again.set(TIS::BYGNING_NR, QStringLiteral("        100"));
    type(form->control<QLineEdit>(TIS::GAB_NR), QStringLiteral("0301"));
    settleUntil([] { return false; }, 200); // a lookup list would open and answer cancelled
    // The building was put in the record just above because the stored condition has none; without
    // it this check would pass even if nothing were cleared.
    EXPECT_EQ(again.text(TIS::BYGNING_NR), QString());
    EXPECT_FALSE(form->control(TIS::BYGNING_NR)->isEnabled());
    EXPECT_FALSE(form->control(TIS::ROM_NR)->isEnabled());
}

// Who gave the offer is one of the staff, in the condition form as in the measure form: an ident that
// names nobody opens the staff list, whose choice stands in its place; one that names somebody stays.
TEST_F(ConditionFormTest, TheOffersIdentIsLookedUpAmongTheStaff)
{
    addRow(Tables::Medarbeidere, {{MED::IDENT, QStringLiteral("KARI")},
                                  {MED::FORNAVN, QStringLiteral("Kari")},
                                  {MED::ETTERNAVN, QStringLiteral("Nordmann")}});
    addRow(Tables::Medarbeidere, {{MED::IDENT, QStringLiteral("PER")}});
    // Stored before the table of cases is built, because the second case takes front() of the
    // stored measures and needs a row there.
    addRow(Tables::Tiltak, {{TIT::AAR, QStringLiteral("2025")},
                            {TIT::NUMMER, 1},
                            {TIT::FORSLAG_ANSVAR, QStringLiteral("Eiers FDV")}});
    int listed = 0;
    // Plays the staff list: it counts the call, puts KARI in its context's staff record and
    // answers Completed, as though the user had chosen her.
    ui::registerProcedure(shell::ids::BrowMedarbeidere,
                          [&listed](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
                              ++listed;
                              c->record(Tables::Medarbeidere).set(MED::IDENT, QStringLiteral("KARI"));
                              c->answer(ui::Completed);
                              co_return;
                          });
    const struct {
        ui::ProcedureId form;
        const char* name;
        const char* tab;
        data::FieldRef ident;
        data::Record record;
    } cases[] = {
        {fdv::ids::FormTilstand, "FormTilstand", "Årskostnader", TIS::TILBUD_IDENT, storedCondition()},
        {fdv::ids::FormTiltak, "FormTiltak", "Kostnader", TIT::TILBUD_IDENT,
         storedRows(Tables::Tiltak, TIT::TILTAK_KEY1).front()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The count is shared by both cases and starts again from zero, so that "exactly one call"
        // holds for each form by itself.
        listed = 0;
        ui::FormWindow* form = callForm(c.form, QString::fromLatin1(c.name), ui::Change, c.record);
        ASSERT_NE(form, nullptr);
        pickTab(form, QString::fromUtf8(c.tab));
        auto* offeredBy = form->control<QLineEdit>(c.ident);
        ASSERT_NE(offeredBy, nullptr);
        type(offeredBy, QStringLiteral("OLA"));
        // Both conditions are waited for together: the list counts its call before it answers, so
        // the count can be 1 while the record still has the typed ident.
        settleUntil([&] { return listed == 1 && form->record().text(c.ident) == QStringLiteral("KARI"); },
                    2000);
        EXPECT_EQ(listed, 1);
        EXPECT_EQ(form->record().text(c.ident), QStringLiteral("KARI"));
        // PER has an ident but no name in the staff table; the row alone is enough for the ident
        // to be accepted.
        type(offeredBy, QStringLiteral("PER"));
        settleUntil([] { return false; }, 200); // a list would open meanwhile
        EXPECT_EQ(listed, 1);
        EXPECT_EQ(form->record().text(c.ident), QStringLiteral("PER"));
        // Cancelled so that this case's idents are not stored.
        form->cancel();
        closeWindows();
    }
}

// An ident is looked up when the user gives one: passing through its entry, by Tab or by a click on another
// tab, opens no list for an ident that no staff member has (one of a staff member gone since), so that the
// rest of the form is reached; typed, it is looked up.
TEST_F(ConditionFormTest, AnIdentIsLookedUpWhenTypedNotWhenPassedThrough)
{
    {
        // The unknown ident is written through the data layer, because typing it in the form would
        // itself bring on the lookup. The block ends this context before the form is opened on the
        // changed row.
        auto store = newContext();
        data::FileManager& conditions = store->data().file(Tables::Tilstand);
        conditions.record() = storedCondition();
        conditions.record().set(TIS::VURDERES_AV_IDENT, QStringLiteral("SLUTTET"));
        ASSERT_EQ(conditions.update(), data::Result::Ok);
    }
    int listed = 0;
    ui::registerProcedure(shell::ids::BrowMedarbeidere,
                          [&listed](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
                              ++listed;
                              // Answers Cancelled, so no ident ever comes from the list and
                              // whatever stands in the entry at the end is the user's own.
                              c->answer(ui::Cancelled);
                              co_return;
                          });
    ui::FormWindow* form = open();
    ASSERT_NE(form, nullptr);
    // Qt gives keyboard focus only within the active window. Without this, hasFocus() would stay
    // false and the entry could not be left as a user leaves it.
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    auto* ident = form->control<QLineEdit>(TIS::VURDERES_AV_IDENT);
    ASSERT_NE(ident, nullptr);
    // Puts the user in the entry and tells whether the focus really got there; each way of leaving
    // starts from it, as leaving an entry without focus would test nothing.
    const auto into = [&] {
        form->focusOn(ident);
        return settleUntil([&] { return ident->hasFocus(); }, 1000);
    };

    ASSERT_TRUE(into());
    QTest::keyClick(ident, Qt::Key_Tab);
    // Ends at once if a list opens by mistake and otherwise runs its full limit of 200, so a late
    // lookup still has time to show itself.
    settleUntil([&] { return listed > 0; }, 200);
    EXPECT_EQ(listed, 0) << "Tab";
    ASSERT_TRUE(into());
    QTabBar* bar = form->tabs()->tabBar();
    // Finds the tab by caption, with -1 when there is none; the ASSERT below then stops the test
    // before tabRect() is asked for a tab that does not exist.
    const int risk = [&] {
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == QStringLiteral("Risikovurdering"))
                return i;
        return -1;
    }();
    ASSERT_GE(risk, 0);
    // A real mouse click takes the focus along the user's path; setting the current index from
    // code would not show what a click does to the entry.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(risk).center());
    settleUntil([&] { return listed > 0; }, 200);
    EXPECT_EQ(form->tabs()->currentIndex(), risk);
    EXPECT_FALSE(ident->hasFocus());
    EXPECT_EQ(listed, 0) << "a click on another tab";

    ASSERT_TRUE(into());
    // The fixture's type() would emit editingFinished by hand. Here the Tab that follows is meant
    // to end the edit, since the leaving is what is under test.
    test::typeOver(ident, QStringLiteral("ZZ"));
    QTest::keyClick(ident, Qt::Key_Tab);
    EXPECT_TRUE(settleUntil([&] { return listed == 1; }, 2000)) << "typed";
    // Cancelled, the list leaves the user in the entry with what he typed; leaving it again asks nothing.
    ASSERT_TRUE(settleUntil([&] { return ident->hasFocus(); }, 1000));
    QTest::keyClick(ident, Qt::Key_Tab);
    settleUntil([&] { return listed > 1; }, 200);
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(form->record().text(TIS::VURDERES_AV_IDENT), QStringLiteral("ZZ"));
    form->cancel();
}

// Gives the form one date and one number it cannot read. Each time the entry must keep the text as
// typed, and the message must begin with that text so that the user sees which entry is meant.
TEST_F(ConditionFormTest, ARefusedTextStaysForCorrection)
{
    ui::FormWindow* form = open();
    ASSERT_NE(form, nullptr);
    pickTab(form, QStringLiteral("Årskostnader"));
    auto* hours = form->control<QLineEdit>(TIS::OVERSLAG_TIMER);
    auto* reported = form->control<QLineEdit>(TIS::TILSTAND_INNMELDT_DATO);
    // A date that does not exist, then a number with two commas: each refused, its text kept, nothing worked
    // out.
    pickTab(form, QStringLiteral("Tilstand"));
    type(reported, QStringLiteral("31.02.25"));
    EXPECT_EQ(reported->text(), QStringLiteral("31.02.25"));
    // An accepted date would have set the deadline two weeks on; 0 shows that nothing was derived
    // from the refused one.
    EXPECT_EQ(form->record().number(TIS::VURDERES_FRIST), 0);
    ASSERT_FALSE(messages.asked().isEmpty());
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("31.02.25 er ingen gyldig dato")))
        << messages.last().text.toStdString();
    // The entry holds the user until its date is put right or taken away.
    reported->selectAll();
    // Delete on the selected text empties the entry. An empty date is accepted, which lets the
    // next tab be picked.
    QTest::keyClick(reported, Qt::Key_Delete);
    emit reported->editingFinished();
    pickTab(form, QStringLiteral("Årskostnader"));
    auto* rate = form->control<QLineEdit>(TIS::KALKULASJONSRENTE);
    type(rate, QStringLiteral("5,5,5"));
    EXPECT_EQ(rate->text(), QStringLiteral("5,5,5"));
    ASSERT_FALSE(messages.asked().isEmpty());
    EXPECT_TRUE(messages.last().text.startsWith(QStringLiteral("5,5,5 er intet gyldig tall")))
        << messages.last().text.toStdString();
    // A valid number in another entry must not lead the form to write the rate's old value over
    // the text still waiting for correction.
    type(hours, QStringLiteral("2"));
    EXPECT_EQ(rate->text(), QStringLiteral("5,5,5"));
}

// Follows a report button from disabled to run: rights and an unstored record keep it off, then a
// click stores the condition, writes the run file and calls the runner, in that order. The two
// report names come from the dataset, and only TILBUDET has a row in the report table.
TEST_F(ConditionFormTest, ReportButtonsStoreWriteTheRunFileAndCallTheRunner)
{
    data::DataLayer::currentDataset().set(DAT::RAPPORT_TILBUD, QStringLiteral("TILBUDET"));
    data::DataLayer::currentDataset().set(DAT::RAPPORT_TILSTAND, QStringLiteral("BEKREFT"));
    shell::glo().Aar = QStringLiteral("2019"); // the runner's own year must not win over the record's
    addRow(Tables::Rapport,
           {{RAP::RAPPORT, QStringLiteral("TILBUDET")}, {RAP::RAPPKAT, QStringLiteral("T")}});
    QStringList runs;
    // Replaces the report runner and notes the report record it is called with as "name/category",
    // so one string shows both whether a row was found and which.
    ui::registerProcedure(reports::ids::Kjor_rapport,
                          [&runs](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
                              runs << c->record(Tables::Rapport).text(RAP::RAPPORT) + QLatin1Char('/') +
                                          c->record(Tables::Rapport).text(RAP::RAPPKAT);
                              c->answer(ui::Completed);
                              co_return;
                          });

    // Rights 1: the buttons stay disabled.
    setRights(QStringLiteral("Tilstand"), 1);
    ui::FormWindow* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->findChild<QPushButton*>(QStringLiteral("tilbud"))->isEnabled());
    EXPECT_FALSE(form->findChild<QPushButton*>(QStringLiteral("bekreftelse"))->isEnabled());
    closeWindows();
    // A new condition not yet stored prints nothing either.
    setRights(QStringLiteral("Tilstand"), 4);
    // Only the year is set, and the form is opened with Insert, so this condition has no stored
    // row for a report to read.
    Record fresh(data::Catalogue::instance().table(Tables::Tilstand.id));
    fresh.set(TIS::AAR, QStringLiteral("2025"));
    form = callForm(fdv::ids::FormTilstand, QStringLiteral("FormTilstand"), ui::Insert, fresh);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->findChild<QPushButton*>(QStringLiteral("tilbud"))->isEnabled());
    form->cancel();
    closeWindows();

    form = open();
    ASSERT_NE(form, nullptr);
    // Changed in the record but not saved: finding it in storage after the click proves that the
    // button stores first.
    form->record().set(TIS::KORT_BESKRIVELSE, QStringLiteral("Endret før utskrift"));
    form->findChild<QPushButton*>(QStringLiteral("tilbud"))->click();
    // The runner comes last in the chain, so once it has been called the stored row and the run
    // file can be read.
    settleUntil([&] { return !runs.isEmpty(); }, 2000);
    EXPECT_EQ(runs, QStringList{QStringLiteral("TILBUDET/T")});
    EXPECT_EQ(storedCondition().text(TIS::KORT_BESKRIVELSE), QStringLiteral("Endret før utskrift"));
    // The save also stamps the row with the fixture's ident; the condition was added without one.
    EXPECT_EQ(storedCondition().text(TIS::REG_IDENT), ident);
    platform::ProfileFile run(reports::runFilePath());
    ASSERT_TRUE(run.load());
    EXPECT_EQ(run.value(QStringLiteral("Variables"), QStringLiteral("Rpt:Datasett_navn"), {}),
              QStringLiteral("Testdata"));
    EXPECT_EQ(run.value(QStringLiteral("Variables"), QStringLiteral("Rpt:Aar"), {}), QStringLiteral("2025"));
    EXPECT_EQ(run.value(QStringLiteral("Variables"), QStringLiteral("Rpt:Nummer"), {}), QStringLiteral("4"));
    // Handed to the runner too, so that its own keys written afterwards keep the record's year.
    const std::vector<reports::RunVariable> handed = reports::takeRunVariables();
    // The size is asserted before indexing. The order counts as well: the year is expected second
    // of the three.
    ASSERT_EQ(handed.size(), 3u);
    EXPECT_EQ(handed[1].key, QStringLiteral("Rpt:Aar"));
    EXPECT_EQ(handed[1].value, QStringLiteral("2025"));

    // The confirmation asks to mark the condition assessed; a report not in the list runs on a cleared
    // record.
    messages.answer(1);
    form->findChild<QPushButton*>(QStringLiteral("bekreftelse"))->click();
    settleUntil([&] { return runs.size() == 2; }, 2000);
    ASSERT_FALSE(messages.asked().isEmpty());
    EXPECT_EQ(messages.last().text, QStringLiteral("Skal vurdert dato settes til dagens dato?"));
    EXPECT_EQ(messages.last().title, QStringLiteral("Vurdert dato?"));
    // Read from storage and not from the form: the date has to be saved with the condition, not
    // only shown.
    EXPECT_EQ(storedCondition().number(TIS::TILTAK_VURDERT_DATO), platform::todayDayNumber());
    // BEKREFT has no row in the report table, so name and category are both empty and only the
    // separator is left. value(1) gives an empty string, not a crash, if the second run never
    // came.
    EXPECT_EQ(runs.value(1), QStringLiteral("/"));
}

// Two measures are linked to the condition by its year 2025 and number 4. The test reads their
// total, then opens a new measure twice: the cancelled one must leave no row, the saved one must
// make a third.
TEST_F(ConditionFormTest, NewMeasureFromTheConditionAndTheTotal)
{
    addRow(Tables::Tiltak, {{TIT::AAR, QStringLiteral("2025")},
                            {TIT::NUMMER, 1},
                            {TIT::AAR_TILSTAND, QStringLiteral("2025")},
                            {TIT::NUMMER_TILSTAND, 4},
                            {TIT::OVERSLAG_KOSTNADER, 1200}});
    addRow(Tables::Tiltak, {{TIT::AAR, QStringLiteral("2025")},
                            {TIT::NUMMER, 2},
                            {TIT::AAR_TILSTAND, QStringLiteral("2025")},
                            {TIT::NUMMER_TILSTAND, 4},
                            {TIT::OVERSLAG_KOSTNADER, 300}});
    ui::FormWindow* form = open();
    ASSERT_NE(form, nullptr);
    pickTab(form, QStringLiteral("Tiltak"));
    auto* total = form->findChild<QLabel*>(QStringLiteral("sumOverslag"));
    ASSERT_NE(total, nullptr);
    // The total is filled in through the event loop, so the label is empty at first; the estimates
    // 1200 and 300 make 1500.
    settleUntil([&] { return !total->text().isEmpty(); }, 2000);
    EXPECT_EQ(total->text(), QStringLiteral("1500"));
    // With measures, the condition's own follow-up dates are theirs.
    EXPECT_FALSE(form->control(TIS::UTFORT_DATO)->isEnabled());

    // "Opprett nytt tiltak" opens the measure form primed with the link; a cancel gives its number back.
    form->findChild<QPushButton*>(QStringLiteral("opprettTiltak"))->click();
    ui::FormWindow* measure = nullptr;
    settleUntil(
        [&] { return (measure = windowOf<ui::FormWindow>(QStringLiteral("FormTiltak"))) != nullptr; });
    ASSERT_NE(measure, nullptr);
    EXPECT_EQ(measure->record().number(TIT::NUMMER_TILSTAND), 4);
    // The new measure is numbered in the current year, whatever the condition's year is.
    EXPECT_EQ(measure->record().text(TIT::AAR), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(measure->record().text(TIT::KORT_BESKRIVELSE), QStringLiteral("Lekkasje i tak")); // copied
    measure->cancel();
    // The first measure window must be gone before the button is clicked again; otherwise the next
    // search by name could find the old one.
    settleUntil([&] { return !windowOf<ui::FormWindow>(QStringLiteral("FormTiltak")); });
    EXPECT_EQ(storedRows(Tables::Tiltak, TIT::TILTAK_KEY1).size(), 2u);
    // Cancelling asks nothing. The wait further down also needs this, as it takes the first
    // message in the list for the one that follows OK.
    EXPECT_TRUE(messages.asked().isEmpty());

    form->findChild<QPushButton*>(QStringLiteral("opprettTiltak"))->click();
    settleUntil(
        [&] { return (measure = windowOf<ui::FormWindow>(QStringLiteral("FormTiltak"))) != nullptr; });
    ASSERT_NE(measure, nullptr);
    messages.answer(1);
    measure->okButton()->click();
    settleUntil([&] { return !messages.asked().isEmpty(); }, 2000);
    ASSERT_FALSE(messages.asked().isEmpty());
    EXPECT_EQ(messages.last().text, QStringLiteral("Nytt tiltak er opprettet"));
    EXPECT_EQ(storedRows(Tables::Tiltak, TIT::TILTAK_KEY1).size(), 3u);
}

// With measures, the condition's follow-up is theirs: from "Bestilt dato:" to the closing ident, its "..."
// included. A "..." whose list is not there stays off either way.
TEST_F(ConditionFormTest, WithMeasuresTheFollowUpUpToTheClosingIdentsLookupIsDisabled)
{
    // The order of the cases matters: neither the registered list nor the added measure is taken
    // back between rounds, so each case may only add to the one before.
    const struct {
        bool staffList; // the staff list registered
        bool measure;   // the condition has a measure
    } cases[] = {{false, false}, {true, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.staffList << c.measure);
        // The procedure does nothing because the button is never pressed here; that the list is
        // registered is all the form looks at.
        if (c.staffList)
            ui::registerProcedure(shell::ids::BrowMedarbeidere,
                                  [](std::shared_ptr<ui::Context>) -> QCoro::Task<> { co_return; });
        if (c.measure)
            addRow(Tables::Tiltak, {{TIT::AAR, QStringLiteral("2025")},
                                    {TIT::NUMMER, 1},
                                    {TIT::AAR_TILSTAND, QStringLiteral("2025")},
                                    {TIT::NUMMER_TILSTAND, 4}});
        ui::FormWindow* form = open();
        ASSERT_NE(form, nullptr);
        pickTab(form, QStringLiteral("Tiltak"));
        for (data::FieldRef field :
             {TIS::TILTAK_BESTILT_DATO, TIS::UTFORT_DATO, TIS::AVSLUTTET_DATO, TIS::AVSLUTTET_IDENT})
            EXPECT_EQ(form->control(field)->isEnabled(), !c.measure) << field.field;
        QWidget* closer = form->control(TIS::AVSLUTTET_IDENT);
        QToolButton* lookup = nullptr;
        // The button is found by its caption among the widgets that share the closing ident's
        // parent, so the lookups of other fields are not mistaken for it.
        for (QToolButton* b : closer->parentWidget()->findChildren<QToolButton*>())
            if (b->text() == QStringLiteral("..."))
                lookup = b;
        ASSERT_NE(lookup, nullptr);
        // Only the middle case enables it: with no list there is nothing to open, and with a
        // measure the whole follow-up is off.
        EXPECT_EQ(lookup->isEnabled(), c.staffList && !c.measure);
        form->cancel();
        closeWindows();
    }
}

// The report must not run on a condition that could not be saved. The test therefore checks both
// ends: no call to the runner, and no run file written.
TEST_F(ConditionFormTest, AFailedStorePrintsNothing)
{
    int runs = 0;
    ui::registerProcedure(reports::ids::Kjor_rapport, [&runs](std::shared_ptr<ui::Context>) -> QCoro::Task<> {
        ++runs;
        co_return;
    });
    ui::FormWindow* form = open();
    ASSERT_NE(form, nullptr);
    changeElsewhere(); // after the form read it: the store is refused
    // A run file left from an earlier report would make the check for its absence fail, so it is
    // removed before the click.
    QFile::remove(reports::runFilePath());
    form->findChild<QPushButton*>(QStringLiteral("tilbud"))->click();
    // The condition never holds, so the whole limit passes; that gives a runner called by mistake
    // the time to be counted.
    settleUntil([] { return false; }, 200);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(QFile::exists(reports::runFilePath()));
    EXPECT_EQ(storedCondition().text(TIS::STED), QStringLiteral("Kjeller"));
}

// The form holds an unsaved place while the measure's save writes the order date to the stored
// condition. The form must take over that date, keep its own place, and still be able to save.
TEST_F(ConditionFormTest, DatesCarriedBackByANewMeasureStayWithTheCondition)
{
    ui::FormWindow* form = open();
    ASSERT_NE(form, nullptr);
    form->record().set(TIS::STED, QStringLiteral("Loft"));
    orderFromANewMeasure(form);
    // The date reaches the open form through the event loop after the measure window has closed,
    // so it is waited for before the checks.
    settleUntil([&] { return form->record().number(TIS::TILTAK_BESTILT_DATO) != 0; }, 2000);
    EXPECT_EQ(messages.asked().front().text, QStringLiteral("Skal tilstanden også merkes som bestilt?"));
    EXPECT_EQ(form->record().number(TIS::TILTAK_BESTILT_DATO), 80000);
    EXPECT_EQ(form->record().text(TIS::STED), QStringLiteral("Loft")); // the form's own change stays
    // Its OK neither undoes the carried date nor is refused as another station's change.
    ASSERT_TRUE(form->save(true));
    EXPECT_EQ(storedCondition().number(TIS::TILTAK_BESTILT_DATO), 80000);
    EXPECT_EQ(storedCondition().text(TIS::STED), QStringLiteral("Loft"));
}

// The counterpart of the test above: here another station has changed the row since the form read
// it. Taking over the carried date as if the form were up to date would hide that change and let a
// later save overwrite it.
TEST_F(ConditionFormTest, AnotherStationsChangeIsNotTakenOverWithTheCarriedDates)
{
    ui::FormWindow* form = open();
    ASSERT_NE(form, nullptr);
    changeElsewhere();
    orderFromANewMeasure(form);
    settleUntil([] { return false; }, 200);
    // 0 means that the form kept its older copy, although the stored row does have the date, as
    // the last check shows.
    EXPECT_EQ(form->record().number(TIS::TILTAK_BESTILT_DATO), 0);
    // The form's save is refused as another station's change: neither change is lost.
    EXPECT_FALSE(form->save(true));
    EXPECT_EQ(storedCondition().text(TIS::STED), QStringLiteral("Kjeller"));
    EXPECT_EQ(storedCondition().number(TIS::TILTAK_BESTILT_DATO), 80000);
}

// The two documents share year and related year and differ in the condition number, 4 and 9, so
// the number alone must keep the second out of the list.
TEST_F(ConditionFormTest, DocumentsTabShowsTheConditionsDocuments)
{
    addRow(Tables::Dokumenter, {{DOK::AAR, QStringLiteral("2025")},
                                {DOK::DOKUMENT_NR, 1},
                                {DOK::REL_AAR, QStringLiteral("2025")},
                                {DOK::NUMMER_TILSTAND, 4},
                                {DOK::BESKRIVELSE, QStringLiteral("Bilde av taket")}});
    addRow(Tables::Dokumenter, {{DOK::AAR, QStringLiteral("2025")},
                                {DOK::DOKUMENT_NR, 2},
                                {DOK::REL_AAR, QStringLiteral("2025")},
                                {DOK::NUMMER_TILSTAND, 9},
                                {DOK::BESKRIVELSE, QStringLiteral("Annen tilstand")}});
    ui::FormWindow* form = open();
    ASSERT_NE(form, nullptr);
    pickTab(form, QStringLiteral("Dokumenter"));
    auto* list = form->findChild<ui::BrowseWindow*>(QStringLiteral("dokumenter"));
    ASSERT_NE(list, nullptr);
    // The list fills through the event loop; its rows are read only once there are some.
    settleUntil([&] { return list->model().rowCount() > 0; }, 2000);
    EXPECT_EQ(column(list), QStringList{QStringLiteral("Bilde av taket")});
}

// Each row gives a rights level, a request, the text expected in the form and a flag, which is
// false where the text refuses the request. The levels are tried on both sides of a limit: Change
// is refused at 1 and allowed at 2, Delete refused at 2 and allowed at 3.
TEST_F(ConditionFormTest, Rights)
{
    expectRights(fdv::ids::FormTilstand, QStringLiteral("FormTilstand"), QStringLiteral("Tilstand"),
                 storedCondition(),
                 {{1, ui::Change, "Kun lesetilgang!", false},
                  {2, ui::Change, "Posten vil bli endret", true},
                  {2, ui::Delete, "Ikke slettetilgang!", false},
                  {3, ui::Delete, "Tast Ok for å slette", true},
                  {4, ui::View, "Se på posten", true}});
}

} // namespace

} // namespace eira::test
