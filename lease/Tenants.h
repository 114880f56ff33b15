#pragma once

#include "ui/Context.h"

namespace eira::lease {

// The tenant register: a sheet of the tenants and, on a second tab, the highlighted tenant's leases with
// their lease objects. It takes the current dataset's files when it starts; with the request select it
// opens at the tenant number in the Leietakere buffer and leaves the chosen tenant there.
QCoro::Task<> BrowLeietakere(std::shared_ptr<ui::Context> context);

// The update window of one tenant, the tenant in the Leietakere buffer.
QCoro::Task<> FormLeietakere(std::shared_ptr<ui::Context> context);

// Selections other windows call: tenants under the shared filter; leases under the shared lease filters with
// their rent; the tenants of a building by its lease objects.
QCoro::Task<> SelectLeietakere(std::shared_ptr<ui::Context> context);
QCoro::Task<> SelectLeieavtaler(std::shared_ptr<ui::Context> context);
QCoro::Task<> SelectLeietaker_bygning(std::shared_ptr<ui::Context> context);

} // namespace eira::lease
