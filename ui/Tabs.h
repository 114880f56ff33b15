#pragma once

#include <QTabWidget>

namespace eira::ui {

// The tabs of a window that is no form (a form's pages are its own: FormWindow::addPage): pages it adds and
// lays out itself (ui::layOut), shown or hidden by the page rather than by its place among the tabs.
class Tabs : public QTabWidget {
public:
    explicit Tabs(QWidget* parent);

    // A page at the end, under `title`, not laid out yet.
    QWidget* addPage(const QString& title);
    void showPage(QWidget* page, bool shown);
};

} // namespace eira::ui
