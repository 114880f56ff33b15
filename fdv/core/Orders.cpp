/*
 * Turns an order's deadline and remedied date into list colours and icons, builds what each
 * register tab reads, handles the building number with its part, and counts what goes with a
 * deleted order. Two rule sets stand side by side: orderColour and orderIcon put the deadline
 * first, while orderDeadlineColour and orderDeadlineIcon let a remedied date override it. Dates
 * are day numbers, with 0 for none.
 */
#include "fdv/core/Orders.h"

#include "data/DataLayer.h"
#include "data/Fields.h"

namespace eira::fdv {

using platform::RowColour;

RowColour orderColour(qint32 today, qint32 frist, int varselfrist)
{
    if (frist == 0)
        return RowColour::Default;
    // Red is tested first, which leaves yellow the second period: with today 1000 and a period of
    // 30, deadlines up to 1030 are red and 1031 to 1060 yellow.
    if (frist <= today + varselfrist)
        return RowColour::Red;
    if (frist <= today + 2 * varselfrist)
        return RowColour::Yellow;
    return RowColour::Default;
}

int orderIcon(qint32 today, qint32 frist, qint32 utbedret, int varselfrist)
{
    // The deadline outranks the remedied date, so a remedied order still gets 2 once its deadline
    // is near or past.
    if (frist != 0 && frist <= today + varselfrist)
        return 2;
    return utbedret != 0 ? 1 : 0;
}

platform::RowColour orderColour(const data::Record& paalegg, qint32 today, int varselfrist)
{
    return orderColour(today, qint32(paalegg.number(P_L::FRIST_DATO)), varselfrist);
}

int orderIcon(const data::Record& paalegg, qint32 today, int varselfrist)
{
    return orderIcon(today, qint32(paalegg.number(P_L::FRIST_DATO)),
                     qint32(paalegg.number(P_L::UTBEDRET_DATO)), varselfrist);
}

RowColour orderDeadlineColour(qint32 today, qint32 frist, qint32 utbedret, int varselfrist)
{
    if (frist == 0 || utbedret != 0)
        return RowColour::Default;
    if (frist < today)
        return RowColour::Red;
    // The bound is strict, unlike the icon's: with today 1000 and a period of 30, a deadline of
    // 1030 has no colour but gets icon 2.
    if (frist < today + varselfrist)
        return RowColour::Yellow;
    return RowColour::Default;
}

int orderDeadlineIcon(qint32 today, qint32 frist, qint32 utbedret, int varselfrist)
{
    if (utbedret != 0)
        return 1;
    if (frist != 0 && frist <= today + varselfrist)
        return 2;
    return 0;
}

platform::RowLook orderRowLook(const data::Record& paalegg, qint32 today, int varselfrist)
{
    const qint32 frist = qint32(paalegg.number(P_L::FRIST_DATO));
    const qint32 utbedret = qint32(paalegg.number(P_L::UTBEDRET_DATO));
    return {orderDeadlineColour(today, frist, utbedret, varselfrist),
            {orderDeadlineIcon(today, frist, utbedret, varselfrist)}};
}

ListRead orderListRead(OrderTab tab, const OrderFilters& filters)
{
    const bool building = !data::Record::clipText(filters.buildingNumber).isEmpty();
    ListRead read;
    bool byBuilding = building;
    switch (tab) {
    case OrderTab::Received:
        read.key = P_L::PAALEGG_KEY6;
        break;
    case OrderTab::Building:
        read.key = P_L::PAALEGG_KEY2;
        if (building)
            read.range = {filters.buildingNumber};
        // The range already narrows to the building, so the condition added after the switch would
        // only repeat it.
        byBuilding = false;
        break;
    case OrderTab::Type:
        read.key = P_L::PAALEGG_KEY7;
        if (!data::Record::clipText(filters.orderType).isEmpty())
            read.range = {filters.orderType};
        break;
    case OrderTab::Deadline:
        read.key = P_L::PAALEGG_KEY5;
        break;
    case OrderTab::Own:
        read.key = P_L::PAALEGG_KEY5;
        byBuilding = false;
        read.where.push_back({P_L::ANSVARLIG, data::Condition::Equal, filters.ident});
        break;
    }
    if (byBuilding)
        read.where.push_back({P_L::BYGNING_NR, data::Condition::Equal, filters.buildingNumber});
    if (filters.onlyNotRemedied)
        read.where.push_back({P_L::UTBEDRET_DATO, data::Condition::Equal, 0});
    return read;
}

std::optional<QString> orderBuildingLookedUp(const QString& bygningNr)
{
    const QString number = bygningNr.left(9);
    if (number.trimmed().isEmpty())
        return std::nullopt;
    // Two blanks replace the part: "123456789AB" is looked up as "123456789  ", and a shorter
    // number is padded to nine first.
    return number.leftJustified(9) + QStringLiteral("  ");
}

QString orderBuildingChosen(const QString& typed, const QString& chosen)
{
    // Padding to nine keeps the part in its place: "12" chosen for "99       AB" gives "12
    // AB".
    QString number = chosen.left(9).leftJustified(9) + typed.mid(9, 2);
    // Nothing is kept after the last character that holds something, as the part entries store it.
    while (number.endsWith(QLatin1Char(' ')))
        number.chop(1);
    return number;
}

CascadeCounts orderCascade(data::DataLayer& layer, const data::Record& paalegg)
{
    CascadeCounts counts;
    // An order numbered 0 returns empty counts before a range is built on it.
    if (paalegg.number(P_L::PAALEGG_NR) == 0)
        return counts;
    data::RowSet own;
    own.key = P_L::PAALEGG_KEY1;
    own.range = {paalegg.value(P_L::PAALEGG_NR)};
    addDocumentsAndLog(layer, Tables::Paalegg, own, {DOK::DOKUMENT_KEY11, {P_L::PAALEGG_NR}},
                       {LOG::LOG_KEY11, {P_L::PAALEGG_NR}}, counts);
    return counts;
}

} // namespace eira::fdv
