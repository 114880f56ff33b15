#pragma once

#include "platform/core/DecimalRounding.h"

#include <QString>

#include <cmath>

namespace eira::shell {

// A packed decimal of Digits digits, Places of them after the point, held as
// a whole number of its smallest unit so that it holds exactly what was given.
// A double is rounded to the places with halves away from zero; a value beyond
// the digits becomes the largest the field can hold, of the same sign.
template <int Digits, int Places> class FixedDecimal {
public:
    static constexpr qint64 scale()
    {
        qint64 s = 1;
        for (int i = 0; i < Places; ++i)
            s *= 10;
        return s;
    }
    static constexpr qint64 maximumUnits()
    {
        qint64 m = 1;
        for (int i = 0; i < Digits; ++i)
            m *= 10;
        return m - 1;
    }

    FixedDecimal() = default;

    static FixedDecimal fromDouble(double value)
    {
        FixedDecimal d;
        if (!std::isfinite(value))
            return d;
        const double units = platform::roundedUnits(value, Places);
        const double limit = static_cast<double>(maximumUnits());
        d.units_ = static_cast<qint64>(qBound(-limit, units, limit));
        return d;
    }
    static FixedDecimal fromUnits(qint64 units)
    {
        FixedDecimal d;
        d.units_ = qBound(-maximumUnits(), units, maximumUnits());
        return d;
    }

    qint64 units() const { return units_; }
    double toDouble() const { return static_cast<double>(units_) / static_cast<double>(scale()); }

    // Decimal text with a point and all places: "25.0", "-0.5".
    QString toText() const
    {
        const qint64 magnitude = units_ < 0 ? -units_ : units_;
        QString text = QString::number(magnitude / scale());
        if constexpr (Places > 0)
            text += QLatin1Char('.') +
                    QStringLiteral("%1").arg(magnitude % scale(), Places, 10, QLatin1Char('0'));
        return units_ < 0 ? QLatin1Char('-') + text : text;
    }

    friend bool operator==(const FixedDecimal&, const FixedDecimal&) = default;

private:
    qint64 units_ = 0;
};

} // namespace eira::shell
