/*
 * Checks how the areas of a building are summed from its rooms and how the gross/net and rental
 * factors follow from them. Sum_bygningsareal does the whole job by building number, through the
 * layer's building buffer and, if asked, into the table. The building form goes step by step
 * instead: sumRooms adds up the rooms, and sumRequestedAreas puts the requested sums into a record
 * passed by the caller. Message boxes are answered from a script, and stored shows the table apart
 * from the buffer, so tests can tell a changed buffer from a written one.
 */
#include "property/core/AreaTotals.h"

#include "PropertyFixture.h"

#include <stdexcept>

using namespace eira::property;
using eira::data::Record;
using eira::platform::Decimal;

namespace {

const QString kQuestion = QStringLiteral("Skal byggets uteleiefaktor endres?");
// Button numbers as the script answers them; No is also the default button of the question.
constexpr int kYes = 1;
constexpr int kNo = 2;

// Compares factors as text, which checks both decimals exactly and leaves floating-point tolerance
// out of it.
QString decimalText(const Record& r, eira::data::FieldRef f)
{
    return r.decimal(f).toText();
}

} // namespace

class SumBygningsarealTest : public eira::test::PropertyFixture {};

// Gross 100 + 50 = 150 and net 80 + 40 = 120 give the factor 150 / 120 = 1.25. Both rooms are
// rentable, so the rentable gross area is 120 × 1.25 = 150 and the rental factor is again 1.25.
TEST_F(SumBygningsarealTest, SumsEveryAreaAndOffersTheRentalFactor)
{
    building("B1");
    rooms("B1", {{"101", 100, 80}, {"102", 50, 40}});
    // The answer must be scripted before the call, which asks while it is summing.
    script.answer(kYes);
    ASSERT_EQ(Sum_bygningsareal(*layer, "B1", true), SumOutcome::Applied) << messagesText().toStdString();

    ASSERT_EQ(script.asked().size(), 1);
    const auto& q = script.last();
    EXPECT_EQ(q.text, kQuestion);
    EXPECT_EQ(q.title, QStringLiteral("Utleieafkator"));
    EXPECT_EQ(q.icon, eira::platform::MessageIcon::Question);
    EXPECT_EQ(q.buttons, eira::platform::Buttons::YesNo);
    EXPECT_EQ(q.defaultButton, kNo);
    const Record disk = stored("B1");
    EXPECT_EQ(disk.real(BYG::BRUTTOAREAL), 150);
    EXPECT_EQ(disk.real(BYG::NETTOAREAL), 120);
    EXPECT_EQ(decimalText(disk, BYG::BRUTTO_NETTO), QStringLiteral("1.25"));
    EXPECT_EQ(disk.real(BYG::UTLEIBART_AREAL_NETTO), 120);
    EXPECT_EQ(disk.real(BYG::UTLEIBART_AREAL_BRUTTO), 150);
    EXPECT_EQ(decimalText(disk, BYG::BRUTTO_NETTO_LEIE), QStringLiteral("1.25"));
}

