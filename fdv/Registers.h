#pragma once

#include "ui/Context.h"

#include <QCoroTask>

#include <memory>

namespace eira::ui {
class BrowseWindow;
}

namespace eira::fdv {

// The registers' windows, built and read, for the procedures below (and the benchmark) to show.
ui::BrowseWindow* conditionRegister(std::shared_ptr<ui::Context> context);
ui::BrowseWindow* measureRegister(std::shared_ptr<ui::Context> context);

// The register of conditions ("Tilstander"): by year, building, tenant, priority, report date or the user's
// own assessments, with the sum of their estimates; a condition dragged from it starts a measure.
QCoro::Task<> BrowTilstand(std::shared_ptr<ui::Context> context);
// The register of measures ("Tiltak"): by year, building or tenant, with the sum of their estimates against
// the chosen budget account; a condition dropped on it starts a measure that answers it.
QCoro::Task<> BrowTiltak(std::shared_ptr<ui::Context> context);

} // namespace eira::fdv
