/*
 * Works out what a leased room amounts to: its gross area, its share against its leased area, the
 * icons and notes shown for it, and the sums over a lease object's rooms. The smaller functions
 * only read or change the records handed to them, while updateLeasedRooms alone writes rows, in
 * one run it begins and ends itself. Areas are stored as doubles but calculated as Decimal,
 * through writtenDecimal and productOver from LeaseTotals, and turned back to double only when set
 * in a field.
 */
#include "lease/core/LeaseRooms.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/KeyText.h"
#include "data/RowSet.h"
#include "platform/core/MessageBox.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace eira::lease {

using data::Record;
using platform::Decimal;

namespace {

bool flagged(const Record& room, data::FieldRef field)
{
    return room.number(field) != 0;
}

} // namespace

// The switch has no default, so Unknown leaves it by the break and meets the last return together
// with any value outside the enum.
QString LeasedRoomGross::label() const
{
    switch (source) {
    case FromRoom:
        return QStringLiteral("Bruttoareal fra Rom-tabell");
    case Computed:
        return QStringLiteral("Beregnet bruttoareal!");
    case Unknown:
        break;
    }
    return QStringLiteral("Bruttoareal kan ikke beregnes!");
}

// The tests run in order of preference. With gross area 0, net area 20 and factor 1.25 the result
// is 25, marked Computed; with a gross area of 26 the factor is not looked at.
LeasedRoomGross leasedRoomGross(const Record* room, const Decimal& rentFactor)
{
    if (!room)
        return {};
    if (room->real(ROM::BRUTTO_AREAL) != 0)
        return {writtenDecimal(room->real(ROM::BRUTTO_AREAL)), LeasedRoomGross::FromRoom};
    // Without this test a factor of 0 would give an area of 0 that is still labelled as computed.
    if (!rentFactor.isValid() || rentFactor.isZero())
        return {};
    return {writtenDecimal(room->real(ROM::NETTO_AREAL)) * rentFactor, LeasedRoomGross::Computed};
}

// Multiplies before dividing, so rounding happens once: 33.3 × 25 / 100 is 8.325, stored as 8.3.
void leasedRoomAreaFromShare(Record& leasedRoom, const Decimal& gross)
{
    leasedRoom.set(
        L_R::LEIET_AREAL,
        productOver(gross, writtenDecimal(leasedRoom.real(L_R::LEIETAKERS_ANDEL)), kPercent(), 1).toDouble());
}

// Not an exact inverse of leasedRoomAreaFromShare, because that one has rounded: a share of 25 of
// 33.3 gives 8.3, and 8.3 of 33.3 gives back 24.92. Running both after one edit would therefore
// change the value the user entered.
void leasedRoomShareFromArea(Record& leasedRoom, const Decimal& gross)
{
    const Decimal area = writtenDecimal(leasedRoom.real(L_R::LEIET_AREAL));
    leasedRoom.set(L_R::LEIETAKERS_ANDEL,
                   gross.isZero() ? 0.0 : (area * kPercent()).divided(gross, 2).toDouble());
}

std::optional<Record> leaseObjectOf(data::DataLayer& layer, const Record& leasedRoom)
{
    const Record& held = layer.record(Tables::Leieavtale_bygning);
    const auto same = [](const QString& a, const QString& b) {
        return data::compareNorwegian(a, b, true) == 0;
    };
    // All four key parts must agree, else the buffer holds some other lease object and the stored
    // one is looked up instead.
    if (same(held.text(L_B::AAR), leasedRoom.text(L_R::AAR)) &&
        held.number(L_B::AVTALE_NR) == leasedRoom.number(L_R::AVTALE_NR) &&
        same(held.text(L_B::BYGNING_NR), leasedRoom.text(L_R::BYGNING_NR)) &&
        same(held.text(L_B::DEL), leasedRoom.text(L_R::DEL)))
        return held;
    return layer.file(Tables::Leieavtale_bygning)
        .find(L_B::LEIEAVTALE_BYGNING_KEY, {leasedRoom.value(L_R::AAR), leasedRoom.value(L_R::AVTALE_NR),
                                            leasedRoom.value(L_R::BYGNING_NR), leasedRoom.value(L_R::DEL)});
}

// A blank source building is refused before the comparison, so it cannot pass by matching an
// object whose building is blank too.
std::optional<QString> droppedRoomRefusal(const QString& roomBuilding, const QString& objectBuilding)
{
    if (roomBuilding.trimmed().isEmpty() || data::compareNorwegian(roomBuilding, objectBuilding, true) != 0)
        return QStringLiteral("Kilde-bygning må være samme som mål-bygning!");
    return std::nullopt;
}

