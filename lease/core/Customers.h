#pragma once

#include "lease/core/RegisterSend.h"

namespace eira::lease {

// A new customer made as a copy of another: everything of it but its number, which the user gives, and its
// stamp, which the new one gets when it is stored.
void primeCustomerCopy(data::Record& customer);

// Sends a customer's contact person to the contact register under the person's name, stamped.
SendOutcome sendCustomerToContacts(data::DataLayer& layer, const data::Record& customer, qint32 today,
                                   const QString& ident, bool mayWrite);

} // namespace eira::lease
