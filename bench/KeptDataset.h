#pragma once

// A large dataset of a window benchmark: every table in one directory, written afresh into a temporary
// directory, or kept under the directory EIRA_BENCH_DIR names, in a folder named after the benchmark,
// and written there only once. A benchmark tells its dataset by the count of one table: in a folder
// shared with another benchmark it would find that count and run on the other's rows. The messages are
// answered by a script. A smoke run's small dataset is never kept.
#include "bench/Smoke.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "platform/core/ScriptedMessageBox.h"
#include "shell/Globals.h"
#include "ui/Context.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace eira::bench {

struct KeptDataset {
    QTemporaryDir temporary;
    QString path;
    platform::ScriptedMessageBox script;
    platform::ScopedMessageBox installed{script};

    // The current dataset's directories are the one directory: `keptAs` under EIRA_BENCH_DIR.
    explicit KeptDataset(const QString& keptAs)
        : path(qEnvironmentVariableIsSet("EIRA_BENCH_DIR") && !smokeRun()
                   ? QDir(qEnvironmentVariable("EIRA_BENCH_DIR")).filePath(keptAs)
                   : temporary.path())
    {
        if (!QDir().mkpath(path))
            qFatal("the dataset's folder %s cannot be made", qPrintable(path));
        data::Record& dat = data::DataLayer::currentDataset();
        dat.set(DAT::DATAKATALOG, path);
        dat.set(DAT::FELLESFILER, path);
        dat.set(DAT::FAKTURAKATALOG, path);
        dat.set(DAT::OPPDRAGFILER, path);
    }

    std::shared_ptr<ui::Context> context()
    {
        auto c = ui::Context::create();
        c->data().Sett_filnavn({path, path, path, path, path});
        return c;
    }
    QString database() const { return path + QStringLiteral("/eiravolding.db"); }
};

// The shared values as a fresh start leaves them, every lease passing the lease filters.
inline void resetLeaseFilters()
{
    shell::glo() = shell::Globals();
    shell::glo().Avtale_status = QStringLiteral("Alle");
    shell::glo().Avtaletype = QStringLiteral("Alle");
    shell::glo().Avtaledato_filter = 0;
}

} // namespace eira::bench
