#pragma once

#include "data/DataLayer.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace eira::lease {

// The index types (I_Type) and their dated values (Indeks) that rents, building costs and measures are
// regulated by.

// How a type stands in a choice of types: its code in four places, then its name.
QString indexTypeChoice(const data::Record& type);
// The code a choice names (the reverse of indexTypeChoice).
QString indexTypeOfChoice(const QString& choice);
// Every type in the order of its code, as choices.
QStringList indexTypeChoices(data::DataLayer& layer);
// The choice that names a type (its code compared as the key compares it); blank when none does.
QString indexTypeChoiceOf(const QStringList& choices, const QString& type);
// The name of a type; blank when there is no such type.
QString indexTypeName(data::DataLayer& layer, const QString& type);
// The value of a type's index at a date exactly; none when it has none then.
std::optional<double> indexValueAt(data::DataLayer& layer, const QString& type, qint32 date);
// How many values a type has: they go with it when it is deleted.
// Nothing when they cannot be read (told).
std::optional<qint64> indexValueCount(data::DataLayer& layer, const QString& type);
// What the user is asked before a type is deleted with its values; blank when it has none (the list's own
// confirmation is enough then).
QString indexTypeDeleteQuestion(const QString& type, qint64 values);

} // namespace eira::lease
