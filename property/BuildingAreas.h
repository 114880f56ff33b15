#pragma once

#include "platform/core/Decimal.h"

#include <QString>

namespace eira::data {
class DataLayer;
}

namespace eira::property {

// The sums of a building's rooms from which its areas are set.
struct RoomAreaSums {
    double gross = 0;
    double net = 0;
    double rentableBase = 0; // net area of the rooms that may be let
    double rentableNet = 0;  // net area of the rooms counted in the net area
    double outerWall = 0;
    double heatedBase = 0; // net area of the heated rooms
    double cleaned = 0;
    double doors = 0;
    double windows = 0;
};

// Sums the rooms of one building, read in room order, without touching the
// record buffers of the caller.
RoomAreaSums sumRoomAreas(data::DataLayer& layer, const QString& buildingNumber);

// A factor of two areas to two places, halves away from zero (1.25 for 250 /
// 200); invalid when the divisor is 0.
platform::Decimal areaFactor(double numerator, double denominator);

} // namespace eira::property
