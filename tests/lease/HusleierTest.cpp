/*
 * Drives the rent list window, and the rent tab of the lease list, as a user would, and compares
 * what is on screen with the shared globals and the stored rows. The fixture seeds tenants, leases
 * and rent rows; tests add index values and further leases where a rent run needs them. Year, date
 * range, tenant and chosen index live in glo(), which the windows both read and write, so a
 * starting filter is set before the window opens. Typed input goes through accept(), which lets
 * the event loop settle, and shown() reads the result back. Answers to message boxes are queued in
 * messages before the action that asks.
 */
#include "lease/Husleier.h"
#include "lease/LeaseList.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/core/DayNumber.h"
#include "platform/core/ProfileFile.h"
#include "shell/Globals.h"
#include "shell/WorkstationSettings.h"
#include "tests/data/OtherStation.h"
#include "tests/lease/LeaseFixture.h"
#include "tests/support/ComingBack.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureRegistry.h"
#include "ui/SheetWindow.h"
#include "ui/TypedValue.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace eira;
using data::Record;
using eira::test::comeBackTo;
using eira::test::settle;
using shell::glo;

namespace {

// A value of the index drop list: its date, and its index right-aligned in blanks as wide as a digit.
QString indexChoice(const char* date, const char* index)
{
    // Three ordinary blanks part the columns; the index is padded to seven characters with U+2007,
    // the blank as wide as a digit. "100,0" has five characters and so gets two of them in front.
    // Comparing with plain spaces would fail.
    return QString::fromLatin1(date) + QStringLiteral("   ") +
           QString::fromLatin1(index).rightJustified(7, QChar(0x2007));
}

// Takes day, month, year in that order: day(1, 10, 2023) is 1 October 2023. QDate wants them the
// other way round, hence the swap.
qint32 day(int d, int m, int y)
{
    // The tables and globals hold dates as day numbers, so test dates are converted before they
    // are stored or compared.
    return platform::dayNumber(QDate(y, m, d));
}

// GoogleTest builds a new fixture object for each test, so the rows below are added afresh and the
// expected row counts start from them.
class HusleierTest : public test::LeaseWindowFixture {
protected:
    HusleierTest()
    {
        // The two names differ so that a tenant label read from the wrong lease shows up as a
        // wrong name.
        add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"}, {L_T::NAVN, "Bergen Bakeri AS"}});
        add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T2"}, {L_T::NAVN, "Fjord Regnskap"}});
        // Neither lease 1 nor lease 2 has a type, an end date or an index. The run for all leases
        // therefore makes nothing of them and does not name them either, which keeps its expected
        // message down to the lease that test adds.
        add(Tables::Leieavtale, {{L_A::AAR, "2024"},
                                 {L_A::AVTALE_NR, 1},
                                 {L_A::LEIETAKER_NR, "T1"},
                                 {L_A::AVTALETEKST, "Butikklokale"}});
        add(Tables::Leieavtale, {{L_A::AAR, "2024"}, {L_A::AVTALE_NR, 2}, {L_A::LEIETAKER_NR, "T2"}});
        // Lease 1 over two payment years, lease 2 in 2024.
        rent(1, "2023", day(1, 10, 2023), "T1", "Oktober 2023");
        // The periods serve as row names in the expectations. With 2024 as the year, lease 1 has
        // January and April and lease 2 has February and June, so four of the five rows show.
        rent(1, "2024", day(1, 1, 2024), "T1", "Januar 2024");
        rent(1, "2024", day(1, 4, 2024), "T1", "April 2024");
        // These two periods differ in their third character alone, "%" against "0". A filter that
        // took "%" as a wildcard would find both, which is what the filter word test relies on.
        rent(2, "2024", day(1, 2, 2024), "T2", "50% rabatt");
        rent(2, "2024", day(1, 6, 2024), "T2", "500 rabatt");
        // The list opens on this year; without it the number of rows at the start of the tests
        // would not be settled.
        glo().Aar = QStringLiteral("2024");
    }
    // Stores one rent row. The lease's own year is fixed at 2024 while the payment year varies, so
    // the October 2023 row still belongs to lease 2024/1. The cost of 1000 is far from the amounts
    // the rent runs calculate.
    void rent(qint64 nr, const char* payYear, qint32 date, const char* tenant, const char* period)
    {
        add(Tables::Husleie, {{H_L::AAR, "2024"},
                              {H_L::AVTALE_NR, nr},
                              {H_L::BETALINGSAAR, payYear},
                              {H_L::BETALINGSDATO, date},
                              {H_L::LEIETAKER_NR, tenant},
                              {H_L::PERIODE, period},
                              {H_L::KAPITALKOSTNAD, 1000}});
    }
    ui::BrowseWindow* open() { return openWindow<ui::BrowseWindow>(lease::BrowHusleier, "BrowHusleier"); }
    // What the list shows: lease number and period of each row.
    static QStringList shown(ui::BrowseWindow* list)
    {
        // Rows are taken in the model's order, so a comparison with the result checks the sorting
        // as well as the filtering.
        QStringList out;
        for (int r = 0; r < list->model().rowCount(); ++r) {
            const Record& h = list->model().recordAt(r);
            out << QString::number(h.number(H_L::AVTALE_NR)) + QLatin1Char(' ') + h.text(H_L::PERIODE);
        }
        return out;
    }
    // Gives null when no entry has the name; accept() checks for that, but a caller that reads the
    // text directly relies on the entry being there.
    static QLineEdit* entry(QWidget* w, const char* name) { return w->findChild<QLineEdit*>(name); }
    // Types into an entry of a filter bar and accepts it as Enter does (which also finishes the editing).
    static void accept(QLineEdit* e, const QString& text)
    {
        // A failed ASSERT leaves accept() alone, not the test that called it; the test goes on to
        // its next expectation.
        ASSERT_NE(e, nullptr);
        // setText() does not emit the signals of a finished entry, so both are sent by hand, in
        // the order in which Enter sends them.
        e->setText(text);
        emit e->returnPressed();
        emit e->editingFinished();
        settle();
    }
};

} // namespace

