#pragma once

#include "ui/Context.h"

#include <QCoroTask>

#include <memory>

namespace eira::property {

// The form of one part of a building. A new part starts with the building's
// rentable area that no other part has, or takes a room's number, name and area.
QCoro::Task<> FormBygning_del(std::shared_ptr<ui::Context> context);

} // namespace eira::property
