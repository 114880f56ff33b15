#include "shell/MainWindow.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "fdv/core/FdvProcedureIds.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/PrinterDialogs.h"
#include "platform/ProgramLauncher.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PathMap.h"
#include "property/core/PropertyProcedureIds.h"
#include "reports/core/ReportProcedureIds.h"
#include "shell/Globals.h"
#include "shell/ProductInfo.h"
#include "shell/ShellProcedureIds.h"
#include "ui/Context.h"
#include "ui/Icons.h"
#include "ui/Layout.h"
#include "ui/ProcedureRegistry.h"
#include "ui/ProcedureWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>

#include <algorithm>
#include <optional>
#include <utility>

namespace eira::shell {

namespace {

// The entry the focus is in, when it is one the clipboard commands can work on.
QWidget* focusedEntry()
{
    QWidget* focus = QApplication::focusWidget();
    if (auto* choice = qobject_cast<QComboBox*>(focus))
        return choice->lineEdit();
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
        qobject_cast<QPlainTextEdit*>(focus))
        return focus;
    return nullptr;
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), workspace_(new QMdiArea(this))
{
    setWindowTitle(QStringLiteral("Kyv Eiravolding"));
    setWindowIcon(ui::Icons::program());
    setCentralWidget(workspace_);
    // A window that cannot be made as small as the frame (rows that do not scroll) is reached by scrolling.
    workspace_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    workspace_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A window opened over a maximized list (Ctrl+H, a report's choice) is a window of its own, with its
    // title bar: the workspace would maximize it in the list's place, and the size it then chose would leave
    // it in the corner without a frame to move it by.
    workspace_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    resize(1100, 760);
    // The menu entries say what they do on the frame's status line as they are pointed at.
    statusBar();
    buildMenus();
    buildToolbar();
    // The frame is reset whenever the work turns to another of its windows or to the frame itself: a window
    // closed after it changed a setting (the invoice program, in the settings window) leaves the frame
    // showing it.
    connect(workspace_, &QMdiArea::subWindowActivated, this, [this] { refresh(); });

    // Register windows open inside the frame, each in a sub-window that closes with it.
    ui::setWindowHost([this](QWidget* window) {
        // A window that chose its own size keeps it, within the frame: the sub-window would otherwise take
        // the size its contents could shrink to, and a list would hide most of its columns.
        const QSize wanted = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
        QMdiSubWindow* sub = workspace_->addSubWindow(window);
        sub->setWindowIcon(window->windowIcon());
        connect(window, &QObject::destroyed, sub, &QObject::deleteLater);
        // A closed window is deleted only when control is back in the event loop it was closed from, which
        // a dialog its procedure opens next (the file a report is written to) does not return to: its
        // sub-window goes from the screen as the window closes, not left standing blank behind that dialog.
        if (auto* procedure = qobject_cast<ui::ProcedureWindow*>(window)) {
            connect(procedure, &ui::ProcedureWindow::finished, sub, &QWidget::hide);
            // The work turns back to the frame: it shows what the window changed (a setting).
            connect(procedure, &ui::ProcedureWindow::finished, this, &MainWindow::refresh);
        }
        sub->show();
        const QSize frame = sub->size() - window->size();
        const QSize room = workspace_->viewport()->size();
        // Within the frame where it fits; never below what its contents need, or its rows would lie over
        // one another: the workspace scrolls to what lies beyond the frame.
        const QSize least = window->minimumSizeHint().expandedTo(ui::laidOutMinimum(window));
        sub->resize((wanted + frame).boundedTo(room).expandedTo(least + frame));
        // Placed where it lies whole within the frame, as near to where the workspace put it as it fits.
        sub->move(std::max(0, std::min(sub->x(), room.width() - sub->width())),
                  std::max(0, std::min(sub->y(), room.height() - sub->height())));
    });
}

MainWindow::~MainWindow()
{
    ui::setWindowHost({});
    // The windows go while the frame they refresh is whole: left to the base class, the workspace's last
    // signals would reach a frame already taken apart.
    delete workspace_;
}

void MainWindow::placeOnScreen()
{
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    resize(firstSize(room.size()));
    move(room.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}

void MainWindow::cascade()
{
    workspace_->cascadeSubWindows();
    // The toolkit gives each window the size it would like, which for a form of many rows is taller than the
    // workspace: its buttons would lie below the frame. Each is cut to the room from where it now stands,
    // never below what its contents need, as a window is when it opens.
    const QSize room = workspace_->viewport()->size();
    for (QMdiSubWindow* sub : workspace_->subWindowList()) {
        QWidget* window = sub->widget();
        if (!window || !sub->isVisible() || sub->isMinimized() || sub->isMaximized())
            continue;
        const QSize frame = sub->size() - window->size();
        const QSize least = window->minimumSizeHint().expandedTo(ui::laidOutMinimum(window));
        const QSize fits(room.width() - sub->x(), room.height() - sub->y());
        sub->resize(sub->size().boundedTo(fits).expandedTo(least + frame));
    }
}

void MainWindow::arrangeIcons()
{
    // The windows laid down as icons line up along the bottom of the workspace, left to right and then row
    // above row, in the order they were opened; the windows that are open stay where they are.
    const QSize room = workspace_->viewport()->size();
    int left = 0;
    int bottom = room.height();
    int rowHeight = 0;
    for (QMdiSubWindow* sub : workspace_->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isVisible() || !sub->isMinimized())
            continue;
        const QSize icon = sub->size();
        if (left > 0 && left + icon.width() > room.width()) {
            left = 0;
            bottom -= rowHeight;
            rowHeight = 0;
        }
        sub->move(left, bottom - icon.height());
        left += icon.width();
        rowHeight = std::max(rowHeight, icon.height());
    }
}

QSize MainWindow::firstSize(QSize room)
{
    // The lease list and the buildings list want about 1,600 pixels; the frame's own edge (not known before
    // it is shown) needs a margin.
    return QSize(1600, 1000).boundedTo(room - QSize(40, 60));
}

QAction* MainWindow::action(const QString& name) const
{
    return actions_.value(name);
}

void MainWindow::startsProcedure(QAction* action, ui::ProcedureId procedure)
{
    action->setEnabled(ui::isRegistered(procedure));
    connect(action, &QAction::triggered, this, [procedure] { ui::start(procedure); });
    starts_.append({procedure, action});
}

QAction* MainWindow::addStart(QMenu* menu, const QString& text, ui::ProcedureId procedure,
                              const QKeySequence& key)
{
    QAction* a = menu->addAction(text);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::ApplicationShortcut);
    }
    startsProcedure(a, procedure);
    actions_.insert(ui::procedureName(procedure), a);
    return a;
}

