#include "tests/support/TempDataset.h"

#include <QDir>
#include <QFileInfo>

namespace eira::test {

namespace {

// Memory-backed when the machine has it: the datasets of tests are thrown
// away, and a disk would only make every commit wait for it.
QString base()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    return shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
}

} // namespace

TempDataset::TempDataset() : root_(QDir(base()).filePath(QStringLiteral("eiravolding-test-XXXXXX")))
{
    for (const char* dir : {"program", "data", "felles", "faktura", "oppdrag"})
        makeDir(QString::fromLatin1(dir));
}

QString TempDataset::makeDir(const QString& relative) const
{
    QDir(root()).mkpath(relative);
    return path(relative);
}

} // namespace eira::test
