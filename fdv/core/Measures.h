#pragma once

#include "fdv/core/Conditions.h"

namespace eira::fdv {

// The state icon of a measure (`Tiltak`): 2 done, 4 ordered, 1 assessed, 3 new;
// a measure is never closed on its own.
int measureStateIcon(const StateDates& d);
// The same of a measure's record, and the icons a list of measures numbers them among.
int measureStateIcon(const data::Record& tiltak);
inline const QStringList kMeasureIcons = {QStringLiteral("~PointBlue.ico"), QStringLiteral("~PointGreen.ico"),
                                          QStringLiteral("~PointRed.ico"),
                                          QStringLiteral("~PointYellow.ico")};

} // namespace eira::fdv
