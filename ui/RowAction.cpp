#include "ui/RowAction.h"

#include "data/DataLayer.h"
#include "data/FileManager.h"
#include "ui/BrowseWindow.h"
#include "ui/FormEnvironment.h"
#include "ui/RefusedWrite.h"

#include <QAbstractButton>

namespace eira::ui {

namespace {

// The row as written, read again into the list and highlighted where it now stands.
void keepCurrent(BrowseWindow* list, const data::Record& row)
{
    list->model().reloadAt(row);
    const int at = list->model().rowOf(row.position);
    list->setCurrentRow(at >= 0 ? at : 0);
    list->table()->fillView();
    list->table()->setFocus();
}

bool run(BrowseWindow* list, const RowAction& action, const data::Record& row)
{
    data::DataLayer& layer = list->context().data();
    data::Record changed = row;
    // A change that asks the user (why it is refused) does so before any lock is taken.
    if (action.change && !action.change(changed))
        return false;
    if (!layer.beginRun({list->desc().table}))
        return false;
    bool written = false;
    if (action.change)
        written = layer.file(list->desc().table).writeUpdate(changed, false) == data::Result::Ok;
    else if (action.write)
        written = action.write(layer, row);
    return layer.endRun(written) && written;
}

} // namespace

bool mayWrite(const BrowseWindow& list, const QString& rights)
{
    return list.mode() != View && (rights.isEmpty() || formEnvironment().rights(rights) >= 2);
}

void bindRowAction(BrowseWindow* list, QAbstractButton* button, RowAction action)
{
    const bool allowed = mayWrite(*list, action.rights);
    button->setEnabled(allowed && (!action.needsRow || list->currentRecord()));
    if (action.needsRow)
        QObject::connect(list, &BrowseWindow::rowChanged, button,
                         [list, button, allowed] { button->setEnabled(allowed && list->currentRecord()); });
    QObject::connect(button, &QAbstractButton::clicked, list, [list, allowed, action] {
        const data::Record* current = list->currentRecord();
        if (!current || !allowed)
            return;
        const data::Record row = *current;
        if (!run(list, action, row)) {
            // Refused as another station's row: the list shows it as stored now, or no longer.
            AfterRefusal then;
            then.changed = [list](const data::Record& stored) { keepCurrent(list, stored); };
            then.deleted = [list] { list->refresh(); };
            afterRefusedWrite(list->context().data().file(list->desc().table), row, then);
            return;
        }
        if (action.written)
            action.written(row);
        keepCurrent(list, row);
    });
}

} // namespace eira::ui
