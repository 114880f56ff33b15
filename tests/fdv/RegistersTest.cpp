#include "tests/fdv/FdvFixture.h"

#include "fdv/core/Conditions.h"
#include "fdv/core/FdvProcedureIds.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/core/DayNumber.h"
#include "property/core/PropertyProcedureIds.h"
#include "tests/support/TypedKeys.h"
#include "ui/ListDrops.h"
#include "ui/ProcedureId.h"
#include "ui/ProcedureRegistry.h"

#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <optional>
#include <string_view>

namespace eira::test {

namespace {

using data::Record;

// The condition and measure registers over a few conditions and measures, with the forms they call stood in
// for, so that what the lists hand them can be read.
class RegistersTest : public FdvWindowFixture {
protected:
    // Stores the rows before any list is opened and sets the year filter last. Two conditions
    // belong to 2024 and one to 2023; the odd one out has an estimate of 5, so a sum that ignored
    // the year would end in 5.
    RegistersTest()
    {
        addRow(Tables::Bygning,
               {{BYG::BYGNING_NR, QStringLiteral(" 100")}, {BYG::BYGGNAVN, QStringLiteral("Rådhuset")}});
        addRow(Tables::Leietakere,
               {{L_T::LEIETAKER_NR, QStringLiteral("L1")}, {L_T::NAVN, QStringLiteral("Fjordkraft AS")}});
        // Each 2024 condition is estimated at 1500000000, which fits in 32 signed bits, but their
        // sum of 3000000000 does not, as the limit there is 2147483647. This condition has a
        // building and no tenant.
        addRow(Tables::Tilstand, {{TIS::AAR, QStringLiteral("2024")},
                                  {TIS::NUMMER, 1},
                                  {TIS::BYGNING_NR, QStringLiteral(" 100")},
                                  {TIS::KORT_BESKRIVELSE, QStringLiteral("Lekkasje i tak")},
                                  {TIS::PRIORITET, 1},
                                  {TIS::OVERSLAG_KOSTNADER, 3'000'000'000LL / 2}});
        // This condition is the reverse of the first: a tenant and no building, and an assessment
        // deadline of today, so names and deadline icon can be told apart between the two rows.
        addRow(Tables::Tilstand, {{TIS::AAR, QStringLiteral("2024")},
                                  {TIS::NUMMER, 2},
                                  {TIS::KORT_BESKRIVELSE, QStringLiteral("Sprekk i mur")},
                                  {TIS::LEIETAKER_NR, QStringLiteral("L1")},
                                  {TIS::VURDERES_FRIST, platform::todayDayNumber()},
                                  {TIS::PRIORITET, 3},
                                  {TIS::OVERSLAG_KOSTNADER, 1'500'000'000LL}});
        addRow(Tables::Tilstand,
               {{TIS::AAR, QStringLiteral("2023")}, {TIS::NUMMER, 7}, {TIS::OVERSLAG_KOSTNADER, 5}});
        // The estimate of 1500 is more than the 1000 budgeted for the same year and account below,
        // which makes the amount left negative: 1000 - 1500 = -500.
        addRow(Tables::Tiltak, {{TIT::AAR, QStringLiteral("2024")},
                                {TIT::NUMMER, 1},
                                {TIT::KONTO, QStringLiteral("6000")},
                                {TIT::PRIORITET, 2},
                                {TIT::OVERSLAG_KOSTNADER, 1500}});
        addRow(Tables::Budsjett_aar, {{BUA::AAR, QStringLiteral("2024")},
                                      {BUA::KONTO, QStringLiteral("6000")},
                                      {BUA::TEKST, QStringLiteral("Vedlikehold")},
                                      {BUA::BELOP, 1000}});
        // Stands in for the condition form: it stores the record and request and ends at once. The
        // co_return is what makes the lambda a coroutine, as the procedure type requires. It
        // captures the fixture, so it may run only while the fixture lives.
        const ui::Context::Procedure conditionForm = [this](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
            formRecords << c->record(Tables::Tilstand);
            formRequests << c->request();
            co_return;
        };
        // Also keeps the caller's name, which the drop test uses to see that the measure list, not
        // the condition list, opened the form.
        const ui::Context::Procedure measureForm = [this](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
            formRecords << c->record(Tables::Tiltak);
            formRequests << c->request();
            kallerSeen = c->caller;
            co_return;
        };
        ui::registerProcedure(fdv::ids::FormTilstand, conditionForm);
        ui::registerProcedure(fdv::ids::FormTiltak, measureForm);
        shell::glo().Aar = QStringLiteral("2024");
    }

    ui::BrowseWindow* conditions(quint8 request = ui::NoRequest)
    {
        return callList(fdv::ids::BrowTilstand, QStringLiteral("BrowTilstand"), request);
    }
    ui::BrowseWindow* measures()
    {
        ui::BrowseWindow* list = callList(fdv::ids::BrowTiltak, QStringLiteral("BrowTiltak"));
        return list;
    }
    static QString labelText(QWidget* w, const QString& name)
    {
        QLabel* l = w->findChild<QLabel*>(name);
        return l ? l->text() : QStringLiteral("<none>");
    }

    // Both lists get one entry for each opening of either form, in the same order, so equal
    // positions belong together. The record may be of either table, depending on the form that
    // ran.
    QList<Record> formRecords;
    QList<quint8> formRequests;
    QString kallerSeen;
};

} // namespace

TEST_F(RegistersTest, TheConditionsOfTheYearWithTheirSumColoursAndTabs)
{
    // Set before the list is opened, since the background colours are checked on its first
    // reading.
    shell::glo().Vis_farger = 1;
    ui::BrowseWindow* list = conditions();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Tilstander");
    // Condition 7 is of 2023 and must be missing here.
    EXPECT_EQ(column(list), (QStringList{"1", "2"}));
    EXPECT_EQ(labelText(list, "sumKostnadsoverslag"), "Sum kostnadsoverslag: 3000000000") << "in 64 bits";
    // The sum is written as its column writes each estimate.
    int estimates = -1;
    // The column is found by the start of its heading and not by a fixed position; if none
    // matches, the -1 stays and the assertion after the loop ends the test before it is used as an
    // index.
    for (int c = 0; c < list->model().columnCount(); ++c)
        if (list->model()
                .headerData(c, Qt::Horizontal, Qt::DisplayRole)
                .toString()
                .startsWith("Kostnadsoverslag"))
            estimates = c;
    ASSERT_GE(estimates, 0);
    EXPECT_EQ(list->model().index(0, estimates).data(Qt::DisplayRole).toString().trimmed(), "1500000000");
    const QModelIndex first = list->model().index(0, 0);
    // The colour goes with the priority: condition 1 has priority 1 and is reddish, condition 2
    // has priority 3 and is greenish. The second is read in another column, so the colour is seen
    // to reach beyond the first.
    EXPECT_EQ(first.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 128, 128));
    EXPECT_EQ(list->model().index(1, 2).data(Qt::BackgroundRole).value<QBrush>().color(),
              QColor(128, 255, 128));
    // The top line of the names column is empty for condition 1, and its building name stands in
    // the first of the lines below it.
    EXPECT_EQ(list->model().index(0, 2).data(Qt::DisplayRole).toString(), "") << "no tenant and no property";
    EXPECT_EQ(list->model().index(0, 2).data(ui::KeyListModel::LinesRole).toStringList().value(0),
              "Rådhuset");
    // The first group's four lines: the number with its state, the deadline's icon alone, the assessor and
    // the priority; the deadline's icon stands on its own line (an assessment due today, not assessed).
    EXPECT_EQ(list->model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              "Nummer\nFrist dato\nVurderes av\nPrioritet");
    // The lines role leaves out the top line: the heading has four lines and this list three, so
    // index 2 is the priority. The same offset holds for the line icons, where index 0 is the
    // deadline.
    EXPECT_EQ(list->model().index(1, 0).data(ui::KeyListModel::LinesRole).toStringList(),
              (QStringList{"", "", "3"}));
    EXPECT_TRUE(list->model().index(1, 0).data(Qt::DecorationRole).isValid()) << "the state";
    const QVariantList lineIcons = list->model().index(1, 0).data(ui::KeyListModel::LineIconsRole).toList();
    ASSERT_EQ(lineIcons.size(), 3);
    EXPECT_TRUE(lineIcons[0].isValid()) << "the deadline";
    EXPECT_FALSE(lineIcons[1].isValid());
    // Condition 1 was stored without a deadline, so the icon seen on condition 2 is not simply
    // drawn on every row.
    EXPECT_FALSE(list->model().index(0, 0).data(ui::KeyListModel::LineIconsRole).toList().value(0).isValid())
        << "no deadline";
    EXPECT_EQ(list->table()->palette().color(QPalette::AlternateBase), QColor(225, 255, 225));
    // The heading of the names follows the highlighted row.
    EXPECT_TRUE(
        list->model().headerData(2, Qt::Horizontal, Qt::DisplayRole).toString().startsWith("Eiendomsnavn\n"));
    // Row 1 is the condition with a tenant, so the first heading line changes from the property
    // name to the tenant.
    list->setCurrentRow(1);
    EXPECT_EQ(list->model().index(1, 2).data().toString(), "Fjordkraft AS");
    EXPECT_EQ(list->model().headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
              "Leietaker\nByggnavn\nRomnavn\nBetegnelse FDV-objekt");

    // "Forslag ansvar": its three choices, or a responsibility typed.
    auto* responsibility = list->findChild<QComboBox*>(QStringLiteral("ansvar"));
    ASSERT_NE(responsibility, nullptr);
    EXPECT_TRUE(responsibility->isEditable());
    QStringList choices;
    for (int i = 0; i < responsibility->count(); ++i)
        choices << responsibility->itemText(i);
    EXPECT_EQ(choices, (QStringList{"Eiers FDV", "Leietakers FDV", "Investering"}));

    QTabBar* tabs = list->findChild<QTabBar*>(QStringLiteral("sortering"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 6);
    EXPECT_EQ(tabs->tabText(5), "Egne tilstander");
    QLineEdit* building = list->findChild<QLineEdit*>(QStringLiteral("bygning"));
    QLineEdit* tenant = list->findChild<QLineEdit*>(QStringLiteral("leietaker"));
    ASSERT_TRUE(building && tenant);
    // Visibility is asked relative to the list, so the answer depends on what is hidden inside it
    // and not on whether the window itself is on the screen.
    EXPECT_TRUE(building->isVisibleTo(list));
    EXPECT_FALSE(tenant->isVisibleTo(list));
    pickTab(list, "Sortert på leietaker");
    settleUntil([] { return true; });
    EXPECT_FALSE(building->isVisibleTo(list)) << "the tenant tab hides the building controls";
    EXPECT_TRUE(tenant->isVisibleTo(list));

    // The flag is written straight to the global here, not through the check box, and a tab is
    // picked afterwards before the colours are looked at again.
    shell::glo().Vis_farger = 0;
    pickTab(list, "Sortert på nummer");
    settleUntil([] { return true; });
    EXPECT_FALSE(list->model().index(0, 0).data(Qt::BackgroundRole).isValid());
}

TEST_F(RegistersTest, NewConditionIsPrimedFromTheFiltersAndNothingWithoutAYear)
{
    // These two filters are set before the list opens, and with the year from the fixture they are
    // the three values the new record must carry to the form.
    shell::glo().Prioritet = 2;
    shell::glo().Konto = QStringLiteral("4321");
    ui::BrowseWindow* list = conditions();
    ASSERT_NE(list, nullptr);
    press(list, "&Ny");
    // The count is read with no wait in between, so the test relies on the form having run by the
    // time press returns.
    ASSERT_EQ(formRecords.size(), 1);
    EXPECT_EQ(formRequests.front(), ui::Insert);
    EXPECT_EQ(formRecords.front().text(TIS::AAR), "2024");
    EXPECT_EQ(formRecords.front().number(TIS::PRIORITET), 2);
    EXPECT_EQ(formRecords.front().text(TIS::KONTO_NS3454), "4321");

    // The count must stay at the 1 left by the first press; a second entry would mean that a
    // condition without a year had been started.
    shell::glo().Aar = QString();
    press(list, "&Ny");
    EXPECT_EQ(formRecords.size(), 1) << "the year blank: nothing opens";
}

TEST_F(RegistersTest, SelectModeLeavesTheChosenConditionAndViewModeChangesNothing)
{
    ui::BrowseWindow* list = conditions(ui::Select);
    ASSERT_NE(list, nullptr);
    // Row 1 holds condition 2, so the caller's record shows that the highlighted row was taken and
    // not the first.
    list->setCurrentRow(1);
    press(list, "&Velg");
    settleUntil([this] { return caller->response() == ui::Completed; });
    EXPECT_EQ(caller->response(), ui::Completed);
    EXPECT_EQ(caller->record(Tables::Tilstand).number(TIS::NUMMER), 2);

    // The selecting list is closed first, so that the view below is the only register open when
    // its button is looked for.
    closeWindows();
    ui::BrowseWindow* view = conditions(ui::View);
    ASSERT_NE(view, nullptr);
    // A button that is absent or disabled is accepted as well as one that does nothing; only an
    // enabled one is clicked, and then no form may open.
    if (QPushButton* insert = view->insertButton(); insert && insert->isEnabled())
        insert->click();
    // Nothing is expected to happen, so there is no state to wait for: the predicate never holds
    // and the full limit passes, giving a form opened late the time to show.
    settleUntil([] { return false; }, 100);
    EXPECT_TRUE(formRecords.isEmpty());
}

TEST_F(RegistersTest, AConditionDroppedOnTheMeasuresMakesALinkedMeasureOnce)
{
    ui::BrowseWindow* source = conditions();
    ASSERT_NE(source, nullptr);
    ui::BrowseWindow* target = measures();
    ASSERT_NE(target, nullptr);
    // The highlighted row is what the drag carries, here condition 2 of 2024, and the measure must
    // later refer to that pair.
    source->setCurrentRow(1);
    const ui::DragSource* drag = source->findChild<ui::DragSource*>();
    ASSERT_NE(drag, nullptr);
    // The caller owns the data that dragData returns, so it is held in a unique_ptr and freed when
    // the test ends, also when an assertion ends it early.
    std::unique_ptr<QMimeData> carried(drag->dragData());
    ASSERT_TRUE(carried);
    EXPECT_TRUE(carried->hasFormat(fdv::kConditionMime));

    ASSERT_TRUE(drag->dropOn(target));
    settleUntil([this] { return !formRecords.isEmpty(); });
    ASSERT_EQ(formRecords.size(), 1);
    EXPECT_EQ(formRequests.front(), ui::Insert);
    // The link is the condition's year and number together, since numbers are counted within a
    // year. The account stays blank, as the dropped condition has none.
    EXPECT_EQ(formRecords.front().text(TIT::AAR_TILSTAND), "2024");
    EXPECT_EQ(formRecords.front().number(TIT::NUMMER_TILSTAND), 2);
    EXPECT_EQ(formRecords.front().text(TIT::KONTO).trimmed(), "");
    EXPECT_EQ(kallerSeen, "BrowTiltak");

    // A drop while the year is blank opens nothing and leaves nothing waiting for the next "&Ny".
    shell::glo().Aar2 = QString();
    // The drop is still accepted and returns true; what must not follow is a form, so the count is
    // read after waiting out the limit.
    EXPECT_TRUE(drag->dropOn(target));
    settleUntil([] { return false; }, 100);
    EXPECT_EQ(formRecords.size(), 1);
    shell::glo().Aar2 = QStringLiteral("2024");
    press(target, "&Ny");
    ASSERT_EQ(formRecords.size(), 2);
    // A link number of 0 means no condition. Had the refused drop been remembered, this measure
    // would arrive with 2, the number of the dropped condition.
    EXPECT_EQ(formRecords.back().number(TIT::NUMMER_TILSTAND), 0);

    // Data from outside the program is refused.
    ui::DropTarget* drop = target->findChild<ui::DropTarget*>();
    ASSERT_NE(drop, nullptr);
    QMimeData outside;
    // The format is the right one and the bytes name a stored condition, 2024 number 1, so neither
    // can be the reason for the refusal. The null passed to take says that no source in the
    // program goes with the data.
    outside.setData(fdv::kConditionMime, "2024\n1");
    EXPECT_FALSE(drop->take(outside, nullptr));
}

TEST_F(RegistersTest, DisponibeltIsTheApprovedAmountLessTheListedEstimates)
{
    // The account is set before the list opens, because the amount left is reckoned for one
    // account: 1000 approved less 1500 listed is -500, shown in red with the warning visible.
    shell::glo().Budsjettkonto = QStringLiteral("6000");
    ui::BrowseWindow* list = measures();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Tiltak");
    EXPECT_EQ(column(list, 0), QStringList{"6000"});
    // The state before the number and the warning before the deadline, each on its line of the first group:
    // a measure with an account and no deadline shows no warning.
    const QVariantList lineIcons = list->model().index(0, 0).data(ui::KeyListModel::LineIconsRole).toList();
    ASSERT_EQ(lineIcons.size(), 3);
    EXPECT_TRUE(lineIcons[0].isValid());
    EXPECT_FALSE(lineIcons[1].isValid());
    EXPECT_EQ(labelText(list, "sumKostnadsoverslag"), "Sum kostnadsoverslag: 1500");
    QLabel* available = list->findChild<QLabel*>(QStringLiteral("disponibelt"));
    ASSERT_NE(available, nullptr);
    EXPECT_EQ(available->text(), "Disponibelt: -500");
    EXPECT_TRUE(available->styleSheet().contains("red"));
    EXPECT_FALSE(list->findChild<QLabel*>(QStringLiteral("fare"))->isHidden());
    EXPECT_TRUE(labelText(list, "godkjent").contains("Godkjent: 1000"));
    EXPECT_EQ(list->context().caller, "BrowTiltak");

    // An account the year lacks is dropped at the reset; nothing approved shows no warning.
    shell::glo().Aar2 = QStringLiteral("2025");
    QLineEdit* year = list->findChild<QLineEdit*>(QStringLiteral("aar"));
    ASSERT_NE(year, nullptr);
    year->setText("2025");
    QTest::keyClick(year, Qt::Key_Return);
    settleUntil([] { return true; });
    EXPECT_EQ(shell::glo().Budsjettkonto.text().trimmed(), "");
    EXPECT_TRUE(column(list, 0).isEmpty());
    // With nothing approved and nothing listed the amount is 0, which is shown as blank, hence the
    // trimming. The same label is read as before, so it must be updated in place and not replaced.
    EXPECT_EQ(available->text().trimmed(), "Disponibelt:") << "0, as the estimates' column shows it";
    EXPECT_TRUE(list->findChild<QLabel*>(QStringLiteral("fare"))->isHidden());
    EXPECT_FALSE(available->styleSheet().contains("red"));
}

// The year, the building and "Vis farger" are one value each, however many lists show them: what is typed or
// set in one list shows in the others at once, without their being read again.
TEST_F(RegistersTest, ASharedFilterSetInOneListShowsInTheOthersAtOnce)
{
    // A building as the building form keeps it: a number typed there must exist.
    addRow(Tables::Bygning,
           {{BYG::BYGNING_NR, QStringLiteral("      100")}, {BYG::BYGGNAVN, QStringLiteral("Rådhuset")}});
    ui::BrowseWindow* conditionList = conditions();
    // Each further list gets a context of its own as caller, so the three stand open side by side
    // without sharing one.
    caller = newContext();
    ui::BrowseWindow* measureList = measures();
    caller = newContext();
    ui::BrowseWindow* agreements =
        callList(fdv::ids::BrowServiceavtaler, QStringLiteral("BrowServiceavtaler"));
    ASSERT_TRUE(conditionList && measureList && agreements);
    // The entries are looked up by object name, and the names differ between lists: the building
    // is "bygning" in the two registers and "bygningNr" in the agreements.
    const auto entry = [](ui::BrowseWindow* list, const char* name) {
        return list->findChild<QLineEdit*>(QLatin1String(name));
    };
    // A failed assertion in here leaves only this lambda, not the test, which is also why the
    // lambda must return nothing.
    const auto accept = [](QLineEdit* e, const QString& text) {
        ASSERT_NE(e, nullptr);
        test::typeOver(e, text);
        QTest::keyClick(e, Qt::Key_Return);
        settleUntil([] { return true; });
    };

    // Only the agreement list is typed into, and the condition list is read without being touched;
    // the building then goes the other way, from the condition list to the two others.
    accept(entry(agreements, "aar"), QStringLiteral("2023"));
    EXPECT_EQ(entry(conditionList, "aar")->text(), "2023");
    accept(entry(conditionList, "bygning"), QStringLiteral("100"));
    EXPECT_EQ(entry(agreements, "bygningNr")->text(), "100");
    EXPECT_EQ(entry(measureList, "bygning")->text(), "100");

    // The box is found by its caption and not by an object name, and the result is null when a
    // list has none, so both lists are asserted before use.
    const auto colours = [](ui::BrowseWindow* list) -> QCheckBox* {
        for (QCheckBox* box : list->findChildren<QCheckBox*>())
            if (box->text() == QStringLiteral("Vis farger"))
                return box;
        return nullptr;
    };
    ASSERT_TRUE(colours(conditionList) && colours(measureList));
    // The state before the click is kept and its opposite expected, so the test holds whether
    // colours were on or off when it began.
    const bool shown = colours(measureList)->isChecked();
    colours(conditionList)->click();
    EXPECT_EQ(colours(measureList)->isChecked(), !shown);
}

// The free text lists every row it lets through, also one in a building whose own texts and tenants do not
// hold it, and the sum under the list is the sum of the rows listed.
TEST_F(RegistersTest, TheFreeTextListsTheRowsItsSumCounts)
{
    // The searched word stands in this measure's own description, while its building is called
    // "Rådhuset" and it has no tenant. The fixture's measure has no description and must drop out.
    addRow(Tables::Tiltak, {{TIT::AAR, QStringLiteral("2024")},
                            {TIT::NUMMER, 2},
                            {TIT::BYGNING_NR, QStringLiteral(" 100")},
                            {TIT::KONTO, QStringLiteral("6000")},
                            {TIT::KORT_BESKRIVELSE, QStringLiteral("Lekkasje i tak over trapp")},
                            {TIT::OVERSLAG_KOSTNADER, 40000}});
    shell::glo().Budsjettkonto = QStringLiteral("6000");
    // One case for each register. Without the filter the condition sum would be 3000000000; with
    // it only condition 1 is left, so 1500000000 shows that the sum follows the rows listed.
    const struct {
        const char* list;
        ui::ProcedureId id;
        data::FieldRef nummer, estimate;
        QStringList listed;
        const char* sum;
    } cases[] = {
        {"BrowTilstand",
         fdv::ids::BrowTilstand,
         TIS::NUMMER,
         TIS::OVERSLAG_KOSTNADER,
         {"1"},
         "Sum kostnadsoverslag: 1500000000"},
        {"BrowTiltak",
         fdv::ids::BrowTiltak,
         TIT::NUMMER,
         TIT::OVERSLAG_KOSTNADER,
         {"2"},
         "Sum kostnadsoverslag: 40000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        ui::BrowseWindow* list = callList(c.id, QString::fromLatin1(c.list));
        ASSERT_NE(list, nullptr);
        QLineEdit* filter = list->findChild<QLineEdit*>(QStringLiteral("filter"));
        ASSERT_NE(filter, nullptr);
        filter->setText(QStringLiteral("Lekkasje"));
        QTest::keyClick(filter, Qt::Key_Return);
        settleUntil([] { return true; });
        // The numbers are read from the records and not from the first column, because that column
        // shows the account in the measure list.
        QStringList listed;
        for (int row = 0; row < list->model().rowCount(); ++row)
            listed << QString::number(list->model().recordAt(row).number(c.nummer));
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(labelText(list, "sumKostnadsoverslag"), c.sum);
        // The string_view makes this a comparison of the text; two plain char pointers would be
        // compared by address. The amount is 1000 approved less the 40000 listed, without the 1500
        // of the measure filtered out.
        if (std::string_view(c.list) == "BrowTiltak")
            EXPECT_EQ(labelText(list, "disponibelt"), "Disponibelt: -39000");
        // Closed before the next case, so its window and filter are gone when the other register
        // opens.
        list->close();
        settleUntil([] { return true; });
    }
}

// The measures' year and account are taken when the user leaves them (Tab, or a button pressed while the
// entry still has the focus), not only with Enter: the list, the account's text and "Disponibelt" follow
// what the entries show, and "&Ny" starts a measure of the year typed.
TEST_F(RegistersTest, TheMeasuresYearAndAccountAreTakenWhenTheyAreLeft)
{
    // The year is set and the account left blank, so what is seen later in either global comes
    // from the typing below.
    shell::glo().Aar2 = QStringLiteral("2024");
    shell::glo().Budsjettkonto = QString();
    ui::BrowseWindow* list = measures();
    ASSERT_NE(list, nullptr);
    // Qt gives keyboard focus only to widgets in the active window. Without this, Tab would not
    // make the entry lose focus, and leaving it is the very thing tested.
    QApplication::setActiveWindow(list->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(list->window()));
    QLineEdit* year = list->findChild<QLineEdit*>(QStringLiteral("aar"));
    QLineEdit* account = list->findChild<QLineEdit*>(QStringLiteral("konto"));
    ASSERT_NE(year, nullptr);
    ASSERT_NE(account, nullptr);
    QLabel* available = list->findChild<QLabel*>(QStringLiteral("disponibelt"));
    const auto type = test::typeOver;

    type(year, QStringLiteral("2025"));
    // Tab moves the focus on without Enter being pressed, so only the leaving can carry "2025" to
    // the global.
    QTest::keyClick(year, Qt::Key_Tab);
    settleUntil([] { return true; });
    EXPECT_EQ(shell::glo().Aar2.text().trimmed(), "2025");
    EXPECT_TRUE(column(list, 0).isEmpty()) << "the 2024 measure is not listed under 2025";

    // The year goes back to 2024 before the account is typed, since 6000 is budgeted in that year
    // only; under 2025 it would be an unknown account.
    type(year, QStringLiteral("2024"));
    QTest::keyClick(year, Qt::Key_Tab);
    settleUntil([] { return true; });
    type(account, QStringLiteral("6000"));
    QTest::keyClick(account, Qt::Key_Tab);
    settleUntil([] { return true; });
    EXPECT_EQ(shell::glo().Budsjettkonto.text().trimmed(), "6000");
    EXPECT_TRUE(labelText(list, "kontotekst").contains("Vedlikehold"));
    EXPECT_EQ(available->text(), "Disponibelt: -500");

    type(account, QString());
    QTest::keyClick(account, Qt::Key_Tab);
    settleUntil([] { return true; });
    EXPECT_EQ(shell::glo().Budsjettkonto.text().trimmed(), "");
    // With no account nothing is approved, but the measure is still listed, so the amount is 0 -
    // 1500 = -1500.
    EXPECT_EQ(labelText(list, "godkjent"), "Godkjent:");
    EXPECT_EQ(available->text(), "Disponibelt: -1500");

    // "&Ny" clicked while the typed year still has the focus.
    type(year, QStringLiteral("2026"));
    QPushButton* insert = list->insertButton();
    ASSERT_NE(insert, nullptr);
    // A real mouse click is sent, not click(), because only the former can move the focus out of
    // the year entry. The year must be taken before the button acts, or the new measure would
    // still be of 2024.
    QTest::mouseClick(insert, Qt::LeftButton);
    settleUntil([this] { return !formRecords.isEmpty(); });
    ASSERT_EQ(formRecords.size(), 1);
    EXPECT_EQ(formRecords.front().text(TIT::AAR), "2026");
    EXPECT_EQ(shell::glo().Aar2.text().trimmed(), "2026");
}

} // namespace eira::test

namespace eira::test {

// A building, tenant or account typed into a register's filter that does not exist opens its list on what
// was typed: closed without a choice, the code as typed is the filter (the list shows what the entry shows),
// the focus stays in the entry and leaving it again opens nothing; chosen, the choice is the filter. An
// account's first digits ("2", "21") filter as typed, and a building or account that exists opens nothing.
TEST_F(RegistersTest, AnUnknownBuildingTenantOrAccountOpensItsListOnWhatWasTyped)
{
    // Building 200 is the one that exists in the cases below and 999 the one that does not. The
    // number is stored with leading blanks, as a choice returns it, while the entry shows it
    // trimmed.
    addRow(Tables::Bygning,
           {{BYG::BYGNING_NR, QStringLiteral("      200")}, {BYG::BYGGNAVN, QStringLiteral("Skolen")}});
    // Account 7000 is budgeted for 2025 and 6000 for 2024 only, so with the measure year set to
    // 2025 the first is known and the second is not.
    addRow(Tables::Budsjett_aar, {{BUA::AAR, QStringLiteral("2025")},
                                  {BUA::KONTO, QStringLiteral("7000")},
                                  {BUA::TEKST, QStringLiteral("Neste år")}});
    // Each list records what it was opened on and answers as the case says.
    struct Opened {
        QString list, code, year;
    };
    QList<Opened> opened;
    QString answer; // the code chosen; none: closed without a choice
    const auto stand = [&](ui::ProcedureId id, data::TableRef table, data::FieldRef code,
                           std::optional<data::FieldRef> year = std::nullopt) {
        // The parameters are copied into the lambda because they end when stand returns, long
        // before the list is opened; the rest of the test's variables are taken by reference.
        const ui::Context::Procedure list = [&, id, table, code,
                                             year](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
            Record& r = c->record(table);
            opened << Opened{ui::procedureName(id), r.text(code).trimmed(),
                             year ? r.text(*year).trimmed() : QString()};
            // The answer is written even when it is empty and the list is cancelled, so the record
            // comes back with a blank code. A register that took it regardless would lose the
            // typed "999" and fail the case.
            r.set(code, answer);
            c->answer(answer.isEmpty() ? ui::Cancelled : ui::Completed);
            co_return;
        };
        ui::registerProcedure(id, list);
    };
    stand(property::ids::SelectBygninger, Tables::Bygning, BYG::BYGNING_NR);
    stand(lease::ids::SelectLeietakere, Tables::Leietakere, L_T::LEIETAKER_NR);
    stand(fdv::ids::BrowNS3454, Tables::NS3454, N54::KONTO);
    stand(fdv::ids::BrowBudsjett, Tables::Budsjett_aar, BUA::KONTO, BUA::AAR);
    shell::glo().Aar2 = QStringLiteral("2025");

    // Typing "999" with nothing chosen expects "SelectBygninger 999" to open and "999" to stay;
    // with "      200" chosen the same list opens and "200" becomes the filter. Typing "200"
    // expects no list, as that building exists.
    const struct Case {
        ui::ProcedureId window;
        const char* tab; // the tab whose entry it is; none: the first
        const char* entry;
        const char* typed;
        const char* chosen;
        const char* opens; // the list opened and what it was opened on ("" none)
        const char* kept;  // the filter afterwards
        // A plain function pointer, which a lambda without captures converts to. The global is
        // read when the function is called, after the typing, not when the table is built.
        QString (*value)();
    } cases[] = {
        {fdv::ids::BrowTilstand, nullptr, "bygning", "999", "", "SelectBygninger 999", "999",
         [] { return shell::glo().Bygning_nr.text(); }},
        {fdv::ids::BrowTilstand, nullptr, "bygning", "999", "      200", "SelectBygninger 999", "200",
         [] { return shell::glo().Bygning_nr.text(); }},
        {fdv::ids::BrowTilstand, nullptr, "bygning", "200", "", "", "200",
         [] { return shell::glo().Bygning_nr.text(); }},
        {fdv::ids::BrowTilstand, "Sortert på leietaker", "leietaker", "L9", "", "SelectLeietakere L9", "L9",
         [] { return shell::glo().Fra_leietaker.text(); }},
        {fdv::ids::BrowTilstand, "Sortert på leietaker", "leietaker", "L9", "L1", "SelectLeietakere L9", "L1",
         [] { return shell::glo().Fra_leietaker.text(); }},
        {fdv::ids::BrowTilstand, nullptr, "konto", "2", "", "", "2",
         [] { return shell::glo().Konto.text(); }},
        {fdv::ids::BrowTilstand, nullptr, "konto", "21", "", "", "21",
         [] { return shell::glo().Konto.text(); }},
        {fdv::ids::BrowTilstand, nullptr, "konto", "2199", "", "BrowNS3454 2199", "2199",
         [] { return shell::glo().Konto.text(); }},
        {fdv::ids::BrowTiltak, nullptr, "bygning", "999", "", "SelectBygninger 999", "999",
         [] { return shell::glo().Bygning_nr.text(); }},
        // The measure list's reset drops an account its year's budget lacks.
        {fdv::ids::BrowTiltak, nullptr, "konto", "6000", "", "BrowBudsjett 6000 2025", "",
         [] { return shell::glo().Budsjettkonto.text(); }},
        {fdv::ids::BrowTiltak, nullptr, "konto", "6000", "7000", "BrowBudsjett 6000 2025", "7000",
         [] { return shell::glo().Budsjettkonto.text(); }},
        {fdv::ids::BrowTiltak, nullptr, "konto", "7000", "", "", "7000",
         [] { return shell::glo().Budsjettkonto.text(); }},
        {fdv::ids::BrowFDV_ObjektBygning, nullptr, "bygningNr", "999", "", "SelectBygninger 999", "999",
         [] { return shell::glo().Bygning_nr.text(); }},
        {fdv::ids::BrowFDV_ObjektBygning, nullptr, "bygningNr", "999", "      200", "SelectBygninger 999",
         "200", [] { return shell::glo().Bygning_nr.text(); }},
    };
    for (const Case& c : cases) {
        const QString name = ui::procedureName(c.window);
        // The trace names window, entry, typed text and choice, so a failure inside the loop can
        // be tied to its case.
        SCOPED_TRACE(name.toStdString() + " " + c.entry + " " + c.typed + " → " + c.chosen);
        ui::BrowseWindow* list = callList(c.window, name);
        ASSERT_NE(list, nullptr);
        QWidget* window = list->window();
        // A null tab leaves the list on its first one. The tenant entry is hidden there, so its
        // cases must pick their tab before the visibility is asserted below.
        if (c.tab)
            pickTab(list, c.tab);
        settleUntil([] { return true; });
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QLineEdit* entry = window->findChild<QLineEdit*>(QString::fromLatin1(c.entry));
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isVisible());
        opened.clear();
        answer = QString::fromUtf8(c.chosen);
        // Each case begins with no filter: what a case before left (a code closed without a choice) would
        // be what the entry shows.
        shell::glo().Bygning_nr = QString();
        shell::glo().Fra_leietaker = QString();
        shell::glo().Konto = QString();
        shell::glo().Budsjettkonto = QString();
        // The entry needs the focus before it can lose it, and the globals are cleared before
        // that, so the typed text is the only filter in play.
        entry->setFocus();
        typeOver(entry, QString::fromUtf8(c.typed));
        QTest::keyClick(entry, Qt::Key_Tab);
        // Where a list is expected, the wait ends as soon as it opens, within 5000; where none is,
        // the whole 200 passes, so that one opened by mistake has time to be recorded.
        settleUntil([&] { return !opened.isEmpty(); }, *c.opens ? 5000 : 200);
        settleUntil([] { return true; });
        // List, code and year are joined with spaces and then trimmed, which takes off the space
        // left when there is no year: "SelectBygninger 999", but "BrowBudsjett 6000 2025". Nothing
        // opened gives an empty text, matching an empty expectation.
        const QString seen = opened.isEmpty()
                                 ? QString()
                                 : QStringList{opened.front().list, opened.front().code, opened.front().year}
                                       .join(' ')
                                       .trimmed();
        EXPECT_EQ(seen, QString::fromUtf8(c.opens));
        EXPECT_EQ(opened.size(), *c.opens ? 1 : 0) << "the list opens once";
        // The global and the entry are checked apart, because a filter could be right in one and
        // stale in the other. Both are trimmed, since a chosen code may carry leading blanks.
        EXPECT_EQ(c.value().trimmed(), QString::fromUtf8(c.kept));
        EXPECT_EQ(entry->text().trimmed(), QString::fromUtf8(c.kept));
        // Only for a list that was closed without a choice. The focus must be back in the entry,
        // otherwise the second Tab would leave some other widget and prove nothing; the count of 1
        // then shows that the same text is not asked about twice.
        if (*c.opens && !*c.chosen) {
            EXPECT_TRUE(entry->hasFocus());
            QTest::keyClick(entry, Qt::Key_Tab);
            settleUntil([] { return true; });
            EXPECT_EQ(opened.size(), 1) << "left again as it shows, the entry opens nothing";
            EXPECT_EQ(c.value().trimmed(), QString::fromUtf8(c.kept));
        }
        window->close();
        closeWindows();
        // The context of this case is dropped, so the next case does not open its list from a
        // caller that already holds an earlier answer.
        caller.reset();
    }
}

} // namespace eira::test
