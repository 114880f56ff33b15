#pragma once

#include "ui/BrowseWindow.h"

#include <QCoroTask>
#include <QUrl>

namespace eira::ui {
class FilterBar;
}

namespace eira::property {

// What the properties list and the property selection share.

// The list of properties by GAB number with its columns.
ui::BrowseSpec propertyListSpec();

// The row of the municipality filter (`Glo:Kommunenummer`) above a list of
// properties: the number, "..." to choose it in the municipalities, and the
// municipality's name, read again whenever the list moves. An accepted
// number reloads the list.
QWidget* municipalityFilter(ui::BrowseWindow* list, QWidget* parent);
// The same filter in a bar of the window's own.
void addMunicipalityLookup(ui::FilterBar& bar);

// The GAB number as one line ("0301 12 34").
QString gabNumberText(const data::Record& eiendom);

// Opens the staff member of a staff row for change; the list reloads after a completed change.
QCoro::Task<> openStaffMember(std::shared_ptr<ui::Context> context, QPointer<ui::BrowseWindow> list,
                              QString ident);

// What a drop on the properties list's lists does, for the property given
// (none: no property is highlighted, or its GAB number is blank).
// A building number ("TabByg", "TabAvtByg") opens the building's form with the
// building moved to the property; a number no building has is refused with a message.
QCoro::Task<> takeDroppedBuilding(std::shared_ptr<ui::Context> context, QPointer<ui::BrowseWindow> buildings,
                                  QString number, QVariant gabNr);
// A staff ident ("TabMedarb") opens a new staff link of the property for it.
QCoro::Task<> addDroppedStaff(std::shared_ptr<ui::Context> context, QPointer<ui::BrowseWindow> staff,
                              QString ident, QVariant gabNr);
// Files from the file manager each open a new document of the property: this
// year, the file's full path, its name as the description. Files of other
// machines are refused with a message.
QCoro::Task<> addDroppedDocuments(std::shared_ptr<ui::Context> context, QPointer<ui::BrowseWindow> documents,
                                  QList<QUrl> urls, QVariant gabNr);

} // namespace eira::property
