#pragma once

namespace eira::property {

// Registers the procedures of this library (ui/ProcedureRegistry.h), which the
// main window's menus and the other libraries start and call by id.
void registerPropertyProcedures();

} // namespace eira::property
