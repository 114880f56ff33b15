#pragma once

#include <QLabel>

namespace eira::shell {

// A text that acts as a link: blue, red while the mouse is over it, with the
// hand cursor; a click with the left button activates it.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

    bool isHovered() const { return hovered_; }

signals:
    void activated();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setHovered(bool hovered);

    bool hovered_ = false;
    bool pressed_ = false;
};

} // namespace eira::shell
