/*
 * Drives the property windows with the service agreement, order and measure procedures registered
 * beside them, and checks what passes between the two sets. Each test stores rows, opens a window,
 * clicks as a user would, and then compares the open windows with the stored rows. A click only
 * starts work that the event loop carries on, so every step waits for a window, a row count or a
 * field before the next one relies on it. The shared year and building are set before a window
 * opens that is to start from them.
 */
#include "fdv/FdvProcedures.h"
#include "fdv/Orders.h"
#include "fdv/core/FdvProcedureIds.h"
#include "property/BuildingsWindow.h"
#include "property/core/PropertyProcedureIds.h"
#include "tests/property/PropertyFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/Call.h"
#include "ui/FormWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

// The service agreements and orders as the property windows reach them: the case log's agreement lookup and
// the buildings list's tabs.

using namespace eira;
using data::Record;
using test::settleUntil;
using test::windowOf;

namespace {

// Registering the FDV procedures on top of the property fixture is what gives the property
// windows' lookups and tabs something to open.
class FdvWithPropertyTest : public test::PropertyWindowFixture {
protected:
    FdvWithPropertyTest()
    {
        shell::glo().Ident = ident;
        fdv::registerFdvProcedures();
    }

    // Keeps the result of the last lookup made while the event loop runs, so it returns null when
    // the window never came. Callers assert on it before using it.
    template <class W> static W* waitFor(const QString& procedure)
    {
        W* w = nullptr;
        settleUntil([&] { return (w = windowOf<W>(procedure)) != nullptr; });
        return w;
    }

    // The registered form `name` on a stored record, to change it, as its list opens it.
    ui::FormWindow* openToChange(ui::ProcedureId form, const Record& record, const QString& name);
};

// The record must lie in the context's buffer before the form is called with ui::Change, since
// that is the row the form opens on. The parameters are taken by value because the coroutine is
// suspended while the form is open and outlives its caller's variables.
QCoro::Task<> changing(std::shared_ptr<ui::Context> context, ui::ProcedureId form, Record record)
{
    context->record(data::TableRef{record.table().id}) = record;
    co_await ui::call(context, form, ui::Change);
}

ui::FormWindow* FdvWithPropertyTest::openToChange(ui::ProcedureId form, const Record& record,
                                                  const QString& name)
{
    // A plain lambda that passes copies on to changing(). Had it been a coroutine itself, its
    // captures would have to live until the form closed, though `open` goes out of scope as soon
    // as the window is found.
    const ui::Context::Procedure open = [form, record](std::shared_ptr<ui::Context> c) {
        return changing(c, form, record);
    };
    return openWindow<ui::FormWindow>(open, name);
}

// Pads with blanks on the left to nine characters, as building numbers are stored here: 300
// becomes six blanks and "300". Compared as text, padded numbers sort by value; without the
// padding "98" would come after "100".
QString buildingNumber(int n)
{
    return QString::number(n).rightJustified(9);
}

} // namespace

TEST_F(FdvWithPropertyTest, TheCaseLogChoosesItsServiceAgreementFromTheAgreementList)
{
    // Two agreements of the same year, so that choosing the second row proves the selection itself
    // was carried back and not merely the first row.
    addRow(Tables::Serviceavtaler,
           {{SER::AAR, "2024"}, {SER::AVTALE_NR, 3}, {SER::AVTALETEKST, "Heisservice"}});
    addRow(Tables::Serviceavtaler,
           {{SER::AAR, "2024"}, {SER::AVTALE_NR, 4}, {SER::AVTALETEKST, "Ventilasjon"}});
    // The log entry has the agreement's year but no agreement number, so the 4 found later can
    // only come from the choice.
    addRow(Tables::Log, {{LOG::AAR, "2024"}, {LOG::LOG_NR, 1}, {LOG::AVTALE_AAR, "2024"}});
    const Record entry = storedRows(Tables::Log, LOG::LOG_KEY1).front();
    shell::glo().Aar = QStringLiteral("2024");
    auto* form = openToChange(property::ids::FormLog, entry, "FormLog");
    ASSERT_NE(form, nullptr);
    QAbstractButton* pick = test::buttonOf(form, QStringLiteral("Velg serviceavtale"));
    ASSERT_NE(pick, nullptr);
    ASSERT_TRUE(pick->isEnabled()); // the agreement list is there now
    pick->click();
    auto* list = waitFor<ui::BrowseWindow>(QStringLiteral("BrowServiceavtaler"));
    ASSERT_NE(list, nullptr);
    // The same list also serves for browsing. In Select mode its select button hands the current
    // row back to the form that called it.
    EXPECT_EQ(list->mode(), ui::Select);
    // Rows count from 0, so this is agreement 4, "Ventilasjon".
    list->setCurrentRow(1);
    list->selectButton()->click();
    // The choice reaches the form through the event loop. The expectations after the wait repeat
    // its condition so that a timeout is reported with the values found.
    settleUntil([&] { return form->record().number(LOG::AVTALE_NR_SERVICE) == 4; }, 2000);
    EXPECT_EQ(form->record().text(LOG::AVTALE_AAR), QStringLiteral("2024"));
    EXPECT_EQ(form->record().number(LOG::AVTALE_NR_SERVICE), 4);
    // The agreement's text is shown in a label and not in an entry, so the labels are searched for
    // the text itself.
    bool named = false;
    for (QLabel* l : form->findChildren<QLabel*>())
        named = named || l->text() == QStringLiteral("Ventilasjon");
    EXPECT_TRUE(named);
    form->cancel();
}

