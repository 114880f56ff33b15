/*
 * Checks the sums that climb from leased rooms to lease object to lease, the sharing out of common
 * rooms, and the sending of rates to the building. Summer_leieobjekt and Summer_leieavtale fill
 * the record they are handed and, with Store::Yes, the stored row as well; Fordel_fellesareal and
 * sendRatesToBuilding write stored rows directly. Each storing call passes a write gate, may be
 * refused or fail, and must then leave both the tables and the caller's record as they were. The
 * tests prove this by reading the rows back, comparing versions and making chosen writes throw.
 */
#include "lease/core/LeaseTotals.h"
#include "lease/core/LeaseObjects.h"

#include "tests/data/DataFixture.h"
#include "tests/support/StoredRows.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace eira;
using namespace eira::lease;
using data::Record;
using platform::Decimal;

namespace {

// Numbers are padded with leading blanks, and the blanks are part of the key.
const QString kB = QStringLiteral("        100");
const QString kOther = QStringLiteral("        200");

// The defaults describe an ordinary rentable room, so a test names just the flag that sets its
// room apart.
struct RoomFlags {
    bool common = false;
    bool outsideNet = false;
    bool notRentable = false;
};

} // namespace

// The tables hold what a test adds through these helpers, which use the year 2024 throughout. Most
// take building kB unless told otherwise.
class LeaseTotalsTest : public test::DataFixture {
protected:
    void room(const QString& romNr, double gross, double net, RoomFlags f = {}, const QString& bygning = kB)
    {
        add(Tables::Rom, {{ROM::BYGNING_NR, bygning},
                          {ROM::ROM_NR, romNr},
                          {ROM::BRUTTO_AREAL, gross},
                          {ROM::NETTO_AREAL, net},
                          {ROM::FELLESROM, int(f.common)},
                          {ROM::IKKE_NETTO_AREAL, int(f.outsideNet)},
                          {ROM::IKKE_UTLEIBART, int(f.notRentable)}});
    }
    // This does not add the room itself. A leased room whose number has no matching room() call is
    // how the tests make a missing room.
    void leasedRoom(qint64 nr, const QString& del, const QString& romNr, double share, double area = 0,
                    const QString& bygning = kB)
    {
        add(Tables::Leieavtale_rom, {{L_R::AAR, "2024"},
                                     {L_R::AVTALE_NR, nr},
                                     {L_R::BYGNING_NR, bygning},
                                     {L_R::DEL, del},
                                     {L_R::ROM_NR, romNr},
                                     {L_R::LEIETAKERS_ANDEL, share},
                                     {L_R::LEIET_AREAL, area}});
    }
    void object(qint64 nr, const QString& del, double area, qint64 capital = 0, const QString& bygning = kB,
                double factor = 0)
    {
        add(Tables::Leieavtale_bygning, {{L_B::AAR, "2024"},
                                         {L_B::AVTALE_NR, nr},
                                         {L_B::BYGNING_NR, bygning},
                                         {L_B::DEL, del},
                                         {L_B::BRUTTO_NETTO, factor},
                                         {L_B::LEIET_AREAL, area},
                                         {L_B::KAPITALKOSTNAD, capital}});
    }
    // The leased area of 999 is a marker that no sum below reaches; finding it again shows that
    // the lease was not written.
    void lease(qint64 nr)
    {
        add(Tables::Leieavtale, {{L_A::AAR, "2024"}, {L_A::AVTALE_NR, nr}, {L_A::LEIET_AREAL, 999.0}});
    }
    // Reads the row afresh, so its version is the one last written. The row must exist, since the
    // result is dereferenced unchecked; the same holds for storedLease and storedRoom.
    Record storedObject(qint64 nr, const QString& del = {}, const QString& bygning = kB)
    {
        return *layer->file(Tables::Leieavtale_bygning)
                    .find(L_B::LEIEAVTALE_BYGNING_KEY, {"2024", nr, bygning, del});
    }
    Record storedLease(qint64 nr)
    {
        return *layer->file(Tables::Leieavtale).find(L_A::LEIEAVTALE_KEY, {"2024", nr});
    }
    Record storedRoom(qint64 nr, const QString& del, const QString& romNr, const QString& bygning = kB)
    {
        return *layer->file(Tables::Leieavtale_rom)
                    .find(L_R::LEIEAVTALE_ROM_KEY, {"2024", nr, bygning, del, romNr});
    }
    // An object in memory with its key and rent factor. No row need be stored for it, because
    // sharing out the common rooms writes to the leased rooms and not to the object.
    Record objectWith(double factor, const QString& del = {}, qint64 nr = 1)
    {
        Record o(layer->catalogue().table(Tables::Leieavtale_bygning.id));
        o.set(L_B::AAR, "2024");
        o.set(L_B::AVTALE_NR, nr);
        o.set(L_B::BYGNING_NR, kB);
        o.set(L_B::DEL, del);
        o.set(L_B::BRUTTO_NETTO, factor);
        return o;
    }
    // A building in memory. A rentable area of 0 makes the sharing add up the building's rooms
    // instead.
    Record buildingWith(double rentableGross)
    {
        Record b(layer->catalogue().table(Tables::Bygning.id));
        b.set(BYG::BYGNING_NR, kB);
        b.set(BYG::UTLEIBART_AREAL_BRUTTO, rentableGross);
        return b;
    }
    // Taken before and after a call, these rows show whether anything in the table changed.
    std::vector<Record> all(data::TableRef table)
    {
        std::vector<Record> rows;
        EXPECT_EQ(test::storedRows(layer->file(table), rows), data::Result::Ok);
        return rows;
    }
    // Every write of the table fails from now on.
    void failWritesOf(const char* label)
    {
        // The hook keeps the pointer and outlives this call, so pass a string literal. The whole
        // label is compared: "Leieavtale" does not also stop writes to "Leieavtale_bygning".
        // Setting the hook again replaces the one before.
        layer->setWriteHook([label](const data::TableDef& t, data::WriteKind) {
            if (t.label == QLatin1String(label))
                throw std::runtime_error("disk full");
        });
    }
};

