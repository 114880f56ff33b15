#include "property/core/RoomFlags.h"

#include "data/Fields.h"
#include "data/Record.h"
#include "platform/core/MessageBox.h"

namespace eira::property {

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

QStringList roomIconNames(RoomList list)
{
    return {QStringLiteral("~BLANK.ICO"),
            QStringLiteral("~Felles.ico"),
            QStringLiteral("~Is.ico"),
            list == RoomList::BuildingForm ? QStringLiteral("~PointBlack.ICO")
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
