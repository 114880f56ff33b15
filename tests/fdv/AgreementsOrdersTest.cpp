/*
 * Drives the windows for service agreements, orders, order types, conditions and measures through
 * their entries, buttons and tabs, and checks what they show against the record they hold and the
 * rows stored. The tests first put rows into the tables, then open a form or list on them and act
 * as a user would. An answer to a question box or a calendar is queued before the action that asks
 * for it. Windows open and close through the event loop, so a test waits with a condition before
 * it looks for one. Where a choice in another list matters, a small coroutine is registered under
 * that list's ID and answers at once.
 */
#include "tests/fdv/FdvFixture.h"

#include "fdv/Orders.h"
#include "fdv/ServiceAgreements.h"
#include "fdv/core/FdvProcedureIds.h"
#include "fdv/core/Orders.h"
#include "platform/DateDialogs.h"
#include "platform/core/DayNumber.h"
#include "property/core/PropertyProcedureIds.h"
#include "tests/support/TypedKeys.h"
#include "ui/Choose.h"
#include "ui/ProcedureRegistry.h"
#include "ui/RowLook.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace eira::test {

namespace {

using data::Record;
using platform::RowColour;

// Adds to the window fixture the typing, opening and reading steps the tests share, together with
// calendars that answer from a script instead of waiting for a user.
class AgreementsOrdersTest : public FdvWindowFixture {
protected:
    // The order list's colours are tested on the edge of these 14 days: a deadline at today + 13
    // is yellow, one at today + 14 has the default colour. The value is set in the constructor so
    // that it stands before a window reads it.
    AgreementsOrdersTest() { data::DataLayer::currentDataset().set(DAT::VARSELFRIST, 14); }

    // Replaces the whole content of an entry by key presses, then finishes the edit, so that the
    // form's handling of the field has run, or has at least been started, when this returns.
    static void type(QLineEdit* entry, const QString& text)
    {
        entry->setFocus();
        entry->selectAll();
        // Delete is a key press of its own because an empty text gives no further keys: typing
        // QString() must still clear the entry.
        QTest::keyClick(entry, Qt::Key_Delete);
        QTest::keyClicks(entry, text);
        // The focus stays in the entry, so Qt would not send this signal by itself; it normally
        // comes with Enter or when the focus leaves.
        emit entry->editingFinished();
    }

    // Reads the table afresh in the order of the key. When there are too few rows it gives a blank
    // record, so a missing row shows as a failed comparison and not as a read past the end.
    Record stored(data::TableRef table, data::KeyRef key, int row = 0)
    {
        const std::vector<Record> rows = storedRows(table, key);
        return row < int(rows.size()) ? rows[size_t(row)] : Record();
    }

    // Opens the first agreement in key order, so a test that uses this stores a single agreement
    // or means the first.
    ui::FormWindow* agreementForm(quint8 request = ui::Change)
    {
        return callForm(fdv::ids::FormServiceavtale, QStringLiteral("FormServiceavtale"), request,
                        stored(Tables::Serviceavtaler, SER::SERVICEAVTALE_KEY));
    }

    // The caller hands over the order, since some tests need the same record again after the form
    // has closed.
    ui::FormWindow* orderForm(const Record& order, quint8 request = ui::Change)
    {
        return callForm(fdv::ids::FormPaalegg, QStringLiteral("FormPaalegg"), request, order);
    }

    // The list's first column, as shown, row by row.
    static QStringList firstColumn(ui::BrowseWindow* list) { return column(list, 0); }
    // The colour is read from the first cell of the row and taken as the colour of the row.
    static QVariant background(ui::BrowseWindow* list, int row)
    {
        return list->model().index(row, 0).data(Qt::BackgroundRole);
    }

    // Must stay declared before datesInstalled, which is constructed from it: members are built in
    // the order they are declared and destroyed in reverse, so the script outlives its
    // installation.
    platform::ScriptedDateDialogs dates;
    platform::ScopedDateDialogs datesInstalled{dates};
};

// Date fields hold day numbers, so expected dates are converted here before they are compared.
qint32 day(int y, int m, int d)
{
    return platform::dayNumber(QDate(y, m, d));
}

} // namespace

