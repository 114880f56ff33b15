#pragma once

#include <QString>

namespace eira::data {

// How keys compare texts: case-blind keys with a Unicode case fold, every key in Norwegian order
// (… X Y Z Æ Ø Å), trailing blanks aside. The storage's collations are this same rule, so a text
// compared here compares as the files order and find it.
int compareNorwegian(const QString& a, const QString& b, bool noCase);
// The text by which the case-blind comparison tells keys apart: texts that compare equal give the
// same key, so it can index a hash.
QString noCaseKey(const QString& text);

} // namespace eira::data
