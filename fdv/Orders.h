#pragma once

#include "ui/Context.h"

#include <QCoroTask>

#include <memory>

namespace eira::ui {
class BrowseWindow;
}

namespace eira::fdv {

// The public orders: the list by received date, building, type or deadline and the user's own, the form of
// one order with its documents, and the order types with their form.
QCoro::Task<> BrowPaalegg(std::shared_ptr<ui::Context> context);
// The order list window itself, read and shown by its procedure.
ui::BrowseWindow* newOrdersWindow(std::shared_ptr<ui::Context> context);
QCoro::Task<> FormPaalegg(std::shared_ptr<ui::Context> context);
QCoro::Task<> BrowPaaleggstyper(std::shared_ptr<ui::Context> context);
QCoro::Task<> FormPaaleggtype(std::shared_ptr<ui::Context> context);

} // namespace eira::fdv
