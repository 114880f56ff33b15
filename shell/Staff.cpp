/*
 * Shows staff in a list with details of the highlighted person below it, and edits staff and their
 * links to properties in two forms. Each window procedure fills a specification with fields and
 * hooks, hands it to the ui library and waits for the window to end. In the list, a change of row
 * drives the photo, the work area and the linked properties. A photo can arrive by two routes:
 * dropped on the list it is stored at once, dropped on the form it waits in the form's record for
 * the save.
 */
#include "shell/Staff.h"

#include "data/Fields.h"
#include "platform/core/MessageBox.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/CodeTables.h"
#include "shell/Departments.h"
#include "shell/ShellOpen.h"
#include "shell/ShellProcedureIds.h"
#include "ui/BrowseWindow.h"
#include "ui/FileDrop.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"
#include "ui/Layout.h"
#include "ui/ListDrops.h"
#include "ui/OwnerPictures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QToolButton>

namespace eira::shell {

namespace {

using data::Record;

// The light green of every second row: the platform's colour value 14286828.
const QColor kEvenRows(236, 255, 217);
// Marks drags that start in the staff list. A drop target that tells drags apart by this text has
// to use the same one.
const QString kDragId = QStringLiteral("TabMedarb");

bool picturesFolderOpens()
{
    return Aapne_katalog(data::DataLayer::currentDataset().text(DAT::BILDEFILER));
}

QToolButton* explorerButton(QWidget* parent, const QString& tip)
{
    auto* explorer = new QToolButton(parent);
    explorer->setObjectName(QStringLiteral("utforsker"));
    explorer->setIcon(ui::Icons::get(u"Explorer"));
    explorer->setToolTip(tip);
    // The button is also the context of the connection, which therefore ends with it. A blank or
    // missing picture folder opens nothing, and the answer is not passed on.
    QObject::connect(explorer, &QToolButton::clicked, explorer, [] { picturesFolderOpens(); });
    return explorer;
}

QLabel* photoFrame(QWidget* parent, QSize size)
{
    auto* photo = new QLabel(parent);
    photo->setObjectName(QStringLiteral("bilde"));
    // The fixed size keeps the layout still when a large photo is followed by a small one or by
    // none.
    photo->setFixedSize(size);
    photo->setAlignment(Qt::AlignCenter);
    photo->setFrameShape(QFrame::StyledPanel);
    return photo;
}

// What may be dropped, beside its info mark: the text is read where it stands, and is the mark's tip too.
ui::Lay infoNote(QWidget* parent, const QString& text, int wrapWidth = 0)
{
    auto* info = new QLabel(parent);
    info->setPixmap(ui::Icons::get(u"info").pixmap(16, 16));
    info->setToolTip(text);
    auto* note = new QLabel(text, parent);
    note->setObjectName(QStringLiteral("slippInfo"));
    // With 0 the note keeps its natural width, as on the form's photo page. The list passes the
    // width of its photo, 150, so that the note wraps beneath it.
    if (wrapWidth > 0) {
        note->setWordWrap(true);
        note->setFixedWidth(wrapWidth);
    }
    return ui::row({{info, 0, Qt::AlignTop}, {note, 0, Qt::AlignTop}});
}

ui::BrowseSpec staffSpec()
{
    ui::BrowseSpec desc;
    desc.procedure = shell::ids::BrowMedarbeidere;
    desc.title = QStringLiteral("Medarbeidere");
    desc.table = Tables::Medarbeidere;
    desc.orders = {{QString(), MED::MEDARBEIDERE_KEY}};
    // A heading of two lines names the two fields of a cell, the second being the withLower() one.
    // The name column is bound to FORNAVN but shows what staffName() computes from first name and
    // surname.
    desc.columns = {
        ui::shown(MED::IDENT, QStringLiteral("Ident"), QStringLiteral("@s10")),
        ui::shown(MED::FORNAVN, QStringLiteral("Navn\nStilling"), QStringLiteral("@s50"))
            .computed([](const Record& r) { return QVariant(staffName(r)); })
            .withLower(MED::STILLING, QStringLiteral("@s50")),
        ui::shown(MED::TELEFON, QStringLiteral("Telefon\nKortnummer"), QStringLiteral("@s20"))
            .withLower(MED::TELEFON_VIP, QStringLiteral("@s10")),
        ui::shown(MED::MOBILTELEFON, QStringLiteral("Mobiltelefon\nLokal Email"), QStringLiteral("@s20"))
            .withLower(MED::LOKAL_EMAIL, QStringLiteral("@s50")),
        ui::shown(MED::AVDELING, QStringLiteral("Avdeling\nSeksjon"), QStringLiteral("@s60"))
            .withLower(MED::SEKSJON, QStringLiteral("@s60")),
    };
    desc.filterWidth = 50;
    desc.filterClearTip = QStringLiteral("Slettfilter");
    desc.alternateRows = kEvenRows;
    desc.deleteText = QStringLiteral("&Slett");
    desc.form = FormMedarbeidere;
    return desc;
}

// The properties a staff member is linked to.
ui::BrowseSpec linksSpec(data::DataLayer& layer)
{
    ui::BrowseSpec desc;
    // This list stands inside the staff list and carries that window's procedure id, not one of
    // its own.
    desc.procedure = shell::ids::BrowMedarbeidere;
    desc.table = Tables::Medarbeidere_Eiendom;
    // BrowMedarbeidere has this list follow the staff row with one value, the IDENT, so a key used
    // here must begin with the staff member's ident.
    desc.orders = {{QString(), M_E_::MEDARBEIDER_EIENDOM_KEY2}};
    // The column function keeps a bare pointer, so the data layer must outlive the list. It comes
    // from the context that the list window is given too.
    data::DataLayer* l = &layer;
    desc.columns = {
        ui::shown(M_E_::GAB_NR, QStringLiteral("GAB Nr"), QStringLiteral("@s20")),
        ui::shown(EIE::EIENDOMMENS_NAVN, QStringLiteral("Eiendomsnavn"), QStringLiteral("@s50"))
            .computed([l](const Record& r) {
                // A link holds only the property's GAB number, so the name is looked up for the
                // row being computed. A number without a property leaves the name empty and the
                // row still shows.
                const std::optional<Record> p =
                    l->file(Tables::Eiendom).find(EIE::EIENDOM_KEY, {r.value(M_E_::GAB_NR)});
                return p ? p->value(EIE::EIENDOMMENS_NAVN) : QVariant();
            }),
    };
    desc.filterEntry = false;
    desc.form = FormMedarbeidere_Eiendom;
    return desc;
}

// The parts of the staff form that its hooks share.
struct StaffForm {
    std::shared_ptr<ui::Context> context;
    // Set first in the build hook, because staff() goes through it and nearly everything below
    // uses staff().
    QPointer<ui::FormWindow> form;
    // These three are made by buildPhoto() and belong to its page. They are null until then, so
    // showPhoto() must not be called earlier.
    QLabel* photo = nullptr;
    QLabel* size = nullptr;
    QToolButton* blank = nullptr;

