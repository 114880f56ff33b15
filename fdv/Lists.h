#pragma once

#include "data/Record.h"
#include "ui/BrowseWindow.h"
#include "ui/Lookup.h"
#include "ui/ProcedureId.h"
#include "ui/ProcedureWindow.h"

#include <QString>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace eira::ui {
class FormWindow;
class Sheet;
} // namespace eira::ui

// What the lists of maintenance's registers share.
namespace eira::fdv {

// A list of one table in the order of its one key, with the usual buttons and their tips.
ui::BrowseSpec registerList(ui::ProcedureId procedure, const QString& title, data::TableRef table,
                            data::KeyRef key);

// A button of a list that writes a new mail to the highlighted row's address, enabled while `enabled`
// holds for the row (always, when unset). An address that names nobody gives a message without a recipient.
QPushButton* addMailButton(ui::BrowseWindow* list, const QString& tip,
                           std::function<QString(const data::Record&)> address,
                           std::function<bool(const data::Record&)> enabled = {});

// The lookup of an index type in the index types' list, with the type's designation beside the entry.
ui::Lookup indexTypeLookup();

// Asked before a form saves: whether the year in the field is written with four digits (or is blank, where
// that is allowed). Otherwise the user is told, naming `what`, and the entry gets the focus.
bool requireFourDigitYear(ui::FormWindow& form, data::FieldRef field, const QString& what,
                          bool blankAllowed = false);

// A list window of maintenance built as a sheet: its master list with tabs that follow the highlighted row,
// and "Lukk" under them. Called to choose, "&Velg" of the master answers completed; "Lukk" answers
// cancelled then and completed otherwise.
class SheetListWindow : public ui::ProcedureWindow {
public:
    SheetListWindow(std::shared_ptr<ui::Context> context, ui::ProcedureId procedure, const QString& title);

protected:
    ui::Sheet* sheet() const { return sheet_; }
    quint8 mode() const { return mode_; }
    // Once the tabs are declared: the close button, the choice of the master list, the first read.
    void finish(QSize size);
    void closeEvent(QCloseEvent* event) override;

private:
    quint8 mode_;
    bool answered_ = false;
    QVBoxLayout* layout_;
    ui::Sheet* sheet_;
};

} // namespace eira::fdv
