#pragma once

#include "data/Record.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace eira::data {
class DataLayer;
}

namespace eira::fdv {

// The six kinds of item whose deadlines the program looks at when a dataset opens, in the order it
// looks at them.
enum class DeadlineKind { Serviceavtaler, Leieavtale, Tilstand, Tiltak, Paalegg, Log };
inline constexpr std::array<DeadlineKind, 6> kDeadlineKinds = {
    DeadlineKind::Serviceavtaler, DeadlineKind::Leieavtale, DeadlineKind::Tilstand,
    DeadlineKind::Tiltak,         DeadlineKind::Paalegg,    DeadlineKind::Log};

// What the checks are given: today and the warning period (DAT:VARSELFRIST) in days, the logged-in
// user, and which kinds to look at (those the user may handle and whose list can open).
struct DeadlineQuestion {
    qint32 today = 0;
    int warningDays = 0;
    QString ident;
    std::array<bool, 6> examine = {};
};

// For each kind, the item that makes its question due, or nothing. The position is today + the warning
// period; each kind reads the last item in its deadline order at or before it:
// - service agreements: the latest agreement by end date that is neither finished nor without an end
//   date and whose notice has come;
// - leases: the one lease with the latest end date, asked about when it has an end date, is not
//   terminated, neither "Avsluttet" nor "Tilbud", and its notice has come;
// - conditions and measures: the user's own item with the latest deadline, asked about when that deadline
//   lies before the position and the item is not yet evaluated;
// - orders and log entries: the user's own latest item, asked about when it has a deadline before the
//   position (a log entry only while not handled; an order even when remedied).
// A notice counts 30 days a month. Read through the layer's files without touching a record buffer; a
// table that cannot be read finds nothing and says nothing.
std::array<std::optional<data::Record>, 6> findOverdue(data::DataLayer& layer, const DeadlineQuestion& q);

inline std::size_t deadlineIndex(DeadlineKind kind)
{
    return std::size_t(kind);
}

} // namespace eira::fdv
