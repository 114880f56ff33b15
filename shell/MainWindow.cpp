#include "shell/MainWindow.h"

#include "shell/CodeTables.h"
#include "shell/ProductInfo.h"
#include "ui/Context.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

namespace eira::shell {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), workspace_(new QMdiArea(this))
{
    setWindowTitle(productName());
    setCentralWidget(workspace_);
    resize(1024, 720);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Postadresser"), this, [] { ui::Context::start(BrowPostadresser); });
    file->addSeparator();
    file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);

    // Register windows open inside the frame, each in a sub-window that closes with it.
    ui::setWindowHost([this](QWidget* window) {
        QMdiSubWindow* sub = workspace_->addSubWindow(window);
        connect(window, &QObject::destroyed, sub, &QObject::deleteLater);
        sub->show();
    });
}

MainWindow::~MainWindow()
{
    ui::setWindowHost({});
}

} // namespace eira::shell
