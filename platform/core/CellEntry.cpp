#include "platform/core/CellEntry.h"

#include "platform/core/Characters.h"
#include "platform/core/SheetFormula.h"

#include <QDate>

#include <charconv>

namespace eira::platform {

namespace {

// A double holds 15 significant digits; longer digit strings (account or
// reference numbers) stay text rather than lose their last digits.
constexpr int kMaxDigits = 15;

QStringView withoutTrailingBlanks(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

// The digits from `i` on; their count, 0 when there are none.
qsizetype digits(QStringView text, qsizetype& i, qint64& value)
{
    const qsizetype start = i;
    value = 0;
    while (i < text.size() && isAsciiDigit(text[i])) {
        if (i - start < 18)
            value = value * 10 + (text[i].unicode() - u'0');
        ++i;
    }
    return i - start;
}

// [+-]digits[,digits]: every value of an export passes here, so it is read by hand.
bool readNumber(QStringView text, double& number)
{
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == u'-';
    if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+'))
        ++i;
    qint64 whole = 0;
    qint64 fraction = 0;
    const qsizetype wholeDigits = digits(text, i, whole);
    qsizetype fractionDigits = 0;
    if (wholeDigits == 0)
        return false;
    if (i < text.size() && text[i] == u',') {
        ++i;
        fractionDigits = digits(text, i, fraction);
        if (fractionDigits == 0)
            return false;
    }
    if (i != text.size() || wholeDigits + fractionDigits > kMaxDigits)
        return false;
    if (fractionDigits == 0) {
        number = double(whole);
    } else {
        // Read as the decimal text it is, so that 0,1 is the double nearest to one tenth; the
        // digits are few (checked above), so they are copied to the stack, not to a new string.
        char decimal[kMaxDigits + 2];
        size_t size = 0;
        for (qsizetype k = text.size() - wholeDigits - fractionDigits - 1; k < text.size(); ++k)
            decimal[size++] = text[k] == u',' ? '.' : char(text[k].unicode());
        const std::from_chars_result read = std::from_chars(decimal, decimal + size, number);
        if (read.ec != std::errc() || read.ptr != decimal + size)
            return false;
    }
    if (negative)
        number = -number;
    return true;
}

bool readDate(QStringView text, double& serial, QString& format)
{
    qsizetype i = 0;
    qint64 day = 0, month = 0, year = 0;
    const qsizetype dayDigits = digits(text, i, day);
    if (dayDigits < 1 || dayDigits > 2 || i >= text.size() || text[i++] != u'.')
        return false;
    const qsizetype monthDigits = digits(text, i, month);
    if (monthDigits < 1 || monthDigits > 2 || i >= text.size() || text[i++] != u'.')
        return false;
    const qsizetype yearDigits = digits(text, i, year);
    if ((yearDigits != 2 && yearDigits != 4) || i != text.size())
        return false;
    if (yearDigits == 2)
        year += year < 30 ? 2000 : 1900; // the spreadsheet's own century rule
    const QDate date(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
    const CellEntry entry = CellEntry::date(date);
    if (entry.kind != CellEntry::Kind::Date)
        return false;
    serial = entry.number;
    format = yearDigits == 2 ? QStringLiteral("dd.mm.yy") : QStringLiteral("dd.mm.yyyy");
    return true;
}

} // namespace

CellEntry CellEntry::date(const QDate& date, const QString& format)
{
    CellEntry entry;
    // The workbook counts days from 1900, with its 29 February 1900 that never was.
    if (!date.isValid() || date < QDate(1900, 3, 1))
        return entry;
    entry.kind = Kind::Date;
    entry.number = double(QDate(1899, 12, 30).daysTo(date));
    entry.dateFormat = format;
    return entry;
}

CellEntry CellEntry::typed(const QString& entry, Source source)
{
    CellEntry cell;
    const QStringView text = withoutTrailingBlanks(entry);
    const QStringView bare = text.trimmed();
    if (bare.isEmpty())
        return cell;
    if (text.startsWith(u'\'')) {
        cell.kind = Kind::Text;
        cell.text = text.mid(1).toString();
    } else if (source == Source::Command && text.startsWith(u'=') && text.size() > 1) {
        cell.kind = Kind::Formula;
        cell.text = fileFormula(text.toString());
    } else if (readNumber(bare, cell.number)) {
        cell.kind = Kind::Number;
    } else if (readDate(bare, cell.number, cell.dateFormat)) {
        cell.kind = Kind::Date;
    } else {
        cell.kind = Kind::Text;
        cell.text = text.toString();
    }
    return cell;
}

} // namespace eira::platform
