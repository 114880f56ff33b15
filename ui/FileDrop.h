#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QDropEvent;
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
    // How a drop of several addresses is taken: whole, or address by address by a target that refuses (with
    // its own message) those it cannot take and takes the others.
    enum class Take { Whole, EachAddress };
    explicit FileDrop(QWidget* target, Take take = Take::Whole);
    // Drags are taken only while this holds (a form whose record is not stored yet takes none).
    void setTaking(std::function<bool()> taking) { taking_ = std::move(taking); }

    // What a drop of these addresses gives: the local files, or nothing (with
    // the message) when any of them is not a local file.
    static QStringList localFiles(const QList<QUrl>& urls);
    // What a drop of these addresses on the widget does.
    void drop(const QList<QUrl>& urls);

signals:
    void dropped(const QStringList& files);
    // Taking each address: every address of a drop, in the order dropped.
    void addressesDropped(const QList<QUrl>& urls);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool takes(const QDropEvent& event) const;

    Take take_;
    std::function<bool()> taking_;
};

} // namespace eira::ui
