#pragma once

#include "platform/core/Installed.h"

#include <QList>
#include <QStringList>
#include <QUrl>

namespace eira::platform {

// Hands an address to the desktop: a web address to the browser, a "mailto:"
// address to the mail program, a local file to the program associated with it.
class Desktop {
public:
    virtual ~Desktop() = default;
    // False when the desktop could not open it; callers show nothing of their own.
    virtual bool open(const QUrl& url) = 0;
};

// The desktop the program uses; tests install a recording one.
Desktop& desktop();

using ScopedDesktop = Installed<Desktop>::Scope;

// Records what would have been opened, for tests.
class RecordingDesktop : public Desktop {
public:
    bool open(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
    // What was opened, as the desktop would be given it.
    QStringList addresses() const
    {
        QStringList out;
        for (const QUrl& url : opened)
            out << url.toString(QUrl::FullyEncoded);
        return out;
    }
};

} // namespace eira::platform
