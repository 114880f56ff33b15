#pragma once

#include "ui/Context.h"

#include <QCoroTask>

#include <memory>

namespace eira::reports {

// "Grunnlag": a year's rent per quarter for the leases of the report list's
// selection, written to a workbook whose sums other workbooks refer to by name.
QCoro::Task<> Rapport07(std::shared_ptr<ui::Context> context);

} // namespace eira::reports
