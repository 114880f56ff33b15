/*
 * Finds, for a row of a list, the record of another table that its link values name, and keeps
 * what was read in a map by the text of those values. attach() must come first, as of() gives
 * nothing without a data layer. After that the first of() reads the records for the whole list, or
 * through another join's records, while an eachRow join looks up one text at a time. forget()
 * empties the map so that the next of() reads again. Copies of a join share one State, so a
 * column's function made before attach() works after it.
 */
#include "ui/RowJoin.h"

#include "data/DataLayer.h"
#include "data/FileManager.h"
#include "data/KeyText.h"

#include <QSet>

#include <optional>
#include <unordered_map>

namespace eira::ui {

struct RowJoin::State {
    data::TableRef table{-1};
    data::KeyRef key{-1, -1};
    std::vector<data::FieldRef> links;
    // Set when the link is a field of another join's record instead of the list row; it is shared
    // with that join, so both use the same records.
    std::shared_ptr<State> via;
    bool eachRow = false;

    data::DataLayer* layer = nullptr;
    std::function<data::RowSet()> rows;
    // Set once the whole-list read was tried, even if it failed; an eachRow lookup leaves it
    // alone.
    bool read = false;
    // By the text of the link values; a map whose records stay where they are as it grows, since a hook may
    // hold one record while it asks for another.
    std::unordered_map<QString, std::optional<data::Record>> found;

    bool noCase() const { return layer->catalogue().table(table.id).keys[size_t(key.key)].noCase; }

    // The link values as one text, compared as the joined key compares them.
    QString textOf(const QVariantList& values) const
    {
        // Both sides of a match go through here, so "AB " and "AB" give the same text, as trailing
        // blanks are dropped when case counts.
        const bool blind = noCase();
        QStringList parts;
        for (const QVariant& v : values) {
            QString t = v.toString();
            if (v.typeId() == QMetaType::QString) {
                if (blind)
                    t = data::noCaseKey(t);
                else
                    while (t.endsWith(QLatin1Char(' ')))
                        t.chop(1);
            }
            parts << t;
        }
        // The separator keeps the values apart: without it "A", "BC" and "AB", "C" would both read
        // "ABC".
        return parts.join(QChar(0x1f));
    }

    QVariantList linkValues(const data::Record& r) const
    {
        QVariantList values;
        for (const data::FieldRef f : links)
            values << r.value(f);
        return values;
    }

    // The fields a joined record is read with: every plain field of its table.
    std::vector<data::FieldRef> fields() const
    {
        // The order of this list is the order of the values in each row read, which recordOf()
        // relies on. Fields left out here are not filled in the joined record.
        std::vector<data::FieldRef> out;
        const auto& def = layer->catalogue().table(table.id);
        for (size_t i = 0; i < def.fields.size(); ++i) {
            const auto& f = def.fields[i];
            if (!f.isGroup() && f.dim == 1 && f.type != data::FieldType::Picture &&
                f.type != data::FieldType::Memo)
                out.push_back({table.id, int(i)});
        }
        return out;
    }

    // `from` is where the record's own values begin: 0 for a plain read, the number of links for a
    // joined pair, whose link values come first.
    data::Record recordOf(const std::vector<data::FieldRef>& fields, const QVariantList& values,
                          int from) const
    {
        data::Record r(layer->catalogue().table(table.id));
        for (size_t i = 0; i < fields.size(); ++i)
            r.set(fields[i], values[from + int(i)]);
        return r;
    }

    void readAll()
    {
        // Set before reading, so a read that fails is not tried again for each row shown; the rows
        // have no joined record until forget() or attach().
        read = true;
        const std::vector<data::FieldRef> wanted = fields();
        if (via) {
            // The partners of the records the other join read: one read of those whose key holds their
            // values.
            if (!via->read)
                via->readAll();
            QVariantList values;
            QSet<QString> seen;
            for (const auto& [text, r] : via->found)
                if (r) {
                    // Each link value is asked for once, however many partners share it, and a
                    // blank one names no record.
                    const QVariant v = r->value(links.front());
                    if (const QString t = textOf({v}); !t.trimmed().isEmpty() && !seen.contains(t)) {
                        seen.insert(t);
                        values << v;
                    }
                }
            // No partner names a record, so there is nothing to ask the file for.
            if (values.isEmpty())
                return;
            const data::FieldRef first{
                table.id, layer->catalogue().table(table.id).keys[size_t(key.key)].components.front()};
            data::RowSet set;
            set.key = key;
            set.among = data::AmongValues{first, values};
            // Rows that cannot be read (told) are joined to nothing.
            const auto read = layer->file(table).rows(set, wanted);
            if (!read)
                return;
            for (const QVariantList& row : *read) {
                const data::Record r = recordOf(wanted, row, 0);
                // emplace() keeps the first row of a text, so where several rows share the key's
                // first component, the first one read is the joined record.
                found.emplace(textOf({r.value(first)}), r);
            }
            return;
        }
        const data::RowSet set = rows();
        const int n = int(links.size());
        const auto pairs =
            layer->file(data::TableRef{links.front().table}).joined(set, links, {key, links}, wanted);
        if (!pairs)
            return;
        for (const QVariantList& pair : *pairs) {
            // With two links, values 0 and 1 make the text and the record's fields start at value
            // 2.
            const QString t = textOf(pair.mid(0, n));
            // Many list rows may name the same record; the check spares building it again for
            // each.
            if (!found.contains(t))
                found.emplace(t, recordOf(wanted, pair, n));
        }
    }

