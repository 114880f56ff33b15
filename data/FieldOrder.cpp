#include "data/FieldOrder.h"
#include "data/DataLayer.h"
#include "data/FileManager.h"
#include "data/Storage.h"
#include "data/TableSql.h"
#include "data/sqlite/SqliteError.h"
#include "data/sqlite/Statement.h"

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
        QStringList compared = terms.mid(0, n);
        QStringList marks;
        // Each value bound as its column holds it (a DECIMAL in units of its scale), as a record takes it.
        Record probe(table_);
        for (qsizetype i = 0; i < n; ++i) {
            const FieldRef field = order.fields[size_t(i)].field;
            probe.set(field, from[i]);
            marks << QStringLiteral("?");
            binds << probe.slot(table_.fields[size_t(field.field)].slot);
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
    const QString sqlText =
        QStringLiteral("SELECT %1 FROM %2%3%4 ORDER BY %5 LIMIT %6")
            .arg(s->selectList(), s->qualified(), walkTable ? QStringLiteral(" NOT INDEXED") : QString(),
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
