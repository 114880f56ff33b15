#pragma once

#include <QList>
#include <QString>

namespace eira::platform {

// Paths stored in records and settings may have been written on Windows
// ("D:\Dok\Kontrakt.pdf", "\\server\felles\tegning.dwg"). The workstation maps
// such prefixes to local directories ("D:\Dok" → "/srv/dok"); the Windows side
// is compared without regard to letter case and with either separator, and
// only whole path parts match ("D:\Dok" does not take "D:\Dokumenter").
class PathMap {
public:
    void add(const QString& storedPrefix, const QString& localPrefix);
    void clear() { entries_.clear(); }
    bool isEmpty() const { return entries_.isEmpty(); }

    // The local path of a stored one: the longest matching prefix replaced,
    // then every "\" a "/". A path no prefix matches keeps its text apart from
    // the separators. A mapped path that would reach above its local directory
    // ("D:\Dok\..\..\etc") is refused: it gives an empty path, which names no file.
    QString toLocal(const QString& stored) const;

    // The map of this workstation, read with its settings.
    static PathMap& workstation();

private:
    struct Entry {
        QString stored; // with "/" separators and no trailing separator
        QString local;
    };
    QList<Entry> entries_;
};

} // namespace eira::platform
