/*
 * Turns lease and tenant records into a worksheet of a year's rent split by quarter. quarterlyRows
 * reads the leases joined with their tenants, sums the area of their objects, filters by status
 * and works out the amounts through quarterAmounts; it then puts tenants not liable for VAT first.
 * fillQuarterlySheet relies on that order, since it closes the first group's sum when the first
 * liable lease turns up. Amounts per quarter are written as values, while the sums are left to
 * formulas in the workbook. The three cost kinds keep one order throughout, from the fields read
 * to the column blocks.
 */
#include "reports/core/QuarterlyBasis.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/Record.h"
#include "data/RowSet.h"
#include "lease/core/LeaseComputations.h"
#include "platform/core/CellEntry.h"
#include "platform/core/DayNumber.h"
#include "platform/core/SheetReference.h"
#include "platform/core/WorkbookSession.h"
#include "reports/core/ReportPeriod.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace eira::reports {

namespace {

using platform::CellEntry;
using platform::CellRef;
using platform::Decimal;

// A lease's year and number as its key compares them.
QPair<QString, qint64> quarterlyLeaseKey(const QVariant& year, const QVariant& number)
{
    // The year is raised to upper case so that a lease and its objects meet under one hash key
    // even when the two registers spell it in different case.
    QString y = data::Record::clipText(year.toString());
    return {y.isUpper() ? y : y.toUpper(), number.toLongLong()};
}

// A date the sheet takes as the very date, shown as the report shows it (a
// two-digit year typed in would be read in the spreadsheet's own century).
CellEntry quarterlyDate(qint32 day)
{
    return CellEntry::date(platform::dateOfDayNumber(day));
}

CellEntry quarterlyText(const QString& text)
{
    CellEntry entry;
    entry.text = data::Record::clipText(text);
    // Empty text leaves the entry's default kind, so no text cell is claimed for it.
    if (!entry.text.isEmpty())
        entry.kind = CellEntry::Kind::Text;
    return entry;
}

// A zero amount is given as a default entry rather than the number 0, so quarters that bring
// nothing show no figure.
CellEntry quarterlyWhole(qint64 n)
{
    CellEntry entry;
    if (n != 0) {
        entry.kind = CellEntry::Kind::Number;
        entry.number = double(n);
    }
    return entry;
}

// One decimal with a decimal comma, as the session reads a typed number.
QString quarterlyOneDecimal(const Decimal& d)
{
    return d.isValid() ? d.rounded(1).toText(u',') : QString();
}

// For dates inside a longer heading text, where no date cell can be used; a day without a valid
// date adds nothing after its label.
QString twoDigitDate(qint32 day)
{
    const QDate date = platform::dateOfDayNumber(day);
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yy")) : QString();
}

QString columnOf(int column)
{
    return platform::columnLetters(column);
}

// Rows 1 to 5 hold the headings. The sum rows run from J, the weighted area, to Z, the lease's sum
// over its cost kinds; a column added to the sheet must move these bounds too.
constexpr int kFirstDataRow = 6;
constexpr int kColumnJ = 10;
constexpr int kColumnZ = 26;

} // namespace

