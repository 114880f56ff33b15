#pragma once

#include <QString>

namespace eira::platform {

// Texts of a fixed width count characters, not UTF-16 units: a character
// outside the Basic Multilingual Plane (an emoji) is a surrogate pair that
// counts as one and is never split, since half of it is no character at all
// and would be stored as "?".

// The number of characters of a text.
int characterCount(const QString& text);
// The first `width` characters of a text.
QString leftCharacters(const QString& text, int width);
// The text filled with blanks to `width` characters; a longer text as it is.
QString padCharacters(const QString& text, int width);

// One of the digits 0 to 9; QChar::isDigit() also takes the digits of other scripts, which no number
// the program reads may hold.
inline bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace eira::platform
