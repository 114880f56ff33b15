#include "data/FieldOrder.h"
#include "data/DataLayer.h"
#include "data/FileManager.h"
#include "data/Storage.h"
#include "data/TableSql.h"
#include "data/sqlite/Collation.h"
#include "data/sqlite/SqliteError.h"
#include "data/sqlite/Statement.h"

#include <algorithm>

namespace eira::data {

bool FileManager::ownOrder(const FieldOrder& order) const
{
    if (order.fields.empty())
        return false;
    for (const OrderField& f : order.fields)
        if (!isOwnHandle(table_, f.field) || table_.fields[size_t(f.field.field)].isGroup() ||
            table_.fields[size_t(f.field.field)].type == FieldType::Memo ||
            table_.fields[size_t(f.field.field)].type == FieldType::Picture)
            return false;
    return true;
}

QVariantList FileManager::orderValues(const FieldOrder& order, const Record& record) const
{
    QVariantList values;
    for (const OrderField& f : order.fields)
        values << record.value(f.field);
    return values;
}

namespace {

// The key whose index gives an order of these terms (then the row number) and holds every row of the set
// read through `setKey` (every row, or the rows its optional key holds); -1 where none does.
int orderingKey(const TableSql& sql, int setKey, const QStringList& terms)
{
    const TableDef& table = sql.table();
    for (size_t k = 0; k < table.keys.size(); ++k) {
        const TableSql::KeySql& ks = sql.key(int(k));
        if (ks.terms != terms)
            continue;
        if (!table.keys[k].optional || int(k) == setKey)
            return int(k);
        // An optional key holds the rows with any of its fields filled; a set of another optional key
        // holds rows with one of that key's fields filled, all of them in this index when its fields
        // are among this key's.
        if (setKey < 0 || !table.keys[size_t(setKey)].optional)
            continue;
        const std::vector<int>& held = ks.columns;
        const std::vector<int>& needed = sql.key(setKey).columns;
        if (std::all_of(needed.begin(), needed.end(),
                        [&](int slot) { return std::find(held.begin(), held.end(), slot) != held.end(); }))
            return int(k);
    }
    return -1;
}

} // namespace

Result FileManager::readInOrder(const KeyRead& request, std::vector<Record>& rows, bool quiet)
{
    const FieldOrder& order = *request.order;
    if (!ownOrder(order))
        return Result::Failed;
    TableSql* s = sql(!quiet);
    if (!s)
        return Result::NotOpen;
    QVariantList binds;
    QStringList where = conditions(*s, request, binds, false);
    QStringList terms;
    for (const OrderField& f : order.fields)
        terms << s->collated(f.field.field, f.caseBlind);
    // Reading on in the order chosen goes up its values; reading back, or on in a descending order,
    // goes down them.
    const bool up = request.forward != order.descending;
    if (request.from) {
        const QVariantList& from = *request.from;
        const qsizetype n = std::min(from.size(), qsizetype(terms.size()));
        const bool full = n == terms.size() && request.fromRow != 0;
        const QString strict = up ? QStringLiteral(">") : QStringLiteral("<");
        const QString op = request.inclusive ? strict + QLatin1Char('=') : strict;
        // The bare columns, each value compared through the order's collation: a row value over
        // collated columns is not sought in an index that gives the order, but walked up to from its
        // start.
        QStringList compared;
        QStringList marks;
        // Each value bound as its column holds it (a DECIMAL in units of its scale), as a record takes it.
        Record probe(table_);
        for (qsizetype i = 0; i < n; ++i) {
            const OrderField& f = order.fields[size_t(i)];
            const FieldDef& def = table_.fields[size_t(f.field.field)];
            probe.set(f.field, from[i]);
            compared << s->column(f.field.field);
            marks << (def.isText() ? QStringLiteral("? COLLATE ") +
                                         QLatin1String(f.caseBlind ? sqlite::kNoCase : sqlite::kCase)
                                   : QStringLiteral("?"));
            binds << probe.slot(def.slot);
        }
        if (full) {
            // Rows that agree on every field step on by the order they were added.
            compared << QStringLiteral("_rid");
            marks << QStringLiteral("?");
            binds << request.fromRow;
        }
        where << QStringLiteral("(%1) %2 (%3)")
                     .arg(compared.join(QStringLiteral(", ")), op, marks.join(QStringLiteral(", ")));
    }
    QStringList sorted;
    const QString direction = up ? QString() : QStringLiteral(" DESC");
    for (const QString& t : terms)
        sorted << t + direction;
    sorted << QStringLiteral("_rid") + direction;
    // Without a range or another condition SQLite would walk the read key's own index (its condition is
    // the optional key's) and look every row up from it; a walk of the table itself reads the same rows
    // many times faster. Where the order begins with that key's first field the index gives the order.
    const bool keyLeads = request.key.key >= 0 && table_.keys[size_t(request.key.key)].components.front() ==
                                                      order.fields.front().field.field;
    const bool walkTable = !keyLeads && request.range.isEmpty() && !request.among && request.where.empty();
    // Another key whose index holds the order's terms and every row of the set gives the order itself: a
    // page is then read from its start, not sorted out of every row. A filter word without the stored
    // text index is tested on each row, which the index would look up one by one: the walk of the table
    // stays quicker when few rows hold the word.
    bool notIndexed = walkTable;
    if (walkTable && (Record::clipText(request.contains).isEmpty() || s->textIndexed())) {
        if (const int by = orderingKey(*s, request.key.key, terms); by >= 0) {
            notIndexed = false;
            // Stated, so that SQLite takes a partial index: every row of the set lies in it.
            if (!s->key(by).filter.isEmpty())
                where << s->key(by).filter;
        }
    }
    const QString sqlText =
        QStringLiteral("SELECT %1 FROM %2%3%4 ORDER BY %5 LIMIT %6")
            .arg(s->selectList(), s->qualified(), notIndexed ? QStringLiteral(" NOT INDEXED") : QString(),
                 where.isEmpty() ? QString()
                                 : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
                 sorted.join(QStringLiteral(", ")))
            .arg(request.limit);
    try {
        rows = readAll(layer_.storage().prepare(sqlText), binds, request.limit);
        return Result::Ok;
    } catch (const sqlite::SqliteError& e) {
        return failRead(e, quiet);
    }
}

} // namespace eira::data
