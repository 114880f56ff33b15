/*
 * Holds what the registers' lists and forms have in common. Two functions return specifications
 * with the usual settings, which the caller changes and completes before opening a window with
 * them. The others add the building entries with their picker and name, describe the index type
 * lookup, and check a year before saving. The building's name is looked up from the record at each
 * showing, so a refresh is enough to make it follow the number.
 */
#include "fdv/Lists.h"

#include "data/Fields.h"
#include "data/FileManager.h"
#include "fdv/core/Investments.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/core/MessageBox.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/BuildingLookup.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureId.h"

#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

#include <optional>
#include <vector>

namespace eira::fdv {

ui::BrowseSpec registerList(ui::ProcedureId procedure, const QString& title, data::TableRef table,
                            data::KeyRef key)
{
    ui::BrowseSpec desc;
    desc.procedure = procedure;
    desc.title = title;
    desc.table = table;
    // A single order without a name. Callers may replace any of these settings afterwards, as the
    // FDV object list does with deleteText.
    desc.orders = {{QString(), key}};
    desc.deleteText = QStringLiteral("&Slett");
    desc.selectTip = QStringLiteral("Velg post");
    desc.insertTip = QStringLiteral("Ny post");
    desc.changeTip = QStringLiteral("Endre post");
    desc.deleteTip = QStringLiteral("Slett post");
    desc.closeTip = QStringLiteral("Lukk dette vinduet");
    return desc;
}

ui::FormSpec registerForm(ui::ProcedureId procedure, const QString& title, data::TableRef table,
                          const QString& rightsName)
{
    // What differs between the forms, such as build, validate and insertDefaults, is left for the
    // caller to set.
    ui::FormSpec desc;
    desc.procedure = procedure;
    desc.title = title;
    desc.table = table;
    desc.rightsName = rightsName;
    desc.historyKey = QKeySequence(Qt::Key_F3);
    // These registers' records are saved by OK alone: the forms have no button that saves and stays.
    desc.saveButton = false;
    return desc;
}

ui::Lookup indexTypeLookup()
{
    return {.table = Tables::I_Type,
            .key = I_T::I_TYPE,
            .keyField = I_T::INDEKS_TYPE,
            .list = lease::ids::BrowIndeks_type,
            .nameField = I_T::BETEGNELSE,
            .tip = QStringLiteral("Tabell indekstyper")};
}

BuildingEntries addBuildingChoice(ui::FormWindow& form, data::FieldRef field, const QString& tip,
                                  QWidget* page, ui::Pick pick)
{
    // One field is spread over several entries. The first carries the picker and the building's
    // name, and the last is returned as the part.
    const std::vector<QLineEdit*> parts = form.addPartEntries(QStringLiteral("Bygning nr:"), field,
                                                              shell::buildingNumberParts(), {.page = page});
    // These five settings replace whatever the caller's pick held; its other settings, such as a
    // check, are kept.
    pick.list = property::ids::SelectBygninger;
    pick.table = Tables::Bygning;
    pick.tip = tip;
    pick.prime = {{field, BYG::BYGNING_NR}};
    pick.take = {{field, BYG::BYGNING_NR}};
    QToolButton* button = form.addPick(parts.front(), std::move(pick));
    form.addShown(parts.front(),
                  [field](ui::FormWindow& f) {
                      const std::optional<data::Record> b =
                          f.context()
                              .data()
                              .file(Tables::Bygning)
                              .find(BYG::BYGNING_KEY1, {f.record().value(field)});
                      return b ? b->text(BYG::BYGGNAVN) : QString();
                  })
        ->setObjectName(QStringLiteral("byggnavn"));
    // All the entries are connected, because a change in any of them can name another building.
    const QPointer<ui::FormWindow> self(&form);
    for (QLineEdit* entry : parts)
        QObject::connect(entry, &QLineEdit::editingFinished, &form, [self] {
            if (self)
                self->refreshControls();
        });
    return {parts.front(), parts.back(), button};
}

bool requireFourDigitYear(ui::FormWindow& form, data::FieldRef field, const QString& what, bool blankAllowed)
{
    const QString year = form.record().text(field);
    // "2024" passes and "24" is refused. A blank year, or one of blanks alone, passes where
    // blankAllowed is set.
    if (isFourDigitYear(year) || (blankAllowed && year.trimmed().isEmpty()))
        return true;
    platform::messages().ask(QStringLiteral("%1 skrives med fire sifre.").arg(what));
    // The year is refused even if the form has no control for the field; there is then just
    // nothing to focus.
    if (QWidget* entry = form.control(field))
        form.focusOn(entry);
    return false;
}

} // namespace eira::fdv
