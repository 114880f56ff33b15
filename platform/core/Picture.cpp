#include "platform/core/Picture.h"

#include "platform/core/Characters.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Decimal.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace eira::platform {

namespace {

// Past this many units a double no longer holds every unit, and no picture is that wide anyway.
constexpr double largestUnits = 1e17;
constexpr int largestPlaces = 9;
// The characters a number may be typed in beyond those its picture shows: see typedWidth().
constexpr int decimalsPastPicture = 4;
constexpr qint64 hundredthsPerDay = 24LL * 60 * 60 * 100;

[[noreturn]] void unreadable(QStringView text)
{
    throw std::invalid_argument("unreadable display picture: " + text.toString().toStdString());
}

bool isDigitPosition(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('<');
}

qsizetype digitPositions(const QString& pattern)
{
    return std::count_if(pattern.begin(), pattern.end(), isDigitPosition);
}

bool allDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), isAsciiDigit);
}

qint64 scaleOf(int places)
{
    return Decimal::powerOfTen(places);
}

QString twoDigits(qint64 n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The year with these last two digits from 80 years before to 19 years after the current one, the
// window in which the program reads two-digit years everywhere: registration and deadline dates lie
// close to today, dates of construction and old leases reach decades back.
int fullYear(int twoDigitYear, int currentYear)
{
    const int first = currentYear - 80;
    return first + ((twoDigitYear - first) % 100 + 100) % 100;
}

// The digits of a whole part typed with or without thousands marks (points or blanks). Marks must
// stand between groups of three, so that "1.5" in a whole-number entry is refused rather than read as 15.
std::optional<QString> ungrouped(QStringView text)
{
    QString digits;
    int run = 0;
    bool marked = false;
    for (QChar c : text) {
        if (isAsciiDigit(c)) {
            digits += c;
            ++run;
            continue;
        }
        if (c != QLatin1Char('.') && c != QLatin1Char(' '))
            return std::nullopt;
        if (run == 0 || run > 3 || (marked && run != 3))
            return std::nullopt;
        marked = true;
        run = 0;
    }
    if (marked && run != 3)
        return std::nullopt;
    return digits;
}

// A number typed with a comma or a point as its decimal sign; none where the picture has no decimals. A comma
// always is one; without one, a single point is the decimal sign where the picture has decimals (the point of
// the numeric keypad), and points are thousands marks otherwise.
std::optional<double> typedNumber(QStringView text, bool hasDecimals)
{
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text = text.mid(1).trimmed();
    qsizetype decimalSign = text.indexOf(QLatin1Char(','));
    if (decimalSign < 0 && hasDecimals && text.count(QLatin1Char('.')) == 1)
        decimalSign = text.indexOf(QLatin1Char('.'));
    const QStringView fraction = decimalSign < 0 ? QStringView() : text.mid(decimalSign + 1);
    const std::optional<QString> whole = ungrouped(decimalSign < 0 ? text : text.left(decimalSign));
    if (!whole || !allDigits(fraction) || (whole->isEmpty() && fraction.isEmpty()) ||
        (decimalSign >= 0 && !hasDecimals))
        return std::nullopt;
    const double value = (*whole + QLatin1Char('.') + fraction.toString()).toDouble();
    return negative ? -value : value;
}

// Day, month and year as dd.mm.yy, dd.mm.yyyy (day and month may have one digit, the separator may
// also be '-' or '/'), ddmmyy or ddmmyyyy, whatever the picture shows: the year in full is what users
// type most, and two digits are quicker. Blanks may stand around it, not inside. The day, month and year
// are the first three captures, or the next three for the form without separators.
const QRegularExpression& typedDate()
{
    static const QRegularExpression date(
        QStringLiteral("^ *(?:([0-9]{1,2})[./-]([0-9]{1,2})[./-]([0-9]{2}|[0-9]{4})|"
                       "([0-9]{2})([0-9]{2})([0-9]{2}|[0-9]{4})) *$"));
    return date;
}

// The longest date typedDate() reads, blanks aside.
constexpr int longestTypedDate = 10;

std::optional<qint64> typedDay(QStringView text, int currentYear)
{
    if (text.isEmpty())
        return 0;
    const QRegularExpressionMatch m = typedDate().match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The packed form's parts are captured after the separated one's.
    const int first = m.capturedLength(1) > 0 ? 1 : 4;
    const QString year = m.captured(first + 2);
    const QDate date(year.size() == 2 ? fullYear(year.toInt(), currentYear) : year.toInt(),
                     m.captured(first + 1).toInt(), m.captured(first).toInt());
    const qint32 day = dayNumber(date);
    return day != 0 ? std::optional<qint64>(day) : std::nullopt;
}

// Hours, optionally minutes and seconds, each after ':' or '.' or run together ("9", "14.30", "1430").
std::optional<qint64> typedTime(QStringView text)
{
    if (text.isEmpty())
        return 0;
    static const QRegularExpression time(
        QStringLiteral("^([0-9]{1,2})(?:[:.]?([0-9]{2})(?:[:.]?([0-9]{2}))?)?$"));
    const QRegularExpressionMatch m = time.match(text.toString());
    if (!m.hasMatch())
        return std::nullopt;
    const int hours = m.captured(1).toInt();
    const int minutes = m.captured(2).toInt();
    const int seconds = m.captured(3).toInt();
    if (hours > 23 || minutes > 59 || seconds > 59)
        return std::nullopt;
    return ((hours * 60LL + minutes) * 60 + seconds) * 100 + 1;
}

} // namespace

