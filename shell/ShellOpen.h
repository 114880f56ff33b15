#pragma once

#include <QString>

namespace eira::shell {

// Opens a web address, a "mailto:" address or an existing local file with
// the desktop's program for it (at most 255 characters of the target count).
// Only http and https addresses go to the browser; a mail address goes to the
// mail program as one address, encoded, so that what follows it cannot add
// headers or attachments. A stored Windows path is mapped to this machine
// (platform::PathMap). A program, a script or a desktop entry is opened only
// when the user confirms it. Nothing is shown when the desktop cannot open
// the target.
void Aapne_fil(const QString& target);

// The same for a document, drawing or attachment file that a list opens
// with the verb "Open" (at most 254 characters of the name count). A verb the
// desktop cannot carry out opens nothing.
void Aapne_fil_verb(const QString& verb, const QString& file);

// Shows a directory (a dataset's document, drawing or picture directory) in
// the desktop's file manager. False when it is not an existing directory.
bool Aapne_katalog(const QString& directory);

// Opens the business register's page of an organisation number, or else its
// search for a name, or else its start page, under the current dataset's
// address of the register (DAT:BRONNOYSUND_WEB). The pages sit beside the
// address's own page, so a base ending in a page name ("…/index.jsp") serves
// as well as one ending in "/"; the number and the name are encoded.
void Slaa_opp_foretak(const QString& name, const QString& organisationNumber);

} // namespace eira::shell
