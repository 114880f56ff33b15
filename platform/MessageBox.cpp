/*
 * Hands out the installed message box, else a widget box built on first need.
 */
#include "platform/MessageBox.h"

#include "platform/QtMessageBox.h"

namespace eira::platform {

MessageBox& messages()
{
    if (MessageBox* installed = Installed<MessageBox>::current())
        return *installed;
    static QtMessageBox widgetBox;
    return widgetBox;
}

} // namespace eira::platform
