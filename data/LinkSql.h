#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace eira::data {

namespace sqlite {
class Statement;
}

// The statements of one relation on the child's side, made once per
// connection: a cascade runs them for every row it visits.
struct LinkSql {
    std::vector<int> childSlots;            // storage slots of the child's link fields
    std::vector<std::pair<int, int>> pairs; // parent field, child field
    bool plain = true;                      // no group among the child's link fields
    sqlite::Statement* select = nullptr;    // the child rows that hold the parent's values
    sqlite::Statement* exists = nullptr;
    sqlite::Statement* remove = nullptr;
    sqlite::Statement* update = nullptr; // new link values first, then the old
};

} // namespace eira::data
