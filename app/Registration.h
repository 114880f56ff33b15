#pragma once

namespace eira::app {

// Registers the procedures of every window library, so that menus, lookups
// and the windows of one library reach those of another by id.
void registerAllProcedures();

} // namespace eira::app
