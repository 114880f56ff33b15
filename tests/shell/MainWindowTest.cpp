#include "shell/MainWindow.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "platform/PrinterDialogs.h"
#include "shell/Globals.h"
#include "shell/WorkstationSettings.h"
#include "tests/support/EventLoop.h"
#include "ui/Context.h"
#include "ui/Icons.h"
#include "ui/ProcedureWindow.h"
#include "ui/WindowBody.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

TEST(MainWindowTest, OpensWithItsResourceTitleAndTakesTheDatasetNameOnRefresh)
{
    eira::shell::MainWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Kyv Eiravolding"));
    EXPECT_NE(window.workspace(), nullptr);
    eira::data::DataLayer::currentDataset().set(DAT::DATASETT_NAVN, QStringLiteral("Datasett nr 1   "));
    window.refresh();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Kyv-Eiravolding [Datasett nr 1]"));
}

TEST(MainWindowTest, TheProgramAndItsSubWindowsShowTheProgramsIcon)
{
    const auto image = [](const QIcon& icon) { return icon.pixmap(16).toImage(); };
    eira::shell::MainWindow window;
    window.show();
    EXPECT_EQ(image(window.windowIcon()), image(eira::ui::Icons::program()));
    // A window that names an icon keeps it in its sub-window; one that names none gets the program's,
    // never the toolkit's.
    auto* named = new QLabel("Postadresser");
    named->setWindowIcon(eira::ui::Icons::get(u"Posten"));
    eira::ui::showWindow(named);
    auto* unnamed = new QLabel("Kunder");
    unnamed->setWindowIcon(eira::ui::Icons::program());
    eira::ui::showWindow(unnamed);
    eira::test::settle();
    const QList<QMdiSubWindow*> subs = window.workspace()->subWindowList();
    ASSERT_EQ(subs.size(), 2);
    EXPECT_EQ(image(subs[0]->windowIcon()), image(eira::ui::Icons::get(u"Posten")));
    EXPECT_EQ(image(subs[1]->windowIcon()), image(eira::ui::Icons::program()));
}

// Every start fills what the screen has room for, whole on it.
TEST(MainWindowTest, TheFrameOpensWithinTheScreen)
{
    eira::shell::MainWindow first;
    first.placeOnScreen();
    first.show();
    const QRect room = first.screen()->availableGeometry();
    EXPECT_TRUE(room.contains(first.frameGeometry())) << first.frameGeometry().width();
    EXPECT_GE(first.width(), std::min(1100, room.width() - 40));
}

// A window opens at the size it chose for itself, not at the least its contents need, and lies whole
// within the frame: a window larger than the frame is cut to it, one placed near the edge moved in.
TEST(MainWindowTest, ASubWindowKeepsItsOwnSizeWithinTheFrame)
{
    eira::shell::MainWindow window;
    window.resize(1000, 700);
    window.show();
    eira::test::settle();
    const QSize room = window.workspace()->viewport()->size();
    const struct {
        QSize chosen;
        QSize least;
    } cases[] = {
        {{600, 400}, {600, 400}}, {{5000, 300}, {room.width(), 300}}, {{500, 4000}, {500, room.height()}}};
    for (const auto& c : cases) {
        auto* w = new QLabel(QStringLiteral("Liste"));
        w->resize(c.chosen);
        eira::ui::showWindow(w);
        eira::test::settle();
        QMdiSubWindow* sub = window.workspace()->subWindowList().last();
        EXPECT_GE(w->width(), std::min(c.least.width(), room.width()) - 20) << c.chosen.width();
        EXPECT_GE(w->height(), std::min(c.least.height(), room.height()) - 60) << c.chosen.height();
        EXPECT_TRUE(QRect(QPoint(0, 0), room).contains(sub->geometry())) << c.chosen.width();
    }
}

