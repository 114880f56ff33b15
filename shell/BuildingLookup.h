#pragma once

#include "data/Fields.h"
#include "property/core/PropertyProcedureIds.h"
#include "ui/FilterBar.h"
#include "ui/Lookup.h"
#include "ui/OwnerPictures.h"
#include "ui/RightJustified.h"

namespace eira::shell {

// The building number's parts: a main number right-justified in nine characters and a sub-number in two,
// as the building form stores them ("       12 A"), typed in an entry of their own each or in one entry with
// a blank between them ("12 A").
inline ui::RightJustified buildingNumberParts()
{
    return ui::RightJustified({9, 2});
}

// "Bygning nr:" in a filter bar: the number with "..." to the buildings selection and the building's
// name beside it; a number typed short ("12") is the building kept right-justified. Windows of every
// subsystem ask for it; only the width and the entry's name differ.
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
            .name = BYG::BYGGNAVN,
            .justified = buildingNumberParts()};
}

// A building number of a form's record checked against the buildings when it is accepted, chosen from the
// buildings selection ("..." with `tip`) when not found, its name beside it.
inline ui::Lookup buildingNumberFormLookup(const QString& tip)
{
    return {.table = Tables::Bygning,
            .key = BYG::BYGNING_KEY1,
            .keyField = BYG::BYGNING_NR,
            .list = property::ids::SelectBygninger,
            .nameField = BYG::BYGGNAVN,
            .tip = tip};
}

// Where a building's two pictures are kept (`Bygning_bilder`), for every window that shows them.
inline ui::PictureFields buildingPictureFields()
{
    return {Tables::Bygning_bilder,
            B_B::BYGNING_BILDER_KEY,
            B_B::BYGNING_NR,
            {B_B::BILDE1, B_B::BILDE2},
            {B_B::BILLEDTEKST1, B_B::BILLEDTEKST2},
            {B_B::EXT_BILDE1, B_B::EXT_BILDE2}};
}

} // namespace eira::shell