void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* printSetup = file->addAction(QStringLiteral("P&rint Setup..."));
    printSetup->setStatusTip(QStringLiteral("Setup Printer"));
    // The printer chosen here is the one the program prints on for the rest of the run, where nothing names
    // another; a cancelled dialog leaves the one there was.
    connect(printSetup, &QAction::triggered, this, [] {
        if (const std::optional<QString> chosen = platform::printerDialogs().choosePrinter(
                QStringLiteral("Skriveroppsett"), platform::currentPrinter()))
            platform::setCurrentPrinter(*chosen);
    });
    actions_.insert(QStringLiteral("Print setup"), printSetup);
    file->addSeparator();
    QAction* dataset = file->addAction(QStringLiteral("&Datasett"));
    connect(dataset, &QAction::triggered, this, [this] {
        if (onDatasetCommand)
            onDatasetCommand();
    });
    actions_.insert(QStringLiteral("Datasett"), dataset);
    const std::pair<const char*, ui::ProcedureId> registers[] = {
        {"Kunder", lease::ids::BrowKunde},
        {"&Medarbeidere", shell::ids::BrowMedarbeidere},
        {"&Saksbehandlere", shell::ids::BrowSaksbehandlere},
        {"&Forbindelser", fdv::ids::BrowForbindelser},
        {"&Leverandører", fdv::ids::BrowLeverand},
        {"&Postadresser", shell::ids::BrowPostadresser},
        {"NS345&3 - Bygningsdeltabell (kontoplan)", fdv::ids::BrowNS3453},
        {"NS345&4 - Livsykluskostnader (kontoplan)", fdv::ids::BrowNS3454},
        {"NS345&7 - Bygningstyper", fdv::ids::BrowNS3457},
        {"NS 34&24 - Tilstandsklasser", fdv::ids::BrowNS3424},
        {"Risiko HMS", fdv::ids::BrowRisko_HMS},
        {"Standardtekster", fdv::ids::BrowStandardtekster},
        {"P&åleggstyper", fdv::ids::BrowPaaleggstyper},
        {"Indekser", lease::ids::BrowIndeks},
    };
    for (const auto& [text, procedure] : registers)
        addStart(file, QString::fromUtf8(text), procedure);
    file->addSeparator();
    addStart(file, QStringLiteral("Konverter kataloger"), shell::ids::Konverter_Katalog);
    addStart(file, QStringLiteral("Im&port"), reports::ids::Import);
    addStart(file, QStringLiteral("GAB-Import"), reports::ids::GABImport);
    addStart(file, QStringLiteral("&Innstillinger"), shell::ids::FormInnstillinger);
    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("E&xit\tCtrlX"));
    exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    exit->setStatusTip(QStringLiteral("Exit this application"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    actions_.insert(QStringLiteral("Exit"), exit);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    // The clipboard commands work on whatever entry has the focus, of one line or of several; each kind
    // has them as slots of the same names.
    const struct {
        const char* text;
        const char* tip;
        const char* slot;
    } clipboard[] = {{"Cu&t", "Remove item to Windows Clipboard", "cut"},
                     {"&Copy", "Copy item to Windows Clipboard", "copy"},
                     {"&Paste", "Paste contents of Windows Clipboard", "paste"}};
    for (const auto& c : clipboard) {
        QAction* a = edit->addAction(QString::fromLatin1(c.text));
        a->setStatusTip(QString::fromLatin1(c.tip));
        connect(a, &QAction::triggered, this, [slot = c.slot] {
            if (QWidget* entry = focusedEntry())
                QMetaObject::invokeMethod(entry, slot);
        });
    }

    QMenu* tables = menuBar()->addMenu(QStringLiteral("&Tabeller"));
    addStart(tables, QStringLiteral("&Leieavtaler\t(Ctrl+L)"), lease::ids::BrowLeieavtaler,
             QKeySequence(Qt::CTRL | Qt::Key_L));
    addStart(tables, QStringLiteral("Husleier\t(Ctrl+H)"), lease::ids::BrowHusleier,
             QKeySequence(Qt::CTRL | Qt::Key_H));
    addStart(tables, QStringLiteral("FDV-objekter"), fdv::ids::BrowFDV_Objekt);
    addStart(tables, QStringLiteral("Tegninger"), property::ids::BrowTegninger);
    addStart(tables, QStringLiteral("Budsjettkonti"), fdv::ids::BrowBudsjett);
    addStart(tables, QStringLiteral("&Avtaleparter"), lease::ids::BrowAvtalepart);

    QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
    window->menuAction()->setStatusTip(QStringLiteral("Create and Arrange windows"));
    window->addAction(QStringLiteral("T&ile"), workspace_, &QMdiArea::tileSubWindows)
        ->setStatusTip(QStringLiteral("Make all open windows visible"));
    window->addAction(QStringLiteral("&Cascade"), this, &MainWindow::cascade)
        ->setStatusTip(QStringLiteral("Stack all open windows"));
    window->addAction(QStringLiteral("&Arrange Icons"), this, &MainWindow::arrangeIcons)
        ->setStatusTip(QStringLiteral("Align all window icons"));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->menuAction()->setStatusTip(QStringLiteral("Windows Help"));
    // There is no help file on this platform; the entries stay for their places in the menu.
    for (const char* text : {"&Contents", "&Search for Help On...", "&How to Use Help"})
        help->addAction(QString::fromLatin1(text))->setEnabled(false);
    help->addSeparator();
    addStart(help, QStringLiteral("Om Kyv-Eiravolding"), shell::ids::OmProgrammet);
}

void MainWindow::buildToolbar()
{
    QToolBar* bar = addToolBar(QStringLiteral("Verktøy"));
    bar->setObjectName(QStringLiteral("toolbar"));
    // Text for the registers, icons for the buttons that have no text.
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The buttons without a text are known by their names alone (the program's own walks of the frame).
    QAction* exit = bar->addAction(ui::Icons::get(u"Exit"), QString());
    exit->setObjectName(QStringLiteral("Avslutt"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    const std::pair<const char*, ui::ProcedureId> buttons[] = {
        {"Eien-\ndommer", property::ids::BrowEiendommer},
        {"Bygninger", property::ids::BrowBygninger},
        {"Leie-\ntakere", lease::ids::BrowLeietakere},
        {"Leie-\navtaler", lease::ids::BrowLeieavtaler},
        {"Service-\navtaler", fdv::ids::BrowServiceavtaler},
        {"FDV-\nobjekter", fdv::ids::BrowFDV_ObjektBygning},
        {"Log", property::ids::BrowLog},
        {"Tilstand", fdv::ids::BrowTilstand},
        {"Tiltak", fdv::ids::BrowTiltak},
        {"Pålegg", fdv::ids::BrowPaalegg},
        {"Tegninger", property::ids::BrowTegninger},
    };
    for (const auto& [text, procedure] : buttons) {
        QAction* a = bar->addAction(QString::fromUtf8(text));
        startsProcedure(a, procedure);
        actions_.insert(QStringLiteral("toolbar:") + ui::procedureName(procedure), a);
    }
    QAction* invoice = bar->addAction(QStringLiteral("Faktura"));
    invoice->setToolTip(QStringLiteral("Start fakturaprogram"));
    connect(invoice, &QAction::triggered, this, &MainWindow::startInvoiceProgram);
    actions_.insert(QStringLiteral("Faktura"), invoice);
    QAction* reports = bar->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString());
    reports->setToolTip(QStringLiteral("Rapporter"));
    startsProcedure(reports, reports::ids::BrowRapport);
    actions_.insert(QStringLiteral("toolbar:BrowRapport"), reports);
    // There is no help file on this platform; the button keeps its place, as the help menu's entries do.
    QAction* help = bar->addAction(style()->standardIcon(QStyle::SP_DialogHelpButton), QString());
    help->setObjectName(QStringLiteral("Hjelp"));
    help->setEnabled(false);
    actions_.insert(QStringLiteral("toolbar:Hjelp"), help);
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refresh();
}

void MainWindow::refresh()
{
    setWindowTitle(productName() + QStringLiteral(" [") +
                   data::DataLayer::currentDataset().text(DAT::DATASETT_NAVN) + QLatin1Char(']'));
    actions_.value(QStringLiteral("Faktura"))
        ->setEnabled(!holding_ && !glo().Programfile_faktura.text().trimmed().isEmpty());
}

void MainWindow::holdCommands(bool held)
{
    holding_ = held;
    if (!held) {
        for (const QPointer<QAction>& a : std::exchange(held_, {}))
            if (a)
                a->setEnabled(true);
        return;
    }
    QList<QAction*> commands;
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
        commands << menu->actions();
    for (QToolBar* bar : findChildren<QToolBar*>())
        commands << bar->actions();
    for (QAction* a : commands) {
        if (a->isEnabled() && !a->isSeparator()) {
            a->setEnabled(false);
            held_.append(a);
        }
    }
}

void MainWindow::startInvoiceProgram()
{
    const QString program = glo().Programfile_faktura.text();
    if (program.trimmed().isEmpty())
        return;
    // A path without a directory runs where the previous one did.
    const QString directory = platform::directoryOfPath(program);
    if (!directory.isEmpty())
        invoiceDirectory_ = directory;
    // The setting may name the program as a Windows workstation keeps it: both are found through the
    // workstation's map of such paths, as every other program and file the program opens.
    const platform::PathMap& paths = platform::PathMap::workstation();
    platform::launcher().start(
        {paths.toLocal(program), {glo().Ident.text()}, paths.toLocal(invoiceDirectory_)});
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // However the run ends from here (the close box, Alt+F4, "Exit", the toolbar's button), the windows
    // inside the frame end first, each as its own close box would end it: a new record's form gives up the
    // row drawn for it and what its lists made. The close step follows once none is left.
    if (closing_ || !ui::ProcedureWindow::openWindows().isEmpty()) {
        event->ignore();
        closeWindowsFirst();
        return;
    }
    if (onClose)
        onClose();
    QMainWindow::closeEvent(event);
}

QCoro::Task<> MainWindow::closeWindowsFirst()
{
    if (closing_)
        co_return;
    closing_ = true;
    QPointer<MainWindow> self(this);
    const QPointer<ui::ProcedureWindow> staying = co_await ui::ProcedureWindow::closeAll();
    if (!self)
        co_return;
    closing_ = false;
    if (!staying) {
        close();
        co_return;
    }
    // The window that would not end has said why, where it knows (a row another station holds); the run goes
    // on with it in front, and the user is told what keeps the program from ending.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(staying->parentWidget()); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    else
        staying->activateWindow();
    const QString title = staying->windowTitle().trimmed();
    platform::messages().ask(
        title.isEmpty()
            ? QStringLiteral("Programmet avsluttes ikke: et vindu kan ikke lukkes.")
            : QStringLiteral("Programmet avsluttes ikke: vinduet «%1» kan ikke lukkes.").arg(title),
        productName(), platform::MessageIcon::Exclamation);
}

} // namespace eira::shell
