#pragma once

#include "ui/Context.h"

#include <QCoroTask>

#include <memory>

namespace eira::fdv {

// The budget accounts of a year: the list (a register of its own, and the account lookup of the measure
// list, the measure form and the FDV-object form) and the form of one account.
//
// The list shows the shared budget year. Called by the measure list itself (its window's caller name
// "BrowTiltak", ui::callerOf()) the year cannot be changed there; called by any other window, the
// measure form the measure list opened among them, it can.
QCoro::Task<> BrowBudsjett(std::shared_ptr<ui::Context> context);
QCoro::Task<> FormBudsjett(std::shared_ptr<ui::Context> context);

} // namespace eira::fdv