// With a notice period of 3 the proposed end is the last day of a month. Notice on 15.11.22 gives
// 28.02.23, the third month after November, while notice on 01.03.24 gives 31.05.24, so a notice
// on the first of a month counts that month too.
TEST_F(AgreementsOrdersTest, ATypedNoticeDateProposesTheEndDateAndACalendarDateDoesNot)
{
    addRow(Tables::Serviceavtaler, {{SER::AAR, "2024"},
                                    {SER::AVTALE_NR, 1},
                                    {SER::OPPSIGELSEFRIST, 3},
                                    {SER::TIL_DATO, day(2025, 12, 31)}});
    ui::FormWindow* form = agreementForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->actionMessage()->text(), QStringLiteral("Posten vil blii endret"));
    auto* notice = form->control<QLineEdit>(SER::OPPSAGT_DATO);
    Record& r = form->record();

    // The answer is the button's place in "&Ja|&Nei", counted from 1. It is queued before the
    // typing because the question comes up while type() runs.
    messages.answer(2); // "&Nei"
    type(notice, QStringLiteral("15.11.22"));
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.last().text, QString::fromUtf8("Skal \"Til dato\" justeres til: 28.02.23"));
    EXPECT_EQ(messages.last().title, QStringLiteral("Til dato?"));
    EXPECT_EQ(messages.last().buttons, QStringLiteral("&Ja|&Nei"));
    // No leaves the end date as it was stored; the notice date alone has changed.
    EXPECT_EQ(r.number(SER::TIL_DATO), day(2025, 12, 31));

    messages.answer(1); // "&Ja"
    type(notice, QStringLiteral("01.03.24"));
    EXPECT_EQ(r.number(SER::TIL_DATO), day(2024, 5, 31));
    EXPECT_EQ(form->control<QLineEdit>(SER::TIL_DATO)->text(), QStringLiteral("31.05.24"));

    // A date typed wrong is refused and proposes nothing; a cleared date and one chosen in the calendar ask
    // nothing.
    const qsizetype asked = messages.asked().size();
    // February 2024 has 29 days, so the date does not exist. The entry keeps the text for the user
    // to correct, and the end date from the answer before stays.
    type(notice, QStringLiteral("31.02.24"));
    EXPECT_EQ(notice->text(), QStringLiteral("31.02.24"));
    EXPECT_EQ(r.number(SER::TIL_DATO), day(2024, 5, 31));
    // The refusal itself tells the user something, so the number of messages grows. What shows
    // that no end date was proposed is that none of the messages since then has the title "Til
    // dato?".
    const qsizetype refusedTold = messages.asked().size();
    EXPECT_GT(refusedTold, asked);
    for (const auto& m : messages.asked().mid(asked))
        EXPECT_NE(m.title, QStringLiteral("Til dato?"));
    type(notice, QString());
    // One date is scripted, for the click on the third calendar button. The fourth is clicked just
    // to see which title its calendar opens with.
    dates.answers = {QDate(2024, 6, 15)};
    // Calendar buttons are known by their tooltips, which come in two wordings. The places used
    // below follow the order in which findChildren() gives the buttons.
    QList<QAbstractButton*> calendars;
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
        if (b->toolTip() == QStringLiteral("Select a Date") ||
            b->toolTip() == QStringLiteral("Velg dato fra kalender"))
            calendars << b;
    // Guards the indexes 2 and 3 below, and fails if a calendar is added to the form or removed,
    // since the places would then need checking.
    ASSERT_EQ(calendars.size(), 4);
    calendars[2]->click(); // "Oppsagt dato"
    EXPECT_EQ(r.number(SER::OPPSAGT_DATO), day(2024, 6, 15));
    // The range still begins at the count taken before the wrong date, so this covers the cleared
    // date and the calendar's date as well.
    for (const auto& m : messages.asked().mid(asked))
        EXPECT_NE(m.title, QStringLiteral("Til dato?"));
    calendars[3]->click();
    ASSERT_EQ(dates.asked.size(), 2);
    EXPECT_EQ(dates.asked[0].title, QStringLiteral("Select a Date"));
    EXPECT_EQ(dates.asked[1].title, QStringLiteral("Velg dato fra kalender"));
}

TEST_F(AgreementsOrdersTest, TheAgreementFormAsksItsRightsAndOpensDocumentsOnlyOnceStored)
{
    addRow(Tables::Serviceavtaler, {{SER::AAR, "2024"}, {SER::AVTALE_NR, 1}});
    // Each row pairs a right with a request and the message expected: right 1 reads, 2 changes but
    // is refused deletion, 3 deletes too. A view request gives the read-only message. The last
    // value is true in the rows where the action is allowed.
    expectRights(fdv::ids::FormServiceavtale, QStringLiteral("FormServiceavtale"),
                 QStringLiteral("Serviceavtaler"), stored(Tables::Serviceavtaler, SER::SERVICEAVTALE_KEY),
                 {{1, ui::Change, "Kun lesetilgang!", false},
                  {2, ui::Change, "Posten vil blii endret", true},
                  {2, ui::Delete, "Ikke slettetilgang!", false},
                  {3, ui::Delete, "Tast Ok for å slette", true},
                  {1, ui::View, "Kun lesetilgang!", false}});
}

