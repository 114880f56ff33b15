#pragma once

#include "ui/Context.h"

#include <QCoroTask>

#include <memory>

namespace eira::reports {

// The report list: reports by category, the shared selections they read, the printer,
// copies and the report programs' settings.
QCoro::Task<> BrowRapport(std::shared_ptr<ui::Context> context);
// The reports of the category the caller set, for printing about its current record.
QCoro::Task<> SelectRapport(std::shared_ptr<ui::Context> context);
QCoro::Task<> FormRapport(std::shared_ptr<ui::Context> context);
// The date, or failing that the year, a built-in report is based on.
QCoro::Task<> Velg_Rapport_dato(std::shared_ptr<ui::Context> context);
// "Eiendomsoversikt": the properties with their buildings, their totals and the averages of the stock.
QCoro::Task<> Rapport01(std::shared_ptr<ui::Context> context);
// The same with each building's energy data, its output chosen before it runs.
QCoro::Task<> Rapport02(std::shared_ptr<ui::Context> context);
// "Leietakere med bygninger": each tenant's leases with their buildings, costs, grades and conditions.
QCoro::Task<> Rapport03(std::shared_ptr<ui::Context> context);
// The year's energy and common costs spread over the lease objects that share in them, as a live workbook.
QCoro::Task<> Rapport06(std::shared_ptr<ui::Context> context);

} // namespace eira::reports
