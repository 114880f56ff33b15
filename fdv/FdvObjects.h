#pragma once

#include "ui/Context.h"

#include <QCoroTask>

#include <memory>

namespace eira::fdv {

// The common register of FDV objects: the list (also the choice of the building objects' form) and the form.
QCoro::Task<> BrowFDV_Objekt(std::shared_ptr<ui::Context> context);
QCoro::Task<> FormFDV_objekt(std::shared_ptr<ui::Context> context);

} // namespace eira::fdv
