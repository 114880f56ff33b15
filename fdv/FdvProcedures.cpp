#include "fdv/FdvProcedures.h"

#include "ui/ProcedureRegistry.h"

namespace eira::fdv {

void registerFdvProcedures() {}

} // namespace eira::fdv
