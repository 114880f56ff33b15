/*
 * Plays back the scripted answers in order, recording each request before it is answered.
 */
#include "platform/ScriptedFileDialogs.h"

namespace eira::platform {

std::optional<QString> ScriptedFileDialogs::choose(const FileDialogRequest& request)
{
    asked_.append(request);
    if (answers_.isEmpty())
        return std::nullopt;
    return answers_.takeFirst();
}

} // namespace eira::platform
