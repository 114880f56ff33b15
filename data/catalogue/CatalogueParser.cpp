/*
 * Turns the catalogue sources into tables, keys, relations and file names, and throws at the first
 * fault. Tables are built as they are met, while aliases, relations and names are noted as
 * pending, since they may refer to a table declared further down or in a later source. Three
 * resolve steps then fill them in. Tables, fields and relations point at each other by index, so
 * an entry keeps its place once it is added. The result is moved out at the end, so one parser
 * object serves one parse.
 */
#include "data/catalogue/CatalogueParser.h"

#include <QSet>

namespace eira::data {

namespace {

std::optional<Directory> directoryOf(const QString& word)
{
    // The words match those directoryName() returns, in lower case only. A new directory needs its
    // word in both places.
    static const QMap<QString, Directory> names{
        {"data", Directory::Data},       {"common", Directory::Common},
        {"invoice", Directory::Invoice}, {"assignment", Directory::Assignment},
        {"program", Directory::Program}, {"odbc", Directory::Odbc}};
    auto it = names.find(word);
    if (it == names.end())
        return std::nullopt;
    return *it;
}

std::optional<RelationMode> modeOf(const QString& word)
{
    if (word == QLatin1String("cascade"))
        return RelationMode::Cascade;
    if (word == QLatin1String("restrict"))
        return RelationMode::Restrict;
    if (word == QLatin1String("none"))
        return RelationMode::None;
    return std::nullopt;
}

} // namespace

void CatalogueParser::fail(const Line& line, const QString& why) const
{
    // Callers count on this not returning: they go on to use the optional, index or pointer they
    // have just tested without a second check.
    throw CatalogueError(
        QStringLiteral("%1:%2: %3").arg(line.source).arg(line.number).arg(why).toStdString());
}

QStringList CatalogueParser::tokenize(const QString& text, bool* ok)
{
    // A line becomes words and texts. For example, key K "By name" dup : NAME gives six tokens,
    // the third being the text with its opening quote kept and its closing quote dropped.
    QStringList tokens;
    *ok = true;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('#')) {
            break;
        } else if (c == QLatin1Char('"')) {
            QString token(QLatin1Char('"')); // marks the token as a text
            ++i;
            bool closed = false;
            while (i < n) {
                // Only a backslash right before a quote is an escape. Any other backslash falls
                // through to the last branch and stays in the text as written.
                if (text[i] == QLatin1Char('\\') && i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    token += QLatin1Char('"');
                    i += 2;
                } else if (text[i] == QLatin1Char('"')) {
                    closed = true;
                    ++i;
                    break;
                } else {
                    token += text[i++];
                }
            }
            if (!closed)
                *ok = false;
            tokens << token;
        } else {
            // A word ends at a space or a quote but not at '#', so a '#' starts a comment only
            // where a new token would begin. A quote directly after a word starts a text token of
            // its own.
            int start = i;
            while (i < n && !text[i].isSpace() && text[i] != QLatin1Char('"'))
                ++i;
            QString word = text.mid(start, i - start);
            // "P=C#" marks a link compared as numbers; a lone '#' word starts a comment.
            tokens << word;
        }
    }
    return tokens;
}

