/*
 * Works the tenant sheet, the tenant and lease-object forms and the selection lists as a user
 * would, by clicks, typing and drops. The constructor stores four tenants, three leases of T1 and
 * two lease objects; openTenants() opens the sheet, and leasesOfT1() and leaseObjectsOfT1() go on
 * from there to deeper lists. Much of the work runs in coroutines and queued events, so settle()
 * comes between an action and its checks. Lists also depend on shell::glo(), shared by the
 * process, so a test sets the values it relies on. Some tests register a stub in place of a
 * procedure, to see what it is handed without opening its window.
 */
#include "lease/Tenants.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/core/DayNumber.h"
#include "property/core/PropertyProcedureIds.h"
#include "reports/core/ReportProcedureIds.h"
#include "shell/Globals.h"
#include "tests/lease/LeaseFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TempDataset.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/Choose.h"
#include "ui/FormWindow.h"
#include "ui/KeyListModel.h"
#include "ui/ListDrops.h"
#include "ui/ProcedureRegistry.h"
#include "ui/Sheet.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QDate>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace eira;
using data::Record;
using eira::test::settle;

namespace {

class TenantsTest : public test::LeaseWindowFixture {
protected:
    // The tenants differ in where their text stands: address, name, e-mail or comment. Two of the
    // names hold %, _ and ', which mean something special in a query.
    TenantsTest()
    {
        add(Tables::Leietakere,
            {{L_T::LEIETAKER_NR, "T1"}, {L_T::NAVN, "Nordbygg AS"}, {L_T::ADRESSE1, "STORGATA 1"}});
        add(Tables::Leietakere,
            {{L_T::LEIETAKER_NR, "T2"}, {L_T::NAVN, "Storgata Kafe"}, {L_T::EMAIL, "post@kafe.no"}});
        add(Tables::Leietakere,
            {{L_T::LEIETAKER_NR, "T3"}, {L_T::NAVN, "50% Rabatt"}, {L_T::KOMMENTAR, "hemmelig"}});
        add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T4"}, {L_T::NAVN, "O'Brien_AS"}});
        // T1 has one lease of each type. The numbers are above 65535, so one cut to 16 bits would
        // show: 70000 would become 4464.
        lease("2026", 70000, "T1", "Utleie", 1000, 200, 300, 100.5);
        lease("2026", 70001, "T1", "Innleie", 5000, 0, 0, 50);
        lease("2026", 70002, "T1", "Utleie Internt", 7, 0, 0, 10);
        add(Tables::Leieavtale_bygning, {{L_B::AAR, "2026"},
                                         {L_B::AVTALE_NR, 70000},
                                         {L_B::BYGNING_NR, "      100"},
                                         {L_B::LEIET_AREAL, 60.0}});
        // An object named by its property number. The tenant sheet leaves it out, so its 40.0 must
        // not turn up in the sum of lease objects.
        add(Tables::Leieavtale_bygning, {{L_B::AAR, "2026"},
                                         {L_B::AVTALE_NR, 70000},
                                         {L_B::BYGNING_NR, "      200"},
                                         {L_B::GAB_NR, "0301-1/2"},
                                         {L_B::LEIET_AREAL, 40.0}});
        add(Tables::Bygning, {{BYG::BYGNING_NR, "      100"}, {BYG::BYGGNAVN, "Rådhuset"}});
    }

    // A void function, as the ASSERT macros leave by a plain return and can't be used in the
    // constructor itself.
    void lease(const char* year, qint64 nr, const char* tenant, const char* type, qint64 capital,
               qint64 owners, qint64 tenants, double area)
    {
        data::FileManager& f = layer->file(Tables::Leieavtale);
        f.record().clear();
        f.record().set(L_A::AAR, year);
        // Comes after the year and before the other fields, so that the number and amounts set
        // below stand, whatever prime() puts in the record.
        ASSERT_EQ(f.prime(true), data::Result::Ok);
        f.record().set(L_A::AVTALE_NR, nr);
        f.record().set(L_A::LEIETAKER_NR, tenant);
        f.record().set(L_A::AVTALETYPE, type);
        f.record().set(L_A::AVTALE_STATUS, "Aktive");
        f.record().set(L_A::KAPITALKOSTNAD, capital);
        f.record().set(L_A::EIERS_FDV_KOSTNADER, owners);
        f.record().set(L_A::LEIETAKERS_FDV_KOSTNADER, tenants);
        f.record().set(L_A::LEIET_AREAL, area);
        ASSERT_EQ(f.insert(), data::Result::Ok);
    }

    // The tenant to open at is handed over in the context's own record, set before the call.
    // Returns null when the window isn't shown, so callers must check.
    ui::ProcedureWindow* openTenants(quint8 request = ui::NoRequest, const QString& at = {})
    {
        context = newContext();
        context->record(Tables::Leietakere).set(L_T::LEIETAKER_NR, at);
        ui::call(context, lease::BrowLeietakere, request);
        settle();
        return test::shownWindow<ui::ProcedureWindow>("BrowLeietakere");
    }

    // The tenant form on a tenant of the list.
    ui::FormWindow* changeTenant(const QString& number)
    {
        ui::ProcedureWindow* w = openTenants();
        if (!w)
            return nullptr;
        auto* sheet = w->findChild<ui::Sheet*>();
        // The change button works on the highlighted row, so the tenant is located first. The
        // sheet stays open behind the form.
        sheet->master()->locate(number);
        sheet->master()->changeButton()->click();
        settle();
        return test::shownWindow<ui::FormWindow>("FormLeietakere");
    }

    // A tenant list opened so, on the tab "Avtaler" of T1.
    ui::Sheet* leasesOfT1(quint8 request = ui::NoRequest)
    {
        ui::ProcedureWindow* w = openTenants(request);
        if (!w)
            return nullptr;
        auto* sheet = w->findChild<ui::Sheet*>();
        sheet->master()->locate("T1");
        pickTab(w, "Avtaler");
        settle();
        return sheet;
    }

    // The lease objects of the first lease of T1.
    ui::BrowseWindow* leaseObjectsOfT1(quint8 request)
    {
        ui::Sheet* sheet = leasesOfT1(request);
        if (!sheet)
            return nullptr;
        // Row 0 is lease 70000. The lease objects follow the highlighted lease, hence the settle()
        // before their list is used.
        sheet->list(QStringLiteral("Avtaler"))->setCurrentRow(0);
        settle();
        return sheet->list(QStringLiteral("Leieobjekter"));
    }

