#pragma once

#include <QString>

#include <functional>

namespace eira::ui {

// Where a list's free-text filter keeps its text beyond the window. A list
// opens with the text load() gives and hands every accepted text to store();
// a list without a binding keeps its filter to itself.
struct FilterBinding {
    std::function<QString()> load;
    std::function<void(const QString&)> store;

    explicit operator bool() const { return load && store; }
};

} // namespace eira::ui
