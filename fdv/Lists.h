#pragma once

#include "data/Record.h"
#include "ui/BrowseWindow.h"
#include "ui/FormButtons.h"
#include "ui/Lookup.h"
#include "ui/ProcedureId.h"

#include <QString>

class QLineEdit;
class QToolButton;

namespace eira::ui {
class FormWindow;
struct FormSpec;
} // namespace eira::ui

// What the lists of maintenance's registers share.
namespace eira::fdv {

// A list of one table in the order of its one key, with the usual buttons and their tips.
ui::BrowseSpec registerList(ui::ProcedureId procedure, const QString& title, data::TableRef table,
                            data::KeyRef key);
// The form of one such list's records, asking the rights of `rightsName`, with F3 to take back the value the
// entry held in the record last saved here; OK saves it, and no button saves and stays.
ui::FormSpec registerForm(ui::ProcedureId procedure, const QString& title, data::TableRef table,
                          const QString& rightsName);

// The lookup of an index type in the index types' list, with the type's designation beside the entry.
ui::Lookup indexTypeLookup();

// A form's building number under "Bygning nr:", in an entry for its number and one for its part, each
// right-justified in its width.
struct BuildingEntries {
    QLineEdit* number = nullptr;
    QLineEdit* part = nullptr;
    QToolButton* pick = nullptr; // "..."
};
// "..." (tip `tip`) chooses the building from the buildings, the choice taken whole, and the building's name
// stands beside the entries. The form shows itself afresh once a part is accepted, so that what hangs on the
// number follows. `pick` adds to the "..." what a form checks of a number typed.
BuildingEntries addBuildingChoice(ui::FormWindow& form, data::FieldRef field, const QString& tip,
                                  QWidget* page = nullptr, ui::Pick pick = {});

// Asked before a form saves: whether the year in the field is written with four digits (or is blank, where
// that is allowed). Otherwise the user is told, naming `what`, and the entry gets the focus.
bool requireFourDigitYear(ui::FormWindow& form, data::FieldRef field, const QString& what,
                          bool blankAllowed = false);

} // namespace eira::fdv
