#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

namespace eira::data {
class DataLayer;
class Record;
} // namespace eira::data

namespace eira::property {

// The year whose log the user works in: the year chosen, or the year of today when none is (a fresh
// workstation, a year emptied), so that an entry is never stored without a year the list can find it by.
QString logYear(const QString& chosen, const QDate& today);

// The time of day as the log stores it: hundredths of a second after midnight plus one.
qint32 clockNow();

// The name of a user as the log windows show it: the trimmed first name, a
// blank and the last name of the user's `Medarbeidere` record; blank when
// there is none. The record buffer of `Medarbeidere` is left as it was.
QString logUserName(data::DataLayer& layer, const QString& ident);

// The entry a "Svar" answers, by its key.
struct AnsweredEntry {
    QString year;
    qint64 number = 0; // LOG:LOG_NR
};

// A new entry that answers another: it starts as a copy of the answered entry
// (its links, event, deadline, comment and every other field) that refers to
// it, needs action, is dated now and belongs to the user. Only the answered
// entry's handled-in reference is not carried over.
void primeAnswer(data::Record& fresh, const data::Record& answered, const QString& ident, qint32 today,
                 qint32 time);

enum class MarkOutcome { Marked, Missing, Declined, Failed };

// Marks the answered entry as handled by the answer once the answer is
// stored: it needs action and is handled in the answer. Its handled date is
// left as it is: the entry stays due until "Behandlet" dates it. The day given
// only words the question. An
// entry already marked as handled elsewhere is marked again only when the
// user agrees. The entry is written directly (no registration stamp); a
// failed write is reported by the file manager. The record buffer of `Log`
// is left as it was.
MarkOutcome markAnswered(data::DataLayer& layer, const AnsweredEntry& answered, const data::Record& answer,
                         qint32 today);

// "Behandlet": an entry without a handled date gets the day given, written
// directly (no registration stamp); a failed write is reported. False when
// nothing was written (already handled, gone, or the write failed). The record
// buffer of `Log` is left as it was.
bool markHandled(data::DataLayer& layer, const data::Record& entry, qint32 today);

} // namespace eira::property
