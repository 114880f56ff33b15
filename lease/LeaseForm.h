#pragma once

#include "data/Record.h"
#include "ui/Context.h"

namespace eira::lease {

// The update window of one lease, the lease in the Leieavtale buffer.
QCoro::Task<> FormLeieavtale(std::shared_ptr<ui::Context> context);

// A copy of the lease `source`: the form opens as an insert primed with its
// values (this year, no document file) and, when the new lease is stored,
// copies its lease objects and leased rooms, if the user wants them. The
// source belongs to this call alone, so no other window's copy can clear it.
// Returns the form's answer.
QCoro::Task<quint8> Kopier_leieavtale(std::shared_ptr<ui::Context> context, data::Record source);

} // namespace eira::lease