TEST_F(FdvWithPropertyTest, TheBuildingsTabsPrimeANewAgreementAndANewOrderWithTheBuilding)
{
    const QString b = QStringLiteral("      100");
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, b}, {BYG::BYGGNAVN, "Rådhuset"}});
    // Agreement 6 belongs to no building. It makes 7 the next number of the year, yet must stay
    // out of the building's tab, which is why one row is expected there after the insert and not
    // two.
    addRow(Tables::Serviceavtaler,
           {{SER::AAR, QString::number(QDate::currentDate().year())}, {SER::AVTALE_NR, 6}});
    auto* buildings = openWindow<property::BuildingsWindow>(property::BrowBygninger, "BrowBygninger");
    ASSERT_NE(buildings, nullptr);

    pickTab(buildings, QStringLiteral("Serviceavtaler"));
    ui::BrowseWindow* agreements = buildings->list(QStringLiteral("Serviceavtaler"));
    ASSERT_NE(agreements, nullptr);
    ASSERT_TRUE(agreements->insertButton()->isEnabled());
    agreements->insertButton()->click();
    auto* agreement = waitFor<ui::FormWindow>(QStringLiteral("FormServiceavtale"));
    ASSERT_NE(agreement, nullptr);
    EXPECT_EQ(agreement->record().text(SER::AAR), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(agreement->record().number(SER::AVTALE_NR), 7); // the next of the year
    // The form was opened from the tab, so the building comes from the row the buildings list
    // stands on; nothing has been typed.
    EXPECT_EQ(agreement->record().text(SER::BYGNING_NR), b);
    agreement->okButton()->click();
    // The tab has to read its rows again by itself once the form has stored the agreement.
    settleUntil([&] { return agreements->model().rowCount() == 1; }, 2000);
    EXPECT_EQ(agreements->model().rowCount(), 1);

    pickTab(buildings, QString::fromUtf8("Pålegg"));
    ui::BrowseWindow* orders = buildings->list(QString::fromUtf8("Pålegg"));
    ASSERT_NE(orders, nullptr);
    orders->insertButton()->click();
    auto* order = waitFor<ui::FormWindow>(QStringLiteral("FormPaalegg"));
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->record().text(P_L::BYGNING_NR), b);
    EXPECT_TRUE(order->control(P_L::ROM_NR)->isEnabled()); // the building is there: so is its room
    order->okButton()->click();
    settleUntil([&] { return orders->model().rowCount() == 1; }, 2000);
    EXPECT_EQ(orders->model().rowCount(), 1);
}

