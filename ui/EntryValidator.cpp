#include "ui/EntryValidator.h"

#include "data/FieldPicture.h"
#include "ui/Entries.h"

#include <QLineEdit>

#include <cmath>

namespace eira::ui {

EntryValidator::EntryValidator(Picture picture, std::optional<Range> range, QObject* parent)
    : QValidator(parent), picture_(std::move(picture)), range_(range)
{
    if (auto* entry = qobject_cast<QLineEdit*>(parent))
        tellRefusedKeys(entry);
}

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

QString EntryValidator::typedPicture(const data::TableDef& table, int field, const QString& shown)
{
    const QString own = data::fieldPictureText(table, field);
    if (shown.isEmpty())
        return own;
    const Picture picture(shown);
    if (picture.kind() != Picture::Kind::Text)
        return shown;
    // A text shown in fewer characters than its field holds is still typed, and shown in its editor, whole:
    // the picture narrows the column, never the value. A group's own picture is the text of its parts, a
    // number's a number, where a text picture would let letters in.
    return own;
}

bool EntryValidator::holds(double value) const
{
    return !range_ || (value >= range_->lowest && value <= range_->highest);
}

QValidator::State EntryValidator::refuse(const QString& why) const
{
    refusal_ = why;
    return Invalid;
}

QValidator::State EntryValidator::validate(QString& input, int&) const
{
    refusal_.clear();
    const Picture::Kind kind = picture_.kind();
    if (kind == Picture::Kind::Text)
        return Acceptable;
    const bool number = kind == Picture::Kind::Number;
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
            return refuse(refusedMark(c));
        // A minus only leads a number.
        if (c == QLatin1Char('-') && number && (seenDigit || input.count(QLatin1Char('-')) > 1))
            return refuse(QStringLiteral("Minus kan bare stå foran tallet."));
    }
    // A date's digits and separators in their places: the entry takes a four-digit year, so its length alone
    // no longer keeps out a digit too many.
    if (kind == Picture::Kind::Date && !picture_.beginsDate(input))
        return refuse(refusedMark(QChar()));
    if (!number)
        return Acceptable;

    // Decimals past those the picture shows are taken as typed and rounded away as the entry is left; a
    // decimal comma in a whole number's entry is taken too, and the text refused whole as it is left.
    qsizetype decimalSign = input.indexOf(QLatin1Char(','));
    if (decimalSign < 0 && picture_.places() > 0 && input.count(QLatin1Char('.')) == 1)
        decimalSign = input.indexOf(QLatin1Char('.'));
    const QString tooLarge = QStringLiteral("Tallet er for stort for feltet.");
    if (const std::optional<QVariant> value = picture_.parse(input)) {
        const double v = value->toDouble();
        // A positive number below the range may still grow into it; one above it or a negative one below
        // cannot.
        if (range_ && v > range_->highest)
            return refuse(tooLarge);
        if (range_ && v < range_->lowest && v < 0)
            return refuse(QStringLiteral("Tallet er for lite for feltet."));
        return Acceptable;
    }
    // Not a number yet ("1,", "-"): refused only once its whole part has more digits than the picture shows.
    const QString whole = decimalSign < 0 ? input : input.left(decimalSign);
    int digits = 0;
    for (QChar c : whole)
        digits += c.isDigit();
    return digits > picture_.wholeDigits() ? refuse(tooLarge) : Acceptable;
}

QString EntryValidator::refusedMark(QChar c) const
{
    switch (picture_.kind()) {
    case Picture::Kind::Number:
        if (c == QLatin1Char('-'))
            return QStringLiteral("Feltet tar ikke negative tall.");
        return QStringLiteral("Feltet tar bare tall.");
    case Picture::Kind::Date:
        return QStringLiteral("Feltet tar en dato, som %1.")
            .arg(picture_.width() == 10 ? QStringLiteral("dd.mm.åååå") : QStringLiteral("dd.mm.åå"));
    case Picture::Kind::DayMonth:
        return QStringLiteral("Feltet tar dag og måned, som dd.mm.");
    case Picture::Kind::Time:
        return QStringLiteral("Feltet tar et klokkeslett, som tt:mm.");
    case Picture::Kind::Pattern:
        return QString::fromUtf8(kDigitsOnlyNote);
    case Picture::Kind::Text:
        break;
    }
    return {};
}

} // namespace eira::ui
