#include "ui/Lookup.h"

#include <functional>

namespace eira::ui {

std::optional<data::Record> Lookup::find(data::DataLayer& layer, const QVariant& code) const
{
    if (data::Record::clipText(code.toString()).trimmed().isEmpty())
        return std::nullopt;
    data::FileManager& file = layer.file(table);
    if (!file.available())
        return std::nullopt;
    data::KeyRead read;
    read.key = key;
    read.range = {code};
    // A range names the key's stored parts: a code for a group (a municipality
    // number of county and municipality, a GAB number) is split as an
    // assignment to the group splits it.
    const data::TableDef& def = file.table();
    const int first = def.keys[size_t(key.key)].components.front();
    if (def.fields[size_t(first)].isGroup()) {
        const std::function<int(int)> partSlots = [&](int field) {
            const data::FieldDef& f = def.fields[size_t(field)];
            if (!f.isGroup())
                return f.dim;
            int n = 0;
            for (int part : f.parts)
                n += partSlots(part);
            return n;
        };
        data::Record probe(def);
        probe.set(data::FieldRef{key.table, first}, code);
        read.range = file.keyValues(key, probe).mid(0, partSlots(first));
    }
    read.limit = 1;
    // A refused read is told; the entry then shows no name, as for a code not found.
    auto rows = file.read(read);
    if (!rows || rows->empty())
        return std::nullopt;
    return std::move(rows->front());
}

QString Lookup::nameFor(data::DataLayer& layer, const QVariant& code) const
{
    if (!showsName())
        return {};
    const std::optional<data::Record> found = find(layer, code);
    if (!found)
        return {};
    return name ? name(*found) : found->text(nameField);
}

} // namespace eira::ui
