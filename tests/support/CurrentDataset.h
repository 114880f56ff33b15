#pragma once

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "shell/FileNames.h"
#include "shell/Globals.h"
#include "tests/support/TempDataset.h"
#include "ui/Context.h"

namespace eira::test {

// Makes a temporary dataset the current one, as choosing it in the dataset
// list would, and its program directory the program's; every context made
// from then on is named after it, as the program names them.
inline void makeCurrent(const TempDataset& dataset)
{
    ui::setFileNaming(shell::Sett_filnavn);
    data::Record& dat = data::DataLayer::currentDataset();
    dat.clear();
    dat.set(DAT::DATAKATALOG, dataset.dataDir());
    dat.set(DAT::FELLESFILER, dataset.commonDir());
    dat.set(DAT::FAKTURAKATALOG, dataset.invoiceDir());
    dat.set(DAT::OPPDRAGFILER, dataset.assignmentDir());
    shell::glo().Path = dataset.programDir();
}

} // namespace eira::test