TEST_F(AgreementsOrdersTest, TheAgreementListOpensOnTheYearAndFiltersRunningAgreementsAndWords)
{
    const qint32 today = platform::todayDayNumber();
    const QString thisYear = QString::number(QDate::currentDate().year());
    addRow(Tables::Lever, {{LEV::LEVER_NR, "L1"}, {LEV::NAVN, "Heis AS"}});
    // Ends in 5 days, which colours the row red. It is also the agreement with a supplier and a
    // comment, for the lower line and the word search.
    addRow(Tables::Serviceavtaler, {{SER::AAR, thisYear},
                                    {SER::AVTALE_NR, 1},
                                    {SER::LEVER_NR, "L1"},
                                    {SER::TIL_DATO, today + 5},
                                    {SER::KOMMENTAR, "Nøkkel i resepsjonen"}});
    // Its end date is far off, so the row keeps the default colour. The date in AVSLUTTET_DATO
    // lies 30 days ahead, which tests that the checkbox goes by the date being set and not by its
    // having passed.
    addRow(Tables::Serviceavtaler, {{SER::AAR, thisYear},
                                    {SER::AVTALE_NR, 2},
                                    {SER::TIL_DATO, today + 400},
                                    {SER::AVSLUTTET_DATO, today + 30}});
    // Belongs to another year and stays out of the list until the year is cleared. It has number 1
    // as well, so the row counts matter as much as the numbers shown.
    addRow(Tables::Serviceavtaler, {{SER::AAR, "2001"}, {SER::AVTALE_NR, 1}});
    ui::BrowseWindow* list = callList(fdv::ids::BrowServiceavtaler, QStringLiteral("BrowServiceavtaler"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Serviceavtaler"));
    EXPECT_EQ(shell::glo().Aar.text(), thisYear); // a blank year takes the current one
    EXPECT_EQ(firstColumn(list), (QStringList{"1", "2"}));
    // The supplier's name is not in the agreement; it is fetched from Lever through the supplier
    // number "L1" and shown on the lower line of the third column.
    EXPECT_EQ(list->model().index(0, 2).data(ui::KeyListModel::LowerLineRole).toString().trimmed(),
              QStringLiteral("Heis AS"));
    EXPECT_EQ(background(list, 0), ui::rowBackground(RowColour::Red));
    EXPECT_EQ(background(list, 1), ui::rowBackground(RowColour::Default));
    EXPECT_TRUE(list->insertButton()->isEnabled());

    auto* running = list->findChild<QCheckBox*>();
    ASSERT_NE(running, nullptr);
    running->click();
    EXPECT_EQ(firstColumn(list), QStringList{"1"}); // an end set in the future hides the agreement too
    // Lifts the filter again; otherwise the ended agreement would be missing from the three rows
    // counted below.
    running->click();

    auto* year = list->findChild<QLineEdit*>(QStringLiteral("aar"));
    ASSERT_NE(year, nullptr);
    type(year, QString());
    EXPECT_EQ(list->model().rowCount(), 3);          // a blank year shows every year ...
    EXPECT_FALSE(list->insertButton()->isEnabled()); // ... and numbers no new agreement
    // A part of a word is enough: "resepsjon" is found within "Nøkkel i resepsjonen". The list
    // goes from three rows to one.
    type(list->filterEdit(), QStringLiteral("resepsjon"));
    emit list->filterEdit()->returnPressed();
    EXPECT_EQ(firstColumn(list), QStringList{"1"}); // the comment is searched
    EXPECT_EQ(shell::glo().Filter.text().trimmed(), QStringLiteral("resepsjon"));
}

TEST_F(AgreementsOrdersTest, ANewAgreementIsPrimedWithTheYearTheBuildingAndTheNextNumber)
{
    // The next number is counted within the year: 2024 has 4, so the new agreement gets 5, and the
    // 9 of 2023 must not make it 10.
    addRow(Tables::Serviceavtaler, {{SER::AAR, "2024"}, {SER::AVTALE_NR, 4}});
    addRow(Tables::Serviceavtaler, {{SER::AAR, "2023"}, {SER::AVTALE_NR, 9}});
    // A building number is stored right-aligned in nine places, here six spaces before "100". Keys
    // and comparisons need the spaces.
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, "      100"}});
    // The year and the building are set before the list is called, so that it opens with them and
    // passes them on to the new agreement.
    shell::glo().Aar = QStringLiteral("2024");
    shell::glo().Bygning_nr = QStringLiteral("      100");
    ui::BrowseWindow* list = callList(fdv::ids::BrowServiceavtaler, QStringLiteral("BrowServiceavtaler"));
    ASSERT_NE(list, nullptr);
    pickTab(list, QString::fromUtf8("Sortert  på bygning"));
    // Neither of the stored agreements has a building, so the range for building 100 is empty.
    // This makes the one row at the end certain to be the new agreement.
    EXPECT_EQ(list->model().rowCount(), 0); // ranged by the building
    list->insertButton()->click();
    // The condition both looks for the window and keeps the pointer, so after a timeout the
    // pointer is null and the assertion below stops the test.
    ui::FormWindow* form = nullptr;
    settleUntil(
        [&] { return (form = windowOf<ui::FormWindow>(QStringLiteral("FormServiceavtale"))) != nullptr; });
    ASSERT_NE(form, nullptr);
    const Record& r = form->record();
    EXPECT_EQ(r.text(SER::AAR), QStringLiteral("2024"));
    EXPECT_EQ(r.number(SER::AVTALE_NR), 5);
    EXPECT_EQ(r.text(SER::BYGNING_NR), QStringLiteral("      100"));
    EXPECT_EQ(r.text(SER::AVTALETYPE), QString::fromUtf8("Inngående"));
    EXPECT_EQ(r.number(SER::REGULERT_ANDEL), 100);
    QTabWidget* tabs = form->tabs();
    // Stays -1 when no tab has the title, which the assertion below catches before the place is
    // used.
    int documents = -1;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QStringLiteral("Dokumenter"))
            documents = i;
    ASSERT_GE(documents, 0);
    EXPECT_FALSE(tabs->isTabEnabled(documents)); // documents belong to a stored agreement
    // Saving stores the agreement and keeps the form open, now as a change of a stored row: the
    // documents tab opens up and the message goes over to the one for a change.
    form->saveButton()->click();
    EXPECT_TRUE(tabs->isTabEnabled(documents));
    EXPECT_EQ(form->actionMessage()->text(), QStringLiteral("Posten vil bli endret"));
    form->okButton()->click();
    // The list is read again after the form closes, so the row is waited for: the building's range
    // goes from empty to one.
    settleUntil([&] { return list->model().rowCount() == 1; }, 2000);
    EXPECT_EQ(firstColumn(list), QStringList{"5"});
}

TEST_F(AgreementsOrdersTest, DeletingAnAgreementTellsWhatGoesAndTakesIt)
{
    addRow(Tables::Serviceavtaler, {{SER::AAR, "2024"}, {SER::AVTALE_NR, 1}});
    // The document and the log entry point to the agreement by year and number, 2024 and 1. Both
    // must be found for the counts in the question and go with the agreement.
    addRow(Tables::Dokumenter, {{DOK::AAR, "2024"}, {DOK::REL_AAR, "2024"}, {DOK::AVTALE_NR_SERVICE, 1}});
    addRow(Tables::Log, {{LOG::AAR, "2024"}, {LOG::AVTALE_AAR, "2024"}, {LOG::AVTALE_NR_SERVICE, 1}});
    ui::FormWindow* form = agreementForm(ui::Delete);
    ASSERT_NE(form, nullptr);
    // With No the form stays open and nothing is deleted, which is why OK can be clicked a second
    // time below.
    messages.answer(2);
    form->okButton()->click();
    ASSERT_FALSE(messages.asked().isEmpty());
    // One of each is stored, so the text has the singular forms, "1 dokument" and "1 loggpost".
    EXPECT_EQ(
        messages.last().text,
        QString::fromUtf8("Serviceavtalen slettes sammen med 1 dokument og 1 loggpost.|Vil du slette?"));
    EXPECT_EQ(storedRows(Tables::Serviceavtaler, SER::SERVICEAVTALE_KEY).size(), 1u);
    messages.answer(1);
    form->okButton()->click();
    // The form closing marks the end of the deletion; the tables are read after that.
    settleUntil([] { return !windowOf<ui::FormWindow>(QStringLiteral("FormServiceavtale")); }, 2000);
    EXPECT_TRUE(storedRows(Tables::Serviceavtaler, SER::SERVICEAVTALE_KEY).empty());
    EXPECT_TRUE(storedRows(Tables::Dokumenter, DOK::DOKUMENT_KEY1).empty());
    EXPECT_TRUE(storedRows(Tables::Log, LOG::LOG_KEY1).empty());
}

