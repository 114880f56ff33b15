#pragma once

#include <QString>
#include <QVariant>

namespace eira::data {
class DataLayer;
class Record;
} // namespace eira::data

namespace eira::property {

// Whether the ownership kind of a property differs from what it was when its
// form opened (trailing blanks aside).
bool ownershipChanged(const QString& atOpening, const QString& now);

// Gives every building of the property (`BYG:GAB_NR` = `EIE:GAB_NR`) the
// property's ownership kind and disposal year. The buildings are written as
// they are, without the registration stamp, through the data layer, so that
// another station's change of a building in the meantime is refused as any
// update's is. Meant to run inside the property's own write transaction: a
// failed write is reported and answered false, and the caller undoes the
// whole save. A property with a blank GAB number carries nothing (buildings
// without a property are not its buildings). `written` counts the buildings
// written. The context's record buffer of `Bygning` is left as it was.
bool carryOwnershipToBuildings(data::DataLayer& layer, const data::Record& eiendom, int* written = nullptr);

// Deletes the staff links (`Medarbeidere_Eiendom`) of a property that is being
// deleted, which its relation leaves behind. A blank GAB number deletes none.
// A failed delete is reported and answered false.
bool removeStaffLinks(data::DataLayer& layer, const QVariant& gabNr);

} // namespace eira::property
