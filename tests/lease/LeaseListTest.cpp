/*
 * Works the lease list window from the outside: leases, tenants and landlords are stored through
 * the data layer, the window is opened, its buttons, headings, tabs and entries are used, and the
 * rows, sums, messages and stored records are compared with what was put in. The fixture gives
 * each test its own settings directory and sets the filter globals that the list shares with the
 * rest of the program, so a test that changes a global does it before open() or reloads
 * afterwards. Sort orders are checked against an expected order kept in plain containers, read
 * page by page from either end. Some tests hold write locks or delete records as another station,
 * to see what the list tells the user and where it goes on. Windows work through the event loop,
 * which is why test::settle() so often stands between an action and its checks.
 */
#include "lease/LeaseList.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "lease/core/LeaseProcedureIds.h"
#include "lease/core/RentInvoices.h"
#include "platform/core/DayNumber.h"
#include "platform/core/ProfileFile.h"
#include "shell/Globals.h"
#include "shell/WorkstationSettings.h"
#include "tests/data/DataFixture.h"
#include "tests/data/OtherStation.h"
#include "tests/lease/LeaseFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ReadValue.h"
#include "tests/support/SumsUnderColumns.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/FormWindow.h"
#include "ui/KeyListModel.h"
#include "ui/ProcedureRegistry.h"
#include "ui/Sheet.h"
#include "ui/SheetWindow.h"
#include "ui/TypedValue.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

using namespace eira;
using data::Record;
using shell::glo;
using test::buttonOf;

namespace {

// Dates are stored and compared as day numbers, so a difference of 1 is one day. The value 0 is
// used by the tests for "no date" and never comes from a call here.
qint32 day(int y, int m, int d)
{
    return platform::dayNumber(QDate(y, m, d));
}

// Calls the list with a request as another window of the context would, keeping its answer and choice.
QCoro::Task<> callList(std::shared_ptr<ui::Context> c, quint8 request, std::optional<quint8>* answer,
                       qint64* chosen)
{
    // The coroutine stays suspended at the co_await until the list is closed, so answer and chosen
    // must outlive the window. The two are written with no suspension between them: a test that
    // waits for the answer may read the choice straight after. The chosen lease is taken from the
    // lease record of the calling context, not from the window.
    const ui::Callee list = ui::Context::Procedure(lease::BrowLeieavtaler);
    *answer = co_await ui::call(c, list, request);
    *chosen = c->record(Tables::Leieavtale).number(L_A::AVTALE_NR);
}

// A form of the lease library replaced by one that records what it was called on.
struct Recorded {
    static inline QList<std::pair<quint8, Record>> calls;
    static QCoro::Task<> leaseForm(std::shared_ptr<ui::Context> c)
    {
        calls.append({c->request(), c->record(Tables::Leieavtale)});
        c->answer(ui::Cancelled);
        co_return;
    }
};

// The starting point of the tests: an own settings directory, three tenants, one landlord and
// filters that let leases through. No lease is stored here; each test adds its own before it opens
// the list, or the window would open on an empty one.
class LeaseListTest : public test::LeaseWindowFixture {
protected:
    LeaseListTest()
    {
        // The workstation's settings files of this test alone.
        savedConfig_ = qgetenv("XDG_CONFIG_HOME");
        // Set before defaultDirectory() is asked for on the next line, so that the directory made
        // there is the test's own and not the one of the user running the tests.
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        QDir().mkpath(shell::WorkstationSettings::defaultDirectory());
        Recorded::calls.clear();
        tenant("T1", "Nordbygg AS", "post@nordbygg.no", "Storgata 1");
        tenant("T2", "Storgata Kafe", "", "Kirkeveien 9");
        tenant("T3", "Rådhuset", "raad@kommune.no", "Torget 1");
        // The landlord that lease() writes on a lease unless told otherwise; "Kommunen" is
        // therefore the name shown for a lease rented in.
        add(Tables::Avtalepart, {{A_P::AVTALEPARTNUMMER, "U1"}, {A_P::NAVN, "Kommunen"}});
        // These globals outlive a window and a test, so a date or status chosen in one test would
        // otherwise narrow the list of the next one run in the same process.
        glo().Avtaledato_filter = 0;
        glo().Avtale_status = QStringLiteral("Alle");
    }
    ~LeaseListTest() override
    {
        // Windows go first, while the test's settings directory is still the one in force: a
        // closing list writes settings, the index date among them, and they would otherwise land
        // in the user's own files.
        closeWindows();
        if (savedConfig_.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedConfig_);
    }
    // The settings object is made anew at each call, so the path is worked out after the
    // constructor has redirected the configuration directory.
    QString workstationIni() const { return shell::WorkstationSettings().eiravoldingIni(); }

    // An empty email or address is stored as such; the sort tests count on a blank sorting before
    // any text.
    void tenant(const char* nr, const char* name, const char* email, const char* address)
    {
        add(Tables::Leietakere,
            {{L_T::LEIETAKER_NR, nr}, {L_T::NAVN, name}, {L_T::EMAIL, email}, {L_T::ADRESSE1, address}});
    }
    // Stores a lease directly through the file manager, past the form and its checks, which lets
    // the tests store odd types, blank landlords and numbers of their own choice. The year "2026",
    // landlord "U1" and an owner's cost of 10 are given to the lease unless "more" replaces them.
    void lease(qint64 nr, const char* tenantNr, const char* type, const char* status, qint32 start,
               qint32 end, qint64 capital, double area = 0,
               std::initializer_list<std::pair<data::FieldRef, QVariant>> more = {})
    {
        data::FileManager& f = layer->file(Tables::Leieavtale);
        Record r(f.table());
        r.set(L_A::AAR, "2026");
        r.set(L_A::AVTALE_NR, nr);
        r.set(L_A::LEIETAKER_NR, tenantNr);
        r.set(L_A::UTLEIER_NR, "U1");
        r.set(L_A::AVTALETYPE, type);
        r.set(L_A::AVTALE_STATUS, status);
        r.set(L_A::AVTALEDATO, start);
        r.set(L_A::SLUTTDATO, end);
        r.set(L_A::KAPITALKOSTNAD, capital);
        // The list's amount is the capital cost plus this one, so the rent to expect is always the
        // capital given plus 10: a capital of 1000 shows as 1010.
        r.set(L_A::EIERS_FDV_KOSTNADER, 10);
        r.set(L_A::LEIET_AREAL, area);
        // Applied last, so that a field named here wins over the defaults above, as the year does
        // in the test of the "År" heading and the landlord in those of the "Navn" heading.
        for (const auto& [field, value] : more)
            r.set(field, value);
        // An ASSERT in a helper leaves only the helper. The test goes on with the lease missing,
        // and its later checks fail as well; the first failure reported is the one to look at.
        ASSERT_EQ(f.writeInsert(r, false), data::Result::Ok);
    }
    // Three leases of three tenants, one rented in.
    void threeLeases()
    {
        // The sums to expect: let out 1010 + 17 = 1027, rented in 510, area 100.5 + 20 + 1.5 =
        // 122.0. A changed figure here must be followed in the tests that name these sums.
        lease(1, "T1", "Utleie", "Løpende", day(2020, 1, 1), day(2035, 12, 31), 1000, 100.5);
        lease(2, "T2", "Innleie", "Løpende", day(2020, 1, 1), day(2035, 12, 31), 500, 20);
        // Begins in 2030 and has 0 for its end, so it shows a blank end date and is not listed
        // among the active leases on 1 June 2026.
        lease(3, "T3", "Utleie", "Tilbud", day(2030, 1, 1), 0, 7, 1.5);
    }
    // Lease 1, regulated by KPI, and its instalment of 2026.
    void indexedLeaseWithRentOf2026()
    {
        // The instalment is dated 1 March and has no period, so generatedFor(), which looks for a
        // period on the term of 1 July, does not mistake it for a generated one. Its rent is 100 +
        // 20 = 120.
        lease(1, "T1", "Innleie", "Løpende", day(2020, 1, 1), day(2035, 12, 31), 1, 0,
              {{L_A::INDEKS_TYPE, "KPI"}, {L_A::REGULERT_DATO, "01.07"}});
        add(Tables::Husleie, {{H_L::AAR, "2026"},
                              {H_L::AVTALE_NR, 1},
                              {H_L::BETALINGSAAR, "2026"},
                              {H_L::BETALINGSDATO, day(2026, 3, 1)},
                              {H_L::KAPITALKOSTNAD, 100},
                              {H_L::EIERS_FDV_KOSTNADER, 20}});
    }
    // Lease 1 paid on 1 January and 1 July, regulated on 1 July: its rent year Y begins with the term of
    // 1 July of Y, which "Beregn husleie" writes with its period.
    void paidTwiceAYear()
    {
        // Needs lease 1 of 2026 to be stored already, or the ASSERT stops here and the payment
        // dates stay unset. The slots of the date array are counted from 1.
        data::FileManager& f = layer->file(Tables::Leieavtale);
        std::optional<Record> a = f.find(L_A::LEIEAVTALE_KEY, {"2026", 1});
        ASSERT_TRUE(a);
        a->set(L_A::BETALINGSDATO_ARRAY, "01.01", 1);
        a->set(L_A::BETALINGSDATO_ARRAY, "01.07", 2);
        ASSERT_EQ(f.writeUpdate(*a, false), data::Result::Ok);
    }
    // Whether lease 1's rent year has been generated.
    bool generatedFor(int year)
    {
        // The key is the lease's year and number, then the year and date of payment; the lease's
        // own year stays "2026" whatever rent year is asked for. For 2025 it looks up the term of
        // 1 July 2025. An instalment without a period counts as not generated, like one that is
        // missing.
        const std::optional<Record> h =
            layer->file(Tables::Husleie)
                .find(H_L::HUSLEIE_KEY, {"2026", 1, QString::number(year), day(year, 7, 1)});
        return h && !h->text(H_L::PERIODE).trimmed().isEmpty();
    }
    ui::SheetWindow* open()
    {
        // Each call opens a new window. The year, the filters and the kept index date must be in
        // place before it, as the tests below set them.
        return openWindow<ui::SheetWindow>(lease::BrowLeieavtaler, QStringLiteral("BrowLeieavtaler"));
    }
    // Every lease the list shows, not only the rows it holds now.
    QTemporaryDir config_;
    // Null when the variable was not set at all, which the destructor tells apart from an empty
    // value: the first is unset again, the second put back.
    QByteArray savedConfig_;

