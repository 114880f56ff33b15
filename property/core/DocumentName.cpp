/*
 * Turns a dropped file's path into a description; without a separator lastIndexOf() gives -1, so
 * the name starts at 0.
 */
#include "property/core/DocumentName.h"

namespace eira::property {

QString droppedDocumentDescription(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

} // namespace eira::property