// A window whose rows need more room than the frame has keeps the room they need, so that they never lie over
// one another: the workspace scrolls to the rest.
TEST(MainWindowTest, AWindowTallerThanTheFrameKeepsTheRoomItsRowsNeed)
{
    eira::shell::MainWindow window;
    window.resize(1000, 500);
    window.show();
    eira::test::settle();
    auto* form = new QWidget;
    auto* rows = new QFormLayout(form);
    for (int i = 0; i < 40; ++i)
        rows->addRow(QStringLiteral("Rad %1:").arg(i), new QLineEdit(form));
    eira::ui::showWindow(form);
    eira::test::settle();
    EXPECT_GE(form->height(), rows->totalMinimumSize().height());
    const QList<QLineEdit*> entries = form->findChildren<QLineEdit*>();
    for (qsizetype i = 1; i < entries.size(); ++i)
        EXPECT_GE(entries[i]->y(), entries[i - 1]->y() + entries[i - 1]->height()) << i;
}

// A window opened while another is maximized (Ctrl+H over a maximized list, a report's choice) opens as a
// window of its own: not maximized, with its title bar, whole within the frame, the list left as it was.
TEST(MainWindowTest, AWindowOpenedOverAMaximizedOneHasItsTitleBarAndCanBeMoved)
{
    eira::shell::MainWindow window;
    window.resize(1000, 700);
    window.show();
    eira::test::settle();
    auto* list = new QLabel(QStringLiteral("Leieavtaler"));
    eira::ui::showWindow(list);
    eira::test::settle();
    QMdiSubWindow* listSub = window.workspace()->subWindowList().last();
    listSub->showMaximized();
    eira::test::settle();

    auto* rents = new QLabel(QStringLiteral("Tabell husleier"));
    rents->resize(500, 300);
    eira::ui::showWindow(rents);
    eira::test::settle();
    auto* sub = qobject_cast<QMdiSubWindow*>(rents->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(window.workspace()->activeSubWindow(), sub);
    EXPECT_FALSE(sub->isMaximized());
    EXPECT_FALSE(sub->windowFlags() & Qt::FramelessWindowHint);
    // The title bar above the window's own contents.
    EXPECT_GE(rents->y(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub) - 4);
    EXPECT_TRUE(QRect(QPoint(0, 0), window.workspace()->viewport()->size()).contains(sub->geometry()));
    EXPECT_EQ(rents->size(), QSize(500, 300));
    const QPoint before = sub->pos();
    sub->move(before + QPoint(20, 10));
    EXPECT_EQ(sub->pos(), before + QPoint(20, 10));
}

namespace {

// A procedure that goes on after its window as a report's does: what it does next is on the screen at once
// (a file dialog with its own event loop, where a closed window is not yet deleted).
QCoro::Task<> thenLook(eira::ui::ProcedureWindow* shown, QMdiArea* frame, bool* anyVisible)
{
    co_await shown->run();
    *anyVisible = false;
    for (QMdiSubWindow* sub : frame->subWindowList())
        *anyVisible = *anyVisible || sub->isVisible();
}

// The entry of the frame's menus whose text is `text`.
QAction* menuEntry(const eira::shell::MainWindow& window, const QString& text)
{
    for (QAction* menu : window.menuBar()->actions())
        for (QAction* a : menu->menu() ? menu->menu()->actions() : QList<QAction*>())
            if (a->text() == text)
                return a;
    return nullptr;
}

} // namespace

// A closed window leaves the frame as it closes, not once it is deleted: a procedure that opens a dialog next
// would otherwise have it stand blank behind that dialog until the procedure ends.
TEST(MainWindowTest, AClosedWindowLeavesTheFrameAtOnce)
{
    eira::shell::MainWindow window;
    window.show();
    eira::test::settle();
    auto context = eira::ui::Context::create();
    auto* shown = new eira::ui::ProcedureWindow(context, eira::ui::ProcedureId{"Velg_Rapport_dato"});
    shown->resize(300, 200);
    bool anyVisible = true;
    thenLook(shown, window.workspace(), &anyVisible);
    ASSERT_EQ(window.workspace()->subWindowList().size(), 1);
    EXPECT_TRUE(window.workspace()->subWindowList().front()->isVisible());
    shown->close();
    // The procedure resumes from a posted call; deferred deletes are left where they are, as a nested
    // event loop leaves them.
    QCoreApplication::processEvents();
    EXPECT_FALSE(anyVisible) << "the sub-window still stood on the screen when its procedure went on";
    eira::test::settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.workspace()->subWindowList().isEmpty()) << "and it goes once the window is deleted";
}

