/*
 * Adds up percentages as decimals and sorts the total into under, about or over 100.
 */
#include "lease/core/LetShare.h"

#include <cmath>

namespace eira::lease {

using platform::Decimal;

void LetShare::add(double percent)
{
    const Decimal share = Decimal::fromDouble(percent, kPlaces);
    if (share.isValid())
        sum_ += share;
}

LetShare::Level LetShare::level() const
{
    static const Decimal whole = Decimal::fromUnits(100);
    static const Decimal tolerance = Decimal::fromDouble(kTolerance, 2);
    const Decimal off = sum_ - whole;
    // Strictly less: 99.96 is Whole, but 99.95 is off by exactly 0.05 and so Under.
    if (off.abs() < tolerance)
        return Level::Whole;
    return off.isNegative() ? Level::Under : Level::Over;
}

} // namespace eira::lease