    // Every row of the list's order into its model: on from the start page after page, or back from the
    // end page before page.
    static void readWhole(ui::KeyListModel& model, bool backward)
    {
        // Both directions leave the model holding the rows from top to bottom, because pages
        // fetched backward are put in front of those held. The same expected list therefore serves
        // either way. Going back, the loop ends when a fetch brings no row; going on, when the
        // model says there is nothing more.
        if (backward) {
            model.reloadAtEnd();
            while (model.fetchPrevious() > 0) {
            }
        } else {
            model.reload();
            while (model.canFetchMore({}))
                model.fetchMore({});
        }
    }
    static QStringList numbers(ui::BrowseWindow* list)
    {
        // The walk reports whether it went through; without the check, a walk broken off would
        // look like a shorter list and fail with a misleading difference.
        QStringList out;
        EXPECT_TRUE(
            list->forEachRow([&](const Record& a) { out << QString::number(a.number(L_A::AVTALE_NR)); }));
        return out;
    }
    // The column is found by its heading, not its position, so the text must match in full, line
    // breaks included ("Objekt\nBetegnelse"). Padding of the stored fields is trimmed off, so a
    // blank cell compares equal to an empty string.
    static QString cell(ui::BrowseWindow* list, int row, const QString& header, int role = Qt::DisplayRole)
    {
        const auto& columns = list->model().columns();
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c].header == header)
                return list->model().data(list->model().index(row, int(c)), role).toString().trimmed();
        // A missing heading fails the test by itself. The empty string returned would otherwise
        // pass wherever a blank cell is expected.
        ADD_FAILURE() << "no column " << header.toStdString();
        return {};
    }
    // Setting the text does not take the filter into use; the Return key does, as for a user. An
    // empty text lifts the filter again.
    void filterBy(ui::SheetWindow* w, const QString& text)
    {
        auto* entry = w->findChild<QLineEdit*>(QStringLiteral("filter"));
        ASSERT_NE(entry, nullptr);
        entry->setText(text);
        QTest::keyClick(entry, Qt::Key_Return);
        test::settle();
    }
};

} // namespace

// Follows three leases through their columns and sums, then checks the layout: the window's width
// at opening and the sums' places under their columns, before and after a column is widened.
TEST_F(LeaseListTest, ColumnsNamesRentsAndTotals)
{
    threeLeases();
    ui::SheetWindow* w = open();
    ASSERT_NE(w, nullptr);
    ui::BrowseWindow* list = w->master();
    EXPECT_EQ(numbers(list), (QStringList{"1", "2", "3"}));
    // A lease let out shows its tenant, while the one rented in, on the next row, shows landlord
    // U1 though it has tenant T2.
    EXPECT_EQ(cell(list, 0, "Navn"), QStringLiteral("Nordbygg AS"));
    EXPECT_EQ(cell(list, 1, "Navn"), QStringLiteral("Kommunen")) << "a lease rented in names its landlord";
    // 1000 in capital cost plus the 10 from lease().
    EXPECT_EQ(cell(list, 0, "Utleie beløp"), QStringLiteral("1010"));
    EXPECT_EQ(cell(list, 0, "Innleie beløp"), QString()) << "0 is shown blank";
    EXPECT_EQ(cell(list, 1, "Innleie beløp"), QStringLiteral("510"));
    // Lease 3 is stored with 0 as its end, which must not come out as a date.
    EXPECT_EQ(cell(list, 2, "Sluttdato"), QString());
    EXPECT_EQ(cell(list, 0, "Email"), QStringLiteral("post@nordbygg.no"));
    EXPECT_EQ(w->shown(QStringLiteral("Antall:")), QStringLiteral("3"));
    EXPECT_EQ(w->shown(QStringLiteral("Sum innleie:")), QStringLiteral("510"));
    // Leases 1 and 3 are let out: (1000 + 10) + (7 + 10) = 1027. Lease 2, rented in, counts only
    // in the other sum.
    EXPECT_EQ(w->shown(QStringLiteral("Sum utleie:")), QStringLiteral("1027"));
    EXPECT_EQ(w->shown(QStringLiteral("Sum areal:")), QStringLiteral("122,0"));
    // It opens wide enough for every column: where the screen has room nothing scrolls sideways.
    w->show();
    test::settle();
    // A scroll bar whose maximum is 0 has nowhere to go, so the columns together fit the table's
    // width.
    EXPECT_EQ(list->table()->horizontalScrollBar()->maximum(), 0) << w->width();

    // "Sum:" and the sums stand under the columns they add up, as the columns are widened too.
    ui::TotalsPanel* totals = nullptr;
    // The window has more panels of totals than this one, so the right one is known by a label it
    // holds.
    for (ui::TotalsPanel* panel : w->findChildren<ui::TotalsPanel*>())
        if (panel->has(QStringLiteral("Sum innleie:")))
            totals = panel;
    ASSERT_NE(totals, nullptr);
    QHeaderView* header = list->table()->horizontalHeader();
    const std::pair<const char*, const char*> sums[] = {
        {"Sum innleie:", "Innleie beløp"}, {"Sum utleie:", "Utleie beløp"}, {"Sum areal:", "Leid areal"}};
    for (const bool widened : {false, true}) {
        if (widened) {
            // Widening one column pushes those to its right along; the sums have to move with
            // them, not stay where they were first laid out.
            header->resizeSection(test::columnHeaded(list, QStringLiteral("Avtaletekst")), 300);
            test::settle();
        }
        for (const auto& [label, heading] : sums)
            EXPECT_TRUE(test::standsUnder(totals, QString::fromUtf8(label), list, QString::fromUtf8(heading)))
                << label;
        // A label is looked up by its own name though the text on screen is only "Sum:". The
        // leftmost of the sums carries that word for them all, and the label of the next is
        // hidden.
        QLabel* sum = totals->labelOf(QStringLiteral("Sum innleie:"));
        EXPECT_EQ(sum->text(), "Sum:");
        EXPECT_TRUE(sum->isVisible());
        EXPECT_FALSE(totals->labelOf(QStringLiteral("Sum utleie:"))->isVisible()) << "one \"Sum:\"";
    }
}

// Back from the lease form, the list stands on the lease worked on and shows every row, those above it
// as well, also when they all fit in view and nothing scrolls.
TEST_F(LeaseListTest, BackFromTheFormTheListShowsEveryRowAndStandsOnTheLease)
{
    // Both cases end alike, with two leases and the second highlighted, so the checks after the
    // form are shared. With "insert" one lease is stored and the form adds the other; without it
    // two are stored and the second is opened for change.
    const struct {
        const char* what;
        int leases;
        bool insert;
    } cases[] = {{"a new lease", 1, true}, {"the second lease changed", 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Lease 1 has a capital of 100 and lease 2 one of 200.
        for (int nr = 1; nr <= c.leases; ++nr)
            lease(nr, "T1", "Utleie", "Tilbud", day(2020, 1, 1), day(2035, 12, 31), 100 * nr);
        ui::SheetWindow* w = open();
        ASSERT_NE(w, nullptr);
        w->show();
        test::settle();
        ui::BrowseWindow* list = w->master();
        // The last lease stored: row 0 before an insert, so the highlight has to move to the new
        // row 1; row 1 before a change, where it has to stay.
        list->setCurrentRow(c.leases - 1);
        (c.insert ? list->insertButton() : list->changeButton())->click();
        test::settle();
        ui::FormWindow* form = test::shownWindow<ui::FormWindow>("FormLeieavtale");
        ASSERT_NE(form, nullptr);
        form->okButton()->click();
        test::settle();
        // A form that refused to store stays open. The message it gave is added to the failure,
        // since it holds the reason.
        ASSERT_EQ(test::shownWindow<ui::FormWindow>("FormLeieavtale"), nullptr)
            << messages.last().text.toStdString();
        // The user comes back to the list.
        w->activateWindow();
        test::settle();
        EXPECT_EQ(w->shown(QStringLiteral("Antall:")), QStringLiteral("2"));
        // Two rows held by the model, not only counted in "Antall:"; a list read on from the
        // current lease alone would hold one.
        ASSERT_EQ(list->model().rowCount(), 2);
        EXPECT_EQ(list->currentRow(), 1);
        EXPECT_EQ(list->model().recordAt(1).number(L_A::AVTALE_NR), 2);
        QTableView* table = list->table();
        // A row counts as in view when a part of it lies inside the viewport.
        for (int row = 0; row < 2; ++row)
            EXPECT_TRUE(table->viewport()->rect().intersects(table->visualRect(list->model().index(row, 0))))
                << "row " << row << " in view";
        w->close();
        test::settle();
        // The next case stores leases numbered from 1 again, so those of this one are deleted,
        // after the window is closed and no longer reads them.
        data::FileManager& leases = layer->file(Tables::Leieavtale);
        for (const Record& r : eira::test::readValue(leases.read(data::KeyRead{})))
            ASSERT_EQ(leases.writeDelete(r, false), data::Result::Ok);
    }
}

// Tries the text filter first, then the globals for type, status and date together. The fourth
// lease ended in 2024 and is the one with the status "Avsluttet".
TEST_F(LeaseListTest, FilterTypeAndStatusCombinations)
{
    threeLeases();
    lease(4, "T1", "Utleie", "Avsluttet", day(2020, 1, 1), day(2024, 12, 31), 1);
    ui::SheetWindow* w = open();
    ASSERT_NE(w, nullptr);
    ui::BrowseWindow* list = w->master();

    // Typed in small letters, while the address is stored as "Kirkeveien 9": the filter does not
    // mind letter case.
    filterBy(w, QStringLiteral("kirkeveien"));
    EXPECT_EQ(numbers(list), QStringList{"2"}) << "found only in the tenant's address";
    EXPECT_EQ(w->shown(QStringLiteral("Antall:")), QStringLiteral("1"));
    filterBy(w, QStringLiteral("%"));
    EXPECT_EQ(numbers(list), QStringList{}) << "a wildcard of the storage is only a character";
    // Lifted again, since a filter left in place would go on narrowing the cases that follow.
    filterBy(w, QString());

    // On 1 June 2026 leases 1 and 2 run, from 2020 to 2035, while lease 3 has not begun and lease
    // 4 has ended, so "Aktive" leaves {1, 2}, and with "Utleie" only {1}. A date of 0 goes with
    // the cases where no day is to decide.
    const struct {
        const char* type;
        const char* status;
        qint32 date;
        QStringList listed;
    } cases[] = {
        {"Alle", "Alle", 0, {"1", "2", "3", "4"}},
        {"Utleie", "Alle", 0, {"1", "3", "4"}},
        {"Innleie", "Alle", 0, {"2"}},
        {"Alle", "Aktive", day(2026, 6, 1), {"1", "2"}},
        {"Utleie", "Aktive", day(2026, 6, 1), {"1"}},
        {"Alle", "Avsluttet", 0, {"4"}},
    };
    for (const auto& c : cases) {
        // The globals are set behind the window's back, so the list keeps its old rows until the
        // reload below.
        glo().Avtaletype = QString::fromUtf8(c.type);
        glo().Avtale_status = QString::fromUtf8(c.status);
        glo().Avtaledato_filter = c.date;
        w->reload();
        EXPECT_EQ(numbers(list), c.listed) << c.type << " " << c.status;
        EXPECT_EQ(w->shown(QStringLiteral("Antall:")), QString::number(c.listed.size()));
    }
}

// Lease 2 is shown with its landlord's name, but the mail goes to tenants: T2, who has no address,
// appears by name between asterisks so that the user sees whom to look up.
TEST_F(LeaseListTest, GroupMailOverThreeLeasesGoesToTheClipboard)
{
    threeLeases();
    ui::SheetWindow* w = open();
    ASSERT_NE(w, nullptr);
    press(w, QStringLiteral("Send e-postadresser for viste avtaler til Clipboard"));
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("post@nordbygg.no;*** Storgata Kafe ***;raad@kommune.no"));
    // Checked before last() is used, which needs a message to have been given. The count in the
    // text is 3 although one of the three is a name and no address.
    ASSERT_FALSE(messages.asked().isEmpty());
    EXPECT_EQ(messages.last().text,
              QStringLiteral("  3 e-postadresser er skrevet til Clipboard. Kopieres inn med Ctrl+V"));
}

