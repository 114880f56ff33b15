#pragma once

#include "shell/core/DepartmentNames.h"
#include "ui/Context.h"

namespace eira::shell {

// The departments, edited in their list, and the sections of a department
// with their form. A department or section renamed is carried to the staff
// members that name it; one in use is not deleted.
QCoro::Task<> BrowAvdeling(std::shared_ptr<ui::Context> context);
QCoro::Task<> BrowSeksjon(std::shared_ptr<ui::Context> context);
QCoro::Task<> FormSeksjon(std::shared_ptr<ui::Context> context);

// Why a department or a section in use cannot be deleted: how many staff
// members (and sections) name it.
QString departmentInUseText(const QString& department, const NameUse& use);
QString sectionInUseText(const QString& section, const NameUse& use);

} // namespace eira::shell
