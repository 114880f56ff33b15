#pragma once

#include "lease/core/LetShare.h"

#include <QStringList>

namespace eira::data {
class Record;
}

namespace eira::property {

// The three icon columns of a room row, each a number of roomIcons() (0 for
// none): whether and how far the room is let, whether it is rentable, in the
// net area or a common room, and whether it is heated or cooled.
struct RoomIcons {
    int let = 0;
    int kind = 0;
    int climate = 0;
};
RoomIcons roomIcons(const data::Record& room, const lease::LetShare& share);
// The icons a rooms list shows, in the order roomIcons() numbers them.
QStringList roomIconNames();

// Whether "Kun ledige rom" shows the room: rentable, in the net area and not wholly let.
bool roomIsFree(const data::Record& room, const lease::LetShare& share);

// The toggle buttons of a rooms list.
enum class RoomToggle {
    Rentable, // "Slå av/på om rommet er utleibart"
    NetArea,  // "Slå på/av om rommet inngår i fellesareal."
    Heated,   // "Slå av og på om rommet er oppvarmet"
};
// Applies a toggle to the room's flags. False, with the refusal shown, when a
// room that is not rentable is to be put into the net area; nothing changed then.
bool toggleRoom(data::Record& room, RoomToggle toggle);

} // namespace eira::property
