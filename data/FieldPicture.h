#pragma once

#include "data/catalogue/Definitions.h"
#include "platform/core/Picture.h"

#include <QString>

namespace eira::data {

// How a field shows when its window names no picture: a text in its width, a number in the positions its
// type holds (a decimal with its places), a date as dd.mm.yyyy, a time as hh:mm.
QString fieldPictureText(const TableDef& table, int field);
platform::Picture fieldPicture(const TableDef& table, int field);

} // namespace eira::data
