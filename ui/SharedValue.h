#pragma once

#include "ui/FilterBinding.h"

#include <QObject>
#include <QString>

namespace eira::ui {

// Tells the controls that show a value living beyond every window (a setting, a shared filter) that it
// changed: one for each value, however many windows show it, so that a change made in one of them shows in
// all.
class ValueSignal : public QObject {
    Q_OBJECT
public:
    // The signal of the value at this address; made when it is first asked for, and kept for the run.
    static ValueSignal* of(const void* value);

signals:
    void changed();
};

// A shared value as a window meets it, from its one declaration: what the user is told it is, how many
// characters it takes (0 for no limit), and where it is kept. A store through `value` is told on `signal`.
template <class T> struct SharedValue {
    QString label;
    int width = 0;
    Binding<T> value;
    ValueSignal* signal = nullptr;

    // The same value under the label one window gives it where its declaration's does not fit.
    SharedValue labelled(const QString& other) const
    {
        SharedValue v = *this;
        v.label = other;
        return v;
    }
};

// A binding to a value that lives as long as the program, which tells its signal of every store.
template <class T> Binding<T> told(Binding<T> binding, ValueSignal* signal)
{
    return {std::move(binding.load), [store = std::move(binding.store), signal](const T& v) {
                store(v);
                emit signal->changed();
            }};
}

} // namespace eira::ui
