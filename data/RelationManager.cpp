#include "data/RelationManager.h"

#include "data/DataLayer.h"
#include "data/KeptOrder.h"
#include "data/RowVersion.h"
#include "data/Storage.h"
#include "data/TableSql.h"
#include "data/Transaction.h"
#include "data/catalogue/Reachable.h"

#include <QSet>

#include <sqlite3.h>

#include <algorithm>

namespace eira::data {

namespace {

// How many distinct values of a first link are looked up before a relation is taken to have children.
constexpr qsizetype kFewValues = 8;

// A change of a file that may only be read is refused with that reason, naming the file.
bool refusedAsReadOnly(DataLayer& layer, FileManager& file, FileError kind)
{
    if (!file.readOnly())
        return false;
    layer.errors().report(FileProblem{kind, {}, ErrorManager::reason(SQLITE_READONLY), {}}, file.described());
    return true;
}

} // namespace

RelationManager::RelationManager(DataLayer& layer, FileManager& file) : layer_(layer), file_(file) {}

Result RelationManager::open()
{
    file_.open();
    const TableDef& t = file_.table();
    for (const RelationEntry& e : t.relations) {
        const RelationDef& rel = layer_.catalogue().relation(e.relation);
        layer_.file(TableRef{e.asParent ? rel.child : rel.parent}).open();
    }
    return Result::Ok;
}

void RelationManager::close()
{
    const TableDef& t = file_.table();
    for (const RelationEntry& e : t.relations) {
        const RelationDef& rel = layer_.catalogue().relation(e.relation);
        layer_.file(TableRef{e.asParent ? rel.child : rel.parent}).close();
    }
    file_.close();
}

// Puts every table that the change may reach in use before the transaction
// starts, so that no file is opened halfway through it.
bool RelationManager::useAll(bool forUpdate, std::vector<int>& opened)
{
    for (int id : reachableTables(layer_.catalogue(), file_.table().id, forUpdate, !forUpdate)) {
        FileManager& fm = layer_.file(TableRef{id});
        fm.open();
        opened.push_back(id);
        if (!fm.sql(true))
            return false;
    }
    return true;
}

void RelationManager::releaseAll(const std::vector<int>& opened)
{
    for (int id : opened)
        layer_.file(TableRef{id}).close();
}

std::vector<int> RelationManager::childlessRelations(int table, const std::vector<Record>& rows,
                                                     bool forUpdate)
{
    // A relation whose children hold none of the rows' values of its first link is passed over for all of
    // the rows at once: the many rows of a building's rooms, say, whose own children went with the building.
    // Values that the visit itself writes are new ones, never those looked for, and a delete only takes rows
    // away, so what is found now is all that each row would find.
    std::vector<int> none;
    if (rows.size() < 2)
        return none;
    for (const RelationEntry& e : layer_.catalogue().table(table).relations) {
        const RelationDef& rel = layer_.catalogue().relation(e.relation);
        if (!e.asParent ||
            (forUpdate ? rel.update != RelationMode::Cascade : rel.remove == RelationMode::None))
            continue;
        LinkSql& sql = link(e.relation);
        if (!sql.firstExists)
            continue;
        const FieldDef& childField =
            layer_.catalogue().table(rel.child).fields[size_t(sql.pairs.front().second)];
        QVariantList values;
        for (const Record& row : rows) {
            const QVariant value = Record::normalise(childField, row.value(sql.pairs.front().first));
            if (!values.contains(value))
                values << value;
            if (values.size() > kFewValues)
                break;
        }
        bool found = values.size() > kFewValues;
        for (qsizetype i = 0; i < values.size() && !found; ++i) {
            sql.firstExists->bind(1, values[i]);
            found = sql.firstExists->step();
            sql.firstExists->reset();
        }
        if (!found)
            none.push_back(e.relation);
    }
    return none;
}

std::vector<int> RelationManager::childlessByLink(int relation, const LinkSql& sql,
                                                  const QVariantList& values)
{
    // Every child row that the values find holds them in its link fields. A relation of the child whose
    // first link starts from one of those fields looks for that same value from each of the rows, so one
    // look-up answers for all of them, before a row is read: the rooms of a building, whose log entries and
    // measures went with the building's number already. Where the values are matched letter case aside,
    // the rows may hold them in any case, which only a look-up that sets case aside finds as well; a
    // narrower field of the grandchild would cut the rows' values where the look-up cuts the one.
    std::vector<int> none;
    if (!sql.plain)
        return none;
    const Catalogue& cat = layer_.catalogue();
    const RelationDef& rel = cat.relation(relation);
    const TableDef& child = cat.table(rel.child);
    const bool noCase = child.keys[size_t(rel.childKey)].noCase;
    for (const RelationEntry& e : child.relations) {
        const RelationDef& next = cat.relation(e.relation);
        if (!e.asParent || next.remove == RelationMode::None)
            continue;
        LinkSql& nextSql = link(e.relation);
        if (!nextSql.firstExists || (noCase && !cat.table(next.child).keys[size_t(next.childKey)].noCase))
            continue;
        const auto& [from, to] = nextSql.pairs.front();
        const auto shared = std::find_if(sql.pairs.begin(), sql.pairs.end(),
                                         [from](const std::pair<int, int>& p) { return p.second == from; });
        if (shared == sql.pairs.end())
            continue;
        const FieldDef& own = child.fields[size_t(from)];
        const FieldDef& theirs = cat.table(next.child).fields[size_t(to)];
        if (own.isText() && theirs.isText() && theirs.textWidth() < own.textWidth())
            continue;
        nextSql.firstExists->bind(1, Record::normalise(theirs, values[shared - sql.pairs.begin()]));
        const bool found = nextSql.firstExists->step();
        nextSql.firstExists->reset();
        if (!found)
            none.push_back(e.relation);
    }
    return none;
}

namespace {

// Whether a parent's field and a child's field compare in SQL as a look-up compares the parent's value
// made to fit the child's field: both texts that the child's field holds uncut, or whole numbers of the
// same type.
bool comparesAsStored(const FieldDef& parent, const FieldDef& child)
{
    if (parent.isGroup() || child.isGroup() || parent.dim != 1 || child.dim != 1)
        return false;
    if (parent.isText() || child.isText())
        return parent.type != FieldType::Memo && child.type != FieldType::Memo && parent.isText() &&
               child.isText() && child.textWidth() >= parent.textWidth();
    return parent.type == child.type && parent.type != FieldType::Real && parent.type != FieldType::Decimal &&
           parent.type != FieldType::Picture;
}

} // namespace

sqlite::Statement* RelationManager::visitHaving(int relation, LinkSql& sql, const std::vector<int>& going)
{
    const Catalogue& cat = layer_.catalogue();
    const RelationDef& rel = cat.relation(relation);
    const TableDef& child = cat.table(rel.child);
    if (child.relations.size() > 64)
        return nullptr;
    std::uint64_t mask = 0;
    for (size_t i = 0; i < child.relations.size(); ++i)
        if (std::find(going.begin(), going.end(), child.relations[i].relation) != going.end())
            mask |= std::uint64_t(1) << i;
    for (const auto& [known, statement] : sql.visitDeleteHaving)
        if (known == mask)
            return statement;
    // The child rows that the values find, each called "_p", that have a child "_c" in one of the relations:
    // each a look-up of the grandchild's key, as the row's own visit would make it.
    TableSql* childSql = layer_.file(TableRef{rel.child}).sql(false);
    QStringList having;
    for (int next : going) {
        const RelationDef& nextRel = cat.relation(next);
        const TableDef& grandchild = cat.table(nextRel.child);
        const LinkSql& nextSql = link(next);
        if (!nextSql.plain)
            return nullptr;
        TableSql* grandSql = layer_.file(TableRef{nextRel.child}).sql(false);
        const bool noCase = grandchild.keys[size_t(nextRel.childKey)].noCase;
        QStringList where;
        for (size_t i = 0; i < nextSql.pairs.size(); ++i) {
            const auto& [from, to] = nextSql.pairs[i];
            if (!comparesAsStored(child.fields[size_t(from)], grandchild.fields[size_t(to)]))
                return nullptr;
            where << QStringLiteral("\"_c\".") + grandSql->collated(to, noCase) +
                         QStringLiteral(" = \"_p\".") + childSql->column(from);
        }
        if (!nextSql.keyFilter.isEmpty())
            where << nextSql.keyFilter;
        having << QStringLiteral("EXISTS (SELECT 1 FROM %1 AS \"_c\" WHERE %2)")
                      .arg(grandSql->qualified(), where.join(QStringLiteral(" AND ")));
    }
    QStringList columns{QStringLiteral("\"_p\"._rid"), QStringLiteral("\"_p\"._ver")};
    for (int slot : sql.visitedDeleteSlots)
        columns << QStringLiteral("\"_p\".") + TableSql::quote(childSql->columnNames()[slot]);
    // The relation's own condition names the child's columns unqualified: only "_p" has them outside the
    // look-ups.
    sqlite::Statement* statement =
        &layer_.storage().prepare(QStringLiteral("SELECT %1 FROM %2 AS \"_p\" WHERE %3 AND (%4)")
                                      .arg(columns.join(QStringLiteral(", ")), childSql->qualified(),
                                           sql.condition, having.join(QStringLiteral(" OR "))));
    sql.visitDeleteHaving.emplace_back(mask, statement);
    return statement;
}

bool RelationManager::exists(LinkSql& sql, const QVariantList& values)
{
    sql.exists->bindAll(values);
    const bool found = sql.exists->step();
    sql.exists->reset();
    return found;
}

std::vector<int> RelationManager::linkedSlots(const TableDef& table, bool forUpdate) const
{
    std::vector<int> slotList;
    for (const RelationEntry& e : table.relations) {
        if (!e.asParent)
            continue;
        const RelationDef& rel = layer_.catalogue().relation(e.relation);
        if (forUpdate ? rel.update != RelationMode::Cascade : rel.remove == RelationMode::None)
            continue;
        for (const LinkPair& link : rel.links)
            table.expand(link.parentField, slotList);
    }
    std::sort(slotList.begin(), slotList.end());
    slotList.erase(std::unique(slotList.begin(), slotList.end()), slotList.end());
    return slotList;
}

bool RelationManager::deletesReachBack(int table)
{
    if (const auto known = reachesBack_.find(table); known != reachesBack_.end())
        return known->second;
    // Every table a delete of the table's rows goes on to, restricted ones included.
    bool restricted = false;
    const bool back = deleteReach(table, restricted)[size_t(table)];
    reachesBack_.emplace(table, back);
    return back;
}

std::vector<bool> RelationManager::deleteReach(int table, bool& restricted) const
{
    std::vector<int> pending{table};
    std::vector<bool> seen(layer_.catalogue().tables().size(), false);
    restricted = false;
    while (!pending.empty()) {
        const int at = pending.back();
        pending.pop_back();
        for (const RelationEntry& e : layer_.catalogue().table(at).relations) {
            const RelationDef& rel = layer_.catalogue().relation(e.relation);
            if (!e.asParent || rel.remove == RelationMode::None)
                continue;
            restricted = restricted || rel.remove == RelationMode::Restrict;
            if (!seen[size_t(rel.child)]) {
                seen[size_t(rel.child)] = true;
                pending.push_back(rel.child);
            }
        }
    }
    return seen;
}

const std::vector<RelationEntry>& RelationManager::deleteOrder(int table)
{
    if (const auto known = deleteOrder_.find(table); known != deleteOrder_.end())
        return known->second;
    const Catalogue& cat = layer_.catalogue();
    std::vector<RelationEntry> order = cat.table(table).relations;
    bool restricted = false;
    deleteReach(table, restricted);
    // Where every relation on the way cascades, the rows a delete takes are those linked to the row, however
    // the relations are taken; only the work differs. The children without children of their own go
    // first, each in one statement; then a child before the children that link to it, so that their
    // visits find its rows gone and pass it over (a building's rooms, say, once the building's documents,
    // log entries and measures have gone by the building's number). Where a relation restricts, what it
    // finds depends on what went before it, so the catalogue's order stands.
    if (!restricted) {
        std::vector<RelationEntry> leaves;
        std::vector<RelationEntry> rest;
        for (const RelationEntry& e : order) {
            const RelationDef& rel = cat.relation(e.relation);
            const bool leaf = e.asParent && rel.remove == RelationMode::Cascade &&
                              linkedSlots(cat.table(rel.child), false).empty();
            (leaf ? leaves : rest).push_back(e);
        }
        std::vector<std::vector<bool>> reach;
        for (const RelationEntry& e : rest) {
            bool unused = false;
            reach.push_back(deleteReach(cat.relation(e.relation).child, unused));
        }
        order = leaves;
        std::vector<bool> taken(rest.size(), false);
        for (size_t n = 0; n < rest.size(); ++n) {
            // The first relation left whose child reaches no other child left; the first left in a cycle.
            size_t pick = rest.size();
            for (size_t i = 0; i < rest.size() && pick == rest.size(); ++i) {
                if (taken[i])
                    continue;
                bool reachesAnother = false;
                for (size_t j = 0; j < rest.size() && !reachesAnother; ++j)
                    reachesAnother =
                        j != i && !taken[j] &&
                        cat.relation(rest[j].relation).child != cat.relation(rest[i].relation).child &&
                        reach[i][size_t(cat.relation(rest[j].relation).child)];
                if (!reachesAnother)
                    pick = i;
            }
            if (pick == rest.size())
                pick = size_t(std::find(taken.begin(), taken.end(), false) - taken.begin());
            taken[pick] = true;
            order.push_back(rest[pick]);
        }
    }
    return deleteOrder_.emplace(table, std::move(order)).first->second;
}

std::vector<Record> RelationManager::visited(FileManager& child, sqlite::Statement& select,
                                             const std::vector<int>& slotList, const QVariantList& values)
{
    // Only the slots read are filled: a visit reads no others.
    const TableDef& table = child.table();
    TableSql* sql = child.sql(false);
    std::vector<Record> rows;
    select.bindAll(values);
    while (select.step()) {
        Record& row = rows.emplace_back(Record(table, Record::Unfilled{}));
        row.slots_.resize(size_t(table.slotCount));
        row.position = select.columnInt(0);
        row.version = FileManager::storedVersion(select, 1);
        for (size_t i = 0; i < slotList.size(); ++i)
            row.slots_[size_t(slotList[i])] = FileManager::storedValue(
                table.fields[size_t(sql->fieldOfSlot(slotList[i]))], select, int(i) + 2);
    }
    select.reset();
    return rows;
}

bool RelationManager::linksBlank(int relation, const Record& parent) const
{
    const RelationDef& rel = layer_.catalogue().relation(relation);
    for (const LinkPair& link : rel.links) {
        if (!Record::blankValue(parent.value(link.parentField)))
            return false;
    }
    return true;
}

LinkSql& RelationManager::link(int relation)
{
    auto& cache = layer_.storage().links();
    if (auto it = cache.find(relation); it != cache.end())
        return it->second;
    const RelationDef& rel = layer_.catalogue().relation(relation);
    const TableDef& child = layer_.catalogue().table(rel.child);
    const bool noCase = child.keys[size_t(rel.childKey)].noCase;
    TableSql* sql = layer_.file(TableRef{rel.child}).sql(false);
    LinkSql out;
    QStringList where, sets;
    for (const LinkPair& pair : rel.links) {
        out.pairs.emplace_back(pair.parentField, pair.childField);
        out.plain = out.plain && !child.fields[size_t(pair.childField)].isGroup();
        std::vector<int> slotList;
        sql->expand(pair.childField, slotList);
        for (int slot : slotList) {
            out.childSlots.push_back(slot);
            where << sql->collated(sql->fieldOfSlot(slot), noCase) + QStringLiteral(" = ?");
            sets << TableSql::quote(sql->columnNames()[slot]) + QStringLiteral(" = ?");
        }
    }
    // An optional key's index holds only its non-blank rows, so the lookup can use
    // it only when it states the same condition. That changes nothing here: a
    // cascade never follows blank links, so every row it finds has a non-blank
    // link, and when the links are all of the key's components the key is non-blank too.
    const TableSql::KeySql& key = sql->key(rel.childKey);
    bool linksInKey = !key.filter.isEmpty();
    for (int slot : out.childSlots)
        linksInKey =
            linksInKey && std::find(key.columns.begin(), key.columns.end(), slot) != key.columns.end();
    if (linksInKey) {
        where << key.filter;
        out.keyFilter = key.filter;
    }
    const QString condition = where.join(QStringLiteral(" AND "));
    out.condition = condition;
    Storage& st = layer_.storage();
    out.select = &st.prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(sql->selectList(), sql->qualified(), condition));
    // A visit that writes the links back reads them too, so that a value the child cannot take leaves
    // its own as it was.
    out.visitedUpdateSlots = linkedSlots(child, true);
    for (int slot : out.childSlots)
        out.changeGoesOn = out.changeGoesOn || std::binary_search(out.visitedUpdateSlots.begin(),
                                                                  out.visitedUpdateSlots.end(), slot);
    out.visitedUpdateSlots.insert(out.visitedUpdateSlots.end(), out.childSlots.begin(), out.childSlots.end());
    std::sort(out.visitedUpdateSlots.begin(), out.visitedUpdateSlots.end());
    out.visitedUpdateSlots.erase(std::unique(out.visitedUpdateSlots.begin(), out.visitedUpdateSlots.end()),
                                 out.visitedUpdateSlots.end());
    out.visitedDeleteSlots = linkedSlots(child, false);
    const auto visit = [&](const std::vector<int>& slotList) {
        QStringList columns{QStringLiteral("_rid"), QStringLiteral("_ver")};
        for (int slot : slotList)
            columns << TableSql::quote(sql->columnNames()[slot]);
        return &st.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                               .arg(columns.join(QStringLiteral(", ")), sql->qualified(), condition));
    };
    // The first link alone, where it is one column: the leading column of the child's key.
    // An optional key's condition goes with it, as above: a row found by a followed link meets it.
    if (out.plain && !out.childSlots.empty() && out.childSlots.front() == key.columns.front())
        out.firstExists =
            &st.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2%3 LIMIT 1")
                            .arg(sql->qualified(), where.front(),
                                 linksInKey ? QStringLiteral(" AND ") + key.filter : QString()));
    out.visitUpdate = visit(out.visitedUpdateSlots);
    out.visitDelete = visit(out.visitedDeleteSlots);
    out.updateRow = &st.prepare(QStringLiteral("UPDATE %1 SET %2, _ver = ? WHERE _rid = ? AND _ver = ?")
                                    .arg(sql->qualified(), sets.join(QStringLiteral(", "))));
    out.exists =
        &st.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(sql->qualified(), condition));
    out.remove = &st.prepare(QStringLiteral("DELETE FROM %1 WHERE %2").arg(sql->qualified(), condition));
    out.update = &st.prepare(
        QStringLiteral("UPDATE %1 SET %2, _ver = %3 WHERE %4")
            .arg(sql->qualified(), sets.join(QStringLiteral(", ")), nextRowVersionSql(), condition));
    return cache.emplace(relation, std::move(out)).first->second;
}

