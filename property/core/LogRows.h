#pragma once

#include <QStringList>
#include <QtGlobal>

#include <optional>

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

// The icons of the log lists, numbered from 1 as the lists' icon hooks give them.
inline const QStringList kLogIcons = {QStringLiteral("~CHECK.ICO"), QStringLiteral("~Utropstegn.ico"),
                                      QStringLiteral("~Vedlegg.ico"), QStringLiteral("~Vedlegg2.ico")};

// What a log row looks like: the background of every column (0xRRGGBB, none
// for the default; the text and the highlighted row keep theirs) and the icons
// of the date and deadline columns (numbers of kLogIcons, 0 for none).
struct LogRowLook {
    LogDeadline deadline = LogDeadline::Normal;
    std::optional<quint32> background;
    int dateIcon = 0;
    int deadlineIcon = 0;

    friend bool operator==(const LogRowLook&, const LogRowLook&) = default;
};

inline constexpr quint32 kOverdueBackground = 0xFF0000; // red
inline constexpr quint32 kDueSoonBackground = 0xFFFF00; // yellow

// The look of a row of the case-log list and of the log tabs of the
// properties and buildings lists: coloured by its deadline, the attachment
// count (Antall_vedlegg: 0, 1 or 2) on the date, a check on the deadline when
// handled, else an exclamation mark when it has a deadline.
LogRowLook logRowLook(const data::Record& log, int attachments, qint32 today, qint32 warningDays);

// The look of a row of the case-log selection: the handled date plays no
// part, so a handled entry past its deadline stays red; no icons.
LogRowLook selectLogRowLook(const data::Record& log, qint32 today, qint32 warningDays);

} // namespace eira::property
