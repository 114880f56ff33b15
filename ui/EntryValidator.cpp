#include "ui/EntryValidator.h"

#include <cmath>

namespace eira::ui {

EntryValidator::EntryValidator(Picture picture, std::optional<Range> range, QObject* parent)
    : QValidator(parent), picture_(std::move(picture)), range_(range)
{}

std::optional<EntryValidator::Range> EntryValidator::rangeOf(const data::FieldDef& field)
{
    using data::FieldType;
    switch (field.type) {
    case FieldType::Byte:
        return Range{0, 255};
    case FieldType::Short:
        return Range{-32768, 32767};
    case FieldType::Long:
    case FieldType::Date:
    case FieldType::Time:
        return Range{-2147483648.0, 2147483647.0};
    case FieldType::Decimal: {
        const double largest = std::pow(10.0, field.size - field.places) - std::pow(10.0, -field.places);
        return Range{-largest, largest};
    }
    default:
        return std::nullopt;
    }
}

bool EntryValidator::holds(double value) const
{
    return !range_ || (value >= range_->lowest && value <= range_->highest);
}

QValidator::State EntryValidator::validate(QString& input, int&) const
{
    if (picture_.kind() == Picture::Kind::Text)
        return Acceptable;
    const QString marks = picture_.typedMarks();
    bool seenDigit = false;
    for (QChar c : input) {
        if (c.isDigit() && c.unicode() < 128) {
            seenDigit = true;
            continue;
        }
        if (c == QLatin1Char(' '))
            continue;
        if (!marks.contains(c))
            return Invalid;
        // A minus only leads a number.
        if (c == QLatin1Char('-') && picture_.kind() == Picture::Kind::Number &&
            (seenDigit || input.count(QLatin1Char('-')) > 1))
            return Invalid;
    }
    if (picture_.kind() != Picture::Kind::Number)
        return Acceptable;

    if (const std::optional<QVariant> value = picture_.parse(input)) {
        const double v = value->toDouble();
        // A positive number below the range may still grow into it; one above it or a negative one below
        // cannot.
        if (range_ && (v > range_->highest || (v < range_->lowest && v < 0)))
            return Invalid;
        return Acceptable;
    }
    // Not a number yet ("1,", "-"): refused only once its whole part has more digits than the picture shows.
    qsizetype decimalSign = input.indexOf(QLatin1Char(','));
    if (decimalSign < 0 && picture_.places() > 0 && input.count(QLatin1Char('.')) == 1)
        decimalSign = input.indexOf(QLatin1Char('.'));
    const QString whole = decimalSign < 0 ? input : input.left(decimalSign);
    int digits = 0;
    for (QChar c : whole)
        digits += c.isDigit();
    return digits > picture_.wholeDigits() ? Invalid : Acceptable;
}

} // namespace eira::ui