TEST_F(HusleierTest, ANewYearShowsTheWholeYearAndALeaseIsShownWithOrWithoutAYear)
{
    // The range runs from 1 March to 31 May. Of the four rows of 2024 only 1 April lies inside: 1
    // January and 1 February come before it, 1 June after.
    glo().Fra_dato = day(1, 3, 2024);
    glo().Til_dato = day(31, 5, 2024);
    ui::BrowseWindow* list = open();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(shown(list), QStringList({"1 April 2024"}))
        << "the range the user narrowed stays until the year changes";

    // A new year replaces the narrowed range with 1 January to 31 December of that year. Had the
    // old range of spring 2024 stayed, the October 2023 row could not show.
    accept(entry(list, "aar"), "2023");
    EXPECT_EQ(glo().Fra_dato, day(1, 1, 2023));
    EXPECT_EQ(glo().Til_dato, day(31, 12, 2023));
    EXPECT_EQ(shown(list), QStringList({"1 Oktober 2023"}));
    accept(entry(list, "aar"), "2024");
    // Sorted by lease first and then by date: lease 2's February row comes after lease 1's April
    // row.
    EXPECT_EQ(shown(list), QStringList({"1 Januar 2024", "1 April 2024", "2 50% rabatt", "2 500 rabatt"}));

    // A lease chosen: its rows of the year, or of every year when none is given.
    accept(entry(list, "avtaleAar"), "2024");
    accept(entry(list, "avtaleNr"), "1");
    EXPECT_EQ(shown(list), QStringList({"1 Januar 2024", "1 April 2024"}));
    EXPECT_EQ(list->findChild<QLabel*>("leietakerNavn")->text(), "Bergen Bakeri AS");
    // With both bounds at 0 and the year blank, no date limits the list, so the lease alone
    // decides and its 2023 row joins the two of 2024.
    glo().Fra_dato = 0;
    glo().Til_dato = 0;
    accept(entry(list, "aar"), "");
    EXPECT_EQ(shown(list), QStringList({"1 Oktober 2023", "1 Januar 2024", "1 April 2024"}));
    accept(entry(list, "avtaleNr"), "99");
    // An unknown lease number gives an empty list, not an unfiltered one, and the label beside the
    // entry says why.
    EXPECT_TRUE(shown(list).isEmpty());
    EXPECT_EQ(list->findChild<QLabel*>("leietakerNavn")->text(), "(finner ikke leieavtalen)");

    // The panel shows the highlighted row's tenant and lease text.
    accept(entry(list, "avtaleNr"), "");
    accept(entry(list, "aar"), "2024");
    // Row 0 is lease 1's January row once the lease number is blank again. The panel labels follow
    // the highlighted row, while "leietakerNavn" above belongs to the lease typed in the filter.
    list->setCurrentRow(0);
    settle();
    EXPECT_EQ(list->findChild<QLabel*>("panelLeietakerNavn")->text(), "Bergen Bakeri AS");
    EXPECT_EQ(list->findChild<QLabel*>("panelAvtaletekst")->text(), "Butikklokale");
}

