/*
 * Checks how the rooms of a lease get their area and how that area reaches the lease object. A
 * room's gross area is its own or, failing that, its net area times the object's rent factor;
 * share and leased area are then worked out from each other on that base. The stored tests run
 * updateLeasedRooms over the fixture's small building, with scripted answers to its questions, and
 * then compare the rows, the returned counts and the object. The rest try icons, texts, totals and
 * the check on dropped rooms without stored rows.
 */
#include "lease/core/LeaseRooms.h"

#include "tests/data/DataFixture.h"
#include "tests/support/StoredRows.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace eira;
using namespace eira::lease;
using data::Record;
using platform::Decimal;

namespace {

// The leading blanks belong to the number, so keys must be built with them; "100" alone is another
// building.
const QString kB = QStringLiteral("        100");

// The parsed value is dereferenced unchecked, so pass only text that reads as a decimal.
Decimal dec(const char* text)
{
    return *Decimal::fromText(QString::fromUtf8(text));
}

} // namespace

// The helpers share lease 1 of 2024 and building kB, so rows added by one are found through the
// keys built by another.
class LeaseRoomsTest : public test::DataFixture {
protected:
    Record blank(data::TableRef table) { return Record(layer->catalogue().table(table.id)); }
    Record roomOf(double gross, double net)
    {
        Record r = blank(Tables::Rom);
        r.set(ROM::BRUTTO_AREAL, gross);
        r.set(ROM::NETTO_AREAL, net);
        return r;
    }
    void room(const QString& nr, double gross, double net)
    {
        add(Tables::Rom,
            {{ROM::BYGNING_NR, kB}, {ROM::ROM_NR, nr}, {ROM::BRUTTO_AREAL, gross}, {ROM::NETTO_AREAL, net}});
    }
    void leasedRoom(const QString& nr, double share, double area)
    {
        add(Tables::Leieavtale_rom, {{L_R::AAR, "2024"},
                                     {L_R::AVTALE_NR, 1},
                                     {L_R::BYGNING_NR, kB},
                                     {L_R::ROM_NR, nr},
                                     {L_R::LEIETAKERS_ANDEL, share},
                                     {L_R::LEIET_AREAL, area}});
    }
    // The key runs year, lease, building, part, room; leasedRoom sets no part. An empty result is
    // how a test sees that a leased room was deleted.
    std::optional<Record> stored(const QString& nr)
    {
        return layer->file(Tables::Leieavtale_rom).find(L_R::LEIEAVTALE_ROM_KEY, {"2024", 1, kB, "", nr});
    }
    // An object in memory, not stored. Its leased area of 1 matches no sum of the rooms below, so
    // a test can tell whether the update replaced it.
    Record objectAt(const char* factor)
    {
        Record o = blank(Tables::Leieavtale_bygning);
        o.set(L_B::AAR, "2024");
        o.set(L_B::AVTALE_NR, 1);
        o.set(L_B::BYGNING_NR, kB);
        o.set(L_B::BRUTTO_NETTO, dec(factor));
        o.set(L_B::LEIET_AREAL, 1.0);
        return o;
    }
    // Rooms of 40 m2 gross, 30 m2 net only and 20 m2 net only, and a leased room whose room is gone.
    void building()
    {
        room("101", 40, 35);
        room("102", 0, 30);
        room("103", 0, 20);
        leasedRoom("101", 50, 20);
        // 33 and 5.5 are what a factor of 1.1 would give: 30 × 1.1 at 100 % and 20 × 1.1 at 25 %.
        // Another factor must therefore change both rows.
        leasedRoom("102", 100, 33);
        leasedRoom("103", 25, 5.5);
        leasedRoom("GONE", 100, 12);
    }
};

