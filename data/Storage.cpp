#include "data/Storage.h"

#include "data/ErrorManager.h"
#include "data/sqlite/OwnWrites.h"
#include "platform/core/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

namespace eira::data {

const char* const Storage::kDatabaseFile = "eiravolding.db";

Storage::~Storage()
{
    abandon();
    links_.clear();
    spares_.clear();
    statements_.clear();
    byFileName_.clear();
    tables_.clear();
    for (const LookedAt& file : files_)
        if (file.held >= 0)
            ::close(file.held);
}

QString Storage::directoryOf(const QString& fileName)
{
    QString path = fileName;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

QString Storage::databasePath(const QString& directory)
{
    return QDir(directory).filePath(QString::fromLatin1(kDatabaseFile));
}

namespace {

// The data files this process has made and not yet written a table into: a new file stays empty until its
// first table is written, and another context of this process (or a second try after a failed first table)
// must not take it for a file that was cut to nothing. Once a table is in it, empty is cut again.
QSet<QString>& madeHere()
{
    static QSet<QString> paths;
    return paths;
}

std::mutex& madeHereLock()
{
    static std::mutex lock;
    return lock;
}

bool wasMadeHere(const QString& path)
{
    const std::lock_guard<std::mutex> hold(madeHereLock());
    return madeHere().contains(path);
}

void noteMadeHere(const QString& path)
{
    const std::lock_guard<std::mutex> hold(madeHereLock());
    madeHere().insert(path);
}

void forgetMadeHere(const QString& path)
{
    const std::lock_guard<std::mutex> hold(madeHereLock());
    madeHere().remove(path);
}

// Whether the user may search the directory, that is reach the files in it by their names.
bool searchable(const QString& directory)
{
    return ::access(QFile::encodeName(directory).constData(), X_OK) == 0;
}

} // namespace

QString Storage::attach(const QString& directory, bool* readOnly)
{
    if (directory.isEmpty() || directory == QLatin1String("/"))
        throw OpenError(QStringLiteral("ingen katalog er valgt for registeret"));
    const QString shown = QDir::toNativeSeparators(directory);
    struct stat dirStat {};
    if (::stat(QFile::encodeName(directory).constData(), &dirStat) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            throw OpenError(QStringLiteral("katalogen %1 finnes ikke").arg(shown));
        if (error == EACCES)
            throw OpenError(QStringLiteral("du har ikke tilgang til katalogen %1").arg(shown), {}, false,
                            SQLITE_PERM);
        throw OpenError(QStringLiteral("katalogen %1: %2").arg(shown, platform::SystemError::text(error)));
    }
    if (!S_ISDIR(dirStat.st_mode))
        throw OpenError(QStringLiteral("katalogen %1 finnes ikke").arg(shown));
    // A directory that may be read but not searched lists its files and opens none of them: its data file
    // is there, and must not be told as missing.
    if (!searchable(directory))
        throw OpenError(QStringLiteral("du har ikke tilgang til katalogen %1").arg(shown), {}, false,
                        SQLITE_PERM);
    const QFileInfo dir(directory);
    const QString key = dir.canonicalFilePath();
    if (auto it = schemas_.find(key); it != schemas_.end()) {
        *readOnly = it->second;
        return it->first;
    }
    const QString dbPath = databasePath(key);
    struct stat dbStat {};
    bool exists = true;
    if (::stat(QFile::encodeName(dbPath).constData(), &dbStat) != 0) {
        const int error = errno;
        if (error != ENOENT)
            throw OpenError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(dbPath),
                                                         platform::SystemError::text(error)));
        exists = false;
    }
    bool ro = false;
    if (exists) {
        // A file cut to nothing (a full disk, a copy that failed) holds none of the data it held: opened, the
        // engine would make it a new, empty dataset in its place and every run would go on as if all were
        // well.
        if (S_ISREG(dbStat.st_mode) && dbStat.st_size == 0 && !wasMadeHere(dbPath))
            throw OpenError(
                QStringLiteral("%1: fila er tom. Den er skadet eller avkortet, og tas ikke i bruk "
                               "som et nytt datasett")
                    .arg(QDir::toNativeSeparators(dbPath)),
                {}, false, SQLITE_NOTADB);
        ro = !QFileInfo(dbPath).isWritable() || !dir.isWritable();
    } else if (!dir.isWritable()) {
        throw OpenError(
            QStringLiteral("katalogen %1 er skrivebeskyttet, så datafila kan ikke opprettes").arg(shown));
    }
    const QString schema = connection_ ? QStringLiteral("s%1").arg(schemas_.size()) : QStringLiteral("main");
    // Only a file that is not there is made; one that is there is opened as it is.
    const bool create = !exists;
    if (create)
        noteMadeHere(dbPath);
    // As the file stands before the engine reads any of it: whatever it reads after is at least as new.
    LookedAt looked;
    looked.schema = schema;
    looked.path = QFile::encodeName(dbPath);
    looked.readOnly = ro;
    if (!ro)
        looked.stamp = stampOf(looked);
    try {
        if (!connection_) {
            connection_ = std::make_unique<sqlite::Connection>(dbPath, ro, create);
            connection_->setCommittedAlone([this] { lookAfterCommit(); });
        } else {
            if (depth_ > 0)
                throw OpenError(
                    QStringLiteral("katalogen %1 var ikke i bruk da endringen begynte").arg(shown));
            connection_->attach(dbPath, schema, ro, create);
        }
    } catch (const sqlite::SqliteError& e) {
        if (schema == QLatin1String("main"))
            connection_.reset();
        // A writer that died mid-change leaves a journal that only a station
        // allowed to write can play back; this one can only say so.
        const int code = ro && e.primaryCode() == SQLITE_READONLY ? SQLITE_READONLY_ROLLBACK : e.code();
        throw OpenError(
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(dbPath), ErrorManager::reason(code)),
            e.message(), false, code);
    }
    schemas_.insert(key, {schema, ro});
    if (!ro) {
        // Held as the engine opened it, by a descriptor that neither reads nor locks (and whose close lets go
        // of none of the engine's locks): what is written into that file is what the engine reads, whatever
        // is put at its name since. Looked at through it, the file costs less to look at than by its name.
        looked.held = ::open(looked.path.constData(), O_PATH | O_CLOEXEC);
        // Another file put at its name as the engine opened it: read afresh at the first write.
        if (const std::optional<FileStamp> held = stampOf(looked); !held || !looked.stamp ||
                                                                   held->device != looked.stamp->device ||
                                                                   held->inode != looked.stamp->inode)
            looked.stamp.reset();
    }
    files_.push_back(std::move(looked));
    *readOnly = ro;
    return schema;
}

