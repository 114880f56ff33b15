/*
 * Copies contract parties out of and into the supplier register. One table of field pairs serves
 * both directions, so a pair added there travels both ways, while the number and the stamp are
 * handled apart. fillPartyFromSupplier touches only the record it is given; sendPartyToSuppliers
 * prepares a RegisterSend and leaves the storing to sendToRegister.
 */
#include "lease/core/ContractParties.h"

#include "data/Fields.h"

#include <utility>

namespace eira::lease {

namespace {

// The fields a party and a supplier share.
const std::pair<data::FieldRef, data::FieldRef> kPartySupplier[] = {
    {A_P::NAVN, LEV::NAVN},       {A_P::KONTAKTPERSON, LEV::KONTAKTPERSON},
    {A_P::ADRESSE, LEV::ADRESSE}, {A_P::POSTNR, LEV::POSTNR},
    {A_P::TELEFON, LEV::TELEFON}, {A_P::MOBILTELEFON, LEV::MOBILTELEFON},
    {A_P::TELEFAX, LEV::TELEFAX}, {A_P::LOKAL_EMAIL, LEV::LOKAL_EMAIL},
    {A_P::EMAIL, LEV::EMAIL},     {A_P::URL, LEV::URL},
    {A_P::GIRO, LEV::GIRO},
};

} // namespace

void fillPartyFromSupplier(data::Record& party, const data::Record& supplier, qint32 today,
                           const QString& ident)
{
    // The party takes over the supplier's number, so sending the party back later identifies that
    // same supplier.
    party.set(A_P::AVTALEPARTNUMMER, supplier.value(LEV::LEVER_NR));
    for (const auto& [own, theirs] : kPartySupplier)
        party.set(own, supplier.value(theirs));
    party.set(A_P::REG_DATO, today);
    party.set(A_P::REG_IDENT, ident);
}

SendOutcome sendPartyToSuppliers(data::DataLayer& layer, const data::Record& party, bool mayWrite)
{
    RegisterSend send;
    send.table = Tables::Lever;
    send.key = LEV::LEVER_KEY1;
    send.mayWrite = mayWrite;
    // Sets the key field alone, to find the supplier; fill below sets the whole row. Both hold
    // party by reference, so send must not outlive this call.
    send.identify = [&party](data::Record& r) { r.set(LEV::LEVER_NR, party.value(A_P::AVTALEPARTNUMMER)); };
    send.fill = [&party](data::Record& r) {
        r.set(LEV::LEVER_NR, party.value(A_P::AVTALEPARTNUMMER));
        for (const auto& [own, theirs] : kPartySupplier)
            r.set(theirs, party.value(own));
        r.set(LEV::REG_DATO, party.value(A_P::REG_DATO));
        r.set(LEV::REG_IDENT, party.value(A_P::REG_IDENT));
    };
    send.exists = QStringLiteral("Leverandør finnes fra før.|Skal den oppdateres?");
    send.existsTitle = QStringLiteral("Advarsel");
    send.notAllowed = QStringLiteral("Du har ikke skrivetilgang til leverandørregisteret!");
    send.failed = QStringLiteral("Feil ved lagring av leverandørpost!");
    return sendToRegister(layer, send);
}

} // namespace eira::lease