Catalogue CatalogueParser::parse(const std::vector<Catalogue::Source>& sources)
{
    for (const auto& source : sources) {
        // Splitting at the line feed can leave a carriage return at the end of a line; the
        // tokenizer drops it as space.
        const QStringList rawLines = source.text.split(QLatin1Char('\n'));
        std::vector<Line> lines;
        for (int i = 0; i < rawLines.size(); ++i) {
            Line line{source.name, i + 1, {}};
            bool ok = true;
            line.tokens = tokenize(rawLines[i], &ok);
            if (!ok)
                fail(line, QStringLiteral("unclosed text"));
            // Blank and comment lines are left out here, which is why the code below may take the
            // first token of a line without testing for one. The line number was stored before
            // this, so messages still count the skipped lines.
            if (!line.tokens.isEmpty())
                lines.push_back(line);
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line& line = lines[i];
            const QString& word = line.tokens.front();
            // Gathers the lines up to "end" and moves the outer loop's index along with it. It
            // returns with the index on the "end" line, and the loop's own increment then steps
            // past it. The variable line still refers to the header, so an unfinished block is
            // reported where it began. A block cannot run on into the next source, because the
            // lines are collected per source.
            auto block = [&]() {
                std::vector<Line> body;
                for (++i; i < lines.size(); ++i) {
                    if (lines[i].tokens.front() == QLatin1String("end"))
                        return body;
                    body.push_back(lines[i]);
                }
                fail(line, QStringLiteral("missing end"));
            };
            if (word == QLatin1String("table")) {
                parseTable(line, block());
            } else if (word == QLatin1String("relations")) {
                if (line.tokens.size() != 2)
                    fail(line, QStringLiteral("relations takes a table label"));
                // The table is kept by label and looked up later, so a relations block may stand
                // before its table.
                relationBlocks_.push_back({line, line.tokens[1], block()});
            } else if (word == QLatin1String("alias")) {
                if (line.tokens.size() != 5 || line.tokens[3] != QLatin1String("of"))
                    fail(line, QStringLiteral("expected: alias <Label> <PREFIX> of <Base>"));
                TableDef table;
                // The id is the position the table is about to take in the vector. It holds
                // because nothing else is added between this line and the push.
                table.id = int(catalogue_.tables_.size());
                table.label = line.tokens[1];
                table.prefix = line.tokens[2];
                if (catalogue_.byLabel_.contains(table.label))
                    fail(line, QStringLiteral("table %1 declared twice").arg(table.label));
                // An alias gets its label and id at once, but has no fields or keys until
                // resolveAliases() copies them from its base.
                catalogue_.byLabel_.insert(table.label, table.id);
                catalogue_.tables_.push_back(table);
                aliases_.push_back({line, table.id, line.tokens[4]});
            } else if (word == QLatin1String("name")) {
                names_.push_back({line});
            } else {
                fail(line, QStringLiteral("unknown declaration '%1'").arg(word));
            }
        }
    }
    // The order matters. Relations look up keys and fields, which an alias has only after the
    // first step, and file names refuse an alias by its aliasOf, which that step sets.
    resolveAliases();
    resolveRelations();
    resolveFileNames();
    return std::move(catalogue_);
}

void CatalogueParser::parseTable(const Line& header, const std::vector<Line>& body)
{
    const QStringList& t = header.tokens;
    // Five tokens are the least, and the two optional attributes make seven. The fifth must carry
    // the quote that marks a text, so a bare word is refused as a file name.
    if (t.size() < 5 || t.size() > 7 || !t[4].startsWith(QLatin1Char('"')))
        fail(header,
             QStringLiteral("expected: table <Label> <PREFIX> <directory> \"<file>\" [shared] [textindex]"));
    TableDef table;
    table.id = int(catalogue_.tables_.size());
    table.label = t[1];
    table.prefix = t[2];
    auto dir = directoryOf(t[3]);
    if (!dir)
        fail(header, QStringLiteral("unknown directory '%1'").arg(t[3]));
    table.directory = *dir;
    table.fileName = t[4].mid(1);
    for (qsizetype i = 5; i < t.size(); ++i) {
        // An unknown word also lands on textIndex here, but the test below throws before anything
        // is written. That test refuses an attribute given twice too, since the flag is then
        // already set.
        bool& attribute = t[i] == QLatin1String("shared") ? table.sharedName : table.textIndex;
        if ((t[i] != QLatin1String("shared") && t[i] != QLatin1String("textindex")) || attribute)
            fail(header, QStringLiteral("unknown table attribute '%1'").arg(t[i]));
        attribute = true;
    }
    if (catalogue_.byLabel_.contains(table.label))
        fail(header, QStringLiteral("table %1 declared twice").arg(table.label));

    // The innermost open group is at the back. A group takes its parts from the field lines that
    // follow it, by count, and has no closing line of its own.
    std::vector<std::pair<int, int>> openGroups; // group field index, parts still to come
    for (const Line& line : body) {
        const QString& word = line.tokens.front();
        if (word == QLatin1String("field") || word == QLatin1String("group") ||
            word == QLatin1String("memo") || word == QLatin1String("picture")) {
            parseField(table, line, openGroups);
        } else if (word == QLatin1String("key")) {
            parseKey(table, line);
        } else if (word == QLatin1String("default")) {
            if (line.tokens.size() != 3)
                fail(line, QStringLiteral("expected: default <FIELD> <value>"));
            DefaultDef def;
            // The field is looked up among those read so far, so a default must stand below its
            // field. The same goes for the fields of a key and for a group's "over".
            def.field = fieldOf(table, line, line.tokens[1]);
            const QString& v = line.tokens[2];
            // The quote decides the kind of value: "12" in quotes is kept as a text, while a bare
            // 12 becomes a number.
            if (v.startsWith(QLatin1Char('"'))) {
                def.value = v.mid(1);
            } else {
                bool ok = false;
                const double number = v.toDouble(&ok);
                if (!ok)
                    fail(line, QStringLiteral("default value '%1' is neither a number nor a text").arg(v));
                def.value = number;
            }
            table.defaults.push_back(def);
        } else {
            fail(line, QStringLiteral("unknown table line '%1'").arg(word));
        }
    }
    // A count that is too high shows up here, as a group still waiting for parts. One that is too
    // low goes unnoticed, and the fields left over simply stand outside the group.
    if (!openGroups.empty())
        fail(header,
             QStringLiteral("group %1 lacks parts").arg(table.fields[size_t(openGroups.back().first)].name));
    assignSlots(table);
    // The table is registered only when its whole body has been read, at the position its id was
    // taken from.
    catalogue_.byLabel_.insert(table.label, table.id);
    catalogue_.tables_.push_back(std::move(table));
}