// An order's object ID is checked against the common register of objects: an ID registered there is taken
// (wherever it is installed) with the register's designation beside it, one installed in the building but
// not registered opens the building objects, and a choice there gives the order its ID alone, the order's
// building and room staying as they were. Neither room nor object is entered without a building.
TEST_F(AgreementsOrdersTest, AnOrdersObjectIdIsOneOfTheRegisterAndAChoiceGivesItsIdAlone)
{
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, "      100"}, {BYG::BYGGNAVN, "Rådhuset"}});
    addRow(Tables::Rom, {{ROM::BYGNING_NR, "      100"}, {ROM::ROM_NR, "101"}, {ROM::ROMNAVN, "Kontor"}});
    // The register and the installed object name the same pump differently, "Sirkulasjonspumpe"
    // and "Pumpa i kjelleren", so the label shows which of the two was used.
    addRow(Tables::FDV_objekt, {{FDV::SERIENUMMER, "PUMPE-7"}, {FDV::BETEGNELSE, "Sirkulasjonspumpe"}});
    addRow(Tables::FDV_objekt, {{FDV::SERIENUMMER, "KJEL-1"}, {FDV::BETEGNELSE, "Varmekjel"}});
    addRow(Tables::Bygning_FDV_objekt, {{B_F::BYGNING_NR, "      100"},
                                        {B_F::ROM_NR, "101"},
                                        {B_F::SERIENUMMER, "PUMPE-7"},
                                        {B_F::BETEGNELSE, "Pumpa i kjelleren"}});
    // Installed in the building, though missing from the register of objects.
    addRow(Tables::Bygning_FDV_objekt,
           {{B_F::BYGNING_NR, "      100"}, {B_F::ROM_NR, "101"}, {B_F::SERIENUMMER, "VIFTE-2"}});
    // The order starts without a building, which is what holds the room and the object ID disabled
    // at first.
    addRow(Tables::Paalegg, {{P_L::PAALEGG_NR, 1}});
    ui::FormWindow* form = orderForm(stored(Tables::Paalegg, P_L::PAALEGG_KEY1));
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->control(P_L::ROM_NR)->isEnabled());
    EXPECT_FALSE(form->control(P_L::SERIENUMMER)->isEnabled());
    // The typed "100" is aligned to nine places before it is stored, and with a building in place
    // the room and the object open for entry.
    type(form->control<QLineEdit>(P_L::BYGNING_NR), QStringLiteral("100"));
    EXPECT_EQ(form->record().text(P_L::BYGNING_NR), QStringLiteral("      100"));
    EXPECT_TRUE(form->control(P_L::ROM_NR)->isEnabled());
    EXPECT_TRUE(form->control(P_L::SERIENUMMER)->isEnabled());
    type(form->control<QLineEdit>(P_L::ROM_NR), QStringLiteral("101"));

    // The list of the building's objects: what it was opened on, and a choice of an object elsewhere.
    QStringList opened;
    // Takes the place of the list of building objects: it notes the building and room it was
    // opened on, then answers with an object in building 200, room 202. If the order took more
    // than the ID, its own building and room would change and the checks at the end would fail.
    const ui::Context::Procedure choosing = [&](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
        Record& b = c->record(Tables::Bygning_FDV_objekt);
        opened << b.text(B_F::BYGNING_NR).trimmed() + QLatin1Char('/') + b.text(B_F::ROM_NR);
        b.set(B_F::BYGNING_NR, QStringLiteral("      200"));
        b.set(B_F::ROM_NR, QStringLiteral("202"));
        b.set(B_F::SERIENUMMER, QStringLiteral("VIFTE-2"));
        c->answer(ui::Completed);
        // Nothing is awaited here; co_return is what makes the lambda a coroutine, as a registered
        // procedure has to be.
        co_return;
    };
    // Replaces what opens under this ID, so it must be done before an entry or button asks for the
    // list. The lambda refers to locals of this test and works only while they live.
    ui::registerProcedure(fdv::ids::BrowFDV_ObjektBygning, choosing);
    // Finds the label and reads it on each call, so it gives the designation after the latest
    // entry.
    const auto designation = [&] { return form->findChild<QLabel*>(QStringLiteral("betegnelse"))->text(); };
    // The cases run in order on one form. The number of openings adds up across them, so the last
    // row still expects 1: clearing the ID opens nothing.
    const struct {
        const char* typed;
        int opened;       // lists opened so far
        const char* kept; // the order's ID afterwards
        const char* designation;
    } cases[] = {
        {"PUMPE-7", 0, "PUMPE-7", "Sirkulasjonspumpe"}, // the register's, not the installed object's
        {"KJEL-1", 0, "KJEL-1", "Varmekjel"},           // registered, installed nowhere
        {"VIFTE-2", 1, "VIFTE-2", ""},                  // installed here, not registered: chosen
        {"", 1, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        type(form->control<QLineEdit>(P_L::SERIENUMMER), QString::fromUtf8(c.typed));
        settleUntil([&] { return opened.size() == c.opened; }, 2000);
        // A condition that never holds makes this a fixed wait of 50 ms, in which an opening too
        // many would have time to show up. The wait above ends at once when no new opening is
        // expected.
        settleUntil([] { return false; }, 50);
        EXPECT_EQ(opened.size(), c.opened);
        EXPECT_EQ(form->record().text(P_L::SERIENUMMER), QString::fromUtf8(c.kept));
        EXPECT_EQ(designation(), QString::fromUtf8(c.designation));
    }
    EXPECT_EQ(opened, QStringList{QStringLiteral("100/101")}) << "opened on the order's building and room";
    EXPECT_EQ(form->record().text(P_L::BYGNING_NR), QStringLiteral("      100"));
    EXPECT_EQ(form->record().text(P_L::ROM_NR), QStringLiteral("101"));

    // "..." opens the same list and takes the same.
    buttonOf(form, QStringLiteral("Tabell FDV-objekter"))->click();
    // The second opening comes from the button. The room is still 101 afterwards, although the
    // choice named 202.
    settleUntil([&] { return opened.size() == 2; }, 2000);
    EXPECT_EQ(form->record().text(P_L::SERIENUMMER), QStringLiteral("VIFTE-2"));
    EXPECT_EQ(form->record().text(P_L::ROM_NR), QStringLiteral("101"));
}