Picture::Picture(QStringView text)
{
    QStringView rest = text;
    if (rest.startsWith(QLatin1Char('@')))
        rest = rest.mid(1);
    if (rest.isEmpty())
        unreadable(text);
    const QChar kind = rest.front().toLower();
    rest = rest.mid(1);

    const auto take = [&rest](char c) {
        if (rest.isEmpty() || rest.front().toLower() != QLatin1Char(c))
            return false;
        rest = rest.mid(1);
        return true;
    };
    const auto number = [&rest] {
        qsizetype n = 0;
        while (n < rest.size() && isAsciiDigit(rest[n]))
            ++n;
        const int value = n > 0 && n <= 3 ? rest.left(n).toInt() : -1;
        rest = rest.mid(n);
        return value;
    };
    // Dates and times come in a short and a long style, told by a number.
    const auto longStyle = [&](int shortStyle, int longOne) {
        const int style = number();
        if (style != shortStyle && style != longOne)
            unreadable(text);
        return style == longOne;
    };

    switch (kind.unicode()) {
    case 's':
        width_ = number();
        break;
    case 'n':
        kind_ = Kind::Number;
        signed_ = take('-');
        take('_');
        width_ = number();
        // A point followed by a digit begins the decimals ("@n5.1"); standing alone it asks for
        // thousands marks ("@n7.B", "@n10.`2").
        grouped_ = rest.size() >= 1 && rest.front() == QLatin1Char('.') &&
                   (rest.size() == 1 || !isAsciiDigit(rest[1]));
        if (grouped_)
            rest = rest.mid(1);
        if (take('.') || take('`')) {
            places_ = number();
            if (places_ < 1 || places_ > largestPlaces || places_ + 2 > width_)
                unreadable(text);
        }
        break;
    case 'd':
        if (rest.startsWith(QLatin1Char('2'))) {
            rest = rest.mid(1);
            kind_ = Kind::DayMonth;
            width_ = 5;
            break;
        }
        kind_ = Kind::Date;
        longYear_ = longStyle(5, 6);
        width_ = longYear_ ? 10 : 8;
        for (char separator : {'.', '-', '/'})
            if (take(separator))
                dateSeparator_ = QLatin1Char(separator);
        break;
    case 't':
        kind_ = Kind::Time;
        seconds_ = longStyle(1, 4);
        width_ = seconds_ ? 8 : 5;
        break;
    case 'p':
        kind_ = Kind::Pattern;
        if (rest.size() >= 2 && rest.back().toLower() == QLatin1Char('b') &&
            rest[rest.size() - 2].toLower() == QLatin1Char('p')) {
            blankWhenZero_ = true;
            rest.chop(1);
        }
        if (rest.isEmpty() || rest.back().toLower() != QLatin1Char('p'))
            unreadable(text);
        rest.chop(1);
        pattern_ = rest.toString();
        width_ = int(pattern_.size());
        rest = {};
        break;
    default:
        unreadable(text);
    }
    if (kind_ == Kind::Number || kind_ == Kind::Date || kind_ == Kind::Time)
        blankWhenZero_ = take('b');
    if (!rest.isEmpty() || width_ < 1)
        unreadable(text);
}

Picture Picture::widened(int digits) const
{
    Picture wider(*this);
    wider.width_ += digits + (grouped_ ? (digits + 2) / 3 : 0);
    return wider;
}

