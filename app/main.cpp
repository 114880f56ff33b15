#include "shell/MainWindow.h"
#include "shell/ProductInfo.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Eiravolding"));
    QApplication::setApplicationDisplayName(eira::shell::productName());

    eira::shell::MainWindow window;
    window.show();
    return QApplication::exec();
}
