/*
 * Records each request before choosing its reply; scripted answers are used up in the order they
 * were given.
 */
#include "platform/core/ScriptedMessageBox.h"

namespace eira::platform {

int ScriptedMessageBox::show(const MessageRequest& request)
{
    asked_.append(request);
    if (answers_.isEmpty())
        return request.defaultButton;
    return answers_.takeFirst();
}

void ScriptedMessageBox::clear()
{
    answers_.clear();
    asked_.clear();
}

} // namespace eira::platform
