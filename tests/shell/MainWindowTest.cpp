#include "data/DataLayer.h"
#include "data/Fields.h"
#include "shell/MainWindow.h"

#include <gtest/gtest.h>

#include <QMdiArea>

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
