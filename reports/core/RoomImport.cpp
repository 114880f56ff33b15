#include "reports/core/RoomImport.h"

#include "data/Fields.h"
#include "data/KeyText.h"
#include "platform/core/PathMap.h"
#include "platform/core/RegularFile.h"
#include "platform/core/SystemError.h"
#include "reports/core/ImportFile.h"
#include "reports/core/ImportTemplates.h"

#include <QFile>
#include <QHash>

#include <cerrno>

namespace eira::reports {

namespace {

const std::array<data::FieldRef, kRoomAreas> kRoomAreaFields{
    ROM::BRUTTO_AREAL,   ROM::NETTO_AREAL,     ROM::HIMLING_AREAL,
    ROM::RENHOLDT_AREAL, ROM::INNERVEGG_AREAL, ROM::YTTERVEGG_AREAL,
};

// Why a file is no text of any encoding an export is read in: the first control character (NUL among
// them) that no text line holds, by its line. Tabs, line ends and the end-of-file mark of old DOS
// programs are text. Empty when the file is text; the file is left at its start.
QString notTextReason(QFile& file)
{
    qint64 lineNumber = 1;
    QString reason;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 got = file.read(buffer, sizeof buffer);
        if (got < 0)
            return QStringLiteral("fila kunne ikke leses: ") + platform::SystemError::text(errno);
        if (got == 0)
            break;
        for (qint64 i = 0; i < got && reason.isEmpty(); ++i) {
            const auto c = static_cast<unsigned char>(buffer[i]);
            if (c == '\n')
                ++lineNumber;
            else if ((c < 0x20 && c != '\t' && c != '\r' && c != 0x1A) || c == 0x7F)
                reason =
                    QStringLiteral(
                        "fila er ikke en tekstfil (kontrolltegn %1 i linje %2); ingenting er lest fra den")
                        .arg(QStringLiteral("0x%1").arg(c, 2, 16, QLatin1Char('0')),
                             QString::number(lineNumber));
        }
        if (!reason.isEmpty())
            break;
    }
    file.seek(0);
    return reason;
}

// A room of the building as it stood before the run, and where it was read.
struct StoredRoom {
    QString number;
    QString name;
    data::RowPlace place;
};

// One import record: its file and its template's key.
struct ImportEntry {
    QString file;
    QString typeFile;
    QString definition;
};

// The run's state while it reads, kept apart from what it reports.
class RoomImporter {
public:
    RoomImporter(data::DataLayer& layer, const RoomImportOptions& options, const RoomImportProgress& progress,
                 RoomImportRun& run)
        : layer_(layer), rooms_(layer.file(Tables::Rom)), options_(options), progress_(progress), run_(run),
          room_(rooms_.table()), blank_(rooms_.table())
    {}

    bool readStoredRooms();
    bool readEntries(std::vector<ImportEntry>& entries);
    // False when the run stops (a cancel or a failed write).
    bool readFile(const ImportEntry& entry);
    bool testDeleted();

private:
    // The text is made only when someone is told it.
    template <class Text> bool tell(const Text& text) { return !progress_ || progress_(text()); }
    bool stop()
    {
        run_.cancelled = true;
        return false;
    }
    bool writeRoom(const RoomLine& line, const QString& file, qint64 lineNumber);