TEST_F(SumBygningsarealTest, FlaggedRoomsCountWhereTheirFlagsAllow)
{
    building("B1", {{BYG::YTTERVEGG_AREAL, 999}});
    // After the number, gross and net come the flags: not rentable, outside the net area, heated.
    // Room 1 is not rentable, room 2 is heated and room 3 lies outside the net area.
    rooms("B1", {{"1", 120, 100, true}, {"2", 60, 50, false, false, true}, {"3", 30, 25, false, true}});
    for (auto [nr, doors, windows, cleaned] :
         {std::tuple{"1", 2, 3, 90.0}, {"2", 1, 0, 40.0}, {"3", 0, 1, 0.0}}) {
        auto& rom = layer->file(Tables::Rom);
        rom.record().set(ROM::BYGNING_NR, "B1");
        rom.record().set(ROM::ROM_NR, nr);
        // The fetch fills the record from the table, so the new values are set after it and the
        // update then writes the complete room.
        ASSERT_EQ(rom.fetch(ROM::ROM_KEY1), eira::data::Result::Ok);
        rom.record().set(ROM::ANTALL_DORER, doors);
        rom.record().set(ROM::ANTALL_VINDUER, windows);
        rom.record().set(ROM::RENHOLDT_AREAL, cleaned);
        ASSERT_EQ(rom.update(), eira::data::Result::Ok);
    }
    layer->record(Tables::Bygning).set(BYG::BYGNING_NR, "B1");
    ASSERT_EQ(layer->file(Tables::Bygning).fetch(BYG::BYGNING_KEY1), eira::data::Result::Ok);
    // With false the results stay in the layer's building buffer, which is why the checks read
    // that record and look at the table only at the end.
    ASSERT_EQ(Sum_bygningsareal(*layer, "B1", false), SumOutcome::Applied);

    const Record& b = layer->record(Tables::Bygning);
    EXPECT_EQ(b.real(BYG::BRUTTOAREAL), 210) << "a room that is not rentable still counts in the gross";
    // All three rooms count here: 100 + 50 + 25 = 175, and 210 / 175 gives exactly 1.20.
    EXPECT_EQ(b.real(BYG::NETTOAREAL), 175);
    EXPECT_EQ(decimalText(b, BYG::BRUTTO_NETTO), QStringLiteral("1.20"));
    // The two rentable areas leave out different rooms. The net one takes rooms 1 and 2, 100 + 50;
    // the gross one takes rooms 2 and 3, 50 + 25, before the factor is applied.
    EXPECT_EQ(b.real(BYG::UTLEIBART_AREAL_NETTO), 150) << "rooms outside the net area are left out";
    EXPECT_DOUBLE_EQ(b.real(BYG::UTLEIBART_AREAL_BRUTTO), 75 * 1.2) << "rentable rooms' net area × factor";
    EXPECT_DOUBLE_EQ(b.real(BYG::OPPVARMET_AREAL), 60) << "the heated room's 50 m2 net × 1,20";
    EXPECT_EQ(b.real(BYG::ANTALL_DORER), 3);
    EXPECT_EQ(b.real(BYG::ANTALL_VINDUER), 4);
    EXPECT_EQ(b.real(BYG::RENHOLDT_AREAL), 130);
    EXPECT_EQ(b.real(BYG::YTTERVEGG_AREAL), 999) << "a sum of 0 keeps the field, without a box";
    EXPECT_EQ(asked(), QStringList{kQuestion});
    EXPECT_EQ(stored("B1").real(BYG::BRUTTOAREAL), 0) << "without save the file is unchanged";
}

// Without rooms each sum is 0. A 0 does not overwrite the field but brings up a box, and the
// factor is then computed from the areas already in the building.
TEST_F(SumBygningsarealTest, ABuildingWithoutRoomsKeepsItsAreasAndRecomputesTheFactor)
{
    building("B1", {{BYG::BRUTTOAREAL, 201},
                    {BYG::NETTOAREAL, 80},
                    {BYG::UTLEIBART_AREAL_BRUTTO, 150},
                    {BYG::UTLEIBART_AREAL_NETTO, 100},
                    {BYG::OPPVARMET_AREAL, 33}});
    ASSERT_EQ(Sum_bygningsareal(*layer, "B1", true), SumOutcome::Applied);
    // The texts are compared letter by letter, and the third differs in spelling from the one
    // sumRequestedAreas shows further down. Each call has to match its own list.
    EXPECT_EQ(asked(), (QStringList{"Bruttoareal ikke registrert!", "Nettoareal ikke registrert!",
                                    "Utleibart nettooareal ikke registrert!",
                                    "Utleibart bruttoareal ikke registrert!", kQuestion}));
    const Record disk = stored("B1");
    EXPECT_EQ(decimalText(disk, BYG::BRUTTO_NETTO), QStringLiteral("2.51")) << "201 / 80 = 2,5125";
    EXPECT_EQ(disk.real(BYG::BRUTTOAREAL), 201);
    EXPECT_EQ(disk.real(BYG::UTLEIBART_AREAL_BRUTTO), 150);
    EXPECT_EQ(disk.real(BYG::OPPVARMET_AREAL), 33);
    EXPECT_TRUE(disk.decimal(BYG::BRUTTO_NETTO_LEIE).isZero()) << "the question answered No";
}

// 1000 / 0.5 = 2000 does not fit the factor's field, whereas 999.99 is still accepted in a later
// test. The refusal must leave buffer and table alike untouched, including the areas that would
// have fitted.
TEST_F(SumBygningsarealTest, AFactorBeyondItsFieldIsRefusedByNameAndNothingIsWritten)
{
    building("B1");
    rooms("B1", {{"1", 1000, 0.5}});
    // A copy and not a reference, since the call works on this very buffer.
    const Record before = layer->record(Tables::Bygning);
    EXPECT_EQ(Sum_bygningsareal(*layer, "B1", true), SumOutcome::Refused);
    ASSERT_FALSE(script.asked().isEmpty());
    EXPECT_TRUE(script.last().text.contains("BYG:BRUTTO_NETTO")) << script.last().text.toStdString();
    EXPECT_TRUE(layer->record(Tables::Bygning) == before) << "the buffer is as it was";
    EXPECT_EQ(stored("B1").real(BYG::BRUTTOAREAL), 0);
}

