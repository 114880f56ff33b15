#pragma once

#include <QString>

namespace eira::shell {

// Opens a web address, a "mailto:" address or an existing local file with
// the desktop's program for it. Only http and https addresses go to the
// browser; a mail address goes to the mail program as one address, encoded,
// so that what follows it cannot add headers or attachments; a program file
// is never started this way. Nothing is shown when the desktop cannot open it.
void Aapne_fil(const QString& target);

// Opens the business register's page of an organisation number, or else its
// search for a name, or else its start page, under the current dataset's
// address of the register (DAT:BRONNOYSUND_WEB). The pages sit beside the
// address's own page, so a base ending in a page name ("…/index.jsp") serves
// as well as one ending in "/"; the number and the name are encoded.
void Slaa_opp_foretak(const QString& name, const QString& organisationNumber);

} // namespace eira::shell
