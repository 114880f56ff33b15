/*
 * Supplies the texts a grade list offers and reads the condition grades from NS3424. A type name
 * reaches the stored rows through its first letter: "Tilstandsgrad" becomes "T", the value the
 * read ranges over.
 */
#include "fdv/core/Grades.h"

#include "data/Fields.h"
#include "data/Record.h"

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
    // Trimmed before the letter is taken, so " konsekvens" gives "K" and not a blank.
    const QString name = typeName.trimmed();
    return name.isEmpty() ? QString() : name.left(1).toUpper();
}

QString gradeChoiceText(const QString& grade, const QString& description)
{
    return grade.trimmed() + QStringLiteral(" - ") + data::Record::clipText(description);
}

std::vector<Grade> conditionGrades(data::DataLayer& layer)
{
    data::KeyRead read;
    read.key = NS24::NS3424_KEY;
    read.range = {QStringLiteral("T")};
    read.limit = 100;
    std::vector<Grade> out;
    if (!layer.file(Tables::NS3424).available())
        return out;
    // Grades that cannot be read (told) leave nothing to choose.
    const auto rows = layer.file(Tables::NS3424).read(read);
    // The conditional yields a vector of its own, which lives through the loop; a failed read
    // gives an empty one.
    for (const data::Record& r : rows ? *rows : std::vector<data::Record>{})
        out.push_back({r.text(NS24::GRAD), r.text(NS24::BESKRIVELSE)});
    return out;
}

} // namespace eira::fdv
