#pragma once

#include "platform/core/RowLook.h"

#include <QColor>
#include <QVariant>

namespace eira::data {
class Record;
}

namespace eira::ui {

// The screen's colour of a row colour; an invalid colour for the default.
QColor screenColour(platform::RowColour colour);

// The background a list's style hook gives for a row colour: none for the
// default, so that the list's own (and the highlighted row's) stays.
QVariant rowBackground(platform::RowColour colour);

// A column's look (Column::withLook) for values that stand aside: grey text.
QVariant greyText(const data::Record& row, int role);
// A column's look for a text that lines up on its right, as a right-justified number part does.
QVariant rightAligned(const data::Record& row, int role);

} // namespace eira::ui
