#pragma once

#include "data/FieldPicture.h"
#include "platform/core/Picture.h"

namespace eira::ui {

// The lists and forms show and read values by the pictures the widget-free cores format with, so that a
// report or a workbook writes a value as the window shows it.
using Picture = platform::Picture;

} // namespace eira::ui
