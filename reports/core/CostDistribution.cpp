/*
 * Works out how a year's common costs fall on the leased areas, and lays the sums out as live
 * formulas in a sheet. costDistribution makes its reads one after another: the heated area, the
 * tenants, their leases joined with the lease objects, and the names of the buildings those
 * objects stand in. The results are matched in memory by case-free keys, and a read that fails
 * ends the work with an empty result. fillCostDistributionSheet reads no tables: it takes that
 * result with the user's inputs, which are kept in an ini file between runs.
 */
#include "reports/core/CostDistribution.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/KeyText.h"
#include "data/Record.h"
#include "data/RowSet.h"
#include "lease/core/LeaseComputations.h"
#include "platform/core/CellEntry.h"
#include "platform/core/DayNumber.h"
#include "platform/core/NamedPictures.h"
#include "platform/core/Picture.h"
#include "platform/core/ProfileFile.h"
#include "platform/core/SheetReference.h"
#include "platform/core/WorkbookSession.h"
#include "reports/core/ReportPeriod.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <limits>

namespace eira::reports {

namespace {

using data::Record;
using platform::CellRef;
using platform::Decimal;

const QString kLocal = QStringLiteral("Local");
const QString kCostsKey = QStringLiteral("Kostnader_til_fordeling");
const QString kAKontoKey = QStringLiteral("a_konto");

// A kept whole number as its field holds it; anything else is 0, as a blank is.
template <class Whole> Whole keptWhole(const QString& ini, const QString& key)
{
    // Read as 64 bits and compared with the field's own range before the cast, since a plain cast
    // could wrap: 40000 for a 16-bit field would become -25536, but gives 0 here.
    bool ok = false;
    const qint64 n = platform::ProfileFile::get(ini, kLocal, key).trimmed().toLongLong(&ok);
    if (!ok || n < std::numeric_limits<Whole>::min() || n > std::numeric_limits<Whole>::max())
        return 0;
    return Whole(n);
}

// A REAL as the spreadsheet should read it: a decimal comma, without the noise of summed doubles.
QString realText(double x)
{
    // Fifteen significant digits drop the last, inexact ones of a double: 0.1 + 0.2 is held as
    // 0.30000000000000004 and comes out as "0,3".
    return QString::number(x, 'g', 15).replace(u'.', u',');
}

// Adds the bounds of an inclusive range to the conditions. A blank end is left open, so two blank
// ends add nothing and put no limit on the read.
void costRange(std::vector<data::Condition>& where, data::FieldRef field, const QString& from,
               const QString& to)
{
    if (!Record::clipText(from).isEmpty())
        where.push_back({field, data::Condition::GreaterOrEqual, from});
    if (!Record::clipText(to).isEmpty())
        where.push_back({field, data::Condition::LessOrEqual, to});
}

// The lease objects of one lease that passed, before their tenant and building are known.
struct CostObject {
    QString tenantKey;
    CostDistributionRow row;
};

} // namespace

CostDistributionInputs CostDistributionInputs::read(const QString& ini)
{
    CostDistributionInputs in;
    in.costs = keptWhole<qint32>(ini, kCostsKey);
    in.onAccount = keptWhole<qint16>(ini, kAKontoKey);
    in.wholeYear = keptWholeYear(ini);
    return in;
}

bool CostDistributionInputs::keep(const QString& ini) const
{
    // Loaded first and then changed, so that the file's other settings go back with the save; when
    // the load fails, nothing is written.
    platform::ProfileFile file(ini);
    if (!file.load())
        return false;
    file.setValue(kLocal, kCostsKey, QString::number(costs));
    file.setValue(kLocal, kAKontoKey, QString::number(onAccount));
    file.setValue(wholeYearSection(), wholeYearKey(), QString::number(wholeYear ? 1 : 0));
    return file.save();
}

CostDistribution costDistribution(data::DataLayer& layer, const CostDistributionSelection& s, bool wholeYear)
{
    CostDistribution out;
    const qint32 today = s.today != 0 ? s.today : platform::todayDayNumber(); // once, not per lease

    {
        data::RowSet heated;
        heated.key = BYG::BYGNING_KEY1;
        costRange(heated.where, BYG::BYGNING_NR, s.fromBuilding, s.toBuilding);
        heated.where.push_back({BYG::FELLESKOSTNAD, data::Condition::NotEqual, 0});
        // A register that cannot be read (told) gives no rows; the workbook is then not written.
        const auto sums = layer.file(Tables::Bygning).sums(heated, {{BYG::OPPVARMET_AREAL}});
        if (!sums)
            return {};
        out.heatedArea = sums->front().value;
    }

    // The tenants of the range in their key's order; their leases are found as the leases' key compares
    // tenant numbers.
    std::vector<std::pair<QString, QString>> tenants; // number, name
    {
        data::RowSet range;
        range.key = L_T::LEIETAKER_KEY;
        costRange(range.where, L_T::LEIETAKER_NR, s.fromTenant, s.toTenant);
        const auto rows = layer.file(Tables::Leietakere).rows(range, {L_T::LEIETAKER_NR, L_T::NAVN});
        if (!rows)
            return {};
        for (const QVariantList& r : *rows)
            tenants.emplace_back(Record::clipText(r[0].toString()), Record::clipText(r[1].toString()));
    }
    // With both ends blank the leases are read without a list of tenant numbers. A lease whose
    // tenant is missing from the register is then read too, but drops out at the end, where the
    // rows are gathered tenant by tenant.
    const bool allTenants =
        Record::clipText(s.fromTenant).isEmpty() && Record::clipText(s.toTenant).isEmpty();

    // Every lease of those tenants with its lease objects that share in common costs, in one read.
    data::RowSet leases;
    leases.key = L_A::LEIEAVTALE_KEY1;
    if (s.leaseNumber != 0)
        leases.where.push_back({L_A::AVTALE_NR, data::Condition::Equal, s.leaseNumber});
    if (!allTenants) {
        data::AmongValues among{L_A::LEIETAKER_NR, {}};
        among.values.reserve(qsizetype(tenants.size()));
        for (const auto& t : tenants)
            among.values.push_back(t.first);
        leases.among = std::move(among);
    }
    // Year and lease number are matched together, because a number can recur from year to year. A
    // lease with three objects that carry the flag gives three pairs.
    const data::Join objects{L_B::LEIEAVTALE_BYGNING_KEY,
                             {L_A::AAR, L_A::AVTALE_NR},
                             {{L_B::FELLESKOSTNAD, data::Condition::NotEqual, 0}}};
    // The loop below takes the values by position: 0 to 5 are the lease's fields and 6 to 10 the
    // lease object's, in the order named here. A field added to the first list moves the object's
    // positions.
    const auto pairs =
        layer.file(Tables::Leieavtale)
            .joined(leases,
                    {L_A::LEIETAKER_NR, L_A::AVTALE_NR, L_A::AVTALE_STATUS, L_A::AVTALEDATO, L_A::SLUTTDATO,
                     L_A::SLUTTDATO_AVTALE},
                    objects, {L_B::AAR, L_B::AVTALE_NR, L_B::BYGNING_NR, L_B::DEL, L_B::LEIET_AREAL});

    if (!pairs)
        return {};
    // Grouped under the case-free tenant number, as a lease may spell it in another letter case
    // than the register. Within a tenant the rows keep the order in which they were read.
    QHash<QString, std::vector<CostDistributionRow>> byTenant;
    QSet<QString> buildingNumbers;
    for (const QVariantList& p : *pairs) {
        lease::LeaseTerms terms;
        terms.number = p[1].toLongLong();
        terms.status = p[2].toString();
        terms.startDate = p[3].toInt();
        terms.endDate = p[4].toInt();
        terms.agreedEndDate = p[5].toInt();
        if (!lease::Avtale_status_filter(terms, s.date, s.status, s.year, s.leaseNumber, today))
            continue;
        const ReportPeriod period = reportPeriod(terms, s.year, wholeYear);
        CostDistributionRow row;
        row.tenantNumber = Record::clipText(p[0].toString());
        row.lease = Record::clipText(p[6].toString()) + u'-' + QString::number(p[7].toLongLong());
        row.buildingNumber = Record::clipText(p[8].toString());
        row.part = Record::clipText(p[9].toString());
        row.area = p[10].toDouble();
        row.from = period.from;
        row.to = period.to;
        row.share = period.share;
        buildingNumbers.insert(row.buildingNumber);
        byTenant[data::noCaseKey(row.tenantNumber)].push_back(std::move(row));
    }

    // The names of the buildings the rows name, whatever the building range.
    QHash<QString, QString> buildingNames;
    if (!buildingNumbers.isEmpty()) {
        data::RowSet named;
        named.key = BYG::BYGNING_KEY1;
        data::AmongValues among{BYG::BYGNING_NR, {}};
        among.values.reserve(buildingNumbers.size());
        for (const QString& nr : buildingNumbers)
            among.values.push_back(nr);
        named.among = std::move(among);
        const auto rows = layer.file(Tables::Bygning).rows(named, {BYG::BYGNING_NR, BYG::BYGGNAVN});
        if (!rows)
            return {};
        for (const QVariantList& r : *rows)
            buildingNames.insert(data::noCaseKey(Record::clipText(r[0].toString())),
                                 Record::clipText(r[1].toString()));
    }

    // Walking the tenants rather than the hash gives the rows their order, since a QHash keeps
    // none. Tenants without a lease that passed are skipped.
    for (const auto& [nr, name] : tenants) {
        const auto found = byTenant.constFind(data::noCaseKey(nr));
        if (found == byTenant.cend())
            continue;
        for (CostDistributionRow row : *found) {
            row.tenantName = name;
            row.buildingName = buildingNames.value(data::noCaseKey(row.buildingNumber));
            out.rows.push_back(std::move(row));
        }
    }
    return out;
}

void fillCostDistributionSheet(platform::WorkbookSession& book, const CostDistributionSelection& s,
                               const CostDistributionInputs& inputs, const CostDistribution& d)
{
    // An empty value leaves its cell untouched.
    const auto text = [&book](int row, int column, const QString& value) {
        if (!value.isEmpty())
            book.poke(CellRef{row, column}, value);
    };
    text(1, 1, Record::clipText(s.heading1));
    text(2, 1, Record::clipText(s.heading2));
    text(4, 1, QStringLiteral("Totalt til fordeling:"));
    book.poke(CellRef{4, 2}, QString::number(inputs.costs));
    text(4, 4, QStringLiteral("Oppvarmet areal:"));
    book.poke(CellRef{4, 5}, realText(d.heatedArea));
    text(5, 4, QStringLiteral("Utleid areal:"));
    // SUMMER is the Norwegian name of SUM, as the formulas are given in that language, with
    // decimal commas. The range takes in the corrected areas of rows 10 to 1000; the head in row 9
    // is text and adds nothing.
    book.pokeFormula(CellRef{5, 5}, QStringLiteral("=SUMMER(J8:J1000)"));
    text(5, 1, QStringLiteral("Utleiers andel:"));
    // The landlord bears the heated area that is not let: with costs of 100000, 1000 m² heated and
    // 800 m² let, 100000 / 1000 * 200 gives 20000.
    book.pokeFormula(CellRef{5, 2}, QStringLiteral("=$B$4/$E$4*($E$4-$E$5)"));
    text(6, 1, QStringLiteral("Felleskostnader:"));
    text(7, 1, QStringLiteral("Til fordeling:"));
    // What the tenants share: in the same example, with 5000 entered in B6, 100000 - 20000 + 5000
    // gives 85000, and the rate in E7 is 85000 / 800 = 106.25.
    book.pokeFormula(CellRef{7, 2}, QStringLiteral("=$B$4-$B$5+$B$6"));
    text(7, 4, QStringLiteral("Per m2:"));
    book.pokeFormula(CellRef{7, 5}, QStringLiteral("=$B$7/$E$5"));
    const QStringList heads{QStringLiteral("Leietaker nr"),   QStringLiteral("Avtale nr"),
                            QStringLiteral("Navn"),           QStringLiteral("Bygning nr"),
                            QStringLiteral("Byggnavn"),       QStringLiteral("Del"),
                            QStringLiteral("Leid areal"),     QStringLiteral("Leieperiode"),
                            QStringLiteral("Leiefaktor"),     QStringLiteral("Korrigert leieareal"),
                            QStringLiteral("Betalt à konto"), QStringLiteral("Andel av årskostnad"),
                            QStringLiteral("Avregning")};
    for (int c = 0; c < heads.size(); ++c) {
        text(9, c + 1, heads[c]);
        // Wide enough for its head and the amounts below it; the names and the period wider.
        const int width = c == 2 ? 32 : c == 4 ? 28 : c == 7 ? 20 : std::max<int>(heads[c].size(), 10) + 2;
        book.setColumnWidth(c + 1, c + 1, width);
    }

    const platform::Picture date(platform::pictures::date);
    const QString aKonto = QString::number(inputs.onAccount);
    // Row 10 is the first below the heads. The formulas of a row name their own cells by this
    // number, so it must move with each object written.
    int r = 10;
    for (const CostDistributionRow& o : d.rows) {
        const QString n = QString::number(r);
        text(r, 1, o.tenantNumber);
        text(r, 2, o.lease);
        text(r, 3, o.tenantName);
        text(r, 4, o.buildingNumber);
        text(r, 5, o.buildingName);
        // The part is a code ("01"): entered as text, so that it stays what it is.
        if (!o.part.isEmpty())
            book.enter(CellRef{r, 6}, {platform::CellEntry::Kind::Text, 0, o.part, {}});
        book.poke(CellRef{r, 7}, Decimal::fromDouble(o.area, 1).toText(u','));
        text(r, 8, date.format(QVariant(o.from)).trimmed() + u'-' + date.format(QVariant(o.to)).trimmed());
        book.pokeFormula(CellRef{r, 9}, u'=' + o.share.rounded(2).toText(u','));
        book.pokeFormula(CellRef{r, 10}, QStringLiteral("=G%1*I%1").arg(n));
        // The rate on account has no cell in the head, so it stands as a number in each formula of
        // column K.
        book.pokeFormula(CellRef{r, 11}, QStringLiteral("=J%1*%2").arg(n, aKonto));
        book.pokeFormula(CellRef{r, 12}, QStringLiteral("=$B$7/$E$5*J%1").arg(n));
        // Paid less owed, so a minus is what the tenant still has to pay: 100 m² for half a year
        // gives 50 in J; with 100 per m² on account that is 5000 paid against 50 * 106.25 =
        // 5312.50, or -312.50.
        book.pokeFormula(CellRef{r, 13}, QStringLiteral("=K%1-L%1").arg(n));
        ++r;
    }
}

} // namespace eira::reports