// The measure's form writes to the log row while the log's own form is open on an older copy of
// it. Saving that form must neither be refused as a change made by someone else nor overwrite the
// mark.
TEST_F(FdvWithPropertyTest, ALogEntryMarkedHandledByItsMeasureIsSavedWithWhatWasTyped)
{
    addRow(Tables::Log,
           {{LOG::AAR, "2024"}, {LOG::LOG_NR, 1}, {LOG::HANDLING, 1}, {LOG::HENDELSE, "Lekkasje"}});
    // LOG_AAR and LOG_NR tie the measure to log entry 2024/1, which is what brings it into that
    // entry's tab.
    addRow(Tables::Tiltak, {{TIT::AAR, "2024"},
                            {TIT::NUMMER, 1},
                            {TIT::LOG_AAR, "2024"},
                            {TIT::LOG_NR, 1},
                            {TIT::FORSLAG_ANSVAR, "Eiers FDV"},
                            {TIT::KORT_BESKRIVELSE, "Tett taket"}});
    const Record entry = storedRows(Tables::Log, LOG::LOG_KEY1).front();
    auto* form = openToChange(property::ids::FormLog, entry, "FormLog");
    ASSERT_NE(form, nullptr);
    pickTab(form, QStringLiteral("Tiltak"));
    ui::BrowseWindow* measures = nullptr;
    // The log form holds more than one kind of list, so the right one is found by the table it
    // shows.
    for (ui::BrowseWindow* list : form->findChildren<ui::BrowseWindow*>())
        if (list->desc().table.id == Tables::Tiltak.id)
            measures = list;
    ASSERT_NE(measures, nullptr);
    settleUntil([&] { return measures->model().rowCount() == 1; });
    measures->setCurrentRow(0);
    ASSERT_TRUE(measures->changeButton()->isEnabled());
    measures->changeButton()->click();
    auto* measure = waitFor<ui::FormWindow>(QStringLiteral("FormTiltak"));
    ASSERT_NE(measure, nullptr);
    // Set straight in the form's record instead of being typed. The same value is expected in the
    // log's BEHANDLET_DATO, which shows that the mark takes the measure's date.
    measure->record().set(TIT::UTFORT_DATO, 80000);
    messages.answer({1, 1, 1}); // "Skal log også merkes som behandlet?" Ja
    measure->okButton()->click();
    settleUntil([] { return !windowOf<ui::FormWindow>(QStringLiteral("FormTiltak")); });
    // The stored row is marked already, before the log form is saved. Without this the final check
    // could not tell a mark that was kept from one that was never made.
    ASSERT_EQ(storedRows(Tables::Log, LOG::LOG_KEY1).front().number(LOG::BEHANDLET_DATO), 80000);

    // Changes a field the measure did not touch, so the save has to bring together two changes to
    // the same row.
    test::typeInto(form->control<QLineEdit>(LOG::HENDELSE), QStringLiteral("Lekkasje i taket"));
    form->okButton()->click();
    settleUntil([] { return !windowOf<ui::FormWindow>(QStringLiteral("FormLog")); });

    // The text looked for is the start of the message that refuses a save because the row was
    // changed elsewhere. All messages of the test are searched, since the save could also end
    // after such a warning.
    for (const auto& m : messages.asked())
        EXPECT_FALSE(m.text.startsWith(QStringLiteral("Posten er endret eller slettet")))
            << m.text.toStdString();
    EXPECT_EQ(windowOf<ui::FormWindow>(QStringLiteral("FormLog")), nullptr);
    const Record stored = storedRows(Tables::Log, LOG::LOG_KEY1).front();
    EXPECT_EQ(stored.text(LOG::HENDELSE), QStringLiteral("Lekkasje i taket"));
    EXPECT_EQ(stored.number(LOG::BEHANDLET_DATO), 80000) << "what the measure marked";
}

// An order stored in the orders window shows in the buildings window's tab when the user comes back to it,
// without reopening it, and the tab keeps the building it stood on.
TEST_F(FdvWithPropertyTest, AnOrderStoredInTheOrdersWindowShowsInTheOpenBuildingsWindow)
{
    const QString b = QStringLiteral("      100");
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, b}, {BYG::BYGGNAVN, "Rådhuset"}});
    // A second building gives the list another row it could move to when it is refreshed; the last
    // check of the current record would catch that.
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, QStringLiteral("      200")}, {BYG::BYGGNAVN, "Skolen"}});
    auto* buildings = openWindow<property::BuildingsWindow>(property::BrowBygninger, "BrowBygninger");
    ASSERT_NE(buildings, nullptr);
    pickTab(buildings, QString::fromUtf8("Pålegg"));
    ui::BrowseWindow* tab = buildings->list(QString::fromUtf8("Pålegg"));
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(buildings->master()->currentRecord()->text(BYG::BYGNING_NR), b);
    ASSERT_EQ(tab->model().rowCount(), 0);

    // The orders window takes its building from the shared value, and the new order gets it from
    // there.
    shell::glo().Bygning_nr = b;
    auto* orders = openWindow<ui::BrowseWindow>(fdv::BrowPaalegg, QStringLiteral("BrowPaalegg"));
    ASSERT_NE(orders, nullptr);
    QApplication::setActiveWindow(orders);
    // The orders window must really have become active, or activating the buildings window later
    // would be no change and would set off no refresh.
    settleUntil([&] { return orders->isActiveWindow(); });
    orders->insertButton()->click();
    auto* order = waitFor<ui::FormWindow>(QStringLiteral("FormPaalegg"));
    ASSERT_NE(order, nullptr);
    ASSERT_EQ(order->record().text(P_L::BYGNING_NR), b);
    order->okButton()->click();
    settleUntil([&] { return orders->model().rowCount() == 1; }, 2000);
    // The order is known to be stored before the user goes back, so a failure after this point
    // concerns only what the tab shows.
    ASSERT_EQ(storedRows(Tables::Paalegg, P_L::PAALEGG_KEY1).size(), 1u);

    QApplication::setActiveWindow(buildings);
    settleUntil([&] { return tab->model().rowCount() == 1; }, 2000);
    EXPECT_EQ(tab->model().rowCount(), 1) << "the order shows in the open window";
    EXPECT_EQ(buildings->master()->currentRecord()->text(BYG::BYGNING_NR), b);
    orders->close();
}

