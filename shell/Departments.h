#pragma once

#include "shell/core/DepartmentNames.h"
#include "ui/Context.h"

namespace eira::shell {

// The departments, edited in their list, and the sections of a department
// with their form. A department or section renamed is carried to the staff
// members that name it; one deleted leaves them their names.
QCoro::Task<> BrowAvdeling(std::shared_ptr<ui::Context> context);
QCoro::Task<> BrowSeksjon(std::shared_ptr<ui::Context> context);
QCoro::Task<> FormSeksjon(std::shared_ptr<ui::Context> context);

} // namespace eira::shell
