#pragma once

#include "ui/Context.h"

namespace eira::lease {

// The customer register: the parties the users' organisation serves. A
// dataset names one of them as its customer; tenants are filled from them.

// The customer list, with the shared free-text filter and an e-mail button.
// It takes the current dataset's files when it starts. With the request
// select it opens at the customer number in the Kunder buffer and leaves the
// chosen customer there.
QCoro::Task<> BrowKunde(std::shared_ptr<ui::Context> context);

// The update window of one customer, the customer in the Kunder buffer.
QCoro::Task<> FormKunde(std::shared_ptr<ui::Context> context);

// A plain selection list of the customers under the caller's file names, as
// the dataset form uses it for the dataset's common directory.
QCoro::Task<> SelectKunde(std::shared_ptr<ui::Context> context);

} // namespace eira::lease
