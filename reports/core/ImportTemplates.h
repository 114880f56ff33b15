#pragma once

#include "data/Record.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace eira::reports {

// An import template says in which field of an import file's lines each room
// value stands: a field number from 1 to 10, or 0 when the file does not hold it.

inline constexpr int kHighestFieldNumber = 10;

// The areas of a room that a template may read, in the order of the room's fields.
enum class RoomArea { Brutto, Netto, Himling, Renholdt, Innervegg, Yttervegg };
inline constexpr int kRoomAreas = 6;

struct ImportTemplate {
    int roomNumber = 0;
    int name = 0;
    std::array<int, kRoomAreas> areas{};
    bool dos = false;

    // The field numbers of a stored template (`Import_Mal`).
    static ImportTemplate of(const data::Record& stored);
};

// The field numbers of a template that lie beyond the fields of a line, by their prompts
// ("Romnummer: 12"); empty when every number may be used.
QStringList fieldNumbersTooHigh(const data::Record& stored);

// What one line of an import file gives for its room.
struct RoomLine {
    QString number;
    std::optional<QString> name;                           // when the template reads it
    std::array<std::optional<double>, kRoomAreas> areas{}; // each one the template reads
    QString problem; // why the line is refused; nothing else is then set
    // What the user should know of a line that is read all the same: a text cut to its field, fields
    // the template names that the line does not hold (a file of another format shows at once).
    QStringList remarks;
};

// The room of a line, by the template's field numbers. A blank room number and an
// area that is no number or below zero refuse the line; a number or name too long for its field
// is cut to it, and a field the line does not hold reads blank, each with a remark.
RoomLine roomOfLine(const QStringList& fields, const ImportTemplate& t);

// How the refusals and messages name an area ("bruttoareal").
QString roomAreaName(int area);

} // namespace eira::reports
