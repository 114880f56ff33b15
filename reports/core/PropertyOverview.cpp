#include "reports/core/PropertyOverview.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/Record.h"
#include "data/RowSet.h"
#include "lease/core/LeaseComputations.h"
#include "platform/core/DayNumber.h"
#include "property/core/GabNumber.h"
#include "reports/core/ReportRun.h"

#include <QDate>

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

const QString kMemo = QStringLiteral("memo");
const QString kPrompt = QStringLiteral("ledetekst");
const QString kPicture1 = QStringLiteral("bilde1");
const QString kPicture2 = QStringLiteral("bilde2");
const QString kCaption1 = QStringLiteral("bildetekst1");
const QString kCaption2 = QStringLiteral("bildetekst2");

// The GAB number as the keys hold it (its five parts side by side, each in its width) and as
// printed (the parts joined by "/", each with its trailing blanks).
std::pair<QString, QString> overviewGab(const data::Record& p)
{
    const data::FieldRef fields[] = {EIE::GAB_KNR, EIE::GAB_GNR, EIE::GAB_BNR, EIE::GAB_FNR, EIE::GAB_SNR};
    QString gab;
    QStringList parts;
    for (size_t i = 0; i < 5; ++i) {
        const QString part = p.text(fields[i]).leftJustified(property::kGabPartWidths[i], u' ', true);
        gab += part;
        parts << part;
    }
    return {data::Record::clipText(gab), parts.join(u'/')};
}

ItemText rowText(const QString& name)
{
    return [name](const ReportScope& s) { return s.row().text(name); };
}

ReportTotal total(const QString& name, const QString& group)
{
    return {name, [name](const ReportRow& r) { return r.decimal(name); }, group};
}

// Two pictures side by side with their captions under them.
ReportBand picturesBand()
{
    ReportBand band;
    band.height = 58;
    const auto picture = [](double x, const QString& name) {
        ReportItem item;
        item.kind = ItemKind::Picture;
        item.x = x;
        item.y = 2;
        item.width = 85;
        item.height = 48;
        item.image = [name](const ReportScope& s) { return s.row().value(name).toByteArray(); };
        return item;
    };
    band.items = {picture(0, kPicture1), picture(95, kPicture2),
                  ReportItem::field(0, 51, 85, rowText(kCaption1)),
                  ReportItem::field(95, 51, 85, rowText(kCaption2))};
    return band;
}

// A comment in lines at the width of its box, its prompt beside the first line only; the lines
// may run on to the next page.
ReportBand commentBand(double x)
{
    ReportBand band;
    band.items = {ReportItem::field(0, 0, x, rowText(kPrompt))};
    band.memo = rowText(kMemo);
    band.memoX = x;
    band.memoWidth = 180 - x;
    return band;
}

