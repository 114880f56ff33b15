#include "data/FieldOrder.h"
#include "data/DataLayer.h"
#include "data/FileManager.h"
#include "data/Storage.h"
#include "data/TableSql.h"
#include "data/sqlite/Collation.h"
#include "data/sqlite/SqliteError.h"
#include "data/sqlite/Statement.h"

#include <QScopedValueRollback>

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <optional>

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

QString FileManager::orderCollation(const OrderField& f) const
{
    return orderedDef(f).isText()
               ? QStringLiteral(" COLLATE ") + QLatin1String(f.caseBlind ? sqlite::kNoCase : sqlite::kCase)
               : QString();
}

QVariantList FileManager::orderValues(const FieldOrder& order, const Record& record) const
{
    QVariantList values;
    // A value worked out by the storage is not in the record: a read from it goes by its row.
    for (const OrderField& f : order.fields)
        values << (f.worked() ? QVariant() : record.value(f.field));
    return values;
}

// The set's rows gathered in a sub-select `_t` with the columns the order's terms need, and the tables the
// terms look in joined to it: a join finds each row's value in the same index as a sub-select per row,
// without starting a read of its own for every row, which costs as much again.
struct SetTerms {
    QStringList inner;        // the sub-select's columns besides the row number
    QVariantList innerBinds;  // their bound values, in the order the text names them
    QStringList joins;        // " LEFT JOIN ... ON ..."
    bool conditional = false; // within a term that some rows take and others do not

    // The row's column, gathered once.
    QString column(const QString& quotedName)
    {
        if (!inner.contains(quotedName))
            inner << quotedName;
        return QStringLiteral("_t.") + quotedName;
    }
};

