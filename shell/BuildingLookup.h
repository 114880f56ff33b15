#pragma once

#include "data/Fields.h"
#include "property/core/PropertyProcedureIds.h"
#include "ui/FilterBar.h"

namespace eira::shell {

// "Bygning nr:" in a filter bar: the number with "..." to the buildings selection and the building's
// name beside it. Windows of every subsystem ask for it; only the width and the entry's name differ.
inline ui::FilterBar::LookupOptions buildingNumberLookup(int widthChars, const QString& entryName)
{
    return {.maxLength = 11,
            .widthChars = widthChars,
            .tip = QStringLiteral("Bygning nr"),
            .entryName = entryName,
            .nameName = QStringLiteral("byggnavn"),
            .list = property::ids::SelectBygninger,
            .listTip = QStringLiteral("Tabell bygninger"),
            .table = Tables::Bygning,
            .key = BYG::BYGNING_KEY1,
            .code = BYG::BYGNING_NR,
            .name = BYG::BYGGNAVN};
}

} // namespace eira::shell
