#include "platform/core/SheetFormula.h"

#include "platform/core/SheetReference.h"

#include <QHash>

namespace eira::platform {

namespace {

const QHash<QString, QString>& norwegianFunctions()
{
    static const QHash<QString, QString> names{
        {QStringLiteral("SUMMER"), QStringLiteral("SUM")},
        {QStringLiteral("SUMMERHVIS"), QStringLiteral("SUMIF")},
        {QStringLiteral("GJENNOMSNITT"), QStringLiteral("AVERAGE")},
        {QStringLiteral("ANTALL"), QStringLiteral("COUNT")},
        {QStringLiteral("ANTALLA"), QStringLiteral("COUNTA")},
        {QStringLiteral("ANTALL.HVIS"), QStringLiteral("COUNTIF")},
        {QStringLiteral("STØRST"), QStringLiteral("MAX")},
        {QStringLiteral("AVRUND"), QStringLiteral("ROUND")},
        {QStringLiteral("AVKORT"), QStringLiteral("TRUNC")},
        {QStringLiteral("HELTALL"), QStringLiteral("INT")},
        {QStringLiteral("PRODUKT"), QStringLiteral("PRODUCT")},
        {QStringLiteral("HVIS"), QStringLiteral("IF")},
        {QStringLiteral("OG"), QStringLiteral("AND")},
        {QStringLiteral("ELLER"), QStringLiteral("OR")},
        {QStringLiteral("IKKE"), QStringLiteral("NOT")},
        {QStringLiteral("DATO"), QStringLiteral("DATE")},
        {QStringLiteral("IDAG"), QStringLiteral("TODAY")},
    };
    return names;
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.';
}

} // namespace

QString fileFormula(const QString& formula)
{
    const QString text = formula.startsWith(u'=') ? formula.mid(1) : formula;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'"') {
            // A text in quotes, "" standing for one quote, is copied as it is.
            const qsizetype start = i++;
            while (i < text.size()) {
                if (text[i] == u'"' && (i + 1 >= text.size() || text[i + 1] != u'"'))
                    break;
                i += text[i] == u'"' ? 2 : 1;
            }
            i = std::min(i + 1, text.size());
            out += text.mid(start, i - start);
        } else if (isNameStart(c)) {
            const qsizetype start = i;
            while (i < text.size() && isNamePart(text[i]))
                ++i;
            const QString name = text.mid(start, i - start);
            qsizetype next = i;
            while (next < text.size() && text[next] == u' ')
                ++next;
            const bool called = next < text.size() && text[next] == u'(';
            if (called)
                out += norwegianFunctions().value(name.toUpper(), name);
            else if (const std::optional<CellRef> cell = parseCellItem(name))
                out += absoluteA1({*cell, *cell});
            else
                out += name;
        } else if (c.isDigit()) {
            // A decimal comma between digits belongs to the number.
            while (i < text.size()) {
                if (text[i].isDigit()) {
                    out += text[i++];
                } else if (text[i] == u',' && i + 1 < text.size() && text[i + 1].isDigit()) {
                    out += u'.';
                    ++i;
                } else {
                    break;
                }
            }
        } else {
            out += c == u';' ? QChar(u',') : c;
            ++i;
        }
    }
    return out;
}

} // namespace eira::platform
