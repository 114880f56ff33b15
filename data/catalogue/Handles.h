#pragma once

namespace eira::data {

// Typed handles into the catalogue, generated for every table so that code
// names fields as BYG::BYGNING_NR and a typo fails to compile.
struct TableRef {
    int id;
};

struct FieldRef {
    int table;
    int field;
};

struct KeyRef {
    int table;
    int key;
};

} // namespace eira::data
