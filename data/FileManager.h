#pragma once

#include "data/ErrorManager.h"
#include "data/FieldOrder.h"
#include "data/LinkSql.h"
#include "data/NewRows.h"
#include "data/Record.h"
#include "data/Result.h"
#include "data/RowSet.h"
#include "data/SetRead.h"
#include "data/catalogue/Handles.h"

#include <QHash>
#include <QVariantList>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace eira::data {

class DataLayer;
class TableSql;
struct SetTerms;
namespace sqlite {
class Statement;
class SqliteError;
} // namespace sqlite

// A read of a set in its order (see RowSet): from a position (component values, inclusive or not)
// on, forward or backward, at most `limit` rows. Values are given as a record holds them (keyValues());
// a DECIMAL may also be given as a double or a text. A set without a key is read in the order the
// rows were added, from the row after (or before) `fromRow`.
struct KeyRead : RowSet {
    std::optional<QVariantList> from = {};
    qint64 fromRow = 0; // with a full `from`, the row it names, so equal keys step on
    bool inclusive = true;
    bool forward = true;
    int limit = 50;
    // Read in an order of the user's choosing rather than the key's (the key then gives only the range):
    // `from` holds values of its fields and `fromRow` the row they name.
    std::optional<FieldOrder> order = std::nullopt;
    // In that order, where the row `fromRow` stood when it was read (OrderedRows::places), in place of
    // `from`: a read goes on from there whether the row is still stored as it was or not.
    std::optional<QVariantList> place = std::nullopt;
};

// Rows read in an order of the user's choosing, each with its place in that order: the values it sorted by
// as the storage had them, those it worked out among them.
struct OrderedRows {
    std::vector<Record> rows;
    std::vector<QVariantList> places;
    int before = 0; // of a read around a place, the rows that come before it
};

// What a stored value of a field is, as a row is read: its type, a DECIMAL's scale, a text's width.
struct StoredAs {
    FieldType type = FieldType::String;
    int places = 0;
    int width = 0;
};

// Where a read found a row: its position, the version it had then, and which file it was read from.
struct RowPlace {
    qint64 position = 0;
    qint64 version = 0;
    quint64 source = 0;
};

// One table's file for one context: its record buffer, keys, auto-numbering
// and insert defaults. Opening is lazy; the file is used at first access.
class FileManager {
public:
    FileManager(DataLayer& layer, const TableDef& table, Record* sharedBuffer = nullptr);

    const TableDef& table() const { return table_; }
    Record& record() { return *buffer_; }
    const Record& record() const { return *buffer_; }
    // Gives a file whose buffer is shared by the process (the dataset table) a
    // buffer of its own, starting as a copy, so that a window can step through
    // and edit records without changing what every other context reads.
    void detachBuffer();
    QString fileName() const;
    // What messages call the file: its full name, or its label when it has none.
    QString messageName() const;
    // How messages name the table: its label and its file's full name.
    // The register by its label and the database file it is stored in: the file a user or whoever helps
    // him can find on disk, not the catalogue's name of the table; and the procedure of this context's
    // window that reads or writes it.
    TableName described() const;

    Result open();
    void close();
    int openCount() const { return opens_; }
    bool isOpen() const { return opens_ > 0; }

