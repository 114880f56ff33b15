#pragma once

#include "platform/core/Decimal.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace eira::lease {
struct LeaseTerms;
}

namespace eira::reports {

// The part of a report year a lease counts for in the cost reports: the days
// it runs (day numbers) and the share of the year those months make.
struct ReportPeriod {
    qint32 from = 0;
    qint32 to = 0;
    platform::Decimal share; // Andel_av_aar(from, to, year): twelfths, two places, never below 0
};

// With `wholeYear` a lease counts from 1 January to 31 December of `year`,
// unless it has been ended ("Avsluttet") or given notice ("Oppsigelse"): then
// it ends at its end date. Otherwise it runs from its lease date to its end
// date. A lease without an end date runs to 31 December of the year either
// way, so that a running lease gets the months it runs rather than none.
ReportPeriod reportPeriod(const lease::LeaseTerms& lease, QStringView year, bool wholeYear);

// Where the workstation keeps the whole-year flag ([Local] "Hele_aaret"): one flag for both cost reports,
// so that either offers what the other was last run with.
QString wholeYearSection();
QString wholeYearKey();
// The kept flag; anything but a small whole number other than 0 reads as not set, as a blank does.
bool keptWholeYear(const QString& ini);

} // namespace eira::reports
