#pragma once

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "shell/Globals.h"
#include "tests/support/TempDataset.h"

namespace eira::test {

// Makes a temporary dataset the current one, as choosing it in the dataset
// list would, and its program directory the program's.
inline void makeCurrent(const TempDataset& dataset)
{
    data::Record& dat = data::DataLayer::currentDataset();
    dat.clear();
    dat.set(DAT::DATAKATALOG, dataset.dataDir());
    dat.set(DAT::FELLESFILER, dataset.commonDir());
    dat.set(DAT::FAKTURAKATALOG, dataset.invoiceDir());
    dat.set(DAT::OPPDRAGFILER, dataset.assignmentDir());
    shell::glo().Path = dataset.programDir();
}

} // namespace eira::test
