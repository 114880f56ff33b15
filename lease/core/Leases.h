#pragma once

#include "platform/core/RowLook.h"

#include <QStringList>
#include <QStringView>

#include <functional>

#include "data/catalogue/Handles.h"

namespace eira::data {
class DataLayer;
class Record;
class FileManager;
} // namespace eira::data

namespace eira::lease {

// The colour of a lease's status (L_A:AVTALE_STATUS) where a list shows it:
// yellow "Tilbud", red "Avsluttet", light red "Oppsigelse", green "Løpende".
platform::RowColour leaseStatusColour(QStringView status);

// The icons of a lease's type, in the order leaseTypeIcon() numbers them.
inline const QStringList kLeaseTypeIcons = {QStringLiteral("~Innleie.ico"), QStringLiteral("~Utleie.ico"),
                                            QStringLiteral("~Utleie_intern.ico")};
// The icon of a lease's type (L_A:AVTALETYPE) among kLeaseTypeIcons: 1 "Innleie",
// 3 "Utleie Internt", 2 otherwise.
int leaseTypeIcon(QStringView avtaletype);

// The dataset's warning period (DAT:VARSELFRIST), in days: how long before a
// deadline or an end date the lists begin to warn of it.
qint32 warningDays();

// The first free lease number of a year: one above the highest number the
// year holds (1 for a year without leases), not the lowest gap. The row at
// `ownPosition` (the new lease's own reserved row) does not count.
qint32 firstFreeLeaseNumber(data::FileManager& leases, const QString& aar, qint64 ownPosition = 0);

// What a copy of a lease's objects did: rows written and rows refused.
struct LeaseCopyOutcome {
    int objects = 0;
    int rooms = 0;
    int failedObjects = 0;
    int failedRooms = 0;
};

// Copies the lease objects (`Leieavtale_bygning`) of the lease `fromAar`/`fromNr` to the lease
// `toAar`/`toNr`, each followed by its leased rooms (`Leieavtale_rom` of the same building and
// part), every other value unchanged; rent instalments and documents stay with the original. A
// row that cannot be written is told to `refused` ("Kan ikke kopiere leieobjekt!" or "Kan ikke
// kopiere leiede rom!") and the copy goes on. The caller holds the transaction.
LeaseCopyOutcome copyLeaseObjects(data::DataLayer& layer, const QString& fromAar, qint64 fromNr,
                                  const QString& toAar, qint64 toNr,
                                  const std::function<void(const QString&)>& refused);

// What the lease-object lists show of an object (`Leieavtale_bygning`): a piece of ground (a GAB number
// set) is "Grunnareal", "Del av <property> Gnr. <g> Bnr. <b>"; any other the building's name and the
// part's description. `building` and `property` are the object's, none when not found.
struct LeaseObjectText {
    QString objekt;
    QString betegnelse;
};
LeaseObjectText leaseObjectText(const data::Record& object, const data::Record* building,
                                const data::Record* property);

// The sum of a whole-number field of `Leieavtale_bygning` over the objects of one lease.
qint64 sumOverLeaseObjects(data::DataLayer& layer, const QString& aar, qint64 nr, data::FieldRef field);

// Whether a deleted lease's document file may be removed with it: it lies
// inside the documents directory, and no lease and no document record names
// it any more. A file elsewhere may belong to anything.
bool leaseDocumentRemovable(data::DataLayer& layer, const QString& file, const QString& documentsDirectory);

} // namespace eira::lease