void RelationManager::linkValues(int relation, const LinkSql& sql, const Record& parent,
                                 QVariantList& out) const
{
    const RelationDef& rel = layer_.catalogue().relation(relation);
    const TableDef& child = layer_.catalogue().table(rel.child);
    if (sql.plain) {
        for (const auto& [parentField, childField] : sql.pairs)
            out << Record::normalise(child.fields[size_t(childField)], parent.value(parentField));
        return;
    }
    // A group among the link fields: its parts take the value as an assignment would.
    Record carrier(child);
    for (const auto& [parentField, childField] : sql.pairs)
        carrier.set(childField, parent.value(parentField));
    for (int slot : sql.childSlots)
        out << carrier.slot(slot);
}

void RelationManager::failFrom(int table)
{
    FileManager& fm = layer_.file(TableRef{table});
    failWith(fm.lastError(), fm);
}

void RelationManager::failWith(const FileProblem& problem, const FileManager& file)
{
    if (!failure_)
        failure_ = Failure{problem, file.described()};
}

void RelationManager::report()
{
    layer_.errors().report(failure_->problem, failure_->table);
}

namespace {

FileProblem problemOf(FileError kind, const sqlite::SqliteError& e)
{
    return FileProblem{kind, {}, writeFailureReason(e.code(), e.message()), e.message(), e.code()};
}

} // namespace

