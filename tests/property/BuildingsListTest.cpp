/*
 * Tests the buildings window with its tabs, and the smaller list for selecting a building, against
 * rows stored for each test. Filters and settings live in the process-wide glo(), which a test
 * sets before it opens or reloads a window and which the fixture resets before and after each
 * test. Windows are opened through procedures and answer through their context, so callWith()
 * keeps the answer and the chosen building for the test. Forms are either the real ones,
 * registered by the test, or recorders that note what they were called with. Since windows and
 * answers arrive through the event loop, the tests wait with settleUntil() before they look.
 */
#include "property/BuildingsWindow.h"

#include "data/Fields.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/DateDialogs.h"
#include "platform/core/DayNumber.h"
#include "property/BuildingForm.h"
#include "property/Drawings.h"
#include "property/PropertyProcedures.h"
#include "property/core/DocumentFiles.h"
#include "property/core/PropertyProcedureIds.h"
#include "reports/core/ReportProcedureIds.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"
#include "tests/data/OtherStation.h"
#include "tests/support/ComingBack.h"
#include "tests/support/EventLoop.h"
#include "tests/support/SumsUnderColumns.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/Call.h"
#include "ui/DragIds.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"
#include "ui/Picture.h"
#include "ui/ProcedureRegistry.h"
#include "ui/RowLook.h"
#include "ui/Sheet.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>

using namespace eira;
using data::Record;
using property::BuildingsWindow;
using shell::glo;
using test::settleUntil;
using test::windowOf;

namespace {

// Finds a button by its exact tooltip among all descendants of the widget, or gives nullptr. Which
// widget is passed matters where two tabs have buttons alike: passing one tab's page keeps the
// search to that tab.
QToolButton* toolButtonWithTip(QWidget* in, const QString& tip)
{
    for (QToolButton* b : in->findChildren<QToolButton*>())
        if (b->toolTip() == tip)
            return b;
    return nullptr;
}

// Calls a procedure with a request as another window of the context would, keeping its answer.
QCoro::Task<> callWith(std::shared_ptr<ui::Context> c, ui::ProcedureFunction p, quint8 request,
                       std::optional<quint8>* answer, QString* chosen)
{
    const ui::Callee callee = p;
    // The coroutine is suspended here until the window answers. Both results are written after
    // that with no further suspension between them, so a test that sees the answer can read the
    // chosen number at once. The two pointers must stay valid until then; openWith() passes
    // members of the fixture.
    const quint8 a = co_await ui::call(c, callee, request);
    *answer = a;
    *chosen = c->record(Tables::Bygning).text(BYG::BYGNING_NR);
}

// The real forms a list or a drop opens one after another, each taken with OK as the user takes it: the
// record each opened on.
QList<Record> acceptForms(const QString& procedure, int count)
{
    // The result is shorter than count when a form fails to appear in time, so callers assert its
    // size before they index into it.
    QList<Record> opened;
    for (int i = 0; i < count; ++i) {
        ui::FormWindow* form = nullptr;
        if (!settleUntil([&] { return (form = windowOf<ui::FormWindow>(procedure)) != nullptr; }, 3000))
            break;
        // The record is copied before OK is clicked, because the form may store, clear or destroy
        // its own record as it closes.
        opened << form->record();
        // The QPointer turns null if the form is deleted while closing. Waiting until it is gone
        // or hidden keeps the next round from finding the same form again and recording it twice.
        const QPointer<ui::FormWindow> open(form);
        form->okButton()->click();
        settleUntil([&] { return !open || !open->isVisible(); });
    }
    return opened;
}
// A form of another library, which this program cannot open, recorded: what each call found in the record
// buffer.
struct RecordedForm {
    // Static, so the records pile up for as long as the program runs. The test that reads them
    // counts from one, and so needs the list to be empty when it starts.
    static inline QList<Record> seen;
    static inline quint8 answer = ui::Cancelled;
    static QCoro::Task<> run(std::shared_ptr<ui::Context> c, data::TableRef table)
    {
        // The buffer is copied at the moment of the call, before the answer goes back and the
        // caller can use the buffer for something else.
        seen << c->record(table);
        c->answer(answer);
        co_return;
    }
};
// A registered procedure gets nothing but the context, so this wrapper and the next one each fix
// the table whose buffer is to be recorded.
QCoro::Task<> recordLease(std::shared_ptr<ui::Context> c)
{
    return RecordedForm::run(std::move(c), Tables::Leieavtale);
}
QCoro::Task<> recordTenant(std::shared_ptr<ui::Context> c)
{
    return RecordedForm::run(std::move(c), Tables::Leietakere);
}

// The report selection, recorded: the report values it found.
QStringList reportValues;
QCoro::Task<> recordReport(std::shared_ptr<ui::Context> c)
{
    // The values are copied in a fixed order that the tests compare by position: category,
    // building, tenant, lease number. They are taken during the call, since the window may set the
    // globals differently afterwards.
    reportValues = {glo().Rapportkategori.text(), glo().Fra_bygning_nr.text(), glo().Fra_leietaker.text(),
                    QString::number(glo().Avtale_nr)};
    c->answer(ui::Completed);
    co_return;
}

// Gives each test fresh globals, short ways to store a building and open a window, and the members
// in which a called window's answer lands. Buildings are stored through the file manager, other
// rows through addRow().
class BuildingsListTest : public test::WindowFixture {
protected:
    BuildingsListTest() { glo() = shell::Globals(); }
    ~BuildingsListTest() override
    {
        // The windows close first, while the procedures and globals they may use are still in
        // place.
        closeWindows();
        // These three forms are registered by single tests. Putting an empty function in their
        // place keeps a real form from opening in a later test that did not ask for it.
        for (ui::ProcedureId id :
             {property::ids::FormBygning, property::ids::FormDokument, property::ids::FormTegning})
            ui::registerProcedure(id, {});
        glo() = shell::Globals();
    }

    // Stores one building with the given number, which must already be padded to nine characters,
    // and any further values. A failed insert ends only this helper, as ASSERT does in a function
    // of its own; the test is marked as failed but runs on.
    void building(const QString& nr, std::initializer_list<std::pair<data::FieldRef, QVariant>> values = {})
    {
        auto c = newContext();
        data::FileManager& file = c->data().file(Tables::Bygning);
        // The record is primed before any field is set, and the insert comes last, so that it
        // stores exactly the fields given here on top of a primed record.
        file.prime();
        file.record().set(BYG::BYGNING_NR, nr);
        for (const auto& [field, value] : values)
            file.record().set(field, value);
        ASSERT_EQ(file.insert(), data::Result::Ok);
    }

    BuildingsWindow* open()
    {
        return openWindow<BuildingsWindow>(property::BrowBygninger, QStringLiteral("BrowBygninger"));
    }

    // Opens a window with a request as a caller of the same context would.
    template <class W> W* openWith(ui::ProcedureFunction p, quint8 request, const QString& name)
    {
        // The lambda keeps a pointer to the fixture, and the answer is written through it when the
        // window closes. The test must therefore wait for the answer before it reuses the members.
        return openWindow<W>(
            [this, p, request](std::shared_ptr<ui::Context> c) {
                return callWith(std::move(c), p, request, &answer, &chosen);
            },
            name);
    }

    // Gives the building numbers of all rows without their blanks, so "      100" is compared as
    // "100". It loads the remaining pages as a side effect, after which an index in the result is
    // also a valid row of the list.
    static QStringList numbers(ui::BrowseWindow* list)
    {
        QStringList out;
        ui::KeyListModel& m = list->model();
        // The model holds only the pages fetched so far, so its row count is not the number of
        // matching buildings until nothing more can be fetched.
        while (m.canFetchMore({}))
            m.fetchMore({});
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.recordAt(r).text(BYG::BYGNING_NR).trimmed();
        return out;
    }
    // Gives a cell as text for the wanted role. An invalid index yields an empty string, so a
    // missing row shows up as a failed comparison.
    static QString cell(ui::BrowseWindow* list, int row, int column, int role = Qt::DisplayRole)
    {
        return list->model().index(row, column).data(role).toString();
    }

