/*
 * Keeps one hash from id to procedure for the whole program; registering changes it, and lookups,
 * listing and starting read it.
 */
#include "ui/ProcedureRegistry.h"

#include <QHash>

namespace eira::ui {

namespace {

QHash<ProcedureId, Context::Procedure>& registry()
{
    // Built on the first call, so even a registration during static initialization finds it ready.
    static QHash<ProcedureId, Context::Procedure> procedures;
    return procedures;
}

} // namespace

void registerProcedure(ProcedureId id, Context::Procedure procedure)
{
    if (procedure)
        registry().insert(id, std::move(procedure));
    else
        registry().remove(id);
}

Context::Procedure procedure(ProcedureId id)
{
    return registry().value(id);
}

bool isRegistered(ProcedureId id)
{
    return registry().contains(id);
}

QList<ProcedureId> registeredProcedures()
{
    return registry().keys();
}

bool start(ProcedureId id)
{
    Context::Procedure p = procedure(id);
    if (!p)
        return false;
    // Moves only the local copy; the registered procedure stays and can start again.
    Context::start(std::move(p));
    return true;
}

} // namespace eira::ui
