#include "data/DepartmentNames.h"

#include "data/Fields.h"

namespace eira::data {

namespace {

bool blank(const QString& name)
{
    return name.trimmed().isEmpty();
}

// Renames in both tables, or in none.
bool carry(DataLayer& layer, const FileManager::NameMatch& staff,
           const std::vector<std::pair<FieldRef, QVariant>>& staffValues,
           const FileManager::NameMatch& sections,
           const std::vector<std::pair<FieldRef, QVariant>>& sectionValues)
{
    if (!layer.beginRun({Tables::Medarbeidere, Tables::Seksjon}))
        return false;
    qint64 changed = 0;
    bool ok = layer.file(Tables::Medarbeidere).renameNamed(staff, staffValues, changed) == Result::Ok;
    if (ok && !sections.empty())
        ok = layer.file(Tables::Seksjon).renameNamed(sections, sectionValues, changed) == Result::Ok;
    return layer.endRun(ok) && ok;
}

} // namespace

NameUse departmentUse(DataLayer& layer, const QString& department)
{
    if (blank(department))
        return {};
    return {layer.file(Tables::Medarbeidere).countNamed({{MED::AVDELING, department}}),
            layer.file(Tables::Seksjon).countNamed({{SEK::AVDELINGSNAVN, department}})};
}

NameUse sectionUse(DataLayer& layer, const QString& department, const QString& section)
{
    if (blank(section))
        return {};
    return {
        layer.file(Tables::Medarbeidere).countNamed({{MED::AVDELING, department}, {MED::SEKSJON, section}}),
        0};
}

bool carryDepartmentName(DataLayer& layer, const QString& from, const QString& to)
{
    if (blank(from) || Record::clipText(from) == Record::clipText(to))
        return true;
    return carry(layer, {{MED::AVDELING, from}}, {{MED::AVDELING, to}}, {{SEK::AVDELINGSNAVN, from}},
                 {{SEK::AVDELINGSNAVN, to}});
}

bool carrySectionName(DataLayer& layer, const QString& fromDepartment, const QString& fromSection,
                      const QString& toDepartment, const QString& toSection)
{
    if (blank(fromSection) || (Record::clipText(fromDepartment) == Record::clipText(toDepartment) &&
                               Record::clipText(fromSection) == Record::clipText(toSection)))
        return true;
    return carry(layer, {{MED::AVDELING, fromDepartment}, {MED::SEKSJON, fromSection}},
                 {{MED::AVDELING, toDepartment}, {MED::SEKSJON, toSection}}, {}, {});
}

} // namespace eira::data