// The year and the invoice switches of the rent list and of the lease list's rent tab are one value each:
// what is typed or set in one window shows in the other at once, without the other being read again.
TEST_F(HusleierTest, TheYearAndTheInvoiceSwitchesShowInBothRentWindowsAtOnce)
{
    glo().Avtaledato_filter = 0;
    auto* leases = openWindow<ui::SheetWindow>(lease::BrowLeieavtaler, QStringLiteral("BrowLeieavtaler"));
    ASSERT_NE(leases, nullptr);
    pickTab(leases, QStringLiteral("Husleie"));
    settle();
    ui::BrowseWindow* list = open();
    ASSERT_NE(list, nullptr);
    QLineEdit* tabYear = entry(leases, "husleieAar");
    ASSERT_NE(tabYear, nullptr);
    EXPECT_EQ(tabYear->text(), "2024");

    // The year is tried in both directions: 2023 goes from the list to the tab, then 2025 from the
    // tab to the list. Neither window is activated or reopened in between.
    accept(entry(list, "aar"), "2023");
    EXPECT_EQ(tabYear->text(), "2023");
    accept(tabYear, "2025");
    EXPECT_EQ(entry(list, "aar")->text(), "2025");

    // Finds a check box by its caption, since the same caption is used in both windows. Gives null
    // when no box has it, which the caller asserts on before clicking.
    const auto check = [](QWidget* w, const QString& text) -> QCheckBox* {
        for (QCheckBox* box : w->findChildren<QCheckBox*>())
            if (box->text() == text)
                return box;
        return nullptr;
    };
    for (const QString text : {QStringLiteral("Spesifiser kapitalandel"),
                               QStringLiteral("Medta akonto felleskostnader i faktura")}) {
        QCheckBox* here = check(list, text);
        QCheckBox* there = check(leases, text);
        ASSERT_TRUE(here && there) << text.toStdString();
        ASSERT_FALSE(here->isChecked());
        // No settle() stands between a click and the check of the other window, so the change has
        // to arrive within the click itself. The first click sets both boxes and the second, made
        // in the other window, clears both.
        here->click();
        EXPECT_TRUE(there->isChecked()) << text.toStdString();
        there->click();
        EXPECT_FALSE(here->isChecked()) << text.toStdString();
    }
}

// Another window may leave the tenant filter set: the list shows it, and it is cleared with one button.
TEST_F(HusleierTest, TheTenantFilterLeftByAnotherWindowIsShownAndCleared)
{
    // Set before the window opens, as another window would have left it; the list has to pick it
    // up without anything being typed.
    glo().Fra_leietaker = QStringLiteral("T2");
    ui::BrowseWindow* list = open();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(shown(list), QStringList({"2 50% rabatt", "2 500 rabatt"}));
    EXPECT_EQ(entry(list, "leietaker")->text(), "T2");
    EXPECT_EQ(list->findChild<QLabel*>("navn")->text(), "Fjord Regnskap");
    auto* clear = list->findChild<QToolButton*>("alleLeietakere");
    // The button is enabled while there is a filter to clear, and is disabled again once the
    // filter is gone.
    ASSERT_TRUE(clear && clear->isEnabled());
    clear->click();
    settle();
    EXPECT_EQ(glo().Fra_leietaker.text(), "");
    EXPECT_EQ(entry(list, "leietaker")->text(), "");
    // Clearing the tenant leaves the year filter alone: the four rows of 2024 come back, not the
    // fifth one of 2023.
    EXPECT_EQ(shown(list).size(), 4);
    EXPECT_FALSE(clear->isEnabled());
}