TEST_F(LeaseTotalsTest, RoomGrossAreaTakesTheGrossElseTheNetTimesTheFactor)
{
    const Decimal f12 = *Decimal::fromText(u"1.20");
    // The room's own gross area wins over 30 × 1.20 = 36.
    EXPECT_EQ(roomGrossArea(40, 30, f12), *Decimal::fromText(u"40"));
    // 50 × 1.20 = 60; with a factor of zero, as on the next line, a net area alone gives nothing.
    EXPECT_EQ(roomGrossArea(0, 50, f12), *Decimal::fromText(u"60"));
    EXPECT_TRUE(roomGrossArea(0, 50, Decimal::fromUnits(0, 2)).isZero());
    EXPECT_TRUE(roomGrossArea(0, 0, f12).isZero());
}

TEST_F(LeaseTotalsTest, ALeaseObjectSumsItsOwnRoomsEachRoundedFirst)
{
    leasedRoom(1, "", "101", 100, 10.04);
    leasedRoom(1, "", "102", 100, 5.06);
    leasedRoom(1, "A", "103", 100, 70);        // another part
    leasedRoom(2, "", "104", 100, 80);         // another lease
    leasedRoom(1, "", "105", 100, 90, kOther); // another building
    object(1, "", 33);

    // This is the stored row itself, version included, which is what lets the storing call below
    // bring the record up to date as well.
    Record o = storedObject(1);
    EXPECT_EQ(Summer_leieobjekt(*layer, o, "2024", 1, kB, "").status, TotalsOutcome::Done);
    EXPECT_DOUBLE_EQ(o.real(L_B::LEIET_AREAL), 15.1) << "10.0 + 5.1";
    EXPECT_DOUBLE_EQ(storedObject(1).real(L_B::LEIET_AREAL), 33) << "without store nothing is written";

    // With store the stored object gets it, and the record, being that row, the version written.
    EXPECT_EQ(Summer_leieobjekt(*layer, o, "2024", 1, kB, "", Store::Yes).status, TotalsOutcome::Done);
    EXPECT_DOUBLE_EQ(storedObject(1).real(L_B::LEIET_AREAL), 15.1);
    // Had the record kept the version it was read with, its next save would look like a clash with
    // someone else's change.
    EXPECT_EQ(o.version, storedObject(1).version);
    EXPECT_EQ(layer->file(Tables::Leieavtale_bygning).writeUpdate(o, true), data::Result::Ok)
        << "the record can still be saved";
    EXPECT_TRUE(script.asked().empty()) << messagesText().toStdString();
}

