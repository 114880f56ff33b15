#pragma once

#include "ui/Context.h"

#include <QCoroTask>

#include <memory>

namespace eira::fdv {

// The code tables of maintenance: building-part and life-cycle cost accounts, condition and HMS risk
// grades (each edited in its list) and building types with their key costs (edited in a form).
QCoro::Task<> BrowNS3453(std::shared_ptr<ui::Context> context);
QCoro::Task<> BrowNS3454(std::shared_ptr<ui::Context> context);
QCoro::Task<> BrowNS3424(std::shared_ptr<ui::Context> context);
QCoro::Task<> BrowRisko_HMS(std::shared_ptr<ui::Context> context);
QCoro::Task<> BrowNS3457(std::shared_ptr<ui::Context> context);
QCoro::Task<> FormNS3457(std::shared_ptr<ui::Context> context);

} // namespace eira::fdv