// The common room test comes first, so a room with both flags set is described as common.
QString roomTypeText(const Record* room)
{
    if (room && flagged(*room, ROM::FELLESROM))
        return QStringLiteral("Rommet er et fellesareal!");
    if (room && flagged(*room, ROM::IKKE_NETTO_AREAL))
        return QStringLiteral("Rommet er ikke utleibart!");
    return {};
}

platform::RowLook leasedRoomLook(const Record* room)
{
    platform::RowLook look;
    if (!room) {
        look.icons = {0, 0, 0};
        return look;
    }
    // One column holds the kind, so common room wins over outside the net area. A heated common
    // room without cooling gives 1, 3, 0.
    const int kind = flagged(*room, ROM::FELLESROM) ? 1 : flagged(*room, ROM::IKKE_NETTO_AREAL) ? 2 : 0;
    look.icons = {kind, flagged(*room, ROM::OPPVARMET_AREAL) ? 3 : 0, flagged(*room, ROM::KJOLING) ? 4 : 0};
    return look;
}

platform::RowLook roomChoiceLook(const Record& room)
{
    platform::RowLook look;
    // Here the order is the reverse of leasedRoomLook: a common room that is also not rentable
    // gives 0, 6, 0.
    const bool outside = flagged(room, ROM::IKKE_NETTO_AREAL) || flagged(room, ROM::IKKE_UTLEIBART);
    look.icons = {!outside && flagged(room, ROM::FELLESROM) ? 1 : 0, outside ? 6 : 0,
                  flagged(room, ROM::KJOLING) ? 4 : 0};
    return look;
}

void LeasedRoomTotals::add(const Record& leasedRoom, const Record* room, const Decimal& rentFactor)
{
    if (room) {
        net += writtenDecimal(room->real(ROM::NETTO_AREAL));
        gross += leasedRoomGross(room, rentFactor).area;
    }
    // Counted even when the room is missing, unlike net and gross. Rounding each row first keeps
    // the sum equal to the figures added: 8.33 twice gives 16.6, not 16.7.
    leased += writtenDecimal(leasedRoom.real(L_R::LEIET_AREAL)).rounded(1);
}

void leaseObjectFromRooms(Record& object, const Decimal& roomsLeased)
{
    // A sum of zero leaves the object's own area and share as they stand.
    if (roomsLeased.isZero())
        return;
    object.set(L_B::LEIET_AREAL, roomsLeased.toDouble());
    const Decimal gross = writtenDecimal(object.real(L_B::BRUTTO_AREAL));
    object.set(L_B::LEIETAKERS_ANDEL, gross.isZero() ? 0.0 : realProductOver(roomsLeased, kPercent(), gross));
}

