/*
 * Reads a room's status fields into RoomFlags, derives icons, area totals and vacancy from them,
 * and writes changed flags back. The toggles work on copies, and toggleRoom() joins the steps:
 * read the flags, toggle one, store them. A refused toggle therefore leaves the record untouched.
 * The icon numbers returned here count from 1 into the list of roomIconNames().
 */
#include "property/core/RoomFlags.h"

#include "data/Fields.h"
#include "data/Record.h"
#include "platform/core/MessageBox.h"

namespace eira::property {

double roomRentableNet(const RoomFlags& room, double netto)
{
    return room.outsideNet ? 0.0 : netto;
}

void RoomTotals::add(const data::Record& room)
{
    const double netto = room.value(ROM::NETTO_AREAL).toDouble();
    ++count;
    net += netto;
    // Two rooms of 20 and 10 net, the second outside the net area, give net 30 but rentable net
    // 20.
    rentableNet += roomRentableNet(roomFlags(room), netto);
    gross += room.value(ROM::BRUTTO_AREAL).toDouble();
}

int roomLetIcon(const RoomFlags& room, const lease::LetShare& share)
{
    if (room.notRentable || room.outsideNet)
        return 1;
    switch (share.level()) {
    case lease::LetShare::Level::Whole:
        return 6;
    case lease::LetShare::Level::Over:
        return 7;
    case lease::LetShare::Level::Under:
        break;
    }
    // Under covers both a room let in part and one not let at all: a share above 0 gives 8, a
    // share of 0 gives 5.
    return share.toDouble() > 0 ? 8 : 5;
}

int roomKindIcon(const RoomFlags& room)
{
    // Tested first because toggleRentable() also sets outsideNet; the other way round, such a room
    // would show 4 instead of 12.
    if (room.notRentable)
        return 12;
    if (room.outsideNet)
        return 4;
    if (room.common)
        return 2;
    return 0;
}

int roomHeatingIcon(const RoomFlags& room)
{
    // Heating wins: a room both heated and cooled shows only 13.
    if (room.heated)
        return 13;
    if (room.cooled)
        return 3;
    return 0;
}

// A room let in part still counts as free, since its share is under the whole.
bool roomIsFree(const RoomFlags& room, const lease::LetShare& share)
{
    return !room.notRentable && !room.outsideNet && share.level() == lease::LetShare::Level::Under;
}

RoomFlags toggleRentable(RoomFlags room)
{
    // Turning rentable back on clears this one flag. The room stays outside the net area until
    // toggleNetArea() takes it in, and the heating and common flags cleared earlier do not come
    // back.
    if (room.notRentable) {
        room.notRentable = false;
        return room;
    }
    room.notRentable = true;
    room.outsideNet = true;
    room.heated = false;
    room.heating.clear();
    room.common = false;
    return room;
}

std::optional<RoomFlags> toggleNetArea(RoomFlags room)
{
    // Keeps the rule that a room that is not rentable stays outside the net area; the empty result
    // tells the caller that nothing was changed.
    if (room.notRentable)
        return std::nullopt;
    if (room.outsideNet) {
        room.outsideNet = false;
    } else {
        room.outsideNet = true;
        // A room leaving the net area loses its common flag, and taking it in again does not
        // restore it.
        room.common = false;
    }
    return room;
}

RoomFlags toggleHeated(RoomFlags room)
{
    if (!room.heated) {
        room.heated = true;
    } else {
        room.heated = false;
        // The heating method goes with the flag, so switching heating on again starts with an
        // empty method.
        room.heating.clear();
    }
    return room;
}

RoomFlags roomFlags(const data::Record& room)
{
    RoomFlags f;
    f.notRentable = room.number(ROM::IKKE_UTLEIBART) != 0;
    f.outsideNet = room.number(ROM::IKKE_NETTO_AREAL) != 0;
    f.common = room.number(ROM::FELLESROM) != 0;
    f.heated = room.number(ROM::OPPVARMET_AREAL) != 0;
    f.cooled = room.number(ROM::KJOLING) != 0;
    f.heating = room.text(ROM::OPPVARMINGS_MAATE);
    return f;
}

// The cooled flag is read by roomFlags() but not stored here: a change of it in the flags does not
// reach the record.
void setRoomFlags(data::Record& room, const RoomFlags& flags)
{
    room.set(ROM::IKKE_UTLEIBART, flags.notRentable ? 1 : 0);
    room.set(ROM::IKKE_NETTO_AREAL, flags.outsideNet ? 1 : 0);
    room.set(ROM::FELLESROM, flags.common ? 1 : 0);
    room.set(ROM::OPPVARMET_AREAL, flags.heated ? 1 : 0);
    room.set(ROM::OPPVARMINGS_MAATE, flags.heating);
}

QStringList roomIconNames(OutsideNetArea point)
{
    // The order is fixed by the numbers the icon functions return: 5 is the green point, 12 the
    // red cross, 13 the sun. A name inserted or moved here shifts them.
    return {QStringLiteral("~BLANK.ICO"),
            QStringLiteral("~Felles.ico"),
            QStringLiteral("~Is.ico"),
            point == OutsideNetArea::BlackPoint ? QStringLiteral("~PointBlack.ICO")
                                                : QStringLiteral("~PointBlank.ICO"),
            QStringLiteral("~PointGreen.ICO"),
            QStringLiteral("~PointRed.ICO"),
            QStringLiteral("~PointRedDark.ICO"),
            QStringLiteral("~PointRedHalf.ICO"),
            QStringLiteral("~PointYellow.ICO"),
            QStringLiteral("~PointYellowDark.ICO"),
            QStringLiteral("~PointYellowHalf.ICO"),
            QStringLiteral("~RedCross.ico"),
            QStringLiteral("~Sol.ico")};
}

bool toggleRoom(data::Record& room, RoomToggle toggle)
{
    RoomFlags flags = roomFlags(room);
    switch (toggle) {
    case RoomToggle::Rentable:
        flags = toggleRentable(flags);
        break;
    case RoomToggle::NetArea:
        if (const std::optional<RoomFlags> next = toggleNetArea(flags)) {
            flags = *next;
            break;
        }
        platform::messages().ask(
            QStringLiteral("Obs! Et rom som ikke er utleibart,| kan ikke inngå i nettoarealet!"));
        // Leaves before setRoomFlags(), so false means that the record is as it was.
        return false;
    case RoomToggle::Heated:
        flags = toggleHeated(flags);
        break;
    }
    setRoomFlags(room, flags);
    return true;
}

} // namespace eira::property
