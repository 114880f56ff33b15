#pragma once

#include "ui/Context.h"
#include "ui/Lookup.h"

namespace eira::shell {

// The postal codes and the municipalities, edited in their lists. Both follow
// the context's request: 4 lets the user choose a row, 6 only shows.
QCoro::Task<> BrowPostadresser(std::shared_ptr<ui::Context> context);
QCoro::Task<> BrowKommuner(std::shared_ptr<ui::Context> context);

// The lookup of a postal code in the forms, with its place beside it.
ui::Lookup postalCodeLookup();

} // namespace eira::shell