bool RelationManager::cascadeUpdate(int table, const Record& before, const Record& after,
                                    const std::vector<int>& childless)
{
    for (const RelationEntry& e : layer_.catalogue().table(table).relations) {
        if (!e.asParent || std::find(childless.begin(), childless.end(), e.relation) != childless.end())
            continue;
        const RelationDef& rel = layer_.catalogue().relation(e.relation);
        if (rel.update != RelationMode::Cascade)
            continue;
        bool changed = false;
        for (const LinkPair& link : rel.links)
            changed = changed || before.value(link.parentField) != after.value(link.parentField);
        if (!changed || linksBlank(e.relation, before))
            continue;

        FileManager& child = layer_.file(TableRef{rel.child});
        try {
            LinkSql& sql = link(e.relation);
            QVariantList oldValues;
            linkValues(e.relation, sql, before, oldValues);
            QVariantList newValues;
            linkValues(e.relation, sql, after, newValues);
            // The child's rows are visited one by one only where the change reaches a field that its
            // own children link on, or where every write is watched; else all of them change at once.
            const std::vector<int>& linked = sql.visitedUpdateSlots;
            if (!layer_.hasWriteHook() && !sql.changeGoesOn) {
                // A change that carries over from each of many rows finds no child for most of them:
                // a look-up is far cheaper than a change of key columns, which the engine makes in two
                // passes.
                if (!exists(sql, oldValues))
                    continue;
                const qint64 step = drawVersionStep();
                sql.update->bindAll(newValues + QVariantList{step, step});
                sql.update->bindAll(oldValues, int(newValues.size()) + 3);
                sql.update->execute();
                continue;
            }
            const std::vector<Record> rows = visited(child, *sql.visitUpdate, linked, oldValues);
            const std::vector<int> none = childlessRelations(rel.child, rows, true);
            for (const Record& row : rows) {
                Record changedRow = row;
                // A value the child's field cannot take leaves it as it was, as an assignment would.
                for (size_t i = 0; i < sql.childSlots.size(); ++i)
                    if (newValues[qsizetype(i)].isValid())
                        changedRow.slots_[size_t(sql.childSlots[i])] = newValues[qsizetype(i)];
                if (child.writeSlots(changedRow, sql.childSlots, *sql.updateRow) != Result::Ok) {
                    failFrom(rel.child);
                    return false;
                }
                if (!cascadeUpdate(rel.child, row, changedRow, none))
                    return false;
            }
        } catch (const sqlite::SqliteError& err) {
            failWith(problemOf(FileError::UpdateFailed, err), child);
            return false;
        }
    }
    return true;
}