// An order's building is typed as its number and its part, each in its entry, as a user types them: the
// number is looked up with a blank part, the part being the user's own, so that a part typed beside a number
// that exists is taken as typed; a number that does not exist opens the buildings, and the chosen building's
// number takes its place beside the part typed. "..." chooses the building whole. A part longer than its
// entry is refused key by key.
TEST_F(AgreementsOrdersTest, AnOrdersBuildingIsTypedAsANumberAndAPartAndANumberNotFoundChoosesTheNumber)
{
    // The stored text has nine places for the number and two for the part, both right-aligned: "
    // 100" has a blank part, and "      300 B" has a space before its B.
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, "      100"}, {BYG::BYGGNAVN, "Rådhuset"}});
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, "      300 B"}, {BYG::BYGGNAVN, "Skolen, fløy B"}});
    addRow(Tables::Paalegg, {{P_L::PAALEGG_NR, 1}});
    QStringList opened;
    // Notes the building it was opened on and gives the same answer each time, building 300 with
    // part B. Typed numbers must take just the 300 from it, while the button takes the B too.
    const ui::Context::Procedure choosing = [&](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
        Record& b = c->record(Tables::Bygning);
        opened << b.text(BYG::BYGNING_NR);
        b.set(BYG::BYGNING_NR, QStringLiteral("      300 B"));
        c->answer(ui::Completed);
        co_return;
    };
    ui::registerProcedure(property::ids::SelectBygninger, choosing);
    ui::FormWindow* form = orderForm(stored(Tables::Paalegg, P_L::PAALEGG_KEY1));
    ASSERT_NE(form, nullptr);
    // Tab moves the focus, and looks up the number, as for a user only when the window is active,
    // so the test waits for that before it sends keys.
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    // One field is shown in two entries, the number first and the part second. The count is
    // asserted before they are taken by place.
    const auto entries = form->controls(P_L::BYGNING_NR);
    ASSERT_EQ(entries.size(), 2u);
    auto* number = qobject_cast<QLineEdit*>(entries[0]);
    auto* part = qobject_cast<QLineEdit*>(entries[1]);
    ASSERT_TRUE(number && part);
    // The rows build on each other, as each leaves its number and part in the entries. The A typed
    // in the first row is still there when 400 is typed, hence "      400 A"; the second leaves
    // 300 and A, so the third opens on "      300 A" before its part is cleared.
    const struct {
        const char* number;
        const char* part;
        const char* opened; // what the buildings were opened on, when they were
        const char* stored;
        const char* shown; // number and part
    } cases[] = {
        {"100", "A", "", "      100 A", "100|A"}, // the number exists: the part is taken as typed
        // No building 400: the list opens on it, and the number chosen stands beside the part typed.
        {"400", "A", "      400 A", "      300 A", "300|A"},
        // No building 300 without a part, though one with a part: typed again, the list opens again.
        {"300", "", "      300 A", "      300", "300|"},
        {"", "", "", "", "|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number) + "/" + c.part);
        opened.clear();
        test::typeOver(number, QString::fromUtf8(c.number));
        QTest::keyClick(number, Qt::Key_Tab);
        // Holds when a list has opened just in case one is expected: it waits for rows that name a
        // building and passes at once for those that do not.
        settleUntil([&] { return !QString::fromUtf8(c.opened).isEmpty() == !opened.isEmpty(); }, 1000);
        // Back from the buildings the user is in the number again, and goes on to the part.
        if (!number->hasFocus() && !part->hasFocus())
            number->setFocus();
        // The focus may already have gone on to the part, and another Tab would then leave it; the
        // key is sent only from the number.
        if (number->hasFocus())
            QTest::keyClick(number, Qt::Key_Tab);
        ASSERT_TRUE(settleUntil([&] { return part->hasFocus(); }, 1000));
        test::typeOver(part, QString::fromUtf8(c.part));
        QTest::keyClick(part, Qt::Key_Tab);
        settleUntil([] { return false; }, 50);
        // Joined with a slash so that a second opening in the same row would show in the
        // comparison.
        EXPECT_EQ(opened.join(QLatin1Char('/')), QString::fromUtf8(c.opened));
        EXPECT_EQ(form->record().text(P_L::BYGNING_NR), QString::fromUtf8(c.stored));
        EXPECT_EQ(number->text() + QLatin1Char('|') + part->text(), QString::fromUtf8(c.shown));
    }

    // A part longer than its entry is refused as it is typed; what landed is what is looked up and stored.
    opened.clear();
    test::typeOver(number, QString());
    // typeKeys() gives back something when keys were refused. The entry has room for nine digits,
    // so of "1234567890" the 0 does not land.
    EXPECT_FALSE(test::typeKeys(number, QStringLiteral("1234567890")).isEmpty());
    EXPECT_EQ(number->text(), QStringLiteral("123456789"));
    QTest::keyClick(number, Qt::Key_Tab);
    ASSERT_TRUE(settleUntil([&] { return opened.size() == 1; }, 2000));
    EXPECT_EQ(opened.front(), QStringLiteral("123456789"));
    // The last row above left the part blank, so the chosen 300 stands alone; the B of the choice
    // is not taken along.
    EXPECT_EQ(form->record().text(P_L::BYGNING_NR), QStringLiteral("      300"));
    part->setFocus();
    ASSERT_TRUE(settleUntil([&] { return part->hasFocus(); }, 1000));
    EXPECT_FALSE(test::typeKeys(part, QStringLiteral("ABC")).isEmpty());
    EXPECT_EQ(part->text(), QStringLiteral("AB"));
    QTest::keyClick(part, Qt::Key_Tab);
    settleUntil([] { return false; }, 50);
    // A part of two letters fills both its places, so no space stands between it and the number,
    // unlike in "      300 B".
    EXPECT_EQ(form->record().text(P_L::BYGNING_NR), QStringLiteral("      300AB"));

    // "..." opens the buildings on the order's building and takes the one chosen whole, its part with it.
    opened.clear();
    buttonOf(form, QStringLiteral("Tabell bygninger"))->click();
    ASSERT_TRUE(settleUntil([&] { return opened.size() == 1; }, 2000));
    // The list opens on the number and part together, and the answer replaces both: the typed AB
    // gives way to B.
    EXPECT_EQ(opened.front(), QStringLiteral("      300AB"));
    EXPECT_EQ(form->record().text(P_L::BYGNING_NR), QStringLiteral("      300 B"));
    EXPECT_EQ(number->text() + QLatin1Char('|') + part->text(), QStringLiteral("300|B"));
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("byggnavn"))->text(), QStringLiteral("Skolen, fløy B"));
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    settleUntil([] { return !windowOf<ui::FormWindow>(QStringLiteral("FormPaalegg")); }, 2000);
    // The row is read back after the form has closed, so this checks what OK stored and not what
    // the form held.
    EXPECT_EQ(stored(Tables::Paalegg, P_L::PAALEGG_KEY1).text(P_L::BYGNING_NR),
              QStringLiteral("      300 B"));
}

