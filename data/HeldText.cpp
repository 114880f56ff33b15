// The rows of a table that hold a free text as a list tests it, or whose partner in another table does:
// looked up through the stored text indexes, tested exactly, and kept in a table of the connection's own
// so that a filter step's pages, counts and sums read the rows found rather than every row.
#include "data/DataLayer.h"
#include "data/FileManager.h"
#include "data/Record.h"
#include "data/RowSet.h"
#include "data/Storage.h"
#include "data/TableSql.h"
#include "data/sqlite/Collation.h"

#include <QCryptographicHash>

#include <algorithm>

#include <sqlite3.h>

namespace eira::data {

namespace {

// Beyond this many rows found, squared, per row of the table, a page read walks its key's order and tests
// each row, rather than fetching every row found and sorting them: a page then ends before the walk has
// gone far, while a few rows found are fetched sooner than the walk reaches them.
constexpr qint64 kWalkFactor = 200;

// The test that a row's texts hold the one bound text as a list tests it: its text fields end to end, each
// padded to its width, memos left out. Empty when the table has more text fields than a function takes.
QString listHolds(const TableSql& sql, const QString& prefix)
{
    QStringList args;
    for (const FieldDef& f : sql.table().fields) {
        if (f.isGroup() || !f.isText() || f.type == FieldType::Memo)
            continue;
        for (int e = 0; e < f.dim; ++e)
            args << QString::number(f.textWidth()) << prefix + TableSql::quote(sql.columnNames()[f.slot + e]);
    }
    if (args.size() + 1 > sqlite::kMaxFunctionArguments)
        return {};
    if (args.isEmpty())
        return QStringLiteral("instr('', ?) > 0");
    return QStringLiteral("%1(?, %2)").arg(QLatin1String(sqlite::kHolds), args.join(QStringLiteral(", ")));
}

// A phrase as the stored text index's query takes it.
QString quotedPhrase(QString phrase)
{
    return QLatin1Char('"') + phrase.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The query of the stored text index for the phrases of a text, each looked for in the record's fields alone.
QString fieldsQuery(const QStringList& phrases)
{
    QStringList parts;
    for (const QString& phrase : phrases)
        parts << QLatin1String(TableSql::kFieldsColumn) + QStringLiteral(" : ") + quotedPhrase(phrase);
    return parts.join(QStringLiteral(" AND "));
}

// Whether the rows the stored index finds for a text are those that hold it. The index holds each field's
// text with the blanks at its end made one line break: a text without blanks and line breaks stands there
// exactly where it stands in the fields padded to their widths. Another is looked for by its parts, and
// each row found tested.
bool foundExactly(const QString& text)
{
    return !text.contains(QLatin1Char(' ')) && !text.contains(QLatin1Char('\n'));
}

// The rows of one table that hold the text: those the stored text index finds in their fields, where it
// has one, tested where the index alone does not tell. With more text fields than a function takes, the
// test includes the memos.
QString holdingRows(const TableSql& sql, const QString& text, const QString& query, QVariantList& binds)
{
    QStringList where;
    const bool indexed = sql.textIndexed() && !query.isEmpty();
    if (indexed) {
        where << sql.textCondition();
        binds << query;
    }
    if (!indexed || !foundExactly(text)) {
        const QString exact = listHolds(sql, QString());
        where << (exact.isEmpty() ? sql.holdsCondition() : exact);
        binds << text;
    }
    return QStringLiteral("SELECT _rid FROM %1 WHERE %2")
        .arg(sql.qualified(), where.join(QStringLiteral(" AND ")));
}

// What the ways ask, their values included: values the program worked out (the buildings a tenant's text
// reaches) change the rows found as a write does, while the files' versions stay as they were.
QString waysAsked(const std::vector<std::pair<QString, QVariantList>>& ways)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const auto& [select, values] : ways) {
        hash.addData(select.toUtf8());
        for (const QVariant& value : values) {
            hash.addData(QByteArrayView("\x1f", 1));
            hash.addData(value.toString().toUtf8());
        }
        hash.addData(QByteArrayView("\x1e", 1));
    }
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

bool holdsListText(const Record& record, const QString& text)
{
    const QString wanted = Record::clipText(text).toUpper();
    if (wanted.isEmpty())
        return true;
    return record.textImage(false).toUpper().contains(wanted);
}

bool containsIsListText(const TableDef& table)
{
    return std::none_of(table.fields.begin(), table.fields.end(),
                        [](const FieldDef& f) { return f.type == FieldType::Memo; });
}

QStringList FileManager::textIndexPhrases(const QString& text)
{
    QStringList phrases;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (part.toUcs4().size() >= 3)
            phrases << part;
    return phrases;
}

QString FileManager::textIndexQuery(const QString& text)
{
    QStringList phrases = textIndexPhrases(text);
    for (QString& phrase : phrases)
        phrase = quotedPhrase(phrase);
    return phrases.join(QStringLiteral(" AND "));
}

bool FileManager::ownHeld(const HeldText& held) const
{
    const auto ownConditions = [this](const std::vector<Condition>& where) {
        for (const Condition& c : where)
            if (!isOwnHandle(table_, c.field) || table_.fields[size_t(c.field.field)].isGroup())
                return false;
        return true;
    };
    if (!held.partner)
        return ownConditions(held.orMeeting);
    const Join& p = held.partner.value();
    if (p.key.table < 0 || size_t(p.key.table) >= layer_.catalogue().tables().size() || p.links.empty())
        return false;
    for (FieldRef f : p.links)
        if (!isOwnHandle(table_, f) || table_.fields[size_t(f.field)].isGroup())
            return false;
    if (held.byLinks.key >= 0 && !isOwnHandle(table_, held.byLinks))
        return false;
    const TableDef& other = layer_.catalogue().table(p.key.table);
    if (!isOwnHandle(other, p.key))
        return false;
    for (const Condition& c : p.where)
        if (!isOwnHandle(other, c.field) || other.fields[size_t(c.field.field)].isGroup())
            return false;
    return ownConditions(held.orMeeting);
}

QString FileManager::heldCondition(const TableSql& sql, const HeldText& held, QVariantList& binds,
                                   bool inKeyOrder) const
{
    const QString text = Record::clipText(held.text).toUpper();
    const QStringList phrases = textIndexPhrases(text);
    const QString query = fieldsQuery(phrases);
    // The table's own rows alone, that its stored index finds by itself: asked of the index as the storage's
    // own free text asks it, the rows of a text in most rows kept for the page, the counts and the sums of
    // the step, without a table of rows found.
    if (!held.partner && held.orMeeting.empty() && sql.textIndexed() && !query.isEmpty() &&
        foundExactly(text)) {
        QString found = layer_.storage().matchedRows(sql, query, phrases, true);
        if (found.isEmpty()) {
            found = sql.textCondition();
            binds << query;
        }
        return inKeyOrder ? QLatin1Char('+') + found : found;
    }
    // Each a select of the rows that hold it one way, with its values.
    std::vector<std::pair<QString, QVariantList>> ways(1);
    ways[0].first = holdingRows(sql, text, query, ways[0].second);
    QStringList tables{sql.qualified()};
    QStringList schemas{sql.schema()};
    if (held.partner) {
        const Join& p = held.partner.value();
        FileManager& other = layer_.file(TableRef{p.key.table});
        TableSql* o = other.sql(true);
        if (!o)
            return QStringLiteral("0");
        // The partner's key values of the partners that hold the text, compared with this row's links as
        // the key that leads with them compares them, so that its index finds the rows.
        std::vector<int> linkSlots;
        for (FieldRef f : p.links)
            table_.expand(f.field, linkSlots);
        const TableSql::KeySql& partnerKey = o->key(p.key.key);
        if (linkSlots.size() > partnerKey.columns.size())
            return QStringLiteral("0");
        const bool byKey =
            held.byLinks.key >= 0 && sql.key(held.byLinks.key).columns.size() >= linkSlots.size();
        const QLatin1String collation(layer_.catalogue().table(p.key.table).keys[size_t(p.key.key)].noCase
                                          ? sqlite::kNoCase
                                          : sqlite::kCase);
        QStringList mine, theirs;
        for (size_t i = 0; i < linkSlots.size(); ++i) {
            const TableSql::KeySql* k = byKey ? &sql.key(held.byLinks.key) : nullptr;
            mine << (k && k->columns[i] == linkSlots[i]
                         ? k->terms[qsizetype(i)]
                         : TableSql::quote(sql.columnNames()[linkSlots[i]]) +
                               (partnerKey.texts[i] ? QStringLiteral(" COLLATE ") + collation : QString()));
            theirs << TableSql::quote(o->columnNames()[partnerKey.columns[i]]);
        }
        QVariantList partnerBinds;
        QStringList partnerWhere{
            QStringLiteral("_rid IN (%1)").arg(holdingRows(*o, text, query, partnerBinds))};
        partnerWhere << other.conditions(*o, p.where, partnerBinds);
        QString linked =
            QStringLiteral("SELECT _rid FROM %1 WHERE (%2) IN (SELECT %3 FROM %4 WHERE %5)")
                .arg(sql.qualified(), mine.join(QStringLiteral(", ")), theirs.join(QStringLiteral(", ")),
                     o->qualified(), partnerWhere.join(QStringLiteral(" AND ")));
        if (byKey && !sql.key(held.byLinks.key).filter.isEmpty())
            linked += QStringLiteral(" AND ") + sql.key(held.byLinks.key).filter;
        ways.emplace_back(linked, partnerBinds);
        tables << o->qualified();
        schemas << o->schema();
    }
    if (!held.orMeeting.empty()) {
        QVariantList values;
        const QStringList where = conditions(sql, held.orMeeting, values);
        ways.emplace_back(QStringLiteral("SELECT _rid FROM %1 WHERE %2")
                              .arg(sql.qualified(), where.join(QStringLiteral(" AND "))),
                          values);
    }
    Storage& storage = layer_.storage();
    const auto inline_ = [&] {
        QStringList selects;
        for (const auto& [select, values] : ways) {
            selects << select;
            binds << values;
        }
        return QStringLiteral("_rid IN (%1)").arg(selects.join(QStringLiteral(" UNION ")));
    };
    // Inside a transaction a rollback would take the kept rows back: each statement then finds them itself.
    if (storage.depth() != 0 || storage.connection().inTransaction())
        return inline_();
    const QString name =
        TableSql::quote(QStringLiteral("held_%1_%2").arg(sql.schema(), table_.storageName()));
    try {
        // Another station's commit changes a file's version; this connection's own writes its count of
        // changes, which the filling below changes too, and so is read after it.
        QStringList versions;
        schemas.removeDuplicates();
        for (const QString& schema : schemas) {
            sqlite::Statement& version =
                storage.prepare(QStringLiteral("PRAGMA %1.data_version").arg(TableSql::quote(schema)));
            versions << QString::number(version.step() ? version.columnInt(0) : -1);
            version.reset();
        }
        const QString signature = QStringList{QString::number(layer_.storageGeneration()), tables.join(u'|'),
                                              versions.join(u'|'), text, waysAsked(ways)}
                                      .join(QChar(0x1f));
        if (held_.signature != signature ||
            held_.changes != sqlite3_total_changes64(storage.connection().handle())) {
            held_ = Held();
            storage.connection().exec(
                QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (id INTEGER PRIMARY KEY)").arg(name));
            storage.connection().exec(QStringLiteral("DELETE FROM temp.%1").arg(name));
            // One way after the other rather than their union, which would sort every row found once more.
            qint64 rows = 0;
            for (const auto& [select, values] : ways) {
                sqlite::Statement& fill = storage.prepare(
                    QStringLiteral("INSERT OR IGNORE INTO temp.%1 (id) %2").arg(name, select));
                fill.bindAll(values);
                fill.execute();
                rows += storage.connection().changes();
            }
            sqlite::Statement& size =
                storage.prepare(QStringLiteral("SELECT max(_rid) FROM %1").arg(sql.qualified()));
            const qint64 highest = size.step() ? size.columnInt(0) : 0;
            size.reset();
            held_ = Held{signature, sqlite3_total_changes64(storage.connection().handle()), rows, highest};
        }
    } catch (const sqlite::SqliteError&) {
        held_ = Held();
        return inline_();
    }
    const bool walk = inKeyOrder && held_.found * held_.found > kWalkFactor * held_.size;
    return QStringLiteral("%1_rid IN (SELECT id FROM temp.%2)")
        .arg(walk ? QStringLiteral("+") : QString(), name);
}

} // namespace eira::data
