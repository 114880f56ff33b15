#include "data/KeptOrder.h"
#include "data/DataLayer.h"
#include "data/ErrorManager.h"
#include "data/FileManager.h"
#include "data/Storage.h"
#include "data/TableSql.h"
#include "data/sqlite/Collation.h"
#include "data/sqlite/SqliteError.h"
#include "data/sqlite/Statement.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

namespace eira::data {

namespace {

// A value of the program's own orders (a lease type a term is taken for) as SQL text: a trigger binds
// nothing. None for a value that has no exact literal.
std::optional<QString> literal(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString: {
        QString text = v.toString();
        text.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        // Written as a real, so that it compares as the bound double did.
        return QString::number(d, 'e', 17);
    }
    case QMetaType::QByteArray:
        return QStringLiteral("X'") + QString::fromLatin1(v.toByteArray().toHex()) + QLatin1Char('\'');
    default:
        return std::nullopt;
    }
}

// The text with each mark of a bound value replaced by the value; a mark inside a quoted text or name is
// not one.
std::optional<QString> inlined(const QString& sql, const QVariantList& binds)
{
    QString out;
    qsizetype next = 0;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            if (next >= binds.size())
                return std::nullopt;
            const std::optional<QString> value = literal(binds[next++]);
            if (!value)
                return std::nullopt;
            out += *value;
            continue;
        }
        out += c;
    }
    if (next != binds.size())
        return std::nullopt;
    return out;
}

// A table a term looks its value up in, through links of the register's row.
struct LookedUp {
    FileManager* file;
    const TableSql* sql;
    int key;
    std::vector<int> linkSlots; // the register's columns
    QStringList fields;         // the looked-up table's columns the terms take, quoted
};

} // namespace

