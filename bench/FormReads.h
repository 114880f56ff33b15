#pragma once

// The reads a form's lists make on opening, without their windows, for the benchmarks that set a form's
// reads against its whole opening.
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "ui/KeyListModel.h"

namespace eira::bench {

// The first page of the documents whose leading components of `key` are `owner`, as a documents tab's list
// model reads it; the rows read.
inline int documentsFirstPage(data::DataLayer& layer, data::KeyRef key, const QVariantList& owner)
{
    ui::KeyListModel documents(
        layer.file(Tables::Dokumenter),
        {ui::shown(DOK::BESKRIVELSE, QStringLiteral("Beskrivelse"), QStringLiteral("@s50"))});
    documents.setKey(key);
    documents.setRange(owner);
    documents.reload();
    return documents.rowCount();
}

} // namespace eira::bench
