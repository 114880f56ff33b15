#pragma once

#include "platform/core/Decimal.h"
#include "shell/Globals.h"
#include "shell/SettingKey.h"
#include "ui/SharedValue.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <type_traits>

namespace eira::shell {

// How a control holds a shared value: a text as QString, a number as a switch (bool), a number of its own
// type or a QVariant (a number entry's), a DECIMAL rounded to its `places`. Every store is told to the
// controls bound to it.
template <class T, class Value> ui::Binding<T> sharedBinding(Value* v, int places)
{
    ui::Binding<T> plain;
    if constexpr (std::is_same_v<T, QString>)
        plain = ui::boundText(*v);
    else if constexpr (!std::is_same_v<T, QVariant>)
        plain = ui::boundNumber<T>(*v);
    else if constexpr (std::is_same_v<Value, platform::Decimal>)
        plain = {
            [v] { return QVariant(v->toDouble()); },
            [v, places](const QVariant& n) { *v = platform::Decimal::fromDouble(n.toDouble(), places); }};
    else if constexpr (std::is_floating_point_v<Value>)
        plain = {[v] { return QVariant(*v); }, [v](const QVariant& n) { *v = n.toDouble(); }};
    else
        plain = {[v] { return QVariant(qint64(*v)); },
                 [v](const QVariant& n) { *v = Value(n.toLongLong()); }};
    return ui::told(std::move(plain), ui::ValueSignal::of(v));
}

// How wide a shared value is typed, in characters: a text's width, no limit for a number.
template <class Value> constexpr int sharedWidth()
{
    if constexpr (requires { Value::width; })
        return Value::width;
    else
        return 0;
}

// One shared value that no settings file keeps, declared once (shell/SharedValues.h): its member of the
// shared values and what the windows call it. A window binds its controls and filter bars to it through
// shared(), so that a change made in one window shows in every control bound to it.
template <class Value> struct Shared {
    Value Globals::*member;
    QString label = {};

    Value& value() const { return glo().*member; }

    static constexpr int width() { return sharedWidth<Value>(); }

    template <class T> ui::Binding<T> binding() const { return sharedBinding<T>(&value(), 0); }

    template <class T> ui::SharedValue<T> shared() const
    {
        return {label, width(), binding<T>(), ui::ValueSignal::of(&value())};
    }
};

// One shared value that a settings file keeps, declared once (shell/Settings.h): its member of the shared
// values, the key it is kept under, what a missing key gives, and what the windows call it. The settings
// files read and write it through settingKey(); a window binds its controls to it through shared(), so that
// a change made in one window shows in every control bound to it.
template <class Value> struct Setting {
    Value Globals::*member;
    QString key;
    SettingsFile file = SettingsFile::Eiravolding;
    QString section = QStringLiteral("Global");
    QString label = {};
    // What a missing key gives, when it is not the value the member starts with.
    std::function<Value()> missing = {};
    // A text written in quotes with its full width, trailing blanks included.
    bool padded = false;
    // A DECIMAL's digits and places.
    int digits = 0;
    int places = 0;

    Value& value() const { return glo().*member; }

    Value missingValue() const { return missing ? missing() : initialGlobals().*member; }

    SettingKey settingKey() const
    {
        if constexpr (std::is_same_v<Value, platform::Decimal>)
            return decimalKey(file, section, key, member, missingValue().toDouble(), digits, places);
        else if constexpr (std::is_same_v<Value, double>)
            return realKey(file, section, key, member);
        else if constexpr (std::is_integral_v<Value>)
            return numberKey<Value>(file, section, key, member, missingValue());
        else if (padded)
            return paddedTextKey(file, section, key, member);
        else
            return textKey(file, section, key, member, missingValue().text());
    }

    // How wide it is typed, in characters: a text's width, no limit for a number.
    static constexpr int width() { return sharedWidth<Value>(); }

    // The value as a control holds it (see sharedBinding).
    template <class T> ui::Binding<T> binding() const { return sharedBinding<T>(&value(), places); }

    template <class T> ui::SharedValue<T> shared() const
    {
        return {label, width(), binding<T>(), ui::ValueSignal::of(&value())};
    }
};

} // namespace eira::shell
