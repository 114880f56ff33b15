#pragma once

#include <QStringList>

namespace eira::data {
class DataLayer;
}

namespace eira::fdv {

// The tenant test of the condition and measure registers' free text: the numbers of the buildings (each once)
// in which a tenant whose record (its fields, not its comment) holds the text, letter case aside, has a lease
// object, through any lease
// whatever its status or dates. Worked out once per refresh and handed to the storage as a set, rather than
// asked of each row. None for a blank text. Record buffers are left as they were.
QStringList Leietaker_filter(data::DataLayer& layer, const QString& filter);

} // namespace eira::fdv
