#include "platform/core/StoredPath.h"

#include <algorithm>

namespace eira::platform {

QString fileNameOf(const QString& stored)
{
    const qsizetype at =
        std::max(stored.lastIndexOf(QLatin1Char('\\')), stored.lastIndexOf(QLatin1Char('/')));
    return stored.mid(at + 1);
}

QString Filtype(const QString& fileName)
{
    qsizetype length = fileName.size();
    while (length > 0 && fileName[length - 1] == u' ')
        --length;
    const qsizetype start = std::max<qsizetype>(0, length - 3);
    return fileName.mid(start, length - start).toUpper().leftJustified(3, u' ');
}

QString proposedPath(const QString& directory, const QString& name)
{
    QString d = directory;
    while (!d.isEmpty() && d.back().isSpace())
        d.chop(1);
    if (d.isEmpty())
        return name;
    // A directory stored with its separator does not get a second one.
    return d.endsWith(QLatin1Char('\\')) || d.endsWith(QLatin1Char('/')) ? d + name
                                                                         : d + QLatin1Char('\\') + name;
}

} // namespace eira::platform