bool RelationManager::cascadeDelete(int table, const Record& record, const std::vector<int>& childless)
{
    // Where every write is watched, the writes come in the catalogue's order.
    const bool watched = layer_.hasWriteHook();
    for (const RelationEntry& e : watched ? layer_.catalogue().table(table).relations : deleteOrder(table)) {
        if (!e.asParent || std::find(childless.begin(), childless.end(), e.relation) != childless.end())
            continue;
        const RelationDef& rel = layer_.catalogue().relation(e.relation);
        if (rel.remove == RelationMode::None || linksBlank(e.relation, record))
            continue;
        FileManager& child = layer_.file(TableRef{rel.child});
        try {
            LinkSql& sql = link(e.relation);
            QVariantList values;
            linkValues(e.relation, sql, record, values);
            if (rel.remove == RelationMode::Restrict) {
                if (exists(sql, values)) {
                    // Named as the user knows the register, and by the database file that holds it, which
                    // he or whoever helps him can find on disk.
                    const TableName name = child.described();
                    const QString children = name.file.isEmpty()
                                                 ? name.label
                                                 : QStringLiteral("%1 (%2)").arg(name.label, name.file);
                    failWith(FileProblem{FileError::RestrictedDelete, children, {}, {}}, file_);
                    return false;
                }
                continue;
            }
            // The child's rows are visited one by one only where a delete goes on from them, or where
            // every write is watched; their own rows go at once after their children, unless a delete
            // comes back to the child's table, where the order of the rows tells what is found.
            if (!watched && sql.visitedDeleteSlots.empty()) {
                if (!exists(sql, values))
                    continue;
                sql.remove->bindAll(values);
                sql.remove->execute();
                continue;
            }
            const bool oneByOne = watched || deletesReachBack(rel.child);
            std::vector<int> none;
            sqlite::Statement* select = sql.visitDelete;
            if (!oneByOne) {
                // Only the rows with children of their own need a visit: the others go with the rest at
                // once. Which those are is asked first of the links the rows share, then of each row in
                // the one statement that finds them, so that a row without children is never read.
                none = childlessByLink(e.relation, sql, values);
                std::vector<int> going;
                for (const RelationEntry& next : layer_.catalogue().table(rel.child).relations)
                    if (next.asParent &&
                        layer_.catalogue().relation(next.relation).remove != RelationMode::None &&
                        std::find(none.begin(), none.end(), next.relation) == none.end())
                        going.push_back(next.relation);
                if (going.empty()) {
                    if (exists(sql, values)) {
                        sql.remove->bindAll(values);
                        sql.remove->execute();
                    }
                    continue;
                }
                if (sqlite::Statement* having = visitHaving(e.relation, sql, going))
                    select = having;
            }
            const std::vector<Record> rows = visited(child, *select, sql.visitedDeleteSlots, values);
            for (int more : childlessRelations(rel.child, rows, false))
                if (std::find(none.begin(), none.end(), more) == none.end())
                    none.push_back(more);
            for (const Record& row : rows) {
                if (!cascadeDelete(rel.child, row, none))
                    return false;
                if (oneByOne && child.writeDelete(row, true) != Result::Ok) {
                    failFrom(rel.child);
                    return false;
                }
            }
            if (!oneByOne) {
                sql.remove->bindAll(values);
                sql.remove->execute();
            }
        } catch (const sqlite::SqliteError& err) {
            failWith(problemOf(FileError::DeleteFailed, err), child);
            return false;
        }
    }
    return true;
}

