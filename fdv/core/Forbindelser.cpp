/*
 * Chooses the address for a mail to a contact; a local address of blanks alone counts as missing.
 */
#include "fdv/core/Forbindelser.h"

#include "data/Fields.h"

namespace eira::fdv {

QString contactMailAddress(const data::Record& contact)
{
    const QString local = data::Record::clipText(contact.text(FRB::LOKAL_EMAIL)).trimmed();
    return local.isEmpty() ? data::Record::clipText(contact.text(FRB::EMAIL)).trimmed() : local;
}

} // namespace eira::fdv