    // Makes the buffer a new record: insert defaults, and for a table with an
    // auto-numbered key the number drawn and reserved by adding the record.
    // Keeping the buffer keeps what it holds; the defaults then fill only blank fields.
    Result prime(bool keepBuffer = false) { return newRows_.prime(keepBuffer); }
    // Makes the buffer a new record as prime(true) does, for a row whose values were typed before it is
    // stored (a row edited in place): a number the buffer holds in the auto-numbered component stays, and
    // insert() stores it as it is; only where none is held (blank or 0) is one drawn and the row added.
    Result primeKeepingNumber() { return newRows_.primeKeepingNumber(); }
    // Whether the buffer holds a number of its own in the auto-numbered component: neither blank nor 0.
    bool holdsNumber() const { return newRows_.holdsNumber(); }
    Result insert() { return doInsert(false); }
    Result tryInsert() { return doInsert(true); }
    Result update() { return doUpdate(false); }
    Result tryUpdate() { return doUpdate(true); }
    Result remove() { return doRemove(false); }
    Result tryRemove() { return doRemove(true); }
    // Removes the record that priming added for the buffer's row, when the user abandons the insert: only
    // as it was drawn (or as this station wrote it since). A row another station has stored into since is
    // kept as that station's, and the user told so; that too ends the insert. One that another station put
    // in its place after deleting it is that station's too, and nothing is left to give up. A failure (a
    // busy file) is told, with a try again offered; given up, the row is still there.
    Result cancelAutoInc() { return newRows_.giveUp(); }
    // Whether the buffer's row is one priming added and no insert has stored yet. Each row drawn is known by
    // its own place: a form that primes a row of the same file while another's is still open (a new entry
    // made from a list the first form opened) neither stores nor removes the first one's.
    bool autoIncDone() const { return newRows_.drawn(*buffer_); }
    // Notes in `made`, a record of this table, that it is made under `row`: a stored row this station read
    // (the caller's record, the row a list is limited to, a row chosen in a lookup). Where a delete of that
    // row cascades to this table, an insert or update of `made` that still names it is refused once the row
    // is no longer stored holding the links it had. A record made under no row it read is stored as it is,
    // whatever its links name.
    void madeUnder(Record& made, const Record& row) const { newRows_.noteParent(made, row); }
    // Whether the last insert found the row drawn for the buffer gone (deleted elsewhere, or a copy of the
    // file put back) and stored the buffer as a new row: under its number where no other row had taken it,
    // else under a number drawn for it.
    bool insertedAnew() const { return newRows_.storedAnew(); }
    // Whether the row as stored now holds what `known` held but for the links that cascades carry into it
    // (a row it names renumbered, here or on another station): nobody has stored into it since.
    bool onlyCarriedSince(const Record& known, const Record& stored) const
    {
        return newRows_.onlyCarried(known, stored);
    }

    // Tells `added` of each row this file adds from now on (a row drawn for a new record, a row inserted),
    // as it is written, until unwatchAdded(): what a window made through the windows it called is known by
    // the rows themselves, not by values another row may share. A row told of may yet be undone with its
    // transaction.
    quint64 watchAdded(std::function<void(const Record&)> added);
    void unwatchAdded(quint64 watch);

    // Reads the record whose key equals the buffer's key values. A failed
    // fetch clears the buffer; a failed tryFetch leaves it as it was. A read
    // the storage refuses (a busy file, say) is reported and gives Failed.
    Result fetch(KeyRef key);
    bool tryFetch(KeyRef key);
    // The row at a position, as a window opens on it: one whose version the file holds damaged is read, and
    // told as a row that cannot be stored.
    Result fetchPosition(qint64 position);
    // Follows the row a stored record stands for, so that this context's own later writes of it are told
    // from another station's (see catchUp()); 0 for a record not stored. Every follow is ended by unfollow().
    quint64 follow(const Record& record);
    void unfollow(quint64 follow);
    // When the followed row has been written since `asRead` was read from it, and only by this context (a
    // window the record's form called, or a computation it ran), `record` goes on from the row as stored:
    // its version, and every value of the row but those `record` holds otherwise than `asRead` (what the
    // user typed), which stay; `asRead` becomes the row as stored. False when there is nothing to take up,
    // or when another station wrote the row: the next update of `record` then fails as another's change.
    bool catchUp(quint64 follow, Record& record, Record& asRead);
    // What a caller found of a row it read before: gone, or another row in its place.
    static constexpr qint64 kGone = -1;
    // Whether windows of this program (of any context) did what befell the row at `position` since it was
    // read at `read`: every change up to `stored`, the version the caller has just found it at, or its
    // delete where it found it gone (kGone). What is found is then not told as another station's.
    bool writtenHereSince(qint64 position, qint64 read, qint64 stored);
    // The problem told of a row read at `read` that is found changed (at `stored`) or gone (kGone): naming
    // another station only where this program did not do it.
    FileProblem changedSinceRead(FileError kind, qint64 position, qint64 read, qint64 stored);
    // Reads the record at a position into `into`, without a message; false when it is gone.
    bool readPosition(qint64 position, Record& into);
    // The same, telling a row that is gone (NotFound) from a read that was refused (Failed).
    Result readStored(qint64 position, Record& into) { return loadPosition(position, into, true); }

