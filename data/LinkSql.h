#pragma once

#include <QString>
#include <QVariantList>

#include <cstdint>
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
    QString condition;                      // the child rows that hold the parent's values, bound in order
    QString keyFilter;                      // the optional child key's condition in it, or empty
    sqlite::Statement* select = nullptr;    // the child rows that hold the parent's values
    sqlite::Statement* exists = nullptr;
    // Whether a child row holds the first link's value; null where that link is not one column that leads
    // the child's key.
    sqlite::Statement* firstExists = nullptr;
    sqlite::Statement* remove = nullptr;
    sqlite::Statement* update = nullptr; // new link values first, the version step twice, then the old

    // A row-by-row visit of the child rows reads only what the visit needs: the row id, the version,
    // and the columns its own relations link on (`visited*Slots`, in that order after the version).
    std::vector<int> visitedUpdateSlots, visitedDeleteSlots;
    bool changeGoesOn = false; // whether the child's own children link on a field the relation changes
    sqlite::Statement* visitUpdate = nullptr;
    sqlite::Statement* visitDelete = nullptr;
    // Writes the new link values into one row, by its id and the version read: new values, the row's new
    // version, id, version read.
    sqlite::Statement* updateRow = nullptr;
    // A delete's visit of only those child rows that have children of their own, by the set of the
    // child's relations looked into (a bit per entry of its relation list).
    std::vector<std::pair<std::uint64_t, sqlite::Statement*>> visitDeleteHaving;
};

} // namespace eira::data
