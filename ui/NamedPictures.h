#pragma once

#include "platform/core/NamedPictures.h"

namespace eira::ui {

namespace pictures = platform::pictures;

} // namespace eira::ui
