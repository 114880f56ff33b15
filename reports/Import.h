#pragma once

#include "ui/Context.h"

#include <QCoroTask>

#include <memory>

namespace eira::reports {

// "Importfiler": a building's room import files, and the run that reads them into its rooms.
QCoro::Task<> Import(std::shared_ptr<ui::Context> context);

} // namespace eira::reports
