#pragma once

#include "data/Record.h"
#include "lease/core/RegisterSend.h"

#include <QString>

#include <optional>

namespace eira::data {
class DataLayer;
}

// The supplier register (Lever): the firms that deliver FDV objects, service agreements and measures.
namespace eira::fdv {

// Whether a mail may be sent to the supplier: it has a general address.
bool supplierMayBeMailed(const data::Record& supplier);
// The address a mail to the supplier goes to: the local address when there is one, else the general one.
QString supplierMailAddress(const data::Record& supplier);

// The separate invoice address taken from the supplier's own address (name, contact, function,
// department, address and postal code), or blanked.
void copyToInvoiceAddress(data::Record& supplier);
void clearInvoiceAddress(data::Record& supplier);

// A giro account is at most eleven digits; blank is none.
bool isGiroNumber(const QString& giro);

// Sends the supplier's contact person to the contacts register: a new contact, or the contact of that name
// (letter case aside) replaced once the user agrees. The contact's function is blanked and its department
// kept; it is stamped with `today` and `ident`. A supplier without a contact person sends nothing and says
// so, since a nameless contact could never be found again.
lease::SendOutcome sendContactPerson(data::DataLayer& layer, const data::Record& supplier, qint32 today,
                                     const QString& ident, bool mayWrite);

// How many service agreements the supplier has: a delete of the supplier takes them with it.
// Nothing when they cannot be counted (told).
std::optional<qint64> serviceAgreementsOf(data::DataLayer& layer, const QString& supplierNumber);
// The question before a supplier with service agreements is deleted.
QString supplierDeleteQuestion(qint64 agreements);

} // namespace eira::fdv