TEST_F(LeaseTotalsTest, ALeaseObjectWithoutAreaInItsRoomsKeepsItsArea)
{
    object(1, "", 42.5);
    object(1, "B", 7);
    // Two ways to have no area: the object without a part has no rooms at all, while B has one
    // with an area of 0. Both keep what was entered by hand or before.
    leasedRoom(1, "B", "201", 0, 0);
    for (const QString& del : {QString(), QStringLiteral("B")}) {
        Record o = storedObject(1, del);
        const double before = o.real(L_B::LEIET_AREAL);
        const qint64 version = o.version;
        // Unchanged is a good outcome and not a refusal: neither the record nor the row is
        // touched, so the version stands still.
        EXPECT_EQ(Summer_leieobjekt(*layer, o, "2024", 1, kB, del, Store::Yes).status,
                  TotalsOutcome::Unchanged);
        EXPECT_DOUBLE_EQ(o.real(L_B::LEIET_AREAL), before);
        EXPECT_EQ(storedObject(1, del).version, version) << "nothing written";
    }
}

TEST_F(LeaseTotalsTest, ALeaseSumsItsLeaseObjectsAndNothingElse)
{
    lease(1);
    lease(2);
    lease(3);
    object(1, "", 100.5, 120000);
    object(1, "A", 50, 60000);
    object(2, "", 0.1, 1);
    object(2, "A", 0.2, 2);
    object(4, "", 500, 500); // a lease object of a lease not stored

    struct Case {
        qint64 nr;
        double area;
        qint64 capital;
    } cases[] = {{1, 150.5, 180000}, {2, 0.3, 3}, {3, 0, 0}};
    // Lease 3 has no objects and gets 0 over its 999, unlike a lease object without rooms, which
    // keeps its area.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nr);
        Record a = storedLease(c.nr);
        EXPECT_EQ(Summer_leieavtale(*layer, a, "2024", c.nr).status, TotalsOutcome::Done);
        // Compared without tolerance on purpose: 0.1 + 0.2 added as doubles gives slightly more
        // than 0.3, so this passes only if the sum is made in decimals.
        EXPECT_EQ(a.real(L_A::LEIET_AREAL), c.area) << "summed exactly";
        EXPECT_EQ(a.number(L_A::KAPITALKOSTNAD), c.capital);
        EXPECT_EQ(a.number(L_A::EIERS_FDV_KOSTNADER), 0);
        EXPECT_DOUBLE_EQ(storedLease(c.nr).real(L_A::LEIET_AREAL), 999) << "store 0 writes nothing";

        // The record already holds these sums from the call above, yet the outcome is Done: what
        // counts is whether the stored row differs, and that still says 999.
        EXPECT_EQ(Summer_leieavtale(*layer, a, "2024", c.nr, Store::Yes).status, TotalsOutcome::Done);
        EXPECT_EQ(storedLease(c.nr).real(L_A::LEIET_AREAL), c.area);
        EXPECT_EQ(storedLease(c.nr).number(L_A::KAPITALKOSTNAD), c.capital);
        EXPECT_EQ(a.version, storedLease(c.nr).version);
        // Summed again with nothing changed, the lease is not written: a form another station holds on it
        // is not refused for a change that changed nothing.
        const auto version = storedLease(c.nr).version;
        EXPECT_EQ(Summer_leieavtale(*layer, a, "2024", c.nr, Store::Yes).status, TotalsOutcome::Unchanged);
        EXPECT_EQ(storedLease(c.nr).version, version);
        EXPECT_EQ(a.number(L_A::KAPITALKOSTNAD), c.capital);
    }
    // A lease not stored: there is nothing to write; a form's unsaved record still gets its sums.
    Record unsaved(layer->catalogue().table(Tables::Leieavtale.id));
    // With store and no stored row the outcome is Unchanged and not an error. The next call,
    // without store, needs no row and fills the record from the object of lease 4.
    EXPECT_EQ(Summer_leieavtale(*layer, unsaved, "2024", 4, Store::Yes).status, TotalsOutcome::Unchanged);
    EXPECT_EQ(Summer_leieavtale(*layer, unsaved, "2024", 4).status, TotalsOutcome::Done);
    EXPECT_EQ(unsaved.number(L_A::KAPITALKOSTNAD), 500);
    EXPECT_TRUE(script.asked().empty()) << messagesText().toStdString();
}