// The building selection opens at the building its caller names, the rows before it a scroll away: at the
// agreement's own building from its "...", and at the next building from a number no building has typed
// into a list's filter.
TEST_F(FdvWithPropertyTest, TheBuildingSelectionOpensAtTheBuildingItsCallerNames)
{
    // Even numbers from 100 to 398, 150 buildings in all. The odd numbers are left free, so 251
    // names no building and 252 is the next one.
    for (int n = 100; n < 400; n += 2) // three pages of the list and more
        addRow(Tables::Bygning, {{BYG::BYGNING_NR, buildingNumber(n)}});
    const QString year = QString::number(QDate::currentDate().year());
    addRow(Tables::Serviceavtaler,
           {{SER::AAR, year}, {SER::AVTALE_NR, 1}, {SER::BYGNING_NR, buildingNumber(300)}});
    const Record agreement = storedRows(Tables::Serviceavtaler, SER::SERVICEAVTALE_KEY).front();
    auto* form = openToChange(fdv::ids::FormServiceavtale, agreement, "FormServiceavtale");
    ASSERT_NE(form, nullptr);
    QAbstractButton* pick = test::buttonOf(form, QStringLiteral("Tabell over bygninger"));
    ASSERT_NE(pick, nullptr);
    pick->click();
    auto* list = waitFor<ui::BrowseWindow>(QStringLiteral("SelectBygninger"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->currentRecord(), nullptr);
    EXPECT_EQ(list->currentRecord()->text(BYG::BYGNING_NR), buildingNumber(300));
    // The list opened in the middle of the buildings, so one step up must bring in the row before,
    // 298, and not stop at the first row read.
    QTest::keyClick(list->table(), Qt::Key_Up);
    ASSERT_NE(list->currentRecord(), nullptr);
    EXPECT_EQ(list->currentRecord()->text(BYG::BYGNING_NR), buildingNumber(298));
    list->selectButton()->click();
    settleUntil([&] { return form->record().text(SER::BYGNING_NR) == buildingNumber(298); }, 2000);
    EXPECT_EQ(form->record().text(SER::BYGNING_NR), buildingNumber(298));
    // The form is cancelled and given time to close, so that the second half starts without it and
    // finds its own selection window.
    form->cancelButton()->click();
    test::settle();

    // Blank to begin with, so the 252 awaited at the end can only come from the selection.
    shell::glo().Bygning_nr = QString();
    auto* orders = openWindow<ui::BrowseWindow>(fdv::BrowPaalegg, QStringLiteral("BrowPaalegg"));
    ASSERT_NE(orders, nullptr);
    auto* filter = orders->window()->findChild<QLineEdit*>(QStringLiteral("bygningNr"));
    ASSERT_NE(filter, nullptr);
    // Keys go to the entry with the focus, and it can hold that only in the active window.
    QApplication::setActiveWindow(orders->window());
    filter->setFocus();
    QTest::keyClicks(filter, "251");
    // Leaving the entry is what sets off the lookup. 251 was typed without padding and matches no
    // building, so the selection opens at the next one, 252.
    QTest::keyClick(filter, Qt::Key_Tab);
    auto* located = waitFor<ui::BrowseWindow>(QStringLiteral("SelectBygninger"));
    ASSERT_NE(located, nullptr);
    ASSERT_NE(located->currentRecord(), nullptr);
    EXPECT_EQ(located->currentRecord()->text(BYG::BYGNING_NR), buildingNumber(252));
    located->selectButton()->click();
    settleUntil([&] { return shell::glo().Bygning_nr.text() == buildingNumber(252); }, 2000);
    EXPECT_EQ(shell::glo().Bygning_nr.text(), buildingNumber(252));
    orders->window()->close();
}
