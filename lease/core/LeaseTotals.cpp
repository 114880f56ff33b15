/*
 * Carries areas and costs upwards, from leased rooms to their lease object and from lease objects
 * to the lease, and shares a building's common area among a lease's common rooms. The storing
 * routines follow one path: check the rights, begin a WriteRun, read and sum inside it, write,
 * then keep the run; a return before that undoes it. With Store::No the two summing routines only
 * fill the record they are given. The decimal helpers in the middle also serve the leased-room
 * rules, so a change in their rounding shows in both places.
 */
#include "lease/core/LeaseTotals.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/RowSet.h"
#include "platform/core/MessageBox.h"

#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

namespace eira::lease {

using data::Record;
using platform::Decimal;

namespace {

const QString kTotalsTitle = QStringLiteral("Leieavtale");

// Shows the message itself and also returns it in the outcome, so a caller that displays the
// outcome's text would tell the user twice.
TotalsOutcome refusedTotals(const QString& message)
{
    platform::messages().ask(message, kTotalsTitle, platform::MessageIcon::Exclamation);
    return {TotalsOutcome::Refused, message};
}

// View mode is tested first, so a user who also lacks the rights is told about the window.
TotalsOutcome refusedWrite(const WriteGate& gate, const QString& what)
{
    if (gate.viewMode)
        return refusedTotals(QStringLiteral("Vinduet viser bare postene: %1 er ikke lagret.").arg(what));
    return refusedTotals(QStringLiteral("Kun lesetilgang! %1 er ikke lagret.").arg(what));
}

// Whether the record is the stored row: the same file position.
bool sameRow(const Record& record, const Record& stored)
{
    // Position 0 never matches, so two records without a file position are not taken for the same
    // row.
    return record.isValid() && &record.table() == &stored.table() && record.position != 0 &&
           record.position == stored.position;
}

// A run of writes that is undone unless it is kept: every way out of a routine ends it.
class WriteRun {
public:
    WriteRun(data::DataLayer& layer, std::initializer_list<data::TableRef> tables)
        : layer_(layer), begun_(layer.beginRun(tables))
    {}
    // Does nothing when the run never began or keep() has already ended it.
    ~WriteRun()
    {
        if (begun_)
            layer_.endRun(false);
    }
    // A copy would end the same run a second time.
    WriteRun(const WriteRun&) = delete;
    WriteRun& operator=(const WriteRun&) = delete;