// The menu entries say what they do on the frame's status line, as they are pointed at; the buttons without a
// text have no tip, and the help button stands disabled for its place (there is no help file).
TEST(MainWindowTest, TheMenusTellWhatTheyDoOnTheStatusLine)
{
    eira::shell::MainWindow window;
    window.show();
    eira::test::settle();
    QStatusBar* status = window.findChild<QStatusBar*>();
    ASSERT_NE(status, nullptr);
    const auto told = [&](QAction* a) {
        status->clearMessage();
        a->showStatusText(&window);
        return status->currentMessage();
    };
    EXPECT_EQ(told(window.action(QStringLiteral("Print setup"))), QStringLiteral("Setup Printer"));
    EXPECT_EQ(told(window.action(QStringLiteral("Exit"))), QStringLiteral("Exit this application"));
    QStringList menuTips;
    for (QAction* title : window.menuBar()->actions())
        menuTips << told(title);
    EXPECT_EQ(menuTips,
              (QStringList{QString(), QString(), QString(), QStringLiteral("Create and Arrange windows"),
                           QStringLiteral("Windows Help")}));

    const QList<QAction*> bar = window.findChild<QToolBar*>()->actions();
    ASSERT_GE(bar.size(), 2);
    EXPECT_EQ(bar.front()->objectName(), QStringLiteral("Avslutt"));
    EXPECT_TRUE(bar.front()->toolTip().isEmpty());
    EXPECT_EQ(bar.back()->objectName(), QStringLiteral("Hjelp"));
    EXPECT_FALSE(bar.back()->isEnabled());
}

// Cut, copy and paste of the Edit menu work on the entry in focus, of one line or of several.
TEST(MainWindowTest, TheClipboardCommandsWorkOnTheEntryInFocusOfOneLineOrSeveral)
{
    eira::shell::MainWindow window;
    auto* form = new QWidget;
    auto* line = new QLineEdit(form);
    auto* memo = new QPlainTextEdit(QStringLiteral("Vask av trapper"), form);
    auto* layout = new QFormLayout(form);
    layout->addRow(QStringLiteral("Navn:"), line);
    layout->addRow(QStringLiteral("Arbeidsområde:"), memo);
    window.show();
    eira::ui::showWindow(form);
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto edit = [&](const char* text) {
        for (QAction* a : window.menuBar()->actions()[1]->menu()->actions())
            if (a->text() == QString::fromLatin1(text))
                a->trigger();
    };
    memo->setFocus();
    memo->selectAll();
    edit("Cu&t");
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    line->setFocus();
    edit("&Paste");
    EXPECT_EQ(line->text(), QStringLiteral("Vask av trapper"));
    line->setSelection(0, 4);
    edit("&Copy");
    memo->setFocus();
    edit("&Paste");
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Vask"));
}

// "Print Setup" chooses the printer the program prints on for the rest of the run, the one a blank report
// printer is taken as; a cancelled dialog keeps the one there was.
TEST(MainWindowTest, PrintSetupChoosesThePrinterTheProgramPrintsOn)
{
    eira::platform::ScriptedPrinterDialogs printers;
    eira::platform::ScopedPrinterDialogs installed{printers};
    const auto restore = qScopeGuard([] { eira::platform::setCurrentPrinter(QString()); });
    const QString systems = eira::platform::currentPrinter();
    eira::shell::MainWindow window;
    window.show();
    printers.printers = {QStringLiteral("Kopirom"), std::nullopt};
    window.action(QStringLiteral("Print setup"))->trigger();
    ASSERT_EQ(printers.asked.size(), 1);
    EXPECT_EQ(printers.asked[0].title, QStringLiteral("Skriveroppsett"));
    EXPECT_EQ(printers.asked[0].current, systems);
    EXPECT_EQ(eira::platform::currentPrinter(), QStringLiteral("Kopirom"));
    window.action(QStringLiteral("Print setup"))->trigger();
    ASSERT_EQ(printers.asked.size(), 2);
    EXPECT_EQ(printers.asked[1].current, QStringLiteral("Kopirom"));
    EXPECT_EQ(eira::platform::currentPrinter(), QStringLiteral("Kopirom"));

    QTemporaryDir config;
    eira::shell::WorkstationSettings settings(config.path());
    eira::shell::Globals glo;
    settings.read(glo);
    EXPECT_EQ(glo.PrinterDevice.text(), QStringLiteral("Kopirom"));
}

