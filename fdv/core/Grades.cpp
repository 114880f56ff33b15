#include "fdv/core/Grades.h"

namespace eira::fdv {

QStringList conditionGradeTypes()
{
    return {QStringLiteral("Tilstandsgrad"), QStringLiteral("Konsekvensgrad")};
}

QStringList hmsGradeTypes()
{
    return {QStringLiteral("Sannsynlighet"), QStringLiteral("Konsekvens")};
}

QString gradeTypeOf(const QString& typeName)
{
    const QString name = typeName.trimmed();
    return name.isEmpty() ? QString() : name.left(1).toUpper();
}

} // namespace eira::fdv
