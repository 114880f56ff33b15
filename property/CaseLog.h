#pragma once

#include "ui/Context.h"
#include "ui/SharedValue.h"

#include <QCoroTask>

#include <QString>

#include <memory>

namespace eira::property {

// The logged-in user's case log of the year `Glo:Aar`: answers, handled
// marks and the attachments of each entry.
QCoro::Task<> BrowLog(std::shared_ptr<ui::Context> context);

// The same entries to choose from: which entry an entry answers or was handled in.
QCoro::Task<> SelectLog(std::shared_ptr<ui::Context> context);

// The year whose case log is shown and under which a new entry is stored: the shared year `Glo:Aar`, or
// this year when none is chosen. The log list, its form and the log tabs of the property and building
// lists all read it here, so that an entry made from one of them is listed where it was made.
QString currentLogYear();
// The same as an entry binds it: it shows the year the log is read by, and a year accepted there (this
// year for a blank one) is stored as the shared year, told to every entry bound to it.
ui::SharedValue<QString> caseLogYear();

// One case-log entry: its links, follow-up, attached documents, and the
// conditions and measures registered from it.
QCoro::Task<> FormLog(std::shared_ptr<ui::Context> context);

} // namespace eira::property
