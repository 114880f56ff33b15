#include "fdv/core/Forbindelser.h"

#include "data/DataLayer.h"
#include "data/Fields.h"

namespace eira::fdv {

QString contactMailAddress(const data::Record& contact)
{
    const QString local = data::Record::clipText(contact.text(FRB::LOKAL_EMAIL)).trimmed();
    return local.isEmpty() ? data::Record::clipText(contact.text(FRB::EMAIL)).trimmed() : local;
}

ContactSend sendToContacts(data::DataLayer& layer, const ContactPerson& person, qint32 today,
                           const QString& ident, const std::function<bool()>& replace)
{
    // A nameless contact could never be looked up again: the register's key leaves it out.
    if (data::Record::clipText(person.name).trimmed().isEmpty())
        return ContactSend::NoName;
    data::FileManager& contacts = layer.file(Tables::Forbindelser);
    const std::optional<data::Record> existing = contacts.find(FRB::FORBINDELSESE_KEY, {person.name});
    if (existing && !(replace && replace()))
        return ContactSend::Kept;
    data::Record contact = existing ? *existing : data::Record(contacts.table());
    const std::pair<data::FieldRef, const QString*> values[] = {
        {FRB::NAVN, &person.name},       {FRB::FIRMA, &person.firm},
        {FRB::ADRESSE, &person.address}, {FRB::POSTNR, &person.postNr},
        {FRB::TELEFON, &person.phone},   {FRB::MOBILTELEFON, &person.mobile},
        {FRB::TELEFAX, &person.fax},     {FRB::LOKAL_EMAIL, &person.localEmail},
        {FRB::EMAIL, &person.email},     {FRB::URL, &person.url},
    };
    for (const auto& [field, value] : values)
        contact.set(field, *value);
    contact.set(FRB::FUNKSJON, QString());
    contact.set(FRB::REG_DATO, today);
    contact.set(FRB::REG_IDENT, ident);
    const data::Result written =
        existing ? contacts.writeUpdate(contact, false) : contacts.writeInsert(contact, false);
    if (written != data::Result::Ok)
        return ContactSend::Failed;
    return existing ? ContactSend::Replaced : ContactSend::Added;
}

} // namespace eira::fdv
