#include "data/TableSql.h"

#include "data/sqlite/Connection.h"

#include <QCryptographicHash>

namespace eira::data {

namespace {

// Trigram tokens match any part of a word; the texts are upper-cased before they are stored.
const char* const kTokenizer = "'trigram case_sensitive 1'";

QString quoteName(const QString& name);

QString makeSelectList_(const QStringList& columns_)
{
    QStringList cols{QStringLiteral("_rid"), QStringLiteral("_ver")};
    for (const QString& c : columns_)
        cols << quoteName(c);
    return cols.join(QStringLiteral(", "));
}

QString makeInsert_(const QStringList& columns_, const QString& qualified_)
{
    // A new row's first version is the station's: see RowVersion.h.
    QStringList cols{QStringLiteral("_ver")}, marks{QStringLiteral("?")};
    for (const QString& c : columns_) {
        cols << quoteName(c);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(qualified_, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

QString makeUpdate_(const QStringList& columns_, const QString& qualified_)
{
    QStringList sets;
    for (const QString& c : columns_)
        sets << quoteName(c) + QStringLiteral(" = ?");
    // The version guards against a change made by another station since the read; the new one is bound
    // (see RowVersion.h).
    return QStringLiteral("UPDATE %1 SET %2, _ver = ? WHERE _rid = ? AND _ver = ?")
        .arg(qualified_, sets.join(QStringLiteral(", ")));
}

QString makeDelete_(const QString& qualified_)
{
    return QStringLiteral("DELETE FROM %1 WHERE _rid = ?").arg(qualified_);
}

QString makeDeleteRead_(const QString& qualified_)
{
    return QStringLiteral("DELETE FROM %1 WHERE _rid = ? AND _ver = ?").arg(qualified_);
}

} // namespace

TableSql::TableSql(const TableDef& table, const QString& schema)
    : table_(table), schema_(schema),
      qualified_(quoteName(schema) + QLatin1Char('.') + quoteName(table.storageName()))
{
    columns_.resize(table.slotCount);
    fieldOfSlot_.assign(size_t(table.slotCount), -1);
    for (size_t i = 0; i < table.fields.size(); ++i) {
        const FieldDef& f = table.fields[i];
        if (f.isGroup())
            continue;
        for (int e = 0; e < f.dim; ++e) {
            columns_[f.slot + e] = f.dim == 1 ? f.name : QStringLiteral("%1_%2").arg(f.name).arg(e + 1);
            fieldOfSlot_[size_t(f.slot + e)] = int(i);
        }
    }
    for (const KeyDef& k : table.keys) {
        KeySql sql;
        for (int c : k.components)
            expand(c, sql.columns);
        QStringList blanks;
        for (int slot : sql.columns) {
            const bool text = table.fields[size_t(fieldOfSlot_[size_t(slot)])].isText();
            sql.texts.push_back(text);
            const QString column = quoteName(columns_[slot]);
            sql.terms << (text ? column + QStringLiteral(" COLLATE ") +
                                     QLatin1String(k.noCase ? sqlite::kNoCase : sqlite::kCase)
                               : column);
            blanks << column + (text ? QStringLiteral(" <> ''") : QStringLiteral(" <> 0"));
        }
        if (k.optional)
            sql.filter = QLatin1Char('(') + blanks.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        sql.orderAsc = sql.terms.join(QStringLiteral(", ")) + QStringLiteral(", _rid");
        QStringList desc;
        for (const QString& term : sql.terms)
            desc << term + QStringLiteral(" DESC");
        sql.orderDesc = desc.join(QStringLiteral(", ")) + QStringLiteral(", _rid DESC");
        sql.tuple = QLatin1Char('(') + sql.terms.join(QStringLiteral(", ")) + QLatin1Char(')');
        sql.tupleWithRow =
            QLatin1Char('(') + sql.terms.join(QStringLiteral(", ")) + QStringLiteral(", _rid)");
        keys_.push_back(sql);
    }
    QString format;
    for (const FieldDef& f : table.fields) {
        if (f.isGroup() || !f.isText())
            continue;
        for (int e = 0; e < f.dim; ++e) {
            // '!' makes the width count characters rather than bytes.
            format += f.type == FieldType::Memo ? QStringLiteral("%s")
                                                : QStringLiteral("%!-%1s").arg(f.textWidth());
            textColumns_ << quoteName(columns_[f.slot + e]);
            textWidths_ << QString::number(f.type == FieldType::Memo ? 0 : f.textWidth());
        }
    }
    upperImage_ = textColumns_.isEmpty() ? QStringLiteral("''")
                                         : QStringLiteral("%1(printf('%2', %3))")
                                               .arg(QLatin1String(sqlite::kUpper), format,
                                                    textColumns_.join(QStringLiteral(", ")));
    // One pass over the row's fields where SQLite takes that many arguments; the image otherwise.
    const bool onePass = 2 * textColumns_.size() + 1 <= sqlite::kMaxFunctionArguments;
    if (textColumns_.isEmpty())
        holdsCondition_ = QStringLiteral("instr('', ?) > 0");
    else if (onePass)
        holdsCondition_ =
            QStringLiteral("%1(?, %2)").arg(QLatin1String(sqlite::kHolds), widthsAndColumns(QString()));
    else
        holdsCondition_ = QStringLiteral("instr(%1, ?) > 0").arg(upperImage_);
    if (table.textIndex && !textColumns_.isEmpty() && onePass)
        textCondition_ = QStringLiteral("_rid IN (SELECT rowid FROM %1.%2 WHERE %2 MATCH ?)")
                             .arg(quoteName(schema_), quoteName(textIndexName()));
    selectList_ = makeSelectList_(columns_);
    insertSql_ = makeInsert_(columns_, qualified_);
    updateSql_ = makeUpdate_(columns_, qualified_);
    deleteSql_ = makeDelete_(qualified_);
    deleteReadSql_ = makeDeleteRead_(qualified_);
    selectByRowSql_ = QStringLiteral("SELECT %1 FROM %2 WHERE _rid = ?").arg(selectList_, qualified_);
}

QString TableSql::quote(const QString& name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString TableSql::collated(int field, bool noCase) const
{
    const FieldDef& f = table_.fields[size_t(field)];
    const QString column = quoteName(columns_[f.slot]);
    if (!f.isText())
        return column;
    return column + QStringLiteral(" COLLATE ") + QLatin1String(noCase ? sqlite::kNoCase : sqlite::kCase);
}

QString TableSql::column(int field) const
{
    return quoteName(columns_[table_.fields[size_t(field)].slot]);
}

QString TableSql::columnDefinition(int slot) const
{
    QString type;
    switch (table_.fields[size_t(fieldOfSlot_[size_t(slot)])].type) {
    case FieldType::String:
    case FieldType::CString:
    case FieldType::Memo:
        type = QStringLiteral("TEXT NOT NULL DEFAULT ''");
        break;
    case FieldType::Picture:
        type = QStringLiteral("BLOB NOT NULL DEFAULT x''");
        break;
    case FieldType::Real:
        type = QStringLiteral("REAL NOT NULL DEFAULT 0");
        break;
    case FieldType::Decimal:
        // Whole units of the field's scale: exact, and ordered by value within the column.
        type = QStringLiteral("INTEGER NOT NULL DEFAULT 0");
        break;
    default:
        type = QStringLiteral("INTEGER NOT NULL DEFAULT 0");
        break;
    }
    return quoteName(columns_[slot]) + QLatin1Char(' ') + type;
}

QString TableSql::createSql() const
{
    QStringList defs{QStringLiteral("_rid INTEGER PRIMARY KEY"),
                     QStringLiteral("_ver INTEGER NOT NULL DEFAULT 1")};
    for (int slot = 0; slot < columns_.size(); ++slot)
        defs << columnDefinition(slot);
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
        .arg(qualified_, defs.join(QStringLiteral(", ")));
}

QStringList TableSql::indexSql() const
{
    QStringList out;
    for (size_t i = 0; i < table_.keys.size(); ++i) {
        const KeyDef& k = table_.keys[i];
        const KeySql& sql = keys_[i];
        QString text = QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2.%3 ON %4 (%5)")
                           .arg(k.unique ? QStringLiteral("UNIQUE ") : QString(), quoteName(schema_),
                                quoteName(table_.storageName() + QStringLiteral("__") + k.name),
                                quoteName(table_.storageName()), sql.terms.join(QStringLiteral(", ")));
        if (!sql.filter.isEmpty())
            text += QStringLiteral(" WHERE ") + sql.filter;
        out << text;
    }
    return out;
}

QString TableSql::textIndexName() const
{
    return table_.storageName() + QStringLiteral("__fritekst");
}

QString TableSql::widthsAndColumns(const QString& prefix) const
{
    QStringList args;
    for (qsizetype i = 0; i < textColumns_.size(); ++i)
        args << textWidths_[i] << prefix + textColumns_[i];
    return args.join(QStringLiteral(", "));
}

QString TableSql::textImage(const QString& prefix, bool memos) const
{
    QStringList args;
    for (qsizetype i = 0; i < textColumns_.size(); ++i)
        if ((textWidths_[i] == QLatin1String("0")) == memos)
            args << textWidths_[i] << prefix + textColumns_[i];
    return QStringLiteral("%1(%2)").arg(QLatin1String(sqlite::kText), args.join(QStringLiteral(", ")));
}

QStringList TableSql::textIndexSql() const
{
    if (!textIndexed())
        return {};
    // The triggers live in the file, so every station's writes keep the index current, whichever
    // program version or connection made them. Trigram tokens match any part of a word; the texts are
    // upper-cased before they are stored, as the filter's text is. The record's fields and its memos are
    // columns of their own: a list's free text looks in the fields alone, and finds them there without a
    // test of the row (see kFieldsColumn).
    const QString index = quoteName(textIndexName());
    const QString table = quoteName(table_.storageName());
    const QString trigger = QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1.%2 %3 ON %4 %5BEGIN %6 END");
    const QString insert =
        QStringLiteral("INSERT INTO %1 (rowid, %2, %3) VALUES (new._rid, %4, %5);")
            .arg(index, QLatin1String(kFieldsColumn), QLatin1String(kMemosColumn),
                 textImage(QStringLiteral("new."), false), textImage(QStringLiteral("new."), true));
    const QString remove = QStringLiteral("DELETE FROM %1 WHERE rowid = old._rid;").arg(index);
    QStringList changed;
    for (const QString& column : textColumns_)
        changed << QStringLiteral("old.%1 IS NOT new.%1").arg(column);
    const QString schema = quoteName(schema_);
    const QStringList names = textTriggerNames();
    // The index's own rows are written by these triggers alone. A connection without the program's
    // functions (the stock sqlite3 shell) is refused a write to the index as it is one to the register,
    // through the table the index keeps its texts in: else the filter would miss a row, and nothing
    // that checks the file would tell.
    const QString texts = quoteName(textIndexName() + QStringLiteral("_content"));
    const QString guard = QStringLiteral("SELECT %1();").arg(QLatin1String(sqlite::kText));
    return {
        QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS %1.%2 USING fts5(%3, %4, tokenize = %5)")
            .arg(schema, index, QLatin1String(kFieldsColumn), QLatin1String(kMemosColumn),
                 QLatin1String(kTokenizer)),
        trigger.arg(schema, quoteName(names[3]), QStringLiteral("BEFORE INSERT"), texts, QString(), guard),
        trigger.arg(schema, quoteName(names[4]), QStringLiteral("BEFORE UPDATE"), texts, QString(), guard),
        trigger.arg(schema, quoteName(names[5]), QStringLiteral("BEFORE DELETE"), texts, QString(), guard),
        trigger.arg(schema, quoteName(names[0]), QStringLiteral("AFTER INSERT"), table, QString(), insert),
        trigger.arg(
            schema, quoteName(names[1]), QStringLiteral("AFTER UPDATE"), table,
            QStringLiteral("WHEN old._rid IS NOT new._rid OR %1 ").arg(changed.join(QStringLiteral(" OR "))),
            remove + QLatin1Char(' ') + insert),
        trigger.arg(schema, quoteName(names[2]), QStringLiteral("AFTER DELETE"), table, QString(), remove),
    };
}

QStringList TableSql::textTriggerNames() const
{
    // Named after what the index holds: a program that lays the texts out otherwise (a text field
    // added, a width changed) finds other names, and makes the index afresh. So does a file from before
    // the guards of the index's texts, which mends what a write to the index made without them broke.
    const QByteArray layout = (textImage(QString(), false) + QLatin1Char('|') + textImage(QString(), true) +
                               QLatin1String(kTokenizer))
                                  .toUtf8();
    const QString signature =
        QString::fromLatin1(QCryptographicHash::hash(layout, QCryptographicHash::Sha1).toHex().left(8));
    const QString name = textIndexName();
    return {name + QStringLiteral("_ny_") + signature,
            name + QStringLiteral("_endret_") + signature,
            name + QStringLiteral("_slettet_") + signature,
            name + QStringLiteral("_vern_ny_") + signature,
            name + QStringLiteral("_vern_endret_") + signature,
            name + QStringLiteral("_vern_slettet_") + signature};
}

QString TableSql::textFillSql() const
{
    return QStringLiteral("INSERT INTO %1.%2 (rowid, %3, %4) SELECT _rid, %5, %6 FROM %7")
        .arg(quoteName(schema_), quoteName(textIndexName()), QLatin1String(kFieldsColumn),
             QLatin1String(kMemosColumn), textImage(QString(), false), textImage(QString(), true),
             qualified_);
}

} // namespace eira::data

namespace eira::data {
namespace {
QString quoteName(const QString& name)
{
    return TableSql::quote(name);
}
} // namespace
} // namespace eira::data