    // Key-order stepping: set() starts before the first (or after the last)
    // record; setAt() positions at the buffer's key values, so that next()
    // reads the first record at or after them and previous() the last at or before.
    void set(KeyRef key);
    void setAt(KeyRef key);
    Result next();
    Result previous();

    // Handles of another table are refused: see isOwnHandle().
    // The record whose key equals `values` (one per key component, taken as an
    // assignment to the component would take them), read without touching the
    // record buffer: for a lookup in a table that a window may be showing.
    // Nothing when there is none; a refused read is reported and gives nothing too, so where a missing
    // row and a refused read lead to different ends (an output, a run) ask lookUp() instead.
    std::optional<Record> find(KeyRef key, const QVariantList& values);
    // The same with only the key's fields and `fields` read, the others left blank: for a change of a few
    // fields of many rows, which need not read every column of each. An update writes what is assigned
    // since, to the row it was read from; it is never written whole.
    std::optional<Record> find(KeyRef key, const QVariantList& values, const std::vector<FieldRef>& fields);
    // find() that tells a refused read (failed, reported) from a missing row (nothing).
    SetRead<std::optional<Record>> lookUp(KeyRef key, const QVariantList& values);
    SetRead<std::optional<Record>> lookUp(KeyRef key, const QVariantList& values,
                                          const std::vector<FieldRef>& fields);
    // Visits the records whose leading key components equal `range`: each() over that set.
    [[nodiscard]] Result forEach(KeyRef key, const QVariantList& range,
                                 const std::function<bool(const Record&)>& visit);

    // Reads of a set of rows (see RowSet), each one statement of the storage (each() one per page).
    // A refused read is reported and gives a failed SetRead (each() its Result), never an empty set.
    SetRead<std::vector<Record>> read(const KeyRead& request);
    // A read in the request's order (KeyRead::order) that gives each row's place in it as well. With
    // `before`, read from a place, up to that many rows before it come first, read in the same statement:
    // a list placed at a row sorts the set once for the rows on both sides of it.
    SetRead<OrderedRows> readOrdered(const KeyRead& request, int before = -1);
    SetRead<qint64> count(const RowSet& rows);
    SetRead<qint64> count(KeyRef key, const QVariantList& range = {}, const QString& contains = {});
    // Several sums in one pass, whatever the set's order.
    SetRead<std::vector<Sum>> sums(const RowSet& rows, const std::vector<Total>& totals);
    // The values of a few fields of each row, in the set's order, as a record holds them, without
    // reading whole records.
    SetRead<std::vector<QVariantList>> rows(const RowSet& rows, const std::vector<FieldRef>& fields);
    // The same with each row's place, for a change of some of the rows later through partOf().
    SetRead<std::vector<QVariantList>> rows(const RowSet& rows, const std::vector<FieldRef>& fields,
                                            std::vector<RowPlace>& places);
    // The record of the row at a place a read of this file gave, holding `values` of `fields` as read there
    // and blanks elsewhere, like find() with fields: an update writes what is assigned after, and fails as
    // a change by another when the row is no longer at that version.
    Record partOf(const RowPlace& place, const std::vector<FieldRef>& fields, const QVariantList& values);
    // The same of each row and its partners in another table: the row's fields followed by the
    // partner's `joinedFields`, one list per pair.
    SetRead<std::vector<QVariantList>> joined(const RowSet& rows, const std::vector<FieldRef>& fields,
                                              const Join& join, const std::vector<FieldRef>& joinedFields);
    // Visits the whole records of a set in its order, without touching the record buffer, until
    // `visit` returns false; read through one statement, which the visit may write between rows (to this
    // file too: the read goes on after the row visited, and a row the visit adds or moves beyond it may
    // be visited as well). A visit stopped by `visit` is Ok; a refused read is not, and the rows visited
    // before it are not the set.
    [[nodiscard]] Result each(const RowSet& rows, const std::function<bool(const Record&)>& visit);
    // The same with only the set key's fields and `fields` read, the others left blank: for a walk through
    // the rows of a wide table that looks at a few fields of each, and may change some, as find() with
    // fields reads one. A read that has to go on after the visit gave the context a new connection goes on
    // with whole records.
    [[nodiscard]] Result each(const RowSet& rows, const std::vector<FieldRef>& fields,
                              const std::function<bool(const Record&)>& visit);
    // Changes every row of a set at once, in one transaction, counting on the rows' versions and
    // leaving everything else of them as it was (no registration stamp). `listLimit` of the rows left
    // as they were are read into the outcome. A change that would duplicate a unique key changes no
    // row. All of it or nothing: a failure changes no row, and is left in lastError() when quiet.
    Result change(const RowSet& rows, const std::vector<Change>& changes, ChangeOutcome& outcome,
                  int listLimit = 0, bool quiet = false);
    QVariantList keyValues(KeyRef key, const Record& record) const;
    // The values of a record that place it in an order of the user's choosing (see KeyRead::order).
    QVariantList orderValues(const FieldOrder& order, const Record& record) const;

