#include "ui/ProcedureId.h"

namespace eira::ui {

QString procedureName(ProcedureId id)
{
    switch (id) {
#define EIRA_PROCEDURE_NAME(name)                                                                            \
    case ProcedureId::name:                                                                                  \
        return QStringLiteral(#name);
        EIRA_PROCEDURE_IDS(EIRA_PROCEDURE_NAME)
#undef EIRA_PROCEDURE_NAME
    }
    return {};
}

} // namespace eira::ui
