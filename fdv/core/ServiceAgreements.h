#pragma once

#include "data/Record.h"
#include "platform/core/RowLook.h"

#include <QtGlobal>

namespace eira::fdv {

// A service agreement (`Serviceavtaler`) by its end date (SER:TIL_DATO): red
// when it ends before today + the warning period, yellow before today + twice
// that; an agreement without an end date is not coloured.
platform::RowColour serviceAgreementColour(qint32 today, qint32 tilDato, int varselfrist);
platform::RowColour serviceAgreementColour(const data::Record& avtale, qint32 today, int varselfrist);

} // namespace eira::fdv