    // The first unique key (in key order) that the record duplicates in the
    // file, or -1 (also when the file cannot be read).
    int duplicatedKey(const Record& record);

    bool readOnly() const { return readOnly_; }
    // Whether the table's file can be used now; a file that cannot is reported to the user when asked.
    bool available(bool report = false) { return sql(report) != nullptr; }

    // Writes that leave their failure in lastError() when quiet, so that a
    // cascade can report the one failure that undid it.
    const FileProblem& lastError() const { return lastError_; }

    Result writeInsert(Record& record, bool quiet);
    Result writeUpdate(Record& record, bool quiet);
    Result writeDelete(const Record& record, bool quiet);

private:
    friend class DataLayer;
    friend class NewRows;
    friend class RelationManager;
    friend struct StorageAccess;

    // Storage of this table, used by the relation manager.
    TableSql* sql(bool report = true);
    // A field's value as a record holds it, from a column of a row read.
    static QVariant storedValue(const FieldDef& field, const sqlite::Statement& row, int column);
    // A row's version, from the column of a row read: kDamagedVersion for one that is no whole number.
    static qint64 storedVersion(const sqlite::Statement& row, int column);
    // Fills every slot of a record from a row selected with TableSql::selectList().
    // With a slot list, the row's columns after the place are those slots, and only they are filled.
    void loadRow(Record& record, const sqlite::Statement& row,
                 const std::vector<int>* slotList = nullptr) const;
    // Every row that a statement selecting TableSql::selectList() gives for the values (room is made for
    // `expected` rows).
    std::vector<Record> readAll(sqlite::Statement& select, const QVariantList& values,
                                int expected = 1) const;

