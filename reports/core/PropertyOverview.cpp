#include "reports/core/PropertyOverview.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/Record.h"
#include "data/RowSet.h"
#include "property/core/GabNumber.h"
#include "reports/core/ReportRun.h"

#include <QStringList>
#include <QVariant>

namespace eira::reports {

namespace {

using platform::Decimal;

const QString kGab = QStringLiteral("gab");
const QString kBuilding = QStringLiteral("bygning");
const QString kCount = QStringLiteral("antall");
const QString kValue = QStringLiteral("verdi");
const QString kArea = QStringLiteral("areal");

// Areas are REAL fields: read as the decimals they are written as, to four places.
Decimal overviewReal(const QVariant& v)
{
    const Decimal d = Decimal::fromDouble(v.toDouble(), 4);
    return d.isValid() ? d : Decimal();
}

QString clipped(const QVariant& v)
{
    return data::Record::clipText(v.toString());
}

bool overviewBlank(const QVariant& v)
{
    return clipped(v).isEmpty();
}

// The averages' weighted sums and their area sums, by name; the footer divides them.
struct Average {
    QString sum;
    QString area;
    int places;
};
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
    if (sum.isZero() || area.isZero() || !sum.isValid() || !area.isValid())
        return overviewDecimal(sum, a.places);
    return overviewDecimal(sum.divided(area, a.places), a.places);
}

ItemText rowText(const QString& name)
{
    return [name](const ReportScope& s) { return s.row().text(name); };
}

ReportTotal total(const QString& name, const QString& group)
{
    return {name, [name](const ReportRow& r) { return r.decimal(name); }, group};
}

} // namespace

QString overviewDecimal(const Decimal& value, int places)
{
    if (!value.isValid() || value.rounded(places).isZero())
        return {};
    const QString text = value.rounded(places).toText(QLatin1Char(','));
    const bool negative = text.startsWith(u'-');
    QString digits = negative ? text.mid(1) : text;
    const qsizetype comma = digits.indexOf(u',');
    QString whole = comma < 0 ? digits : digits.left(comma);
    const QString rest = comma < 0 ? QString() : digits.mid(comma);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u'.');
    return (negative ? QStringLiteral("-") : QString()) + whole + rest;
}

QString overviewWhole(const Decimal& value)
{
    return overviewDecimal(value, 0);
}

