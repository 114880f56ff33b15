/*
 * Prepares a customer copy for entry and turns a customer's contact person into a row of the
 * contact register, with sendToRegister doing the storing.
 */
#include "lease/core/Customers.h"

#include "data/Fields.h"

#include <utility>

namespace eira::lease {

void primeCustomerCopy(data::Record& customer)
{
    customer.set(KUN::KUNDE_NR, QString());
    customer.set(KUN::REG_DATO, 0);
    customer.set(KUN::REG_IDENT, QString());
}

SendOutcome sendCustomerToContacts(data::DataLayer& layer, const data::Record& customer, qint32 today,
                                   const QString& ident, bool mayWrite)
{
    // The contact's name comes from the customer's KONTAKTPERSON, and the customer's own NAVN
    // becomes the contact's FIRMA.
    static const std::pair<data::FieldRef, data::FieldRef> fields[] = {
        {FRB::NAVN, KUN::KONTAKTPERSON}, {FRB::FIRMA, KUN::NAVN},
        {FRB::FUNKSJON, KUN::FUNKSJON},  {FRB::AVDELING, KUN::AVDELING},
        {FRB::ADRESSE, KUN::ADRESSE},    {FRB::POSTNR, KUN::POSTNR},
        {FRB::TELEFON, KUN::TELEFON},    {FRB::MOBILTELEFON, KUN::MOBILTELEFON},
        {FRB::TELEFAX, KUN::TELEFAX},    {FRB::LOKAL_EMAIL, KUN::LOKAL_EMAIL},
        {FRB::EMAIL, KUN::EMAIL},
    };
    RegisterSend send = contactSend(customer.text(KUN::KONTAKTPERSON), mayWrite);
    // Borrows customer, today and ident by reference, so send must be used up before this call
    // returns.
    send.fill = [&](data::Record& r) {
        for (const auto& [to, from] : fields)
            r.set(to, customer.value(from));
        r.set(FRB::REG_DATO, today);
        r.set(FRB::REG_IDENT, ident);
    };
    return sendToRegister(layer, send);
}

} // namespace eira::lease