// Goes through the reconciliation three ways: declined, accepted and, in a window opened with
// restricted rights, not offered. Lease 1 has one object with a capital cost of 4000 against its
// own 1; lease 2 has no object.
TEST_F(LeaseListTest, ReconcileAsksSumsAndKeepsNothingWithoutRights)
{
    lease(1, "T1", "Utleie", "Løpende", day(2020, 1, 1), day(2035, 12, 31), 1, 1);
    lease(2, "T2", "Utleie", "Løpende", day(2020, 1, 1), day(2035, 12, 31), 5, 5);
    add(Tables::Leieavtale_bygning, {{L_B::AAR, "2026"},
                                     {L_B::AVTALE_NR, 1},
                                     {L_B::BYGNING_NR, "        100"},
                                     {L_B::LEIET_AREAL, 40.0},
                                     {L_B::KAPITALKOSTNAD, 4000}});
    {
        ui::SheetWindow* w = open();
        ASSERT_NE(w, nullptr);
        // Answers are given before the button is pressed, because the question is asked and
        // answered while the press is being handled.
        messages.answer(2); // No
        press(w, QStringLiteral("Avstem leieavtaler"));
        EXPECT_EQ(messages.last().title, QStringLiteral("Advarsel!"));
        EXPECT_EQ(layer->file(Tables::Leieavtale)
                      .find(L_A::LEIEAVTALE_KEY, {"2026", 1})
                      ->number(L_A::KAPITALKOSTNAD),
                  1);
        // Forgets the first question, so that the count of one further down covers only the
        // accepted run: the question itself and no message after it.
        messages.clear();
        messages.answer(1); // Yes
        press(w, QStringLiteral("Avstem leieavtaler"));
        EXPECT_EQ(messages.asked().size(), 1u) << "a run that went through is seen in the list, not told";
        EXPECT_EQ(layer->file(Tables::Leieavtale)
                      .find(L_A::LEIEAVTALE_KEY, {"2026", 1})
                      ->number(L_A::KAPITALKOSTNAD),
                  4000);
        EXPECT_EQ(layer->file(Tables::Leieavtale)
                      .find(L_A::LEIEAVTALE_KEY, {"2026", 2})
                      ->number(L_A::KAPITALKOSTNAD),
                  5)
            << "a lease without objects is left as it is";
        // Lease 1 now gives 4000 + 10 and lease 2 still 5 + 10, in all 4025. The owner's cost of
        // 10 survives on lease 1, though its object was stored without one.
        EXPECT_EQ(w->shown(QStringLiteral("Sum utleie:")), QStringLiteral("4025"));
        w->close();
        test::settle();
    }
    // The rights are changed with no list open; the window opened next is the one that shows the
    // button disabled.
    setRights(QStringLiteral("Leieavtale"), 1);
    ui::SheetWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(buttonOf(w, QStringLiteral("Avstem leieavtaler"))->isEnabled());
}

// "Kopi" stands between "&Endre" and "&Slette", and Tab goes from one to the next in that order.
TEST_F(LeaseListTest, CopyStandsBetweenChangeAndDelete)
{
    threeLeases();
    ui::SheetWindow* w = open();
    ASSERT_NE(w, nullptr);
    test::settle();
    ui::BrowseWindow* list = w->master();
    QAbstractButton* copy = test::buttonOf(list, QStringLiteral("Kopi"));
    ASSERT_NE(copy, nullptr);
    // Positions are measured in the list itself, so they can be compared even if the buttons do
    // not share a parent.
    const auto x = [list](QWidget* b) { return b->mapTo(list, QPoint()).x(); };
    EXPECT_LT(x(list->changeButton()), x(copy));
    EXPECT_LT(x(copy), x(list->deleteButton()));
    // The copy button must be the immediate neighbour on both sides in the focus chain; a widget
    // slipped in between would break the Tab order though the places on screen still looked right.
    EXPECT_EQ(list->changeButton()->nextInFocusChain(), copy);
    EXPECT_EQ(copy->nextInFocusChain(), list->deleteButton());
}

// "Sett til dagens dato" leaves the user in the date it set, to go on from there.
TEST_F(LeaseListTest, TodayLeavesTheUserInTheDate)
{
    // A date well away from today, so that the click has something to change.
    glo().Avtaledato_filter = day(2020, 1, 1);
    ui::SheetWindow* w = open();
    ASSERT_NE(w, nullptr);
    w->show();
    // Qt reports a focus widget only while a window of the program is active; without the wait the
    // check at the end could find none.
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // The leases' own (the rent tab has two of its own).
    QAbstractButton* today =
        test::buttonOf(w->master()->parentWidget(), QStringLiteral("Sett til dagens dato"));
    ASSERT_NE(today, nullptr);
    // The focus is put in the list first. Found in the date entry afterwards, it can only have
    // been moved there by the button.
    w->master()->setFocus();
    today->click();
    test::settle();
    EXPECT_EQ(glo().Avtaledato_filter, platform::todayDayNumber());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // The entry is known by its tooltip, which tells the date entry from the other entries of the
    // window.
    EXPECT_EQ(QApplication::focusWidget()->toolTip(), QStringLiteral("Avtaledato"));
}

// The copy takes the tenant and the capital cost of the highlighted lease, but the current year
// instead of the year stored on that lease.
TEST_F(LeaseListTest, CopyCallsTheLeaseFormWithTheLeaseAsItsOwnInsert)
{
    threeLeases();
    ui::SheetWindow* w = open();
    ASSERT_NE(w, nullptr);
    // Row 1 is lease 2: tenant T2, capital cost 500. A copy of the first row by mistake would show
    // T1 and 1000.
    w->master()->setCurrentRow(1);
    press(w, QStringLiteral("Kopi"));
    ui::FormWindow* form = test::shownWindow<ui::FormWindow>("FormLeieavtale");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->record().text(L_A::LEIETAKER_NR).trimmed(), QStringLiteral("T2"));
    EXPECT_EQ(form->record().text(L_A::AAR), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(form->record().number(L_A::KAPITALKOSTNAD), 500);
    // The list reads its rows again meanwhile: the copy is the form's own.
    w->reload();
    EXPECT_EQ(form->record().number(L_A::KAPITALKOSTNAD), 500);
    // The global that marks a copy is back at 0 while the form is still open, so a form opened by
    // other means does not take itself for a copy.
    EXPECT_EQ(glo().Kopier_leieavtale, 0);
    form->close();
    test::settle();
}

// Calls the list as another window would, first to have a lease chosen, then only to look. Answer
// and choice are locals handed to callList() by address, so each call has to finish before the
// test ends.
TEST_F(LeaseListTest, SelectAndViewModes)
{
    threeLeases();
    std::optional<quint8> answer;
    qint64 chosen = 0;
    ui::SheetWindow* w = openWindow<ui::SheetWindow>(
        [&](std::shared_ptr<ui::Context> c) { return callList(std::move(c), ui::Select, &answer, &chosen); },
        QStringLiteral("BrowLeieavtaler"));
    ASSERT_NE(w, nullptr);
    // The third row, lease 3, differs from the 0 that "chosen" starts with and from the first row
    // a list stands on.
    w->master()->setCurrentRow(2);
    press(w, QStringLiteral("&Velg"));
    // The choice closes the list, and the caller goes on only when the event loop runs; the answer
    // appears some turns later, not at the press.
    test::settleUntil([&] { return answer.has_value(); });
    EXPECT_EQ(answer, ui::Completed);
    EXPECT_EQ(chosen, 3);

    // Emptied, so that the wait at the end is for the second call's answer and is not met by the
    // first one's.
    answer.reset();
    w = openWindow<ui::SheetWindow>(
        [&](std::shared_ptr<ui::Context> c) { return callList(std::move(c), ui::View, &answer, &chosen); },
        QStringLiteral("BrowLeieavtaler"));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(buttonOf(w, QStringLiteral("Kopi"))->isEnabled());
    EXPECT_FALSE(buttonOf(w, QStringLiteral("Avstem leieavtaler"))->isEnabled());
    // Checks the outcome and not the button's state: whether the click is ignored or turned down,
    // no form may appear.
    w->master()->insertButton()->click();
    test::settle();
    EXPECT_EQ(test::shownWindow<ui::FormWindow>("FormLeieavtale"), nullptr) << "no form in view mode";
    // The caller's answer is written before the test's values go.
    w->close();
    test::settleUntil([&] { return answer.has_value(); });
}

