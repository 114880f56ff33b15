#include "ui/Caller.h"

#include <QHash>
#include <QList>
#include <QPair>

#include <utility>

namespace eira::ui {

namespace {

// Per context while calls run on it: the running calls with their callees' names, the latest last, and the
// value the latest call gave back. A context's entry goes when its last call has ended and its value was
// taken.
struct Calls {
    QList<QPair<quint64, QString>> running;
    QVariant given;
};

QHash<const Context*, Calls>& callsOf()
{
    static QHash<const Context*, Calls> calls;
    return calls;
}

} // namespace

QString callerOf(const Context& context)
{
    const auto it = callsOf().constFind(&context);
    if (it == callsOf().cend() || it->running.isEmpty())
        return {};
    return it->running.size() == 1 ? context.caller : it->running[it->running.size() - 2].second;
}

void giveBack(Context& context, const QVariant& value)
{
    callsOf()[&context].given = value;
}

QVariant takeGivenBack(Context& context)
{
    const auto it = callsOf().find(&context);
    if (it == callsOf().end())
        return {};
    const QVariant given = std::exchange(it->given, QVariant());
    if (it->running.isEmpty())
        callsOf().erase(it);
    return given;
}

void callStarted(const Context& context, quint64 call, const QString& procedure)
{
    Calls& c = callsOf()[&context];
    c.running.append({call, procedure});
    c.given = QVariant();
}

void callEnded(const Context& context, quint64 call)
{
    const auto it = callsOf().find(&context);
    if (it == callsOf().end())
        return;
    it->running.removeIf([call](const QPair<quint64, QString>& c) { return c.first == call; });
    // What the call gave back stays for its caller to take.
    if (it->running.isEmpty() && !it->given.isValid())
        callsOf().erase(it);
}

} // namespace eira::ui
