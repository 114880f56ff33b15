/*
 * Turns setting texts into shared values and back. realKey and decimalKey pack a member pointer
 * into a pair of functions, and readKeys and putKeys run such pairs over a list, taking the text
 * from one of two profile files or putting it there. Both work on the Globals they are given, so
 * one key list can serve more than one set of values.
 */
#include "shell/SettingKey.h"

#include "platform/core/ProfileFile.h"

#include <QLocale>

namespace eira::shell {

double settingNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

QString settingText(const QString& text)
{
    const bool leadingBlank = text.startsWith(QLatin1Char(' ')) || text.startsWith(QLatin1Char('\t'));
    const bool enclosedInQuotes = text.size() >= 2 && text.front() == text.back() &&
                                  (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\''));
    return leadingBlank || enclosedInQuotes ? platform::ProfileFile::quoted(text) : text;
}

QString settingReal(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

SettingKey realKey(SettingsFile file, const QString& section, const QString& key, double Globals::*value)
{
    return {file, section, key,
            [value](Globals& glo, const std::optional<QString>& text) {
                glo.*value = text ? settingNumber(*text) : 0.0;
            },
            [value](const Globals& glo) { return settingReal(glo.*value); }};
}

SettingKey decimalKey(SettingsFile file, const QString& section, const QString& key,
                      platform::Decimal Globals::*value, double missing, int digits, int places)
{
    using platform::Decimal;
    return {file, section, key,
            [value, missing, digits, places](Globals& glo, const std::optional<QString>& text) {
                const double number = text ? settingNumber(*text) : missing;
                Decimal d = Decimal::fromDouble(number, places);
                // Only `missing` can be non-finite here, as settingNumber has already turned such
                // texts into 0.
                if (!std::isfinite(number)) {
                    d = Decimal::fromUnits(0, places);
                } else if (!d.fits(digits, places)) {
                    // Units count the last decimal place: with 5 digits and 1 place, 123456 is too
                    // large and becomes 99999 units, which is 9999.9.
                    const qint64 largest = Decimal::powerOfTen(digits) - 1;
                    d = Decimal::fromUnits(number < 0 ? -largest : largest, places);
                }
                glo.*value = d;
            },
            [value](const Globals& glo) { return (glo.*value).toText(); }};
}

void readKeys(const QList<SettingKey>& keys, const platform::ProfileFile& eiravolding,
              const platform::ProfileFile& faktura, Globals& glo)
{
    for (const SettingKey& setting : keys) {
        if (!setting.read)
            continue;
        const platform::ProfileFile& file = setting.file == SettingsFile::Faktura ? faktura : eiravolding;
        // A missing key is still passed to `read`, which then sets the default instead of leaving
        // the old value standing.
        setting.read(glo, file.value(setting.section, setting.key));
    }
}

void putKeys(const QList<SettingKey>& keys, platform::ProfileFile* eiravolding,
             platform::ProfileFile* faktura, const Globals& glo)
{
    for (const SettingKey& setting : keys) {
        platform::ProfileFile* file = setting.file == SettingsFile::Faktura ? faktura : eiravolding;
        if (file && setting.write)
            file->setValue(setting.section, setting.key, setting.write(glo));
    }
}

} // namespace eira::shell