// The building of an agreement, a condition and a measure is typed as its number and its part, each in its
// entry, or chosen whole with "...": a number typed that no building has is taken as typed, without opening
// the buildings, and what OK stores is what the entries show.
TEST_F(AgreementsOrdersTest, AnAgreementsConditionsAndMeasuresBuildingIsTypedInTwoPartsOrChosen)
{
    // No building has the number 999 that is typed below. The order form would open the buildings
    // for it; these three forms must not.
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, "      300 B"}, {BYG::BYGGNAVN, "Skolen, fløy B"}});
    addRow(Tables::Serviceavtaler, {{SER::AAR, "2024"}, {SER::AVTALE_NR, 1}});
    addRow(Tables::Tilstand, {{TIS::AAR, "2024"}, {TIS::NUMMER, 1}, {TIS::FORSLAG_ANSVAR, "Eiers FDV"}});
    addRow(Tables::Tiltak, {{TIT::AAR, "2024"}, {TIT::NUMMER, 1}, {TIT::FORSLAG_ANSVAR, "Eiers FDV"}});
    // Counts the openings, as typing must leave it at 0 and the button bring it to 1.
    int opened = 0;
    const ui::Context::Procedure choosing = [&](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
        ++opened;
        c->record(Tables::Bygning).set(BYG::BYGNING_NR, QStringLiteral("      300 B"));
        c->answer(ui::Completed);
        co_return;
    };
    ui::registerProcedure(property::ids::SelectBygninger, choosing);
    // What differs between the three forms: how to open them, where their row is stored, which
    // field holds the building, and the tooltip by which the "..." button is found.
    const struct {
        ui::ProcedureId form;
        const char* name;
        data::TableRef table;
        data::KeyRef key;
        data::FieldRef building;
        const char* dots;
    } forms[] = {
        {fdv::ids::FormServiceavtale, "FormServiceavtale", Tables::Serviceavtaler, SER::SERVICEAVTALE_KEY,
         SER::BYGNING_NR, "Tabell over bygninger"},
        {fdv::ids::FormTilstand, "FormTilstand", Tables::Tilstand, TIS::TILSTAND_KEY1, TIS::BYGNING_NR,
         "Tabell bygninger"},
        {fdv::ids::FormTiltak, "FormTiltak", Tables::Tiltak, TIT::TILTAK_KEY1, TIT::BYGNING_NR,
         "Tabell bygninger"},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.name);
        // The count is for one form at a time; without this the second form would start at 1.
        opened = 0;
        ui::FormWindow* form =
            callForm(f.form, QString::fromLatin1(f.name), ui::Change, stored(f.table, f.key));
        ASSERT_NE(form, nullptr);
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        const auto entries = form->controls(f.building);
        ASSERT_EQ(entries.size(), 2u);
        auto* number = qobject_cast<QLineEdit*>(entries[0]);
        auto* part = qobject_cast<QLineEdit*>(entries[1]);
        // The typing below does not clear the entry first, which works because the stored rows
        // have no building.
        form->focusOn(number);
        ASSERT_TRUE(settleUntil([&] { return number->hasFocus(); }, 1000));
        QTest::keyClicks(number, QStringLiteral("999"));
        QTest::keyClick(number, Qt::Key_Tab);
        ASSERT_TRUE(settleUntil([&] { return part->hasFocus(); }, 1000))
            << "Tab goes from the number to the part";
        QTest::keyClicks(part, QStringLiteral("X"));
        QTest::keyClick(part, Qt::Key_Tab);
        // A fixed wait, since the check after it is that nothing happened: a list opened late must
        // still be counted.
        settleUntil([] { return false; }, 100);
        EXPECT_EQ(opened, 0);
        EXPECT_EQ(form->record().text(f.building), QStringLiteral("      999 X"));
        EXPECT_EQ(number->text() + QLatin1Char('|') + part->text(), QStringLiteral("999|X"));
        // The number is taken although it names no building, so there is no name to show beside
        // it.
        EXPECT_TRUE(form->findChild<QLabel*>(QStringLiteral("byggnavn"))->text().isEmpty());

        buttonOf(form, QString::fromUtf8(f.dots))->click();
        ASSERT_TRUE(settleUntil([&] { return opened == 1; }, 2000));
        EXPECT_EQ(form->record().text(f.building), QStringLiteral("      300 B"));
        EXPECT_EQ(number->text() + QLatin1Char('|') + part->text(), QStringLiteral("300|B"));
        EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("byggnavn"))->text(),
                  QStringLiteral("Skolen, fløy B"));
        // The part cleared leaves the number alone.
        test::typeOver(part, QString());
        // Leaving the emptied part stores the number alone: "      300 B" becomes "      300",
        // without trailing spaces in the text read back.
        QTest::keyClick(part, Qt::Key_Tab);
        settleUntil([] { return false; }, 50);
        EXPECT_EQ(form->record().text(f.building), QStringLiteral("      300"));
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        settleUntil([&] { return !windowOf<ui::FormWindow>(QString::fromLatin1(f.name)); }, 2000);
        EXPECT_EQ(stored(f.table, f.key).text(f.building), QStringLiteral("      300"));
        // Clears the windows away so that the next form starts with none left from this one.
        closeWindows();
    }
}

