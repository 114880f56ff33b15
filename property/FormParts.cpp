/*
 * Supplies the pieces that several register forms put together: building number entries with a
 * name beside them, comment pages, notes, lookups and picture fields. Each helper adds its widgets
 * to the form or page it is given and connects them so that they follow the form's record or the
 * list's current row. Callers need only place what is returned. The callbacks read the record when
 * they run, so they show the values of that moment.
 */
#include "property/FormParts.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "lease/core/LeaseProcedureIds.h"
#include "property/core/Attachments.h"
#include "property/core/LogRows.h"
#include "shell/BuildingLookup.h"
#include "ui/BrowseWindow.h"
#include "ui/Icons.h"
#include "ui/NamedPictures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace eira::property {

// The lists run in parallel: the first picture goes with the first caption and the first file
// type, the second with the second. Reordering one list alone would mix them up.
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

// The name beside the number comes from the caller's function, which the lookup is given along
// with the plain name field. The entry is returned so that the caller can add to it.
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
    // No list to choose from is set, as the lookup serves only to find the name.
    const ui::Lookup building{.table = Tables::Bygning,
                              .key = BYG::BYGNING_KEY1,
                              .keyField = BYG::BYGNING_NR,
                              .nameField = BYG::BYGGNAVN,
                              .name = std::move(name)};
    const auto show = [self, label, field, building] {
        label->setText(building.nameFor(self->context().data(), self->record().value(field)));
    };
    QObject::connect(&form, &ui::FormWindow::refreshed, label, show);
    // Refreshing covers a record being loaded, and this covers a number typed by hand; with only
    // one of them the name could lag behind the number.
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
    // Forms may be set up without a save button, and then there is nothing to dress.
    QPushButton* save = form.saveButton();
    if (!save)
        return;
    save->setIcon(ui::Icons::get(u"SAVE"));
    save->setText(QString());
    save->setToolTip(QStringLiteral("Lagre uten å lukke vinduet"));
    // A record about to be deleted has nothing to be saved while the window stays open.
    if (form.request() == ui::Delete)
        save->hide();
}

QWidget* addCommentPage(ui::FormWindow& form, data::FieldRef memo, const QString& tip)
{
    QWidget* page = form.addPage(QStringLiteral("Kommentar"));
    form.addMemo(QStringLiteral("Kommentar:"), memo, page)->setToolTip(tip);
    QPointer<ui::FormWindow> self(&form);
    // Three dots in the tab's title tell that there is a comment without opening the page. A memo
    // of blanks only counts as none.
    QObject::connect(&form, &ui::FormWindow::refreshed, page, [self, page, memo] {
        self->setPageTitle(page, self->record().text(memo).trimmed().isEmpty()
                                     ? QStringLiteral("Kommentar")
                                     : QStringLiteral("Kommentar..."));
    });
    return page;
}

// Adds an icon, the text and a stretch to the end of the row passed in, so a row of two places
// comes back with five. A wrapWidth of 0 or less leaves the text on one line.
std::vector<ui::Place> withInfo(QWidget* page, const QString& text, std::vector<ui::Place> row, int wrapWidth)
{
    auto* info = new QLabel(page);
    info->setPixmap(ui::Icons::get(u"Info").pixmap(16, 16));
    info->setToolTip(text);
    auto* note = new QLabel(text, page);
    if (wrapWidth > 0) {
        note->setWordWrap(true);
        note->setMaximumWidth(wrapWidth);
    }
    // A wrapped note's point stands by its first line.
    row.emplace_back(info, 0, wrapWidth > 0 ? Qt::AlignTop : Qt::Alignment());
    row.emplace_back(note);
    // The text stands right after its point, whatever room the row has left.
    row.push_back(ui::stretch());
    return row;
}

QPlainTextEdit* documentComment(ui::BrowseWindow* list, QWidget* parent)
{
    auto* comment = new QPlainTextEdit(parent);
    comment->setReadOnly(true);
    // Room for about four lines and 12 pixels for the frame: a line height of 16 gives 4 * 16 + 12
    // = 76.
    comment->setMaximumHeight(comment->fontMetrics().height() * 4 + 12);
    comment->setToolTip(QStringLiteral("Eventuell kommentar"));
    QPointer<ui::BrowseWindow> l(list);
    const auto show = [l, comment] {
        const data::Record* r = l ? l->currentRecord() : nullptr;
        // The rows of a list carry no memo: the comment is read with the whole record.
        data::Record full = r ? *r : data::Record();
        // Without a current row nothing is read, and a failed read clears the comment too, so that
        // of the row before is not left standing. The row's position finds the full record, which
        // goes into a separate copy.
        const bool read = r && l->context().data().file(Tables::Dokumenter).readPosition(r->position, full);
        comment->setPlainText(read ? full.text(DOK::KOMMENTAR) : QString());
    };
    QObject::connect(list, &ui::BrowseWindow::rowChanged, comment, show);
    // The list places itself on its row after the rows are read: the comment follows then.
    QObject::connect(list, &ui::BrowseWindow::rowsReplaced, comment,
                     [comment, show] { QTimer::singleShot(0, comment, show); });
    // The comment is the timer's context, so the call is dropped if the widget is deleted first.
    QTimer::singleShot(0, comment, show); // the list may have read its rows already
    return comment;
}

ui::Column logDateColumn(data::DataLayer& layer)
{
    // The layer is captured by reference and used whenever an icon is wanted, so it must outlive
    // the list showing this column.
    return ui::shown(LOG::DATO, QStringLiteral("Dato"), ui::pictures::date)
        .withIcon([&layer](const data::Record& r) {
            // The icon follows from what Antall_vedlegg answers for the entry's year and log
            // number, asked anew for each row drawn this way.
            return logAttachmentIcon(Antall_vedlegg(layer, r.text(LOG::AAR), r.number(LOG::LOG_NR)));
        });
}

} // namespace eira::property
