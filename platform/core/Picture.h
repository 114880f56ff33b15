#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <Qt>

#include <optional>

namespace eira::platform {

// A display picture: the format code with which a list column or a form entry shows a value and reads
// back what the user typed. The notation (letters in either case, the leading '@' may be left out):
//
//   @sN                     text of N characters
//   @n[-][_]W[.][.D|`D][B]  number in W positions, D of them decimals after a decimal comma; a '.' right
//                           after W groups thousands with points; '-' lets the entry take negative
//                           numbers; B shows zero as blanks
//   @d5[sep][B], @d6[sep][B]  day number as dd.mm.yy or dd.mm.yyyy; sep is '.', '-' or '/' ('.' if none)
//   @d2                     day and month as dd.mm, without a year (a yearly payment or regulation day),
//                           held as that text ("01.04"); blank when there is none
//   @t1[B], @t4[B]          time of day as hh:mm or hh:mm:ss
//   @p<pattern>p[B]         a whole number into a pattern: '#' a digit, '<' a digit left blank while it
//                           is a leading zero, anything else shown as it stands ("@p<#:##p")
//
// Dates and times read 0 as "none" and always show it as blanks, with or without B: there is no date to
// show, and the day from which the numbers count would be a false one.
//
// A picture is written in the program's own window descriptions, so one that cannot be read is a
// programming error: the constructor throws std::invalid_argument.
class Picture {
public:
    enum class Kind { Text, Number, Date, DayMonth, Time, Pattern };

    explicit Picture(QStringView text);

    // In characters: what format() gives.
    int width() const { return width_; }
    // The most characters a value of this picture is typed in: what an entry should accept. A date is
    // typed with its year in full (dd.mm.yyyy) into a short date's entry as well, which shows it as dd.mm.yy
    // once it is left; a number with a few decimals more than it shows, which are rounded away.
    int typedWidth() const;
    // Whether the text typed so far into a date's entry is a date as parse() reads it or the beginning of
    // one: digits and separators in their places, no more of them than a date has. False for the other kinds.
    bool beginsDate(QStringView typed) const;
    Kind kind() const { return kind_; }
    bool isSigned() const { return signed_; }
    int places() const { return places_; }
    // The digits a number of this picture can have before its decimal sign.
    int wholeDigits() const;
    // The characters other than digits and blanks that may be typed into an entry of this picture.
    QString typedMarks() const;
    Qt::Alignment alignment() const;

    // Exactly width() characters. A number that does not fit shows as '#' throughout, so that a cut
    // number is never taken for the real one.
    QString format(const QVariant& value) const;
    // The same form with room for `digits` more whole digits (and their thousands marks where it groups):
    // a sum of a column, shown as the column shows its values.
    Picture widened(int digits) const;

    // The value the user means by the text typed into an entry of this picture, as the record holds it
    // (a whole number as qint64, a number with decimals as double, a date or time as qint64, a text or a
    // day and month as QString); blank gives 0 for everything but those. std::nullopt when the text is no
    // such value.
    std::optional<QVariant> parse(const QString& text) const;
    // The same, with two-digit years placed around the year of today.
    std::optional<QVariant> parse(const QString& text, const QDate& today) const;

private:
    std::optional<qint64> unitsOf(double value) const;
    std::optional<QString> numberText(qint64 units) const;
    std::optional<QVariant> parseNumber(QStringView text) const;
    std::optional<QVariant> parsePattern(QStringView text) const;

    Kind kind_ = Kind::Text;
    int width_ = 0;
    int places_ = 0;
    bool grouped_ = false;
    bool signed_ = false;
    bool blankWhenZero_ = false;
    bool longYear_ = false;
    bool seconds_ = false;
    QChar dateSeparator_ = QLatin1Char('.');
    QString pattern_;
};

} // namespace eira::platform
