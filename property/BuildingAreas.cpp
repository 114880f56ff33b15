/*
 * Adds up the rooms of a building by walking the room key page by page, and divides two areas into
 * a factor. Each page starts after the last room of the one before.
 */
#include "property/BuildingAreas.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"

namespace eira::property {

RoomAreaSums sumRoomAreas(data::DataLayer& layer, const QString& buildingNumber)
{
    RoomAreaSums sums;
    if (data::Record::clipText(buildingNumber).trimmed().isEmpty())
        return sums;
    data::FileManager& rooms = layer.file(Tables::Rom);
    data::KeyRead read;
    read.key = ROM::ROM_KEY1;
    read.range = {buildingNumber};
    read.limit = 500;
    // With 1200 rooms the pages hold 500, 500 and 200, and the short one ends the loop. Exactly
    // 500 rooms take a second, empty read. The same test keeps rows.back() from meeting an empty
    // page.
    for (;;) {
        const std::vector<data::Record> rows = rooms.read(read);
        for (const data::Record& r : rows) {
            const double net = r.real(ROM::NETTO_AREAL);
            sums.gross += r.real(ROM::BRUTTO_AREAL);
            sums.net += net;
            sums.outerWall += r.real(ROM::YTTERVEGG_AREAL);
            sums.doors += r.real(ROM::ANTALL_DORER);
            // This flag and the next exclude a room when set; the heated flag includes it.
            if (r.number(ROM::IKKE_UTLEIBART) == 0)
                sums.rentableBase += net;
            if (r.number(ROM::IKKE_NETTO_AREAL) == 0)
                sums.rentableNet += net;
            if (r.number(ROM::OPPVARMET_AREAL) != 0)
                sums.heatedBase += net;
            sums.cleaned += r.real(ROM::RENHOLDT_AREAL);
            sums.windows += r.real(ROM::ANTALL_VINDUER);
        }
        if (rows.size() < size_t(read.limit))
            break;
        read.from = rooms.keyValues(ROM::ROM_KEY1, rows.back());
        read.fromRow = rows.back().position;
        read.inclusive = false;
    }
    return sums;
}

platform::Decimal areaFactor(double numerator, double denominator)
{
    if (denominator == 0)
        return platform::Decimal::invalid();
    return platform::Decimal::fromDouble(numerator).divided(platform::Decimal::fromDouble(denominator), 2);
}

} // namespace eira::property