QMap<QString, ReportBand> propertyOverviewBands(const ReportItem& rule, bool energy)
{
    namespace b = overviewBand;
    QMap<QString, ReportBand> bands;
    const auto text = [](double x, double y, double width, const QString& name, Align align = Align::Left) {
        return ReportItem::field(x, y, width, rowText(name), align);
    };
    const auto ruleAt = [&rule](double y, double x = 0, double width = 180) {
        ReportItem r = rule;
        r.x = x;
        r.y = y;
        r.width = width;
        return r;
    };
    const auto band = [](double height, std::vector<ReportItem> items) {
        ReportBand out;
        out.height = height;
        out.items = std::move(items);
        return out;
    };

    bands.insert(b::propertyPictures, picturesBand());
    bands.insert(b::propertyComment, commentBand(25));
    bands.insert(b::propertyEnd, band(3, {ruleAt(1)}));
    ReportBand building = band(
        12, {ReportItem::label(110, 0, 30, QStringLiteral("Teknisk verdi"), Align::Right),
             ReportItem::label(145, 0, 35, QStringLiteral("Bruttoareal i m2"), Align::Right), ruleAt(5),
             ReportItem::label(0, 6, 20, QStringLiteral("Bygning:")), text(20, 6, 20, kBuilding),
             text(40, 6, 70, QStringLiteral("byggnavn")),
             ReportItem::field(
                 110, 6, 30, [](const ReportScope& s) { return overviewWhole(s.row().decimal(kValue)); },
                 Align::Right),
             ReportItem::field(
                 145, 6, 35, [](const ReportScope& s) { return overviewDecimal(s.row().decimal(kArea), 1); },
                 Align::Right)});
    building.keepWithNext = true;
    bands.insert(b::building, building);
    bands.insert(b::buildingPictures, picturesBand());
    bands.insert(b::address, band(5, {text(20, 0, 80, QStringLiteral("adresse1")),
                                      text(100, 0, 80, QStringLiteral("adresse2"))}));
    bands.insert(b::postalAddress, band(5, {text(20, 0, 12, QStringLiteral("postnummer")),
                                            text(33, 0, 67, QStringLiteral("poststed"))}));
    bands.insert(b::yearAndType, band(5, {ReportItem::label(0, 0, 20, QStringLiteral("Byggeår:")),
                                          text(20, 0, 15, QStringLiteral("byggeaar")),
                                          ReportItem::label(40, 0, 25, QStringLiteral("Bygningstype:")),
                                          text(65, 0, 12, QStringLiteral("bygningstype")),
                                          text(78, 0, 102, QStringLiteral("typetekst"))}));
    if (energy) {
        bands.insert(b::energy, band(5, {ReportItem::label(0, 0, 25, QStringLiteral("Levert energi:")),
                                         text(25, 0, 12, QStringLiteral("energi"), Align::Right),
                                         ReportItem::label(39, 0, 15, QStringLiteral("kWh/m2")),
                                         ReportItem::label(60, 0, 28, QStringLiteral("Energikarakter:")),
                                         text(88, 0, 10, QStringLiteral("energikarakter"))}));
        bands.insert(b::energyGrade, band(5, {ReportItem::label(60, 0, 28, QStringLiteral("Energikarakter:")),
                                              text(88, 0, 10, QStringLiteral("energikarakter"))}));
    }
    bands.insert(b::buildingComment, commentBand(25));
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
    bands.insert(b::tenantSum,
                 band(7, {ruleAt(1, 132, 48), ReportItem::label(118, 2, 32, QStringLiteral("Sum leieareal:")),
                          text(150, 2, 22, QStringLiteral("sumLeieareal"), Align::Right),
                          ReportItem::label(173, 2, 7, QStringLiteral("m2"))}));
    bands.insert(b::grade, band(5, {text(0, 0, 40, QStringLiteral("gradOverskrift")),
                                    text(40, 0, 140, QStringLiteral("tilstandsgrad"))}));
    bands.insert(b::gradeComment, commentBand(40));

    // The conditions' nine columns, in a smaller type so that they fit the sheet.
    struct Column {
        double x;
        double width;
        QString head;
        QString name;
        Align align;
    };
    const Column columns[] = {
        {0, 8, QStringLiteral("År"), QStringLiteral("aar"), Align::Left},
        {8, 7, QStringLiteral("Pri."), QStringLiteral("prioritet"), Align::Left},
        {15, 45, QStringLiteral("Sted/beskrivelse"), QStringLiteral("tekst1"), Align::Left},
        {60, 30, QStringLiteral("Ansvar/Lov/forskrift"), QStringLiteral("ansvar"), Align::Left},
        {90, 13, QStringLiteral("Innm. dato"), QStringLiteral("innmeldt"), Align::Left},
        {103, 24, QStringLiteral("Status"), QStringLiteral("status"), Align::Left},
        {127, 16, QStringLiteral("Eiers FDV"), QStringLiteral("eiersFdv"), Align::Right},
        {143, 20, QStringLiteral("Leietakers FDV"), QStringLiteral("leietakersFdv"), Align::Right},
        {163, 17, QStringLiteral("Investering"), QStringLiteral("investering"), Align::Right},
    };
    const auto small = [](ReportItem item) {
        item.pointSize = 7;
        item.height = 4;
        return item;
    };
    ReportBand heading = band(12, {});
    ReportItem title =
        ReportItem::label(0, 1, 180, QStringLiteral("Registrerte tilstander HMS/vedlikehold/investeringer"));
    title.bold = true;
    heading.items.push_back(title);
    ReportBand condition = band(4, {});
    for (const Column& c : columns) {
        heading.items.push_back(small(ReportItem::label(c.x, 6, c.width, c.head, c.align)));
        condition.items.push_back(small(text(c.x, 0, c.width, c.name, c.align)));
    }
    heading.items.push_back(ruleAt(10.5));
    heading.keepWithNext = true;
    bands.insert(b::conditionsHeading, heading);
    bands.insert(b::condition, condition);
    bands.insert(b::conditionSecond, band(4, {small(text(15, 0, 45, QStringLiteral("tekst2"))),
                                              small(text(60, 0, 43, QStringLiteral("lov")))}));
    bands.insert(
        b::conditionSum,
        band(6, {ruleAt(0.5, 127, 53), small(ReportItem::label(103, 1.5, 24, QStringLiteral("Sum:"))),
                 small(text(127, 1.5, 16, QStringLiteral("sumEiersFdv"), Align::Right)),
                 small(text(143, 1.5, 20, QStringLiteral("sumLeietakersFdv"), Align::Right)),
                 small(text(163, 1.5, 17, QStringLiteral("sumInvestering"), Align::Right))}));
    bands.insert(b::buildingEnd, band(3, {ruleAt(1)}));
    return bands;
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

QString overviewDate(qint32 day)
{
    const QDate date = platform::dateOfDayNumber(day);
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yy")) : QString();
}

PropertyOverviewFeed::PropertyOverviewFeed(data::DataLayer& layer, PropertyOverviewSelection selection)
    : layer_(layer), s_(std::move(selection))
{
    allOwners_ = clipped(s_.ownership).compare(QStringLiteral("Alle"), Qt::CaseInsensitive) == 0 ||
                 clipped(s_.ownership).isEmpty();
    data::RowSet properties;
    properties.key = EIE::EIENDOM_KEY;
    if (!allOwners_)
        properties.where.push_back({EIE::EIERFORHOLD, data::Condition::Equal, s_.ownership, true});
    const QString from = clipped(s_.fromProperty);
    const QString to = clipped(s_.toProperty);
    layer_.file(Tables::Eiendom).each(properties, [&](const data::Record& p) {
        const QString gab = overviewGab(p).first;
        // A blank end means no end, as every other range does.
        if ((from.isEmpty() || gab.compare(from, Qt::CaseInsensitive) >= 0) &&
            (to.isEmpty() || gab.compare(to, Qt::CaseInsensitive) <= 0))
            properties_.push_back(p);
        return true;
    });
}

std::optional<ReportRow> PropertyOverviewFeed::next()
{
    while (pending_.empty() && at_ < properties_.size()) {
        readProperty(properties_[at_]);
        properties_[at_] = data::Record(); // read once: let it go
        ++at_;
    }
    if (pending_.empty())
        return std::nullopt;
    ReportRow row = std::move(pending_.front());
    pending_.pop_front();
    return row;
}

void PropertyOverviewFeed::line(const std::shared_ptr<const ReportRow>& parent, const QString& band,
                                ReportRow row)
{
    row.setParent(parent);
    row.setBand(band);
    pending_.push_back(std::move(row));
}

void PropertyOverviewFeed::commentLines(const std::shared_ptr<const ReportRow>& parent, const QString& band,
                                        const QString& comment, const QString& prompt)
{
    if (clipped(comment).isEmpty())
        return;
    ReportRow row;
    row.set(kMemo, comment);
    row.set(kPrompt, prompt);
    line(parent, band, std::move(row));
}

void PropertyOverviewFeed::picturesLine(const std::shared_ptr<const ReportRow>& parent, const QString& band,
                                        data::TableRef table, data::KeyRef key, const QString& value,
                                        const std::array<data::FieldRef, 4>& fields)
{
    // A missing picture record, or one without a picture, prints no band.
    const std::optional<data::Record> pictures = layer_.file(table).find(key, {value});
    if (!pictures || (pictures->picture(fields[0]).isEmpty() && pictures->picture(fields[1]).isEmpty()))
        return;
    ReportRow row;
    row.set(kPicture1, pictures->picture(fields[0]));
    row.set(kPicture2, pictures->picture(fields[1]));
    row.set(kCaption1, clipped(pictures->value(fields[2])));
    row.set(kCaption2, clipped(pictures->value(fields[3])));
    line(parent, band, std::move(row));
}

QString PropertyOverviewFeed::postalPlace(const QString& code)
{
    const QString key = clipped(code);
    if (key.isEmpty())
        return {};
    const auto known = postal_.constFind(key);
    if (known != postal_.cend())
        return *known;
    const std::optional<data::Record> found =
        layer_.file(Tables::Postadresser).find(P_A::POSTADRESSE_KEY1, {key});
    const QString place = found ? clipped(found->value(P_A::POSTSTED)) : QString();
    postal_.insert(key, place);
    return place;
}

QString PropertyOverviewFeed::buildingType(const QString& code)
{
    const QString key = clipped(code);
    if (key.isEmpty())
        return {};
    const auto known = types_.constFind(key);
    if (known != types_.cend())
        return *known;
    const std::optional<data::Record> found = layer_.file(Tables::NS3457).find(NS3::NS3457_KEY, {key});
    const QString text = found ? clipped(found->value(NS3::BESKRIVELSE)) : QString();
    types_.insert(key, text);
    return text;
}

QString PropertyOverviewFeed::gradeText(const QString& grade)
{
    const auto known = grades_.constFind(grade);
    if (known != grades_.cend())
        return *known;
    const std::optional<data::Record> found =
        layer_.file(Tables::NS3424).find(NS24::NS3424_KEY, {QStringLiteral("T"), grade});
    const QString text = QStringLiteral("Tilstandsgrad: ") + grade + QStringLiteral(" - ") +
                         (found ? clipped(found->value(NS24::BESKRIVELSE)) : QString());
    grades_.insert(grade, text);
    return text;
}

void PropertyOverviewFeed::readProperty(const data::Record& p)
{
    const auto [gab, gabText] = overviewGab(p);
    auto property = std::make_shared<ReportRow>();
    property->set(kGab, gab);
    property->set(QStringLiteral("gabTekst"), gabText);
    property->set(QStringLiteral("navn"), clipped(p.value(EIE::EIENDOMMENS_NAVN)));
    property->set(QStringLiteral("adresse1"), clipped(p.value(EIE::ADRESSE1)));
    property->set(QStringLiteral("adresse2"), clipped(p.value(EIE::ADRESSE2)));
    property->set(QStringLiteral("postnummer"), clipped(p.value(EIE::POSTNUMMER)));
    property->set(QStringLiteral("poststed"), postalPlace(p.text(EIE::POSTNUMMER)));
    property->set(QStringLiteral("eiendomsareal"),
                  overviewDecimal(overviewReal(p.value(EIE::EIENDOMSAREAL)), 1));
    property->set(QStringLiteral("tomteverdi"), overviewWhole(Decimal::fromUnits(p.number(EIE::TOMTEVERDI))));

    data::RowSet buildings;
    buildings.key = BYG::BYGNING_KEY2;
    buildings.range = {gab};
    if (!clipped(s_.fromBuilding).isEmpty())
        buildings.where.push_back({BYG::BYGNING_NR, data::Condition::GreaterOrEqual, s_.fromBuilding, true});
    if (!clipped(s_.toBuilding).isEmpty())
        buildings.where.push_back({BYG::BYGNING_NR, data::Condition::LessOrEqual, s_.toBuilding, true});
    if (!allOwners_)
        buildings.where.push_back({BYG::EIERFORHOLD, data::Condition::Equal, s_.ownership, true});
    std::vector<data::Record> found;
    layer_.file(Tables::Bygning).each(buildings, [&](const data::Record& b) {
        found.push_back(b);
        return true;
    });
    // Only a property that has no buildings at all comes without one; one whose buildings
    // all fall outside the range or the ownership is left out.
    if (found.empty() && layer_.file(Tables::Bygning).count(BYG::BYGNING_KEY2, {gab}) != 0)
        return;

    const std::shared_ptr<const ReportRow> shared = property;
    // The property's own lines come with its first record: its pictures and its comment.
    picturesLine(shared, overviewBand::propertyPictures, Tables::Eiendom_bilder, E_B::EIENDOM_BILDER_KEY, gab,
                 {E_B::BILDE1, E_B::BILDE2, E_B::BILLEDTEKST1, E_B::BILLEDTEKST2});
    commentLines(shared, overviewBand::propertyComment, p.text(EIE::KOMMENTAR), QStringLiteral("Kommentar"));
    if (found.empty()) {
        line(shared, s_.energy ? overviewBand::buildingEnd : overviewBand::propertyEnd);
        return;
    }
    for (const data::Record& b : found)
        readBuilding(shared, b);
}

void PropertyOverviewFeed::readBuilding(const std::shared_ptr<const ReportRow>& property,
                                        const data::Record& b)
{
    const QString number = clipped(b.value(BYG::BYGNING_NR));
    auto building = std::make_shared<ReportRow>();
    building->setParent(property);
    building->set(kBuilding, number);
    building->set(QStringLiteral("byggnavn"), clipped(b.value(BYG::BYGGNAVN)));
    const std::shared_ptr<const ReportRow> shared = building;

    // The building line carries what the totals and the averages count, once per building.
    ReportRow first;
    const Decimal value = Decimal::fromUnits(b.number(BYG::TEKNISK_VERDI));
    const Decimal area = overviewReal(b.value(BYG::BRUTTOAREAL));
    first.set(kCount, 1);
    first.set(kValue, value.toText());
    first.set(kArea, area.toText());
    if (!value.isZero() && !area.isZero()) {
        first.set(QStringLiteral("sumVerdi"), value.toText());
        first.set(QStringLiteral("arealVerdi"), area.toText());
    }
    const QString builtIn = clipped(b.value(BYG::BYGGEAAR));
    if (!builtIn.isEmpty()) {
        const Decimal age = Decimal::fromUnits(s_.currentYear - builtIn.toInt());
        first.set(QStringLiteral("sumAlder"), (age * area).toText());
        first.set(QStringLiteral("arealAlder"), area.toText());
    }
    const data::FieldRef gradeFields[] = {BYG::TILSTANDSGRAD_FUNKSJON, BYG::TILSTANDSGRAD_TEKNISK,
                                          BYG::TILSTANDSGRAD_INNEMILJO};
    const QString gradeNames[] = {QStringLiteral("Funksjon"), QStringLiteral("Teknisk"),
                                  QStringLiteral("Miljo")};
    for (int i = 0; i < 3; ++i) {
        const QString grade = clipped(b.value(gradeFields[i]));
        if (grade.isEmpty())
            continue;
        const Decimal g = Decimal::fromUnits(grade.toInt());
        first.set(QStringLiteral("sum") + gradeNames[i], (g * area).toText());
        first.set(QStringLiteral("areal") + gradeNames[i], area.toText());
    }
    line(shared, overviewBand::building, std::move(first));

    picturesLine(shared, overviewBand::buildingPictures, Tables::Bygning_bilder, B_B::BYGNING_BILDER_KEY,
                 number, {B_B::BILDE1, B_B::BILDE2, B_B::BILLEDTEKST1, B_B::BILLEDTEKST2});
    const QString address1 = clipped(b.value(BYG::ADRESSE1));
    const QString address2 = clipped(b.value(BYG::ADRESSE2));
    if (!address1.isEmpty() || !address2.isEmpty()) {
        ReportRow row;
        row.set(QStringLiteral("adresse1"), address1);
        row.set(QStringLiteral("adresse2"), address2);
        line(shared, overviewBand::address, std::move(row));
    }
    const QString postalCode = clipped(b.value(BYG::PNR));
    if (!postalCode.isEmpty()) {
        ReportRow row;
        row.set(QStringLiteral("postnummer"), postalCode);
        row.set(QStringLiteral("poststed"), postalPlace(postalCode));
        line(shared, overviewBand::postalAddress, std::move(row));
    }
    const QString type = clipped(b.value(BYG::BYGNINGSTYPE));
    if (!builtIn.isEmpty() || !type.isEmpty()) {
        ReportRow row;
        row.set(QStringLiteral("byggeaar"), builtIn);
        row.set(QStringLiteral("bygningstype"), type);
        row.set(QStringLiteral("typetekst"), buildingType(type));
        line(shared, overviewBand::yearAndType, std::move(row));
    }
    if (s_.energy) {
        const QString grade = clipped(b.value(BYG::ENERGIKARAKTER));
        const qint64 delivered = b.number(BYG::LEVERT_ENERGI_M2);
        if (!grade.isEmpty()) {
            ReportRow row;
            row.set(QStringLiteral("energikarakter"), grade);
            row.set(QStringLiteral("energi"), overviewWhole(Decimal::fromUnits(delivered)));
            line(shared, delivered != 0 ? overviewBand::energy : overviewBand::energyGrade, std::move(row));
        }
    }
    commentLines(shared, overviewBand::buildingComment, b.text(BYG::KOMMENTAR), QStringLiteral("Kommentar"));
    if (s_.options.tenants)
        tenantSection(shared, number);
    if (s_.options.grades)
        gradeSection(shared, b);
    if (s_.options.conditions)
        conditionSection(shared, number);
    line(shared, overviewBand::buildingEnd);
}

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
    int lines = 0;
    Decimal sum;
    const auto flush = [&] {
        if (!pending)
            return;
        ReportRow row;
        row.set(QStringLiteral("leietakerNr"), pending->tenant.left(10));
        row.set(QStringLiteral("leietakerNavn"), pending->name);
        row.set(QStringLiteral("leieareal"), overviewDecimal(pending->area, 1));
        line(building, lines == 1 ? overviewBand::firstTenant : overviewBand::tenant, std::move(row));
    };
    data::FileManager& leases = layer_.file(Tables::Leieavtale);
    data::RowSet objects;
    objects.key = L_B::LEIEAVTALE_BYGNING_KEY1;
    objects.range = {number};
    layer_.file(Tables::Leieavtale_bygning).each(objects, [&](const data::Record& o) {
        const std::optional<data::Record> lease =
            leases.find(L_A::LEIEAVTALE_KEY, {o.value(L_B::AAR), o.value(L_B::AVTALE_NR)});
        if (!lease ||
            !lease::Avtale_status_filter(*lease, s_.leaseDate, s_.leaseStatus, s_.leaseYear, 0, s_.today))
            return true;
        const QString tenantNr = clipped(lease->value(L_A::LEIETAKER_NR));
        auto known = tenants_.find(tenantNr);
        if (known == tenants_.end())
            known = tenants_.insert(tenantNr,
                                    layer_.file(Tables::Leietakere).find(L_T::LEIETAKER_KEY, {tenantNr}));
        if (!*known)
            return true;
        const qint64 leaseNr = o.number(L_B::AVTALE_NR);
        const Decimal area = overviewReal(o.value(L_B::LEIET_AREAL));
        sum += area;
        if (pending && pending->lease == leaseNr && pending->tenant == tenantNr) {
            pending->area += area;
            return true;
        }
        flush();
        pending = Pending{tenantNr, leaseNr, clipped((*known)->value(L_T::NAVN)), area};
        ++lines;
        return true;
    });
    flush();
    if (lines >= 2) {
        ReportRow row;
        row.set(QStringLiteral("sumLeieareal"), overviewDecimal(sum, 1));
        line(building, overviewBand::tenantSum, std::move(row));
    }
}

