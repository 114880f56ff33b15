/*
 * Turns a log record into the look of its list row. The deadline and handled dates are reduced to
 * a deadline state, the state gives the row colour, and the full list adds an attachment and a
 * deadline icon.
 */
#include "property/core/LogRows.h"

#include "data/Fields.h"
#include "data/Record.h"

namespace eira::property {

using platform::RowColour;

LogDeadline logDeadline(qint32 deadline, qint32 handled, qint32 today, qint32 warningDays)
{
    if (handled != 0 || deadline == 0)
        return LogDeadline::Normal;
    if (today > deadline)
        return LogDeadline::Overdue;
    // The deadline day itself is not overdue: with deadline 100 and 10 warning days, days 91 to
    // 100 give yellow and day 101 gives red.
    if (today > deadline - warningDays)
        return LogDeadline::DueSoon;
    return LogDeadline::Normal;
}

RowColour logDeadlineColour(LogDeadline state)
{
    switch (state) {
    case LogDeadline::Overdue:
        return RowColour::Red;
    case LogDeadline::DueSoon:
        return RowColour::Yellow;
    case LogDeadline::Normal:
        break;
    }
    return RowColour::Default;
}

int logAttachmentIcon(int attachments)
{
    if (attachments <= 0)
        return 0;
    return attachments == 1 ? 3 : 4;
}

int logDeadlineIcon(qint32 frist, qint32 behandlet)
{
    if (behandlet != 0)
        return 1;
    return frist != 0 ? 2 : 0;
}

platform::RowLook logRowLook(const data::Record& log, int attachments, qint32 today, qint32 warningDays)
{
    const auto deadline = qint32(log.number(LOG::FRIST_HANDLING));
    const auto handled = qint32(log.number(LOG::BEHANDLET_DATO));
    return {logDeadlineColour(logDeadline(deadline, handled, today, warningDays)),
            {logAttachmentIcon(attachments), logDeadlineIcon(deadline, handled)}};
}

platform::RowLook selectLogRowLook(const data::Record& log, qint32 today, qint32 warningDays)
{
    // The 0 stands for no handled date, so logDeadline() cannot leave early for a handled entry.
    return {logDeadlineColour(logDeadline(qint32(log.number(LOG::FRIST_HANDLING)), 0, today, warningDays)),
            {}};
}

} // namespace eira::property