    // Empty until the called window has answered. A test that opens a second window must reset it
    // first, or its wait would end at once on the earlier answer.
    std::optional<quint8> answer;
    QString chosen;
};

TEST_F(BuildingsListTest, OwnershipFreeTextAndTenantFiltersNarrowRowsAndTotals)
{
    // The four buildings differ in which area they have: 100 and 200 have a gross area, 300 and
    // 400 only BRK_AREAL. That decides which label the sum gets.
    building("      100",
             {{BYG::EIERFORHOLD, "Eid"}, {BYG::ADRESSE1, "Storgata 5"}, {BYG::BRUTTOAREAL, 100.0}});
    building("      200", {{BYG::EIERFORHOLD, "Leid"},
                           {BYG::BYGGNAVN, "Lager 100%"},
                           {BYG::BRUTTOAREAL, 50.0},
                           {BYG::OPPVARMET_AREAL, 40.0}});
    // No ownership is set here, so this is the one row that a blank ownership finds. Its name
    // holds "100" without a percent sign, so it would turn up too if the sign in "100%" were taken
    // as a wildcard.
    building("      300", {{BYG::BYGGNAVN, "Lager 1000"}, {BYG::BRK_AREAL, 80.0}});
    building("      400",
             {{BYG::EIERFORHOLD, "Leid"}, {BYG::BYGGNAVN, "Verksted_A"}, {BYG::BRK_AREAL, 20.0}});
    addRow(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"}, {L_T::NAVN, "Leietaker En"}});
    addRow(Tables::Leieavtale, {{L_A::AAR, "2024"},
                                {L_A::AVTALE_NR, 1},
                                {L_A::LEIETAKER_NR, "T1"},
                                {L_A::AVTALE_STATUS, "Avsluttet"}});
    // Building 400 is leased only in its part "A" and building 100 as a whole, under a lease that
    // has ended. This list counts both for the tenant, which is a wider test than the one of the
    // selection list further down.
    addRow(Tables::Leieavtale_bygning,
           {{L_B::AAR, "2024"}, {L_B::AVTALE_NR, 1}, {L_B::BYGNING_NR, "      400"}, {L_B::DEL, "A"}});
    addRow(Tables::Leieavtale_bygning,
           {{L_B::AAR, "2024"}, {L_B::AVTALE_NR, 1}, {L_B::BYGNING_NR, "      100"}});

    BuildingsWindow* w = open();
    ASSERT_NE(w, nullptr);
    ui::BrowseWindow* list = w->buildings();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Bygninger"));
    EXPECT_EQ(numbers(list), QStringList({"100", "200", "300", "400"}));
    EXPECT_EQ(w->areaLabel()->text(), QStringLiteral("Sum:"));
    // 100 + 50 from the gross areas of buildings 100 and 200; the other two add nothing to it.
    EXPECT_EQ(w->areaValue()->text(), QStringLiteral("150,0"));
    EXPECT_EQ(w->heatedValue()->text(), QStringLiteral("40,0"));
    EXPECT_EQ(w->context().caller, QStringLiteral("BrowBygninger"));

    // The sum is of gross areas as long as a listed building has one, and otherwise of BRK_AREAL
    // under the label "Sum bruksareal:". Ownership "Leid" lists 200 and 400 and shows 50,0 from
    // the gross area of 200 alone, without the 20 of building 400. With the filter "d_a" only 400
    // is left, so the label changes and 20,0 is shown. A list without rows shows an empty sum, not
    // zero.
    const struct {
        const char* ownership;
        const char* filter;
        const char* tenant;
        QStringList rows;
        const char* label;
        const char* area;
    } cases[] = {
        {"Leid", "", "", {"200", "400"}, "Sum:", "50,0"},
        {"", "", "", {"300"}, "Sum bruksareal:", "80,0"}, // blank ownership lists only blank ones
        {"Alle", "gata", "", {"100"}, "Sum:", "100,0"},   // any letter case, any text field
        {"Alle", "100%", "", {"200"}, "Sum:", "50,0"},    // a '%' matches itself, no wildcard
        {"Alle", "d_a", "", {"400"}, "Sum bruksareal:", "20,0"},
        {"Alle", "'; DROP", "", {}, "Sum:", ""},
        {"Alle", "", "T1", {"100", "400"}, "Sum:", "100,0"}, // any lease object of the tenant, any status
        {"Leid", "", "T1", {"400"}, "Sum bruksareal:", "20,0"},
        {"Alle", "", "T9", {}, "Sum:", ""},
    };
    for (const auto& c : cases) {
        // Ownership and tenant come from the globals and the free text from the edit field. All
        // three are set before the one reload, so no case is mixed with the filters of the one
        // before.
        glo().Eierforhold = QString::fromUtf8(c.ownership);
        glo().Fra_leietaker = QString::fromUtf8(c.tenant);
        list->filterEdit()->setText(QString::fromUtf8(c.filter));
        w->reload();
        EXPECT_EQ(numbers(list), c.rows) << c.ownership << "|" << c.filter << "|" << c.tenant;
        EXPECT_EQ(w->areaLabel()->text(), QString::fromUtf8(c.label)) << c.filter << c.tenant;
        EXPECT_EQ(w->areaValue()->text(), QString::fromUtf8(c.area)) << c.filter << c.tenant;
    }
    glo().Fra_leietaker = QStringLiteral("T1");
    w->reload();
    EXPECT_EQ(w->buildings()->parentWidget()->findChild<QLabel*>(QStringLiteral("navn"))->text(),
              QStringLiteral("Leietaker En"));
    // There is no tenant T9, so the name must become empty; the name of T1 from the previous
    // reload may not stay behind.
    glo().Fra_leietaker = QStringLiteral("T9");
    w->reload();
    EXPECT_EQ(w->buildings()->parentWidget()->findChild<QLabel*>(QStringLiteral("navn"))->text(), QString());
}

// Stores 260 buildings, more than the first page holds, so a sum taken from the loaded rows would
// come out too small.
TEST_F(BuildingsListTest, TotalsCoverTheWholeFilteredRangeNotOnlyThePageShown)
{
    auto c = newContext();
    data::FileManager& file = c->data().file(Tables::Bygning);
    for (int i = 1; i <= 260; ++i) {
        file.prime();
        // Padding makes the text keys sort as numbers do: "        2" comes before "       10",
        // whereas "2" would come after "10".
        file.record().set(BYG::BYGNING_NR, QString::number(i).rightJustified(9));
        file.record().set(BYG::BYGGNAVN, i % 2 ? QStringLiteral("Odde") : QStringLiteral("Jevn"));
        file.record().set(BYG::BRUTTOAREAL, 10.0);
        file.record().set(BYG::OPPVARMET_AREAL, 1.5);
        ASSERT_EQ(file.insert(), data::Result::Ok);
    }
    BuildingsWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_LT(w->buildings()->model().rowCount(), 260); // a page, not the table
    // Keeps only digits and the decimal comma, so that the comparison does not depend on what
    // separates the thousands or follows the number.
    const auto digits = [](QLabel* l) { return l->text().remove(QRegularExpression("[^0-9,]")); };
    EXPECT_EQ(digits(w->areaValue()), QStringLiteral("2600,0"));
    // Half of the 260 buildings are odd, so the filter leaves 130: 130 x 10 = 1300 gross and 130 x
    // 1.5 = 195 heated. The lower-case text also has to match "Odde".
    w->buildings()->filterEdit()->setText(QStringLiteral("odde"));
    w->reload();
    EXPECT_EQ(digits(w->areaValue()), QStringLiteral("1300,0"));
    EXPECT_EQ(digits(w->heatedValue()), QStringLiteral("195,0"));
    // Every second row is light green.
    EXPECT_TRUE(w->buildings()->table()->alternatingRowColors());
    EXPECT_EQ(w->buildings()->table()->palette().color(QPalette::AlternateBase), QColor(225, 255, 225));
}

// The sums stand under the columns they add up, after one "Sum:", in the buildings list and on its rooms tab;
// the heated area under "Oppvarmet", the line below the net area, with its own label.
TEST_F(BuildingsListTest, TheSumsStandUnderTheColumnsTheyAddUp)
{
    building("      100", {{BYG::BRUTTOAREAL, 100.0}, {BYG::OPPVARMET_AREAL, 80.0}});
    addRow(Tables::Rom, {{ROM::BYGNING_NR, "      100"},
                         {ROM::ROM_NR, "101"},
                         {ROM::NETTO_AREAL, 20.0},
                         {ROM::BRUTTO_AREAL, 25.0}});
    BuildingsWindow* w = open();
    ASSERT_NE(w, nullptr);
    // Positions are compared below, so the window must be shown and its layout settled first;
    // before that the columns and labels do not have their final places.
    w->show();
    test::settle();
    // Several panels can exist, one for each group of sums, so the one that holds the wanted sum
    // is looked up. The cast gives the lambda the same return type on both paths.
    const auto panelOf = [w](const char* label) {
        for (ui::TotalsPanel* panel : w->findChildren<ui::TotalsPanel*>())
            if (panel->has(QString::fromUtf8(label)))
                return panel;
        return static_cast<ui::TotalsPanel*>(nullptr);
    };
    // Each sum is addressed by its own key, which may differ from the text on screen: "Sum areal:"
    // is shown as "Sum:", and on the rooms tab the sums after the first have an empty label. The
    // headings are the full two-line column titles and must match exactly, line break included.
    const struct {
        const char* tab;
        const char* label;
        const char* heading;
        const char* shows; // its label
        const char* value;
    } sums[] = {
        {"Bygninger", "Sum areal:", "Bruttoareal\nBruksareal", "Sum:", "100,0"},
        {"Bygninger", "Sum oppvarmet areal:", "Nettoareal\nOppvarmet", "Sum oppvarmet areal:", "80,0"},
        {"Rom", "Sum brutto:", "Bruttoareal", "Sum:", "25,0"},
        {"Rom", "Sum netto:", "Nettoareal", "", "20,0"},
        {"Rom", "Sum nto leieareal:", "Nto leieareal", "", "20,0"},
    };
    for (const auto& s : sums) {
        SCOPED_TRACE(s.label);
        // The tab is brought to the front before its panel is measured, since the pages behind it
        // need not have been laid out.
        pickTab(w, QString::fromUtf8(s.tab));
        ui::TotalsPanel* panel = panelOf(s.label);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(test::standsUnder(panel, QString::fromUtf8(s.label), w->list(QString::fromUtf8(s.tab)),
                                      QString::fromUtf8(s.heading)));
        EXPECT_EQ(panel->labelOf(QString::fromUtf8(s.label))->text(), QString::fromUtf8(s.shows));
        EXPECT_EQ(panel->shown(QString::fromUtf8(s.label)), QString::fromUtf8(s.value));
    }
}

TEST_F(BuildingsListTest, SelectModeChoosesOrCancelsAndLukkAnswersByMode)
{
    building("      100", {{BYG::BYGGNAVN, "Rådhuset"}});
    building("      200", {{BYG::BYGGNAVN, "Skolen"}});

    BuildingsWindow* w = openWith<BuildingsWindow>(property::BrowBygninger, ui::Select, "BrowBygninger");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->mode(), ui::Select);
    // The shared pointer keeps the context alive after the window has closed, so that its caller
    // can be checked at the end.
    const auto context = w->contextPointer();
    w->buildings()->setCurrentRow(1);
    press(w, QStringLiteral("&Velg"));
    ASSERT_TRUE(settleUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, ui::Completed);
    // The number comes from the building's buffer in the shared context, with its blanks, and is
    // the key a caller can fetch with.
    EXPECT_EQ(chosen, QStringLiteral("      200"));
    // While the window is open, caller holds its name; it has to be empty again once the window
    // has answered.
    EXPECT_TRUE(context->caller.isEmpty());

    // Closing without a choice means a cancel only when the caller asked for a selection. Opened
    // with no request or just to view, the window has done its work when it is closed, and answers
    // Completed.
    const struct {
        quint8 request;
        quint8 answer;
    } closes[] = {{ui::Select, ui::Cancelled}, {ui::NoRequest, ui::Completed}, {ui::View, ui::Completed}};
    for (const auto& c : closes) {
        // Without the reset the wait below would be satisfied by the answer of the window before,
        // and the comparison would be made too early.
        answer.reset();
        BuildingsWindow* again =
            openWith<BuildingsWindow>(property::BrowBygninger, c.request, "BrowBygninger");
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->buildings()->selectButton() != nullptr, c.request == ui::Select);
        again->closeButton()->click();
        ASSERT_TRUE(settleUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, c.answer) << int(c.request);
    }
}

TEST_F(BuildingsListTest, ViewModeOpensNoFormAndTheFormIsCalledOtherwise)
{
    building("      100");
    // The real form is registered before the view window opens, so that its absence below comes
    // from the mode and not from a form that could not be opened.
    ui::registerProcedure(property::ids::FormBygning, property::FormBygning);
    BuildingsWindow* w = openWith<BuildingsWindow>(property::BrowBygninger, ui::View, "BrowBygninger");
    ASSERT_NE(w, nullptr);
    for (const char* b : {"&Ny", "&Endre", "&Slett"})
        press(w->buildings(), QString::fromUtf8(b));
    settleUntil([] { return true; });
    EXPECT_EQ(windowOf<ui::FormWindow>("FormBygning"), nullptr);
    EXPECT_FALSE(w->roomToggle(1)->isEnabled());
    EXPECT_FALSE(w->updateBuildingButton()->isEnabled());
    // Both windows have the same name, so the viewing one is closed before the normal one is
    // opened and looked for.
    w->close();
    settleUntil([] { return true; });

    BuildingsWindow* normal = open();
    ASSERT_NE(normal, nullptr);
    press(normal->buildings(), QStringLiteral("&Endre"));
    auto* form = windowOf<ui::FormWindow>("FormBygning");
    ASSERT_NE(form, nullptr);
    // The button decides the request, and the highlighted building is already in the form's record
    // when it opens.
    EXPECT_EQ(form->request(), ui::Change);
    EXPECT_EQ(form->record().text(BYG::BYGNING_NR), QStringLiteral("      100"));
    form->cancelButton()->click();
    // Forms of later libraries leave their lists for looking only.
    EXPECT_FALSE(normal->list(QStringLiteral("Tilstand"))->insertButton()->isEnabled());
    EXPECT_FALSE(normal->printButton()->isEnabled());
}