    // Writes only the named slots into the record's row, by its position and version, quietly: the
    // statement binds their values, then the row's new version, the position and the version read.
    Result writeSlots(Record& record, const std::vector<int>& slotList, sqlite::Statement& update);
    Result doInsert(bool quiet);
    Result doUpdate(bool quiet);
    Result doRemove(bool quiet);
    Result fail(const FileProblem& problem, bool quiet);
    // A write of `record` that found no row at its position and version: another station's change, which
    // puts the row as stored into `record`, or its delete.
    Result failAsOthers(Record& record, bool quiet, FileError changed = FileError::ChangedByOther,
                        FileError gone = FileError::DeletedByOther);
    // The problem of a row whose version in the file is no whole number (read at kDamagedVersion): what the
    // version is and where; none for a row whose version is whole, or gone.
    std::optional<FileProblem> damagedRow(qint64 position);
    // The table for a write: NotOpen, or Failed (reported) when it opens for reading only.
    Result writeAccess(FileError kind, bool quiet, TableSql*& s);
    Result failWrite(const sqlite::SqliteError& e, FileError kind, const Record& record, bool quiet);
    Result failRead(const sqlite::SqliteError& e, bool quiet);
    // The one number a counting statement gives, or the failure (reported).
    SetRead<qint64> countOf(const QString& statement, const QVariantList& binds);
    Result readRows(const KeyRead& request, std::vector<Record>& rows, bool quiet);
    // The condition of a page read from a place in a key's order: its fields from `first` up to
    // `components` compared (and the row's number after them), made once for each form a file's reads ask
    // for, as every page asks it again.
    const QString& placeClause(const TableSql& s, int key, int first, int components, bool withRow,
                               bool forward, bool inclusive) const;
    // each() from the row after `last` on, a page at a time: for a visit that gave the context a new
    // connection.
    Result eachAfter(const RowSet& rows, const Record& last, const std::function<bool(const Record&)>& visit);
    // The slots of a read in part: the key's fields (none for -1) and `fields`, in slot order.
    std::vector<int> partSlots(int key, const std::vector<FieldRef>& fields) const;
    // What a read in part selects: the place, then those slots' columns, as loadRow() takes them.
    static QString partColumns(const TableSql& s, const std::vector<int>& slotList);
    Result eachRead(const RowSet& rows, const std::vector<int>* slotList,
                    const std::function<bool(const Record&)>& visit);
    SetRead<std::vector<QVariantList>> readFields(const RowSet& rows, const std::vector<FieldRef>& fields,
                                                  std::vector<RowPlace>* places);
    // A read in an order of the user's choosing; refused when the order names another table's field.
    Result readInOrder(const KeyRead& request, std::vector<Record>& rows, bool quiet,
                       std::vector<QVariantList>* places = nullptr, int before = -1,
                       int* placedBefore = nullptr);
    bool ownOrder(const FieldOrder& order) const;
    bool ownOrderField(const OrderField& field) const;
    // The definition of what an order's field sorts by: this table's field, or the joined table's.
    const FieldDef& orderedDef(const OrderField& field) const;
    // " COLLATE …" as the field's values compare in the order; empty for a value that is not text.
    QString orderCollation(const OrderField& field) const;
    // The SQL of the value an order's field sorts by, its bound values added to `binds` in the order the
    // text names them; a row of this table is named by its qualified name, so that the text also serves
    // in a sub-select of the table. Empty when a joined table cannot be used (told).
    // With `over`, the text names the row's columns in the sub-select `over` gathers them in, and a table
    // whose key gives at most one row for the links is joined to it once rather than looked up per row.
    // `bare` names every table without its database, as a trigger in the file must.
    QString orderTerm(const TableSql& sql, const OrderField& field, QVariantList& binds,
                      SetTerms* over = nullptr, bool bare = false);
    // The kept order's table in the file (its qualified name), made and filled here when the file lacks
    // it; none where the order is not kept, or the file cannot hold it now (read only, inside a
    // transaction, another station writing).
    std::optional<QString> keptOrder(const TableSql& sql, const FieldOrder& order);
    // The kept orders found whole, by the text and values of their terms over the file's table: a page read
    // does not write out every statement of its order again.
    QHash<QString, QString> keptOrders_;
    // Whether a set names only this table's key and fields (a handle of another table is refused).
    bool ownSet(const RowSet& rows) const;
    Result loadPosition(qint64 position, Record& into, bool quiet);
    // The same for `fields` alone (each read whole), with the row's place and version, quietly: a row may be
    // wide, with memos, where a question needs a few of its fields.
    Result loadPosition(qint64 position, Record& into, const std::vector<FieldRef>& fields);
    // The table and the values of a lookup by a key's whole value, taken as the key's fields take an
    // assignment; none for a key of another table, a file that cannot be used, or a blank value of an
    // optional key, which names no row. `refused` tells the file that cannot be used (reported) apart.
    TableSql* keyedLookup(KeyRef key, const QVariantList& values, QVariantList& binds, bool& refused);
    // The conditions of that lookup, the row first in the key's order.
    QString keyedWhere(const TableSql& s, int key) const;
    // A record read in part, made whole from its row (read here unless given) for a write that needs
    // every field.
    Record wholeOf(const Record& record, const Record* stored = nullptr);
    // Tells the user once per context and directory that its files open for reading only.
    void noticeReadOnly();
    Result stepCursor(bool forward);
    QVariantList keyValues(int key, const Record& record) const;
    // The conditions of a set, with their values. For a read in key order the rows that the stored
    // text index finds are only tested while the key's order is walked.
    QStringList conditions(const TableSql& sql, const RowSet& rows, QVariantList& binds,
                           bool inKeyOrder = false) const;
    QStringList conditions(const TableSql& sql, const std::vector<Condition>& where,
                           QVariantList& binds) const;
    // The condition that a row holds a text as a list tests it, or that its partner does (HeldText).
    QString heldCondition(const TableSql& sql, const HeldText& held, QVariantList& binds,
                          bool inKeyOrder) const;
    bool ownHeld(const HeldText& held) const;
    // The parts between blanks of a text (upper-cased) that are long enough for the stored text index,
    // and the index's query for them, each a phrase; empty when none is.
    static QStringList textIndexPhrases(const QString& text);
    static QString textIndexQuery(const QString& text);

