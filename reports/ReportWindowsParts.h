#pragma once

// What the report windows share with the checked entries of their selections.

#include "data/Fields.h"
#include "data/Record.h"
#include "ui/BoundControls.h"
#include "ui/Call.h"
#include "ui/Context.h"
#include "ui/FilterBar.h"
#include "ui/FilterBinding.h"
#include "ui/SharedValue.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

namespace eira::reports::reportwindows {

// The text without its trailing blanks.
QString clipped(const QString& text);

// A typed value of a range or an account checked in its table when accepted: a value not
// found opens the table's list; a choice replaces it, a cancel puts the focus back.
struct Checked {
    ui::Callee list;
    data::TableRef table;
    data::KeyRef key;
    data::FieldRef field;
    std::function<void(data::Record&)> primeMore = {};
    // The key's values for a typed value, when the key holds more than the value.
    std::function<QVariantList(const QString&)> keyValues = {};
};

// An entry of a shared selection with its "..." and, when `validate`, the check of a typed value; prompt
// and length as the value is declared.
void addChecked(ui::FilterBar* bar, std::shared_ptr<ui::Context> context,
                const ui::SharedValue<QString>& declared, const QString& tip, Checked check, bool validate);

extern const Checked kBuildingCheck;
extern const Checked kTenantCheck;
extern const Checked kPropertyCheck;

} // namespace eira::reports::reportwindows