TEST_F(LeaseTotalsTest, TheStoredSumsLeaveARecordOfAnotherLeaseAlone)
{
    lease(1);
    lease(2);
    object(1, "", 10, 100);
    // The record is lease 2 while the call names lease 1, as when a form has moved on. Row 1 must
    // get its sums, but copying them or its version into this record would put one lease's figures
    // on another.
    Record buffer = storedLease(2);
    EXPECT_EQ(Summer_leieavtale(*layer, buffer, "2024", 1, Store::Yes).status, TotalsOutcome::Done);
    EXPECT_DOUBLE_EQ(buffer.real(L_A::LEIET_AREAL), 999);
    EXPECT_EQ(buffer.number(L_A::AVTALE_NR), 2);
    EXPECT_DOUBLE_EQ(storedLease(1).real(L_A::LEIET_AREAL), 10);
}

TEST_F(LeaseTotalsTest, ASumBeyondItsFieldIsRefusedAndNothingChanges)
{
    lease(1);
    // Each amount fits a signed 32-bit number, but their sum of 4,000,000,000 exceeds its largest
    // value, 2,147,483,647.
    object(1, "", 1, 2000000000);
    object(1, "A", 1, 2000000000);
    Record a = storedLease(1);
    const TotalsOutcome out = Summer_leieavtale(*layer, a, "2024", 1, Store::Yes);
    EXPECT_EQ(out.status, TotalsOutcome::Refused);
    // The message names the field that could not hold its sum.
    EXPECT_TRUE(out.message.contains("L_A:KAPITALKOSTNAD")) << out.message.toStdString();
    ASSERT_EQ(script.asked().size(), 1u);
    // The area, 1 + 1 = 2, would have fitted, but one sum too large holds back the others too, in
    // the record as well as in the row.
    EXPECT_DOUBLE_EQ(a.real(L_A::LEIET_AREAL), 999);
    EXPECT_DOUBLE_EQ(storedLease(1).real(L_A::LEIET_AREAL), 999);
}

