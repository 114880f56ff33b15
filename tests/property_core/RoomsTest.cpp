/*
 * Checks the rules for rooms and building parts against a seeded dataset, and the room flags,
 * icons and totals on plain values. The fixture tests write their records through the data layer
 * first, then call the rule and compare fields or results. The later tests need no dataset, since
 * they work on flag structs or on records made straight from the catalogue. Most cases stand in
 * tables, with the case's text or input printed on failure.
 */
#include "property/core/Rooms.h"
#include "property/core/BuildingParts.h"
#include "property/core/RoomFlags.h"

#include "PropertyFixture.h"

using namespace eira;
using namespace eira::property;
using data::Record;
using lease::LetShare;

namespace {

class RoomsTest : public test::PropertyFixture {
protected:
    // Builds a room in memory only. The layer's record is copied and cleared, so nothing from a
    // room added earlier remains in it, and nothing is written to the file.
    Record room(int notRentable, int notInNet, int common, int heated = 0, const char* method = "")
    {
        Record r = layer->record(Tables::Rom);
        r.clear();
        r.set(ROM::IKKE_UTLEIBART, notRentable);
        r.set(ROM::IKKE_NETTO_AREAL, notInNet);
        r.set(ROM::FELLESROM, common);
        r.set(ROM::OPPVARMET_AREAL, heated);
        r.set(ROM::OPPVARMINGS_MAATE, QString::fromUtf8(method));
        return r;
    }
    void part(const char* building, const char* del, double area)
    {
        add(Tables::Bygning_del,
            {{B_D::BYGNING_NR, building}, {B_D::DEL, del}, {B_D::UTLEIBART_AREAL_BRUTTO, area}});
    }
};

} // namespace

TEST_F(RoomsTest, TheFlagRulesOfARoom)
{
    // Each rule on a room given as (not rentable, outside net, common room, heated, method).
    const struct {
        const char* what;
        Record before;
        // The lambdas capture nothing, so they convert to this plain function pointer.
        void (*rule)(Record&);
        int notInNet, common;
        const char* method;
    } cases[] = {
        {"not rentable: outside the net area, no common room", room(1, 0, 1),
         [](Record& r) { applyNotRentable(r); }, 1, 0, ""},
        {"rentable again: the other flags stay", room(0, 0, 1), [](Record& r) { applyNotRentable(r); }, 0, 1,
         ""},
        {"heating cleared: its method is blanked", room(0, 0, 0, 0, "Fjernvarme"),
         [](Record& r) { applyHeating(r); }, 0, 0, ""},
        {"heated: the method is kept", room(0, 0, 0, 1, "Fjernvarme"), [](Record& r) { applyHeating(r); }, 0,
         0, "Fjernvarme"},
    };
    for (const auto& c : cases) {
        // The table is const and the rule changes its argument, so each rule works on a copy.
        Record r = c.before;
        c.rule(r);
        EXPECT_EQ(r.number(ROM::IKKE_NETTO_AREAL), c.notInNet) << c.what;
        EXPECT_EQ(r.number(ROM::FELLESROM), c.common) << c.what;
        EXPECT_EQ(r.text(ROM::OPPVARMINGS_MAATE), QString::fromUtf8(c.method)) << c.what;
    }
}

// Only one of the four combinations is refused: not rentable and still inside the net area. The
// function then sets the outside-net flag itself, so (1, 0) returns true and leaves the flag at 1.
TEST_F(RoomsTest, ARoomThatIsNotLetIsRefusedInsideTheNetArea)
{
    const struct {
        int notRentable, notInNet;
        bool refused;
    } cases[] = {{1, 0, true}, {1, 1, false}, {0, 0, false}, {0, 1, false}};
    for (const auto& c : cases) {
        Record r = room(c.notRentable, c.notInNet, 0);
        EXPECT_EQ(putNotRentableOutsideNetArea(r), c.refused) << c.notRentable << c.notInNet;
        // The flag must be set if it was set before or if the room was refused. For (0, 0) neither
        // holds and it stays 0.
        EXPECT_EQ(r.number(ROM::IKKE_NETTO_AREAL), c.notInNet || c.refused) << "the flag is put back";
    }
    EXPECT_EQ(notRentableInNetAreaText(), "Et rom som ikke er utleibart,|kan ikke inngå i nettoareal!");
}

