/*
 * Hands the layer four paths from the current dataset and the program directory, so both must be
 * set before it is called.
 */
#include "shell/FileNames.h"

#include "data/Fields.h"
#include "shell/Globals.h"

namespace eira::shell {

void Sett_filnavn(data::DataLayer& layer)
{
    const data::Record& dataset = data::DataLayer::currentDataset();
    layer.Sett_filnavn({dataset.text(DAT::DATAKATALOG), dataset.text(DAT::FELLESFILER),
                        dataset.text(DAT::FAKTURAKATALOG), dataset.text(DAT::OPPDRAGFILER),
                        glo().Path.text()});
}

} // namespace eira::shell
