#include "platform/Desktop.h"

#include <QDesktopServices>

namespace eira::platform {

namespace {

class QtDesktop : public Desktop {
public:
    bool open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};


} // namespace

Desktop& desktop()
{
    if (Desktop* installed = Installed<Desktop>::current())
        return *installed;
    static QtDesktop qtDesktop;
    return qtDesktop;
}

} // namespace eira::platform