// Building 100 is leased to T1 only in its part A, building 200 as a whole and 300 not at all. The
// selection list takes the tenant's whole buildings only, where the buildings window would list
// 100 and 200.
TEST_F(BuildingsListTest, SelectionUsesTheStrictTenantTestAndTheSharedFilter)
{
    building("      100", {{BYG::BYGGNAVN, "Del A leid"}});
    building("      200", {{BYG::BYGGNAVN, "Hele leid"}});
    building("      300", {{BYG::BYGGNAVN, "Ikke leid"}});
    addRow(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"}, {L_T::NAVN, "Leietaker En"}});
    addRow(Tables::Leieavtale, {{L_A::AAR, "2024"}, {L_A::AVTALE_NR, 1}, {L_A::LEIETAKER_NR, "T1"}});
    addRow(Tables::Leieavtale_bygning,
           {{L_B::AAR, "2024"}, {L_B::AVTALE_NR, 1}, {L_B::BYGNING_NR, "      100"}, {L_B::DEL, "A"}});
    addRow(Tables::Leieavtale_bygning,
           {{L_B::AAR, "2024"}, {L_B::AVTALE_NR, 1}, {L_B::BYGNING_NR, "      200"}});
    glo().Fra_leietaker = QStringLiteral("T1");

    auto* select = openWith<ui::BrowseWindow>(property::SelectBygninger, ui::Select, "SelectBygninger");
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(numbers(select), QStringList({"200"})); // a part of building 100 does not count here
    EXPECT_EQ(select->findChild<QLabel*>(QStringLiteral("navn"))->text(), QStringLiteral("Leietaker En"));
    EXPECT_EQ(select->table()->palette().color(QPalette::AlternateBase), QColor(236, 255, 217));

    // The filter text is the shared one: it stays for the next list that uses it.
    glo().Fra_leietaker = QString();
    select->filterEdit()->setText(QStringLiteral("ikke"));
    // Setting the text from code does not emit returnPressed, so the test sends the signal that
    // the Enter key would. Only then is the text put into the shared filter and the list narrowed.
    emit select->filterEdit()->returnPressed();
    EXPECT_EQ(glo().Filter.text(), QStringLiteral("ikke"));
    EXPECT_EQ(numbers(select), QStringList({"300"}));
    select->closeButton()->click();
    ASSERT_TRUE(settleUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, ui::Cancelled);

    answer.reset();
    select = openWith<ui::BrowseWindow>(property::SelectBygninger, ui::Select, "SelectBygninger");
    ASSERT_NE(select, nullptr);
    // The second window starts from the filter left in the globals, so building 300 is its only
    // row and the one that "&Velg" takes.
    EXPECT_EQ(select->filterEdit()->text(), QStringLiteral("ikke"));
    press(select, QStringLiteral("&Velg"));
    ASSERT_TRUE(settleUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, ui::Completed);
    EXPECT_EQ(chosen, QStringLiteral("      300"));
}

// Follows one set of rooms through the whole tab: their share let, the icons, the sums, the filter
// for free rooms, the switches and at last the update of the building. The steps build on one
// another, as later expected values depend on the room changed before.
TEST_F(BuildingsListTest, RoomsShowTheirLetStateTotalsAndToggleWithinTheRights)
{
    building("      100", {{BYG::UTLEIBART_AREAL_BRUTTO, 1000.0}});
    // The net areas add up to 20 + 30 + 40 + 10 = 100. Without room 104, which is not rentable, 90
    // is left for the net lease area.
    const struct {
        const char* nr;
        double net;
        int notRentable;
    } rooms[] = {{"101", 20, 0}, {"102", 30, 0}, {"103", 40, 0}, {"104", 10, 1}};
    for (const auto& r : rooms)
        addRow(Tables::Rom, {{ROM::BYGNING_NR, "      100"},
                             {ROM::ROM_NR, r.nr},
                             {ROM::NETTO_AREAL, r.net},
                             {ROM::BRUTTO_AREAL, r.net + 5},
                             {ROM::IKKE_UTLEIBART, r.notRentable},
                             {ROM::IKKE_NETTO_AREAL, r.notRentable},
                             {ROM::OPPVARMET_AREAL, 1},
                             {ROM::OPPVARMINGS_MAATE, "Fjernvarme"}});
    // Two running leases share room 101, so its share has to be summed over leases and not read
    // from one row.
    addRow(Tables::Leieavtale, {{L_A::AAR, "2024"}, {L_A::AVTALE_NR, 1}, {L_A::AVTALE_STATUS, "Løpende"}});
    addRow(Tables::Leieavtale, {{L_A::AAR, "2024"}, {L_A::AVTALE_NR, 2}, {L_A::AVTALE_STATUS, "Løpende"}});
    // Room 101 is let 60 + 40 = 100 percent and counts as let whole. Room 102 is let 60 percent
    // and counts as partly let. Room 103 has no lease, and neither has 104.
    const struct {
        int lease;
        const char* room;
        double share;
    } lets[] = {{1, "101", 60}, {2, "101", 40}, {1, "102", 60}};
    for (const auto& l : lets)
        addRow(Tables::Leieavtale_rom, {{L_R::AAR, "2024"},
                                        {L_R::AVTALE_NR, l.lease},
                                        {L_R::BYGNING_NR, "      100"},
                                        {L_R::ROM_NR, l.room},
                                        {L_R::LEIETAKERS_ANDEL, l.share}});
    // "Alle" and the date 0 switch off the filters on lease status and date, so that both leases
    // count.
    glo().Avtale_status = QStringLiteral("Alle");
    glo().Avtaledato_filter = 0;

    BuildingsWindow* w = open();
    ASSERT_NE(w, nullptr);
    pickTab(w, QStringLiteral("Rom"));
    ui::BrowseWindow* list = w->list(QStringLiteral("Rom"));
    ASSERT_EQ(list->model().rowCount(), 4);
    EXPECT_EQ(cell(list, 0, 5), QStringLiteral("100,0"));
    // QIcon has no comparison of its own, so the icons are drawn at the same size and compared as
    // images.
    const auto iconOf = [&](int row) {
        return list->model().index(row, 6).data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage();
    };
    // The list's description names its icon set, and the indexes below are places in that set,
    // counted from zero. A change in the order of the set changes what these lines compare.
    const QList<QIcon> icons = ui::Icons::list(list->desc().icons);
    EXPECT_EQ(iconOf(0), icons[5].pixmap(16).toImage()); // let whole: red point
    EXPECT_EQ(iconOf(1), icons[7].pixmap(16).toImage()); // partly let: half red
    EXPECT_EQ(iconOf(2), icons[4].pixmap(16).toImage()); // free: green
    EXPECT_EQ(iconOf(3), icons[0].pixmap(16).toImage()); // not rentable: blank
    EXPECT_EQ(w->shown(QStringLiteral("Antall rom:")), QStringLiteral("4"));
    EXPECT_EQ(w->shown(QStringLiteral("Sum netto:")), QStringLiteral("100,0"));
    EXPECT_EQ(w->shown(QStringLiteral("Sum nto leieareal:")), QStringLiteral("90,0"));

    // Free rooms only.
    glo().Kun_ledige_rom = 1;
    w->reload();
    EXPECT_EQ(list->model().rowCount(), 2);
    EXPECT_EQ(w->shown(QStringLiteral("Antall rom:")), QStringLiteral("2"));
    glo().Kun_ledige_rom = 0;
    w->reload();

    // "utleibart" on room 103 writes it back; "nettoareal" on a room that is not rentable is refused.
    list->setCurrentRow(2);
    // Row 2 is room 103. The switch shows "utleibart" but the field stores the opposite, so
    // switching it off writes 1. A room taken out of letting this way also loses its heated area
    // and its kind of heating, both of which were set above.
    w->roomToggle(1)->click();
    settleUntil([] { return true; });
    // The rows are read back from the table in key order, which matches the order of the list, so
    // index 2 is room 103 again.
    auto stored = storedRows(Tables::Rom, ROM::ROM_KEY1);
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[2].number(ROM::IKKE_UTLEIBART), 1);
    EXPECT_EQ(stored[2].number(ROM::OPPVARMET_AREAL), 0);
    EXPECT_TRUE(stored[2].text(ROM::OPPVARMINGS_MAATE).isEmpty());
    // Room 104 is not rentable, so the switch for "nettoareal" asks one question or gives one
    // message, and the stored value stays 1.
    list->setCurrentRow(3);
    w->roomToggle(2)->click();
    EXPECT_EQ(messages.asked().size(), 1u);
    EXPECT_EQ(storedRows(Tables::Rom, ROM::ROM_KEY1)[3].number(ROM::IKKE_NETTO_AREAL), 1);

    // "Oppdater bygning" writes the building's sums.
    w->updateBuildingButton()->click();
    settleUntil([] { return true; });
    // The sum is 20 + 30 + 40 + 10 = 100, so rooms that are not rentable still count in the net
    // area of the building. Switching room 103 off above does not change it.
    EXPECT_EQ(storedRows(Tables::Bygning, BYG::BYGNING_KEY1)[0].value(BYG::NETTOAREAL).toDouble(), 100.0);
}

// With right 1 to both rooms and buildings, the three switches and the button that updates the
// building must be disabled although a room is highlighted.
TEST_F(BuildingsListTest, RoomTogglesNeedTheRightToChangeRooms)
{
    building("      100");
    addRow(Tables::Rom, {{ROM::BYGNING_NR, "      100"}, {ROM::ROM_NR, "101"}});
    setRights(QStringLiteral("Rom"), 1);
    setRights(QStringLiteral("Bygning"), 1);
    BuildingsWindow* w = open();
    ASSERT_NE(w, nullptr);
    pickTab(w, QStringLiteral("Rom"));
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(w->roomToggle(n)->isEnabled());
    EXPECT_FALSE(w->updateBuildingButton()->isEnabled());
}

// With the rooms summed to the building on change, a room changed through its form or a switch gives the
// building its new areas, stored and shown in the buildings list, and the user stays on the room.
TEST_F(BuildingsListTest, AChangedRoomIsSummedIntoTheBuildingTheListShows)
{
    // Registers the real procedures, since the room form must store the room itself for the
    // building to be summed.
    property::registerPropertyProcedures();
    building("      100");
    for (const auto& [nr, net] : {std::pair{"101", 20.0}, std::pair{"102", 30.0}})
        addRow(Tables::Rom, {{ROM::BYGNING_NR, "      100"},
                             {ROM::ROM_NR, nr},
                             {ROM::NETTO_AREAL, net},
                             {ROM::BRUTTO_AREAL, net + 5}});
    // The setting is read while the test runs: the first two changes are made with it on, the last
    // one with it off.
    glo().Kalkuler_rom = 1;
    BuildingsWindow* w = open();
    ASSERT_NE(w, nullptr);
    pickTab(w, QStringLiteral("Rom"));
    ui::BrowseWindow* rooms = w->list(QStringLiteral("Rom"));
    // Reads the record that the list holds, not the table. Comparing both shows that the building
    // was stored and that its row in the list was read again.
    const auto shownBuilding = [w](data::FieldRef area) {
        return w->buildings()->currentRecord()->real(area);
    };

    rooms->setCurrentRow(1);
    rooms->changeButton()->click();
    ui::FormWindow* form = nullptr;
    ASSERT_TRUE(settleUntil([&] { return (form = windowOf<ui::FormWindow>("FormRom")) != nullptr; }));
    // The net area of room 102 goes from 30 to 50, so the building gets 20 + 50 = 70.
    test::typeInto(form->control<QLineEdit>(ROM::NETTO_AREAL), QStringLiteral("50"));
    form->okButton()->click();
    ASSERT_TRUE(settleUntil([] { return windowOf<ui::FormWindow>("FormRom") == nullptr; }));
    settleUntil([] { return true; });
    EXPECT_DOUBLE_EQ(storedRows(Tables::Bygning, BYG::BYGNING_KEY1)[0].real(BYG::NETTOAREAL), 70.0);
    EXPECT_DOUBLE_EQ(shownBuilding(BYG::NETTOAREAL), 70.0);

    // "utleibart" takes room 102 out of the rentable net area.
    rooms->setCurrentRow(1);
    // Room 102 no longer counts as rentable, so only the 20 of room 101 is left in the rentable
    // net area. The user's place is checked afterwards, because the reload of the building could
    // move the list off room 102.
    w->roomToggle(1)->click();
    settleUntil([] { return true; });
    EXPECT_DOUBLE_EQ(storedRows(Tables::Bygning, BYG::BYGNING_KEY1)[0].real(BYG::UTLEIBART_AREAL_NETTO),
                     20.0);
    EXPECT_DOUBLE_EQ(shownBuilding(BYG::UTLEIBART_AREAL_NETTO), 20.0);
    EXPECT_EQ(rooms->currentRecord()->text(ROM::ROM_NR), QStringLiteral("102"));

    // Without the setting a room's form leaves the building as it is.
    glo().Kalkuler_rom = 0;
    rooms->changeButton()->click();
    ASSERT_TRUE(settleUntil([&] { return (form = windowOf<ui::FormWindow>("FormRom")) != nullptr; }));
    // If the rooms were still summed, the building would now get 20 + 10 = 30. The stored 70 from
    // before shows that it was left alone.
    test::typeInto(form->control<QLineEdit>(ROM::NETTO_AREAL), QStringLiteral("10"));
    form->okButton()->click();
    ASSERT_TRUE(settleUntil([] { return windowOf<ui::FormWindow>("FormRom") == nullptr; }));
    EXPECT_DOUBLE_EQ(storedRows(Tables::Bygning, BYG::BYGNING_KEY1)[0].real(BYG::NETTOAREAL), 70.0);
}