void CatalogueParser::parseField(TableDef& table, const Line& line,
                                 std::vector<std::pair<int, int>>& openGroups)
{
    const QStringList& t = line.tokens;
    if (t.size() < 2)
        fail(line, QStringLiteral("a field needs a name"));
    FieldDef field;
    field.name = t[1];
    if (table.fieldIndex(field.name) >= 0)
        fail(line, QStringLiteral("field %1 declared twice").arg(field.name));
    int next = 2;
    // A token that is absent leaves ok false and fails like a word that is no number. Zero passes,
    // so a group's count and dim have tests of their own for at least one.
    auto number = [&](int at) {
        bool ok = false;
        const int value = at < t.size() ? t[at].toInt(&ok) : 0;
        if (!ok || value < 0)
            fail(line, QStringLiteral("expected a number after '%1'").arg(t[at - 1]));
        return value;
    };
    const QString& word = t[0];
    // Stays 0 for everything but a group, and so tells the end of the method whether to open one.
    int groupCount = 0;
    if (word == QLatin1String("memo")) {
        field.type = FieldType::Memo;
        field.size = number(2);
        next = 3;
        if (next < t.size() && t[next] == QLatin1String("bind")) {
            if (next + 1 >= t.size() || !t[next + 1].startsWith(QLatin1Char('"')))
                fail(line, QStringLiteral("bind takes a name in quotes"));
            field.bindName = t[next + 1].mid(1);
            next += 2;
        }
    } else if (word == QLatin1String("picture")) {
        field.type = FieldType::Picture;
    } else if (word == QLatin1String("group")) {
        field.type = FieldType::Group;
        groupCount = number(2);
        next = 3;
        if (next < t.size() && t[next] == QLatin1String("over")) {
            if (next + 1 >= t.size())
                fail(line, QStringLiteral("over takes a field"));
            field.over = fieldOf(table, line, t[next + 1]);
            next += 2;
        }
        if (groupCount < 1)
            fail(line, QStringLiteral("a group needs parts"));
    } else {
        if (t.size() < 3)
            fail(line, QStringLiteral("a field needs a type"));
        const QString& type = t[2];
        next = 3;
        if (type == QLatin1String("string") || type == QLatin1String("cstring")) {
            field.type = type == QLatin1String("string") ? FieldType::String : FieldType::CString;
            field.size = number(3);
            next = 4;
        } else if (type == QLatin1String("decimal")) {
            field.type = FieldType::Decimal;
            field.size = number(3);
            field.places = number(4);
            next = 5;
        } else if (type == QLatin1String("byte")) {
            field.type = FieldType::Byte;
        } else if (type == QLatin1String("short")) {
            field.type = FieldType::Short;
        } else if (type == QLatin1String("long")) {
            field.type = FieldType::Long;
        } else if (type == QLatin1String("real")) {
            field.type = FieldType::Real;
        } else if (type == QLatin1String("date")) {
            field.type = FieldType::Date;
        } else if (type == QLatin1String("time")) {
            field.type = FieldType::Time;
        } else {
            fail(line, QStringLiteral("unknown type '%1'").arg(type));
        }
        if (next < t.size() && t[next] == QLatin1String("dim")) {
            field.dim = number(next + 1);
            if (field.dim < 1)
                fail(line, QStringLiteral("dim must be at least 1"));
            next += 2;
        }
    }
    // Each branch has moved next past the tokens it understood, so anything left over is a
    // misplaced or misspelled word.
    if (next != t.size())
        fail(line, QStringLiteral("unexpected '%1'").arg(t[next]));

    // The index this field will have once it is pushed; a group stores its parts by these numbers.
    const int index = int(table.fields.size());
    if (!openGroups.empty()) {
        if (field.type == FieldType::Memo || field.type == FieldType::Picture)
            fail(line, QStringLiteral("a memo cannot be part of a group"));
        auto& [group, remaining] = openGroups.back();
        table.fields[size_t(group)].parts.push_back(index);
        --remaining;
    }
    // A group counts as one part of the group around it, and is opened only after that count. With
    // "group A 2, x, group B 2, y, z" the indices run from 0 to 4: x and B fill A, which closes
    // with parts 1 and 2, and then y and z fill B with parts 3 and 4.
    while (!openGroups.empty() && openGroups.back().second == 0)
        openGroups.pop_back();
    table.fields.push_back(field);
    if (groupCount > 0)
        openGroups.emplace_back(index, groupCount);
}

