#pragma once

#include <QString>

namespace eira::property {

// The description a document dropped from the file manager starts with: its
// file name without the folder and without anything from the first dot on
// ("Skjøte.2001.pdf" gives "Skjøte"). Both '\' and '/' separate folders; a
// name without a dot is taken whole, and a name that begins with a dot keeps
// the name as it is rather than become blank.
QString droppedDocumentDescription(const QString& path);

} // namespace eira::property