// Two objects on one lease, a building with two leased rooms and a piece of ground, show how names
// and areas are put together from other registers when the object itself does not store them.
TEST_F(LeaseListTest, LeaseObjectsShowGroundAndDerivedRoomAreas)
{
    lease(1, "T1", "Utleie", "Løpende", day(2020, 1, 1), day(2035, 12, 31), 1);
    // The property's number is the group of its parts, each right-aligned.
    const QString gab = QStringLiteral("0301   12  34   0  0");
    // The property's name here and parts 12 and 34 of its number are what the ground object's
    // second line is made of.
    add(Tables::Eiendom, {{EIE::GAB_NR, gab}, {EIE::EIENDOMMENS_NAVN, "Sentrum"}});
    add(Tables::Bygning, {{BYG::BYGNING_NR, "        100"},
                          {BYG::BYGGNAVN, "Rådhuset"},
                          {BYG::BRUTTOAREAL, 1000.0},
                          {BYG::NETTOAREAL, 800.0}});
    // The factor of 1.25 turns net area into gross area for the rooms that have only the former.
    add(Tables::Leieavtale_bygning, {{L_B::AAR, "2026"},
                                     {L_B::AVTALE_NR, 1},
                                     {L_B::BYGNING_NR, "        100"},
                                     {L_B::BRUTTO_NETTO, 1.25}});
    // Building 200 is not in the building register. The object has a property number instead, and
    // is shown as ground, "Grunnareal".
    add(Tables::Leieavtale_bygning,
        {{L_B::AAR, "2026"}, {L_B::AVTALE_NR, 1}, {L_B::BYGNING_NR, "        200"}, {L_B::GAB_NR, gab}});
    // Room 101 has a net area only, so its gross area is worked out: 20 × 1.25 = 25. Room 102, a
    // common room, has 30 stored as gross area, which is shown as it is, without the factor.
    add(Tables::Rom, {{ROM::BYGNING_NR, "        100"}, {ROM::ROM_NR, "101"}, {ROM::NETTO_AREAL, 20.0}});
    add(Tables::Rom, {{ROM::BYGNING_NR, "        100"},
                      {ROM::ROM_NR, "102"},
                      {ROM::BRUTTO_AREAL, 30.0},
                      {ROM::FELLESROM, 1}});
    for (const char* rom : {"101", "102"})
        add(Tables::Leieavtale_rom,
            {{L_R::AAR, "2026"}, {L_R::AVTALE_NR, 1}, {L_R::BYGNING_NR, "        100"}, {L_R::ROM_NR, rom}});
    ui::SheetWindow* w = open();
    ASSERT_NE(w, nullptr);
    pickTab(w, QStringLiteral("Leieobjekter"));
    test::settle();
    ui::BrowseWindow* objects = w->list(QStringLiteral("Leieobjekter"));
    // The row highlighted here, the first, is the building; the room tab turned to next follows
    // it.
    ASSERT_EQ(objects->model().rowCount(), 2);
    EXPECT_EQ(cell(objects, 0, "Objekt\nBetegnelse"), QStringLiteral("Rådhuset"));
    EXPECT_EQ(cell(objects, 1, "Objekt\nBetegnelse"), QStringLiteral("Grunnareal"));
    EXPECT_EQ(cell(objects, 1, "Objekt\nBetegnelse", ui::KeyListModel::LowerLineRole),
              QStringLiteral("Del av Sentrum Gnr. 12 Bnr. 34"));

    // The leased rooms of the highlighted object on the tab beside, the object's building above them.
    pickTab(w, QStringLiteral("Leieavtaler på rom"));
    test::settle();
    ui::BrowseWindow* rooms = w->list(QStringLiteral("Leieavtaler på rom"));
    ASSERT_EQ(rooms->model().rowCount(), 2);
    QStringList captions;
    // The labels are looked through by their texts alone, as they have no names to be found by;
    // the texts collected are printed when one is missing.
    for (const QLabel* l : rooms->parentWidget()->findChildren<QLabel*>())
        captions << l->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("Bygning:"))) << captions.join('|').toStdString();
    EXPECT_TRUE(captions.contains(QStringLiteral("100  Rådhuset"))) << captions.join('|').toStdString();
    EXPECT_TRUE(captions.contains(QStringLiteral("Sum leid areal:"))) << captions.join('|').toStdString();
    EXPECT_EQ(cell(rooms, 0, "Brutto areal"), QStringLiteral("25,0")) << "net area × the object's factor";
    // The colour tells a derived area from a stored one: blue in room 101's row, where the 25 is
    // worked out, and not in room 102's.
    EXPECT_EQ(rooms->model().data(rooms->model().index(0, 2), Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::blue));
    EXPECT_EQ(cell(rooms, 1, "Brutto areal"), QStringLiteral("30,0"));
    EXPECT_NE(rooms->model().data(rooms->model().index(1, 2), Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::blue));
}

// The tabs nobody looks at are read when they are turned to: moved to another lease while they were hidden,
// each shows that lease's rows (its documents, its object's building's conditions), not the last lease's.
TEST_F(LeaseListTest, AHiddenTabTurnedToShowsTheLeaseMovedToMeanwhile)
{
    threeLeases();
    // Leases 1 and 2 each get an object, a condition on its building and a document, all bearing
    // the lease's number in their texts, so that a row of the wrong lease is seen at once. Lease 3
    // gets none.
    for (const auto& [nr, building] : {std::pair{1, "        100"}, std::pair{2, "        200"}}) {
        add(Tables::Leieavtale_bygning,
            {{L_B::AAR, "2026"}, {L_B::AVTALE_NR, nr}, {L_B::BYGNING_NR, building}});
        add(Tables::Tilstand, {{TIS::AAR, "2026"},
                               {TIS::NUMMER, nr},
                               {TIS::BYGNING_NR, building},
                               {TIS::KORT_BESKRIVELSE, QStringLiteral("Tilstand %1").arg(nr)}});
        add(Tables::Dokumenter, {{DOK::AAR, "2026"},
                                 {DOK::DOKUMENT_NR, nr},
                                 {DOK::REL_AAR, "2026"},
                                 {DOK::AVTALE_NR_LEIEAVTALE, nr},
                                 {DOK::BESKRIVELSE, QStringLiteral("Notat %1").arg(nr)}});
    }
    ui::SheetWindow* w = open();
    ASSERT_NE(w, nullptr);
    // Turns to the tab, lets it read, and takes the texts of the rows it then holds. Turning is
    // part of the check, as a hidden tab is read only when it is shown.
    const auto shownOn = [&](const char* tab, data::FieldRef field) {
        pickTab(w, QString::fromUtf8(tab));
        test::settle();
        QStringList texts;
        ui::BrowseWindow* list = w->list(QString::fromUtf8(tab));
        for (int r = 0; r < list->model().rowCount(); ++r)
            texts << list->model().recordAt(r).text(field).trimmed();
        return texts;
    };
    // Both tabs are visited once with lease 1, so that each holds rows which would be out of date
    // after the move.
    EXPECT_EQ(shownOn("Dokumenter", DOK::BESKRIVELSE), QStringList{"Notat 1"});
    EXPECT_EQ(shownOn("Tilstander", TIS::KORT_BESKRIVELSE), QStringList{"Tilstand 1"});
    // Back on the leases, another lease highlighted while both tabs are hidden.
    pickTab(w, QStringLiteral("Leieavtaler"));
    w->master()->setCurrentRow(1);
    test::settle();
    // The tabs are now visited in the opposite order, so neither is merely saved by being the
    // first one turned to after the move.
    EXPECT_EQ(shownOn("Tilstander", TIS::KORT_BESKRIVELSE), QStringList{"Tilstand 2"});
    EXPECT_EQ(shownOn("Dokumenter", DOK::BESKRIVELSE), QStringList{"Notat 2"});
    // A lease with neither: the tabs turned to show nothing of the others'.
    pickTab(w, QStringLiteral("Leieavtaler"));
    w->master()->setCurrentRow(2);
    test::settle();
    // An empty result has to be read too: a tab that skipped a lease without rows would still show
    // those of lease 2.
    EXPECT_TRUE(shownOn("Dokumenter", DOK::BESKRIVELSE).isEmpty());
    EXPECT_TRUE(shownOn("Tilstander", TIS::KORT_BESKRIVELSE).isEmpty());
}

// Runs the rent calculation once without an index value, when it is refused, and once with it.
// Lease 1 is rented in, which is why both invoice buttons stay disabled throughout.
TEST_F(LeaseListTest, RentTabAsksForYearAndIndexAndKeepsInvoicesDisabled)
{
    indexedLeaseWithRentOf2026();
    // An instalment of another payment year with an amount that would stand out: if it were taken
    // along, the tab would have two rows and a sum of 1119 instead of 120.
    add(Tables::Husleie, {{H_L::AAR, "2026"},
                          {H_L::AVTALE_NR, 1},
                          {H_L::BETALINGSAAR, "2027"},
                          {H_L::BETALINGSDATO, day(2027, 3, 1)},
                          {H_L::KAPITALKOSTNAD, 999}});
    glo().Aar = QStringLiteral("2026");
    // Stored before the window opens, in the form in which the window keeps it: the day number as
    // text.
    ASSERT_TRUE(platform::ProfileFile::put(workstationIni(), QStringLiteral("Leieavtaler"),
                                           QStringLiteral("Indeksdato"), QString::number(day(2025, 9, 1))));
    paidTwiceAYear();
    int calculated = 0;
    ui::SheetWindow* w = open();
    ASSERT_NE(w, nullptr);
    pickTab(w, QStringLiteral("Husleie"));
    test::settle();
    ui::BrowseWindow* rent = w->list(QStringLiteral("Husleie"));
    EXPECT_EQ(rent->model().rowCount(), 1) << "only the year's instalments";
    // The capital cost of 100 and the owner's cost of 20 on the instalment of March 2026.
    EXPECT_EQ(w->shown(QStringLiteral("Sum husleie:")), QStringLiteral("120"));
    EXPECT_FALSE(buttonOf(w, QStringLiteral("Produser faktura"))->isEnabled());
    EXPECT_FALSE(buttonOf(w, QStringLiteral("Eksporter faktura"))->isEnabled());
    // The index register is still empty, so the kept date of 1 September 2025 gives no value and
    // the calculation asks for one instead of running.
    press(w, QStringLiteral("Beregn husleie"));
    EXPECT_EQ(messages.last().text, QStringLiteral("Årstall og indeks må angis!"));
    calculated = int(generatedFor(2026));
    EXPECT_EQ(calculated, 0) << "no index value at the index date";

    // The value is dated 15 October 2025, so the kept date does not meet it and the entry has to
    // be changed to that day.
    add(Tables::Indeks, {{IND::INDEKS_TYPE, "KPI"}, {IND::DATO, day(2025, 10, 15)}, {IND::INDEKS, 123.4}});
    auto* date = w->findChild<QLineEdit*>(QStringLiteral("indeksdato"));
    ASSERT_NE(date, nullptr);
    // Setting the text alone would leave the old date in use. The picture entry's takeOver() reads
    // the text as if the user had left the entry, and says whether it was accepted.
    auto* entry = qobject_cast<ui::PictureEntry*>(date);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("01.09.2025")) << "the index date the workstation kept";
    entry->setText(QStringLiteral("15.10.2025"));
    ASSERT_TRUE(entry->takeOver());
    test::settle();
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("indeks"))->text(), QStringLiteral("123,4"));
    press(w, QStringLiteral("Beregn husleie"));
    // Each year generated adds 1, so a sum of 1 means that one of the three was written and its
    // neighbours were left alone.
    calculated = int(generatedFor(2026)) + int(generatedFor(2025)) + int(generatedFor(2027));
    EXPECT_EQ(calculated, 1);
    w->close();
    test::settle();
    // Read only after the window has closed and the loop has settled, since the changed date is
    // stored on the way out.
    EXPECT_EQ(platform::ProfileFile::get(workstationIni(), QStringLiteral("Leieavtaler"),
                                         QStringLiteral("Indeksdato"))
                  .toInt(),
              day(2025, 10, 15));
}

