/*
 * Supplies the values and record changes behind answering and handling entries of the log. An
 * answer is built by primeAnswer() from the entry it answers; once the answer has its own year and
 * number, markAnswered() looks the answered entry up by key and writes the reference back.
 * markHandled() sets the handled date instead, so the two marks are independent. Both change a
 * found copy and store it through writeDirectly(), which borrows the buffer of `Log` for the
 * write.
 */
#include "property/core/CaseLog.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/Record.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"

#include <QDate>
#include <QTime>

#include <optional>
#include <utility>

namespace eira::property {

using data::Record;

QString logYear(const QString& chosen, const QDate& today)
{
    const QString year = chosen.trimmed();
    return year.isEmpty() ? QString::number(today.year()) : year;
}

qint32 clockNow()
{
    // Midnight gives 1 and the last hundredth of the day 8640000, so the result is never 0; one
    // second past midnight gives 101.
    return QTime::currentTime().msecsSinceStartOfDay() / 10 + 1;
}

QString logUserName(data::DataLayer& layer, const QString& ident)
{
    const std::optional<Record> user = layer.file(Tables::Medarbeidere).find(MED::MEDARBEIDERE_KEY, {ident});
    if (!user)
        return {};
    return user->text(MED::FORNAVN).trimmed() + QLatin1Char(' ') +
           Record::clipText(user->text(MED::ETTERNAVN));
}

void primeAnswer(Record& fresh, const Record& answered, const QString& ident, qint32 today, qint32 time)
{
    // The assignment below overwrites the whole record, so the position and version that belong to
    // the fresh one are kept aside; otherwise it would carry those of the answered entry.
    const qint64 position = fresh.position;
    const qint64 version = fresh.version;
    fresh = answered;
    fresh.position = position;
    fresh.version = version;
    fresh.set(LOG::SVAR_AAR, answered.value(LOG::AAR));
    fresh.set(LOG::SVAR_LOG_NR, answered.value(LOG::LOG_NR));
    fresh.set(LOG::BEHANDLET_AAR, QString());
    fresh.set(LOG::BEHANDLET_LOG_NR, 0);
    fresh.set(LOG::HANDLING, 1);
    fresh.set(LOG::DATO, today);
    fresh.set(LOG::TID, time);
    fresh.set(LOG::IDENT, ident);
}

namespace {

// Writes a changed entry without its relation manager, leaving the buffer as it was.
bool writeDirectly(data::FileManager& file, const Record& changed)
{
    // update() takes no record, so the changed one has to stand in the file's buffer during the
    // call.
    Record kept = std::exchange(file.record(), changed);
    const bool written = file.update() == data::Result::Ok;
    // Runs after a failed write too, since the result is already held in `written`.
    file.record() = std::move(kept);
    return written;
}

} // namespace

MarkOutcome markAnswered(data::DataLayer& layer, const AnsweredEntry& answered, const Record& answer,
                         qint32 today)
{
    data::FileManager& file = layer.file(Tables::Log);
    std::optional<Record> entry = file.find(LOG::LOG_KEY1, {answered.year, answered.number});
    if (!entry)
        return MarkOutcome::Missing;
    if (!Record::clipText(entry->text(LOG::BEHANDLET_AAR)).trimmed().isEmpty()) {
        const QString question = QStringLiteral("Dokumentet er allerede merket som besvart i log ") +
                                 entry->text(LOG::BEHANDLET_AAR) + QLatin1Char('-') +
                                 QString::number(entry->number(LOG::BEHANDLET_LOG_NR)).rightJustified(3) +
                                 QStringLiteral(".|Skal svar-referansene oppdateres til ") +
                                 platform::dateOfDayNumber(today).toString(QStringLiteral("dd.MM.yy")) +
                                 QLatin1Char('?');
        // Any reply but 1 ends here, before a field is set or written.
        if (platform::messages().ask(question, QStringLiteral("Advarsel!"),
                                     platform::MessageIcon::Exclamation, platform::Buttons::YesNo, 2) != 1)
            return MarkOutcome::Declined;
    }
    entry->set(LOG::HANDLING, 1);
    entry->set(LOG::BEHANDLET_AAR, answer.value(LOG::AAR));
    entry->set(LOG::BEHANDLET_LOG_NR, answer.value(LOG::LOG_NR));
    return writeDirectly(file, *entry) ? MarkOutcome::Marked : MarkOutcome::Failed;
}

bool markHandled(data::DataLayer& layer, const Record& entry, qint32 today)
{
    data::FileManager& file = layer.file(Tables::Log);
    std::optional<Record> stored =
        file.find(LOG::LOG_KEY1, {entry.value(LOG::AAR), entry.value(LOG::LOG_NR)});
    // An entry that has a date keeps it: a second call writes nothing.
    if (!stored || stored->number(LOG::BEHANDLET_DATO) != 0)
        return false;
    stored->set(LOG::BEHANDLET_DATO, today);
    return writeDirectly(file, *stored);
}

} // namespace eira::property
