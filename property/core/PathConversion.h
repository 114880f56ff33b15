#pragma once

#include "data/DataLayer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace eira::property {

// The stored path of a document or drawing file and the lease documents'
// paths, rewritten when the files have moved to another directory or server.
// The files themselves are not touched.

// In each path the first occurrence of the old text, with its exact
// characters and letter case, is replaced by the new text; a path that does
// not hold it is left alone.

enum class PathTable { Dokumenter, Tegninger, Leieavtale };

// How one table's rewrite went. A path that would grow past its field is not
// cut: its row is left as it was, counted in `left` and, for the first rows,
// named in `tooLong`.
struct TableConversion {
    PathTable table = PathTable::Dokumenter;
    qint64 changed = 0;
    qint64 left = 0;
    QStringList tooLong;
};

// A run over one table or all three. It is one transaction: when it is
// cancelled or a table cannot be written, no table keeps any change.
struct PathConversionRun {
    std::vector<TableConversion> tables;
    bool cancelled = false;
    QString failure; // why the change could not be kept; empty when it was
    bool kept() const { return !cancelled && failure.isEmpty(); }
};

// Told the progress text when a table is done; false stops the run.
using ConversionProgress = std::function<bool(const QString& text)>;

// "Konverterer dokument:     12": the count right-aligned in six.
QString conversionProgressText(PathTable table, qint64 count);

// Rewrites the tables' paths in turn, each table by one change of the
// storage. A path tool: the rows keep their registration stamps. The texts are taken without trailing
// blanks; an empty old text is refused before anything is read (the caller
// says so) and gives a run that changed nothing.
PathConversionRun convertPaths(data::DataLayer& layer, const std::vector<PathTable>& tables,
                               const QString& oldText, const QString& newText,
                               const ConversionProgress& progress = {});

// Whether the old text may be searched for: not empty once trailing blanks are gone.
bool isUsableOldText(const QString& oldText);

// The message at the end of a run: per table how many rows were changed and
// how many were left, and which rows were left and why.
QString conversionReport(const PathConversionRun& run);

} // namespace eira::property