TEST_F(RoomsTest, ANewRoomTakesTheBuildingsTechnicalFlags)
{
    // After this call B1 is the layer's current building, and that record is what primeRoom reads
    // below.
    building("B1", {{BYG::VENTILASJON, 1}, {BYG::KJOLING, 1}, {BYG::BRANN_VARSLING, 0}});
    Record r = room(0, 0, 0);
    // The room starts with the alarm flag on while the building has it off. The expected 0 shows
    // that the building's value overwrites the room's and is not merged with it.
    r.set(ROM::BRANN_VARSLING, 1);
    primeRoom(r, layer->record(Tables::Bygning));
    EXPECT_EQ(r.number(ROM::VENTILASJON), 1);
    EXPECT_EQ(r.number(ROM::KJOLING), 1);
    EXPECT_EQ(r.number(ROM::BRANN_VARSLING), 0);
}

TEST_F(RoomsTest, ARoomFetchedByNumberReportsDuplicates)
{
    // Number 102 occurs twice in B1, and 101 occurs in both buildings, so a lookup must go by
    // building and number together.
    rooms("B1", {{"101", 10, 9}, {"102", 20, 18}, {"102", 30, 27}});
    rooms("B2", {{"101", 40, 36}});
    const struct {
        const char* building;
        const char* nr;
        FoundRoom::Match match;
        double gross;
    } cases[] = {
        {"B1", "101", FoundRoom::One, 10},    {"b1", "101", FoundRoom::One, 10}, // the key ignores case
        {"B1", "102", FoundRoom::Several, 0}, {"B1", "103", FoundRoom::None, 0},
        {"B2", "101", FoundRoom::One, 40},
    };
    for (const auto& c : cases) {
        const FoundRoom f = findRoom(*layer, c.building, c.nr);
        EXPECT_EQ(f.match, c.match) << c.building << " " << c.nr;
        // A room comes back only for a single match. With several matches the caller gets none, so
        // the gross area of 0 in those cases is never compared.
        EXPECT_EQ(f.room.has_value(), c.match == FoundRoom::One);
        if (f.room) {
            EXPECT_DOUBLE_EQ(f.room->real(ROM::BRUTTO_AREAL), c.gross);
        }
    }

    // A new number is refused where another room carries it; a room keeping its number (even one shared from
    // before) is not; a blank number never is.
    const FoundRoom one = findRoom(*layer, "B1", "101");
    // An ASSERT, because the room is dereferenced in the cases that follow.
    ASSERT_TRUE(one.room);
    // Either of the two rooms numbered 102 will do, since each shares its number with the other.
    Record shared;
    ASSERT_EQ(layer->file(Tables::Rom)
                  .forEach(ROM::ROM_KEY1, {"B1", "102"},
                           [&](const Record& r) {
                               shared = r;
                               return false;
                           }),
              data::Result::Ok);
    // Copies the stored room 101 under another number and leaves the original as it is.
    const auto renamed = [&](const char* nr) {
        Record r = *one.room;
        r.set(ROM::ROM_NR, nr);
        return r;
    };
    const struct {
        const char* what;
        Record room;
        // The room as it was before editing, or null for a new room. Room 101 compared with itself
        // is free, but the same values with null count as a new room that collides with the stored
        // 101.
        const Record* stored;
        bool taken;
    } numbers[] = {
        {"the room as it is", *one.room, &*one.room, false},
        {"a new room with a number in use", *one.room, nullptr, true},
        {"renumbered to a number in use", renamed("102"), &*one.room, true},
        {"renumbered to a free number", renamed("103"), &*one.room, false},
        {"a room that shares its number from before", shared, &shared, false},
        {"a blank number", renamed(""), nullptr, false},
    };
    for (const auto& c : numbers)
        EXPECT_EQ(roomNumberTaken(*layer, c.room, c.stored), c.taken) << c.what;
}

