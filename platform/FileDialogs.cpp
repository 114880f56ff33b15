/*
 * Turns a filter of labels and patterns separated by '|' into Qt's form and a default suffix, and
 * hands out the file dialogs in use, an installed one before the Qt one.
 */
#include "platform/FileDialogs.h"

#include "platform/QtFileDialogs.h"

namespace eira::platform {

QString FileDialogRequest::qtFilter() const
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Steps by label and pattern pairs: "Text|*.txt;*.csv" becomes "Text (*.txt *.csv)". A last
    // label without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            // In Qt's wildcards "*.*" would miss names without a dot.
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
        }
        out << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), patterns.join(QLatin1Char(' ')));
    }
    return out.join(QStringLiteral(";;"));
}

QString FileDialogRequest::defaultSuffix() const
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    if (parts.size() < 2)
        return {};
    const QString first = parts[1].split(QLatin1Char(';')).first().trimmed();
    if (!first.startsWith(QLatin1String("*.")))
        return {};
    const QString suffix = first.mid(2);
    // A wildcard after the dot, as in "*.do?", gives no suffix.
    return suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?')) ? QString() : suffix;
}

FileDialogs& fileDialogs()
{
    if (FileDialogs* installed = Installed<FileDialogs>::current())
        return *installed;
    static QtFileDialogs widgetDialogs;
    return widgetDialogs;
}

} // namespace eira::platform