    // Changes a stored lease of 2026, as another station would.
    void changeLease(qint64 nr, std::initializer_list<std::pair<data::FieldRef, QVariant>> values)
    {
        data::FileManager& f = layer->file(Tables::Leieavtale);
        f.record().clear();
        f.record().set(L_A::AAR, "2026");
        f.record().set(L_A::AVTALE_NR, nr);
        // Reads the stored row first, so that fields not named in the values keep what they had. A
        // list already open shows the change only after it is reloaded.
        ASSERT_TRUE(f.tryFetch(L_A::LEIEAVTALE_KEY));
        for (const auto& [field, value] : values)
            f.record().set(field, value);
        ASSERT_EQ(f.update(), data::Result::Ok);
    }

    // A buildings list of the program to drag a building from: the list, and the drag of its highlighted row.
    std::pair<ui::BrowseWindow*, ui::DragSource*> buildingsToDrag()
    {
        ui::BrowseSpec selection;
        selection.procedure = ui::ProcedureId{"SelectBygninger"};
        selection.table = Tables::Bygning;
        selection.orders = {{QString(), BYG::BYGNING_KEY1}};
        selection.columns = {ui::shown(BYG::BYGNING_NR, QStringLiteral("Bygning nr."))};
        // Has no parent and deletes itself when closed.
        auto* buildings = new ui::BrowseWindow(newContext(), std::move(selection));
        buildings->setAttribute(Qt::WA_DeleteOnClose);
        buildings->show();
        settle();
        // The number is read when the drag is made and not here, so a test can move the highlight
        // between drops. A row must be highlighted by then.
        auto* drag = new ui::DragSource(buildings, QStringLiteral("TabByg"), [buildings] {
            return buildings->currentRecord()->text(BYG::BYGNING_NR);
        });
        return {buildings, drag};
    }

    // Belongs to the latest openTenants() call. The response and the chosen tenant are read from
    // it.
    std::shared_ptr<ui::Context> context;
};

} // namespace

TEST_F(TenantsTest, TheTenantFilterFindsTextInTheRecordButNotInTheComment)
{
    struct Case {
        const char* filter;
        QStringList listed;
    };
    // As wildcards, % and _ would list all four tenants; each must find only the name that
    // contains the character itself.
    const Case cases[] = {
        {"", {"T1", "T2", "T3", "T4"}},
        {"storgata", {"T1", "T2"}}, // in capitals in an address, and in a name
        {"hemmelig", {}},           // only in the comment
        {" T1", {}},                // a leading blank counts: nothing stands before the number
        {"%", {"T3"}},
        {"_", {"T4"}},
        {"'", {"T4"}},
        {"t2   ", {"T2"}}, // trailing blanks dropped
    };
    ui::ProcedureWindow* w = openTenants();
    ASSERT_NE(w, nullptr);
    auto* sheet = w->findChild<ui::Sheet*>();
    ui::BrowseWindow* tenants = sheet->master();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        test::typeInto(tenants->filterEdit(), QString::fromUtf8(c.filter));
        // The filter takes effect on Enter, not while the text is being typed.
        emit tenants->filterEdit()->returnPressed();
        settle();
        EXPECT_EQ(column(tenants, L_T::LEIETAKER_NR), c.listed);
    }
    EXPECT_EQ(shell::glo().Filter.text(), "") << "the tenant list's filter is its own";
}

// The tenants are searched by their filter rather than browsed: the window opens in it.
TEST_F(TenantsTest, TheWindowOpensInTheTenantFilter)
{
    ui::ProcedureWindow* w = openTenants();
    ASSERT_NE(w, nullptr);
    ui::BrowseWindow* tenants = w->findChild<ui::Sheet*>()->master();
    EXPECT_EQ(w->firstControl(), tenants->filterEdit());
}

TEST_F(TenantsTest, TheLeasesOfATenantFollowTypeAndStatusWithTheirTotals)
{
    struct Case {
        const char* type;
        QStringList numbers;
        const char* area;
        const char* capital;
    };
    // "Alle" sums the three leases: 100.5 + 50 + 10 = 160.5 in area and 1000 + 5000 + 7 = 6007 in
    // capital cost. "Utleie" must match the whole type, or "Utleie Internt" would come along with
    // it.
    const Case cases[] = {
        {"Alle", {"70000", "70001", "70002"}, "160,5", "6 007"},
        {"Utleie", {"70000"}, "100,5", "1 000"},
        {"Innleie", {"70001"}, "50,0", "5 000"},
    };
    ui::ProcedureWindow* w = openTenants();
    ASSERT_NE(w, nullptr);
    auto* sheet = w->findChild<ui::Sheet*>();
    sheet->master()->locate("T1");
    pickTab(w, "Avtaler");
    settle();
    ui::BrowseWindow* leases = sheet->list(QStringLiteral("Avtaler"));
    ASSERT_NE(leases, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        shell::glo().Avtaletype = QString::fromUtf8(c.type);
        // The type is a shared value that was changed behind the sheet's back, so the sheet has to
        // be reloaded.
        sheet->reload();
        settle();
        EXPECT_EQ(column(leases, L_A::AVTALE_NR), c.numbers);
        // Thousands may be parted by a no-break space or a plain one. Both are removed, so that
        // only the digits and the comma are compared.
        EXPECT_EQ(sheet->shown("Sum:").remove(QChar(0xa0)).remove(' '), QString(c.area).remove(' '));
        EXPECT_EQ(sheet->shown("Kapitalkostnad:").remove(QChar(0xa0)).remove(' '),
                  QString(c.capital).remove(' '));
    }
    // The lease objects: a piece of ground named by its property is neither listed nor summed.
    shell::glo().Avtaletype = QStringLiteral("Alle");
    sheet->reload();
    leases->setCurrentRow(0);
    settle();
    ui::BrowseWindow* objects = sheet->list(QStringLiteral("Leieobjekter"));
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(column(objects, L_B::BYGNING_NR), QStringList{"      100"});
    auto* sum = w->findChild<QLabel*>("Sum leieareal:");
    ASSERT_NE(sum, nullptr);
    // 60,0 and not 100,0, which would include the 40.0 of the ground.
    EXPECT_EQ(sum->text(), "Sum leieareal: 60,0");
}