// The free-text filter takes a typed wildcard as itself.
TEST_F(HusleierTest, AFilterWordMatchesItsOwnCharacters)
{
    ui::BrowseWindow* list = open();
    ASSERT_NE(list, nullptr);
    // As a wildcard pattern "0%" would also find "500 rabatt"; taken literally it occurs in "50%
    // rabatt" alone.
    accept(list->filterEdit(), "0%");
    EXPECT_EQ(shown(list), QStringList({"2 50% rabatt"}));
    // As a wildcard "_" would stand for any character and match every row. No row contains an
    // underscore, so the right answer is an empty list.
    accept(list->filterEdit(), "_");
    EXPECT_TRUE(shown(list).isEmpty());
    accept(list->filterEdit(), "");
}

TEST_F(HusleierTest, EditsTheGenerationAndTheCommonCostFollowRightsAndViewMode)
{
    // One way of opening the list and what it should allow. Editing and button visibility are
    // separate expectations: with read rights the buttons stay visible but start nothing, while
    // view mode hides them.
    struct Case {
        const char* name;
        int rights;
        quint8 request;
        bool edits, generates, updateButtonsShown;
    };
    const Case cases[] = {
        {"all rights", 4, ui::NoRequest, true, true, true},
        {"read only", 1, ui::NoRequest, false, false, true},
        {"view mode", 4, ui::View, false, false, false},
        {"select mode", 4, ui::Select, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setRights(lease::kRentRights, c.rights);
        auto ctx = newContext();
        const ui::Callee rents = lease::BrowHusleier;
        ui::call(ctx, rents, c.request);
        settle();
        auto* w = test::shownWindow<ui::BrowseWindow>("BrowHusleier");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->insertButton()->isVisible(), c.updateButtonsShown);
        EXPECT_EQ(w->selectButton() != nullptr, c.request == ui::Select) << "\"&Velg\" when called to choose";
        w->setCurrentRow(0);
        // click() works on a hidden button as long as it is enabled, so in view mode this also
        // shows that hiding is not all that keeps a row from being started.
        w->insertButton()->click();
        settle();
        // editRow() is negative when no row is in edit. The model and the editor widget in the
        // table are checked separately, since either could be there without the other.
        EXPECT_EQ(w->model().editRow() >= 0, c.edits);
        EXPECT_EQ(w->table()->viewport()->findChild<QLineEdit*>() != nullptr, c.edits)
            << "the row editor is open";
        // Drops the new row, if there is one, before the remaining controls are checked and the
        // windows closed.
        w->cancelEdit();
        EXPECT_EQ(w->findChild<QPushButton*>("beregnAlle")->isEnabled(), c.generates);
        EXPECT_EQ(w->findChild<ui::PictureEntry*>("felleskostnader")->isReadOnly(), !c.generates);
        // The exports only read; invoices are produced in any mode but view (rights are asked at the run).
        for (const char* invoice :
             {"Eksporter faktura", "Eksporter faktura til MS Excel", "Produser faktura"}) {
            QAbstractButton* b = test::buttonOf(w, invoice);
            ASSERT_NE(b, nullptr) << invoice;
            // The two exports give true whatever the mode. For "Produser faktura" the second part
            // decides: enabled in the read-only case, which has no view request, and disabled in
            // view mode.
            EXPECT_EQ(b->isEnabled(), QString(invoice) != "Produser faktura" || c.request != ui::View)
                << invoice;
        }
        // Messages and windows of this round are cleared away, so that the next round finds its
        // own window by name.
        messages.clear();
        closeWindows();
    }
}