    bool begun() const { return begun_; }
    // False when the writes could not be kept (reported); then none of them is.
    bool keep()
    {
        // Cleared before the call, so the destructor does not end the run again even when keeping
        // it fails.
        begun_ = false;
        return layer_.endRun(true);
    }

private:
    data::DataLayer& layer_;
    // True while a run that began is still to be ended.
    bool begun_;
};

// The leased rooms' areas of one lease object, each rounded to 0.1: nothing when the read failed.
std::optional<Decimal> leasedRoomsArea(data::FileManager& rooms, const QVariantList& range)
{
    data::RowSet set;
    set.key = L_R::LEIEAVTALE_ROM_KEY;
    set.range = range;
    Decimal sum = Decimal::fromUnits(0, 1);
    const auto areas = rooms.rows(set, {L_R::LEIET_AREAL});
    if (!areas)
        return std::nullopt;
    // Each area is rounded before it is added, as in LeasedRoomTotals: 10.04 twice gives 20.0, not
    // 20.1. No rows at all give 0, which callers tell apart from a failed read.
    for (const QVariantList& row : *areas)
        sum += writtenDecimal(row[0].toDouble()).rounded(1);
    return sum;
}

struct LeaseSums {
    Decimal area;
    qint64 capital = 0, ownersFdv = 0, tenantsFdv = 0;
};

std::optional<LeaseSums> leaseObjectSums(data::FileManager& objects, const QString& aar, qint64 avtaleNr)
{
    data::RowSet set;
    set.key = L_B::LEIEAVTALE_BYGNING_KEY;
    // Only the first two parts of the key are given, so the range spans all buildings and parts of
    // the lease.
    set.range = {aar, avtaleNr};
    const auto sums = objects.sums(set, {{L_B::LEIET_AREAL},
                                         {L_B::KAPITALKOSTNAD},
                                         {L_B::EIERS_FDV_KOSTNADER},
                                         {L_B::LEIETAKERS_FDV_KOSTNADER}});
    if (!sums)
        return std::nullopt;
    // The results come in the order the fields were asked for, which puts the three costs at 1 to
    // 3.
    LeaseSums out;
    out.capital = (*sums)[1].exact.units();
    out.ownersFdv = (*sums)[2].exact.units();
    out.tenantsFdv = (*sums)[3].exact.units();
    // The areas exactly, as the decimals they are written as: a double sum of 0.1 and 0.2 is not 0.3.
    const auto areas = objects.rows(set, {L_B::LEIET_AREAL});
    if (!areas)
        return std::nullopt;
    for (const QVariantList& row : *areas)
        out.area += writtenDecimal(row[0].toDouble());
    return out;
}

// The lease's fields that hold the sums of its objects.
const data::FieldRef kLeaseSumFields[] = {L_A::LEIET_AREAL, L_A::KAPITALKOSTNAD, L_A::EIERS_FDV_KOSTNADER,
                                          L_A::LEIETAKERS_FDV_KOSTNADER};

// The four sums set on a copy of the lease; the first value its fields cannot hold is refused.
std::optional<QString> setLeaseSums(Record& lease, const LeaseSums& s)
{
    // All four values are tried before the loop looks at any result, and the first refusal in this
    // order is the one returned. The caller's lease is then untouched, never half filled.
    Record changed = lease;
    for (const data::Assignment& a :
         {changed.trySet(L_A::LEIET_AREAL, s.area.toDouble()), changed.trySet(L_A::KAPITALKOSTNAD, s.capital),
          changed.trySet(L_A::EIERS_FDV_KOSTNADER, s.ownersFdv),
          changed.trySet(L_A::LEIETAKERS_FDV_KOSTNADER, s.tenantsFdv)})
        if (!a)
            return a.message;
    lease = std::move(changed);
    return std::nullopt;
}

} // namespace

// A double that Decimal cannot take becomes a default Decimal, so that one such value does not
// make a whole sum invalid.
Decimal writtenDecimal(double value)
{
    const Decimal d = Decimal::fromDouble(value);
    return d.isValid() ? d : Decimal();
}

// Multiplying first keeps the quotient from being rounded early: 1 × 3 / 3 to one place gives 1.0,
// where 1 / 3 first would give 0.3 and then 0.9. When the exact product does not fit, it is taken
// to 12 places instead. The divisor must not be zero; callers pass 100 or a total they have
// tested.
Decimal productOver(const Decimal& a, const Decimal& b, const Decimal& c, int scale)
{
    Decimal product = a * b;
    if (!product.isValid())
        product = a.multiplied(b, 12);
    return product.divided(c, scale);
}

// Tries the largest number of places first and gives up one at a time until the quotient fits, so
// 1 × 100 / 3 keeps as many threes as there is room for. The divisor must not be zero here either.
double realProductOver(const Decimal& a, const Decimal& b, const Decimal& c)
{
    // As many places as the decimal's digits leave: a quotient that does not end comes as near as a REAL
    // holds.
    for (int places = Decimal::maxDigits - 2; places >= 0; --places) {
        Decimal product = a * b;
        if (!product.isValid())
            product = a.multiplied(b, places);
        if (const Decimal q = product.divided(c, places); q.isValid())
            return q.toDouble();
    }
    // Reached only when no number of places gives a valid quotient; plain double arithmetic then
    // has to do.
    return a.toDouble() * b.toDouble() / c.toDouble();
}

// Created at the first call, so it does not depend on the order in which source files set up their
// statics, and the returned reference stays valid for callers.
const Decimal& kPercent()
{
    static const Decimal hundred = Decimal::fromUnits(100);
    return hundred;
}

// The same preference as leasedRoomGross, but on plain numbers, as the joined rows deliver them.
// Having no area to give is not told apart from an area of zero, so callers test isZero.
Decimal roomGrossArea(double bruttoAreal, double nettoAreal, const Decimal& rentFactor)
{
    if (bruttoAreal != 0)
        return writtenDecimal(bruttoAreal);
    if (nettoAreal == 0 || !rentFactor.isValid() || rentFactor.isZero())
        return Decimal();
    return writtenDecimal(nettoAreal) * rentFactor;
}

// With Store::No the sum goes into leaseObject alone. With Store::Yes the stored row is written,
// and leaseObject follows only if it is that row. In both cases a sum of zero changes nothing, so
// an object without leased rooms keeps the area it has.
TotalsOutcome Summer_leieobjekt(data::DataLayer& layer, Record& leaseObject, const QString& aar,
                                qint64 avtaleNr, const QString& bygningNr, const QString& del, Store store,
                                const WriteGate& gate)
{
    const QString what = QStringLiteral("Leieobjektets areal");
    if (store == Store::Yes && !gate.allows(kLeaseObjectRights))
        return refusedWrite(gate, what);
    data::FileManager& rooms = layer.file(Tables::Leieavtale_rom);
    const QVariantList range{aar, avtaleNr, bygningNr, del};
    // Nothing is written on this branch, so it needs neither rights nor a run. It does not compare
    // the record's key with the arguments: the caller must pass the object that the key names.
    if (store == Store::No) {
        const std::optional<Decimal> sum = leasedRoomsArea(rooms, range);
        if (!sum)
            return {TotalsOutcome::Failed, {}};
        if (sum->isZero())
            return {TotalsOutcome::Unchanged, {}};
        leaseObject.set(L_B::LEIET_AREAL, sum->toDouble());
        return {};
    }

    // The leased rooms are only read, but they are named in the run and summed inside it, so that
    // the sum and the write belong together.
    WriteRun run(layer, {Tables::Leieavtale_bygning, Tables::Leieavtale_rom});
    if (!run.begun())
        return {TotalsOutcome::Failed, {}};
    const std::optional<Decimal> sum = leasedRoomsArea(rooms, range);
    if (!sum)
        return {TotalsOutcome::Failed, {}};
    if (sum->isZero())
        return {TotalsOutcome::Unchanged, {}};
    data::FileManager& objects = layer.file(Tables::Leieavtale_bygning);
    std::optional<Record> stored = objects.find(L_B::LEIEAVTALE_BYGNING_KEY, range);
    if (!stored)
        return {TotalsOutcome::Unchanged, {}};
    stored->set(L_B::LEIET_AREAL, sum->toDouble());
    // keep() is reached only after a successful write; otherwise the run's destructor undoes it.
    if (objects.writeUpdate(*stored, false) != data::Result::Ok || !run.keep())
        return {TotalsOutcome::Failed, {}};
    if (sameRow(leaseObject, *stored)) {
        leaseObject.set(L_B::LEIET_AREAL, sum->toDouble());
        // Without this the caller's record would hold the new area but still the version from
        // before this write.
        leaseObject.version = stored->version;
    }
    return {};
}

// Works on the layer's own buffer, which with Store::No must already hold the lease object named
// by the key.
TotalsOutcome Summer_leieobjekt(data::DataLayer& layer, const QString& aar, qint64 avtaleNr,
                                const QString& bygningNr, const QString& del, Store store,
                                const WriteGate& gate)
{
    return Summer_leieobjekt(layer, layer.record(Tables::Leieavtale_bygning), aar, avtaleNr, bygningNr, del,
                             store, gate);
}

// Unlike for a lease object, sums of zero are also set, so a lease that has lost its last object
// goes down to 0.
TotalsOutcome Summer_leieavtale(data::DataLayer& layer, Record& lease, const QString& aar, qint64 avtaleNr,
                                Store store, const WriteGate& gate)
{
    const QString what = QStringLiteral("Leieavtalens areal og kostnader");
    if (store == Store::Yes && !gate.allows(kLeaseRights))
        return refusedWrite(gate, what);
    data::FileManager& objects = layer.file(Tables::Leieavtale_bygning);
    if (store == Store::No) {
        const std::optional<LeaseSums> sums = leaseObjectSums(objects, aar, avtaleNr);
        if (!sums)
            return {TotalsOutcome::Failed, {}};
        // A sum too large for its field is refused with the field's own message, and the lease
        // keeps all its earlier values.
        if (const auto refused = setLeaseSums(lease, *sums))
            return refusedTotals(*refused);
        return {};
    }

    WriteRun run(layer, {Tables::Leieavtale, Tables::Leieavtale_bygning});
    if (!run.begun())
        return {TotalsOutcome::Failed, {}};
    const std::optional<LeaseSums> sums = leaseObjectSums(objects, aar, avtaleNr);
    if (!sums)
        return {TotalsOutcome::Failed, {}};
    data::FileManager& leases = layer.file(Tables::Leieavtale);
    std::optional<Record> stored = leases.find(L_A::LEIEAVTALE_KEY, {aar, avtaleNr});
    if (!stored)
        return {TotalsOutcome::Unchanged, {}};
    // Kept to compare with after the sums are set, since setLeaseSums changes the stored copy in
    // place.
    const Record before = *stored;
    if (const auto refused = setLeaseSums(*stored, *sums))
        return refusedTotals(*refused);
    // A lease that holds its sums already is left as stored: a write of the same values would still count as
    // a change, and another station's form on the lease would be refused for it.
    if (std::ranges::all_of(kLeaseSumFields,
                            [&](data::FieldRef f) { return before.value(f) == stored->value(f); })) {
        // The caller's record may still carry older sums although the row is right, so it is
        // filled here too. Its version stays, because nothing was written.
        if (sameRow(lease, *stored))
            (void)setLeaseSums(lease, *sums);
        return {TotalsOutcome::Unchanged, {}};
    }
    if (leases.writeUpdate(*stored, false) != data::Result::Ok || !run.keep())
        return {TotalsOutcome::Failed, {}};
    if (sameRow(lease, *stored)) {
        // The sums fit the field in the stored lease, so they fit here.
        (void)setLeaseSums(lease, *sums);
        lease.version = stored->version;
    }
    return {};
}

TotalsOutcome Summer_leieavtale(data::DataLayer& layer, const QString& aar, qint64 avtaleNr, Store store,
                                const WriteGate& gate)
{
    return Summer_leieavtale(layer, layer.record(Tables::Leieavtale), aar, avtaleNr, store, gate);
}

// The lease's share is its leased area in ordinary rooms over the building's total, and each of
// its common rooms there gets that share. With 250 leased of 1000 the share is 25, and a common
// room of 40 gross gets a leased area of 10.0.
TotalsOutcome Fordel_fellesareal(data::DataLayer& layer, const Record& leaseObject, const Record& building,
                                 const WriteGate& gate, CommonAreaShare* worked)
{
    if (!gate.allows(kLeasedRoomRights))
        return refusedWrite(gate, QStringLiteral("Fellesarealet"));
    const QString aar = leaseObject.text(L_B::AAR);
    const qint64 avtaleNr = leaseObject.number(L_B::AVTALE_NR);
    const QString bygningNr = leaseObject.text(L_B::BYGNING_NR);
    const Decimal factor = leaseObject.decimal(L_B::BRUTTO_NETTO);
    data::FileManager& roomFile = layer.file(Tables::Rom);
    data::FileManager& leased = layer.file(Tables::Leieavtale_rom);

    WriteRun run(layer, {Tables::Leieavtale_rom, Tables::Rom});
    if (!run.begun())
        return {TotalsOutcome::Failed, {}};

    CommonAreaShare share;
    // The building's own figure is preferred; only when it is zero is the total added up from the
    // rooms.
    share.total = writtenDecimal(building.real(BYG::UTLEIBART_AREAL_BRUTTO));
    if (share.total.isZero()) {
        data::RowSet rentable;
        rentable.key = ROM::ROM_KEY1;
        rentable.range = {bygningNr};
        rentable.where = {{ROM::IKKE_NETTO_AREAL, data::Condition::Equal, 0},
                          {ROM::IKKE_UTLEIBART, data::Condition::Equal, 0}};
        const auto areas = roomFile.rows(rentable, {ROM::BRUTTO_AREAL, ROM::NETTO_AREAL});
        if (!areas)
            return {TotalsOutcome::Failed, {}};
        for (const QVariantList& r : *areas)
            share.total += roomGrossArea(r[0].toDouble(), r[1].toDouble(), factor);
    }
    // The total is the divisor further down, so zero must stop here, and a negative one would give
    // negative shares.
    if (share.total.isZero() || share.total.isNegative())
        return refusedTotals(
            QStringLiteral("Bygning %1 har ikke utleibart bruttoareal, og ingen utleibare rom med areal.|"
                           "Fellesarealet kan ikke fordeles.")
                .arg(Record::clipText(bygningNr).trimmed()));

    // The lease's rooms in the building over every part, each with its room (a room missing gives no pair).
    data::RowSet rows;
    rows.key = L_R::LEIEAVTALE_ROM_KEY;
    rows.range = {aar, avtaleNr, bygningNr};
    const auto pairs = leased.joined(
        rows, {L_R::DEL, L_R::ROM_NR, L_R::LEIETAKERS_ANDEL},
        data::Join{ROM::ROM_KEY1, {L_R::BYGNING_NR, L_R::ROM_NR}},
        {ROM::BRUTTO_AREAL, ROM::NETTO_AREAL, ROM::FELLESROM, ROM::IKKE_NETTO_AREAL, ROM::IKKE_UTLEIBART});
    // Common rooms are set aside during the walk, because their share is known only when all the
    // other rooms have been summed.
    struct Common {
        QVariant part, room; // L_R:DEL, L_R:ROM_NR
        Decimal gross;
    };
    if (!pairs)
        return {TotalsOutcome::Failed, {}};
    std::vector<Common> common;
    // Eight places keep the rounding of single rooms out of the sum; only the results are cut to
    // 0.01 and 0.1.
    share.leased = Decimal::fromUnits(0, 8);
    const Decimal& hundred = kPercent();
    // Finding repeats this way relies on equal part and room numbers standing next to each other,
    // as reading by the key gives them.
    QVariant lastDel, lastRoom;
    bool first = true;
    for (const QVariantList& p : *pairs) {
        // A room number held twice in the rooms joins twice: the first room counts.
        if (!first && p[0] == lastDel && p[1] == lastRoom)
            continue;
        first = false;
        lastDel = p[0];
        lastRoom = p[1];
        // In each pair 0 to 2 are the leased room's fields and 3 to 7 the room's, in the order
        // listed in the join; a field added there moves these indexes.
        const Decimal gross = roomGrossArea(p[3].toDouble(), p[4].toDouble(), factor);
        // Tested before the other flags, so a common room that is also outside the net area still
        // gets its share, and no common room adds to the leased sum.
        if (p[5].toInt() != 0) {
            common.push_back({p[0], p[1], gross});
            continue;
        }
        if (p[6].toInt() != 0 || p[7].toInt() != 0 || gross.isZero())
            continue;
        share.leased += productOver(gross, writtenDecimal(p[2].toDouble()), hundred, 8);
    }
    share.share = productOver(share.leased, hundred, share.total, 2);

    for (const Common& c : common) {
        // The row is read again in full, since the join fetched only some fields. One not found is
        // passed over and not counted in commonRooms.
        std::optional<Record> row =
            leased.find(L_R::LEIEAVTALE_ROM_KEY, {aar, avtaleNr, bygningNr, c.part, c.room});
        if (!row)
            continue;
        row->set(L_R::LEIETAKERS_ANDEL, share.share.toDouble());
        // Worked from the leased sum, not from the rounded share: 100 of 300 with 3000 gross gives
        // 1000.0, where 33.33 percent would give 999.9.
        row->set(L_R::LEIET_AREAL, productOver(c.gross, share.leased, share.total, 1).toDouble());
        if (leased.writeUpdate(*row, false) != data::Result::Ok)
            return {TotalsOutcome::Failed, {}};
        ++share.commonRooms;
    }
    if (!run.keep())
        return {TotalsOutcome::Failed, {}};
    // Filled only after the run is kept, so on any other outcome the caller's struct is left as it
    // was. It may be null.
    if (worked)
        *worked = share;
    return {};
}

// Takes both records from the layer's buffers as they stand, so the lease object and its building
// must be loaded there first.
TotalsOutcome Fordel_fellesareal(data::DataLayer& layer, const WriteGate& gate)
{
    return Fordel_fellesareal(layer, layer.record(Tables::Leieavtale_bygning), layer.record(Tables::Bygning),
                              gate);
}

} // namespace eira::lease
