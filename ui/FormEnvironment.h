#pragma once

#include <QString>

#include <functional>

namespace eira::ui {

// What forms ask of the program around them: the logged-in user's rights
// class for a table or procedure name (0 to 4) and the ident to stamp records
// with. The shell fills the slot at start-up, once it knows the user; until
// then no user has any right, and the question is told as a fault (a window
// asked before the shell, or a test that opens windows without saying what
// its user may do).
struct FormEnvironment {
    std::function<int(const QString& name)> rights = noRightsYet;
    std::function<QString()> ident = [] { return QString(); };

    static int noRightsYet(const QString& name);
};

FormEnvironment& formEnvironment();

} // namespace eira::ui
