#pragma once

class QLineEdit;

namespace eira::ui {

// Gives an entry the width of so many characters of its font and no more, so
// that a short code stays short in a wide window.
void fitToCharacters(QLineEdit* entry, int characters);

// An entry that only shows a value: it cannot be typed into, the tab key
// passes it by, and it looks so (the window's background, not an entry's).
void showAsReadOnly(QLineEdit* entry);

// A text entry that takes digits only, blanks around them aside (the parts of a number kept as text): a
// letter is refused as it is typed, as a number entry refuses it.
void acceptDigitsOnly(QLineEdit* entry);

} // namespace eira::ui
