#pragma once

#include "ui/Context.h"

#include <QCoroTask>

#include <memory>

namespace eira::reports {

// "Husleier med regulerte terminbeløp": each lease of the report list's selection with its yearly
// costs brought to the current index and its instalments, in a workbook.
QCoro::Task<> Rapport05(std::shared_ptr<ui::Context> context);

} // namespace eira::reports