// The leases of the highlighted room open their lease's and their tenant's forms.
TEST_F(BuildingsListTest, TheLeasesOfARoomOpenTheLeaseAndTheTenant)
{
    building("      100");
    addRow(Tables::Rom, {{ROM::BYGNING_NR, "      100"}, {ROM::ROM_NR, "101"}});
    addRow(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"}, {L_T::NAVN, "Leier"}});
    addRow(Tables::Leieavtale, {{L_A::AAR, "2024"},
                                {L_A::AVTALE_NR, 7},
                                {L_A::LEIETAKER_NR, "T1"},
                                {L_A::AVTALE_STATUS, "Løpende"}});
    addRow(Tables::Leieavtale_rom, {{L_R::AAR, "2024"},
                                    {L_R::AVTALE_NR, 7},
                                    {L_R::BYGNING_NR, "      100"},
                                    {L_R::ROM_NR, "101"},
                                    {L_R::LEIETAKERS_ANDEL, 100.0}});
    glo().Avtale_status = QStringLiteral("Alle");
    // The recorders stand in for the lease's and the tenant's forms, so the test can see which
    // record each button put into the buffer.
    ui::registerProcedure(lease::ids::FormLeieavtale, recordLease);
    ui::registerProcedure(lease::ids::FormLeietakere, recordTenant);
    BuildingsWindow* w = open();
    ASSERT_NE(w, nullptr);
    pickTab(w, QStringLiteral("Rom"));
    // The path names a list inside a tab: the leases of whichever room is highlighted on "Rom".
    ui::BrowseWindow* leases = w->list(QStringLiteral("Rom/Leieavtaler"));
    ASSERT_EQ(leases->model().rowCount(), 1);
    // Finds a button of this list by its text, or nullptr. The first one is asserted before its
    // tooltip is read.
    const auto button = [leases](const QString& text) {
        for (QPushButton* b : leases->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return static_cast<QPushButton*>(nullptr);
    };
    ASSERT_NE(button(QStringLiteral("Leieavtalen")), nullptr);
    EXPECT_EQ(button(QStringLiteral("Leieavtalen"))->toolTip(), QStringLiteral("Åpne skjema leieavtale"));
    EXPECT_EQ(button(QStringLiteral("Leietaker"))->toolTip(), QStringLiteral("Åpne skjema leietaker"));
    button(QStringLiteral("Leieavtalen"))->click();
    ASSERT_TRUE(settleUntil([] { return RecordedForm::seen.size() == 1; }));
    EXPECT_EQ(RecordedForm::seen[0].number(L_A::AVTALE_NR), 7);
    button(QStringLiteral("Leietaker"))->click();
    // The list of records is not cleared between the clicks, so the second call is the one that
    // brings it to two.
    ASSERT_TRUE(settleUntil([] { return RecordedForm::seen.size() == 2; }));
    // The highlighted row is a room's lease and holds no tenant name. Finding "Leier" in the
    // buffer means that the tenant was fetched by the number in the lease.
    EXPECT_EQ(RecordedForm::seen[1].text(L_T::NAVN), QStringLiteral("Leier"));
}

// Done conditions and measures are left out while "Skjul avsluttet" is ticked, on either tab, and shown
// when it is cleared; each row shows the proposal under its description.
TEST_F(BuildingsListTest, DoneConditionsAndMeasuresShowWhenTheirBoxIsCleared)
{
    building("      100");
    const qint32 today = platform::todayDayNumber();
    // Number 1 stays open with the date 0, and number 2 is done today. The same two numbers are
    // given to conditions and measures, so each list has one row of each kind.
    for (int nr : {1, 2}) {
        addRow(Tables::Tilstand, {{TIS::AAR, "2024"},
                                  {TIS::NUMMER, nr},
                                  {TIS::BYGNING_NR, "      100"},
                                  {TIS::KORT_BESKRIVELSE, "Lekkasje"},
                                  {TIS::FORSLAG_TILTAK, "Skift\ntaket"},
                                  {TIS::UTFORT_DATO, nr == 2 ? today : 0}});
        addRow(Tables::Tiltak, {{TIT::AAR, "2024"},
                                {TIT::NUMMER, nr},
                                {TIT::BYGNING_NR, "      100"},
                                {TIT::FORSLAG_TILTAK, "Mal veggen"},
                                {TIT::UTFORT_DATO, nr == 2 ? today : 0}});
    }
    addRow(Tables::Paalegg, {{P_L::PAALEGG_NR, 1},
                             {P_L::BYGNING_NR, "      100"},
                             {P_L::UTSTEDER, "Brannvesenet"},
                             {P_L::BESKRIVELSE, "Nødlys mangler"}});
    // The setting must be in place before the window opens, as both lists are checked without a
    // reload.
    glo().Skjul_avsluttet = 1;
    BuildingsWindow* w = open();
    ASSERT_NE(w, nullptr);
    // Brings the tab to the front and then gives its box, so calling it also changes which tab is
    // shown.
    const auto hideBox = [w](const QString& tab) {
        pickTab(w, tab);
        for (QCheckBox* b : w->list(tab)->parentWidget()->findChildren<QCheckBox*>())
            if (b->text() == QStringLiteral("Skjul avsluttet"))
                return b;
        return static_cast<QCheckBox*>(nullptr);
    };
    ui::BrowseWindow* conditions = w->list(QStringLiteral("Tilstand"));
    ui::BrowseWindow* measures = w->list(QStringLiteral("Tiltak"));
    EXPECT_EQ(conditions->model().rowCount(), 1);
    EXPECT_EQ(measures->model().rowCount(), 1);
    // The box on the measures is fetched first, so that "Tilstand" is the tab in front when its
    // box is clicked below.
    QCheckBox* onMeasures = hideBox(QStringLiteral("Tiltak"));
    QCheckBox* onConditions = hideBox(QStringLiteral("Tilstand"));
    ASSERT_NE(onConditions, nullptr);
    ASSERT_NE(onMeasures, nullptr);
    EXPECT_TRUE(onConditions->isChecked());
    onConditions->click();
    settleUntil([] { return true; });
    // The click changes the global setting, and both lists are read again with it, so the done row
    // appears on the tab behind as well.
    EXPECT_EQ(glo().Skjul_avsluttet, 0);
    EXPECT_EQ(conditions->model().rowCount(), 2);
    EXPECT_EQ(measures->model().rowCount(), 2);
    EXPECT_FALSE(onMeasures->isChecked()) << "one setting, shown alike on both tabs";

    // Each cell can have a second line of text, which the model gives under a role of its own. The
    // line break stored in the proposal becomes a blank there: "Skift\ntaket" is shown as "Skift
    // taket".
    const auto lower = [](ui::BrowseWindow* list, int column) {
        return list->model().index(0, column).data(ui::KeyListModel::LowerLineRole).toString();
    };
    EXPECT_EQ(conditions->desc().columns[3].header, QStringLiteral("Beskrivelse\nForslag tiltak"));
    EXPECT_EQ(lower(conditions, 3), QStringLiteral("Skift taket"));
    EXPECT_EQ(lower(measures, 2), QStringLiteral("Mal veggen"));
    ui::BrowseWindow* orders = w->list(QStringLiteral("Pålegg"));
    EXPECT_EQ(orders->desc().columns[2].header, QStringLiteral("Utsteder\nBeskrivelse"));
    EXPECT_EQ(lower(orders, 2), QStringLiteral("Nødlys mangler"));
    bool told = false;
    // The label is searched for on the whole page around the list, because it stands beside the
    // list and not inside it.
    for (QLabel* l : conditions->parentWidget()->findChildren<QLabel*>())
        told = told || l->text() == QStringLiteral("Obs! Ikke bestilte tilstander");
    EXPECT_TRUE(told);

    // The columns that stand aside are grey as a whole: the condition's priority, the measure's dates and
    // its estimate.
    const auto grey = [](ui::BrowseWindow* list, const char* header) {
        const auto& columns = list->desc().columns;
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c].header == QString::fromUtf8(header))
                return list->model().index(0, int(c)).data(Qt::ForegroundRole) ==
                       ui::greyText({}, Qt::ForegroundRole);
        // A title that matches no column fails the test here. Returning false alone would let the
        // last check below, which expects a column not to be grey, pass on a misspelt title.
        ADD_FAILURE() << "no column " << header;
        return false;
    };
    EXPECT_TRUE(grey(conditions, "P"));
    EXPECT_TRUE(grey(measures, "Tilbud dato\nUtført dato"));
    EXPECT_TRUE(grey(measures, "Kost.overslag"));
    EXPECT_FALSE(grey(measures, "Kort beskrivelse\nForslag tiltak"));
}

