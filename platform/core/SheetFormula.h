#pragma once

#include <QString>

namespace eira::platform {

// Formulas arrive as a Norwegian spreadsheet user types them: Norwegian
// function names ("=SUMMER(K6:N6)"), ";" between arguments and a decimal comma
// ("=0,75"). The workbook file keeps the format's own form ("SUM(K6:N6)",
// ",", "0.75"), without the leading "=". Texts in double quotes and A1
// references pass unchanged, an absolute R1C1 reference ("R6C11") becomes
// its A1 form ("$K$6"); a function name that is not a Norwegian one is taken
// to be the file's own already.
QString fileFormula(const QString& formula);

} // namespace eira::platform