// Runs in fixed stages: rights, reading, matching rooms, questions, writes, messages. The object
// is changed only at the very end, so every earlier return leaves it as it was.
RoomUpdate updateLeasedRooms(data::DataLayer& layer, Record& object, const WriteGate& gate)
{
    RoomUpdate update;
    if (!gate.allows(kLeasedRoomRights)) {
        const QString message =
            gate.viewMode ? QStringLiteral("Vinduet viser bare posten: leieareal for rom er ikke oppdatert.")
                          : QStringLiteral("Kun lesetilgang! Leieareal for rom er ikke oppdatert.");
        platform::messages().ask(message, QStringLiteral("Leieobjekt"), platform::MessageIcon::Exclamation);
        update.outcome = {TotalsOutcome::Refused, message};
        return update;
    }
    data::FileManager& leased = layer.file(Tables::Leieavtale_rom);
    data::KeyRead rows;
    rows.key = L_R::LEIEAVTALE_ROM_KEY;
    rows.range = {object.value(L_B::AAR), object.value(L_B::AVTALE_NR), object.value(L_B::BYGNING_NR),
                  object.value(L_B::DEL)};
    // All rows are wanted: a row left out would keep its old area and be missing from the total.
    rows.limit = std::numeric_limits<int>::max();
    const Decimal factor = object.decimal(L_B::BRUTTO_NETTO);

    // The rooms as they stand.
    auto read = leased.read(rows);
    if (!read) {
        update.outcome = {TotalsOutcome::Failed, {}};
        return update;
    }
    std::vector<Record>& records = *read;
    // Each leased room's room, the first where the rooms hold its number twice; none where it is missing.
    // The pairs come in the set's order as the records do, with no pair for a missing room, so one walk
    // matches them.
    const auto joined =
        leased.joined(rows, {L_R::ROM_NR}, data::Join{ROM::ROM_KEY1, {L_R::BYGNING_NR, L_R::ROM_NR}},
                      {ROM::BRUTTO_AREAL, ROM::NETTO_AREAL});
    if (!joined) {
        update.outcome = {TotalsOutcome::Failed, {}};
        return update;
    }
    const std::vector<QVariantList>& pairs = *joined;
    // One entry per record, by the same index: first is the room's gross area, second its net
    // area, and empty means the room is missing.
    std::vector<std::optional<std::pair<double, double>>> rooms(records.size());
    size_t at = 0;
    QString lastNr;
    for (size_t i = 0; i < records.size(); ++i) {
        const QString nr = data::noCaseKey(records[i].text(L_R::ROM_NR));
        // The pairs of this number were passed at the previous record, so a repeated number takes
        // over that result, found or missing.
        if (i > 0 && nr == lastNr) {
            rooms[i] = rooms[i - 1];
            continue;
        }
        lastNr = nr;
        // The pair at hand belongs to a later record, so it is left waiting. With records 101,
        // 102, 103 and pairs 101, 103, record 102 meets 103 and stays empty.
        if (at >= pairs.size() || data::noCaseKey(pairs[at][0].toString()) != nr)
            continue;
        rooms[i] = std::pair{pairs[at][1].toDouble(), pairs[at][2].toDouble()};
        while (at < pairs.size() && data::noCaseKey(pairs[at][0].toString()) == nr)
            ++at;
    }

    // The questions before any lock is taken: the user may think as long as he likes.
    const bool mayDelete = gate.allows(kLeasedRoomRights, 3);
    // Points into records, which must not grow or be reordered before the write loop compares
    // these addresses.
    std::vector<const Record*> deleting;
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        if (rooms[i] || !mayDelete)
            continue;
        const QString nr = Record::clipText(r.text(L_R::ROM_NR));
        // Only answer 1 marks the row; one that is not marked stays in the lease and gets area 0
        // below.
        if (platform::messages().ask(
                QStringLiteral("Rom: %1 finnes ikke!|Skal rommet slettes fra leieavtalen?").arg(nr),
                QStringLiteral("Advarsel!"), platform::MessageIcon::Exclamation, platform::Buttons::YesNo,
                2) == 1)
            deleting.push_back(&r);
    }

    if (!layer.beginRun({Tables::Leieavtale_rom})) {
        update.outcome = {TotalsOutcome::Failed, {}};
        return update;
    }
    bool ok = true;
    Decimal total = Decimal::fromUnits(0, 1);
    for (size_t i = 0; i < records.size(); ++i) {
        Record& r = records[i];
        if (std::find(deleting.begin(), deleting.end(), &r) != deleting.end()) {
            ok = leased.writeDelete(r, false) == data::Result::Ok;
            if (!ok)
                break;
            update.deleted << Record::clipText(r.text(L_R::ROM_NR));
            continue;
        }
        const auto& room = rooms[i];
        Decimal area = Decimal::fromUnits(0, 1);
        if (room) {
            const Decimal share = writtenDecimal(r.real(L_R::LEIETAKERS_ANDEL));
            // A gross area of 40 at share 25 gives 10.0; without one, net 30 × factor 1.2 at the
            // same share gives 9.0.
            if (room->first != 0)
                area = productOver(writtenDecimal(room->first), share, kPercent(), 1);
            else if (factor.isValid() && !factor.isZero())
                area = productOver(writtenDecimal(room->second) * factor, share, kPercent(), 1);
        }
        // Added before the comparison below, so rows that need no write still count in the total.
        total += area;
        if (writtenDecimal(r.real(L_R::LEIET_AREAL)) == area)
            continue;
        r.set(L_R::LEIET_AREAL, area.toDouble());
        ok = leased.writeUpdate(r, false) == data::Result::Ok;
        if (!ok)
            break;
        ++update.changed;
    }
    // endRun stands first so that it is called after a failed write too; with the tests swapped,
    // the short circuit would leave the run open.
    if (!layer.endRun(ok) || !ok) {
        update.outcome = {TotalsOutcome::Failed, {}};
        update.changed = 0;
        update.deleted.clear();
        return update;
    }
    // Told only once the run has been kept, so no deletion is announced that was then undone.
    for (const QString& nr : std::as_const(update.deleted))
        platform::messages().ask(QStringLiteral("Rom: %1 slette fra leieavtalen").arg(nr),
                                 QStringLiteral("Leieobjekt"), platform::MessageIcon::Information);
    update.total = total;
    // Set even when the total is 0, unlike in leaseObjectFromRooms.
    object.set(L_B::LEIET_AREAL, total.toDouble());
    return update;
}

} // namespace eira::lease