    DataLayer& layer_;
    const TableDef& table_;
    std::vector<const FieldDef*> slotFields_; // the field of each storage slot
    std::vector<StoredAs> slotsStored_;       // and what a value of it is stored as, read for every row
    mutable qsizetype rowTextBytes_ = 0;      // the bytes of text of the last row read
    struct PlaceClause {
        int key;
        int first; // the key's fields before it the range fixes
        int components;
        bool withRow, forward, inclusive;
        QString text;
    };
    mutable std::deque<PlaceClause> placeClauses_; // kept where they are: a clause given out stays valid
    Record own_;
    Record* buffer_;
    int opens_ = 0;
    bool readOnly_ = false;
    // The new rows of this file: priming, drawing numbers, giving them up and their parents.
    NewRows newRows_{*this};
    FileProblem lastError_;
    // The table as last resolved, while the connection and the file name stay the same.
    struct Resolved {
        TableSql* sql = nullptr;
        int generation = -1;
        QString fileName;
        // Names the file and connection for the records read from it (see Record::knowsStored()).
        quint64 source = 0;
        // The read of one row by each key's full value, made at first use.
        std::vector<sqlite::Statement*> keyedReads = {};
        // The reads of some fields by a key's full value, and which slots each reads.
        struct PartRead {
            int key;
            std::vector<int> slotList;
            sqlite::Statement* select;
        };
        std::vector<PartRead> partReads = {};
        // The last update of some slots only, and which slots it writes.
        sqlite::Statement* partialUpdate = nullptr;
        std::vector<quint64> partialSlots = {};
        // The insert of a whole row, made at first use.
        sqlite::Statement* insert = nullptr;
    } resolved_;
    // The record a keyed find() puts its values in, to take them as the key's fields take them.
    Record probe_;
    // Who is told of each row added (watchAdded()), by the number each watch was given.
    std::vector<std::pair<quint64, std::function<void(const Record&)>>> addedWatches_;
    quint64 lastWatch_ = 0;
    // The rows that last held a text (heldCondition()), kept in a table of the connection's own while
    // neither it nor another station changes the files: a filter step's page, counts and sums share them.
    struct Held {
        QString signature;
        qint64 changes = -1;
        qint64 found = 0;
        qint64 size = 0;
    };
    mutable Held held_;

    struct Cursor {
        int key = -1;
        std::optional<QVariantList> at;                      // positioned by values
        std::optional<std::pair<QVariantList, qint64>> last; // the last record read
        std::deque<Record> ahead;
        bool aheadForward = true;
    } cursor_;
};

} // namespace eira::data
