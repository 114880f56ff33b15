#pragma once

#include "lease/core/RegisterSend.h"

namespace eira::lease {

// Sends a customer's contact person to the contact register under the person's name, stamped.
SendOutcome sendCustomerToContacts(data::DataLayer& layer, const data::Record& customer, qint32 today,
                                   const QString& ident, bool mayWrite);

} // namespace eira::lease
