/*
 * Lets rows be dragged from one list to another by filtering the events of each table's viewport.
 * A DragSource packs the current row's values under identifiers and starts the drag; a DropTarget
 * asks its accept function about the data and the source, and only then runs its handler. Both are
 * children of their list and go when it goes.
 */
#include "ui/ListDrops.h"

#include "ui/BrowseWindow.h"
#include "ui/DragIds.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMouseEvent>

#include <memory>

namespace eira::ui {

DropTarget::DropTarget(BrowseWindow* list, Accepts accepts, Handler handler)
    : QObject(list), accepts_(std::move(accepts)), handler_(std::move(handler))
{
    list->table()->setAcceptDrops(true);
    list->table()->viewport()->setAcceptDrops(true);
    list->table()->viewport()->installEventFilter(this);
}

bool DropTarget::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Qt's drag enter and drag move events both derive from QDropEvent, so one cast serves the
        // two.
        auto* e = static_cast<QDropEvent*>(event);
        if (accepts_(*e->mimeData(), e->source()))
            e->acceptProposedAction();
        else
            e->ignore();
        // Ends the event here, so the table's own drag handling cannot change the answer.
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        if (!accepts_(*e->mimeData(), e->source())) {
            e->ignore();
            return true;
        }
        e->acceptProposedAction();
        handler_(*e->mimeData());
        return true;
    }
    default:
        return false;
    }
}

bool DropTarget::take(const QMimeData& data, QObject* source)
{
    if (!accepts_(data, source))
        return false;
    handler_(data);
    return true;
}

DropTarget::Accepts ownDrag(QStringList ids)
{
    // The identifiers are captured by value, as the function outlives this call.
    return [ids](const QMimeData& data, QObject* source) {
        if (!source)
            return false;
        for (const QString& id : ids)
            if (droppedValue(&data, id))
                return true;
        return false;
    };
}

QString droppedText(const QMimeData& data, const QStringList& ids)
{
    // The order of ids decides: with both A and B carried and ids {A, B}, A's value is returned,
    // even when it is blank.
    for (const QString& id : ids)
        if (const std::optional<QString> value = droppedValue(&data, id))
            return *value;
    return {};
}

DragSource::DragSource(BrowseWindow* list, QString id, std::function<QString()> value)
    : QObject(list), list_(list), id_(std::move(id)), value_(std::move(value))
{
    list->table()->viewport()->installEventFilter(this);
}

QMimeData* DragSource::dragData() const
{
    if (!list_->currentRecord())
        return nullptr;
    // Qualified, because the member function of the same name hides the free one. The values are
    // asked for now, so they fit the row as it stands.
    QMimeData* data = ui::dragData(id_, value_());
    for (const auto& [id, value] : also_)
        data->setData(dragMimeType(id), value().toUtf8());
    return data;
}

void DragSource::alsoCarry(QString id, std::function<QString()> value)
{
    also_.emplace_back(std::move(id), std::move(value));
}

bool DragSource::dropOn(BrowseWindow* target) const
{
    // Owned here, as no QDrag takes the data over.
    const std::unique_ptr<QMimeData> data(dragData());
    if (!data)
        return false;
    // A DropTarget is a direct child of its list. The first one that takes the data ends the
    // search.
    for (DropTarget* t : target->findChildren<DropTarget*>(Qt::FindDirectChildrenOnly))
        if (t->take(*data, list_->table()))
            return true;
    return false;
}

bool DragSource::eventFilter(QObject*, QEvent* event)
{
    // The press is only remembered and still reaches the table, which handles it as usual.
    if (event->type() == QEvent::MouseButtonPress)
        pressed_ = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (event->type() != QEvent::MouseMove)
        return false;
    auto* e = static_cast<QMouseEvent*>(event);
    // The distance is the sum of both axes: with a start distance of 10, a move of 6 across and 3
    // down is 9 and starts nothing.
    if (!(e->buttons() & Qt::LeftButton) ||
        (e->position().toPoint() - pressed_).manhattanLength() < QApplication::startDragDistance())
        return false;
    QMimeData* data = dragData();
    if (!data)
        return false;
    auto* drag = new QDrag(list_->table());
    // The drag takes ownership of the data, and exec() returns only when the drag has ended.
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
    return true;
}

} // namespace eira::ui