// A lease's row: its text alone on the first line, the lease date and the end date side by side on the
// second.
TEST_F(TenantsTest, TheLeaseDateAndTheEndDateShareTheSecondLineUnderTheText)
{
    // Dates are stored as day numbers, so the calendar dates are converted first.
    changeLease(70000, {{L_A::AVTALETEKST, "Kontorer"},
                        {L_A::AVTALEDATO, platform::dayNumber(QDate(2024, 1, 1))},
                        {L_A::SLUTTDATO, platform::dayNumber(QDate(2028, 12, 31))}});
    ui::Sheet* sheet = leasesOfT1();
    ASSERT_NE(sheet, nullptr);
    ui::BrowseWindow* leases = sheet->list(QStringLiteral("Avtaler"));
    ASSERT_NE(leases, nullptr);
    const QAbstractItemModel& m = leases->model();
    QStringList heads;
    for (int c = 0; c < 5; ++c)
        heads << m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    // A line break splits a heading into an upper and a lower line. "\nSluttdato" has an empty
    // upper line, as the end date stands on the lower line only.
    EXPECT_EQ(heads, (QStringList{"Avtale Nr", "Avtale status", "Avtaletekst\nAvtaledato", "\nSluttdato",
                                  "Leid areal"}));
    // Reads the first row. The display role gives a cell's upper line, and a role of the model's
    // own gives the lower one.
    const auto line = [&m](int column, int role) {
        return m.data(m.index(0, column), role).toString().trimmed();
    };
    EXPECT_EQ(line(2, Qt::DisplayRole), "Kontorer");
    EXPECT_EQ(line(2, ui::KeyListModel::LowerLineRole), "01.01.24");
    EXPECT_EQ(line(3, Qt::DisplayRole), "") << "the first line is the text's";
    EXPECT_EQ(line(3, ui::KeyListModel::LowerLineRole), "31.12.28");
}

TEST_F(TenantsTest, TheLeaseReportHandsOnTheWholeLeaseNumber)
{
    // Stands in for the report selection and answers at once. What the buttons hand over lies in
    // shell::glo(), and that is all this test needs to see.
    ui::registerProcedure(reports::ids::SelectRapport, [](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
        c->answer(ui::Completed);
        co_return;
    });
    ui::ProcedureWindow* w = openTenants();
    ASSERT_NE(w, nullptr);
    auto* sheet = w->findChild<ui::Sheet*>();
    sheet->master()->locate("T1");
    pickTab(w, "Avtaler");
    settle();
    ui::BrowseWindow* leases = sheet->list(QStringLiteral("Avtaler"));
    leases->setCurrentRow(0);
    // A leftover from some earlier report. The lease report must blank it, or the report would be
    // limited to a tenant nobody asked for.
    shell::glo().Fra_leietaker = QStringLiteral("X");
    QPushButton* print = withTip<QPushButton>(w, "Skriv ut rapport for valgt avtale");
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(print->isEnabled());
    print->click();
    settle();
    EXPECT_EQ(shell::glo().Avtale_nr, 70000) << "never its low 16 bits (4464)";
    EXPECT_EQ(shell::glo().Avtale_aar.text(), "2026");
    EXPECT_EQ(shell::glo().Rapportkategori.text(), "L");
    EXPECT_EQ(shell::glo().Fra_leietaker.text(), "");

    QPushButton* printObject = withTip<QPushButton>(w, "Skriv ut rapport for valgt leieobjekt");
    ASSERT_NE(printObject, nullptr);
    // The object's button works on the highlighted lease object, so one is chosen first.
    sheet->list(QStringLiteral("Leieobjekter"))->setCurrentRow(0);
    printObject->click();
    settle();
    EXPECT_EQ(shell::glo().Avtale_nr, 70000);
    EXPECT_EQ(shell::glo().Fra_bygning_nr.text(), "      100");
    // Unlike the lease report, the report on a lease object hands on the tenant too.
    EXPECT_EQ(shell::glo().Fra_leietaker.text(), "T1");
}

TEST_F(TenantsTest, ChosenInSelectModeOrClosedWithoutAChoice)
{
    {
        // "&Velg" is there when the list is started on its own as well.
        ui::ProcedureWindow* w = openTenants(ui::NoRequest);
        ASSERT_NE(w, nullptr);
        ui::BrowseWindow* tenants = w->findChild<ui::Sheet*>()->master();
        ASSERT_NE(tenants->selectButton(), nullptr);
        // Row 1 is T2, as the list is in order of tenant number.
        tenants->setCurrentRow(1);
        tenants->selectButton()->click();
        settle();
        EXPECT_EQ(context->response(), ui::Completed);
        EXPECT_EQ(context->record(Tables::Leietakere).text(L_T::LEIETAKER_NR), "T2");
        // Closed before the next part, so that a later search by window name can't find this one.
        closeWindows();
    }
    for (const bool choose : {false, true}) {
        SCOPED_TRACE(choose ? "chosen" : "closed");
        ui::ProcedureWindow* w = openTenants(ui::Select, "T2");
        ASSERT_NE(w, nullptr);
        auto* sheet = w->findChild<ui::Sheet*>();
        ASSERT_NE(sheet->master()->currentRecord(), nullptr);
        // The list opens on the tenant handed over and not on its first row.
        EXPECT_EQ(sheet->master()->currentRecord()->text(L_T::LEIETAKER_NR), "T2");
        if (choose)
            sheet->master()->selectButton()->click();
        else
            w->close();
        settle();
        // Closing the window without a choice must answer as well, or a caller waiting for the
        // list would take it for a choice.
        EXPECT_EQ(context->response(), choose ? ui::Completed : ui::Cancelled);
        closeWindows();
    }
}

