#pragma once

// A dataset of the benchmarks' own: every table in one temporary directory, the messages answered
// by a script. One given a name is kept in that directory under EIRA_BENCH_DIR, when it is set, so
// that a large dataset need be written only once (never in a smoke run, whose datasets are small).
#include "bench/Smoke.h"
#include "data/DataLayer.h"
#include "platform/core/ScriptedMessageBox.h"

#include <QDir>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace eira::bench {

struct BenchDataset {
    explicit BenchDataset(const QString& keptAs = {})
        : path(keptAs.isEmpty() || !qEnvironmentVariableIsSet("EIRA_BENCH_DIR") || smokeRun()
                   ? dir.path()
                   : QDir(qEnvironmentVariable("EIRA_BENCH_DIR")).filePath(keptAs))
    {
        QDir().mkpath(path);
        layer->Sett_filnavn({path, path, path, path, path});
    }
    QString database() const { return QDir(path).filePath("eiravolding.db"); }

    QTemporaryDir dir;
    QString path;
    platform::ScriptedMessageBox script;
    platform::ScopedMessageBox installed{script};
    std::unique_ptr<data::DataLayer> layer = std::make_unique<data::DataLayer>();
};

// One dataset of each size a benchmark asks for (its first argument), made at its first use.
template <class Dataset> Dataset& datasetOfSize(int size)
{
    static std::map<int, std::unique_ptr<Dataset>> made;
    std::unique_ptr<Dataset>& d = made[size];
    if (!d)
        d = std::make_unique<Dataset>(size);
    return *d;
}

} // namespace eira::bench
