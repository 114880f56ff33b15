#include "data/FileManager.h"

#include "data/DataLayer.h"
#include "data/ErrorManager.h"
#include "data/KeptChanges.h"
#include "data/KeptOrder.h"
#include "data/RelationManager.h"
#include "data/RowVersion.h"
#include "data/Storage.h"
#include "data/StorageAccess.h"
#include "data/Transaction.h"
#include "data/sqlite/Collation.h"
#include "data/sqlite/OwnWrites.h"

#include <sqlite3.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>

namespace eira::data {

namespace {

constexpr int kReadAhead = 32;

bool isUniqueViolation(const sqlite::SqliteError& e)
{
    return e.code() == SQLITE_CONSTRAINT_UNIQUE || e.code() == SQLITE_CONSTRAINT_PRIMARYKEY;
}

// Binds a record's slot as the QVariant it gives would be bound, without making that QVariant where the
// slot holds a number or a text of its own: a run writes hundreds of thousands of rows.
void bindSlot(sqlite::Statement& st, int index, const RecordSlot& slot, const char* row)
{
    switch (slot.kind()) {
    case RecordSlot::Kind::Whole:
    case RecordSlot::Kind::Decimal: // its whole units, as the column holds them
        st.bindWhole(index, slot.whole());
        return;
    case RecordSlot::Kind::Real:
        st.bindReal(index, slot.real());
        return;
    case RecordSlot::Kind::Text:
        st.bindText(index, slot.heldText());
        return;
    case RecordSlot::Kind::RowText: {
        // As read: the bytes go back as they came, with no text made from them between.
        const std::string_view bytes = slot.rowBytes(row);
        st.bindUtf8(index, bytes.data(), qsizetype(bytes.size()));
        return;
    }
    default:
        st.bind(index, slot.toVariant(row));
        return;
    }
}

// What a stored value of the field is.
StoredAs storedAs(const FieldDef& f)
{
    return {f.type, f.places, f.textWidth()};
}

} // namespace

FileManager::FileManager(DataLayer& layer, const TableDef& table, Record* sharedBuffer)
    : layer_(layer), table_(table), own_(sharedBuffer ? Record() : Record(table)),
      buffer_(sharedBuffer ? sharedBuffer : &own_)
{
    slotFields_.resize(size_t(table.slotCount));
    slotsStored_.resize(size_t(table.slotCount));
    for (const FieldDef& f : table.fields)
        for (int e = 0; !f.isGroup() && e < f.dim; ++e) {
            slotFields_[size_t(f.slot + e)] = &f;
            slotsStored_[size_t(f.slot + e)] = storedAs(f);
        }
}

void FileManager::detachBuffer()
{
    if (buffer_ == &own_)
        return;
    own_ = *buffer_;
    buffer_ = &own_;
}

QString FileManager::fileName() const
{
    return layer_.fileName(table_.id);
}

TableName FileManager::described() const
{
    const QString name = fileName();
    const QString directory = Storage::directoryOf(name);
    return {table_.label, directory.isEmpty() ? name : Storage::databasePath(directory),
            layer_.errors().procedure(&layer_)};
}

QString FileManager::messageName() const
{
    const QString name = fileName();
    return name.isEmpty() ? table_.label : name;
}

Result FileManager::open()
{
    ++opens_;
    return Result::Ok;
}

void FileManager::close()
{
    if (opens_ > 0)
        --opens_;
    if (opens_ == 0)
        cursor_ = Cursor();
}

TableSql* FileManager::sql(bool report)
{
    if (resolved_.sql && resolved_.generation == layer_.storageGeneration() &&
        fileName() == resolved_.fileName) {
        if (readOnly_ && report)
            noticeReadOnly();
        return resolved_.sql;
    }
    try {
        Storage::Table& stored =
            layer_.storage().table(layer_.catalogue().table(table_.storageTable()), fileName());
        readOnly_ = stored.readOnly;
        if (readOnly_ && report)
            noticeReadOnly();
        static quint64 sources = 0;
        resolved_ = {&stored.sql, layer_.storageGeneration(), fileName(), ++sources};
        return &stored.sql;
    } catch (const OpenError& e) {
        // A file lacking many tables, and not writable to add them, is told about once.
        const bool told =
            report && (!e.lastsWhileReadOnly() ||
                       layer_.firstOpenFailureNotice(Storage::directoryOf(fileName()), e.why()));
        fail(FileProblem{FileError::OpenFailed, {}, e.why(), e.technical(), e.code()}, !told);
        return nullptr;
    }
}

void FileManager::noticeReadOnly()
{
    const QString directory = Storage::directoryOf(fileName());
    if (layer_.firstReadOnlyNotice(directory))
        layer_.errors().report(FileProblem{FileError::ReadOnly, directory, {}, {}}, described());
}

namespace {

template <class Int> bool holdsWhole(sqlite3_int64 v)
{
    return v >= sqlite3_int64(std::numeric_limits<Int>::min()) &&
           v <= sqlite3_int64(std::numeric_limits<Int>::max());
}

} // namespace

namespace {

// A text of a row as the engine holds it, UTF-8; and a DECIMAL's whole units at its field's scale.
struct StoredText {
    const char* bytes;
    int size;
};
struct StoredUnits {
    qint64 units;
    int scale;
};

// The values the program itself stores are made straight into the field's type, each in its place;
// anything else (a text wider than its field, a whole number beyond its size, written by another
// program) is left to the field's rules. Returns false for such a value, having made nothing.
template <class Make> bool makeAsStored(const StoredAs& f, sqlite3_value* v, Make&& make)
{
    const int type = sqlite3_value_type(v);
    switch (f.type) {
    case FieldType::String:
    case FieldType::CString:
    case FieldType::Memo:
        if (type == SQLITE_TEXT) {
            const char* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
            const int bytes = sqlite3_value_bytes(v);
            // No more bytes than the field has characters, and no trailing blank: as stored.
            if (bytes <= f.width && (bytes == 0 || text[bytes - 1] != ' ')) {
                make(StoredText{text, bytes});
                return true;
            }
        }
        return false;
    case FieldType::Byte:
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::Date:
    case FieldType::Time:
        if (type == SQLITE_INTEGER) {
            const sqlite3_int64 whole = sqlite3_value_int64(v);
            const bool fits = f.type == FieldType::Byte    ? holdsWhole<quint8>(whole)
                              : f.type == FieldType::Short ? holdsWhole<qint16>(whole)
                                                           : holdsWhole<qint32>(whole);
            if (fits) {
                make(qint64(whole));
                return true;
            }
        }
        return false;
    case FieldType::Real:
        if (type == SQLITE_FLOAT) {
            const double d = sqlite3_value_double(v);
            if (std::isfinite(d)) {
                make(d);
                return true;
            }
        }
        return false;
    case FieldType::Decimal:
        if (type == SQLITE_INTEGER) {
            make(StoredUnits{sqlite3_value_int64(v), f.places});
            return true;
        }
        return false;
    case FieldType::Picture:
        if (type == SQLITE_BLOB) {
            make(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
            return true;
        }
        return false;
    case FieldType::Group:
        break;
    }
    return false;
}

} // namespace

QVariant FileManager::storedValue(const FieldDef& f, const sqlite::Statement& row, int column)
{
    QVariant value;
    const auto make = [&value](auto&& made) {
        using Made = std::decay_t<decltype(made)>;
        if constexpr (std::is_same_v<Made, StoredText>)
            value = QString::fromUtf8(made.bytes, made.size);
        else if constexpr (std::is_same_v<Made, StoredUnits>)
            value = QVariant::fromValue(platform::Decimal::fromUnits(made.units, made.scale));
        else
            value = QVariant(std::forward<decltype(made)>(made));
    };
    if (makeAsStored(storedAs(f), sqlite3_column_value(row.handle(), column), make))
        return value;
    return Record::fromStorage(f, row.column(column));
}

qint64 FileManager::storedVersion(const sqlite::Statement& row, int column)
{
    sqlite3_stmt* const handle = row.handle();
    return sqlite3_column_type(handle, column) == SQLITE_INTEGER ? sqlite3_column_int64(handle, column)
                                                                 : kDamagedVersion;
}

void FileManager::loadRow(Record& record, const sqlite::Statement& row,
                          const std::vector<int>* slotList) const
{
    record.position = row.columnInt(0);
    record.version = storedVersion(row, 1);
    record.matchesStored(resolved_.source);
    record.partial_ = slotList != nullptr;
    std::vector<RecordSlot>& values = record.slots_;
    // A record read into again, as each() reads every row of a set into one, keeps its slots: each is made
    // over in its place. A record without them has each made at its turn when it is read whole, and starts
    // from blanks when it is read in part.
    bool fresh = values.size() != slotsStored_.size();
    if (fresh && slotList) {
        values = Record(table_).slots_;
        fresh = false;
    } else if (fresh) {
        values.clear();
        values.reserve(slotsStored_.size());
    }
    // The row's texts are copied as the engine gives them, into one buffer of the record; a text becomes
    // a QString only when it is asked for, and most reads ask for a few fields of each record. The buffer
    // keeps its room from row to row (a fresh one starts as large as the last row took), and takes its
    // size once the row is read. A buffer a visit kept a copy of is left to it.
    QByteArray& texts = record.row_;
    texts.resize(0);
    texts.resize(std::max(texts.capacity(), rowTextBytes_));
    qsizetype used = 0;
    sqlite3_stmt* const handle = row.handle();
    std::vector<size_t> fitted;
    const size_t columns = slotList ? slotList->size() : slotsStored_.size();
    for (size_t column = 0; column < columns; ++column) {
        const size_t slot = slotList ? size_t((*slotList)[column]) : column;
        const StoredAs& f = slotsStored_[slot];
        RecordSlot& value = fresh ? values.emplace_back() : values[slot];
        if (value.ownsValue())
            value = RecordSlot();
        // Each slot is made once, in its place, from the engine's value: no blank first, no copy after.
        const auto make = [&value, &texts, &used](auto&& made) {
            using Made = std::decay_t<decltype(made)>;
            if constexpr (std::is_same_v<Made, StoredText>) {
                value.setRowText(quint32(used), quint32(made.size));
                if (made.size > 0) {
                    if (used + made.size > texts.size())
                        texts.resize(std::max(2 * texts.size(), used + made.size));
                    std::memcpy(texts.data() + used, made.bytes, size_t(made.size));
                    used += made.size;
                }
            } else if constexpr (std::is_same_v<Made, StoredUnits>) {
                value.setDecimal(made.units, made.scale);
            } else if constexpr (std::is_same_v<Made, qint64>) {
                value.setWhole(made);
            } else if constexpr (std::is_same_v<Made, double>) {
                value.setReal(made);
            } else {
                value = QVariant(std::forward<decltype(made)>(made));
            }
        };
        if (makeAsStored(f, sqlite3_column_value(handle, int(column) + 2), make))
            continue;
        value = Record::fromStorage(*slotFields_[slot], row.column(int(column) + 2));
        fitted.push_back(slot);
    }
    texts.resize(used);
    rowTextBytes_ = used;
    // A value made to fit its field differs from the row's: an update writes it, as it always did.
    for (const size_t slot : fitted)
        record.markAssigned(slot);
}

std::vector<Record> FileManager::readAll(sqlite::Statement& select, const QVariantList& values,
                                         int expected) const
{
    std::vector<Record> rows;
    rows.reserve(size_t(std::clamp(expected, 0, 1000)));
    select.bindAll(values);
    while (select.step()) {
        rows.push_back(Record(table_, Record::Unfilled{}));
        loadRow(rows.back(), select);
    }
    select.reset();
    return rows;
}

QVariantList FileManager::keyValues(KeyRef key, const Record& record) const
{
    if (!isOwnHandle(table_, key))
        return {};
    return keyValues(key.key, record);
}

QVariantList FileManager::keyValues(int key, const Record& record) const
{
    std::vector<int> slotList;
    for (int c : table_.keys[size_t(key)].components)
        table_.expand(c, slotList);
    QVariantList values;
    for (int slot : slotList)
        values << record.slot(slot);
    return values;
}

std::vector<int> FileManager::partSlots(int key, const std::vector<FieldRef>& fields) const
{
    std::vector<int> slotList;
    if (key >= 0)
        for (int c : table_.keys[size_t(key)].components)
            table_.expand(c, slotList);
    // A field asked for is read whole: each part of a group, each element of an array.
    const std::function<void(int)> whole = [&](int field) {
        const FieldDef& f = table_.fields[size_t(field)];
        if (f.isGroup())
            std::for_each(f.parts.begin(), f.parts.end(), whole);
        else
            for (int e = 0; e < f.dim; ++e)
                slotList.push_back(f.slot + e);
    };
    for (const FieldRef& f : fields)
        whole(f.field);
    std::sort(slotList.begin(), slotList.end());
    slotList.erase(std::unique(slotList.begin(), slotList.end()), slotList.end());
    return slotList;
}

QString FileManager::partColumns(const TableSql& s, const std::vector<int>& slotList)
{
    QString columns = QStringLiteral("_rid, _ver");
    for (int slot : slotList)
        columns += QStringLiteral(", ") + TableSql::quote(s.columnNames()[slot]);
    return columns;
}

// ---------------------------------------------------------------- writing

Result FileManager::writeAccess(FileError kind, bool quiet, TableSql*& s)
{
    s = sql(!quiet);
    if (!s)
        return Result::NotOpen;
    if (readOnly_)
        return fail(FileProblem{kind, {}, ErrorManager::reason(SQLITE_READONLY), {}}, quiet);
    return Result::Ok;
}

Result FileManager::writeInsert(Record& record, bool quiet)
{
    TableSql* s = nullptr;
    if (const Result r = writeAccess(FileError::InsertFailed, quiet, s); r != Result::Ok)
        return r;
    try {
        layer_.beforeWrite(table_, WriteKind::Insert);
        if (!resolved_.insert)
            resolved_.insert = &layer_.storage().prepare(s->insertSql());
        sqlite::Statement& st = *resolved_.insert;
        const qint64 version = firstRowVersion();
        st.bind(1, version);
        const char* const row = record.row_.constData();
        for (int i = 0; i < record.slotCount(); ++i)
            bindSlot(st, i + 2, record.slots_[size_t(i)], row);
        st.execute();
        record.position = layer_.storage().connection().lastInsertRowid();
        record.version = version;
        record.matchesStored(resolved_.source);
        record.partial_ = false;
        if (!addedWatches_.empty())
            for (const auto& [watch, added] : std::vector(addedWatches_))
                added(record);
        return Result::Ok;
    } catch (const sqlite::SqliteError& e) {
        return failWrite(e, FileError::InsertFailed, record, quiet);
    } catch (const std::exception& e) {
        return fail(FileProblem{FileError::InsertFailed, {}, QString::fromUtf8(e.what()), {}}, quiet);
    }
}

Result FileManager::writeUpdate(Record& record, bool quiet)
{
    TableSql* s = nullptr;
    if (const Result r = writeAccess(FileError::UpdateFailed, quiet, s); r != Result::Ok)
        return r;
    try {
        layer_.beforeWrite(table_, WriteKind::Update);
        const qint64 next = nextRowVersion(record.version, drawVersionStep());
        if (record.knowsStored(resolved_.source)) {
            // The row holds what was read from it but for the slots assigned since: only those are written,
            // so that the engine leaves the other columns and their indexes alone.
            // Records written one after another mostly have the same slots assigned: the last statement
            // serves.
            if (!resolved_.partialUpdate || resolved_.partialSlots != record.assigned_) {
                QString sets;
                for (int i = 0; i < record.slotCount(); ++i)
                    if (record.wasAssigned(size_t(i)))
                        sets += TableSql::quote(s->columnNames()[i]) + QStringLiteral(" = ?, ");
                resolved_.partialUpdate = &layer_.storage().prepare(
                    QStringLiteral("UPDATE %1 SET %2_ver = ? WHERE _rid = ? AND _ver = ?")
                        .arg(s->qualified(), sets));
                resolved_.partialSlots = record.assigned_;
            }
            sqlite::Statement& st = *resolved_.partialUpdate;
            const char* const row = record.row_.constData();
            int at = 1;
            for (int i = 0; i < record.slotCount(); ++i)
                if (record.wasAssigned(size_t(i)))
                    bindSlot(st, at++, record.slots_[size_t(i)], row);
            st.bind(at++, next);
            st.bind(at++, record.position);
            st.bind(at, record.version);
            st.execute();
        } else if (record.partial_) {
            // Its blanks are no values of the row: written whole they would put blanks over the row's.
            return fail(
                FileProblem{FileError::UpdateFailed, {}, QStringLiteral("Posten er bare delvis lest."), {}},
                quiet);
        } else {
            sqlite::Statement& st = layer_.storage().prepare(s->updateSql());
            for (int i = 0; i < record.slotCount(); ++i)
                st.bind(i + 1, record.slot(i));
            st.bind(record.slotCount() + 1, next);
            st.bind(record.slotCount() + 2, record.position);
            st.bind(record.slotCount() + 3, record.version);
            st.execute();
        }
        if (layer_.storage().connection().changes() == 0)
            return failAsOthers(record, quiet);
        layer_.storage().wrote(s, record.position, record.version, next);
        record.version = next;
        record.matchesStored(resolved_.source);
        return Result::Ok;
    } catch (const sqlite::SqliteError& e) {
        // A duplicated key is named from the whole row as it would have been written.
        if (record.partial_ && isUniqueViolation(e))
            return failWrite(e, FileError::UpdateFailed, wholeOf(record), quiet);
        return failWrite(e, FileError::UpdateFailed, record, quiet);
    } catch (const std::exception& e) {
        return fail(FileProblem{FileError::UpdateFailed, {}, QString::fromUtf8(e.what()), {}}, quiet);
    }
}

Result FileManager::writeSlots(Record& record, const std::vector<int>& slotList, sqlite::Statement& update)
{
    TableSql* s = nullptr;
    if (const Result r = writeAccess(FileError::UpdateFailed, true, s); r != Result::Ok)
        return r;
    try {
        layer_.beforeWrite(table_, WriteKind::Update);
        const qint64 next = nextRowVersion(record.version, drawVersionStep());
        int at = 1;
        for (int slot : slotList)
            update.bind(at++, record.slot(slot));
        update.bind(at++, next);
        update.bind(at++, record.position);
        update.bind(at, record.version);
        update.execute();
        if (layer_.storage().connection().changes() == 0) {
            Record read = record; // told, not taken: the caller goes on from the row as it read it
            return failAsOthers(read, true);
        }
        layer_.storage().wrote(s, record.position, record.version, next);
        record.version = next;
        return Result::Ok;
    } catch (const sqlite::SqliteError& e) {
        // A duplicated key is named from the whole row as it would have been written.
        Record whole(table_);
        if (isUniqueViolation(e) && readPosition(record.position, whole)) {
            for (int slot : slotList)
                whole.slots_[size_t(slot)] = record.slot(slot);
            return failWrite(e, FileError::UpdateFailed, whole, true);
        }
        return failWrite(e, FileError::UpdateFailed, record, true);
    } catch (const std::exception& e) {
        return fail(FileProblem{FileError::UpdateFailed, {}, QString::fromUtf8(e.what()), {}}, true);
    }
}

Result FileManager::writeDelete(const Record& record, bool quiet)
{
    TableSql* s = nullptr;
    if (const Result r = writeAccess(FileError::DeleteFailed, quiet, s); r != Result::Ok)
        return r;
    try {
        layer_.beforeWrite(table_, WriteKind::Delete);
        sqlite::Statement& st = layer_.storage().prepare(s->deleteSql());
        st.bind(1, record.position);
        st.execute();
        return Result::Ok;
    } catch (const sqlite::SqliteError& e) {
        return failWrite(e, FileError::DeleteFailed, record, quiet);
    } catch (const std::exception& e) {
        return fail(FileProblem{FileError::DeleteFailed, {}, QString::fromUtf8(e.what()), {}}, quiet);
    }
}

Result FileManager::fail(const FileProblem& problem, bool quiet)
{
    lastError_ = problem;
    if (problem.kind == FileError::ReadFailed || problem.kind == FileError::OpenFailed)
        ++layer_.refusedReads_;
    if (!quiet)
        layer_.errors().report(problem, described());
    return Result::Failed;
}

Result FileManager::failRead(const sqlite::SqliteError& e, bool quiet)
{
    return fail(FileProblem{FileError::ReadFailed, {}, ErrorManager::reason(e.code()), e.message(), e.code()},
                quiet);
}

// A refused write names the key it would duplicate; other failures keep the engine's words.
Result FileManager::failWrite(const sqlite::SqliteError& e, FileError kind, const Record& record, bool quiet)
{
    if (isUniqueViolation(e)) {
        const int key = duplicatedKey(record);
        return fail(FileProblem{FileError::DuplicateKey,
                                key >= 0 ? table_.keys[size_t(key)].messageName() : QString(),
                                {},
                                e.message()},
                    quiet);
    }
    return fail(FileProblem{kind, {}, writeFailureReason(e.code(), e.message()), e.message(), e.code()},
                quiet);
}

int FileManager::duplicatedKey(const Record& record)
{
    TableSql* s = sql(false);
    if (!s)
        return -1;
    try {
        for (size_t k = 0; k < table_.keys.size(); ++k) {
            const KeyDef& key = table_.keys[k];
            if (!key.unique || (key.optional && record.keyIsBlank(key)))
                continue;
            const TableSql::KeySql& ks = s->key(int(k));
            QStringList where;
            for (const QString& term : ks.terms)
                where << term + QStringLiteral(" = ?");
            if (!ks.filter.isEmpty())
                where << ks.filter;
            where << QStringLiteral("_rid <> ?");
            sqlite::Statement& st =
                layer_.storage().prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                                             .arg(s->qualified(), where.join(QStringLiteral(" AND "))));
            const QVariantList values = keyValues(int(k), record);
            st.bindAll(values);
            st.bind(int(values.size()) + 1, record.position);
            const bool found = st.step();
            st.reset();
            if (found)
                return int(k);
        }
    } catch (const sqlite::SqliteError&) {
    }
    return -1;
}

// ---------------------------------------------------------------- storing

Result FileManager::doInsert(bool quiet)
{
    return newRows_.insert(quiet);
}

Result FileManager::doUpdate(bool quiet)
{
    if (buffer_->madeUnder.empty())
        return writeUpdate(*buffer_, quiet);
    // A row chosen since the record was read is asked for in the write's own transaction, as an insert asks.
    if (!sql(!quiet))
        return Result::NotOpen;
    try {
        std::optional<Transaction> together;
        if (!layer_.storage().holdsTransaction())
            together.emplace(layer_.storage());
        if (!newRows_.parentsStored(*buffer_, quiet))
            return Result::Failed;
        const Result r = writeUpdate(*buffer_, quiet);
        if (r != Result::Ok)
            return r;
        if (together)
            together->commit();
        buffer_->madeUnder.clear();
        return r;
    } catch (const sqlite::SqliteError& e) {
        return failWrite(e, FileError::UpdateFailed, *buffer_, quiet);
    }
}

Result FileManager::doRemove(bool quiet)
{
    TableSql* s = nullptr;
    if (const Result r = writeAccess(FileError::DeleteFailed, quiet, s); r != Result::Ok)
        return r;
    try {
        layer_.beforeWrite(table_, WriteKind::Delete);
        // Only the row as this station read it: one another station changed since is refused as a change
        // would be.
        sqlite::Statement& st = layer_.storage().prepare(s->deleteReadSql());
        st.bind(1, buffer_->position);
        st.bind(2, buffer_->version);
        st.execute();
        if (layer_.storage().connection().changes() == 0)
            return failAsOthers(*buffer_, quiet, FileError::ChangedNotDeleted, FileError::DeletedSinceRead);
        return Result::Ok;
    } catch (const sqlite::SqliteError& e) {
        return failWrite(e, FileError::DeleteFailed, *buffer_, quiet);
    }
}

Result FileManager::failAsOthers(Record& record, bool quiet, FileError changed, FileError gone)
{
    // The row as stored now: the same row changed, it is read again, as the message says; gone, or another
    // row in its place, it is told as gone.
    Record fresh(table_);
    const Result now = loadPosition(record.position, fresh, true);
    // A version that is no whole number refused the write itself, whoever made it so.
    if (now == Result::Ok && fresh.version == kDamagedVersion)
        if (const std::optional<FileProblem> damaged = damagedRow(record.position))
            return fail(*damaged, quiet);
    const bool same = now == Result::Ok && sameRowSince(record.version, fresh.version);
    fail(changedSinceRead(same ? changed : gone, record.position, record.version,
                          same ? fresh.version : kGone),
         quiet);
    if (same)
        record = fresh;
    return Result::Failed;
}

// ---------------------------------------------------------------- reading

namespace {

// A DECIMAL component is stored as units of its field's scale, whatever scale or type it was given in.
QVariant keyValue(const TableSql& sql, int slot, const QVariant& value)
{
    const FieldDef& f = sql.table().fields[size_t(sql.fieldOfSlot(slot))];
    if (f.type != FieldType::Decimal)
        return value;
    const QVariant stored = Record::normalise(f, value);
    return stored.isValid() ? stored : value;
}

} // namespace

bool FileManager::ownSet(const RowSet& rows) const
{
    // A set without a key reads the table in the order its rows were added; it has no range.
    if (rows.key.key == -1 && rows.key.table == -1 ? !rows.range.isEmpty() : !isOwnHandle(table_, rows.key))
        return false;
    if (rows.among && !isOwnHandle(table_, rows.among->field))
        return false;
    for (const Condition& c : rows.where)
        if (!isOwnHandle(table_, c.field) || table_.fields[size_t(c.field.field)].isGroup())
            return false;
    for (const std::vector<Condition>& clause : rows.anyOf)
        for (const Condition& c : clause)
            if (!isOwnHandle(table_, c.field) || table_.fields[size_t(c.field.field)].isGroup())
                return false;
    return !rows.holding || ownHeld(*rows.holding);
}

namespace {

// Whether a case-blind key holds the field: its texts are compared letter case aside.
bool caseBlindField(const TableDef& table, int field)
{
    for (const KeyDef& k : table.keys)
        if (k.noCase && std::find(k.components.begin(), k.components.end(), field) != k.components.end())
            return true;
    return false;
}

// A field among a set of values. A few are bound one by one; a long set (the buildings of a common word, of
// an ownership) is bound as one array, since a statement takes only so many bound values.
QString amongCondition(const QString& column, const FieldDef& f, const QVariantList& values,
                       QVariantList& binds)
{
    constexpr qsizetype kBoundOneByOne = 500;
    if (values.isEmpty())
        return QStringLiteral("0");
    if (values.size() <= kBoundOneByOne) {
        QStringList marks;
        for (const QVariant& v : values) {
            marks << QStringLiteral("?");
            const QVariant stored = Record::normalise(f, v);
            binds << (stored.isValid() ? stored : v);
        }
        return QStringLiteral("%1 IN (%2)").arg(column, marks.join(QStringLiteral(", ")));
    }
    QJsonArray array;
    for (const QVariant& v : values) {
        const QVariant stored = Record::normalise(f, v);
        array.append(QJsonValue::fromVariant(stored.isValid() ? stored : v));
    }
    binds << QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
    return QStringLiteral("%1 IN (SELECT value FROM json_each(?))").arg(column);
}

const char* comparison(Condition::Op op)
{
    // In the order of Condition::Op.
    static const char* const operators[] = {" = ?", " <> ?", " < ?", " <= ?", " > ?", " >= ?"};
    return operators[op];
}

} // namespace

QStringList FileManager::conditions(const TableSql& sql, const std::vector<Condition>& where,
                                    QVariantList& binds) const
{
    QStringList out;
    for (const Condition& c : where) {
        const FieldDef& f = table_.fields[size_t(c.field.field)];
        if (c.exact && f.isText()) {
            // SQLite's RTRIM collation: the column's own (binary) order, trailing blanks aside, compared
            // in place. rtrim() copies the text of every row it is given, and testing the stored text
            // first still trims each one that goes on from the value ("Utleie Internt" for "Utleie").
            out << TableSql::quote(sql.columnNames()[f.slot]) + QLatin1String(comparison(c.op)) +
                       QStringLiteral(" COLLATE RTRIM");
            binds << Record::clipText(c.value.toString());
            continue;
        }
        if (c.op == Condition::In) {
            out << amongCondition(
                sql.collated(c.field.field, c.caseBlind || caseBlindField(table_, c.field.field)), f,
                c.value.toList(), binds);
            continue;
        }
        if (c.op == Condition::HoldsAtStep) {
            const QString text = Record::clipText(c.value.toString());
            const int width = f.textWidth();
            QStringList places;
            for (int at = 0; !text.isEmpty() && at + text.size() <= width; at += int(text.size())) {
                places << QStringLiteral("substr(%1, %2, %3) = ?")
                              .arg(sql.column(c.field.field))
                              .arg(at + 1)
                              .arg(text.size());
                binds << text;
            }
            out << (places.isEmpty()
                        ? QStringLiteral("0")
                        : QLatin1Char('(') + places.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
            continue;
        }
        out << sql.collated(c.field.field, c.caseBlind || caseBlindField(table_, c.field.field)) +
                   QLatin1String(comparison(c.op));
        // Taken as an assignment takes it: a text cut to its field, a DECIMAL in units of its scale.
        const QVariant stored = Record::normalise(f, c.value);
        binds << (stored.isValid() ? stored : c.value);
    }
    return out;
}

QStringList FileManager::conditions(const TableSql& sql, const RowSet& rows, QVariantList& binds,
                                    bool inKeyOrder) const
{
    QStringList where;
    if (rows.key.key >= 0) {
        const TableSql::KeySql& ks = sql.key(rows.key.key);
        for (int i = 0; i < rows.range.size() && i < qsizetype(ks.terms.size()); ++i) {
            where << ks.terms[i] + QStringLiteral(" = ?");
            binds << keyValue(sql, ks.columns[size_t(i)], rows.range[i]);
        }
        if (!ks.filter.isEmpty())
            where << ks.filter;
    }
    const QString text = Record::clipText(rows.contains).toUpper();
    // With a set of values that the text may stand for, the text's conditions are joined "or" theirs.
    const qsizetype textFrom = where.size();
    const bool either = !text.isEmpty() && rows.among && rows.among->orContains;
    if (!text.isEmpty()) {
        // The stored index holds each row's texts with the blanks at the end of a field made a line
        // break: a text without blanks and line breaks is found there exactly where the record's padded
        // image holds it. Any other text is looked for by its parts between blanks long enough for the
        // index, and the rows found are tested exactly.
        bool exact = false;
        if (sql.textIndexed()) {
            if (const QString query = textIndexQuery(text); !query.isEmpty()) {
                // A page read walks the key's order and stops at the page's end: when nearly every row holds
                // the text, that is far quicker than fetching every row the index names and sorting them,
                // and when few do, the walk costs no more than a reading of the key's index.
                const QString shared = layer_.storage().matchedRows(sql, query, textIndexPhrases(text));
                if (!shared.isEmpty()) {
                    where << (inKeyOrder ? QLatin1Char('+') + shared : shared);
                } else {
                    where << (inKeyOrder ? QLatin1Char('+') + sql.textCondition() : sql.textCondition());
                    binds << query;
                }
                exact = !text.contains(QLatin1Char(' ')) && !text.contains(QLatin1Char('\n'));
            }
        }
        if (!exact) {
            where << sql.holdsCondition();
            binds << text;
        }
    }
    if (rows.among) {
        const FieldDef& f = table_.fields[size_t(rows.among->field.field)];
        if (f.isGroup())
            where << QStringLiteral("0");
        else
            // Compared as the field's keys compare it: a text field of a case-blind key ignores letter case.
            where << amongCondition(
                sql.collated(rows.among->field.field, caseBlindField(table_, rows.among->field.field)), f,
                rows.among->values, binds);
        if (either) {
            const QString among = where.takeLast();
            const QString holds = where.mid(textFrom).join(QStringLiteral(" AND "));
            where.erase(where.begin() + textFrom, where.end());
            where << QStringLiteral("((%1) OR %2)").arg(holds, among);
        }
    }
    where << conditions(sql, rows.where, binds);
    for (const std::vector<Condition>& clause : rows.anyOf)
        where << (clause.empty()
                      ? QStringLiteral("0")
                      : QLatin1Char('(') + conditions(sql, clause, binds).join(QStringLiteral(" OR ")) +
                            QLatin1Char(')'));
    if (rows.holding && !Record::clipText(rows.holding->text).isEmpty())
        where << heldCondition(sql, *rows.holding, binds, inKeyOrder);
    return where;
}

namespace {

QString whereClause(const QStringList& where)
{
    return where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
}

// The table of a sum or a count over the whole of a key's order. SQLite otherwise walks an optional key's
// index, since the key's own condition is the index's, and looks up every row in the table from it: a
// walk of the table itself reads the same rows in a third of the time. A range, a set of values or a
// condition leaves the indexes to bound the walk.
QString scanned(const TableSql& sql, const RowSet& rows)
{
    return rows.range.isEmpty() && !rows.among && rows.where.empty() && !rows.holding
               ? sql.qualified() + QStringLiteral(" NOT INDEXED")
               : sql.qualified();
}

// Whether a condition holds only rows whose field is not blank (an empty text, 0).
bool holdsOnlyFilled(const FieldDef& f, const Condition& c)
{
    if (f.isText()) {
        const bool blank = Record::clipText(c.value.toString()).isEmpty();
        return c.op == Condition::Greater ||
               (!blank && (c.op == Condition::Equal || c.op == Condition::GreaterOrEqual));
    }
    if (!f.isNumber() || !c.value.canConvert<double>())
        return false;
    const double v = c.value.toDouble();
    switch (c.op) {
    case Condition::Equal:
        return v != 0;
    case Condition::Greater:
        return v >= 0;
    case Condition::GreaterOrEqual:
        return v > 0;
    case Condition::Less:
        return v <= 0;
    case Condition::LessOrEqual:
        return v < 0;
    default:
        return false;
    }
}

// The conditions of the optional keys other than the set's own that its conditions make true: an optional
// key's index holds only the rows with a filled component, and SQLite takes it for a count or a sum only
// when the statement states that condition itself. A condition on the index's leading field then reads
// the rows it picks from the index, not the whole table.
QStringList impliedKeyConditions(const TableDef& table, const TableSql& sql, const RowSet& rows)
{
    QStringList out;
    for (size_t k = 0; k < table.keys.size(); ++k) {
        const KeyDef& key = table.keys[k];
        const QString& filter = sql.key(int(k)).filter;
        if (!key.optional || filter.isEmpty() || int(k) == rows.key.key)
            continue;
        const bool implied = std::any_of(rows.where.begin(), rows.where.end(), [&](const Condition& c) {
            return std::find(key.components.begin(), key.components.end(), c.field.field) !=
                       key.components.end() &&
                   holdsOnlyFilled(table.fields[size_t(c.field.field)], c);
        });
        if (implied)
            out << filter;
    }
    return out;
}

// How many of the key's leading fields, of the `n` a place gives, the set's range fixes to the values the
// place has there, compared as the key compares them.
qsizetype fixedByRange(const TableSql& sql, const RowSet& rows, const QVariantList& from, qsizetype n)
{
    const TableSql::KeySql& ks = sql.key(rows.key.key);
    const bool noCase = sql.table().keys[size_t(rows.key.key)].noCase;
    const qsizetype fixed = std::min(n, rows.range.size());
    for (qsizetype i = 0; i < fixed; ++i) {
        const int slot = ks.columns[size_t(i)];
        const QVariant place = keyValue(sql, slot, from[i]);
        const QVariant range = keyValue(sql, slot, rows.range[i]);
        const bool same = ks.texts[size_t(i)]
                              ? compareNorwegian(place.toString(), range.toString(), noCase) == 0
                              : place == range;
        if (!same)
            return i;
    }
    return fixed;
}

// The order of a set: its key's, or the order its rows were added.
QString orderOf(const TableSql& sql, const RowSet& rows, bool forward = true)
{
    if (rows.key.key < 0)
        return forward ? QStringLiteral("_rid") : QStringLiteral("_rid DESC");
    return forward ? sql.key(rows.key.key).orderAsc : sql.key(rows.key.key).orderDesc;
}

} // namespace

SetRead<std::vector<Record>> FileManager::read(const KeyRead& request)
{
    std::vector<Record> rows;
    if (ownSet(request) && readRows(request, rows, false) != Result::Ok)
        return SetRead<std::vector<Record>>::failure();
    return rows;
}

Result FileManager::readRows(const KeyRead& request, std::vector<Record>& rows, bool quiet)
{
    rows.clear();
    if (request.order)
        return readInOrder(request, rows, quiet);
    TableSql* s = sql(!quiet);
    if (!s)
        return Result::NotOpen;
    QVariantList binds;
    QStringList where = conditions(*s, request, binds, request.key.key >= 0);
    if (request.key.key < 0) {
        if (request.from || request.fromRow != 0) {
            where << (request.forward ? QStringLiteral("_rid > ?") : QStringLiteral("_rid < ?"));
            binds << request.fromRow;
        }
    } else if (request.from) {
        const TableSql::KeySql& ks = s->key(request.key.key);
        const QVariantList& from = *request.from;
        const qsizetype n = std::min(from.size(), ks.terms.size());
        // The fields the range fixes are left out where the place agrees with the range on them: SQLite
        // seeks a row value only on the fields the equalities do not already hold, and otherwise walks
        // every row of the range from its start.
        const qsizetype fixed = fixedByRange(*s, request, from, n);
        for (qsizetype i = fixed; i < n; ++i)
            binds << keyValue(*s, ks.columns[size_t(i)], from[i]);
        const bool withRow = n == ks.terms.size() && request.fromRow != 0;
        if (withRow)
            binds << request.fromRow;
        if (n > fixed || withRow)
            where << placeClause(*s, request.key.key, int(fixed), int(n), withRow, request.forward,
                                 request.inclusive);
        else if (fixed > 0 && !request.inclusive)
            // Past a place that is the range itself: no row of the range lies beyond it.
            where << QStringLiteral("0");
    }
    const QString sqlText =
        QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT %5")
            .arg(s->selectList(), s->qualified(), whereClause(where), orderOf(*s, request, request.forward))
            .arg(request.limit);
    try {
        rows = readAll(layer_.storage().prepare(sqlText), binds, request.limit);
        return Result::Ok;
    } catch (const sqlite::SqliteError& e) {
        return failRead(e, quiet);
    }
}

const QString& FileManager::placeClause(const TableSql& s, int key, int first, int components, bool withRow,
                                        bool forward, bool inclusive) const
{
    for (const PlaceClause& c : placeClauses_)
        if (c.key == key && c.first == first && c.components == components && c.withRow == withRow &&
            c.forward == forward && c.inclusive == inclusive)
            return c.text;
    const TableSql::KeySql& ks = s.key(key);
    const QLatin1String collation(table_.keys[size_t(key)].noCase ? sqlite::kNoCase : sqlite::kCase);
    // The place as one row value of the key's bare columns, each compared as the key compares it
    // through its value's collation: SQLite seeks such a row value in the key's index, where a
    // collation on a column makes it walk the index from its start up to the place, page after page.
    // With the row number after a full key, rows of equal keys step on exactly.
    QStringList columns, marks;
    for (int i = first; i < components; ++i) {
        columns << TableSql::quote(s.columnNames()[ks.columns[size_t(i)]]);
        marks << (ks.texts[size_t(i)] ? QStringLiteral("? COLLATE ") + collation : QStringLiteral("?"));
    }
    if (withRow) {
        columns << QStringLiteral("_rid");
        marks << QStringLiteral("?");
    }
    const QString strict = forward ? QStringLiteral(">") : QStringLiteral("<");
    const QString text =
        QStringLiteral("(%1) %2 (%3)")
            .arg(columns.join(QStringLiteral(", ")), inclusive ? strict + QLatin1Char('=') : strict,
                 marks.join(QStringLiteral(", ")));
    placeClauses_.push_back({key, first, components, withRow, forward, inclusive, text});
    return placeClauses_.back().text;
}

SetRead<qint64> FileManager::count(KeyRef key, const QVariantList& range, const QString& contains)
{
    RowSet rows;
    rows.key = key;
    rows.range = range;
    rows.contains = contains;
    return count(rows);
}

SetRead<qint64> FileManager::count(const RowSet& rows)
{
    if (!ownSet(rows))
        return 0;
    TableSql* s = sql(true);
    if (!s)
        return SetRead<qint64>::failure();
    QVariantList binds;
    const QStringList where = conditions(*s, rows, binds) + impliedKeyConditions(table_, *s, rows);
    // A count alone is read from the index; a filter reads the rows.
    const bool filtered = !Record::clipText(rows.contains).isEmpty();
    return countOf(QStringLiteral("SELECT count(*) FROM %1%2")
                       .arg(filtered ? scanned(*s, rows) : s->qualified(), whereClause(where)),
                   binds);
}

SetRead<std::vector<Sum>> FileManager::sums(const RowSet& rows, const std::vector<Total>& totals)
{
    std::vector<Sum> sums(totals.size());
    if (!ownSet(rows))
        return sums;
    for (const Total& t : totals) {
        if (!t.rows && (!isOwnHandle(table_, t.field) || !table_.fields[size_t(t.field.field)].isNumber()))
            return sums;
        if (t.flag && !isOwnHandle(table_, *t.flag))
            return sums;
        for (const Condition& c : t.only)
            if (!isOwnHandle(table_, c.field) || table_.fields[size_t(c.field.field)].isGroup())
                return sums;
        // Summed as one only where their units are the same: a sum stays exact.
        for (const FieldRef f : t.plus)
            if (t.rows || !isOwnHandle(table_, f) ||
                table_.fields[size_t(f.field)].type != table_.fields[size_t(t.field.field)].type ||
                table_.fields[size_t(f.field)].places != table_.fields[size_t(t.field.field)].places)
                return sums;
    }
    TableSql* s = sql(true);
    if (!s)
        return SetRead<std::vector<Sum>>::failure();
    if (totals.empty())
        return sums;
    const auto column = [&](FieldRef f) {
        return TableSql::quote(s->columnNames()[table_.fields[size_t(f.field)].slot]);
    };
    QStringList terms;
    // The terms' own conditions come first in the statement, and so are bound first.
    QVariantList binds;
    for (const Total& t : totals) {
        QStringList when = conditions(*s, t.only, binds);
        if (t.flag)
            when << QStringLiteral("coalesce(%1, 0) %2 0")
                        .arg(column(*t.flag), t.flagSet ? QStringLiteral("<>") : QStringLiteral("="));
        QString value = t.rows ? QStringLiteral("1") : column(t.field);
        for (const FieldRef f : t.plus)
            value += QStringLiteral(" + ") + column(f);
        const QString summed =
            when.isEmpty()
                ? value
                : QStringLiteral("CASE WHEN %1 THEN %2 END").arg(when.join(QStringLiteral(" AND ")), value);
        // Whole numbers and DECIMALs (stored in units of their scale) are summed exactly.
        const bool real = !t.rows && table_.fields[size_t(t.field.field)].type == FieldType::Real;
        terms << (t.rows ? QStringLiteral("count(%1)")
                  : real ? QStringLiteral("total(%1)")
                         : QStringLiteral("coalesce(sum(%1), 0)"))
                     .arg(summed);
    }
    const QStringList where = conditions(*s, rows, binds) + impliedKeyConditions(table_, *s, rows);
    try {
        sqlite::Statement& st = layer_.storage().prepare(
            QStringLiteral("SELECT %1 FROM %2%3")
                .arg(terms.join(QStringLiteral(", ")), scanned(*s, rows), whereClause(where)));
        st.bindAll(binds);
        if (st.step()) {
            for (size_t i = 0; i < totals.size(); ++i) {
                const QVariant v = st.column(int(i));
                if (totals[i].rows) {
                    sums[i] = {platform::Decimal::fromUnits(v.toLongLong(), 0), v.toDouble()};
                    continue;
                }
                const FieldDef& f = table_.fields[size_t(totals[i].field.field)];
                if (f.type == FieldType::Real) {
                    sums[i] = {platform::Decimal::invalid(), v.toDouble()};
                } else {
                    const qint64 units = v.toLongLong();
                    const int scale = f.type == FieldType::Decimal ? f.places : 0;
                    sums[i] = {platform::Decimal::fromUnits(units, scale),
                               double(units) / std::pow(10.0, scale)};
                }
            }
        }
        st.reset();
    } catch (const sqlite::SqliteError& e) {
        failRead(e, false);
        return SetRead<std::vector<Sum>>::failure();
    }
    return sums;
}

namespace {

// A column of a table read through an alias ("a"."COL").
QString aliased(const QString& alias, const TableSql& sql, int slot)
{
    return alias + QLatin1Char('.') + TableSql::quote(sql.columnNames()[slot]);
}

bool plainFields(const TableDef& table, const std::vector<FieldRef>& fields)
{
    for (FieldRef f : fields)
        if (!isOwnHandle(table, f) || table.fields[size_t(f.field)].isGroup())
            return false;
    return true;
}

} // namespace

SetRead<std::vector<QVariantList>> FileManager::rows(const RowSet& rows, const std::vector<FieldRef>& fields)
{
    return readFields(rows, fields, nullptr);
}

SetRead<std::vector<QVariantList>> FileManager::rows(const RowSet& rows, const std::vector<FieldRef>& fields,
                                                     std::vector<RowPlace>& places)
{
    return readFields(rows, fields, &places);
}

Record FileManager::partOf(const RowPlace& place, const std::vector<FieldRef>& fields,
                           const QVariantList& values)
{
    Record part(table_);
    for (size_t i = 0; i < fields.size() && qsizetype(i) < values.size(); ++i)
        part.set(fields[i], values[qsizetype(i)]);
    part.position = place.position;
    part.version = place.version;
    part.matchesStored(place.source);
    part.partial_ = true;
    return part;
}

SetRead<std::vector<QVariantList>> FileManager::readFields(const RowSet& rows,
                                                           const std::vector<FieldRef>& fields,
                                                           std::vector<RowPlace>* places)
{
    std::vector<QVariantList> out;
    if (places)
        places->clear();
    if (!ownSet(rows) || fields.empty() || !plainFields(table_, fields))
        return out;
    TableSql* s = sql(true);
    if (!s)
        return SetRead<std::vector<QVariantList>>::failure();
    QStringList columns;
    if (places)
        columns << QStringLiteral("_rid") << QStringLiteral("_ver");
    const int first = places ? 2 : 0;
    for (FieldRef f : fields)
        columns << TableSql::quote(s->columnNames()[table_.fields[size_t(f.field)].slot]);
    QVariantList binds;
    const QStringList where = conditions(*s, rows, binds);
    try {
        sqlite::Statement& st =
            layer_.storage().prepare(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                                         .arg(columns.join(QStringLiteral(", ")), s->qualified(),
                                              whereClause(where), orderOf(*s, rows)));
        st.bindAll(binds);
        while (st.step()) {
            QVariantList row;
            row.reserve(qsizetype(fields.size()));
            for (size_t i = 0; i < fields.size(); ++i)
                row << storedValue(table_.fields[size_t(fields[i].field)], st, int(i) + first);
            out.push_back(std::move(row));
            if (places)
                places->push_back({st.columnInt(0), storedVersion(st, 1), resolved_.source});
        }
        st.reset();
    } catch (const sqlite::SqliteError& e) {
        failRead(e, false);
        if (places)
            places->clear();
        return SetRead<std::vector<QVariantList>>::failure();
    }
    return out;
}

SetRead<std::vector<QVariantList>> FileManager::joined(const RowSet& rows,
                                                       const std::vector<FieldRef>& fields, const Join& join,
                                                       const std::vector<FieldRef>& joinedFields)
{
    std::vector<QVariantList> out;
    if (!ownSet(rows) || !plainFields(table_, fields) || join.links.empty() || join.key.table < 0 ||
        size_t(join.key.table) >= layer_.catalogue().tables().size())
        return out;
    FileManager& other = layer_.file(TableRef{join.key.table});
    RowSet partners;
    partners.key = join.key;
    partners.where = join.where;
    if (!other.ownSet(partners) || !plainFields(other.table_, joinedFields) ||
        !plainFields(table_, join.links) || fields.size() + joinedFields.size() == 0)
        return out;
    TableSql* s = sql(true);
    TableSql* o = s ? other.sql(true) : nullptr;
    if (!s || !o)
        return SetRead<std::vector<QVariantList>>::failure();
    // The links compared, slot by slot, with the leading columns of the other table's key.
    const TableSql::KeySql& ks = o->key(join.key.key);
    const KeyDef& kd = other.table_.keys[size_t(join.key.key)];
    std::vector<int> linkSlots;
    for (FieldRef f : join.links)
        table_.expand(f.field, linkSlots);
    if (linkSlots.size() > ks.columns.size())
        return out;
    const QLatin1String collation(kd.noCase ? sqlite::kNoCase : sqlite::kCase);
    QStringList on;
    for (size_t i = 0; i < linkSlots.size(); ++i)
        on << aliased(QStringLiteral("b"), *o, ks.columns[i]) +
                  (ks.texts[i] ? QStringLiteral(" COLLATE ") + collation : QString()) +
                  QStringLiteral(" = ") + aliased(QStringLiteral("a"), *s, linkSlots[i]);
    // Each side filtered in a query of its own, where its conditions name its columns unaliased;
    // SQLite reads both as one join.
    QVariantList binds;
    const QStringList where = conditions(*s, rows, binds);
    const QStringList otherWhere = other.conditions(*o, partners, binds);
    QStringList columns;
    for (FieldRef f : fields)
        columns << aliased(QStringLiteral("a"), *s, table_.fields[size_t(f.field)].slot);
    for (FieldRef f : joinedFields)
        columns << aliased(QStringLiteral("b"), *o, other.table_.fields[size_t(f.field)].slot);
    const auto orderTerms = [](const QString& alias, const TableSql& sql, const RowSet& set) {
        if (set.key.key < 0)
            return alias + QStringLiteral("._rid");
        const TableSql::KeySql& k = sql.key(set.key.key);
        const QLatin1String c(sql.table().keys[size_t(set.key.key)].noCase ? sqlite::kNoCase : sqlite::kCase);
        QStringList terms;
        for (size_t i = 0; i < k.columns.size(); ++i)
            terms << aliased(alias, sql, k.columns[i]) +
                         (k.texts[i] ? QStringLiteral(" COLLATE ") + c : QString());
        terms << alias + QStringLiteral("._rid");
        return terms.join(QStringLiteral(", "));
    };
    const QString sqlText =
        QStringLiteral(
            "SELECT %1 FROM (SELECT * FROM %2%3) AS a JOIN (SELECT * FROM %4%5) AS b ON %6 ORDER BY %7, %8")
            .arg(columns.join(QStringLiteral(", ")), s->qualified(), whereClause(where), o->qualified(),
                 whereClause(otherWhere), on.join(QStringLiteral(" AND ")),
                 orderTerms(QStringLiteral("a"), *s, rows), orderTerms(QStringLiteral("b"), *o, partners));
    try {
        sqlite::Statement& st = layer_.storage().prepare(sqlText);
        st.bindAll(binds);
        while (st.step()) {
            QVariantList row;
            row.reserve(qsizetype(fields.size() + joinedFields.size()));
            int column = 0;
            for (FieldRef f : fields)
                row << storedValue(table_.fields[size_t(f.field)], st, column++);
            for (FieldRef f : joinedFields)
                row << storedValue(other.table_.fields[size_t(f.field)], st, column++);
            out.push_back(std::move(row));
        }
        st.reset();
    } catch (const sqlite::SqliteError& e) {
        failRead(e, false);
        return SetRead<std::vector<QVariantList>>::failure();
    }
    return out;
}

Result FileManager::each(const RowSet& rows, const std::function<bool(const Record&)>& visit)
{
    return eachRead(rows, nullptr, visit);
}

Result FileManager::each(const RowSet& rows, const std::vector<FieldRef>& fields,
                         const std::function<bool(const Record&)>& visit)
{
    if (!ownSet(rows) ||
        !std::all_of(fields.begin(), fields.end(), [this](FieldRef f) { return isOwnHandle(table_, f); }))
        return Result::Failed;
    // The set's key is read too, for a read that has to go on from the last row visited.
    const std::vector<int> slotList = partSlots(rows.key.key, fields);
    return eachRead(rows, &slotList, visit);
}

Result FileManager::eachRead(const RowSet& rows, const std::vector<int>* slotList,
                             const std::function<bool(const Record&)>& visit)
{
    if (!ownSet(rows))
        return Result::Failed;
    TableSql* s = sql(true);
    if (!s)
        return Result::NotOpen;
    // The whole set is one statement, stepped while the visit goes on: a read in pages would seek its
    // place again for every page, and a condition of the set on the key's leading field would make
    // SQLite start each page at the set's beginning. The visit may write between rows: SQLite keeps the
    // statement's place in the key's index across the connection's own writes, as a page read from the
    // last row would find it.
    QVariantList binds;
    const QStringList where = conditions(*s, rows, binds, rows.key.key >= 0);
    const QString columns = slotList ? partColumns(*s, *slotList) : s->selectList();
    const QString text = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                             .arg(columns, s->qualified(), whereClause(where), orderOf(*s, rows));
    const int generation = layer_.storageGeneration();
    sqlite::Statement* st = nullptr;
    // Reset on every way out, so that no lock outlives the read (a visit may throw).
    const auto done = qScopeGuard([&] {
        if (st && layer_.storageGeneration() == generation)
            st->reset();
    });
    // A record read in part holds blanks in the slots not read, which no row read into it changes.
    Record row = slotList ? Record(table_) : Record(table_, Record::Unfilled{});
    try {
        st = &layer_.storage().prepare(text);
        st->bindAll(binds);
        while (st->step()) {
            loadRow(row, *st, slotList);
            if (!visit(row))
                return Result::Ok;
            if (layer_.storageGeneration() != generation) {
                // The visit gave the context new file names: the statement closed with the old connection.
                st = nullptr;
                return eachAfter(rows, row, visit);
            }
        }
        return Result::Ok;
    } catch (const sqlite::SqliteError& e) {
        return failRead(e, false);
    }
}

Result FileManager::eachAfter(const RowSet& rows, const Record& last,
                              const std::function<bool(const Record&)>& visit)
{
    KeyRead request;
    static_cast<RowSet&>(request) = rows;
    request.limit = kReadAhead;
    if (rows.key.key >= 0)
        request.from = keyValues(rows.key.key, last);
    request.fromRow = last.position;
    request.inclusive = false;
    for (;;) {
        std::vector<Record> page;
        if (const Result r = readRows(request, page, false); r != Result::Ok)
            return r;
        for (const Record& row : page)
            if (!visit(row))
                return Result::Ok;
        if (qsizetype(page.size()) < request.limit)
            return Result::Ok;
        // The next page starts after the last row read, equal keys stepping on by row.
        if (rows.key.key >= 0)
            request.from = keyValues(rows.key.key, page.back());
        request.fromRow = page.back().position;
    }
}

Result FileManager::change(const RowSet& rows, const std::vector<Change>& changes, ChangeOutcome& outcome,
                           int listLimit, bool quiet)
{
    outcome = {};
    bool valid = ownSet(rows) && !changes.empty();
    for (const Change& c : changes) {
        if (!valid || !isOwnHandle(table_, c.field)) {
            valid = false;
            break;
        }
        const FieldDef& def = table_.fields[size_t(c.field.field)];
        if (def.isGroup() || def.dim > 1 ||
            (c.replacing && def.type != FieldType::String && def.type != FieldType::CString &&
             def.type != FieldType::Memo))
            valid = false;
    }
    if (!valid)
        return fail(
            FileProblem{FileError::UpdateFailed, {}, QStringLiteral("Ugyldig endring av tabellen."), {}},
            quiet);
    TableSql* s = nullptr;
    if (const Result r = writeAccess(FileError::UpdateFailed, quiet, s); r != Result::Ok)
        return r;

    // Values are taken as a record would take them (cut to their fields). A replacement: instr() and
    // substr() compare and count characters exactly, whatever the column's collation; the result is
    // kept without trailing blanks, as a record stores its texts.
    Record shaped(table_);
    QStringList sets, holds, fits;
    QVariantList setBinds, testBinds;
    for (const Change& c : changes) {
        const FieldDef& def = table_.fields[size_t(c.field.field)];
        const QString column = TableSql::quote(s->columnNames()[def.slot]);
        if (!c.replacing) {
            shaped.set(c.field, c.value);
            sets << column + QStringLiteral(" = ?");
            setBinds << shaped.slot(def.slot);
            continue;
        }
        // Every text holds the empty text: there is nothing to look for.
        const QString from = *c.replacing;
        if (from.isEmpty())
            continue;
        const QString to = c.value.toString();
        const QString at = QStringLiteral("instr(%1, ?)").arg(column);
        const QString replaced =
            QStringLiteral("rtrim(substr(%1, 1, %2 - 1) || ? || substr(%1, %2 + length(?)), ' ')")
                .arg(column, at);
        holds << QStringLiteral("%1 > 0").arg(at);
        testBinds << from;
        // The new text is as long as the old one and the difference of the two texts, less the blanks
        // cut at its end: a text that fits by that length is never made to test its replacement.
        fits << QStringLiteral("(length(%1) <= ? OR coalesce(%2, 0) = 0 OR length(%3) <= %4)")
                    .arg(column, at, replaced)
                    .arg(def.textWidth());
        sets << QStringLiteral("%1 = CASE WHEN %2 > 0 THEN %3 ELSE %1 END").arg(column, at, replaced);
        // The binds of one replacement's terms, in the order the terms name them.
        setBinds << from << from << to << from << from;
    }
    if (sets.isEmpty())
        return Result::Ok;
    // The fit test binds the longest text that surely fits, then its replacement's texts as the set does,
    // after the holds tests.
    QVariantList fitBinds;
    for (const Change& c : changes)
        if (c.replacing && !c.replacing->isEmpty()) {
            const QString to = c.value.toString();
            const qint64 longer = qint64(to.toUcs4().size()) - qint64(c.replacing->toUcs4().size());
            fitBinds << qint64(table_.fields[size_t(c.field.field)].textWidth()) - longer << *c.replacing
                     << *c.replacing << to << *c.replacing << *c.replacing;
        }
    QVariantList binds;
    QStringList where = conditions(*s, rows, binds);
    QString held, fit;
    if (!holds.isEmpty()) {
        held = QStringLiteral("(%1)").arg(holds.join(QStringLiteral(" OR ")));
        fit = QStringLiteral("(%1)").arg(fits.join(QStringLiteral(" AND ")));
    }
    try {
        Transaction write(layer_.storage());
        if (!holds.isEmpty()) {
            // The rows that do not fit are few and tell themselves by their length: that test goes first.
            QStringList leftWhere = where;
            leftWhere << QStringLiteral("NOT %1").arg(fit) << held;
            sqlite::Statement& left =
                layer_.storage().prepare(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY _rid")
                                             .arg(s->selectList(), s->qualified(), whereClause(leftWhere)));
            left.bindAll(binds + fitBinds + testBinds);
            while (left.step()) {
                if (qsizetype(outcome.leftRows.size()) < listLimit) {
                    Record r(table_);
                    loadRow(r, left);
                    outcome.leftRows.push_back(std::move(r));
                }
                ++outcome.left;
            }
            left.reset();
            where << held << fit;
        }
        layer_.beforeWrite(table_, WriteKind::Update);
        sqlite::Statement& update =
            layer_.storage().prepare(QStringLiteral("UPDATE %1 SET %2, _ver = %3%4")
                                         .arg(s->qualified(), sets.join(QStringLiteral(", ")),
                                              nextRowVersionSql(), whereClause(where)));
        const qint64 step = drawVersionStep();
        update.bindAll(setBinds + QVariantList{step, step} + binds + testBinds + fitBinds);
        update.execute();
        outcome.changed = layer_.storage().connection().changes();
        write.commit();
        return Result::Ok;
    } catch (const sqlite::SqliteError& e) {
        outcome = {};
        if (isUniqueViolation(e))
            return fail(FileProblem{FileError::DuplicateKey, {}, {}, e.message()}, quiet);
        return fail(FileProblem{FileError::UpdateFailed,
                                {},
                                writeFailureReason(e.code(), e.message()),
                                e.message(),
                                e.code()},
                    quiet);
    } catch (const std::exception& e) {
        outcome = {};
        return fail(FileProblem{FileError::UpdateFailed, {}, QString::fromUtf8(e.what()), {}}, quiet);
    }
}

SetRead<qint64> FileManager::countOf(const QString& statement, const QVariantList& binds)
{
    try {
        sqlite::Statement& st = layer_.storage().prepare(statement);
        st.bindAll(binds);
        const qint64 n = st.step() ? st.columnInt(0) : 0;
        st.reset();
        return n;
    } catch (const sqlite::SqliteError& e) {
        failRead(e, false);
        return SetRead<qint64>::failure();
    }
}

Result FileManager::fetch(KeyRef key)
{
    if (!isOwnHandle(table_, key))
        return Result::NotFound;
    const KeyDef& k = table_.keys[size_t(key.key)];
    Result r = Result::NotFound;
    if (!(k.optional && buffer_->keyIsBlank(k))) {
        KeyRead request;
        request.key = key;
        request.range = keyValues(key.key, *buffer_);
        request.limit = 1;
        std::vector<Record> rows;
        r = readRows(request, rows, false);
        if (r == Result::Ok && rows.empty())
            r = Result::NotFound;
        if (r == Result::Ok)
            *buffer_ = std::move(rows.front());
    }
    if (r != Result::Ok)
        buffer_->clear();
    return r;
}

bool FileManager::tryFetch(KeyRef key)
{
    if (!isOwnHandle(table_, key))
        return false;
    const KeyDef& k = table_.keys[size_t(key.key)];
    if (k.optional && buffer_->keyIsBlank(k))
        return false;
    KeyRead request;
    request.key = key;
    request.range = keyValues(key.key, *buffer_);
    request.limit = 1;
    std::vector<Record> rows;
    if (readRows(request, rows, false) != Result::Ok || rows.empty())
        return false;
    *buffer_ = std::move(rows.front());
    return true;
}

TableSql* FileManager::keyedLookup(KeyRef keyRef, const QVariantList& values, QVariantList& binds,
                                   bool& refused)
{
    refused = false;
    if (!isOwnHandle(table_, keyRef))
        return nullptr;
    TableSql* s = sql(true);
    refused = s == nullptr;
    if (!s)
        return nullptr;
    const int key = keyRef.key;
    // The values are taken as the key's fields take an assignment, in a record kept for it: each component
    // blank first, as in a new record, then set.
    const KeyDef& k = table_.keys[size_t(key)];
    if (!probe_.isValid())
        probe_ = Record(table_);
    for (qsizetype i = 0; i < qsizetype(k.components.size()); ++i) {
        probe_.blankField(k.components[size_t(i)]);
        if (i < values.size())
            probe_.set(k.components[size_t(i)], values[i]);
    }
    if (k.optional && probe_.keyIsBlank(k))
        return nullptr;
    const TableSql::KeySql& ks = s->key(key);
    const QVariantList stored = keyValues(key, probe_);
    binds.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size() && i < qsizetype(ks.columns.size()); ++i)
        binds << keyValue(*s, ks.columns[size_t(i)], stored[i]);
    return s;
}

QString FileManager::keyedWhere(const TableSql& s, int key) const
{
    const TableSql::KeySql& ks = s.key(key);
    QStringList where;
    for (const QString& term : ks.terms)
        where << term + QStringLiteral(" = ?");
    if (!ks.filter.isEmpty())
        where << ks.filter;
    // A unique key's index holds at most one row of a value: an order would only make the engine sort the
    // whole row it found (its index leaves out blank keys, which are never looked up).
    if (table_.keys[size_t(key)].unique)
        return QStringLiteral(" WHERE %1 LIMIT 1").arg(where.join(QStringLiteral(" AND ")));
    return QStringLiteral(" WHERE %1 ORDER BY %2 LIMIT 1")
        .arg(where.join(QStringLiteral(" AND ")), ks.orderAsc);
}

std::optional<Record> FileManager::find(KeyRef key, const QVariantList& values)
{
    SetRead<std::optional<Record>> found = lookUp(key, values);
    return found ? std::move(*found) : std::nullopt;
}

std::optional<Record> FileManager::find(KeyRef key, const QVariantList& values,
                                        const std::vector<FieldRef>& fields)
{
    SetRead<std::optional<Record>> found = lookUp(key, values, fields);
    return found ? std::move(*found) : std::nullopt;
}

SetRead<std::optional<Record>> FileManager::lookUp(KeyRef key, const QVariantList& values)
{
    QVariantList binds;
    bool refused = false;
    TableSql* s = keyedLookup(key, values, binds, refused);
    if (!s)
        return refused ? SetRead<std::optional<Record>>::failure() : std::optional<Record>();
    try {
        // The statement a read of the key's whole value with a limit of one would make, made once.
        if (resolved_.keyedReads.empty())
            resolved_.keyedReads.resize(table_.keys.size());
        sqlite::Statement*& select = resolved_.keyedReads[size_t(key.key)];
        if (!select)
            select =
                &layer_.storage().prepare(QStringLiteral("SELECT %1 FROM %2%3")
                                              .arg(s->selectList(), s->qualified(), keyedWhere(*s, key.key)));
        std::vector<Record> rows = readAll(*select, binds);
        if (rows.empty())
            return std::optional<Record>();
        return std::optional<Record>(std::move(rows.front()));
    } catch (const sqlite::SqliteError& e) {
        failRead(e, false);
        return SetRead<std::optional<Record>>::failure();
    }
}

SetRead<std::optional<Record>> FileManager::lookUp(KeyRef key, const QVariantList& values,
                                                   const std::vector<FieldRef>& fields)
{
    QVariantList binds;
    bool refused = false;
    TableSql* s = keyedLookup(key, values, binds, refused);
    if (!s)
        return refused ? SetRead<std::optional<Record>>::failure() : std::optional<Record>();
    if (!std::all_of(fields.begin(), fields.end(), [this](FieldRef f) { return isOwnHandle(table_, f); }))
        return std::optional<Record>();
    const std::vector<int> slotList = partSlots(key.key, fields);
    try {
        auto read = std::find_if(
            resolved_.partReads.begin(), resolved_.partReads.end(),
            [&](const Resolved::PartRead& r) { return r.key == key.key && r.slotList == slotList; });
        if (read == resolved_.partReads.end()) {
            sqlite::Statement& select = layer_.storage().prepare(
                QStringLiteral("SELECT %1 FROM %2%3")
                    .arg(partColumns(*s, slotList), s->qualified(), keyedWhere(*s, key.key)));
            read = resolved_.partReads.insert(resolved_.partReads.end(), {key.key, slotList, &select});
        }
        sqlite::Statement& select = *read->select;
        select.bindAll(binds);
        if (!select.step()) {
            select.reset();
            return std::optional<Record>();
        }
        Record row(table_);
        loadRow(row, select, &slotList);
        select.reset();
        return std::optional<Record>(std::move(row));
    } catch (const sqlite::SqliteError& e) {
        failRead(e, false);
        return SetRead<std::optional<Record>>::failure();
    }
}

Record FileManager::wholeOf(const Record& record, const Record* stored)
{
    Record whole(table_);
    if (stored)
        whole = *stored;
    else if (!readPosition(record.position, whole))
        return record;
    // The row as it stands, with what was assigned since the read over it.
    for (int slot = 0; slot < record.slotCount(); ++slot)
        if (record.wasAssigned(size_t(slot)))
            whole.setSlot(slot, record.slot(slot));
    return whole;
}

Result FileManager::forEach(KeyRef key, const QVariantList& range,
                            const std::function<bool(const Record&)>& visit)
{
    if (!isOwnHandle(table_, key))
        return Result::Failed;
    RowSet rows;
    rows.key = key;
    rows.range = range;
    return each(rows, visit);
}

Result FileManager::fetchPosition(qint64 position)
{
    const Result read = loadPosition(position, *buffer_, false);
    // A damaged row can be shown, never stored: told as a window opens on it, before anything is typed in
    // vain.
    if (read == Result::Ok && buffer_->version == kDamagedVersion)
        if (const std::optional<FileProblem> damaged = damagedRow(position))
            layer_.errors().report(*damaged, described());
    return read;
}

namespace {

// A value of the version column as the shell that wrote it shows it.
QString shownVersion(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return QStringLiteral("NULL");
    case SQLITE_BLOB: {
        const QByteArray bytes(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
        const qsizetype shown = 16;
        return QStringLiteral("x'%1'%2").arg(QString::fromLatin1(bytes.left(shown).toHex()),
                                             bytes.size() > shown ? QStringLiteral("…") : QString());
    }
    default: {
        const auto* bytes =
            reinterpret_cast<const char*>(sqlite3_value_text(v)); // asked first: then its size
        const QString text = QString::fromUtf8(bytes, sqlite3_value_bytes(v));
        const qsizetype shown = 40;
        return text.size() > shown ? text.left(shown) + QStringLiteral("…") : text;
    }
    }
}

} // namespace

std::optional<FileProblem> FileManager::damagedRow(qint64 position)
{
    TableSql* s = sql(false);
    if (!s)
        return std::nullopt;
    try {
        sqlite::Statement& st = layer_.storage().prepare(
            QStringLiteral("SELECT _ver FROM %1 WHERE _rid = ?").arg(s->qualified()));
        st.bind(1, position);
        std::optional<FileProblem> damaged;
        if (st.step()) {
            sqlite3_value* version = sqlite3_column_value(st.handle(), 0);
            if (sqlite3_value_type(version) != SQLITE_INTEGER)
                damaged =
                    FileProblem{FileError::DamagedRow,
                                {},
                                QStringLiteral("rad %1 i %2 har «%3» i kolonnen _ver, der versjonen skal "
                                               "være et helt tall")
                                    .arg(position)
                                    .arg(registerName(table_.label), shownVersion(version)),
                                {}};
        }
        st.reset();
        return damaged;
    } catch (const sqlite::SqliteError&) {
        return std::nullopt; // the write's refusal is told as it was
    }
}

quint64 FileManager::watchAdded(std::function<void(const Record&)> added)
{
    addedWatches_.emplace_back(++lastWatch_, std::move(added));
    return lastWatch_;
}

void FileManager::unwatchAdded(quint64 watch)
{
    std::erase_if(addedWatches_, [watch](const auto& w) { return w.first == watch; });
}

quint64 FileManager::follow(const Record& record)
{
    TableSql* s = record.position != 0 ? sql(false) : nullptr;
    return s ? layer_.storage().follow(s, record.position, record.version) : 0;
}

void FileManager::unfollow(quint64 follow)
{
    if (follow != 0 && layer_.storage_)
        layer_.storage().unfollow(follow);
}

bool FileManager::writtenHereSince(qint64 position, qint64 read, qint64 stored)
{
    TableSql* s = sql(false);
    if (!s)
        return false;
    return sqlite::ownWritesSince(layer_.storage().databaseFile(s->schema()),
                                  layer_.catalogue().table(table_.storageTable()).storageName(), position,
                                  read, stored);
}

FileProblem FileManager::changedSinceRead(FileError kind, qint64 position, qint64 read, qint64 stored)
{
    return FileProblem{.kind = kind, .writtenHere = writtenHereSince(position, read, stored)};
}

bool FileManager::catchUp(quint64 follow, Record& record, Record& asRead)
{
    if (follow == 0 || record.position == 0 || record.position != asRead.position)
        return false;
    const std::vector<qint64>* own = layer_.storage().ownVersions(follow);
    if (!own)
        return false;
    // A record older than `asRead` (a copy put back into the buffer) would take its old values for typed
    // ones; one at the last own version has nothing to take up.
    const auto held = std::find(own->begin(), own->end(), record.version);
    if (held == own->end() || std::find(own->begin(), held + 1, asRead.version) == held + 1 ||
        record.version == own->back())
        return false;
    Record stored(table_);
    // A row changed by another station after this context's own change is no row to go on from.
    if (!readPosition(record.position, stored) || stored.version != own->back())
        return false;
    Record merged = stored;
    for (int i = 0; i < record.slotCount(); ++i)
        if (record.slot(i) != asRead.slot(i))
            merged.setSlot(i, record.slot(i));
    record = std::move(merged);
    asRead = std::move(stored);
    return true;
}

bool FileManager::readPosition(qint64 position, Record& into)
{
    return loadPosition(position, into, true) == Result::Ok;
}

Result FileManager::loadPosition(qint64 position, Record& into, bool quiet)
{
    TableSql* s = sql(!quiet);
    if (!s)
        return Result::NotOpen;
    try {
        const std::vector<Record> rows = readAll(layer_.storage().prepare(s->selectByRowSql()), {position});
        if (rows.empty())
            return Result::NotFound;
        into = rows.front();
        return Result::Ok;
    } catch (const sqlite::SqliteError& e) {
        return failRead(e, quiet);
    }
}

Result FileManager::loadPosition(qint64 position, Record& into, const std::vector<FieldRef>& fields)
{
    TableSql* s = sql(false);
    if (!s)
        return Result::NotOpen;
    const std::vector<int> slotList = partSlots(-1, fields);
    try {
        sqlite::Statement& select =
            layer_.storage().prepare(QStringLiteral("SELECT %1 FROM %2 WHERE _rid = ?")
                                         .arg(partColumns(*s, slotList), s->qualified()));
        select.bindAll({position});
        Result found = Result::NotFound;
        if (select.step()) {
            loadRow(into, select, &slotList);
            found = Result::Ok;
        }
        select.reset();
        return found;
    } catch (const sqlite::SqliteError& e) {
        return failRead(e, true);
    }
}

void FileManager::set(KeyRef key)
{
    cursor_ = Cursor();
    if (isOwnHandle(table_, key))
        cursor_.key = key.key;
}

void FileManager::setAt(KeyRef key)
{
    cursor_ = Cursor();
    if (!isOwnHandle(table_, key))
        return;
    cursor_.key = key.key;
    cursor_.at = keyValues(key.key, *buffer_);
}

Result FileManager::next()
{
    return stepCursor(true);
}

Result FileManager::previous()
{
    return stepCursor(false);
}

Result FileManager::stepCursor(bool forward)
{
    if (cursor_.key < 0)
        return Result::NotFound;
    if (cursor_.ahead.empty() || cursor_.aheadForward != forward) {
        cursor_.ahead.clear();
        KeyRead request;
        request.key = {table_.id, cursor_.key};
        request.forward = forward;
        request.limit = kReadAhead;
        if (cursor_.last) {
            request.from = cursor_.last->first;
            request.fromRow = cursor_.last->second;
            request.inclusive = false;
        } else if (cursor_.at) {
            request.from = *cursor_.at;
            request.inclusive = true;
        }
        std::vector<Record> rows;
        if (const Result r = readRows(request, rows, false); r != Result::Ok)
            return r;
        for (Record& row : rows)
            cursor_.ahead.push_back(std::move(row));
        cursor_.aheadForward = forward;
    }
    if (cursor_.ahead.empty())
        return Result::NotFound;
    *buffer_ = std::move(cursor_.ahead.front());
    cursor_.ahead.pop_front();
    cursor_.last = std::make_pair(keyValues(cursor_.key, *buffer_), buffer_->position);
    return Result::Ok;
}

quint64 keptChanges(const Catalogue& catalogue, TableRef table)
{
    return sqlite::keptChanges(catalogue.table(catalogue.table(table.id).storageTable()).storageName());
}

namespace {

// The stamp's parts: the station's kept changes of each table, then each file's version as `version` tells
// it.
template <class Version>
StoredStamp stampOf(DataLayer& layer, const std::vector<TableRef>& tables, Version version)
{
    StoredStamp stamp;
    Storage& storage = StorageAccess::of(layer);
    stamp.parts.push_back(layer.storageGeneration());
    QStringList schemas;
    for (const TableRef table : tables) {
        stamp.parts.push_back(qint64(keptChanges(layer.catalogue(), table)));
        // The table is opened as the read that follows a first stamp would open it, so that the stamp
        // names its file from the start; a file that will not open is told by that read, not here.
        try {
            const TableDef& stored =
                layer.catalogue().table(layer.catalogue().table(table.id).storageTable());
            const Storage::Table& opened = storage.table(stored, layer.fileName(table.id));
            if (!schemas.contains(opened.sql.schema()))
                schemas << opened.sql.schema();
        } catch (const std::exception&) {
        }
    }
    for (const QString& schema : schemas)
        stamp.parts.push_back(version(storage, schema));
    return stamp;
}

} // namespace

StoredStamp storedStamp(DataLayer& layer, const std::vector<TableRef>& tables)
{
    // A version that cannot be asked (the file held by a writer past the wait) stands as unknown: a list
    // last read while it was known reads once more, and is then left alone until it is known again.
    return stampOf(layer, tables,
                   [](Storage& storage, const QString& schema) { return storage.fileVersion(schema); });
}

OneLook::OneLook(DataLayer& layer) : layer_(layer), generation_(layer.storageGeneration())
{
    StorageAccess::of(layer_).beginOneLook();
}

OneLook::~OneLook()
{
    if (layer_.storageGeneration() == generation_)
        StorageAccess::of(layer_).endOneLook();
}

StoredStamp storedStampBeforeRead(DataLayer& layer, const std::vector<TableRef>& tables)
{
    return stampOf(layer, tables, [](Storage& storage, const QString& schema) {
        const std::optional<qint64> last = storage.fileVersionAsLastRead(schema);
        return last ? *last : storage.fileVersion(schema);
    });
}

} // namespace eira::data
