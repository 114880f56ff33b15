/*
 * Drives the leased-room form through its real widgets and checks how gross area, share and leased
 * area follow from each other, what each rights level allows, and what OK stores. SetUp() stores
 * one building with three rooms, a tenant and a lease; open() then fills the lease object and
 * leased room in a new context, calls the form and waits for its window. The tests type into
 * controls and read the outcome from the form's record or from labels found by object name. The
 * context stays in the fixture so that the response can still be read once the form has closed.
 */
#include "lease/LeaseObjects.h"
#include "lease/core/LeaseProcedureIds.h"

#include "tests/lease/LeaseFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Windows.h"
#include "ui/FormWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace eira;
using data::Record;
using test::settleUntil;
using test::windowOf;

namespace {

// Right-aligned with leading blanks. The building, its rooms, the lease object and the leased room
// share this one constant, because the number is part of the keys that tie them together.
const QString kB = QStringLiteral("        100");

class LeasedRoomFormTest : public test::LeaseWindowFixture {
protected:
    void SetUp() override
    {
        add(Tables::Bygning, {{BYG::BYGNING_NR, kB}, {BYG::BYGGNAVN, "Rådhuset"}});
        add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"}, {L_T::NAVN, "Nordbygg AS"}});
        add(Tables::Leieavtale, {{L_A::AAR, "2024"}, {L_A::AVTALE_NR, 7}, {L_A::LEIETAKER_NR, "T1"}});
        // Has a gross area of its own, which is taken as it stands: 40.0, and not 35.0 × 1.20 =
        // 42.0 from the net area.
        add(Tables::Rom, {{ROM::BYGNING_NR, kB},
                          {ROM::ROM_NR, "101"},
                          {ROM::ROMNAVN, "Kontor"},
                          {ROM::BRUTTO_AREAL, 40.0},
                          {ROM::NETTO_AREAL, 35.0},
                          {ROM::KJOLING, 1}});
        // Has a net area only, so the gross area must be worked out with the lease object's
        // factor: 30.0 × 1.20 = 36.0.
        add(Tables::Rom, {{ROM::BYGNING_NR, kB},
                          {ROM::ROM_NR, "102"},
                          {ROM::ROMNAVN, "Lager"},
                          {ROM::NETTO_AREAL, 30.0},
                          {ROM::IKKE_NETTO_AREAL, 1}});
        // A common room. The letter in its number lets a test type it in lower case.
        add(Tables::Rom, {{ROM::BYGNING_NR, kB},
                          {ROM::ROM_NR, "K1"},
                          {ROM::ROMNAVN, "Gang"},
                          {ROM::BRUTTO_AREAL, 10.0},
                          {ROM::FELLESROM, 1}});
    }
    // Opens the form as the lease object form does: its lease object (as the user has it) in the buffer.
    ui::FormWindow* open(quint8 request, const QString& romNr, const char* factor = "1.20")
    {
        // A new context for each form, so that nothing of a form opened earlier in the same test
        // is left in the records.
        context = newContext();
        Record& o = context->record(Tables::Leieavtale_bygning);
        o.clear();
        o.set(L_B::AAR, "2024");
        o.set(L_B::AVTALE_NR, 7);
        o.set(L_B::BYGNING_NR, kB);
        o.set(L_B::DEL_BETEGNELSE, "Hele bygget");
        // The factor must be text that reads as a decimal, since the result is dereferenced at
        // once.
        o.set(L_B::BRUTTO_NETTO, *platform::Decimal::fromText(QString::fromUtf8(factor)));
        Record& r = context->record(Tables::Leieavtale_rom);
        r.clear();
        r.set(L_R::AAR, "2024");
        r.set(L_R::AVTALE_NR, 7);
        r.set(L_R::BYGNING_NR, kB);
        r.set(L_R::ROM_NR, romNr);
        // Change and delete work on a stored row, so it is read into the buffer by the key just
        // set. For an insert there is no row yet, and the key fields alone are handed over.
        if (request != ui::Insert) {
            EXPECT_TRUE(context->data().file(Tables::Leieavtale_rom).tryFetch(L_R::LEIEAVTALE_ROM_KEY));
        }
        ui::call(context, lease::ids::FormLeieavtale_rom, request);
        ui::FormWindow* form = nullptr;
        // The condition also assigns the window it finds. If none turns up, form stays null, and
        // the callers assert on that.
        settleUntil([&] { return (form = windowOf<ui::FormWindow>("FormLeieavtale_rom")) != nullptr; });
        return form;
    }
    static QString shown(ui::FormWindow* form, const char* name)
    {
        auto* label = form->findChild<QLabel*>(QString::fromUtf8(name));
        return label ? label->text() : QStringLiteral("<none>");
    }
    // The prompt beside the gross area tells where the figure comes from: the room table, a
    // calculation, or nowhere.
    static QString grossPrompt(ui::FormWindow* form)
    {
        auto* prompt = qobject_cast<QLabel*>(form->promptOf(form->findChild<QLabel*>("bruttoareal")));
        return prompt ? prompt->text() : QStringLiteral("<none>");
    }
    // Read from the record and not from the control, so the number is compared without its display
    // format.
    static double area(ui::FormWindow* f) { return f->record().real(L_R::LEIET_AREAL); }
    static double share(ui::FormWindow* f) { return f->record().real(L_R::LEIETAKERS_ANDEL); }

