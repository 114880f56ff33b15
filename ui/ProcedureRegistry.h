#pragma once

#include "ui/Context.h"
#include "ui/ProcedureId.h"

#include <QList>

namespace eira::ui {

// The procedures started or called by id. Each window library registers its
// own (shell::registerShellProcedures(), lease::registerLeaseProcedures(), …)
// and the program registers them all at start. Registering an id again
// replaces its procedure; an empty procedure unregisters it. What starts an
// id that is not registered is disabled, and a call of it answers Cancelled.
void registerProcedure(ProcedureId id, Context::Procedure procedure);
// The registered procedure; empty when the id is not registered.
Context::Procedure procedure(ProcedureId id);
bool isRegistered(ProcedureId id);
// The ids registered now, in no particular order.
QList<ProcedureId> registeredProcedures();

// Starts a registered procedure in a context of its own (Context::start), as a
// menu command does; false, and nothing started, when it is not registered.
bool start(ProcedureId id);

} // namespace eira::ui
