/*
 * Counts the staff and section rows that hold a department's or section's name, and carries a
 * rename into them. The rows are found by the name's text, through conditions built by named().
 * Both renames end in carry(), which makes their writes one run. A blank old name is answered at
 * once, with no read or write.
 */
#include "data/DepartmentNames.h"

#include "data/Fields.h"

namespace eira::data {

namespace {

bool blank(const QString& name)
{
    return name.trimmed().isEmpty();
}

// The rows that hold the names, each compared as the departments' key compares names, also where no
// key holds the field.
RowSet named(std::initializer_list<std::pair<FieldRef, QString>> names)
{
    RowSet rows;
    for (const auto& [field, name] : names)
        rows.where.push_back(Condition{field, Condition::Equal, name, true});
    return rows;
}

// Renames in both tables, or in none.
bool carry(DataLayer& layer, const RowSet& staff, const std::vector<Change>& staffValues,
           const RowSet& sections, const std::vector<Change>& sectionValues)
{
    if (!layer.beginRun({Tables::Medarbeidere, Tables::Seksjon}))
        return false;
    ChangeOutcome changed;
    bool ok = layer.file(Tables::Medarbeidere).change(staff, staffValues, changed) == Result::Ok;
    // A section rename passes no section values; its row set then has no conditions either, so it
    // must not reach change().
    if (ok && !sectionValues.empty())
        ok = layer.file(Tables::Seksjon).change(sections, sectionValues, changed) == Result::Ok;
    // endRun comes first so that a failed change also ends the run, with its writes given up; with
    // ok tested first, the transaction would stay open.
    return layer.endRun(ok) && ok;
}

} // namespace

NameUse departmentUse(DataLayer& layer, const QString& department)
{
    if (blank(department))
        return {};
    return {layer.file(Tables::Medarbeidere).count(named({{MED::AVDELING, department}})),
            layer.file(Tables::Seksjon).count(named({{SEK::AVDELINGSNAVN, department}}))};
}

NameUse sectionUse(DataLayer& layer, const QString& department, const QString& section)
{
    if (blank(section))
        return {};
    return {
        layer.file(Tables::Medarbeidere).count(named({{MED::AVDELING, department}, {MED::SEKSJON, section}})),
        0};
}

bool carryDepartmentName(DataLayer& layer, const QString& from, const QString& to)
{
    if (blank(from) || Record::clipText(from) == Record::clipText(to))
        return true;
    return carry(layer, named({{MED::AVDELING, from}}), {Change::to(MED::AVDELING, to)},
                 named({{SEK::AVDELINGSNAVN, from}}), {Change::to(SEK::AVDELINGSNAVN, to)});
}

bool carrySectionName(DataLayer& layer, const QString& fromDepartment, const QString& fromSection,
                      const QString& toDepartment, const QString& toSection)
{
    // Both parts must match to skip the write: moving section X from department A to B keeps the
    // section name but still updates the staff rows.
    if (blank(fromSection) || (Record::clipText(fromDepartment) == Record::clipText(toDepartment) &&
                               Record::clipText(fromSection) == Record::clipText(toSection)))
        return true;
    return carry(layer, named({{MED::AVDELING, fromDepartment}, {MED::SEKSJON, fromSection}}),
                 {Change::to(MED::AVDELING, toDepartment), Change::to(MED::SEKSJON, toSection)}, {}, {});
}

} // namespace eira::data
