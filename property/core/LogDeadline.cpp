/*
 * Weighs day numbers against each other to grade a log entry's deadline, and picks its icon
 * numbers, keeping no state.
 */
#include "property/core/LogDeadline.h"

namespace eira::property {

LogDeadline logDeadline(qint32 handled, qint32 deadline, qint32 today, int warningDays)
{
    if (handled != 0 || deadline == 0)
        return LogDeadline::Normal;
    if (today > deadline)
        return LogDeadline::Overdue;
    // With deadline 100 and 7 warning days, days 94 to 100 are due soon.
    if (today > deadline - warningDays)
        return LogDeadline::DueSoon;
    return LogDeadline::Normal;
}

int logDeadlineIcon(qint32 handled, qint32 deadline)
{
    if (handled != 0)
        return 1;
    return deadline != 0 ? 2 : 0;
}

int logAttachmentIcon(int attachments)
{
    if (attachments <= 0)
        return 0;
    return attachments == 1 ? 3 : 4;
}

} // namespace eira::property