void PropertyOverviewFeed::gradeSection(const std::shared_ptr<const ReportRow>& building,
                                        const data::Record& b)
{
    struct Kind {
        data::FieldRef grade;
        data::FieldRef comment;
        QString label;
    };
    const Kind kinds[] = {
        {BYG::TILSTANDSGRAD_FUNKSJON, BYG::KOMMENTAR_FUNKSJON, QStringLiteral("Tilstand funksjonelt:")},
        {BYG::TILSTANDSGRAD_TEKNISK, BYG::KOMMENTAR_TEKNISK, QStringLiteral("Tilstand teknisk:")},
        {BYG::TILSTANDSGRAD_INNEMILJO, BYG::KOMMENTAR_INNEMILJO, QStringLiteral("Tilstand miljø:")},
    };
    for (const Kind& kind : kinds) {
        const QString grade = clipped(b.value(kind.grade));
        const QString comment = b.text(kind.comment);
        if (grade.isEmpty() && clipped(comment).isEmpty())
            continue;
        ReportRow row;
        row.set(QStringLiteral("gradOverskrift"), kind.label);
        row.set(QStringLiteral("tilstandsgrad"), grade.isEmpty() ? QString() : gradeText(grade));
        line(building, overviewBand::grade, std::move(row));
        commentLines(building, overviewBand::gradeComment, comment, {});
    }
}