TEST_F(LeaseTotalsTest, StoringObeysViewModeAndRights)
{
    lease(1);
    object(1, "", 20, 100);
    leasedRoom(1, "", "101", 100, 20);
    room("101", 20, 0);
    room("900", 10, 0, {.common = true});
    leasedRoom(1, "", "900", 0, 0);
    // Class 1 may not write and class 2 may. The gate holds a reference to this variable, so it
    // must live as long as the gate.
    int rightsClass = 1;
    const WriteGate readOnly{false, [&rightsClass](const QString&) { return rightsClass; }};
    // View mode refuses by itself; this gate has no rights function to ask.
    const WriteGate viewing{true, {}};
    const Record o = storedObject(1);
    const Record b = buildingWith(100);
    for (const WriteGate& gate : {readOnly, viewing}) {
        // Cleared in each round, so the three messages counted below belong to this gate alone.
        script.clear();
        Record a = storedLease(1);
        Record obj = storedObject(1);
        EXPECT_EQ(Summer_leieavtale(*layer, a, "2024", 1, Store::Yes, gate).status, TotalsOutcome::Refused);
        EXPECT_EQ(Summer_leieobjekt(*layer, obj, "2024", 1, kB, "", Store::Yes, gate).status,
                  TotalsOutcome::Refused);
        EXPECT_EQ(Fordel_fellesareal(*layer, o, b, gate).status, TotalsOutcome::Refused);
        EXPECT_EQ(script.asked().size(), 3u) << "each says why";
        EXPECT_DOUBLE_EQ(storedLease(1).real(L_A::LEIET_AREAL), 999);
        // The common room would have got 20 of 100, or 20 %, had the sharing gone through.
        EXPECT_DOUBLE_EQ(storedRoom(1, "", "900").real(L_R::LEIETAKERS_ANDEL), 0);
        // Without store the form's own record is computed whatever the rights.
        EXPECT_EQ(Summer_leieavtale(*layer, a, "2024", 1, Store::No, gate).status, TotalsOutcome::Done);
        EXPECT_DOUBLE_EQ(a.real(L_A::LEIET_AREAL), 20);
    }
    // Each asks the rights object of the table it writes.
    QStringList asked;
    // Returns the class that may write and notes each name asked for, so the list shows both which
    // rights were checked and how often.
    const WriteGate recording{false, [&asked](const QString& name) {
                                  asked << name;
                                  return 2;
                              }};
    Record a = storedLease(1);
    Record obj = storedObject(1);
    EXPECT_TRUE(Summer_leieavtale(*layer, a, "2024", 1, Store::Yes, recording).ok());
    EXPECT_TRUE(Summer_leieobjekt(*layer, obj, "2024", 1, kB, "", Store::Yes, recording).ok());
    EXPECT_TRUE(Fordel_fellesareal(*layer, o, b, recording).ok());
    // One question per call: a sum over many rows still asks about its table once.
    EXPECT_EQ(asked, QStringList({"Leieavtale", "Leieavtale_bygning", "Leieavtale_rom"}));
}

TEST_F(LeaseTotalsTest, AFailedWriteKeepsNothing)
{
    lease(1);
    object(1, "", 33, 100);
    room("101", 200, 0);
    room("900", 80, 0, {.common = true});
    // Two common rooms are needed so that one write can succeed before the other fails.
    room("901", 40, 0, {.common = true});
    leasedRoom(1, "", "101", 100, 20);
    leasedRoom(1, "", "900", 0, 0);
    leasedRoom(1, "", "901", 0, 0);
    // Taken before any hook is set, to be compared with the tables after the three failures.
    const std::vector<Record> rooms = all(Tables::Leieavtale_rom);
    const std::vector<Record> objects = all(Tables::Leieavtale_bygning);
    const std::vector<Record> leases = all(Tables::Leieavtale);

    // The second common room's write fails: the first is undone with it.
    int writes = 0;
    // Writes to other tables are not counted, because the label is tested before the counter goes
    // up.
    layer->setWriteHook([&writes](const data::TableDef& t, data::WriteKind) {
        if (t.label == QLatin1String("Leieavtale_rom") && ++writes == 2)
            throw std::runtime_error("disk full");
    });
    EXPECT_EQ(Fordel_fellesareal(*layer, storedObject(1), buildingWith(1000)).status, TotalsOutcome::Failed);
    // The second write was reached, so there was a first one to undo.
    EXPECT_EQ(writes, 2);
    // From here the rooms can be written again and the object's table fails instead.
    failWritesOf("Leieavtale_bygning");
    Record o = storedObject(1);
    // The rooms add up to 20, which differs from the stored 33, so a write is attempted and
    // throws.
    EXPECT_EQ(Summer_leieobjekt(*layer, o, "2024", 1, kB, "", Store::Yes).status, TotalsOutcome::Failed);
    EXPECT_DOUBLE_EQ(o.real(L_B::LEIET_AREAL), 33) << "the record keeps what is stored";
    failWritesOf("Leieavtale");
    Record a = storedLease(1);
    EXPECT_EQ(Summer_leieavtale(*layer, a, "2024", 1, Store::Yes).status, TotalsOutcome::Failed);
    EXPECT_DOUBLE_EQ(a.real(L_A::LEIET_AREAL), 999);
    layer->setWriteHook({});

    EXPECT_EQ(script.asked().size(), 3u) << "each failure is reported: " << messagesText().toStdString();
    EXPECT_TRUE(messagesText().contains("disk full")) << messagesText().toStdString();
    // The comparison covers whole rows, so a version raised by an undone write would also show.
    EXPECT_EQ(all(Tables::Leieavtale_rom), rooms);
    EXPECT_EQ(all(Tables::Leieavtale_bygning), objects);
    EXPECT_EQ(all(Tables::Leieavtale), leases);
}

