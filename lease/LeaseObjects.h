#pragma once

#include "ui/Context.h"

#include <QString>

namespace eira::lease {

// The update window of one lease object (`Leieavtale_bygning`, the record in its buffer): its building or
// part, areas, rent factor and cost rates, with tabs of its leased rooms, the building's drawings and the
// conditions of the lease's tenant on the building. Closing after a change re-sums the lease.
QCoro::Task<> FormLeieObjekt(std::shared_ptr<ui::Context> context);

// The update window of one leased room (`Leieavtale_rom`): the tenant's share of a room and the leased
// area that follows from it. Its lease object's rent factor is the buffer's when the buffer holds that
// lease object, else the stored one's.
QCoro::Task<> FormLeieavtale_rom(std::shared_ptr<ui::Context> context);

} // namespace eira::lease
