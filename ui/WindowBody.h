#pragma once

#include <QScrollArea>

namespace eira::ui {

// The rows of a window (a form's entries and tabs) apart from its buttons and message line: where the window
// has less room than the rows want (a tall form on a small screen), they scroll and keep their heights, and
// the buttons below them stay within reach. It asks for the room its rows want; when they come to want more
// (a group shown), the window grows as far as its room allows before they scroll.
class WindowBody : public QScrollArea {
    Q_OBJECT
public:
    explicit WindowBody(QWidget* parent);

    // The widget that holds the rows: a window lays them out on it.
    QWidget* rows() const { return widget(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;

private:
    // What the rows want, at least what they need.
    QSize wanted() const;
    // Grows the window by what the rows have come to want more, as far as its room allows.
    void growWindow(QSize more);

    QSize known_; // what the rows wanted when last looked at
};

} // namespace eira::ui
