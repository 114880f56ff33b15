/*
 * Decides whether a lease passes a status filter, regulates an amount by an index, and works out a
 * year's share in twelfths. The status test runs on LeaseTerms, a plain copy of five lease fields;
 * the overload for a record makes that copy and hands it on, so both follow the same rules.
 * Results depend on the arguments alone, except that the expiry test falls back on the real day
 * when it gets neither a date nor a today.
 */
#include "lease/core/LeaseComputations.h"

#include "data/Fields.h"
#include "data/Record.h"
#include "platform/core/DayNumber.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace eira::lease {

namespace {

const QString kAlle = QStringLiteral("Alle");
const QString kTilbud = QStringLiteral("Tilbud");
const QString kAktive = QStringLiteral("Aktive");
const QString kUtlopt = QStringLiteral("Utløpt");
const QString kAvsluttet = QStringLiteral("Avsluttet");

// Statuses are compared exactly, letter case included, without trailing blanks.
QStringView clipped(QStringView text)
{
    while (!text.isEmpty() && text.back() == QLatin1Char(' '))
        text.chop(1);
    return text;
}

int yearOf(qint32 day)
{
    const QDate date = platform::dateOfDayNumber(day);
    return date.isValid() ? date.year() : 0;
}

int monthOf(qint32 day)
{
    const QDate date = platform::dateOfDayNumber(day);
    return date.isValid() ? date.month() : 0;
}

} // namespace

LeaseTerms LeaseTerms::of(const data::Record& lease)
{
    LeaseTerms t;
    t.number = lease.number(L_A::AVTALE_NR);
    t.status = lease.text(L_A::AVTALE_STATUS);
    t.startDate = qint32(lease.number(L_A::AVTALEDATO));
    t.endDate = qint32(lease.number(L_A::SLUTTDATO));
    t.agreedEndDate = qint32(lease.number(L_A::SLUTTDATO_AVTALE));
    return t;
}

bool Avtale_status_filter(const LeaseTerms& lease, qint32 date, QStringView filter, QStringView year,
                          qint64 avtaleNr, qint32 today)
{
    if (avtaleNr != 0 && avtaleNr != lease.number)
        return false;
    const qint32 end = lease.effectiveEnd();
    // A lease with neither an end date nor an agreed term runs until further notice: its period has no end,
    // and it has not expired.
    const bool openEnd = end == 0;
    const QStringView y = year.trimmed();
    bool inPeriod = true;
    // A date takes precedence over a year. By year only whole years are compared: a lease from
    // December 2023 to January 2025 is in the period for 2023, 2024 and 2025.
    if (date != 0) {
        inPeriod = lease.startDate <= date && (openEnd || date <= end);
    } else if (!y.isEmpty()) {
        const int wanted = y.toInt();
        inPeriod = yearOf(lease.startDate) <= wanted && (openEnd || wanted <= yearOf(end));
    }

    filter = clipped(filter);
    const QStringView status = clipped(lease.status);
    // An exact match is settled first, because finished leases and offers are measured by one end
    // only: "Avsluttet" wants the end on or before the date, "Tilbud" the start on or after it.
    // Another status named by itself must be in its period.
    if (status == filter) {
        if (filter == kAvsluttet)
            return date == 0 || end <= date;
        if (filter == kTilbud)
            return date == 0 || lease.startDate >= date;
        return inPeriod;
    }
    // From here the filter is not the lease's own status, so "Utløpt" and "Aktive" are worked out
    // from the dates, with offers and finished leases left out.
    const bool offerOrFinished = status == kTilbud || status == kAvsluttet;
    if (filter == kUtlopt) {
        if (offerOrFinished)
            return false;
        const qint32 at = date != 0 ? date : (today != 0 ? today : platform::todayDayNumber());
        return !openEnd && end <= at;
    }
    if (filter == kAktive)
        return !offerOrFinished && inPeriod;
    if (filter == kAlle)
        return inPeriod;
    return false;
}

bool Avtale_status_filter(const data::Record& lease, qint32 date, QStringView filter, QStringView year,
                          qint64 avtaleNr, qint32 today)
{
    return Avtale_status_filter(LeaseTerms::of(lease), date, filter, year, avtaleNr, today);
}

double Beregn_regulering(int share, double newIndex, double baseIndex, double amount)
{
    const double whole = std::trunc(amount);
    if (baseIndex == 0.0)
        return whole;
    // With base 100, new index 110, share 80 and amount 1005, percent is 10, the factor 1.08 and
    // the product 1085.4, which is cut to 1085. Had the index fallen to 95, the result would be
    // lower than the amount and 1005 would stand.
    const double percent = (newIndex - baseIndex) * 100.0 / baseIndex;
    const double regulated = std::trunc(((percent / 100.0) * share / 100.0 + 1.0) * amount);
    // An index that is no number, or one so far off that the amount runs to
    // infinity, passes nothing on rather than a value no field can hold.
    if (!std::isfinite(regulated))
        return whole;
    return amount <= regulated ? regulated : whole;
}

platform::Decimal Andel_av_aar(qint32 from, qint32 to, QStringView year)
{
    const int y = year.trimmed().toInt();
    // For an interval that reaches into the year, this clipping puts both ends inside it, so month
    // numbers alone can be subtracted. From 10 November 2024 to 3 April 2025, the year 2025 gets
    // January to April: 4 months, or 0.33.
    const qint32 start = std::max(from, platform::dayNumber(QDate(y, 1, 1)));
    const qint32 end = std::min(to, platform::dayNumber(QDate(y, 12, 31)));
    const int months = std::max(0, monthOf(end) - monthOf(start) + 1);
    return platform::Decimal::fromUnits(months).divided(platform::Decimal::fromUnits(12), 2);
}

} // namespace eira::lease
