#pragma once

#include "data/Record.h"

#include <QString>

namespace eira::shell {

// The directory above a program directory, up to and including its last
// separator ("/prog/app" gives "/prog/"); blank when there is none.
QString parentDirectory(const QString& programDir);

// The dataset the list makes when the dataset table is empty: its
// directories lie under the program directory.
void firstDataset(data::Record& dataset, const QString& programDir);

// What a dataset made with "&Ny" starts with: data and invoices under the
// program directory, the common tables and assignments beside it.
void newDataset(data::Record& dataset, const QString& programDir);

} // namespace eira::shell
