/*
 * Calculates exactly with decimals held as a whole count of units and a scale, so that 12.50 is
 * 1250 units at scale 2. Calculations that can outgrow 64 bits run in 128, and make() brings the
 * result back or turns it invalid when it is out of range. An invalid operand makes the result of
 * arithmetic invalid too, so a failure carries through to the end of a calculation. Doubles come
 * in by their shortest decimal digits, not their binary value.
 */
#include "platform/core/Decimal.h"

#include <QMetaType>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace eira::platform {

namespace {

using Wide = __int128;

// Eighteen nines: the limit is the same on both sides of zero, so negation cannot overflow, and a
// product of two counts stays below 10^36, well within 128 bits.
constexpr qint64 kMaxUnits = 999'999'999'999'999'999;

// 10^n for n from 0 to 38, the most that 128 bits hold.
Wide power(int n)
{
    Wide p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

Wide magnitude(Wide v)
{
    return v < 0 ? -v : v;
}

// n / d with the remainder rounded as asked.
Wide quotient(Wide n, Wide d, Rounding rounding)
{
    // The division cuts toward zero, and r >= d - r asks whether the remainder is at least half
    // without doubling it. 25 / 10 gives 2 with remainder 5, so 3. The step's direction comes from
    // the operands because q may be 0 and carry no sign: -5 / 10 becomes -1.
    Wide q = n / d;
    const Wide r = magnitude(n % d);
    if (rounding == Rounding::HalfAwayFromZero && r != 0 && r >= magnitude(d) - r)
        q += (n < 0) != (d < 0) ? -1 : 1;
    return q;
}

// units * 10^(to - from), rounded when places are given up; false on overflow.
bool rescale(Wide units, int from, int to, Rounding rounding, Wide& out)
{
    if (to >= from) {
        // power() holds no more than 10^38, so a larger shift fails, except for zero, which is
        // zero at every scale.
        if (to - from > 38) {
            out = 0;
            return units == 0;
        }
        return !__builtin_mul_overflow(units, power(to - from), &out);
    }
    const int drop = from - to;
    // Beyond 38 places every held value is below half a unit.
    out = drop > 38 ? 0 : quotient(units, power(drop), rounding);
    return true;
}

// The range is checked at 128 bits, before the cast to qint64 could cut the value.
Decimal make(Wide units, int scale)
{
    if (scale < 0 || scale > Decimal::maxDigits || magnitude(units) > kMaxUnits)
        return Decimal::invalid();
    return Decimal::fromUnits(qint64(units), scale);
}

// Both values as units of the finer of their scales.
int align(const Decimal& a, const Decimal& b, Wide& ua, Wide& ub)
{
    // Going to the finer scale only appends zeros, so nothing is rounded: 1.5 and 0.25 become 150
    // and 25 at scale 2. Both values must be valid, as the scale -1 is no real scale.
    const int scale = std::max(a.scale(), b.scale());
    ua = Wide(a.units()) * power(scale - a.scale());
    ub = Wide(b.units()) * power(scale - b.scale());
    return scale;
}

// A QVariant holding a decimal reads as a number and as text wherever Qt converts it.
[[maybe_unused]] const bool kConverters = [] {
    // Initialising the constant is what registers the converters; its value carries no meaning.
    QMetaType::registerConverter<Decimal, double>(&Decimal::toDouble);
    QMetaType::registerConverter<Decimal, QString>([](const Decimal& d) { return d.toText(); });
    return true;
}();

} // namespace

Decimal Decimal::fromUnits(qint64 units, int scale)
{
    Decimal d;
    if (scale < 0 || scale > maxDigits || units > kMaxUnits || units < -kMaxUnits)
        return invalid();
    d.units_ = units;
    d.scale_ = qint8(scale);
    return d;
}

qint64 Decimal::powerOfTen(int n)
{
    // The exponent is clamped, so a negative n gives 1.
    return qint64(power(qBound(0, n, maxDigits)));
}

Decimal Decimal::invalid()
{
    Decimal d;
    // fromUnits() refuses negative scales, so -1 cannot belong to a real value.
    d.scale_ = -1;
    return d;
}

namespace {

// The shortest decimal digits of a finite double: value = mantissa * 10^-places.
void shortestDigits(double value, Wide& mantissa, int& places)
{
    // Without a precision, to_chars writes the fewest digits that read back as the same double.
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    const char* p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    mantissa = 0;
    places = 0;
    bool afterPoint = false;
    for (; p < written.ptr && *p != 'e'; ++p) {
        if (*p == '.') {
            afterPoint = true;
            continue;
        }
        mantissa = mantissa * 10 + (*p - '0');
        if (afterPoint)
            ++places;
    }
    int exponent = 0;
    // from_chars accepts a minus but no plus, so the plus in "e+03" is stepped over.
    if (p < written.ptr)
        std::from_chars(p + 1 + (p[1] == '+'), written.ptr, exponent);
    // 1234.5 is written 1.2345e+03: mantissa 12345, 4 places less exponent 3, leaves 1. Large
    // round values end below zero, as 1500 does with 1 - 3 = -2.
    places -= exponent;
    if (negative)
        mantissa = -mantissa;
}

} // namespace

// Rounds the digits a reader sees: 1.005 at scale 2 becomes 1.01, although the double itself lies
// slightly below 1.005.
Decimal Decimal::fromDouble(double value, int scale)
{
    if (!std::isfinite(value) || scale < 0 || scale > maxDigits)
        return invalid();
    Wide mantissa = 0;
    int places = 0;
    shortestDigits(value, mantissa, places);
    Wide units = 0;
    if (!rescale(mantissa, places, scale, Rounding::HalfAwayFromZero, units))
        return invalid();
    return make(units, scale);
}

Decimal Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return invalid();
    Wide mantissa = 0;
    int places = 0;
    shortestDigits(value, mantissa, places);
    // Negative places, as for 1500, become scale 0; places beyond the limit are rounded away.
    return fromDouble(value, std::clamp(places, 0, maxDigits));
}

