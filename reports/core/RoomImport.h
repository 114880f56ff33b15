#pragma once

#include "data/DataLayer.h"

#include <QString>

#include <functional>
#include <vector>

namespace eira::reports {

// Reads a building's import files into its rooms. The files are the
// building's `Import` records of one file type, each read by its template;
// whatever the type ("Rom" or "Objekt"), the lines become rooms.

struct RoomImportOptions {
    QString building;       // BYGNING_NR as stored
    QString typeFile;       // "Rom" or "Objekt"
    bool heated = true;     // the rooms read are marked as heated area
    bool overwrite = false; // rooms that exist take the file's values
    bool testDeleted = false;
    qint32 date = 0; // the registration stamp of the rooms written
    QString ident;
};

// A room by its number and name, as the result lists show it.
struct ImportedRoom {
    QString number;
    QString name;
};

struct RejectedLine {
    QString file;
    qint64 line = 0;
    QString reason;
};

struct SkippedFile {
    QString file;
    QString reason;
};

struct RoomImportRun {
    qint64 imported = 0;                  // rooms added or changed; 0 when the run was not kept
    qint64 lines = 0;                     // every line read, empty ones included
    std::vector<ImportedRoom> missing;    // rooms of the building that no file holds, in number order
    std::vector<ImportedRoom> duplicates; // numbers read again, in the order found
    std::vector<RejectedLine> rejected;
    std::vector<RejectedLine> remarked; // lines read all the same, and what was cut or missing in them
    std::vector<SkippedFile> skipped;
    // The files that could not be opened, in the order the run met them, and why: the run went on with the
    // next. Told one by one, once the run has let go of the rooms, rather than among what was not read.
    std::vector<SkippedFile> unopened;
    bool cancelled = false;
    QString failure; // why the rooms could not be written; empty when they were
    bool kept() const { return !cancelled && failure.isEmpty(); }
};

// Told each step's text ("Leser linje   120"); false stops the run.
using RoomImportProgress = std::function<bool(const QString& text)>;

// One run: every room written in one transaction, so that a cancel or a
// failed write leaves the rooms as they were. Rooms are written by the room
// file itself: no relation carries anything and no insert default applies.
// A line that cannot be read or mapped is refused and listed, and a file that
// has no template or holds no text is named, as is one that cannot be opened;
// the run goes on without them. A line read with a text cut or fields missing is listed too.
RoomImportRun importRooms(data::DataLayer& layer, const RoomImportOptions& options,
                          const RoomImportProgress& progress = {});

// "Ferdig!    3 rom importert!"
QString importDoneText(qint64 count);
// The files and lines the run passed over, one a line, for the user to mend; empty when none.
QString importProblemsText(const RoomImportRun& run, int listed = 30);
// The lines read with a remark, one a line; empty when none.
QString importRemarksText(const RoomImportRun& run, int listed = 30);

} // namespace eira::reports
