#pragma once

#include <QString>

#include <optional>

namespace eira::data {
class DataLayer;
class Record;
} // namespace eira::data

namespace eira::property {

// The nine sums over the rooms of a building.
struct RoomSums {
    double gross = 0;        // ROM:BRUTTO_AREAL
    double net = 0;          // ROM:NETTO_AREAL
    double outerWall = 0;    // ROM:YTTERVEGG_AREAL
    double doors = 0;        // ROM:ANTALL_DORER
    double rentableBase = 0; // net area of the rooms not flagged ROM:IKKE_UTLEIBART
    double rentableNet = 0;  // net area of the rooms not flagged ROM:IKKE_NETTO_AREAL
    double heatedBase = 0;   // net area of the rooms flagged ROM:OPPVARMET_AREAL
    double cleaned = 0;      // ROM:RENHOLDT_AREAL
    double windows = 0;      // ROM:ANTALL_VINDUER
};

// The sums over the rooms of a building (`ROM:ROM_KEY1` range), in one pass
// of the storage. A blank building number has no rooms.
// Nothing when the rooms cannot be read (told).
std::optional<RoomSums> sumRooms(data::DataLayer& layer, const QString& bygningNr);

// The areas the sum buttons of the building form ask for; each summation
// clears the requests it has handled, so that a later button handles only its own.
class AreaRequest {
public:
    enum Area : unsigned {
        Gross = 1u << 0,
        Net = 1u << 1,
        RentableGross = 1u << 2,
        RentableNet = 1u << 3,
        OuterWall = 1u << 4,
        Cleaned = 1u << 5,
        Doors = 1u << 6,
        Windows = 1u << 7,
        Heated = 1u << 8,
        All = (1u << 9) - 1, // "Summer allt"
    };

    void request(unsigned areas) { flags_ |= areas; }
    bool has(Area area) const { return (flags_ & area) != 0; }
    void clear(unsigned areas) { flags_ &= ~areas; }
    bool any() const { return flags_ != 0; }

private:
    unsigned flags_ = 0;
};

enum class SumOutcome {
    Applied,         // the building record holds the sums (and is stored, when asked)
    Refused,         // a value did not fit its field: the message named it, nothing changed
    NotSaved,        // the sums are in the record but its write failed, and was reported
    BuildingMissing, // no building with that number
    Unread,          // the building or its rooms could not be read (told): nothing changed
};

// The summation behind the sum buttons of the building form: the requested
// areas from the sums into the building record, with a box for each
// requested area whose sum is 0, the gross/net factor, and the rental-factor
// question when a rentable area was requested. Nothing is written to the
// file. A refused value leaves the record as it was.
SumOutcome sumRequestedAreas(data::Record& building, const RoomSums& sums, AreaRequest& request);

// Every area of the building in the buffer of `Bygning` from its rooms, in one
// pass; with `save` the building is written back in one transaction (a failed
// write is reported). Without `save` the file is unchanged. A buffer that
// holds another building is first given the building with that number.
SumOutcome Sum_bygningsareal(data::DataLayer& layer, const QString& bygningNr, bool save);

// What becomes of a room's write.
enum class RoomWrite {
    Written,
    NotBegun, // the transaction could not begin (reported): nothing written
    Failed,   // the write failed (reported): nothing written
};

// A room written back as it is, without the relation manager's actions, as the room toggles write it.
RoomWrite writeRoom(data::DataLayer& layer, const data::Record& room);

// "Skal byggets uteleiefaktor endres?": on Yes the rental factor becomes the
// ratio of the rentable areas. Asked only when both are not 0. False when the
// ratio does not fit the field (the message named it; nothing changed).
bool askRentalFactor(data::Record& building);

// "Beregn leiefaktor": the ratio of the rentable areas as rental factor,
// without a question; with a rentable area of 0 a box and no change.
bool computeRentalFactor(data::Record& building);

// "Sett leiefaktor for lik brutto/nettofaktor".
void rentalFactorFromGrossNet(data::Record& building);

} // namespace eira::property