int Picture::typedWidth() const
{
    if (kind_ == Kind::Date)
        return std::max(width_, longestTypedDate);
    // A number may be typed with decimals past those the picture shows (rounded away as it is read), and
    // a whole number with a decimal comma it does not take (refused whole as it is left, never read as
    // another number): a few characters more than the picture shows. Its digits before the comma are
    // limited by the entry itself.
    if (kind_ == Kind::Number)
        return width_ + decimalsPastPicture;
    return width_;
}

bool Picture::beginsDate(QStringView typed) const
{
    if (kind_ != Kind::Date)
        return false;
    if (typed.trimmed().isEmpty())
        return true;
    const QRegularExpressionMatch m =
        typedDate().match(typed, 0, QRegularExpression::PartialPreferCompleteMatch);
    return m.hasMatch() || m.hasPartialMatch();
}

int Picture::wholeDigits() const
{
    if (kind_ != Kind::Number)
        return 0;
    const int room = width_ - (places_ > 0 ? places_ + 1 : 0);
    int digits = 0;
    while (digits + 1 + (grouped_ ? digits / 3 : 0) <= room)
        ++digits;
    return digits;
}

QString Picture::typedMarks() const
{
    switch (kind_) {
    case Kind::Number: {
        // Points and blanks group thousands or mark decimals as people type them; see parse(). A decimal
        // comma typed into a whole number's entry is taken as typed, so that the digits after it do not run
        // on into the whole part ("333,33" never becomes 33333): parse() refuses the text as the entry is
        // left.
        QString marks = QStringLiteral(",.");
        if (signed_)
            marks += QLatin1Char('-');
        return marks;
    }
    case Kind::Date:
        return QStringLiteral("./-");
    case Kind::DayMonth:
        return QStringLiteral(".");
    case Kind::Time:
        return QStringLiteral(":.");
    case Kind::Pattern: {
        QString marks;
        for (QChar c : pattern_)
            if (!isDigitPosition(c) && !marks.contains(c))
                marks += c;
        return marks;
    }
    case Kind::Text:
        break;
    }
    return {};
}

