#include "data/Storage.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

namespace eira::data {

const char* const Storage::kDatabaseFile = "eiravolding.db";

Storage::~Storage()
{
    if (connection_ && depth_ > 0) {
        try {
            connection_->exec(QStringLiteral("ROLLBACK"));
        } catch (const sqlite::SqliteError&) {
        }
    }
    links_.clear();
    statements_.clear();
    tables_.clear();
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

QString Storage::attach(const QString& directory, bool* readOnly)
{
    const QFileInfo dir(directory);
    if (directory.isEmpty() || directory == QLatin1String("/"))
        throw OpenError(QStringLiteral("no directory is set for it"));
    if (!dir.exists() || !dir.isDir())
        throw OpenError(QStringLiteral("the directory %1 does not exist").arg(directory));
    const QString key = dir.canonicalFilePath();
    if (auto it = schemas_.find(key); it != schemas_.end()) {
        *readOnly = it->second;
        return it->first;
    }
    const QString dbPath = databasePath(key);
    const QFileInfo db(dbPath);
    bool ro = false;
    if (db.exists()) {
        ro = !db.isWritable() || !dir.isWritable();
    } else if (!dir.isWritable()) {
        throw OpenError(QStringLiteral("the directory %1 cannot be written to, so its data file cannot be created")
                            .arg(directory));
    }
    const QString schema = connection_ ? QStringLiteral("s%1").arg(schemas_.size()) : QStringLiteral("main");
    try {
        if (!connection_) {
            connection_ = std::make_unique<sqlite::Connection>(dbPath, ro, true);
        } else {
            if (depth_ > 0)
                throw OpenError(QStringLiteral("the directory %1 was not in use when the change began").arg(directory));
            connection_->attach(dbPath, schema, ro, true);
        }
    } catch (const sqlite::SqliteError& e) {
        if (schema == QLatin1String("main"))
            connection_.reset();
        if (e.primaryCode() == SQLITE_NOTADB || e.primaryCode() == SQLITE_CORRUPT)
            throw OpenError(QStringLiteral("%1 is damaged or is not a data file of this program").arg(dbPath));
        throw OpenError(QStringLiteral("%1 (%2)").arg(e.message(), dbPath));
    }
    schemas_.insert(key, {schema, ro});
    *readOnly = ro;
    return schema;
}

Storage::Table& Storage::table(const TableDef& storageTable, const QString& fileName, QString* warning)
{
    if (fileName.size() > kMaxFileName)
        throw OpenError(QStringLiteral("the directory name is too long: file names in it would exceed %1 characters")
                            .arg(kMaxFileName));
    bool readOnly = false;
    const QString schema = attach(directoryOf(fileName), &readOnly);
    const auto id = std::make_pair(schema, storageTable.id);
    if (auto it = tables_.find(id); it != tables_.end())
        return *it->second;

    auto entry = std::make_unique<Table>(Table{TableSql(storageTable, schema), readOnly});
    try {
        sqlite::Statement exists(*connection_, QStringLiteral("SELECT 1 FROM %1.sqlite_schema WHERE type = 'table' "
                                                              "AND name = ?")
                                                   .arg(TableSql::quote(schema)));
        exists.bind(1, storageTable.storageName());
        const bool found = exists.step();
        exists.reset();
        if (!found && readOnly)
            throw OpenError(QStringLiteral("the table is missing and the file is read-only"));
        if (!readOnly) {
            connection_->exec(entry->sql.createSql());
            // Columns that a newer program added to the layout are added to older files.
            sqlite::Statement info(*connection_, QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"));
            info.bind(1, storageTable.storageName());
            info.bind(2, schema);
            QSet<QString> have;
            while (info.step())
                have.insert(info.column(0).toString());
            info.reset();
            const QStringList columns = entry->sql.columnNames();
            for (int slot = 0; slot < columns.size(); ++slot) {
                if (!have.contains(columns[slot]))
                    connection_->exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                          .arg(entry->sql.qualified(), entry->sql.columnDefinition(slot)));
            }
            for (const QString& index : entry->sql.indexSql())
                connection_->exec(index);
        }
    } catch (const sqlite::SqliteError& e) {
        throw OpenError(e.message());
    }
    if (readOnly && warning)
        *warning = databasePath(directoryOf(fileName));
    auto& stored = *entry;
    tables_.emplace(id, std::move(entry));
    return stored;
}

sqlite::Statement& Storage::prepare(const QString& sql)
{
    auto it = statements_.find(sql);
    if (it == statements_.end())
        it = statements_.insert(sql, std::make_shared<sqlite::Statement>(*connection_, sql));
    return **it;
}

void Storage::begin(bool write)
{
    if (depth_ == 0)
        connection_->exec(write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN DEFERRED"));
    else
        connection_->exec(QStringLiteral("SAVEPOINT level%1").arg(depth_));
    ++depth_;
}

void Storage::commit()
{
    --depth_;
    if (depth_ == 0) {
        try {
            connection_->exec(QStringLiteral("COMMIT"));
        } catch (const sqlite::SqliteError&) {
            // A commit that fails (a reader holding the file, say) leaves the
            // transaction open: undo it, so that the run is lost as a whole and
            // the next one can begin.
            try {
                connection_->exec(QStringLiteral("ROLLBACK"));
            } catch (const sqlite::SqliteError&) {
            }
            throw;
        }
    } else
        connection_->exec(QStringLiteral("RELEASE level%1").arg(depth_));
}

void Storage::rollback()
{
    --depth_;
    if (depth_ == 0) {
        connection_->exec(QStringLiteral("ROLLBACK"));
    } else {
        connection_->exec(QStringLiteral("ROLLBACK TO level%1").arg(depth_));
        connection_->exec(QStringLiteral("RELEASE level%1").arg(depth_));
    }
}

} // namespace eira::data