Result RelationManager::update(Edits edits)
{
    Record& buffer = file_.record();
    std::vector<int> opened;
    failure_.reset();
    // A file that may only be read is the reason, said once, before a related file is opened.
    if (refusedAsReadOnly(layer_, file_, FileError::UpdateFailed))
        return Result::Failed;
    if (!useAll(true, opened)) {
        releaseAll(opened);
        return Result::NotOpen;
    }
    if (refusedAsReadOnly(layer_, file_, FileError::UpdateFailed)) {
        releaseAll(opened);
        return Result::Failed;
    }
    const int table = file_.table().id;
    Result result = Result::Failed;
    std::optional<Transaction> change;
    try {
        change.emplace(layer_.storage());
    } catch (const sqlite::SqliteError& e) {
        layer_.errors().report(problemOf(FileError::TransactionFailed, e), file_.described());
        releaseAll(opened);
        return Result::Failed;
    }
    // What the file holds now is what the children are linked to.
    Record before(file_.table());
    const Result read = file_.loadPosition(buffer.position, before, true);
    const bool found = read == Result::Ok;
    if (found && before.version == buffer.version && buffer.partial_)
        buffer = file_.wholeOf(buffer, &before); // its blanks are no values to cascade
    const Record written = buffer;
    if (!found || before.version != buffer.version) {
        change->rollback();
        // A refused read says nothing of what became of the row, and a row made damaged since it was read is
        // no station's change: each is told as what it is, and the user keeps what he typed.
        std::optional<FileProblem> told;
        if (!found && read != Result::NotFound)
            told = file_.lastError();
        else if (found && before.version == kDamagedVersion)
            told = file_.damagedRow(buffer.position);
        if (told) {
            layer_.errors().report(*told, file_.described());
            releaseAll(opened);
            return Result::Failed;
        }
        // Another row in its place is none of the user's: the row read is gone.
        const bool same = found && sameRowSince(buffer.version, before.version);
        const bool unedited = edits == Edits::None;
        const FileError kind = same ? (unedited ? FileError::ChangedUnedited : FileError::ChangedByOther)
                                    : (unedited ? FileError::DeletedSinceRead : FileError::DeletedByOther);
        layer_.errors().report(file_.changedSinceRead(kind, buffer.position, buffer.version,
                                                      same ? before.version : FileManager::kGone),
                               file_.described());
        if (same)
            buffer = before;
        releaseAll(opened);
        return Result::Failed;
    }
    // A record that holds what its row holds, at the version read, changes nothing: written, only its version
    // would move, and a station that had read the row would be refused as if it had been changed.
    if (buffer == before) {
        change->rollback();
        releaseAll(opened);
        return Result::Ok;
    }
    bool parents = true;
    try {
        parents = file_.newRows_.parentsStored(buffer, true);
    } catch (const sqlite::SqliteError& e) {
        file_.failWrite(e, FileError::UpdateFailed, buffer, true);
        parents = false;
    }
    if (!parents) {
        failFrom(table);
    } else if (file_.writeUpdate(buffer, true) != Result::Ok) {
        failFrom(table);
    } else if (cascadeUpdate(table, before, buffer)) {
        try {
            change->commit();
            result = Result::Ok;
        } catch (const sqlite::SqliteError& e) {
            // The commit has undone the whole change already.
            failWith(problemOf(FileError::UpdateFailed, e), file_);
        }
    }
    if (result == Result::Ok)
        buffer.madeUnder.clear();
    if (result != Result::Ok) {
        change->rollback();
        // The file is as it was, so the buffer's links and version are too.
        buffer = written;
        buffer.version = before.version;
        for (const RelationEntry& e : file_.table().relations) {
            if (!e.asParent)
                continue;
            for (const LinkPair& link : layer_.catalogue().relation(e.relation).links)
                buffer.set(link.parentField, before.value(link.parentField));
        }
        report();
    }
    releaseAll(opened);
    return result;
}

