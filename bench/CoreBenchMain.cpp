// The main of the benchmarks that need Qt's core but no windows.
#include "bench/Smoke.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return eira::bench::runBenchmarks(argc, argv);
}