// The year's run from the list: the index chosen from every type's values, the list read again, and the
// letting lease without an end date named.
TEST_F(HusleierTest, TheRunForAllLeasesUsesTheChosenIndexAndTellsWhatItLeftOut)
{
    // Added with the newer date first, while the drop list is expected oldest first, so the order
    // seen there comes from the window and not from the insertion.
    add(Tables::Indeks, {{IND::INDEKS_TYPE, "KPI"}, {IND::DATO, day(15, 11, 2023)}, {IND::INDEKS, 110.0}});
    add(Tables::Indeks, {{IND::INDEKS_TYPE, "KPI"}, {IND::DATO, day(15, 11, 2022)}, {IND::INDEKS, 100.0}});
    // One payment date and full regulation make the amount easy to follow: 120000 at index 100
    // becomes 120000 × 110 / 100 = 132000 at index 110, in one row for the whole year.
    add(Tables::Leieavtale, {{L_A::AAR, "2024"},
                             {L_A::AVTALE_NR, 3},
                             {L_A::LEIETAKER_NR, "T2"},
                             {L_A::AVTALETYPE, "Utleie"},
                             {L_A::SLUTTDATO, day(31, 12, 2030)},
                             {L_A::INDEKS_TYPE, "KPI"},
                             {L_A::INDEKS, 100.0},
                             {L_A::REGULERT_ANDEL_KAPITAL, 100},
                             {L_A::KAPITALKOSTNAD, 120000},
                             {L_A::BETALINGSDATO_ARRAY, "01.01"}});
    // Of the same type as lease 3 but without an end date, so the run has to skip it and name it
    // as 2024-4.
    add(Tables::Leieavtale, {{L_A::AAR, "2024"}, {L_A::AVTALE_NR, 4}, {L_A::AVTALETYPE, "Utleie"}});
    ui::BrowseWindow* list = open();
    ASSERT_NE(list, nullptr);
    auto* index = list->findChild<QComboBox*>("indeks");
    ASSERT_EQ(index->count(), 2);
    EXPECT_EQ(index->itemText(0), indexChoice("15.11.2022", "100,0")) << "its date and index in two columns";
    // setCurrentIndex() does not emit activated(), the signal of a choice made by the user, so it
    // is sent by hand.
    index->setCurrentIndex(1);
    emit index->activated(1);
    EXPECT_EQ(glo().Indeks, 110.0);
    EXPECT_EQ(glo().Indeks_dato, day(15, 11, 2023));

    // The answer is queued first, because the box is asked while press() is running.
    messages.answer({1});
    press(list, "Beregn husleie for ALLE aktive avtaler");
    ASSERT_EQ(messages.asked().size(), 1u);
    EXPECT_EQ(messages.asked().front().text, "Uten sluttdato, ingen husleie beregnet: 2024-4");
    // The list has not been activated or filtered again, so the new row shows because the run
    // itself had the list read again.
    EXPECT_TRUE(shown(list).contains("3 01.01.24 - 31.12.24"));
    // The key is the lease's year, its number, the payment year and the payment date.
    const std::optional<Record> row =
        layer->file(Tables::Husleie).find(H_L::HUSLEIE_KEY, {"2024", 3, "2024", day(1, 1, 2024)});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->number(H_L::KAPITALKOSTNAD), 132000);
    EXPECT_EQ(row->real(H_L::INDEKS), 110.0);

    // Without an index the run says what it needs.
    messages.clear();
    // An index of 0 counts as none chosen. The date and the year are still set, so the missing
    // index alone is enough to stop the run.
    glo().Indeks = 0;
    messages.answer({1});
    press(list, "Beregn husleie for ALLE aktive avtaler");
    ASSERT_EQ(messages.asked().size(), 1u);
    EXPECT_EQ(messages.asked().front().text, "Det må angis gjeldende indeks, indeks dato og år!");
}

