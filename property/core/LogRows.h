#pragma once

#include "platform/core/RowLook.h"

#include <QStringList>
#include <QtGlobal>

namespace eira::data {
class Record;
}

namespace eira::property {

// How near a case-log entry's deadline is: every list of log entries colours its rows by it.
enum class LogDeadline { Normal, DueSoon, Overdue };

// The deadline state of an entry on a day. Only an entry with a deadline and
// no handled date is due: overdue after its deadline, due soon within the
// dataset's warning period before it.
LogDeadline logDeadline(qint32 deadline, qint32 handled, qint32 today, qint32 warningDays);
// The colour of a deadline state: red overdue, yellow due soon.
platform::RowColour logDeadlineColour(LogDeadline state);

// The icons of the log lists, numbered from 1 as the lists' icon hooks give them.
inline const QStringList kLogIcons = {QStringLiteral("~CHECK.ICO"), QStringLiteral("~Utropstegn.ico"),
                                      QStringLiteral("~Vedlegg.ico"), QStringLiteral("~Vedlegg2.ico")};

// The icon of the date by the entry's number of attachments (3 for one, 4 for two or more).
int logAttachmentIcon(int attachments);
// The icon of the deadline: 1 handled, 2 with a deadline, else none.
int logDeadlineIcon(qint32 frist, qint32 behandlet);

// The look of a row of the case-log list and of the log tabs of the
// properties and buildings lists: coloured by its deadline, the attachment
// count (Antall_vedlegg: 0, 1 or 2) on the date (icon 0), a check on the
// deadline (icon 1) when handled, else an exclamation mark when it has a deadline.
platform::RowLook logRowLook(const data::Record& log, int attachments, qint32 today, qint32 warningDays);

// The look of a row of the case-log selection: the handled date plays no
// part, so a handled entry past its deadline stays red; no icons.
platform::RowLook selectLogRowLook(const data::Record& log, qint32 today, qint32 warningDays);

} // namespace eira::property
