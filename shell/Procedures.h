#pragma once

#include "ui/Context.h"

#include <QString>

namespace eira::shell {

// The procedures that menus, toolbars and other subsystems start by name.
// A subsystem that builds a window registers it in one line; a menu entry
// whose procedure is not registered is shown disabled.
void registerProcedure(const QString& name, ui::Context::Procedure procedure);
ui::Context::Procedure procedure(const QString& name);
bool hasProcedure(const QString& name);

// Registers the procedures of this library.
void registerShellProcedures();

} // namespace eira::shell