TEST_F(LeaseRoomsTest, ShareAndAreaOfALeasedRoom)
{
    // In the first row 25 % of 40 is 10, and a typed 12 of 40 is 30 %. In the second the base is
    // 30 × 1.2 = 36, so 50 % is 18 and a typed 9 is 25 %. Areas round to one decimal: 33.333 % of
    // 10 becomes 3.3. Where no gross area is known, both directions give 0 instead of dividing by
    // it.
    const struct {
        const char* what;
        bool missing;
        double gross, net;
        const char* factor;
        const char* shownGross;
        LeasedRoomGross::Source source;
        double share, area;    // entered share → area
        double typed, toShare; // entered area → share
    } cases[] = {
        {"gross 40, 25 %", false, 40, 0, "0", "40", LeasedRoomGross::FromRoom, 25, 10.0, 12, 30.00},
        {"net 30 at 1.2", false, 0, 30, "1.2", "36", LeasedRoomGross::Computed, 50, 18.0, 9, 25.00},
        {"net without factor", false, 0, 30, "0", "0", LeasedRoomGross::Unknown, 50, 0, 12, 0},
        {"a third of 10", false, 10, 0, "0", "10", LeasedRoomGross::FromRoom, 33.333, 3.3, 3.3, 33.00},
        {"room missing", true, 0, 0, "1.2", "0", LeasedRoomGross::Unknown, 100, 0, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Record room = roomOf(c.gross, c.net);
        // A null room stands for one no longer in the room table. A factor alone then gives no
        // area, as the last row shows.
        const LeasedRoomGross g = leasedRoomGross(c.missing ? nullptr : &room, dec(c.factor));
        EXPECT_EQ(g.area, dec(c.shownGross));
        EXPECT_EQ(g.source, c.source);
        Record r = blank(Tables::Leieavtale_rom);
        r.set(L_R::LEIETAKERS_ANDEL, c.share);
        leasedRoomAreaFromShare(r, g.area);
        EXPECT_DOUBLE_EQ(r.real(L_R::LEIET_AREAL), c.area);
        // The typed area replaces the one just worked out, so the share read next must come from
        // it and not from the share entered before.
        r.set(L_R::LEIET_AREAL, c.typed);
        leasedRoomShareFromArea(r, g.area);
        EXPECT_DOUBLE_EQ(r.real(L_R::LEIETAKERS_ANDEL), c.toShare);
    }
    EXPECT_EQ((LeasedRoomGross{{}, LeasedRoomGross::FromRoom}.label()), "Bruttoareal fra Rom-tabell");
    EXPECT_EQ((LeasedRoomGross{{}, LeasedRoomGross::Computed}.label()), "Beregnet bruttoareal!");
    EXPECT_EQ(LeasedRoomGross{}.label(), "Bruttoareal kan ikke beregnes!");
}

TEST_F(LeaseRoomsTest, RoomKindTextsAndIcons)
{
    // One record carries its flags from step to step, so the order of the lines below matters.
    Record r = roomOf(10, 10);
    EXPECT_EQ(roomTypeText(&r), QString());
    EXPECT_EQ(roomTypeText(nullptr), QString());
    r.set(ROM::IKKE_UTLEIBART, 1);
    EXPECT_EQ(roomTypeText(&r), QString()) << "only a room outside the net area says so";
    EXPECT_EQ(roomChoiceLook(r).icons, QList<int>({0, 6, 0}));
    r.set(ROM::IKKE_UTLEIBART, 0);
    r.set(ROM::IKKE_NETTO_AREAL, 1);
    EXPECT_EQ(roomTypeText(&r), QStringLiteral("Rommet er ikke utleibart!"));
    EXPECT_EQ(leasedRoomLook(&r).icons, QList<int>({2, 0, 0}));
    r.set(ROM::FELLESROM, 1);
    r.set(ROM::KJOLING, 1);
    // Being a common room outranks being outside the net area, in the text and in the first icon
    // alike.
    EXPECT_EQ(roomTypeText(&r), QStringLiteral("Rommet er et fellesareal!"));
    EXPECT_EQ(leasedRoomLook(&r).icons, QList<int>({1, 0, 4}));
    // In the choice of rooms the area outside the net wins instead: the common room's icon gives
    // way to 0 until that flag is cleared below.
    EXPECT_EQ(roomChoiceLook(r).icons, QList<int>({0, 6, 4})) << "the blank point before the common room";
    r.set(ROM::IKKE_NETTO_AREAL, 0);
    r.set(ROM::OPPVARMET_AREAL, 1);
    EXPECT_EQ(roomChoiceLook(r).icons, QList<int>({1, 0, 4}));
    // Heating shows as 3 in the middle place here, while the choice of rooms leaves that place at
    // 0.
    EXPECT_EQ(leasedRoomLook(&r).icons, QList<int>({1, 3, 4}));
}

TEST_F(LeaseRoomsTest, TheRoomTabTotalsCarryToTheLeaseObject)
{
    LeasedRoomTotals t;
    const Record a = roomOf(40, 35), b = roomOf(0, 30);
    Record r = blank(Tables::Leieavtale_rom);
    r.set(L_R::LEIET_AREAL, 10.04);
    t.add(r, &a, dec("1.2"));
    r.set(L_R::LEIET_AREAL, 5.06);
    t.add(r, &b, dec("1.2"));
    // The record still holds 5.06, so a missing room adds its leased area but neither net nor
    // gross: leased is 10.0 + 5.1 + 5.1 = 20.2, gross 40 + 30 × 1.2 = 76.
    t.add(r, nullptr, dec("1.2"));
    EXPECT_EQ(t.net, dec("65"));
    EXPECT_EQ(t.gross, dec("76"));
    EXPECT_EQ(t.leased, dec("20.2"));
    Record o = blank(Tables::Leieavtale_bygning);
    o.set(L_B::BRUTTO_AREAL, 80.8);
    // 20.2 of the object's 80.8 is 25 %.
    leaseObjectFromRooms(o, t.leased);
    EXPECT_DOUBLE_EQ(o.real(L_B::LEIET_AREAL), 20.2);
    EXPECT_DOUBLE_EQ(o.real(L_B::LEIETAKERS_ANDEL), 25);
    // With no gross area the share becomes 0, but the leased area of 3 is still taken over.
    o.set(L_B::BRUTTO_AREAL, 0.0);
    leaseObjectFromRooms(o, dec("3"));
    EXPECT_EQ(o.real(L_B::LEIETAKERS_ANDEL), 0);
    leaseObjectFromRooms(o, dec("0"));
    EXPECT_EQ(o.real(L_B::LEIET_AREAL), 3) << "no leased area in the rooms: the object keeps its own";
}

TEST_F(LeaseRoomsTest, ANewRentFactorGivesNetOnlyRoomsTheirNewAreaAndAMissingRoomMayGo)
{
    building();
    Record o = objectAt("1.20");
    script.answer({1, 1}); // delete "GONE": yes; then the note that it went
    const RoomUpdate u = updateLeasedRooms(*layer, o);
    ASSERT_TRUE(u.outcome.ok()) << messagesText().toStdString();
    EXPECT_DOUBLE_EQ(stored("101")->real(L_R::LEIET_AREAL), 20) << "a gross area keeps its leased area";
    EXPECT_DOUBLE_EQ(stored("102")->real(L_R::LEIET_AREAL), 36) << "30 × 1.20 × 100 %";
    EXPECT_DOUBLE_EQ(stored("103")->real(L_R::LEIET_AREAL), 6) << "20 × 1.20 × 25 %";
    EXPECT_FALSE(stored("GONE"));
    // Rooms 102 and 103; neither the untouched 101 nor the deleted room counts as changed.
    EXPECT_EQ(u.changed, 2);
    EXPECT_EQ(u.deleted, QStringList({"GONE"}));
    // 20 + 36 + 6, without the deleted room's 12.
    EXPECT_EQ(u.total, dec("62"));
    EXPECT_DOUBLE_EQ(o.real(L_B::LEIET_AREAL), 62);
    ASSERT_EQ(script.asked().size(), 2u);
    EXPECT_EQ(script.asked()[0].text,
              QStringLiteral("Rom: GONE finnes ikke!|Skal rommet slettes fra leieavtalen?"));
    // Button 2 keeps the room, so accepting the default deletes nothing.
    EXPECT_EQ(script.asked()[0].defaultButton, 2);
    EXPECT_EQ(script.asked()[1].text, QStringLiteral("Rom: GONE slette fra leieavtalen"));
}

TEST_F(LeaseRoomsTest, AMissingRoomKeptCountsNothing)
{
    building();
    Record o = objectAt("0");
    script.answer({2}); // keep "GONE"
    const RoomUpdate u = updateLeasedRooms(*layer, o);
    ASSERT_TRUE(u.outcome.ok());
    EXPECT_DOUBLE_EQ(stored("GONE")->real(L_R::LEIET_AREAL), 0);
    EXPECT_DOUBLE_EQ(stored("102")->real(L_R::LEIET_AREAL), 0) << "no factor, no gross area";
    // Room 101 alone; the kept room's former 12 is set to 0 and adds nothing.
    EXPECT_EQ(u.total, dec("20"));
    EXPECT_TRUE(u.deleted.isEmpty());
}

TEST_F(LeaseRoomsTest, TheRoomUpdateObeysRightsAndKeepsNothingWhenAWriteFails)
{
    building();
    // Whole records are compared, so a change in any field would show.
    std::vector<Record> before;
    ASSERT_EQ(test::storedRows(layer->file(Tables::Leieavtale_rom), before), data::Result::Ok);
    const auto unchanged = [&] {
        std::vector<Record> now;
        EXPECT_EQ(test::storedRows(layer->file(Tables::Leieavtale_rom), now), data::Result::Ok);
        EXPECT_EQ(now, before);
    };
    Record o = objectAt("1.20");

    // Refused by view mode here, and by a rights class of 1 in the next call. Each refusal shows
    // its own message.
    EXPECT_EQ(updateLeasedRooms(*layer, o, {true, {}}).outcome.status, TotalsOutcome::Refused);
    EXPECT_EQ(updateLeasedRooms(*layer, o, {false, [](const QString&) { return 1; }}).outcome.status,
              TotalsOutcome::Refused);
    EXPECT_EQ(script.asked().size(), 2u);
    unchanged();

    // Change rights without delete rights: the missing room is not offered for deletion.
    script.clear();
    int writes = 0;
    // The first write goes through and the second throws, so finding the rows unchanged afterwards
    // proves that the first was undone too.
    layer->setWriteHook([&writes](const data::TableDef&, data::WriteKind) {
        if (++writes == 2)
            throw std::runtime_error("disk full");
    });
    const RoomUpdate u = updateLeasedRooms(*layer, o, {false, [](const QString&) { return 2; }});
    // The hook holds a reference to the local counter, so it must be gone before this test
    // returns.
    layer->setWriteHook({});
    EXPECT_EQ(u.outcome.status, TotalsOutcome::Failed);
    // The count is reset with the undone write; it does not report the one that briefly succeeded.
    EXPECT_EQ(u.changed, 0);
    ASSERT_EQ(script.asked().size(), 1u) << "only the failure: " << messagesText().toStdString();
    EXPECT_DOUBLE_EQ(o.real(L_B::LEIET_AREAL), 1) << "the object keeps its area";
    unchanged();
}

TEST_F(LeaseRoomsTest, ADroppedRoomMustComeFromTheLeaseObjectsBuilding)
{
    const struct {
        const char* from;
        const char* to;
        bool taken;
    } cases[] = {
        {"        100", "        100", true},
        {"        100", "        200", false},
        {"        100 ", "        100", true}, // trailing blanks aside
        {"100", "        100", false},         // the leading blanks are part of the number
        {"", "        100", false},            // a drag that does not say its building
        {"       1 A", "       1 a", true},
    };
    for (const auto& c : cases) {
        // An empty result means the drop is accepted; otherwise it holds the text to show. The
        // last case shows that upper and lower case do not matter.
        const auto refused = droppedRoomRefusal(QString::fromUtf8(c.from), QString::fromUtf8(c.to));
        EXPECT_EQ(!refused, c.taken) << c.from << " → " << c.to;
        if (refused) {
            EXPECT_EQ(*refused, QStringLiteral("Kilde-bygning må være samme som mål-bygning!"));
        }
    }
}
