#pragma once

#include "data/catalogue/Definitions.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace eira::data {

// The SQL text of one table in one attached database, made once and reused.
// Values never enter these texts: every statement binds them.
class TableSql {
public:
    TableSql(const TableDef& table, const QString& schema);

    struct KeySql {
        std::vector<int> columns; // storage slots of the expanded components
        std::vector<bool> texts;  // whether each column holds text
        QStringList terms;        // "col COLLATE X" per component
        QString filter;           // the optional key's condition, or empty
        QString orderAsc, orderDesc;
        QString tuple;        // "(term, term, ...)"
        QString tupleWithRow; // the tuple followed by the row id
    };

    const TableDef& table() const { return table_; }
    const QString& schema() const { return schema_; }
    const QString& qualified() const { return qualified_; }
    QString createSql() const;
    QStringList indexSql() const;
    const QStringList& columnNames() const { return columns_; }
    const QString& selectList() const { return selectList_; } // "_rid, _ver, col..."
    const QString& insertSql() const { return insertSql_; }
    const QString& updateSql() const { return updateSql_; }
    const QString& deleteSql() const { return deleteSql_; }
    // The delete of a row only at the version read.
    const QString& deleteReadSql() const { return deleteReadSql_; }
    const QString& selectByRowSql() const { return selectByRowSql_; }
    // The record's text image in upper case: its text fields padded to their widths, in layout order.
    const QString& upperImage() const { return upperImage_; }
    // The condition that the record's text image holds a text (the one bound value, upper-cased).
    const QString& holdsCondition() const { return holdsCondition_; }
    // The stored index of the rows' texts, where the catalogue asks for one and the file has it: the
    // condition that picks the rows whose texts hold every phrase of the one bound index query (a
    // superset of those that holdsCondition() keeps), and the statements that create the index with the
    // triggers that keep it current on every write, and fill it from the rows already stored.
    bool textIndexed() const { return !textCondition_.isEmpty(); }
    // The index's columns: the record's text fields, and its memos. A phrase of the query put after
    // "tekst : " is looked for in the fields alone; the stored texts are the columns c0 and c1 of the table
    // the index keeps them in.
    static constexpr const char* kFieldsColumn = "tekst";
    static constexpr const char* kMemosColumn = "notat";
    void dropTextIndex() { textCondition_.clear(); }
    const QString& textCondition() const { return textCondition_; }
    QString textIndexName() const;
    QStringList textIndexSql() const;
    // The triggers' names: on insert, on change and on delete of a row, then those that refuse writes to
    // the index's texts without the program's functions.
    QStringList textTriggerNames() const;
    QString textFillSql() const;
    const KeySql& key(int index) const { return keys_[size_t(index)]; }
    static QString quote(const QString& name);
    QString collated(int field, bool noCase) const; // "col COLLATE X" for a plain field
    QString column(int field) const;                // the plain field's column, quoted

    // Expands a key component (a group into its parts) into storage slots.
    void expand(int field, std::vector<int>& out) const { table_.expand(field, out); }
    // The column definition of a storage slot, as the table is created with it.
    QString columnDefinition(int slot) const;

private:
    const TableDef& table_;
    QString schema_;
    QString qualified_;
    QStringList columns_;
    std::vector<KeySql> keys_;
    QString selectList_, insertSql_, updateSql_, deleteSql_, deleteReadSql_, selectByRowSql_, upperImage_,
        holdsCondition_, textCondition_;
    QStringList textColumns_; // the text columns in layout order, quoted
    QStringList textWidths_;  // the width of each, 0 for a memo
    // "width, <prefix>column, …" over the text columns, as eira_holds and eira_text take them.
    QString widthsAndColumns(const QString& prefix) const;
    // eira_text over the text fields or over the memos, each named with the prefix ("new." in a trigger).
    QString textImage(const QString& prefix, bool memos) const;
    std::vector<int> fieldOfSlot_;

public:
    // The plain field that a storage slot belongs to.
    int fieldOfSlot(int slot) const { return fieldOfSlot_[size_t(slot)]; }
};

} // namespace eira::data
