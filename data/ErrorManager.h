#pragma once

#include <QString>
#include <QStringList>

namespace eira::data {

enum class FileError {
    DuplicateKey,
    ChangedByOther,
    RestrictedDelete,
    OpenFailed,
    ReadOnly,
    AutoNumberFailed,
    InsertFailed,
    UpdateFailed,
    DeleteFailed,
    TransactionFailed,
    ConfirmDelete,
};

// The one place where file errors become messages. A message names the
// procedure whose window is registered last and the file by its full name.
class ErrorManager {
public:
    static ErrorManager& instance();

    // Windows register their procedure name when they open and remove it when they close.
    void registerProcedure(const QString& name);
    void unregisterProcedure(const QString& name);
    QString procedure() const { return procedures_.isEmpty() ? QString() : procedures_.last(); }

    // Shows the message with an OK button.
    void report(FileError error, const QString& file, const QString& detail = {});
    // Shows the message as a question; true when the user answers yes.
    bool ask(FileError error, const QString& file, const QString& detail = {});

    static QString text(FileError error, const QString& detail);

private:
    QString compose(FileError error, const QString& file, const QString& detail) const;
    QStringList procedures_;
};

} // namespace eira::data
