#include "reports/core/RegulatedInstalments.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/Record.h"
#include "data/RowSet.h"
#include "lease/core/LeaseComputations.h"
#include "lease/core/LeaseFilter.h"
#include "platform/core/CellEntry.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Decimal.h"
#include "platform/core/SheetReference.h"
#include "platform/core/WorkbookSession.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QVariant>

#include <cmath>
#include <functional>

namespace eira::reports {

namespace {

using data::Condition;
using data::Record;
using platform::CellEntry;
using platform::CellRef;

// The row of the column heads, and of the first lease under them.
constexpr int kHeadRow = 5;
constexpr int kFirstRow = 6;

bool chosenLease(const RegulatedInstalmentsSelection& s)
{
    return !Record::clipText(s.leaseYear).isEmpty() && s.leaseNumber != 0;
}

// The leases read: the chosen one, or those from the chosen year and number on in the tenant
// range; the status test is told to the storage too, so that only leases that may pass are read.
data::RowSet leaseSet(const RegulatedInstalmentsSelection& s, qint32 today)
{
    data::RowSet set;
    set.key = L_A::LEIEAVTALE_KEY;
    if (chosenLease(s)) {
        set.range = {s.leaseYear, s.leaseNumber};
    } else {
        if (!Record::clipText(s.leaseYear).isEmpty() || s.leaseNumber != 0) {
            // From (year, number) on in key order: a later year, or the same year from that number.
            set.anyOf.push_back({{L_A::AAR, Condition::Greater, s.leaseYear},
                                 {L_A::AVTALE_NR, Condition::GreaterOrEqual, s.leaseNumber}});
            set.anyOf.push_back({{L_A::AAR, Condition::GreaterOrEqual, s.leaseYear}});
        }
        if (!Record::clipText(s.fromTenant).isEmpty())
            set.where.push_back({L_A::LEIETAKER_NR, Condition::GreaterOrEqual, s.fromTenant});
        if (!Record::clipText(s.toTenant).isEmpty())
            set.where.push_back({L_A::LEIETAKER_NR, Condition::LessOrEqual, s.toTenant});
    }
    const auto status = lease::leaseStatusClauses(s.date, s.status, s.year, s.leaseNumber, today);
    set.anyOf.insert(set.anyOf.end(), status.begin(), status.end());
    return set;
}

// Visits the whole records of a set (the payment dates are a field of six, which a read of a few
// fields does not give), a thousand to a read: the report only reads, so it need not stop between
// pages as small as a visit that writes wants them.
// False when a page could not be read (told).
[[nodiscard]] bool eachWholeRecord(data::FileManager& file, const data::RowSet& set,
                                   const std::function<void(const Record&)>& visit)
{
    data::KeyRead read;
    static_cast<data::RowSet&>(read) = set;
    read.limit = 1000;
    for (;;) {
        const auto pageRead = file.read(read);
        if (!pageRead)
            return false;
        const std::vector<Record>& page = *pageRead;
        for (const Record& r : page)
            visit(r);
        if (qsizetype(page.size()) < read.limit)
            return true;
        read.from = file.keyValues(set.key, page.back());
        read.fromRow = page.back().position;
        read.inclusive = false;
    }
}

struct Tenant {
    QString name;
    bool vatLiable = false;
};

// The tenants of the leases, by number, in one read.
QHash<QString, Tenant> tenantsOf(data::DataLayer& layer, const QSet<QString>& numbers)
{
    QHash<QString, Tenant> out;
    if (numbers.isEmpty())
        return out;
    data::RowSet set;
    set.key = L_T::LEIETAKER_KEY;
    set.among = data::AmongValues{L_T::LEIETAKER_NR, {}};
    for (const QString& n : numbers)
        set.among->values << n;
    // Tenants that cannot be read (told) are named by none; the workbook is then not written.
    const auto rows =
        layer.file(Tables::Leietakere).rows(set, {L_T::LEIETAKER_NR, L_T::NAVN, L_T::MVAPLIKTIG});
    if (!rows)
        return out;
    for (const QVariantList& t : *rows)
        out.insert(Record::clipText(t[0].toString()),
                   {Record::clipText(t[1].toString()), t[2].toLongLong() != 0});
    return out;
}

QString wholeOrBlank(qint64 n)
{
    return n == 0 ? QString() : QString::number(n);
}

QString oneDecimalText(double x)
{
    const platform::Decimal d = platform::Decimal::fromDouble(x, 1);
    return d.isValid() ? d.toText(u',') : QString();
}

// A date as the sheet shows it, day.month.two-digit year, entered as the date itself: typed as
// text, two digits of the year would be read into the wrong century for dates far ahead.
CellEntry dateEntry(qint32 day)
{
    CellEntry entry;
    const QDate date = platform::dateOfDayNumber(day);
    if (day == 0 || !date.isValid())
        return entry;
    if (date < QDate(1900, 3, 1)) // before the workbook's own days begin
        return CellEntry::typed(QLatin1Char('\'') + date.toString(QStringLiteral("dd.MM.yy")),
                                CellEntry::Source::Data);
    return CellEntry::date(date);
}

CellEntry textEntry(const QString& text)
{
    CellEntry entry;
    if (!text.isEmpty()) {
        entry.kind = CellEntry::Kind::Text;
        entry.text = text;
    }
    return entry;
}

} // namespace

qint64 regulatedYearlyAmount(qint64 amount, double baseIndex, double currentIndex, int share)
{
    // A base index of 0 leaves nothing to regulate from (the division would give no number).
    if (baseIndex == 0)
        return amount;
    const double k = double(amount);
    const double regulated = std::trunc(((k / baseIndex * currentIndex) - k) * share / 100 + k);
    if (!std::isfinite(regulated) || std::abs(regulated) >= 9.2e18 || regulated < k)
        return amount;
    return qint64(regulated);
}

int paymentsPerYearToLastDate(const QString& monthlyDay, const QStringList& paymentDates)
{
    if (!monthlyDay.trimmed().isEmpty())
        return 12;
    for (qsizetype i = std::min<qsizetype>(paymentDates.size(), 6); i > 0; --i)
        if (!paymentDates[i - 1].trimmed().isEmpty())
            return int(i);
    return 0;
}

std::vector<RegulatedInstalmentsRow> regulatedInstalmentsRows(data::DataLayer& layer,
                                                              const RegulatedInstalmentsSelection& s)
{
    const qint32 today = s.today != 0 ? s.today : platform::todayDayNumber();
    std::vector<RegulatedInstalmentsRow> rows;
    QSet<QString> tenantNumbers;
    // Leases that cannot be read (told) give no rows; the workbook is then not written.
    if (!eachWholeRecord(layer.file(Tables::Leieavtale), leaseSet(s, today), [&](const Record& a) {
            if (!lease::Avtale_status_filter(a, s.date, s.status, s.year, s.leaseNumber, today))
                return;
            RegulatedInstalmentsRow row;
            row.year = Record::clipText(a.text(L_A::AAR));
            row.number = a.number(L_A::AVTALE_NR);
            row.tenantNumber = Record::clipText(a.text(L_A::LEIETAKER_NR));
            row.startDate = qint32(a.number(L_A::AVTALEDATO));
            row.endDate = qint32(a.number(L_A::SLUTTDATO));
            row.area = a.real(L_A::LEIET_AREAL);
            row.capital = a.number(L_A::KAPITALKOSTNAD);
            row.capitalShare = int(a.number(L_A::REGULERT_ANDEL_KAPITAL));
            row.ownerFdv = a.number(L_A::EIERS_FDV_KOSTNADER);
            row.ownerFdvShare = int(a.number(L_A::REGULERT_ANDEL_EIERS_FDV));
            row.tenantFdv = a.number(L_A::LEIETAKERS_FDV_KOSTNADER);
            row.tenantFdvShare = int(a.number(L_A::REGULERT_ANDEL_LEIETAKERS_FDV));
            row.index = a.real(L_A::INDEKS);
            row.capitalRegulated = regulatedYearlyAmount(row.capital, row.index, s.index, row.capitalShare);
            row.ownerFdvRegulated =
                regulatedYearlyAmount(row.ownerFdv, row.index, s.index, row.ownerFdvShare);
            row.tenantFdvRegulated =
                regulatedYearlyAmount(row.tenantFdv, row.index, s.index, row.tenantFdvShare);
            QStringList dates;
            for (int i = 1; i <= 6; ++i)
                dates << a.text(L_A::BETALINGSDATO_ARRAY, i);
            if (const int m = paymentsPerYearToLastDate(a.text(L_A::BETALINGSDATO), dates); m != 0) {
                row.rentInstalment = (row.capitalRegulated + row.ownerFdvRegulated) / m;
                row.fdvInstalment = row.tenantFdvRegulated / m;
            }
            tenantNumbers.insert(row.tenantNumber);
            rows.push_back(std::move(row));
        }))
        return {};
    const QHash<QString, Tenant> tenants = tenantsOf(layer, tenantNumbers);
    for (RegulatedInstalmentsRow& row : rows)
        if (const auto t = tenants.constFind(row.tenantNumber); t != tenants.cend()) {
            row.tenantName = t->name;
            row.vatLiable = t->vatLiable;
        }
    return rows;
}

void fillRegulatedInstalmentsSheet(platform::WorkbookSession& book, const RegulatedInstalmentsSelection& s,
                                   const std::vector<RegulatedInstalmentsRow>& rows)
{
    const qint32 today = s.today != 0 ? s.today : platform::todayDayNumber();
    book.poke(CellRef{1, 1}, Record::clipText(s.heading1));
    book.poke(CellRef{2, 1}, Record::clipText(s.heading2));
    book.poke(CellRef{3, 1}, QStringLiteral("Husleier med regulerte terminbeløp"));
    book.poke(CellRef{3, 21}, QStringLiteral("Utskrevet: ") +
                                  platform::dateOfDayNumber(today).toString(QStringLiteral("dd.MM.yy")));
    const QStringList heads{QStringLiteral("Avtale nr"),
                            QStringLiteral("Leietaker nr"),
                            QStringLiteral("Navn"),
                            QStringLiteral("Avtaledato"),
                            QStringLiteral("Sluttdato"),
                            QStringLiteral("Leid areal"),
                            QStringLiteral("MVA-pliktig"),
                            QStringLiteral("Kapitalkostnad"),
                            QStringLiteral("Andel regulert"),
                            QStringLiteral("Eiers FDV-kostnader"),
                            QStringLiteral("Andel regulert"),
                            QStringLiteral("Leietakers FDV-kostnader"),
                            QStringLiteral("Andel regulert"),
                            QStringLiteral("Basis indeks"),
                            QStringLiteral("Aktuell indeks"),
                            QStringLiteral("Indeks dato"),
                            QStringLiteral("Kapitalkostnad (regulert)"),
                            QStringLiteral("Eiers FDV-kostnader (regulert)"),
                            QStringLiteral("Leietakers FDV-kostnader (regulert)"),
                            QStringLiteral("Terminbeløp husleie (regulert)"),
                            QStringLiteral("Terminbeløp Leietakers FDV (regulert)")};
    for (int c = 0; c < heads.size(); ++c) {
        book.poke(CellRef{kHeadRow, c + 1}, heads[c]);
        // Wide enough for its head, which is wider than what stands below it but the tenant's name.
        book.setColumnWidth(c + 1, c + 1, c == 2 ? 32 : heads[c].size() + 2);
    }

    const QString current = oneDecimalText(s.index);
    const CellEntry indexDate = dateEntry(s.indexDate);
    int r = kFirstRow;
    for (const RegulatedInstalmentsRow& a : rows) {
        // The lease's "year-number" is a name, never a number or a date.
        book.enter({r, 1}, textEntry(a.year + u'-' + QString::number(a.number)));
        book.poke(CellRef{r, 2}, a.tenantNumber);
        book.enter({r, 3}, textEntry(a.tenantName));
        book.enter({r, 4}, dateEntry(a.startDate));
        book.enter({r, 5}, dateEntry(a.endDate));
        const QString cells[] = {
            oneDecimalText(a.area),    a.vatLiable ? QStringLiteral("Ja") : QStringLiteral("Nei"),
            wholeOrBlank(a.capital),   wholeOrBlank(a.capitalShare),
            wholeOrBlank(a.ownerFdv),  wholeOrBlank(a.ownerFdvShare),
            wholeOrBlank(a.tenantFdv), wholeOrBlank(a.tenantFdvShare),
            oneDecimalText(a.index),   current};
        for (int c = 0; c < 10; ++c)
            if (!cells[c].isEmpty())
                book.poke(CellRef{r, 6 + c}, cells[c]);
        book.enter({r, 16}, indexDate);
        const QString regulated[] = {wholeOrBlank(a.capitalRegulated), wholeOrBlank(a.ownerFdvRegulated),
                                     wholeOrBlank(a.tenantFdvRegulated),
                                     wholeOrBlank(a.rentInstalment.value_or(0)),
                                     wholeOrBlank(a.fdvInstalment.value_or(0))};
        for (int c = 0; c < 5; ++c)
            if (!regulated[c].isEmpty())
                book.poke(CellRef{r, 17 + c}, regulated[c]);
        ++r;
    }
    if (!rows.empty()) {
        // The area and the two indexes show their one decimal also when it is 0 (250,0; 110,0).
        platform::WorkbookSession::StyleChange oneDecimal;
        oneDecimal.numberFormat = QStringLiteral("0.0");
        book.format({{kFirstRow, 6}, {r - 1, 6}}, oneDecimal);
        book.format({{kFirstRow, 14}, {r - 1, 15}}, oneDecimal);
    }

    book.poke(CellRef{r, 1}, QStringLiteral("Sum: "));
    for (const QChar column : QStringLiteral("FHJLQRSTU")) {
        const int c = column.unicode() - u'A' + 1;
        if (rows.empty()) // a sum over no rows would take in its own cell
            book.poke(CellRef{r, c}, QStringLiteral("0"));
        else
            book.pokeFormula(CellRef{r, c},
                             QStringLiteral("=SUMMER(%1%2:%1%3)").arg(column).arg(kFirstRow).arg(r - 1));
    }
}

} // namespace eira::reports