void CatalogueParser::parseKey(TableDef& table, const Line& line)
{
    const QStringList& t = line.tokens;
    // A description that is itself a colon is not mistaken for the separator, because its token
    // still starts with the quote.
    const int colon = int(t.indexOf(QStringLiteral(":")));
    if (t.size() < 5 || !t[2].startsWith(QLatin1Char('"')) || colon < 3 || colon == t.size() - 1)
        fail(line, QStringLiteral("expected: key <NAME> \"<description>\" <attributes> : <FIELD>..."));
    KeyDef key;
    key.name = t[1];
    key.description = t[2].mid(1);
    if (table.keyIndex(key.name) >= 0)
        fail(line, QStringLiteral("key %1 declared twice").arg(key.name));
    bool uniqueness = false;
    // Attributes may come in any order between the description and the colon. If both unique and
    // dup are given, the later one decides.
    for (int i = 3; i < colon; ++i) {
        const QString& a = t[i];
        if (a == QLatin1String("primary")) {
            key.primary = true;
        } else if (a == QLatin1String("unique")) {
            key.unique = true;
            uniqueness = true;
        } else if (a == QLatin1String("dup")) {
            key.unique = false;
            uniqueness = true;
        } else if (a == QLatin1String("nocase")) {
            key.noCase = true;
        } else if (a == QLatin1String("optional")) {
            key.optional = true;
        } else if (a == QLatin1String("auto")) {
            bool ok = false;
            // The number must stand before the colon; otherwise ok stays false and the line is
            // refused. The extra step of the index below keeps the number from being read as an
            // attribute.
            key.autoComponent = i + 1 < colon ? t[i + 1].toInt(&ok) : 0;
            if (!ok || key.autoComponent < 1)
                fail(line, QStringLiteral("auto takes a component number"));
            ++i;
        } else {
            fail(line, QStringLiteral("unknown key attribute '%1'").arg(a));
        }
    }
    // There is no default for this: leaving it out is an error rather than a silent choice, since
    // it decides whether the index refuses duplicates.
    if (!uniqueness)
        fail(line, QStringLiteral("a key is either unique or dup"));
    for (int i = colon + 1; i < t.size(); ++i)
        key.components.push_back(fieldOf(table, line, t[i]));
    if (key.autoComponent > int(key.components.size()))
        fail(line, QStringLiteral("auto component beyond the key"));
    // The component number counts from 1. With "auto 2 : CUST NO" it is components[1], the field
    // NO, that gets the number. The range test above has to come first, as this line indexes with
    // it.
    if (key.autoComponent > 0) {
        const FieldDef& f = table.fields[size_t(key.components[size_t(key.autoComponent - 1)])];
        if (f.isGroup() || f.type == FieldType::Memo || f.type == FieldType::Picture || f.dim > 1)
            fail(line, QStringLiteral("auto-numbered component must be a plain field"));
    }
    // A group is allowed here, and is expanded into its parts when the SQL of the key is made.
    for (int c : key.components) {
        const FieldDef& f = table.fields[size_t(c)];
        if (f.type == FieldType::Memo || f.type == FieldType::Picture || f.dim > 1)
            fail(line, QStringLiteral("%1 cannot be a key component").arg(f.name));
    }
    table.keys.push_back(key);
}

