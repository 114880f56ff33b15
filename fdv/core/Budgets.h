#pragma once

#include "data/DataLayer.h"

#include <QString>

#include <optional>

// The budget accounts of a year (`Budsjett_aar`) and the measures booked to them.
namespace eira::fdv {

// The year the budget list shows: the shared budget year, or the current year when that is blank.
QString budgetYear(const QString& sharedYear, int currentYear);

// Whether the budget list keeps its year as the caller has it: when the measure list itself calls it, it
// offers only the accounts of the measure list's year. Called from any other window (the measure form the
// measure list opened among them) the year may be changed.
bool budgetYearLocked(const QString& caller);

// The measures of the account's year booked to the account: those that go when it is deleted.
// Nothing when they cannot be counted (told).
std::optional<qint64> bookedMeasureCount(data::DataLayer& layer, const QString& year, const QString& account);

// The question asked before an account with measures is deleted, naming how many go with it; blank for
// an account without measures.
QString budgetDeleteQuestion(const QString& year, const QString& account, qint64 measures);

} // namespace eira::fdv