// The rent tab's amounts show their thousands, as the rent list shows the same instalments.
TEST_F(LeaseListTest, RentTabAmountsShowTheirThousands)
{
    indexedLeaseWithRentOf2026();
    // Dated in September, so it stands on row 1 below the one of March. Its three costs each pass
    // a thousand and add up to 1000 + 2500 + 12345 = 15845.
    add(Tables::Husleie, {{H_L::AAR, "2026"},
                          {H_L::AVTALE_NR, 1},
                          {H_L::BETALINGSAAR, "2026"},
                          {H_L::BETALINGSDATO, day(2026, 9, 1)},
                          {H_L::KAPITALKOSTNAD, 1000},
                          {H_L::EIERS_FDV_KOSTNADER, 2500},
                          {H_L::LEIETAKERS_FDV_KOSTNADER, 12345}});
    glo().Aar = QStringLiteral("2026");
    ui::SheetWindow* w = open();
    ASSERT_NE(w, nullptr);
    pickTab(w, QStringLiteral("Husleie"));
    test::settle();
    ui::BrowseWindow* rent = w->list(QStringLiteral("Husleie"));
    ASSERT_EQ(rent->model().rowCount(), 2);
    EXPECT_EQ(cell(rent, 1, "Kapitalkostnad"), "1.000");
    EXPECT_EQ(cell(rent, 1, "Eiers FDV"), "2.500");
    EXPECT_EQ(cell(rent, 1, "Leietaker FDV"), "12.345");
    EXPECT_EQ(cell(rent, 1, "Husleie i alt"), "15.845");
    // Below a thousand no separator is set, as the March row shows.
    EXPECT_EQ(cell(rent, 0, "Kapitalkostnad"), "100");
}

// The rent tab's year is taken when the user leaves it (Tab, or "Beregn husleie" clicked while it still has
// the focus), and stays through the index date's change: the calculation runs for the year the entry shows.
TEST_F(LeaseListTest, RentTabYearIsTakenWhenItIsLeft)
{
    indexedLeaseWithRentOf2026();
    add(Tables::Indeks, {{IND::INDEKS_TYPE, "KPI"}, {IND::DATO, day(2025, 10, 15)}, {IND::INDEKS, 123.4}});
    // Starts on a year without instalments, so the rows that appear later can only come from the
    // year typed.
    glo().Aar = QStringLiteral("2025");
    paidTwiceAYear();
    QStringList years;
    ui::SheetWindow* w = open();
    ASSERT_NE(w, nullptr);
    pickTab(w, QStringLiteral("Husleie"));
    // The entries take their text when the focus leaves them, and the focus moves only in an
    // active window.
    QApplication::setActiveWindow(w->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->window()));
    test::settle();
    ui::BrowseWindow* rent = w->list(QStringLiteral("Husleie"));
    auto* year = w->findChild<QLineEdit*>(QStringLiteral("husleieAar"));
    auto* date = w->findChild<QLineEdit*>(QStringLiteral("indeksdato"));
    ASSERT_NE(year, nullptr);
    ASSERT_NE(date, nullptr);
    // The old text is selected first so that the keys replace it instead of adding to it. The
    // focus stays in the entry; the caller decides how it is left, by Tab or by the mouse.
    const auto type = [](QLineEdit* entry, const QString& text) {
        entry->setFocus();
        entry->selectAll();
        QTest::keyClicks(entry, text);
    };
    // The one instalment stored belongs to 2026, and the tab still stands on 2025.
    EXPECT_EQ(rent->model().rowCount(), 0);

    type(year, QStringLiteral("2026"));
    QTest::keyClick(year, Qt::Key_Tab);
    test::settle();
    EXPECT_EQ(glo().Aar.text().trimmed(), QStringLiteral("2026"));
    EXPECT_EQ(rent->model().rowCount(), 1) << "the year's instalments";
    type(date, QStringLiteral("15.10.2025"));
    QTest::keyClick(date, Qt::Key_Tab);
    test::settle();
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("indeks"))->text(), QStringLiteral("123,4"));
    // Changing the index date refreshes the tab, and that must not put the earlier year, 2025,
    // back into the entry.
    EXPECT_EQ(year->text(), QStringLiteral("2026")) << "the year typed stays after the index date";
    QTest::mouseClick(buttonOf(w, QStringLiteral("Beregn husleie")), Qt::LeftButton);
    test::settle();

    type(year, QStringLiteral("2027"));
    // The year still has the focus here. A mouse click takes it away before the button acts, as a
    // user's would, whereas calling click() on the button would leave the focus where it was and
    // the year 2027 not taken.
    QTest::mouseClick(buttonOf(w, QStringLiteral("Beregn husleie")), Qt::LeftButton);
    test::settle();
    // The first click ran for 2026 and the second for 2027. The year 2025, in force when the
    // window opened, is looked up as well to show that nothing was written for it.
    for (int y : {2025, 2026, 2027})
        if (generatedFor(y))
            years << QString::number(y);
    EXPECT_EQ(years, QStringList({QStringLiteral("2026"), QStringLiteral("2027")}));
    // Neither click may have been turned down for want of a year or an index; the messages of the
    // whole test are gone through.
    for (const platform::MessageRequest& m : messages.asked())
        EXPECT_NE(m.text, QStringLiteral("Årstall og indeks må angis!"));
}

