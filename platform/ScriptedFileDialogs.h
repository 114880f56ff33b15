#pragma once

#include "platform/FileDialogs.h"

namespace eira::platform {

// Answers dialogs from a script and remembers what was asked. An unscripted
// dialog is cancelled, so a test sees every dialog it did not expect in
// asked() rather than hanging on one nobody closes.
class ScriptedFileDialogs : public FileDialogs {
public:
    std::optional<QString> choose(const FileDialogRequest& request) override;

    void answer(const QString& path) { answers_.append(path); }
    void cancelNext() { answers_.append(std::nullopt); }

    const QList<FileDialogRequest>& asked() const { return asked_; }
    const FileDialogRequest& last() const { return asked_.last(); }
    bool pending() const { return !answers_.isEmpty(); }

private:
    QList<std::optional<QString>> answers_;
    QList<FileDialogRequest> asked_;
};

} // namespace eira::platform