std::optional<QString> FileManager::keptOrder(const TableSql& s, const FieldOrder& order)
{
    if (!order.kept || !ownOrder(order))
        return std::nullopt;
    std::vector<LookedUp> lookups;
    bool usable = true;
    const std::function<void(const OrderField&)> collect = [&](const OrderField& f) {
        if (f.through) {
            FileManager& other = layer_.file(TableRef{f.through->key.table});
            const TableSql* o = other.sql(true);
            if (!o) {
                usable = false;
                return;
            }
            std::vector<int> links;
            for (FieldRef link : f.through->links)
                table_.expand(link.field, links);
            const QString field = o->column(f.field.field);
            const auto same = std::find_if(lookups.begin(), lookups.end(), [&](const LookedUp& l) {
                return l.sql == o && l.key == f.through->key.key && l.linkSlots == links;
            });
            if (same == lookups.end())
                lookups.push_back({&other, o, f.through->key.key, links, {field}});
            else if (!same->fields.contains(field))
                same->fields << field;
        }
        for (const OrderField& o : f.otherwise)
            collect(o);
    };
    for (const OrderField& f : order.fields)
        collect(f);
    // A trigger looks only in its own file.
    if (!usable || std::any_of(lookups.begin(), lookups.end(),
                               [&](const LookedUp& l) { return l.sql->schema() != s.schema(); }))
        return std::nullopt;

    const QString registerName = TableSql::quote(s.table().storageName());
    // The terms as the triggers work them out (bare names, values written in), and as the fill does.
    QStringList bareTerms, fillTerms;
    for (const OrderField& f : order.fields) {
        if (!f.worked()) {
            bareTerms << registerName + QLatin1Char('.') + s.column(f.field.field);
            fillTerms << s.column(f.field.field);
            continue;
        }
        QVariantList binds, fillBinds;
        const std::optional<QString> bare = inlined(orderTerm(s, f, binds, nullptr, true), binds);
        const std::optional<QString> filled = inlined(orderTerm(s, f, fillBinds), fillBinds);
        if (!bare || !filled || bare->isEmpty() || filled->isEmpty())
            return std::nullopt;
        bareTerms << *bare;
        fillTerms << *filled;
    }
    QStringList columns{QStringLiteral("_r")}, keyColumns, links, fillLinks;
    for (qsizetype i = 0; i < bareTerms.size(); ++i) {
        const OrderField& f = order.fields[size_t(i)];
        keyColumns << QStringLiteral("_k%1").arg(i) + orderCollation(f);
        columns << QStringLiteral("_k%1").arg(i);
    }
    // Each looked-up table's links as the register's row holds them, so that a change of a looked-up row
    // finds the rows that look it up in an index of their own.
    std::vector<QStringList> probes(lookups.size());
    for (size_t l = 0; l < lookups.size(); ++l) {
        const LookedUp& up = lookups[l];
        const KeyDef& key = up.file->table().keys[size_t(up.key)];
        const TableSql::KeySql& ks = up.sql->key(up.key);
        for (size_t i = 0; i < up.linkSlots.size() && i < ks.columns.size(); ++i) {
            const QString column = QStringLiteral("_l%1_%2").arg(l).arg(i);
            const QString link = TableSql::quote(s.columnNames()[up.linkSlots[i]]);
            columns << column;
            links << registerName + QLatin1Char('.') + link;
            fillLinks << link;
            probes[l] << column + (ks.texts[i]
                                       ? QStringLiteral(" COLLATE ") +
                                             QLatin1String(key.noCase ? sqlite::kNoCase : sqlite::kCase)
                                       : QString());
        }
    }
    // The name ends in a digest of what makes and fills the table, put in when that is known: a file holds
    // a kept order only as this program keeps it, and another definition is kept apart from it.
    const QString mark(QChar(0x1));
    KeptOrderSql kept;
    kept.table = s.table().storageName() + QStringLiteral("__orden_") + mark;
    const QString schema = TableSql::quote(s.schema());
    const QString side = TableSql::quote(kept.table);
    const auto named = [&](const QString& suffix) {
        const QString name = kept.table + suffix;
        kept.parts << name;
        return schema + QLatin1Char('.') + TableSql::quote(name);
    };
    kept.parts << kept.table;
    // Each term's column compares through the order's collation wherever it is named, as the sorted
    // terms do.
    QStringList definitions = keyColumns + columns.mid(1 + keyColumns.size());
    kept.make << QStringLiteral("CREATE TABLE IF NOT EXISTS %1.%2 (%3 INTEGER PRIMARY KEY, %4)")
                     .arg(schema, side, columns.front(), definitions.join(QStringLiteral(", ")));
    kept.make << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                     .arg(named(QStringLiteral("_orden")), side, keyColumns.join(QStringLiteral(", ")));
    for (size_t l = 0; l < lookups.size(); ++l)
        kept.make << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                         .arg(named(QStringLiteral("_l%1").arg(l)), side,
                              probes[l].join(QStringLiteral(", ")));

    const QString trigger = QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 %2 ON %3 %4BEGIN %5 END");
    const QString cols = columns.join(QStringLiteral(", "));
    const QString row = QStringLiteral("INSERT OR REPLACE INTO %1 (%2) SELECT _rid, %3 FROM %4 WHERE _rid = "
                                       "new._rid;")
                            .arg(side, cols, (bareTerms + links).join(QStringLiteral(", ")), registerName);
    const QString gone = QStringLiteral("DELETE FROM %1 WHERE _r = old._rid;").arg(side);
    kept.make << trigger.arg(named(QStringLiteral("_ny")), QStringLiteral("AFTER INSERT"), registerName,
                             QString(), row);
    // A row's terms are worked out again only where a column they name changed: a write of other fields
    // (an amount regulated on every lease) costs the kept order nothing. A looked-up table's column of the
    // same name is taken too, which costs only a needless update.
    const QString termText = (bareTerms + links).join(QLatin1Char(' '));
    QStringList touched{QStringLiteral("old._rid IS NOT new._rid")};
    for (const QString& column : s.columnNames()) {
        const QString quoted = TableSql::quote(column);
        if (termText.contains(quoted))
            touched << QStringLiteral("old.%1 IS NOT new.%1").arg(quoted);
    }
    kept.make << trigger.arg(
        named(QStringLiteral("_endret")), QStringLiteral("AFTER UPDATE"), registerName,
        QStringLiteral("WHEN %1 ").arg(touched.join(QStringLiteral(" OR "))),
        QStringLiteral("DELETE FROM %1 WHERE _r = old._rid AND old._rid IS NOT new._rid; ").arg(side) + row);
    kept.make << trigger.arg(named(QStringLiteral("_slettet")), QStringLiteral("AFTER DELETE"), registerName,
                             QString(), gone);
    // A looked-up row written: the terms of the rows that look it up, by its old and its new key, are
    // worked out again.
    QStringList keyCols;
    for (qsizetype i = 0; i < bareTerms.size(); ++i)
        keyCols << columns[i + 1];
    const auto again = [&](const QString& where) {
        return QStringLiteral("UPDATE %1 SET (%2) = (SELECT %3 FROM %4 WHERE %4._rid = %1._r) WHERE %5;")
            .arg(side, keyCols.join(QStringLiteral(", ")), bareTerms.join(QStringLiteral(", ")), registerName,
                 where);
    };
    for (size_t l = 0; l < lookups.size(); ++l) {
        const LookedUp& up = lookups[l];
        const TableSql::KeySql& ks = up.sql->key(up.key);
        const QString table = TableSql::quote(up.sql->table().storageName());
        const auto by = [&](const QString& which) {
            QStringList match;
            for (qsizetype i = 0; i < probes[l].size(); ++i)
                match << QStringLiteral("%1 = %2.%3")
                             .arg(probes[l][i], which,
                                  TableSql::quote(up.sql->columnNames()[ks.columns[size_t(i)]]));
            return again(match.join(QStringLiteral(" AND ")));
        };
        QStringList changed;
        for (qsizetype i = 0; i < probes[l].size(); ++i)
            changed << QStringLiteral("old.%1 IS NOT new.%1")
                           .arg(TableSql::quote(up.sql->columnNames()[ks.columns[size_t(i)]]));
        for (const QString& field : up.fields)
            changed << QStringLiteral("old.%1 IS NOT new.%1").arg(field);
        const QString prefix = QStringLiteral("_l%1").arg(l);
        kept.make << trigger.arg(named(prefix + QStringLiteral("_ny")), QStringLiteral("AFTER INSERT"), table,
                                 QString(), by(QStringLiteral("new")));
        kept.make << trigger.arg(named(prefix + QStringLiteral("_endret")), QStringLiteral("AFTER UPDATE"),
                                 table, QStringLiteral("WHEN %1 ").arg(changed.join(QStringLiteral(" OR "))),
                                 by(QStringLiteral("old")) + QLatin1Char(' ') + by(QStringLiteral("new")));
        kept.make << trigger.arg(named(prefix + QStringLiteral("_slettet")), QStringLiteral("AFTER DELETE"),
                                 table, QString(), by(QStringLiteral("old")));
    }
    kept.fill =
        QStringLiteral("INSERT INTO %1.%2 (%3) SELECT _rid, %4 FROM %5")
            .arg(schema, side, cols, (fillTerms + fillLinks).join(QStringLiteral(", ")), s.qualified());
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash((kept.make.join(QLatin1Char('\n')) + kept.fill).toUtf8(),
                                                     QCryptographicHash::Sha1)
                                .toHex()
                                .left(8));
    for (QStringList* texts : {&kept.make, &kept.parts})
        texts->replaceInStrings(mark, hash);
    kept.fill.replace(mark, hash);
    kept.table.replace(mark, hash);
    if (!layer_.storage().keepOrder(s.schema(), readOnly_, kept))
        return std::nullopt;
    return schema + QLatin1Char('.') + TableSql::quote(kept.table);
}

