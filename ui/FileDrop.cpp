#include "ui/FileDrop.h"

#include "platform/core/MessageBox.h"

#include <QAbstractScrollArea>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace eira::ui {

FileDrop::FileDrop(QWidget* target) : QObject(target)
{
    QWidget* surface = target;
    // A list takes its drops on the area that shows its rows.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(target))
        surface = area->viewport();
    surface->setAcceptDrops(true);
    surface->installEventFilter(this);
}

QStringList FileDrop::localFiles(const QList<QUrl>& urls)
{
    QStringList files;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile() || url.toLocalFile().isEmpty()) {
            platform::messages().ask(QStringLiteral("Bare filer på denne maskinen kan slippes her:|%1")
                                         .arg(url.toDisplayString()));
            return {};
        }
        files << url.toLocalFile();
    }
    return files;
}

void FileDrop::drop(const QList<QUrl>& urls)
{
    const QStringList files = localFiles(urls);
    if (!files.isEmpty())
        emit dropped(files);
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        // Files come from outside: a drag from one of the program's own lists is no file.
        if (!drag->source() && drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->source() || !drop->mimeData()->hasUrls())
            break;
        drop->acceptProposedAction();
        this->drop(drop->mimeData()->urls());
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace eira::ui