    std::shared_ptr<ui::Context> context;
};

} // namespace

TEST_F(LeasedRoomFormTest, ANewLeasedRoomTakesTheWholeRoomAndShareAndAreaFollowEachOther)
{
    ui::FormWindow* form = open(ui::Insert, "101");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Leieavtale rom");
    EXPECT_EQ(form->actionMessage()->text(), "Ny post vil bli lagret");
    EXPECT_EQ(form->record().text(L_R::ROM_NR), "101") << "the dropped room, not a drawn number";
    EXPECT_EQ(form->findChild<QComboBox*>("romValg")->currentText(), "101");
    EXPECT_DOUBLE_EQ(share(form), 100);
    EXPECT_DOUBLE_EQ(area(form), 40);
    EXPECT_EQ(grossPrompt(form), "Bruttoareal fra Rom-tabell");
    EXPECT_EQ(shown(form, "bruttoareal"), "40,0");
    EXPECT_EQ(shown(form, "faktor"), "1,20");
    EXPECT_TRUE(form->findChild<QLabel*>("merknad")->text().startsWith("Obs! Dersom romareal"));

    // 25 % of 40.0 gives 10.0. The other way, an area of 12 gives 12 / 40 = 30 %. With 33,333 %
    // the product 13.3332 is rounded to one decimal, 13.3.
    test::typeInto(form->control<QLineEdit>(L_R::LEIETAKERS_ANDEL), "25");
    EXPECT_DOUBLE_EQ(area(form), 10.0);
    test::typeInto(form->control<QLineEdit>(L_R::LEIET_AREAL), "12");
    EXPECT_DOUBLE_EQ(share(form), 30.00);
    test::typeInto(form->control<QLineEdit>(L_R::LEIETAKERS_ANDEL), "33,333");
    EXPECT_DOUBLE_EQ(area(form), 13.3);

    // The room chosen in the drop list brings its area by the lease object's rent factor.
    auto* rooms = form->findChild<QComboBox*>("romValg");
    ASSERT_NE(rooms, nullptr);
    ASSERT_EQ(rooms->count(), 3);
    // A share other than 100 shows that choosing a room keeps the share: 50 % of 36.0 is 18.0,
    // where a fresh start at 100 would give 36.0.
    test::typeInto(form->control<QLineEdit>(L_R::LEIETAKERS_ANDEL), "50");
    rooms->setCurrentIndex(1);
    // QComboBox emits activated() only when a user chooses, not on setCurrentIndex(), so the
    // signal is sent by hand.
    emit rooms->activated(1);
    EXPECT_EQ(form->record().text(L_R::ROM_NR), "102");
    EXPECT_EQ(grossPrompt(form), "Beregnet bruttoareal!");
    EXPECT_EQ(shown(form, "bruttoareal"), "36,0");
    EXPECT_DOUBLE_EQ(area(form), 18.0);
    EXPECT_EQ(shown(form, "romtype"), "Rommet er ikke utleibart!");

    press(form, "OK");
    EXPECT_EQ(context->response(), ui::Completed);
    const std::vector<Record> rows = storedRows(Tables::Leieavtale_rom, L_R::LEIEAVTALE_ROM_KEY);
    ASSERT_EQ(rows.size(), 1u);
    // The stored row must hold the room chosen last, not 101 that the form opened on.
    EXPECT_EQ(rows[0].text(L_R::ROM_NR), "102");
    EXPECT_DOUBLE_EQ(rows[0].real(L_R::LEIET_AREAL), 18.0);
    EXPECT_EQ(rows[0].text(L_R::REG_IDENT), "VAKTER");
}

TEST_F(LeasedRoomFormTest, WithoutAFactorOrARoomNoAreaCanBeWorkedOut)
{
    // Two ways to have no gross area: room 102 has a net area but gets a factor of 0 below, and
    // "GONE" has no row in the room table at all.
    add(Tables::Leieavtale_rom, {{L_R::AAR, "2024"},
                                 {L_R::AVTALE_NR, 7},
                                 {L_R::BYGNING_NR, kB},
                                 {L_R::ROM_NR, "102"},
                                 {L_R::LEIETAKERS_ANDEL, 50.0}});
    add(Tables::Leieavtale_rom, {{L_R::AAR, "2024"},
                                 {L_R::AVTALE_NR, 7},
                                 {L_R::BYGNING_NR, kB},
                                 {L_R::ROM_NR, "GONE"},
                                 {L_R::KOMMENTAR, "Revet"}});
    for (const char* nr : {"102", "GONE"}) {
        SCOPED_TRACE(nr);
        ui::FormWindow* form = open(ui::Change, nr, "0");
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->actionMessage()->text(), "Posten vil bli endret");
        EXPECT_EQ(grossPrompt(form), "Bruttoareal kan ikke beregnes!");
        EXPECT_EQ(shown(form, "bruttoareal"), "");
        // With no gross area to divide by or multiply with, the field that follows becomes 0.
        // Neither the stored share of 50 nor the 12 typed here may be left standing beside a new
        // value.
        test::typeInto(form->control<QLineEdit>(L_R::LEIET_AREAL), "12");
        EXPECT_DOUBLE_EQ(share(form), 0);
        test::typeInto(form->control<QLineEdit>(L_R::LEIETAKERS_ANDEL), "40");
        EXPECT_DOUBLE_EQ(area(form), 0);
        const QTabWidget* tabs = form->tabs();
        // The dots mark a comment that has text; only "GONE" was stored with one.
        EXPECT_EQ(tabs->tabText(tabs->count() - 1), QString(nr) == "GONE" ? "Kommentar ..." : "Kommentar");
        form->cancel();
        // The old form must be gone before the next round, or open() could find it in place of the
        // new one.
        settleUntil([] { return !windowOf<ui::FormWindow>("FormLeieavtale_rom"); });
    }
}