// The rent tab's "Produser faktura" and "Eksporter faktura": offered for a lease let out, production not in
// view mode; each runs for the lease highlighted above and the instalment highlighted in the tab, and
// production without rights on the invoices is refused at the run.
TEST_F(LeaseListTest, RentTabInvoicesFollowTheLeaseAndTheModeAndRunForTheHighlightedLease)
{
    lease(1, "T1", "Utleie", "Løpende", day(2020, 1, 1), day(2035, 12, 31), 1200, 10,
          {{L_A::BETALINGSDATO, "1"}});
    lease(2, "T2", "Utleie", "Løpende", day(2020, 1, 1), day(2035, 12, 31), 2400, 10,
          {{L_A::BETALINGSDATO, "1"}});
    lease(3, "T3", "Innleie", "Løpende", day(2020, 1, 1), day(2035, 12, 31), 600, 10,
          {{L_A::BETALINGSDATO, "1"}});
    // Lease number and month of payment. Lease 1 has two instalments, which is what makes "En" and
    // "Alle" differ; leases 2 and 3 have one each.
    const std::pair<qint64, int> instalments[] = {{1, 3}, {1, 4}, {2, 3}, {3, 3}};
    for (const auto& [nr, month] : instalments)
        add(Tables::Husleie, {{H_L::AAR, "2026"},
                              {H_L::AVTALE_NR, nr},
                              {H_L::LEIETAKER_NR, nr == 1   ? "T1"
                                                  : nr == 2 ? "T2"
                                                            : "T3"},
                              {H_L::BETALINGSAAR, "2026"},
                              {H_L::BETALINGSDATO, day(2026, month, 1)},
                              {H_L::PERIODE, month == 3 ? "Mars 2026" : "April 2026"},
                              {H_L::KAPITALKOSTNAD, 100}});
    glo().Aar = QStringLiteral("2026");
    glo().Fra_dato = 0;
    glo().Til_dato = 0;
    // Highlights the lease, then turns to its rent tab and hands back that tab's list. The row is
    // the number less one, as the leases are numbered from 1 in the order listed, and the check
    // catches a list sorted otherwise.
    const auto rentTabOf = [&](ui::SheetWindow* w, qint64 nr) {
        w->master()->setCurrentRow(int(nr - 1));
        test::settle();
        EXPECT_EQ(w->master()->currentRecord()->number(L_A::AVTALE_NR), nr);
        pickTab(w, QStringLiteral("Husleie"));
        test::settle();
        return w->list(QStringLiteral("Husleie"));
    };

    struct Case {
        const char* name;
        quint8 request;
        qint64 lease;
        bool produces, exports;
    };
    // Production needs both a lease let out and a window not in view mode; export needs only the
    // former, so in view mode the two buttons differ.
    const Case cases[] = {
        {"a lease let out", ui::NoRequest, 1, true, true},
        {"a lease rented in", ui::NoRequest, 3, false, false},
        {"view mode", ui::View, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<quint8> answer;
        qint64 chosen = 0;
        ui::SheetWindow* w = openWindow<ui::SheetWindow>(
            [&](std::shared_ptr<ui::Context> ctx) {
                return callList(std::move(ctx), c.request, &answer, &chosen);
            },
            QStringLiteral("BrowLeieavtaler"));
        ASSERT_NE(w, nullptr);
        rentTabOf(w, c.lease);
        EXPECT_EQ(buttonOf(w, QStringLiteral("Produser faktura"))->isEnabled(), c.produces);
        EXPECT_EQ(buttonOf(w, QStringLiteral("Eksporter faktura"))->isEnabled(), c.exports);
        w->close();
        // The answer and the choice live in this pass of the loop only, and the suspended caller
        // still holds their addresses. It must have finished before the pass ends.
        test::settleUntil([&] { return answer.has_value(); });
    }

    // Expects the instalment to exist, as it uses what find() gives without asking. An empty text
    // means that no invoice has been made for it.
    const auto invoiceOf = [&](qint64 nr, int month) {
        return layer->file(Tables::Husleie)
            .find(H_L::HUSLEIE_KEY, {"2026", nr, "2026", day(2026, month, 1)})
            ->text(H_L::FAKTURANR)
            .trimmed();
    };
    // The payment deadline is the workstation's as the window found it when it opened.
    const QString fakturaIni = shell::WorkstationSettings().fakturaIni();
    // The 10 is stored before the window opens and the 20 after. An invoice date worked out with
    // 20 would show that the setting was read again at the run.
    ASSERT_TRUE(platform::ProfileFile::put(fakturaIni, "Frister", "Betalingsfrist", "10"));
    ui::SheetWindow* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(platform::ProfileFile::put(fakturaIni, "Frister", "Betalingsfrist", "20"));
    // "Alle" of the second lease: its one instalment, not the first lease's.
    rentTabOf(w, 2);
    messages.clear();
    messages.answer({1, 2, 1}); // yes, "Alle", OK
    press(w, QStringLiteral("Produser faktura"));
    // One invoice, although lease 1 has two instalments in the same year: "Alle" means all of the
    // highlighted lease.
    EXPECT_EQ(messages.last().text, QStringLiteral("  1 fakturaer er produsert!"));
    EXPECT_EQ(invoiceOf(2, 3), QStringLiteral("1"));
    EXPECT_EQ(invoiceOf(1, 3), QString());
    // Due on 1 March 2026 less the deadline of 10 days gives 19 February; with 20 it would be 9
    // February.
    EXPECT_EQ(layer->file(Tables::Faktura).find(FAK::FAKTURA_KEY, {"2026", 1})->number(FAK::FAKTURADATO),
              day(2026, 3, 1) - 10);

    // "En" of the first lease: the instalment highlighted in the tab.
    ui::BrowseWindow* rent = rentTabOf(w, 1);
    ASSERT_EQ(rent->model().rowCount(), 2);
    // The second row is the instalment of April. March, on the first row, has to come out of this
    // without an invoice number.
    rent->setCurrentRow(1);
    messages.clear();
    messages.answer({1, 1, 1}); // yes, "En", OK
    press(w, QStringLiteral("Produser faktura"));
    EXPECT_EQ(messages.last().text, QStringLiteral("  1 fakturaer er produsert!"));
    // The numbers run on across leases: 1 went to lease 2, so lease 1's first invoice gets 2.
    EXPECT_EQ(invoiceOf(1, 4), QStringLiteral("2"));
    EXPECT_EQ(invoiceOf(1, 3), QString());

    // The export of the first lease: its two instalments under the header.
    const QString file = QDir(config_.path()).filePath(QStringLiteral("Husleie-2026.txt"));
    // The file name is given before the button is pressed, to be ready when the export asks where
    // to write.
    dialogs.answer(file);
    messages.clear();
    messages.answer({1});
    press(w, QStringLiteral("Eksporter faktura"));
    // Both instalments are exported, March too, which has no invoice number yet.
    EXPECT_EQ(messages.last().text, QStringLiteral("2 fakturaer er eksportert!"));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = written.readAll().split('\n');
    // The last line ends with a line break, so the split gives an empty fourth piece after the
    // header and the two instalments.
    ASSERT_EQ(lines.size(), 4) << "a header, two lines and the end";
    EXPECT_TRUE(lines[1].startsWith("\"2026-1\",\"T1\"")) << lines[1].constData();
    EXPECT_TRUE(lines[2].startsWith("\"2026-1\",\"T1\"")) << lines[2].constData();

    // Without rights on the invoices production is refused when it runs, and writes nothing.
    setRights(lease::kInvoiceRights, 1);
    messages.clear();
    messages.answer({1, 2, 1});
    press(w, QStringLiteral("Produser faktura"));
    EXPECT_EQ(messages.last().text, QStringLiteral("Kun lesetilgang! Fakturaene er ikke produsert."));
    // Lease 1's March instalment is the one still without an invoice; "Alle" would have numbered
    // it had the production gone through.
    EXPECT_EQ(invoiceOf(1, 3), QString());
}

// Opened while another station holds the dataset, the leases and the registers their tabs read each meet it:
// the user is told once in that step, not once for each register.
TEST_F(LeaseListTest, OpenedWhileAnotherStationHoldsTheDatasetItIsToldOnce)
{
    test::FastTestFiles fast; // a lock is given up on soon
    // Stored before the locks are taken, since the test's own writes would be held up by them too.
    threeLeases();
    // Each station holds its write lock for as long as it lives, so they are kept to the end of
    // the test and not made in passing.
    std::vector<std::unique_ptr<test::Station>> others;
    for (const QString& dir : {dataset.dataDir(), dataset.commonDir(), dataset.programDir()})
        if (QFile::exists(data::DataLayer::databasePath(dir)))
            others.push_back(std::make_unique<test::Station>(dir, test::Station::Lock::Write));
    // The window opens in spite of the lock; what is counted is the messages.
    ASSERT_NE(open(), nullptr);
    test::settle();
    QStringList texts;
    for (const auto& m : messages.asked())
        texts << m.text;
    ASSERT_EQ(texts.size(), 1) << texts.join("\n\n").toStdString();
    EXPECT_TRUE(texts.front().contains("i bruk på en annen stasjon"));
}

// "Leietaker" opens the tenant's stored record, memo and all, not the plain fields the list joined for its
// columns: OK stores the tenant as the form showed it, without a word of another station.
TEST_F(LeaseListTest, TheTenantButtonChangesTheStoredTenantWithItsComment)
{
    {
        // Adds a comment to the tenant the fixture stored. It is the memo the list does not read
        // for its columns, and so what would be lost if the form were opened on the list's record.
        data::FileManager& tenants = layer->file(Tables::Leietakere);
        std::optional<Record> t = tenants.find(L_T::LEIETAKER_KEY, {QStringLiteral("T1")});
        ASSERT_TRUE(t);
        t->set(L_T::KOMMENTAR, QStringLiteral("Betaler alltid i tide"));
        ASSERT_EQ(tenants.writeUpdate(*t, false), data::Result::Ok);
    }
    lease(1, "T1", "Utleie", "Løpende", day(2020, 1, 1), day(2035, 12, 31), 1000);
    ui::SheetWindow* w = open();
    ASSERT_NE(w, nullptr);
    w->show();
    test::settle();
    w->master()->setCurrentRow(0);
    QAbstractButton* button = buttonOf(w->master(), QStringLiteral("Leietaker"));
    ASSERT_NE(button, nullptr);
    button->click();
    test::settle();
    ui::FormWindow* form = test::shownWindow<ui::FormWindow>("FormLeietakere");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->record().text(L_T::KOMMENTAR), QStringLiteral("Betaler alltid i tide"));
    // OK without a change. If the form compared a partial record with the stored one, it would
    // take the difference for a change made elsewhere.
    form->okButton()->click();
    test::settle();
    EXPECT_EQ(test::shownWindow<ui::FormWindow>("FormLeietakere"), nullptr);
    // Silence is part of the result: neither a refusal nor a word of another station.
    EXPECT_TRUE(messages.asked().isEmpty()) << messages.last().text.toStdString();
    const std::optional<Record> stored = layer->file(Tables::Leietakere).find(L_T::LEIETAKER_KEY, {"T1"});
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->text(L_T::KOMMENTAR), QStringLiteral("Betaler alltid i tide"));
    w->close();
    test::settle();
}

// A tenant deleted after the list read its lease is found gone by "Leietaker": no form, and a text true
// whether a window of this program or another station deleted it.
TEST_F(LeaseListTest, TheTenantButtonOnATenantDeletedSinceOpensNothingAndBlamesNoStation)
{
    const struct {
        const char* who;
        qint64 lease;
        const char* tenant;
        bool here;
    } cases[] = {{"another station", 7, "T7", false}, {"this program", 8, "T8", true}};
    // Both tenants and their leases are stored before the list opens, so the list has read them
    // and still shows their names after they are deleted.
    for (const auto& c : cases) {
        tenant(c.tenant, "Borte AS", "", "");
        lease(c.lease, c.tenant, "Utleie", "Løpende", day(2020, 1, 1), day(2035, 12, 31), 1000);
    }
    ui::SheetWindow* w = open();
    ASSERT_NE(w, nullptr);
    w->show();
    test::settle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        ui::BrowseWindow* list = w->master();
        // The highlight is placed by lease number; the check below makes sure that the tenant is
        // the one about to go.
        for (int row = 0; row < list->model().rowCount(); ++row)
            if (list->model().recordAt(row).value(L_A::AVTALE_NR).toLongLong() == c.lease)
                list->setCurrentRow(row);
        ASSERT_EQ(list->currentRecord()->text(L_A::LEIETAKER_NR).trimmed(), QString::fromLatin1(c.tenant));
        data::FileManager& tenants = layer->file(Tables::Leietakere);
        // Read afresh for its position in the file, by which the other station deletes it.
        const std::optional<Record> t = tenants.find(L_T::LEIETAKER_KEY, {QString::fromLatin1(c.tenant)});
        ASSERT_TRUE(t);
        if (c.here)
            ASSERT_EQ(tenants.writeDelete(*t, false), data::Result::Ok);
        else
            ASSERT_TRUE(test::OtherStation(tenants).remove(t->position));
        // Cleared for each case, so the single message counted below belongs to this click.
        messages.clear();
        QAbstractButton* button = buttonOf(list, QStringLiteral("Leietaker"));
        ASSERT_NE(button, nullptr);
        button->click();
        test::settle();
        EXPECT_EQ(test::shownWindow<ui::FormWindow>("FormLeietakere"), nullptr);
        ASSERT_EQ(messages.asked().size(), 1);
        EXPECT_TRUE(messages.last().text.startsWith("Posten er slettet etter at du leste den!"))
            << messages.last().text.toStdString();
    }
    w->close();
    test::settle();
}

