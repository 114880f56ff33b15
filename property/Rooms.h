#pragma once

#include "ui/Context.h"

#include <QCoroTask>

#include <memory>

namespace eira::property {

// The form of one room of a building: its areas, flags and technical data,
// its documents and the leases of the room. A new room belongs to the building
// the caller primed in the room's buffer.
QCoro::Task<> FormRom(std::shared_ptr<ui::Context> context);

// The rooms of the building whose number is in the room's buffer; with the
// request select it opens at the buffer's room and leaves the chosen room there.
QCoro::Task<> BrowRom(std::shared_ptr<ui::Context> context);

} // namespace eira::property
