#pragma once

#include "data/DataLayer.h"
#include "platform/core/Decimal.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

// Investments of a building and their write-down: the yearly parts of an activated amount, the book value
// up to a year, and the run that writes down every investment of a building or of the whole portfolio.
namespace eira::fdv {

// What a write-down leaves in an investment: its book value and the amount written down so far.
struct WriteDown {
    qint64 booked = 0;
    qint64 writtenDown = 0;
    friend bool operator==(const WriteDown&, const WriteDown&) = default;
};

// A year as the whole number its text begins with, blanks before it aside: "2024" is 2024, a blank year 0.
int yearNumber(QStringView year);
// Whether a year is written with four digits, as years are entered: only then do years compared as texts
// (the keys' order) compare as numbers.
bool isFourDigitYear(QStringView year);

// The value no book value goes below, and the period a new investment starts with: the dataset's.
qint64 writeDownFloor();
int defaultWriteDownPeriod();

// The yearly part the form shows: the activated amount over the period, cut to whole kroner; 0 for a
// period of 0.
platform::Decimal yearlyWriteDown(qint64 activated, int period);

// The form's rule: the yearly part is cut to whole kroner first, then taken once for every year from the
// investment year to the year written down to. A period that has run out, or one of 0, leaves the floor;
// no book value goes below the floor. A blank year written down to, or one before the investment year,
// writes nothing down: the book value is the activated amount.
WriteDown formWriteDown(qint64 activated, int period, QStringView year, QStringView toYear, qint64 floor);

// The run's rule: the book value is the activated amount × the years left of the period ÷ the period, in
// whole numbers with one division cut toward zero, so that no fraction of a krone is lost on the way
// (1000 over 3 years, one year on, is 666 here and 667 in the form). A period that has run out, or one of
// 0, leaves the floor; no book value goes below it.
WriteDown runWriteDown(qint64 activated, int period, int elapsed, qint64 floor);

// Works the form's rule out on an investment: its written-down and book amounts. The message of a value
// its field cannot hold; blank when both were set.
QString applyFormWriteDown(data::Record& investment, qint64 floor);

// What the write-down run is asked to do: the investments of one building (`building`), or of every
// building (none), from the earliest year up to `toYear`. Investments without a year are never written down.
struct DepreciationScope {
    std::optional<QString> building;
    QString toYear;
    qint64 floor = 0;
};

// The text the run's window shows while it works: "Leser investering: 12".
QString depreciationProgressText(int count);
// The buildings list's message of the run's count: the count in four places, blank-filled, then
// " investeringer nedskrevet".
QString depreciationDoneText(int count);

// Told the running count after each investment written down; false stops the run (a cancel).
using DepreciationProgress = std::function<bool(int count)>;

struct DepreciationOutcome {
    int written = 0; // investments written down and kept
    bool cancelled = false;
    QString failure;
    bool ok() const { return !cancelled && failure.isEmpty(); }
};

// Avskrivning's work: the investments of the scope written down to its year, each by the run's rule, the
// year written down to set and the registration stamp left as it was. Everything it writes is one
// transaction: a cancel, or a write that fails (a value its field cannot hold among them), keeps none of it.
// A blank year writes nothing.
DepreciationOutcome Avskrivning(data::DataLayer& layer, const DepreciationScope& scope,
                                const DepreciationProgress& progress = {});

} // namespace eira::fdv
