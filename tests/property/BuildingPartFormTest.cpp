/*
 * Tests the form for one part of a building by opening it, working its controls and reading back
 * both its record and the stored rows. The fixture stores one building with a rentable area of
 * 1000, and the tests add the parts or rooms they need. open() fills the building's and the part's
 * buffers before it calls the form, because the form takes its values from there. The context of
 * the latest call is kept in a member, so that a test can still read its response once the form
 * has closed.
 */
#include "property/BuildingParts.h"

#include "tests/support/WindowFixture.h"
#include "tests/support/Windows.h"
#include "ui/FormWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace eira;
using data::Record;
using test::settleUntil;
using test::windowOf;

namespace {

// Building numbers are nine characters, right-justified with blanks. The same text must be used in
// the rows of building, part and room, or they do not belong together.
const QString kBuilding = QStringLiteral("        1");

class BuildingPartFormTest : public test::WindowFixture {
protected:
    void SetUp() override
    {
        addRow(Tables::Bygning, {{BYG::BYGNING_NR, kBuilding},
                                 {BYG::BYGGNAVN, "Hall"},
                                 {BYG::UTLEIBART_AREAL_BRUTTO, 1000.0},
                                 {BYG::BRUTTO_NETTO_LEIE, 1.15},
                                 {BYG::KAPITALKOSTNAD_M2, 800},
                                 {BYG::KAPITALKOSTNAD_M2_INDEKS, 112.5},
                                 {BYG::EIERS_FDV_KOSTNAD_M2, 120},
                                 {BYG::LEIETAKERS_FDV_KOSTNAD_M2, 95}});
    }
    void part(const char* del, double area, const char* comment = "")
    {
        addRow(Tables::Bygning_del, {{B_D::BYGNING_NR, kBuilding},
                                     {B_D::DEL, del},
                                     {B_D::UTLEIBART_AREAL_BRUTTO, area},
                                     {B_D::KOMMENTAR, QString::fromUtf8(comment)}});
    }

    // Opens the form as the building form does: the building in its buffer (as its
    // user has it, `changes` not stored), the part in the part's buffer.
    ui::FormWindow* open(quint8 request, const char* del = "",
                         std::initializer_list<std::pair<data::FieldRef, QVariant>> changes = {})
    {
        context = newContext();
        Record& b = context->record(Tables::Bygning);
        b.set(BYG::BYGNING_NR, kBuilding);
        // The fetch reads the stored row by the number set above and so fills the whole buffer.
        // The changes must be set after it, or the stored values would overwrite them.
        EXPECT_TRUE(context->data().file(Tables::Bygning).tryFetch(BYG::BYGNING_KEY1));
        for (const auto& [field, value] : changes)
            b.set(field, value);
        Record& p = context->record(Tables::Bygning_del);
        p.clear();
        p.set(B_D::BYGNING_NR, kBuilding);
        if (request != ui::Insert) {
            // Only an existing part is fetched. For an insert the buffer holds nothing but the
            // building's number, so everything else a new part shows has been put there by the
            // form.
            p.set(B_D::DEL, del);
            EXPECT_TRUE(context->data().file(Tables::Bygning_del).tryFetch(B_D::BYGNING_DEL_KEY)) << del;
        }
        ui::call(context, property::FormBygning_del, request);
        ui::FormWindow* form = nullptr;
        // The window is looked for until it appears. If it never does, form stays null and is
        // returned so, which is why the tests assert on it before they use it.
        settleUntil([&] { return (form = windowOf<ui::FormWindow>("FormBygning_del")) != nullptr; });
        return form;
    }
    static double area(ui::FormWindow* form) { return form->record().real(B_D::UTLEIBART_AREAL_BRUTTO); }

    std::shared_ptr<ui::Context> context;
};

} // namespace