// The lease a list is read by is the one its entries show: a lease form saved meanwhile names its lease for
// the rent list, and another rent window may choose one without storing anything; coming back, the list
// reads that lease's rows and its entries and the tenant beside them show it.
TEST_F(HusleierTest, ALeaseChosenElsewhereIsShownInTheEntriesTheListIsReadBy)
{
    ui::BrowseWindow* list = open();
    ASSERT_NE(list, nullptr);
    // Coming back with nothing changed elsewhere must leave the four rows as they are; this is the
    // state the later returns are compared with.
    ASSERT_TRUE(comeBackTo(list));
    ASSERT_EQ(shown(list).size(), 4);

    // The lease form, as the lease list opens it, saved with OK.
    auto elsewhere = newContext();
    // The form opens on the record held by its context, so lease 2 is placed there before the
    // call. The lookup is dereferenced unchecked and relies on the fixture's lease 2.
    elsewhere->record(Tables::Leieavtale) =
        *layer->file(Tables::Leieavtale).find(L_A::LEIEAVTALE_KEY, {"2024", 2});
    const ui::Callee form(lease::ids::FormLeieavtale);
    ui::call(elsewhere, form, ui::Change);
    settle();
    auto* leaseForm = test::shownWindow<ui::FormWindow>("FormLeieavtale");
    ASSERT_NE(leaseForm, nullptr);
    leaseForm->okButton()->click();
    settle();
    // Saving the form has put its lease into the shared globals; that is what the list finds when
    // the user returns to it.
    ASSERT_EQ(glo().Avtale_nr, 2);

    ASSERT_TRUE(comeBackTo(list));
    EXPECT_EQ(entry(list, "avtaleAar")->text(), "2024");
    EXPECT_EQ(entry(list, "avtaleNr")->text(), "2");
    EXPECT_EQ(list->findChild<QLabel*>("leietakerNavn")->text(), "Fjord Regnskap");
    EXPECT_EQ(shown(list), QStringList({"2 50% rabatt", "2 500 rabatt"}));

    // A second rent window: lease 1 typed there, nothing stored.
    ui::Context::start(lease::BrowHusleier);
    ui::BrowseWindow* second = nullptr;
    // Both windows carry the same procedure name, so the second is found by being a different
    // object from the first. The search is repeated while events run, until the new window is
    // there.
    test::settleUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<ui::BrowseWindow*>(w);
                b && b != list && b->procedure() == "BrowHusleier")
                second = b;
        return second != nullptr;
    });
    ASSERT_NE(second, nullptr);
    accept(entry(second, "avtaleNr"), "1");
    ASSERT_EQ(shown(second), QStringList({"1 Januar 2024", "1 April 2024"}));

    ASSERT_TRUE(comeBackTo(list));
    EXPECT_EQ(entry(list, "avtaleNr")->text(), "1");
    EXPECT_EQ(list->findChild<QLabel*>("leietakerNavn")->text(), "Bergen Bakeri AS");
    EXPECT_EQ(shown(list), QStringList({"1 Januar 2024", "1 April 2024"}));
}

// The index values another station stores show in the drop list when the user comes back to the window, and
// the value chosen stays chosen.
TEST_F(HusleierTest, TheIndexValuesAnotherStationStoredShowWhenTheUserComesBack)
{
    add(Tables::Indeks, {{IND::INDEKS_TYPE, "KPI"}, {IND::DATO, day(15, 11, 2022)}, {IND::INDEKS, 100.0}});
    add(Tables::Indeks, {{IND::INDEKS_TYPE, "KPI"}, {IND::DATO, day(15, 11, 2023)}, {IND::INDEKS, 110.0}});
    // The chosen value is set before the window opens, so that the drop list starts on its first
    // item and there is a choice to preserve.
    glo().Indeks = 100.0;
    glo().Indeks_dato = day(15, 11, 2022);
    ui::BrowseWindow* list = open();
    ASSERT_NE(list, nullptr);
    auto* index = list->findChild<QComboBox*>("indeks");
    ASSERT_EQ(test::itemsOf(index),
              QStringList({indexChoice("15.11.2022", "100,0"), indexChoice("15.11.2023", "110,0")}));
    ASSERT_EQ(index->currentIndex(), 0);
    ASSERT_TRUE(comeBackTo(list));

    data::FileManager& values = layer->file(Tables::Indeks);
    const std::optional<Record> latest = values.find(IND::INDEKS_KEY, {"KPI", day(15, 11, 2023)});
    ASSERT_TRUE(latest);
    // Plays a second workstation that changes the stored row by its position, behind the open
    // window's back. The list is not told and has to read the values again when the user returns.
    test::OtherStation station(values);
    ASSERT_TRUE(station.change(latest->position, IND::INDEKS.field, 112.5));

    ASSERT_TRUE(comeBackTo(list));
    EXPECT_EQ(test::itemsOf(index),
              QStringList({indexChoice("15.11.2022", "100,0"), indexChoice("15.11.2023", "112,5")}));
    EXPECT_EQ(index->currentIndex(), 0) << "the value chosen stays chosen";
    // Picking the changed item must hand over the new 112.5, not the 110 that was shown when the
    // window opened.
    test::pick(index, 1);
    EXPECT_EQ(glo().Indeks, 112.5);
}

