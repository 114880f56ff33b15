#pragma once

#include "ui/FormEnvironment.h"

namespace eira::test {

// The rights slot filled as the shell fills it for a user who may do everything, for a test that opens
// windows without a shell; left unfilled again after it.
class AllRights {
public:
    AllRights()
    {
        ui::formEnvironment().rights = [](const QString&) { return 4; };
    }
    ~AllRights() { ui::formEnvironment().rights = ui::FormEnvironment().rights; }
    AllRights(const AllRights&) = delete;
    AllRights& operator=(const AllRights&) = delete;
};

} // namespace eira::test