Storage::Table& Storage::table(const TableDef& storageTable, const QString& fileName)
{
    if (fileName.size() > kMaxFileName)
        throw OpenError(
            QStringLiteral("katalognavnet er for langt: filnavnene i katalogen blir lengre enn %1 tegn")
                .arg(kMaxFileName));
    if (auto it = byFileName_.find({fileName, storageTable.id}); it != byFileName_.end())
        return *it->second;
    bool readOnly = false;
    const QString schema = attach(directoryOf(fileName), &readOnly);
    const auto id = std::make_pair(schema, storageTable.id);
    if (auto it = tables_.find(id); it != tables_.end()) {
        byFileName_.emplace(std::make_pair(fileName, storageTable.id), it->second.get());
        return *it->second;
    }

    auto entry = std::make_unique<Table>(Table{TableSql(storageTable, schema), readOnly});
    try {
        sqlite::Statement exists(*connection_,
                                 QStringLiteral("SELECT 1 FROM %1.sqlite_schema WHERE type = 'table' "
                                                "AND name = ?")
                                     .arg(TableSql::quote(schema)));
        exists.bind(1, storageTable.storageName());
        const bool found = exists.step();
        exists.reset();
        if (!found && readOnly)
            throw OpenError(QStringLiteral("registeret finnes ikke i fila, og fila er skrivebeskyttet"), {},
                            true);
        // A table new to the file is made whole in one transaction: its table, indexes, text index and
        // triggers reach the disk in one commit, not each statement in a commit of its own with its waits
        // for the disk, which made the first opening of a window on a new dataset take seconds.
        const bool making = !found;
        if (making)
            begin(true);
        try {
            makeTable(*entry, storageTable, schema, readOnly);
            if (making) {
                commit();
                forgetMadeHere(databasePath(QFileInfo(directoryOf(fileName)).canonicalFilePath()));
            }
        } catch (...) {
            if (making)
                rollback();
            throw;
        }
    } catch (const sqlite::SqliteError& e) {
        throw OpenError(ErrorManager::reason(e.code()), e.message(), false, e.code());
    }
    auto& stored = *entry;
    tables_.emplace(id, std::move(entry));
    sqlite::noteVersioned(storageTable.storageName());
    byFileName_.emplace(std::make_pair(fileName, storageTable.id), &stored);
    return stored;
}

