#pragma once

#include "property/core/DocumentFiles.h"
#include "ui/BrowseWindow.h"

namespace eira::shell {

// The child lists that windows of several subsystems show alike, declared once.

struct DocumentsListOptions {
    QString picture = QStringLiteral("@s50"); // of the description
    bool kindIcons = true;                    // the icon of each file's kind beside its description
    property::DocumentKinds kinds = property::DocumentKinds::All; // the kinds those icons tell apart
};

// A list's priming of a new row that is of this year (its year numbers it): the field set to this year as
// four digits.
std::function<void(data::Record&)> primeThisYear(data::FieldRef year);

// The documents that hang on a record (a property, a building, a room, a lease), in the order of `key`,
// whose range names that record: each by its description, changed through the documents' form. A new
// document is of this year, which numbers it, and of the record the range names.
ui::BrowseSpec documentsList(data::KeyRef key, const DocumentsListOptions& options = {});

} // namespace eira::shell
