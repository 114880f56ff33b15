#pragma once

namespace eira::ui {

// The property of an entry whose Enter accepts the entry's own value (a list's filter): Enter there presses
// no default button of the window, which would choose a row while the user only meant to filter.
inline constexpr char kEnterAcceptsEntry[] = "eiraEnterAcceptsEntry";

} // namespace eira::ui
