/*
 * Shows the requested dialog over the active window and waits for the user. Folders and files to
 * open go through Qt's static functions, while saving uses a dialog set up step by step. Each
 * branch leaves its path in one string, and an empty one, as after a cancel, is returned as
 * nothing.
 */
#include "platform/QtFileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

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
        // Built by hand for the default extension; otherwise what getSaveFileName() does,
        // the question before an existing file is replaced included.
        QFileDialog dialog(owner, request.title, QString(), request.qtFilter());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(request.defaultSuffix());
        const QFileInfo start(request.start);
        // A start that is a folder is just opened; otherwise its folder is opened and its last
        // part proposed as the name.
        if (start.isDir()) {
            dialog.setDirectory(start.absoluteFilePath());
        } else if (!request.start.isEmpty()) {
            dialog.setDirectory(start.absolutePath());
            dialog.selectFile(start.fileName());
        }
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.selectedFiles().value(0);
        break;
    }
    }
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

} // namespace eira::platform
