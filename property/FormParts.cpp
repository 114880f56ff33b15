#include "property/FormParts.h"

#include "data/Fields.h"
#include "lease/core/LeaseProcedureIds.h"
#include "shell/BuildingLookup.h"
#include "ui/Icons.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace eira::property {

ui::PictureFields propertyPictureFields()
{
    return {Tables::Eiendom_bilder,
            E_B::EIENDOM_BILDER_KEY,
            E_B::GAB_NR,
            {E_B::BILDE1, E_B::BILDE2},
            {E_B::BILLEDTEKST1, E_B::BILLEDTEKST2},
            {E_B::EXT_BILDE1, E_B::EXT_BILDE2}};
}

ui::PictureFields buildingPictureFields()
{
    return shell::buildingPictureFields();
}

QLineEdit* addBuildingNumberEntry(ui::FormWindow& form, const QString& prompt, data::FieldRef field,
                                  QWidget* page, std::function<QString(const data::Record&)> name)
{
    QPointer<ui::FormWindow> self(&form);
    QLineEdit* entry = form.addEntry(prompt, field, {}, page);
    entry->setObjectName(QStringLiteral("bygningNr"));
    form.justifyRight(entry, shell::buildingNumberParts());
    auto* label = new QLabel(&form);
    label->setObjectName(QStringLiteral("byggnavn"));
    label->setMinimumWidth(label->fontMetrics().averageCharWidth() * 30);
    form.addBeside(entry, label);
    const ui::Lookup building{.table = Tables::Bygning,
                              .key = BYG::BYGNING_KEY1,
                              .keyField = BYG::BYGNING_NR,
                              .nameField = BYG::BYGGNAVN,
                              .name = std::move(name)};
    const auto show = [self, label, field, building] {
        label->setText(building.nameFor(self->context().data(), self->record().value(field)));
    };
    QObject::connect(&form, &ui::FormWindow::refreshed, label, show);
    QObject::connect(entry, &QLineEdit::editingFinished, label, show);
    return entry;
}

ui::Lookup indexTypeLookup(const QString& tip)
{
    return {.table = Tables::I_Type,
            .key = I_T::I_TYPE,
            .keyField = I_T::INDEKS_TYPE,
            .list = lease::ids::BrowIndeks_type,
            .nameField = I_T::BETEGNELSE,
            .tip = tip};
}

void showSaveAsIcon(ui::FormWindow& form)
{
    QPushButton* save = form.saveButton();
    if (!save)
        return;
    save->setIcon(ui::Icons::get(u"SAVE"));
    save->setText(QString());
    save->setToolTip(QStringLiteral("Lagre uten å lukke vinduet"));
    if (form.request() == ui::Delete)
        save->hide();
}

QWidget* addCommentPage(ui::FormWindow& form, data::FieldRef memo, const QString& tip)
{
    QWidget* page = form.addPage(QStringLiteral("Kommentar"));
    form.addMemo(QStringLiteral("Kommentar:"), memo, page)->setToolTip(tip);
    QPointer<ui::FormWindow> self(&form);
    QObject::connect(&form, &ui::FormWindow::refreshed, page, [self, page, memo] {
        self->setPageTitle(page, self->record().text(memo).trimmed().isEmpty()
                                     ? QStringLiteral("Kommentar")
                                     : QStringLiteral("Kommentar..."));
    });
    return page;
}

} // namespace eira::property