// Keeps two failures apart: nothing for text that is no number, the invalid value for a number out
// of range. Point and comma both mark decimals and only one may occur, so "1,234.5" gives nothing.
std::optional<Decimal> Decimal::fromText(QStringView text)
{
    text = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    Wide units = 0;
    int scale = 0;
    int digits = 0;
    int pendingZeros = 0; // zeros after the point not yet taken, so that trailing ones cost no range
    bool point = false;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !point) {
            point = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        ++digits;
        const int digit = c.unicode() - '0';
        // "1.05" holds its zero back until the 5 arrives, then takes both; in "1.50" the zero
        // waits until after the loop.
        if (point && digit == 0) {
            ++pendingZeros;
            continue;
        }
        for (; pendingZeros > 0 && !overflow; --pendingZeros, ++scale) {
            units *= 10;
            overflow = units > kMaxUnits;
        }
        if (point)
            ++scale;
        units = units * 10 + digit;
        // Reading goes on after an overflow, since a later letter still makes the text no number;
        // resetting the units keeps them within 128 bits meanwhile.
        if (units > kMaxUnits || scale > maxDigits) {
            overflow = true;
            units = 0;
        }
    }
    if (digits == 0)
        return std::nullopt;
    // Trailing zeros after the point keep their places while the range allows.
    for (; pendingZeros > 0 && scale < maxDigits && units * 10 <= kMaxUnits; --pendingZeros, ++scale)
        units *= 10;
    if (overflow)
        return invalid();
    return make(negative ? -units : units, scale);
}

int Decimal::digits() const
{
    // Counts the digits of the units: 0.05 has one, 1.50 three and zero none.
    int n = 0;
    for (qint64 u = units_; u != 0; u /= 10)
        ++n;
    return n;
}

double Decimal::toDouble() const
{
    if (!isValid())
        return std::numeric_limits<double>::quiet_NaN();
    // Both operands are exact doubles here, so the one division rounds correctly.
    constexpr qint64 exact = qint64(1) << 53;
    if (units_ < exact && units_ > -exact)
        return double(units_) / double(power(scale_));
    // From 2^53 on the units may not be exact as a double, so the text is parsed, which rounds
    // once.
    const QByteArray text = toText().toLatin1();
    double value = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), value);
    return value;
}