// A building dragged from a buildings list onto the lease objects of the highlighted lease opens a new lease
// object of that lease, primed with the building; a room, a drop from outside the program and a drop in view
// mode open nothing.
TEST_F(TenantsTest, ABuildingDroppedOnTheLeaseObjectsPrimesANewOneOfTheLease)
{
    add(Tables::Bygning,
        {{BYG::BYGNING_NR, "      300"}, {BYG::BRUTTOAREAL, 400.0}, {BYG::TEKNISK_VERDI, 1000000}});
    add(Tables::Bygning, {{BYG::BYGNING_NR, "      400"}, {BYG::TEKNISK_VERDI, 1000000}});
    // The capitalisation rate, in percent, belongs to the dataset and not to the building.
    data::DataLayer::currentDataset().set(DAT::KAPITALISERINGSRENTE, 7.0);
    std::vector<std::pair<quint8, Record>> opened;
    // Notes the request and a copy of the lease object primed by the drop, then answers as if the
    // user gave up, so nothing goes on to be stored.
    ui::registerProcedure(lease::ids::FormLeieObjekt,
                          [&opened](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
                              opened.emplace_back(c->request(), c->record(Tables::Leieavtale_bygning));
                              c->answer(ui::Cancelled);
                              co_return;
                          });
    const auto [buildings, building] = buildingsToDrag();
    ui::BrowseWindow* objects = leaseObjectsOfT1(ui::NoRequest);
    ASSERT_NE(objects, nullptr);
    const struct {
        const char* number;
        double gross;
        qint64 perSquareMetre;
    } cases[] = {
        {"      300", 400.0, 175}, // 1 000 000 / 400 m2 × 7 % in whole kroner
        {"      400", 0.0, 0},     // no gross area: no cost per m2 rather than a division by zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // Emptied each round, so that a size of 1 means this drop opened the form exactly once.
        opened.clear();
        // The highlighted building is the one dragged, so it must be located before the drop.
        buildings->locate(QString::fromUtf8(c.number));
        settle();
        EXPECT_TRUE(building->dropOn(objects));
        settle();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].first, ui::Insert);
        const Record& o = opened[0].second;
        EXPECT_EQ(o.text(L_B::AAR), "2026");
        EXPECT_EQ(o.number(L_B::AVTALE_NR), 70000) << "the highlighted lease, whole";
        EXPECT_EQ(o.text(L_B::BYGNING_NR), QString::fromUtf8(c.number));
        EXPECT_DOUBLE_EQ(o.real(L_B::BRUTTO_AREAL), c.gross);
        EXPECT_EQ(o.number(L_B::KAPITALKOSTNAD_M2), c.perSquareMetre);
    }

    opened.clear();
    // Dragged from the same list but under another kind, so it is the kind that makes the lease
    // objects refuse it.
    ui::DragSource room(buildings, QStringLiteral("RomList"), [] { return QStringLiteral("101"); });
    EXPECT_FALSE(room.dropOn(objects)) << "a room is no building";
    // A drag from outside the program carries no source widget, whatever data it holds: refused as it enters.
    const std::unique_ptr<QMimeData> outside(building->dragData());
    // The events go straight to the table's viewport, which is the widget that receives drops.
    // They don't own the data they point to, so it has to outlive both.
    const QPointF at(objects->table()->viewport()->rect().center());
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, outside.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(objects->table()->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    // Sent although the drag was refused on entering, to show that the drop itself does nothing
    // either.
    QDropEvent drop(at, Qt::CopyAction, outside.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(objects->table()->viewport(), &drop);
    settle();
    EXPECT_TRUE(opened.empty());
    // The first sheet is closed, so that the lists found next belong to the one in view mode.
    objects->window()->close();
    settle();
    objects = leaseObjectsOfT1(ui::View);
    ASSERT_NE(objects, nullptr);
    building->dropOn(objects);
    settle();
    EXPECT_TRUE(opened.empty());
}

// Whatever the lease-object form answers, the lease of the object is summed again from its objects and its
// row, where the leases stand, shows the new sums: its totals had fallen behind an object another station
// stored. A user who may not change the lease is told so once, by the form, and only when he stored
// something.
TEST_F(TenantsTest, EveryReturnFromTheLeaseObjectFormSumsItsLeaseAgain)
{
    // Stored directly and not through the form, so the lease still says 5000 while its one object
    // adds up to 1700.
    add(Tables::Leieavtale_bygning, {{L_B::AAR, "2026"},
                                     {L_B::AVTALE_NR, 70001},
                                     {L_B::BYGNING_NR, "      100"},
                                     {L_B::KAPITALKOSTNAD, 1700}});
    // Reads the stored lease afresh, past whatever the open list holds.
    const auto storedCapital = [this] {
        return layer->file(Tables::Leieavtale)
            .find(L_A::LEIEAVTALE_KEY, {"2026", 70001})
            ->number(L_A::KAPITALKOSTNAD);
    };
    ui::Sheet* sheet = leasesOfT1();
    ASSERT_NE(sheet, nullptr);
    ui::BrowseWindow* leases = sheet->list(QStringLiteral("Avtaler"));
    ui::BrowseWindow* objects = sheet->list(QStringLiteral("Leieobjekter"));
    ASSERT_TRUE(leases && objects);

    enum class Leave { Avbryt, Esc, Ok };
    // Capital is what the lease should hold afterwards: 1700 when it was summed again, 5000 when
    // the user may only read it. Told is the number of messages, and only OK without the right to
    // change the lease gives one.
    const struct {
        const char* name;
        Leave leave;
        int leaseRights;
        qint64 capital;
        qsizetype told;
    } cases[] = {
        {"Avbryt", Leave::Avbryt, 4, 1700, 0},
        {"Esc", Leave::Esc, 4, 1700, 0},
        {"OK", Leave::Ok, 4, 1700, 0},
        {"Avbryt, lease read only", Leave::Avbryt, 1, 5000, 0},
        {"OK, lease read only", Leave::Ok, 1, 5000, 1},
    };
    // Each round puts the stale 5000 back first. Without that, the 1700 of an earlier round would
    // hide a lease that wasn't summed again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With an index: the form opens without telling its lack.
        changeLease(70001, {{L_A::KAPITALKOSTNAD, 5000}, {L_A::INDEKS, 110.5}});
        setRights(QStringLiteral("Leieavtale"), c.leaseRights);
        messages.clear();
        // The lease was changed outside the window, so the list must read it again before it is
        // compared.
        sheet->reload();
        // Row 1 is lease 70001, the one with the lagging total.
        leases->setCurrentRow(1);
        settle();
        ASSERT_EQ(leases->currentRecord()->number(L_A::AVTALE_NR), 70001);
        objects->setCurrentRow(0);
        objects->changeButton()->click();
        settle();
        auto* form = test::shownWindow<ui::FormWindow>("FormLeieObjekt");
        ASSERT_NE(form, nullptr);
        switch (c.leave) {
        case Leave::Avbryt:
            form->cancelButton()->click();
            break;
        case Leave::Esc:
            // Escape goes to the widget with the focus, as from a keyboard, or to the form itself
            // if nothing has the focus.
            form->activateWindow();
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form, Qt::Key_Escape);
            break;
        case Leave::Ok:
            form->okButton()->click();
            break;
        }
        settle();
        ASSERT_EQ(test::shownWindow<ui::FormWindow>("FormLeieObjekt"), nullptr);
        EXPECT_EQ(storedCapital(), c.capital);
        ASSERT_NE(leases->currentRecord(), nullptr);
        EXPECT_EQ(leases->currentRecord()->number(L_A::AVTALE_NR), 70001)
            << "the leases stay where they stood";
        // The stored lease and the row in the list are checked apart, since the sum may be stored
        // while the list still shows the old figure.
        EXPECT_EQ(leases->currentRecord()->number(L_A::KAPITALKOSTNAD), c.capital)
            << "the lease's row read again";
        EXPECT_EQ(messages.asked().size(), c.told);
    }
}

