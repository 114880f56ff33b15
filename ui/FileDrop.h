#pragma once

#include <QObject>
#include <QStringList>

class QWidget;

namespace eira::ui {

// Makes a widget (a list, a picture) take files dropped from the desktop's
// file manager. Each local file of a drop is handed on, in the order dropped;
// a drop that holds anything else (a web address, a remote file) is refused
// whole with a message, so that no part of it is taken for a file name. Drags from the program's own
// windows are not files and are not taken.
class FileDrop : public QObject {
    Q_OBJECT
public:
    explicit FileDrop(QWidget* target);

    // What a drop of these addresses gives: the local files, or nothing (with
    // the message) when any of them is not a local file.
    static QStringList localFiles(const QList<QUrl>& urls);
    // What a drop of these addresses on the widget does.
    void drop(const QList<QUrl>& urls);

signals:
    void dropped(const QStringList& files);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace eira::ui
