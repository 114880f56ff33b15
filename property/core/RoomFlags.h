#pragma once

#include "lease/core/LetShare.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace eira::data {
class Record;
}

namespace eira::property {

// The flags of a room (`Rom`) that its lists show and toggle.
struct RoomFlags {
    bool notRentable = false; // ROM:IKKE_UTLEIBART
    bool outsideNet = false;  // ROM:IKKE_NETTO_AREAL
    bool common = false;      // ROM:FELLESROM
    bool heated = false;      // ROM:OPPVARMET_AREAL
    bool cooled = false;      // ROM:KJOLING
    QString heating;          // ROM:OPPVARMINGS_MAATE

    friend bool operator==(const RoomFlags&, const RoomFlags&) = default;
};

// The room's rentable net area: none when it is outside the net area.
double roomRentableNet(const RoomFlags& room, double netto);
// The let-state icon of a rooms list: 1 blank for a room not let out
// (not rentable or outside the net area), else by the share compared with the
// whole: 6 let, 8 partly let, 7 over-let, 5 free.
int roomLetIcon(const RoomFlags& room, const lease::LetShare& share);
// 12 not rentable, 4 outside the net area, 2 common room, else none.
int roomKindIcon(const RoomFlags& room);
// 13 heated, 3 cooled, else none.
int roomHeatingIcon(const RoomFlags& room);
// "Kun ledige rom": whether the room stays in the list.
bool roomIsFree(const RoomFlags& room, const lease::LetShare& share);

// The totals under a rooms list, over the rooms it shows.
struct RoomTotals {
    int count = 0;
    double net = 0;         // Σ ROM:NETTO_AREAL
    double rentableNet = 0; // Σ roomRentableNet()
    double gross = 0;       // Σ ROM:BRUTTO_AREAL

    void add(const data::Record& room);
};

// The three toggles of a rooms list. "utleibart": a rentable room becomes not
// rentable, leaves the net area, loses its heating and is no common room; a
// room not rentable becomes rentable again (and stays outside the net area).
RoomFlags toggleRentable(RoomFlags room);
// "nettoareal": refused (nothing) for a room that is not rentable; a room
// brought out of the net area is no common room.
std::optional<RoomFlags> toggleNetArea(RoomFlags room);
// "oppvarmet": on, or off without its heating method.
RoomFlags toggleHeated(RoomFlags room);

// A room's flags as its record holds them, and the record given them back.
RoomFlags roomFlags(const data::Record& room);
void setRoomFlags(data::Record& room, const RoomFlags& flags);

// The icons of a rooms list, numbered as roomLetIcon(), roomKindIcon() and
// roomHeatingIcon() number them. Lists differ in one: the point that marks a
// room outside the net area, black in the building form, blank in the
// buildings list.
enum class OutsideNetArea { BlankPoint, BlackPoint };
QStringList roomIconNames(OutsideNetArea point);

// The toggle buttons of a rooms list, in the order the lists show them.
enum class RoomToggle {
    Rentable, // "utleibart"
    NetArea,  // "nettoareal"
    Heated,   // "oppvarmet"
};
// Applies a toggle to the room's flags. False, with the refusal shown, when a
// room that is not rentable is to be put into the net area; nothing changed then.
bool toggleRoom(data::Record& room, RoomToggle toggle);

} // namespace eira::property
