#pragma once

#include "ui/Context.h"

#include <QCoroTask>

#include <memory>

namespace eira::ui {
class BrowseWindow;
}

namespace eira::fdv {

// The register of service agreements: the list by number, end date or building, and the form of one
// agreement with its documents.
QCoro::Task<> BrowServiceavtaler(std::shared_ptr<ui::Context> context);
// The list window itself, read and shown by its procedure.
ui::BrowseWindow* newServiceAgreementsWindow(std::shared_ptr<ui::Context> context);
QCoro::Task<> FormServiceavtale(std::shared_ptr<ui::Context> context);

} // namespace eira::fdv
