#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <compare>
#include <optional>

namespace eira::platform {

// How a value gives up the places it cannot keep.
enum class Rounding {
    HalfAwayFromZero, // 2.675 → 2.68, -2.675 → -2.68
    TowardZero,       // 1.239 → 1.23, -1.239 → -1.23
};

// An exact decimal number: a whole number of units of 10^-scale. A DECIMAL
// field of the catalogue holds one at the field's scale, and money, areas,
// shares and rates of such fields are computed in it, so that 100.5 / 100 to
// two places is 1.01 (a double makes it 1.00, since 1.005 is 1.00499… there).
//
// Range: at most 18 digits (|units| <= 10^18 - 1) and a scale of 0 to 18.
// Intermediate products are held in 128 bits, so only a result can overflow.
// A result beyond the range is never wrapped or cut: it is invalid, like a
// NaN, every operation on an invalid value stays invalid, it compares unequal
// and unordered to everything, and a record refuses it.
class Decimal {
public:
    static constexpr int maxDigits = 18;

    // Zero, with no places.
    constexpr Decimal() = default;
    // The value units / 10^scale; invalid for a scale outside 0 to 18 or units beyond the range.
    static Decimal fromUnits(qint64 units, int scale = 0);
    static Decimal invalid();
    // 10^n for n from 0 to 18: the units of one whole at scale n.
    static qint64 powerOfTen(int n);
    // The double as the shortest decimal text that reads back as the same
    // double (so 2.675 counts as 2.675, not as 2.67499999…), rounded half away
    // from zero to the scale. NaN, infinities and values beyond the range give
    // an invalid decimal.
    static Decimal fromDouble(double value, int scale);
    // The double as the shortest decimal text that reads back as it, with the
    // places that text has (at most 18: a smaller part is rounded off).
    static Decimal fromDouble(double value);
    // A number written with a decimal point or a decimal comma ("-12.50",
    // "12,5", " 3 "): blanks around it, a sign, digits, no thousands marks and
    // no exponent. Its scale is the places written. std::nullopt for a text
    // that is no such number; an invalid decimal for one beyond the range.
    static std::optional<Decimal> fromText(QStringView text);

    bool isValid() const { return scale_ >= 0; }
    qint64 units() const { return units_; }
    int scale() const { return scale_; }
    bool isZero() const { return isValid() && units_ == 0; }
    bool isNegative() const { return units_ < 0; }
    // The number of digits the units take (0 for zero).
    int digits() const;

    // The nearest double; NaN for an invalid decimal.
    double toDouble() const;
    // Every place of the scale: "1250.50", "-0.5", "3"; a comma in place of the
    // point when asked. Empty for an invalid decimal.
    QString toText(QChar point = QLatin1Char('.')) const;

    // The value at another scale: more places are exact, fewer are rounded.
    Decimal rounded(int scale, Rounding rounding = Rounding::HalfAwayFromZero) const;
    Decimal truncated(int scale) const { return rounded(scale, Rounding::TowardZero); }
    // Whether the value is held exactly by a field of `precision` digits,
    // `scale` of them after the point (a DECIMAL(precision, scale)).
    bool fits(int precision, int scale) const;

    Decimal operator-() const;
    Decimal abs() const { return isNegative() ? -*this : *this; }
    // Sums keep the larger scale, products the sum of the scales: both exact.
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
    // The product or quotient rounded once to the given scale; division by zero is invalid.
    Decimal multiplied(const Decimal& by, int scale, Rounding rounding = Rounding::HalfAwayFromZero) const;
    Decimal divided(const Decimal& by, int scale, Rounding rounding = Rounding::HalfAwayFromZero) const;

    // By value: 1.5 equals 1.50.
    friend bool operator==(const Decimal& a, const Decimal& b);
    friend std::partial_ordering operator<=>(const Decimal& a, const Decimal& b);

private:
    qint64 units_ = 0;
    qint8 scale_ = 0; // -1: invalid
};

} // namespace eira::platform
