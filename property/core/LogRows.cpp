#include "property/core/LogRows.h"

#include "data/Fields.h"
#include "data/Record.h"

namespace eira::property {

LogDeadline logDeadline(qint32 deadline, qint32 handled, qint32 today, qint32 warningDays)
{
    if (handled != 0 || deadline == 0)
        return LogDeadline::Normal;
    if (today > deadline)
        return LogDeadline::Overdue;
    if (today > deadline - warningDays)
        return LogDeadline::DueSoon;
    return LogDeadline::Normal;
}

namespace {

std::optional<quint32> backgroundOf(LogDeadline state)
{
    switch (state) {
    case LogDeadline::Overdue:
        return kOverdueBackground;
    case LogDeadline::DueSoon:
        return kDueSoonBackground;
    case LogDeadline::Normal:
        break;
    }
    return std::nullopt;
}

} // namespace

LogRowLook logRowLook(const data::Record& log, int attachments, qint32 today, qint32 warningDays)
{
    const auto deadline = qint32(log.number(LOG::FRIST_HANDLING));
    const auto handled = qint32(log.number(LOG::BEHANDLET_DATO));
    LogRowLook look;
    look.deadline = logDeadline(deadline, handled, today, warningDays);
    look.background = backgroundOf(look.deadline);
    look.dateIcon = attachments >= 2 ? 4 : attachments == 1 ? 3 : 0;
    look.deadlineIcon = handled != 0 ? 1 : deadline != 0 ? 2 : 0;
    return look;
}

LogRowLook selectLogRowLook(const data::Record& log, qint32 today, qint32 warningDays)
{
    LogRowLook look;
    look.deadline = logDeadline(qint32(log.number(LOG::FRIST_HANDLING)), 0, today, warningDays);
    look.background = backgroundOf(look.deadline);
    return look;
}

} // namespace eira::property
