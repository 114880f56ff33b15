#pragma once

#include <cmath>

namespace eira::platform {

// A value in units of 10^-places, rounded half away from zero. The small bias
// absorbs binary noise, so that 1.005 at two places is 100.5 units and gives
// 101 rather than 100 (1.005 * 100 is 100.49999… in a double).
inline double roundedUnits(double value, int places)
{
    const double scaled = value * std::pow(10.0, places);
    return std::copysign(std::floor(std::fabs(scaled) + 0.5 + 1e-9), scaled);
}

} // namespace eira::platform
