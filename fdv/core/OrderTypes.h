#pragma once

#include "fdv/core/CascadeCounts.h"

#include <QString>

namespace eira::data {
class DataLayer;
}

// The order types (`Paaleggtype`): the categories of public orders and the body that issues them.
namespace eira::fdv {

// What goes with an order type when it is deleted: every order of that type, with the orders' documents
// and log entries. A blank type takes nothing, as the relation follows no blank link.
CascadeCounts orderTypeCascade(data::DataLayer& layer, const QString& paaleggtype);

} // namespace eira::fdv
