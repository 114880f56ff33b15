#pragma once

#include <QObject>
#include <QPoint>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class QMimeData;

namespace eira::ui {

class BrowseWindow;

// Drops on a list's rows: the drops it takes and what it does with one.
class DropTarget : public QObject {
    Q_OBJECT
public:
    // Whether a drop is taken: its data and the widget it comes from (none from outside the program).
    using Accepts = std::function<bool(const QMimeData&, QObject* source)>;
    using Handler = std::function<void(const QMimeData&)>;
    DropTarget(BrowseWindow* list, Accepts accepts, Handler handler);

    // A drop as it arrives, with the widget it comes from: taken (and handled) only when the target accepts
    // it from there.
    bool take(const QMimeData& data, QObject* source);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Accepts accepts_;
    Handler handler_;
};

// A drag of one of the program's own identifiers, from one of its own windows.
DropTarget::Accepts ownDrag(QStringList ids);
// The value a drop carries under the first of the identifiers it holds; blank when none.
QString droppedText(const QMimeData& data, const QStringList& ids);

// Makes a list's highlighted row draggable to the program's other windows
// under an identifier, with the value that `value` gives for the row.
class DragSource : public QObject {
    Q_OBJECT
public:
    DragSource(BrowseWindow* list, QString id, std::function<QString()> value);
    // What a drag of the highlighted row carries now; none when no row is highlighted.
    QMimeData* dragData() const;
    // The highlighted row dropped on another list, as a drag of it arrives there: from this source's list,
    // with what dragData() gives. For tests, which cannot run the window system's drag loop; the target
    // checks the drop as it checks every other. Whether one of the target's drop targets took it.
    bool dropOn(BrowseWindow* target) const;
    // A further value the drag carries under an identifier of its own (a room's building with its number),
    // for a window that checks where a row comes from.
    void alsoCarry(QString id, std::function<QString()> value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BrowseWindow* list_;
    QString id_;
    std::function<QString()> value_;
    std::vector<std::pair<QString, std::function<QString()>>> also_;
    QPoint pressed_;
};

} // namespace eira::ui