// The common rooms of a lease in a building get the lease's share of it.
struct CommonCase {
    // Chooses the rooms set up in the test and ends the test's name, so it may hold only letters,
    // digits and underscores.
    const char* name;
    double rentableGross; // BYG:UTLEIBART_AREAL_BRUTTO
    double factor;        // L_B:BRUTTO_NETTO
    const char* total;    // T
    const char* leased;   // S, unrounded
    const char* share;    // stored share
    // Worked out from the share before it is rounded for storing, to one decimal.
    double corridorArea;  // the common room's leased area
};

// One building per case, each with a single common room, K1, whose stored share and area are
// checked.
class CommonAreaTest : public LeaseTotalsTest, public ::testing::WithParamInterface<CommonCase> {};

TEST_P(CommonAreaTest, ShareAndAreaFromTheUnroundedShare)
{
    const CommonCase& c = GetParam();
    const QString name = QString::fromUtf8(c.name);
    // The two cases that take T from the rooms both use the last branch and differ only in their
    // factor.
    if (name == "offices") {
        // 200 m2 at 100 % and 100 m2 at 50 %: S = 250 of 1000.
        room("101", 200, 0);
        room("102", 100, 0);
        room("K1", 80, 0, {.common = true});
        leasedRoom(1, "", "101", 100);
        leasedRoom(1, "", "102", 50);
        leasedRoom(1, "", "K1", 0);
    } else if (name == "hall") {
        // Sized so that rounding too early would show: 2468.8 of 20000 is 12.344 %, stored as
        // 12.34. K1 gets 2500 × 12.344 % = 308.6, where the rounded share would give 308.5.
        room("101", 2468.8, 0);
        room("K1", 2500, 0, {.common = true});
        leasedRoom(1, "", "101", 100);
        leasedRoom(1, "", "K1", 0);
    } else {
        // No rentable area on the building: the rentable rooms make T, common rooms included; a room with
        // only a net area counts by the factor; rooms outside the net area or not rentable not at all.
        room("101", 0, 50);
        room("102", 100, 0);
        room("103", 300, 0, {.outsideNet = true});
        room("104", 300, 0, {.notRentable = true});
        room("K1", 100, 0, {.common = true});
        // At factor 1.2 this room counts 50 × 1.2 = 60 in both T and S.
        leasedRoom(1, "", "101", 100);
        leasedRoom(1, "", "102", 50);
        // Leased in full, yet it adds nothing to S because the room lies outside the net area.
        leasedRoom(1, "", "103", 100);
        // K1 enters T with its 100 m2 but not S: its share is the result being worked out.
        leasedRoom(1, "", "K1", 0);
    }
    CommonAreaShare worked;
    ASSERT_EQ(
        Fordel_fellesareal(*layer, objectWith(c.factor), buildingWith(c.rentableGross), {}, &worked).status,
        TotalsOutcome::Done)
        << messagesText().toStdString();
    // T and S come back through the last argument, so a wrong share can be traced to the sum
    // behind it.
    EXPECT_EQ(worked.total, *Decimal::fromText(QString::fromUtf8(c.total)));
    EXPECT_EQ(worked.leased, *Decimal::fromText(QString::fromUtf8(c.leased)));
    // Counts the common rooms that were given a share, not the rooms that went into the sums.
    EXPECT_EQ(worked.commonRooms, 1);
    const Record k = storedRoom(1, "", "K1");
    EXPECT_DOUBLE_EQ(k.real(L_R::LEIETAKERS_ANDEL),
                     Decimal::fromText(QString::fromUtf8(c.share))->toDouble());
    EXPECT_DOUBLE_EQ(k.real(L_R::LEIET_AREAL), c.corridorArea);
    EXPECT_DOUBLE_EQ(storedRoom(1, "", "101").real(L_R::LEIETAKERS_ANDEL), 100) << "other rooms stay";
}