TEST_F(LeasedRoomFormTest, RightsOfLeasedRooms)
{
    add(Tables::Leieavtale_rom,
        {{L_R::AAR, "2024"}, {L_R::AVTALE_NR, 7}, {L_R::BYGNING_NR, kB}, {L_R::ROM_NR, "K1"}});
    // Level 1 only reads, level 2 changes but doesn't delete, and level 3 deletes. The last column
    // is whether OK is enabled.
    const test::RightsCase cases[] = {
        {1, ui::Change, "Kun lesetilgang!", false},
        {2, ui::Change, "Posten vil bli endret", true},
        {2, ui::Delete, "Ikke slettetilgang!", false},
        {3, ui::Delete, "Tast Ok for å slette", true},
    };
    for (const auto& c : cases) {
        setRights(QStringLiteral("Leieavtale_rom"), c.rights);
        ui::FormWindow* form = open(c.request, "K1");
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->actionMessage()->text(), QString::fromUtf8(c.message));
        EXPECT_EQ(form->okButton()->isEnabled(), c.ok);
        EXPECT_EQ(shown(form, "romtype"), "Rommet er et fellesareal!");
        form->cancel();
        settleUntil([] { return !windowOf<ui::FormWindow>("FormLeieavtale_rom"); });
    }
    // Shows that the rights were looked up under the leased rooms' own name.
    EXPECT_TRUE(rightsAsked.contains("Leieavtale_rom"));
}

// The first leased room of a lease object opens on no room, however the key numbered it; a room number
// typed and left with Tab brings the room's area as a room chosen from the list does.
TEST_F(LeasedRoomFormTest, ANewLeasedRoomOpensOnNoRoomAndATypedRoomBringsItsArea)
{
    ui::FormWindow* form = open(ui::Insert, QString());
    ASSERT_NE(form, nullptr);
    auto* room = form->control<QLineEdit>(L_R::ROM_NR);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->text(), "") << "a drawn number names no room of the building";
    EXPECT_EQ(form->record().text(L_R::ROM_NR).trimmed(), "");
    EXPECT_DOUBLE_EQ(area(form), 0);
    auto* rooms = form->findChild<QComboBox*>("romValg");
    ASSERT_NE(rooms, nullptr);
    // An index of -1 is QComboBox's way of having nothing chosen.
    EXPECT_EQ(rooms->currentIndex(), -1);

    // Focus and key events need an active window, and it is leaving the entry with Tab that makes
    // the form look up the room.
    form->show();
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    // The drop list beside the entry stands on the room typed, found as the room's key finds it.
    const struct {
        // "k1" finds K1 whatever the case, and "999" names no room, so the list goes blank. 101
        // comes last because the checks after the loop rely on it.
        const char* typed;
        const char* listed; // what the drop list shows
    } typedRooms[] = {{"k1", "K1"}, {"999", ""}, {"101", "101"}};
    for (const auto& t : typedRooms) {
        SCOPED_TRACE(t.typed);
        room->setFocus();
        // Selects the previous number so that the typed one replaces it and isn't added to it.
        room->selectAll();
        QTest::keyClicks(room, t.typed);
        QTest::keyClick(room, Qt::Key_Tab);
        test::settle();
        EXPECT_EQ(rooms->currentText(), QString::fromUtf8(t.listed));
    }
    EXPECT_EQ(form->record().text(L_R::ROM_NR), "101");
    EXPECT_EQ(shown(form, "bruttoareal"), "40,0");
    EXPECT_DOUBLE_EQ(area(form), 40.0) << "the whole room, as when it is chosen from the list";
    // The control must be refreshed along with the record, although nobody typed in it.
    EXPECT_EQ(form->control<QLineEdit>(L_R::LEIET_AREAL)->text(), "40,0");

    press(form, "OK");
    const std::vector<Record> rows = storedRows(Tables::Leieavtale_rom, L_R::LEIEAVTALE_ROM_KEY);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(L_R::ROM_NR), "101");
    EXPECT_DOUBLE_EQ(rows[0].real(L_R::LEIET_AREAL), 40.0);
}
