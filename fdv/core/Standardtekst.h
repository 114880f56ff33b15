#pragma once

#include <QString>

namespace eira::fdv {

// The title of the standard texts' list for the category it shows: the title of the four categories that
// have one, compared exactly, "Tabell standardtekster" for every other (and for all categories).
QString standardTextsTitle(const QString& category);

} // namespace eira::fdv
