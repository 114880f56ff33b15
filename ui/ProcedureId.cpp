/*
 * Copies an id's Latin-1 name into a QString of its own.
 */
#include "ui/ProcedureId.h"

namespace eira::ui {

QString procedureName(ProcedureId id)
{
    return QString::fromLatin1(id.name().data(), qsizetype(id.name().size()));
}

} // namespace eira::ui