// The real lease-object form a drop opens keeps what the drop primed, the building's gross area and its
// capital cost per m2, where its own defaults would put the building's rentable area and rate; given up, it
// stores nothing.
TEST_F(TenantsTest, TheFormADropOpensKeepsTheBuildingsAreaAndCapitalCost)
{
    // Both pairs differ on purpose: a gross area of 400 against a rentable one of 350, and a cost
    // of 1 000 000 × 7 % / 400 = 175 per m2 against the building's own 90. The result tells which
    // was used.
    add(Tables::Bygning, {{BYG::BYGNING_NR, "      300"},
                          {BYG::BRUTTOAREAL, 400.0},
                          {BYG::UTLEIBART_AREAL_BRUTTO, 350.0},
                          {BYG::TEKNISK_VERDI, 1000000},
                          {BYG::KAPITALKOSTNAD_M2, 90}});
    data::DataLayer::currentDataset().set(DAT::KAPITALISERINGSRENTE, 7.0);
    const auto [buildings, building] = buildingsToDrag();
    ui::BrowseWindow* objects = leaseObjectsOfT1(ui::NoRequest);
    ASSERT_NE(objects, nullptr);
    buildings->locate(QStringLiteral("      300"));
    settle();
    ASSERT_TRUE(building->dropOn(objects));
    settle();
    auto* form = test::shownWindow<ui::FormWindow>("FormLeieObjekt");
    ASSERT_NE(form, nullptr);
    // The request must be an insert: the same form also opens on stored lease objects.
    EXPECT_EQ(form->request(), ui::Insert);
    EXPECT_EQ(form->record().text(L_B::BYGNING_NR), "      300");
    EXPECT_DOUBLE_EQ(form->record().real(L_B::BRUTTO_AREAL), 400.0);
    EXPECT_EQ(form->record().number(L_B::KAPITALKOSTNAD_M2), 175);
    EXPECT_DOUBLE_EQ(form->record().real(L_B::LEIET_AREAL), 400.0) << "the whole of it, at a share of 100";
    form->cancelButton()->click();
    settle();
    // Looks for the object under the key it would have had, in the dataset and not in the list.
    EXPECT_FALSE(layer->file(Tables::Leieavtale_bygning)
                     .find(L_B::LEIEAVTALE_BYGNING_KEY, {"2026", 70000, "      300", ""})
                     .has_value());
}

TEST_F(TenantsTest, TheTenantFormsInvoiceAddressAndRights)
{
    ui::FormWindow* form = changeTenant("T1");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->actionMessage()->text(), "Posten vi bli endret");
    EXPECT_EQ(withTip<QAbstractButton>(form, "Send E-mail til leietaker"), nullptr) << "no e-mail button";
    auto* invoice = form->control<QCheckBox>(L_T::FAKTURAADRESSE);
    ASSERT_NE(invoice, nullptr);
    // Finds the tab by its text. A hidden tab still counts in count(), so its visibility has to be
    // asked for.
    const auto invoiceShown = [form] {
        for (int i = 0; i < form->tabs()->count(); ++i)
            if (form->tabs()->tabText(i) == "Fakturaadresse")
                return form->tabs()->isTabVisible(i);
        return false;
    };
    EXPECT_FALSE(invoiceShown());
    // Answer 2 is "Nei": the tab appears, but the tenant's name and address aren't copied into it.
    messages.answer(2);
    invoice->click();
    EXPECT_TRUE(invoiceShown()) << "Nei still shows the tab";
    EXPECT_EQ(form->record().text(L_T::FAK_NAVN), "");
    // Unticks the box, so that the next click ticks it and the question comes again, this time
    // with answer 1 to copy the address.
    invoice->click();
    messages.answer(1);
    invoice->click();
    EXPECT_EQ(form->record().text(L_T::FAK_NAVN), "Nordbygg AS");
    EXPECT_EQ(form->record().text(L_T::FAK_ADRESSE1), "STORGATA 1");
    invoice->click();
    EXPECT_EQ(form->record().text(L_T::FAK_NAVN), "") << "cleared, the address is blanked";
    EXPECT_FALSE(invoiceShown());
    form->cancel();
    settle();

    // With read rights the insert button still opens the form, but the form says so and keeps OK
    // disabled.
    setRights(QStringLiteral("Leietakere"), 1);
    // The tenant list has stayed open behind the form since changeTenant(), so it is found again
    // here.
    test::shownWindow<ui::ProcedureWindow>("BrowLeietakere")
        ->findChild<ui::Sheet*>()
        ->master()
        ->insertButton()
        ->click();
    settle();
    form = test::shownWindow<ui::FormWindow>("FormLeietakere");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->actionMessage()->text(), "Kun lesetilgang!");
    EXPECT_FALSE(form->okButton()->isEnabled());
    form->cancel();
}

