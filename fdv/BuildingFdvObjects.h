#pragma once

#include "ui/Context.h"

#include <QCoroTask>

#include <memory>

namespace eira::ui {
class ProcedureWindow;
}

namespace eira::fdv {

// The FDV objects installed in buildings: the list across all buildings and the form of one object.
QCoro::Task<> BrowFDV_ObjektBygning(std::shared_ptr<ui::Context> context);
QCoro::Task<> FormBygning_FDV_objekt(std::shared_ptr<ui::Context> context);

// The list's window as its procedure makes it, not yet shown: for measuring it.
ui::ProcedureWindow* newBuildingObjectsWindow(std::shared_ptr<ui::Context> context);

} // namespace eira::fdv
