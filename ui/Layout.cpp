/*
 * Turns a description of a window's contents into real Qt layouts. Places, form lines and lays
 * only record what goes where; no layout object exists until build() walks the description,
 * calling itself for each nested lay. layOut(), holder(), group() and ControlRow each start that
 * walk and set the result on a widget, which then owns the layout and becomes the parent of the
 * widgets in it.
 */
#include "ui/Layout.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace eira::ui {

Place::Place(QWidget* widget, int stretch, Qt::Alignment align)
    : widget_(widget), stretch_(stretch), align_(align)
{}

// Lay is still incomplete where Place is declared, so it is held through a pointer. Copies of a
// Place share the one const Lay.
Place::Place(Lay lay, int stretch) : lay_(std::make_shared<const Lay>(std::move(lay))), stretch_(stretch) {}

Place Place::stretch(int factor)
{
    Place p;
    p.spring_ = true;
    p.stretch_ = factor;
    return p;
}

Place Place::spacing(int pixels)
{
    Place p;
    p.space_ = pixels;
    return p;
}

FormLine::FormLine(const QString& prompt, Place field)
    : promptText_(prompt), field_(std::make_shared<const Place>(std::move(field)))
{}

FormLine::FormLine(QWidget* prompt, Place field)
    : prompt_(prompt), field_(std::make_shared<const Place>(std::move(field)))
{}

FormLine::FormLine(Place whole) : whole_(true), field_(std::make_shared<const Place>(std::move(whole))) {}

Lay::Lay(Direction direction, std::vector<Place> places) : direction_(direction), places_(std::move(places))
{}

Lay::Lay(std::vector<FormLine> lines) : direction_(Direction::Form), lines_(std::move(lines)) {}

// Each call makes new layout objects round the same widgets. The caller owns the result until it
// sets it on a widget or adds it to another layout.
QLayout* Lay::build(bool outermost) const
{
    QLayout* built = nullptr;
    if (direction_ == Direction::Form) {
        auto* rows = new QFormLayout;
        for (const FormLine& line : lines_) {
            // A form row uses only the place's widget or inner lay; its stretch and alignment have
            // no effect here.
            const Place& field = *line.field_;
            QLayout* inner = field.lay_ ? field.lay_->build(false) : nullptr;
            if (line.whole_ && inner)
                rows->addRow(inner);
            else if (line.whole_)
                rows->addRow(field.widget_);
            else if (line.prompt_ && inner)
                rows->addRow(line.prompt_, inner);
            else if (line.prompt_)
                rows->addRow(line.prompt_, field.widget_);
            else if (inner)
                rows->addRow(line.promptText_, inner);
            else
                rows->addRow(line.promptText_, field.widget_);
        }
        built = rows;
    } else {
        // The casts give both branches one type, which the conditional operator needs.
        QBoxLayout* box = direction_ == Direction::Row ? static_cast<QBoxLayout*>(new QHBoxLayout)
                                                       : static_cast<QBoxLayout*>(new QVBoxLayout);
        for (const Place& p : places_) {
            // Spacing comes first and is told by a value of 0 or more, as -1 means none was asked
            // for: spacing(0) still adds an item.
            if (p.space_ >= 0)
                box->addSpacing(p.space_);
            else if (p.spring_)
                box->addStretch(p.stretch_);
            else if (p.lay_)
                box->addLayout(p.lay_->build(false), p.stretch_);
            else if (p.widget_)
                box->addWidget(p.widget_, p.stretch_, p.align_);
        }
        built = box;
    }
    // Margins given outright win even inside another lay; next, a nested or bare lay gets none;
    // what remains is an outermost lay, which keeps the style's.
    if (margins_)
        built->setContentsMargins(*margins_);
    else if (!outermost || bare_)
        built->setContentsMargins(0, 0, 0, 0);
    if (outermost && fixedSize_)
        built->setSizeConstraint(QLayout::SetFixedSize);
    return built;
}

Lay row(std::vector<Place> places)
{
    return Lay(Lay::Direction::Row, std::move(places));
}

Lay column(std::vector<Place> places)
{
    return Lay(Lay::Direction::Column, std::move(places));
}

Lay form(std::vector<FormLine> lines)
{
    return Lay(std::move(lines));
}

Place stretch(int factor)
{
    return Place::stretch(factor);
}

Place spacing(int pixels)
{
    return Place::spacing(pixels);
}

void layOut(QWidget* on, const Lay& lay)
{
    // QWidget::setLayout() does not replace a layout that is already there.
    Q_ASSERT(!on->layout());
    on->setLayout(lay.build(true));
}

QWidget* holder(const Lay& lay, QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setLayout(lay.build(false));
    return w;
}

QGroupBox* group(const QString& title, const Lay& lay, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    // Built as outermost, so the contents keep the style's margins inside the group's frame.
    box->setLayout(lay.build(true));
    return box;
}

ControlRow::ControlRow(QWidget* parent, std::vector<Place> places, bool closingStretch)
    : QWidget(parent), stretched_(closingStretch)
{
    // The stretch must be the last item, since add() counts on finding it there.
    if (closingStretch)
        places.push_back(stretch());
    QLayout* box = row(std::move(places)).build(false);
    setLayout(box);
    // The cast holds because row() makes a Direction::Row lay, for which build() creates a
    // QHBoxLayout.
    row_ = static_cast<QHBoxLayout*>(box);
}

void ControlRow::add(QWidget* widget, int stretch)
{
    // With two widgets and the closing stretch, count() is 3 and the new widget goes in at index
    // 2, just before the stretch.
    row_->insertWidget(stretched_ ? row_->count() - 1 : row_->count(), widget, stretch);
}

QSize laidOutMinimum(const QWidget* window)
{
    // A default QSize is invalid (-1 by -1), not zero by zero.
    return window->layout() ? window->layout()->totalMinimumSize() : QSize();
}

} // namespace eira::ui
