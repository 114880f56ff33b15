#pragma once

#include <QMargins>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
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
    static Place spacing(int pixels);

private:
    friend class Lay;
    Place() = default;

    QWidget* widget_ = nullptr;
    std::shared_ptr<const Lay> lay_;
    int stretch_ = 0;
    Qt::Alignment align_ = {};
    bool spring_ = false;
    int space_ = -1;
};

// One row of a form's rows: a prompt and what it prompts for (a widget or a row of several), or one place
// across both columns. A prompt of the window's own is a label it shows and hides with its field.
class FormLine {
public:
    FormLine(const QString& prompt, Place field);
    FormLine(QWidget* prompt, Place field);
    FormLine(Place whole);

private:
    friend class Lay;
    QString promptText_;
    QWidget* prompt_ = nullptr;
    bool whole_ = false;
    std::shared_ptr<const Place> field_;
};

// A row or a column of places, written as what it holds:
//     ui::layOut(page, ui::column({heading, ui::row({{list, 1}, ui::column({box, picture,
//     ui::stretch()})})}));
// A row or column inside another has no margins of its own; the outermost has the style's.
class Lay {
public:
    enum class Direction { Row, Column, Form };
    Lay(Direction direction, std::vector<Place> places);
    explicit Lay(std::vector<FormLine> lines);

    // Without the style's margins round it also where it is the outermost (a list filling a tab's page).
    Lay& bare()
    {
        bare_ = true;
        return *this;
    }
    // Margins of its own in place of the style's (or of none, inside another).
    Lay& margins(int left, int top, int right, int bottom)
    {
        margins_ = QMargins(left, top, right, bottom);
        return *this;
    }
    // Where the outermost: the widget it lays out keeps the size its contents need, growing and shrinking
    // with them, and cannot be resized.
    Lay& fixedSize()
    {
        fixedSize_ = true;
        return *this;
    }
    QLayout* build(bool outermost) const;

private:
    Direction direction_;
    std::vector<Place> places_;
    std::vector<FormLine> lines_;
    bool bare_ = false;
    std::optional<QMargins> margins_;
    bool fixedSize_ = false;
};

Lay row(std::vector<Place> places);
Lay column(std::vector<Place> places);
// Prompts and their fields in two columns, as a form's rows stand. Empty, it is where a form's rows go
// (`ui::group(title, ui::form({}), page)` for a titled group of a form's page).
Lay form(std::vector<FormLine> lines);
Place stretch(int factor = 1);
// A gap of so many pixels between the places before and after it.
Place spacing(int pixels);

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
