#pragma once

#include "platform/core/DayNumber.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace eira::data {
class Record;
}

namespace eira::lease {

// The rules by which a lease's (`Leieavtale`) dates and payment terms follow
// from each other while it is edited. Each works on the record and the values
// handed to it and stores nothing; dates are day numbers, 0 = none, and
// every year is taken whole (four digits), never from its last two.

// The day before the first of `month` in `year`, months above 12 rolling into
// the following years (month 14 of a year is February of the next): the last
// day of the month before. 0 outside the range of dates.
qint32 dayBeforeFirstOf(int year, int month);

// The end of a term of `years` and `months` from `start`: from the 1st of a
// month the day before the same day that many years and months on, otherwise
// the end of the month that many years and months on. 0 for no start.
qint32 endOfTerm(qint32 start, int years, int months);

// What a new lease starts with (the shared settings of the dataset).
struct LeaseDefaults {
    quint8 capitalRegulatedShare = 0;   // Glo:Regulert_andel_kapital, per cent
    quint8 ownersFdvRegulatedShare = 0; // Glo:Regulert_andel_eiers_FDV, per cent
    QString indexType;                  // Glo:Indeks_type
    QString templateName;               // Glo:Mal_navn
    quint8 noticeMonths = 0;            // Glo:Oppsigelsefrist
};

// A new lease, not a copy: it starts on the first day of the month after
// `today` for five years, pays quarterly, is regulated on 1 January, is an
// offer of letting, and has its dates followed up from its start.
void primeNewLease(data::Record& lease, const LeaseDefaults& defaults, qint32 today);

// The status "Løpende" while the lease has not begun (no agreement date, or
// one after today): the question of the date follow-up and of OK.
bool runningBeforeStart(const data::Record& lease, qint32 today);
// The status "Løpende" while the lease has ended (no end date, or one before today).
bool runningAfterEnd(const data::Record& lease, qint32 today);

// The date follow-up once the agreement date is set: the first payment on
// that date, the end of the term, the notice period and the first regulation.
void followUpAgreementDate(data::Record& lease, quint8 oppsigelsefrist);
// A changed term: the end of the term (both end dates) and the notice period.
// A term of 0 years and 0 months from the 1st leaves the end dates as they
// are: it would put them on the day before the start. From another day it
// ends with the start's month.
void applyTerm(data::Record& lease, quint8 oppsigelsefrist);

// The first regulation: the regulation day and month in the year after the
// agreement year, or two years after when that lies less than 365 days after
// the agreement date. A blank or unreadable regulation day, or no agreement
// date, leaves it as it is.
void setFirstRegulation(data::Record& lease);

using platform::DayMonth;
using platform::dayMonthText;
using platform::readDayMonth;

// A monthly payment day as stored: two digits with a leading zero, blank
// for 0 or anything that is no day of a month; none when it is a number
// above 31.
std::optional<QString> monthlyPaymentDay(QStringView typed);

// After "Betalingsdato:" is changed: with a monthly day the six payment dates
// are cleared and the first payment falls on that day in the month after the
// agreement date (a day beyond that month's end runs on into the next);
// without one, the first entry of the list (in the list's order, this year
// and then the next) that falls after the agreement date. Nothing found,
// or no agreement date, leaves the first payment as it is.
void firstPaymentFromPaymentDays(data::Record& lease);

// The end date proposed for a notice given on `noticeDate` with a notice
// period of `months`: from the 1st, the day before that day `months` months
// on, else the end of the month `months` months on; a period of 0 gives the
// end of the notice month, never a day before the notice.
qint32 noticeEnd(qint32 noticeDate, int months);
// The question of a notice, naming the proposed end date.
QString noticeQuestion(qint32 proposedEnd);

// The end date moved on by the notice period: the end of the month that many
// months after the month of the current end date.
qint32 prolongedEnd(const data::Record& lease);
// Whether the prolonging button shows: no notice given, an end date, and the
// notice deadline (the end date less 30 days a month of notice) passed.
bool prolongingShown(const data::Record& lease, qint32 today);

// How often a lease pays a year. Each rule below gives 12 for a monthly payment day (L_A:BETALINGSDATO
// filled); they differ in how they count the six term dates (L_A:BETALINGSDATO_ARRAY), and each caller
// keeps its own:
// - the instalments that the rent generation writes, the invoices divide by and the lease document
//   lists: the filled term dates before the first blank one;
int instalmentsPerYear(const data::Record& lease);
// - the payments that the lease form's rent per payment divides by: every filled term date, wherever
//   it stands.
int filledPaymentsPerYear(const data::Record& lease);

// The rent per payment (leaseYearlyRent over filledPaymentsPerYear) in whole kroner, the fraction
// dropped; none without payments.
std::optional<qint64> rentPerPayment(const data::Record& lease);

// Closes up the six payment dates before a save: the filled entries in their
// order first, the blanks after them, so that every count of payments agrees.
void closeUpPaymentDates(data::Record& lease);

} // namespace eira::lease
