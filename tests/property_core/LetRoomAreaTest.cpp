/*
 * Checks how much of a room is let, as the sum of the tenants' shares over the leases that pass a
 * filter. Leases and their room rows are stored separately and joined by year and lease number, so
 * a room row counts through the lease it points to. The sum is reached in two ways, for one room
 * with Utleid_romareal and for a whole building with LetShares, and the tests hold the two to the
 * same result. Both read through files that a list may be stepping through, so they must also
 * leave position and record buffer as they found them.
 */
#include "property/core/LetRoomArea.h"

#include "PropertyFixture.h"

using namespace eira::property;
using eira::data::Result;
using Level = eira::lease::LetShare::Level;

class LetRoomAreaTest : public eira::test::PropertyFixture {
protected:
    // The year is fixed to 2024 here, while let() can take another. That is how a room row is made
    // to point at a lease that does not exist.
    void lease(int nr, const char* status, qint32 from, qint32 to)
    {
        add(Tables::Leieavtale, {{L_A::AAR, "2024"},
                                 {L_A::AVTALE_NR, nr},
                                 {L_A::AVTALE_STATUS, QString::fromUtf8(status)},
                                 {L_A::AVTALEDATO, from},
                                 {L_A::SLUTTDATO, to}});
    }
    void let(int lease, const char* building, const char* room, double share, const char* aar = "2024")
    {
        add(Tables::Leieavtale_rom, {{L_R::AAR, aar},
                                     {L_R::AVTALE_NR, lease},
                                     {L_R::BYGNING_NR, building},
                                     {L_R::ROM_NR, room},
                                     {L_R::LEIETAKERS_ANDEL, share}});
    }

    // Both dates are 1 June 2024, so the filter asks about a single day.
    const LeaseFilter active{QStringLiteral("Aktive"), day(2024, 6, 1), day(2024, 6, 1)};
};

TEST_F(LetRoomAreaTest, SharesOfTheLeasesThatPassTheFilter)
{
    lease(1, "Løpende", day(2024, 1, 1), day(2024, 12, 31));
    lease(2, "Oppsigelse", day(2023, 1, 1), day(2025, 12, 31));
    lease(3, "Tilbud", day(2024, 1, 1), day(2024, 12, 31));
    lease(4, "Løpende", day(2020, 1, 1), day(2023, 12, 31));
    let(1, "B1", "101", 60);
    let(2, "B1", "101", 50);
    let(3, "B1", "101", 40);         // an offer is not active
    let(4, "B1", "101", 30);         // ended before the date
    let(9, "B1", "101", 20);         // no such lease
    let(1, "B1", "101", 25, "2023"); // lease 1 of another year does not exist either
    let(1, "B1", "102", 33.4);
    let(2, "B1", "102", 33.3);
    let(2, "B1", "ROM 3", 100);
    let(1, "B2", "101", 100);

    const struct {
        const char* room;
        const char* share;
        Level level;
    } cases[] = {
        {"101", "110.000000", Level::Over},
        {"102", "66.700000", Level::Under},
        {"rom 3", "100.000000", Level::Whole}, // room numbers compare as the key does
        {"104", "0.000000", Level::Under},
    };
    // Built once from the rows stored so far. The lease added after the loop is therefore looked
    // up with Utleid_romareal, not in this object.
    const LetShares all(*layer, "B1", active);
    // Room 101 gets 60 + 50 = 110 from leases 1 and 2, and room 102 gets 33.4 + 33.3 = 66.7. A
    // room without rows gives 0 and the level Under, not an error.
    for (const auto& c : cases) {
        const auto one = Utleid_romareal(*layer, "B1", QString::fromUtf8(c.room), active);
        EXPECT_EQ(one.value().toText(), QString::fromLatin1(c.share)) << c.room;
        EXPECT_EQ(one.level(), c.level) << c.room;
        EXPECT_EQ(all.of(QString::fromUtf8(c.room)).value(), one.value()) << c.room;
    }

    lease(5, "Under behandling", day(2024, 1, 1), day(2024, 12, 31));
    let(5, "B1", "102", 33.3);
    EXPECT_TRUE(Utleid_romareal(*layer, "B1", "102", active).isWhole())
        << "33,4 + 33,3 + 33,3 is the whole room";
    // With any status and no date, the offer and the ended lease count too: 60 + 50 + 40 + 30 =
    // 180. The rows of 20 and 25 stay out because their leases do not exist.
    const LeaseFilter anyStatus{QStringLiteral("Alle"), 0};
    EXPECT_EQ(Utleid_romareal(*layer, "B1", "101", anyStatus).value().toText(), QStringLiteral("180.000000"))
        << "every lease that exists, whatever its status";
}

