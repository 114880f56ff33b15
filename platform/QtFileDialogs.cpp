#include "platform/QtFileDialogs.h"

#include <QApplication>
#include <QFileDialog>

namespace eira::platform {

std::optional<QString> QtFileDialogs::choose(const FileDialogRequest& request)
{
    QWidget* owner = QApplication::activeWindow();
    QString chosen;
    switch (request.kind) {
    case FileDialogRequest::Kind::Folder:
        chosen = QFileDialog::getExistingDirectory(owner, request.title, request.start);
        break;
    case FileDialogRequest::Kind::OpenFile:
        chosen = QFileDialog::getOpenFileName(owner, request.title, request.start, request.qtFilter());
        break;
    case FileDialogRequest::Kind::SaveFile: {
        // The dialog adds the suffix itself, so that it asks before replacing the file of the full name.
        QFileDialog dialog(owner, request.title, request.start, request.qtFilter());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(request.defaultSuffix);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
        break;
    }
    }
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

} // namespace eira::platform
