#include "property/core/RoomFlags.h"

#include "data/Fields.h"
#include "data/Record.h"
#include "platform/core/MessageBox.h"

namespace eira::property {

namespace {

enum Icon {
    Blank = 1,
    PointRedDark,
    PointRed,
    PointRedHalf,
    PointGreen,
    RedCross,
    PointBlack,
    Felles,
    Sol,
    Is
};

bool flag(const data::Record& room, data::FieldRef field)
{
    return room.number(field) != 0;
}

} // namespace

QStringList roomIconNames()
{
    return {QStringLiteral("~BLANK.ICO"),      QStringLiteral("~PointRedDark.ICO"),
            QStringLiteral("~PointRed.Ico"),   QStringLiteral("~PointRedHalf.ICO"),
            QStringLiteral("~PointGreen.ico"), QStringLiteral("~RedCross.ico"),
            QStringLiteral("~PointBlack.ICO"), QStringLiteral("~Felles.ico"),
            QStringLiteral("~Sol.ico"),        QStringLiteral("~Is.ico")};
}

RoomIcons roomIcons(const data::Record& room, const lease::LetShare& share)
{
    RoomIcons icons;
    const bool notRentable = flag(room, ROM::IKKE_UTLEIBART);
    const bool notNet = flag(room, ROM::IKKE_NETTO_AREAL);
    if (notRentable || notNet)
        icons.let = Blank;
    else if (share.level() == lease::LetShare::Level::Over)
        icons.let = PointRedDark;
    else if (share.level() == lease::LetShare::Level::Whole)
        icons.let = PointRed;
    else if (share.toDouble() > 0)
        icons.let = PointRedHalf;
    else
        icons.let = PointGreen;
    if (notRentable)
        icons.kind = RedCross;
    else if (notNet)
        icons.kind = PointBlack;
    else if (flag(room, ROM::FELLESROM))
        icons.kind = Felles;
    if (flag(room, ROM::OPPVARMET_AREAL))
        icons.climate = Sol;
    else if (flag(room, ROM::KJOLING))
        icons.climate = Is;
    return icons;
}

bool roomIsFree(const data::Record& room, const lease::LetShare& share)
{
    return !flag(room, ROM::IKKE_UTLEIBART) && !flag(room, ROM::IKKE_NETTO_AREAL) &&
           share.level() == lease::LetShare::Level::Under;
}

bool toggleRoom(data::Record& room, RoomToggle toggle)
{
    switch (toggle) {
    case RoomToggle::Rentable:
        if (flag(room, ROM::IKKE_UTLEIBART)) {
            room.set(ROM::IKKE_UTLEIBART, 0);
        } else {
            room.set(ROM::IKKE_UTLEIBART, 1);
            room.set(ROM::IKKE_NETTO_AREAL, 1);
            room.set(ROM::OPPVARMET_AREAL, 0);
            room.set(ROM::OPPVARMINGS_MAATE, QString());
            room.set(ROM::FELLESROM, 0);
        }
        return true;
    case RoomToggle::NetArea:
        if (flag(room, ROM::IKKE_UTLEIBART)) {
            platform::messages().ask(
                QStringLiteral("Obs! Et rom som ikke er utleibart,| kan ikke inngå i nettoarealet!"));
            return false;
        }
        room.set(ROM::IKKE_NETTO_AREAL, flag(room, ROM::IKKE_NETTO_AREAL) ? 0 : 1);
        if (flag(room, ROM::IKKE_NETTO_AREAL))
            room.set(ROM::FELLESROM, 0);
        return true;
    case RoomToggle::Heated:
        room.set(ROM::OPPVARMET_AREAL, flag(room, ROM::OPPVARMET_AREAL) ? 0 : 1);
        if (!flag(room, ROM::OPPVARMET_AREAL))
            room.set(ROM::OPPVARMINGS_MAATE, QString());
        return true;
    }
    return false;
}

} // namespace eira::property
