#include "shell/MainWindow.h"

#include <gtest/gtest.h>

#include <QMdiArea>

TEST(MainWindowTest, OpensWithTheProductTitleAndAWorkspace)
{
    eira::shell::MainWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Kyv-Eiravolding"));
    EXPECT_NE(window.workspace(), nullptr);
    EXPECT_TRUE(window.isVisible());
}
