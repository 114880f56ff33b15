/*
 * Answers questions about the tables: the name one is stored under, where a field or key sits,
 * which slots a component covers, and which tables a change can reach. The parser uses the index
 * lookups while it is still filling a table. Tables, fields and relations refer to each other by
 * position, so the order of those vectors must not change after parsing.
 */
#include "data/catalogue/Catalogue.h"

#include "data/catalogue/CatalogueParser.h"
#include "data/catalogue/Reachable.h"

#include <QSet>

namespace eira::data {

QString TableDef::storageName() const
{
    // The ending goes whatever its case, so "Kunde.TPS" and "Kunde.tps" both give "Kunde"; a name
    // without it is kept whole.
    QString name = fileName;
    if (name.endsWith(QLatin1String(".tps"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

int TableDef::fieldIndex(const QString& name) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name)
            return int(i);
    return -1;
}

int TableDef::keyIndex(const QString& name) const
{
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].name == name)
            return int(i);
    return -1;
}

bool TableDef::hasAutoNumber() const
{
    // Components are numbered from 1, which leaves 0 to mean that the key has no automatic number.
    for (const KeyDef& k : keys)
        if (k.autoComponent > 0)
            return true;
    return false;
}

void TableDef::expand(int field, std::vector<int>& out) const
{
    const FieldDef& f = fields[size_t(field)];
    if (f.isGroup()) {
        for (int part : f.parts)
            expand(part, out);
    } else {
        out.push_back(f.slot);
    }
}

Catalogue Catalogue::parse(const std::vector<Source>& sources)
{
    return CatalogueParser().parse(sources);
}

const TableDef* Catalogue::find(const QString& label) const
{
    auto it = byLabel_.find(label);
    return it == byLabel_.end() ? nullptr : &tables_[size_t(*it)];
}

QString directoryName(Directory directory)
{
    switch (directory) {
    case Directory::Data:
        return QStringLiteral("data");
    case Directory::Common:
        return QStringLiteral("common");
    case Directory::Invoice:
        return QStringLiteral("invoice");
    case Directory::Assignment:
        return QStringLiteral("assignment");
    case Directory::Program:
        return QStringLiteral("program");
    case Directory::Odbc:
        return QStringLiteral("odbc");
    }
    return {};
}

std::vector<int> reachableTables(const Catalogue& catalogue, int table, bool update, bool remove)
{
    std::vector<int> out;
    QSet<int> seen;
    std::vector<int> todo{table};
    while (!todo.empty()) {
        const int id = todo.back();
        todo.pop_back();
        // Relations may form a circle or lead back to the same table; without this test the walk
        // would not end.
        if (seen.contains(id))
            continue;
        seen.insert(id);
        out.push_back(id);
        for (const RelationEntry& e : catalogue.table(id).relations) {
            if (!e.asParent)
                continue;
            const RelationDef& rel = catalogue.relation(e.relation);
            // Restrict counts as well as cascade. With only remove set, a child whose delete mode
            // is none is left out, even if its update mode is cascade.
            if ((update && rel.update != RelationMode::None) || (remove && rel.remove != RelationMode::None))
                todo.push_back(rel.child);
        }
    }
    return out;
}

} // namespace eira::data
