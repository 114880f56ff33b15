#pragma once

#include "lease/core/LetShare.h"

#include <QHash>
#include <QString>

namespace eira::data {
class DataLayer;
}

namespace eira::property {

// The user's lease filter (`Glo:Avtale_status`, `Glo:Avtaledato_filter`):
// which leases count when the let share of a room is summed.
struct LeaseFilter {
    QString status;
    qint32 date = 0;
    qint32 today = 0; // the date the filter "Utløpt" compares with when no date is given (0: the real today)
};

// The let share of one room: the tenants' shares (`L_R:LEIETAKERS_ANDEL`)
// over the leases of the room that pass the filter, not limited (an over-let
// room gives more than 100). Rows whose lease is missing do not count. The
// record buffers and positions of `Leieavtale_rom` and `Leieavtale` are left
// as they were, so a list of either that the caller shows is not disturbed.
lease::LetShare Utleid_romareal(data::DataLayer& layer, const QString& bygningNr, const QString& romNr,
                                const LeaseFilter& filter);

// The let shares of every room of a building, read in one pass, for lists
// that show the share of each room. Rooms are told apart as the keys tell them
// (letter case and trailing blanks aside).
class LetShares {
public:
    LetShares(data::DataLayer& layer, const QString& bygningNr, const LeaseFilter& filter);

    lease::LetShare of(const QString& romNr) const;
    qsizetype roomCount() const { return shares_.size(); }

private:
    QHash<QString, lease::LetShare> shares_;
};

} // namespace eira::property
