#include "data/FieldOrder.h"
#include "data/DataLayer.h"
#include "data/FileManager.h"
#include "data/Storage.h"
#include "data/TableSql.h"
#include "data/sqlite/Collation.h"
#include "data/sqlite/SqliteError.h"
#include "data/sqlite/Statement.h"

#include <algorithm>
#include <cstdint>

namespace eira::data {

namespace {

bool sortable(const TableDef& table, FieldRef field)
{
    if (!isOwnHandle(table, field))
        return false;
    const FieldDef& f = table.fields[size_t(field.field)];
    return !f.isGroup() && f.type != FieldType::Memo && f.type != FieldType::Picture;
}

bool worked(const FieldOrder& order)
{
    return std::any_of(order.fields.begin(), order.fields.end(),
                       [](const OrderField& f) { return f.worked(); });
}

} // namespace

bool FileManager::ownOrderField(const OrderField& f) const
{
    if (f.through) {
        const Join& j = *f.through;
        if (j.key.table < 0 || size_t(j.key.table) >= layer_.catalogue().tables().size() || j.links.empty())
            return false;
        const TableDef& other = layer_.file(TableRef{j.key.table}).table();
        if (!isOwnHandle(other, j.key) || !sortable(other, f.field) || !j.where.empty())
            return false;
        std::vector<int> linkSlots;
        for (FieldRef link : j.links) {
            if (!sortable(table_, link))
                return false;
            table_.expand(link.field, linkSlots);
        }
        std::vector<int> keySlots;
        for (int c : other.keys[size_t(j.key.key)].components)
            other.expand(c, keySlots);
        if (linkSlots.size() > keySlots.size())
            return false;
    } else if (!sortable(table_, f.field)) {
        return false;
    }
    const bool text = orderedDef(f).isText();
    if (!f.plus.empty() && (text || f.through))
        return false;
    // Added as stored: numbers of one type and scale.
    for (FieldRef p : f.plus)
        if (!sortable(table_, p) || table_.fields[size_t(p.field)].type != orderedDef(f).type ||
            table_.fields[size_t(p.field)].places != orderedDef(f).places)
            return false;
    for (const Condition& c : f.when)
        if (!sortable(table_, c.field) || c.op == Condition::In || c.op == Condition::HoldsAtStep)
            return false;
    if (f.otherwise.size() > 1 || (!f.otherwise.empty() && f.when.empty()))
        return false;
    for (const OrderField& o : f.otherwise)
        if (!ownOrderField(o) || orderedDef(o).isText() != text)
            return false;
    return true;
}

bool FileManager::ownOrder(const FieldOrder& order) const
{
    if (order.fields.empty())
        return false;
    return std::all_of(order.fields.begin(), order.fields.end(),
                       [this](const OrderField& f) { return ownOrderField(f); });
}

const FieldDef& FileManager::orderedDef(const OrderField& f) const
{
    if (f.through)
        return layer_.file(TableRef{f.through->key.table}).table().fields[size_t(f.field.field)];
    return table_.fields[size_t(f.field.field)];
}

QVariantList FileManager::orderValues(const FieldOrder& order, const Record& record) const
{
    QVariantList values;
    // A value worked out by the storage is not in the record: a read from it goes by its row.
    for (const OrderField& f : order.fields)
        values << (f.worked() ? QVariant() : record.value(f.field));
    return values;
}

QString FileManager::orderTerm(const TableSql& s, const OrderField& f, QVariantList& binds)
{
    const FieldDef& def = orderedDef(f);
    const QString blank = def.isText() ? QStringLiteral("''") : QStringLiteral("0");
    QString value;
    if (f.through) {
        // The first row of the joined table's key that begins with the row's links; the row's own
        // columns named by the table's qualified name, which the joined table's do not hide.
        FileManager& other = layer_.file(TableRef{f.through->key.table});
        TableSql* o = other.sql(true);
        if (!o)
            return {};
        const TableSql::KeySql& ks = o->key(f.through->key.key);
        const QLatin1String collation(other.table().keys[size_t(f.through->key.key)].noCase ? sqlite::kNoCase
                                                                                            : sqlite::kCase);
        std::vector<int> linkSlots;
        for (FieldRef link : f.through->links)
            table_.expand(link.field, linkSlots);
        QStringList on;
        for (size_t i = 0; i < linkSlots.size(); ++i)
            on << TableSql::quote(o->columnNames()[ks.columns[i]]) +
                      (ks.texts[i] ? QStringLiteral(" COLLATE ") + collation : QString()) +
                      QStringLiteral(" = ") + s.qualified() + QLatin1Char('.') +
                      TableSql::quote(s.columnNames()[linkSlots[i]]);
        value = QStringLiteral("ifnull((SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1), %5)")
                    .arg(o->column(f.field.field), o->qualified(), on.join(QStringLiteral(" AND ")),
                         ks.orderAsc, blank);
    } else {
        QStringList sum{s.column(f.field.field)};
        for (FieldRef p : f.plus)
            sum << s.column(p.field);
        value = sum.size() == 1 ? sum.front()
                                : QLatin1Char('(') + sum.join(QStringLiteral(" + ")) + QLatin1Char(')');
    }
    if (!f.when.empty()) {
        const QStringList met = conditions(s, f.when, binds);
        QString otherwise = blank;
        if (!f.otherwise.empty()) {
            otherwise = orderTerm(s, f.otherwise.front(), binds);
            if (otherwise.isEmpty())
                return {};
        }
        value = QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END")
                    .arg(met.join(QStringLiteral(" AND ")), value, otherwise);
    }
    return value;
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
    const bool byWork = worked(order);
    // The order's terms, their bound values added each time the text names them.
    const auto termsOf = [&](QVariantList& into, size_t count = SIZE_MAX) -> std::optional<QStringList> {
        QStringList out;
        for (const OrderField& f : order.fields) {
            if (size_t(out.size()) == count)
                break;
            if (!f.worked()) {
                out << s->collated(f.field.field, f.caseBlind);
                continue;
            }
            const QString t = orderTerm(*s, f, into);
            if (t.isEmpty())
                return std::nullopt;
            out << (orderedDef(f).isText() ? t + QStringLiteral(" COLLATE ") +
                                                 QLatin1String(f.caseBlind ? sqlite::kNoCase : sqlite::kCase)
                                           : t);
        }
        return out;
    };
    QVariantList termBinds;
    const std::optional<QStringList> ordered = termsOf(termBinds);
    if (!ordered)
        return Result::NotOpen;
    const QStringList& terms = *ordered;
    // Reading on in the order chosen goes up its values; reading back, or on in a descending order,
    // goes down them.
    const bool up = request.forward != order.descending;
    if (byWork && request.from && request.fromRow != 0) {
        // Values worked out are not held by the row read last: the row itself names where to go on.
        const QString strict = up ? QStringLiteral(">") : QStringLiteral("<");
        const QString op = request.inclusive ? strict + QLatin1Char('=') : strict;
        QVariantList inner;
        const std::optional<QStringList> again = termsOf(inner);
        if (!again)
            return Result::NotOpen;
        binds << termBinds;
        binds << inner;
        binds << request.fromRow;
        where << QStringLiteral("(%1, _rid) %2 (SELECT %3, _rid FROM %4 WHERE _rid = ?)")
                     .arg(terms.join(QStringLiteral(", ")), op, again->join(QStringLiteral(", ")),
                          s->qualified());
    } else if (byWork && request.from) {
        // Values given (a text typed), compared with the terms as they come.
        const QVariantList& from = *request.from;
        const qsizetype n = std::min(from.size(), qsizetype(terms.size()));
        const QString strict = up ? QStringLiteral(">") : QStringLiteral("<");
        const QString op = request.inclusive ? strict + QLatin1Char('=') : strict;
        QVariantList inner;
        const std::optional<QStringList> again = termsOf(inner, size_t(n));
        if (!again)
            return Result::NotOpen;
        binds << inner;
        binds << from.mid(0, n);
        where << QStringLiteral("(%1) %2 (%3)")
                     .arg(again->join(QStringLiteral(", ")), op,
                          QStringList(n, QStringLiteral("?")).join(QStringLiteral(", ")));
    } else if (request.from) {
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
    binds << termBinds;
    // Without a range or another condition SQLite would walk the read key's own index (its condition is
    // the optional key's) and look every row up from it; a walk of the table itself reads the same rows
    // many times faster. Where the order begins with that key's first field the index gives the order.
    const bool keyLeads =
        !byWork && request.key.key >= 0 &&
        table_.keys[size_t(request.key.key)].components.front() == order.fields.front().field.field;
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
