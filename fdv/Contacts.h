#pragma once

#include "ui/Context.h"

#include <QCoroTask>

#include <memory>

namespace eira::fdv {

// The contacts register: the list (also the contact lookup of other windows) and the form of one contact.
QCoro::Task<> BrowForbindelser(std::shared_ptr<ui::Context> context);
QCoro::Task<> FormForbindelse(std::shared_ptr<ui::Context> context);

} // namespace eira::fdv