void PropertyOverviewFeed::conditionSection(const std::shared_ptr<const ReportRow>& building,
                                            const QString& number)
{
    Decimal owners;
    Decimal tenants;
    Decimal investments;
    bool any = false;
    const auto yearOf = [](qint64 day) { return platform::dateOfDayNumber(qint32(day)).year(); };
    data::RowSet conditions;
    conditions.key = TIS::TILSTAND_KEY3;
    conditions.range = {number};
    layer_.file(Tables::Tilstand).each(conditions, [&](const data::Record& c) {
        const qint64 priority = c.number(TIS::PRIORITET);
        const qint64 closed = c.number(TIS::AVSLUTTET_DATO);
        const qint64 done = c.number(TIS::UTFORT_DATO);
        const qint64 ordered = c.number(TIS::TILTAK_BESTILT_DATO);
        if (s_.options.priority != 0 && priority > s_.options.priority)
            return true;
        if ((closed != 0 && yearOf(closed) < s_.currentYear) ||
            (done != 0 && yearOf(done) < s_.currentYear) ||
            (ordered != 0 && yearOf(ordered) < s_.currentYear))
            return true;
        if (!any)
            line(building, overviewBand::conditionsHeading);
        any = true;

        QString text1;
        QString text2;
        const QString room = clipped(c.value(TIS::ROM_NR));
        const QString place = clipped(c.value(TIS::STED));
        const QString brief = clipped(c.value(TIS::KORT_BESKRIVELSE));
        if (!room.isEmpty()) {
            const std::optional<data::Record> r =
                layer_.file(Tables::Rom).find(ROM::ROM_KEY1, {number, room});
            text1 = QStringLiteral("Rom: ") + room +
                    (r ? QStringLiteral(" ") + clipped(r->value(ROM::ROMNAVN)) : QString());
            text2 = brief;
        } else if (!place.isEmpty()) {
            text1 = place;
            text2 = brief;
        } else {
            text1 = brief;
        }
        Decimal owner;
        Decimal tenant;
        Decimal investment;
        const Decimal estimate = Decimal::fromUnits(c.number(TIS::OVERSLAG_KOSTNADER));
        const QString responsible = clipped(c.value(TIS::FORSLAG_ANSVAR));
        if (responsible == QLatin1String("Eiers FDV"))
            owner = estimate;
        else if (responsible == QLatin1String("Leietakers FDV"))
            tenant = estimate;
        else if (responsible == QLatin1String("Investering"))
            investment = estimate;
        QString status;
        if (done != 0) {
            status = QStringLiteral("Utført ") + QString::number(yearOf(done));
            owner = tenant = investment = Decimal();
        } else if (closed != 0) {
            status = QStringLiteral("Avsluttet ") + QString::number(yearOf(closed));
            owner = tenant = investment = Decimal();
        } else if (ordered != 0) {
            status = QStringLiteral("Bestilt ") + overviewDate(qint32(ordered));
        } else if (c.number(TIS::TILTAK_VURDERT_DATO) != 0) {
            status = QStringLiteral("Vurdert");
            data::RowSet measures;
            measures.key = TIT::TILTAK_KEY7;
            measures.range = {c.value(TIS::AAR), c.value(TIS::NUMMER)};
            layer_.file(Tables::Tiltak).each(measures, [&](const data::Record& m) {
                status = QStringLiteral("Prior. fra ") + clipped(m.value(TIT::AAR));
                return false;
            });
        } else {
            status = QStringLiteral("Ikke behandlet");
        }
        ReportRow row;
        row.set(QStringLiteral("aar"), clipped(c.value(TIS::AAR)));
        row.set(QStringLiteral("prioritet"), priority == 0 ? QString() : QString::number(priority));
        row.set(QStringLiteral("tekst1"), text1);
        row.set(QStringLiteral("ansvar"), responsible);
        row.set(QStringLiteral("innmeldt"), overviewDate(qint32(c.number(TIS::TILSTAND_INNMELDT_DATO))));
        row.set(QStringLiteral("status"), status);
        row.set(QStringLiteral("eiersFdv"), overviewWhole(owner));
        row.set(QStringLiteral("leietakersFdv"), overviewWhole(tenant));
        row.set(QStringLiteral("investering"), overviewWhole(investment));
        line(building, overviewBand::condition, std::move(row));
        const QString law = clipped(c.value(TIS::LOV_FORSKRIFT));
        if (!text2.isEmpty() || !law.isEmpty()) {
            ReportRow second;
            second.set(QStringLiteral("tekst2"), text2);
            second.set(QStringLiteral("lov"), law);
            line(building, overviewBand::conditionSecond, std::move(second));
        }
        owners += owner;
        tenants += tenant;
        investments += investment;
        return true;
    });
    if (any) {
        ReportRow row;
        row.set(QStringLiteral("sumEiersFdv"), overviewWhole(owners));
        row.set(QStringLiteral("sumLeietakersFdv"), overviewWhole(tenants));
        row.set(QStringLiteral("sumInvestering"), overviewWhole(investments));
        line(building, overviewBand::conditionSum, std::move(row));
    }
}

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
        ReportItem::field(20, 15, 12, rowText(QStringLiteral("postnummer"))),
        ReportItem::field(33, 15, 67, rowText(QStringLiteral("poststed")))};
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

    design.detailBands = propertyOverviewBands(rule, energy);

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
