#pragma once

#include "platform/core/ProcedureId.h"

#include <QString>

namespace eira::ui {

// The procedures that windows start or call in other libraries, and that the
// main window's menus and toolbar start. Each library declares the ids of its
// own windows (shell/ShellProcedureIds.h, <subsystem>/core/*ProcedureIds.h); a
// window library reaches another's windows only by these ids through the
// registry (ui/ProcedureRegistry.h), so an id that nothing has registered yet
// disables what would start it rather than breaking the build or the run.
using platform::ProcedureId;

// The program's own name of the procedure, as the error manager and the users know it.
QString procedureName(ProcedureId id);

} // namespace eira::ui
