#pragma once

namespace eira::lease {

// Registers the procedures of this library with the shell, which starts them
// by name from its menus and reaches them from its own windows.
void registerLeaseProcedures();

} // namespace eira::lease