QString Decimal::toText(QChar point) const
{
    if (!isValid())
        return {};
    // The sign is taken off first and put back last, so that -0.05, whose whole part is 0, keeps
    // its minus.
    const quint64 m = units_ < 0 ? quint64(-units_) : quint64(units_);
    const quint64 unit = quint64(power(scale_));
    QString text = QString::number(m / unit);
    if (scale_ > 0)
        text += point + QStringLiteral("%1").arg(m % unit, scale_, 10, QLatin1Char('0'));
    return units_ < 0 ? QLatin1Char('-') + text : text;
}

Decimal Decimal::rounded(int scale, Rounding rounding) const
{
    Wide units = 0;
    if (!isValid() || scale < 0 || scale > maxDigits || !rescale(units_, scale_, scale, rounding, units))
        return invalid();
    return make(units, scale);
}

bool Decimal::fits(int precision, int scale) const
{
    if (!isValid() || scale < 0 || scale > maxDigits || precision < scale)
        return false;
    // A value that changes when brought to the scale would lose places: 1.50 fits scale 1, 1.25
    // does not.
    const Decimal at = rounded(scale);
    return at.isValid() && at == *this && at.digits() <= precision;
}

Decimal Decimal::operator-() const
{
    return isValid() ? fromUnits(-units_, scale_) : invalid();
}

Decimal operator+(const Decimal& a, const Decimal& b)
{
    if (!a.isValid() || !b.isValid())
        return Decimal::invalid();
    Wide ua, ub;
    const int scale = align(a, b, ua, ub);
    return make(ua + ub, scale);
}

Decimal operator-(const Decimal& a, const Decimal& b)
{
    return a + -b;
}

Decimal operator*(const Decimal& a, const Decimal& b)
{
    if (!a.isValid() || !b.isValid())
        return Decimal::invalid();
    Wide product = Wide(a.units()) * Wide(b.units());
    int scale = a.scale() + b.scale();
    // Places beyond the range that are only zeros cost nothing.
    while (scale > Decimal::maxDigits && product % 10 == 0) {
        product /= 10;
        --scale;
    }
    // Places still beyond the limit make the product invalid; multiplied() rounds instead.
    return make(product, scale);
}

Decimal Decimal::multiplied(const Decimal& by, int scale, Rounding rounding) const
{
    if (!isValid() || !by.isValid() || scale < 0 || scale > maxDigits)
        return invalid();
    Wide units = 0;
    // The exact product is rounded once, straight to the asked scale.
    if (!rescale(Wide(units_) * Wide(by.units_), scale_ + by.scale_, scale, rounding, units))
        return invalid();
    return make(units, scale);
}

Decimal Decimal::divided(const Decimal& by, int scale, Rounding rounding) const
{
    if (!isValid() || !by.isValid() || by.units_ == 0 || scale < 0 || scale > maxDigits)
        return invalid();
    // units / by.units * 10^(scale + by.scale - this.scale), rounded once.
    const int shift = scale + by.scale_ - scale_;
    // Scaling before the division leaves a single rounding: 1 / 8 at scale 2 is 100 / 8, 12 with
    // remainder 4, so 0.13 when halves go away from zero. A negative shift enlarges the
    // denominator instead of cutting digits off the numerator.
    Wide numerator = units_;
    Wide denominator = by.units_;
    if (shift >= 0) {
        // A numerator beyond 128 bits over a denominator below 10^18 is beyond the range anyway.
        if (__builtin_mul_overflow(numerator, power(shift), &numerator))
            return invalid();
    } else {
        denominator *= power(-shift);
    }
    return make(quotient(numerator, denominator, rounding), scale);
}

bool operator==(const Decimal& a, const Decimal& b)
{
    // Compares values, not scales: 1.5 equals 1.50. An invalid decimal is unordered and so equals
    // nothing, itself included.
    return (a <=> b) == std::partial_ordering::equivalent;
}

std::partial_ordering operator<=>(const Decimal& a, const Decimal& b)
{
    if (!a.isValid() || !b.isValid())
        return std::partial_ordering::unordered;
    Wide ua, ub;
    align(a, b, ua, ub);
    return ua < ub   ? std::partial_ordering::less
           : ua > ub ? std::partial_ordering::greater
                     : std::partial_ordering::equivalent;
}

} // namespace eira::platform
