#pragma once

#include "ui/Context.h"

#include <QCoroTask>
#include <QStringList>

#include <memory>

namespace eira::reports {

// Prints the report in the context's report buffer: a built-in report is called by its
// name on the caller's context; any other is handed to the report engine through the
// run file. Afterwards the program directory is the current directory.
QCoro::Task<> Kjor_rapport(std::shared_ptr<ui::Context> context);

// Starts the report engine or the designer with its arguments, one each; a program that is
// not named, missing, not executable or refused is named to the user.
bool startReportProgram(const QString& program, const QStringList& arguments);

} // namespace eira::reports
