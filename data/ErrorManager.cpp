#include "data/ErrorManager.h"

#include "platform/core/MessageBox.h"

namespace eira::data {

ErrorManager& ErrorManager::instance()
{
    static ErrorManager manager;
    return manager;
}

void ErrorManager::registerProcedure(const QString& name)
{
    procedures_.append(name);
}

void ErrorManager::unregisterProcedure(const QString& name)
{
    const qsizetype at = procedures_.lastIndexOf(name);
    if (at >= 0)
        procedures_.removeAt(at);
}

QString ErrorManager::text(FileError error, const QString& detail)
{
    switch (error) {
    case FileError::DuplicateKey:
        return QStringLiteral("This record would duplicate another on the key: %1.").arg(detail);
    case FileError::ChangedByOther:
        return QStringLiteral("This record was changed or deleted by another station since it was read.|"
                              "Your changes were not saved; the record has been read again.");
    case FileError::RestrictedDelete:
        return QStringLiteral("This record cannot be deleted while records in %1 refer to it.").arg(detail);
    case FileError::OpenFailed:
        return QStringLiteral("The file could not be opened: %1").arg(detail);
    case FileError::ReadOnly:
        return QStringLiteral("Write access to the file could not be had (%1).|The file is opened for reading only.")
            .arg(detail);
    case FileError::AutoNumberFailed:
        return QStringLiteral("Automatic numbering failed for the key: %1.|Try again?").arg(detail);
    case FileError::InsertFailed:
        return QStringLiteral("The record could not be added: %1").arg(detail);
    case FileError::UpdateFailed:
        return QStringLiteral("The record could not be changed: %1").arg(detail);
    case FileError::DeleteFailed:
        return QStringLiteral("The record could not be deleted: %1|Try again?").arg(detail);
    case FileError::TransactionFailed:
        return QStringLiteral("The change could not be started, the file is in use by another station: %1")
            .arg(detail);
    case FileError::ConfirmDelete:
        return QStringLiteral("Are you sure you want to delete the highlighted record?");
    }
    return detail;
}

QString ErrorManager::compose(FileError error, const QString& file, const QString& detail) const
{
    QString message = text(error, detail);
    if (!file.isEmpty())
        message += QStringLiteral("||File: ") + file;
    if (!procedure().isEmpty())
        message += QStringLiteral("|Procedure: ") + procedure();
    return message;
}

void ErrorManager::report(FileError error, const QString& file, const QString& detail)
{
    platform::messages().ask(compose(error, file, detail), QStringLiteral("File Error"),
                             platform::MessageIcon::Exclamation);
}

bool ErrorManager::ask(FileError error, const QString& file, const QString& detail)
{
    const QString title = error == FileError::ConfirmDelete ? QStringLiteral("Confirm Delete")
                                                            : QStringLiteral("File Error");
    return platform::messages().ask(compose(error, file, detail), title, platform::MessageIcon::Question,
                                    platform::Buttons::YesNo, error == FileError::ConfirmDelete ? 2 : 1) == 1;
}

} // namespace eira::data
