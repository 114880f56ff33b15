/*
 * Room records are edited in memory here and looked up by building and room number; nothing in
 * these functions writes a record to the file. The flag functions change the record passed in and
 * leave the saving to the caller. The two lookups read through the same key, and both keep a
 * failed read apart from an empty result.
 */
#include "property/core/Rooms.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"

namespace eira::property {

using data::Record;

QString notRentableInNetAreaText()
{
    return QStringLiteral("Et rom som ikke er utleibart,|kan ikke inngå i nettoareal!");
}

void primeRoom(Record& room, const Record& building)
{
    room.set(ROM::VENTILASJON, building.value(BYG::VENTILASJON));
    room.set(ROM::KJOLING, building.value(BYG::KJOLING));
    room.set(ROM::BRANN_VARSLING, building.value(BYG::BRANN_VARSLING));
}

void applyNotRentable(Record& room)
{
    if (room.number(ROM::IKKE_UTLEIBART) == 0)
        return;
    room.set(ROM::IKKE_NETTO_AREAL, 1);
    room.set(ROM::FELLESROM, 0);
}

// Unlike applyNotRentable(), this leaves the common-room flag as it is. A second call on the same
// room returns false, since the first has already set IKKE_NETTO_AREAL.
bool putNotRentableOutsideNetArea(Record& room)
{
    if (room.number(ROM::IKKE_UTLEIBART) == 0 || room.number(ROM::IKKE_NETTO_AREAL) != 0)
        return false;
    room.set(ROM::IKKE_NETTO_AREAL, 1);
    return true;
}

void applyHeating(Record& room)
{
    if (room.number(ROM::OPPVARMET_AREAL) == 0)
        room.set(ROM::OPPVARMINGS_MAATE, QString());
}

FoundRoom findRoom(data::DataLayer& layer, const QString& bygningNr, const QString& romNr)
{
    FoundRoom found;
    data::KeyRead read;
    read.key = ROM::ROM_KEY1;
    read.range = {bygningNr, romNr};
    // Two rows are enough to tell one room from several, however many share the number.
    read.limit = 2;
    auto read_ = layer.file(Tables::Rom).read(read);
    if (!read_) {
        found.match = FoundRoom::Unread;
        return found;
    }
    std::vector<Record>& rows = *read_;
    if (rows.size() == 1) {
        found.match = FoundRoom::One;
        found.room = std::move(rows.front());
    } else if (rows.size() > 1) {
        found.match = FoundRoom::Several;
    }
    return found;
}

bool roomNumberTaken(data::DataLayer& layer, const Record& room, const Record* stored)
{
    if (room.text(ROM::ROM_NR).trimmed().isEmpty())
        return false;
    // The key compares letter case aside.
    const auto same = [&](data::FieldRef f) {
        return stored && stored->text(f).compare(room.text(f), Qt::CaseInsensitive) == 0;
    };
    // Changing "a12" to "A12" counts as keeping the number, so the file is not read at all.
    if (same(ROM::BYGNING_NR) && same(ROM::ROM_NR))
        return false;
    const qint64 position = stored ? stored->position : 0;
    bool taken = false;
    // Rooms that cannot be read (told) may hold the number: it counts as taken, and the save waits.
    return layer.file(Tables::Rom)
                   .forEach(ROM::ROM_KEY1, {room.value(ROM::BYGNING_NR), room.value(ROM::ROM_NR)},
                            [&](const Record& other) {
                                // The room's own stored record is passed over by its position; the
                                // first other one ends the walk.
                                taken = other.position != position;
                                return !taken;
                            }) != data::Result::Ok ||
           taken;
}

} // namespace eira::property
