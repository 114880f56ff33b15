#pragma once

namespace eira::ui {

// Makes Qt's standard dialogs and buttons speak Norwegian Bokmål: Qt's own
// Bokmål translations where the installed Qt has them, and our own texts for
// the standard buttons, message boxes, file dialogs and the entries' context
// menus where it has not (Qt ships no Bokmål for its base library).
// Call once, after the application object exists.
void installNorwegianTexts();

} // namespace eira::ui