    // A reference to the form's own record: a set() through it changes what the form will save,
    // not the stored row.
    Record& staff() { return form->record(); }

    void showPhoto()
    {
        // Reading the picture back from the record lets one function serve a stored, a dropped and
        // a blanked photo. The size comes from whole division: 2047 bytes count as 1 kB and 1023
        // as 0.
        const QByteArray bytes = staff().picture(MED::BILDE);
        ui::showPicture(photo, bytes);
        // Loc:Bildesize: whole kB, cut.
        size->setText(ui::Picture(QStringLiteral("@n9.B")).format(qint64(bytes.size() / 1024)).trimmed());
    }

    // The department looked up, so that the section list opens at it.
    void lookUpDepartment()
    {
        // The department file's current record is filled here for others to read, so it is cleared
        // first to drop what an earlier lookup left. When no department has the name, the name is
        // put back after the failed fetch.
        data::FileManager& departments = context->data().file(Tables::Avdeling);
        departments.record().clear();
        departments.record().set(AVD::AVDELINGSNAVN, staff().value(MED::AVDELING));
        if (!departments.tryFetch(AVD::AVDELING_KEY))
            departments.record().set(AVD::AVDELINGSNAVN, staff().value(MED::AVDELING));
    }

    void refreshed()
    {
        // A refresh may have put other contents in the record, so what is derived from it is
        // worked out again. The build hook makes the first call itself, once the photo page
        // exists.
        showPhoto();
        lookUpDepartment();
    }

