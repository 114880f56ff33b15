#pragma once

#include "data/Record.h"
#include "platform/core/RowLook.h"

#include <QStringList>
#include <QtGlobal>

namespace eira::fdv {

// An order (`Paalegg`) by its deadline (P_L:FRIST_DATO): red at or inside the
// warning period of the deadline, yellow inside twice that; an order without
// a deadline is not coloured.
platform::RowColour orderColour(qint32 today, qint32 frist, int varselfrist);
// The icon of an order: 2 at or inside the warning period, else 1 when
// remedied (P_L:UTBEDRET_DATO), else none.
int orderIcon(qint32 today, qint32 frist, qint32 utbedret, int varselfrist);
// The same of an order's record, and the icons a list of orders numbers them among.
platform::RowColour orderColour(const data::Record& paalegg, qint32 today, int varselfrist);
int orderIcon(const data::Record& paalegg, qint32 today, int varselfrist);
inline const QStringList kOrderIcons = {QStringLiteral("~Check.ico"), QStringLiteral("~Fare2.ico")};

} // namespace eira::fdv
