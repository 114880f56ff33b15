#pragma once

#include <QByteArray>
#include <QString>

class QFile;

namespace eira::platform {

// A file a user names or drops is read only when it is a regular file. It is
// opened without waiting and checked before a byte of it is read: a pipe
// would wait for a writer for ever, a device such as /dev/zero never ends, and
// a directory has no content. Links are followed to what they name.
struct RegularFile {
    // Opens the file for reading into `file`. Empty when done; else why not,
    // in words for the user ("det er ikke en vanlig fil").
    static QString open(QFile& file, const QString& path);

    struct Bytes {
        QByteArray data;
        QString error;         // why nothing was read; empty when read
        bool tooLarge = false; // more than the limit: the caller says what the limit is for
    };
    // The whole content, when it is at most `limit` bytes.
    static Bytes read(const QString& path, qint64 limit);
};

} // namespace eira::platform
