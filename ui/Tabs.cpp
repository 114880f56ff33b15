/*
 * Adds blank pages and looks up a page's current index whenever its tab is shown or hidden.
 */
#include "ui/Tabs.h"

namespace eira::ui {

Tabs::Tabs(QWidget* parent) : QTabWidget(parent) {}

QWidget* Tabs::addPage(const QString& title)
{
    auto* page = new QWidget(this);
    addTab(page, title);
    return page;
}

void Tabs::showPage(QWidget* page, bool shown)
{
    setTabVisible(indexOf(page), shown);
}

} // namespace eira::ui
