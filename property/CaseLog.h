#pragma once

#include "ui/Context.h"

#include <QCoroTask>

#include <memory>

namespace eira::property {

// The logged-in user's case log of the year `Glo:Aar`: answers, handled
// marks and the attachments of each entry.
QCoro::Task<> BrowLog(std::shared_ptr<ui::Context> context);

// The same entries to choose from: which entry an entry answers or was handled in.
QCoro::Task<> SelectLog(std::shared_ptr<ui::Context> context);

// One case-log entry: its links, follow-up, attached documents, and the
// conditions and measures registered from it.
QCoro::Task<> FormLog(std::shared_ptr<ui::Context> context);

} // namespace eira::property
