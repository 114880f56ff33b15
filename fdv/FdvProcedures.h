#pragma once

namespace eira::fdv {

// Registers the procedures of this library (ui/ProcedureRegistry.h), which the
// main window's menus and the other libraries start and call by id.
void registerFdvProcedures();

} // namespace eira::fdv