// A building whose rooms share a hundred leases of one year has them read at once: the shares are those the
// room asked alone gets, each lease read by its key.
TEST_F(LetRoomAreaTest, ManyLeasesReadAtOnceGiveTheSharesOfOneByOne)
{
    // Three patterns overlap: every tenth lease is missing, every third is an offer, and every
    // fourth ended on 31 March 2024, before the filter's day.
    for (int nr = 1; nr <= 100; ++nr)
        if (nr % 10 != 0) // every tenth lease is missing
            lease(nr, nr % 3 == 0 ? "Tilbud" : "Løpende", day(2024, 1, 1),
                  day(nr % 4 == 0 ? 2024 : 2025, 3, 31));
    for (int room = 1; room <= 50; ++room) {
        const QByteArray nr = QByteArray::number(room);
        let(room, "B1", nr.constData(), 40);
        let(room + 50, "B1", nr.constData(), 25);
        let(room, "B1", nr.constData(), 10, "2023"); // no lease of that year
    }
    let(7, "b1", "51", 30); // the building's number in other letter case
    const LetShares all(*layer, "B1", active);
    double total = 0;
    for (int room = 1; room <= 51; ++room) {
        const QString nr = QString::number(room);
        const auto one = Utleid_romareal(*layer, "B1", nr, active);
        EXPECT_EQ(all.of(nr).value(), one.value()) << room;
        total += one.toDouble();
    }
    // Rooms 1–50: 40 where lease `room` passes, 25 where lease `room + 50` does; room 51 through lease 7.
    double expected = 30;
    // Repeats the three patterns above as one condition. 24 leases up to 50 and 23 above it pass,
    // so the total is 30 + 24 * 40 + 23 * 25 = 1565. Room 5, for example, gets 40 + 25 through
    // leases 5 and 55, but room 3 only 25, since lease 3 is an offer.
    for (int nr = 1; nr <= 100; ++nr)
        if (nr % 10 != 0 && nr % 3 != 0 && nr % 4 != 0)
            expected += nr <= 50 ? 40 : 25;
    EXPECT_DOUBLE_EQ(total, expected);
}

TEST_F(LetRoomAreaTest, TheListsOfLeasedRoomsAndLeasesKeepTheirPlace)
{
    lease(1, "Løpende", day(2024, 1, 1), day(2024, 12, 31));
    for (const char* room : {"101", "102", "103"})
        let(1, "B1", room, 50);
    auto& rooms = layer->file(Tables::Leieavtale_rom);
    rooms.set(L_R::LEIEAVTALE_ROM_KEY1);
    ASSERT_EQ(rooms.next(), Result::Ok);
    ASSERT_EQ(rooms.record().text(L_R::ROM_NR), QStringLiteral("101"));
    auto& leases = layer->file(Tables::Leieavtale);
    // Text that is set but not stored stands in for a form being edited. A lookup that read leases
    // through this buffer would wipe it.
    leases.record().clear();
    leases.record().set(L_A::AVTALETEKST, "i arbeid");
    // Plain auto makes copies, not references, so the later comparison is with the state before
    // the lookups.
    const auto roomBefore = rooms.record();
    const auto leaseBefore = leases.record();

    EXPECT_EQ(Utleid_romareal(*layer, "B1", "102", active).toDouble(), 50);
    EXPECT_EQ(Utleid_romareal(*layer, "B1", "999", active).toDouble(), 0);
    const LetShares all(*layer, "B1", active);

    EXPECT_TRUE(rooms.record() == roomBefore);
    EXPECT_TRUE(leases.record() == leaseBefore);
    ASSERT_EQ(rooms.next(), Result::Ok);
    EXPECT_EQ(rooms.record().text(L_R::ROM_NR), QStringLiteral("102"))
        << "the list steps on from where it stood";
}
