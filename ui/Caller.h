#pragma once

#include "ui/Context.h"

#include <QString>
#include <QVariant>

// Who made the call running on a context, and what a called procedure gives back beyond its answer: what
// the original program handed between procedures as arguments and return values.
namespace eira::ui {

// The name of the procedure that made the call running now: the procedure of the call around it (blank when
// that one was called by function rather than by id), or, for a call made by the context's own window, the
// context's `caller`. Blank while nothing is called. A window that behaves by its caller reads this rather
// than `caller`, so that a form the list called is not taken for the list.
QString callerOf(const Context& context);

// A value the procedure running now gives back to its caller (a count), taken by the caller once the call
// has returned. Each call starts with none.
void giveBack(Context& context, const QVariant& value);
QVariant takeGivenBack(Context& context);

// What ui::call keeps for these: the start and the end of a call (by its number on the context, since calls
// of windows that are not modal to each other may end in any order), with the callee's name.
void callStarted(const Context& context, quint64 call, const QString& procedure);
void callEnded(const Context& context, quint64 call);

} // namespace eira::ui
