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
    case FileDialogRequest::Kind::SaveFile:
        chosen = QFileDialog::getSaveFileName(owner, request.title, request.start, request.qtFilter());
        break;
    }
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

} // namespace eira::platform