    data::DataLayer& layer_;
    data::FileManager& rooms_;
    const RoomImportOptions& options_;
    const RoomImportProgress& progress_;
    RoomImportRun& run_;
    std::vector<StoredRoom> stored_; // in number order
    // What the run knows of each room number of the building, by the number as the key compares it: whether
    // the room is stored (before the run, or added by it) and whether a file has held it. Read once, so that
    // a new room's line costs no search of the room file, and one lookup a line.
    // A room stored before the run is changed at the place the first read found it, without a search.
    enum : quint8 { Stored = 1, Read = 2 };
    struct Known {
        quint8 flags = 0;
        qint32 stored = -1; // in stored_
    };
    QHash<QString, Known> numbers_;
    data::Record room_;        // the room of the line being written
    const data::Record blank_; // a new room before the line fills it
};

bool RoomImporter::readStoredRooms()
{
    data::RowSet building;
    building.key = ROM::ROM_KEY1;
    building.range = {options_.building};
    std::vector<data::RowPlace> places;
    const auto read = rooms_.rows(building, {ROM::ROM_NR, ROM::ROMNAVN}, places);
    if (!read) {
        run_.failure = QStringLiteral("Rommene til bygningen kunne ikke leses.");
        return false;
    }
    const std::vector<QVariantList>& rooms = *read;
    stored_.reserve(rooms.size());
    numbers_.reserve(qsizetype(rooms.size()));
    for (size_t i = 0; i < rooms.size(); ++i) {
        stored_.push_back({rooms[i].value(0).toString(), rooms[i].value(1).toString(), places[i]});
        Known& known = numbers_[data::noCaseKey(stored_.back().number)];
        known.flags |= Stored;
        known.stored = qint32(i);
    }
    return true;
}

bool RoomImporter::readEntries(std::vector<ImportEntry>& entries)
{
    data::RowSet files;
    files.key = IMP::IMPORT_KEY1;
    files.range = {options_.building, options_.typeFile};
    const data::Result r = layer_.file(Tables::Import).each(files, [&entries](const data::Record& imp) {
        entries.push_back({imp.text(IMP::FILNAVN), imp.text(IMP::TYPEFILE), imp.text(IMP::DEFINISJON)});
        return true;
    });
    if (r != data::Result::Ok) {
        run_.failure = QStringLiteral("Importfilene kunne ikke leses.");
        return false;
    }
    return true;
}

bool RoomImporter::readFile(const ImportEntry& entry)
{
    const std::optional<data::Record> stored =
        layer_.file(Tables::Import_Mal).find(I_M::IMPORT_MAL_KEY, {entry.typeFile, entry.definition});
    if (!stored) {
        run_.skipped.push_back(
            {entry.file, QStringLiteral("importmalen «%1» finnes ikke").arg(entry.definition)});
        return true;
    }
    const ImportTemplate t = ImportTemplate::of(*stored);
    if (!tell([&] { return QStringLiteral("Leser file ") + entry.file; }))
        return stop();
    QFile file;
    QString error = platform::RegularFile::open(file, platform::PathMap::workstation().toLocal(entry.file));
    if (error.isEmpty() && file.size() > kImportFileLimit)
        error = QStringLiteral("fila er større enn %1 MB").arg(kImportFileLimit / (1024 * 1024));
    if (error.isEmpty()) {
        // A file that is no text (a drawing, a program) would make rooms of its garbage: it is
        // refused whole, before any of its lines is written.
        error = notTextReason(file);
        if (!error.isEmpty()) {
            run_.skipped.push_back({entry.file, error});
            return true;
        }
    }
    if (!error.isEmpty()) {
        run_.unopened.push_back({entry.file, error});
        return tell([&] { return QStringLiteral("Kan ikke åpne ") + entry.file; }) || stop();
    }
    // Room for a number a line, as a line of an export takes a score of bytes or more: the numbers
    // are not hashed again and again as they come.
    numbers_.reserve(numbers_.size() + qsizetype(file.size() / 20));
    ImportFileReader reader(file, t.dos ? ImportEncoding::Dos : ImportEncoding::Windows);
    ImportFileReader::Line line;
    while (reader.next(line)) {
        ++run_.lines;
        if (!tell([&] {
                return QStringLiteral("Leser linje") + QString::number(line.number).rightJustified(6);
            }))
            return stop();
        if (line.empty || t.roomNumber == 0)
            continue;
        if (!line.problem.isEmpty()) {
            run_.rejected.push_back({entry.file, line.number, line.problem});
            continue;
        }
        const RoomLine room = roomOfLine(line.fields, t);
        if (!room.problem.isEmpty()) {
            run_.rejected.push_back({entry.file, line.number, room.problem});
            continue;
        }
        if (!room.remarks.isEmpty())
            run_.remarked.push_back({entry.file, line.number, room.remarks.join(QStringLiteral("; "))});
        if (!writeRoom(room, entry.file, line.number))
            return false;
    }
    if (!reader.error().isEmpty()) {
        // Half a file would leave half its rooms: the run keeps nothing.
        run_.failure = QStringLiteral("%1 kunne ikke leses helt: %2").arg(entry.file, reader.error());
        return false;
    }
    return true;
}

bool RoomImporter::writeRoom(const RoomLine& line, const QString& file, qint64 lineNumber)
{
    Known& known = numbers_[data::noCaseKey(line.number)];
    data::Record& room = room_;
    const bool exists = known.flags & Stored;
    if (exists && !(known.flags & Read) && known.stored >= 0) {
        // Only what the run writes is written back: of the rest, only the name (for the duplicates' list)
        // is needed, as the first read found it.
        const StoredRoom& stored = stored_[size_t(known.stored)];
        room = rooms_.partOf(stored.place, {ROM::ROMNAVN}, {stored.name});
    } else if (exists) {
        std::optional<data::Record> found =
            rooms_.find(ROM::ROM_KEY1, {options_.building, line.number}, {ROM::ROMNAVN});
        if (!found) {
            run_.failure = QStringLiteral("Rom %1 kunne ikke leses (%2, linje %3).")
                               .arg(line.number, file, QString::number(lineNumber));
            return false;
        }
        room = std::move(*found);
    } else {
        room = blank_;
        room.set(ROM::BYGNING_NR, options_.building);
        room.set(ROM::ROM_NR, line.number);
    }
    if (line.name)
        room.set(ROM::ROMNAVN, *line.name);
    for (int a = 0; a < kRoomAreas; ++a)
        if (line.areas[size_t(a)])
            room.set(kRoomAreaFields[size_t(a)], *line.areas[size_t(a)]);
    if (options_.heated)
        room.set(ROM::OPPVARMET_AREAL, 1);
    room.set(ROM::REG_DATO, options_.date);
    room.set(ROM::REG_IDENT, options_.ident);

    if (!exists) {
        if (!tell([&] { return QStringLiteral("Nytt rom ") + line.number; }))
            return stop();
        if (rooms_.writeInsert(room, true) != data::Result::Ok) {
            run_.failure =
                QStringLiteral("Rom %1 kunne ikke lagres: %2").arg(line.number, rooms_.lastError().why());
            return false;
        }
        known.flags |= Stored;
        ++run_.imported;
    } else if (options_.overwrite) {
        if (!tell([&] { return QStringLiteral("Oppdaterer rom ") + line.number; }))
            return stop();
        if (rooms_.writeUpdate(room, true) != data::Result::Ok) {
            run_.failure =
                QStringLiteral("Rom %1 kunne ikke lagres: %2").arg(line.number, rooms_.lastError().why());
            return false;
        }
        ++run_.imported;
    }
    if (known.flags & Read)
        run_.duplicates.push_back({line.number, room.text(ROM::ROMNAVN)});
    known.flags |= Read;
    return true;
}

bool RoomImporter::testDeleted()
{
    // The rooms the run added are all among those read: the rooms stored before it are the ones to test.
    for (const StoredRoom& room : stored_) {
        if (!tell([&] { return QStringLiteral("Tester for slettede rom: ") + room.number; }))
            return stop();
        if (!(numbers_.value(data::noCaseKey(room.number)).flags & Read))
            run_.missing.push_back({room.number, room.name});
    }
    return true;
}

} // namespace