void Storage::makeTable(Table& entry, const data::TableDef& storageTable, const QString& schema,
                        bool readOnly)
{
    if (!readOnly) {
        connection_->exec(entry.sql.createSql());
        // Columns that a newer program added to the layout are added to older files.
        sqlite::Statement info(*connection_, QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"));
        info.bind(1, storageTable.storageName());
        info.bind(2, schema);
        QSet<QString> have;
        while (info.step())
            have.insert(info.column(0).toString());
        info.reset();
        const QStringList columns = entry.sql.columnNames();
        for (int slot = 0; slot < columns.size(); ++slot) {
            if (!have.contains(columns[slot]))
                connection_->exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                      .arg(entry.sql.qualified(), entry.sql.columnDefinition(slot)));
        }
        for (const QString& index : entry.sql.indexSql())
            connection_->exec(index);
    }
    if (entry.sql.textIndexed())
        openTextIndex(entry.sql, schema, readOnly);
}

bool Storage::holdsAll(const QString& qualifiedSchema, const QStringList& names)
{
    QStringList marks(names.size(), QStringLiteral("?"));
    sqlite::Statement have(*connection_,
                           QStringLiteral("SELECT count(*) FROM %1.sqlite_schema WHERE name IN (%2)")
                               .arg(qualifiedSchema, marks.join(QStringLiteral(", "))));
    for (int i = 0; i < names.size(); ++i)
        have.bind(i + 1, names[i]);
    const bool whole = have.step() && have.columnInt(0) == names.size();
    have.reset();
    return whole;
}

