#pragma once

#include "ui/Context.h"

#include <QCoroTask>

#include <memory>

namespace eira::fdv {

// The form of one registered condition: its place, assessment, risks, costs, measures and documents.
QCoro::Task<> FormTilstand(std::shared_ptr<ui::Context> context);

} // namespace eira::fdv
