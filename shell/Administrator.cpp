#include "shell/Administrator.h"

#include "data/Fields.h"
#include "platform/core/DayNumber.h"
#include "shell/Globals.h"
#include "shell/Rights.h"

namespace eira::shell {

bool addAdministratorToEmptyUserTable(data::DataLayer& layer)
{
    data::FileManager& users = layer.file(Tables::Saksbehandlere);
    if (!users.available())
        return false;
    // Users that cannot be counted may be there: no administrator is added over them.
    const auto n = users.count(SBH::SAKSBEHANDLER_KEY);
    if (!n || *n > 0)
        return false;
    data::Record& r = users.record();
    users.prime();
    r.set(SBH::IDENT, administratorIdent());
    r.set(SBH::REG_DATO, platform::todayDayNumber());
    r.set(SBH::REG_IDENT, glo().Ident.text());
    const bool added = users.tryInsert() == data::Result::Ok;
    r.clear();
    return added;
}

} // namespace eira::shell
