#include "fdv/core/LeietakerFilter.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/KeyText.h"

#include <QSet>

#include <memory>

namespace eira::fdv {

namespace {

// Beyond this many tenants the leases are read whole and picked here, rather than named to the storage.
constexpr qsizetype kNamedTenants = 2000;

} // namespace

QStringList Leietaker_filter(data::DataLayer& layer, const QString& filter)
{
    QStringList out;
    if (data::Record::clipText(filter).isEmpty())
        return out;
    data::RowSet matching;
    matching.key = L_T::LEIETAKER_KEY;
    // The tenant's record, as a list tests it: its comment is no part of it.
    matching.holding = std::make_shared<data::HeldText>(data::HeldText{filter});
    QVariantList tenants;
    QSet<QString> tenantKeys;
    // Registers that cannot be read (told) name no building: the list narrowed to them shows none.
    const auto matched = layer.file(Tables::Leietakere).rows(matching, {L_T::LEIETAKER_NR});
    if (!matched)
        return out;
    for (const QVariantList& r : *matched) {
        tenants << r.value(0);
        tenantKeys.insert(data::noCaseKey(r.value(0).toString()));
    }
    if (tenants.isEmpty())
        return out;
    data::RowSet leases;
    leases.key = L_A::LEIEAVTALE_KEY1;
    const bool named = tenants.size() <= kNamedTenants;
    if (named)
        leases.among = data::AmongValues{L_A::LEIETAKER_NR, tenants};
    const data::Join objects{L_B::LEIEAVTALE_BYGNING_KEY, {L_A::AAR, L_A::AVTALE_NR}};
    QSet<QString> seen;
    const auto pairs =
        layer.file(Tables::Leieavtale).joined(leases, {L_A::LEIETAKER_NR}, objects, {L_B::BYGNING_NR});
    if (!pairs)
        return out;
    for (const QVariantList& row : *pairs) {
        if (!named && !tenantKeys.contains(data::noCaseKey(row.value(0).toString())))
            continue;
        const QString number = row.value(1).toString();
        if (number.trimmed().isEmpty() || seen.contains(data::noCaseKey(number)))
            continue;
        seen.insert(data::noCaseKey(number));
        out << number;
    }
    return out;
}

} // namespace eira::fdv
