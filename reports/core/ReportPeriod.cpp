/*
 * Works out the days and the share of a report year that a lease counts for, and reads the stored
 * flag that chooses between the two ways of counting. reportPeriod reads no settings itself: its
 * caller passes the flag in.
 */
#include "reports/core/ReportPeriod.h"

#include "data/Record.h"
#include "lease/core/LeaseComputations.h"
#include "platform/core/DayNumber.h"
#include "platform/core/ProfileFile.h"

#include <QDate>

namespace eira::reports {

ReportPeriod reportPeriod(const lease::LeaseTerms& lease, QStringView year, bool wholeYear)
{
    const int y = year.trimmed().toInt();
    const qint32 yearEnd = y > 0 ? platform::dayNumber(QDate(y, 12, 31)) : 0;
    ReportPeriod p;
    if (wholeYear) {
        const QString status = data::Record::clipText(lease.status);
        const bool ended = status == QStringLiteral("Avsluttet") || status == QStringLiteral("Oppsigelse");
        p.from = y > 0 ? platform::dayNumber(QDate(y, 1, 1)) : 0;
        p.to = ended ? lease.endDate : yearEnd;
    } else {
        p.from = lease.startDate;
        p.to = lease.endDate;
    }
    // An ended lease with no end date lands here too. When the year is no positive number, yearEnd
    // is 0 as well and the end stays 0.
    if (p.to == 0)
        p.to = yearEnd;
    p.share = lease::Andel_av_aar(p.from, p.to, year);
    return p;
}

QString wholeYearSection()
{
    return QStringLiteral("Local");
}

QString wholeYearKey()
{
    return QStringLiteral("Hele_aaret");
}

bool keptWholeYear(const QString& ini)
{
    bool ok = false;
    const qint64 n =
        platform::ProfileFile::get(ini, wholeYearSection(), wholeYearKey()).trimmed().toLongLong(&ok);
    // "1" and "255" read as set; "0", "-1", "256" and text that is no number do not.
    return ok && n > 0 && n <= 255;
}

} // namespace eira::reports
