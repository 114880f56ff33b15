#pragma once

#include "ui/FormWindow.h"
#include "ui/KeyListModel.h"
#include "ui/Layout.h"
#include "ui/OwnerPictures.h"

#include <vector>

class QPlainTextEdit;

namespace eira::data {
class DataLayer;
}

namespace eira::ui {
class BrowseWindow;
}

namespace eira::property {

// What the register's forms share.

// Where the pictures of a property and of a building are kept.
ui::PictureFields propertyPictureFields();
ui::PictureFields buildingPictureFields();

// The lookup of an index type, with what the code stands for beside it.
ui::Lookup indexTypeLookup(const QString& tip);

// The entry of the building a record belongs to: the number typed is stored
// right-justified, and the building's name stands beside it (named "bygningNr"
// and "byggnavn"). The building is read past the context's buffer of
// `Bygning`, so a building form that calls the form keeps what its user has
// typed; `name` gives the name of a building found, its stored one when unset.
QLineEdit* addBuildingNumberEntry(ui::FormWindow& form, const QString& prompt, data::FieldRef field,
                                  QWidget* page, std::function<QString(const data::Record&)> name = {});

// The save button as the register's forms show it: the save icon without a
// caption, hidden for a delete.
void showSaveAsIcon(ui::FormWindow& form);

// The date of a case-log entry, with the icon of how many documents are attached to it (the log lists'
// icons, kLogIcons).
ui::Column logDateColumn(data::DataLayer& layer);

// The info point and its text, closing a row of a page; the text wrapped at `wrapWidth` pixels when one is
// given (a note in the narrow column beside a list).
std::vector<ui::Place> withInfo(QWidget* page, const QString& text, std::vector<ui::Place> row = {},
                                int wrapWidth = 0);

// The comment of the document highlighted in a documents list, in a box that shows it without taking
// changes (tip "Eventuell kommentar"), following the list.
QPlainTextEdit* documentComment(ui::BrowseWindow* list, QWidget* parent);

// A comment page whose caption reads "Kommentar..." while the memo holds text.
QWidget* addCommentPage(ui::FormWindow& form, data::FieldRef memo, const QString& tip);

} // namespace eira::property
