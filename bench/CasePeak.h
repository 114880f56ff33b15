#pragma once

// The memory one benchmark case takes at its highest, apart from the cases run before it in the same
// program: the kernel's high-water mark of the process's resident memory is set back to what is resident
// now as the case begins, and read when it reports. getrusage() keeps the highest of the whole run, so
// that a case after a larger one would report the larger one's figure.
#include <QByteArray>
#include <QFile>

#include <benchmark/benchmark.h>

namespace eira::bench {

class CasePeak {
public:
    CasePeak()
    {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        reset_ = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
        reset.close();
        start_ = status("VmRSS:");
    }

    // Resident memory at its highest since the case began, and how far that is over what was resident as
    // it began; -1 where the kernel cannot be asked.
    double peakMegabytes() const { return reset_ ? highWaterMegabytes() : -1; }
    double growthMegabytes() const { return reset_ && start_ >= 0 ? status("VmHWM:") - start_ : -1; }

    // Both as the case's counters; an error where they cannot be measured.
    void report(benchmark::State& state) const
    {
        if (!reset_) {
            state.SkipWithError("the peak memory of a case cannot be measured here");
            return;
        }
        state.counters["peak MB"] = peakMegabytes();
        state.counters["peak growth MB"] = growthMegabytes();
    }

    // The process's resident memory at its highest since it began or was last set back, as the kernel
    // counts it for the process's own memory (VmHWM); -1 where it does not tell. Not getrusage() either in
    // a process started by a benchmark: it keeps its parent's size at the start, across execve.
    static double highWaterMegabytes() { return status("VmHWM:"); }

private:
    // A line of /proc/self/status in megabytes; -1 when it is not there.
    static double status(const char* name)
    {
        QFile file(QStringLiteral("/proc/self/status"));
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.startsWith(name))
                return line.mid(int(qstrlen(name))).trimmed().split(' ').front().toDouble() / 1024.0;
        return -1;
    }

    bool reset_ = false;
    double start_ = -1;
};

} // namespace eira::bench
