#pragma once

#include "data/Record.h"
#include "fdv/core/CascadeCounts.h"
#include "fdv/core/ListRead.h"
#include "platform/core/RowLook.h"

#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace eira::data {
class DataLayer;
}

namespace eira::fdv {

// An order (`Paalegg`) by its deadline (P_L:FRIST_DATO) as the buildings list shows a building's orders:
// red at or inside the warning period of the deadline, yellow inside twice that; an order without a
// deadline is not coloured.
platform::RowColour orderColour(qint32 today, qint32 frist, int varselfrist);
// The icon of an order there: 2 at or inside the warning period, else 1 when remedied (P_L:UTBEDRET_DATO),
// else none.
int orderIcon(qint32 today, qint32 frist, qint32 utbedret, int varselfrist);
// The same of an order's record, and the icons a list of orders numbers them among.
platform::RowColour orderColour(const data::Record& paalegg, qint32 today, int varselfrist);
int orderIcon(const data::Record& paalegg, qint32 today, int varselfrist);
inline const QStringList kOrderIcons = {QStringLiteral("~Check.ico"), QStringLiteral("~Fare2.ico")};

// The register of orders colours an open order (no P_L:UTBEDRET_DATO) with a deadline: red once the
// deadline has passed, yellow while it lies less than the warning period ahead. A remedied order, and one
// without a deadline, is never coloured.
platform::RowColour orderDeadlineColour(qint32 today, qint32 frist, qint32 utbedret, int varselfrist);
// Its icon, of kOrderListIcons: 1 (green) once remedied, else 2 (warning) while the deadline is at most
// the warning period ahead, or past; else none.
int orderDeadlineIcon(qint32 today, qint32 frist, qint32 utbedret, int varselfrist);
inline const QStringList kOrderListIcons = {QStringLiteral("PointGreen"), QStringLiteral("Fare2")};
// Both of an order's record: the colour and the icon of its first column.
platform::RowLook orderRowLook(const data::Record& paalegg, qint32 today, int varselfrist);

// The tabs of the register's list, in their order.
enum class OrderTab { Received, Building, Type, Deadline, Own };
// The filters of the list besides its free text.
struct OrderFilters {
    QString buildingNumber = {}; // blank: every building
    QString orderType = {};      // blank: every type
    bool onlyNotRemedied = false;
    QString ident = {}; // the logged-in user, whose own orders "Egne pålegg" shows
};
// What a tab reads: "Sortert på bygning" ranged by the building while one is set, "Sortert på
// påleggstype" by the type; the building limits "Sortert på mottatt", "Sortert på påleggstype" and
// "Sortert på frist" too; "Egne pålegg" shows the user's own orders, whatever the building; "Kun ikke
// utbedret" leaves the remedied out everywhere.
ListRead orderListRead(OrderTab tab, const OrderFilters& filters);

// The building an order's typed building number is looked up as: its number with a blank part, the part
// being the user's own to type. None while the number is blank: nothing is looked up.
std::optional<QString> orderBuildingLookedUp(const QString& bygningNr);
// The order's building once a building is chosen for a number typed that no building has: the chosen
// building's number (its first nine characters) with the part typed.
QString orderBuildingChosen(const QString& typed, const QString& chosen);

// What goes with an order when it is deleted: its documents and its log entries (with theirs).
CascadeCounts orderCascade(data::DataLayer& layer, const data::Record& paalegg);

} // namespace eira::fdv
