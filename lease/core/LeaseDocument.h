#pragma once

#include "data/Record.h"
#include "platform/core/WordProcessor.h"

#include <QString>

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace eira::data {
class DataLayer;
}

namespace eira::lease {

// What the lease document needs of the dataset and the workstation.
struct DocumentSettings {
    QString documentsDir;     // DAT:DOKUMENTFILER, as stored
    bool docx = false;        // Glo:Docx: the default document is a .docx
    bool landlordVat = false; // Glo:Utleier_MVA
    qint64 commonCost = 0;    // Glo:Felleskostnader, per m2
    qint32 today = 0;         // day number
};

// The generated name of a lease's document: the documents directory,
// "Leieavtale <year>-<number>" and the extension, joined with the directory's
// own separator ("D:\Dok" + "\Leieavtale 2014-7.docx").
QString generatedDocumentName(const QString& documentsDir, const QString& aar, qint64 avtaleNr,
                              const QString& extension);

// The document file of a lease before it is written: a name already set stays; a blank one is the
// generated form with the template's extension when that is exactly ".doc" or ".docx" (compared as
// stored); a template without a "." leaves it blank.
struct DocumentName {
    enum Outcome { Kept, Generated, InvalidFormat, NoExtension };
    Outcome outcome = Kept;
    QString name;
};
DocumentName leaseDocumentName(const data::Record& lease, const QString& documentsDir);

// Opens the document D from the template T (both as stored; paths go through the workstation's path
// map), after telling the user and giving nothing when either cannot be used, D exists and is not to be
// overwritten, or D is too long a name.
std::unique_ptr<platform::WordDocument> Tekstbehandler_aapne(QString D, const QString& T,
                                                             const DocumentSettings& settings);

// Saves the document when `save` is set (a failure is told, and false) and ends the conversation.
bool Tekstbehandler_lukk(platform::WordDocument& document, bool save, bool closeAll);

// What a lease's document reads besides the lease itself: its parties, and its lease objects in key order
// with their buildings and leased rooms.
struct LeaseDocumentRows {
    struct Party {
        QString number, name, address1, address2, department;
        QString postalLine; // the postcode and its place, or the code alone when the place is not known
        bool vat = false;   // a tenant liable for VAT
    };
    struct Building {
        QString name, address1, address2, postcode, gab;
        QString place; // read for the first lease object's building only, the one whose address is written
        qint64 commonCostPerM2 = 0;
    };
    struct Object {
        QString buildingNumber, part, description; // L_B:BYGNING_NR, DEL, DEL_BETEGNELSE
        bool commonCost = false;
        double area = 0;
        qint64 capitalPerM2 = 0, ownersPerM2 = 0, capital = 0, owners = 0;
        std::optional<Building> building; // none when the building does not exist
        QStringList rooms;                // room numbers in key order
    };
    std::optional<Party> landlord, tenant;
    std::vector<Object> objects;
};
// Nothing when a register could not be read (told).
std::optional<LeaseDocumentRows> readLeaseDocumentRows(data::DataLayer& layer, const data::Record& lease);

// "Generer leieavtale": the lease's document written from its template into `lease`'s document file
// (L_A:FIL_NAVN, set in `lease` when it was blank). `fileName` is the written file's local path.
struct GeneratedDocument {
    bool written = false;
    QString fileName;
};
GeneratedDocument Generer_leieavtale(data::DataLayer& layer, data::Record& lease,
                                     const DocumentSettings& settings);

// "Oppdater navnet til funksjon av avtalenummer.": the document named after the lease's year and number
// in the documents directory, keeping its own extension. `oldName` is L_A:FIL_NAVN as the form opened or
// last stored it. The user chooses to rename the file, to put it over a file of the new name, or to give
// up; the field takes the new name only when the file has it (or there is no file to move).
void renameLeaseDocument(data::Record& lease, const QString& oldName, const QString& documentsDir);

// "Slett avtaledokumentet fra harddisken": the lease's document removed after the user confirms, and
// the field blanked. A file another lease or a document record names as well is kept.
void deleteLeaseDocument(data::DataLayer& layer, data::Record& lease);

// Number formats of the document: whole numbers with points between thousands ("123.456", "-1.250"),
// one decimal with a comma ("1.234,5"), and the plain one decimal ("123,4").
QString wholeText(qint64 value);
QString oneDecimalText(double value, bool thousands = true);
// "01.07.2014"; empty for no date.
QString longDateText(qint32 dayNumber);

} // namespace eira::lease
