#pragma once

// A dataset of the benchmarks' own: every table in one temporary directory, the messages answered
// by a script.
#include "data/DataLayer.h"
#include "platform/core/ScriptedMessageBox.h"

#include <QTemporaryDir>

#include <memory>

namespace eira::bench {

struct BenchDataset {
    QTemporaryDir dir;
    platform::ScriptedMessageBox script;
    platform::ScopedMessageBox installed{script};
    std::unique_ptr<data::DataLayer> layer = std::make_unique<data::DataLayer>();

    BenchDataset() { layer->Sett_filnavn({dir.path(), dir.path(), dir.path(), dir.path(), dir.path()}); }
    QString database() const { return dir.filePath("eiravolding.db"); }
};

} // namespace eira::bench
