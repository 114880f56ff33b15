#pragma once

#include <QString>
#include <QTemporaryDir>

namespace eira::test {

// A dataset's directory tree in a fresh temporary directory, removed with the
// object: the program directory and the four directories a dataset names.
class TempDataset {
public:
    TempDataset();

    bool isValid() const { return root_.isValid(); }
    QString root() const { return root_.path(); }
    QString programDir() const { return path(QStringLiteral("program")); }
    QString dataDir() const { return path(QStringLiteral("data")); }
    QString commonDir() const { return path(QStringLiteral("felles")); }
    QString invoiceDir() const { return path(QStringLiteral("faktura")); }
    QString assignmentDir() const { return path(QStringLiteral("oppdrag")); }

    // A further directory under the root, made on request.
    QString makeDir(const QString& relative) const;

private:
    QString path(const QString& relative) const { return root_.filePath(relative); }
    QTemporaryDir root_;
};

} // namespace eira::test
