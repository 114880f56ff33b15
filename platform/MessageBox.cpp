#include "platform/MessageBox.h"

#include "platform/QtMessageBox.h"

namespace eira::platform {

namespace {
MessageBox* installed = nullptr;
} // namespace

MessageBox& messages()
{
    if (installed)
        return *installed;
    static QtMessageBox widgetBox;
    return widgetBox;
}

ScopedMessageBox::ScopedMessageBox(MessageBox& box) : previous_(installed)
{
    installed = &box;
}

ScopedMessageBox::~ScopedMessageBox()
{
    installed = previous_;
}

} // namespace eira::platform