RoomImportRun importRooms(data::DataLayer& layer, const RoomImportOptions& options,
                          const RoomImportProgress& progress)
{
    RoomImportRun run;
    if (data::Record::clipText(options.building).trimmed().isEmpty())
        return run;
    if (!layer.beginRun({Tables::Rom, Tables::Import, Tables::Import_Mal})) {
        run.failure = layer.runNotBegun(QStringLiteral("Romtabellen kunne ikke låses for endring."),
                                        QStringLiteral("Importen stoppet"));
        return run;
    }
    RoomImporter importer(layer, options, progress, run);
    std::vector<ImportEntry> entries;
    bool going = importer.readStoredRooms() && importer.readEntries(entries);
    for (const ImportEntry& entry : entries) {
        if (!going)
            break;
        going = importer.readFile(entry);
    }
    if (going && options.testDeleted)
        importer.testDeleted();
    const bool keep = run.kept();
    if (!layer.endRun(keep) && keep)
        run.failure = QStringLiteral("Rommene kunne ikke lagres.");
    if (!run.kept()) {
        run.imported = 0;
        run.missing.clear();
        run.duplicates.clear();
    }
    return run;
}

QString importDoneText(qint64 count)
{
    return QStringLiteral("Ferdig! ") + QString::number(count).rightJustified(4) +
           QStringLiteral(" rom importert!");
}

namespace {

// "fil, linje 3: grunn" for each line, at most `listed` of them. The file's name is a value, never a pattern.
void listLines(QStringList& lines, const std::vector<RejectedLine>& list, int listed)
{
    int shown = 0;
    for (const RejectedLine& l : list) {
        if (shown++ == listed)
            break;
        lines << QStringLiteral("%1, linje %2: %3").arg(l.file, QString::number(l.line), l.reason);
    }
    if (qsizetype(list.size()) > listed)
        lines << QStringLiteral("... og %1 linjer til").arg(qsizetype(list.size()) - listed);
}

} // namespace

QString importProblemsText(const RoomImportRun& run, int listed)
{
    QStringList lines;
    for (const SkippedFile& f : run.skipped)
        lines << QStringLiteral("%1: %2").arg(f.file, f.reason);
    listLines(lines, run.rejected, listed);
    return lines.join(QLatin1Char('\n'));
}

QString importRemarksText(const RoomImportRun& run, int listed)
{
    QStringList lines;
    listLines(lines, run.remarked, listed);
    return lines.join(QLatin1Char('\n'));
}

} // namespace eira::reports