Qt::Alignment Picture::alignment() const
{
    // Numbers line up on their last digit; dates, times and texts read from the left.
    return (kind_ == Kind::Number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

QString Picture::format(const QVariant& value) const
{
    const QString blank(width_, QLatin1Char(' '));
    const QString overflow(width_, QLatin1Char('#'));
    switch (kind_) {
    case Kind::Text:
        return value.toString().left(width_).leftJustified(width_, QLatin1Char(' '));
    case Kind::Number: {
        const std::optional<qint64> units = unitsOf(value.toDouble());
        const std::optional<QString> text = units ? numberText(*units) : std::nullopt;
        return text ? text->rightJustified(width_, QLatin1Char(' ')) : overflow;
    }
    case Kind::Date: {
        const qint64 day = std::clamp<qint64>(value.toLongLong(), 0, std::numeric_limits<qint32>::max());
        const QDate date = dateOfDayNumber(qint32(day));
        if (!date.isValid())
            return blank;
        const QString separator(dateSeparator_);
        return date.toString(QStringLiteral("dd") + separator + QStringLiteral("MM") + separator +
                             (longYear_ ? QStringLiteral("yyyy") : QStringLiteral("yy")));
    }
    case Kind::DayMonth:
        // As it is held: a day and month written otherwise once is shown as it stands, not taken for another.
        return value.toString().trimmed().left(width_).leftJustified(width_, QLatin1Char(' '));
    case Kind::Time: {
        const qint64 time = value.toLongLong();
        if (time < 1 || time > hundredthsPerDay)
            return blank;
        const qint64 seconds = (time - 1) / 100;
        QString text = twoDigits(seconds / 3600) + QLatin1Char(':') + twoDigits(seconds / 60 % 60);
        if (seconds_)
            text += QLatin1Char(':') + twoDigits(seconds % 60);
        return text;
    }
    case Kind::Pattern: {
        qint64 rest = value.toLongLong();
        if (rest == 0 && blankWhenZero_)
            return blank;
        if (rest < 0)
            return overflow;
        QString text = pattern_;
        for (qsizetype i = text.size() - 1; i >= 0; --i) {
            if (!isDigitPosition(text[i]))
                continue;
            const int digit = int(rest % 10);
            rest /= 10;
            const bool leadingZero = digit == 0 && rest == 0 && text[i] == QLatin1Char('<');
            text[i] = leadingZero ? QLatin1Char(' ') : QLatin1Char(char('0' + digit));
        }
        // A pattern without digit positions shows itself whatever the value: the columns that carry
        // only an icon use one.
        return rest == 0 || digitPositions(pattern_) == 0 ? text : overflow;
    }
    }
    return blank;
}

std::optional<QVariant> Picture::parse(const QString& text) const
{
    return parse(text, QDate::currentDate());
}

std::optional<QVariant> Picture::parse(const QString& text, const QDate& today) const
{
    const QStringView trimmed = QStringView(text).trimmed();
    switch (kind_) {
    case Kind::Text: {
        // Trailing blanks carry no meaning in a text field; leading ones do (right-aligned numbers).
        qsizetype end = text.size();
        while (end > 0 && text[end - 1] == QLatin1Char(' '))
            --end;
        if (end > width_)
            return std::nullopt;
        return QVariant(text.left(end));
    }
    case Kind::Number:
        return parseNumber(trimmed);
    case Kind::Date:
        if (const std::optional<qint64> day = typedDay(trimmed, today.year()))
            return QVariant(*day);
        return std::nullopt;
    case Kind::DayMonth:
        if (trimmed.isEmpty())
            return QVariant(QString());
        if (const std::optional<DayMonth> dm = readDayMonth(trimmed))
            return QVariant(dayMonthText(dm->day, dm->month));
        return std::nullopt;
    case Kind::Time:
        if (const std::optional<qint64> time = typedTime(trimmed))
            return QVariant(*time);
        return std::nullopt;
    case Kind::Pattern:
        return parsePattern(text);
    }
    return std::nullopt;
}

// The value in units of the last place the picture shows, rounded half away from zero.
std::optional<qint64> Picture::unitsOf(double value) const
{
    const Decimal exact = Decimal::fromDouble(value, places_);
    if (!exact.isValid() || std::fabs(double(exact.units())) > largestUnits)
        return std::nullopt;
    return exact.units();
}

// The number as the picture shows it, without the padding; std::nullopt when it is wider than the picture.
//
// The decimal sign is always a comma and thousands are marked with points, whatever character the picture
// uses to say where the decimals begin: the users read a point inside a number as a thousands mark, and
// the program's letters, reports and spreadsheets all write numbers that way. A picture without the '.'
// after its width gets no thousands marks at all rather than commas, which would read as decimals; the
// plain pictures show years and numbers of drawings and agreements, which must not be grouped.
// A negative number shows its minus even in a picture without '-': hiding it would show a credit as a debt.
std::optional<QString> Picture::numberText(qint64 units) const
{
    if (units == 0 && blankWhenZero_)
        return QString();
    const qint64 scale = scaleOf(places_);
    const qint64 magnitude = units < 0 ? -units : units;
    QString text = QString::number(magnitude / scale);
    if (grouped_)
        for (qsizetype i = text.size() - 3; i > 0; i -= 3)
            text.insert(i, QLatin1Char('.'));
    if (places_ > 0)
        text +=
            QLatin1Char(',') + QString::number(magnitude % scale).rightJustified(places_, QLatin1Char('0'));
    if (units < 0)
        text.prepend(QLatin1Char('-'));
    if (text.size() > width_)
        return std::nullopt;
    return text;
}

// Decimals beyond those of the picture are rounded away half away from zero, as a user reads a decimal
// (230,25 is 230,3 to one place), since the picture could not show them; a whole number takes none, as
// "12,5" rounded would be another number than the one typed. A number too wide for the picture
// is refused. A minus is taken only by a signed picture: the unsigned ones stand for counts, years and
// amounts that cannot be negative, some of them held in unsigned fields.
std::optional<QVariant> Picture::parseNumber(QStringView text) const
{
    double value = 0;
    if (!text.isEmpty()) {
        const std::optional<double> typed = typedNumber(text, places_ > 0);
        if (!typed || (*typed < 0 && !signed_))
            return std::nullopt;
        value = *typed;
    }
    const std::optional<qint64> units = unitsOf(value);
    if (!units || !numberText(*units))
        return std::nullopt;
    if (places_ == 0)
        return QVariant(*units);
    return QVariant(double(*units) / double(scaleOf(places_)));
}

// The digits typed, with the pattern's own characters and blanks passed over.
std::optional<QVariant> Picture::parsePattern(QStringView text) const
{
    QString digits;
    for (QChar c : text) {
        if (isAsciiDigit(c))
            digits += c;
        else if (c != QLatin1Char(' ') && (isDigitPosition(c) || !pattern_.contains(c)))
            return std::nullopt;
    }
    if (digits.size() > digitPositions(pattern_))
        return std::nullopt;
    return QVariant(digits.toLongLong());
}

} // namespace eira::platform
