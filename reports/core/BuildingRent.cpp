#include "reports/core/BuildingRent.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/KeyText.h"
#include "data/Record.h"
#include "data/RowSet.h"
#include "lease/core/LeaseComputations.h"
#include "platform/core/DayNumber.h"
#include "platform/core/SheetReference.h"
#include "platform/core/WorkbookSession.h"

#include <QHash>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace eira::reports {

namespace {

using platform::Decimal;
using platform::Rounding;

// Areas and indexes are REAL fields: read as the decimals they are written as, to four places.
Decimal realDecimal(const QVariant& v)
{
    // Nearly every stored value has at most four places: then the units read back as the very double,
    // and are what the decimal text would give, without writing the text.
    const double x = v.toDouble();
    const double units = std::round(x * 10000);
    if (std::abs(units) < 1e14 && units / 10000 == x)
        return Decimal::fromUnits(qint64(units), 4);
    const Decimal d = Decimal::fromDouble(x, 4);
    return d.isValid() ? d : Decimal();
}

// A text upper-cased; most are digits and capitals, which are tested without the Unicode tables and need
// no copy.
QString upperText(const QString& t)
{
    for (const QChar c : t)
        if (c.unicode() >= 0x80 || (c >= u'a' && c <= u'z'))
            return t.isUpper() ? t : t.toUpper();
    return t;
}

// Texts as the nocase keys compare them.
QString keyText(const QVariant& v)
{
    return upperText(data::Record::clipText(v.toString()));
}

struct LeaseKey {
    QString year;
    qint64 number = 0;
    friend bool operator==(const LeaseKey&, const LeaseKey&) = default;
};
size_t qHash(const LeaseKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.year, k.number);
}

LeaseKey leaseKey(const QVariant& year, const QVariant& number)
{
    return {keyText(year), number.toLongLong()};
}

// What a lease brings to the rows, worked out once however many lease objects it has: whether it passes
// the selection's status test, and its cost at the current index.
struct LeaseCost {
    bool passes = false;
    Decimal cost;
};

// One decimal with a decimal comma, zero too; blank only for what is no number.
QString oneDecimal(const Decimal& d)
{
    return !d.isValid() ? QString() : d.rounded(1).toText(u',');
}

QString whole(qint64 n)
{
    return n == 0 ? QString() : QString::number(n);
}

void buildingRange(data::RowSet& set, data::FieldRef field, const BuildingRentSelection& s)
{
    if (!data::Record::clipText(s.fromBuilding).isEmpty())
        set.where.push_back({field, data::Condition::GreaterOrEqual, s.fromBuilding});
    if (!data::Record::clipText(s.toBuilding).isEmpty())
        set.where.push_back({field, data::Condition::LessOrEqual, s.toBuilding});
}

} // namespace

qint64 adjustedCost(qint64 cost, const Decimal& index, const Decimal& current)
{
    if (cost == 0 || index.isZero() || !index.isValid())
        return 0;
    const Decimal adjusted = (Decimal::fromUnits(cost) * current).divided(index, 0, Rounding::TowardZero);
    return adjusted.isValid() ? adjusted.units() : 0;
}

Decimal adjustedLeaseCost(qint64 capital, qint64 fdv, const Decimal& index, const Decimal& current)
{
    if (index.isZero() || !index.isValid())
        return {};
    return (Decimal::fromUnits(capital + fdv) * current).divided(index, 8, Rounding::TowardZero);
}

