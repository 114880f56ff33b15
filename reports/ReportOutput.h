#pragma once

#include <QString>

#include <functional>

class QPrinter;

namespace eira::reports {

class BandLayout;

// Writes the pages as a PDF file. The file is replaced only when the whole document is
// written; a failure is told to the user and the old file stays. `progress` hears each
// page written and may end the writing (false), which keeps the old file too.
bool writePdf(const BandLayout& layout, const QString& path, const std::function<bool(int)>& progress = {});

// Prints the pages on the printer as it is set up (its name, copies, page range).
bool printPages(const BandLayout& layout, QPrinter& printer);

} // namespace eira::reports
