#pragma once

#include "data/ErrorManager.h"
#include "data/FileManager.h"
#include "data/RelationManager.h"
#include "data/catalogue/Catalogue.h"

#include <QSet>

#include <functional>
#include <memory>
#include <vector>

namespace eira::data {

class Storage;
class Transaction;

enum class WriteKind { Insert, Update, Delete };

// The directories of the current dataset, as the dataset record holds them,
// and the program directory.
struct DatasetDirectories {
    QString data;
    QString common;
    QString invoice;
    QString assignment;
    QString program;
};

// While it lives, the connections opened wait at most this long for another
// station's lock, before a read or write is refused; the wait as it was comes
// back when it ends. For a question that must not hold the user up, asked of
// a data layer made inside it.
class ShortLockWait {
public:
    explicit ShortLockWait(int milliseconds);
    ~ShortLockWait();
    ShortLockWait(const ShortLockWait&) = delete;
    ShortLockWait& operator=(const ShortLockWait&) = delete;

private:
    int saved_;
};

// Everything one procedure context owns of the data: its file names, its
// connection, and a file manager and a relation manager for every table.
class DataLayer {
public:
    explicit DataLayer(ErrorManager& errors = ErrorManager::instance(),
                       const Catalogue& catalogue = Catalogue::instance());
    ~DataLayer();
    DataLayer(const DataLayer&) = delete;
    DataLayer& operator=(const DataLayer&) = delete;

    const Catalogue& catalogue() const { return catalogue_; }
    ErrorManager& errors() { return errors_; }
    // Counts the connections this context has had, so that cached tables can tell a new one.
    int storageGeneration() const { return generation_; }
    // Counts the reads this context's storage has refused (a file that would not open, a read that
    // failed): an output made of many reads (a report's feed, a workbook's rows) that saw this change
    // while it was made is not the data, and is thrown away rather than shown or written.
    quint64 refusedReads() const { return refusedReads_; }

    // Sets this context's file names from the dataset's directories. Names
    // that change close the files of the names they replace.
    void Sett_filnavn(const DatasetDirectories& directories);
    QString fileName(int table) const;
    void setFileName(int table, const QString& name);
    // Puts a table's file in a directory, under the file name the catalogue gives it.
    void setDirectory(TableRef table, const QString& directory);
    // The names set for files that no table uses, in order.
    QStringList looseFileNames() const { return looseNames_; }

    FileManager& file(TableRef table) { return *files_[size_t(table.id)]; }
    RelationManager& relation(TableRef table) { return *relations_[size_t(table.id)]; }
    Record& record(TableRef table) { return file(table).record(); }

    // A run that writes many records in one transaction, as one lock of its
    // tables. A failure is reported; endRun(true) gives false when the run's
    // writes could not be kept, and then none of them is.
    bool beginRun(std::initializer_list<TableRef> tables);
    // What a run that could not begin says at its end, after the box that told why: `locked` when
    // another station held the tables, else that it `stopped` and the cause the box gave.
    QString runNotBegun(const QString& locked, const QString& stopped) const;
    // A run over the tables and every table their relations may carry a
    // change or a delete to, so that a write through a relation manager and
    // what goes with it are one transaction.
    bool beginRelatedRun(std::initializer_list<TableRef> tables);
    bool endRun(bool keep);

    // Whether this context's connection holds a transaction or a lock. No
    // public operation returns with one: it would lock every other station out.
    bool transactionOpen() const;

    // True the first time this context asks for a directory, so that a
    // directory it may only read is named once, not once for every table in it.
    bool firstReadOnlyNotice(const QString& directory);
    // True the first time this context meets that reason for not opening a
    // table of the directory, so that a file lacking many tables (made by an
    // older program, and not writable to add them) is told about once.
    bool firstOpenFailureNotice(const QString& directory, const QString& reason);
    // Many reads as one: they see one state of the tables and take the files'
    // lock once rather than once a statement. Ended by endRun().
    bool beginRead(std::initializer_list<TableRef> tables);

    // Called before every record write; a hook that throws fails the write.
    using WriteHook = std::function<void(const TableDef&, WriteKind)>;
    void setWriteHook(WriteHook hook) { writeHook_ = std::move(hook); }
    bool hasWriteHook() const { return bool(writeHook_); }
    void beforeWrite(const TableDef& table, WriteKind kind);

    // The dataset table's record and file name are one for the whole process.
    static Record& currentDataset();
    static void setDatasetFileName(const QString& name);
    // The dataset table's file lies in the program directory.
    static void setDatasetDirectory(const QString& programDirectory);
    // The file that holds the tables of a directory: a caller that must not create one checks it first.
    static QString databasePath(const QString& directory);

private:
    // The connection stays inside the data layer: windows and computations reach the tables only
    // through file and relation managers, never by SQL of their own.
    friend class FileManager;
    friend class NewRows;
    friend class RelationManager;
    friend struct StorageAccess;
    Storage& storage() { return *storage_; }

    bool begin(std::initializer_list<TableRef> tables, bool write);
    bool begin(const std::vector<TableRef>& tables, bool write);

    ErrorManager& errors_;
    const Catalogue& catalogue_;
    std::unique_ptr<Storage> storage_;
    std::vector<QString> names_;
    QStringList looseNames_;
    std::vector<std::unique_ptr<FileManager>> files_;
    std::vector<std::unique_ptr<RelationManager>> relations_;
    WriteHook writeHook_;
    int generation_ = 0;
    quint64 refusedReads_ = 0;
    FileProblem runRefusal_; // why the last run or read could not begin
    QSet<QString> readOnlyNoticed_;
    QSet<QString> openFailuresNoticed_;
    std::vector<std::unique_ptr<Transaction>> runs_;
};

} // namespace eira::data
