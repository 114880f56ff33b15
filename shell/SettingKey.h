#pragma once

#include "platform/core/Decimal.h"
#include "platform/core/FixedText.h"
#include "shell/Globals.h"

#include <QString>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace eira::platform {
class ProfileFile;
}

namespace eira::shell {

// The two files of a place that keeps settings: the workstation and every
// dataset have an "Eiravolding.ini" and a "Faktura.ini".
enum class SettingsFile { Eiravolding, Faktura };

// A text's numeric value as a setting holds it: a text that is not a number
// gives 0.
double settingNumber(const QString& text);

// The same as a whole number of type Int: the fraction is cut off toward
// zero, and a number beyond the type becomes the type's nearest bound (a
// setting of 300 for a BYTE reads as 255, not as 44).
template <class Int> Int settingInteger(const QString& text)
{
    const double value = std::trunc(settingNumber(text));
    if (value <= static_cast<double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    if (value >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

// A text as written: unquoted, unless a read would not give it back as it is
// (leading blanks, or enclosing quotes of its own), when it is quoted.
QString settingText(const QString& text);

// A real as written: the shortest text that reads back as the same double.
QString settingReal(double value);

// One key of a settings file bound to a shared value: how a read sets the
// value (from the key's text, or from nothing when the key is missing) and
// how a write presents it.
struct SettingKey {
    using Read = std::function<void(Globals&, const std::optional<QString>&)>;
    using Write = std::function<QString(const Globals&)>;

    SettingsFile file;
    QString section;
    QString key;
    Read read;   // empty for a key that is written and never read
    Write write; // empty for a key that is read and never written: the administrator's to keep
};

// A text key; a missing key gives `missing`.
template <int Width>
SettingKey textKey(SettingsFile file, const QString& section, const QString& key,
                   FixedText<Width> Globals::*value, const QString& missing = {})
{
    return {file, section, key,
            [value, missing](Globals& glo, const std::optional<QString>& text) {
                glo.*value = text.value_or(missing);
            },
            [value](const Globals& glo) { return settingText((glo.*value).text()); }};
}

// A text key written in quotes with its full width, trailing blanks included.
template <int Width>
SettingKey paddedTextKey(SettingsFile file, const QString& section, const QString& key,
                         FixedText<Width> Globals::*value)
{
    SettingKey setting = textKey(file, section, key, value);
    setting.write = [value](const Globals& glo) {
        return QLatin1Char('"') + (glo.*value).padded() + QLatin1Char('"');
    };
    return setting;
}

// A whole-number key (flags, counts, day numbers); a missing key gives `missing`.
template <class Int>
SettingKey numberKey(SettingsFile file, const QString& section, const QString& key, Int Globals::*value,
                     Int missing = 0)
{
    return {file, section, key,
            [value, missing](Globals& glo, const std::optional<QString>& text) {
                glo.*value = text ? settingInteger<Int>(*text) : missing;
            },
            [value](const Globals& glo) { return QString::number(glo.*value); }};
}

SettingKey realKey(SettingsFile file, const QString& section, const QString& key, double Globals::*value);

// A DECIMAL(digits, places) key, rounded half away from zero to the places; a missing key gives `missing`.
// A number beyond the digits reads as the largest value they hold, of the same sign, and one that is no
// number as 0.
SettingKey decimalKey(SettingsFile file, const QString& section, const QString& key,
                      platform::Decimal Globals::*value, double missing, int digits, int places);

template <int Digits, int Places>
SettingKey decimalKey(SettingsFile file, const QString& section, const QString& key,
                      platform::Decimal Globals::*value, double missing)
{
    return decimalKey(file, section, key, value, missing, Digits, Places);
}

// Reads every key that is read, from whichever of the two files it names.
void readKeys(const QList<SettingKey>& keys, const platform::ProfileFile& eiravolding,
              const platform::ProfileFile& faktura, Globals& glo);

// Puts every key into whichever of the two files it names; a file given as
// null is one that must not be written, and its keys are passed over.
void putKeys(const QList<SettingKey>& keys, platform::ProfileFile* eiravolding,
             platform::ProfileFile* faktura, const Globals& glo);

} // namespace eira::shell
