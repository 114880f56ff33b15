#pragma once

#include "ui/Context.h"

namespace eira::lease {

// The lease window "Leieavtaler": every lease with its status colours, totals and filters, and on further
// tabs the highlighted lease's objects and leased rooms, the conditions and measures of the object's
// building, its rent instalments and its documents.
QCoro::Task<> BrowLeieavtaler(std::shared_ptr<ui::Context> context);

} // namespace eira::lease
