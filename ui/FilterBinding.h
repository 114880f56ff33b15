#pragma once

#include <QString>

#include <functional>

namespace eira::ui {

// Where a value that a window shows and the user sets lives beyond the window: a process-wide value that
// several lists share (the lease filter's date, the tenant filter), or the window's own. The window shows
// what load() gives whenever it refreshes and hands every value the user accepts to store(); without a
// binding a control keeps its value to itself.
template <class T> struct Binding {
    std::function<T()> load;
    std::function<void(const T&)> store;

    explicit operator bool() const { return load && store; }
};

// A list's free-text filter: the text the list opens with and every text the user accepts.
using FilterBinding = Binding<QString>;

// A binding to a text value that lives as long as the program (a fixed-width text of the shared values):
// anything with text() that takes a QString.
template <class Value> Binding<QString> boundText(Value& value)
{
    return {[&value] { return QString(value.text()); }, [&value](const QString& text) { value = text; }};
}

// A binding to a number that lives as long as the program (a day number, a switch kept as 0 or 1).
template <class T, class Number> Binding<T> boundNumber(Number& value)
{
    return {[&value] { return T(value); }, [&value](const T& v) { value = Number(v); }};
}

} // namespace eira::ui
