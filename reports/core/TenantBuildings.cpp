/*
 * Produces the lines and the page layout of a report that lists tenants' leases with the buildings
 * they let. The feed selects the leases when it is made, then reads one lease at a time and queues
 * its lines, each tied to a building row and through it to the lease row, and hands them out one
 * by one. The design places the lines by their band, groups them by the key the feed put on the
 * lease, and sums the building lines. The two halves meet only in the names of the row values, so
 * a name changed in one must be changed in the other.
 */
#include "reports/core/TenantBuildings.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/RowSet.h"
#include "lease/core/LeaseComputations.h"
#include "reports/core/ReportRun.h"

namespace eira::reports {

using platform::Decimal;

namespace {

// The feed stores row values under these names and the design reads them back. The names of the
// sums are made from them too, with a prefix for the scope: "leieavtale" and "verdi" give
// "leieavtaleverdi", the value summed over a lease group.
const QString kLeaseGroup = QStringLiteral("leieavtale");
const QString kLeasedValue = QStringLiteral("verdi");
const QString kLeasedArea = QStringLiteral("leid");
const QString kLeasedGross = QStringLiteral("brutto");
// Set on a lease that prints at least one building line.
const QString kLeaseHasBuildings = QStringLiteral("harBygninger");

// The columns of the sums: technical value, let area, gross area.
constexpr double kValueX = 95;
// The boxes must not overlap: the value is 30 wide and fills 95 to 125, the let area 127 to 149
// and the gross area 151 to 173, so that "m2" can stand at 174.
constexpr double kLetX = 127;
constexpr double kGrossX = 151;

// The lease's fields as read, in this order.
namespace leaseField {
// These are positions in the row, so they must follow the list of fields the constructor asks for:
// a field added or moved in one has to be added or moved in the other.
enum { Tenant, Year, Number, Status, Agreed, Ended, AgreedEnd, Text };
}

// A label that shows only when the row's value of that name is not blank.
ItemText shownWith(const QString& name, const QString& label)
{
    // The name and the label are captured by value, because the function runs when a line is
    // printed, long after this call has returned.
    return [name, label](const ReportScope& s) { return s.row().text(name).isEmpty() ? QString() : label; };
}

// A fixed text of a lease's footer that belongs to its building lines: a lease without them
// shows no sums, as it shows no column heads, so that its page reads as a lease with no
// buildings rather than as columns left empty.
ReportItem buildingsLabel(double x, double y, double width, const QString& text, Align align = Align::Left)
{
    return ReportItem::field(x, y, width, shownWith(kLeaseHasBuildings, text), align);
}

// Makes the row of sums for both the lease footer and the report footer. The prefix picks which
// totals are shown, and `perLease` makes the fixed texts depend on whether the lease has building
// lines.
std::vector<ReportItem> sumItems(double y, const QString& prefix, bool perLease)
{
    // The capture joins prefix and name once, when the item is made; the total itself is looked up
    // when the footer is printed.
    const auto sum = [prefix](const QString& name, int places) {
        return [name = prefix + name, places](const ReportScope& s) {
            return overviewDecimal(s.total(name), places);
        };
    };
    std::vector<ReportItem> items = {ReportItem::label(kValueX - 20, y, 18, QStringLiteral("Sum:")),
                                     ReportItem::field(kValueX, y, 30, sum(kLeasedValue, 0), Align::Right),
                                     ReportItem::field(kLetX, y, 22, sum(kLeasedArea, 1), Align::Right),
                                     ReportItem::field(kGrossX, y, 22, sum(kLeasedGross, 1), Align::Right),
                                     ReportItem::label(kGrossX + 23, y, 6, QStringLiteral("m2"))};
    if (perLease) {
        // The two labels are replaced by position, so "Sum:" must stay first in the list above and
        // "m2" last.
        items.front() = buildingsLabel(kValueX - 20, y, 18, QStringLiteral("Sum:"));
        items.back() = buildingsLabel(kGrossX + 23, y, 6, QStringLiteral("m2"));
    }
    return items;
}

} // namespace

// Selects all the leases at once but leaves their buildings to be read later. The section writer
// is given the queue itself, so its lines and those added here share one order. It also takes the
// year from `s_`, not from the parameter, which has been moved from by then; `s_` must therefore
// be declared before `sections_`.
TenantBuildingsFeed::TenantBuildingsFeed(data::DataLayer& layer, TenantBuildingsSelection selection)
    : layer_(layer), s_(std::move(selection)), sections_(layer, pending_, s_.currentYear)
{
    allOwners_ = overviewAllOwners(s_.ownership);
    data::RowSet leases;
    leases.key = L_A::LEIEAVTALE_KEY1;
    // A blank limit adds no condition and leaves that end of the range open.
    if (!overviewClipped(s_.fromTenant).isEmpty())
        leases.where.push_back({L_A::LEIETAKER_NR, data::Condition::GreaterOrEqual, s_.fromTenant, true});
    if (!overviewClipped(s_.toTenant).isEmpty())
        leases.where.push_back({L_A::LEIETAKER_NR, data::Condition::LessOrEqual, s_.toTenant, true});
    auto rows = layer_.file(Tables::Leieavtale)
                    .rows(leases, {L_A::LEIETAKER_NR, L_A::AAR, L_A::AVTALE_NR, L_A::AVTALE_STATUS,
                                   L_A::AVTALEDATO, L_A::SLUTTDATO, L_A::SLUTTDATO_AVTALE, L_A::AVTALETEKST});
    // Kept so that a read that failed can be told from a selection that matches no lease; the list
    // of leases is empty in both cases.
    refused_ = !rows;
    if (refused_)
        return;
    // Taken by plain reference so that a lease that passes can be moved into the list. The move
    // comes last, after the filter's terms have been copied out of it.
    for (QVariantList& lease : *rows) {
        lease::LeaseTerms terms;
        terms.number = lease[leaseField::Number].toLongLong();
        terms.status = lease[leaseField::Status].toString();
        terms.startDate = lease[leaseField::Agreed].toInt();
        terms.endDate = lease[leaseField::Ended].toInt();
        terms.agreedEndDate = lease[leaseField::AgreedEnd].toInt();
        // Without a date: the status filter in the year, and only the lease number asked for.
        if (lease::Avtale_status_filter(terms, 0, s_.leaseStatus, s_.leaseYear, s_.leaseNumber, s_.today))
            leases_.push_back(std::move(lease));
    }
}

// Lines come from the queue, and readLease is the step that fills it with the next lease. A lease
// may add no lines at all, when the selection leaves out its objects.
std::optional<ReportRow> TenantBuildingsFeed::next()
{
    return takeLine(pending_, leases_, at_, [this](const QVariantList& l) { readLease(l); });
}

// Looks each number up at most once, as many properties share a municipality. A blank number gives
// an empty name without a search.
QString TenantBuildingsFeed::municipality(const QString& number)
{
    const QString key = overviewClipped(number);
    if (key.isEmpty())
        return {};
    const auto known = municipalities_.constFind(key);
    if (known != municipalities_.cend())
        return *known;
    const std::optional<data::Record> found = layer_.file(Tables::Kommuner).find(KOM::KOMMUNE_KEY1, {key});
    const QString name = found ? overviewClipped(found->value(KOM::KOMMUNENAVN)) : QString();
    // A number that was not found is remembered too, with an empty name, so it is not searched for
    // again.
    municipalities_.insert(key, name);
    return name;
}

// Queues the lines of one lease. The lease's row is shared by its lines and is completed last,
// when it is known whether any building line came of it.
void TenantBuildingsFeed::readLease(const QVariantList& l)
{
    const QString tenantNr = overviewClipped(l[leaseField::Tenant]);
    auto lease = std::make_shared<ReportRow>();
    // The group is one tenant's lease number: renewals under one number stay together, another
    // tenant's lease with the same number does not join them.
    const QString group = tenantNr + QChar(0x1f) + l[leaseField::Number].toString();
    // The separator keeps the two parts apart: without it, tenant 1 with lease 23 and tenant 12
    // with lease 3 would both give "123".
    lease->set(kLeaseGroup, group);
    // Only the group before is remembered, so the leases of a group have to come one after
    // another. The mark for buildings is cleared here and not for each lease, since it covers all
    // the renewals in the group.
    if (group != group_) {
        group_ = group;
        groupBuildings_ = false;
    }
    lease->set(QStringLiteral("avtaletekst"), overviewClipped(l[leaseField::Text]));
    // A lease whose tenant is not found is still printed, with the name and address left blank.
    if (const std::optional<data::Record> tenant =
            layer_.file(Tables::Leietakere).find(L_T::LEIETAKER_KEY, {tenantNr})) {
        lease->set(QStringLiteral("leietakerNavn"), overviewClipped(tenant->value(L_T::NAVN)));
        lease->set(QStringLiteral("adresse1"), overviewClipped(tenant->value(L_T::ADRESSE1)));
        lease->set(QStringLiteral("adresse2"), overviewClipped(tenant->value(L_T::ADRESSE2)));
        lease->set(QStringLiteral("postnr"), overviewClipped(tenant->value(L_T::POSTNR)));
        lease->set(QStringLiteral("poststed"), sections_.postalPlace(tenant->text(L_T::POSTNR)));
    }
    // The lines get a read-only view of the row, while `lease` stays writable for the mark set at
    // the end. Both point to the same row, so lines already queued see that mark as well.
    const std::shared_ptr<const ReportRow> shared = lease;
    data::RowSet objects;
    objects.key = L_B::LEIEAVTALE_BYGNING_KEY;
    // The year is part of the range, so each renewal under the same number brings its own objects.
    objects.range = {l[leaseField::Year], l[leaseField::Number]};
    // An index, not an iterator, as lines added to the queue would make an iterator invalid.
    const size_t first = pending_.size();
    bool any = false;
    bool buildings = false;
    // A refused read (told) is counted by the data layer, and the report that met it is thrown away.
    if (layer_.file(Tables::Leieavtale_bygning).each(objects, [&](const data::Record& o) {
            // Set for an object that the selection then leaves out, too. A lease whose objects are
            // all left out thus prints nothing, rather than passing for a lease without objects.
            any = true;
            // The call must stand before the `||`: the other way round, the first building would
            // end the evaluation early and the remaining objects would never be read.
            buildings = readObject(shared, &o) || buildings;
            return true;
        }) != data::Result::Ok)
        return;
    // A lease without lease objects comes once, without a building.
    if (!any)
        readObject(shared, nullptr);
    // The lease's lines are taken only after the whole lease is read, so the column heads go
    // before the group's first building line, and the group's footer learns that it has
    // buildings, here.
    if (buildings && !groupBuildings_) {
        // Placed at the lease's first line, behind anything queued earlier, and once for each
        // group.
        ReportRow heads;
        heads.setParent(shared);
        heads.setBand(tenantBand::columns);
        pending_.insert(pending_.begin() + qsizetype(first), std::move(heads));
    }
    // Stays set for the rest of the group: a later renewal with no building of its own still gets
    // the mark, so that the group's footer shows the labels of its sums.
    groupBuildings_ = groupBuildings_ || buildings;
    if (groupBuildings_)
        lease->set(kLeaseHasBuildings, QStringLiteral("1"));
}

// Queues the lines of one lease object, in the order they are printed, or of a lease without
// objects when `o` is null. The result tells whether a building line was written, not whether
// anything was: a lease without buildings can still get its end line.
bool TenantBuildingsFeed::readObject(const std::shared_ptr<const ReportRow>& lease, const data::Record* o)
{
    std::optional<data::Record> b;
    if (o)
        b = layer_.file(Tables::Bygning).find(BYG::BYGNING_KEY1, {o->value(L_B::BYGNING_NR)});
    // Empty when there is no object or its building is not found; the tests below then treat it as
    // an ordinary number.
    const QString number = b ? overviewClipped(b->value(BYG::BYGNING_NR)) : QString();
    const QString from = overviewClipped(s_.fromBuilding);
    const QString to = overviewClipped(s_.toBuilding);
    // Numbers are compared as text, so with limits 100 and 200 the building "15" is inside, as
    // "15" sorts after "100" and before "200". An empty number sorts before every lower limit, so
    // a line without a building falls out as soon as one is given, but passes an upper limit
    // alone.
    if (!from.isEmpty() && number.compare(from, Qt::CaseInsensitive) < 0)
        return false;
    if (!to.isEmpty() && number.compare(to, Qt::CaseInsensitive) > 0)
        return false;
    // A building of another ownership prints nothing, not even its end line.
    const QString ownership = b ? overviewClipped(b->value(BYG::EIERFORHOLD)) : QString();
    // Without a building the ownership is empty, so such a line falls out when a particular
    // ownership is asked for.
    if (!allOwners_ && ownership.compare(overviewClipped(s_.ownership), Qt::CaseInsensitive) != 0)
        return false;

    // Stands between the lease and the lines below, so that each line can reach the building's
    // number and the lease's texts through its parents.
    auto building = std::make_shared<ReportRow>();
    building->setParent(lease);
    building->set(QStringLiteral("bygning"), number);
    const std::shared_ptr<const ReportRow> shared = building;
    // A number that is not empty means that both the object and the building are there, so both
    // are read here without a further test.
    if (!number.isEmpty()) {
        // The building line carries what the totals count, once per lease object.
        ReportRow row;
        row.set(QStringLiteral("byggnavn"), overviewClipped(b->value(BYG::BYGGNAVN)));
        // The three figures are stored as plain decimal text and formatted only in the design,
        // because the totals read them back as numbers.
        row.set(kLeasedValue, Decimal::fromUnits(b->number(BYG::TEKNISK_VERDI)).toText());
        row.set(kLeasedArea, overviewReal(o->value(L_B::LEIET_AREAL)).toText());
        row.set(kLeasedGross, overviewReal(b->value(BYG::BRUTTOAREAL)).toText());
        row.set(QStringLiteral("del"), overviewClipped(o->value(L_B::DEL)));
        row.set(QStringLiteral("delBetegnelse"), overviewClipped(o->value(L_B::DEL_BETEGNELSE)));
        sections_.line(shared, tenantBand::building, std::move(row));
    }
    if (b) {
        sections_.picturesLine(shared, overviewBand::buildingPictures, Tables::Bygning_bilder,
                               B_B::BYGNING_BILDER_KEY, number,
                               {B_B::BILDE1, B_B::BILDE2, B_B::BILLEDTEKST1, B_B::BILLEDTEKST2});
        sections_.addressLines(shared, *b);
        const QString owner = overviewClipped(b->value(BYG::EIER));
        // The owner is named only for a building whose ownership is something other than "Eid" and
        // that has an owner entered. If that party is not found, the line still comes, with a
        // blank name.
        if (ownership.compare(QStringLiteral("Eid"), Qt::CaseInsensitive) != 0 && !owner.isEmpty()) {
            const std::optional<data::Record> party =
                layer_.file(Tables::Avtalepart).find(A_P::AVTALEPART_KEY1, {owner});
            ReportRow row;
            row.set(QStringLiteral("eierforhold"), ownership);
            row.set(QStringLiteral("eier"), party ? overviewClipped(party->value(A_P::NAVN)) : QString());
            sections_.line(shared, tenantBand::owner, std::move(row));
        }
        const QString gab = overviewClipped(b->value(BYG::GAB_NR));
        // A building with a property number gets this line even if the property is not found; its
        // fields are then blank.
        if (!gab.isEmpty()) {
            ReportRow row;
            if (const std::optional<data::Record> p =
                    layer_.file(Tables::Eiendom).find(EIE::EIENDOM_KEY, {gab})) {
                const QString knr = overviewClipped(p->value(EIE::GAB_KNR));
                row.set(QStringLiteral("knr"), knr);
                row.set(QStringLiteral("kommune"), municipality(knr));
                row.set(QStringLiteral("gnr"), overviewClipped(p->value(EIE::GAB_GNR)));
                row.set(QStringLiteral("bnr"), overviewClipped(p->value(EIE::GAB_BNR)));
                row.set(QStringLiteral("fnr"), overviewClipped(p->value(EIE::GAB_FNR)));
                // Formatted here, unlike the figures of the building line: the design decides
                // whether to show the labels by testing if this text is blank, and no total counts
                // it.
                row.set(QStringLiteral("eiendomsareal"),
                        overviewDecimal(overviewReal(p->value(EIE::EIENDOMSAREAL)), 1));
                row.set(QStringLiteral("tomteverdi"),
                        overviewWhole(Decimal::fromUnits(p->number(EIE::TOMTEVERDI))));
            }
            sections_.line(shared, tenantBand::groundProperty, std::move(row));
        }
    }
    if (o) {
        // The rent is the capital cost plus the owner's costs, and the whole adds the tenant's:
        // 100, 20 and 30 give a rent of 120 and a total of 150. The line is left out when the
        // total is zero. It depends on the object alone, so it comes even when the building was
        // not found.
        const Decimal capital = Decimal::fromUnits(o->number(L_B::KAPITALKOSTNAD));
        const Decimal owners = Decimal::fromUnits(o->number(L_B::EIERS_FDV_KOSTNADER));
        const Decimal tenants = Decimal::fromUnits(o->number(L_B::LEIETAKERS_FDV_KOSTNADER));
        const Decimal rent = capital + owners;
        const Decimal all = rent + tenants;
        if (!all.isZero()) {
            ReportRow row;
            row.set(QStringLiteral("kapital"), overviewWhole(capital));
            row.set(QStringLiteral("eiersFdv"), overviewWhole(owners));
            row.set(QStringLiteral("husleie"), overviewWhole(rent));
            row.set(QStringLiteral("leietakersFdv"), overviewWhole(tenants));
            row.set(QStringLiteral("ialt"), overviewWhole(all));
            sections_.line(shared, tenantBand::leaseCosts, std::move(row));
        }
    }
    // Apart from the block above because lines are printed in the order they are queued, and the
    // costs go before the grades and conditions.
    if (b) {
        sections_.gradeSection(shared, *b);
        if (s_.conditions)
            sections_.conditionSection(shared, number, 0, StatusOrder::Tenants);
    }
    // Closes each object that passed the selection, with or without a building.
    sections_.line(shared, overviewBand::buildingEnd);
    return !number.isEmpty();
}

// Runs the feed to its end and holds the whole report in memory; a caller that can take one line
// at a time can use the feed itself.
std::vector<ReportRow> tenantBuildingsRows(data::DataLayer& layer, const TenantBuildingsSelection& selection)
{
    TenantBuildingsFeed feed(layer, selection);
    std::vector<ReportRow> rows;
    while (std::optional<ReportRow> row = feed.next())
        rows.push_back(std::move(*row));
    return rows;
}

// Describes the layout only and reads no data. The fields are functions that are run against each
// line as it is printed, so one design serves any selection.
ReportDesign tenantBuildingsDesign()
{
    const auto text = [](double x, double y, double width, const QString& name, Align align = Align::Left) {
        return ReportItem::field(x, y, width, overviewField(name), align);
    };
    // Reads a value set for the whole run, not one from the line: whoever prints the report has to
    // supply "Kunde", "Leietaker", "Utskrevet" and "Forvalter".
    const auto variable = [](double x, double y, double width, const QString& name) {
        return ReportItem::field(x, y, width, [name](const ReportScope& s) { return s.variable(name); });
    };
    ReportDesign design;
    design.title = QStringLiteral("Leietakere med bygninger");
    design.page.header.height = 12;
    ReportItem title = ReportItem::label(50, 0, 80, design.title, Align::Center);
    title.bold = true;
    title.pointSize = 12;
    ReportItem pageNo = ReportItem::label(150, 0, 30, QStringLiteral("Side: %1"), Align::Right);
    // The kind turns the label into a page number; its text is the pattern, with %1 for the
    // number.
    pageNo.kind = ItemKind::PageNumber;
    design.page.header.items = {variable(0, 0, 50, QStringLiteral("Kunde")), title, pageNo, overviewRule(8)};

    ReportGroup lease;
    lease.name = kLeaseGroup;
    // The same key readLease put on the lease, so the groups on paper are the ones for which it
    // tracked the buildings.
    lease.key = [](const ReportRow& r) { return r.text(kLeaseGroup); };
    ReportItem name = text(0, 0, 100, QStringLiteral("leietakerNavn"));
    name.bold = true;
    lease.header = overviewBandOf(
        20,
        {name, text(0, 5, 100, QStringLiteral("adresse1")), text(0, 10, 100, QStringLiteral("adresse2")),
         text(0, 15, 12, QStringLiteral("postnr")), text(13, 15, 80, QStringLiteral("poststed")),
         // The lease text under the dataset's word for tenants, where a text of any length fits.
         variable(102, 0, 78, QStringLiteral("Leietaker")), text(102, 5, 78, QStringLiteral("avtaletekst"))});
    lease.header.keepWithNext = true;
    // The tenant's name has a line of its own: beside the sums a long name would be cut.
    lease.footer = overviewBandOf(
        17, {text(0, 0, 180, QStringLiteral("leietakerNavn")), text(0, 5, 73, QStringLiteral("avtaletekst")),
             ReportItem::label(kLetX, 10, 22, QStringLiteral("Utskrevet:"), Align::Right),
             variable(kGrossX + 2, 10, 27, QStringLiteral("Utskrevet")), overviewRule(15.5)});
    // The sums share the height of the lease text, which is 73 wide and so ends just before "Sum:"
    // at 75.
    for (ReportItem& item : sumItems(5, kLeaseGroup, true))
        lease.footer.items.push_back(item);
    // The group is copied here, so its header and footer must be complete by now; a later change
    // to `lease` would not reach the design.
    design.groups = {lease};

    namespace b = tenantBand;
    // The column heads come with a lease's first building line: a lease without one shows none.
    ReportBand heads =
        overviewBandOf(7, {ReportItem::label(kValueX, 0, 30, QStringLiteral("Teknisk verdi"), Align::Right),
                           ReportItem::label(kLetX, 0, 22, QStringLiteral("Leid areal"), Align::Right),
                           ReportItem::label(kGrossX, 0, 22, QStringLiteral("Bruttoareal"), Align::Right),
                           overviewRule(5.5)});
    heads.keepWithNext = true;
    design.detailBands.insert(b::columns, heads);
    ReportBand building = overviewBandOf(
        10,
        // The number's box holds all eleven characters a building number may have.
        {ReportItem::label(0, 0, 18, QStringLiteral("Bygning:")), text(18, 0, 24, QStringLiteral("bygning")),
         text(43, 0, 50, QStringLiteral("byggnavn")),
         ReportItem::field(
             kValueX, 0, 30,
             [](const ReportScope& s) { return overviewWhole(s.row().decimal(kLeasedValue)); }, Align::Right),
         ReportItem::field(
             kLetX, 0, 22,
             [](const ReportScope& s) { return overviewDecimal(s.row().decimal(kLeasedArea), 1); },
             Align::Right),
         ReportItem::field(
             kGrossX, 0, 22,
             [](const ReportScope& s) { return overviewDecimal(s.row().decimal(kLeasedGross), 1); },
             Align::Right),
         ReportItem::label(kGrossX + 23, 0, 6, QStringLiteral("m2")), text(18, 5, 24, QStringLiteral("del")),
         text(43, 5, 100, QStringLiteral("delBetegnelse"))});
    building.keepWithNext = true;
    design.detailBands.insert(b::building, building);
    design.detailBands.insert(
        b::owner, overviewBandOf(5, {ReportItem::label(18, 0, 25, QStringLiteral("Eierforhold:")),
                                     text(43, 0, 30, QStringLiteral("eierforhold")),
                                     ReportItem::label(80, 0, 25, QStringLiteral("Byggets eier:")),
                                     text(105, 0, 75, QStringLiteral("eier"))}));
    // The ground property's labels of a blank number or a zero area or value are not shown.
    design.detailBands.insert(
        b::groundProperty,
        overviewBandOf(
            10,
            {ReportItem::label(0, 0, 18, QStringLiteral("Eiendom:")),
             ReportItem::label(18, 0, 22, QStringLiteral("Kommunenr:")),
             text(40, 0, 12, QStringLiteral("knr")), text(53, 0, 45, QStringLiteral("kommune")),
             ReportItem::label(100, 0, 10, QStringLiteral("Gnr:")), text(110, 0, 15, QStringLiteral("gnr")),
             ReportItem::label(127, 0, 8, QStringLiteral("Bnr")), text(135, 0, 15, QStringLiteral("bnr")),
             ReportItem::field(152, 0, 15, shownWith(QStringLiteral("fnr"), QStringLiteral("Festenr:"))),
             text(167, 0, 13, QStringLiteral("fnr")),
             ReportItem::field(18, 5, 22,
                               shownWith(QStringLiteral("eiendomsareal"), QStringLiteral("Areal:"))),
             text(40, 5, 25, QStringLiteral("eiendomsareal"), Align::Right),
             ReportItem::field(66, 5, 8, shownWith(QStringLiteral("eiendomsareal"), QStringLiteral("da"))),
             ReportItem::field(100, 5, 25,
                               shownWith(QStringLiteral("tomteverdi"), QStringLiteral("Tomteverdi:"))),
             text(125, 5, 30, QStringLiteral("tomteverdi"), Align::Right)}));
    ReportBand costs = overviewBandOf(10, {ReportItem::label(0, 0, 20, QStringLiteral("Leieavtale:"))});
    // Each pair is a heading and the row value printed under it, named as readObject stores it.
    const std::pair<QString, QString> columns[] = {
        {QStringLiteral("Kapitalkostnad"), QStringLiteral("kapital")},
        {QStringLiteral("Eiers FDV"), QStringLiteral("eiersFdv")},
        {QStringLiteral("Husleie"), QStringLiteral("husleie")},
        {QStringLiteral("Leietakers FDV"), QStringLiteral("leietakersFdv")},
        {QStringLiteral("Ialt"), QStringLiteral("ialt")}};
    // Five columns, each 30 wide and 32 apart, start at 20, 52, 84, 116 and 148; the last ends at
    // 178, within the 180 that the widest lines take.
    double x = 20;
    for (const auto& [head, field] : columns) {
        costs.items.push_back(ReportItem::label(x, 0, 30, head, Align::Right));
        costs.items.push_back(text(x, 5, 30, field, Align::Right));
        x += 32;
    }
    design.detailBands.insert(b::leaseCosts, costs);
    // The bands inserted above are for this report's own kinds of line; this call adds further
    // bands to the same map.
    addBuildingSectionBands(design.detailBands, QStringLiteral("Pr."));

    design.reportFooter =
        overviewBandOf(17, {variable(0, 0, 180, QStringLiteral("Forvalter")),
                            ReportItem::label(kLetX, 10, 22, QStringLiteral("Utskrevet:"), Align::Right),
                            variable(kGrossX + 2, 10, 27, QStringLiteral("Utskrevet")), overviewRule(15.5)});
    // Asks for the totals with the prefix "alle", which must be spelled as in the loop below. The
    // labels are fixed here, as the sums cover the whole report.
    for (ReportItem& item : sumItems(5, QStringLiteral("alle"), false))
        design.reportFooter.items.push_back(item);

    // Two prefixes and three values give six totals. Both sets read the same figures from the
    // lines; those for the lease name the group they belong to, and those for the whole report
    // leave that name empty.
    for (const QString& prefix : {kLeaseGroup, QStringLiteral("alle")})
        for (const QString& name : {kLeasedValue, kLeasedArea, kLeasedGross})
            design.totals.push_back({prefix + name, [name](const ReportRow& r) { return r.decimal(name); },
                                     prefix == kLeaseGroup ? kLeaseGroup : QString()});
    return design;
}

} // namespace eira::reports
