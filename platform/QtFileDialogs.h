#pragma once

#include "platform/FileDialogs.h"

namespace eira::platform {

// The dialogs on screen, owned by the active window.
class QtFileDialogs : public FileDialogs {
public:
    std::optional<QString> choose(const FileDialogRequest& request) override;
};

} // namespace eira::platform
