#include "shell/MainWindow.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "tests/support/EventLoop.h"
#include "ui/Context.h"
#include "ui/Icons.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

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
