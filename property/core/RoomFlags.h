#pragma once

#include "property/core/BuildingListRules.h"

#include <QStringList>

namespace eira::data {
class Record;
}

namespace eira::property {

// A room's flags as its record holds them, and the record given them back.
RoomFlags roomFlags(const data::Record& room);
void setRoomFlags(data::Record& room, const RoomFlags& flags);

// The icons of a rooms list, numbered as roomLetIcon(), roomKindIcon() and
// roomHeatingIcon() number them. The lists differ in one: the building form
// shows a room outside the net area with the black point, the buildings list
// with the blank one.
enum class RoomList { Buildings, BuildingForm };
QStringList roomIconNames(RoomList list);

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