void Storage::openTextIndex(TableSql& sql, const QString& schema, bool readOnly)
{
    const QString name = sql.textIndexName();
    const QString qualifiedSchema = TableSql::quote(schema);
    const QStringList parts = QStringList{name} + sql.textTriggerNames();
    const auto current = [&] { return holdsAll(qualifiedSchema, parts); };
    if (current())
        return;
    if (readOnly) {
        // A file from before the index, or from a program that laid the texts out otherwise: the filter
        // reads every row.
        sql.dropTextIndex();
        return;
    }
    // Made afresh and filled under the write lock, so that two stations opening such a file at once do
    // not both fill it, and nobody writes a row between the fill and the triggers.
    begin(true);
    try {
        if (!current()) {
            sqlite::Statement old(*connection_,
                                  QStringLiteral("SELECT name FROM %1.sqlite_schema WHERE type = 'trigger' "
                                                 "AND tbl_name = ? AND substr(name, 1, ?) = ?")
                                      .arg(qualifiedSchema));
            old.bind(1, sql.table().storageName());
            old.bind(2, int(name.size() + 1));
            old.bind(3, name + QLatin1Char('_'));
            QStringList triggers;
            while (old.step())
                triggers << old.column(0).toString();
            old.reset();
            for (const QString& trigger : triggers)
                connection_->exec(
                    QStringLiteral("DROP TRIGGER %1.%2").arg(qualifiedSchema, TableSql::quote(trigger)));
            connection_->exec(
                QStringLiteral("DROP TABLE IF EXISTS %1.%2").arg(qualifiedSchema, TableSql::quote(name)));
            for (const QString& statement : sql.textIndexSql())
                connection_->exec(statement);
            connection_->exec(sql.textFillSql());
        }
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}

// The name under which a connection of the program tests a row id against the rows a search found.
const char* const kMatched = "eira_treff";
// A text found in fewer than one row in this many is rare: see Matched::keep().
constexpr qint64 kFewShare = 8;
// The rows of the index's texts looked at to tell a common text, and the share of them (three in four)
// that must hold it.
constexpr qint64 kSampleRows = 256;
constexpr qint64 kCommonShare = 4;

bool Storage::Matched::keep(const std::vector<qint64>& found, qint64 rows)
{
    bits.clear();
    // A test of every row costs a reading of the whole table; the rows of a rare text are fetched by their
    // ids far quicker, and so each statement searches the index itself for them, which for so few rows
    // costs little. The bits of the others cost no more than the ids would.
    if (found.empty() || qint64(found.size()) * kFewShare < rows)
        return false;
    const auto [low, high] = std::minmax_element(found.begin(), found.end());
    const quint64 span = quint64(*high) - quint64(*low);
    if (span / 64 >= found.size())
        return false;
    first = *low;
    bits.assign(size_t(span / 64 + 1), 0);
    for (qint64 id : found) {
        const quint64 at = quint64(id) - quint64(first);
        bits[size_t(at / 64)] |= quint64(1) << (at % 64);
    }
    return true;
}

bool Storage::Matched::holds(qint64 id) const
{
    const quint64 at = quint64(id) - quint64(first);
    return id >= first && at / 64 < bits.size() && (bits[size_t(at / 64)] >> (at % 64) & 1) != 0;
}

void Storage::matchedFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const auto* storage = static_cast<const Storage*>(sqlite3_user_data(context));
    const qint64 at = argc == 2 ? sqlite3_value_int64(argv[0]) : -1;
    if (at < 0 || size_t(at) >= storage->matched_.size()) {
        sqlite3_result_error(context, "eira_treff: no such search", -1);
        return;
    }
    sqlite3_result_int(context, storage->matched_[size_t(at)].holds(sqlite3_value_int64(argv[1])) ? 1 : 0);
}

qint64 Storage::askVersion(const QString& schema)
{
    sqlite::Statement& asked = prepare(QStringLiteral("PRAGMA %1.data_version").arg(TableSql::quote(schema)));
    const bool read = asked.step();
    const qint64 version = read ? asked.columnInt(0) : -1;
    asked.reset();
    // Read just now, the engine's count is the version's but for this connection's own commits, which the
    // version leaves out: the difference holds until the connection commits again.
    unsigned int count = 0;
    if (read && sqlite3_file_control(connection_->handle(), schema.toUtf8().constData(),
                                     SQLITE_FCNTL_DATA_VERSION, &count) == SQLITE_OK)
        versionOffsets_.insert(schema, {quint32(version) - count, connection_->commitsMade()});
    return version;
}

QString Storage::databaseFile(const QString& schema) const
{
    const char* name =
        connection_ ? sqlite3_db_filename(connection_->handle(), schema.toUtf8().constData()) : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}

qint64 Storage::fileVersion(const QString& schema)
{
    if (looking_ > 0)
        if (const auto asked = looked_.constFind(schema); asked != looked_.cend())
            return *asked;
    try {
        const qint64 version = askVersion(schema);
        if (looking_ > 0)
            looked_.insert(schema, version);
        return version;
    } catch (const std::exception&) {
        return -1;
    }
}

std::optional<qint64> Storage::fileVersionAsLastRead(const QString& schema)
{
    const auto measured = versionOffsets_.constFind(schema);
    if (!connection_ || measured == versionOffsets_.cend() || measured->commits != connection_->commitsMade())
        return std::nullopt;
    unsigned int count = 0;
    if (sqlite3_file_control(connection_->handle(), schema.toUtf8().constData(), SQLITE_FCNTL_DATA_VERSION,
                             &count) != SQLITE_OK)
        return std::nullopt;
    return qint64(qint32(quint32(count) + measured->offset)); // as the version is told, a signed count
}

