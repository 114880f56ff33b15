/*
 * Reads property and building records and turns them into the lines of a property overview, then
 * describes how those lines are laid out on paper. PropertyOverviewFeed picks the properties when
 * it is constructed; next() then reads them one at a time and queues the lines of a property, its
 * buildings and their tenants in pending_, from where they are handed out. Each line names a band,
 * and propertyOverviewDesign supplies the bands, the property group, the totals and the footers
 * that print it. The two halves meet only through text names of values and bands, so a name
 * changed on one side must be changed on the other.
 */
#include "reports/core/PropertyOverview.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/Record.h"
#include "data/RowSet.h"
#include "lease/core/LeaseComputations.h"
#include "platform/core/DayNumber.h"
#include "property/core/GabNumber.h"
#include "reports/core/BuildingSections.h"
#include "reports/core/ReportRun.h"

#include <QDate>

#include <QStringList>
#include <QVariant>

namespace eira::reports {

namespace {

using platform::Decimal;

// These names are written by the feed and read back by the design's fields, group key and totals,
// so both sides use the constant and cannot drift apart.
const QString kGab = QStringLiteral("gab");
const QString kBuilding = QStringLiteral("bygning");
const QString kCount = QStringLiteral("antall");
const QString kValue = QStringLiteral("verdi");
const QString kArea = QStringLiteral("areal");

// The averages' weighted sums and their area sums, by name; the footer divides them.
struct Average {
    QString sum;
    QString area;
    // Decimals used both for the division and for the printed figure.
    int places;
};
// The order is fixed by the report footer, which pairs entry i with labels[i] and units[i]. The
// names must match what readBuilding sets, where the three grade names are put together from "sum"
// or "areal" and an ending such as "Funksjon".
const Average kAverages[] = {
    {QStringLiteral("sumVerdi"), QStringLiteral("arealVerdi"), 0},
    {QStringLiteral("sumAlder"), QStringLiteral("arealAlder"), 0},
    {QStringLiteral("sumFunksjon"), QStringLiteral("arealFunksjon"), 2},
    {QStringLiteral("sumTeknisk"), QStringLiteral("arealTeknisk"), 2},
    {QStringLiteral("sumMiljo"), QStringLiteral("arealMiljo"), 2},
};

// The weighted sum over its area sum, only when both are not 0; otherwise the sum itself (then 0).
QString overviewAverage(const ReportScope& s, const Average& a)
{
    const Decimal sum = s.total(a.sum);
    const Decimal area = s.total(a.area);
    // The tests stand before the division because the area sum is the divisor. An invalid total
    // also skips the division and goes to the formatter as it is.
    if (sum.isZero() || area.isZero() || !sum.isValid() || !area.isValid())
        return overviewDecimal(sum, a.places);
    // For example, a grade sum of 3500 over an area sum of 1500 at 2 places gives 2.33.
    return overviewDecimal(sum.divided(area, a.places), a.places);
}

// The GAB number as the keys hold it (its five parts side by side, each in its width) and as
// printed (the parts joined by "/", each with its trailing blanks).
std::pair<QString, QString> overviewGab(const data::Record& p)
{
    // The order must follow property::kGabPartWidths, since the same index picks the field and its
    // width.
    const data::FieldRef fields[] = {EIE::GAB_KNR, EIE::GAB_GNR, EIE::GAB_BNR, EIE::GAB_FNR, EIE::GAB_SNR};
    QString gab;
    QStringList parts;
    for (size_t i = 0; i < 5; ++i) {
        // Short parts are filled with blanks and long ones cut, so that a part begins at the same
        // position in each key and two keys can be compared as plain text. With a width of 4, "12"
        // becomes "12" and two blanks.
        const QString part = p.text(fields[i]).leftJustified(property::kGabPartWidths[i], u' ', true);
        gab += part;
        parts << part;
    }
    // The key text goes through clipText, while the printed text keeps the padding inside its
    // parts.
    return {data::Record::clipText(gab), parts.join(u'/')};
}

// Makes a total that adds up the row value of the same name; an empty group makes it run over the
// whole report.
ReportTotal total(const QString& name, const QString& group)
{
    // The name is captured by value because the function is called while the report runs, long
    // after the argument is gone.
    return {name, [name](const ReportRow& r) { return r.decimal(name); }, group};
}

// Builds the bands by the names the feed gives its lines. Positions and widths are in the page's
// units, and the layout keeps within a width of 180.
QMap<QString, ReportBand> propertyOverviewBands(bool energy)
{
    namespace b = overviewBand;
    QMap<QString, ReportBand> bands;
    const auto text = [](double x, double y, double width, const QString& name, Align align = Align::Left) {
        return ReportItem::field(x, y, width, overviewField(name), align);
    };
    // Called with y alone, it draws across the full width; tenantSum passes its own start and
    // width.
    const auto ruleAt = [](double y, double x = 0, double width = 180) { return overviewRule(y, x, width); };
    const auto band = [](double height, std::vector<ReportItem> items) {
        return overviewBandOf(height, std::move(items));
    };

    bands.insert(b::propertyPictures, overviewPicturesBand());
    bands.insert(b::propertyComment, overviewCommentBand(25));
    bands.insert(b::propertyEnd, band(3, {ruleAt(1)}));
    // The headings at y 0 and the figures at y 6 share x and width (110 and 30, 145 and 35), so
    // that the right-aligned figures end under their headings. Change them in pairs. The two
    // figures are formatted here, since the row holds them as plain numbers for the totals.
    ReportBand building = band(
        12, {ReportItem::label(110, 0, 30, QStringLiteral("Teknisk verdi"), Align::Right),
             ReportItem::label(145, 0, 35, QStringLiteral("Bruttoareal i m2"), Align::Right), ruleAt(5),
             // The number's box holds all eleven characters a building number may have.
             ReportItem::label(0, 6, 18, QStringLiteral("Bygning:")), text(18, 6, 24, kBuilding),
             text(43, 6, 66, QStringLiteral("byggnavn")),
             ReportItem::field(
                 110, 6, 30, [](const ReportScope& s) { return overviewWhole(s.row().decimal(kValue)); },
                 Align::Right),
             ReportItem::field(
                 145, 6, 35, [](const ReportScope& s) { return overviewDecimal(s.row().decimal(kArea), 1); },
                 Align::Right)});
    // Keeps the building line from standing alone at the foot of a page, cut off from the lines
    // that belong to it.
    building.keepWithNext = true;
    bands.insert(b::building, building);
    // The feed names these two bands only when its selection has energy set, so the design must be
    // made with the same flag as the selection.
    if (energy) {
        bands.insert(b::energy, band(5, {ReportItem::label(0, 0, 25, QStringLiteral("Levert energi:")),
                                         text(25, 0, 12, QStringLiteral("energi"), Align::Right),
                                         ReportItem::label(39, 0, 15, QStringLiteral("kWh/m2")),
                                         ReportItem::label(60, 0, 28, QStringLiteral("Energikarakter:")),
                                         text(88, 0, 10, QStringLiteral("energikarakter"))}));
        // Used when the delivered energy is 0: the grade stands at the same x as in the energy
        // band, and the empty kWh figure is left out.
        bands.insert(b::energyGrade, band(5, {ReportItem::label(60, 0, 28, QStringLiteral("Energikarakter:")),
                                              text(88, 0, 10, QStringLiteral("energikarakter"))}));
    }
    // Differs from the tenant band only by its leading label. The columns of the two must stay
    // equal, or the first tenant would not line up with the rest.
    bands.insert(b::firstTenant, band(5, {ReportItem::label(0, 0, 25, QStringLiteral("Leietakere:")),
                                          text(25, 0, 25, QStringLiteral("leietakerNr")),
                                          text(50, 0, 80, QStringLiteral("leietakerNavn")),
                                          ReportItem::label(132, 0, 20, QStringLiteral("Leieareal:")),
                                          text(150, 0, 22, QStringLiteral("leieareal"), Align::Right),
                                          ReportItem::label(173, 0, 7, QStringLiteral("m2"))}));
    bands.insert(b::tenant, band(5, {text(25, 0, 25, QStringLiteral("leietakerNr")),
                                     text(50, 0, 80, QStringLiteral("leietakerNavn")),
                                     ReportItem::label(132, 0, 20, QStringLiteral("Leieareal:")),
                                     text(150, 0, 22, QStringLiteral("leieareal"), Align::Right),
                                     ReportItem::label(173, 0, 7, QStringLiteral("m2"))}));
    // The sum takes the same box as leieareal above it (x 150, width 22), so the decimals line up;
    // the rule runs from 132 to 180, over the area columns.
    bands.insert(b::tenantSum,
                 band(7, {ruleAt(1, 132, 48), ReportItem::label(118, 2, 32, QStringLiteral("Sum leieareal:")),
                          text(150, 2, 22, QStringLiteral("sumLeieareal"), Align::Right),
                          ReportItem::label(173, 2, 7, QStringLiteral("m2"))}));
    // The feed also sends lines to bands such as buildingPictures, buildingComment and
    // buildingEnd, which are not inserted above. This call comes last and adds to the same map.
    addBuildingSectionBands(bands, QStringLiteral("Pri."));
    return bands;
}

} // namespace

// sections_ keeps company with pending_ and takes the year from s_, not from the parameter, which
// has been moved from by then. This works because the class declares s_ and pending_ before
// sections_, and members are initialised in the order of declaration.
PropertyOverviewFeed::PropertyOverviewFeed(data::DataLayer& layer, PropertyOverviewSelection selection)
    : layer_(layer), s_(std::move(selection)), sections_(layer, pending_, s_.currentYear)
{
    // Worked out once and used for both the property read here and the building reads later, so
    // that the two apply the same ownership rule.
    allOwners_ = overviewAllOwners(s_.ownership);
    data::RowSet properties;
    properties.key = EIE::EIENDOM_KEY;
    if (!allOwners_)
        properties.where.push_back({EIE::EIERFORHOLD, data::Condition::Equal, s_.ownership, true});
    // Both ends are clipped first, so that an end made of blanks counts as no end.
    const QString from = overviewClipped(s_.fromProperty);
    const QString to = overviewClipped(s_.toProperty);
    // The range is tested here on the composed key, because it spans five fields. Both ends are
    // included and case is ignored. Returning true goes on to the next record, also after one that
    // falls outside.
    refused_ = layer_.file(Tables::Eiendom).each(properties, [&](const data::Record& p) {
        const QString gab = overviewGab(p).first;
        // A blank end means no end, as every other range does.
        if ((from.isEmpty() || gab.compare(from, Qt::CaseInsensitive) >= 0) &&
            (to.isEmpty() || gab.compare(to, Qt::CaseInsensitive) <= 0))
            properties_.push_back(p);
        return true;
    }) != data::Result::Ok;
    // Drops what was collected before the read failed, so that a refused read never yields a
    // report on part of the properties.
    if (refused_)
        properties_.clear();
}

std::optional<ReportRow> PropertyOverviewFeed::next()
{
    // readProperty may queue no line at all, when a property is left out, so an empty queue after
    // a call to it does not mean that the properties are used up.
    return takeLine(pending_, properties_, at_, [this](const data::Record& p) { readProperty(p); });
}

// Queues the lines of one property in the order they are printed: pictures, comment, then its
// buildings or a closing line. Nothing is queued until the building reads have succeeded, so the
// early returns leave no half property behind.
void PropertyOverviewFeed::readProperty(const data::Record& p)
{
    const auto [gab, gabText] = overviewGab(p);
    // One row holds the property's values and is shared as parent by its lines and building rows,
    // in place of a copy in each. The header and group key read their values through it.
    auto property = std::make_shared<ReportRow>();
    property->set(kGab, gab);
    property->set(QStringLiteral("gabTekst"), gabText);
    property->set(QStringLiteral("navn"), overviewClipped(p.value(EIE::EIENDOMMENS_NAVN)));
    property->set(QStringLiteral("adresse1"), overviewClipped(p.value(EIE::ADRESSE1)));
    property->set(QStringLiteral("adresse2"), overviewClipped(p.value(EIE::ADRESSE2)));
    property->set(QStringLiteral("postnummer"), overviewClipped(p.value(EIE::POSTNUMMER)));
    property->set(QStringLiteral("poststed"), sections_.postalPlace(p.text(EIE::POSTNUMMER)));
    property->set(QStringLiteral("eiendomsareal"),
                  overviewDecimal(overviewReal(p.value(EIE::EIENDOMSAREAL)), 1));
    property->set(QStringLiteral("tomteverdi"), overviewWhole(Decimal::fromUnits(p.number(EIE::TOMTEVERDI))));

    // The key range limits the read to this property's buildings; the number range and the
    // ownership are added as conditions on top. With fromBuilding "100" and toBuilding blank, only
    // the lower limit is added.
    data::RowSet buildings;
    buildings.key = BYG::BYGNING_KEY2;
    buildings.range = {gab};
    if (!overviewClipped(s_.fromBuilding).isEmpty())
        buildings.where.push_back({BYG::BYGNING_NR, data::Condition::GreaterOrEqual, s_.fromBuilding, true});
    if (!overviewClipped(s_.toBuilding).isEmpty())
        buildings.where.push_back({BYG::BYGNING_NR, data::Condition::LessOrEqual, s_.toBuilding, true});
    if (!allOwners_)
        buildings.where.push_back({BYG::EIERFORHOLD, data::Condition::Equal, s_.ownership, true});
    // The buildings are gathered before any line is made, because whether the property is printed
    // at all depends on whether one was found.
    std::vector<data::Record> found;
    // A refused read (told) is counted by the data layer, and the report that met it is thrown away.
    if (layer_.file(Tables::Bygning).each(buildings, [&](const data::Record& b) {
            found.push_back(b);
            return true;
        }) != data::Result::Ok)
        return;
    // Only a property that has no buildings at all comes without one; one whose buildings
    // all fall outside the range or the ownership is left out.
    if (found.empty()) {
        // Counts on the same key but without the conditions, to tell a property with no buildings
        // from one whose buildings were filtered away. A count that fails gives no value and
        // leaves the property out as well.
        const auto all = layer_.file(Tables::Bygning).count(BYG::BYGNING_KEY2, {gab});
        if (!all || *all != 0)
            return;
    }

    // From here on the values are read-only, since queued lines hold on to this same row.
    const std::shared_ptr<const ReportRow> shared = property;
    // The property's own lines come with its first record: its pictures and its comment.
    sections_.picturesLine(shared, overviewBand::propertyPictures, Tables::Eiendom_bilder,
                           E_B::EIENDOM_BILDER_KEY, gab,
                           {E_B::BILDE1, E_B::BILDE2, E_B::BILLEDTEKST1, E_B::BILLEDTEKST2});
    sections_.commentLines(shared, overviewBand::propertyComment, p.text(EIE::KOMMENTAR),
                           QStringLiteral("Kommentar"));
    // A property without buildings still needs a line to close it; with energy data that is the
    // same end line a building gets.
    if (found.empty()) {
        sections_.line(shared, s_.energy ? overviewBand::buildingEnd : overviewBand::propertyEnd);
        return;
    }
    for (const data::Record& b : found)
        readBuilding(shared, b);
}

// Queues the lines of one building. The order of the calls is the order on paper, so moving a
// section here moves it in the report.
void PropertyOverviewFeed::readBuilding(const std::shared_ptr<const ReportRow>& property,
                                        const data::Record& b)
{
    const QString number = overviewClipped(b.value(BYG::BYGNING_NR));
    auto building = std::make_shared<ReportRow>();
    // The chain from line to building to property lets a line reach the property's values, among
    // them the GAB number that the group key reads.
    building->setParent(property);
    building->set(kBuilding, number);
    building->set(QStringLiteral("byggnavn"), overviewClipped(b.value(BYG::BYGGNAVN)));
    const std::shared_ptr<const ReportRow> shared = building;

    // The building line carries what the totals and the averages count, once per building.
    ReportRow first;
    const Decimal value = Decimal::fromUnits(b.number(BYG::TEKNISK_VERDI));
    const Decimal area = overviewReal(b.value(BYG::BRUTTOAREAL));
    // These values go in the line's own row and not in the shared building row. There, the
    // building's other lines would reach them too, and the building would be counted once per
    // line.
    first.set(kCount, 1);
    first.set(kValue, value.toText());
    first.set(kArea, area.toText());
    // A building that lacks value or area stays out of both sums of the average, though it still
    // counts in the totals. With 10,000,000 on 1000 m2 and 0 on 500 m2 the average is 10,000 per
    // m2, not 6,667.
    if (!value.isZero() && !area.isZero()) {
        first.set(QStringLiteral("sumVerdi"), value.toText());
        first.set(QStringLiteral("arealVerdi"), area.toText());
    }
    const QString builtIn = overviewClipped(b.value(BYG::BYGGEAAR));
    // Ages are weighted by area, and a blank year leaves the building out. With currentYear 2020,
    // 1990 on 1000 m2 gives 30,000 and 2010 on 3000 m2 gives 30,000; 60,000 over 4000 is an
    // average age of 15.
    if (!builtIn.isEmpty()) {
        const Decimal age = Decimal::fromUnits(s_.currentYear - builtIn.toInt());
        first.set(QStringLiteral("sumAlder"), (age * area).toText());
        first.set(QStringLiteral("arealAlder"), area.toText());
    }
    // Runs in step with gradeNames: the same index picks the field and the name ending.
    const data::FieldRef gradeFields[] = {BYG::TILSTANDSGRAD_FUNKSJON, BYG::TILSTANDSGRAD_TEKNISK,
                                          BYG::TILSTANDSGRAD_INNEMILJO};
    const QString gradeNames[] = {QStringLiteral("Funksjon"), QStringLiteral("Teknisk"),
                                  QStringLiteral("Miljo")};
    for (int i = 0; i < 3; ++i) {
        const QString grade = overviewClipped(b.value(gradeFields[i]));
        // Only a blank grade is left out. A grade of 0 adds nothing to the sum but does add its
        // area: 2 on 1000 m2 and 0 on 3000 m2 average 0.50.
        if (grade.isEmpty())
            continue;
        const Decimal g = Decimal::fromUnits(grade.toInt());
        first.set(QStringLiteral("sum") + gradeNames[i], (g * area).toText());
        first.set(QStringLiteral("areal") + gradeNames[i], area.toText());
    }
    sections_.line(shared, overviewBand::building, std::move(first));

    sections_.picturesLine(shared, overviewBand::buildingPictures, Tables::Bygning_bilder,
                           B_B::BYGNING_BILDER_KEY, number,
                           {B_B::BILDE1, B_B::BILDE2, B_B::BILLEDTEKST1, B_B::BILLEDTEKST2});
    sections_.addressLines(shared, b);
    if (s_.energy) {
        const QString grade = overviewClipped(b.value(BYG::ENERGIKARAKTER));
        const qint64 delivered = b.number(BYG::LEVERT_ENERGI_M2);
        // Without a grade no energy line is printed, even when delivered energy is registered.
        if (!grade.isEmpty()) {
            ReportRow row;
            row.set(QStringLiteral("energikarakter"), grade);
            row.set(QStringLiteral("energi"), overviewWhole(Decimal::fromUnits(delivered)));
            sections_.line(shared, delivered != 0 ? overviewBand::energy : overviewBand::energyGrade,
                           std::move(row));
        }
    }
    sections_.commentLines(shared, overviewBand::buildingComment, b.text(BYG::KOMMENTAR),
                           QStringLiteral("Kommentar"));
    if (s_.options.tenants)
        tenantSection(shared, number);
    if (s_.options.grades)
        sections_.gradeSection(shared, b);
    if (s_.options.conditions)
        sections_.conditionSection(shared, number, s_.options.priority, StatusOrder::Overview);
    sections_.line(shared, overviewBand::buildingEnd);
}

// Reads the building's lease objects in key order and holds one line open while rows for the same
// lease follow. The open line is queued when another lease begins or the rows end, because its
// area is not known before that.
void PropertyOverviewFeed::tenantSection(const std::shared_ptr<const ReportRow>& building,
                                         const QString& number)
{
    // A tenant line is one lease of one tenant: the rows of the same tenant and lease number
    // that follow each other merge, whatever their year, so that renewals stay on one line.
    struct Pending {
        QString tenant;
        qint64 lease = 0;
        QString name;
        Decimal area;
    };
    std::optional<Pending> pending;
    // Counts lines opened, not queued. It is raised after the flush, so that during a flush it is
    // still the number of the line being queued: with leases A and B, A goes out at 1 as
    // firstTenant and B at 2 as tenant.
    int lines = 0;
    Decimal sum;
    const auto flush = [&] {
        if (!pending)
            return;
        ReportRow row;
        // Cut for print only; merging compares the whole tenant number.
        row.set(QStringLiteral("leietakerNr"), pending->tenant.left(10));
        row.set(QStringLiteral("leietakerNavn"), pending->name);
        row.set(QStringLiteral("leieareal"), overviewDecimal(pending->area, 1));
        sections_.line(building, lines == 1 ? overviewBand::firstTenant : overviewBand::tenant,
                       std::move(row));
    };
    data::FileManager& leases = layer_.file(Tables::Leieavtale);
    data::RowSet objects;
    objects.key = L_B::LEIEAVTALE_BYGNING_KEY1;
    objects.range = {number};
    // A refused read (told) is counted by the data layer, and the report that met it is thrown away.
    (void)layer_.file(Tables::Leieavtale_bygning).each(objects, [&](const data::Record& o) {
        // The lease is looked up by year and number together, so that rows of different years are
        // tested against their own lease record.
        const std::optional<data::Record> lease =
            leases.find(L_A::LEIEAVTALE_KEY, {o.value(L_B::AAR), o.value(L_B::AVTALE_NR)});
        // A row skipped here or for want of a tenant returns before the area is added, so the sum
        // covers just the leases that are printed. True means go on with the next row.
        if (!lease ||
            !lease::Avtale_status_filter(*lease, s_.leaseDate, s_.leaseStatus, s_.leaseYear, 0, s_.today))
            return true;
        const QString tenantNr = overviewClipped(lease->value(L_A::LEIETAKER_NR));
        // Tenants are remembered for the life of the feed, since one may lease in several
        // buildings. An empty result is remembered too, so a tenant that was not found is not
        // looked up again.
        auto known = tenants_.find(tenantNr);
        if (known == tenants_.end())
            known = tenants_.insert(tenantNr,
                                    layer_.file(Tables::Leietakere).find(L_T::LEIETAKER_KEY, {tenantNr}));
        if (!*known)
            return true;
        const qint64 leaseNr = o.number(L_B::AVTALE_NR);
        const Decimal area = overviewReal(o.value(L_B::LEIET_AREAL));
        sum += area;
        // Compares with the open line only, so a lease that turns up again after another one gets
        // a new line. Two rows in a row of 40 and 60 m2 for one lease become one line of 100.
        if (pending && pending->lease == leaseNr && pending->tenant == tenantNr) {
            pending->area += area;
            return true;
        }
        flush();
        pending = Pending{tenantNr, leaseNr, overviewClipped((*known)->value(L_T::NAVN)), area};
        ++lines;
        return true;
    });
    // Queues the last line, which no later row would push out; with no rows it does nothing.
    flush();
    // A single line already shows the whole area, so the sum is printed from two lines on.
    if (lines >= 2) {
        ReportRow row;
        row.set(QStringLiteral("sumLeieareal"), overviewDecimal(sum, 1));
        sections_.line(building, overviewBand::tenantSum, std::move(row));
    }
}

// Runs a feed to its end. A refused read gives no rows, just as an empty selection does; a caller
// that must tell them apart uses the feed and its refused().
std::vector<ReportRow> propertyOverviewRows(data::DataLayer& layer,
                                            const PropertyOverviewSelection& selection)
{
    PropertyOverviewFeed feed(layer, selection);
    std::vector<ReportRow> rows;
    while (std::optional<ReportRow> row = feed.next())
        rows.push_back(std::move(*row));
    return rows;
}

ReportDesign propertyOverviewDesign(bool energy)
{
    ReportDesign design;
    design.title = QStringLiteral("Eiendomsoversikt");
    design.page.header.height = 12;
    ReportItem title = ReportItem::label(60, 0, 60, QStringLiteral("Eiendomsoversikt"), Align::Center);
    title.bold = true;
    title.pointSize = 12;
    ReportItem pageNo = ReportItem::label(150, 0, 30, QStringLiteral("Side: %1"), Align::Right);
    // Turns the label into a page number, with %1 in its text as the place for the number.
    pageNo.kind = ItemKind::PageNumber;
    ReportItem rule;
    rule.kind = ItemKind::Line;
    rule.y = 8;
    rule.width = 180;
    design.page.header.items = {
        ReportItem::field(0, 0, 60, [](const ReportScope& s) { return s.variable(QStringLiteral("Kunde")); }),
        title, pageNo, rule};

    ReportGroup property;
    property.name = QStringLiteral("eiendom");
    // A change of GAB number ends one property and begins the next, which relies on the feed
    // queueing a property's lines together.
    property.key = [](const ReportRow& r) { return r.text(kGab); };
    property.header.height = 20;
    property.header.keepWithNext = true;
    property.header.items = {
        ReportItem::label(0, 0, 20, QStringLiteral("Eiendom:")),
        ReportItem::field(20, 0, 80, overviewField(QStringLiteral("navn"))),
        ReportItem::label(110, 0, 20, QStringLiteral("GAB nr:")),
        ReportItem::field(130, 0, 50, overviewField(QStringLiteral("gabTekst"))),
        ReportItem::field(20, 5, 80, overviewField(QStringLiteral("adresse1"))),
        ReportItem::label(110, 5, 30, QStringLiteral("Eiendomsareal:")),
        ReportItem::field(140, 5, 25, overviewField(QStringLiteral("eiendomsareal")), Align::Right),
        ReportItem::label(166, 5, 10, QStringLiteral("da")),
        ReportItem::field(20, 10, 80, overviewField(QStringLiteral("adresse2"))),
        ReportItem::label(110, 10, 30, QStringLiteral("Tomteverdi:")),
        ReportItem::field(140, 10, 25, overviewField(QStringLiteral("tomteverdi")), Align::Right),
        ReportItem::field(20, 15, 12, overviewField(QStringLiteral("postnummer"))),
        ReportItem::field(33, 15, 67, overviewField(QStringLiteral("poststed")))};
    // Copies the kind and width of the header's rule and moves it down to y 10, inside the
    // footer's height of 12.
    ReportItem endRule = rule;
    endRule.y = 10;
    property.footer.height = 12;
    property.footer.items = {
        ReportItem::label(0, 0, 30, QStringLiteral("Sum eiendom")),
        ReportItem::label(30, 0, 25, QStringLiteral("Antall bygg")),
        ReportItem::field(
            55, 0, 15,
            [](const ReportScope& s) { return overviewWhole(s.total(QStringLiteral("eiendomAntall"))); },
            Align::Right),
        ReportItem::label(72, 0, 25, QStringLiteral("Teknisk verdi")),
        ReportItem::field(
            97, 0, 30,
            [](const ReportScope& s) { return overviewWhole(s.total(QStringLiteral("eiendomVerdi"))); },
            Align::Right),
        ReportItem::label(130, 0, 26, QStringLiteral("Bruttoareal m2")),
        ReportItem::field(
            156, 0, 24,
            [](const ReportScope& s) { return overviewDecimal(s.total(QStringLiteral("eiendomAreal")), 1); },
            Align::Right),
        endRule};
    design.groups = {property};

    design.detailBands = propertyOverviewBands(energy);

    // Makes the field function for one total. Name and decimals are captured by value, because the
    // function runs when the footer is printed, after this one has returned.
    const auto totalText = [](const QString& name, int places) {
        return [name, places](const ReportScope& s) { return overviewDecimal(s.total(name), places); };
    };
    design.reportFooter.height = 60;
    design.reportFooter.items = {
        ReportItem::label(0, 0, 25, QStringLiteral("Antall bygg")),
        ReportItem::field(25, 0, 15, totalText(QStringLiteral("alleAntall"), 0), Align::Right),
        ReportItem::label(45, 0, 25, QStringLiteral("Teknisk verdi")),
        ReportItem::field(70, 0, 35, totalText(QStringLiteral("alleVerdi"), 0), Align::Right),
        ReportItem::label(110, 0, 35, QStringLiteral("Bruttoareal i m2")),
        ReportItem::field(145, 0, 35, totalText(QStringLiteral("alleAreal"), 1), Align::Right),
        ReportItem::field(0, 6, 100,
                          [](const ReportScope& s) { return s.variable(QStringLiteral("Forvalter")); }),
        ReportItem::label(110, 6, 25, QStringLiteral("Utskrevet:")),
        ReportItem::field(135, 6, 25,
                          [](const ReportScope& s) { return s.variable(QStringLiteral("Utskrevet")); }),
        ReportItem::label(0, 14, 40, QStringLiteral("Middelverdier:*"))};
    // The labels and the units follow the order of kAverages; an entry with an empty unit gets no
    // unit label.
    const QString labels[] = {QStringLiteral("Middelverdi for bygningsmassen:"),
                              QStringLiteral("Gjennomsnittsalder for bygningsmassen:"),
                              QStringLiteral("Middelverdi tilstandgrad funksjonalitet:"),
                              QStringLiteral("Middelverdi tilstandsgrad teknisk:"),
                              QStringLiteral("Middelverdi tilstandsgrad miljø:")};
    const QString units[] = {QStringLiteral("kr/m2"), QStringLiteral("år/m2"), {}, {}, {}};
    for (int i = 0; i < 5; ++i) {
        // The five lines stand at y 20 to 40, which leaves room for the note at 47 and 51 within
        // the footer's height of 60.
        const double y = 20 + 5 * i;
        const Average a = kAverages[i];
        design.reportFooter.items.push_back(ReportItem::label(0, y, 80, labels[i]));
        design.reportFooter.items.push_back(ReportItem::field(
            80, y, 30, [a](const ReportScope& s) { return overviewAverage(s, a); }, Align::Right));
        if (!units[i].isEmpty())
            design.reportFooter.items.push_back(ReportItem::label(112, y, 20, units[i]));
    }
    // The note on two lines, so that the whole of it fits the sheet's width.
    const QString note[] = {
        QStringLiteral(
            "* Middelverdier er beregnet for bygninger der nødvendige data, som er er grunnlag for "
            "middelverdiberegningene, er registrert."),
        QStringLiteral("Alle middelverdier er beregnet per m2 bruttoareal!")};
    for (int i = 0; i < 2; ++i) {
        ReportItem line = ReportItem::label(0, 47 + 4 * i, 180, note[i]);
        line.pointSize = 7;
        design.reportFooter.items.push_back(line);
    }

    // The first three start over for each property, as their group is the name given to the
    // property group above; the last three have no group and run through the report. The footers
    // ask for them by these names.
    design.totals = {
        {QStringLiteral("eiendomAntall"), [](const ReportRow& r) { return r.decimal(kCount); },
         QStringLiteral("eiendom")},
        {QStringLiteral("eiendomVerdi"), [](const ReportRow& r) { return r.decimal(kValue); },
         QStringLiteral("eiendom")},
        {QStringLiteral("eiendomAreal"), [](const ReportRow& r) { return r.decimal(kArea); },
         QStringLiteral("eiendom")},
        {QStringLiteral("alleAntall"), [](const ReportRow& r) { return r.decimal(kCount); }, {}},
        {QStringLiteral("alleVerdi"), [](const ReportRow& r) { return r.decimal(kValue); }, {}},
        {QStringLiteral("alleAreal"), [](const ReportRow& r) { return r.decimal(kArea); }, {}},
    };
    // Both sums of an average are totalled over the whole report and divided only in the footer,
    // so that large buildings weigh more than small ones.
    for (const Average& a : kAverages) {
        design.totals.push_back(total(a.sum, {}));
        design.totals.push_back(total(a.area, {}));
    }
    return design;
}

} // namespace eira::reports
