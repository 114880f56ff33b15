#pragma once

#include "lease/core/RegisterSend.h"

namespace eira::lease {

// The contract parties (Avtalepart): the landlords and owners of leases and buildings.

// Fills a party from a supplier of the supplier register, stamped; the supplier's function, department and
// invoice address have no place in a party.
void fillPartyFromSupplier(data::Record& party, const data::Record& supplier, qint32 today,
                           const QString& ident);

// Sends a party to the supplier register under its number, the party's own stamp with it.
SendOutcome sendPartyToSuppliers(data::DataLayer& layer, const data::Record& party, bool mayWrite);

} // namespace eira::lease