TEST_F(TenantsTest, TheFormFillsFromACustomerAndSendsWithRights)
{
    // The telephone number has 15 digits. The tenant takes the first 11 of them.
    add(Tables::Kunder, {{KUN::KUNDE_NR, "K1"}, {KUN::NAVN, "Kunde AS"}, {KUN::TELEFON, "123456789012345"}});
    const Record customer = *fetch(Tables::Kunder, KUN::KUNDER_KEY, KUN::KUNDE_NR, "K1");
    // Stands in for the customer list and answers as if K1 had been chosen. It holds its own copy
    // of the customer.
    ui::registerProcedure(lease::ids::BrowKunde, [customer](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
        c->record(Tables::Kunder) = customer;
        c->answer(ui::Completed);
        co_return;
    });
    ui::FormWindow* form = changeTenant("T2");
    ASSERT_NE(form, nullptr);
    withTip<QToolButton>(form, "Tabell kunder")->click();
    settle();
    EXPECT_EQ(form->record().text(L_T::LEIETAKER_NR), "K1");
    EXPECT_EQ(form->record().text(L_T::TELEFON), "12345678901");
    // T2 had an address of its own. It must go, or the tenant would be left with a mix of two
    // parties.
    EXPECT_EQ(form->record().text(L_T::EMAIL), "") << "what the customer lacks is blank";

    // The rights asked for are those of the customers, not of the tenants. Level 1 is refused and
    // level 2 goes on to the question.
    setRights(QStringLiteral("Kunder"), 1);
    withTip<QToolButton>(form, "Send til kunde")->click();
    EXPECT_EQ(messages.last().text, "Du har ikke skrivetilgang til kunderegisteret!");
    setRights(QStringLiteral("Kunder"), 2);
    // The answer is queued before the click, as the question comes while the click is handled.
    messages.answer(1);
    withTip<QToolButton>(form, "Send til kunde")->click();
    // The form was filled from K1 above, so the customer it would send to is there already.
    EXPECT_EQ(messages.last().text, "Kunde finnes fra før! Skal den erstattes?");
    form->cancel();
}

// "..." beside "Nr" takes the tenant from a customer chosen in the customer list, and OK stores it on the
// tenant's own row, its new number carried to its leases, without a word of another station. A customer
// whose number another tenant has is refused as a duplicate of the key: nothing is stored, and the form
// stays for another choice.
TEST_F(TenantsTest, ATenantFilledFromACustomerIsStoredOnItsOwnRow)
{
    add(Tables::Kunder, {{KUN::KUNDE_NR, "K9"}, {KUN::NAVN, "Kunde Ni AS"}});
    add(Tables::Kunder, {{KUN::KUNDE_NR, "T2"}, {KUN::NAVN, "Kafe som kunde"}});
    // Keeps the position and version of the tenant's row. The number changes below, so the row
    // can't be found again by its key.
    const Record before = *fetch(Tables::Leietakere, L_T::LEIETAKER_KEY, L_T::LEIETAKER_NR, "T1");
    ui::FormWindow* form = changeTenant("T1");
    ASSERT_NE(form, nullptr);
    // Goes through the real customer list. A failed ASSERT leaves only this lambda and not the
    // test.
    const auto choose = [&](const QString& customer) {
        withTip<QToolButton>(form, "Tabell kunder")->click();
        settle();
        auto* customers = test::shownWindow<ui::BrowseWindow>("BrowKunde");
        ASSERT_NE(customers, nullptr);
        customers->locate(customer);
        ASSERT_EQ(customers->currentRecord()->text(KUN::KUNDE_NR), customer);
        customers->selectButton()->click();
        settle();
        EXPECT_EQ(form->record().text(L_T::LEIETAKER_NR), customer);
    };
    // Reads by position, which shows that the same row was changed and not a new one added beside
    // it.
    const auto storedAtItsRow = [&] {
        Record now(layer->file(Tables::Leietakere).table());
        EXPECT_EQ(layer->file(Tables::Leietakere).readStored(before.position, now), data::Result::Ok);
        return now;
    };

    choose("T2");
    form->okButton()->click();
    settle();
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_TRUE(messages.last().text.startsWith("Det finnes allerede en post med samme"))
        << messages.last().text.toStdString();
    // The same window, still open, and not another of the same name.
    ASSERT_EQ(test::shownWindow<ui::FormWindow>("FormLeietakere"), form);
    EXPECT_EQ(storedAtItsRow().text(L_T::LEIETAKER_NR), "T1");
    // An unchanged version shows that the row wasn't written at all, not even with its old
    // contents.
    EXPECT_EQ(storedAtItsRow().version, before.version);

    // Chosen in the form that was just refused, so the refusal must leave it able to store.
    choose("K9");
    form->okButton()->click();
    settle();
    // Still the one message of the refusal; storing K9 adds none.
    EXPECT_EQ(messages.asked().size(), 1) << messages.last().text.toStdString();
    EXPECT_EQ(test::shownWindow<ui::FormWindow>("FormLeietakere"), nullptr);
    const Record stored = storedAtItsRow();
    EXPECT_EQ(stored.text(L_T::LEIETAKER_NR), "K9");
    EXPECT_EQ(stored.text(L_T::NAVN), "Kunde Ni AS");
    EXPECT_EQ(stored.text(L_T::ADRESSE1), "") << "taken from the customer, who has none";
    for (const qint64 nr : {70000, 70001, 70002})
        EXPECT_EQ(
            layer->file(Tables::Leieavtale).find(L_A::LEIEAVTALE_KEY, {"2026", nr})->text(L_A::LEIETAKER_NR),
            "K9")
            << nr;
    // The old number must be gone, as the tenant was renumbered and not copied.
    EXPECT_FALSE(fetch(Tables::Leietakere, L_T::LEIETAKER_KEY, L_T::LEIETAKER_NR, "T1"));
}

