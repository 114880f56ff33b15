#include "platform/core/SheetReference.h"

#include <QRegularExpression>

#include <algorithm>

namespace eira::platform {

namespace {

bool inSheet(qint64 row, qint64 column)
{
    return row >= 1 && row <= kMaxRows && column >= 1 && column <= kMaxColumns;
}

CellRange ordered(CellRef a, CellRef b)
{
    return {{std::min(a.row, b.row), std::min(a.column, b.column)},
            {std::max(a.row, b.row), std::max(a.column, b.column)}};
}

} // namespace

// An export names every cell it fills: the name is built in one allocation.
QString Regneark_celle(int row, int column)
{
    if (row < 0 || column < 0)
        return QLatin1Char('R') + QString::number(row) + QLatin1Char('C') + QString::number(column);
    char16_t name[2 * 10 + 2];
    qsizetype size = 0;
    const auto append = [&](char16_t letter, unsigned value) {
        name[size++] = letter;
        char16_t reversed[10];
        int count = 0;
        do {
            reversed[count++] = char16_t(u'0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0)
            name[size++] = reversed[--count];
    };
    append(u'R', unsigned(row));
    append(u'C', unsigned(column));
    return QString(reinterpret_cast<const QChar*>(name), size);
}

// Every cell of an export passes here, so it is read by hand.
std::optional<CellRef> parseCellItem(const QString& item)
{
    const QStringView text = QStringView(item).trimmed();
    qsizetype i = 0;
    const auto number = [&](int maxDigits) -> qint64 {
        const qsizetype start = i;
        qint64 value = 0;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && i - start < maxDigits)
            value = value * 10 + (text[i++].unicode() - u'0');
        return i == start ? -1 : value;
    };
    if (text.isEmpty() || (text[i] != u'R' && text[i] != u'r'))
        return std::nullopt;
    ++i;
    const qint64 row = number(7);
    if (i >= text.size() || (text[i] != u'C' && text[i] != u'c'))
        return std::nullopt;
    ++i;
    const qint64 column = number(5);
    if (i != text.size() || !inSheet(row, column))
        return std::nullopt;
    return CellRef{int(row), int(column)};
}

std::optional<CellRange> parseRangeItem(const QString& item)
{
    const QStringList corners = item.split(QLatin1Char(':'));
    if (corners.size() > 2)
        return std::nullopt;
    const std::optional<CellRef> first = parseCellItem(corners.first());
    const std::optional<CellRef> last = parseCellItem(corners.last());
    if (!first || !last)
        return std::nullopt;
    return ordered(*first, *last);
}

std::optional<CellRange> parseColumnItem(const QString& item)
{
    static const QRegularExpression pattern(QStringLiteral("^[Cc]([0-9]{1,5})(?::[Cc]([0-9]{1,5}))?$"));
    const QRegularExpressionMatch match = pattern.match(item.trimmed());
    if (!match.hasMatch())
        return parseRangeItem(item);
    const qint64 first = match.captured(1).toLongLong();
    const qint64 last = match.capturedLength(2) ? match.captured(2).toLongLong() : first;
    if (!inSheet(1, first) || !inSheet(1, last))
        return std::nullopt;
    return ordered({1, int(first)}, {kMaxRows, int(last)});
}

QString columnLetters(int column)
{
    QString letters;
    for (int n = column; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

QString absoluteA1(const CellRange& range)
{
    const auto cell = [](const CellRef& c) {
        return QStringLiteral("$%1$%2").arg(columnLetters(c.column)).arg(c.row);
    };
    if (range.first == range.last)
        return cell(range.first);
    return cell(range.first) + QLatin1Char(':') + cell(range.last);
}

} // namespace eira::platform