QString FileManager::orderTerm(const TableSql& s, const OrderField& f, QVariantList& binds, SetTerms* over,
                               bool bare)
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
        const KeyDef& key = other.table().keys[size_t(f.through->key.key)];
        const TableSql::KeySql& ks = o->key(f.through->key.key);
        const QLatin1String collation(key.noCase ? sqlite::kNoCase : sqlite::kCase);
        std::vector<int> linkSlots;
        for (FieldRef link : f.through->links)
            table_.expand(link.field, linkSlots);
        // A unique key given whole names one row at most, which a join finds as the sub-select would. A
        // look-up only some rows make stays a sub-select, made by those rows alone: a join looks up every
        // row. An optional key holds only rows with a field filled, and so finds none for a blank value,
        // as a lookup of the row by that key does (and so the list shows).
        const bool joined = over && !over->conditional && f.when.empty() && key.unique &&
                            linkSlots.size() == ks.columns.size();
        const QString table = bare ? TableSql::quote(o->table().storageName()) : o->qualified();
        const QString row = bare ? TableSql::quote(s.table().storageName()) : s.qualified();
        const QString alias = joined ? QStringLiteral("_j%1").arg(over->joins.size()) : table;
        QStringList on;
        for (size_t i = 0; i < linkSlots.size(); ++i) {
            const QString link = TableSql::quote(s.columnNames()[linkSlots[i]]);
            on << alias + QLatin1Char('.') + TableSql::quote(o->columnNames()[ks.columns[i]]) +
                      (ks.texts[i] ? QStringLiteral(" COLLATE ") + collation : QString()) +
                      QStringLiteral(" = ") + (over ? over->column(link) : row + QLatin1Char('.') + link);
        }
        if (key.optional) {
            QStringList filled;
            for (size_t i = 0; i < ks.columns.size(); ++i)
                filled << alias + QLatin1Char('.') + TableSql::quote(o->columnNames()[ks.columns[i]]) +
                              (ks.texts[i] ? QStringLiteral(" <> ''") : QStringLiteral(" <> 0"));
            on << QLatin1Char('(') + filled.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        }
        if (joined) {
            over->joins << QStringLiteral(" LEFT JOIN %1 AS %2 ON %3")
                               .arg(o->qualified(), alias, on.join(QStringLiteral(" AND ")));
            value = QStringLiteral("ifnull(%1.%2, %3)").arg(alias, o->column(f.field.field), blank);
        } else {
            value = QStringLiteral("ifnull((SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1), %5)")
                        .arg(o->column(f.field.field), table, on.join(QStringLiteral(" AND ")), ks.orderAsc,
                             blank);
        }
    } else {
        QStringList sum{over ? over->column(s.column(f.field.field)) : s.column(f.field.field)};
        for (FieldRef p : f.plus)
            sum << (over ? over->column(s.column(p.field)) : s.column(p.field));
        value = sum.size() == 1 ? sum.front()
                                : QLatin1Char('(') + sum.join(QStringLiteral(" + ")) + QLatin1Char(')');
    }
    if (!f.when.empty()) {
        // Gathered with the row's columns, where its own names are not hidden by a joined table's.
        QString met;
        if (over) {
            met = QStringLiteral("_t._w%1").arg(over->inner.size());
            over->inner << QStringLiteral("(%1) AS _w%2")
                               .arg(conditions(s, f.when, over->innerBinds).join(QStringLiteral(" AND ")))
                               .arg(over->inner.size());
        } else {
            met = conditions(s, f.when, binds).join(QStringLiteral(" AND "));
        }
        QString otherwise = blank;
        if (!f.otherwise.empty()) {
            const std::optional<QScopedValueRollback<bool>> taken =
                over ? std::make_optional<QScopedValueRollback<bool>>(over->conditional, true) : std::nullopt;
            otherwise = orderTerm(s, f.otherwise.front(), binds, over, bare);
            if (otherwise.isEmpty())
                return {};
        }
        value = QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(met, value, otherwise);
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

SetRead<OrderedRows> FileManager::readOrdered(const KeyRead& request, int before)
{
    OrderedRows out;
    if (!request.order || !ownSet(request) ||
        readInOrder(request, out.rows, false, &out.places, before, &out.before) != Result::Ok)
        return SetRead<OrderedRows>::failure();
    return out;
}

Result FileManager::readInOrder(const KeyRead& request, std::vector<Record>& rows, bool quiet,
                                std::vector<QVariantList>* places, int before, int* placedBefore)
{
    const FieldOrder& order = *request.order;
    if (!ownOrder(order))
        return Result::Failed;
    TableSql* s = sql(!quiet);
    if (!s)
        return Result::NotOpen;
    QVariantList condBinds;
    QStringList where = conditions(*s, request, condBinds, false);
    const bool byWork = worked(order);
    // The order's terms, their bound values added each time the text names them.
    const auto termsOf = [&](QVariantList& into) -> std::optional<QStringList> {
        QStringList out;
        for (const OrderField& f : order.fields) {
            if (!f.worked()) {
                out << s->collated(f.field.field, f.caseBlind);
                continue;
            }
            const QString t = orderTerm(*s, f, into);
            if (t.isEmpty())
                return std::nullopt;
            out << t + orderCollation(f);
        }
        return out;
    };
    QVariantList termBinds;
    const std::optional<QStringList> ordered = termsOf(termBinds);
    if (!ordered)
        return Result::NotOpen;
    const QStringList& terms = *ordered;
    // A kept order's own index gives every page as it stands, its terms worked out as the rows were
    // written.
    std::optional<QString> kept;
    QString memo;
    bool remembered = false; // found whole by an earlier read, not looked for by this one
    if (byWork && order.kept) {
        memo = s->qualified() + QChar(0x1e) + terms.join(QChar(0x1f));
        for (const QVariant& v : termBinds)
            memo += QChar(0x1e) + v.toString();
        if (const auto known = keptOrders_.constFind(memo); known != keptOrders_.cend()) {
            kept = *known;
            remembered = true;
        } else if ((kept = keptOrder(*s, order))) {
            keptOrders_.insert(memo, *kept);
        }
    }
    if (kept)
        termBinds.clear();
    const auto collation = [&](size_t i) { return orderCollation(order.fields[i]); };

    // Without a range or another condition SQLite would walk the read key's own index (its condition is
    // the optional key's) and look every row up from it; a walk of the table itself reads the same rows
    // many times faster. Where the order begins with that key's first field the index gives the order.
    const bool keyLeads =
        !byWork && !kept && request.key.key >= 0 &&
        table_.keys[size_t(request.key.key)].components.front() == order.fields.front().field.field;
    const bool walkTable = !keyLeads && request.range.isEmpty() && !request.among && request.where.empty();
    // Another key whose index holds the order's terms and every row of the set gives the order itself: a
    // page is then read from its start, not sorted out of every row. A filter word without the stored
    // text index is tested on each row, which the index would look up one by one: the walk of the table
    // stays quicker when few rows hold the word.
    int by = -1;
    if (!byWork && walkTable && (Record::clipText(request.contains).isEmpty() || s->textIndexed()))
        by = orderingKey(*s, request.key.key, terms);
    // Otherwise every row of the set is sorted for a page: only its row number and its terms, each term
    // worked out once, go through the sorter, and the page's whole rows are read by their numbers after.
    const bool sorted = !kept && (byWork || (!keyLeads && by < 0));
    // What the place is compared with: the sorted terms, the kept order's, or the table's own columns.
    QStringList compared;
    for (size_t i = 0; i < terms.size(); ++i)
        compared << (kept     ? QStringLiteral("_s._k%1").arg(i)
                     : sorted ? QStringLiteral("_k%1").arg(i)
                              : s->column(order.fields[i].field.field));
    const QString rowId = kept     ? QStringLiteral("_s._r")
                          : sorted ? QStringLiteral("_r")
                                   : QStringLiteral("_rid");

    // Reading on in the order chosen goes up its values; reading back, or on in a descending order,
    // goes down them.
    const bool up = request.forward != order.descending;
    // The condition that a row comes after (or before, as `op` says) the place a read goes on from, its
    // values added to `placeBinds`; empty for a read from the start.
    const auto placedBy = [&](const QString& op, QVariantList& placeBinds) -> std::optional<QString> {
        QString placed;
        if (request.place && request.fromRow != 0) {
            // Values the storage gave for the row, as it stored them: compared as they are, so that a read
            // goes on from the row also when another station has changed or deleted it since.
            const QVariantList& place = *request.place;
            const qsizetype n = std::min(place.size(), qsizetype(terms.size()));
            QStringList marks;
            for (qsizetype i = 0; i < n; ++i) {
                marks << QStringLiteral("?") + collation(size_t(i));
                placeBinds << place[i];
            }
            QStringList fields = compared.mid(0, n);
            if (n == terms.size()) {
                fields << rowId;
                marks << QStringLiteral("?");
                placeBinds << request.fromRow;
            }
            placed = QStringLiteral("(%1) %2 (%3)")
                         .arg(fields.join(QStringLiteral(", ")), op, marks.join(QStringLiteral(", ")));
        } else if (kept && request.from && request.fromRow != 0) {
            // The row's kept terms, as stored now.
            QStringList held;
            for (qsizetype i = 0; i < terms.size(); ++i)
                held << QStringLiteral("_k%1").arg(i);
            placeBinds << request.fromRow;
            placed = QStringLiteral("(%1, %2) %3 (SELECT %4, _r FROM %5 WHERE _r = ?)")
                         .arg(compared.join(QStringLiteral(", ")), rowId, op, held.join(QStringLiteral(", ")),
                              *kept);
        } else if (byWork && request.from && request.fromRow != 0) {
            // Values worked out are not held by a row from elsewhere: the row itself, as stored now, names
            // where to go on.
            QVariantList inner;
            const std::optional<QStringList> again = termsOf(inner);
            if (!again)
                return std::nullopt;
            placeBinds << inner;
            placeBinds << request.fromRow;
            placed = QStringLiteral("(%1, %2) %3 (SELECT %4, _rid FROM %5 WHERE _rid = ?)")
                         .arg(compared.join(QStringLiteral(", ")), rowId, op,
                              again->join(QStringLiteral(", ")), s->qualified());
        } else if (request.from) {
            // Values given (a text typed, a record's fields), each compared through the order's collation: a
            // row value over collated columns is not sought in an index that gives the order, but walked up
            // to from its start. A worked-out value compared as it comes.
            const QVariantList& from = *request.from;
            const qsizetype n = std::min(from.size(), qsizetype(terms.size()));
            const bool full = n == terms.size() && request.fromRow != 0 && !byWork;
            QStringList marks;
            // Each value of a field bound as its column holds it (a DECIMAL in units of its scale), as a
            // record takes it.
            Record probe(table_);
            for (qsizetype i = 0; i < n; ++i) {
                const OrderField& f = order.fields[size_t(i)];
                marks << QStringLiteral("?") + collation(size_t(i));
                if (f.worked()) {
                    placeBinds << from[i];
                    continue;
                }
                const FieldDef& def = table_.fields[size_t(f.field.field)];
                probe.set(f.field, from[i]);
                placeBinds << probe.slot(def.slot);
            }
            QStringList fields = compared.mid(0, n);
            if (full) {
                // Rows that agree on every field step on by the order they were added.
                fields << rowId;
                marks << QStringLiteral("?");
                placeBinds << request.fromRow;
            }
            placed = QStringLiteral("(%1) %2 (%3)")
                         .arg(fields.join(QStringLiteral(", ")), op, marks.join(QStringLiteral(", ")));
        }
        return placed;
    };
    const auto sortedBy = [&](const QString& prefix, bool ascending) {
        const QString direction = ascending ? QString() : QStringLiteral(" DESC");
        QStringList out;
        for (size_t i = 0; i < terms.size(); ++i)
            out << prefix + compared[qsizetype(i)] + collation(i) + direction;
        out << prefix + rowId + direction;
        return out.join(QStringLiteral(", "));
    };
    // Reading on from a place takes it and what comes after it (or only what comes after); the rows
    // before it are read down the order from it.
    const QString after = up ? QStringLiteral(">") : QStringLiteral("<");
    const QString below = up ? QStringLiteral("<") : QStringLiteral(">");
    const QString onwards = request.inclusive ? after + QLatin1Char('=') : after;
    QVariantList placeBinds;
    const std::optional<QString> placed = placedBy(onwards, placeBinds);
    if (!placed)
        return Result::NotOpen;
    const bool around = before >= 0 && !placed->isEmpty();

    QString sqlText;
    QVariantList binds;
    const QString among =
        where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    const auto whereOf = [](const QString& condition) {
        return condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition;
    };
    if (sorted) {
        QStringList keys;
        QStringList held;
        for (qsizetype i = 0; i < terms.size(); ++i) {
            keys << terms[i] + QStringLiteral(" AS ") + compared[i];
            held << QStringLiteral("p.") + compared[i];
        }
        const QString walk = walkTable ? QStringLiteral(" NOT INDEXED") : QString();
        QString keysOf = QStringLiteral("SELECT _rid AS _r, %1 FROM %2%3%4")
                             .arg(keys.join(QStringLiteral(", ")), s->qualified(), walk, among);
        if (byWork) {
            // The terms over the set's rows with the tables they look in joined, where one does. Their bound
            // values all go with the rows' sub-select, which names them.
            SetTerms over;
            QStringList joinedKeys;
            for (size_t i = 0; i < order.fields.size(); ++i) {
                const OrderField& f = order.fields[i];
                const QString t = f.worked() ? orderTerm(*s, f, over.innerBinds, &over)
                                             : over.column(s->column(f.field.field));
                if (t.isEmpty())
                    return Result::NotOpen;
                joinedKeys << t + collation(i) + QStringLiteral(" AS ") + compared[qsizetype(i)];
            }
            if (!over.joins.isEmpty()) {
                keysOf =
                    QStringLiteral("SELECT _t._r AS _r, %1 FROM (SELECT _rid AS _r, %2 FROM %3%4%5) AS _t%6")
                        .arg(joinedKeys.join(QStringLiteral(", ")), over.inner.join(QStringLiteral(", ")),
                             s->qualified(), walk, among, over.joins.join(QString()));
                termBinds = over.innerBinds;
            }
        }
        const QString fields = QStringLiteral("_r, ") + compared.join(QStringLiteral(", "));
        if (!around) {
            // The set's rows with their terms come from a sub-select of their own, which its limit keeps
            // SQLite from merging into the select that compares and sorts them: merged, each term would
            // be worked out again wherever it is named.
            sqlText =
                QStringLiteral("SELECT %1, %2, 0 FROM (SELECT %3 FROM (%4 LIMIT -1)%5 ORDER BY %6 LIMIT "
                               "%7) AS p JOIN %8 ON %8._rid = p._r ORDER BY %9")
                    .arg(s->selectList(), held.join(QStringLiteral(", ")), fields, keysOf, whereOf(*placed),
                         sortedBy(QString(), up))
                    .arg(request.limit)
                    .arg(s->qualified(), sortedBy(QStringLiteral("p."), up));
            binds << termBinds << condBinds << placeBinds;
        } else {
            // The rows on from the place and those before it, sorted out of the one set of terms,
            // worked out once.
            QVariantList belowBinds;
            const std::optional<QString> under = placedBy(below, belowBinds);
            if (!under)
                return Result::NotOpen;
            sqlText = QStringLiteral(
                          "WITH _keys AS MATERIALIZED (%1) SELECT %2, %3, p._b FROM (SELECT * FROM (SELECT "
                          "%4, 0 AS _b FROM _keys%5 ORDER BY %6 LIMIT %7) UNION ALL SELECT * FROM (SELECT "
                          "%4, 1 AS _b FROM _keys%8 ORDER BY %9 LIMIT %10)) AS p JOIN %11 ON %11._rid = "
                          "p._r ORDER BY %12")
                          .arg(keysOf, s->selectList(), held.join(QStringLiteral(", ")), fields,
                               whereOf(*placed), sortedBy(QString(), up))
                          .arg(request.limit)
                          .arg(whereOf(*under), sortedBy(QString(), !up))
                          .arg(before)
                          .arg(s->qualified(), sortedBy(QStringLiteral("p."), up));
            binds << termBinds << condBinds << placeBinds << belowBinds;
        }
    } else {
        // An index gives the order: a page is read from it as it stands, its terms the table's columns or
        // the kept order's, whose table leads.
        if (by >= 0 && !s->key(by).filter.isEmpty())
            where << s->key(by).filter;
        const QString table =
            kept ? QStringLiteral("%1 AS _s CROSS JOIN %2 ON %2._rid = _s._r").arg(*kept, s->qualified())
                 : s->qualified();
        const QString fromIndex = QStringLiteral("SELECT %1, %2, %3 FROM %4%5 ORDER BY %6 LIMIT %7");
        const auto with = [&](const QString& condition) {
            QStringList all = where;
            if (!condition.isEmpty())
                all << condition;
            return all.isEmpty() ? QString() : QStringLiteral(" WHERE ") + all.join(QStringLiteral(" AND "));
        };
        const QString termColumns = (kept ? compared : terms).join(QStringLiteral(", "));
        sqlText = fromIndex
                      .arg(s->selectList(), termColumns, QStringLiteral("0"), table, with(*placed),
                           sortedBy(QString(), up))
                      .arg(request.limit);
        binds << termBinds << condBinds << placeBinds;
        if (around) {
            QVariantList belowBinds;
            const std::optional<QString> under = placedBy(below, belowBinds);
            if (!under)
                return Result::NotOpen;
            sqlText = QStringLiteral("SELECT * FROM (%1) UNION ALL SELECT * FROM (%2)")
                          .arg(sqlText, fromIndex
                                            .arg(s->selectList(), termColumns, QStringLiteral("1"), table,
                                                 with(*under), sortedBy(QString(), !up))
                                            .arg(before));
            binds << termBinds << condBinds << belowBinds;
        }
    }
    const size_t rowsBefore = rows.size();
    const size_t placesBefore = places ? places->size() : 0;
    try {
        sqlite::Statement& select = layer_.storage().prepare(sqlText);
        rows.reserve(size_t(std::clamp(request.limit + std::max(before, 0), 0, 1000)));
        select.bindAll(binds);
        // After the row's columns its terms, then whether it came before the place.
        const int side = select.columnCount() - 1;
        const int first = side - int(terms.size());
        std::vector<Record> under;
        std::vector<QVariantList> underPlaces;
        while (select.step()) {
            const bool isBelow = select.columnInt(side) != 0;
            std::vector<Record>& into = isBelow ? under : rows;
            into.push_back(Record(table_, Record::Unfilled{}));
            loadRow(into.back(), select);
            if (!places)
                continue;
            QVariantList place;
            for (int c = first; c < side; ++c)
                place << select.column(c);
            (isBelow ? underPlaces : *places).push_back(std::move(place));
        }
        select.reset();
        if (placedBefore)
            *placedBefore = around ? int(under.size()) : 0;
        if (around) {
            // The rows before the place came down the order, nearest first (and so the index's); they go
            // before the others, as far from it as they stand.
            if (!sorted) {
                std::reverse(under.begin(), under.end());
                std::reverse(underPlaces.begin(), underPlaces.end());
            }
            rows.insert(rows.begin(), std::make_move_iterator(under.begin()),
                        std::make_move_iterator(under.end()));
            if (places)
                places->insert(places->begin(), std::make_move_iterator(underPlaces.begin()),
                               std::make_move_iterator(underPlaces.end()));
        }
        return Result::Ok;
    } catch (const sqlite::SqliteError& e) {
        // The file may have lost the kept order since it was found whole (a copy from before it put back in
        // its place, its table removed by hand): forgotten, it is looked for again, made again where the file
        // can take it now, or the rows are sorted here. Asked once more, a read that still fails is told.
        if (!remembered || e.primaryCode() != SQLITE_ERROR)
            return failRead(e, quiet);
    }
    keptOrders_.remove(memo);
    rows.erase(rows.begin() + qsizetype(rowsBefore), rows.end());
    if (places)
        places->erase(places->begin() + qsizetype(placesBefore), places->end());
    return readInOrder(request, rows, quiet, places, before, placedBefore);
}

} // namespace eira::data
