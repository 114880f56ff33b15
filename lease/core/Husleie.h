#pragma once

#include "lease/core/LeaseTotals.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace eira::data {
class DataLayer;
class Record;
} // namespace eira::data

namespace eira::lease {

// The rights object of the rent instalments (`Husleie`): generating them and editing them in their list.
inline const QString kRentRights = QStringLiteral("Husleie");

// The index an instalment's amounts are regulated to: a value and the date it is of.
struct RentIndex {
    double value = 0;
    qint32 date = 0;
};

// One instalment of a lease as the year's generation works it out.
struct RentInstalment {
    QString paymentYear;    // H_L:BETALINGSAAR, the payment year the row is kept under
    qint32 paymentDate = 0; // H_L:BETALINGSDATO
    QString period;         // H_L:PERIODE
    double index = 0;       // H_L:INDEKS
    qint32 indexDate = 0;   // H_L:INDEKS_DATO
    qint64 capitalCost = 0; // H_L:KAPITALKOSTNAD
    qint64 ownersFdv = 0;   // H_L:EIERS_FDV_KOSTNADER
    qint64 tenantsFdv = 0;  // H_L:LEIETAKERS_FDV_KOSTNADER

    friend bool operator==(const RentInstalment&, const RentInstalment&) = default;
};

// The instalments of one lease (`Leieavtale`) for a rent year, in payment order. A lease with a
// payment day (L_A:BETALINGSDATO) pays monthly, thirteen candidate months from its regulation month,
// from its first payment date up to its end date, each a twelfth of the yearly amounts; any other on
// its term dates (L_A:BETALINGSDATO_ARRAY, up to the first blank one), from the first term on or after
// its regulation day to the last before it the next year, up to its end date, each a 1/N, and a term
// whose whole period ends before the lease begins is not billed. Instalments from L_A:REGULERING_FIRST
// on stand at `index` (none when the lease's type has no value: then `lacksIndex` and no instalment),
// earlier ones at the lease's own base index. An amount that outgrows its field leaves none either.
struct RentSchedule {
    std::vector<RentInstalment> instalments;
    bool lacksIndex = false; // an instalment is to be regulated and there is no index for it
    bool tooLarge = false;   // a regulated amount does not fit a whole-krone field
};
RentSchedule rentSchedule(const data::Record& lease, int year, const std::optional<RentIndex>& index);

// An instalment's (`Husleie`) whole amount: its capital cost, the owner's and the tenant's FDV cost
// ("Husleie i alt").
qint64 instalmentTotal(const data::Record& instalment);
// The sums under a list of instalments: each of the three costs and the whole rent, as exact whole numbers.
struct InstalmentTotals {
    qint64 capital = 0;    // Σ H_L:KAPITALKOSTNAD
    qint64 ownersFdv = 0;  // Σ H_L:EIERS_FDV_KOSTNADER
    qint64 tenantsFdv = 0; // Σ H_L:LEIETAKERS_FDV_KOSTNADER
    qint64 total = 0;      // Σ instalmentTotal
    void add(const data::Record& instalment);
};
// Whether an instalment's payment date lies between `from` and `to`, both days included; a bound of 0
// leaves its end open (the shared Glo:Fra_dato and Glo:Til_dato of the rent lists).
bool inPaymentRange(const data::Record& instalment, qint32 from, qint32 to);

// What the year's generation is asked: one lease (year and number), or every letting lease when the
// lease year is blank or the number 0. `indexType` is the type the index is a value of (blank when
// not known): in the all-leases run a lease of another type is regulated by its own type's value at
// the index date.
struct RentRequest {
    qint32 indexDate = 0;
    QString leaseYear;
    QString year; // the rent year (Glo:Aar)
    qint64 leaseNumber = 0;
    double index = 0;
    QString indexType;
};

// Told before each lease is generated (the lease as "2024-17"); false stops the run.
using RentProgress = std::function<bool(qint64 done, qint64 total, const QString& lease)>;

struct RentRun {
    enum Status {
        Done,      // generated and kept (perhaps with leases left out, listed below)
        Refused,   // not allowed, or the request is incomplete; nothing written
        Cancelled, // the user stopped it; nothing kept
        Failed,    // a read or a write failed; nothing kept
    };
    Status status = Done;
    QString message;   // why it was refused or failed, for the user
    qint64 leases = 0; // leases that got instalments
    qint64 added = 0;
    qint64 changed = 0;
    QStringList withoutEndDate; // letting leases that get nothing for lack of an end date
    QStringList withoutIndex;   // leases left out: their index type has no value at the index date
    QStringList tooLarge;       // leases left out: a regulated amount outgrows its field
    QString failedLease;        // the lease whose write failed

    bool ok() const { return status == Done; }
};

// Beregn_husleie: writes the rent instalments (`Husleie`) of the rent year, one row per payment date
// (see rentSchedule), for one lease whatever its type and status, or for every "Utleie" lease that
// ends in the year or later, in the order of their end dates. A row already there keeps its tenant,
// VAT flag, paid date and invoice fields; only its period, index and amounts are written again; no row
// is deleted. The whole run is one transaction: a cancel or a failed write keeps nothing.
RentRun Beregn_husleie(data::DataLayer& layer, const RentRequest& request, const WriteGate& gate = {},
                       const RentProgress& progress = {});

// What the user is told after a run; blank when there is nothing to tell.
QString rentRunReport(const RentRun& run);

// A list of leases in a run's message: the first twenty, then how many more.
QString leaseNames(const QStringList& names);

// A lease as messages name it: "2024-17", the number whole.
QString rentLeaseName(const QString& aar, qint64 avtaleNr);

// An index value a rent run may be asked to use (the rent list's drop-down of every type's values).
struct IndexChoice {
    QString type;
    qint32 date = 0;
    double value = 0;
};
// Every index value in the order of type and date; none when they cannot be read (told), which is not
// the same as no values.
std::optional<std::vector<IndexChoice>> indexChoices(data::DataLayer& layer);

} // namespace eira::lease
