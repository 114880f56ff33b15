#pragma once

#include "ui/Context.h"

namespace eira::lease {

// The index types, edited in the list itself. Called as a lookup (request
// select) it opens at the type in the I_Type buffer and leaves the chosen type
// there; it always works on its caller's files.
QCoro::Task<> BrowIndeks_type(std::shared_ptr<ui::Context> context);

// The index values of one type, edited in the list itself. Started from the
// menu it takes the current dataset's files, and the type chosen in it
// becomes the dataset's index type. Called as a lookup (request select) it
// keeps its caller's files, opens at the caller's type (Glo:Indeks_type) and
// the date in the Indeks buffer, leaves the chosen value there, and gives the
// dataset's index type back as it found it.
QCoro::Task<> BrowIndeks(std::shared_ptr<ui::Context> context);

// The same lookup opened at the index type its caller primed the Indeks buffer with (a lease's own type,
// blank included) in place of the dataset's, which stays as it is.
QCoro::Task<> BrowIndeksOfPrimedType(std::shared_ptr<ui::Context> context);

} // namespace eira::lease
