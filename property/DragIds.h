#pragma once

#include <QString>

namespace eira::property {

// The identifiers by which the register's windows drag records to each other
// ("TabByg" and "TabAvtByg" a building number, "TabMedarb" a staff ident):
// each travels as text under a MIME type of its own, so that a drop can tell
// them apart, and only drags from this program's own windows carry them.
inline QString dragFormat(const QString& id)
{
    return QStringLiteral("application/x-eiravolding-") + id.toLower();
}

} // namespace eira::property