std::array<qint64, 4> quarterAmounts(qint32 from, qint32 to, int year, qint32 regulationFirst, qint64 base,
                                     qint64 regulated)
{
    std::array<qint64, 4> out{};
    // A year text that is no number arrives here as 0 and gives four zero quarters.
    if (year < 1801 || year > 9999)
        return out;
    // The day a period starts decides its amount. With regulation from 15 February, a fully
    // covered first quarter counts the base amount throughout, as it starts on 1 January.
    const auto yearly = [&](qint32 start) { return start < regulationFirst ? base : regulated; };
    for (int q = 0; q < 4; ++q) {
        const QDate first(year, 3 * q + 1, 1);
        const QDate lastMonth(year, 3 * q + 3, 1);
        const qint32 start = platform::dayNumber(first);
        // lastMonth is the first day of the quarter's third month, so adding its length less one
        // gives the quarter's last day, for instance 1 March plus 30 days.
        const qint32 end = platform::dayNumber(lastMonth.addDays(lastMonth.daysInMonth() - 1));
        // A full quarter must not go through the monthly sum, which can truncate differently: of
        // 100003 a fourth is 25000, while three twelfths added in turn give 8333, 16666 and 24999.
        if (from <= start && to >= end) {
            out[size_t(q)] = yearly(start) / 4;
            continue;
        }
        // A month covered in part brings nothing. A lease from 15 January at 120000 a year gets 0
        // for January, then 10000 for February and 20000 with March. Here each month chooses base
        // or regulated by its own first day.
        qint64 sum = 0;
        for (int m = 0; m < 3; ++m) {
            const QDate month = first.addMonths(m);
            const qint32 monthStart = platform::dayNumber(month);
            const qint32 monthEnd = platform::dayNumber(month.addDays(month.daysInMonth() - 1));
            if (monthStart >= from && monthEnd <= to)
                sum = (sum * 12 + yearly(monthStart)) / 12; // the sum plus a twelfth, truncated
        }
        out[size_t(q)] = sum;
    }
    return out;
}

