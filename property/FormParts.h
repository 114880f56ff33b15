#pragma once

#include "ui/FormWindow.h"
#include "ui/OwnerPictures.h"

namespace eira::property {

// What the register's forms share.

// Where the pictures of a property and of a building are kept.
ui::PictureFields propertyPictureFields();
ui::PictureFields buildingPictureFields();

// The lookup of an index type, with what the code stands for beside it.
ui::Lookup indexTypeLookup(const QString& tip);

// The save button as the register's forms show it: the save icon without a
// caption, hidden for a delete.
void showSaveAsIcon(ui::FormWindow& form);

// A comment page whose caption reads "Kommentar..." while the memo holds text.
QWidget* addCommentPage(ui::FormWindow& form, data::FieldRef memo, const QString& tip);

} // namespace eira::property
