#pragma once

#include "data/catalogue/Handles.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class QDropEvent;
class QWidget;

namespace eira::ui {

// Makes a widget (a list, a picture) take files dropped from the desktop's
// file manager. Each local file of a drop is handed on, in the order dropped;
// a drop that holds anything else (a web address, a remote file, a
// directory, a name that is not valid UTF-8, or a path longer than the field
// that stores it) is refused whole with a message, so that no part of it is
// taken for a file name and no name is stored cut. Drags from the program's
// own windows are not files and are not taken.
class FileDrop : public QObject {
    Q_OBJECT
public:
    // How a drop of several addresses is taken: whole, or address by address by a target that refuses (with
    // its own message) those it cannot take and takes the others.
    enum class Take { Whole, EachAddress };
    // `storedIn`: the text field the dropped files' names are stored in.
    explicit FileDrop(QWidget* target, std::optional<data::FieldRef> storedIn = std::nullopt);
    FileDrop(QWidget* target, Take take);
    // Drags are taken only while this holds (a form whose record is not stored yet takes none).
    void setTaking(std::function<bool()> taking) { taking_ = std::move(taking); }

    // What a drop of these addresses gives: the local files, or nothing (with
    // the message) when any of them is refused.
    static QStringList localFiles(const QList<QUrl>& urls,
                                  std::optional<data::FieldRef> storedIn = std::nullopt);
    // What a drop of these addresses on the widget does.
    void drop(const QList<QUrl>& urls);

signals:
    void dropped(const QStringList& files);
    // Taking each address: every address of a drop, in the order dropped.
    void addressesDropped(const QList<QUrl>& urls);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FileDrop(QWidget* target, Take take, std::optional<data::FieldRef> storedIn);
    bool takes(const QDropEvent& event) const;

    Take take_;
    std::optional<data::FieldRef> storedIn_;
    std::function<bool()> taking_;
};

} // namespace eira::ui
