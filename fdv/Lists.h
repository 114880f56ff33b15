#pragma once

#include "data/Record.h"
#include "ui/BrowseWindow.h"

#include <QString>

#include <functional>

class QPushButton;

// What the lists of maintenance's registers share.
namespace eira::fdv {

// A list of one table in the order of its one key, with the usual buttons and their tips.
ui::BrowseSpec registerList(const QString& procedure, const QString& title, data::TableRef table,
                            data::KeyRef key);

// A button of a list that writes a new mail to the highlighted row's address, enabled while `enabled`
// holds for the row (always, when unset). An address that names nobody gives a message without a recipient.
QPushButton* addMailButton(ui::BrowseWindow* list, const QString& tip,
                           std::function<QString(const data::Record&)> address,
                           std::function<bool(const data::Record&)> enabled = {});

} // namespace eira::fdv
