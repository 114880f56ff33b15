#include "shell/MainWindow.h"

#include "shell/ProductInfo.h"

#include <QMdiArea>

namespace eira::shell {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), workspace_(new QMdiArea(this))
{
    setWindowTitle(productName());
    setCentralWidget(workspace_);
    resize(1024, 720);
}

} // namespace eira::shell
