/*
 * Counts what deleting an order type takes along: first the orders under that type, then their
 * documents and log entries, found through the same row set.
 */
#include "fdv/core/OrderTypes.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/Record.h"

namespace eira::fdv {

CascadeCounts orderTypeCascade(data::DataLayer& layer, const QString& paaleggtype)
{
    CascadeCounts counts;
    if (data::Record::clipText(paaleggtype).isEmpty())
        return counts;
    data::RowSet ofType;
    ofType.key = P_L::PAALEGG_KEY7;
    ofType.range = {paaleggtype};
    const auto orders = layer.file(Tables::Paalegg).count(ofType);
    // A failed count is flagged as unread, so its zeros cannot pass for a type without orders.
    if (!orders) {
        counts.unread = true;
        return counts;
    }
    counts.orders = *orders;
    if (counts.orders > 0)
        addDocumentsAndLog(layer, Tables::Paalegg, ofType, {DOK::DOKUMENT_KEY11, {P_L::PAALEGG_NR}},
                           {LOG::LOG_KEY11, {P_L::PAALEGG_NR}}, counts);
    return counts;
}

} // namespace eira::fdv
