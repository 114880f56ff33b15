#pragma once

#include "data/Record.h"

#include <QString>

#include <optional>

namespace eira::data {
class DataLayer;
} // namespace eira::data

namespace eira::property {

// Why a room's flags were put back: a room that is not let cannot count in the net area.
QString notRentableInNetAreaText();

// A new room starts with the building's ventilation, cooling and fire alarm.
void primeRoom(data::Record& room, const data::Record& building);

// "Rommet er ikke utleibart!" was accepted: a room that is not let is
// outside the net area and no common room.
void applyNotRentable(data::Record& room);

// The rule that every save and "Fellesareal" obey: a room that is not let may
// not count in the net area. When the room breaks it, the room is put outside
// the net area and true is returned: the user is told and nothing is saved.
bool putNotRentableOutsideNetArea(data::Record& room);

// "Oppvarmet areal" was accepted: a room that is not heated has no heating method.
void applyHeating(data::Record& room);

// The key on building and room number allows duplicates, although everything
// that hangs on a room (documents, leases, log entries) links by those two
// values: a fetch of "the room" says how many rooms carry them.
struct FoundRoom {
    enum Match { None, One, Several, Unread }; // Unread: the rooms could not be read (told)
    Match match = None;
    std::optional<data::Record> room; // the one room; none unless match is One
};
FoundRoom findRoom(data::DataLayer& layer, const QString& bygningNr, const QString& romNr);

// Whether the room would take a number that another room of its building
// already carries: checked for a new room and for a room given another
// building or number than `stored` (its record as stored; none for a new
// room). A room that keeps its building and number is never refused, so that
// rooms that share a number from before can still be changed. A blank number
// is never taken.
bool roomNumberTaken(data::DataLayer& layer, const data::Record& room, const data::Record* stored);

} // namespace eira::property