    void dropPhoto(const QStringList& files)
    {
        // The drop target is installed on a read-only form as well, so the refusal has to be made
        // here.
        if (form->readOnly() || files.isEmpty())
            return;
        const QString path = files.front();
        // No limit but what a picture field holds: the form is where a large photo is taken on purpose.
        const std::optional<ui::ImageFile> image = ui::readImageFile(path);
        // A file that yields no image leaves the present photo untouched.
        if (!image)
            return;
        // Nothing is written yet: leaving the form without saving leaves the stored photo as it
        // was.
        staff().set(MED::BILDE, image->bytes);
        showPhoto();
    }

    void buildGeneral(ui::FormWindow& f, QWidget* page)
    {
        f.addEntry(QStringLiteral("Ident:"), MED::IDENT, QStringLiteral("@s10"), page);
        f.addEntry(QStringLiteral("Fornavn:"), MED::FORNAVN, QStringLiteral("@s50"), page);
        f.addEntry(QStringLiteral("Etternavn:"), MED::ETTERNAVN, QStringLiteral("@s50"), page);
        f.addEntry(QStringLiteral("Stilling:"), MED::STILLING, QStringLiteral("@s50"), page);
        f.addMemo(QStringLiteral("Arbeidsområde:"), MED::ARBEIDSOMRAADE, page);
        QLineEdit* department =
            f.addEntry(QStringLiteral("Avdeling:"), MED::AVDELING, QStringLiteral("@s60"), page);
        // The staff record holds the department's name itself and no code, which is why the key
        // field of the lookup is the name too.
        f.addLookup(department, MED::AVDELING,
                    {.table = Tables::Avdeling,
                     .key = AVD::AVDELING_KEY,
                     .keyField = AVD::AVDELINGSNAVN,
                     .list = BrowAvdeling,
                     .tip = QStringLiteral("Tabell avdelinger")});
        QLineEdit* section =
            f.addEntry(QStringLiteral("Seksjon:"), MED::SEKSJON, QStringLiteral("@s60"), page);
        // A section is looked up in the staff member's department; a section chosen brings its own.
        f.addLookup(section, MED::SEKSJON,
                    {.table = Tables::Seksjon,
                     .key = SEK::KEYSEKSJONSNAVN,
                     .keyField = SEK::SEKSJONSNAVN,
                     .list = BrowSeksjon,
                     .tip = QStringLiteral("Tabell seksjoner"),
                     .together = {{MED::AVDELING, SEK::AVDELINGSNAVN}}});
        f.addEntry(QStringLiteral("Telefon:"), MED::TELEFON, QStringLiteral("@s20"), page);
        f.addEntry(QStringLiteral("Telefon (VIP):"), MED::TELEFON_VIP, QStringLiteral("@s10"), page);
        f.addEntry(QStringLiteral("Mobiltelefon:"), MED::MOBILTELEFON, QStringLiteral("@s20"), page);
        f.addEntry(QStringLiteral("Telefaks:"), MED::TELEFAX, QStringLiteral("@s20"), page);
        f.addEntry(QStringLiteral("Lokal Email:"), MED::LOKAL_EMAIL, QStringLiteral("@s50"), page);
        f.addEntry(QStringLiteral("Email:"), MED::EMAIL, QStringLiteral("@s50"), page);
        f.addEntry(QStringLiteral("Adresse privat:"), MED::ADRESSE_PRIVAT, QStringLiteral("@s50"), page);
        QLineEdit* postal =
            f.addEntry(QStringLiteral("Postnr. privat:"), MED::POSTNR_PRIVAT, QStringLiteral("@s4"), page);
        postal->setToolTip(QStringLiteral("Postnummer privat"));
        f.addLookup(postal, MED::POSTNR_PRIVAT, postalCodeLookup());
        f.addEntry(QStringLiteral("Telefon privat:"), MED::TELEFON_PRIVAT, QStringLiteral("@s20"), page);
    }