bool Storage::keepOrder(const QString& schema, bool readOnly, const KeptOrderSql& kept)
{
    const QString qualifiedSchema = TableSql::quote(schema);
    const QString name = qualifiedSchema + QLatin1Char('.') + TableSql::quote(kept.table);
    const auto whole = [&] { return holdsAll(qualifiedSchema, kept.parts); };
    try {
        if (!whole()) {
            if (readOnly || depth_ > 0 || connection_->inTransaction())
                return false;
            // Made and filled under the write lock, so that two stations do not both fill it and nobody
            // writes a row between the fill and the triggers. What a file holds of it without the rest
            // is made whole and filled afresh. Another station's write is not waited for: this read
            // sorts the rows itself, and a later one makes the order.
            connection_->setWaitsForLocks(false);
            try {
                begin(true);
            } catch (...) {
                connection_->setWaitsForLocks(true);
                throw;
            }
            connection_->setWaitsForLocks(true);
            try {
                if (!whole()) {
                    for (const QString& statement : kept.make)
                        connection_->exec(statement);
                    connection_->exec(QStringLiteral("DELETE FROM %1").arg(name));
                    connection_->exec(kept.fill);
                }
                commit();
            } catch (...) {
                rollback();
                throw;
            }
        }
    } catch (const sqlite::SqliteError&) {
        // Another station holds the lock, or the file refused: this read sorts the rows itself.
        return false;
    }
    return true;
}