QString Storage::matchedRows(const TableSql& sql, const QString& query, const QStringList& phrases,
                             bool fieldsAlone)
{
    if (matchedFailed_ || depth_ != 0 || connection_->inTransaction())
        return {};
    try {
        const QString slotName = sql.qualified() + (fieldsAlone ? QStringLiteral("|fields") : QString());
        auto slot = matchedAt_.find(slotName);
        if (slot == matchedAt_.end()) {
            // Made once a connection: the function reads this storage's searches, and lives as long.
            if (matched_.empty() &&
                sqlite3_create_function_v2(connection_->handle(), kMatched, 2, SQLITE_UTF8, this,
                                           matchedFunction, nullptr, nullptr, nullptr) != SQLITE_OK)
                throw sqlite::SqliteError(sqlite3_extended_errcode(connection_->handle()),
                                          QString::fromUtf8(sqlite3_errmsg(connection_->handle())));
            slot = matchedAt_.emplace(slotName, matched_.size()).first;
            matched_.emplace_back();
        }
        const QString condition =
            QStringLiteral("%1(%2, _rid)").arg(QLatin1String(kMatched)).arg(slot->second);
        // Another station's commit changes the file's version; this connection's own writes its count of
        // changes. The version is asked of the file itself, not as of a look: the rows found must be those of
        // the file as it is read.
        const qint64 fileVersion = askVersion(sql.schema());
        Matched& kept = matched_[slot->second];
        const qint64 changes = sqlite3_total_changes64(connection_->handle());
        if (kept.query == query && kept.fileVersion == fileVersion && kept.changes == changes)
            return kept.few ? QString() : condition;
        kept = Matched();
        // The index's search compares the places of every part of the text in every row that holds them
        // all: for a text in most rows a reading of the index's own texts, which it keeps in a table of
        // its own, finds the same rows in half the time. A look at its first rows tells which it is.
        const QString texts = QStringLiteral("%1.%2").arg(TableSql::quote(sql.schema()),
                                                          TableSql::quote(sql.textIndexName() + "_content"));
        // The fields' texts are its first column, the memos' its second; each phrase of the query is found in
        // either, as the index finds it.
        QStringList holds;
        for (qsizetype i = 1; i <= phrases.size(); ++i)
            holds << (fieldsAlone ? QStringLiteral("instr(c0, ?%1) > 0")
                                  : QStringLiteral("(instr(c0, ?%1) > 0 OR instr(c1, ?%1) > 0)"))
                         .arg(i);
        const QString holdsAll = holds.join(QStringLiteral(" AND "));
        sqlite::Statement& sample = prepare(
            QStringLiteral("SELECT count(*), coalesce(sum(%1), 0) FROM (SELECT c0, c1 FROM %2 LIMIT %3)")
                .arg(holdsAll, texts)
                .arg(kSampleRows));
        for (qsizetype i = 0; i < phrases.size(); ++i)
            sample.bind(int(i) + 1, phrases[i]);
        const bool sampled = sample.step();
        const bool common = sampled && sample.columnInt(0) == kSampleRows &&
                            sample.columnInt(1) * kCommonShare >= (kCommonShare - 1) * kSampleRows;
        sample.reset();
        sqlite::Statement& search =
            common ? prepare(QStringLiteral("SELECT id FROM %1 WHERE %2").arg(texts, holdsAll))
                   : prepare(QStringLiteral("SELECT rowid FROM %1.%2 WHERE %2 MATCH ?")
                                 .arg(TableSql::quote(sql.schema()), TableSql::quote(sql.textIndexName())));
        if (common) {
            for (qsizetype i = 0; i < phrases.size(); ++i)
                search.bind(int(i) + 1, phrases[i]);
        } else {
            search.bind(1, query);
        }
        std::vector<qint64> found;
        try {
            while (search.step())
                found.push_back(search.columnInt(0));
        } catch (...) {
            search.reset();
            throw;
        }
        search.reset();
        sqlite::Statement& last = prepare(QStringLiteral("SELECT max(_rid) FROM %1").arg(sql.qualified()));
        const qint64 rows = last.step() ? last.columnInt(0) : 0;
        last.reset();
        kept.few = !kept.keep(found, rows);
        kept.query = query;
        kept.fileVersion = fileVersion;
        kept.changes = changes;
        return kept.few ? QString() : condition;
    } catch (const sqlite::SqliteError&) {
        // A connection that cannot keep the rows searches the index in each statement, as before.
        matchedFailed_ = true;
        matched_.clear();
        matchedAt_.clear();
        return {};
    }
}

