/*
 * Works out the rent instalments of leases for one rent year and keeps them as rows of the Husleie
 * table. Beregn_husleie checks the request, picks one lease or the letting leases, and opens a
 * run; a RentWriter then takes each lease through rentSchedule, which only computes, and compares
 * the result with the stored rows so that just new or differing ones are written. Leases that
 * cannot be computed are named in the RentRun and passed over, while a failure or a cancel ends
 * the whole run. The remaining functions turn outcomes and stored rows into text, choices and
 * sums.
 */
#include "lease/core/Husleie.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/Record.h"
#include "data/SetRead.h"
#include "lease/core/Indexes.h"
#include "lease/core/LeaseComputations.h"
#include "lease/core/LeaseDates.h"
#include "platform/core/DayNumber.h"

#include <QDate>
#include <QHash>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace eira::lease {

namespace {

const QString kUtleie = QStringLiteral("Utleie");

// Day d of month m of year y, a day past the month's end running on into the next month. No date (0)
// for a month outside the year or a day before the first.
qint32 rentDate(int d, int m, int y)
{
    if (m < 1 || m > 12 || d < 1)
        return 0;
    // Counting on from the first of the month is what lets a day run over: 31.02 in 2023 is 1
    // February plus 30 days, 3 March.
    const qint32 first = platform::dayNumber(QDate(y, m, 1));
    return first == 0 ? 0 : first + d - 1;
}

struct DayMonth {
    int day = 0;
    int month = 0;
};

// "dd.mm" as the lease keeps its term dates and regulation day.
DayMonth dayMonthOf(const QString& text)
{
    // Reads by position, so the dot must be the third character: "05.04" and " 5.04" give day 5,
    // month 4, but "5.4" gives day 0. Text that is no number also gives 0, which rentDate turns
    // into no date.
    return {text.left(2).trimmed().toInt(), text.mid(3, 2).trimmed().toInt()};
}

// Appends "dd.MM.yy", written out by hand: a run writes it twice for each term of every lease. Nothing
// for no date.
void appendShortDate(QString& out, qint32 day)
{
    const QDate d = platform::dateOfDayNumber(day);
    if (!d.isValid())
        return;
    int year = 0, month = 0, dayOfMonth = 0;
    d.getDate(&year, &month, &dayOfMonth);
    // Keeps the last digit of what it is given, so the year needs no cutting first: 2024 / 10 is
    // 202 and gives 2, 2024 gives 4, together "24".
    const auto digit = [](int n) { return QChar(char16_t(u'0' + n % 10)); };
    const QChar text[8] = {digit(dayOfMonth / 10), digit(dayOfMonth), QLatin1Char('.'), digit(month / 10),
                           digit(month),           QLatin1Char('.'),  digit(year / 10), digit(year)};
    out.append(text, 8);
}

// The month must be 1 to 12, as nothing is checked here. monthlyDates calls it only after rentDate
// has turned other months away.
const QString& monthName(int month)
{
    static const QString names[12] = {
        QStringLiteral("Januar"),  QStringLiteral("Februar"),  QStringLiteral("Mars"),
        QStringLiteral("April"),   QStringLiteral("Mai"),      QStringLiteral("Juni"),
        QStringLiteral("Juli"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Desember")};
    return names[month - 1];
}

// A payment date of the schedule before its amounts are worked out.
struct PaymentDate {
    qint32 date = 0;
    QString period;
    int payYear = 0; // the year the row is kept under
};

// The dates of a lease paid on a fixed day of every month, where BETALINGSDATO holds just the day.
// The months start at the regulation month, or in January when the lease has no regulation day.
std::vector<PaymentDate> monthlyDates(const data::Record& lease, int year)
{
    std::vector<PaymentDate> out;
    const int d = lease.text(L_A::BETALINGSDATO).trimmed().toInt();
    const QString regulated = lease.text(L_A::REGULERT_DATO);
    const int m0 = regulated.trimmed().isEmpty() ? 0 : dayMonthOf(regulated).month;
    const qint32 first = qint32(lease.number(L_A::BETALING_FIRST));
    const qint32 end = qint32(lease.number(L_A::SLUTTDATO));
    const QString years[2] = {QString::number(year), QString::number(year + 1)};
    // k counts on past December: 14 is February of the next year. Without a regulation day it
    // starts at 0, a month rentDate answers with no date, so the months that remain are 1 to 12.
    for (int k = m0; k <= m0 + 12; ++k) {
        const int month = k <= 12 ? k : k - 12;
        const int payYear = k <= 12 ? year : year + 1;
        const qint32 t = rentDate(d, month, payYear);
        // Both limits are inclusive. A BETALING_FIRST of 0 sets no lower limit, but a SLUTTDATO of
        // 0 would drop every date, which is why RentWriter sets leases without an end date aside
        // beforehand.
        if (t == 0 || t < first || t > end)
            continue;
        const QString& name = monthName(month);
        const QString& yearText = years[k <= 12 ? 0 : 1];
        QString period;
        period.reserve(name.size() + 1 + yearText.size());
        period += name;
        period += QLatin1Char(' ');
        period += yearText;
        out.push_back({t, std::move(period), payYear});
    }
    return out;
}

// The dates of a lease paid in terms. The rent year begins at the first term on or after the
// regulation day and runs round to the terms before it in the next year, so each term is
// considered once.
std::vector<PaymentDate> termDates(const data::Record& lease, int year)
{
    std::vector<PaymentDate> out;
    std::vector<DayMonth> terms;
    const int n = instalmentsPerYear(lease);
    for (int i = 1; i <= n; ++i)
        terms.push_back(dayMonthOf(lease.text(L_A::BETALINGSDATO_ARRAY, i)));
    if (n == 0)
        return out;
    // k counts from 1 as in the lease's array, while the vector counts from 0.
    const auto dated = [&terms](int k, int y) {
        return rentDate(terms[size_t(k - 1)].day, terms[size_t(k - 1)].month, y);
    };
    int k0 = 1;
    const QString regulated = lease.text(L_A::REGULERT_DATO);
    if (!regulated.trimmed().isEmpty()) {
        const DayMonth r = dayMonthOf(regulated);
        const qint32 regulationDay = rentDate(r.day, r.month, year);
        // Stays n + 1 when no term reaches the regulation day; the first loop at the end then adds
        // nothing and all terms fall in the next year.
        k0 = n + 1;
        // With terms 01.01, 01.04, 01.07 and 01.10 and regulation day 01.04, k0 becomes 2: April,
        // July and October of the year, then January of the next. The search takes the terms in
        // their array order, so they need to stand in date order.
        for (int k = 1; k <= n; ++k)
            if (dated(k, year) >= regulationDay && dated(k, year) != 0) {
                k0 = k;
                break;
            }
    }
    const qint32 end = qint32(lease.number(L_A::SLUTTDATO));
    const qint32 start = qint32(lease.number(L_A::AVTALEDATO));
    const auto add = [&](int k, int y) {
        const qint32 t = dated(k, y);
        if (t == 0 || t > end)
            return;
        // A term lasts until the day before the next one, and the last term until the day before
        // the first term of the following year. If that next term has no date, the period's end
        // stays blank.
        const qint32 next = k < n ? dated(k + 1, y) : dated(1, y + 1);
        const qint32 last = next == 0 ? 0 : next - 1;
        // A term that is over before the lease begins is no rent of it.
        if (last != 0 && last < start)
            return;
        // Every term of the rent year is kept under it, also those paid the next year.
        QString period;
        // Room for two dates of 8 characters and the 3 between them, as in "01.04.24 - 30.06.24".
        period.reserve(19);
        appendShortDate(period, t);
        period += QLatin1String(" - ");
        appendShortDate(period, last);
        out.push_back({t, std::move(period), year});
    };
    for (int k = k0; k <= n; ++k)
        add(k, year);
    // The terms before the regulation day belong to the end of this rent year, so they are dated a
    // year later.
    for (int k = 1; k < k0; ++k)
        add(k, year + 1);
    return out;
}

constexpr double kLargestAmount = double(std::numeric_limits<qint32>::max());

// A yearly amount regulated (or not) and divided into its instalment, toward zero; nothing when it
// outgrows a whole-krone field.
std::optional<qint64> instalmentAmount(double yearly, int divisor)
{
    // Must come before the conversion below, as a double outside the range of qint64 has no
    // defined result there. The bound also turns away infinity and NaN.
    if (!std::isfinite(yearly) || std::fabs(yearly) > 1e15)
        return std::nullopt;
    // Øre are dropped before the division, and the remainder of the division is dropped too:
    // 100000.9 over 12 gives 100000 / 12 = 8333, so twelve instalments make 99996.
    const qint64 amount = qint64(std::trunc(yearly)) / divisor;
    if (std::fabs(double(amount)) > kLargestAmount)
        return std::nullopt;
    return amount;
}

} // namespace

// Computes without reading or writing any table. The result is all or nothing: if one instalment
// lacks its index or grows too large, the flag is set and the instalments are emptied. An empty
// schedule with no flag means that nothing falls due.
RentSchedule rentSchedule(const data::Record& lease, int year, const std::optional<RentIndex>& index)
{
    RentSchedule schedule;
    const bool monthly = !lease.text(L_A::BETALINGSDATO).trimmed().isEmpty();
    std::vector<PaymentDate> dates = monthly ? monthlyDates(lease, year) : termDates(lease, year);
    if (dates.empty())
        return schedule;
    // Taken after the check for empty dates, since a lease in terms with no instalments a year has
    // returned by then and cannot lead to a division by 0.
    const int divisor = instalmentsPerYear(lease);
    const qint32 regulatedFrom = qint32(lease.number(L_A::REGULERING_FIRST));
    const double baseIndex = lease.real(L_A::INDEKS);
    struct Part {
        data::FieldRef amount;
        data::FieldRef share;
    };
    const Part parts[3] = {{L_A::KAPITALKOSTNAD, L_A::REGULERT_ANDEL_KAPITAL},
                           {L_A::EIERS_FDV_KOSTNADER, L_A::REGULERT_ANDEL_EIERS_FDV},
                           {L_A::LEIETAKERS_FDV_KOSTNADER, L_A::REGULERT_ANDEL_LEIETAKERS_FDV}};
    // The lease's amounts and shares, read once for all its instalments.
    double yearlyAmounts[3];
    int shares[3];
    for (int i = 0; i < 3; ++i) {
        yearlyAmounts[i] = double(lease.number(parts[i].amount));
        shares[i] = int(lease.number(parts[i].share));
    }
    const qint32 baseIndexDate = qint32(lease.number(L_A::INDEKS_DATO));
    // Every payment falls in the rent year or the next.
    const QString payYears[2] = {QString::number(year), QString::number(year + 1)};
    schedule.instalments.reserve(dates.size());
    for (PaymentDate& p : dates) {
        RentInstalment row;
        row.paymentYear = p.payYear == year       ? payYears[0]
                          : p.payYear == year + 1 ? payYears[1]
                                                  : QString::number(p.payYear);
        row.paymentDate = p.date;
        row.period = std::move(p.period);
        // Payments before REGULERING_FIRST keep the lease's own amounts; a 0 there means that
        // every payment is regulated. One schedule can therefore hold both kinds.
        const bool regulated = regulatedFrom == 0 || p.date >= regulatedFrom;
        // The index is asked for only when a payment needs it, so a lease whose payments all fall
        // before its regulation gets its schedule without one.
        if (regulated && !index) {
            schedule.lacksIndex = true;
            schedule.instalments.clear();
            return schedule;
        }
        // The row records the index its amounts rest on: the new one when regulated, otherwise the
        // lease's own base index and its date.
        row.index = regulated ? index->value : baseIndex;
        row.indexDate = regulated ? index->date : baseIndexDate;
        // In the same order as parts, so that one loop can compute and store all three amounts.
        qint64* amounts[3] = {&row.capitalCost, &row.ownersFdv, &row.tenantsFdv};
        for (int i = 0; i < 3; ++i) {
            const double yearly = yearlyAmounts[i];
            const double value =
                regulated ? Beregn_regulering(shares[i], index->value, baseIndex, yearly) : yearly;
            const std::optional<qint64> amount = instalmentAmount(value, divisor);
            if (!amount) {
                schedule.tooLarge = true;
                schedule.instalments.clear();
                return schedule;
            }
            *amounts[i] = *amount;
        }
        schedule.instalments.push_back(std::move(row));
    }
    return schedule;
}

// Year 2023 and number 17 give "2023-17", the form used in messages and for progress.
QString rentLeaseName(const QString& aar, qint64 avtaleNr)
{
    return data::Record::clipText(aar) + QLatin1Char('-') + QString::number(avtaleNr);
}

namespace {

// One run's state: the tables, what it has learnt of tenants and index types, and its outcome.
class RentWriter {
public:
    // Keeps references to the layer, the request and the run, so all three must outlive the
    // writer. Results are put straight into the caller's run.
    RentWriter(data::DataLayer& layer, const RentRequest& request, RentRun& run)
        : layer_(layer), request_(request), run_(run),
          rents_(layer.file(Tables::Husleie)), given_{request.index, request.indexDate}
    {}

    // Writes one lease's instalments; false when a write failed (the run is then over).
    bool generate(const data::Record& lease, int year, bool ownIndexType)
    {
        // A lease passed over is named in one of the run's lists and returns true so that the run
        // goes on; it is not counted in leases.
        const QString name = rentLeaseName(lease.text(L_A::AAR), lease.number(L_A::AVTALE_NR));
        if (lease.number(L_A::SLUTTDATO) == 0) {
            run_.withoutEndDate << name;
            return true;
        }
        // In a run of one lease the index given applies whatever type the lease has; in the
        // all-leases run each lease is matched by its type.
        const std::optional<RentIndex> index =
            ownIndexType ? indexFor(lease) : std::optional<RentIndex>(given_);
        const RentSchedule schedule = rentSchedule(lease, year, index);
        if (schedule.lacksIndex) {
            run_.withoutIndex << name + QStringLiteral(" (") +
                                     data::Record::clipText(lease.text(L_A::INDEKS_TYPE)) + QLatin1Char(')');
            return true;
        }
        if (schedule.tooLarge) {
            run_.tooLarge << name;
            return true;
        }
        if (schedule.instalments.empty())
            return true;
        // The writer is reused for lease after lease, so the rows of the previous one must go
        // first. The two lists are filled together and share their positions.
        existing_.clear();
        places_.clear();
        const QVariantList own{lease.value(L_A::AAR), lease.value(L_A::AVTALE_NR)};
        if (rents_.forEach(H_L::HUSLEIE_KEY, own, [this](const data::Record& r) {
                existing_.push_back(r);
                places_.push_back({r.number(H_L::BETALINGSDATO), r.text(H_L::BETALINGSAAR).trimmed()});
                return true;
            }) != data::Result::Ok)
            return fail(name);
        // A new instalment starts from the lease's part of its row, its tenant's VAT flag looked up once.
        std::optional<data::Record> fresh;
        for (const RentInstalment& i : schedule.instalments) {
            // An instalment is matched on payment date and payment year together. This is what
            // makes a second run for the same year update rows instead of adding them again.
            size_t found = 0;
            while (found < places_.size() &&
                   (places_[found].date != i.paymentDate || places_[found].year != i.paymentYear))
                ++found;
            if (found < places_.size()) {
                // A row that already holds these values is not written and not counted as changed,
                // so repeating a run with the same figures leaves it alone.
                if (holds(existing_[found], i))
                    continue;
                // Starts from the stored row, so fields that an instalment does not set keep what
                // they had.
                data::Record row = existing_[found];
                fill(row, i);
                if (rents_.writeUpdate(row, true) != data::Result::Ok)
                    return fail(name);
                ++run_.changed;
            } else {
                // Put off until a row really is new: a lease whose instalments all exist needs no
                // look at its tenant.
                if (!fresh) {
                    const std::optional<int> vat = vatLiable(lease.text(L_A::LEIETAKER_NR));
                    if (!vat) {
                        run_.status = RentRun::Failed;
                        run_.failedLease = name;
                        run_.message =
                            QStringLiteral("Leietakeren for leieavtale %1 kunne ikke leses.").arg(name);
                        return false;
                    }
                    fresh.emplace(rents_.table());
                    fresh->set(H_L::AAR, lease.value(L_A::AAR));
                    fresh->set(H_L::AVTALE_NR, lease.value(L_A::AVTALE_NR));
                    fresh->set(H_L::LEIETAKER_NR, lease.value(L_A::LEIETAKER_NR));
                    fresh->set(H_L::MVAPLIKTIG, *vat);
                }
                // Every instalment sets the same fields, so one record serves them all.
                data::Record& row = *fresh;
                row.set(H_L::BETALINGSAAR, i.paymentYear);
                row.set(H_L::BETALINGSDATO, i.paymentDate);
                fill(row, i);
                if (rents_.writeInsert(row, true) != data::Result::Ok)
                    return fail(name);
                ++run_.added;
            }
        }
        // Counts the lease even when all its rows were already right, so leases can exceed what
        // added and changed suggest.
        ++run_.leases;
        return true;
    }

private:
    // The values an instalment writes into its row, each with its field.
    static std::array<std::pair<data::FieldRef, QVariant>, 6> written(const RentInstalment& i)
    {
        return {{{H_L::PERIODE, i.period},
                 {H_L::INDEKS, i.index},
                 {H_L::INDEKS_DATO, i.indexDate},
                 {H_L::KAPITALKOSTNAD, i.capitalCost},
                 {H_L::EIERS_FDV_KOSTNADER, i.ownersFdv},
                 {H_L::LEIETAKERS_FDV_KOSTNADER, i.tenantsFdv}}};
    }

    static void fill(data::Record& row, const RentInstalment& i)
    {
        for (const auto& [field, value] : written(i))
            row.set(field, value);
    }

    // Whether fill() would leave the row as it is: each value as its field would hold it against the row's.
    static bool holds(const data::Record& row, const RentInstalment& i)
    {
        const data::TableDef& table = row.table();
        for (const auto& [field, value] : written(i)) {
            const data::FieldDef& f = table.fields[size_t(field.field)];
            // The stored slot holds a value in its field's own form, so the new value has to be
            // brought to that form before the two can be compared.
            const QVariant held = data::Record::normalise(f, value);
            // A value the field refuses leaves it as it was.
            if (held.isValid() && held != row.slot(f.slot))
                return false;
        }
        return true;
    }

    // Marks the run as failed and returns false, for generate() to pass on and so stop the reading
    // of further leases. It takes the reason from rents_, so it suits only failures of that table.
    bool fail(const QString& name)
    {
        run_.status = RentRun::Failed;
        run_.failedLease = name;
        run_.message = QStringLiteral("Husleiene for leieavtale %1 kunne ikke lagres: %2")
                           .arg(name, rents_.lastError().why());
        return false;
    }

    // Nothing when the tenant cannot be read (told): a refused read is no tenant without VAT.
    std::optional<int> vatLiable(const QString& tenant)
    {
        const auto cached = vat_.constFind(tenant);
        if (cached != vat_.constEnd())
            return *cached;
        // Two answers lie inside each other: the outer one is empty when the read failed, the
        // inner one when there is no such tenant, which counts as flag 0. Only answers that were
        // read are remembered.
        const auto t = layer_.file(Tables::Leietakere).lookUp(L_T::LEIETAKER_KEY, {tenant});
        if (!t)
            return std::nullopt;
        const int flag = *t ? int((*t)->number(L_T::MVAPLIKTIG)) : 0;
        vat_.insert(tenant, flag);
        return flag;
    }

    // The index a lease of the all-leases run is regulated by: the one given for its own type (or a
    // lease without a type), else its type's value at the index date, none when the type has none.
    std::optional<RentIndex> indexFor(const data::Record& lease)
    {
        // Types are compared without regard to case or outer blanks, and the cache key is in upper
        // case for the same reason.
        const QString type = lease.text(L_A::INDEKS_TYPE).trimmed();
        if (type.isEmpty() || type.compare(request_.indexType.trimmed(), Qt::CaseInsensitive) == 0)
            return given_;
        const QString key = type.toUpper();
        const auto cached = types_.constFind(key);
        if (cached != types_.constEnd())
            return *cached;
        std::optional<RentIndex> value;
        // A type whose value at the date is missing (or 0) leaves its leases out rather than regulating by 0.
        if (const std::optional<double> v = indexValueAt(layer_, type, request_.indexDate); v && *v != 0)
            value = RentIndex{*v, request_.indexDate};
        // A type without a value is remembered as well, so its other leases are turned down
        // without asking the table again.
        types_.insert(key, value);
        return value;
    }

    data::DataLayer& layer_;
    const RentRequest& request_;
    RentRun& run_;
    data::FileManager& rents_;
    RentIndex given_;
    std::vector<data::Record> existing_;
    // The payment date and year of each row in existing_, read once for the lookups of its instalments.
    struct Place {
        qint64 date = 0;
        QString year;
    };
    std::vector<Place> places_;
    QHash<QString, int> vat_;
    QHash<QString, std::optional<RentIndex>> types_;
};

// For reads that fail before the run is begun, when there is nothing to end.
RentRun failedRun()
{
    RentRun run;
    run.status = RentRun::Failed;
    run.message = QStringLiteral("Leieavtalene kunne ikke leses.");
    return run;
}

RentRun refusedRun(const QString& message)
{
    RentRun run;
    run.status = RentRun::Refused;
    run.message = message;
    return run;
}

// Keeps a short form such as "24" from being taken as the year 24.
bool fourDigitYear(const QString& year)
{
    if (year.size() != 4)
        return false;
    for (QChar c : year)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

// Everything that can be refused is settled before beginRun, so those returns have no run to
// close. Once it is begun, the way leads through endRun whatever the outcome, and new code between
// the two must not return early.
RentRun Beregn_husleie(data::DataLayer& layer, const RentRequest& request, const WriteGate& gate,
                       const RentProgress& progress)
{
    if (!gate.allows(kRentRights))
        return refusedRun(QStringLiteral("Kun lesetilgang! Husleiene er ikke beregnet."));
    const QString year = request.year.trimmed();
    if (request.index == 0 || !std::isfinite(request.index) || request.indexDate == 0 || !fourDigitYear(year))
        return refusedRun(QStringLiteral("Det må angis gjeldende indeks, indeks dato og år!"));
    const int y = year.toInt();
    // Both parts of the lease's name are needed; with only one of them given, the run covers all
    // letting leases.
    const bool oneLease = !request.leaseYear.trimmed().isEmpty() && request.leaseNumber != 0;

    data::FileManager& leases = layer.file(Tables::Leieavtale);
    std::optional<data::Record> chosen;
    if (oneLease) {
        // The outer answer is empty when the read failed, the record within it when no lease has
        // that name.
        const auto found = leases.lookUp(L_A::LEIEAVTALE_KEY, {request.leaseYear, request.leaseNumber});
        if (!found)
            return failedRun(); // told
        chosen = *found;
        if (!chosen)
            return refusedRun(QStringLiteral("Finner ikke leieavtale: %1-%2")
                                  .arg(data::Record::clipText(request.leaseYear))
                                  .arg(request.leaseNumber, 4)); // four places, more when it has more
    }

    RentRun run;
    // The letting leases of the year and on, by end date; those without one are only named.
    data::RowSet letting;
    letting.key = L_A::LEIEAVTALE_KEY2;
    // For 2024 this takes leases ending on 1 January 2024 or later. An end date of 0 lies below
    // that, so leases without one need the query of their own below.
    letting.where = {{L_A::SLUTTDATO, data::Condition::GreaterOrEqual, platform::dayNumber(QDate(y, 1, 1))},
                     {L_A::AVTALETYPE, data::Condition::Equal, kUtleie}};
    qint64 total = 1;
    if (!oneLease) {
        data::RowSet open;
        open.where = {{L_A::SLUTTDATO, data::Condition::Equal, 0},
                      {L_A::AVTALETYPE, data::Condition::Equal, kUtleie}};
        const auto withoutEnd = leases.rows(open, {L_A::AAR, L_A::AVTALE_NR});
        // The count is skipped when the first read failed, and a failure put in its place, so one
        // test covers both reads.
        const auto counted = withoutEnd ? leases.count(letting) : data::SetRead<qint64>::failure();
        if (!counted)
            return failedRun();
        for (const QVariantList& l : *withoutEnd)
            run.withoutEndDate << rentLeaseName(l.value(0).toString(), l.value(1).toLongLong());
        total = *counted;
    }

    // Names the tables the run reads as well as the one it writes.
    if (!layer.beginRun({Tables::Husleie, Tables::Leieavtale, Tables::Leietakere, Tables::Indeks})) {
        run.status = RentRun::Failed;
        run.message = layer.runNotBegun(QStringLiteral("Husleietabellen kunne ikke låses for oppdatering."),
                                        QStringLiteral("Husleieberegningen stoppet"));
        return run;
    }
    RentWriter writer(layer, request, run);
    qint64 done = 0;
    const auto visit = [&](const data::Record& lease) {
        // Asked before each lease, with the number finished so far; an answer of false cancels the
        // run before that lease is touched.
        if (progress &&
            !progress(done, total, rentLeaseName(lease.text(L_A::AAR), lease.number(L_A::AVTALE_NR)))) {
            run.status = RentRun::Cancelled;
            return false;
        }
        if (!writer.generate(lease, y, !oneLease))
            return false;
        ++done;
        return true;
    };
    bool read = true;
    // The return value is not needed here, since a failure or a cancel is already recorded in
    // run.status.
    if (oneLease)
        visit(*chosen);
    else
        read = leases.each(letting, visit) == data::Result::Ok;
    // A cancel or a failed write has already set its own status and message, which must not be
    // overwritten by this general one.
    if (!read && run.status == RentRun::Done) {
        run.status = RentRun::Failed;
        run.message = QStringLiteral("Leieavtalene kunne ikke leses.");
    }
    const bool keep = run.status == RentRun::Done;
    // Ends the run in either case, keeping the rows only when all went well. A failure to end it
    // changes the outcome only when there was something to keep.
    if (!layer.endRun(keep) && keep) {
        run.status = RentRun::Failed;
        run.message = QStringLiteral("Husleiene kunne ikke lagres.");
    }
    // A last call with an empty name reports the final count; its answer is ignored, as the rows
    // are already stored.
    if (progress && run.status == RentRun::Done)
        progress(done, total, QString());
    // The counts built up along the way describe rows that were not kept, so they go back to 0.
    if (run.status != RentRun::Done) {
        run.leases = 0;
        run.added = 0;
        run.changed = 0;
    }
    return run;
}

// With 23 names the first 20 are listed, followed by " og 3 til".
QString leaseNames(const QStringList& names)
{
    constexpr int kShown = 20;
    QString text = names.mid(0, kShown).join(QStringLiteral(", "));
    if (names.size() > kShown)
        text += QStringLiteral(" og %1 til").arg(names.size() - kShown);
    return text;
}

// The text for the user, its parts divided by a bar. A finished run that left no lease out gives
// an empty text.
QString rentRunReport(const RentRun& run)
{
    switch (run.status) {
    case RentRun::Refused:
        return run.message;
    case RentRun::Cancelled:
        return QStringLiteral("Beregningen ble avbrutt. Ingen husleier er lagret.");
    case RentRun::Failed:
        return run.message + QStringLiteral("|Ingen husleier er lagret.");
    case RentRun::Done:
        break;
    }
    QStringList parts;
    if (!run.withoutEndDate.isEmpty())
        parts << QStringLiteral("Uten sluttdato, ingen husleie beregnet: ") + leaseNames(run.withoutEndDate);
    if (!run.withoutIndex.isEmpty())
        parts << QStringLiteral("Ingen indeks for avtalens indekstype på indeksdatoen, ikke beregnet: ") +
                     leaseNames(run.withoutIndex);
    if (!run.tooLarge.isEmpty())
        parts << QStringLiteral("Regulert beløp er for stort, ikke beregnet: ") + leaseNames(run.tooLarge);
    return parts.join(QLatin1Char('|'));
}

// Nothing means that the read failed; an empty list means that there are no index values.
std::optional<std::vector<IndexChoice>> indexChoices(data::DataLayer& layer)
{
    std::vector<IndexChoice> out;
    data::RowSet all;
    all.key = IND::INDEKS_KEY;
    const auto values = layer.file(Tables::Indeks).rows(all, {IND::INDEKS_TYPE, IND::DATO, IND::INDEKS});
    if (!values)
        return std::nullopt;
    for (const QVariantList& v : *values)
        out.push_back({v.value(0).toString(), qint32(v.value(1).toLongLong()), v.value(2).toDouble()});
    return out;
}

qint64 instalmentTotal(const data::Record& instalment)
{
    return instalment.number(H_L::KAPITALKOSTNAD) + instalment.number(H_L::EIERS_FDV_KOSTNADER) +
           instalment.number(H_L::LEIETAKERS_FDV_KOSTNADER);
}

// Goes through instalmentTotal for the sum, so the total of the list agrees with the totals of its
// rows.
void InstalmentTotals::add(const data::Record& instalment)
{
    capital += instalment.number(H_L::KAPITALKOSTNAD);
    ownersFdv += instalment.number(H_L::EIERS_FDV_KOSTNADER);
    tenantsFdv += instalment.number(H_L::LEIETAKERS_FDV_KOSTNADER);
    total += instalmentTotal(instalment);
}

// Both ends are included, and a 0 leaves that end open; with from and to both 0 every instalment
// is in range.
bool inPaymentRange(const data::Record& instalment, qint32 from, qint32 to)
{
    const qint64 paid = instalment.number(H_L::BETALINGSDATO);
    return (from == 0 || paid >= from) && (to == 0 || paid <= to);
}

} // namespace eira::lease