TEST_F(HusleierTest, TheListIsRegisteredAndReachedFromTheMenu)
{
    EXPECT_TRUE(ui::isRegistered(lease::ids::BrowHusleier));
    ui::BrowseWindow* list = open();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Tabell husleier");
}

// The lease list's "Beregn husleie": the highlighted lease, whatever its type, at the value its own index
// type has at the tab's index date.
TEST_F(HusleierTest, TheLeaseListsRentTabGeneratesItsLeaseAtItsOwnIndexType)
{
    // The settings go to a temporary directory, so that the test neither reads nor changes those
    // of the user running it. The variable is set before the settings directory is asked for, and
    // that directory is created before anything is written to it.
    QTemporaryDir config;
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QDir().mkpath(shell::WorkstationSettings::defaultDirectory());
    // Both types have a value on the same date, so the amount tells which was used: BKI gives
    // 120000 × 120 / 100 = 144000, KPI would give 132000.
    add(Tables::Indeks, {{IND::INDEKS_TYPE, "BKI"}, {IND::DATO, day(15, 11, 2023)}, {IND::INDEKS, 120.0}});
    add(Tables::Indeks, {{IND::INDEKS_TYPE, "KPI"}, {IND::DATO, day(15, 11, 2023)}, {IND::INDEKS, 110.0}});
    add(Tables::Leieavtale, {{L_A::AAR, "2024"},
                             {L_A::AVTALE_NR, 5},
                             {L_A::LEIETAKER_NR, "T1"},
                             {L_A::AVTALETYPE, "Innleie"},
                             {L_A::AVTALEDATO, day(1, 1, 2020)},
                             {L_A::SLUTTDATO, day(31, 12, 2030)},
                             {L_A::INDEKS_TYPE, "BKI"},
                             {L_A::INDEKS, 100.0},
                             {L_A::REGULERT_ANDEL_KAPITAL, 100},
                             {L_A::KAPITALKOSTNAD, 120000},
                             {L_A::BETALINGSDATO_ARRAY, "01.01"}});
    // The tab's index date is kept in the workstation's profile as a day number in decimal text.
    // It is written before the window opens.
    ASSERT_TRUE(platform::ProfileFile::put(shell::WorkstationSettings().eiravoldingIni(),
                                           QStringLiteral("Leieavtaler"), QStringLiteral("Indeksdato"),
                                           QString::number(day(15, 11, 2023))));
    glo().Avtaledato_filter = 0;
    glo().Avtale_status = QStringLiteral("Alle");
    auto* w = openWindow<ui::SheetWindow>(lease::BrowLeieavtaler, QStringLiteral("BrowLeieavtaler"));
    ASSERT_NE(w, nullptr);
    w->master()->locate(QStringLiteral("2024"));
    // Selects lease 5 by its number, since its row is not known beforehand. If it is not listed
    // nothing is selected here, and the lookup of its rent row further down fails instead.
    for (int r = 0; r < w->master()->model().rowCount(); ++r)
        if (w->master()->model().recordAt(r).number(L_A::AVTALE_NR) == 5)
            w->master()->setCurrentRow(r);
    pickTab(w, QStringLiteral("Husleie"));
    settle();
    press(w, QStringLiteral("Beregn husleie"));
    const std::optional<Record> row =
        layer->file(Tables::Husleie).find(H_L::HUSLEIE_KEY, {"2024", 5, "2024", day(1, 1, 2024)});
    ASSERT_TRUE(row) << messages.asked().size();
    EXPECT_EQ(row->number(H_L::KAPITALKOSTNAD), 144000);
    EXPECT_EQ(row->real(H_L::INDEKS), 120.0);
    EXPECT_EQ(w->list(QStringLiteral("Husleie"))->model().rowCount(), 1) << "the tab reads its rows again";
    // The windows close while the temporary directory is still in force; only then is the variable
    // put back. A null value means it was not set before, which differs from set but empty, so it
    // is removed in that case.
    closeWindows();
    if (savedConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
}
