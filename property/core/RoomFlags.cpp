#include "property/core/RoomFlags.h"

#include "data/Fields.h"
#include "data/Record.h"
#include "platform/core/MessageBox.h"

namespace eira::property {

double roomRentableNet(const RoomFlags& room, double netto)
{
    return room.ikkeNettoAreal ? 0.0 : netto;
}

void RoomTotals::add(const data::Record& room)
{
    const double netto = room.value(ROM::NETTO_AREAL).toDouble();
    ++count;
    net += netto;
    rentableNet += roomRentableNet(roomFlags(room), netto);
    gross += room.value(ROM::BRUTTO_AREAL).toDouble();
}

int roomLetIcon(const RoomFlags& room, const lease::LetShare& share)
{
    if (room.ikkeUtleibart || room.ikkeNettoAreal)
        return 1;
    switch (share.level()) {
    case lease::LetShare::Level::Whole:
        return 6;
    case lease::LetShare::Level::Over:
        return 7;
    case lease::LetShare::Level::Under:
        break;
    }
    return share.toDouble() > 0 ? 8 : 5;
}

int roomKindIcon(const RoomFlags& room)
{
    if (room.ikkeUtleibart)
        return 12;
    if (room.ikkeNettoAreal)
        return 4;
    if (room.fellesrom)
        return 2;
    return 0;
}

int roomHeatingIcon(const RoomFlags& room)
{
    if (room.oppvarmet)
        return 13;
    if (room.kjoling)
        return 3;
    return 0;
}

bool roomIsFree(const RoomFlags& room, const lease::LetShare& share)
{
    return !room.ikkeUtleibart && !room.ikkeNettoAreal && share.level() == lease::LetShare::Level::Under;
}

RoomFlags toggleRentable(RoomFlags room)
{
    if (room.ikkeUtleibart) {
        room.ikkeUtleibart = false;
        return room;
    }
    room.ikkeUtleibart = true;
    room.ikkeNettoAreal = true;
    room.oppvarmet = false;
    room.oppvarmingsMaate.clear();
    room.fellesrom = false;
    return room;
}

std::optional<RoomFlags> toggleNetArea(RoomFlags room)
{
    if (room.ikkeUtleibart)
        return std::nullopt;
    if (room.ikkeNettoAreal) {
        room.ikkeNettoAreal = false;
    } else {
        room.ikkeNettoAreal = true;
        room.fellesrom = false;
    }
    return room;
}

RoomFlags toggleHeated(RoomFlags room)
{
    if (!room.oppvarmet) {
        room.oppvarmet = true;
    } else {
        room.oppvarmet = false;
        room.oppvarmingsMaate.clear();
    }
    return room;
}

RoomFlags roomFlags(const data::Record& room)
{
    RoomFlags f;
    f.ikkeUtleibart = room.number(ROM::IKKE_UTLEIBART) != 0;
    f.ikkeNettoAreal = room.number(ROM::IKKE_NETTO_AREAL) != 0;
    f.fellesrom = room.number(ROM::FELLESROM) != 0;
    f.oppvarmet = room.number(ROM::OPPVARMET_AREAL) != 0;
    f.kjoling = room.number(ROM::KJOLING) != 0;
    f.oppvarmingsMaate = room.text(ROM::OPPVARMINGS_MAATE);
    return f;
}

void setRoomFlags(data::Record& room, const RoomFlags& flags)
{
    room.set(ROM::IKKE_UTLEIBART, flags.ikkeUtleibart ? 1 : 0);
    room.set(ROM::IKKE_NETTO_AREAL, flags.ikkeNettoAreal ? 1 : 0);
    room.set(ROM::FELLESROM, flags.fellesrom ? 1 : 0);
    room.set(ROM::OPPVARMET_AREAL, flags.oppvarmet ? 1 : 0);
    room.set(ROM::OPPVARMINGS_MAATE, flags.oppvarmingsMaate);
}

QStringList roomIconNames(OutsideNetArea point)
{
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
        return false;
    case RoomToggle::Heated:
        flags = toggleHeated(flags);
        break;
    }
    setRoomFlags(room, flags);
    return true;
}

} // namespace eira::property
