#pragma once

#include <QString>
#include <QStringList>

// The grade tables: the condition and consequence grades (NS3424) and the health, environment and safety
// risk grades (Risiko_HMS). Each row belongs to a type, stored as the first letter of the type's name.
namespace eira::fdv {

// The names a grade list offers for its type: "Tilstandsgrad"/"Konsekvensgrad" and
// "Sannsynlighet"/"Konsekvens".
QStringList conditionGradeTypes();
QStringList hmsGradeTypes();

// The type a row is stored with for the name chosen: its first letter in upper case; blank for none.
QString gradeTypeOf(const QString& typeName);

} // namespace eira::fdv
