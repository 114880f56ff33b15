#pragma once

#include "tests/support/TempDataset.h"
#include "ui/Context.h"

namespace eira::test {

// A procedure context whose files lie in a temporary dataset.
inline std::shared_ptr<ui::Context> contextOn(const TempDataset& dataset)
{
    auto context = ui::Context::create();
    context->data().Sett_filnavn({dataset.dataDir(), dataset.commonDir(), dataset.invoiceDir(),
                                  dataset.assignmentDir(), dataset.programDir()});
    return context;
}

} // namespace eira::test
