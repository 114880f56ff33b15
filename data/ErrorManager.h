#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace eira::data {

class DataLayer;

enum class FileError {
    DuplicateKey,
    ChangedByOther,
    ChangedUnedited,   // a write of a record left as read, of a row another station changed since: refused
    ChangedNotDeleted, // a delete of a row another station changed since it was read: refused
    DeletedByOther,    // a change of a row another station deleted: refused
    DeletedSinceRead, // a row opened, or deleted, that another station deleted: nothing of the user's is lost
    StoredByOther,    // a new row given up after another station stored into it: kept
    DamagedRow,       // a row whose version in the file is no whole number (written by hand): never written
    ParentDeleted,    // a record under a row another station deleted: refused
    RestrictedDelete,
    OpenFailed,
    ReadOnly,
    AutoNumberFailed,
    InsertFailed,
    ReadFailed,
    UpdateFailed,
    DeleteFailed,
    TransactionFailed,
    ConfirmDelete,
};

// How a message names a table: by its label, so that the user knows which
// register is meant, and by its file's full name; and the procedure whose window read or wrote it (none:
// the one registered last).
struct TableName {
    QString label;
    QString file;
    QString procedure = {};
};

// A register as its windows name it (a lease object, not "Leieavtale_bygning"), by its table's label.
QString registerName(const QString& label);

// One failure of a file operation, as the error manager tells it.
struct FileProblem {
    FileError kind = FileError::UpdateFailed;
    QString subject;   // what it concerns: a key's description, a related table's file, a directory
    QString reason;    // why, in words the user can act on
    QString technical; // the storage engine's own words, for the message's details
    int code = 0;      // the storage engine's failure code, when it gave one
    // A window of this program (of any context) has written the row since it was read too: the text then
    // names no station, as what it says must be true whichever did it.
    bool writtenHere = false;

    // Why it failed, as the words after the colon of a run's message ("… kunne ikke lagres: …"): never
    // empty. A problem with a cause of its own (another station's change, a duplicate key, a damaged row)
    // says it, the given reason added; any other gives its reason, else the engine's words, else what its
    // message says first.
    QString why() const;
};

// The one place where file errors become messages. A message names the
// procedure whose window read or wrote (TableName::procedure) and the table by its label and
// its file's full name.
class ErrorManager {
public:
    static ErrorManager& instance();

    // Windows register their procedure name, with the data layer of their context, when they open and
    // remove it when they close.
    void registerProcedure(const QString& name, const DataLayer* context = nullptr);
    void unregisterProcedure(const QString& name, const DataLayer* context = nullptr);
    // The procedure a message of a context names: the one its windows registered last, which is the one
    // the user acts in, as a window a list calls holds up the list; for a context without a window of its
    // own, the one registered last of all.
    QString procedure(const DataLayer* context = nullptr) const;

    // Shows the message with an OK button; not while a box with the same text is still open. A file
    // another station holds (busy, locked) is told once in a step of the user's: the lists, tabs, sums and
    // pictures one click reads meet the same station, each in a register of its own, and a box for each
    // would say the same thing over again. The step ends with the user's next key or click, other than in
    // the box that tells it.
    void report(const FileProblem& problem, const TableName& table);
    // Ends the step as the user's next key or click does: what it meets is told again. For a caller
    // whose steps come without keys or clicks (a test taking its cases as steps of their own).
    void newStep();
    // Whether a box of the error manager's own is open now.
    bool telling() const { return !open_.isEmpty() || asking_ > 0; }
    // Shows the message as a question; true when the user answers yes.
    bool ask(const FileProblem& problem, const TableName& table);

    // The same, for a file known by its name alone; `subject` is the reason
    // where the message has no subject of its own.
    void report(FileError error, const QString& file, const QString& subject = {});
    bool ask(FileError error, const QString& file, const QString& subject = {});

    // The first words of the message of a problem, for a window that says it in a line of its own.
    static QString headline(const FileProblem& problem);
    // What a failure code of the storage engine means for the user.
    static QString reason(int sqliteCode);
    // Whether trying again can end otherwise: a busy or full file can, a
    // read-only, refused or damaged one cannot.
    static bool mayPassOff(int sqliteCode);
    // Whether the failure is another station holding the file.
    static bool heldByOther(int sqliteCode);

private:
    struct Message {
        QString text;
        QString details;
    };
    Message compose(const FileProblem& problem, const TableName& table, bool asking) const;
    struct Registered {
        QString name;
        const DataLayer* context;
    };
    QList<Registered> procedures_;
    // The texts of the boxes report() has open, the innermost last.
    QStringList open_;
    // How many questions ask() has open.
    int asking_ = 0;
    // Told in this step that another station holds a file; and what watches for the next step meanwhile.
    bool heldTold_ = false;
    QPointer<QObject> stepWatch_;
};

} // namespace eira::data
