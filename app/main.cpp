#include "app/DeadlineChecks.h"
#include "app/Registration.h"
#include "platform/QtMessageBox.h"
#include "shell/Program.h"
#include "ui/Icons.h"
#include "ui/NorwegianTexts.h"

#include <QApplication>
#include <QCoroTask>
#include <QTimer>

namespace {

QCoro::Task<> run(eira::shell::Program& program)
{
    if (!co_await program.startUp()) {
        QCoreApplication::exit(0);
        co_return;
    }
    // The run ends with the main window, not with the last list closed.
    program.window()->onClose = [&program] {
        program.closeStep();
        QCoreApplication::quit();
    };
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    eira::platform::useWidgetMessageBox();
    QApplication::setApplicationName(QStringLiteral("Eiravolding"));
    QApplication::setWindowIcon(eira::ui::Icons::program());
    eira::ui::installNorwegianTexts();
    // No display name: Qt would append it to every window's title, and the titles are given exactly.
    // Start-up shows the dataset list and the login before the main window: closing them must not end the
    // run.
    QApplication::setQuitOnLastWindowClosed(false);

    eira::app::registerAllProcedures();
    eira::shell::Program program(QApplication::arguments());
    eira::app::installDeadlineChecks(program);
    QTimer::singleShot(0, [&program] { run(program); });
    return QApplication::exec();
}