TEST_F(AgreementsOrdersTest, TheOrderFormSetsItsDatesAndIdentsAndAsksItsRights)
{
    // The button for the deadline adds this number of days to today, so 21 here gives today + 21
    // below. It is set before the form opens.
    data::DataLayer::currentDataset().set(DAT::BEHANDLINGSFRIST, 21);
    addRow(Tables::Paalegg, {{P_L::PAALEGG_NR, 1}});
    // Kept as it was stored, because the same record is used for the rights at the end, after the
    // form has been changed by its buttons.
    const Record order = stored(Tables::Paalegg, P_L::PAALEGG_KEY1);
    ui::FormWindow* form = orderForm(order);
    ASSERT_NE(form, nullptr);
    const qint32 today = platform::todayDayNumber();
    buttonOf(form, QStringLiteral("Sett frist til dagens dato + frist angitt i Skjema innstillinger"))
        ->click();
    EXPECT_EQ(form->record().number(P_L::FRIST_DATO), today + 21);
    buttonOf(form, QStringLiteral("Sett til dagens dato"))->click();
    EXPECT_EQ(form->record().number(P_L::MOTTATT_DATO), today);
    buttonOf(form, QStringLiteral("Sett ansvarlig til pålogget ident"))->click();
    EXPECT_EQ(form->record().text(P_L::ANSVARLIG), ident);
    // The form is closed without OK, so its dates and ident are not stored, and the rights below
    // are tried on forms opened anew.
    closeWindows();
    expectRights(fdv::ids::FormPaalegg, QStringLiteral("FormPaalegg"), QStringLiteral("Paalegg"), order,
                 {{1, ui::Change, "Kun lesetilgang!", false},
                  {2, ui::Change, "Posten vil bli endret", true},
                  {2, ui::Delete, "Ikke slettetilgang!", false},
                  {1, ui::View, "Kun lesetilgang!", false}});
}

TEST_F(AgreementsOrdersTest, TheOrderListColoursWarnsAndShowsTheUsersOwn)
{
    const qint32 today = platform::todayDayNumber();
    const QString a = QStringLiteral("      100");
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, a}, {BYG::BYGGNAVN, "Rådhuset"}});
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, "      200"}});
    // The deadline is exactly the warning period of 14 days ahead, which is still the default
    // colour. This order and the fourth are the user's own, and this one alone has a building.
    addRow(Tables::Paalegg, {{P_L::PAALEGG_NR, 1},
                             {P_L::BYGNING_NR, a},
                             {P_L::FRIST_DATO, today + 14},
                             {P_L::MOTTATT_DATO, today - 4},
                             {P_L::ANSVARLIG, ident}});
    // One day inside the warning period, so yellow.
    addRow(Tables::Paalegg,
           {{P_L::PAALEGG_NR, 2}, {P_L::FRIST_DATO, today + 13}, {P_L::MOTTATT_DATO, today - 3}});
    // The deadline passed yesterday and nothing is remedied, so red.
    addRow(Tables::Paalegg,
           {{P_L::PAALEGG_NR, 3}, {P_L::FRIST_DATO, today - 1}, {P_L::MOTTATT_DATO, today - 2}});
    // Its deadline has passed too, but a remedied date is set, so the row keeps the default colour
    // and the checkbox for open orders hides it.
    addRow(Tables::Paalegg, {{P_L::PAALEGG_NR, 4},
                             {P_L::FRIST_DATO, today - 1},
                             {P_L::MOTTATT_DATO, today - 1},
                             {P_L::UTBEDRET_DATO, today},
                             {P_L::ANSVARLIG, ident}});
    ui::BrowseWindow* list = callList(fdv::ids::BrowPaalegg, QStringLiteral("BrowPaalegg"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QString::fromUtf8("Pålegg"));
    EXPECT_EQ(firstColumn(list), (QStringList{"1", "2", "3", "4"}));
    const RowColour colours[] = {RowColour::Default, RowColour::Yellow, RowColour::Red, RowColour::Default};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(background(list, row), ui::rowBackground(colours[row])) << row;
    // The warning on every open order at most the warning period ahead, the green point on the remedied.
    const int icons[] = {2, 2, 2, 1};
    for (int row = 0; row < 4; ++row) {
        const QIcon icon = list->model().index(row, 0).data(Qt::DecorationRole).value<QIcon>();
        EXPECT_EQ(icon.cacheKey() != 0 && !icon.isNull(), icons[row] != 0) << row;
    }
    EXPECT_EQ(list->model().index(0, 2).data().toString().trimmed(), QString::fromUtf8("Rådhuset"));

    // No order belongs to building 200, so the two tabs differ clearly: the user's own orders show
    // in spite of it, while the tab sorted by deadline is empty.
    shell::glo().Bygning_nr = QStringLiteral("      200");
    pickTab(list, QString::fromUtf8("Egne pålegg"));
    EXPECT_EQ(firstColumn(list), (QStringList{"4", "1"})); // the user's own, whatever the building
    auto* open = list->findChild<QCheckBox*>();
    // Of the user's two orders the fourth is remedied, so the first is left.
    open->click();
    EXPECT_EQ(firstColumn(list), QStringList{"1"});
    pickTab(list, QString::fromUtf8("Sortert på frist"));
    EXPECT_TRUE(firstColumn(list).isEmpty()); // no open order in building 200
    // A new order belongs to the building of the filter.
    list->insertButton()->click();
    ui::FormWindow* form = nullptr;
    settleUntil([&] { return (form = windowOf<ui::FormWindow>(QStringLiteral("FormPaalegg"))) != nullptr; });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->record().text(P_L::BYGNING_NR), QStringLiteral("      200"));
    // The number follows the highest of all orders, 4, although the list in view is empty.
    EXPECT_EQ(form->record().number(P_L::PAALEGG_NR), 5);
    EXPECT_EQ(form->actionMessage()->text(), QStringLiteral("Ny post vil bli lagret"));
    form->cancel();
}