Result RelationManager::remove(bool ask)
{
    if (ask && !layer_.errors().ask(FileProblem{FileError::ConfirmDelete, {}, {}, {}}, {}))
        return Result::Cancelled;
    Record& buffer = file_.record();
    const qint64 position = buffer.position;
    for (;;) {
        std::vector<int> opened;
        failure_.reset();
        if (refusedAsReadOnly(layer_, file_, FileError::DeleteFailed))
            return Result::Failed;
        if (!useAll(false, opened)) {
            releaseAll(opened);
            return Result::NotOpen;
        }
        if (refusedAsReadOnly(layer_, file_, FileError::DeleteFailed)) {
            releaseAll(opened);
            return Result::Failed;
        }
        std::optional<Transaction> change;
        try {
            change.emplace(layer_.storage());
        } catch (const sqlite::SqliteError& e) {
            releaseAll(opened);
            if (layer_.errors().ask(problemOf(FileError::DeleteFailed, e), file_.described()))
                continue;
            return Result::Failed;
        }
        Record current(file_.table());
        const Result read = file_.loadPosition(position, current, true);
        bool done = false;
        std::optional<FileProblem> damaged;
        if (read == Result::Ok && current.version != buffer.version && current.version == kDamagedVersion)
            damaged = file_.damagedRow(position);
        if (damaged) {
            // Made damaged since it was read: what the user chose is no longer what the file holds.
            failWith(*damaged, file_);
        } else if (read == Result::Ok && current.version != buffer.version) {
            // Changed by another station since it was read, it is not the row the user chose to delete; in
            // its place, another station's row is no row of his at all, and his is gone already.
            const bool same = sameRowSince(buffer.version, current.version);
            failWith(file_.changedSinceRead(same ? FileError::ChangedNotDeleted : FileError::DeletedSinceRead,
                                            position, buffer.version,
                                            same ? current.version : FileManager::kGone),
                     file_);
        } else if (read == Result::NotFound) {
            // Gone already: what the user asked for is done, and nothing of his is lost.
            failWith(file_.changedSinceRead(FileError::DeletedSinceRead, position, buffer.version,
                                            FileManager::kGone),
                     file_);
        } else if (read != Result::Ok) {
            // A refused read says nothing of what became of the row; it may pass on a second try.
            failFrom(file_.table().id);
        } else if (cascadeDelete(file_.table().id, current)) {
            if (file_.writeDelete(current, true) == Result::Ok) {
                try {
                    change->commit();
                    done = true;
                } catch (const sqlite::SqliteError& e) {
                    failWith(problemOf(FileError::DeleteFailed, e), file_);
                }
            } else {
                failFrom(file_.table().id);
            }
        }
        if (done) {
            releaseAll(opened);
            return Result::Ok;
        }
        change->rollback();
        releaseAll(opened);
        // A refusal is final; anything else may pass on a second try (a busy file, say).
        const FileError kind = failure_->problem.kind;
        if (kind == FileError::RestrictedDelete || kind == FileError::ChangedByOther ||
            kind == FileError::ChangedNotDeleted || kind == FileError::DeletedSinceRead ||
            kind == FileError::DamagedRow) {
            report();
            return Result::Failed;
        }
        FileProblem problem = failure_->problem;
        problem.kind = FileError::DeleteFailed;
        if (!layer_.errors().ask(problem, failure_->table))
            return Result::Failed;
    }
}