int CatalogueParser::fieldOf(const TableDef& table, const Line& line, const QString& name) const
{
    const int index = table.fieldIndex(name);
    if (index < 0)
        fail(line, QStringLiteral("%1 has no field %2").arg(table.label, name));
    return index;
}

void CatalogueParser::assignSlots(TableDef& table)
{
    // Slots number the stored columns. A group takes none, as its parts have their own, and an
    // array takes one for each element. Fields A, group G, B with dim 3 and C get A 0, B 1 to 3
    // and C 4, with a slotCount of 5.
    int slot = 0;
    for (FieldDef& f : table.fields) {
        if (f.isGroup())
            continue;
        f.slot = slot;
        slot += f.dim;
    }
    table.slotCount = slot;
}

void CatalogueParser::resolveAliases()
{
    for (const PendingAlias& alias : aliases_) {
        // Only a real table can be a base. A chain of aliases is refused, so the copy below does
        // not depend on the order in which aliases were declared.
        const TableDef* base = catalogue_.find(alias.base);
        if (!base || base->aliasOf >= 0)
            fail(alias.line, QStringLiteral("alias of unknown table %1").arg(alias.base));
        TableDef& table = catalogue_.tables_[size_t(alias.table)];
        table.aliasOf = base->id;
        table.directory = base->directory;
        table.fileName = base->fileName;
        table.sharedName = base->sharedName;
        table.textIndex = base->textIndex;
        // Field and key positions become the same as in the base, so an index found in one fits
        // the other. Relations and defaults are not copied; an alias has only the relations its
        // own block declares.
        table.fields = base->fields;
        for (FieldDef& f : table.fields)
            f.bindName.clear();
        table.keys = base->keys;
        table.slotCount = base->slotCount;
    }
}