std::vector<ReportRow> propertyOverviewRows(data::DataLayer& layer, const PropertyOverviewSelection& s)
{
    const bool allOwners = clipped(s.ownership).compare(QStringLiteral("Alle"), Qt::CaseInsensitive) == 0 ||
                           clipped(s.ownership).isEmpty();
    const QString from = clipped(s.fromProperty);
    const QString to = clipped(s.toProperty);
    data::RowSet properties;
    properties.key = EIE::EIENDOM_KEY;
    if (!allOwners)
        properties.where.push_back({EIE::EIERFORHOLD, data::Condition::Equal, s.ownership, true});

    std::vector<ReportRow> rows;
    for (const QVariantList& p :
         layer.file(Tables::Eiendom)
             .rows(properties, {EIE::GAB_KNR, EIE::GAB_GNR, EIE::GAB_BNR, EIE::GAB_FNR, EIE::GAB_SNR,
                                EIE::EIENDOMMENS_NAVN, EIE::ADRESSE1, EIE::ADRESSE2, EIE::POSTNUMMER,
                                EIE::EIENDOMSAREAL, EIE::TOMTEVERDI})) {
        // The GAB number is its five parts side by side, each in its width, as the key holds it.
        QString gab;
        QStringList parts;
        for (int i = 0; i < 5; ++i) {
            const QString part =
                p[i].toString().leftJustified(property::kGabPartWidths[size_t(i)], u' ', true);
            gab += part;
            parts << part;
        }
        gab = data::Record::clipText(gab);
        if (!from.isEmpty() && gab.compare(from, Qt::CaseInsensitive) < 0)
            continue;
        // A blank end means no end, as every other range does.
        if (!to.isEmpty() && gab.compare(to, Qt::CaseInsensitive) > 0)
            continue;
        ReportRow property;
        property.set(kGab, gab);
        property.set(QStringLiteral("gabTekst"), parts.join(u'/'));
        property.set(QStringLiteral("navn"), clipped(p[5]));
        property.set(QStringLiteral("adresse1"), clipped(p[6]));
        property.set(QStringLiteral("adresse2"), clipped(p[7]));
        property.set(QStringLiteral("postnummer"), clipped(p[8]));
        property.set(QStringLiteral("eiendomsareal"), overviewDecimal(overviewReal(p[9]), 1));
        property.set(QStringLiteral("tomteverdi"), overviewWhole(Decimal::fromUnits(p[10].toLongLong())));

        data::RowSet buildings;
        buildings.key = BYG::BYGNING_KEY2;
        buildings.range = {gab};
        if (!clipped(s.fromBuilding).isEmpty())
            buildings.where.push_back(
                {BYG::BYGNING_NR, data::Condition::GreaterOrEqual, s.fromBuilding, true});
        if (!clipped(s.toBuilding).isEmpty())
            buildings.where.push_back({BYG::BYGNING_NR, data::Condition::LessOrEqual, s.toBuilding, true});
        if (!allOwners)
            buildings.where.push_back({BYG::EIERFORHOLD, data::Condition::Equal, s.ownership, true});
        const auto found = layer.file(Tables::Bygning)
                               .rows(buildings, {BYG::BYGNING_NR, BYG::BYGGNAVN, BYG::TEKNISK_VERDI,
                                                 BYG::BRUTTOAREAL, BYG::BYGGEAAR, BYG::TILSTANDSGRAD_FUNKSJON,
                                                 BYG::TILSTANDSGRAD_TEKNISK, BYG::TILSTANDSGRAD_INNEMILJO});
        if (found.empty()) {
            // Only a property that has no buildings at all comes without one; one whose buildings
            // all fall outside the range or the ownership is left out.
            if (layer.file(Tables::Bygning).count(BYG::BYGNING_KEY2, {gab}) == 0)
                rows.push_back(property);
            continue;
        }
        for (const QVariantList& b : found) {
            ReportRow row = property;
            const Decimal value = Decimal::fromUnits(b[2].toLongLong());
            const Decimal area = overviewReal(b[3]);
            row.set(kBuilding, clipped(b[0]));
            row.set(QStringLiteral("byggnavn"), clipped(b[1]));
            row.set(kCount, 1);
            row.set(kValue, (value).toText());
            row.set(kArea, (area).toText());
            // The averages' weighted sums: each over the buildings that have what it weighs.
            if (!value.isZero() && !area.isZero()) {
                row.set(QStringLiteral("sumVerdi"), (value).toText());
                row.set(QStringLiteral("arealVerdi"), (area).toText());
            }
            if (!overviewBlank(b[4])) {
                const Decimal age = Decimal::fromUnits(s.currentYear - clipped(b[4]).toInt());
                row.set(QStringLiteral("sumAlder"), (age * area).toText());
                row.set(QStringLiteral("arealAlder"), (area).toText());
            }
            const QString grades[] = {QStringLiteral("Funksjon"), QStringLiteral("Teknisk"),
                                      QStringLiteral("Miljo")};
            for (int i = 0; i < 3; ++i) {
                if (overviewBlank(b[5 + i]))
                    continue;
                const Decimal grade = Decimal::fromUnits(clipped(b[5 + i]).toInt());
                row.set(QStringLiteral("sum") + grades[i], (grade * area).toText());
                row.set(QStringLiteral("areal") + grades[i], (area).toText());
            }
            rows.push_back(row);
        }
    }
    return rows;
}