Result RelationManager::removeQuietly(const Record& given)
{
    // The children are found by the row's links, which a record read in part may not hold.
    std::optional<Record> whole;
    if (given.partial_)
        whole = file_.wholeOf(given);
    const Record& record = whole ? *whole : given;
    std::vector<int> opened;
    failure_.reset();
    if (!useAll(false, opened)) {
        releaseAll(opened);
        return Result::NotOpen;
    }
    Result result = Result::Failed;
    try {
        Transaction change(layer_.storage());
        if (cascadeDelete(file_.table().id, record)) {
            if (file_.writeDelete(record, true) == Result::Ok) {
                change.commit();
                result = Result::Ok;
            } else {
                failFrom(file_.table().id);
            }
        }
    } catch (const sqlite::SqliteError& e) {
        // Kept for the caller that tells it (removeDrawn()).
        failWith(problemOf(FileError::DeleteFailed, e), file_);
    }
    releaseAll(opened);
    return result;
}

Result RelationManager::removeDrawn(const Record& record, qint64 version)
{
    for (;;) {
        std::vector<int> opened;
        failure_.reset();
        if (!useAll(false, opened)) {
            releaseAll(opened);
            return Result::NotOpen;
        }
        bool done = false;
        bool kept = false;
        qint64 keptAt = FileManager::kGone; // the version another station stored into it at
        try {
            Transaction change(layer_.storage());
            // The row as stored decides, read where no other station can write it before it goes: what it
            // holds is what another station may have stored, and its links are what the rows under it
            // hold, whatever the form has typed since.
            Record current(file_.table());
            const Result read = file_.loadPosition(record.position, current, true);
            if (read == Result::NotFound) {
                // Gone already, with what was under it: nothing is left to give up.
                done = true;
            } else if (read != Result::Ok) {
                failFrom(file_.table().id);
            } else if (current.version != version &&
                       !(sameRowSince(version, current.version) && file_.newRows_.onlyCarried(current))) {
                // Stored into by another station, the row is that station's record now; another row in its
                // place (the drawn one deleted there, a row of its own added) leaves nothing to give up.
                // Links a cascade carried (its parent renumbered) store nothing of anyone's: it is still
                // ours.
                kept = sameRowSince(version, current.version);
                keptAt = current.version;
                done = !kept;
            } else if (cascadeDelete(file_.table().id, current)) {
                if (file_.writeDelete(current, true) == Result::Ok) {
                    change.commit();
                    done = true;
                } else {
                    failFrom(file_.table().id);
                }
            }
        } catch (const sqlite::SqliteError& e) {
            failWith(problemOf(FileError::DeleteFailed, e), file_);
        }
        releaseAll(opened);
        if (kept) {
            layer_.errors().report(
                file_.changedSinceRead(FileError::StoredByOther, record.position, version, keptAt),
                file_.described());
            return Result::Ok;
        }
        if (done)
            return Result::Ok;
        // A busy file may let the row go on a second try; given up, the user knows it is still there.
        FileProblem problem = failure_ ? failure_->problem : FileProblem{FileError::DeleteFailed, {}, {}, {}};
        problem.kind = FileError::DeleteFailed;
        if (!layer_.errors().ask(problem, failure_ ? failure_->table : file_.described()))
            return Result::Failed;
    }
}

} // namespace eira::data