// The gross/net factor is harmless here, 100.05 / 100.05 = 1.00. Room 1 is rentable but outside
// the net area, so the rentable gross is 100.05 against a rentable net of 0.05, and the rental
// factor would be 2001.
TEST_F(SumBygningsarealTest, ARentalFactorBeyondItsFieldIsRefusedByName)
{
    building("B1");
    rooms("B1", {{"1", 100, 100, false, true}, {"2", 0.05, 0.05}});
    // Only a Yes leads to the rental factor being computed, so without it the limit would not be
    // reached.
    script.answer(kYes);
    EXPECT_EQ(Sum_bygningsareal(*layer, "B1", true), SumOutcome::Refused);
    EXPECT_TRUE(script.last().text.contains("BYG:BRUTTO_NETTO_LEIE")) << script.last().text.toStdString();
    EXPECT_EQ(stored("B1").real(BYG::BRUTTOAREAL), 0);
}

// A failed write differs from a refusal: the sums are kept in the buffer, and the same record can
// be written once the cause is gone.
TEST_F(SumBygningsarealTest, AFailedWriteIsReportedAndTheRecordCanStillBeSaved)
{
    building("B1");
    rooms("B1", {{"1", 100, 80}});
    // The hook runs on writing, so reading and summing still work and only the save fails.
    layer->setWriteHook(
        [](const eira::data::TableDef&, eira::data::WriteKind) { throw std::runtime_error("disk full"); });
    EXPECT_EQ(Sum_bygningsareal(*layer, "B1", true), SumOutcome::NotSaved);
    EXPECT_TRUE(messagesText().contains("disk full")) << messagesText().toStdString();
    EXPECT_EQ(stored("B1").real(BYG::BRUTTOAREAL), 0);
    EXPECT_EQ(layer->record(Tables::Bygning).real(BYG::BRUTTOAREAL), 100) << "the sums stay in the buffer";

    layer->setWriteHook({});
    EXPECT_EQ(layer->file(Tables::Bygning).update(), eira::data::Result::Ok);
    EXPECT_EQ(stored("B1").real(BYG::BRUTTOAREAL), 100);
}

TEST_F(SumBygningsarealTest, TheBuildingNamedIsTheOneSummed)
{
    building("B1");
    building("B2");
    rooms("B1", {{"1", 100, 80}});
    // The buffer holds B2; the number names B1 (in other letter case).
    EXPECT_EQ(Sum_bygningsareal(*layer, "b1", true), SumOutcome::Applied);
    // The call replaces what the buffer held with the building it was asked for.
    EXPECT_EQ(layer->record(Tables::Bygning).text(BYG::BYGNING_NR), QStringLiteral("B1"));
    EXPECT_EQ(stored("B1").real(BYG::BRUTTOAREAL), 100);
    EXPECT_EQ(stored("B2").real(BYG::BRUTTOAREAL), 0);
    // An unknown number and an empty one get the same outcome.
    EXPECT_EQ(Sum_bygningsareal(*layer, "B9", true), SumOutcome::BuildingMissing);
    EXPECT_EQ(Sum_bygningsareal(*layer, "", true), SumOutcome::BuildingMissing);
}

// The sum buttons of the building form.
class RoomSummationTest : public eira::test::PropertyFixture {
protected:
    // An empty building record of its own, apart from the layer's buffer, so nothing here reaches
    // a table.
    Record form() { return Record(eira::data::Catalogue::instance().table(Tables::Bygning.id)); }
};

// Gross 250 / net 200 = 1.25. The room that is not rentable drops out of the rentable gross only,
// which becomes 160 × 1.25 = 200, so the rental factor falls to 200 / 200 = 1.00.
TEST_F(RoomSummationTest, SumAllOverRoomsOfWhichOneIsNotRentable)
{
    building("B1");
    rooms("B1", {{"1", 100, 90}, {"2", 80, 70}, {"3", 70, 40, true}});
    Record b = layer->record(Tables::Bygning);
    AreaRequest request;
    request.request(AreaRequest::All);
    script.answer(kYes);
    const std::optional<RoomSums> sums = sumRooms(*layer, "B1");
    ASSERT_TRUE(sums);
    ASSERT_EQ(sumRequestedAreas(b, *sums, request), SumOutcome::Applied);
    // Handling a request empties it, so the same object can serve the next button without
    // repeating the earlier areas.
    EXPECT_FALSE(request.any());
    EXPECT_EQ(b.real(BYG::BRUTTOAREAL), 250);
    EXPECT_EQ(b.real(BYG::NETTOAREAL), 200);
    EXPECT_EQ(decimalText(b, BYG::BRUTTO_NETTO), QStringLiteral("1.25"));
    EXPECT_EQ(b.real(BYG::UTLEIBART_AREAL_NETTO), 200) << "all three rooms are in the net area";
    EXPECT_EQ(b.real(BYG::UTLEIBART_AREAL_BRUTTO), 200) << "(90 + 70) × 1,25";
    EXPECT_EQ(decimalText(b, BYG::BRUTTO_NETTO_LEIE), QStringLiteral("1.00"));
    EXPECT_EQ(script.asked().first().text, kQuestion);
}

