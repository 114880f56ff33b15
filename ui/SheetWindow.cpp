/*
 * Stacks a sheet over a button row and sees that the caller gets one answer. A choice in the
 * master list answers at once and then closes the window; closeEvent() answers for a window closed
 * without one, and answered_ tells the two apart. setMaster() has to run before openAtLeast(),
 * which asks the master list for its width.
 */
#include "ui/SheetWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace eira::ui {

// mode_ is declared before sheet_, so it is already set when the Sheet is built with it.
SheetWindow::SheetWindow(std::shared_ptr<Context> context, ProcedureId procedure, const QString& title)
    : ProcedureWindow(context, procedure), mode_(context->request()), sheet_(new Sheet(this, mode_)),
      buttons_(new QHBoxLayout), close_(new QPushButton(QStringLiteral("Lukk"), this))
{
    setWindowTitle(title);
    close_->setObjectName(QStringLiteral("lukk"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sheet_, 1);
    buttons_->addStretch(1);
    buttons_->addWidget(close_);
    layout->addLayout(buttons_);
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
}

SheetPage* SheetWindow::setMaster(const QString& caption, BrowseSpec desc)
{
    SheetPage* page = sheet_->setMaster(caption, std::move(desc));
    connect(page->list(), &BrowseWindow::chosen, this, [this] {
        context().answer(Completed);
        // Set before close(), which runs closeEvent() at once and would otherwise answer a second
        // time.
        answered_ = true;
        close();
    });
    return page;
}

void SheetWindow::openAtLeast(QSize least)
{
    // The window's and the tab page's margins around the list.
    constexpr int margins = 56;
    resize(std::max(least.width(), master()->wantedWidth() + margins), least.height());
}

QPushButton* SheetWindow::addButton(const QString& text, const QString& tip)
{
    auto* b = new QPushButton(text, this);
    b->setToolTip(tip);
    // The stretch and the close button stay the last two items: the first button goes in at 2 - 2
    // = 0, the next at 3 - 2 = 1, so they stand in the order added.
    buttons_->insertWidget(buttons_->count() - 2, b);
    return b;
}

void SheetWindow::setCloseTip(const QString& tip)
{
    close_->setToolTip(tip);
}

std::function<void(quint8)> SheetWindow::reloadWhenCompleted()
{
    // The QPointer turns null when the window is destroyed, so a later answer does nothing.
    return [self = QPointer(this)](quint8 answer) {
        if (self && answer == Completed)
            self->reload();
    };
}

std::function<void(quint8)> SheetWindow::reloadAfter()
{
    return [self = QPointer(this)](quint8) {
        if (self)
            self->reload();
    };
}

QWidget* SheetWindow::firstControl() const
{
    if (onFilter_ && master() && master()->filterEdit())
        return master()->filterEdit();
    return master() && onRows_ ? master()->firstControl() : ProcedureWindow::firstControl();
}

void SheetWindow::closeEvent(QCloseEvent* event)
{
    if (!answered_)
        context().answer(mode_ == Select ? Cancelled : Completed);
    ProcedureWindow::closeEvent(event);
}

} // namespace eira::ui
