#pragma once

// A large table in the order of its key, for the list tests and benchmarks that
// scroll and jump through one: postal codes of four characters over digits and
// letters (a million fit), each with a place name.
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"

#include <QString>

namespace eira::test {

// The n-th code in the order of the key: digits, then letters.
inline QString postalCode(int n)
{
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString s(4, QLatin1Char('0'));
    for (int i = 3; i >= 0; --i, n /= 36)
        s[i] = QLatin1Char(digits[n % 36]);
    return s;
}

// Where a code stands in that order.
inline int postalCodeNumber(const QString& code)
{
    return code.toInt(nullptr, 36);
}

// Stores the first `rows` codes in one run, the n-th named "STED n" (n counted
// modulo `places`, so that many rows may share a name).
inline void addPostalCodes(data::DataLayer& layer, int rows, int places)
{
    data::FileManager& pa = layer.file(Tables::Postadresser);
    layer.beginRun({Tables::Postadresser});
    for (int i = 0; i < rows; ++i) {
        pa.record().clear();
        pa.record().set(P_A::POSTNUMMER, postalCode(i));
        pa.record().set(P_A::POSTSTED, QStringLiteral("STED %1").arg(i % places));
        pa.writeInsert(pa.record(), true);
    }
    layer.endRun(true);
}

} // namespace eira::test
