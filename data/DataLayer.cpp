/*
 * Ties the tables of a catalogue to one SQLite storage and runs transactions over it. Each layer
 * builds a file manager and a relation manager per table and finds them by table id, while the
 * Datasett file name, and for the main catalogue its record, are shared by all layers of the
 * process. File names are kept per storage table, and changing one replaces the storage unless a
 * run is open. The begin functions make each table ready, then push a transaction on a stack;
 * endRun takes the newest off, so runs nest and each successful begin needs one endRun.
 */
#include "data/DataLayer.h"

#include "data/Storage.h"
#include "data/Transaction.h"
#include "data/catalogue/Reachable.h"
#include "data/sqlite/Connection.h"

#include <QDir>

#include <sqlite3.h>

#include <algorithm>

namespace eira::data {

// The wait can only be shortened: with 5000 in force, asking for 200 gives 200, and a nested
// request for 1000 keeps 200. Each object restores the value it found, so they must end in reverse
// order, as scoped locals do.
ShortLockWait::ShortLockWait(int milliseconds) : saved_(sqlite::Connection::busyWait())
{
    sqlite::Connection::setBusyWait(std::min(milliseconds, saved_));
}

ShortLockWait::~ShortLockWait()
{
    sqlite::Connection::setBusyWait(saved_);
}

namespace {

QString& datasetFileName()
{
    static QString name;
    return name;
}

} // namespace

// Built on the first call and kept until the process ends. It relies on the main catalogue holding
// a table labelled Datasett.
Record& DataLayer::currentDataset()
{
    static Record record(*Catalogue::instance().find(QStringLiteral("Datasett")));
    return record;
}

void DataLayer::setDatasetFileName(const QString& name)
{
    datasetFileName() = name;
}

namespace {

QString inDirectory(const QString& directory, const QString& fileName)
{
    return Record::clipText(directory) + QLatin1Char('/') + fileName;
}

} // namespace

void DataLayer::setDatasetDirectory(const QString& programDirectory)
{
    setDatasetFileName(
        inDirectory(programDirectory, Catalogue::instance().find(QStringLiteral("Datasett"))->fileName));
}

QString DataLayer::databasePath(const QString& directory)
{
    return Storage::databasePath(directory);
}

// The file name is taken from the storage table, since tables kept in one file share its name.
// Moving one of them moves them all.
void DataLayer::setDirectory(TableRef table, const QString& directory)
{
    setFileName(table.id,
                inDirectory(directory, catalogue_.table(catalogue_.table(table.id).storageTable()).fileName));
}

DataLayer::DataLayer(ErrorManager& errors, const Catalogue& catalogue)
    : errors_(errors), catalogue_(catalogue), storage_(std::make_unique<Storage>())
{
    // Names and managers are indexed by table id, so the ids must run from 0 in the order of the
    // catalogue's list.
    names_.resize(catalogue.tables().size());
    for (const TableDef& t : catalogue.tables()) {
        // A layer over another catalogue gets no shared record, even for a table with this label.
        const bool shared = t.label == QLatin1String("Datasett") && &catalogue == &Catalogue::instance();
        files_.push_back(std::make_unique<FileManager>(*this, t, shared ? &currentDataset() : nullptr));
    }
    for (const TableDef& t : catalogue.tables())
        relations_.push_back(std::make_unique<RelationManager>(*this, *files_[size_t(t.id)]));
}

bool DataLayer::transactionOpen() const
{
    return storage_->holdsTransaction();
}

DataLayer::~DataLayer()
{
    // A run still open when its context ends is undone.
    while (!runs_.empty())
        runs_.pop_back();
    // Taken down in reverse order of dependence: relations refer to the file managers, and the
    // runs ended above were begun on the storage, which goes last.
    relations_.clear();
    files_.clear();
    storage_.reset();
}

QString DataLayer::fileName(int table) const
{
    const TableDef& t = catalogue_.table(table);
    const int owner = t.storageTable();
    if (t.sharedName && catalogue_.table(owner).label == QLatin1String("Datasett"))
        return datasetFileName();
    return names_[size_t(owner)];
}

void DataLayer::setFileName(int table, const QString& name)
{
    const int owner = catalogue_.table(table).storageTable();
    // An unchanged name returns early, which keeps the open connection and the generation as they
    // are.
    if (names_[size_t(owner)] == name)
        return;
    names_[size_t(owner)] = name;
    // A new connection serves the new names; files of the old ones close with it.
    if (storage_->depth() == 0 && runs_.empty()) {
        storage_ = std::make_unique<Storage>();
        ++generation_;
    }
}

void DataLayer::Sett_filnavn(const DatasetDirectories& d)
{
    looseNames_.clear();
    for (const FileNameEntry& entry : catalogue_.fileNames()) {
        QString directory;
        switch (entry.directory) {
        case Directory::Data:
            directory = d.data;
            break;
        case Directory::Common:
            directory = d.common;
            break;
        case Directory::Invoice:
            directory = d.invoice;
            break;
        case Directory::Assignment:
            directory = d.assignment;
            break;
        case Directory::Program:
            directory = d.program;
            break;
        case Directory::Odbc:
            // This continues the loop over the entries, not the switch, so an Odbc entry sets no
            // name and adds no loose one.
            continue;
        }
        const QString name = inDirectory(directory, entry.fileName);
        if (entry.table >= 0)
            setFileName(entry.table, name);
        else
            looseNames_ << name;
    }
}

bool DataLayer::beginRun(std::initializer_list<TableRef> tables)
{
    return begin(tables, true);
}

bool DataLayer::beginRead(std::initializer_list<TableRef> tables)
{
    return begin(tables, false);
}

bool DataLayer::beginRelatedRun(std::initializer_list<TableRef> tables)
{
    // Every table is resolved before the transaction begins: a directory
    // cannot be attached to the connection inside one.
    std::vector<TableRef> all;
    // Tables reached from several starting points are taken once, in the order first met: {3, 5}
    // and {5, 7} give 3, 5, 7.
    QSet<int> seen;
    for (TableRef t : tables)
        for (int id : reachableTables(catalogue_, t.id, true, true))
            if (!seen.contains(id)) {
                seen.insert(id);
                all.push_back(TableRef{id});
            }
    return begin(all, true);
}

bool DataLayer::begin(std::initializer_list<TableRef> tables, bool write)
{
    return begin(std::vector<TableRef>(tables), write);
}

bool DataLayer::begin(const std::vector<TableRef>& tables, bool write)
{
    // Cleared first so that runNotBegun speaks of the latest attempt only.
    runRefusal_ = {};
    for (TableRef t : tables)
        if (!file(t).sql(true)) {
            // No run has been pushed when this returns false. The caller must not answer with
            // endRun, which would then end an enclosing run.
            runRefusal_ = file(t).lastError();
            return false;
        }
    try {
        runs_.push_back(std::make_unique<Transaction>(*storage_, write));
    } catch (const sqlite::SqliteError& e) {
        runRefusal_ = FileProblem{
            FileError::TransactionFailed, {}, ErrorManager::reason(e.code()), e.message(), e.code()};
        errors_.report(runRefusal_, file(tables.front()).described());
        return false;
    }
    return true;
}

QString DataLayer::runNotBegun(const QString& locked, const QString& stopped) const
{
    // SQLite keeps the primary code in the low byte of an extended one: SQLITE_BUSY_SNAPSHOT is
    // 517, and 517 & 0xff is 5, SQLITE_BUSY.
    const int primary = runRefusal_.code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return locked;
    if (runRefusal_.reason.isEmpty())
        return stopped + QLatin1Char('.');
    // Both texts go in through one call, so a percent sign followed by a digit in the first is not
    // taken for a placeholder.
    return QStringLiteral("%1: %2.").arg(stopped, runRefusal_.reason);
}

bool DataLayer::endRun(bool keep)
{
    if (runs_.empty())
        return false;
    // The run leaves the stack before it is committed, so it is gone even if the commit fails, and
    // the next endRun concerns the enclosing one. A rollback returns true; false means that no run
    // was open or that the commit failed.
    const std::unique_ptr<Transaction> run = std::move(runs_.back());
    runs_.pop_back();
    if (!keep) {
        run->rollback();
        return true;
    }
    try {
        run->commit();
        return true;
    } catch (const sqlite::SqliteError& e) {
        errors_.report(
            FileProblem{FileError::UpdateFailed, {}, ErrorManager::reason(e.code()), e.message(), e.code()},
            {});
        return false;
    }
}

void DataLayer::beforeWrite(const TableDef& table, WriteKind kind)
{
    // The storage has its turn before the hook, and the hook is called even when the storage is
    // not open.
    if (storage_ && storage_->isOpen())
        storage_->beforeWrite();
    if (writeHook_)
        writeHook_(table, kind);
}

bool DataLayer::firstReadOnlyNotice(const QString& directory)
{
    const QString key = QDir::cleanPath(directory);
    if (readOnlyNoticed_.contains(key))
        return false;
    readOnlyNoticed_.insert(key);
    return true;
}

bool DataLayer::firstOpenFailureNotice(const QString& directory, const QString& reason)
{
    // The reason is part of the key, so a new reason for the same directory is noticed again.
    // Cleaning the path makes data and data/ one directory.
    const QString key = QDir::cleanPath(directory) + QLatin1Char('\n') + reason;
    if (openFailuresNoticed_.contains(key))
        return false;
    openFailuresNoticed_.insert(key);
    return true;
}

} // namespace eira::data
