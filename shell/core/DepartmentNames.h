#pragma once

#include "data/DataLayer.h"

#include <QString>

namespace eira::shell {

// A staff member's department and section are names copied into his record,
// and a department's name into each of its sections: copies, not references.
// These keep the copies true when a name is changed. Names compare as the
// departments' key compares them (letter case and trailing blanks aside); a
// blank name is nobody's.

// Give the staff members (and, for a department, its sections) that hold the
// old name the new one, as one run: inside the caller's transaction when it
// has one. False when a write failed (reported); then none of it is kept.
bool carryDepartmentName(data::DataLayer& layer, const QString& from, const QString& to);
bool carrySectionName(data::DataLayer& layer, const QString& fromDepartment, const QString& fromSection,
                      const QString& toDepartment, const QString& toSection);

// Whether the department a staff record names, and its section in that
// department, stand. Asked inside the record's own write: another station may
// have renamed or removed them since the form looked them up, and a rename
// carried before this write commits would miss the row. Says which is gone
// when one is; a blank name needs none. The department itself is asked for
// only where the record is given it (`departmentChosen`): one it held already
// was carried by any rename since, and one deleted since stays its copy.
bool placeStands(data::DataLayer& layer, const QString& department, const QString& section,
                 bool departmentChosen = true);

} // namespace eira::shell
