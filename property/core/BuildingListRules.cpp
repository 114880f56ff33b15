/*
 * Decides how list rows look and how room flags change, from the arguments alone: no state is kept
 * and today's date is passed in. Dates are day numbers that can be added to and subtracted from,
 * with 0 for no date. Most functions are a chain of tests where the first match wins, so the order
 * of the tests is part of the rule. The room toggles take the flags by value and return the
 * changed copy, which the caller has to store.
 */
#include "property/core/BuildingListRules.h"

#include <algorithm>

namespace eira::property {

AreaTotal buildingAreaTotal(double grossTotal, double usableTotal)
{
    if (grossTotal != 0)
        return {grossTotal, QStringLiteral("Sum:")};
    if (usableTotal != 0)
        return {usableTotal, QStringLiteral("Sum bruksareal:")};
    return {0, QStringLiteral("Sum:")};
}

// A row of -1 gives false, as -1 % 2 is -1 in C++.
bool alternateRow(int row)
{
    return row % 2 == 1;
}

// With end date 1000, 3 months' notice and a warning period of 30, the notice starts at 910: days
// 881 to 910 are yellow, 911 to 1000 orange, and from 1001 the row is red.
RowColour leaseObjectColour(const LeaseObjectDates& d)
{
    if (d.status.trimmed() == u"Avsluttet")
        return RowColour::Red;
    if (d.sluttdato == 0)
        return RowColour::Default;
    const qint32 notice = d.sluttdato - 30 * d.oppsigelsefristMonths;
    // The latest limit is tested first, because a day past the end date is also past the two
    // earlier limits.
    if (d.today > d.sluttdato)
        return RowColour::Red;
    if (d.today > notice)
        return RowColour::Orange;
    if (d.today > notice - d.varselfrist)
        return RowColour::Yellow;
    return RowColour::Default;
}

int leaseObjectTypeIcon(QStringView avtaletype)
{
    const QStringView t = avtaletype.trimmed();
    if (t == u"Innleie")
        return 3;
    if (t == u"Utleie Internt")
        return 5;
    return 4;
}

// The area not leased comes from the VAT and no-VAT areas, not from totals.leased, and is negative
// when they exceed the gross area. A gross area of 200 with 50 and 100 leaves 50, giving shares of
// 25, 50 and 25 percent.
LeaseObjectShares leaseObjectShares(const LeaseObjectTotals& totals, double rentableGross)
{
    LeaseObjectShares s;
    s.notLeased = rentableGross - totals.leasedVat - totals.leasedNoVat;
    s.rent = totals.capital + totals.ownersFdv + totals.tenantsFdv;
    // Avoids dividing by zero; notLeased and rent are filled in either way.
    if (rentableGross != 0) {
        const auto share = [rentableGross](double area) { return area * 100 / rentableGross; };
        s.leasedShare = share(totals.leased);
        s.vatShare = share(totals.leasedVat);
        s.noVatShare = share(totals.leasedNoVat);
        s.notLeasedShare = share(s.notLeased);
    }
    return s;
}

// Both limits are exclusive. With today 100 and a warning period of 30, an end date up to 129 is
// red, also one already past, 130 to 159 is yellow and 160 has no colour.
RowColour serviceAgreementColour(qint32 today, qint32 tilDato, int varselfrist)
{
    if (tilDato == 0)
        return RowColour::Default;
    if (tilDato < today + varselfrist)
        return RowColour::Red;
    if (tilDato < today + 2 * varselfrist)
        return RowColour::Yellow;
    return RowColour::Default;
}

double roomRentableNet(const RoomFlags& room, double netto)
{
    return room.ikkeNettoAreal ? 0.0 : netto;
}

// The flags go before the share, so a room outside the net area gets 1 even when a share of it is
// let.
int roomLetIcon(const RoomFlags& room, const lease::LetShare& share)
{
    if (room.ikkeUtleibart || room.ikkeNettoAreal)
        return 1;
    switch (share.level()) {
    case lease::LetShare::Level::Whole:
        return 6;
    case lease::LetShare::Level::Over:
        return 7;
    case lease::LetShare::Level::Under:
        break;
    }
    // Level Under covers both a room with nothing let and one partly let; the number tells them
    // apart.
    return share.toDouble() > 0 ? 8 : 5;
}

// Not rentable is tested first because toggleRentable() sets ikkeNettoAreal along with it, and
// such a room would otherwise show 4.
int roomKindIcon(const RoomFlags& room)
{
    if (room.ikkeUtleibart)
        return 12;
    if (room.ikkeNettoAreal)
        return 4;
    if (room.fellesrom)
        return 2;
    return 0;
}

// A room both heated and cooled shows as heated.
int roomHeatingIcon(const RoomFlags& room)
{
    if (room.oppvarmet)
        return 13;
    if (room.kjoling)
        return 3;
    return 0;
}

// A partly let room counts as free too, since its level is Under.
bool roomIsFree(const RoomFlags& room, const lease::LetShare& share)
{
    return !room.ikkeUtleibart && !room.ikkeNettoAreal && share.level() == lease::LetShare::Level::Under;
}

// Toggling twice does not restore the room: only ikkeUtleibart is turned back, while the heating,
// its method and the common-room flag stay cleared. Cooling is not touched.
RoomFlags toggleRentable(RoomFlags room)
{
    if (room.ikkeUtleibart) {
        room.ikkeUtleibart = false;
        return room;
    }
    room.ikkeUtleibart = true;
    room.ikkeNettoAreal = true;
    room.oppvarmet = false;
    room.oppvarmingsMaate.clear();
    room.fellesrom = false;
    return room;
}

// Bringing the room back into the net area does not bring back a common-room flag cleared on the
// way out.
std::optional<RoomFlags> toggleNetArea(RoomFlags room)
{
    if (room.ikkeUtleibart)
        return std::nullopt;
    if (room.ikkeNettoAreal) {
        room.ikkeNettoAreal = false;
    } else {
        room.ikkeNettoAreal = true;
        room.fellesrom = false;
    }
    return room;
}

RoomFlags toggleHeated(RoomFlags room)
{
    if (!room.oppvarmet) {
        room.oppvarmet = true;
    } else {
        room.oppvarmet = false;
        room.oppvarmingsMaate.clear();
    }
    return room;
}

int roomLeaseTypeIcon(QStringView avtaletype)
{
    const QStringView t = avtaletype.trimmed();
    if (t == u"Innleie")
        return 1;
    if (t == u"Utleie Internt")
        return 3;
    return 2;
}

RowColour leaseStatusColour(QStringView status)
{
    const QStringView s = status.trimmed();
    if (s == u"Tilbud")
        return RowColour::Yellow;
    if (s == u"Avsluttet")
        return RowColour::Red;
    if (s == u"Oppsigelse")
        return RowColour::LightRed;
    if (s == u"Løpende")
        return RowColour::Green;
    return RowColour::Default;
}

// With a deadline of 100 and a warning period of 10, days 91 to 100 are yellow and 101 is red. A
// handled entry has no colour however late it was.
RowColour logColour(qint32 today, qint32 frist, qint32 behandlet, int varselfrist)
{
    if (behandlet != 0 || frist == 0)
        return RowColour::Default;
    if (today > frist)
        return RowColour::Red;
    if (today > frist - varselfrist)
        return RowColour::Yellow;
    return RowColour::Default;
}

int logAttachmentIcon(int attachments)
{
    if (attachments <= 0)
        return 0;
    return attachments == 1 ? 3 : 4;
}

int logDeadlineIcon(qint32 frist, qint32 behandlet)
{
    if (behandlet != 0)
        return 1;
    return frist != 0 ? 2 : 0;
}

RowColour conditionColour(int prioritet)
{
    switch (prioritet) {
    case 1:
        return RowColour::LightRed;
    case 2:
        return RowColour::LightYellow;
    case 3:
        return RowColour::LightGreen;
    default:
        return RowColour::Default;
    }
}

// The dates are tested in a fixed order, so avsluttet shows only when none of the other three is
// set; 4 means no date at all.
int conditionStateIcon(const StateDates& d)
{
    if (d.utfort != 0)
        return 3;
    if (d.bestilt != 0)
        return 5;
    if (d.vurdert != 0)
        return 2;
    if (d.avsluttet != 0)
        return 1;
    return 4;
}

// Numbers its icons differently from conditionStateIcon() and does not look at avsluttet: a
// measure with only that date gets 3, as one without dates.
int measureStateIcon(const StateDates& d)
{
    if (d.utfort != 0)
        return 2;
    if (d.bestilt != 0)
        return 4;
    if (d.vurdert != 0)
        return 1;
    return 3;
}

// Both limits are inclusive, unlike those of serviceAgreementColour(): with today 100 and a
// warning period of 30, a deadline of 130 is still red, 131 to 160 is yellow.
RowColour orderColour(qint32 today, qint32 frist, int varselfrist)
{
    if (frist == 0)
        return RowColour::Default;
    if (frist <= today + varselfrist)
        return RowColour::Red;
    if (frist <= today + 2 * varselfrist)
        return RowColour::Yellow;
    return RowColour::Default;
}

int orderIcon(qint32 today, qint32 frist, qint32 utbedret, int varselfrist)
{
    if (frist != 0 && frist <= today + varselfrist)
        return 2;
    return utbedret != 0 ? 1 : 0;
}

// "C:\Dok\plan.rev2.pdf" gives "plan". Without a separator lastIndexOf() gives -1, and mid(0)
// takes the whole text.
QString droppedFileTitle(QStringView path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    const QStringView name = path.mid(slash + 1);
    const qsizetype dot = name.indexOf(u'.');
    // A name that begins with its dot has nothing before it: the whole name stands.
    return (dot <= 0 ? name : name.left(dot)).toString();
}

QString newDrawingCategory(QStringView filter)
{
    const QStringView f = filter.trimmed();
    if (f.isEmpty() || f.compare(u"Alle", Qt::CaseInsensitive) == 0)
        return {};
    return f.toString();
}

QString reportCategory(QStringView tab)
{
    if (tab == u"Bygninger")
        return QStringLiteral("B");
    if (tab == u"Leieobjekter")
        return QStringLiteral("L");
    if (tab == u"FDV-objekt")
        return QStringLiteral("F");
    if (tab == u"Tilstand" || tab == u"Tiltak")
        return QStringLiteral("T");
    return QStringLiteral("A");
}

} // namespace eira::property
