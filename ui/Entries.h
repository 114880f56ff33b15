#pragma once

class QLineEdit;

namespace eira::ui {

// The most characters an entry is kept wide enough to show; a longer value scrolls in it.
inline constexpr int kWidestEntry = 40;

// The width of an entry that shows so many characters of its font.
int entryWidth(const QLineEdit* entry, int characters);

// Gives an entry the width of so many characters of its font and no more, so
// that a short code stays short in a wide window, and no less, up to
// kWidestEntry characters, so that its row never squeezes it.
void fitToCharacters(QLineEdit* entry, int characters);
// Keeps an entry that may grow with its row wide enough for its longest value (its maxLength), up to
// kWidestEntry characters.
void keepWideEnough(QLineEdit* entry);

// An entry that only shows a value: it cannot be typed into, the tab key
// passes it by, and it looks so (the window's background, not an entry's).
void showAsReadOnly(QLineEdit* entry);

// A text entry that takes digits only, blanks around them aside (the parts of a number kept as text): a
// letter is refused as it is typed, as a number entry refuses it.
void acceptDigitsOnly(QLineEdit* entry);

} // namespace eira::ui