TEST_F(BuildingPartFormTest, ANewPartGetsTheRestOfTheBuildingAndTheButtonDoesNotCountItTwice)
{
    part("A", 250);
    part("B", 350);
    // The new part gets 1000 - 250 - 350 = 400, and the building's factor and rates are copied
    // into it.
    ui::FormWindow* form = open(ui::Insert);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Skjema bygning (del)");
    EXPECT_EQ(form->saveButton(), nullptr);
    EXPECT_DOUBLE_EQ(area(form), 400);
    EXPECT_EQ(form->record().number(B_D::FELLESKOSTNAD), 1);
    EXPECT_EQ(form->record().decimal(B_D::BRUTTO_NETTO).toDouble(), 1.15);
    EXPECT_EQ(form->record().number(B_D::KAPITALKOSTNAD_M2), 800);
    EXPECT_EQ(form->record().number(B_D::EIERS_FDV_KOSTNAD_M2), 120);
    EXPECT_EQ(form->record().number(B_D::LEIETAKERS_FDV_KOSTNAD_M2), 95);
    EXPECT_EQ(form->findChild<QLabel*>("byggnavn")->text(), "Hall");
    EXPECT_EQ(form->findChild<QLineEdit*>("bygningensAreal")->text(), "1000,0");
    QLineEdit* building = form->control<QLineEdit>(B_D::BYGNING_NR);
    ASSERT_NE(building, nullptr);
    EXPECT_FALSE(building->isReadOnly());
    EXPECT_EQ(building->text(), "1") << "shown without the blanks that right-justify it";

    auto* rest = form->findChild<QToolButton*>("beregnResterende");
    rest->click();
    EXPECT_DOUBLE_EQ(area(form), 400) << "not 800: the new part's own area is no other part's";
    // A wrong area is typed first, so that the second click has something to correct: 120 must
    // become 400 again.
    test::typeInto(form->control<QLineEdit>(B_D::UTLEIBART_AREAL_BRUTTO), "120");
    rest->click();
    EXPECT_DOUBLE_EQ(area(form), 400);

    test::typeInto(form->control<QLineEdit>(B_D::DEL), "C");
    press(form, "OK");
    EXPECT_EQ(context->response(), ui::Completed);
    // The rows come back in key order, so the new part C stands last, at index 2 after A and B.
    const std::vector<Record> parts = storedRows(Tables::Bygning_del, B_D::BYGNING_DEL_KEY);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[2].text(B_D::BYGNING_NR), kBuilding) << "the building's number with its blanks";
    EXPECT_DOUBLE_EQ(parts[2].real(B_D::UTLEIBART_AREAL_BRUTTO), 400);
    EXPECT_EQ(parts[2].text(B_D::REG_IDENT), "VAKTER");
}

TEST_F(BuildingPartFormTest, AChangedPartGetsWhatTheOtherPartsLeave)
{
    part("A", 600);
    part("B", 400);
    // Part B itself is left out of the sum, so only A's 600 is taken off: 1000 - 600 = 400, and
    // 1200 - 600 = 600. The second building area exists in the buffer only, which shows that the
    // form reads the buffer and not the stored building.
    const struct {
        const char* what;
        double buildingArea;
        double expected;
    } cases[] = {{"the building as it was", 1000, 400}, {"the building grew", 1200, 600}};
    for (const auto& c : cases) {
        ui::FormWindow* form = open(ui::Change, "B", {{BYG::UTLEIBART_AREAL_BRUTTO, c.buildingArea}});
        ASSERT_NE(form, nullptr) << c.what;
        EXPECT_DOUBLE_EQ(area(form), 400) << c.what;
        form->findChild<QToolButton*>("beregnResterende")->click();
        EXPECT_DOUBLE_EQ(area(form), c.expected) << c.what;
        // Cancelling keeps the computed area from being stored, so the next case starts from the
        // stored 400 again.
        press(form, "Avbryt");
    }
}

