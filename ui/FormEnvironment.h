#pragma once

#include <QString>

#include <functional>

namespace eira::ui {

// What forms ask of the program around them: the logged-in user's rights
// class for a table or procedure name (0 to 4) and the ident to stamp records
// with. The shell installs these once it knows the user; until then every
// user may do everything.
struct FormEnvironment {
    std::function<int(const QString& name)> rights = [](const QString&) { return 4; };
    std::function<QString()> ident = [] { return QString(); };
};

FormEnvironment& formEnvironment();

} // namespace eira::ui
