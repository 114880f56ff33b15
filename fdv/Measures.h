#pragma once

#include "ui/Context.h"

#include <QCoroTask>

#include <memory>

namespace eira::fdv {

// The form of one measure: the work proposed, offered, ordered, carried out and controlled, usually in
// answer to a condition, whose dates it may carry back.
QCoro::Task<> FormTiltak(std::shared_ptr<ui::Context> context);

} // namespace eira::fdv
