/*
 * Carries a renamed department or section into the rows that hold its name as text, and checks
 * that a chosen place still exists. The two rename functions turn old names into row conditions
 * and new names into values, and carry() applies them in one run. placeStands() builds its
 * conditions with the same helper but only counts rows, and tells the user when there are none.
 */
#include "shell/core/DepartmentNames.h"

#include "data/Fields.h"
#include "data/SetRead.h"
#include "platform/core/MessageBox.h"

namespace eira::shell {

namespace {

bool blank(const QString& name)
{
    return name.trimmed().isEmpty();
}

// The rows that hold the names, each compared as the departments' key compares names, also where no
// key holds the field.
data::RowSet named(std::initializer_list<std::pair<data::FieldRef, QString>> names)
{
    data::RowSet rows;
    for (const auto& [field, name] : names)
        rows.where.push_back(data::Condition{field, data::Condition::Equal, name, true});
    return rows;
}

// Renames in both tables, or in none.
bool carry(data::DataLayer& layer, const data::RowSet& staff, const std::vector<data::Change>& staffValues,
           const data::RowSet& sections, const std::vector<data::Change>& sectionValues)
{
    if (!layer.beginRun({Tables::Medarbeidere, Tables::Seksjon}))
        return false;
    // Filled by change() but not looked at here; only the results decide.
    data::ChangeOutcome changed;
    bool ok = layer.file(Tables::Medarbeidere).change(staff, staffValues, changed) == data::Result::Ok;
    // Empty section values mean that only staff rows change.
    if (ok && !sectionValues.empty())
        ok = layer.file(Tables::Seksjon).change(sections, sectionValues, changed) == data::Result::Ok;
    // endRun() comes first so that the run is closed after a failure too; with the operands
    // swapped, a false ok would skip it.
    return layer.endRun(ok) && ok;
}

} // namespace

bool carryDepartmentName(data::DataLayer& layer, const QString& from, const QString& to)
{
    // A blank old name would pick the rows that have no department. The comparison minds case, so
    // "drift" to "Drift" is still carried.
    if (blank(from) || data::Record::clipText(from) == data::Record::clipText(to))
        return true;
    return carry(layer, named({{MED::AVDELING, from}}), {data::Change::to(MED::AVDELING, to)},
                 named({{SEK::AVDELINGSNAVN, from}}), {data::Change::to(SEK::AVDELINGSNAVN, to)});
}

bool carrySectionName(data::DataLayer& layer, const QString& fromDepartment, const QString& fromSection,
                      const QString& toDepartment, const QString& toSection)
{
    // A section that keeps its name but moves is carried: "Drift"/"Renhold" to "Eiendom"/"Renhold"
    // differs in the department.
    if (blank(fromSection) ||
        (data::Record::clipText(fromDepartment) == data::Record::clipText(toDepartment) &&
         data::Record::clipText(fromSection) == data::Record::clipText(toSection)))
        return true;
    // The old department is part of the condition because another department may have a section of
    // the same name.
    return carry(layer, named({{MED::AVDELING, fromDepartment}, {MED::SEKSJON, fromSection}}),
                 {data::Change::to(MED::AVDELING, toDepartment), data::Change::to(MED::SEKSJON, toSection)},
                 {}, {});
}

bool placeStands(data::DataLayer& layer, const QString& department, const QString& section,
                 bool departmentChosen)
{
    // This station may have deleted it as well as another.
    const QString again = QStringLiteral("Den kan være endret eller slettet. Velg på nytt og lagre igjen.");
    // A count that cannot be read (told) does not let the place stand either.
    if (departmentChosen && !blank(department)) {
        const auto n = layer.file(Tables::Avdeling).count(named({{AVD::AVDELINGSNAVN, department}}));
        if (!n)
            return false;
        if (*n == 0) {
            platform::messages().ask(QStringLiteral("Avdelingen %1 finnes ikke.|%2")
                                         .arg(data::Record::clipText(department).trimmed(), again));
            return false;
        }
    }
    // Checked whatever departmentChosen says, and always together with the department, even a
    // blank one.
    if (!blank(section)) {
        const auto n = layer.file(Tables::Seksjon)
                           .count(named({{SEK::AVDELINGSNAVN, department}, {SEK::SEKSJONSNAVN, section}}));
        if (!n)
            return false;
        if (*n == 0) {
            // "Renhold" under "Drift" gives "Seksjonen Renhold finnes ikke i avdelingen Drift.";
            // with a blank department the last part is left out.
            const QString where = blank(department) ? QString()
                                                    : QStringLiteral(" i avdelingen ") +
                                                          data::Record::clipText(department).trimmed();
            // One arg() call fills all the places at once, so a "%2" inside a name is not taken
            // for a place.
            platform::messages().ask(QStringLiteral("Seksjonen %1 finnes ikke%2.|%3")
                                         .arg(data::Record::clipText(section).trimmed(), where, again));
            return false;
        }
    }
    // Also reached when both names are blank, as there is then nothing to look up.
    return true;
}

} // namespace eira::shell
