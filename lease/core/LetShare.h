#pragma once

#include "platform/core/Decimal.h"

namespace eira::lease {

// A let share in per cent, summed over the rows that make it up. The sum is
// exact in decimals (each share kept to six places), so that 33.4 + 33.3 +
// 33.3 is 100 and not 99.99999999999999 as in doubles. Every caller that
// compares a share with the whole (100 %) asks level(), which decides once
// how close counts as whole.
class LetShare {
public:
    enum class Level { Under, Whole, Over };

    // Within this of 100 a share counts as whole: shares are shown with one
    // place, and three thirds entered as 33.33 each are a whole room let.
    static constexpr double kTolerance = 0.05;
    static constexpr int kPlaces = 6;

    LetShare() = default;
    explicit LetShare(double percent) { add(percent); }

    // A share that is no number adds nothing.
    void add(double percent);
    LetShare& operator+=(double percent)
    {
        add(percent);
        return *this;
    }

    platform::Decimal value() const { return sum_; }
    double toDouble() const { return sum_.toDouble(); }
    Level level() const;
    bool isWhole() const { return level() == Level::Whole; }

    static Level levelOf(double percent) { return LetShare(percent).level(); }

private:
    platform::Decimal sum_ = platform::Decimal::fromUnits(0, kPlaces);
};

} // namespace eira::lease
