#pragma once

#include "data/RowSet.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace eira::data {
class DataLayer;
}

namespace eira::lease {

// The leases a lease list shows, the lease list and the lease selection alike: of a type, passing the
// lease-status test at a date, and holding a free word in their own texts or in their tenant's. Told to
// the storage as one set, so that a page of the list is one read and its totals another, whatever the
// number of leases.
struct LeaseFilter {
    QString type;   // L_A:AVTALETYPE exactly, blanks around it aside; blank or "Alle": every type
    QString status; // the status filter of Avtale_status_filter
    qint32 date = 0;
    QString word; // as a list's free-text filter tests the lease, then its tenant (data::holdsListText)
    // The rest of Avtale_status_filter's arguments; the lists leave them as they are.
    QString year = {};
    qint64 leaseNumber = 0; // L_A:AVTALE_NR, 0 for any
    qint32 today = 0;

    // The leases that pass, in the order of a key of `Leieavtale` (L_A::LEIEAVTALE_KEY by number,
    // L_A::LEIEAVTALE_KEY2 by end date).
    data::RowSet rows(data::KeyRef key) const;
    // The same rule for a lease already read and its tenant (none when it has none): what the storage
    // finds is exactly the leases that pass it.
    bool passes(const data::Record& lease, const data::Record* tenant) const;
};

// The sums under the leases a list shows: how many, their leased area, and their rent in and out
// (leaseRent: the yearly amounts of "Utleie" leases in, of "Innleie" leases out).
struct LeaseListTotals {
    qint64 count = 0;
    double area = 0; // Σ L_A:LEIET_AREAL
    qint64 in = 0;
    qint64 out = 0;
};
// In one read of the storage; nothing when it refuses the read (it has said why).
std::optional<LeaseListTotals> leaseListTotals(data::DataLayer& layer, const LeaseFilter& filter);
// The same read with a list's own rent rule: the rent of the leases meeting `in` counts as rent in, of those
// meeting `out` as rent out; without `out`, of every other lease.
std::optional<LeaseListTotals> leaseTotals(data::DataLayer& layer, const LeaseFilter& filter,
                                           const data::Condition& in,
                                           const std::optional<data::Condition>& out = std::nullopt);

// The lease-status test as clauses of conditions on `Leieavtale` (each clause holds when one of its
// conditions does): the leases that meet them all are those that Avtale_status_filter passes with the
// same arguments.
std::vector<std::vector<data::Condition>> leaseStatusClauses(qint32 date, QStringView filter,
                                                             QStringView year = {}, qint64 avtaleNr = 0,
                                                             qint32 today = 0);

} // namespace eira::lease
