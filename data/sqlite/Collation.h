#pragma once

#include "data/KeyText.h"

#include <QString>

struct sqlite3;

namespace eira::data::sqlite {

// The key collations below compare as data/KeyText.h does.
using data::compareNorwegian;
using data::noCaseKey;

inline const char* const kNoCase = "NO_NOCASE";
inline const char* const kCase = "NO_CASE";
inline const char* const kUpper = "eira_upper";
// eira_holds(text, width1, field1, width2, field2, …): whether the text (upper-cased by the caller) occurs
// in the fields upper-cased, each padded with blanks to its width in characters (0: as it is), in order:
// the free-text filter in one pass over a row, without building the image as a value of its own.
inline const char* const kHolds = "eira_holds";
// eira_text(width1, field1, width2, field2, …): the fields upper-cased for the stored text index, each
// cut at its trailing blanks and ended by a line break where it had any, or its padding.
inline const char* const kText = "eira_text";
// The most arguments a function of SQLite takes.
inline constexpr int kMaxFunctionArguments = 127;

// Makes the key collations and the upper-case function known to a
// connection. The program calls it for each of its connections; the loadable
// extension built from this same source calls it for the stock sqlite3 shell,
// so that standard tools read the indexes exactly as the program wrote them.
int registerCollations(sqlite3* db);

} // namespace eira::data::sqlite
