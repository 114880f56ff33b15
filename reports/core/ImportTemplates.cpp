/*
 * Turns one line of a room import file, already split into fields, into a room, guided by a stored
 * template that says which field holds the room number, the name and each area. The template is
 * read from its record once and then applied to line after line; no state is kept between lines. A
 * line that cannot give a room comes back with a problem and no remarks, while a shortened text or
 * a missing field only adds a remark. A separate check lists the stored field numbers that are too
 * high, as texts for the user.
 */
#include "reports/core/ImportTemplates.h"

#include "data/Fields.h"
#include "platform/core/Characters.h"
#include "reports/core/ImportFile.h"

#include <algorithm>

namespace eira::reports {

namespace {

// The widths of the room fields that a line fills.
constexpr int kNumberWidth = 20;
constexpr int kNameWidth = 50;

// The position in this array is the area's index throughout: ImportTemplate::of fills `areas` by
// it and roomAreaName names by it, so a change of order here must be made there too.
const std::array<data::FieldRef, kRoomAreas> kTemplateAreas{
    I_M::BRUTTOAREAL,   I_M::NETTOAREAL,     I_M::HIMLINGAREAL,
    I_M::RENHOLDTAREAL, I_M::INNERVEGGAREAL, I_M::YTTERVEGGAREAL,
};

// The field of a line by its number; blank when the line is shorter or the number lies beyond it.
QString fieldOf(const QStringList& fields, int number)
{
    // Field numbers count from 1, so 0, meaning not in the template, gives a blank as well.
    return number >= 1 && number <= fields.size() ? fields[number - 1] : QString();
}

} // namespace

ImportTemplate ImportTemplate::of(const data::Record& stored)
{
    ImportTemplate t;
    t.roomNumber = int(stored.number(I_M::ROMNUMMER));
    t.name = int(stored.number(I_M::BETEGNELSE));
    for (int a = 0; a < kRoomAreas; ++a)
        t.areas[size_t(a)] = int(stored.number(kTemplateAreas[size_t(a)]));
    t.dos = stored.number(I_M::DOSFILE) != 0;
    return t;
}

QStringList fieldNumbersTooHigh(const data::Record& stored)
{
    // BLOCK and ENHET are checked here although ImportTemplate::of does not read them.
    static const std::pair<data::FieldRef, const char*> numbers[] = {
        {I_M::BLOCK, "Block"},
        {I_M::ROMNUMMER, "Romnummer"},
        {I_M::BETEGNELSE, "Betegnelse"},
        {I_M::BRUTTOAREAL, "Bruttoareal"},
        {I_M::NETTOAREAL, "Nettoareal"},
        {I_M::RENHOLDTAREAL, "Renholdt areal"},
        {I_M::HIMLINGAREAL, "Himlingareal"},
        {I_M::INNERVEGGAREAL, "Innerveggareal"},
        {I_M::YTTERVEGGAREAL, "Ytterveggareal"},
        {I_M::ENHET, "Enhet"},
    };
    QStringList out;
    for (const auto& [field, prompt] : numbers)
        if (stored.number(field) > kHighestFieldNumber)
            out << QStringLiteral("%1: %2").arg(QLatin1String(prompt)).arg(stored.number(field));
    return out;
}

QString roomAreaName(int area)
{
    // In the order of kTemplateAreas; `area` is not checked and must lie in 0 to kRoomAreas - 1.
    static const char* names[kRoomAreas] = {"bruttoareal",    "nettoareal",     "himlingareal",
                                            "renholdt areal", "innerveggareal", "ytterveggareal"};
    return QLatin1String(names[area]);
}

RoomLine roomOfLine(const QStringList& fields, const ImportTemplate& t)
{
    RoomLine room;
    const QString number = data::Record::clipText(fieldOf(fields, t.roomNumber));
    if (number.trimmed().isEmpty()) {
        room.problem = QStringLiteral("romnummeret mangler");
        return room;
    }
    // Texts from the file go into messages as values only, never as a pattern.
    if (platform::characterCount(number) > kNumberWidth)
        room.remarks << QStringLiteral("romnummeret «%1» er kuttet til %2 tegn")
                            .arg(number, QString::number(kNumberWidth));
    if (t.name != 0) {
        const QString name = data::Record::clipText(fieldOf(fields, t.name));
        if (platform::characterCount(name) > kNameWidth)
            room.remarks << QStringLiteral("romnavnet er kuttet til %1 tegn").arg(kNameWidth);
        room.name = data::Record::clipText(platform::leftCharacters(name, kNameWidth));
    }
    // A number beyond the fields of any line is the template's fault, told where it is kept.
    int highest = 0;
    const auto reads = [&highest](int number) {
        // With the name in field 3 and an area in field 12, `highest` stays 3, so no line is
        // blamed for field 12.
        if (number <= kImportFields)
            highest = std::max(highest, number);
    };
    reads(t.roomNumber);
    reads(t.name);
    for (int a = 0; a < kRoomAreas; ++a) {
        if (t.areas[size_t(a)] == 0)
            continue;
        reads(t.areas[size_t(a)]);
        const QString text = fieldOf(fields, t.areas[size_t(a)]);
        // A blank or missing field reads as 0, so a short line gives areas of 0 and the remark
        // below, not a problem.
        const std::optional<double> value = importNumber(text);
        if (!value) {
            room.problem =
                QStringLiteral("%1 «%2» er ikke et gyldig tall").arg(roomAreaName(a), text.trimmed());
            room.remarks.clear();
            return room;
        }
        // An area below nothing is a fault of the file, never a room's size.
        if (*value < 0) {
            room.problem =
                QStringLiteral("%1 «%2» kan ikke være negativt").arg(roomAreaName(a), text.trimmed());
            room.remarks.clear();
            return room;
        }
        room.areas[size_t(a)] = *value;
    }
    if (fields.size() < highest)
        room.remarks
            << QStringLiteral("linja har bare %1 felt, malen leser felt %2").arg(fields.size()).arg(highest);
    // Set last, so a line refused for an area carries no room number.
    room.number = data::Record::clipText(platform::leftCharacters(number, kNumberWidth));
    return room;
}

} // namespace eira::reports
