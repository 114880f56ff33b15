#pragma once

#include "platform/core/Installed.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace eira::platform {

// What the program asks of a file or folder dialog. Filters are written as the
// program's windows give them: description and pattern pairs separated by
// "|" ("Programfiler|*.exe|Alle Filer|*.*").
struct FileDialogRequest {
    enum class Kind { Folder, OpenFile, SaveFile };
    Kind kind = Kind::OpenFile;
    QString title;
    QString start; // the proposed folder or file; blank for the dialog's own choice
    QString filter;

    // The filter as Qt writes it: "Programfiler (*.exe);;Alle Filer (*)". "*.*"
    // means every file, also those without a dot in their name.
    QString qtFilter() const;
    // The extension a save dialog adds to a typed name without one: that of
    // the first pattern ("xlsx" for "Excelfiler|*.xlsx|…"); none for "*.*".
    QString defaultSuffix() const;
};

// File and folder dialogs return the chosen path, or nothing when the user
// cancels. Like message boxes they are short and synchronous: they never open
// a record or a form, and the program's current directory is left as it is.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual std::optional<QString> choose(const FileDialogRequest& request) = 0;

    std::optional<QString> chooseFolder(const QString& title, const QString& start = {})
    {
        return choose({FileDialogRequest::Kind::Folder, title, start, {}});
    }
    std::optional<QString> chooseFile(const QString& title, const QString& filter, const QString& start = {})
    {
        return choose({FileDialogRequest::Kind::OpenFile, title, start, filter});
    }
    // A file to write: the dialog asks before an existing file is chosen.
    std::optional<QString> chooseSaveFile(const QString& title, const QString& filter,
                                          const QString& start = {})
    {
        return choose({FileDialogRequest::Kind::SaveFile, title, start, filter});
    }
};

// The dialogs the program uses. Until others are installed these are the
// widget dialogs; tests install scripted ones.
FileDialogs& fileDialogs();

using ScopedFileDialogs = Installed<FileDialogs>::Scope;

} // namespace eira::platform