// The resting area is the building's area less the sum of the other parts. For a new part that is
// 1000 - (250.5 + 349.5) = 400; for part A only B is subtracted, 1000 - 349.5 = 650.5. The 999 of
// B2 must not count, and a negative rest is returned as it is, 500 - 600 = -100.
TEST_F(RoomsTest, ThePartsRestingAreaLeavesThePartsOwnAreaOut)
{
    building("B1", {{BYG::UTLEIBART_AREAL_BRUTTO, 1000.0}});
    building("B2", {{BYG::UTLEIBART_AREAL_BRUTTO, 1000.0}});
    part("B1", "A", 250.5);
    part("B1", "B", 349.5);
    part("B2", "A", 999);
    // Part A is fetched for its file position, which is how otherPartsArea knows which part to
    // leave out. The lambda returns a copy, because the layer's record is reused by later reads.
    // It uses EXPECT since an ASSERT cannot stand in a function that returns a value.
    const Record a = [&] {
        Record& r = layer->record(Tables::Bygning_del);
        r.clear();
        r.set(B_D::BYGNING_NR, "B1");
        r.set(B_D::DEL, "A");
        EXPECT_EQ(layer->file(Tables::Bygning_del).fetch(B_D::BYGNING_DEL_KEY), data::Result::Ok);
        return layer->record(Tables::Bygning_del);
    }();
    Record b1 = stored("B1");

    const struct {
        const char* what;
        // Position 0 stands for a part not yet stored, so no part is left out of the sum.
        qint64 position;
        double buildingArea;
        double expected;
    } cases[] = {
        {"a new part: the area no part has", 0, 1000, 400},
        {"part A itself: its own area is not counted", a.position, 1000, 650.5},
        {"the building grew", a.position, 1200, 850.5},
        {"the parts already exceed the building", 0, 500, -100},
    };
    for (const auto& c : cases) {
        // The building's area changes in this copy only; the parts are read from the file in each
        // round.
        b1.set(BYG::UTLEIBART_AREAL_BRUTTO, c.buildingArea);
        // A failed read becomes -1, which makes the test fail: the first case would give 1001 and
        // not 400.
        const double others = otherPartsArea(*layer, "B1", c.position).value_or(-1);
        EXPECT_DOUBLE_EQ(remainingPartArea(b1, others), c.expected) << c.what;
        // Asking again gives the same: the part's area never counts itself.
        EXPECT_DOUBLE_EQ(remainingPartArea(b1, otherPartsArea(*layer, "B1", c.position).value_or(-1)),
                         c.expected)
            << c.what;
    }
}

TEST_F(RoomsTest, ANewPartStartsFromTheBuilding)
{
    building("B1", {{BYG::UTLEIBART_AREAL_BRUTTO, 1000.0},
                    {BYG::BRUTTO_NETTO_LEIE, 1.25},
                    {BYG::KAPITALKOSTNAD_M2, 800},
                    {BYG::EIERS_FDV_KOSTNAD_M2, 120},
                    {BYG::LEIETAKERS_FDV_KOSTNAD_M2, 95}});
    part("B1", "A", 600);
    Record p = layer->record(Tables::Bygning_del);
    p.clear();
    // Position 0 counts part A in full, so the new part is offered 1000 - 600 = 400.
    primeBuildingPart(p, stored("B1"), otherPartsArea(*layer, "B1", 0).value_or(-1));
    EXPECT_EQ(p.number(B_D::FELLESKOSTNAD), 1);
    EXPECT_EQ(p.decimal(B_D::BRUTTO_NETTO), platform::Decimal::fromDouble(1.25, 2));
    EXPECT_DOUBLE_EQ(p.real(B_D::UTLEIBART_AREAL_BRUTTO), 400);
    EXPECT_EQ(p.number(B_D::KAPITALKOSTNAD_M2), 800);
    EXPECT_EQ(p.number(B_D::EIERS_FDV_KOSTNAD_M2), 120);
    EXPECT_EQ(p.number(B_D::LEIETAKERS_FDV_KOSTNAD_M2), 95);
}