void CatalogueParser::resolveRelations()
{
    QSet<QString> seen;
    // Parent-side entries first, so that child-side entries can find them.
    std::vector<std::vector<std::pair<int, QString>>> childSides(catalogue_.tables_.size());
    // The first pass creates a relation for every "child" line and notes the "parent" lines. The
    // second can then match them whichever of the two blocks came first.
    for (const PendingRelations& block : relationBlocks_) {
        const TableDef* found = catalogue_.find(block.table);
        if (!found)
            fail(block.line, QStringLiteral("relations of unknown table %1").arg(block.table));
        if (seen.contains(block.table))
            fail(block.line, QStringLiteral("relations of %1 declared twice").arg(block.table));
        seen.insert(block.table);
        TableDef& parent = catalogue_.tables_[size_t(found->id)];
        for (const Line& line : block.entries) {
            const QStringList& t = line.tokens;
            if (t[0] == QLatin1String("parent")) {
                if (t.size() != 2)
                    fail(line, QStringLiteral("expected: parent <Label>"));
                // Placeholder, matched below once every parent-side entry exists.
                parent.relations.push_back({-1, false});
                // Remembers where the placeholder sits, so that the match can be written into it
                // later and the table's entries keep the order they were declared in.
                childSides[size_t(parent.id)].emplace_back(int(parent.relations.size() - 1), t[1]);
                continue;
            }
            // Seven tokens is the least, which makes at least one link compulsory.
            if (t[0] != QLatin1String("child") || t.size() < 7 || t[5] != QLatin1String(":"))
                fail(line, QStringLiteral("expected: child <Label> <KEY> <update> <delete> : <P>=<C>..."));
            const TableDef* child = catalogue_.find(t[1]);
            if (!child)
                fail(line, QStringLiteral("unknown child table %1").arg(t[1]));
            RelationDef rel;
            rel.parent = parent.id;
            rel.child = child->id;
            rel.childKey = child->keyIndex(t[2]);
            if (rel.childKey < 0)
                fail(line, QStringLiteral("%1 has no key %2").arg(child->label, t[2]));
            auto update = modeOf(t[3]);
            auto remove = modeOf(t[4]);
            if (!update || !remove)
                fail(line, QStringLiteral("modes are cascade, restrict or none"));
            rel.update = *update;
            rel.remove = *remove;
            for (int i = 6; i < t.size(); ++i) {
                QString pair = t[i];
                LinkPair link;
                // The mark belongs to the whole pair and must go before the split, or it would be
                // taken as part of the child field's name: "NO=CUST#" becomes NO and CUST with
                // numeric set.
                if (pair.endsWith(QLatin1Char('#'))) {
                    link.numeric = true;
                    pair.chop(1);
                }
                const QStringList sides = pair.split(QLatin1Char('='));
                if (sides.size() != 2)
                    fail(line, QStringLiteral("a link is written PARENT_FIELD=CHILD_FIELD"));
                link.parentField = fieldOf(parent, line, sides[0]);
                link.childField = fieldOf(*child, line, sides[1]);
                rel.links.push_back(link);
            }
            // The entry takes the current size as its relation index, so it has to be added before
            // the relation itself is pushed.
            parent.relations.push_back({int(catalogue_.relations_.size()), true});
            catalogue_.relations_.push_back(rel);
        }
    }
    // Each child-side entry takes the one relation between its parent and this
    // table that no earlier entry took.
    std::vector<bool> claimed(catalogue_.relations_.size(), false);
    for (const PendingRelations& block : relationBlocks_) {
        TableDef& table = catalogue_.tables_[size_t(catalogue_.find(block.table)->id)];
        for (const auto& [slot, parentLabel] : childSides[size_t(table.id)]) {
            const TableDef* parent = catalogue_.find(parentLabel);
            if (!parent)
                fail(block.line, QStringLiteral("%1: unknown parent %2").arg(table.label, parentLabel));
            int match = -1;
            // When a parent has two relations to the same table, the claims tell them apart: the
            // first "parent" line takes the first relation declared, and the second line takes the
            // next. The order of these lines in the child's block therefore has a meaning.
            for (const RelationEntry& e : parent->relations) {
                if (e.asParent && catalogue_.relations_[size_t(e.relation)].child == table.id &&
                    !claimed[size_t(e.relation)]) {
                    match = e.relation;
                    break;
                }
            }
            if (match < 0)
                fail(block.line, QStringLiteral("%1 names parent %2, which declares no relation to it")
                                     .arg(table.label, parentLabel));
            claimed[size_t(match)] = true;
            table.relations[size_t(slot)].relation = match;
        }
    }
    // Both sides must declare a relation. One that is left unclaimed means the child's block lacks
    // its "parent" line, or that the child has no relations block at all.
    for (size_t r = 0; r < claimed.size(); ++r) {
        if (!claimed[r]) {
            const RelationDef& rel = catalogue_.relations_[r];
            throw CatalogueError(
                QStringLiteral("relation %1 -> %2 has no parent entry in the relations of %2")
                    .arg(catalogue_.tables_[size_t(rel.parent)].label,
                         catalogue_.tables_[size_t(rel.child)].label)
                    .toStdString());
        }
    }
}

void CatalogueParser::resolveFileNames()
{
    for (const PendingName& name : names_) {
        const QStringList& t = name.line.tokens;
        FileNameEntry entry;
        // The short form takes directory and file from a table and records its id. The long form
        // names a file directly and leaves entry.table at its initial value. Entries keep the
        // order of their declarations.
        if (t.size() == 2) {
            const TableDef* table = catalogue_.find(t[1]);
            if (!table || table->aliasOf >= 0)
                fail(name.line, QStringLiteral("unknown table %1").arg(t[1]));
            entry.table = table->id;
            entry.directory = table->directory;
            entry.fileName = table->fileName;
        } else if (t.size() == 3 && t[2].startsWith(QLatin1Char('"'))) {
            auto dir = directoryOf(t[1]);
            if (!dir)
                fail(name.line, QStringLiteral("unknown directory '%1'").arg(t[1]));
            entry.directory = *dir;
            entry.fileName = t[2].mid(1);
        } else {
            fail(name.line, QStringLiteral("expected: name <Label> or name <directory> \"<file>\""));
        }
        catalogue_.fileNames_.push_back(entry);
    }
}

} // namespace eira::data
