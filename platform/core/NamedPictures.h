#pragma once

#include <QString>

// The pictures a window must name because they differ from the way the catalogue shows the field (a total
// wider than its fields, an area with one decimal, a date in the short form): one name for each, so that
// windows showing the same kind of value show it alike. Fields shown as the catalogue has them need none.
namespace eira::platform::pictures {

// A date as dd.mm.yy, blank when there is none.
inline const QString date = QStringLiteral("@d5B");
// A date as dd.mm.yyyy, blank when there is none.
inline const QString longDate = QStringLiteral("@d6B");
// A day and month without a year ("01.04"), held as that text: a yearly payment or regulation day.
inline const QString dayMonth = QStringLiteral("@d2");
// Areas in square metres with one decimal: a room's or a lease's, a building's, and a total of many.
inline const QString area = QStringLiteral("@n9.1B");
inline const QString buildingArea = QStringLiteral("@n8.1B");
inline const QString wideArea = QStringLiteral("@n11.1B");
inline const QString areaTotal = QStringLiteral("@n13.1B");
// Whole amounts of money: one row's, and a total of many.
inline const QString amount = QStringLiteral("@n13B");
inline const QString amountTotal = QStringLiteral("@n14B");
// A ratio with two decimals that may be negative (gross to net).
inline const QString factor = QStringLiteral("@n-6.2B");
// An index or a share in per cent with one decimal; a share beside a total, never blank.
inline const QString index = QStringLiteral("@n5.1B");
inline const QString percent = QStringLiteral("@n7.1");
// A count of rows, and a small count (rooms, revisions, years).
inline const QString count = QStringLiteral("@n6B");
inline const QString smallCount = QStringLiteral("@n3B");
// An amount of money per square metre, in whole kroner (a cost or a rent rate).
inline const QString perSquareMetre = QStringLiteral("@n7B");
// A lease's or a log entry's number.
inline const QString number = QStringLiteral("@n7B");

} // namespace eira::platform::pictures
