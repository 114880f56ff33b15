/*
 * Keeps the product's name in one place for its users.
 */
#pragma once

#include <QString>

namespace eira::shell {

inline QString productName()
{
    return QStringLiteral("Kyv-Eiravolding");
}

} // namespace eira::shell
