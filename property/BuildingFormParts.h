#pragma once

// What the building form shares with its economy tab.

#include "data/DataLayer.h"
#include "property/BuildingFormLists.h"
#include "property/FormParts.h"
#include "property/core/AreaTotals.h"
#include "shell/BuildingLookup.h"
#include "ui/FormWindow.h"
#include "ui/NamedPictures.h"
#include "ui/OwnerPictures.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace eira::property::buildingform {

// A building's values, in the economy tab.
inline const QString kValue = ui::pictures::amountTotal;

// What the form keeps besides the record: the pictures in a buffer of their
// own and the areas asked of the next summation.
struct BuildingState {
    explicit BuildingState(data::DataLayer& layer) : pictures(layer, buildingPictureFields()) {}
    ui::OwnerPictures pictures;
    AreaRequest requested;
    std::shared_ptr<BuildingListTotals> totals = std::make_shared<BuildingListTotals>();
};

// The area distribution above the lease objects.
void addAreaDistribution(ui::FormWindow& form, QWidget* page, std::shared_ptr<BuildingState> state);
// The economy tab; answers the page its investments list goes on.
QWidget* buildEconomy(ui::FormWindow& form, QWidget* page, std::shared_ptr<BuildingState> state);

} // namespace eira::property::buildingform
