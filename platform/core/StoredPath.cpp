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

} // namespace eira::platform
