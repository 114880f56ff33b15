#pragma once

#include "ui/Context.h"

namespace eira::lease {

// The index types, edited in the list itself. Called as a lookup (request
// select) it opens at the type in the I_Type buffer and leaves the chosen type
// there; it always works on its caller's files.
QCoro::Task<> BrowIndeks_type(std::shared_ptr<ui::Context> context);

// The index values of the shared index type (Glo:Indeks_type), edited in the list itself; the type chosen in
// it becomes the dataset's index type and stays so when the list closes. Started from the menu it takes the
// current dataset's files. Called as a lookup (request select) it keeps its caller's files, shows the type
// its caller set and opens at the date in the Indeks buffer, and leaves the chosen value there.
QCoro::Task<> BrowIndeks(std::shared_ptr<ui::Context> context);

// The same lookup for a caller that primes the Indeks buffer with its record's type (a lease's own, blank
// included): that type becomes the shared one, as the caller would set it.
QCoro::Task<> BrowIndeksOfPrimedType(std::shared_ptr<ui::Context> context);

} // namespace eira::lease
