/*
 * Carries a change of a property over to the records tied to it by GAB number: its buildings take
 * over the ownership values, and its staff links are deleted. Both jobs collect the matching rows
 * first and then write them one by one. The first failure ends the job with false, and rows
 * written before it are not undone here.
 */
#include "property/core/Ownership.h"

#include "data/DataLayer.h"
#include "data/Fields.h"

#include <vector>

namespace eira::property {

using data::Record;

bool ownershipChanged(const QString& atOpening, const QString& now)
{
    return Record::clipText(atOpening) != Record::clipText(now);
}

namespace {

bool blankKey(const QVariant& gabNr)
{
    return gabNr.toString().trimmed().isEmpty();
}

// The records of a key's range, read before any of them is written.
std::vector<Record> rowsOf(data::FileManager& file, data::KeyRef key, const QVariant& value, bool& ok)
{
    // The rows gathered so far are returned even when the walk breaks off, so callers must test ok
    // before using them.
    std::vector<Record> rows;
    ok = file.forEach(key, {value}, [&rows](const Record& r) {
        rows.push_back(r);
        return true;
    }) == data::Result::Ok;
    return rows;
}

} // namespace

bool carryOwnershipToBuildings(data::DataLayer& layer, const Record& eiendom, int* written)
{
    // Zeroed ahead of the early returns, so a blank GAB number or a failed read reports 0.
    if (written)
        *written = 0;
    const QVariant gab = eiendom.value(EIE::GAB_NR);
    if (blankKey(gab))
        return true;
    data::FileManager& buildings = layer.file(Tables::Bygning);
    bool ok = false;
    std::vector<Record> rows = rowsOf(buildings, BYG::BYGNING_KEY2, gab, ok);
    if (!ok)
        return false;
    for (Record& b : rows) {
        b.set(BYG::EIERFORHOLD, eiendom.value(EIE::EIERFORHOLD));
        b.set(BYG::AVHENDET, eiendom.value(EIE::AVHENDET));
        if (buildings.writeUpdate(b, false) != data::Result::Ok)
            return false;
        if (written)
            ++*written;
    }
    return true;
}

bool removeStaffLinks(data::DataLayer& layer, const QVariant& gabNr)
{
    if (blankKey(gabNr))
        return true;
    data::FileManager& links = layer.file(Tables::Medarbeidere_Eiendom);
    bool ok = false;
    const std::vector<Record> rows = rowsOf(links, M_E_::MEDARBEIDER_KEY, gabNr, ok);
    if (!ok)
        return false;
    for (const Record& r : rows)
        if (links.writeDelete(r, false) != data::Result::Ok)
            return false;
    return true;
}

} // namespace eira::property