void Storage::keepOrdersWritable()
{
    if (!connection_ || (depth_ > 0 && keptOrdersEpoch_ == epoch_))
        return;
    if (depth_ > 0)
        keptOrdersEpoch_ = epoch_;
    for (LookedAt& file : files_)
        if (!file.readOnly && !file.ordersWritable)
            keepOrdersWritable(file);
}

void Storage::keepOrdersWritable(LookedAt& file)
{
    const QString& schema = file.schema;
    const QString qualifiedSchema = TableSql::quote(schema);
    const auto schemaVersion = [&] {
        sqlite::Statement& asked = prepare(QStringLiteral("PRAGMA %1.schema_version").arg(qualifiedSchema));
        const qint64 version = asked.step() ? asked.columnInt(0) : -1;
        asked.reset();
        return version;
    };
    try {
        if (keptOrdersChecked_.value(schema, -1) == schemaVersion()) {
            file.ordersWritable = true;
            return;
        }
        // Each kept order by its table's name, with the tables its triggers are on.
        std::vector<std::pair<QString, QString>> kept; // register, kept order's table
        {
            sqlite::Statement triggers(
                *connection_,
                QStringLiteral("SELECT DISTINCT tbl_name, substr(name, 1, instr(name, '__orden_') + 15) FROM "
                               "%1.sqlite_schema WHERE type = 'trigger' AND instr(name, '__orden_') > 0")
                    .arg(qualifiedSchema));
            while (triggers.step())
                kept.emplace_back(triggers.column(0).toString(), triggers.column(1).toString());
        }
        QStringList registers;
        for (const auto& [on, table] : kept)
            if (!registers.contains(on))
                registers << on;
        QStringList broken;
        for (const QString& on : registers) {
            const QString t = qualifiedSchema + QLatin1Char('.') + TableSql::quote(on);
            // Each write a trigger answers, made ready and never run: the engine checks the triggers' tables
            // and columns then. A failure that names no kept order is none of its own.
            for (const QString& write : {QStringLiteral("INSERT INTO %1 SELECT * FROM %1 WHERE 0"),
                                         QStringLiteral("UPDATE %1 SET _ver = _ver WHERE 0"),
                                         QStringLiteral("DELETE FROM %1 WHERE 0")}) {
                try {
                    sqlite::Statement probe(*connection_, write.arg(t));
                } catch (const sqlite::SqliteError& e) {
                    for (const auto& [from, table] : kept)
                        if (from == on && e.message().contains(table) && !broken.contains(table))
                            broken << table;
                }
            }
        }
        for (const QString& table : std::as_const(broken)) {
            QStringList parts;
            {
                sqlite::Statement names(
                    *connection_, QStringLiteral("SELECT name FROM %1.sqlite_schema WHERE type = 'trigger' "
                                                 "AND substr(name, 1, ?) = ?")
                                      .arg(qualifiedSchema));
                names.bind(1, int(table.size()));
                names.bind(2, table);
                while (names.step())
                    parts << names.column(0).toString();
            }
            for (const QString& trigger : std::as_const(parts))
                connection_->exec(QStringLiteral("DROP TRIGGER IF EXISTS %1.%2")
                                      .arg(qualifiedSchema, TableSql::quote(trigger)));
            connection_->exec(
                QStringLiteral("DROP TABLE IF EXISTS %1.%2").arg(qualifiedSchema, TableSql::quote(table)));
        }
        keptOrdersChecked_.insert(schema, schemaVersion());
        file.ordersWritable = true;
    } catch (const sqlite::SqliteError&) {
        // The file is busy or refuses: the write that follows tells why, naming the kept order if it fails
        // for one.
    }
}

QString writeFailureReason(int code, const QString& technical)
{
    static const QRegularExpression named(QStringLiteral("\\w+__orden_[0-9a-f]{8}"));
    const QRegularExpressionMatch match = named.match(technical);
    if (!match.hasMatch())
        return ErrorManager::reason(code);
    return QStringLiteral("sorteringstabellen %1 i datafila mangler eller er skadet").arg(match.captured());
}

} // namespace eira::data
