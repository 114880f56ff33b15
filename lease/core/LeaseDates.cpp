/*
 * Derives a lease's end, notice, regulation and payment dates from one another. The rules hand
 * rolledDate or dayBeforeFirstOf months past December and days past a month's end, and treat a 0
 * coming back as no date. Much hangs on the agreement date: primeNewLease fills in the defaults,
 * then followUpAgreementDate sets the first payment, has applyTerm set the end and notice period,
 * and has the first regulation set. Payment days are held either as one monthly day or as six term
 * dates, numbered from 1 in the record, and the monthly day wins when payments are counted.
 */
#include "lease/core/LeaseDates.h"

#include "data/Fields.h"
#include "data/Record.h"
#include "lease/core/Leases.h"
#include "platform/core/DayNumber.h"

#include <QDate>

namespace eira::lease {

using data::Record;
using platform::dateOfDayNumber;
using platform::dayNumber;

namespace {

constexpr int kPaymentDates = 6;

bool isRunning(const Record& lease)
{
    return lease.text(L_A::AVTALE_STATUS).trimmed() == u"Løpende";
}

// A day and month as the rules read a stored entry: the two digits before
// the point and the two after, 0 where there are none. A day beyond its
// month runs on into the next, as the dates were always formed.
DayMonth storedDayMonth(QStringView text)
{
    const QStringView t = text.trimmed();
    const qsizetype point = t.indexOf(u'.');
    // Without a point the text is cut after its second character, so "0104" reads as day 1, month
    // 4. Text that is no number becomes 0, which callers take as unreadable.
    const QStringView day = point < 0 ? t.left(2) : t.left(point);
    const QStringView month = point < 0 ? t.mid(2) : t.mid(point + 1);
    return {day.trimmed().toInt(), month.trimmed().toInt()};
}

// Day `day` of month `month` of `year`, months and days rolling over; 0 when
// there is no such day number.
qint32 rolledDate(int year, int month, int day)
{
    const int m0 = month - 1;
    // The division rounds down for negative months too. Month 14 gives m0 = 13, the next year and
    // month 2; month 0 gives m0 = -1, the year before and month 12.
    const int y = year + (m0 >= 0 ? m0 / 12 : (m0 - 11) / 12);
    const int m = m0 - (y - year) * 12 + 1;
    const QDate first(y, m, 1);
    if (!first.isValid())
        return 0;
    // Counting days on from the 1st is what lets day 31 of April become 1 May instead of an
    // invalid date.
    return dayNumber(first.addDays(day - 1));
}

bool paysMonthly(const Record& lease)
{
    return !lease.text(L_A::BETALINGSDATO).trimmed().isEmpty();
}

bool termDateFilled(const Record& lease, int i)
{
    return !lease.text(L_A::BETALINGSDATO_ARRAY, i).trimmed().isEmpty();
}

} // namespace

qint32 dayBeforeFirstOf(int year, int month)
{
    const qint32 first = rolledDate(year, month, 1);
    // 0 has to be passed on as it is; subtracting from it would give -1, which callers testing for
    // 0 would take as a date.
    return first == 0 ? 0 : first - 1;
}

qint32 endOfTerm(qint32 start, int years, int months)
{
    const QDate s = dateOfDayNumber(start);
    if (!s.isValid())
        return 0;
    // Five years from 1 January 2024 keep month 1 and end on 31 December 2028. From 15 January the
    // month becomes 2, and the term ends on 31 January 2029.
    const int month = s.month() + months + (s.day() == 1 ? 0 : 1);
    return dayBeforeFirstOf(s.year() + years, month);
}

void primeNewLease(Record& lease, const LeaseDefaults& defaults, qint32 today)
{
    const QDate t = dateOfDayNumber(today);
    if (t.isValid())
        lease.set(L_A::AVTALEDATO, rolledDate(t.year(), t.month() + 1, 1));
    lease.set(L_A::ANTALL_AAR, 5);
    const char* quarters[] = {"01.01", "01.04", "01.07", "01.10", "", ""};
    // The two blank entries are written as well, so all six places are set whatever the record
    // held.
    for (int i = 0; i < kPaymentDates; ++i)
        lease.set(L_A::BETALINGSDATO_ARRAY, QString::fromLatin1(quarters[i]), i + 1);
    lease.set(L_A::REGULERT_ANDEL_KAPITAL, defaults.capitalRegulatedShare);
    lease.set(L_A::REGULERT_ANDEL_EIERS_FDV, defaults.ownersFdvRegulatedShare);
    lease.set(L_A::REGULERT_ANDEL_LEIETAKERS_FDV, 0);
    lease.set(L_A::REGULERT_DATO, QStringLiteral("01.01"));
    lease.set(L_A::INDEKS_TYPE, defaults.indexType);
    lease.set(L_A::AVTALE_STATUS, QStringLiteral("Tilbud"));
    lease.set(L_A::AVTALETYPE, QStringLiteral("Utleie"));
    lease.set(L_A::MAL_NAVN, defaults.templateName);
    // This comes last because it reads the agreement date, the years and the regulation day set
    // above.
    followUpAgreementDate(lease, defaults.noticeMonths);
}

bool runningBeforeStart(const Record& lease, qint32 today)
{
    const qint64 start = lease.number(L_A::AVTALEDATO);
    return isRunning(lease) && (start == 0 || start > today);
}

bool runningAfterEnd(const Record& lease, qint32 today)
{
    const qint64 end = lease.number(L_A::SLUTTDATO);
    return isRunning(lease) && (end == 0 || end < today);
}

void followUpAgreementDate(Record& lease, quint8 oppsigelsefrist)
{
    lease.set(L_A::BETALING_FIRST, lease.number(L_A::AVTALEDATO));
    applyTerm(lease, oppsigelsefrist);
    setFirstRegulation(lease);
}

void applyTerm(Record& lease, quint8 oppsigelsefrist)
{
    const int years = int(lease.number(L_A::ANTALL_AAR));
    const int months = int(lease.number(L_A::ANTALL_MND));
    const qint32 start = qint32(lease.number(L_A::AVTALEDATO));
    // An invalid start has day 0 and so gets in here too, but endOfTerm then returns 0 and the end
    // dates stay.
    if (years != 0 || months != 0 || dateOfDayNumber(start).day() != 1) {
        const qint32 end = endOfTerm(start, years, months);
        if (end != 0) {
            lease.set(L_A::SLUTTDATO, end);
            lease.set(L_A::SLUTTDATO_AVTALE, end);
        }
    }
    // Only the years decide: a term of one year or less, whatever its extra months, gets a notice
    // period of 1.
    lease.set(L_A::OPPSIGELSEFRIST, years > 1 ? oppsigelsefrist : 1);
}

void setFirstRegulation(Record& lease)
{
    const QString day = lease.text(L_A::REGULERT_DATO);
    const QDate start = dateOfDayNumber(qint32(lease.number(L_A::AVTALEDATO)));
    if (day.trimmed().isEmpty() || !start.isValid())
        return;
    const DayMonth dm = storedDayMonth(day);
    if (dm.day == 0 || dm.month == 0)
        return;
    qint32 first = rolledDate(start.year() + 1, dm.month, dm.day);
    // For a start on 1 March 2024 and "01.01", 1 January 2025 is only 306 days away, so the first
    // regulation becomes 1 January 2026. From 1 January 2025 it is exactly 365 days to the next,
    // and that date stands.
    if (first - dayNumber(start) < 365)
        first = rolledDate(start.year() + 2, dm.month, dm.day);
    if (first != 0)
        lease.set(L_A::REGULERING_FIRST, first);
}

std::optional<QString> monthlyPaymentDay(QStringView typed)
{
    bool ok = false;
    const int day = typed.trimmed().toInt(&ok);
    // Callers must tell the two empty results apart: a blank string means no monthly day, while no
    // value at all means a number above 31.
    if (!ok || day <= 0)
        return QString();
    if (day > 31)
        return std::nullopt;
    return QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
}

void firstPaymentFromPaymentDays(Record& lease)
{
    const qint32 start = qint32(lease.number(L_A::AVTALEDATO));
    const QDate s = dateOfDayNumber(start);
    const std::optional<QString> monthly = monthlyPaymentDay(lease.text(L_A::BETALINGSDATO));
    if (monthly && !monthly->isEmpty()) {
        lease.set(L_A::BETALINGSDATO, *monthly);
        for (int i = 1; i <= kPaymentDates; ++i)
            lease.set(L_A::BETALINGSDATO_ARRAY, QString(), i);
        if (s.isValid()) {
            // An agreement date in March with monthly day 31 asks for 31 April, which rolls on to
            // 1 May.
            const qint32 first = rolledDate(s.year(), s.month() + 1, monthly->toInt());
            if (first != 0)
                lease.set(L_A::BETALING_FIRST, first);
        }
        return;
    }
    // A number above 31 is left in the field as entered; other text that gives no day is blanked.
    // Either way the term dates below decide the first payment.
    if (monthly)
        lease.set(L_A::BETALINGSDATO, QString());
    if (!s.isValid())
        return;
    // The whole list is tried in the agreement year before the next year is. With "01.01" and
    // "01.07" and a start on 15 August, both fail in the first round, and 1 January of the next
    // year is taken.
    for (int offset = 0; offset <= 1; ++offset) {
        for (int i = 1; i <= kPaymentDates; ++i) {
            const QString entry = lease.text(L_A::BETALINGSDATO_ARRAY, i);
            if (entry.trimmed().isEmpty())
                continue;
            const DayMonth dm = storedDayMonth(entry);
            if (dm.day == 0 || dm.month == 0)
                continue;
            const qint32 date = rolledDate(s.year() + offset, dm.month, dm.day);
            // A term date on the agreement date itself does not count: a quarterly lease from 1
            // January gets 1 April.
            if (date > start) {
                lease.set(L_A::BETALING_FIRST, date);
                return;
            }
        }
    }
}

qint32 noticeEnd(qint32 noticeDate, int months)
{
    const QDate n = dateOfDayNumber(noticeDate);
    if (!n.isValid())
        return 0;
    // endOfTerm with 0 months would put a notice given on the 1st on the day before it.
    if (months <= 0)
        return dayBeforeFirstOf(n.year(), n.month() + 1);
    return endOfTerm(noticeDate, 0, months);
}

QString noticeQuestion(qint32 proposedEnd)
{
    return QStringLiteral("Skal sluttdato justeres til: %1 og skal avtalestatus endres til \"Oppsigelse\"?")
        .arg(dateOfDayNumber(proposedEnd).toString(QStringLiteral("dd.MM.yy")));
}

qint32 prolongedEnd(const Record& lease)
{
    const QDate end = dateOfDayNumber(qint32(lease.number(L_A::SLUTTDATO)));
    if (!end.isValid())
        return 0;
    // The extra month is there because the day before its 1st is wanted: an end in March with 3
    // months of notice gives month 7, hence 30 June.
    return dayBeforeFirstOf(end.year(), end.month() + int(lease.number(L_A::OPPSIGELSEFRIST)) + 1);
}

bool prolongingShown(const Record& lease, qint32 today)
{
    const qint64 end = lease.number(L_A::SLUTTDATO);
    return lease.number(L_A::OPPSAGT_DATO) == 0 && end != 0 &&
           end - lease.number(L_A::OPPSIGELSEFRIST) * 30 < today;
}

int instalmentsPerYear(const Record& lease)
{
    if (paysMonthly(lease))
        return 12;
    int count = 0;
    // Counting stops at the first gap: with places 1, 2 and 4 filled this gives 2, where
    // filledPaymentsPerYear gives 3.
    while (count < kPaymentDates && termDateFilled(lease, count + 1))
        ++count;
    return count;
}

int filledPaymentsPerYear(const Record& lease)
{
    if (paysMonthly(lease))
        return 12;
    int count = 0;
    for (int i = 1; i <= kPaymentDates; ++i)
        if (termDateFilled(lease, i))
            ++count;
    return count;
}

std::optional<qint64> rentPerPayment(const Record& lease)
{
    const int payments = filledPaymentsPerYear(lease);
    // Leaving here keeps the division below from dividing by zero.
    if (payments == 0)
        return std::nullopt;
    return leaseYearlyRent(lease) / payments; // whole kroner toward zero
}

void closeUpPaymentDates(Record& lease)
{
    // The entries are gathered before any is written, since writing moves them into places that
    // may still hold others. They are kept untrimmed, just as stored.
    QStringList filled;
    for (int i = 1; i <= kPaymentDates; ++i) {
        const QString entry = lease.text(L_A::BETALINGSDATO_ARRAY, i);
        if (!entry.trimmed().isEmpty())
            filled << entry;
    }
    for (int i = 1; i <= kPaymentDates; ++i)
        lease.set(L_A::BETALINGSDATO_ARRAY, i <= filled.size() ? filled[i - 1] : QString(), i);
}

} // namespace eira::lease
