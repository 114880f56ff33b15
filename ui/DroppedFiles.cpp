/*
 * Turns files dropped on a list into new rows: each file primes one record, and callFrom() calls
 * the list's form with Insert for them in turn.
 */
#include "ui/DroppedFiles.h"

#include "data/DataLayer.h"
#include "data/FileManager.h"
#include "platform/core/MessageBox.h"
#include "ui/BrowseWindow.h"
#include "ui/Choose.h"

#include <QPointer>

namespace eira::ui {

FileDrop* takeDroppedFiles(ProcedureWindow* window, BrowseWindow* list, DroppedFiles how)
{
    auto* drop = new FileDrop(list->table(), how.storedIn);
    // With the list as receiver, the connection ends when the list is destroyed; the window is
    // watched separately through its QPointer.
    QObject::connect(
        drop, &FileDrop::dropped, list, [window = QPointer(window), list, how](const QStringList& files) {
            if (!window || list->mode() == View)
                return;
            const Callee form = list->desc().form;
            if (!form.available()) {
                platform::messages().ask(how.formMissing);
                return;
            }
            std::vector<data::Record> primed;
            for (const QString& file : files) {
                data::Record& r =
                    primed.emplace_back(window->context().data().file(list->desc().table).table());
                // One refused file gives up the whole drop: if the third of three fails, no form
                // has been called yet.
                if (!how.prime(r, file))
                    return;
                list->noteMadeUnder(r);
            }
            callFrom(window, form, Insert, std::move(primed), how.then);
        });
    return drop;
}

} // namespace eira::ui
