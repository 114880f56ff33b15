#include "data/ErrorManager.h"

#include "data/sqlite/Connection.h"

#include "platform/core/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QHash>

#include <sqlite3.h>

namespace eira::data {

namespace {

const QString title = QStringLiteral("Filfeil");

struct Wording {
    QString head;
    QString question;
    // The cause the problem itself is, as the words after the colon of another text (a run's "… kunne ikke
    // lagres: …"); none for a failure whose cause is the engine's (a full disk, a busy file).
    QString because = {};
};

Wording wording(FileError error, const QString& subject, bool writtenHere)
{
    // Where a window of this program may have done it, the text is the same but for the station.
    const QString where = writtenHere ? QString() : QStringLiteral(" på en annen stasjon");
    const QString changed = QStringLiteral("posten er endret%1 etter at den ble lest").arg(where);
    const QString deleted = QStringLiteral("posten er slettet%1 etter at den ble lest").arg(where);
    switch (error) {
    case FileError::DuplicateKey:
        return {subject.isEmpty() ? QStringLiteral("Det finnes allerede en post med samme nøkkel!")
                                  : QStringLiteral("Det finnes allerede en post med samme %1!").arg(subject),
                {},
                subject.isEmpty() ? QStringLiteral("det finnes allerede en post med samme nøkkel")
                                  : QStringLiteral("det finnes allerede en post med samme %1").arg(subject)};
    case FileError::ChangedByOther:
        return {QStringLiteral("Posten er endret eller slettet%1 etter at du leste den!|"
                               "Endringene dine er ikke lagret, og posten er lest inn på nytt.")
                    .arg(where),
                {},
                changed};
    case FileError::ChangedUnedited:
        // Nothing was changed: no word of changes that are not stored.
        return {QStringLiteral("Posten er endret%1 etter at du leste den!|"
                               "Den er lest inn på nytt og vises slik den er lagret nå.")
                    .arg(where),
                {},
                changed};
    case FileError::ChangedNotDeleted:
        return {QStringLiteral("Posten er endret%1 etter at du leste den!|"
                               "Den er ikke slettet, og posten er lest inn på nytt.")
                    .arg(where),
                {},
                changed};
    case FileError::DeletedByOther:
        // Never "read again": there is nothing to read, and the change has nowhere to go.
        return {QStringLiteral("Posten er slettet%1 etter at du leste den!|"
                               "Endringene dine kan ikke lagres.")
                    .arg(where),
                {},
                deleted};
    case FileError::DeletedSinceRead:
        // Nothing was changed: no word of changes that cannot be stored.
        return {QStringLiteral("Posten er slettet%1 etter at du leste den!").arg(where), {}, deleted};
    case FileError::StoredByOther:
        return {writtenHere
                    ? QStringLiteral("Den nye posten er lagret mens du hadde den åpen!|"
                                     "Den er beholdt slik den ble lagret, og ingenting er slettet.")
                    : QStringLiteral("Den nye posten er lagret på en annen stasjon mens du hadde den åpen!|"
                                     "Den er beholdt slik den ble lagret der, og ingenting er slettet."),
                {},
                QStringLiteral("den nye posten er lagret%1 mens den var åpen").arg(where)};
    case FileError::DamagedRow:
        return {QStringLiteral("Posten er skadet i fila og kan ikke lagres!"),
                {},
                QStringLiteral("posten er skadet i fila")};
    case FileError::ParentDeleted:
        return {QStringLiteral("%1, som posten hører til, er slettet%2!|"
                               "Posten er ikke lagret.")
                    .arg(subject, where),
                {},
                QStringLiteral("%1, som posten hører til, er slettet%2").arg(subject, where)};
    case FileError::RestrictedDelete:
        return {QStringLiteral("Posten kan ikke slettes så lenge poster i %1 viser til den!")
                    .arg(QDir::toNativeSeparators(subject)),
                {},
                QStringLiteral("poster i %1 viser til den").arg(QDir::toNativeSeparators(subject))};
    case FileError::OpenFailed:
        return {QStringLiteral("Kan ikke åpne registeret!"), {}};
    case FileError::ReadOnly:
        return {
            QStringLiteral("Har ikke skrivetilgang til katalogen %1!|"
                           "Registrene i den kan leses, men ikke endres.")
                .arg(QDir::toNativeSeparators(subject)),
            {},
            QStringLiteral("har ikke skrivetilgang til katalogen %1").arg(QDir::toNativeSeparators(subject))};
    case FileError::AutoNumberFailed:
        return {QStringLiteral("Automatisk nummerering feilet for %1!").arg(subject),
                QStringLiteral("Prøve igjen?")};
    case FileError::InsertFailed:
        return {QStringLiteral("Kan ikke legge til posten!"), {}};
    case FileError::ReadFailed:
        return {QStringLiteral("Kan ikke lese fra registeret!"), {}};
    case FileError::UpdateFailed:
        return {QStringLiteral("Kan ikke lagre endringene i posten!|Registeret er som før endringen."), {}};
    case FileError::DeleteFailed:
        return {QStringLiteral("Kan ikke slette posten!"), QStringLiteral("Prøve igjen?")};
    case FileError::TransactionFailed:
        return {QStringLiteral("Kan ikke starte endringen!"), {}};
    case FileError::ConfirmDelete:
        return {{}, QStringLiteral("Er du sikker på at du vil slette den merkede posten?")};
    }
    return {subject, {}};
}

bool hasSubject(FileError error)
{
    return error == FileError::DuplicateKey || error == FileError::RestrictedDelete ||
           error == FileError::ParentDeleted || error == FileError::ReadOnly ||
           error == FileError::AutoNumberFailed;
}

FileProblem problemOf(FileError error, const QString& subject)
{
    return hasSubject(error) ? FileProblem{error, subject, {}, {}} : FileProblem{error, {}, subject, {}};
}

// Whether the failure is a damaged file (or one that is no data file): every register of it is refused alike.
bool damaged(int sqliteCode)
{
    const int primary = sqliteCode & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The files told damaged in this step of the user's: the lists of one window that read the same file tell
// it once.
QStringList& damagedTold()
{
    static QStringList files;
    return files;
}

// Watches the program's events while a held file has been told, for the key or click that begins the user's
// next step. Installed only then, so that no event pays for it otherwise.
class StepWatch : public QObject {
public:
    explicit StepWatch(ErrorManager& errors) : QObject(QCoreApplication::instance()), errors_(errors) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        // A shortcut runs without a key press reaching any widget.
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The key or click that answers the box telling it is still the same step.
            if (!errors_.telling())
                errors_.newStep();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    ErrorManager& errors_;
};

} // namespace

QString registerName(const QString& label)
{
    // Those whose windows name them otherwise than their tables' labels do.
    static const QHash<QString, QString> names{
        {QStringLiteral("Leieavtale_bygning"), QStringLiteral("Leieobjekt")},
        {QStringLiteral("Leieavtale_rom"), QStringLiteral("Leieavtale rom")},
        {QStringLiteral("Lever"), QStringLiteral("Leverandør")},
        {QStringLiteral("Leietakere"), QStringLiteral("Leietaker")},
        {QStringLiteral("Medarbeidere"), QStringLiteral("Medarbeider")},
        {QStringLiteral("Saksbehandlere"), QStringLiteral("Saksbehandler")},
        {QStringLiteral("Serviceavtaler"), QStringLiteral("Serviceavtale")},
        {QStringLiteral("Bygning_FDV_objekt"), QStringLiteral("FDV-objekt, bygning")},
        {QStringLiteral("FDV_objekt"), QStringLiteral("FDV-objekt")},
        {QStringLiteral("Bygning_del"), QStringLiteral("Bygning (del)")},
        {QStringLiteral("Paalegg"), QStringLiteral("Pålegg")},
        {QStringLiteral("Paaleggtype"), QStringLiteral("Påleggstype")},
        {QStringLiteral("I_Type"), QStringLiteral("Indekstype")},
        {QStringLiteral("Budsjett_aar"), QStringLiteral("Budsjettår")},
        {QStringLiteral("Log"), QStringLiteral("Logg")},
        {QStringLiteral("Tegninger"), QStringLiteral("Tegning")},
        {QStringLiteral("Dokumenter"), QStringLiteral("Dokument")},
    };
    return names.value(label, label);
}

QString FileProblem::why() const
{
    const Wording words = wording(kind, subject, writtenHere);
    if (!words.because.isEmpty())
        return reason.isEmpty() ? words.because : QStringLiteral("%1 (%2)").arg(words.because, reason);
    if (!reason.isEmpty())
        return reason;
    if (!technical.isEmpty())
        return technical;
    // The first words of its message, as a clause: "Kan ikke legge til posten!" → "kan ikke legge til
    // posten".
    QString head = words.head.section(QLatin1Char('|'), 0, 0);
    while (head.endsWith(QLatin1Char('!')) || head.endsWith(QLatin1Char('.')))
        head.chop(1);
    if (!head.isEmpty())
        head[0] = head[0].toLower();
    return head;
}

QString ErrorManager::headline(const FileProblem& problem)
{
    return wording(problem.kind, problem.subject, problem.writtenHere).head.section(QLatin1Char('|'), 0, 0);
}

ErrorManager& ErrorManager::instance()
{
    static ErrorManager manager;
    return manager;
}

void ErrorManager::registerProcedure(const QString& name, const DataLayer* context)
{
    procedures_.append({name, context});
}

void ErrorManager::unregisterProcedure(const QString& name, const DataLayer* context)
{
    for (qsizetype at = procedures_.size() - 1; at >= 0; --at)
        if (procedures_[at].name == name && procedures_[at].context == context) {
            procedures_.removeAt(at);
            return;
        }
}

QString ErrorManager::procedure(const DataLayer* context) const
{
    if (context)
        for (qsizetype at = procedures_.size() - 1; at >= 0; --at)
            if (procedures_[at].context == context)
                return procedures_[at].name;
    return procedures_.isEmpty() ? QString() : procedures_.last().name;
}

QString ErrorManager::reason(int sqliteCode)
{
    if (sqliteCode == SQLITE_READONLY_ROLLBACK)
        return QStringLiteral(
            "en stasjon som skrev til fila, ble avbrutt midt i en endring. Fila må gjenopprettes: "
            "åpne datasettet én gang fra en stasjon som har skrivetilgang til katalogen");
    switch (sqliteCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("fila er i bruk på en annen stasjon. Prøv igjen om litt");
    case SQLITE_READONLY:
        return QStringLiteral("fila er skrivebeskyttet");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("du har ikke tilgang til fila");
    case SQLITE_FULL:
        return QStringLiteral("disken er full");
    case SQLITE_IOERR:
        return QStringLiteral("fila kan ikke leses eller skrives (feil på disken eller nettverket)");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("fila er skadet eller er ikke en datafil for Eiravolding");
    case SQLITE_CANTOPEN:
        return QStringLiteral("fila kan ikke åpnes");
    case SQLITE_NOMEM:
        return QStringLiteral("maskinen har ikke nok minne");
    default:
        return QStringLiteral("feil i datafila");
    }
}

bool ErrorManager::heldByOther(int sqliteCode)
{
    const int primary = sqliteCode & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

void ErrorManager::newStep()
{
    heldTold_ = false;
    damagedTold().clear();
    sqlite::Connection::setHeldToldThisStep(false);
    if (stepWatch_)
        QCoreApplication::instance()->removeEventFilter(stepWatch_);
}

bool ErrorManager::mayPassOff(int sqliteCode)
{
    if (sqliteCode == SQLITE_READONLY_ROLLBACK)
        return false;
    switch (sqliteCode & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
        return false;
    default:
        return true;
    }
}

ErrorManager::Message ErrorManager::compose(const FileProblem& problem, const TableName& table,
                                            bool asking) const
{
    const Wording words = wording(problem.kind, problem.subject, problem.writtenHere);
    QStringList lines;
    if (!words.head.isEmpty())
        lines << words.head;
    if (!problem.reason.isEmpty())
        lines << QStringLiteral("Årsak: ") + problem.reason;
    QStringList names;
    if (!table.label.isEmpty())
        names << QStringLiteral("Register: ") + table.label;
    if (!table.file.isEmpty())
        names << QStringLiteral("Fil: ") + QDir::toNativeSeparators(table.file);
    if (const QString name = table.procedure.isEmpty() ? procedure() : table.procedure; !name.isEmpty())
        names << QStringLiteral("Prosedyre: ") + name;
    if (!names.isEmpty()) {
        if (!lines.isEmpty())
            lines << QString();
        lines << names;
    }
    if (asking && !words.question.isEmpty()) {
        if (!lines.isEmpty())
            lines << QString();
        lines << words.question;
    }
    return {lines.join(QLatin1Char('|')), problem.technical};
}

void ErrorManager::report(const FileProblem& problem, const TableName& table)
{
    const bool held = heldByOther(problem.code);
    if (held && heldTold_)
        return;
    // The lists of one window that read the same damaged file tell it once, whichever register each shows.
    const bool damagedFile = damaged(problem.code) && !table.file.isEmpty();
    if (damagedFile && damagedTold().contains(table.file))
        return;
    const Message message = compose(problem, table, false);
    // A read run inside the open box's event loop (a timer, a repaint) that meets the same failure would
    // stack a second box saying the same: the one open tells it.
    if (open_.contains(message.text))
        return;
    // Without an event loop there are no steps to tell apart: each is told.
    if (held && QCoreApplication::instance()) {
        heldTold_ = true;
        sqlite::Connection::setHeldToldThisStep(true);
        if (!stepWatch_)
            stepWatch_ = new StepWatch(*this);
        QCoreApplication::instance()->installEventFilter(stepWatch_);
    }
    if (damagedFile && QCoreApplication::instance()) {
        damagedTold().append(table.file);
        if (!stepWatch_)
            stepWatch_ = new StepWatch(*this);
        QCoreApplication::instance()->installEventFilter(stepWatch_);
    }
    open_.append(message.text);
    platform::messages().show(platform::MessageRequest{
        message.text, title, platform::MessageIcon::Exclamation, platform::Buttons::Ok, 1, message.details});
    open_.removeAt(open_.lastIndexOf(message.text));
}

bool ErrorManager::ask(const FileProblem& problem, const TableName& table)
{
    const Message message = compose(problem, table, true);
    const bool confirm = problem.kind == FileError::ConfirmDelete;
    // A retry of a number that could not be drawn is asked for, never repeated by a key held down.
    const bool retry = problem.kind == FileError::AutoNumberFailed;
    ++asking_;
    const int answer = platform::messages().show(platform::MessageRequest{
        message.text, confirm ? QStringLiteral("Bekreft sletting") : title, platform::MessageIcon::Question,
        platform::Buttons::YesNo, confirm || retry ? 2 : 1, message.details});
    --asking_;
    return answer == 1;
}

void ErrorManager::report(FileError error, const QString& file, const QString& subject)
{
    report(problemOf(error, subject), TableName{{}, file});
}

bool ErrorManager::ask(FileError error, const QString& file, const QString& subject)
{
    return ask(problemOf(error, subject), TableName{{}, file});
}

} // namespace eira::data
