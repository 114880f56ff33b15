#include "lease/core/TenantBuildings.h"

#include "data/DataLayer.h"
#include "data/Fields.h"

#include <QSet>

namespace eira::lease {

QStringList tenantBuildings(data::DataLayer& layer, const QString& leietakerNr, TenantTest test)
{
    QStringList out;
    if (leietakerNr.trimmed().isEmpty())
        return out;
    QSet<QString> seen;
    data::FileManager& objects = layer.file(Tables::Leieavtale_bygning);
    layer.file(Tables::Leieavtale)
        .forEach(L_A::LEIEAVTALE_KEY1, {leietakerNr}, [&](const data::Record& lease) {
            objects.forEach(L_B::LEIEAVTALE_BYGNING_KEY, {lease.value(L_A::AAR), lease.value(L_A::AVTALE_NR)},
                            [&](const data::Record& object) {
                                if (test == TenantTest::WholeBuilding && !object.text(L_B::DEL).isEmpty())
                                    return true;
                                const QString number = object.text(L_B::BYGNING_NR);
                                if (!number.trimmed().isEmpty() && !seen.contains(number.toCaseFolded())) {
                                    seen.insert(number.toCaseFolded());
                                    out << number;
                                }
                                return true;
                            });
            return true;
        });
    return out;
}

} // namespace eira::lease
