#pragma once

#include "platform/core/Decimal.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace eira::data {
class Record;
}

namespace eira::lease {

// What the lease-status test reads of a lease (`Leieavtale`).
struct LeaseTerms {
    qint64 number = 0;        // L_A:AVTALE_NR
    QString status;           // L_A:AVTALE_STATUS
    qint32 startDate = 0;     // L_A:AVTALEDATO
    qint32 endDate = 0;       // L_A:SLUTTDATO
    qint32 agreedEndDate = 0; // L_A:SLUTTDATO_AVTALE

    static LeaseTerms of(const data::Record& lease);
    // The end that counts: the end date, else the end of the agreed term (0 when neither is set).
    qint32 effectiveEnd() const { return endDate != 0 ? endDate : agreedEndDate; }
};

// Whether a lease passes a status filter ("Alle", "Aktive", "Tilbud", "Utløpt",
// "Avsluttet", or one status) at a date (day number, 0 = none) or in a year
// (text of 4, blank = none), so that every list and report counts a lease as
// active, offered or ended alike. A lease number other than 0 passes only
// that lease. `today` stands for the date when the test needs one and none is
// given (0: the real today).
bool Avtale_status_filter(const LeaseTerms& lease, qint32 date, QStringView filter, QStringView year = {},
                          qint64 avtaleNr = 0, qint32 today = 0);
bool Avtale_status_filter(const data::Record& lease, qint32 date, QStringView filter, QStringView year = {},
                          qint64 avtaleNr = 0, qint32 today = 0);

// An amount brought from the base index to a new index, `share` per cent of
// the change passed on, as a whole number that is never below the amount's
// whole part. The double operations keep the order in which rents have always
// been regulated, since the last krone depends on it.
double Beregn_regulering(int share, double newIndex, double baseIndex, double amount);

// The share of the year `year` that the months from `from` to `to` cover, in
// twelfths to two places (half away from zero). Only months count; an
// interval that ends in an earlier month than it starts (or has no end date)
// covers none of the year.
platform::Decimal Andel_av_aar(qint32 from, qint32 to, QStringView year);

} // namespace eira::lease
