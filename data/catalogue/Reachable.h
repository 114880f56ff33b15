#pragma once

#include <vector>

namespace eira::data {

class Catalogue;

// The table and every table its relations carry a change (`update`) or a
// delete (`remove`) to, directly or through other tables, each once.
std::vector<int> reachableTables(const Catalogue& catalogue, int table, bool update, bool remove);

} // namespace eira::data
