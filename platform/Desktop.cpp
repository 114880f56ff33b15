#include "platform/Desktop.h"

#include <QDesktopServices>

namespace eira::platform {

namespace {

class QtDesktop : public Desktop {
public:
    bool open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

Desktop* installed = nullptr;

} // namespace

Desktop& desktop()
{
    if (installed)
        return *installed;
    static QtDesktop qtDesktop;
    return qtDesktop;
}

ScopedDesktop::ScopedDesktop(Desktop& desktop) : previous_(installed)
{
    installed = &desktop;
}

ScopedDesktop::~ScopedDesktop()
{
    installed = previous_;
}

} // namespace eira::platform