std::vector<QuarterlyRow> quarterlyRows(data::DataLayer& layer, const QuarterlySelection& s)
{
    const int year = s.year.trimmed().toInt();
    const qint32 today = s.today != 0 ? s.today : platform::todayDayNumber();
    // Both parts of the key are needed to pick one lease; a year alone becomes a lower bound
    // below.
    const bool oneLease = !data::Record::clipText(s.leaseYear).isEmpty() && s.leaseNumber != 0;

    data::RowSet leases;
    // Reading in key order matters beyond the read: the stable partition at the end keeps this
    // order within each VAT group.
    leases.key = L_A::LEIEAVTALE_KEY;
    if (oneLease) {
        leases.range = {s.leaseYear, s.leaseNumber};
    } else {
        // The leases are read from the chosen year on, if only a year is chosen.
        if (!data::Record::clipText(s.leaseYear).isEmpty())
            leases.where.push_back({L_A::AAR, data::Condition::GreaterOrEqual, s.leaseYear});
        // Both tenant bounds are inclusive, and a blank one leaves its side of the range open.
        if (!data::Record::clipText(s.fromTenant).isEmpty())
            leases.where.push_back({L_A::LEIETAKER_NR, data::Condition::GreaterOrEqual, s.fromTenant});
        if (!data::Record::clipText(s.toTenant).isEmpty())
            leases.where.push_back({L_A::LEIETAKER_NR, data::Condition::LessOrEqual, s.toTenant});
    }
    // Each lease with its tenant; a lease whose tenant is missing has no pair, and is not taken.
    const auto pairs = layer.file(Tables::Leieavtale)
                           .joined(leases,
                                   {L_A::AAR, L_A::AVTALE_NR, L_A::LEIETAKER_NR, L_A::AVTALE_STATUS,
                                    L_A::AVTALEDATO, L_A::SLUTTDATO, L_A::SLUTTDATO_AVTALE, L_A::INDEKS,
                                    L_A::REGULERING_FIRST, L_A::KAPITALKOSTNAD, L_A::EIERS_FDV_KOSTNADER,
                                    L_A::LEIETAKERS_FDV_KOSTNADER, L_A::REGULERT_ANDEL_KAPITAL,
                                    L_A::REGULERT_ANDEL_EIERS_FDV, L_A::REGULERT_ANDEL_LEIETAKERS_FDV},
                                   {L_T::LEIETAKER_KEY, {L_A::LEIETAKER_NR}}, {L_T::NAVN, L_T::MVAPLIKTIG});

    // A register that cannot be read (told) gives no rows; the workbook is then not written.
    if (!pairs)
        return {};
    // The leased area of each lease's objects that have no property number.
    QHash<QPair<QString, qint64>, Decimal> areas;
    {
        data::RowSet objects;
        objects.key = L_B::LEIEAVTALE_BYGNING_KEY;
        if (oneLease)
            objects.range = {s.leaseYear, s.leaseNumber};
        objects.where = {{L_B::GAB_NR, data::Condition::Equal, QString()}};
        const auto rows = layer.file(Tables::Leieavtale_bygning)
                              .rows(objects, {L_B::AAR, L_B::AVTALE_NR, L_B::LEIET_AREAL});
        // Areas that could not be read must not pass for zero areas, so the whole result is given
        // up.
        if (!rows)
            return {};
        for (const QVariantList& r : *rows) {
            // The first object of a lease creates its entry, and later ones add to it. Each area
            // is brought to four decimals before adding, and one that gives no valid decimal
            // counts as zero.
            Decimal& area = areas[quarterlyLeaseKey(r[0], r[1])];
            const Decimal add = Decimal::fromDouble(r[2].toDouble(), 4);
            area = area + (add.isValid() ? add : Decimal());
        }
    }

    std::vector<QuarterlyRow> out;
    out.reserve(pairs->size());
    for (const QVariantList& r : *pairs) {
        // The positions in r follow the field lists of the join: 0 to 14 from the lease, then 15
        // and 16 from its tenant. Changing those lists means changing the indexes here.
        lease::LeaseTerms terms;
        terms.number = r[1].toLongLong();
        terms.status = r[3].toString();
        terms.startDate = r[4].toInt();
        terms.endDate = r[5].toInt();
        terms.agreedEndDate = r[6].toInt();
        if (!lease::Avtale_status_filter(terms, s.date, s.status, s.year, s.leaseNumber, today))
            continue;
        QuarterlyRow row;
        row.year = data::Record::clipText(r[0].toString());
        row.number = terms.number;
        row.tenantNumber = data::Record::clipText(r[2].toString());
        row.tenantName = data::Record::clipText(r[15].toString());
        row.vatLiable = r[16].toInt() != 0;
        row.leaseIndex = r[7].toDouble();
        // The period's bounds steer the quarter amounts and its share weights the area. Its start
        // is what the sheet shows, beside the lease's own end date.
        const ReportPeriod period = reportPeriod(terms, s.year, s.wholeYear);
        row.periodStart = period.from;
        row.endDate = terms.endDate;
        // A lease without matching objects gets a default, zero area. Rounding comes last, after
        // the share is applied.
        row.weightedArea = (areas.value(quarterlyLeaseKey(r[0], r[1])) * period.share).rounded(1);
        const qint32 regulationFirst = r[8].toInt();
        // The yearly amounts stand at 9 to 11 and their regulated shares at 12 to 14, in the same
        // order, so k pairs capital, owner's FDV and tenant's FDV with their own shares.
        for (size_t k = 0; k < 3; ++k) {
            QuarterCosts& c = row.costs[k];
            c.base = r[9 + int(k)].toLongLong();
            c.regulated = qint64(
                lease::Beregn_regulering(r[12 + int(k)].toInt(), s.index, row.leaseIndex, double(c.base)));
            c.quarters = quarterAmounts(period.from, period.to, year, regulationFirst, c.base, c.regulated);
        }
        out.push_back(std::move(row));
    }
    // Not liable for VAT first; the leases keep their key's order within each group.
    std::stable_partition(out.begin(), out.end(), [](const QuarterlyRow& row) { return !row.vatLiable; });
    return out;
}