// An outside-net or not rentable room shows icon 1 whatever its share. Otherwise the share
// decides: 5 for nothing let, 8 for partly let, 6 for fully let and 7 for more than the whole. A
// room is free only while it is rentable, inside the net area and not fully let.
TEST(RoomFlagsTest, RoomIconsByFlagsAndLetShare)
{
    RoomFlags free;
    RoomFlags notRentable;
    notRentable.notRentable = true;
    RoomFlags outsideNet;
    outsideNet.outsideNet = true;
    RoomFlags common;
    common.common = true;
    const struct {
        RoomFlags room;
        double share;
        int let, kind;
        bool free;
    } cases[] = {
        {free, 0, 5, 0, true},
        {free, 60, 8, 0, true},
        {free, 100, 6, 0, false},
        {free, 33.4 + 33.3 + 33.3, 6, 0, false}, // whole by the shared tolerance
        {free, 99.97, 6, 0, false},
        {free, 99.9, 8, 0, true},
        {free, 140, 7, 0, false},
        {notRentable, 0, 1, 12, false},
        {outsideNet, 50, 1, 4, false},
        {common, 0, 5, 2, true},
    };
    for (const auto& c : cases) {
        LetShare share;
        share.add(c.share);
        EXPECT_EQ(roomLetIcon(c.room, share), c.let) << c.share;
        EXPECT_EQ(roomKindIcon(c.room), c.kind) << c.share;
        EXPECT_EQ(roomIsFree(c.room, share), c.free) << c.share;
    }
    RoomFlags heated;
    heated.heated = true;
    // Both flags are set to show that heating wins: the icon is 13, not the 3 of a room that is
    // only cooled.
    heated.cooled = true;
    RoomFlags cooled;
    cooled.cooled = true;
    EXPECT_EQ(roomHeatingIcon(heated), 13);
    EXPECT_EQ(roomHeatingIcon(cooled), 3);
    EXPECT_EQ(roomHeatingIcon(free), 0);
    EXPECT_EQ(roomRentableNet(outsideNet, 25), 0);
    EXPECT_EQ(roomRentableNet(free, 25), 25);
}

// Each toggle returns a changed copy and leaves its argument alone, so room stays heated, common
// and rentable through all the steps below.
TEST(RoomFlagsTest, RoomTogglesChangeTheFlagsTheyOwn)
{
    RoomFlags room;
    room.heated = true;
    room.heating = QStringLiteral("Fjernvarme");
    room.common = true;

    // "utleibart" on a rentable heated common room, then again.
    const RoomFlags off = toggleRentable(room);
    EXPECT_TRUE(off.notRentable);
    EXPECT_TRUE(off.outsideNet);
    EXPECT_FALSE(off.heated);
    EXPECT_TRUE(off.heating.isEmpty());
    EXPECT_FALSE(off.common);
    // Switching back clears only the not-rentable flag; what the first toggle did to the net area
    // is not undone.
    const RoomFlags on = toggleRentable(off);
    EXPECT_FALSE(on.notRentable);
    EXPECT_TRUE(on.outsideNet); // stays outside the net area

    // "nettoareal": refused for a room that is not rentable.
    EXPECT_FALSE(toggleNetArea(off));
    const auto out = toggleNetArea(room);
    // The result is optional, empty when the toggle is refused, so it must be checked before it is
    // dereferenced.
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->outsideNet);
    EXPECT_FALSE(out->common);
    EXPECT_FALSE(toggleNetArea(*out)->outsideNet);

    // "oppvarmet".
    const RoomFlags cold = toggleHeated(room);
    EXPECT_FALSE(cold.heated);
    EXPECT_TRUE(cold.heating.isEmpty());
    EXPECT_TRUE(toggleHeated(cold).heated);
}

// All four rooms count towards net and gross: 20.5 + 10 + 4 + 7.25 = 41.75 and 25 + 12.5 + 5 + 0 =
// 42.5. The rentable net takes only the rooms without the outside-net flag, 20.5 + 7.25 = 27.75;
// the not-rentable flag alone does not exclude a room.
TEST(RoomFlagsTest, TotalsLeaveRoomsOutsideTheNetAreaOutOfTheRentableNet)
{
    const struct {
        double net, gross;
        int notRentable, notInNet;
    } rooms[] = {
        {20.5, 25, 0, 0},
        {10, 12.5, 0, 1}, // outside the net area: no rentable net
        {4, 5, 1, 1},     // not rentable, so outside too
        {7.25, 0, 1, 0},  // not rentable but in the net area counts, as the lists show it
    };
    RoomTotals totals;
    for (const auto& room : rooms) {
        Record r(data::Catalogue::instance().table(Tables::Rom.id));
        r.set(ROM::NETTO_AREAL, room.net);
        r.set(ROM::BRUTTO_AREAL, room.gross);
        r.set(ROM::IKKE_UTLEIBART, room.notRentable);
        r.set(ROM::IKKE_NETTO_AREAL, room.notInNet);
        totals.add(r);
    }
    EXPECT_EQ(totals.count, 4);
    EXPECT_DOUBLE_EQ(totals.net, 41.75);
    EXPECT_DOUBLE_EQ(totals.rentableNet, 27.75);
    EXPECT_DOUBLE_EQ(totals.gross, 42.5);
    EXPECT_EQ(RoomTotals{}.count, 0);
}
