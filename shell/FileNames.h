#pragma once

#include "data/DataLayer.h"

namespace eira::shell {

// Sets a context's file names from the current dataset and the program directory.
void Sett_filnavn(data::DataLayer& layer);

} // namespace eira::shell
