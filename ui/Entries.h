#pragma once

#include "ui/FilterBinding.h"

#include <QString>

#include <functional>

class QComboBox;
class QLineEdit;
class QWidget;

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
// A control that can only be read looks it: the window's background behind its text.
void lookReadOnly(QWidget* control);

// A text entry that takes digits only, blanks around them aside (the parts of a number kept as text): a
// letter is refused as it is typed, as a number entry refuses it.
void acceptDigitsOnly(QLineEdit* entry);

// A key the entry refuses (its validator, its length) is never refused in silence: the entry stays as it
// was, and a note beside it says why, so that the user sees the key did not land. The why comes from the
// entry's EntryValidator, else from `why`; a full entry says it is full. The note (KeyNote) covers nothing
// the user may click next.
void tellRefusedKeys(QLineEdit* entry, const QString& why = {});

// An entry that takes its value when it is left: a press on a control that takes no focus (a tool button,
// a toolbar's action, a shortcut's button) leaves it first, as a click on one that takes the focus does,
// so that the control acts on the value the entry shows.
void leaveBeforeOtherControls(QLineEdit* entry);

// An entry whose text is a value taken when the entry is left (Tab, a click on the list or elsewhere, a
// button: see leaveBeforeOtherControls) as well as on Enter, so that what it shows is always the value in
// force: the text is stored and `taken` runs. Enter takes it even when it is the same (the user asks for the
// lists again) and presses no default button; leaving takes only a text the value does not hold already.
void takeWhenLeft(QLineEdit* entry, Binding<QString> value, std::function<void()> taken);

// A drop list whose entries are long (a grade and what it means) and whose row shows the chosen entry's
// meaning beside it: narrow in its row, so many characters wide, while the open list shows each entry whole.
void narrowWithWholeEntries(QComboBox* box, int characters);

} // namespace eira::ui