// The values 1.005 and 2.675 have no exact binary form and lie slightly below what is written, so
// rounding the double itself would give 1.00 and 2.67. The expected 1.01 and 2.68 need decimal
// arithmetic.
TEST_F(RoomSummationTest, TheGrossNetFactorIsRoundedHalfAwayFromZeroInDecimals)
{
    const struct {
        double gross, net;
        const char* factor;
    } cases[] = {{201, 80, "2.51"},  {100, 40, "2.50"},  {100.5, 100, "1.01"},
                 {1.005, 1, "1.01"}, {2.675, 1, "2.68"}, {999.994, 1, "999.99"}};
    for (const auto& c : cases) {
        Record b = form();
        AreaRequest request;
        request.request(AreaRequest::Gross | AreaRequest::Net);
        ASSERT_EQ(sumRequestedAreas(b, RoomSums{c.gross, c.net}, request), SumOutcome::Applied);
        EXPECT_EQ(decimalText(b, BYG::BRUTTO_NETTO), QString::fromLatin1(c.factor))
            << c.gross << " / " << c.net;
    }
    // Only gross and net were requested and both sums were above 0, so there is neither a box nor
    // the question about the rental factor.
    EXPECT_TRUE(script.asked().isEmpty());
}

// Fixes the order of the boxes for a full request. The question comes right after the rentable
// areas it depends on, before the walls, doors and the rest.
TEST_F(RoomSummationTest, ABuildingWithoutRoomsShowsEveryBoxInOrder)
{
    Record b = form();
    b.set(BYG::BRUTTOAREAL, 100);
    b.set(BYG::NETTOAREAL, 40);
    b.set(BYG::UTLEIBART_AREAL_BRUTTO, 90);
    b.set(BYG::UTLEIBART_AREAL_NETTO, 30);
    AreaRequest request;
    request.request(AreaRequest::All);
    ASSERT_EQ(sumRequestedAreas(b, RoomSums{}, request), SumOutcome::Applied);
    EXPECT_EQ(asked(),
              (QStringList{"Bruttoareal ikke registrert!", "Nettoareal ikke registrert!",
                           "Utleibart nettoareal ikke registrert!", "Utleibart bruttoareal ikke registrert!",
                           kQuestion, "Ytterveggareal ikke registrert!", "Antall dører ikke registrert!",
                           "Renholdt areal ikke registrert!", "Antall vinduer ikke registrert!",
                           "Oppvarmet areal ikke registrert!"}));
    // 100 / 40 = 2.50.
    EXPECT_EQ(decimalText(b, BYG::BRUTTO_NETTO), QStringLiteral("2.50"))
        << "recomputed from the stored areas";
    EXPECT_EQ(b.real(BYG::UTLEIBART_AREAL_BRUTTO), 90);
    // No answer was scripted, which counts as No, so the rental factor is left alone even though
    // 90 and 30 are there to divide.
    EXPECT_TRUE(b.decimal(BYG::BRUTTO_NETTO_LEIE).isZero());
}

// Net is asked before gross here, so the boxes follow the order of the buttons and not the fixed
// order within one request.
TEST_F(RoomSummationTest, EachButtonHandlesOnlyItsOwnArea)
{
    Record b = form();
    AreaRequest request;
    request.request(AreaRequest::Net);
    sumRequestedAreas(b, RoomSums{}, request);
    request.request(AreaRequest::Gross);
    sumRequestedAreas(b, RoomSums{}, request);
    EXPECT_EQ(asked(), (QStringList{"Nettoareal ikke registrert!", "Bruttoareal ikke registrert!"}));

    script.clear();
    // With both rentable areas filled in, the question would have something to compute. That it
    // stays away shows that it depends on the request.
    b.set(BYG::UTLEIBART_AREAL_BRUTTO, 90);
    b.set(BYG::UTLEIBART_AREAL_NETTO, 30);
    request.request(AreaRequest::Doors);
    sumRequestedAreas(b, RoomSums{}, request);
    EXPECT_EQ(asked(), QStringList{"Antall dører ikke registrert!"}) << "no rentable area asked: no question";
}

