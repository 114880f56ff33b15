#pragma once

#include "data/Record.h"
#include "platform/core/Decimal.h"

#include <QString>

#include <functional>

namespace eira::data {
class DataLayer;
}

namespace eira::lease {

// The rights objects of the tables the lease totals write.
inline const QString kLeaseRights = QStringLiteral("Leieavtale");
inline const QString kLeaseObjectRights = QStringLiteral("Leieavtale_bygning");
inline const QString kLeasedRoomRights = QStringLiteral("Leieavtale_rom");
inline const QString kBuildingRights = QStringLiteral("Bygning");

// Whether a routine writes what it computed back to the file, or only sets the record it was given (a
// form's own record, stored with the form).
enum class Store { No, Yes };

// Who may write: never a window in view mode, and only a user with change rights (class 2, or `needs`)
// on the rights object of the table written. Without a rights lookup every user may.
struct WriteGate {
    bool viewMode = false;
    std::function<int(const QString& rightsObject)> rights = {};

    bool allows(const QString& rightsObject, int needs = 2) const
    {
        return !viewMode && (!rights || rights(rightsObject) >= needs);
    }
};

// What became of a routine's work. Refusals and failures have been told to the user already.
struct TotalsOutcome {
    enum Status {
        Done,      // computed, and stored when asked
        Unchanged, // nothing to change (a sum of 0, no lease stored by that number)
        Refused,   // not allowed, or nothing can be computed (told why); nothing written
        Failed,    // a read or a write failed (reported); nothing of it kept
    };
    Status status = Done;
    QString message; // why it was refused, as told

    bool ok() const { return status == Done || status == Unchanged; }
};

// A REAL field's value as the decimal it is written as (0 for none): areas and shares are worked out
// exactly from what the user sees.
platform::Decimal writtenDecimal(double value);
// a × b / c to `scale` places, rounded once (half away from zero).
platform::Decimal productOver(const platform::Decimal& a, const platform::Decimal& b,
                              const platform::Decimal& c, int scale);
// a × b / c for a REAL field, which nothing rounds: worked out exactly from the decimals the values are
// written as, to as many places as a decimal's digits leave, and stored as the nearest double.
double realProductOver(const platform::Decimal& a, const platform::Decimal& b, const platform::Decimal& c);
// 100, for shares in per cent.
const platform::Decimal& kPercent();

// The gross area of a room as the lease totals take it: its gross area when it has one, else its net area
// times the rent factor (0 when either is 0).
platform::Decimal roomGrossArea(double bruttoAreal, double nettoAreal, const platform::Decimal& rentFactor);

// Summer_leieobjekt: the leased area of a lease object from its leased rooms (`Leieavtale_rom` of the
// year, lease, building and part), each rounded to 0.1 before it is added. A sum of 0 leaves
// `leaseObject` as it was and writes nothing. With Store::Yes the stored lease object of that key gets
// the area too, in one transaction, needing rights on "Leieavtale_bygning"; `leaseObject`, when it holds
// that lease object, then takes the version written. No record buffer is moved.
TotalsOutcome Summer_leieobjekt(data::DataLayer& layer, data::Record& leaseObject, const QString& aar,
                                qint64 avtaleNr, const QString& bygningNr, const QString& del,
                                Store store = Store::No, const WriteGate& gate = {});
// The same on the context's `Leieavtale_bygning` buffer.
TotalsOutcome Summer_leieobjekt(data::DataLayer& layer, const QString& aar, qint64 avtaleNr,
                                const QString& bygningNr, const QString& del, Store store = Store::No,
                                const WriteGate& gate = {});

// Summer_leieavtale: the leased area and the three yearly costs of a lease (`L_A:LEIET_AREAL`,
// `L_A:KAPITALKOSTNAD`, `L_A:EIERS_FDV_KOSTNADER`, `L_A:LEIETAKERS_FDV_KOSTNADER`) set to the sums over
// its stored lease objects (0 without any); the areas are summed unrounded, exactly in decimals. A sum
// that does not fit its field is refused with a message and nothing changes. With Store::Yes the stored
// lease of that year and number gets the sums, in one transaction, needing rights on "Leieavtale"
// (a lease not stored, or one that holds those sums already: Unchanged, nothing written); `lease`, when it
// holds that lease, then takes the version written.
// No record buffer is moved.
TotalsOutcome Summer_leieavtale(data::DataLayer& layer, data::Record& lease, const QString& aar,
                                qint64 avtaleNr, Store store = Store::No, const WriteGate& gate = {});
// The same on the context's `Leieavtale` buffer.
TotalsOutcome Summer_leieavtale(data::DataLayer& layer, const QString& aar, qint64 avtaleNr,
                                Store store = Store::No, const WriteGate& gate = {});

// What Fordel_fellesareal worked out.
struct CommonAreaShare {
    platform::Decimal total;  // T: the building's rentable gross area
    platform::Decimal leased; // S: the lease's other rooms in the building, unrounded
    platform::Decimal share;  // S × 100 / T to 0.01, as stored
    int commonRooms = 0;      // the common rooms written
};

// Fordel_fellesareal: every common room that the lease object's lease rents in its building gets the
// lease's share of the building: the share S × 100 / T that the lease's other rentable rooms there (over
// every part, gross area × tenant's share, unrounded) make of the building's rentable gross area T (the
// building's `BYG:UTLEIBART_AREAL_BRUTTO`, else its rentable rooms' gross areas). Each common room's
// leased area is its gross area × S / T to 0.1, from the unrounded share. Written in one transaction,
// needing rights on "Leieavtale_rom"; with T = 0 nothing changes and the user is told why. The lease
// object's own leased area is left to Summer_leieobjekt. No record buffer is moved.
TotalsOutcome Fordel_fellesareal(data::DataLayer& layer, const data::Record& leaseObject,
                                 const data::Record& building, const WriteGate& gate = {},
                                 CommonAreaShare* worked = nullptr);
// The same on the context's `Leieavtale_bygning` and `Bygning` buffers.
TotalsOutcome Fordel_fellesareal(data::DataLayer& layer, const WriteGate& gate = {});

} // namespace eira::lease