// "Arrange Icons" lines the windows laid down as icons up along the bottom of the workspace, in the order
// they were opened; an open window stays where it is.
TEST(MainWindowTest, ArrangeIconsLinesTheIconsUpAtTheBottom)
{
    eira::shell::MainWindow window;
    window.resize(1000, 700);
    window.show();
    eira::test::settle();
    for (const char* title : {"Postadresser", "Kunder", "Medarbeidere"}) {
        auto* w = new QLabel(QString::fromLatin1(title));
        w->setWindowTitle(QString::fromLatin1(title));
        eira::ui::showWindow(w);
    }
    eira::test::settle();
    const QList<QMdiSubWindow*> subs = window.workspace()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(subs.size(), 3);
    subs[0]->showMinimized();
    subs[2]->showMinimized();
    eira::test::settle();
    subs[0]->move(300, 20);
    subs[2]->move(120, 200);
    subs[1]->setGeometry(200, 100, 300, 200);
    eira::test::settle();
    QAction* arrange = menuEntry(window, QStringLiteral("&Arrange Icons"));
    ASSERT_NE(arrange, nullptr);
    arrange->trigger();
    eira::test::settle();
    const int bottom = window.workspace()->viewport()->height();
    EXPECT_EQ(subs[0]->geometry().topLeft(), QPoint(0, bottom - subs[0]->height()));
    EXPECT_EQ(subs[2]->geometry().topLeft(), QPoint(subs[0]->width(), bottom - subs[2]->height()));
    EXPECT_EQ(subs[1]->geometry(), QRect(200, 100, 300, 200));
    EXPECT_TRUE(subs[0]->isMinimized() && subs[2]->isMinimized() && !subs[1]->isMinimized());
}

// "Cascade" stacks the open windows, each whole within the workspace: a form of many rows, which would like
// to be taller than the workspace, is cut to it, its rows scrolling and its buttons within reach.
TEST(MainWindowTest, CascadeKeepsEveryWindowWithinTheWorkspace)
{
    eira::shell::MainWindow window;
    window.resize(1000, 500);
    window.show();
    eira::test::settle();
    QList<QPushButton*> oks;
    for (const char* title : {"Leieavtale", "Bygning"}) {
        auto* form = new QWidget;
        form->setWindowTitle(QString::fromLatin1(title));
        auto* body = new eira::ui::WindowBody(form);
        auto* rows = new QFormLayout(body->rows());
        for (int i = 0; i < 40; ++i)
            rows->addRow(QStringLiteral("Rad %1:").arg(i), new QLineEdit(body->rows()));
        auto* whole = new QVBoxLayout(form);
        whole->addWidget(body, 1);
        oks << new QPushButton(QStringLiteral("OK"), form);
        whole->addWidget(oks.back());
        eira::ui::showWindow(form);
    }
    eira::ui::showWindow(new QLabel(QStringLiteral("Kunder")));
    eira::test::settle();
    QAction* cascade = menuEntry(window, QStringLiteral("&Cascade"));
    ASSERT_NE(cascade, nullptr);
    cascade->trigger();
    eira::test::settle();

    const QRect room(QPoint(0, 0), window.workspace()->viewport()->size());
    const QList<QMdiSubWindow*> subs = window.workspace()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(subs.size(), 3);
    EXPECT_NE(subs[0]->pos(), subs[1]->pos()) << "the windows are stacked";
    for (QMdiSubWindow* sub : subs)
        EXPECT_TRUE(room.contains(sub->geometry())) << sub->windowTitle().toStdString();
    for (QPushButton* ok : oks) {
        auto* sub = qobject_cast<QMdiSubWindow*>(ok->parentWidget()->parentWidget());
        ASSERT_NE(sub, nullptr);
        const QPoint bottom = sub->pos() + ok->mapTo(sub, QPoint(0, ok->height() - 1));
        EXPECT_TRUE(room.contains(bottom)) << "the form's buttons are within reach";
    }
}
