#pragma once

#include "ui/Context.h"

#include <QCoroTask>

#include <memory>

namespace eira::fdv {

// The standard texts that the condition and measure forms copy into their own: the list of a category
// (the one in the caller's record buffer, or all), and the form of one text.
QCoro::Task<> BrowStandardtekster(std::shared_ptr<ui::Context> context);
QCoro::Task<> FormStandardtekst(std::shared_ptr<ui::Context> context);

} // namespace eira::fdv
