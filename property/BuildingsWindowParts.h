#pragma once

// What the buildings window shares with its log and maintenance tabs.

#include "data/Fields.h"
#include "data/Record.h"

#include <QVariantList>

namespace eira::property::buildingswindow {

// The rows of the highlighted building.
inline QVariantList byBuilding(const data::Record& b)
{
    return {b.value(BYG::BYGNING_NR)};
}

} // namespace eira::property::buildingswindow
