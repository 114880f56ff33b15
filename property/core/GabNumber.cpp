/*
 * Checks, pads and writes out the five-part GAB number of a property record. The parts are handled
 * by their position in GabPart, which also indexes the widths and the field list.
 * formatGabNumber() runs each field through formatGabPart(), which relies on isGabPartNumber(),
 * and stores the results only when all five are accepted. gabNumberString() takes the padding out
 * again when it joins the parts.
 */
#include "property/core/GabNumber.h"

#include "data/Fields.h"
#include "data/Record.h"

namespace eira::property {

namespace {

// In the order of GabPart, since formatGabNumber() casts an index into this list to the part.
const std::array<data::FieldRef, 5> kParts = {EIE::GAB_KNR, EIE::GAB_GNR, EIE::GAB_BNR, EIE::GAB_FNR,
                                              EIE::GAB_SNR};

} // namespace

int gabPartWidth(GabPart part)
{
    return kGabPartWidths[size_t(part)];
}

QString gabPartName(GabPart part)
{
    switch (part) {
    case GabPart::Kommune:
        return QStringLiteral("kommunenummer");
    case GabPart::Gaard:
        return QStringLiteral("gårdsnummer");
    case GabPart::Bruk:
        return QStringLiteral("bruksnummer");
    case GabPart::Feste:
        return QStringLiteral("festenummer");
    case GabPart::Seksjon:
        return QStringLiteral("seksjonsnummer");
    }
    return {};
}

bool isGabPartNumber(const QString& text)
{
    // A blank text runs no round of the loop and so passes; a sign, a decimal point or a blank
    // between digits fails.
    for (const QChar c : text.trimmed())
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString justifyGabPart(GabPart part, const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QString() : t.rightJustified(gabPartWidth(part));
}

std::optional<QString> formatGabPart(GabPart part, const QString& text)
{
    if (!isGabPartNumber(text))
        return std::nullopt;
    QString digits = text.trimmed();
    // The value, written without leading zeros; a blank part is 0.
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits.remove(0, 1);
    if (digits.isEmpty() || digits == QLatin1String("0"))
        return QString();
    const int width = gabPartWidth(part);
    // Measured after the leading zeros are gone, so "00012" fits a holding number of width 4,
    // while "12345" is refused.
    if (digits.size() > width)
        return std::nullopt;
    return part == GabPart::Kommune ? digits.rightJustified(width, QLatin1Char('0'))
                                    : digits.rightJustified(width);
}

bool formatGabNumber(data::Record& eiendom, GabPart* refused)
{
    std::array<QString, 5> formatted;
    for (size_t i = 0; i < kParts.size(); ++i) {
        const std::optional<QString> f = formatGabPart(GabPart(i), eiendom.text(kParts[i]));
        if (!f) {
            if (refused)
                *refused = GabPart(i);
            return false;
        }
        formatted[i] = *f;
    }
    // A separate pass, so that a refusal at a later part cannot leave earlier ones already
    // rewritten.
    for (size_t i = 0; i < kParts.size(); ++i)
        eiendom.set(kParts[i], formatted[i]);
    return true;
}

QString gabNumberString(const QString& kommune, const QString& gaard, const QString& bruk,
                        const QString& feste, const QString& seksjon)
{
    // Takes out every blank, not just the padding in front; a blank part leaves its separators
    // standing, as in "0301/12/34--".
    const auto bare = [](const QString& s) {
        QString t = s;
        t.remove(QLatin1Char(' '));
        return t;
    };
    return data::Record::clipText(kommune) + QLatin1Char('/') + bare(gaard) + QLatin1Char('/') + bare(bruk) +
           QLatin1Char('-') + bare(feste) + QLatin1Char('-') + bare(seksjon);
}

QString gabNumberString(const data::Record& eiendom)
{
    return gabNumberString(eiendom.text(EIE::GAB_KNR), eiendom.text(EIE::GAB_GNR), eiendom.text(EIE::GAB_BNR),
                           eiendom.text(EIE::GAB_FNR), eiendom.text(EIE::GAB_SNR));
}

} // namespace eira::property