QuarterlySheet fillQuarterlySheet(platform::WorkbookSession& book, const QuarterlySelection& s,
                                  const std::vector<QuarterlyRow>& rows)
{
    book.enter(CellRef{1, 1}, quarterlyText(s.heading1));
    book.enter(CellRef{2, 1}, quarterlyText(s.heading2));
    const qint32 today = s.today != 0 ? s.today : platform::todayDayNumber();
    book.enter(CellRef{2, 25}, quarterlyText(QStringLiteral("Dato: ") + twoDigitDate(today)));
    book.enter(CellRef{3, 1}, quarterlyText(QStringLiteral("Leietakere: ") + data::Record::clipText(s.year)));
    book.enter(CellRef{3, 3}, quarterlyText(QStringLiteral("Gjeldende indeks: ") +
                                            quarterlyOneDecimal(Decimal::fromDouble(s.index, 1)) +
                                            QStringLiteral(" per: ") + twoDigitDate(s.indexDate)));
    // Each cost kind takes five columns, four quarters and a sum, so the titles stand at 11, 16
    // and 21, with the grand sum at 26.
    const std::pair<int, const char*> groups[] = {
        {1, "Leietaker"}, {11, "Kapitaldel"}, {16, "Eiers FDV"}, {21, "Leietakers FDV"}, {26, "Sum i alt"}};
    for (const auto& [column, title] : groups)
        book.enter(CellRef{4, column}, quarterlyText(QString::fromUtf8(title)));
    QStringList heads{QStringLiteral("Avtale nr"),    QStringLiteral("Leietaker nr"),
                      QStringLiteral("Navn"),         QStringLiteral("Avtaledato"),
                      QStringLiteral("Sluttdato"),    QStringLiteral("MVA-pliktig"),
                      QStringLiteral("Basis indeks"), QStringLiteral("Aktuell indeks"),
                      QStringLiteral("Indeks dato"),  QStringLiteral("Vektet Leieareal")};
    // Ten lease columns, three blocks of five and the last sum make 26 heads, which must match the
    // columns filled per lease.
    for (int k = 0; k < 3; ++k)
        heads << QStringLiteral("1. kvartal") << QStringLiteral("2. kvartal") << QStringLiteral("3. kvartal")
              << QStringLiteral("4. kvartal") << QStringLiteral("Sum");
    heads << QStringLiteral("Sum");
    for (int c = 0; c < heads.size(); ++c) {
        book.enter(CellRef{5, c + 1}, quarterlyText(heads[c]));
        // Wide enough for its head and the amounts below it; the tenant's name wider.
        book.setColumnWidth(c + 1, c + 1, c == 2 ? 32 : std::max<int>(heads[c].size(), 10) + 2);
    }

    QuarterlySheet sheet;
    const QString indexNow = quarterlyOneDecimal(Decimal::fromDouble(s.index, 1));
    const CellEntry indexDate = quarterlyDate(s.indexDate);
    // Writes one group's sum row over the rows first to last, both included: rows 6 to 7 give
    // =SUMMER(K6:K7) in column K. SUMMER is the Norwegian name of SUM. The workbook names point at
    // this row's cells, so they follow the group's length.
    const auto sumRow = [&](int row, const QString& label, int first, int last, const char* const names[3]) {
        book.enter(CellRef{row, 1}, quarterlyText(label));
        for (int c = kColumnJ; c <= kColumnZ; ++c) {
            const QString column = columnOf(c);
            book.pokeFormula(CellRef{row, c},
                             QStringLiteral("=SUMMER(%1%2:%1%3)").arg(column).arg(first).arg(last));
        }
        for (int k = 0; k < 3; ++k) {
            const int column = 15 + 5 * k; // O, T and Y
            book.defineName(QString::fromLatin1(names[k]), {{row, column}, {row, column}});
        }
    };
    static const char* const notLiableNames[3] = {"KapKost_mva", "E_FDV_mva", "L_FDV_mva"};
    static const char* const liableNames[3] = {"KapKost", "E_FDV", "L_FDV"};

    // r is the next free row and groupFirst the first lease row of the group still open.
    int r = kFirstDataRow;
    int groupFirst = r;
    bool seenNotLiable = false;
    bool seenLiable = false;
    for (const QuarterlyRow& lease : rows) {
        // Holds once at most, at the change of group. With two leases not liable in rows 6 and 7,
        // their sum goes to row 8 and the liable group starts at row 9, which keeps that sum out
        // of the next group's range.
        if (lease.vatLiable && seenNotLiable && !seenLiable) {
            sumRow(r, QStringLiteral("Sum ikke mva-pliktige:"), groupFirst, r - 1, notLiableNames);
            sheet.notLiableSum = r++;
            groupFirst = r;
        }
        (lease.vatLiable ? seenLiable : seenNotLiable) = true;

        // Entered as text, since a name like 2001-5 could be read as a date.
        book.enter(CellRef{r, 1}, quarterlyText(lease.year + u'-' + QString::number(lease.number)));
        book.poke(CellRef{r, 2}, lease.tenantNumber);
        book.enter(CellRef{r, 3}, quarterlyText(lease.tenantName));
        book.enter(CellRef{r, 4}, quarterlyDate(lease.periodStart));
        book.enter(CellRef{r, 5}, quarterlyDate(lease.endDate));
        book.enter(CellRef{r, 6},
                   quarterlyText(lease.vatLiable ? QStringLiteral("Ja") : QStringLiteral("Nei")));
        book.poke(CellRef{r, 7}, quarterlyOneDecimal(Decimal::fromDouble(lease.leaseIndex, 1)));
        book.poke(CellRef{r, 8}, indexNow);
        book.enter(CellRef{r, 9}, indexDate);
        book.poke(CellRef{r, 10}, quarterlyOneDecimal(lease.weightedArea));
        for (int k = 0; k < 3; ++k) {
            const int first = 11 + 5 * k; // K, P and U
            for (int q = 0; q < 4; ++q)
                book.enter(CellRef{r, first + q}, quarterlyWhole(lease.costs[size_t(k)].quarters[size_t(q)]));
            // The two letters are filled in by one call and the row after it; for the capital
            // block in row 6 this gives =SUMMER(K6:N6).
            book.pokeFormula(
                CellRef{r, first + 4},
                QStringLiteral("=SUMMER(%1%3:%2%3)").arg(columnOf(first), columnOf(first + 3)).arg(r));
        }
        // Adds the three block sums, not the quarters, as in =O6+T6+Y6.
        book.pokeFormula(CellRef{r, 26}, QStringLiteral("=O%1+T%1+Y%1").arg(r));
        ++sheet.leases;
        ++r;
    }
    // With no liable lease to trigger it, the loop never closed this group, so its sum is written
    // here.
    if (seenNotLiable && !seenLiable) {
        sumRow(r, QStringLiteral("Sum ikke mva-pliktige:"), groupFirst, r - 1, notLiableNames);
        sheet.notLiableSum = r++;
    }
    // The liable group is last, so it is closed after the loop. Without any leases neither sum is
    // written and the returned rows stay 0.
    if (seenLiable) {
        sumRow(r, QStringLiteral("Sum mva-pliktige:"), groupFirst, r - 1, liableNames);
        sheet.liableSum = r++;
    }
    // With one group alone its sum is already the total. With both, the total adds the two sum
    // rows only, as in =SUMMER(J8+J12), so no lease is counted twice.
    if (sheet.notLiableSum != 0 && sheet.liableSum != 0) {
        book.enter(CellRef{r, 1}, quarterlyText(QStringLiteral("Sum totalt:")));
        for (int c = kColumnJ; c <= kColumnZ; ++c) {
            const QString column = columnOf(c);
            book.pokeFormula(CellRef{r, c}, QStringLiteral("=SUMMER(%1%2+%1%3)")
                                                .arg(column)
                                                .arg(sheet.notLiableSum)
                                                .arg(sheet.liableSum));
        }
        sheet.total = r;
    }
    return sheet;
}

} // namespace eira::reports
