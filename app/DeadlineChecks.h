#pragma once

#include "shell/Program.h"

#include <QtGlobal>

namespace eira::app {

// Asks about the overdue items of each kind the logged-in user may handle (rights class above 2) and
// whose list is registered, one question per kind, and starts the list of each kind answered Yes, each in
// a context of its own. After the open step each list opens with its own kind's first overdue item in the
// shared year, building and free-text values; after a change of dataset with the values as they stand.
// With "/V" the questions are asked and nothing is started, since the program is ending.
void deadlineChecks(shell::Program& program, shell::Program::ChecksAfter when, qint32 today);

// Installs the checks into the program, with today's date at each run.
void installDeadlineChecks(shell::Program& program);

} // namespace eira::app