// The columns a lease does not store sort by what the list shows in them, worked out by the storage: the
// list still reads a page at a time, on from its last row and back from its first, and a second click on
// the heading reverses the order (rows that show the same value as they were added, reversed with it).
TEST_F(LeaseListTest, WorkedOutColumnsSortByWhatTheyShowPageAfterPage)
{
    tenant("T4", "dalen bygg", "Dalen@bygg.no", "Dalen 2");
    add(Tables::Avtalepart, {{A_P::AVTALEPARTNUMMER, "U2"}, {A_P::NAVN, "bergen eiendom"}});
    // What the list ought to show for one lease, worked out here independently of the storage that
    // does the sorting.
    struct Shown {
        QString name, email;
        qint64 in = 0, out = 0;
        QString tenant;
    };
    const QMap<QString, std::pair<QString, QString>> tenants = {
        {"T1", {"Nordbygg AS", "post@nordbygg.no"}},
        {"T2", {"Storgata Kafe", ""}},
        {"T3", {QString::fromUtf8("Rådhuset"), "raad@kommune.no"}},
        {"T4", {"dalen bygg", "Dalen@bygg.no"}}};
    // Two full pages and a short one, so that reading on and reading back both cross page edges
    // and end on a page that is not full.
    const int count = 2 * ui::KeyListModel::kPage + 7;
    std::vector<Shown> shown; // by lease number, from 1
    for (int nr = 1; nr <= count; ++nr) {
        // Walks through the five numbers in turn: lease 1 gives 3, so T4, and lease 3 gives 9 % 5
        // = 4, so T9, which is not stored and shows neither name nor address.
        const char* tenantNr = std::array{"T1", "T2", "T3", "T4", "T9"}[size_t(nr * 3 % 5)]; // T9: none
        const bool in = nr % 3 == 0;
        const char* landlord = nr % 2 ? "U1" : "U2";
        // Scatters the amounts, so that their order is not that of the numbers: lease 1 gets 3700,
        // lease 2 7400 and lease 3 111 % 101 = 10, so 1000.
        const qint64 capital = (nr * 37) % 101 * 100;
        lease(nr, tenantNr, in ? "Innleie" : "Utleie", "Løpende", day(2020, 1, 1), day(2035, 12, 31), capital,
              0, {{L_A::UTLEIER_NR, landlord}});
        const auto t = tenants.value(tenantNr);
        // Lease 3 is rented in from U1: name "Kommunen", no address, 1010 in and 0 out. Lease 1 is
        // let out to T4: "dalen bygg", 0 in and 3710 out.
        shown.push_back(
            {in ? (nr % 2 ? QStringLiteral("Kommunen") : QStringLiteral("bergen eiendom")) : t.first,
             t.second, in ? capital + 10 : 0, in ? 0 : capital + 10, tenantNr});
    }
    ui::SheetWindow* w = open();
    ASSERT_NE(w, nullptr);
    ui::BrowseWindow* list = w->master();
    ui::KeyListModel& model = list->model();
    const auto columnOf = [&](const QString& header) {
        const auto& columns = model.columns();
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c].header == header)
                return int(c);
        return -1;
    };
    const auto read = [&](bool backward) {
        readWhole(model, backward);
        QStringList out;
        for (int i = 0; i < model.rowCount(); ++i)
            out << QString::number(model.recordAt(i).number(L_A::AVTALE_NR));
        return out;
    };
    const auto byText = [](const QString& a, const QString& b) {
        return a.toCaseFolded() < b.toCaseFolded();
    };
    const struct {
        const char* heading;
        std::function<bool(const Shown&, const Shown&)> before;
    } cases[] = {
        {"Navn", [&](const Shown& a, const Shown& b) { return byText(a.name, b.name); }},
        {"Innleie beløp", [](const Shown& a, const Shown& b) { return a.in < b.in; }},
        {"Utleie beløp", [](const Shown& a, const Shown& b) { return a.out < b.out; }},
        {"Email", [&](const Shown& a, const Shown& b) { return byText(a.email, b.email); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        std::vector<int> order(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            order[size_t(i)] = i;
        // The sort has to be stable: leases that show the same value, as the many with 0 in an
        // amount do, are expected in the order they were added.
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return c.before(shown[size_t(a)], shown[size_t(b)]); });
        QStringList want;
        for (int i : order)
            want << QString::number(i + 1);
        const int column = columnOf(QString::fromUtf8(c.heading));
        ASSERT_GE(column, 0);
        // The heading's signal is sent directly, which reaches the list without the column having
        // to be in view.
        emit list->table()->horizontalHeader()->sectionClicked(column);
        // Looked at before read() loads the model anew, as read() would hide a click that changed
        // the order but not the rows.
        EXPECT_EQ(model.recordAt(0).number(L_A::AVTALE_NR), want.front().toLongLong()) << "shown at once";
        EXPECT_EQ(read(false), want);
        EXPECT_EQ(read(true), want);
        emit list->table()->horizontalHeader()->sectionClicked(column);
        // Turning the whole expected list round also turns the runs of equal values round, which a
        // descending stable sort would not do.
        std::reverse(want.begin(), want.end());
        EXPECT_EQ(read(false), want) << "reversed";
        // The view compares the texts and not the pointers. "Email" is the last case, so the
        // filter set below stays in place without touching the others.
        if (c.heading != std::string_view("Email"))
            continue;
        // The filter's words found in the tenant's record keep their order.
        filterBy(w, QStringLiteral("bygg"));
        // Of the tenants only T1 ("Nordbygg AS") and T4 ("dalen bygg") hold the word. Their
        // rented-in leases are expected too, though the list shows the landlord's name for them.
        QStringList filtered;
        for (const QString& nr : want)
            if (const QString t = shown[size_t(nr.toInt() - 1)].tenant; t == u"T1" || t == u"T4")
                filtered << nr;
        EXPECT_EQ(read(false), filtered);
        EXPECT_EQ(read(true), filtered);
    }
}

// A lease rented in with no landlord shows no name, and sorts by that blank, not by a landlord stored
// with a blank number.
TEST_F(LeaseListTest, ALeaseRentedInFromNoLandlordSortsByTheBlankNameItShows)
{
    // The trap: lease 2 has a blank landlord number, and a plain join would find this record.
    // Under "Zz uten nummer" the lease would then sort last instead of first.
    add(Tables::Avtalepart, {{A_P::AVTALEPARTNUMMER, ""}, {A_P::NAVN, "Zz uten nummer"}});
    lease(1, "T1", "Utleie", "Løpende", day(2020, 1, 1), day(2035, 12, 31), 100);
    lease(2, "T1", "Innleie", "Løpende", day(2020, 1, 1), day(2035, 12, 31), 100, 0, {{L_A::UTLEIER_NR, ""}});
    lease(3, "T1", "Innleie", "Løpende", day(2020, 1, 1), day(2035, 12, 31), 100);
    ui::SheetWindow* w = open();
    ASSERT_NE(w, nullptr);
    ui::BrowseWindow* list = w->master();
    const auto& columns = list->model().columns();
    int navn = -1;
    for (size_t c = 0; c < columns.size(); ++c)
        if (columns[c].header == u"Navn")
            navn = int(c);
    ASSERT_GE(navn, 0);
    emit list->table()->horizontalHeader()->sectionClicked(navn);
    QStringList shown;
    for (int r = 0; r < list->model().rowCount(); ++r)
        shown << QString::number(list->model().recordAt(r).number(L_A::AVTALE_NR));
    // By name: blank for lease 2, "Kommunen" for lease 3, "Nordbygg AS" for lease 1.
    EXPECT_EQ(shown, (QStringList{"2", "3", "1"}));
    EXPECT_EQ(cell(list, 0, "Navn"), QString());
    EXPECT_EQ(cell(list, 1, "Navn"), QStringLiteral("Kommunen"));
}

// A type that is "Innleie" only once its leading blank is gone is no lease rented in: the list shows its
// tenant's name and its rent as let out, and its headings sort it by what they show.
TEST_F(LeaseListTest, ATypeWithALeadingBlankSortsWhereItsNameAndRentShow)
{
    // The leading blank is stored with the type. Lease 3 below has the same word without it and is
    // the real lease rented in, so the two must part ways in name and amount.
    lease(1, "T3", " Innleie", "Løpende", day(2020, 1, 1), day(2035, 12, 31), 1000);
    lease(2, "T1", "Utleie", "Løpende", day(2020, 1, 1), day(2035, 12, 31), 500);
    lease(3, "T2", "Innleie", "Løpende", day(2020, 1, 1), day(2035, 12, 31), 100);
    ui::SheetWindow* w = open();
    ASSERT_NE(w, nullptr);
    ui::BrowseWindow* list = w->master();
    EXPECT_EQ(cell(list, 0, "Navn"), QString::fromUtf8("Rådhuset"));
    EXPECT_EQ(cell(list, 0, "Utleie beløp"), QStringLiteral("1010"));
    const auto& columns = list->model().columns();
    for (const char* heading : {"Navn", "Innleie beløp", "Utleie beløp"}) {
        SCOPED_TRACE(heading);
        const QString header = QString::fromUtf8(heading);
        int column = -1;
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c].header == header)
                column = int(c);
        ASSERT_GE(column, 0);
        emit list->table()->horizontalHeader()->sectionClicked(column);
        ASSERT_EQ(list->model().rowCount(), 3);
        // The cells themselves are collected and compared with a sorted copy of them, so the check
        // holds the order against what the user sees and not against an assumed list of numbers.
        QStringList shown;
        for (int r = 0; r < 3; ++r)
            shown << cell(list, r, header);
        // Column 5 is "Navn", compared as text without regard to case; the other two hold amounts.
        const bool amounts = column != 5;
        QStringList sorted = shown;
        std::stable_sort(sorted.begin(), sorted.end(), [amounts](const QString& a, const QString& b) {
            // A blank amount turns into 0 here and so sorts before the others: "Utleie beløp"
            // reads blank, 510, 1010.
            return amounts ? a.toLongLong() < b.toLongLong() : a.toCaseFolded() < b.toCaseFolded();
        });
        EXPECT_EQ(shown, sorted);
    }
}

