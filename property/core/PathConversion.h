#pragma once

#include "data/DataLayer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace eira::property {

// The stored path of a document or drawing file and the lease documents'
// paths, rewritten when the files have moved to another directory or server.
// The files themselves are not touched.

// The first occurrence of `oldText` in `path`, with its exact characters and
// letter case, replaced by `newText`; nothing when the path does not hold it.
// An empty old text occurs nowhere.
std::optional<QString> replaceFirst(const QString& path, const QString& oldText, const QString& newText);

enum class PathTable { Dokumenter, Tegninger, Leieavtale };

// How one table's rewrite went. A path that would grow past its field is not
// cut: its row is left as it was and named in `tooLong`. A row the storage
// refuses is named in `unwritable`. Either way the run goes on.
struct TableConversion {
    PathTable table = PathTable::Dokumenter;
    int changed = 0;
    QStringList tooLong;
    QStringList unwritable;
    bool cancelled = false; // the user stopped it; nothing of the table changed
    bool kept = true;       // false when the table's change could not be kept; nothing of it changed
};

// Told the progress text after each changed row; false stops the run.
using ConversionProgress = std::function<bool(const QString& text)>;

// "Konverterer dokument:     12": the count right-aligned in six.
QString conversionProgressText(PathTable table, int count);

// Rewrites one table's paths in one transaction: the whole table is
// rewritten, or none of it. The texts are taken without trailing blanks; an
// empty old text is refused before anything is read (the caller says so).
TableConversion convertPaths(data::DataLayer& layer, PathTable table, const QString& oldText,
                             const QString& newText, const ConversionProgress& progress = {});

// Whether the old text may be searched for: not empty once trailing blanks are gone.
bool isUsableOldText(const QString& oldText);

// The message at the end of a run: per table how many rows were changed and
// how many were left, and which rows were left and why.
QString conversionReport(const std::vector<TableConversion>& tables);

} // namespace eira::property
