#pragma once

#include "data/Record.h"
#include "platform/core/RowLook.h"

#include <QStringList>

#include <QtGlobal>

namespace eira::fdv {

// How far a condition or a measure has come: the dates it was done, ordered,
// assessed and closed (0 = not yet).
struct StateDates {
    qint32 utfort = 0, bestilt = 0, vurdert = 0, avsluttet = 0;
};

// A condition (`Tilstand`) by its priority (TIS:PRIORITET): 1 light red,
// 2 light yellow, 3 light green, else not coloured.
platform::RowColour conditionColour(int prioritet);
// The state icon of a condition: 3 done, 5 ordered, 2 assessed, 1 closed, 4 new.
int conditionStateIcon(const StateDates& d);

// The same of a condition's record, and the icons a list of conditions numbers them among.
platform::RowColour conditionColour(const data::Record& tilstand);
int conditionStateIcon(const data::Record& tilstand);
inline const QStringList kConditionIcons = {
    QStringLiteral("~MARK.ICO"), QStringLiteral("~PointBlue.ico"), QStringLiteral("~PointGreen.ico"),
    QStringLiteral("~PointRed.ico"), QStringLiteral("~PointYellow.ico")};

} // namespace eira::fdv
