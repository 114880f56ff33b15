#pragma once

#include "data/FileManager.h"

#include <vector>

namespace eira::test {

// Every record of a table, in the order they were added, also those whose keys are blank.
inline data::Result storedRows(data::FileManager& file, std::vector<data::Record>& rows)
{
    rows.clear();
    return file.each({}, [&](const data::Record& r) {
        rows.push_back(r);
        return true;
    });
}

} // namespace eira::test
