#pragma once

#include "ui/Context.h"

#include <QCoroTask>

#include <memory>

namespace eira::reports {

// "Flettefile.txt" for form letters: the tenants of the report list's selection.
QCoro::Task<> Rapport08(std::shared_ptr<ui::Context> context);
// The building rent workbook.
QCoro::Task<> Rapport09(std::shared_ptr<ui::Context> context);
// "Flett adresser": an address file with the separators the user chooses.
QCoro::Task<> Rapport10(std::shared_ptr<ui::Context> context);

} // namespace eira::reports
