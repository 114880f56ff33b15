#pragma once

#include <QtGlobal>

namespace eira::property {

// How a case-log entry stands against its deadline (`LOG:FRIST_HANDLING`),
// as lists colour it: overdue (red) once today is past the deadline, due
// soon (yellow) once today is within the dataset's warning period
// (`DAT:VARSELFRIST`) of it; an entry that has been handled, or has no
// deadline, is neither. Dates are day numbers, 0 = none.
enum class LogDeadline { Normal, DueSoon, Overdue };
LogDeadline logDeadline(qint32 handled, qint32 deadline, qint32 today, int warningDays);

// The icons of a log row, counted from 1 as the lists number them: 1 a check
// (handled), 2 an exclamation mark (a deadline), 3 and 4 one and two or more
// attachments; 0 none.
int logDeadlineIcon(qint32 handled, qint32 deadline);
int logAttachmentIcon(int attachments);

} // namespace eira::property
