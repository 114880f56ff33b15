#pragma once

#include "data/DataLayer.h"

#include <QString>
#include <QStringList>

#include <vector>

// The grade tables: the condition and consequence grades (NS3424) and the health, environment and safety
// risk grades (Risiko_HMS). Each row belongs to a type, stored as the first letter of the type's name.
namespace eira::fdv {

// The names a grade list offers for its type: "Tilstandsgrad"/"Konsekvensgrad" and
// "Sannsynlighet"/"Konsekvens".
QStringList conditionGradeTypes();
QStringList hmsGradeTypes();

// The type a row is stored with for the name chosen: its first letter in upper case; blank for none.
QString gradeTypeOf(const QString& typeName);

// One grade of a grade table and what it means.
struct Grade {
    QString grade;
    QString description;
};

// A grade as its drop lists offer it: the grade and what it means ("3 - Kraftige symptomer").
QString gradeChoiceText(const QString& grade, const QString& description);

// The condition grades (the NS3424 rows of type "T") in key order; none where the table is not there.
std::vector<Grade> conditionGrades(data::DataLayer& layer);

} // namespace eira::fdv
