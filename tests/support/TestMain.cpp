#include "platform/QtMessageBox.h"
#include "platform/core/WorkbookSession.h"

#include <gtest/gtest.h>

#include <QApplication>

// Every test program runs with a QApplication, on the offscreen platform
// unless the caller chose another (a screenshot run under Xvfb, say).
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    eira::platform::useWidgetMessageBox();
    // A spreadsheet command no session carries out fails the test that sent it.
    eira::platform::WorkbookSession::setStrict(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