// Grey stands only where a list marks it: in the buildings list the net area and the gross/net factor, over
// second lines in the list's own colour; the second lines of the other groups as each list has them.
TEST_F(BuildingsListTest, GreyStandsOnlyWhereTheListsMarkIt)
{
    // No building is stored: the columns are judged from the list's description, so the test needs
    // no rows.
    BuildingsWindow* w = open();
    ASSERT_NE(w, nullptr);
    // firstGrey is for the first line of a cell, linesPlain for the second line being in the
    // list's own colour. The two are independent: "Nettoareal\nOppvarmet" is grey above and plain
    // below, while "Tilst.grad\nKons.grad" is the other way round.
    const struct {
        const char* tab;
        const char* header;
        bool firstGrey;
        bool linesPlain;
    } cases[] = {
        {"Bygninger", "Bygningens navn\nByggtype", false, true},
        {"Bygninger", "Adresse", false, true},
        {"Bygninger", "Bruttoareal\nBruksareal", false, true},
        {"Bygninger", "Nettoareal\nOppvarmet", true, true},
        {"Bygninger", "Utleibart\nRenholdt", false, true},
        {"Bygninger", "B/N\nB/N leie", true, true},
        {"Bygninger", "GAB nr.\nEiendommens navn", false, true},
        {"Serviceavtaler", "Avtale", false, true},
        {"Serviceavtaler", "Leverandør/avtaletekst", false, false},
        {"Tilstand", "År\nRom nr", false, false},
        {"Tilstand", "Meldt dato\nKost.overslag", false, true},
        {"Tiltak", "Tilst.grad\nKons.grad", false, false},
        {"Pålegg", "Mottatt dato\nFrist dato", false, false},
    };
    const QVariant grey = ui::greyText({}, Qt::ForegroundRole);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tab) + " / " + c.header);
        const ui::BrowseWindow* list = w->list(QString::fromUtf8(c.tab));
        ASSERT_NE(list, nullptr);
        const ui::Column* column = nullptr;
        // The pointer refers to the description kept by the list, so it stays valid as long as the
        // window is open. It remains null if no title matches, and the test stops there.
        for (const ui::Column& each : list->desc().columns)
            if (each.header == QString::fromUtf8(c.header))
                column = &each;
        ASSERT_NE(column, nullptr);
        // A column without a look function has no colour of its own and counts as not grey. The
        // look is asked with an empty record, which is enough for a colour that does not depend on
        // the row.
        EXPECT_EQ(column->look && column->look({}, Qt::ForegroundRole) == grey, c.firstGrey);
        EXPECT_EQ(!column->greyLines, c.linesPlain);
    }
}

// The texts of the tabs, and the documents with the icon of their file's kind and the comment of the one
// highlighted.
TEST_F(BuildingsListTest, TheTabsShowTheirTextsAndADocumentItsKindAndComment)
{
    building("      100");
    addRow(Tables::Dokumenter, {{DOK::AAR, "2024"},
                                {DOK::DOKUMENT_NR, 1},
                                {DOK::BYGNING_NR, "      100"},
                                {DOK::BESKRIVELSE, "Kontrakt"},
                                {DOK::FILNAVN, "C:\\Dok\\kontrakt.pdf"},
                                {DOK::KOMMENTAR, "Signert av begge"}});
    BuildingsWindow* w = open();
    ASSERT_NE(w, nullptr);
    // Collects the texts that would be seen on the tab if the window were shown. isVisibleTo()
    // takes account of labels hidden on purpose, whereas isVisible() would be false for everything
    // in a window not yet on screen.
    const auto labels = [w](const QString& tab) {
        QStringList out;
        for (QLabel* l : w->list(tab)->parentWidget()->findChildren<QLabel*>())
            if (l->isVisibleTo(w))
                out << l->text();
        return out;
    };
    pickTab(w, QStringLiteral("Rom"));
    EXPECT_EQ(w->list(QStringLiteral("Rom"))->filterEdit()->toolTip(), QStringLiteral("Filter på rom"));
    // The sums share one visible "Sum:", so the names of the single sums may not appear as labels
    // of their own.
    EXPECT_EQ(labels(QStringLiteral("Rom")).count(QStringLiteral("Sum:")), 1);
    for (const char* gone : {"Sum netto:", "Sum nto leieareal:", "Sum brutto:"})
        EXPECT_FALSE(labels(QStringLiteral("Rom")).contains(QString::fromUtf8(gone))) << gone;
    pickTab(w, QStringLiteral("Leieobjekter"));
    EXPECT_TRUE(labels(QStringLiteral("Leieobjekter")).contains(QStringLiteral("Arealfordeling:")));
    EXPECT_EQ(w->list(QStringLiteral("Leieobjekter"))->desc().columns.back().picture,
              QStringLiteral("@s200"));

    pickTab(w, QStringLiteral("Tegninger"));
    ui::BrowseWindow* drawings = w->list(QStringLiteral("Tegninger"));
    // Gives the left edge of a button in the coordinates of the list, so that buttons with
    // different parents can be compared. The checks below then read from left to right: change,
    // copy, delete.
    const auto x = [drawings](const char* text) {
        return test::buttonOf(drawings, text)->mapTo(drawings, QPoint()).x();
    };
    EXPECT_LT(x("&Endre"), x("Kopier"));
    EXPECT_LT(x("Kopier"), x("&Slette"));

    pickTab(w, QStringLiteral("Dokumenter"));
    ui::BrowseWindow* documents = w->list(QStringLiteral("Dokumenter"));
    ASSERT_EQ(documents->model().rowCount(), 1);
    const QList<QIcon> icons = ui::Icons::list(documents->desc().icons);
    const QImage shown =
        documents->model().index(0, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage();
    // The kind counts from 1 and the icon list from 0, hence the kind - 1 below. The check that it
    // is above 0 also keeps that index from becoming negative.
    const int kind = property::documentIcon(QStringLiteral("C:\\Dok\\kontrakt.pdf"));
    ASSERT_GT(kind, 0);
    EXPECT_EQ(shown, icons[kind - 1].pixmap(16).toImage());
    auto* comment = documents->parentWidget()->findChild<QPlainTextEdit*>();
    ASSERT_NE(comment, nullptr);
    // The comment belongs to the highlighted row and may be filled in a little after the tab is
    // shown, so the test waits for it before comparing.
    settleUntil([comment] { return !comment->toPlainText().isEmpty(); });
    EXPECT_EQ(comment->toPlainText(), QStringLiteral("Signert av begge"));
    EXPECT_EQ(comment->toolTip(), QStringLiteral("Eventuell kommentar"));
    EXPECT_TRUE(comment->isReadOnly());
}

// The document form opened from the building's tab: where it only shows the document (a delete), its comment
// is drawn as its other entries that can only be read, on the window's background; where it takes typing,
// as they do then.
TEST_F(BuildingsListTest, ADocumentsCommentLooksAsTheFormsOtherEntriesInEveryRequest)
{
    building("      100");
    addRow(Tables::Dokumenter, {{DOK::AAR, "2024"},
                                {DOK::DOKUMENT_NR, 1},
                                {DOK::BYGNING_NR, "      100"},
                                {DOK::BESKRIVELSE, "Kontrakt"},
                                {DOK::KOMMENTAR, "Signert"}});
    ui::registerProcedure(property::ids::FormDokument, property::FormDokument);
    BuildingsWindow* w = open();
    ASSERT_NE(w, nullptr);
    pickTab(w, QStringLiteral("Dokumenter"));
    ui::BrowseWindow* documents = w->list(QStringLiteral("Dokumenter"));
    ASSERT_TRUE(settleUntil([&] { return documents->model().rowCount() == 1; }));
    // The colour the user sees behind a control's text, away from the text and the frame.
    const auto behindText = [](QWidget* shown) {
        // The pixel is taken six from the right edge and halfway down. The texts "Signert" and
        // "Kontrakt" are short and start at the left, so they do not reach it.
        const QImage image = shown->grab().toImage();
        return image.pixelColor(image.width() - 6, image.height() / 2);
    };
    // The change and the delete use the same form on the same row. Only the request differs, and
    // with it whether the entries take typing.
    const struct {
        const char* button;
        const char* action;
        bool readOnly;
    } cases[] = {{"&Endre", "Posten vil bli endret", false}, {"&Slette", "Tast Ok for å slette", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        documents->setCurrentRow(0);
        press(documents, QString::fromUtf8(c.button));
        ui::FormWindow* form = nullptr;
        ASSERT_TRUE(
            settleUntil([&] { return (form = windowOf<ui::FormWindow>("FormDokument")) != nullptr; }));
        EXPECT_EQ(form->actionMessage()->text(), QString::fromUtf8(c.action));
        auto* comment = form->findChild<QPlainTextEdit*>();
        auto* description = form->control<QLineEdit>(DOK::BESKRIVELSE);
        ASSERT_NE(comment, nullptr);
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(comment->toPlainText(), "Signert");
        EXPECT_EQ(comment->isReadOnly(), c.readOnly);
        EXPECT_EQ(description->isReadOnly(), c.readOnly);
        // The text of a memo is drawn in its viewport, so that is what is grabbed; the widget
        // around it would add frame and scroll bars.
        const QColor memo = behindText(comment->viewport());
        EXPECT_EQ(memo, behindText(description)) << memo.name().toStdString();
        // Compares two truths, so it checks both directions: a form that only shows has the
        // window's colour behind the memo, and one that takes typing must have another.
        EXPECT_EQ(memo == form->palette().color(QPalette::Window), c.readOnly) << memo.name().toStdString();
        // Cancelling leaves the document as it was, so the delete still finds the row. The wait
        // keeps the next round from picking up the form that is closing.
        form->cancel();
        ASSERT_TRUE(settleUntil([] { return windowOf<ui::FormWindow>("FormDokument") == nullptr; }));
    }
}

// Drops files on two tabs and takes the resulting forms with OK, so the values are followed from
// the file name through the form into the list. The files need not exist, as only their names are
// used here.
TEST_F(BuildingsListTest, DroppedFilesBecomeOneRecordEachAndOnlyLocalFilesAreTaken)
{
    building("      100");
    ui::registerProcedure(property::ids::FormDokument, property::FormDokument);
    ui::registerProcedure(property::ids::FormTegning, property::FormTegning);
    // "Alle" lists drawings of every category, and is also what a dropped drawing gets as its
    // category while the filter stands there.
    glo().Tegning_kategori = QStringLiteral("Alle");
    BuildingsWindow* w = open();
    ASSERT_NE(w, nullptr);

    // A drop that holds anything but local files is refused whole, with a message.
    w->dropFiles(QStringLiteral("Tegninger"),
                 {QUrl::fromLocalFile("/srv/teg/Plan 1.etasje.dwg"), QUrl("https://example.com/x.dwg")});
    settleUntil([] { return true; });
    EXPECT_EQ(windowOf<ui::FormWindow>("FormTegning"), nullptr);
    // The first file was a local one and still no form opened for it: the drop is checked as a
    // whole before anything is done with it.
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_TRUE(messages.last().text.contains("https://example.com/x.dwg"));

    // Each file a drawing of its own through the real form, which keeps what the drop gave it.
    w->dropFiles(QStringLiteral("Tegninger"),
                 {QUrl::fromLocalFile("/srv/teg/Plan 1.etasje.dwg"), QUrl::fromLocalFile("/srv/teg/Snitt")});
    QList<Record> opened = acceptForms(QStringLiteral("FormTegning"), 2);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].text(TEG::FILNAVN), QStringLiteral("/srv/teg/Plan 1.etasje.dwg"));
    // The number is the file name without its folder up to the first dot, so "Plan 1.etasje.dwg"
    // gives "Plan 1". A name without a dot, such as "Snitt", is taken whole.
    EXPECT_EQ(opened[0].text(TEG::TEGNINGENS_NR), QStringLiteral("Plan 1"));
    EXPECT_EQ(opened[0].text(TEG::TEGNING_KATEGORI), QStringLiteral("Alle")); // as the filter stands
    EXPECT_EQ(opened[0].text(TEG::BYGNING_NR), QStringLiteral("      100"));
    EXPECT_EQ(opened[1].text(TEG::TEGNINGENS_NR), QStringLiteral("Snitt"));
    // The list must show both drawings without being told to reload, after the last form has
    // closed.
    ASSERT_TRUE(settleUntil([w] { return w->list(QStringLiteral("Tegninger"))->model().rowCount() == 2; }));

    // Filtered on a category, a dropped drawing and a new one ("Ny") are of it and stay in the list.
    glo().Tegning_kategori = QStringLiteral("Plan");
    w->dropFiles(QStringLiteral("Tegninger"), {QUrl::fromLocalFile("/srv/teg/a.dwg")});
    opened = acceptForms(QStringLiteral("FormTegning"), 1);
    ASSERT_EQ(opened.size(), 1);
    // A drawing with another category would be stored but vanish from the filtered list at once,
    // so the category and its description both follow the filter.
    EXPECT_EQ(opened[0].text(TEG::TEGNING_KATEGORI), QStringLiteral("Plan"));
    EXPECT_EQ(opened[0].text(TEG::TEGNING_BETEGNELSE), QStringLiteral("Plan"));
    // No stored drawing has this category yet. The earlier file named "Snitt" has it only as its
    // number, with the category "Alle", so the list must be empty before the new one and hold one
    // row after it.
    glo().Tegning_kategori = QStringLiteral("Snitt");
    ui::BrowseWindow* drawings = w->list(QStringLiteral("Tegninger"));
    // The global was changed from outside the window, so the list is read again before the button
    // is pressed.
    drawings->refresh();
    press(drawings, QStringLiteral("&Ny"));
    opened = acceptForms(QStringLiteral("FormTegning"), 1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].text(TEG::TEGNING_KATEGORI), QStringLiteral("Snitt"));
    EXPECT_EQ(opened[0].text(TEG::TEGNING_BETEGNELSE), QStringLiteral("Snitt"));
    ASSERT_TRUE(settleUntil([drawings] { return drawings->model().rowCount() == 1; }));
    EXPECT_EQ(drawings->model().recordAt(0).text(TEG::TEGNING_KATEGORI), QStringLiteral("Snitt"));

    // The other tab refuses a drop in the same way when its only file is not a local one.
    w->dropFiles(QStringLiteral("Dokumenter"), {QUrl("ftp://host/a.pdf")});
    settleUntil([] { return true; });
    EXPECT_EQ(windowOf<ui::FormWindow>("FormDokument"), nullptr);
    w->dropFiles(QStringLiteral("Dokumenter"), {QUrl::fromLocalFile("/d/Kontrakt.v2.pdf")});
    opened = acceptForms(QStringLiteral("FormDokument"), 1);
    ASSERT_EQ(opened.size(), 1);
    // The description is cut at the first dot as well, so "Kontrakt.v2.pdf" gives "Kontrakt" and
    // not "Kontrakt.v2".
    EXPECT_EQ(opened[0].text(DOK::BESKRIVELSE), QStringLiteral("Kontrakt"));
    EXPECT_EQ(opened[0].text(DOK::BYGNING_NR), QStringLiteral("      100"));
}

