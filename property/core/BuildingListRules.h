#pragma once

#include "lease/core/LetShare.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace eira::property {

// The colours the lists of the buildings window give a row (or a cell); the
// window turns them into the screen's colours.
enum class RowColour { Default, Red, Yellow, Green, Orange, LightRed, LightYellow, LightGreen };

// The area total under the buildings list and its label: the gross total when
// there is one, else the usable total ("Sum bruksareal:"), else 0.
struct AreaTotal {
    double value = 0;
    QString label;
};
AreaTotal buildingAreaTotal(double grossTotal, double usableTotal);

// Every second row of the buildings list is light green (row 0 is the first).
bool alternateRow(int row);

// --- Lease objects ("Leieobjekter") ---

struct LeaseObjectDates {
    qint32 today = 0;
    qint32 sluttdato = 0;          // L_A:SLUTTDATO, 0 = none
    QString status;                // L_A:AVTALE_STATUS
    int oppsigelsefristMonths = 0; // L_A:OPPSIGELSEFRIST, months of 30 days
    int varselfrist = 0;           // DAT:VARSELFRIST, days
};
// Red when ended ("Avsluttet" or past its end date), orange inside the notice
// period, yellow inside the notice period plus the warning period. A lease
// without an end date runs on: it is red only when it is "Avsluttet".
RowColour leaseObjectColour(const LeaseObjectDates& d);
// The lease type's icon of the list (3 "Innleie", 5 "Utleie Internt", 4 otherwise).
int leaseObjectTypeIcon(QStringView avtaletype);

// The let and unlet areas of a building as shares of its rentable gross area.
// With no rentable area (0) the shares are unknown and shown blank.
struct LeaseObjectTotals {
    double leased = 0;      // Σ L_B:LEIET_AREAL
    double leasedVat = 0;   // of tenants liable for VAT
    double leasedNoVat = 0; // of the others
    qint64 capital = 0;     // Σ L_B:KAPITALKOSTNAD
    qint64 ownersFdv = 0;   // Σ L_B:EIERS_FDV_KOSTNADER
    qint64 tenantsFdv = 0;  // Σ L_B:LEIETAKERS_FDV_KOSTNADER
};
struct LeaseObjectShares {
    double notLeased = 0;
    std::optional<double> leasedShare, vatShare, noVatShare, notLeasedShare;
    qint64 rent = 0; // capital + owner's FDV + tenant's FDV
};
LeaseObjectShares leaseObjectShares(const LeaseObjectTotals& totals, double rentableGross);

// --- Service agreements ---

// Red when the agreement ends before today + the warning period, yellow before
// today + twice that; an agreement without an end date is not coloured.
RowColour serviceAgreementColour(qint32 today, qint32 tilDato, int varselfrist);

// --- Rooms ---

struct RoomFlags {
    bool ikkeUtleibart = false;  // ROM:IKKE_UTLEIBART
    bool ikkeNettoAreal = false; // ROM:IKKE_NETTO_AREAL
    bool fellesrom = false;      // ROM:FELLESROM
    bool oppvarmet = false;      // ROM:OPPVARMET_AREAL
    bool kjoling = false;        // ROM:KJOLING
    QString oppvarmingsMaate;    // ROM:OPPVARMINGS_MAATE

    friend bool operator==(const RoomFlags&, const RoomFlags&) = default;
};

// The room's rentable net area: none when it is outside the net area.
double roomRentableNet(const RoomFlags& room, double netto);
// The let-state icon of the rooms list: 1 blank for a room not let out
// (not rentable or outside the net area), else by the share compared with the
// whole: 6 let, 8 partly let, 7 over-let, 5 free.
int roomLetIcon(const RoomFlags& room, const lease::LetShare& share);
// 12 not rentable, 4 outside the net area, 2 common room, else none.
int roomKindIcon(const RoomFlags& room);
// 13 heated, 3 cooled, else none.
int roomHeatingIcon(const RoomFlags& room);
// "Kun ledige rom": whether the room stays in the list.
bool roomIsFree(const RoomFlags& room, const lease::LetShare& share);

// The three toggles of the rooms tab. "utleibart": a rentable room becomes not
// rentable, leaves the net area, loses its heating and is no common room; a
// room not rentable becomes rentable again (and stays outside the net area).
RoomFlags toggleRentable(RoomFlags room);
// "nettoareal": refused (nothing) for a room that is not rentable; a room
// brought out of the net area is no common room.
std::optional<RoomFlags> toggleNetArea(RoomFlags room);
// "oppvarmet": on, or off without its heating method.
RoomFlags toggleHeated(RoomFlags room);

// --- Leases of the selected room ---

// The lease type's icon (1 "Innleie", 3 "Utleie Internt", 2 otherwise).
int roomLeaseTypeIcon(QStringView avtaletype);
// The colour of the status column.
RowColour leaseStatusColour(QStringView status);

// --- Case log ---

RowColour logColour(qint32 today, qint32 frist, qint32 behandlet, int varselfrist);
// The icon of "Dato" by the entry's number of attachments (3 for one, 4 for two or more).
int logAttachmentIcon(int attachments);
// The icon of "Frist": 1 handled, 2 with a deadline, else none.
int logDeadlineIcon(qint32 frist, qint32 behandlet);

// --- Conditions, measures, orders ---

RowColour conditionColour(int prioritet);
struct StateDates {
    qint32 utfort = 0, bestilt = 0, vurdert = 0, avsluttet = 0;
};
int conditionStateIcon(const StateDates& d);
int measureStateIcon(const StateDates& d);
// Red at or inside the warning period of the deadline, yellow inside twice that; an order without a
// deadline is not coloured.
RowColour orderColour(qint32 today, qint32 frist, int varselfrist);
int orderIcon(qint32 today, qint32 frist, qint32 utbedret, int varselfrist);

// --- Documents and drawings ---

// The name a dropped file gives its document or drawing: after the last
// separator ('\' or '/') up to the first dot after it; a name without a dot, or
// beginning with it, whole.
QString droppedFileTitle(QStringView path);
// The category a new drawing gets from the category filter: none for a blank
// filter or "Alle" (no drawing has the category "Alle").
QString newDrawingCategory(QStringView filter);

// The report category "Skriv ut utvalg" hands on for a tab of the window.
QString reportCategory(QStringView tab);

} // namespace eira::property
