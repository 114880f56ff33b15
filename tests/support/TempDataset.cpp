#include "tests/support/TempDataset.h"

#include <QDir>

namespace eira::test {

TempDataset::TempDataset()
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