std::vector<BuildingRentRow> buildingRentRows(data::DataLayer& layer, const BuildingRentSelection& s)
{
    const Decimal current = Decimal::fromDouble(s.index, 4);
    const qint32 today = s.today != 0 ? s.today : platform::todayDayNumber(); // once, not per lease object
    const auto costOf = [&](const lease::LeaseTerms& terms, qint64 capital, qint64 fdv,
                            const Decimal& index) {
        return LeaseCost{lease::Avtale_status_filter(terms, s.date, s.status, s.year, s.leaseNumber, today),
                         adjustedLeaseCost(capital, fdv, index, current)};
    };
    // A lease object whose lease is gone is tested as a blank lease, and brings no cost.
    const LeaseCost gone = costOf(lease::LeaseTerms{}, 0, 0, Decimal());

    // A register that cannot be read (told) gives no rows; the workbook is then not written.
    // Every lease's verdict and cost by its year and number, read at once.
    QHash<LeaseKey, LeaseCost> leases;
    {
        data::RowSet all;
        all.key = L_A::LEIEAVTALE_KEY;
        const auto rows = layer.file(Tables::Leieavtale)
                              .rows(all, {L_A::AAR, L_A::AVTALE_NR, L_A::AVTALE_STATUS, L_A::AVTALEDATO,
                                          L_A::SLUTTDATO, L_A::SLUTTDATO_AVTALE, L_A::KAPITALKOSTNAD,
                                          L_A::EIERS_FDV_KOSTNADER, L_A::INDEKS});
        if (!rows)
            return {};
        leases.reserve(qsizetype(rows->size()));
        for (const QVariantList& r : *rows) {
            lease::LeaseTerms terms;
            terms.number = r[1].toLongLong();
            terms.status = r[2].toString();
            terms.startDate = r[3].toInt();
            terms.endDate = r[4].toInt();
            terms.agreedEndDate = r[5].toInt();
            leases.insert(leaseKey(r[0], r[1]),
                          costOf(terms, r[6].toLongLong(), r[7].toLongLong(), realDecimal(r[8])));
        }
    }

    // The lease objects of the range's buildings, in the key's order, which is the buildings' order: each
    // building's objects are the next ones. A lease is told by its key, so that each counts once in a
    // building; its entry in `leases` stands for it, and a gone lease brings nothing to count.
    struct LeaseObject {
        QString building; // as stored
        QString key;      // as the keys tell buildings apart
        const LeaseCost* lease;
        Decimal area;
    };
    std::vector<LeaseObject> objects;
    {
        data::RowSet inRange;
        inRange.key = L_B::LEIEAVTALE_BYGNING_KEY1;
        buildingRange(inRange, L_B::BYGNING_NR, s);
        const auto rows = layer.file(Tables::Leieavtale_bygning)
                              .rows(inRange, {L_B::BYGNING_NR, L_B::AAR, L_B::AVTALE_NR, L_B::LEIET_AREAL});
        if (!rows)
            return {};
        objects.reserve(rows->size());
        for (const QVariantList& r : *rows) {
            LeaseObject o{r[0].toString(), {}, nullptr, realDecimal(r[3])};
            // A building's objects follow one another: its number is folded once.
            o.key = !objects.empty() && o.building == objects.back().building ? objects.back().key
                                                                              : keyText(r[0]);
            const auto found = leases.constFind(leaseKey(r[1], r[2]));
            o.lease = found != leases.cend() ? &*found : nullptr;
            objects.push_back(std::move(o));
        }
    }

    data::RowSet buildings;
    buildings.key = BYG::BYGNING_KEY1;
    buildingRange(buildings, BYG::BYGNING_NR, s);
    std::vector<BuildingRentRow> out;
    const auto rows =
        layer.file(Tables::Bygning)
            .rows(buildings, {BYG::BYGNING_NR, BYG::BYGGNAVN, BYG::BRUTTOAREAL, BYG::UTLEIBART_AREAL_BRUTTO,
                              BYG::KAPITALKOSTNAD_M2, BYG::KAPITALKOSTNAD_M2_INDEKS,
                              BYG::EIERS_FDV_KOSTNAD_M2, BYG::EIERS_FDV_KOSTNAD_M2_INDEKS});
    if (!rows)
        return {};
    out.reserve(rows->size());
    std::vector<const LeaseCost*> counted;
    auto next = objects.cbegin();
    for (const QVariantList& b : *rows) {
        BuildingRentRow row;
        row.number = data::Record::clipText(b[0].toString());
        row.name = data::Record::clipText(b[1].toString());
        row.gross = realDecimal(b[2]);
        row.rentable = realDecimal(b[3]);
        row.capital = b[4].toLongLong();
        row.capitalIndex = realDecimal(b[5]);
        row.fdv = b[6].toLongLong();
        row.fdvIndex = realDecimal(b[7]);

        Decimal rent;
        counted.clear();
        // Objects of buildings that are not stored come before this one's, and are passed over; so are
        // those among its own whose number the keys take as this building's but whose letters fold
        // otherwise.
        const QString key = upperText(row.number);
        const auto ours = [&] {
            return next != objects.cend() &&
                   (next->key == key || data::compareNorwegian(next->building, row.number, true) == 0);
        };
        while (next != objects.cend() && next->key != key &&
               data::compareNorwegian(next->building, row.number, true) < 0)
            ++next;
        for (; ours(); ++next) {
            if (next->key != key)
                continue;
            const LeaseCost& cost = next->lease ? *next->lease : gone;
            if (!cost.passes)
                continue;
            row.leased += next->area;
            // A gone lease adds no cost, so whether it was counted changes nothing.
            if (!next->lease || std::find(counted.begin(), counted.end(), next->lease) != counted.end())
                continue;
            counted.push_back(next->lease);
            rent = (rent + cost.cost).truncated(0);
        }
        row.rent = rent.isValid() ? rent.units() : 0;
        if (!row.rentable.isZero())
            row.share = (row.leased * Decimal::fromUnits(100)).divided(row.rentable, 1);
        row.capitalAdjusted = adjustedCost(row.capital, row.capitalIndex, current);
        row.fdvAdjusted = adjustedCost(row.fdv, row.fdvIndex, current);
        const Decimal total =
            (Decimal::fromUnits(row.capitalAdjusted + row.fdvAdjusted) * row.rentable).truncated(0);
        row.totalAdjusted = total.isValid() ? total.units() : 0;
        out.push_back(std::move(row));
    }
    return out;
}

