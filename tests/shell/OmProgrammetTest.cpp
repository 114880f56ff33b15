/*
 * Drives the "Om programmet" window through the main window's own action, from opening to
 * deletion. Each test first makes a temporary dataset current and registers the shell procedures,
 * then triggers the action and lets the event loop settle, after which the window is found among
 * the main window's children. A QPointer holds it, so that its turning null proves the window was
 * destroyed and not merely hidden.
 */
#include "shell/OmProgrammet.h"
#include "platform/Desktop.h"
#include "shell/LinkLabel.h"
#include "shell/MainWindow.h"
#include "shell/Procedures.h"
#include "tests/support/CurrentDataset.h"
#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QEnterEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace eira;

TEST(OmProgrammetTest, TheHelpMenuOpensItAndItsLinksGoToTheWebPageAndTheSupportAddress)
{
    test::TempDataset dataset;
    test::makeCurrent(dataset);
    shell::registerShellProcedures();
    // The recorder comes before the scope object that installs it, so that it is destroyed after
    // it.
    platform::RecordingDesktop desktop;
    const platform::ScopedDesktop installed(desktop);

    shell::MainWindow main;
    main.show();
    QAction* about = main.action(QStringLiteral("OmProgrammet"));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->text(), "Om Kyv-Eiravolding");
    ASSERT_TRUE(about->isEnabled());
    about->trigger();
    test::settle();
    // It opens in the main window's workspace.
    QPointer<shell::OmProgrammetWindow> window = main.findChild<shell::OmProgrammetWindow*>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Om programmet");

    shell::LinkLabel* web = window->webLink();
    EXPECT_EQ(web->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(web->palette().color(QPalette::WindowText), QColor(Qt::blue));
    // Enter and leave are sent by hand, so the colours do not depend on where the real pointer
    // stands.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(web, &enter);
    EXPECT_EQ(web->palette().color(QPalette::WindowText), QColor(Qt::red));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(web, &leave);
    EXPECT_EQ(web->palette().color(QPalette::WindowText), QColor(Qt::blue));

    QTest::mouseClick(web, Qt::LeftButton);
    QTest::mouseClick(window->mailLink(), Qt::LeftButton);
    // The right click must add nothing: three clicks, two addresses.
    QTest::mouseClick(window->mailLink(), Qt::RightButton);
    EXPECT_EQ(desktop.addresses(),
              (QStringList{"https://eiravolding.example/", "mailto:support@eiravolding.example"}));
    EXPECT_TRUE(window->isVisible()); // the links leave it open

    QPushButton* ok = nullptr;
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == "OK")
            ok = button;
    ASSERT_NE(ok, nullptr);
    ok->click();
    test::settle();
    // Sent by type, because processEvents() alone leaves deferred deletes pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST(OmProgrammetTest, EscClosesIt)
{
    test::TempDataset dataset;
    test::makeCurrent(dataset);
    shell::registerShellProcedures();
    shell::MainWindow main;
    main.show();
    main.action(QStringLiteral("OmProgrammet"))->trigger();
    test::settle();
    QPointer<shell::OmProgrammetWindow> window = main.findChild<shell::OmProgrammetWindow*>();
    ASSERT_NE(window, nullptr);
    // Without a focused child focusWidget() is null, and the key goes to the window itself.
    QWidget* focus = window->focusWidget() ? window->focusWidget() : window.data();
    QTest::keyClick(focus, Qt::Key_Escape);
    test::settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}
