#pragma once

namespace eira::reports {

// Registers the procedures of this library (ui/ProcedureRegistry.h), which the
// main window's menus and the other libraries start and call by id.
void registerReportProcedures();

} // namespace eira::reports