sqlite::Statement& Storage::prepare(const QString& sql)
{
    auto it = statements_.find(sql);
    if (it == statements_.end())
        it = statements_.insert(sql, std::make_shared<sqlite::Statement>(*connection_, sql));
    if (!sqlite3_stmt_busy((*it)->handle()))
        return **it;
    // A set read steps its one statement while its visit reads on: a read of the same text inside the
    // visit (the same set of another range, say) gets one of its own, and the outer read goes on where it
    // stands. There are as many as reads of one text are nested, each reset when its read is done.
    std::vector<std::shared_ptr<sqlite::Statement>>& spares = spares_[sql];
    for (const std::shared_ptr<sqlite::Statement>& spare : spares)
        if (!sqlite3_stmt_busy(spare->handle()))
            return *spare;
    spares.push_back(std::make_shared<sqlite::Statement>(*connection_, sql));
    return *spares.back();
}

void Storage::begin(bool write)
{
    if (depth_ == 0) {
        if (write)
            lookAtFiles();
        else // one that comes to write commits what no look went before
            lookedAtCommits_.reset();
        connection_->exec(write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN DEFERRED"));
        ++epoch_;
    } else {
        connection_->exec(QStringLiteral("SAVEPOINT level%1").arg(depth_));
    }
    ++depth_;
    // A cascade writes other tables before the table it was asked of.
    if (write && depth_ == 1)
        keepOrdersWritable();
}

std::optional<Storage::FileStamp> Storage::stampOf(const LookedAt& file)
{
    struct stat st {};
    if ((file.held >= 0 ? ::fstat(file.held, &st) : ::stat(file.path.constData(), &st)) != 0)
        return std::nullopt;
    const auto nanoseconds = [](const timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return FileStamp{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), nanoseconds(st.st_mtim),
                     nanoseconds(st.st_ctim)};
}

void Storage::lookAtFiles()
{
    // The engine keeps the pages it read while the file's count of commits stays where it was. A copy of the
    // file put back since, and written on as often as the pages kept had seen, holds that count too: a write
    // goes by the file itself, never by rows it held before. A copy written into the file leaves it with
    // other times of change than this connection last saw (one put at its name as a new file leaves the
    // engine's file as it was, and the engine refuses writes to it): only then are its pages read afresh.
    // Another station's commit moves the times too, and costs the pages of its file here as it does in the
    // engine anyway. A file this station may only read it never writes.
    for (LookedAt& file : files_) {
        if (file.readOnly)
            continue;
        const std::optional<FileStamp> now = stampOf(file);
        if (now && file.stamp && *now == *file.stamp)
            continue;
        file.ordersWritable = false;
        forgetPages(file.schema);
        // Pages a read still holds stay: the file is read afresh at the next write again.
        if (sqlite3_txn_state(connection_->handle(), file.schema.toUtf8().constData()) == SQLITE_TXN_NONE)
            file.stamp = now;
        else
            file.stamp.reset();
    }
    lookedAtCommits_ = connection_->commitsMade();
}

void Storage::forgetPages(const QString& schema)
{
    // The file's cache shrunk to nothing and let grow again: its unused pages go, those of the other files
    // stay. Unlike the engine's reset of a file's cache, this leaves the file's version where it was: it says
    // nothing of another station's commit.
    const QString quoted = TableSql::quote(schema);
    try {
        connection_->exec(QStringLiteral("PRAGMA %1.cache_size=0").arg(quoted));
        connection_->exec(
            QStringLiteral("PRAGMA %1.cache_size=-%2").arg(quoted).arg(sqlite::Connection::kCacheKilobytes));
    } catch (const sqlite::SqliteError&) {
        // The file's schema could not be read: every unused page of the connection goes instead.
        sqlite3_db_release_memory(connection_->handle());
    }
}

void Storage::lookAfterCommit()
{
    // Only a commit that the look went just before: after any other, a file that changed under this station
    // since it last looked would be taken as its own write. The next look then reads afresh what it changed.
    const bool lookedBefore = lookedAtCommits_ && connection_->commitsMade() == *lookedAtCommits_ + 1;
    lookedAtCommits_.reset();
    if (!lookedBefore)
        return;
    for (LookedAt& file : files_)
        if (!file.readOnly && file.stamp)
            file.stamp = stampOf(file);
}

void Storage::beforeWrite()
{
    if (!holdsTransaction())
        lookAtFiles();
    keepOrdersWritable();
}

void Storage::commit()
{
    if (depth_ <= 0)
        throw sqlite::SqliteError(SQLITE_MISUSE, QStringLiteral("commit without a transaction"));
    try {
        // COMMIT waits for other stations' readers through the busy handler,
        // for the whole busy wait, before it gives up. SQLite would then keep
        // the transaction open for another try; no caller makes one, and an
        // open transaction would hide every later write from the disk and
        // lock the other stations out, so it is undone at once.
        if (depth_ == 1) {
            connection_->exec(QStringLiteral("COMMIT"));
            lookAfterCommit();
        } else {
            connection_->exec(QStringLiteral("RELEASE level%1").arg(depth_ - 1));
        }
    } catch (const sqlite::SqliteError&) {
        abandon();
        throw;
    }
    --depth_;
    if (depth_ == 0) {
        for (const OwnWrite& w : std::exchange(pending_, {}))
            keep(w);
    } else {
        for (OwnWrite& w : pending_)
            w.depth = std::min(w.depth, depth_);
    }
}

void Storage::rollback() noexcept
{
    if (depth_ <= 0)
        return;
    if (depth_ == 1) {
        abandon();
        return;
    }
    try {
        connection_->exec(QStringLiteral("ROLLBACK TO level%1").arg(depth_ - 1));
        connection_->exec(QStringLiteral("RELEASE level%1").arg(depth_ - 1));
        std::erase_if(pending_, [this](const OwnWrite& w) { return w.depth >= depth_; });
        --depth_;
    } catch (const sqlite::SqliteError&) {
        abandon();
    }
}

void Storage::abandon() noexcept
{
    depth_ = 0;
    pending_.clear();
    // What was mended is undone with the rest.
    keptOrdersChecked_.clear();
    for (LookedAt& file : files_)
        file.ordersWritable = false;
    if (!connection_ || !connection_->inTransaction())
        return;
    try {
        connection_->exec(QStringLiteral("ROLLBACK"));
    } catch (const sqlite::SqliteError&) {
        // A rollback fails only while a statement still runs; none does here.
    }
}

quint64 Storage::follow(const TableSql* table, qint64 position, qint64 version)
{
    // Unique across connections, so that a follow of an older connection is never taken for a newer one's.
    static quint64 last = 0;
    followed_.push_back({++last, table, position, {version}});
    return last;
}

void Storage::unfollow(quint64 id)
{
    std::erase_if(followed_, [id](const Followed& f) { return f.id == id; });
}

std::optional<qint64> Storage::ownVersion(quint64 id) const
{
    if (const std::vector<qint64>* own = ownVersions(id))
        return own->back();
    return std::nullopt;
}

const std::vector<qint64>* Storage::ownVersions(quint64 id) const
{
    for (const Followed& f : followed_)
        if (f.id == id)
            return &f.own;
    return nullptr;
}

void Storage::wrote(const TableSql* table, qint64 position, qint64 from, qint64 to)
{
    // Only followed rows are remembered: a run over thousands of rows leaves nothing behind.
    if (std::none_of(followed_.begin(), followed_.end(),
                     [&](const Followed& f) { return f.table == table && f.position == position; }))
        return;
    const OwnWrite write{depth_, table, position, from, to};
    if (depth_ == 0)
        keep(write);
    else
        pending_.push_back(write);
}

void Storage::keep(const OwnWrite& write)
{
    // A change of another station in between breaks the chain: the versions after it are not all own.
    for (Followed& f : followed_)
        if (f.table == write.table && f.position == write.position && f.own.back() == write.from)
            f.own.push_back(write.to);
}

bool Storage::holdsTransaction() const
{
    return connection_ && (depth_ != 0 || connection_->inTransaction() || connection_->readingStatement());
}

} // namespace eira::data
