#pragma once

#include "data/catalogue/Handles.h"
#include "ui/FormWindow.h"

#include <QLineEdit>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>

namespace eira::lease {

// Runs `entered` when the user has left the entry with another value of its field than the form showed
// (the form has taken the value into its record by then); leaving it as it was runs nothing.
inline void onEntered(ui::FormWindow& form, QLineEdit* entry, data::FieldRef field,
                      std::function<void()> entered)
{
    QPointer<ui::FormWindow> self(&form);
    auto shown = std::make_shared<QVariant>(form.record().value(field));
    QObject::connect(&form, &ui::FormWindow::refreshed, entry,
                     [self, shown, field] { *shown = self->record().value(field); });
    QObject::connect(entry, &QLineEdit::editingFinished, &form, [self, shown, field, entered] {
        if (!self || self->readOnly() || self->record().value(field) == *shown)
            return;
        *shown = self->record().value(field);
        entered();
    });
}

} // namespace eira::lease