// Sorted by "Email" while another station holds the file, a click on "Navn" is told once and changes
// nothing: the heading keeps its mark on "Email", the rows stay in its order and "Antall" as it was. Once the
// station is done, the click sorts by the name.
TEST_F(LeaseListTest, ASortRefusedWhileAnotherStationHoldsTheFileLeavesTheListAsItWas)
{
    test::FastTestFiles fast; // a lock is given up on soon
    threeLeases();
    // First by name and last by address, so the orders under the two headings differ and a list
    // that changed in spite of the refusal would be seen.
    tenant("T4", "Aas", "zz@aas.no", "Aasveien 1");
    lease(4, "T4", "Utleie", "Løpende", day(2020, 1, 1), day(2035, 12, 31), 10);
    ui::SheetWindow* w = open();
    ASSERT_NE(w, nullptr);
    w->show();
    test::settle();
    ui::BrowseWindow* list = w->master();
    QHeaderView* header = list->table()->horizontalHeader();
    // A real click, unlike the signal sent in the tests above: the header moves its own sort mark
    // when it is clicked, and that mark has to be put back after a refusal. The column is scrolled
    // into view first, and the click lands in the middle of its heading.
    const auto click = [&](int column) {
        list->table()->scrollTo(list->model().index(0, column));
        test::settle();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        test::settle();
    };
    // Takes the rows the model holds without loading it anew, so it can be used while the file is
    // locked and shows what the user has on screen.
    const auto held = [&] {
        QStringList out;
        for (int r = 0; r < list->model().rowCount(); ++r)
            out << QString::number(list->model().recordAt(r).number(L_A::AVTALE_NR));
        return out;
    };
    // Fixed positions are needed for the header's own functions; the two checks below fail first
    // if the columns are moved.
    constexpr int navn = 5, email = 13;
    ASSERT_EQ(list->model().columns()[navn].header, QStringLiteral("Navn"));
    ASSERT_EQ(list->model().columns()[email].header, QStringLiteral("Email"));
    click(email);
    // T2's blank address, then "post@", "raad@" and "zz@".
    const QStringList byEmail{"2", "1", "3", "4"};
    ASSERT_EQ(held(), byEmail);
    ASSERT_EQ(header->sortIndicatorSection(), email);
    ASSERT_EQ(w->shown(QStringLiteral("Antall:")), QStringLiteral("4"));
    ASSERT_TRUE(messages.asked().isEmpty());
    {
        std::vector<std::unique_ptr<test::Station>> others;
        for (const QString& dir : {dataset.dataDir(), dataset.commonDir()})
            if (QFile::exists(data::DataLayer::databasePath(dir)))
                others.push_back(std::make_unique<test::Station>(dir, test::Station::Lock::Write));
        // Makes sure that a lock was taken at all; without one the click would simply succeed.
        ASSERT_FALSE(others.empty());
        click(navn);
        ASSERT_EQ(messages.asked().size(), 1);
        EXPECT_TRUE(messages.last().text.contains("i bruk på en annen stasjon"));
        EXPECT_TRUE(header->isSortIndicatorShown());
        // The click had already moved the mark to "Navn", so finding it here means that it was set
        // back.
        EXPECT_EQ(header->sortIndicatorSection(), email);
        EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
        EXPECT_EQ(held(), byEmail);
        EXPECT_EQ(w->shown(QStringLiteral("Antall:")), QStringLiteral("4"));
        EXPECT_EQ(w->shown(QStringLiteral("Sum innleie:")), QStringLiteral("510"));
    }
    // The stations went with the block above, and their locks with them. The same click now goes
    // through, and the message count further down stays at one.
    click(navn);
    EXPECT_EQ(header->sortIndicatorSection(), navn);
    EXPECT_EQ(held(), (QStringList{"4", "2", "1", "3"})) << "Aas, Kommunen, Nordbygg AS, Rådhuset";
    EXPECT_EQ(w->shown(QStringLiteral("Antall:")), QStringLiteral("4"));
    EXPECT_EQ(messages.asked().size(), 1);
    w->close();
    test::settle();
}

// "År" leads the leases' key: its heading sorts as the key does, a year's leases by their number whatever
// order they were added in, page after page both ways, and a second click reverses it.
TEST_F(LeaseListTest, TheYearsHeadingSortsTheLeasesOfAYearByTheirNumber)
{
    const int count = 2 * ui::KeyListModel::kPage + 7;
    std::vector<std::pair<int, int>> want; // year, number
    for (int i = 0; i < count; ++i) {
        // Steps of 37 round the count: the first numbers are 1 and 38. As 37 is prime, no number
        // comes twice as long as the count is not a multiple of 37, which a changed page size
        // could make it.
        const int nr = 1 + (i * 37) % count; // every number once, out of order
        const int year = i % 3 == 0 ? 2024 : 2025;
        // Replaces the "2026" that lease() writes, so that two years are mixed among the leases in
        // the order they are added.
        lease(nr, "T1", "Utleie", "Løpende", day(2020, 1, 1), day(2035, 12, 31), 100, 0,
              {{L_A::AAR, QString::number(year)}});
        want.emplace_back(year, nr);
    }
    // Pairs compare by year first and then by number, the order of the key.
    std::sort(want.begin(), want.end());
    QStringList up;
    // Year and number together, so that a difference shows whether the years or the numbers within
    // a year are out of order.
    for (const auto& [year, nr] : want)
        up << QStringLiteral("%1/%2").arg(year).arg(nr);
    ui::SheetWindow* w = open();
    ASSERT_NE(w, nullptr);
    ui::BrowseWindow* list = w->master();
    ui::KeyListModel& model = list->model();
    const auto read = [&](bool backward) {
        readWhole(model, backward);
        QStringList out;
        for (int i = 0; i < model.rowCount(); ++i)
            out << QStringLiteral("%1/%2")
                       .arg(model.recordAt(i).text(L_A::AAR).trimmed())
                       .arg(model.recordAt(i).number(L_A::AVTALE_NR));
        return out;
    };
    QStringList down = up;
    std::reverse(down.begin(), down.end());
    // Section 0 is "År". The first click has to give the rising order.
    emit list->table()->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(read(false), up);
    EXPECT_EQ(read(true), up);
    emit list->table()->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(read(false), down) << "reversed";
    EXPECT_EQ(read(true), down) << "reversed";
}

// Another station may delete the very lease a page of a heading's order ends on before the next page is
// read, or the lease the list stands on before the user comes back to it: the list goes on from where that
// lease stood, either way, and neither stops short nor shows a lease twice. Many leases share a name and an
// address (in other letter case too), so that a page ends inside a run of equal values.
TEST_F(LeaseListTest, AHeadingsOrderGoesOnPastALeaseAnotherStationDeletedAtThePagesEdge)
{
    // The same name and address as T1 but for letter case, so the leases of both form one run of
    // equal values in either order.
    tenant("T4", "nordbygg as", "POST@nordbygg.no", "Dalen 2");
    const QMap<QString, std::pair<QString, QString>> tenants = {
        {"T1", {"Nordbygg AS", "post@nordbygg.no"}},
        {"T2", {"Storgata Kafe", ""}},
        {"T3", {QString::fromUtf8("Rådhuset"), "raad@kommune.no"}},
        {"T4", {"nordbygg as", "POST@nordbygg.no"}}};
    struct Lease {
        qint64 nr;
        QString name, email;
    };
    // The test's own account of what is stored, kept in step by deleteElsewhere(); every expected
    // order is drawn from it.
    std::vector<Lease> stored; // in the order they were added
    for (int nr = 1; nr <= 4 * ui::KeyListModel::kPage + 11; ++nr) {
        // Over six leases the tenants are T4, T1, T2, T3, T4, T1. Four of every six share T1's
        // address, a run longer than two pages, so page edges are bound to fall inside it.
        const char* tenantNr = std::array{"T1", "T4", "T3", "T2", "T1", "T4"}[size_t(nr * 5 % 6)];
        const bool in = nr % 7 == 0;
        lease(nr, tenantNr, in ? "Innleie" : "Utleie", "Løpende", day(2020, 1, 1), day(2035, 12, 31), 100);
        const auto t = tenants.value(tenantNr);
        stored.push_back({nr, in ? QStringLiteral("Kommunen") : t.first, t.second});
    }
    ui::SheetWindow* w = open();
    ASSERT_NE(w, nullptr);
    ui::BrowseWindow* list = w->master();
    ui::KeyListModel& model = list->model();
    test::OtherStation other(layer->file(Tables::Leieavtale));
    const auto held = [&] {
        QList<qint64> out;
        for (int i = 0; i < model.rowCount(); ++i)
            out << model.recordAt(i).number(L_A::AVTALE_NR);
        return out;
    };
    // Deletes as another station, so the list's own model is not told, and then strikes the lease
    // from the account.
    const auto deleteElsewhere = [&](const Record& lease) {
        ASSERT_TRUE(other.remove(lease.position));
        std::erase_if(stored, [&](const Lease& l) { return l.nr == lease.number(L_A::AVTALE_NR); });
    };
    const struct {
        const char* heading;
        int column;
        QString Lease::*by;
    } cases[] = {{"Navn", 5, &Lease::name}, {"Email", 13, &Lease::email}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        ASSERT_EQ(model.columns()[size_t(c.column)].header, QString::fromUtf8(c.heading));
        emit list->table()->horizontalHeader()->sectionClicked(c.column);
        // The leases stored now in the heading's order: letter case aside, then as they were added.
        const auto ordered = [&] {
            // Sorted from the account at each call, so a list drawn before a deletion still holds
            // the lease and one drawn after it does not. The stable sort keeps equal values in the
            // order they were added.
            std::vector<Lease> sorted = stored;
            std::stable_sort(sorted.begin(), sorted.end(), [&](const Lease& a, const Lease& b) {
                return (a.*c.by).toCaseFolded() < (b.*c.by).toCaseFolded();
            });
            QList<qint64> out;
            for (const Lease& l : sorted)
                out << l.nr;
            return out;
        };

        // Drawn before the reading starts: a lease is deleted only when the model already holds
        // it, and rows held stay there, so the leases deleted on the way are still expected.
        QList<qint64> want = ordered();
        model.reload();
        while (model.canFetchMore({})) {
            // The last row held is where the next page has to go on from. With the record gone,
            // its place must be found from its value and its place among equals, or rows would be
            // skipped or repeated.
            deleteElsewhere(model.recordAt(model.rowCount() - 1));
            model.fetchMore({});
        }
        EXPECT_EQ(held(), want) << "read on";

        // Drawn again, because the leases deleted while reading on are gone from the storage and
        // the reload will not bring them.
        want = ordered();
        model.reloadAtEnd();
        while (!model.atStart()) {
            // The same from the other end: the first row held is what the page before it is
            // measured from.
            deleteElsewhere(model.recordAt(0));
            if (model.fetchPrevious() == 0)
                break;
        }
        EXPECT_EQ(held(), want) << "read back";

        // Standing on a lease in the middle as another station deletes it, the user comes back to the
        // lease after it, with the leases around it.
        want = ordered();
        model.reload();
        while (model.canFetchMore({}))
            model.fetchMore({});
        ASSERT_EQ(held(), want);
        list->setCurrentRow(int(want.size() / 2));
        // Picked before the deletion, while the neighbour can still be found by position.
        const qint64 next = want[want.size() / 2 + 1];
        ASSERT_EQ(list->currentRecord()->number(L_A::AVTALE_NR), want[want.size() / 2]);
        deleteElsewhere(*list->currentRecord());
        want = ordered();
        w->sheet()->comeBack();
        ASSERT_NE(list->currentRecord(), nullptr);
        EXPECT_EQ(list->currentRecord()->number(L_A::AVTALE_NR), next) << "came back";
        // Coming back may load only the rows around the lease. They are compared with the stretch
        // of the expected order that begins at the first of them.
        const QList<qint64> around = held();
        ASSERT_FALSE(around.isEmpty());
        EXPECT_EQ(around, want.mid(want.indexOf(around.front()), around.size())) << "came back";
        // An index above 0 means that at least one lease is held above the highlighted one; a list
        // read only downward from it would give 0.
        EXPECT_GT(around.indexOf(next), 0) << "the leases before it shown too";
    }
}
