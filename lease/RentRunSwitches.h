#pragma once

#include "ui/BoundControls.h"

// The switches of a rent run that the rent list and the lease list both offer: the same shared value
// behind each, written once.
namespace eira::lease {

// "Spesifiser kapitalandel": the invoice lines give the capital share and the maintenance share apart.
ui::BoundCheck* specifyCapitalShareCheck(QWidget* parent);
// "Medta akonto felleskostnader i faktura": the common costs on account go into the invoice.
ui::BoundCheck* commonCostsOnAccountCheck(QWidget* parent);

} // namespace eira::lease
