#pragma once

#include "ui/Context.h"

namespace eira::lease {

// The contract parties: the landlords and owners of leases and buildings.

// The list, under the shared free-text filter. It takes the current dataset's files when it starts. With the
// request select it opens at the party number in the Avtalepart buffer and leaves the chosen party there.
QCoro::Task<> BrowAvtalepart(std::shared_ptr<ui::Context> context);

// The update window of one party, the party in the Avtalepart buffer.
QCoro::Task<> FormAvtalepart(std::shared_ptr<ui::Context> context);

} // namespace eira::lease
