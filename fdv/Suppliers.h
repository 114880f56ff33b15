#pragma once

#include "ui/Context.h"

#include <QCoroTask>

#include <memory>

namespace eira::fdv {

// The supplier register: the list (also the supplier lookup of other windows) and the form of one supplier.
QCoro::Task<> BrowLeverand(std::shared_ptr<ui::Context> context);
QCoro::Task<> FormLeverand(std::shared_ptr<ui::Context> context);

} // namespace eira::fdv