    // The pointer leads into `found`. It holds while other records are added, but not past
    // forget(), attach(), or a keepOnlyFor() that drops its entry.
    const data::Record* of(const data::Record& row)
    {
        if (!layer)
            return nullptr;
        if (via) {
            // The first step of the chain: the list row leads to the partner, and the partner's
            // link value to the record sought here.
            const data::Record* partner = via->of(row);
            if (!partner)
                return nullptr;
            if (!read)
                readAll();
            const auto it = found.find(textOf({partner->value(links.front())}));
            return it != found.end() && it->second ? &*it->second : nullptr;
        }
        const QVariantList values = linkValues(row);
        const QString t = textOf(values);
        if (eachRow) {
            auto it = found.find(t);
            // A lookup that finds nothing is kept too, as an empty entry, so a row with an unknown
            // code does not ask the file again each time it is drawn.
            if (it == found.end())
                it = found.emplace(t, layer->file(table).find(key, values)).first;
            return it->second ? &*it->second : nullptr;
        }
        if (!read)
            readAll();
        const auto it = found.find(t);
        return it != found.end() && it->second ? &*it->second : nullptr;
    }
};

RowJoin::RowJoin(data::TableRef table, data::KeyRef key, std::vector<data::FieldRef> links)
    : d_(std::make_shared<State>())
{
    d_->table = table;
    d_->key = key;
    d_->links = std::move(links);
}

// `link` is a field of the table that `via` reads, not of the list's own table.
RowJoin::RowJoin(data::TableRef table, data::KeyRef key, const RowJoin& via, data::FieldRef link)
    : RowJoin(table, key, {link})
{
    d_->via = via.d_;
}

RowJoin RowJoin::eachRow(data::TableRef table, data::KeyRef key, std::vector<data::FieldRef> links)
{
    RowJoin j(table, key, std::move(links));
    j.d_->eachRow = true;
    return j;
}

const data::Record* RowJoin::of(const data::Record& row) const
{
    return d_ ? d_->of(row) : nullptr;
}

std::function<QVariant(const data::Record&)> RowJoin::field(data::FieldRef field) const
{
    // The lambda holds a copy of the join, which keeps the shared State alive as long as the
    // column uses it.
    return [join = *this, field](const data::Record& row) -> QVariant {
        const data::Record* r = join.of(row);
        return r ? r->value(field) : QVariant();
    };
}

bool RowJoin::flagged(const data::Record& row, data::FieldRef field) const
{
    const data::Record* r = of(row);
    return r && r->number(field) != 0;
}

// `rows` is called at each whole-list read, not here, so it must stay callable while the join is
// in use. Like forget() and keepOnlyFor(), this needs a join made for a table, not a
// default-constructed one.
void RowJoin::attach(data::DataLayer& layer, std::function<data::RowSet()> rows) const
{
    // Done before `rows` is moved from below. A join that already has a layer keeps its own.
    if (d_->via && !d_->via->layer) { // a join that the list reads only through this one
        d_->via->layer = &layer;
        d_->via->rows = rows;
    }
    d_->layer = &layer;
    d_->rows = std::move(rows);
    d_->read = false;
    d_->found.clear();
}

void RowJoin::forget() const
{
    d_->read = false;
    d_->found.clear();
}

// Rows are matched by the text of their links, so a record stays while at least one of the given
// rows names it.
void RowJoin::keepOnlyFor(const std::vector<const data::Record*>& rows) const
{
    if (!d_->eachRow || !d_->layer || d_->found.empty())
        return;
    QSet<QString> held;
    for (const data::Record* r : rows)
        held.insert(d_->textOf(d_->linkValues(*r)));
    std::erase_if(d_->found, [&held](const auto& entry) { return !held.contains(entry.first); });
}

data::TableRef RowJoin::table() const
{
    return d_ ? d_->table : data::TableRef{-1};
}

data::KeyRef RowJoin::key() const
{
    return d_ ? d_->key : data::KeyRef{-1, -1};
}

} // namespace eira::ui
