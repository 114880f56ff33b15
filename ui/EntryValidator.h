#pragma once

#include "ui/Picture.h"

#include <QValidator>

#include <optional>

namespace eira::ui {

// What a key refused by an entry of digits only is told with, whatever makes the entry take digits only.
inline constexpr char kDigitsOnlyNote[] = "Feltet tar bare sifre.";

// What an entry of a picture lets the user type. Characters that cannot belong
// to a value of the picture, and numbers that the field cannot hold or the
// picture cannot show, are refused as they are typed, so a wrong value never
// stands in the entry. What is well formed only once it is complete ("1,",
// "12.1" in a date) is let through and judged when the entry is left. A key
// refused is never refused in silence: the entry it is made for says why
// beside it (see tellRefusedKeys).
class EntryValidator : public QValidator {
    Q_OBJECT
public:
    struct Range {
        double lowest;
        double highest;
    };

    EntryValidator(Picture picture, std::optional<Range> range, QObject* parent = nullptr);

    // The values a field of the catalogue holds: its type's range, a decimal's digits; none for texts.
    static std::optional<Range> rangeOf(const data::FieldDef& field);
    // The picture a field of the catalogue is typed in where it is shown in `shown` (the catalogue's when
    // blank): that picture, but the field's own where `shown` is a text picture: a text in as many
    // characters as the field holds, however few the column shows, and a number never in letters.
    static QString typedPicture(const data::TableDef& table, int field, const QString& shown);

    const Picture& picture() const { return picture_; }
    const std::optional<Range>& range() const { return range_; }
    void setRange(std::optional<Range> range) { range_ = range; }
    // Whether a value read from the entry lies in the range.
    bool holds(double value) const;

    State validate(QString& input, int& pos) const override;
    // Why the last text was refused, as the user reads it; blank when it was not.
    const QString& refusal() const { return refusal_; }

private:
    State refuse(const QString& why) const;
    QString refusedMark(QChar c) const;

    Picture picture_;
    std::optional<Range> range_;
    mutable QString refusal_;
};

} // namespace eira::ui