// Checks the lease objects of a building with their sums, and then the effect that printing has on
// the tenant filter. The order matters, because each print leaves the filter in a state that the
// next check looks at.
TEST_F(BuildingsListTest, LeaseObjectsShowColoursSharesAndPrintLeavingTheirTenantAsFilter)
{
    // The rentable area 1000 is what the shares are counted from. The gross area 1200 is set to
    // another value, so that a share of the wrong area would show: 500 of 1200 is not 50 percent.
    building("      100", {{BYG::UTLEIBART_AREAL_BRUTTO, 1000.0}, {BYG::BRUTTOAREAL, 1200.0}});
    building("      200");
    addRow(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"}, {L_T::NAVN, "Med mva"}, {L_T::MVAPLIKTIG, 1}});
    addRow(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T2"}, {L_T::NAVN, "Uten mva"}});
    const qint32 today = platform::todayDayNumber();
    // This lease ends in 20 days and its row gets the background colour checked below. The other
    // lease has no end date, and its row must have no background at all.
    addRow(Tables::Leieavtale, {{L_A::AAR, "2024"},
                                {L_A::AVTALE_NR, 1},
                                {L_A::LEIETAKER_NR, "T1"},
                                {L_A::AVTALE_STATUS, "Løpende"},
                                {L_A::SLUTTDATO, today + 20},
                                {L_A::OPPSIGELSEFRIST, 1}});
    addRow(Tables::Leieavtale, {{L_A::AAR, "2024"},
                                {L_A::AVTALE_NR, 2},
                                {L_A::LEIETAKER_NR, "T2"},
                                {L_A::AVTALE_STATUS, "Løpende"}});
    // Lease 2 has rows in both buildings, so the tab must pick rows by building and not by lease:
    // 300 + 200 for building 100, and 50 for building 200.
    for (const auto& [nr, area, building] :
         {std::tuple{1, 300.0, "      100"}, std::tuple{2, 200.0, "      100"},
          std::tuple{2, 50.0, "      200"}})
        addRow(Tables::Leieavtale_bygning, {{L_B::AAR, "2024"},
                                            {L_B::AVTALE_NR, nr},
                                            {L_B::BYGNING_NR, building},
                                            {L_B::LEIET_AREAL, area},
                                            {L_B::KAPITALKOSTNAD, 1000 * nr},
                                            {L_B::EIERS_FDV_KOSTNADER, 100}});
    glo().Avtale_status = QStringLiteral("Alle");
    glo().Avtaledato_filter = 0;
    // The report selection is replaced by the recorder, which keeps what the print button handed
    // over.
    ui::registerProcedure(reports::ids::SelectRapport, recordReport);

    BuildingsWindow* w = open();
    ASSERT_NE(w, nullptr);
    pickTab(w, QStringLiteral("Leieobjekter"));
    ui::BrowseWindow* list = w->list(QStringLiteral("Leieobjekter"));
    ASSERT_EQ(list->model().rowCount(), 2);
    EXPECT_EQ(cell(list, 0, 6), QStringLiteral("Med mva"));
    EXPECT_EQ(list->model().index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(),
              QColor(255, 128, 64));
    EXPECT_FALSE(list->model().index(1, 0).data(Qt::BackgroundRole).isValid()); // open-ended: not red
    // 300 + 200 = 500 let out of 1000 is 50 percent, which leaves 500 not let. The same 500 is
    // split by the tenants' MVAPLIKTIG: 300 or 30 percent for T1 and 200 or 20 percent for T2.
    EXPECT_EQ(w->shown(QStringLiteral("Sum utleid:")), QStringLiteral("500,0  50,0 %"));
    EXPECT_EQ(w->shown(QStringLiteral("Ikke utleid:")), QStringLiteral("500,0  50,0 %"));
    EXPECT_EQ(w->shown(QStringLiteral("Utleid areal m MVA:")), QStringLiteral("300,0  30,0 %"));
    EXPECT_EQ(w->shown(QStringLiteral("Utleid areal u MVA:")), QStringLiteral("200,0  20,0 %"));
    // The sum covers the costs of both rows: 1000 + 100 for lease 1 and 2000 + 100 for lease 2
    // make 3200. Everything but digits is removed, so the separators do not matter.
    EXPECT_EQ(w->shown(QStringLiteral("Sum:")).remove(QRegularExpression("[^0-9]")), QStringLiteral("3200"));

    // A building without a rentable area shows its let area without shares.
    w->buildings()->setCurrentRow(1);
    // With no rentable area there is nothing to divide by, so no percentage is shown. The area not
    // let is still worked out, as 0 - 50 = -50.
    EXPECT_EQ(w->shown(QStringLiteral("Sum utleid:")), QStringLiteral("50,0"));
    EXPECT_EQ(w->shown(QStringLiteral("Ikke utleid:")), QStringLiteral("-50,0"));

    // Printing from this tab hands the report the lease's tenant, which is the list's tenant filter too:
    // afterwards the list shows that tenant's buildings. Printing from "Tilstand" clears the filter again.
    w->buildings()->setCurrentRow(0);
    list->setCurrentRow(0);
    ASSERT_TRUE(w->printButton()->isEnabled());
    w->printButton()->click();
    ASSERT_TRUE(settleUntil([] { return !reportValues.isEmpty(); }));
    // The first value tells the report which tab it is printed from, "L" here and "T" from
    // "Tilstand". The others are the highlighted building, the tenant and the number of the lease.
    EXPECT_EQ(reportValues, QStringList({"L", "      100", "T1", "1"}));
    EXPECT_EQ(glo().Fra_leietaker.text(), QStringLiteral("T1"));
    // T1 leases in building 100 only, so building 200 drops out of the list after the print.
    EXPECT_EQ(numbers(w->buildings()), QStringList({"100"}));
    pickTab(w, QStringLiteral("Tilstand"));
    // Emptied so that the wait below ends on the second print and not on the values of the first.
    reportValues.clear();
    w->printButton()->click();
    ASSERT_TRUE(settleUntil([] { return !reportValues.isEmpty(); }));
    // Only the first three values are compared. The lease number is left out, since this tab
    // prints conditions and not a lease.
    EXPECT_EQ(reportValues.mid(0, 3), QStringList({"T", "      100", ""}));
    EXPECT_EQ(numbers(w->buildings()), QStringList({"100", "200"}));
}

TEST_F(BuildingsListTest, TheCalendarSetsTheLeaseDateFilterAndACancelLeavesIt)
{
    building("      100");
    const qint32 today = platform::todayDayNumber();
    // The lease runs from 400 to 100 days before today. The dates picked below fall inside it at
    // 200 days ago and after it at 10 days ago.
    addRow(Tables::Leieavtale, {{L_A::AAR, "2024"},
                                {L_A::AVTALE_NR, 1},
                                {L_A::AVTALE_STATUS, "Løpende"},
                                {L_A::AVTALEDATO, today - 400},
                                {L_A::SLUTTDATO, today - 100}});
    addRow(Tables::Leieavtale_bygning,
           {{L_B::AAR, "2024"}, {L_B::AVTALE_NR, 1}, {L_B::BYGNING_NR, "      100"}});
    glo().Avtale_status = QStringLiteral("Alle");
    glo().Avtaledato_filter = 0;
    // The scripted dialogs give prepared answers and record what was asked. They are declared
    // before the object that installs them, so they are destroyed after it and the installed
    // pointer never outlives them.
    platform::ScriptedDateDialogs dates;
    platform::ScopedDateDialogs installed(dates);

    BuildingsWindow* w = open();
    ASSERT_NE(w, nullptr);
    pickTab(w, QStringLiteral("Leieobjekter"));
    ui::BrowseWindow* list = w->list(QStringLiteral("Leieobjekter"));
    // The tooltip tells this button from the one on the rooms tab, which is called "Kalender".
    QToolButton* calendar = toolButtonWithTip(w, QStringLiteral("Velg fra kalender"));
    ASSERT_NE(calendar, nullptr);
    ASSERT_EQ(list->model().rowCount(), 1);

    // A date within the lease: listed; the dialog opened on today while no date was set.
    const QDate within = platform::dateOfDayNumber(today - 200);
    dates.answers = {within};
    calendar->click();
    ASSERT_EQ(dates.asked.size(), 1);
    EXPECT_EQ(dates.asked[0].title, QStringLiteral("Velg en dato"));
    // The date 0 stands for no date, so the dialog gets an invalid start and not day number 0 as a
    // real date.
    EXPECT_FALSE(dates.asked[0].start.isValid());
    EXPECT_EQ(glo().Avtaledato_filter, today - 200);
    EXPECT_EQ(list->model().rowCount(), 1);

    // A date after its end: the list reloads without it, and the next dialog opens on the date set.
    const QDate after = platform::dateOfDayNumber(today - 10);
    dates.answers = {after};
    calendar->click();
    // The start is now the date chosen before, which shows that the dialog is fed from the filter.
    EXPECT_EQ(dates.asked[1].start, within);
    EXPECT_EQ(glo().Avtaledato_filter, today - 10);
    EXPECT_EQ(list->model().rowCount(), 0);

    // Closed without a choice: the filter and the list stay.
    dates.answers = {std::nullopt};
    calendar->click();
    // The third dialog was really opened, so the unchanged filter is the result of the cancel and
    // not of a click that did nothing.
    EXPECT_EQ(dates.asked.size(), 3);
    EXPECT_EQ(glo().Avtaledato_filter, today - 10);
    EXPECT_EQ(list->model().rowCount(), 0);
}

// The rooms tab has the lease date and status of its own: a room is free at a date after its lease ended,
// and the lease-object tab shows the date and status chosen on the rooms tab, since both are the user's.
TEST_F(BuildingsListTest, TheRoomsTabSetsTheLeaseDateAndStatusForBothTabs)
{
    // Uses one room let in full by a lease that ran from 400 to 100 days ago. With only free rooms
    // listed, the row count tells whether that lease counts: 0 while it does and 1 when date or
    // status leaves it out.
    building("      100");
    const qint32 today = platform::todayDayNumber();
    addRow(Tables::Rom, {{ROM::BYGNING_NR, "      100"}, {ROM::ROM_NR, "101"}, {ROM::NETTO_AREAL, 20.0}});
    addRow(Tables::Leieavtale, {{L_A::AAR, "2024"},
                                {L_A::AVTALE_NR, 1},
                                {L_A::AVTALE_STATUS, "Løpende"},
                                {L_A::AVTALEDATO, today - 400},
                                {L_A::SLUTTDATO, today - 100}});
    addRow(Tables::Leieavtale_rom, {{L_R::AAR, "2024"},
                                    {L_R::AVTALE_NR, 1},
                                    {L_R::BYGNING_NR, "      100"},
                                    {L_R::ROM_NR, "101"},
                                    {L_R::LEIETAKERS_ANDEL, 100.0}});
    glo().Avtale_status = QStringLiteral("Alle");
    glo().Avtaledato_filter = today - 200;
    glo().Kun_ledige_rom = 1;
    // The choice lists are shared by the whole program, so they are copied here and put back by
    // the guard, also when an ASSERT leaves the test early.
    const shell::ChoiceLists before = shell::choiceLists();
    const auto restore = qScopeGuard([&] { shell::choiceLists() = before; });
    // Set before the window opens, so that the status boxes offer these two values besides "Alle".
    shell::choiceLists().leaseStatuses = {QStringLiteral("Løpende"), QStringLiteral("Avsluttet")};
    platform::ScriptedDateDialogs dates;
    platform::ScopedDateDialogs installed(dates);

    BuildingsWindow* w = open();
    ASSERT_NE(w, nullptr);
    pickTab(w, QStringLiteral("Rom"));
    ui::BrowseWindow* rooms = w->list(QStringLiteral("Rom"));
    EXPECT_EQ(rooms->model().rowCount(), 0) << "let in full at the date";
    QWidget* page = rooms->parentWidget();
    // Searches the rooms page only, so that a button of the lease-object tab cannot be clicked by
    // mistake.
    const auto button = [&](const QString& tip) { return toolButtonWithTip(page, tip); };
    // Counts the entry fields that show the given day as the date picture writes it. Fields with a
    // tooltip are passed over. Two is the expected count, one field on each tab.
    const auto datesShown = [&](qint32 day) {
        const QString text = ui::Picture(QStringLiteral("@d5B")).format(day).trimmed();
        qsizetype n = 0;
        for (QLineEdit* e : w->findChildren<QLineEdit*>())
            n += e->text() == text && e->toolTip().isEmpty();
        return n;
    };
    ASSERT_NE(button(QStringLiteral("Kalender")), nullptr);
    ASSERT_NE(button(QStringLiteral("Sett til dagens dato")), nullptr);
    EXPECT_EQ(datesShown(today - 200), 2);

    dates.answers = {platform::dateOfDayNumber(today - 10)};
    button(QStringLiteral("Kalender"))->click();
    EXPECT_EQ(glo().Avtaledato_filter, today - 10);
    EXPECT_EQ(rooms->model().rowCount(), 1) << "free once the lease has ended";
    EXPECT_EQ(datesShown(today - 10), 2) << "both tabs show the date";

    // The filter is moved away from the end of the lease first, so that the button for today's
    // date has something to change and the room a reason to come back.
    glo().Avtaledato_filter = today - 200;
    button(QStringLiteral("Sett til dagens dato"))->click();
    EXPECT_EQ(glo().Avtaledato_filter, today);
    EXPECT_EQ(rooms->model().rowCount(), 1);

    // The date is typed as well, and emptied lets every date pass.
    QLineEdit* typed = nullptr;
    // The field is recognised by the date it shows, which is today after the click above. The
    // search must therefore come before anything else changes the date.
    for (QLineEdit* e : page->findChildren<QLineEdit*>())
        if (e->text() == ui::Picture(QStringLiteral("@d5B")).format(today).trimmed())
            typed = e;
    ASSERT_NE(typed, nullptr);
    // Typed keys and the change of focus only work as for a user in an active window, so it is
    // shown and activated before the typing.
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // The date is typed in another picture than the one it is shown in, @d6B against @d5B. The
    // field must therefore read what is typed and write it anew in its own form.
    const QString tenDaysAgo = ui::Picture(QStringLiteral("@d6B")).format(today - 10).trimmed();
    // Emptying the field stores 0, and the typed date then stores its day number. The typed date
    // comes last, because the checks after the loop expect it to be in force.
    for (const auto& [keys, stored] : {std::pair{QString(), qint32(0)}, std::pair{tenDaysAgo, today - 10}}) {
        SCOPED_TRACE(keys.toStdString());
        typed->setFocus();
        typed->selectAll();
        if (!keys.isEmpty())
            QTest::keyClicks(typed, keys);
        else
            QTest::keyClick(typed, Qt::Key_Delete);
        // Leaving the field with Tab is what makes the typed text count; until then the filter
        // still has the former date.
        QTest::keyClick(typed, Qt::Key_Tab);
        settleUntil([] { return true; });
        EXPECT_EQ(glo().Avtaledato_filter, stored);
    }
    EXPECT_EQ(rooms->model().rowCount(), 1) << "free once the lease has ended";
    EXPECT_EQ(datesShown(today - 10), 2) << "both tabs show the typed date";

    // The status: a lease "Løpende" counts only while the filter lets it.
    dates.answers = {platform::dateOfDayNumber(today - 200)};
    button(QStringLiteral("Kalender"))->click();
    ASSERT_EQ(rooms->model().rowCount(), 0);
    // The two status boxes have no names to go by, so they are recognised by offering both "Alle"
    // and "Løpende".
    QList<QComboBox*> statuses;
    for (QComboBox* c : w->findChildren<QComboBox*>())
        if (c->findText(QStringLiteral("Alle")) >= 0 && c->findText(QStringLiteral("Løpende")) >= 0)
            statuses << c;
    ASSERT_EQ(statuses.size(), 2);
    // The order of the two boxes in the window is not relied on: the one inside the rooms page is
    // the rooms' own, and the remaining one belongs to the lease objects.
    QComboBox* roomStatus = page->isAncestorOf(statuses[0]) ? statuses[0] : statuses[1];
    QComboBox* leaseStatus = roomStatus == statuses[0] ? statuses[1] : statuses[0];
    const int finished = roomStatus->findText(QStringLiteral("Avsluttet"));
    ASSERT_GE(finished, 0);
    roomStatus->setCurrentIndex(finished);
    // Setting the index from code does not emit activated, so the test sends it as the user's
    // choice would.
    emit roomStatus->activated(finished);
    EXPECT_EQ(glo().Avtale_status.text(), QStringLiteral("Avsluttet"));
    EXPECT_EQ(rooms->model().rowCount(), 1) << "a running lease does not pass the status Avsluttet";
    EXPECT_EQ(leaseStatus->currentText(), QStringLiteral("Avsluttet"));
}

// The picture beside the list: the selected building's first picture and its caption, while pictures are
// shown; a building without pictures, or pictures not shown, leave the frame empty.
TEST_F(BuildingsListTest, ThePictureFollowsTheSelectedBuildingWhilePicturesAreShown)
{
    building("      100");
    building("      200");
    // A picture in one colour lets the test look at its middle pixel, which stays red however the
    // picture is scaled. PNG keeps the colour exactly, where a lossy format could shift it.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    addRow(Tables::Bygning_bilder, {{B_B::BYGNING_NR, "      100"},
                                    {B_B::BILDE1, png},
                                    {B_B::EXT_BILDE1, "png"},
                                    {B_B::BILLEDTEKST1, "Fasade mot sør"}});
    // Set before the window opens, so the box must start ticked and the first building's picture
    // must be there without a click.
    glo().Vis_bilder = 1;

    BuildingsWindow* w = open();
    ASSERT_NE(w, nullptr);
    const auto caption = [w] {
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->text() == u"Fasade mot sør")
                return true;
        return false;
    };
    // An empty frame gives a null image, which counts as not red, so no pixel is read from it.
    const auto red = [w] {
        const QImage shown = w->picture()->pixmap().toImage();
        return !shown.isNull() && shown.pixelColor(shown.width() / 2, shown.height() / 2) == QColor(Qt::red);
    };
    EXPECT_TRUE(w->buildings()->parentWidget()->findChild<QCheckBox*>()->isChecked());
    EXPECT_TRUE(red());
    EXPECT_TRUE(caption());

    w->buildings()->setCurrentRow(1);
    // The picture of the building before must go, and its caption with it; a building without
    // pictures may not keep either.
    EXPECT_TRUE(w->picture()->pixmap().isNull());
    EXPECT_FALSE(caption());
    w->buildings()->setCurrentRow(0);
    EXPECT_TRUE(red());

    // Not shown: the frame empties at once and stays empty on the next selection.
    w->buildings()->parentWidget()->findChild<QCheckBox*>()->setChecked(false);
    EXPECT_EQ(glo().Vis_bilder, 0);
    EXPECT_TRUE(w->picture()->pixmap().isNull());
    EXPECT_FALSE(caption());
    // Moving away and back makes the selection change twice. If the setting were looked at only
    // when the box is clicked, the picture would return here.
    w->buildings()->setCurrentRow(1);
    w->buildings()->setCurrentRow(0);
    EXPECT_TRUE(w->picture()->pixmap().isNull());

    w->buildings()->parentWidget()->findChild<QCheckBox*>()->setChecked(true);
    EXPECT_EQ(glo().Vis_bilder, 1);
    // The picture comes back for the building already selected, with no new selection needed.
    EXPECT_TRUE(red());
}

