#pragma once

#include <QFont>

namespace eira::reports {

// The one font reports are printed in, so that a report lays out alike on every machine.
QFont reportFont(double pointSize, bool bold = false);

} // namespace eira::reports
