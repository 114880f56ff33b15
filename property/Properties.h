#pragma once

#include "ui/Context.h"

#include <QCoroTask>

#include <memory>

namespace eira::property {

// The property register's windows of `Eiendom`: the list with what hangs on
// each property, the form and the selection.
QCoro::Task<> BrowEiendommer(std::shared_ptr<ui::Context> context);
QCoro::Task<> FormEiendom(std::shared_ptr<ui::Context> context);
QCoro::Task<> SelectEiendom(std::shared_ptr<ui::Context> context);

// The warning before a property is deleted: what goes with it and what stays.
QString propertyDeleteWarning();

} // namespace eira::property
