// The main of the benchmarks that open windows, offscreen unless the caller chose another platform (a run on
// a real display, where the window system's own costs show).
#include "bench/Smoke.h"

#include <QApplication>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return eira::bench::runBenchmarks(argc, argv);
}