TEST_F(BuildingPartFormTest, ARoomOfTheBuildingGivesThePartItsNumberNameAndArea)
{
    addRow(Tables::Rom, {{ROM::BYGNING_NR, kBuilding},
                         {ROM::ROM_NR, "101"},
                         {ROM::ROMNAVN, "Kontor"},
                         {ROM::BRUTTO_AREAL, 25.0}});
    addRow(Tables::Rom, {{ROM::BYGNING_NR, kBuilding}, {ROM::ROM_NR, "102"}, {ROM::ROMNAVN, "Sjakt"}});
    addRow(Tables::Rom, {{ROM::BYGNING_NR, "        2"},
                         {ROM::ROM_NR, "201"},
                         {ROM::ROMNAVN, "Annet"},
                         {ROM::BRUTTO_AREAL, 9.0}});
    ui::FormWindow* form = open(ui::Insert);
    ASSERT_NE(form, nullptr);
    auto* rooms = form->findChild<QComboBox*>("rom");
    ASSERT_EQ(rooms->count(), 1) << "rooms without gross area and other buildings' rooms are not offered";
    rooms->setCurrentIndex(0);
    // Setting the index from code does not emit activated, which Qt sends only for a choice by the
    // user, so the test emits it itself.
    emit rooms->activated(0);
    EXPECT_EQ(form->record().text(B_D::DEL), "101");
    EXPECT_EQ(form->record().text(B_D::DEL_BETEGNELSE), "Kontor");
    EXPECT_DOUBLE_EQ(area(form), 25);
    EXPECT_EQ(form->control<QLineEdit>(B_D::DEL)->text(), "101");
}

TEST_F(BuildingPartFormTest, ACommentMarksItsTabAndTheBuildingsValuesCannotBeEdited)
{
    part("A", 100, "Leies ut til lager");
    part("B", 100);
    ui::FormWindow* form = open(ui::Change, "A");
    ASSERT_NE(form, nullptr);
    QWidget* comment = form->findChild<QWidget*>("kommentar");
    EXPECT_TRUE(comment->property("eiraMarked").toBool());
    EXPECT_EQ(comment->palette().color(QPalette::Window), QColor(Qt::yellow));
    form->findChild<QPlainTextEdit*>()->setPlainText(QString());
    EXPECT_FALSE(comment->property("eiraMarked").toBool()) << "follows the memo as it is typed";
    // The building's index and date beside each rate: shown, never typed into.
    int shown = 0;
    // The field is found by its text: the index 112.5 of the building is shown with a decimal
    // comma. The count afterwards makes sure that the loop met exactly one such field and did not
    // pass by finding none.
    for (QLineEdit* e : form->findChildren<QLineEdit*>())
        if (e->text() == "112,5") {
            ++shown;
            EXPECT_TRUE(e->isReadOnly());
        }
    EXPECT_EQ(shown, 1);
    press(form, "Avbryt");

    form = open(ui::Change, "B");
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->findChild<QWidget*>("kommentar")->property("eiraMarked").toBool());
}

TEST_F(BuildingPartFormTest, TheBuildingsRightsDecideWhetherAPartMayBeChanged)
{
    part("A", 100);
    // Right 1 only lets the user read, and right 2 lets him change but not delete. Viewing gives
    // the same message as a change without the right, with OK disabled.
    const test::RightsCase cases[] = {
        {1, ui::Change, "Kun lesetilgang!", false},
        {2, ui::Change, "Posten vil bli endret", true},
        {2, ui::Delete, "Ikke slettetilgang!", false},
        {1, ui::View, "Kun lesetilgang!", false},
    };
    for (const auto& c : cases) {
        setRights(QStringLiteral("Bygning"), c.rights);
        ui::FormWindow* form = open(c.request, "A");
        ASSERT_NE(form, nullptr) << c.rights;
        EXPECT_EQ(form->actionMessage()->text(), QString::fromUtf8(c.message)) << c.rights;
        EXPECT_EQ(form->okButton()->isEnabled(), c.ok) << c.rights;
        // The button that computes the area is enabled only for a permitted change; a permitted OK
        // alone is not enough.
        EXPECT_EQ(form->findChild<QToolButton*>("beregnResterende")->isEnabled(),
                  c.ok && c.request == ui::Change)
            << c.rights;
        press(form, "Avbryt");
    }
}
