#pragma once

#include "ui/Context.h"

#include <QCoroTask>

#include <memory>

namespace eira::fdv {

// The projects of the project-accounting program with the place and case of their assignments, to choose
// the assignment of a measure from. "&Velg" leaves the project in the context's project record and its
// assignment in the assignment record. The filter is the shared assignment filter, kept for the run of the
// program. A dataset without a readable assignment directory lists no projects.
QCoro::Task<> BrowProsjekt(std::shared_ptr<ui::Context> context);

} // namespace eira::fdv
