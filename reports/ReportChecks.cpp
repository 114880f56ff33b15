/*
 * Adds filter entries whose value must exist in a table. addChecked() puts an entry and a "..."
 * button on the bar, and both lead to pickValue(), which opens the check's list and stores the
 * field of the chosen record. When an entry is left, lookUpChecked() first decides whether the
 * typed value is known, and if so no list opens. The list is awaited, so entry and bar are held
 * through QPointers and tested again afterwards.
 */
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "fdv/core/FdvProcedureIds.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/FileDialogs.h"
#include "platform/PrinterDialogs.h"
#include "platform/ProgramLauncher.h"
#include "platform/core/MessageBox.h"
#include "property/core/PropertyProcedureIds.h"
#include "reports/ReportRunner.h"
#include "reports/ReportWindowsParts.h"
#include "reports/core/ReportProcedureIds.h"
#include "reports/core/Reports.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"
#include "ui/BoundControls.h"
#include "ui/BrowseWindow.h"
#include "ui/Choose.h"
#include "ui/FilterBar.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"

#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

namespace eira::reports {

using data::Record;
using shell::glo;

namespace reportwindows {

// Drops spaces at the end only: " 12  " becomes " 12", and a text of nothing but spaces becomes
// empty.
QString clipped(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

// The record a value stands for, read without disturbing the table's buffer.
std::optional<Record> lookUpChecked(ui::Context& context, const Checked& check, const QString& value)
{
    if (value.trimmed().isEmpty())
        return std::nullopt;
    // keyValues turns the typed text into the parts of a composite key; without it the text itself
    // is the whole key.
    const QVariantList values = check.keyValues ? check.keyValues(value) : QVariantList{value};
    return context.data().file(check.table).find(check.key, values);
}

// The parameters are taken by value because the signal handlers start this coroutine without
// awaiting it, and it goes on after they have returned.
QCoro::Task<> pickValue(std::shared_ptr<ui::Context> context, Checked check, ui::Binding<QString> value,
                        QPointer<QLineEdit> entry, QPointer<ui::FilterBar> bar, bool onlyWhenMissing)
{
    if (!entry)
        co_return;
    const QString typed = entry->text();
    // On leaving the entry, a blank or known value opens nothing. The button passes false and so
    // opens the list regardless.
    if (onlyWhenMissing && (typed.trimmed().isEmpty() || lookUpChecked(*context, check, typed)))
        co_return;
    Record probe = context->data().file(check.table).record();
    probe.clear();
    if (check.primeMore)
        check.primeMore(probe);
    // Set after primeMore, so the typed value stands even if that function touched the same field.
    probe.set(check.field, typed);
    const ui::Callee list = check.list;
    const std::optional<Record> chosen = co_await ui::choose(context, list, probe);
    // The window may have closed while the list was open.
    if (!entry)
        co_return;
    if (chosen) {
        value.store(clipped(chosen->text(check.field)));
        // Read back from the binding, so the entry shows the value as it was stored. setText()
        // does not emit editingFinished, so this starts no new check.
        entry->setText(value.load());
        if (bar)
            bar->showValues();
    } else {
        // Nothing was chosen: the typed text stays, selected, so that the next key replaces it.
        entry->setFocus();
        entry->selectAll();
    }
}

// `validate` adds the check on leaving the entry; without it the list opens from the button alone.
void addChecked(ui::FilterBar* bar, std::shared_ptr<ui::Context> context,
                const ui::SharedValue<QString>& declared, const QString& tip, Checked check, bool validate)
{
    const ui::Binding<QString> value = declared.value;
    // Named by its prompt, for the tests that look for it.
    const QString name = QString(declared.label).remove(QLatin1Char(':'));
    // At most 20 characters wide: a declared width of 30 is shown as 20.
    QLineEdit* entry = bar->addText(declared, {.widthChars = std::min(declared.width, 20), .name = name});
    auto* more = new QToolButton(bar);
    more->setText(QStringLiteral("..."));
    more->setToolTip(tip);
    more->setEnabled(check.list.available());
    bar->addWidget(more);
    QPointer<QLineEdit> guarded(entry);
    QPointer<ui::FilterBar> guardedBar(bar);
    QObject::connect(more, &QToolButton::clicked, bar, [context, check, value, guarded, guardedBar] {
        pickValue(context, check, value, guarded, guardedBar, false);
    });
    if (validate)
        QObject::connect(
            entry, &QLineEdit::editingFinished, bar, [context, check, value, guarded, guardedBar] {
                // Leaving the entry because its window closes checks nothing: a list
                // opening over a window on its way out would only be in the way.
                if (!guarded || guarded->window()->isHidden() || !guarded->isVisibleTo(guarded->window()))
                    return;
                pickValue(context, check, value, guarded, guardedBar, true);
            });
}

// Each check gives the list to open, the table, the key to look the value up by, and the field
// that is compared and stored.
const Checked kBuildingCheck{property::ids::SelectBygninger, Tables::Bygning, BYG::BYGNING_KEY1,
                             BYG::BYGNING_NR};
const Checked kTenantCheck{lease::ids::SelectLeietakere, Tables::Leietakere, L_T::LEIETAKER_KEY,
                           L_T::LEIETAKER_NR};
const Checked kPropertyCheck{property::ids::SelectEiendom, Tables::Eiendom, EIE::EIENDOM_KEY, EIE::GAB_NR};

} // namespace reportwindows

} // namespace eira::reports