void fillBuildingRentSheet(platform::WorkbookSession& book, const BuildingRentSelection& s,
                           const std::vector<BuildingRentRow>& rows)
{
    using platform::CellRef;
    book.poke(CellRef{1, 1}, data::Record::clipText(s.heading1));
    book.poke(CellRef{2, 1}, data::Record::clipText(s.heading2));
    book.poke(CellRef{2, 3},
              QStringLiteral("Gjeldende indeks: ") + Decimal::fromDouble(s.index, 1).toText(u','));
    const QStringList heads{QStringLiteral("Bygn. nr"),
                            QStringLiteral("Bygning"),
                            QStringLiteral("Bruttoareal"),
                            QStringLiteral("Utleibart areal"),
                            QStringLiteral("Utleid"),
                            QStringLiteral("%"),
                            QStringLiteral("Husleie kapital"),
                            QStringLiteral("Indeks"),
                            QStringLiteral("Husleie FDV"),
                            QStringLiteral("Indeks"),
                            QStringLiteral("Husleie kapital justert"),
                            QStringLiteral("Husleie FDV justert"),
                            QStringLiteral("Total husleie justert"),
                            QStringLiteral("Husleie utleid")};
    for (int c = 0; c < heads.size(); ++c)
        book.poke(CellRef{4, c + 1}, heads[c]);

    const int first = 5;
    int r = first;
    for (const BuildingRentRow& b : rows) {
        const QString cells[] = {b.number,
                                 b.name,
                                 oneDecimal(b.gross),
                                 oneDecimal(b.rentable),
                                 oneDecimal(b.leased),
                                 b.share ? oneDecimal(*b.share) : QString(),
                                 whole(b.capital),
                                 oneDecimal(b.capitalIndex),
                                 whole(b.fdv),
                                 oneDecimal(b.fdvIndex),
                                 whole(b.capitalAdjusted),
                                 whole(b.fdvAdjusted),
                                 whole(b.totalAdjusted),
                                 whole(b.rent)};
        for (int c = 0; c < 14; ++c)
            if (!cells[c].isEmpty())
                book.poke(CellRef{r, c + 1}, cells[c]);
        ++r;
    }
    const int last = r - 1;
    book.poke(CellRef{r, 1}, QStringLiteral("Sum:"));
    for (const QChar column : QStringLiteral("CDEKLMN")) {
        const int c = column.unicode() - u'A' + 1;
        if (rows.empty()) // a sum over no rows would take in its own cell
            book.poke(CellRef{r, c}, QStringLiteral("0"));
        else
            book.pokeFormula(CellRef{r, c},
                             QStringLiteral("=SUMMER(%1%2:%1%3)").arg(column).arg(first).arg(last));
    }
}

} // namespace eira::reports