TEST_F(TenantsTest, TheLeaseSelectionFiltersThroughTheTenantWithRentColumnsAndRedEnds)
{
    // Opens the shared limits on date, status and type, so that only the text filter decides which
    // leases are listed.
    shell::glo().Avtaledato_filter = 0;
    shell::glo().Avtale_status = QStringLiteral("Alle");
    shell::glo().Avtaletype = QStringLiteral("Alle");
    // The word is in T2's name as well, but T2 has no leases. The three listed can only come
    // through T1.
    shell::glo().Filter = QStringLiteral("storgata"); // only in the tenant's address
    // Days of warning before a lease ends. An end date 20 days ahead lies within the 30 and is
    // shown in red.
    data::DataLayer::currentDataset().set(DAT::VARSELFRIST, 30);
    {
        data::FileManager& f = layer->file(Tables::Leieavtale);
        f.record().clear();
        f.record().set(L_A::AAR, "2026");
        f.record().set(L_A::AVTALE_NR, 70001);
        ASSERT_TRUE(f.tryFetch(L_A::LEIEAVTALE_KEY));
        f.record().set(L_A::SLUTTDATO, platform::todayDayNumber() + 20);
        ASSERT_EQ(f.update(), data::Result::Ok);
    }
    auto ctx = newContext();
    ui::call(ctx, lease::SelectLeieavtaler, ui::Select);
    settle();
    auto* list = test::shownWindow<ui::BrowseWindow>("SelectLeieavtaler");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(column(list, L_A::AVTALE_NR), (QStringList{"70000", "70001", "70002"}));
    auto* sums = list->findChild<QLabel*>("Sum:");
    ASSERT_NE(sums, nullptr);
    // Two sums that run together once the spaces are gone: 1500 and 5000. The first is lease
    // 70000's 1000 + 200 + 300, the second is 70001's capital cost. The 7 of the "Utleie Internt"
    // lease is in neither.
    EXPECT_EQ(sums->text().remove(QChar(0xa0)).remove(' '), "Sum:15005000");
    // A cell without a colour of its own gives a default brush, which is black, so it never
    // compares equal to red.
    const auto foreground = [list](int row, int column) {
        return list->model()
            .data(list->model().index(row, column), Qt::ForegroundRole)
            .value<QBrush>()
            .color();
    };
    EXPECT_EQ(foreground(1, 6), QColor(255, 0, 0)) << "ends in 20 days";
    EXPECT_NE(foreground(1, 0), QColor(255, 0, 0)) << "the year is never red";
    EXPECT_NE(foreground(0, 6), QColor(255, 0, 0)) << "no end date alone is not red";
    list->setCurrentRow(1);
    list->selectButton()->click();
    settle();
    EXPECT_EQ(ctx->response(), ui::Completed);
    EXPECT_EQ(ctx->record(Tables::Leieavtale).number(L_A::AVTALE_NR), 70001);
    // The choice hands back the tenant along with the lease, although the caller asked for neither
    // by number.
    EXPECT_EQ(ctx->record(Tables::Leietakere).text(L_T::NAVN), "Nordbygg AS");
}

TEST_F(TenantsTest, TheTenantsOfABuildingFollowTheBuildingNumber)
{
    auto ctx = newContext();
    // Here the building comes in the record of the building table.
    ctx->record(Tables::Bygning).set(BYG::BYGNING_NR, "      300");
    ui::call(ctx, lease::SelectLeietaker_bygning, ui::Select);
    settle();
    auto* list = test::shownWindow<ui::BrowseWindow>("SelectLeietaker_bygning");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model().rowCount(), 0) << "a building without lease objects";
    auto* entry = list->findChild<QLineEdit*>("bygning");
    ASSERT_NE(entry, nullptr);
    test::typeInto(entry, "");
    emit entry->returnPressed();
    settle();
    // Both objects of lease 70000 are listed, also the one named by its property number, which the
    // tenant sheet leaves out.
    EXPECT_EQ(list->model().rowCount(), 2) << "blank shows every building's lease objects";
    list->setCurrentRow(0);
    list->selectButton()->click();
    settle();
    EXPECT_EQ(ctx->response(), ui::Completed);
    // The row is a lease object; its tenant and its building are brought along to the caller.
    EXPECT_EQ(ctx->record(Tables::Leietakere).text(L_T::LEIETAKER_NR), "T1");
    EXPECT_EQ(ctx->record(Tables::Bygning).text(BYG::BYGGNAVN), "Rådhuset");
}

// Called as the condition form calls it, with the building in the record of the list's own table: the list
// opens at that building. A number no building has opens the buildings to choose from, and without a choice
// the entry keeps it and the focus.
TEST_F(TenantsTest, TheTenantsOfABuildingOpenAtTheCallersBuildingAndAnUnknownOneIsChosen)
{
    add(Tables::Bygning, {{BYG::BYGNING_NR, "      200"}, {BYG::BYGGNAVN, "Lageret"}});
    int chooserCalls = 0;
    // Counts how often the building list is opened, and leaves it each time without a choice.
    ui::registerProcedure(property::ids::SelectBygninger,
                          [&chooserCalls](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
                              ++chooserCalls;
                              c->answer(ui::Cancelled);
                              co_return;
                          });
    auto ctx = newContext();
    // Only the building number is set. The rest of the record stays blank and must not limit the
    // list.
    Record primed(layer->catalogue().table(Tables::Leieavtale_bygning.id));
    primed.set(L_B::BYGNING_NR, "      100");
    std::optional<Record> chosen;
    bool done = false;
    // The coroutine gets what it needs as parameters and captures nothing: this lambda is gone at
    // the end of the statement, and its captures with it, while the coroutine still waits for the
    // list. The two references are to locals of the test, which therefore has to wait for done
    // before it ends.
    [](std::shared_ptr<ui::Context> c, Record prime, std::optional<Record>& out,
       bool& done) -> QCoro::Task<> {
        const ui::Callee list = lease::SelectLeietaker_bygning;
        out = co_await ui::choose(c, list, prime);
        done = true;
    }(ctx, primed, chosen, done);
    settle();
    auto* list = test::shownWindow<ui::BrowseWindow>("SelectLeietaker_bygning");
    ASSERT_NE(list, nullptr);
    auto* entry = list->findChild<QLineEdit*>("bygning");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text().trimmed(), "100");
    EXPECT_EQ(list->findChild<QLabel*>("byggnavn")->text(), "Rådhuset");
    EXPECT_EQ(column(list, L_B::BYGNING_NR), QStringList{"      100"})
        << "that building's lease objects only";

    // Typed with real keys, since the test also asks where the focus is afterwards.
    entry->setFocus();
    entry->selectAll();
    QTest::keyClicks(entry, "999");
    QTest::keyClick(entry, Qt::Key_Return);
    settle();
    EXPECT_EQ(chooserCalls, 1) << "the buildings opened to choose from";
    EXPECT_EQ(entry->text().trimmed(), "999");
    EXPECT_TRUE(entry->hasFocus());
    list->closeButton()->click();
    // Closing the list lets the coroutine go on, and it writes to chosen and done. The test
    // mustn't return before that has happened.
    test::settleUntil([&] { return done; });
    EXPECT_FALSE(chosen.has_value());
}