    void buildPhoto(ui::FormWindow& f, QWidget* page)
    {
        photo = photoFrame(page, QSize(240, 300));
        f.addRow(photo, page);
        ui::Lay info = infoNote(page, QStringLiteral("Dra og slipp bilde fra Windows utforsker"));
        blank = new QToolButton(page);
        blank->setObjectName(QStringLiteral("blankBilde"));
        blank->setIcon(ui::Icons::get(u"SlettImage"));
        blank->setToolTip(QStringLiteral("Blank bilde"));
        // Matches the read-only test in dropPhoto(), so neither way of changing the photo works on
        // a form that only shows.
        blank->setEnabled(!f.readOnly());
        QToolButton* explorer = explorerButton(page, QStringLiteral("Start windows utforsker"));
        f.addRow(ui::holder(ui::row({info, blank, explorer, ui::stretch()}), page), page);
        size = new QLabel(page);
        size->setObjectName(QStringLiteral("bildestorrelse"));
        f.addRow(QStringLiteral("Sørrelse i kB:"), size, page);
        // The bare this holds because the form's own connections, made in the build hook, share
        // ownership of the StaffForm. An empty picture in the record is what stands for no photo.
        QObject::connect(blank, &QToolButton::clicked, page, [this] {
            staff().set(MED::BILDE, QByteArray());
            showPhoto();
        });
        // A photo can be given only to a staff member who is stored.
        f.enableAfterFirstSave(page);
    }
};

} // namespace

QString staffName(const Record& staff)
{
    // Only the first name is clipped before the blank is added; the surname is appended as it
    // stands.
    return Record::clipText(staff.text(MED::FORNAVN)) + QLatin1Char(' ') + staff.text(MED::ETTERNAVN);
}

bool dropStaffPhoto(ui::BrowseWindow& list, const QStringList& files)
{
    // True is returned only when the photo has been stored. In View mode, with no highlighted row
    // or with no files, the drop is ignored without a message.
    const Record* row = list.currentRecord();
    if (list.mode() == ui::View || !row || files.isEmpty())
        return false;
    // One photo per staff member: the first file dropped is it.
    const QString path = files.front();
    // The photo is written at once, as a save of the staff form would write it.
    if (ui::formEnvironment().rights(QStringLiteral("Medarbeidere")) < 2) {
        // Rights below 2 allow reading only. They are checked before the file is read, under the
        // same name the staff form uses.
        platform::messages().ask(QStringLiteral("Kun lesetilgang!"));
        return false;
    }
    const std::optional<ui::ImageFile> image = ui::readImageFile(path);
    if (!image)
        return false;
    // The limit applies to the bytes of the image, not to its width and height, and a photo of
    // exactly the limit passes. The message names 500 kB in plain text, so it has to be changed
    // together with the constant.
    if (image->bytes.size() > kStaffPhotoLimit) {
        platform::messages().ask(QStringLiteral("Bildet har større oppløsning enn nødvendig!|Reduser "
                                                "størrelsen til under 500 kB og prøv på nytt!"),
                                 QStringLiteral("Advarsel!"), platform::MessageIcon::Exclamation);
        return false;
    }
    data::DataLayer& layer = list.context().data();
    // update() is given no record and works on the layer's current one. The whole row is therefore
    // copied in before the photo is set; without that, fields of some other staff member could be
    // written.
    layer.record(Tables::Medarbeidere) = *row;
    layer.record(Tables::Medarbeidere).set(MED::BILDE, image->bytes);
    // When the update fails the list is not touched and goes on showing the row as it was.
    if (layer.relation(Tables::Medarbeidere).update() != data::Result::Ok)
        return false;
    // The layer's record is shown, not the old row, so the list displays what was written.
    list.showRecord(layer.record(Tables::Medarbeidere));
    return true;
}

QCoro::Task<> BrowMedarbeidere(std::shared_ptr<ui::Context> context)
{
    ui::BrowseSpec desc = staffSpec();
    // Below the staff: the work area, the photo and the properties of the highlighted staff member.
    desc.below = [context](ui::BrowseWindow& list) {
        auto* workArea = new QPlainTextEdit(&list);
        workArea->setObjectName(QStringLiteral("arbeidsomraade"));
        workArea->setReadOnly(true);
        // A few lines of it; a longer work area scrolls. The staff rows above take the room that is left.
        workArea->setFixedHeight(workArea->fontMetrics().lineSpacing() * 4 + 2 * workArea->frameWidth() +
                                 int(workArea->document()->documentMargin() * 2));
        auto* linked = new QLabel(QStringLiteral("Knyttet til eiendommene:"), &list);
        ui::BrowseSpec linkDesc = linksSpec(context->data());
        linkDesc.parent = &list;
        // A staff list opened only for viewing makes its links view-only too. Any other mode, such
        // as one for choosing a staff member, must not pass down, so the links then get NoRequest.
        linkDesc.mode = list.mode() == ui::View ? ui::View : ui::NoRequest;
        linkDesc.closeButton = false;
        ui::BrowseWindow* links = ui::listWindow(context, std::move(linkDesc));
        links->setObjectName(QStringLiteral("eiendommer"));
        // The IDENT of the highlighted row becomes the range of the links, so they change along
        // with the staff row.
        links->follow(&list, [](const Record& staff) { return QVariantList{staff.text(MED::IDENT)}; });
        QLabel* photo = photoFrame(&list, QSize(150, 190));
        QToolButton* explorer = explorerButton(&list, QString());
        ui::Lay info = infoNote(&list,
                                QStringLiteral("Dra og slipp bilder av medarbeidere fra Windows utforsker "
                                               "              Dra og slipp medarbeidere til Tabell "
                                               "eiendommer, fane Driftspersonell og Tabell saksbehandlere"),
                                photo->width());
        QPointer<ui::BrowseWindow> self(&list);
        // With no row, as in an empty list, both the photo and the text are cleared, so the
        // details of the last person do not stay on screen.
        QObject::connect(&list, &ui::BrowseWindow::rowChanged, workArea, [self, photo, workArea] {
            const Record* r = self ? self->currentRecord() : nullptr;
            ui::showPicture(photo, r ? r->picture(MED::BILDE) : QByteArray());
            workArea->setPlainText(r ? r->text(MED::ARBEIDSOMRAADE) : QString());
        });
        return ui::row({{ui::column({{workArea, 1}, linked, {links, 2}}), 1},
                        ui::column({photo, ui::row({explorer, ui::stretch()}), info, ui::stretch()})});
    };
    desc.belowStretch = 0;
    // Photos from the desktop's file manager.
    desc.fileDrop = ui::ListFileDrop{
        .dropped = [](ui::BrowseWindow& list, const QStringList& files) { dropStaffPhoto(list, files); }};
    // The specification is moved away here, so every hook and option must be set before this line.
    ui::BrowseWindow* list = ui::listWindow(context, std::move(desc));
    QPointer<ui::BrowseWindow> self(list);
    // A dragged row carries its IDENT alone; a receiver that needs more must look the staff member
    // up.
    new ui::DragSource(list, kDragId, [self] { return self->currentRecord()->text(MED::IDENT); });
    list->resize(list->width(), 640);
    co_await list->runModal();
}

QCoro::Task<> FormMedarbeidere(std::shared_ptr<ui::Context> context)
{
    // The build hook and the connections it makes hold copies of this pointer, so the shared parts
    // live on until the last of these is gone.
    auto parts = std::make_shared<StaffForm>();
    // Copied, since context itself is moved into run() at the end.
    parts->context = context;
    ui::FormSpec desc;
    desc.procedure = shell::ids::FormMedarbeidere;
    desc.title = QStringLiteral("Medarbeider");
    desc.table = Tables::Medarbeidere;
    desc.rightsName = QStringLiteral("Medarbeidere");
    desc.saveButton = false;
    desc.historyKey = QKeySequence(Qt::Key_F3);
    desc.withWrite = [](ui::FormWindow& f) {
        // A delete needs no check of department and section, for the record no longer has to stand
        // anywhere.
        if (f.request() == ui::Delete)
            return true;
        // A place the record already held was carried by any rename since (and the row version tells);
        // one chosen in this form is asked for again under the write lock.
        const Record* before = f.storedRecord();
        const Record& after = f.record();
        if (before && before->text(MED::AVDELING) == after.text(MED::AVDELING) &&
            before->text(MED::SEKSJON) == after.text(MED::SEKSJON))
            return true;
        // If the stored place is Drift/Nord and the form says Drift/Syd, only the section was
        // chosen, and this is false. Without a stored record it is true, and the whole place
        // counts as chosen.
        const bool departmentChosen = !before || before->text(MED::AVDELING) != after.text(MED::AVDELING);
        return placeStands(f.context().data(), after.text(MED::AVDELING), after.text(MED::SEKSJON),
                           departmentChosen);
    };
    desc.build = [parts](ui::FormWindow& f) {
        // The order matters: the pages need the form, the drop target needs the photo label that
        // buildPhoto() makes, and the first refreshed() needs them all.
        parts->form = &f;
        parts->buildGeneral(f, f.addPage(QStringLiteral("Generelt")));
        parts->buildPhoto(f, f.addPage(QStringLiteral("Bilde")));
        auto* drop = new ui::FileDrop(parts->photo);
        QObject::connect(drop, &ui::FileDrop::dropped, &f,
                         [parts](const QStringList& files) { parts->dropPhoto(files); });
        f.addRegistration(nullptr, QStringLiteral("@d5"));
        QObject::connect(&f, &ui::FormWindow::refreshed, &f, [parts] { parts->refreshed(); });
        parts->refreshed();
    };
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

QCoro::Task<> FormMedarbeidere_Eiendom(std::shared_ptr<ui::Context> context)
{
    ui::FormSpec desc;
    desc.procedure = shell::ids::FormMedarbeidere_Eiendom;
    desc.title = QStringLiteral("Medarbeider_Eiendom");
    desc.table = Tables::Medarbeidere_Eiendom;
    desc.rightsName = QStringLiteral("Medarbeidere_Eiendom");
    desc.insertText = QStringLiteral("Ny post vil  bli lagret");
    desc.saveButton = false;
    desc.historyKey = QKeySequence(Qt::Key_F3);
    // The hook captures nothing: both entries and their lookups are described completely here,
    // with no parts to share between calls.
    desc.build = [](ui::FormWindow& f) {
        QLineEdit* gab = f.addEntry(QStringLiteral("GAB Nr:"), M_E_::GAB_NR, QStringLiteral("@s20"));
        gab->setToolTip(QStringLiteral("Eiendom nr"));
        // The property's name is only shown beside the number; the link itself stores GAB_NR.
        f.addLookup(gab, M_E_::GAB_NR,
                    {.table = Tables::Eiendom,
                     .key = EIE::EIENDOM_KEY,
                     .keyField = EIE::GAB_NR,
                     .list = property::ids::SelectEiendom,
                     .nameField = EIE::EIENDOMMENS_NAVN});
        QLineEdit* ident =
            f.addEntry(QStringLiteral("Medarbeiders ident:"), M_E_::IDENT, QStringLiteral("@s10"));
        // The staff list serves here as the table to choose from, and the surname appears beside
        // the ident as confirmation.
        f.addLookup(ident, M_E_::IDENT,
                    {.table = Tables::Medarbeidere,
                     .key = MED::MEDARBEIDERE_KEY,
                     .keyField = MED::IDENT,
                     .list = BrowMedarbeidere,
                     .nameField = MED::ETTERNAVN,
                     .tip = QStringLiteral("Tabell medarbeidere")});
    };
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

} // namespace eira::shell