// For "offices" the share is 250 / 1000 = 25 % and K1 gets 25 % of 80 = 20. In the last case it is
// 50 / 200 = 25 % of 100.
INSTANTIATE_TEST_SUITE_P(
    Fordel_fellesareal, CommonAreaTest,
    ::testing::Values(CommonCase{"offices", 1000, 0, "1000", "250", "25.00", 20.0},
                      CommonCase{"hall", 20000, 0, "20000", "2468.8", "12.34", 308.6},
                      // T = 60 + 100 + 100 = 260; S = 60 + 50 = 110; share 42.307…; 100 × 110 / 260 = 42.3
                      CommonCase{"fromRooms", 0, 1.2, "260", "110", "42.31", 42.3},
                      // Without a factor the net-only room counts nothing: T = 200, S = 50.
                      CommonCase{"fromRoomsWithoutFactor", 0, 0, "200", "50", "25.00", 25.0}),
    [](const ::testing::TestParamInfo<CommonCase>& info) { return std::string(info.param.name); });

TEST_F(LeaseTotalsTest, CommonRoomsOverEveryPartOfTheBuildingInThisLeaseOnly)
{
    room("101", 100, 0);
    room("201", 100, 0);
    room("K1", 40, 0, {.common = true});
    room("K2", 0, 10, {.common = true}); // no gross area, and no factor: its area is 0
    room("K3", 50, 0, {.common = true});
    leasedRoom(1, "", "101", 100);
    // S is 100 from room 101 and 50 % of 100 from this one, 150 in all. Of the building's 600 that
    // is 25 %, the share K1 and K2 receive.
    leasedRoom(1, "A", "201", 50); // another part of the building counts, and its common rooms change
    leasedRoom(1, "", "K1", 0, 3);
    leasedRoom(1, "A", "K2", 0, 4);
    leasedRoom(1, "", "GONE", 100, 5); // its room is missing: counts nothing, stays as it was
    leasedRoom(2, "", "201", 100, 6);  // another lease: neither counted nor changed
    leasedRoom(2, "", "K3", 1, 7);
    leasedRoom(1, "", "K3", 0, 0, kOther); // another building
    // The same room number exists in both buildings, so a lookup by number alone would reach the
    // wrong leased room.
    room("K3", 50, 0, {.common = true}, kOther);

    CommonAreaShare worked;
    ASSERT_TRUE(Fordel_fellesareal(*layer, objectWith(0), buildingWith(600), {}, &worked).ok());
    EXPECT_EQ(worked.leased, *Decimal::fromText(u"150"));
    // K1 and K2. The K3 rows belong to another lease and another building.
    EXPECT_EQ(worked.commonRooms, 2);
    EXPECT_DOUBLE_EQ(storedRoom(1, "", "K1").real(L_R::LEIETAKERS_ANDEL), 25);
    // 25 % of 40, replacing the 3 stored before.
    EXPECT_DOUBLE_EQ(storedRoom(1, "", "K1").real(L_R::LEIET_AREAL), 10);
    EXPECT_DOUBLE_EQ(storedRoom(1, "A", "K2").real(L_R::LEIETAKERS_ANDEL), 25);
    // The former 4 is replaced by 0: a common room without a known area still gets its share, but
    // no area.
    EXPECT_DOUBLE_EQ(storedRoom(1, "A", "K2").real(L_R::LEIET_AREAL), 0);
    // Without its room there is no telling whether it is a common one, so its stored area stays.
    EXPECT_DOUBLE_EQ(storedRoom(1, "", "GONE").real(L_R::LEIET_AREAL), 5);
    EXPECT_DOUBLE_EQ(storedRoom(2, "", "K3").real(L_R::LEIETAKERS_ANDEL), 1);
    EXPECT_DOUBLE_EQ(storedRoom(2, "", "K3").real(L_R::LEIET_AREAL), 7);
    EXPECT_DOUBLE_EQ(storedRoom(1, "", "K3", kOther).real(L_R::LEIETAKERS_ANDEL), 0);
}

