#pragma once

#include <QString>
#include <QUrl>

namespace eira::data {
class DataLayer;
class Record;
} // namespace eira::data

namespace eira::property {

// How many documents an entry of the case log has (`DOK:DOKUMENT_KEY12`),
// counted up to two: 0 none, 1 one, 2 two or more. The log lists show it as
// an icon on each row, so no more than two are read.
quint8 Antall_vedlegg(data::DataLayer& layer, const QString& year, qint64 logNr);

// The text without its trailing blanks, each blank written "%20" and nothing
// else encoded, at most 1000 characters. The e-mail of the case-log form
// encodes its parts with logMailUrl() instead.
QString Url_koding(const QString& text);

// The type of a file name: from the last dot of its last part on, dot
// included (".pdf"), when what follows the dot is 1 to 31 letters and digits;
// none otherwise (no dot, a dot in a directory name, "x.tar gz", "x.").
QString attachmentFileType(const QString& fileName);

// The standard name of an attachment in a document directory as a record
// stores it: "<directory>\Logg: 2024-7-31.pdf", with the directory's own
// separator. The numbers are written in full; "Logg_ " stands for "Logg: "
// on a file system that does not accept a colon in a name. Blank when the
// directory is blank or not absolute ("D:\Dok", "\\server\dok" or "/srv/dok"),
// the year is not four digits or a number is not above zero.
QString standardAttachmentName(const QString& directory, const QString& year, const QString& fileName,
                               qint64 logNr, qint64 documentNr, bool colonAccepted);

// The standard name in the current dataset's document directory
// (`DAT:DOKUMENTFILER`). The directory must exist on this machine (through the
// workstation's path map); whether its file system takes the colon is tried
// there. Blank when no sound name can be given, or when it would not lie
// inside the directory.
QString Vedlegg_filnavn(const QString& year, const QString& fileName, qint64 logNr, qint64 documentNr);

// Copies or renames a document's file to another name after asking the user
// ("&Kopier|&Endre|&Overse|&Avbryt") and checking both files, and returns the
// name the document keeps: the target after a copy, a rename or "&Overse",
// the source after anything that failed or was cancelled (each failure is
// told). Two names of one file count as the same. An existing target is
// replaced only after the last question and only as the new file takes its
// place: a failure leaves it as it was.
QString Kopier_eller_endre_fil(const QString& source, const QString& target);

// The "mailto:" address of the case-log form's e-mail: the address, the
// subject and the body each percent-encoded as a whole, so that no text of the
// entry ('&', '?', '#', '%', line breaks) can become another part of the
// address. What is kept of them is measured as Url_koding writes them (a blank
// as three characters): at most 50 characters of the subject, 1000 of the
// body and 255 of the whole address, the body cut first, and never through a
// character or a blank.
QUrl logMailUrl(const QString& address, const QString& subject, const QString& body);

// The e-mail address of a contact (`Forbindelser`): the local address when it
// has one, else the other; blank when it has neither.
QString contactMailAddress(const data::Record& contact);

// Whether removing a deleted document's file may be offered: the file lies
// under the document directory (`DAT:DOKUMENTFILER`, on this machine) and no
// other document, drawing or lease names it. `document` is the deleted record.
bool documentFileMayBeRemoved(data::DataLayer& layer, const data::Record& document);

} // namespace eira::property