TEST_F(BuildingsListTest, BuildingsAndRoomsAreDraggedAsTheProgramsOwnData)
{
    building("      100");
    addRow(Tables::Rom, {{ROM::BYGNING_NR, "      100"}, {ROM::ROM_NR, "101"}});
    BuildingsWindow* w = open();
    ASSERT_NE(w, nullptr);
    // The caller owns the drag data, so it goes into a unique_ptr. From here on the name hides the
    // fixture's building() helper, which is why the rows are stored before this line.
    std::unique_ptr<QMimeData> building(w->dragData(QStringLiteral("Bygninger")));
    ASSERT_TRUE(building);
    EXPECT_EQ(ui::droppedValue(building.get(), QStringLiteral("TabByg")), QStringLiteral("      100"));
    EXPECT_FALSE(building->hasText()); // never plain text for another program
    // Asked for under another list's name the data gives no value, so a target for rooms cannot
    // mistake a building for one.
    EXPECT_FALSE(ui::droppedValue(building.get(), QStringLiteral("RomList")));

    // Emptied first, so that the number found below must have been set by dragging the room. A
    // room number alone does not say which building it is in.
    glo().Bygning_nr = QString();
    std::unique_ptr<QMimeData> room(w->dragData(QStringLiteral("Rom")));
    ASSERT_TRUE(room);
    EXPECT_EQ(ui::droppedValue(room.get(), QStringLiteral("RomList")), QStringLiteral("101"));
    EXPECT_EQ(glo().Bygning_nr.text(), QStringLiteral("      100"));
    EXPECT_EQ(ui::droppedValue(room.get(), ui::kRoomBuildingDrag), QStringLiteral("      100"))
        << "the room's building goes with it";
}

