#pragma once

#include "ui/Context.h"

#include <QCoroTask>

#include <memory>

namespace eira::property {

// The form of one building: its fields on their tabs, its two pictures, the
// sums of its rooms and its values and rates.
QCoro::Task<> FormBygning(std::shared_ptr<ui::Context> context);

// The title of the building form: "Bygning  (New)" for a new building,
// "Bygning  (<the eleven characters of the number> - <name>)" otherwise.
QString buildingFormTitle(quint8 request, const QString& number, const QString& name);

} // namespace eira::property
