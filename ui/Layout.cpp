#include "ui/Layout.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace eira::ui {

Place::Place(QWidget* widget, int stretch, Qt::Alignment align)
    : widget_(widget), stretch_(stretch), align_(align)
{}

Place::Place(Lay lay, int stretch) : lay_(std::make_shared<const Lay>(std::move(lay))), stretch_(stretch) {}

Place Place::stretch(int factor)
{
    Place p;
    p.spring_ = true;
    p.stretch_ = factor;
    return p;
}

Lay::Lay(Direction direction, std::vector<Place> places) : direction_(direction), places_(std::move(places))
{}

QBoxLayout* Lay::build(bool outermost) const
{
    QBoxLayout* box = direction_ == Direction::Row ? static_cast<QBoxLayout*>(new QHBoxLayout)
                                                   : static_cast<QBoxLayout*>(new QVBoxLayout);
    if (!outermost || bare_)
        box->setContentsMargins(0, 0, 0, 0);
    for (const Place& p : places_) {
        if (p.spring_)
            box->addStretch(p.stretch_);
        else if (p.lay_)
            box->addLayout(p.lay_->build(false), p.stretch_);
        else if (p.widget_)
            box->addWidget(p.widget_, p.stretch_, p.align_);
    }
    return box;
}

Lay row(std::vector<Place> places)
{
    return Lay(Lay::Direction::Row, std::move(places));
}

Lay column(std::vector<Place> places)
{
    return Lay(Lay::Direction::Column, std::move(places));
}

Place stretch(int factor)
{
    return Place::stretch(factor);
}

void layOut(QWidget* on, const Lay& lay)
{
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
    box->setLayout(lay.build(true));
    return box;
}

ControlRow::ControlRow(QWidget* parent, std::vector<Place> places, bool closingStretch)
    : QWidget(parent), stretched_(closingStretch)
{
    if (closingStretch)
        places.push_back(stretch());
    QBoxLayout* box = row(std::move(places)).build(false);
    setLayout(box);
    row_ = static_cast<QHBoxLayout*>(box);
}

void ControlRow::add(QWidget* widget, int stretch)
{
    row_->insertWidget(stretched_ ? row_->count() - 1 : row_->count(), widget, stretch);
}

QSize laidOutMinimum(const QWidget* window)
{
    return window->layout() ? window->layout()->totalMinimumSize() : QSize();
}

} // namespace eira::ui
