/*
 * Builds pieces of an object form on a FormWindow that the caller passes in and goes on owning. A
 * code entry is an ordinary entry with a table lookup tied to the same field. The picture page
 * keeps nothing of its own: its buttons and its drop target write to the form's record and then
 * refresh the controls, and the label draws what the record holds.
 */
#include "fdv/ObjectParts.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "fdv/core/FdvProcedureIds.h"
#include "property/core/DocumentFiles.h"
#include "shell/ShellOpen.h"
#include "ui/FileDrop.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"
#include "ui/Layout.h"
#include "ui/OwnerPictures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

#include <optional>

namespace eira::fdv {

QStringList intervalUnits()
{
    return {QStringLiteral("Dag"), QStringLiteral("Uke"), QStringLiteral("Måned"), QStringLiteral("År")};
}

// Each case fills both the prompt and the lookup, and there is no default. A new ObjectCode
// without a case of its own would get an empty prompt and a lookup that names no table.
QLineEdit* addCodeEntry(ui::FormWindow& form, ObjectCode code, data::FieldRef field, QWidget* page)
{
    ui::Lookup lookup;
    QString prompt;
    switch (code) {
    case ObjectCode::BuildingPart:
        prompt = QStringLiteral("NS3453 (Bd):");
        lookup = {.table = Tables::NS3453,
                  .key = N53::NS3453_KEY,
                  .keyField = N53::KONTO,
                  .list = ids::BrowNS3453,
                  .nameField = N53::KONTOTEKST,
                  .tip = QStringLiteral("Bygningsdelstabell")};
        break;
    case ObjectCode::CostAccount:
        prompt = QStringLiteral("NS 3454 konto:");
        lookup = {.table = Tables::NS3454,
                  .key = N54::NS3454_KEY,
                  .keyField = N54::KONTO,
                  .list = ids::BrowNS3454,
                  .nameField = N54::KONTOTEKST,
                  .tip = QStringLiteral("Tabell NS3454")};
        break;
    case ObjectCode::Supplier:
        prompt = QStringLiteral("Leverandør nr:");
        lookup = {.table = Tables::Lever,
                  .key = LEV::LEVER_KEY1,
                  .keyField = LEV::LEVER_NR,
                  .list = ids::BrowLeverand,
                  .nameField = LEV::NAVN,
                  .tip = QStringLiteral("Tabell leverandører")};
        break;
    }
    QLineEdit* entry = form.addEntry(prompt, field, {.page = page});
    form.addLookup(entry, field, lookup);
    return entry;
}

void addPicturePage(ui::FormWindow& form, QWidget* page, data::FieldRef picture, data::FieldRef caption)
{
    // The handlers below can be called after this function has returned, so they reach the form
    // through a QPointer, which turns null when the form is destroyed, and test it before use.
    QPointer<ui::FormWindow> self(&form);
    auto* shown = new QLabel(page);
    shown->setObjectName(QStringLiteral("bilde"));
    shown->setFixedSize(360, 240);
    shown->setAlignment(Qt::AlignCenter);
    shown->setFrameShape(QFrame::StyledPanel);
    shown->setToolTip(QStringLiteral("Dra og slipp bilde fra Windows utforsker"));
    form.addRow(shown, page);
    auto* blank = new QToolButton(page);
    blank->setObjectName(QStringLiteral("slettBilde"));
    blank->setText(QStringLiteral("Slett bilde"));
    blank->setIcon(ui::Icons::get(u"SlettImage"));
    blank->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Depends on the picture alone: a record with a caption but no picture leaves the button
    // disabled.
    form.enableWhile(blank, [picture](ui::FormWindow& f) { return !f.record().picture(picture).isEmpty(); });
    auto* folder = new QToolButton(page);
    folder->setObjectName(QStringLiteral("bildekatalog"));
    folder->setIcon(ui::Icons::get(u"Explorer"));
    folder->setToolTip(QStringLiteral("Windows utforsker, bildekatalog"));
    auto* hint = new QLabel(QStringLiteral("Dra og slipp bilde fra Windows utforsker"), page);
    hint->setEnabled(false);
    form.addRow(ui::holder(ui::row({blank, folder, hint, ui::stretch()}), page), page);
    form.addEntry(QStringLiteral("Billedtekst:"), caption, {.page = page});

    const auto show = [self, shown, picture] {
        if (self)
            ui::showPicture(shown, self->record().picture(picture));
    };
    // The label is the connection's context object, so the connection ends with it and `show` is
    // not called with a dead label. The direct call below draws the picture for the record as it
    // stands now, before a refresh has come.
    QObject::connect(&form, &ui::FormWindow::refreshed, shown, show);
    show();
    QObject::connect(blank, &QToolButton::clicked, page, [self, picture, caption] {
        // Tested here as well, since the condition that enables the button looks at the picture
        // and not at whether the form is read-only.
        if (!self || self->readOnly())
            return;
        self->takeOverEntry();
        // Picture and caption are emptied together, so that no caption is left describing a
        // picture that is gone. The controls are refreshed last, when both fields have their new
        // values.
        self->record().set(picture, QByteArray());
        self->record().set(caption, QString());
        self->refreshControls();
    });
    // The folder is read from the dataset at each click, not when the page is built.
    QObject::connect(folder, &QToolButton::clicked, page,
                     [] { shell::Aapne_katalog(data::DataLayer::currentDataset().text(DAT::BILDEFILER)); });
    auto* drop = new ui::FileDrop(shown);
    drop->setTaking([self] { return self && !self->readOnly(); });
    QObject::connect(drop, &ui::FileDrop::dropped, page, [self, picture, caption](const QStringList& files) {
        // The test for an empty list must come before files.front(). Only the first file is used:
        // of three files dropped together, the second and third are ignored.
        if (!self || self->readOnly() || files.isEmpty())
            return;
        // A file that gives no image ends the drop before the record is touched, so the earlier
        // picture and caption stay.
        const std::optional<ui::ImageFile> image = ui::readImageFile(files.front());
        if (!image)
            return;
        self->takeOverEntry();
        self->record().set(picture, image->bytes);
        // The file's title replaces the caption even when the user had typed one.
        self->record().set(caption, property::droppedFileTitle(files.front()));
        self->refreshControls();
    });
}

} // namespace eira::fdv
