#pragma once

#include "lease/core/LeaseFilter.h"
#include "lease/core/LeaseTotals.h"
#include "platform/core/RowLook.h"

#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

#include "data/FieldOrder.h"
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
// 3 "Utleie Internt", 2 otherwise; the type compared as it is stored (leading blanks and letter case count).
int leaseTypeIcon(QStringView avtaletype);
// The same icon as the lease list picks it: 3 for any type that holds "Utleie Internt".
int leaseListTypeIcon(QStringView avtaletype);

// The dataset's warning period (DAT:VARSELFRIST), in days: how long before a
// deadline or an end date the lists begin to warn of it.
qint32 warningDays();

// The first free lease number of a year: one above the highest number the
// year holds (1 for a year without leases), not the lowest gap. The row at
// `ownPosition` (the new lease's own reserved row) does not count.
// Nothing when the leases cannot be read (reported).
std::optional<qint32> firstFreeLeaseNumber(data::FileManager& leases, const QString& aar,
                                           qint64 ownPosition = 0);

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
    QString object;      // "Objekt"
    QString description; // "Betegnelse"
};
LeaseObjectText leaseObjectText(const data::Record& object, const data::Record* building,
                                const data::Record* property);

// The sum of a whole-number field of `Leieavtale_bygning` over the objects of one lease.
// Nothing when they cannot be read (reported).
std::optional<qint64> sumOverLeaseObjects(data::DataLayer& layer, const QString& aar, qint64 nr,
                                          data::FieldRef field);

// Whether a deleted lease's document file may be removed with it, and else why it is kept: it must lie
// inside the documents directory (a dataset without one removes none), and no lease and no document record
// may name it any more. A file elsewhere may belong to anything, since any station can store any path. The
// file and the directory are stored paths, found where the workstation's path map puts them.
enum class LeaseDocumentRemoval {
    Removable,
    NoDocumentsDirectory,
    OutsideDocumentsDirectory,
    NamedElsewhere,
    NamesUnread, // whether something else names it could not be read
    Missing,     // no file by that name
};
LeaseDocumentRemoval leaseDocumentRemoval(data::DataLayer& layer, const QString& file,
                                          const QString& documentsDirectory);

// What the lease list shows and does with its leases.

// The colour of a lease's row: the lease objects' rule (leaseObjectColour), so that a lease and its
// objects always agree. A lease without an end date runs on and is red only when "Avsluttet".
platform::RowColour leaseColour(const data::Record& lease, qint32 today, int varselfrist);

// The icons of the lease list: the type icons (kLeaseTypeIcons, numbered by leaseTypeIcon()), then
// "Oppsagt" and "Over sluttdato", numbered by leaseStateIcon().
inline const QStringList kLeaseListIcons =
    kLeaseTypeIcons + QStringList{QStringLiteral("~FARE2.ICO"), QStringLiteral("~Utropstegn_blue.ico")};
// 4 ("Oppsagt") when the lease has a notice date, else 5 ("Over sluttdato") when its end date lies before
// `today`, else 0. A lease without an end date is not over it.
int leaseStateIcon(const data::Record& lease, qint32 today);

// The name of the lease's counterpart: the landlord's (`Avtalepart`) for an "Innleie" lease, else the
// tenant's; blank when that record is missing.
QString leaseCounterpartName(const data::Record& lease, const data::Record* tenant,
                             const data::Record* landlord);

// A lease's yearly rent, what the tenant pays the owner: the capital cost and the owner's FDV cost
// ("Sum husleie per år").
qint64 leaseYearlyRent(const data::Record& lease);
// A lease's yearly total: its rent and the tenant's FDV cost ("Sum ialt").
qint64 leaseYearlyTotal(const data::Record& lease);

// The lease's yearly total (leaseYearlyTotal) as the lease list shows it: in the
// "Innleie beløp" column for an "Innleie" lease, in "Utleie beløp" for every other type.
struct LeaseListRent {
    qint64 in = 0;
    qint64 out = 0;
};
LeaseListRent leaseListRent(const data::Record& lease);

// What the lease list's columns that a lease does not store sort by, worked out by the storage as
// the list shows them: the counterpart's name (leaseCounterpartName), the yearly total in "Innleie
// beløp" and in "Utleie beløp" (leaseListRent), and the tenant's e-mail address.
data::OrderField leaseCounterpartOrder();
data::OrderField leaseRentInOrder();
data::OrderField leaseRentOutOrder();
data::OrderField leaseTenantMailOrder();

// The totals under the lease window's list: how many leases the filter lets through, their leased area and
// the two rent columns (leaseListRent) summed, in one read of the storage; nothing when it refuses the read
// (it has said why).
using LeaseWindowTotals = LeaseListTotals;
std::optional<LeaseWindowTotals> leaseWindowTotals(data::DataLayer& layer, const LeaseFilter& filter);

// The tenants' e-mail addresses of the leases listed, for the clipboard: in the order given, joined with
// ";", a tenant without an address written as "*** name ***". The text never grows past `limit`
// characters, and is cut only between entries: the entries that no longer fit are left out and counted.
class GroupMail {
public:
    explicit GroupMail(int limit = 5000) : limit_(limit) {}
    // One lease's tenant (`Leietakere`).
    void add(const data::Record& tenant);
    const QString& text() const { return text_; }
    int count() const { return count_; }
    int leftOut() const { return leftOut_; }
    // What the user is told once the text is on the clipboard.
    QString message() const;

private:
    int limit_;
    QString text_;
    int count_ = 0;
    int leftOut_ = 0;
};

// The rent year that the rent tab computes for: from the lease's regulation day (`L_A:REGULERT_DATO`,
// "DD.MM") in the year `aar` to the day before it a year later (a 29 February taken as the month's last
// day). None without a year or a readable regulation day.
struct RegulationPeriod {
    qint32 from = 0;
    qint32 to = 0;
};
std::optional<RegulationPeriod> regulationPeriod(const data::Record& lease, QStringView aar);

// What "Avstem leieavtaler" did.
struct ReconcileOutcome {
    enum Status {
        Done,      // every lease summed; `changed` of them written
        Refused,   // no rights, or view mode: nothing read or written
        Cancelled, // stopped by the user: nothing kept
        Failed,    // a read or a write failed (reported): nothing kept
    };
    Status status = Done;
    qint64 changed = 0;
    QString message; // what the user is told of a run that did not go through; nothing after one that did
};

// Avstem_leieavtaler: every lease in key order takes from its lease objects the sums of their leased area
// and three yearly costs, each only where its sum is not 0; a lease without objects stays as it is. One
// transaction, needing change rights on "Leieavtale": a cancel (`progress` answering false) or a failure
// keeps nothing. `progress` is told how many leases are done of how many.
ReconcileOutcome Avstem_leieavtaler(data::DataLayer& layer, const WriteGate& gate,
                                    const std::function<bool(qint64 done, qint64 total)>& progress = {});

} // namespace eira::lease
