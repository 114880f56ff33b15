#pragma once

#include <QVariantList>

#include <QtGlobal>

namespace eira::data {

// A stored row that a record is made under, as this station read it: the caller's record, the row a list is
// limited to, a row chosen in a lookup. The relation is one whose delete cascades from that row to the
// record; the position and version are the row's as read (see RowVersion.h); the values are its links as the
// record's link fields take them. While the record still holds those links, it is refused once that row is
// no longer stored holding them.
struct MadeUnder {
    int relation = -1;
    qint64 position = 0;
    qint64 version = 0;
    QVariantList values;

    bool operator==(const MadeUnder&) const = default;
};

} // namespace eira::data
