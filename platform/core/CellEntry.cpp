#include "platform/core/CellEntry.h"

#include "platform/core/SheetFormula.h"

#include <QDate>
#include <QRegularExpression>

namespace eira::platform {

namespace {

// A double holds 15 significant digits; longer digit strings (account or
// reference numbers) stay text rather than lose their last digits.
constexpr int kMaxDigits = 15;

QString withoutTrailingBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

bool readNumber(const QString& text, double& number)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?([0-9]+)(?:,([0-9]+))?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch() || match.capturedLength(1) + match.capturedLength(2) > kMaxDigits)
        return false;
    bool ok = false;
    number = QString(text).replace(u',', u'.').toDouble(&ok);
    return ok;
}

bool readDate(const QString& text, double& serial, QString& format)
{
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{2}|[0-9]{4})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    int year = match.captured(3).toInt();
    const bool shortYear = match.capturedLength(3) == 2;
    if (shortYear)
        year += year < 30 ? 2000 : 1900; // the spreadsheet's own century rule
    const QDate date(year, match.captured(2).toInt(), match.captured(1).toInt());
    // The workbook counts days from 1900, with its 29 February 1900 that never was.
    if (!date.isValid() || date < QDate(1900, 3, 1))
        return false;
    serial = double(QDate(1899, 12, 30).daysTo(date));
    format = shortYear ? QStringLiteral("dd.mm.yy") : QStringLiteral("dd.mm.yyyy");
    return true;
}

} // namespace

CellEntry CellEntry::typed(const QString& entry, Source source)
{
    CellEntry cell;
    const QString text = withoutTrailingBlanks(entry);
    const QString bare = text.trimmed();
    if (bare.isEmpty())
        return cell;
    if (text.startsWith(u'\'')) {
        cell.kind = Kind::Text;
        cell.text = text.mid(1);
    } else if (source == Source::Command && text.startsWith(u'=') && text.size() > 1) {
        cell.kind = Kind::Formula;
        cell.text = fileFormula(text);
    } else if (readNumber(bare, cell.number)) {
        cell.kind = Kind::Number;
    } else if (readDate(bare, cell.number, cell.dateFormat)) {
        cell.kind = Kind::Date;
    } else {
        cell.kind = Kind::Text;
        cell.text = text;
    }
    return cell;
}

} // namespace eira::platform
