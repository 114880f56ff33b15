#pragma once

#include "reports/core/ReportRun.h"

#include <QString>

#include <functional>

class QPrinter;

namespace eira::reports {

class BandLayout;

// Writes the pages as a PDF file. The file is replaced only when the whole document is
// written; a failure is told to the user and the old file stays. `progress` hears each
// page written and may end the writing (false), which keeps the old file too.
bool writePdf(const BandLayout& layout, const QString& path, const std::function<bool(int)>& progress = {});

// Runs a report straight into a PDF file: each page is drawn as soon as it is full and its
// bands are let go, so that a long report takes no more memory than a short one. Its pages are
// numbered from `firstPageNumber`. A page header or footer that tells the number of pages needs
// every page laid out first, and is written so. Otherwise as writePdf.
bool writeReportPdf(ReportRun& run, const ReportRun::NextRow& next, const QString& path,
                    int firstPageNumber = 1, const std::function<bool(int)>& progress = {});

// Prints the pages on the printer as it is set up (its name, copies, page range).
bool printPages(const BandLayout& layout, QPrinter& printer);

} // namespace eira::reports