TEST_F(BuildingsListTest, LogTabListsTheEntriesOfTheYearWithTheirDeadlineColours)
{
    building("      100");
    const qint32 today = platform::todayDayNumber();
    // The deadline was yesterday and nothing is entered as handled, so the row becomes red. The
    // next entry has the same deadline but was handled today and keeps its plain background.
    addRow(Tables::Log, {{LOG::AAR, "2024"},
                         {LOG::LOG_NR, 1},
                         {LOG::BYGNING_NR, "      100"},
                         {LOG::FRIST_HANDLING, today - 1},
                         {LOG::HENDELSE, "Forfalt"}});
    addRow(Tables::Log, {{LOG::AAR, "2024"},
                         {LOG::LOG_NR, 2},
                         {LOG::BYGNING_NR, "      100"},
                         {LOG::FRIST_HANDLING, today - 1},
                         {LOG::BEHANDLET_DATO, today}});
    // Belongs to the same building but to another year, so with the year set to 2024 it must be
    // missing from the list: two rows, not three.
    addRow(Tables::Log, {{LOG::AAR, "2023"}, {LOG::LOG_NR, 3}, {LOG::BYGNING_NR, "      100"}});
    // The document names log entry 1 and no building; the entry's attachment icon comes from this
    // link.
    addRow(Tables::Dokumenter, {{DOK::AAR, "2024"}, {DOK::DOKUMENT_NR, 1}, {DOK::LOG_NR, 1}});
    glo().Aar = QStringLiteral("2024");
    BuildingsWindow* w = open();
    ASSERT_NE(w, nullptr);
    ui::BrowseWindow* log = w->list(QStringLiteral("Log"));
    ASSERT_EQ(log->model().rowCount(), 2);
    EXPECT_EQ(cell(log, 0, 3), QStringLiteral("Forfalt"));
    EXPECT_EQ(log->model().index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_FALSE(log->model().index(1, 0).data(Qt::BackgroundRole).isValid());
    // The indexes below are places in the list's own icon set, counted from zero, and the icons
    // are compared as drawn images.
    const QList<QIcon> icons = ui::Icons::list(log->desc().icons);
    const auto icon = [&](int row, int column) {
        return log->model().index(row, column).data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage();
    };
    EXPECT_EQ(icon(0, 1), icons[2].pixmap(16).toImage()); // one attachment
    EXPECT_EQ(icon(0, 2), icons[1].pixmap(16).toImage()); // a deadline
    EXPECT_EQ(icon(1, 2), icons[0].pixmap(16).toImage()); // handled
}

} // namespace

// Other tests reach a tab by its title and not by its place, so a change of order is noticed here
// only. A new title has to be changed in those tests too.
TEST_F(BuildingsListTest, TheTabsStandInTheirOrder)
{
    BuildingsWindow* w = open();
    QStringList tabs;
    for (int i = 0; i < w->sheet()->count(); ++i)
        tabs << w->sheet()->tabText(i);
    EXPECT_EQ(tabs,
              QStringList({"Bygninger", "Leieobjekter", "FDV-objekt", "Serviceavtaler", "Dokumenter",
                           "Tegninger", "Rom", "Log", "Tilstand", "Tiltak", "Pålegg", "Investeringer"}));
}

// Another station renumbers the building the user stands on to a number that sorts more than a page of rows
// after the next ones (its rooms carried along, as the program's cascade carries them), or deletes it with
// its rooms. Coming back to the window, or out of the room form that "Ny" on its "Rom" tab opened (room 103
// typed before, OK after), the list stands on the same building at its new number (on the one after it, where
// it is gone), and the rooms tab follows it: that building's rooms, on the room the user stood on, or on the
// room the form stored.
TEST_F(BuildingsListTest, TheListComesBackToTheBuildingTheUserStoodOnWhereverAnotherStationMovedIt)
{
    property::registerPropertyProcedures();
    const auto nr = [](int n) { return QString::number(n).rightJustified(9); };
    // These buildings sort between the ones the user stands on and the new numbers from 9011. As
    // they fill more than a page, the moved building cannot be among the rows that follow its old
    // place and must be looked for by something other than its number.
    for (int n = 4000; n < 4000 + ui::KeyListModel::kPage + 10; ++n)
        building(nr(n));
    // Each case uses buildings of its own, since the rows of the earlier cases stay stored. The
    // one deleted is followed by 2002, which has a room with a number of its own, so that rooms
    // left over from the deleted building would show.
    const struct {
        const char* what;
        int stoodOn;    // the building, with rooms 101 and 102, and two after it, the first with room 201
        int renumbered; // 0: deleted
        bool throughForm;
        int shown; // the building the list then stands on
        QStringList rooms;
        QString room; // the room it stands on
    } cases[] = {
        {"renumbered, the user comes back", 1001, 9011, false, 9011, {"101", "102"}, "102"},
        {"deleted, the user comes back", 2001, 0, false, 2002, {"201"}, "201"},
        {"renumbered while room 103 is typed", 3001, 9031, true, 9031, {"101", "102", "103"}, "103"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        building(nr(c.stoodOn), {{BYG::BYGGNAVN, "Kontor"}});
        building(nr(c.stoodOn + 1), {{BYG::BYGGNAVN, "Lager"}});
        building(nr(c.stoodOn + 2), {{BYG::BYGGNAVN, "Verksted"}});
        for (const char* room : {"101", "102"})
            addRow(Tables::Rom, {{ROM::BYGNING_NR, nr(c.stoodOn)}, {ROM::ROM_NR, room}});
        addRow(Tables::Rom, {{ROM::BYGNING_NR, nr(c.stoodOn + 1)}, {ROM::ROM_NR, "201"}});

        BuildingsWindow* w = open();
        ASSERT_NE(w, nullptr);
        ui::BrowseWindow* buildings = w->buildings();
        // numbers() loads every page before it gives the index, so the row is valid however far
        // down the building stands.
        buildings->setCurrentRow(int(numbers(buildings).indexOf(QString::number(c.stoodOn))));
        pickTab(w, QStringLiteral("Rom"));
        ui::BrowseWindow* rooms = w->list(QStringLiteral("Rom"));
        rooms->setCurrentRow(1);
        ASSERT_EQ(rooms->currentRecord()->text(ROM::ROM_NR).toStdString(), "102");
        // Copied, because the list replaces its current record when it is read again. The position
        // is kept for finding the same stored row, both for the change below and for the
        // comparison after it.
        const Record stoodOn = *buildings->currentRecord();
        QPointer<ui::FormWindow> form;
        // The form is opened and the room typed before the other station acts, so its record still
        // carries the old building number when OK is pressed.
        if (c.throughForm) {
            rooms->insertButton()->click();
            ASSERT_TRUE(settleUntil([&] { return (form = windowOf<ui::FormWindow>("FormRom")) != nullptr; }));
            test::typeInto(form->control<QLineEdit>(ROM::ROM_NR), QStringLiteral("103"));
        }

        // The other station works through a context of its own, so its changes do not pass through
        // the window or its buffers.
        auto other = newContext();
        test::OtherStation otherBuildings(other->data().file(Tables::Bygning));
        test::OtherStation otherRooms(other->data().file(Tables::Rom));
        // storedRows() gives a copy of the rooms, so rows can be changed or removed while going
        // through it. Only the rooms of the building the user stands on are touched.
        for (const Record& room : storedRows(Tables::Rom, ROM::ROM_KEY1)) {
            if (room.text(ROM::BYGNING_NR) == nr(c.stoodOn)) {
                ASSERT_TRUE(c.renumbered
                                ? otherRooms.change(room.position, ROM::BYGNING_NR.field, nr(c.renumbered))
                                : otherRooms.remove(room.position));
            }
        }
        ASSERT_TRUE(c.renumbered
                        ? otherBuildings.change(stoodOn.position, BYG::BYGNING_NR.field, nr(c.renumbered))
                        : otherBuildings.remove(stoodOn.position));

        // The form pointer is set only in the case that goes through the form. The other cases
        // leave the window and come back to it, which is when the list is to notice the change.
        if (form) {
            form->okButton()->click();
            ASSERT_TRUE(settleUntil([&] { return !form || !form->isVisible(); }));
            settleUntil([] { return true; }, 100);
        } else {
            ASSERT_TRUE(test::comeBackTo(w));
        }

        const Record* at = buildings->currentRecord();
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(at->text(BYG::BYGNING_NR).toStdString(), nr(c.shown).toStdString());
        // After a deletion the list stands on another building with another position, so the
        // comparison is only made for a renumbered one.
        if (c.renumbered) {
            EXPECT_EQ(at->position, stoodOn.position) << "the same building";
        }
        // The caption is the padded number, two blanks and the name, such as "     9011  Kontor"
        // in the first case and "     2002  Lager" in the second. It is compared with visible
        // labels only, so one on a tab behind does not count.
        const QString caption = nr(c.shown) + QStringLiteral("  ") + at->text(BYG::BYGGNAVN);
        bool captioned = false;
        for (const QLabel* label : w->findChildren<QLabel*>())
            captioned = captioned || (label->isVisible() && label->text() == caption);
        EXPECT_TRUE(captioned) << "the rooms tab names " << caption.toStdString();
        QStringList shownRooms;
        // Both the room numbers and the building in every row are checked, because rooms "101" and
        // "102" would look right even if the rows still had the old building number.
        for (int r = 0; r < rooms->model().rowCount(); ++r) {
            shownRooms << rooms->model().recordAt(r).text(ROM::ROM_NR);
            EXPECT_EQ(rooms->model().recordAt(r).text(ROM::BYGNING_NR).toStdString(),
                      nr(c.shown).toStdString());
        }
        EXPECT_EQ(shownRooms.join(' ').toStdString(), c.rooms.join(' ').toStdString());
        ASSERT_NE(rooms->currentRecord(), nullptr);
        EXPECT_EQ(rooms->currentRecord()->text(ROM::ROM_NR).toStdString(), c.room.toStdString());
        // Reads the table itself: room 103 must be stored under 9031, though the form was opened
        // for 3001. A list that merely shows the room would not prove that.
        QStringList storedThere;
        for (const Record& room : storedRows(Tables::Rom, ROM::ROM_KEY1))
            if (room.text(ROM::BYGNING_NR) == nr(c.shown))
                storedThere << room.text(ROM::ROM_NR);
        EXPECT_EQ(storedThere.join(' ').toStdString(), c.rooms.join(' ').toStdString()) << "as stored";
        // The next case opens a window of the same name, so this one is closed first.
        closeWindows();
    }
}