// The tenant selection's e-mail button is there for every tenant: without an address it opens a new message
// to nobody yet.
TEST_F(TenantsTest, TheTenantSelectionsMailButtonIsAlwaysEnabled)
{
    auto ctx = newContext();
    ui::call(ctx, lease::SelectLeietakere, ui::Select);
    settle();
    auto* list = test::shownWindow<ui::BrowseWindow>("SelectLeietakere");
    ASSERT_NE(list, nullptr);
    auto* mail = withTip<QPushButton>(list, "Send E-mail til leietaker");
    ASSERT_NE(mail, nullptr);
    list->locate("T1");
    ASSERT_EQ(list->currentRecord()->text(L_T::LEIETAKER_NR), "T1");
    EXPECT_TRUE(mail->isEnabled());
    list->locate("T3");
    ASSERT_EQ(list->currentRecord()->text(L_T::LEIETAKER_NR), "T3");
    EXPECT_TRUE(mail->isEnabled()) << "no address";
    // The address is taken down by the desktop of the fixture, where the test can read it.
    mail->click();
    EXPECT_EQ(desktop.addresses(), QStringList{"mailto:"});
}

TEST_F(TenantsTest, InViewModeNoFormOpensAndTheUpdateIsCancelled)
{
    // Any call fails the test, but it still answers, so that a caller isn't left waiting.
    ui::registerProcedure(lease::ids::FormLeietakere, [](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
        ADD_FAILURE() << "no form opens in view mode";
        c->answer(ui::Completed);
        co_return;
    });
    ui::ProcedureWindow* w = openTenants(ui::View);
    ASSERT_NE(w, nullptr);
    ui::BrowseWindow* tenants = w->findChild<ui::Sheet*>()->master();
    tenants->setCurrentRow(0);
    // Calls the change directly as well as by the buttons below. View mode must hold for both ways
    // in.
    tenants->changeRecord();
    settle();
    for (QPushButton* b : {tenants->insertButton(), tenants->changeButton(), tenants->deleteButton()})
        b->click();
    settle();
    EXPECT_EQ(test::shownWindow<ui::FormWindow>("FormLeietakere"), nullptr);
}

TEST_F(TenantsTest, TheLeaseSelectionAsALookupKeepsItsCallersFiles)
{
    // A second dataset in directories of its own. Its only lease is number 5 of 2020, which the
    // fixture's dataset doesn't have, so the rows listed tell which one was read.
    test::TempDataset other;
    auto caller = ui::Context::create();
    caller->data().Sett_filnavn(
        {other.dataDir(), other.commonDir(), other.invoiceDir(), other.assignmentDir(), other.programDir()});
    data::FileManager& f = caller->data().file(Tables::Leieavtale);
    f.record().clear();
    f.record().set(L_A::AAR, "2020");
    f.record().set(L_A::AVTALE_NR, 5);
    f.record().set(L_A::AVTALETYPE, "Utleie");
    ASSERT_EQ(f.writeInsert(f.record(), true), data::Result::Ok);
    // With the shared limits open, the two lists can differ only by the dataset they read.
    shell::glo().Avtale_status = QStringLiteral("Alle");
    shell::glo().Avtaletype = QStringLiteral("Alle");
    shell::glo().Avtaledato_filter = 0;
    ui::call(caller, lease::SelectLeieavtaler, ui::Select);
    settle();
    auto* list = test::shownWindow<ui::BrowseWindow>("SelectLeieavtaler");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(column(list, L_A::AVTALE_NR), QStringList{"5"}) << "a lookup reads its caller's dataset";
    // Closed first, as the second list has the same name and would be looked up by it.
    closeWindows();
    // Started in a context of its own, it reads the current one.
    list = openWindow<ui::BrowseWindow>(lease::SelectLeieavtaler, "SelectLeieavtaler");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(column(list, L_A::AVTALE_NR), (QStringList{"70000", "70001", "70002"}));
}

TEST_F(TenantsTest, EnterInAFilterFiltersAndChoosesNothing)
{
    shell::glo().Avtale_status = QStringLiteral("Alle");
    shell::glo().Avtaletype = QStringLiteral("Alle");
    shell::glo().Avtaledato_filter = 0;
    for (const char* procedure : {"SelectLeieavtaler", "SelectLeietakere"}) {
        SCOPED_TRACE(procedure);
        auto ctx = newContext();
        const bool leases = QString::fromUtf8(procedure) == u"SelectLeieavtaler";
        // The two procedures are of different types, so each is wrapped in a Callee to give the
        // choice one type.
        ui::call(ctx, leases ? ui::Callee(lease::SelectLeieavtaler) : ui::Callee(lease::SelectLeietakere),
                 ui::Select);
        settle();
        auto* list = test::shownWindow<ui::BrowseWindow>(procedure);
        ASSERT_NE(list, nullptr);
        // Keys and focus only work as for a user while the window is the active one.
        QApplication::setActiveWindow(list);
        // The lease selection has a filter entry of its own, found by name; the tenant selection
        // uses the list's built-in one.
        QLineEdit* filter = leases ? list->findChild<QLineEdit*>("filter") : list->filterEdit();
        ASSERT_NE(filter, nullptr);
        filter->setFocus();
        QTest::keyClicks(filter, "kafe");
        QTest::keyClick(filter, Qt::Key_Return);
        settle();
        EXPECT_TRUE(list->isVisible()) << "Enter in the filter chooses no row";
        // Both selections write the shared filter, unlike the tenant sheet, which keeps its filter
        // to itself.
        EXPECT_EQ(shell::glo().Filter.text(), "kafe");
        // "kafe" is in the name of T2 alone, and T2 has no leases: one tenant and no lease.
        EXPECT_EQ(list->model().rowCount(), leases ? 0 : 1);
        closeWindows();
        // Blanks the shared filter, so that the next list doesn't open already limited to "kafe".
        shell::glo().Filter = QString();
    }
}
