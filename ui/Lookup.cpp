#include "ui/Lookup.h"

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
    read.limit = 1;
    std::vector<data::Record> rows = file.read(read);
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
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