TEST_F(LeaseTotalsTest, ABuildingWithoutAreaChangesNothingAndSaysWhy)
{
    room("101", 0, 50);                         // no factor: no area
    room("102", 300, 0, {.notRentable = true}); // left out
    leasedRoom(1, "", "101", 100, 1);
    leasedRoom(1, "", "K1", 10, 2); // its room is missing
    const std::vector<Record> before = all(Tables::Leieavtale_rom);

    // The building states no rentable area and its rooms add up to 0 too, so T is 0 and no share
    // can be formed. The call is refused before any leased room is written.
    const TotalsOutcome out = Fordel_fellesareal(*layer, objectWith(0), buildingWith(0));
    EXPECT_EQ(out.status, TotalsOutcome::Refused);
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_TRUE(script.asked().front().text.contains("Fellesarealet kan ikke fordeles"))
        << script.asked().front().text.toStdString();
    EXPECT_EQ(all(Tables::Leieavtale_rom), before);
}

TEST_F(LeaseTotalsTest, TheRatesGoToTheBuildingWithTheLeasesIndex)
{
    // The old rate of 1 and index type BKI differ from what is sent, so a building left alone can
    // be told from an updated one.
    add(Tables::Bygning, {{BYG::BYGNING_NR, kB}, {BYG::KAPITALKOSTNAD_M2, 1}, {BYG::INDEKS_TYPE, "BKI"}});
    // The rates come from part A, while the building is found by its number alone, so they land on
    // the building as a whole.
    Record o = objectWith(0, "A");
    o.set(L_B::KAPITALKOSTNAD_M2, 540);
    o.set(L_B::EIERS_FDV_KOSTNADER_M2, 210);
    o.set(L_B::LEIETAKERS_FDV_KOSTNADER_M2, 50);
    // The index is read from this record, which is not stored; the call takes what it is handed.
    Record a(layer->catalogue().table(Tables::Leieavtale.id));
    a.set(L_A::INDEKS_TYPE, "KPI");
    a.set(L_A::INDEKS, 110.5);
    a.set(L_A::INDEKS_DATO, 80000);
    const auto stored = [this] { return *layer->file(Tables::Bygning).find(BYG::BYGNING_KEY1, {kB}); };

    // First refused by rights, then stopped by a failing write. Both leave the old rate of 1 and
    // show one message each.
    EXPECT_EQ(sendRatesToBuilding(*layer, o, &a, {false, [](const QString&) { return 1; }}).status,
              TotalsOutcome::Refused);
    failWritesOf("Bygning");
    EXPECT_EQ(sendRatesToBuilding(*layer, o, &a).status, TotalsOutcome::Failed);
    layer->setWriteHook({});
    EXPECT_EQ(stored().number(BYG::KAPITALKOSTNAD_M2), 1);
    EXPECT_EQ(script.asked().size(), 2u) << messagesText().toStdString();

    script.clear();
    EXPECT_EQ(sendRatesToBuilding(*layer, o, &a).status, TotalsOutcome::Done);
    const Record b = stored();
    EXPECT_EQ(b.number(BYG::KAPITALKOSTNAD_M2), 540);
    EXPECT_EQ(b.number(BYG::EIERS_FDV_KOSTNAD_M2), 210);
    EXPECT_EQ(b.number(BYG::LEIETAKERS_FDV_KOSTNAD_M2), 50);
    EXPECT_EQ(b.text(BYG::INDEKS_TYPE), "KPI");
    // The lease has one index value and one date, and each of the three rates is stamped with
    // them.
    for (auto f : {BYG::KAPITALKOSTNAD_M2_INDEKS, BYG::EIERS_FDV_KOSTNAD_M2_INDEKS,
                   BYG::LEIETAKERS_FDV_KOSTNAD_M2_INDEKS})
        EXPECT_DOUBLE_EQ(b.real(f), 110.5);
    for (auto f :
         {BYG::KAPITALKOSTNAD_M2_DATO, BYG::EIERS_FDV_KOSTNAD__M2_DATO, BYG::LEIETAKERS_FDV_KOSTNAD__M2_DATO})
        EXPECT_EQ(b.number(f), 80000);
    // Success is told as well, with a single message.
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_EQ(script.asked().front().text,
              "Kapitalkostnad og eiers FDV-kostnad per m2 for bygninger oppdatert!");
}
