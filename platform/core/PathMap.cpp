/*
 * Replaces stored path prefixes with local directories by a linear search through a list. add()
 * brings the stored prefix to one form before keeping it, so toLocal() need only unify the
 * separators of the incoming path. What follows the winning prefix is checked for climbing before
 * it is joined to the local side.
 */
#include "platform/core/PathMap.h"

namespace eira::platform {

namespace {

QString forwardSlashes(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString withoutTrailingSeparators(QString path)
{
    // The size test keeps a lone "/" from becoming empty, which add() would drop.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// Whether a path, read from within a directory, reaches above it ("..\..\etc").
bool leavesItsDirectory(const QString& rest)
{
    int depth = 0;
    for (const QStringView part : QStringView(rest).split(u'/')) {
        if (part.isEmpty() || part == u".")
            continue;
        depth += part == u".." ? -1 : 1;
        // Tested after each part, as a later name must not make up for an earlier climb:
        // "/a/../../b" runs 1, 0, -1.
        if (depth < 0)
            return true;
    }
    return false;
}

} // namespace

void PathMap::add(const QString& storedPrefix, const QString& localPrefix)
{
    const QString stored = withoutTrailingSeparators(forwardSlashes(storedPrefix.trimmed()));
    const QString local = withoutTrailingSeparators(localPrefix.trimmed());
    if (stored.isEmpty() || local.isEmpty())
        return;
    entries_.append({stored, local});
}

QString PathMap::toLocal(const QString& stored) const
{
    const QString path = forwardSlashes(stored);
    const Entry* best = nullptr;
    for (const Entry& entry : entries_) {
        if (!path.startsWith(entry.stored, Qt::CaseInsensitive))
            continue;
        // Equal sizes are tested first, so that the index after the prefix lies within the path.
        const bool wholePart = path.size() == entry.stored.size() || path[entry.stored.size()] == u'/' ||
                               entry.stored.endsWith(u'/');
        if (wholePart && (!best || entry.stored.size() > best->stored.size()))
            best = &entry;
    }
    if (!best)
        return path;
    QString rest = path.mid(best->stored.size());
    // A prefix of the root alone ("\") ends in the separator that begins the rest.
    if (best->stored.endsWith(u'/') && !rest.isEmpty())
        rest.prepend(u'/');
    if (leavesItsDirectory(rest))
        return {};
    if (best->local.endsWith(u'/') && rest.startsWith(u'/'))
        rest.remove(0, 1);
    return best->local + rest;
}

PathMap& PathMap::workstation()
{
    static PathMap map;
    return map;
}

} // namespace eira::platform