// Three ways to the rental factor: computing it at once, computing it after a question, and taking
// over the gross/net factor. If an area is missing, the first shows a box and returns false.
TEST_F(RoomSummationTest, TheRentalFactorButtons)
{
    Record b = form();
    EXPECT_FALSE(computeRentalFactor(b));
    EXPECT_EQ(asked(), QStringList{"Det mangler verdi for Utleibart bruttoareal eller Utleibart nettoareal"});

    b.set(BYG::UTLEIBART_AREAL_BRUTTO, 115);
    b.set(BYG::UTLEIBART_AREAL_NETTO, 100);
    script.answer(kNo);
    // True even though the answer is No: declining is not an error, the factor merely stays as it
    // was.
    EXPECT_TRUE(askRentalFactor(b));
    EXPECT_TRUE(b.decimal(BYG::BRUTTO_NETTO_LEIE).isZero()) << "No leaves it";
    // 115 / 100 = 1.15, computed without a question.
    EXPECT_TRUE(computeRentalFactor(b));
    EXPECT_EQ(decimalText(b, BYG::BRUTTO_NETTO_LEIE), QStringLiteral("1.15"));

    // 120 units with two decimals are 1.20, which then replaces the 1.15 computed above.
    b.set(BYG::BRUTTO_NETTO, Decimal::fromUnits(120, 2));
    rentalFactorFromGrossNet(b);
    EXPECT_EQ(decimalText(b, BYG::BRUTTO_NETTO_LEIE), QStringLiteral("1.20"));
}

// A room written back as the building form's room toggles write it.
class RoomWriteTest : public eira::test::PropertyFixture {
protected:
    // The building's areas start at 0 although its rooms have 120 net together, so any summing set
    // off by a room write would be visible.
    void SetUp() override
    {
        building("B1");
        rooms("B1", {{"1", 100, 80}, {"2", 50, 40}});
        // The form's buffer: the building as it read it.
        layer->record(Tables::Bygning).set(BYG::BYGNING_NR, "B1");
        ASSERT_EQ(layer->file(Tables::Bygning).fetch(BYG::BYGNING_KEY1), eira::data::Result::Ok);
    }

    // Reads a room by its key through the given layer and returns a copy, so changes to it do not
    // touch that layer's buffer.
    Record room(const char* nr, eira::data::DataLayer& from)
    {
        auto& rom = from.file(Tables::Rom);
        rom.record().set(ROM::BYGNING_NR, "B1");
        rom.record().set(ROM::ROM_NR, nr);
        EXPECT_EQ(rom.fetch(ROM::ROM_KEY1), eira::data::Result::Ok);
        return rom.record();
    }
    // Reads through a new layer, so the result comes from the table and not from a buffer of the
    // layer under test. That layer lives until the copy has been returned.
    Record storedRoom(const char* nr) { return room(nr, *makeLayer()); }
};

TEST_F(RoomWriteTest, AFailedWriteLeavesTheRoomAsStored)
{
    Record changed = room("2", *layer);
    changed.set(ROM::NETTO_AREAL, 60);
    layer->setWriteHook([](const eira::data::TableDef& t, eira::data::WriteKind) {
        // Fails writes to the room table only.
        if (t.id == Tables::Rom.id)
            throw std::runtime_error("disk full");
    });
    EXPECT_EQ(writeRoom(*layer, changed), RoomWrite::Failed);
    layer->setWriteHook({});
    EXPECT_EQ(storedRoom("2").real(ROM::NETTO_AREAL), 40);
}

// Writing a room does not sum the building: its net area stays 0 in table and buffer, and no
// question is asked. Summing is a separate step for the caller.
TEST_F(RoomWriteTest, OnlyTheRoomIsWritten)
{
    Record changed = room("1", *layer);
    changed.set(ROM::IKKE_UTLEIBART, 1);
    ASSERT_EQ(writeRoom(*layer, changed), RoomWrite::Written);
    EXPECT_EQ(storedRoom("1").number(ROM::IKKE_UTLEIBART), 1);
    EXPECT_EQ(stored("B1").real(BYG::NETTOAREAL), 0);
    EXPECT_EQ(layer->record(Tables::Bygning).real(BYG::NETTOAREAL), 0);
    EXPECT_TRUE(script.asked().isEmpty());
}
