#pragma once

#include "data/Record.h"
#include "lease/core/LeaseTotals.h"
#include "platform/core/Decimal.h"
#include "platform/core/RowLook.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace eira::data {
class DataLayer;
}

namespace eira::lease {

// The rules of a leased room (`Leieavtale_rom`).

// The gross area a leased room's share is taken of: the room's own gross area, else its net area times
// the lease object's rent factor, else none; with the words the leased-room form shows beside it.
struct LeasedRoomGross {
    enum Source { FromRoom, Computed, Unknown };
    platform::Decimal area;
    Source source = Unknown;

    // "Bruttoareal fra Rom-tabell", "Beregnet bruttoareal!", "Bruttoareal kan ikke beregnes!"
    QString label() const;
};
// `room` is the leased room's `Rom`, none when it is missing.
LeasedRoomGross leasedRoomGross(const data::Record* room, const platform::Decimal& rentFactor);

// The leased area from the share: gross × share / 100 to 0.1.
void leasedRoomAreaFromShare(data::Record& leasedRoom, const platform::Decimal& gross);
// The share from the leased area: area / gross × 100 to 0.01, or 0 without a gross area.
void leasedRoomShareFromArea(data::Record& leasedRoom, const platform::Decimal& gross);

// The lease object a leased room belongs to: the context's `Leieavtale_bygning` buffer when it holds it
// (a form's record, perhaps not yet saved), else the stored one; none when there is none.
std::optional<data::Record> leaseObjectOf(data::DataLayer& layer, const data::Record& leasedRoom);

// A room dragged onto a lease object's rooms, from the building it came with: refused, with the words
// to say so, unless that is the lease object's own building.
std::optional<QString> droppedRoomRefusal(const QString& roomBuilding, const QString& objectBuilding);

// "Rommet er et fellesareal!", "Rommet er ikke utleibart!" (a room outside the net area) or nothing.
QString roomTypeText(const data::Record* room);

// The icons of the lists of rooms a lease object shows, counted from 1 in this list.
inline const QStringList kLeasedRoomIcons{QStringLiteral("Felles"), QStringLiteral("PointBlack"),
                                          QStringLiteral("Sol"),    QStringLiteral("Is"),
                                          QStringLiteral("K"),      QStringLiteral("PointBlank")};
// The room tab of the lease object: the room's kind (common room, else outside the net area), heated,
// cooled.
platform::RowLook leasedRoomLook(const data::Record* room);
// The room drop list of the leased-room form: common room, outside the net area or not rentable (which
// takes the common room's place), cooled.
platform::RowLook roomChoiceLook(const data::Record& room);

// The totals under the room tab of a lease object.
struct LeasedRoomTotals {
    platform::Decimal net;    // Σ ROM:NETTO_AREAL
    platform::Decimal gross;  // Σ the gross areas as leasedRoomGross() gives them
    platform::Decimal leased; // Σ L_R:LEIET_AREAL, each to 0.1

    void add(const data::Record& leasedRoom, const data::Record* room, const platform::Decimal& rentFactor);
};
// After a leased room has changed: a lease object whose rooms lease some area takes their sum as its
// leased area, and its share of its gross area (0 without one).
void leaseObjectFromRooms(data::Record& object, const platform::Decimal& roomsLeased);

// What an update of the leased rooms after a change of rent factor did.
struct RoomUpdate {
    TotalsOutcome outcome;
    int changed = 0;         // leased rooms written with a new area
    QStringList deleted;     // rooms whose leased room the user chose to delete
    platform::Decimal total; // the new leased area of the lease object
};
// Every leased room of the lease object gets the area of its room by the object's rent factor: the
// room's gross area × share / 100, or its net area × factor × share / 100 when it has no gross area
// (0 without a factor), to 0.1. A leased room whose room is missing counts 0 and is offered for
// deletion ("Rom: … finnes ikke!|Skal rommet slettes fra leieavtalen?", No the default; only asked of a
// user who may delete). The questions come first; the writes are one transaction, needing rights on
// "Leieavtale_rom" (class 3 to delete). The object's leased area becomes the sum of the rounded areas,
// in `object` only (the form stores it).
RoomUpdate updateLeasedRooms(data::DataLayer& layer, data::Record& object, const WriteGate& gate = {});

} // namespace eira::lease
