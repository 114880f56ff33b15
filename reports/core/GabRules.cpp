/*
 * Turns register numbers and texts into fixed-width number and address texts, and settles which
 * import options can stand together. The functions keep no state between calls. A number too wide
 * for its field comes back as none, and gabNumberParts() and gabBuildingNumber() pass that on for
 * the whole number instead of cutting a part.
 */
#include "reports/core/GabRules.h"

#include "reports/core/GabSource.h"

namespace eira::reports {

std::optional<QString> gabRightAligned(qint64 number, int width)
{
    // Zero stands for no number here: 0 in width 2 gives two blanks, where gabZeroFilled() gives
    // "00".
    if (number == 0)
        return QString(width, QLatin1Char(' '));
    const QString digits = QString::number(number);
    // A minus sign takes a position too, so -12 needs width 3.
    if (digits.size() > width)
        return std::nullopt;
    return digits.rightJustified(width);
}

std::optional<QString> gabZeroFilled(qint64 number, int width)
{
    const QString digits = QString::number(number);
    if (number < 0 || digits.size() > width)
        return std::nullopt;
    return digits.rightJustified(width, QLatin1Char('0'));
}

QString gabCapitalised(const QString& text, int width)
{
    QString s = text.left(width);
    qsizetype last = s.size() - 1;
    while (last >= 0 && s[last] == QLatin1Char(' '))
        --last;
    // Starting at 1 leaves the first character alone and keeps s[i - 1] in range; an empty or
    // blank text has last = -1 and skips the loop.
    for (qsizetype i = 1; i <= last; ++i)
        if (s[i - 1] != QLatin1Char(' '))
            s[i] = s[i].toLower();
    return s;
}

QString gabAddressText(const GabStreet* street, const GabAddress* address, int width)
{
    if (!street || street->kgatanvn.trimmed().isEmpty())
        return {};
    QString text = street->kgatanvn;
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    const int house = address ? address->kadrnr : 0;
    const qint64 sub = address ? gabTextNumber(address->kadrunr) : 0;
    text += QLatin1Char(' ');
    if (house != 0)
        text += QString::number(house);
    text += QLatin1Char(' ');
    // The sub-number goes in as digits: "3" after house 12 gives "STORGATA 12 3", while a text
    // such as "B" counts as 0 and leaves nothing once the blanks are chopped.
    text += sub != 0 ? QString::number(sub).leftJustified(4) : QString(4, QLatin1Char(' '));
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return gabCapitalised(text, width);
}

QString GabNumberParts::shown() const
{
    const auto clip = [](QString s) {
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        return s;
    };
    return clip(municipality) + QLatin1Char('/') + clip(farm) + QLatin1Char('/') + clip(holding) +
           QLatin1Char('/') + clip(leasehold);
}

std::optional<GabNumberParts> gabNumberParts(int kkomnr, qint64 kgrdnr, int kedmbnr, int kedmfnr, int kedmsnr)
{
    const auto knr = gabZeroFilled(kkomnr, 4);
    const auto gnr = gabRightAligned(kgrdnr, 5);
    const auto bnr = gabRightAligned(kedmbnr, 4);
    const auto fnr = gabRightAligned(kedmfnr, 4);
    const auto snr = gabRightAligned(kedmsnr, 3);
    if (!knr || !gnr || !bnr || !fnr || !snr)
        return std::nullopt;
    return GabNumberParts{*knr, *gnr, *bnr, *fnr, *snr};
}

std::optional<QString> gabBuildingNumber(qint64 kbydnr, int kbydlnr)
{
    const auto number = gabRightAligned(kbydnr, 9);
    const auto part = gabRightAligned(kbydlnr, 2);
    if (!number || !part)
        return std::nullopt;
    return *number + *part;
}

QString gabPostalCode(int kposnr)
{
    if (kposnr <= 0)
        return {};
    return gabZeroFilled(kposnr, 4).value_or(QString());
}

qint64 gabTextNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype n = 0;
    // Eighteen digits fit in a qint64, so toLongLong() cannot overflow; "12B" gives 12 and "B12"
    // gives 0.
    while (n < t.size() && n < 18 && t[n].isDigit() && t[n].unicode() < 128)
        ++n;
    return n == 0 ? 0 : t.left(n).toLongLong();
}

bool gabOwnerPasses(const QString& filter, const QString& name)
{
    QString f = filter;
    while (f.endsWith(QLatin1Char(' ')))
        f.chop(1);
    if (f.isEmpty())
        return true;
    return name.toUpper().contains(f.toUpper());
}

GabOptionStates gabOptionStates(const GabOptions& ticked)
{
    GabOptionStates s;
    GabOptions& v = s.values;
    v = ticked;
    s.sumPartsEnabled = v.buildings;
    if (!v.buildings) {
        v.sumParts = false;
        v.dwellings = false;
        v.usableAsNet = false;
    }
    // The order matters, as each step uses values settled before it. With buildings, sumParts and
    // dwellings ticked, sumParts wins and dwellings is cleared, so usableAsNet stays the user's
    // choice. Without sumParts, dwellings forces usableAsNet on and locks it, which in turn clears
    // floors.
    s.dwellingsEnabled = v.buildings && !v.sumParts;
    if (v.sumParts)
        v.dwellings = false;
    s.usableAsNetEnabled = v.buildings && !v.dwellings;
    if (v.dwellings)
        v.usableAsNet = true;
    s.floorsEnabled = !v.dwellings && v.usableAsNet;
    if (!s.floorsEnabled)
        v.floors = false;
    return s;
}

} // namespace eira::reports
