#pragma once

#include "data/DataLayer.h"

namespace eira::shell {

// Gives a user table that holds no user its administrator, so that a new
// dataset can be entered: the administrator ident (VAKTER unless the dataset
// names another, shell/Rights.h) with a blank password, which means
// "never set" (the first login chooses one), stamped with the logged-in
// ident. A table with users is left alone. Quiet: a table that cannot be
// opened or written is left as it is. True when the administrator was added.
bool addAdministratorToEmptyUserTable(data::DataLayer& layer);

} // namespace eira::shell
