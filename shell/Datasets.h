#pragma once

#include "ui/Context.h"

namespace eira::shell {

// The dataset list. It always lets the user choose (whatever the caller's
// request), and makes the first dataset when the table is empty. The list and
// its form step through and edit datasets on a copy of their own; only a
// choice changes the process's current dataset, whose settings are read then.
// The settings of the dataset current so far are written when it opens.
// Leaves completed after a choice, cancelled otherwise.
QCoro::Task<> BrowDatasett(std::shared_ptr<ui::Context> context);

// The dataset form, for the administrator and the system ident only. Every
// directory it names must exist before the dataset is saved: a missing one is
// made after the user has said yes. Its customer is chosen with the
// procedure registered as "SelectKunde" in the dataset's common directory.
QCoro::Task<> FormDatasett(std::shared_ptr<ui::Context> context);

} // namespace eira::shell
