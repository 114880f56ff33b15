#pragma once

#include <QWidget>

#include <memory>
#include <vector>

class QBoxLayout;
class QGroupBox;
class QHBoxLayout;
class QLayout;

namespace eira::ui {

class Lay;

// One place in a row or a column: a widget, a row or column inside it, or a stretch that takes what room is
// left. A window writes what it places (`{entry, 1}` for a widget that takes a share of the room) and
// never reaches into a layout afterwards.
class Place {
public:
    Place(QWidget* widget, int stretch = 0, Qt::Alignment align = {});
    Place(Lay lay, int stretch = 0);
    static Place stretch(int factor);

private:
    friend class Lay;
    Place() = default;

    QWidget* widget_ = nullptr;
    std::shared_ptr<const Lay> lay_;
    int stretch_ = 0;
    Qt::Alignment align_ = {};
    bool spring_ = false;
};

// A row or a column of places, written as what it holds:
//     ui::layOut(page, ui::column({heading, ui::row({{list, 1}, ui::column({box, picture,
//     ui::stretch()})})}));
// A row or column inside another has no margins of its own; the outermost has the style's.
class Lay {
public:
    enum class Direction { Row, Column };
    Lay(Direction direction, std::vector<Place> places);

    // Without the style's margins round it also where it is the outermost (a list filling a tab's page).
    Lay& bare()
    {
        bare_ = true;
        return *this;
    }
    QBoxLayout* build(bool outermost) const;

private:
    Direction direction_;
    std::vector<Place> places_;
    bool bare_ = false;
};

Lay row(std::vector<Place> places);
Lay column(std::vector<Place> places);
Place stretch(int factor = 1);

// Lays `on` out as `lay` says. A widget is laid out once: it has no layout yet.
void layOut(QWidget* on, const Lay& lay);
// A widget of its own holding `lay` without margins, for a row placed where one widget goes (above a list,
// in a form's row).
QWidget* holder(const Lay& lay, QWidget* parent);
// A titled group holding `lay`.
QGroupBox* group(const QString& title, const Lay& lay, QWidget* parent);

// A row of controls that more may join later (an entry, then a "..." button and a name beside it), each
// before the stretch that keeps the row's controls at their own widths.
class ControlRow : public QWidget {
    Q_OBJECT
public:
    // Without `closingStretch` the last control added takes the room that is left.
    ControlRow(QWidget* parent, std::vector<Place> places, bool closingStretch = true);
    void add(QWidget* widget, int stretch = 0);

private:
    QHBoxLayout* row_;
    bool stretched_;
};

// The least size a window's contents need as laid out, its layout's rules included (a row of buttons
// no narrower than they are together): none for a window without a layout.
QSize laidOutMinimum(const QWidget* window);

} // namespace eira::ui
