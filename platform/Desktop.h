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

// The "mailto:" address of a mail to the recipients of a field, separated by ';' or ','. The address is
// built and encoded as one, so that nothing typed into the field ('?', '#', '%') can add headers, a body
// or attachments. Invalid when the field names nobody.
QUrl mailtoUrl(const QString& recipients);

// The web address a field holds: http or https with a host; a bare host ("www.ssb.no/kpi") is taken as
// http. Invalid for anything else, so that a field never opens a file or runs a script.
QUrl webUrl(const QString& address);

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
