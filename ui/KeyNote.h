#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>

class QLineEdit;
class QMouseEvent;

namespace eira::ui {

// The note beside an entry that says why a key did not land (see tellRefusedKeys). It looks as a tip does,
// but never stands between the user and the controls around it: the window system passes every click
// through it to what lies under it, it takes neither the focus nor a key, and it goes as soon as the user
// clicks anywhere, leaves the entry or types elsewhere, or after a few seconds.
class KeyNote : public QLabel {
    Q_OBJECT
public:
    static constexpr int kShownMs = 4000;

    // Shows the note under the entry, in place of any other.
    static void showFor(QLineEdit* entry, const QString& text);
    // The note on screen, or none.
    static KeyNote* shown();
    // The text of the note on screen; blank when none is.
    static QString shownText();
    static void dismiss();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyNote();
    void place();
    void passOn(const QMouseEvent& click);

    // Watched as a widget: its events still come while a deleted entry is only a widget any more.
    QPointer<QWidget> entry_;
    QTimer timer_;
};

} // namespace eira::ui