ReportDesign propertyOverviewDesign()
{
    ReportDesign design;
    design.title = QStringLiteral("Eiendomsoversikt");
    design.page.header.height = 12;
    ReportItem title = ReportItem::label(60, 0, 60, QStringLiteral("Eiendomsoversikt"), Align::Center);
    title.bold = true;
    title.pointSize = 12;
    ReportItem pageNo = ReportItem::label(150, 0, 30, QStringLiteral("Side: %1"), Align::Right);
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
    property.key = [](const ReportRow& r) { return r.text(kGab); };
    property.header.height = 20;
    property.header.keepWithNext = true;
    property.header.items = {
        ReportItem::label(0, 0, 20, QStringLiteral("Eiendom:")),
        ReportItem::field(20, 0, 80, rowText(QStringLiteral("navn"))),
        ReportItem::label(110, 0, 20, QStringLiteral("GAB nr:")),
        ReportItem::field(130, 0, 50, rowText(QStringLiteral("gabTekst"))),
        ReportItem::field(20, 5, 80, rowText(QStringLiteral("adresse1"))),
        ReportItem::label(110, 5, 30, QStringLiteral("Eiendomsareal:")),
        ReportItem::field(140, 5, 25, rowText(QStringLiteral("eiendomsareal")), Align::Right),
        ReportItem::label(166, 5, 10, QStringLiteral("da")),
        ReportItem::field(20, 10, 80, rowText(QStringLiteral("adresse2"))),
        ReportItem::label(110, 10, 30, QStringLiteral("Tomteverdi:")),
        ReportItem::field(140, 10, 25, rowText(QStringLiteral("tomteverdi")), Align::Right),
        ReportItem::field(20, 15, 80, rowText(QStringLiteral("postnummer")))};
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
        ReportItem::label(75, 0, 25, QStringLiteral("Teknisk verdi")),
        ReportItem::field(
            100, 0, 30,
            [](const ReportScope& s) { return overviewWhole(s.total(QStringLiteral("eiendomVerdi"))); },
            Align::Right),
        ReportItem::label(133, 0, 27, QStringLiteral("Bruttoareal m2")),
        ReportItem::field(
            160, 0, 20,
            [](const ReportScope& s) { return overviewDecimal(s.total(QStringLiteral("eiendomAreal")), 1); },
            Align::Right),
        endRule};
    design.groups = {property};

    // A row without a building prints the property's end line only.
    const auto ifBuilding = [](const QString& text) {
        return [text](const ReportScope& s) { return s.row().text(kBuilding).isEmpty() ? QString() : text; };
    };
    ReportItem buildingRule = rule;
    buildingRule.y = 5;
    design.detail.height = 12;
    design.detail.items = {
        ReportItem::field(110, 0, 30, ifBuilding(QStringLiteral("Teknisk verdi")), Align::Right),
        ReportItem::field(145, 0, 35, ifBuilding(QStringLiteral("Bruttoareal i m2")), Align::Right),
        buildingRule,
        ReportItem::field(0, 6, 20, ifBuilding(QStringLiteral("Bygning:"))),
        ReportItem::field(20, 6, 20, rowText(kBuilding)),
        ReportItem::field(40, 6, 70, rowText(QStringLiteral("byggnavn"))),
        ReportItem::field(
            110, 6, 30, [](const ReportScope& s) { return overviewWhole(s.row().decimal(kValue)); },
            Align::Right),
        ReportItem::field(
            145, 6, 35, [](const ReportScope& s) { return overviewDecimal(s.row().decimal(kArea), 1); },
            Align::Right)};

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
    const QString labels[] = {QStringLiteral("Middelverdi for bygningsmassen:"),
                              QStringLiteral("Gjennomsnittsalder for bygningsmassen:"),
                              QStringLiteral("Middelverdi tilstandgrad funksjonalitet:"),
                              QStringLiteral("Middelverdi tilstandsgrad teknisk:"),
                              QStringLiteral("Middelverdi tilstandsgrad miljø:")};
    const QString units[] = {QStringLiteral("kr/m2"), QStringLiteral("år/m2"), {}, {}, {}};
    for (int i = 0; i < 5; ++i) {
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
    for (const Average& a : kAverages) {
        design.totals.push_back(total(a.sum, {}));
        design.totals.push_back(total(a.area, {}));
    }
    return design;
}

} // namespace eira::reports