TEST_F(AgreementsOrdersTest, DeletingAnOrderTypeInItsListTellsHowManyOrdersGo)
{
    // Two of the three orders have the type to be deleted, and the one document belongs to order
    // 2. It goes because its order goes, so the question must count through the orders.
    addRow(Tables::Paaleggtype, {{P_T::PAALEGGTYPE, "BRANN"}, {P_T::BETEGNELSE, "Brannvern"}});
    addRow(Tables::Paalegg, {{P_L::PAALEGG_NR, 1}, {P_L::PAALEGGTYPE, "BRANN"}});
    addRow(Tables::Paalegg, {{P_L::PAALEGG_NR, 2}, {P_L::PAALEGGTYPE, "BRANN"}});
    addRow(Tables::Paalegg, {{P_L::PAALEGG_NR, 3}, {P_L::PAALEGGTYPE, "EL"}});
    addRow(Tables::Dokumenter, {{DOK::AAR, "2024"}, {DOK::PAALEGG_NR, 2}});
    ui::BrowseWindow* list = callList(fdv::ids::BrowPaaleggstyper, QStringLiteral("BrowPaaleggstyper"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QString::fromUtf8("Tabell påleggstyper"));
    // The button deletes nothing itself: it opens the type's form in delete mode, and the question
    // comes with OK there.
    list->deleteButton()->click();
    ui::FormWindow* form = nullptr;
    settleUntil(
        [&] { return (form = windowOf<ui::FormWindow>(QStringLiteral("FormPaaleggtype"))) != nullptr; });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Skjema påleggstype"));
    messages.answer(1);
    form->okButton()->click();
    settleUntil([] { return !windowOf<ui::FormWindow>(QStringLiteral("FormPaaleggtype")); }, 2000);
    ASSERT_FALSE(messages.asked().isEmpty());
    EXPECT_EQ(messages.last().text,
              QString::fromUtf8("Påleggstypen \"BRANN\" slettes sammen med 2 pålegg og 1 "
                                "dokument.|Vil du slette?"));
    // The order of type EL must be the one left, which shows that the deletion kept to the type.
    const std::vector<Record> left = storedRows(Tables::Paalegg, P_L::PAALEGG_KEY1);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].number(P_L::PAALEGG_NR), 3);
    EXPECT_TRUE(storedRows(Tables::Dokumenter, DOK::DOKUMENT_KEY1).empty());
    EXPECT_TRUE(storedRows(Tables::Paaleggtype, P_T::PAALEGGTYPE_KEY).empty());
}

TEST_F(AgreementsOrdersTest, TheSupervisoryBodyAndTheConditionsOrderAreChosenFromTheirLists)
{
    // The only contact stored, so the row the list opens on is the one the select button gives
    // back.
    addRow(Tables::Forbindelser, {{FRB::NAVN, "Brannvesenet"}});
    addRow(Tables::Paaleggtype, {{P_T::PAALEGGTYPE, "BRANN"}});
    ui::FormWindow* form = callForm(fdv::ids::FormPaaleggtype, QStringLiteral("FormPaaleggtype"), ui::Change,
                                    stored(Tables::Paaleggtype, P_T::PAALEGGTYPE_KEY));
    ASSERT_NE(form, nullptr);
    buttonOf(form, QStringLiteral("Tabell forbindelser"))->click();
    ui::BrowseWindow* contacts = nullptr;
    settleUntil([&] {
        return (contacts = windowOf<ui::BrowseWindow>(QStringLiteral("BrowForbindelser"))) != nullptr;
    });
    ASSERT_NE(contacts, nullptr);
    contacts->selectButton()->click();
    // The choice reaches the form through the event loop, so the field itself is waited for; the
    // check after it reports a timeout as a failure.
    settleUntil(
        [&] { return form->record().text(P_T::TILSYNSORGAN).trimmed() == QStringLiteral("Brannvesenet"); },
        2000);
    EXPECT_EQ(form->record().text(P_T::TILSYNSORGAN).trimmed(), QStringLiteral("Brannvesenet"));
    form->okButton()->click();
    settleUntil([] { return !windowOf<ui::FormWindow>(QStringLiteral("FormPaaleggtype")); }, 2000);

    // The order list, called to choose from a condition's order lookup, gives back the order chosen.
    addRow(Tables::Paalegg, {{P_L::PAALEGG_NR, 1}});
    addRow(Tables::Paalegg, {{P_L::PAALEGG_NR, 2}, {P_L::MOTTATT_DATO, 90000}});
    // There is no window calling the list here, so a context made for the test stands as the
    // caller.
    caller = newContext();
    // Names the order by its number alone. The stored order 2 also has a received date that this
    // record lacks, so the list has to find the row by the number.
    Record primed(caller->data().file(Tables::Paalegg).table());
    primed.set(P_L::PAALEGG_NR, 2);
    std::optional<Record> chosen;
    bool done = false;
    const ui::Callee orders(fdv::ids::BrowPaalegg);
    // Started without being awaited, so that the test can go on and work the list while the
    // coroutine is suspended. The lambda captures nothing because it is gone at the end of this
    // statement; what it needs comes as parameters, which live in the coroutine. The two
    // references go to locals that must last until the choice is made.
    [](std::shared_ptr<ui::Context> c, ui::Callee list, Record p, std::optional<Record>& out,
       bool& finished) -> QCoro::Task<> {
        out = co_await ui::choose(c, list, p);
        finished = true;
    }(caller, orders, primed, chosen, done);
    ui::BrowseWindow* list = nullptr;
    settleUntil(
        [&] { return (list = windowOf<ui::BrowseWindow>(QStringLiteral("BrowPaalegg"))) != nullptr; });
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->currentRecord(), nullptr);
    EXPECT_EQ(list->currentRecord()->number(P_L::PAALEGG_NR), 2); // opened at the order named
    list->selectButton()->click();
    // The flag is separate from the result because a choice given up would also finish, but with
    // no record; the assertion after it tells the two apart.
    settleUntil([&] { return done; }, 2000);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->number(P_L::PAALEGG_NR), 2);
}

} // namespace eira::test
