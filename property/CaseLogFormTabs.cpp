/*
 * Fills the tabs of a log entry's form that hold what hangs on the entry: its attached documents,
 * and the conditions or measures registered from it. Both are child lists tied to the entry by its
 * year and log number, and their new rows start with values copied from the entry. Documents are
 * typed in the list itself, dropped on it or changed through the buttons below it, while
 * follow-ups go through the form whose procedure the caller names. Dropped files and the buttons
 * write through the record buffer of Dokumenter, so that buffer must be filled before each insert
 * or update.
 */
#include "property/CaseLogParts.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "fdv/core/FdvProcedureIds.h"
#include "lease/core/LeaseProcedureIds.h"
#include "lease/core/Leases.h"
#include "platform/DateDialogs.h"
#include "platform/Desktop.h"
#include "platform/FileDialogs.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PathMap.h"
#include "platform/core/StoredPath.h"
#include "platform/core/SystemError.h"
#include "property/FormParts.h"
#include "property/core/Attachments.h"
#include "property/core/CaseLog.h"
#include "property/core/DocumentFiles.h"
#include "property/core/LogRows.h"
#include "property/core/PropertyProcedureIds.h"
#include "reports/core/ReportProcedureIds.h"
#include "shell/BuildingLookup.h"
#include "shell/Globals.h"
#include "shell/SharedLists.h"
#include "shell/ShellOpen.h"
#include "ui/BrowseWindow.h"
#include "ui/FileDrop.h"
#include "ui/FilterBar.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"
#include "ui/Layout.h"
#include "ui/NamedPictures.h"
#include "ui/ProcedureId.h"
#include "ui/RowAction.h"
#include "ui/RowLook.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

#include <cerrno>
#include <optional>

namespace eira::property {

using data::Record;

namespace caselog {

QString currentIdent()
{
    return ui::formEnvironment().ident();
}

// The text is clipped by the record's own rule first, and only then loses blanks at both ends, so
// a field holding nothing but blanks compares as empty.
QString trimmed(const QString& text)
{
    return Record::clipText(text).trimmed();
}

// The form is the button's parent and so deletes it; the caller only has to place it in a row and
// connect it.
QToolButton* iconButton(ui::FormWindow& form, QStringView icon, const QString& tip)
{
    auto* b = new QToolButton(&form);
    b->setIcon(ui::Icons::get(icon));
    b->setToolTip(tip);
    return b;
}

// The calendar beside a date entry.
// A new document of the entry, before it is edited or stored.
// A document of an entry is stamped as the entry's own: by the one whose case it belongs to.
void stampDocument(Record& document, const Record& log)
{
    // The day is taken anew on each call, so a document stamped again when it is stored or given
    // another file moves to the day of that change.
    document.set(DOK::REG_DATO, platform::todayDayNumber());
    document.set(DOK::REG_IDENT, log.value(LOG::IDENT));
}

// Year and log number are what the documents list selects by, so a document primed without them
// would not show under its entry. REL_AAR depends on the service agreement: an entry of 2024 with
// agreement number 12 and AVTALE_AAR 2019 gives 2019, while the same entry with agreement number 0
// or none gives 2024.
void primeDocument(Record& document, const Record& log)
{
    document.set(DOK::AAR, log.value(LOG::AAR));
    document.set(DOK::LOG_NR, log.value(LOG::LOG_NR));
    document.set(DOK::GAB_NR, log.value(LOG::GAB_NR));
    document.set(DOK::BYGNING_NR, log.value(LOG::BYGNING_NR));
    document.set(DOK::ROM_NR, log.value(LOG::ROM_NR));
    document.set(DOK::AVTALE_NR_SERVICE, log.value(LOG::AVTALE_NR_SERVICE));
    document.set(DOK::SERIENUMMER, log.value(LOG::SERIENUMMER));
    document.set(DOK::SERIENUMMER_BYGNING, log.value(LOG::SERIENUMMER_BYGNING));
    // The agreement's own year: the year of the entry is another's.
    document.set(DOK::REL_AAR, log.value(LOG::AVTALE_NR_SERVICE).toLongLong() != 0
                                   ? log.value(LOG::AVTALE_AAR)
                                   : log.value(LOG::AAR));
    // Stamping is kept apart from the copying because later changes renew the stamp without
    // touching the keys.
    stampDocument(document, log);
}

// Files dropped from the desktop's file manager on the documents list of a stored entry: each local file
// becomes a document, and each address that is not one is refused with a message, the others still taken.
void addDroppedDocuments(ui::FormWindow& form, ui::BrowseWindow& list, const QList<QUrl>& urls)
{
    // An entry not yet stored has no record to take the keys from, so nothing is added.
    if (!form.storedRecord())
        return;
    data::FileManager& file = form.context().data().file(Tables::Dokumenter);
    for (const QUrl& url : urls) {
        // An address that is not local leaves the path empty, and the next test then refuses it
        // together with folders and files that do not exist.
        const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            platform::messages().ask(QStringLiteral("Bare filer på denne maskinen kan hentes: ") +
                                     url.toDisplayString(QUrl::PreferLocalFile));
            continue;
        }
        // This is a reference to the file's own buffer, the one insert writes from. It is cleared
        // for each address so that nothing of the document before it is carried over.
        Record& document = file.record();
        document.clear();
        primeDocument(document, *form.storedRecord());
        document.set(DOK::FILNAVN, path);
        document.set(DOK::BESKRIVELSE, droppedFileTitle(path));
        // Insert is tried only when priming went well. The first failure ends the loop: with three
        // files and a failure on the second, the first stays stored and the third is not tried.
        if (file.prime(true) != data::Result::Ok || file.insert() != data::Result::Ok)
            break;
    }
    // Reached after a failure too, so the documents stored before it are shown.
    list.refresh();
}

void buildDocuments(ui::FormWindow& form, QWidget* page)
{
    // The callbacks below can outlive the form. The pointer turns null when the form is destroyed,
    // which a plain reference would not show.
    QPointer<ui::FormWindow> self(&form);
    // Rights of level 2 or more on Dokumenter are needed to change documents; below that the list
    // is still built, for reading.
    const bool mayEdit = ui::formEnvironment().rights(QStringLiteral("Dokumenter")) >= 2;
    // Edited in place rather than through the documents' form: an entry's attachments are typed here.
    ui::BrowseSpec desc = shell::documentsList(DOK::DOKUMENT_KEY12);
    // The shared list brings a form of its own. It is taken away here so that rows are edited in
    // the list.
    desc.form = {};
    desc.inPlace = true;
    desc.deleteText = QStringLiteral("&Slett");
    // The order of the columns matters: the button that chooses a file addresses the file name as
    // column 1, counted from 0. The icon stands by the description but is picked from the file
    // name.
    desc.columns = {ui::edited(DOK::BESKRIVELSE, QStringLiteral("Beskrivelse"), QStringLiteral("@s50"))
                        .withIcon([](const Record& r) { return documentIcon(r.text(DOK::FILNAVN)); }),
                    ui::edited(DOK::FILNAVN, QStringLiteral("Filnavn"), QStringLiteral("@s200"))};
    // A new row gets its keys from the entry as stored, not from what is being typed in the form;
    // without a stored entry the row is left unprimed.
    desc.primeRow = [self](Record& document) {
        if (const Record* log = self ? self->storedRecord() : nullptr)
            primeDocument(document, *log);
    };
    // A row may be stored long after it was primed, or be an old one that was edited, so the stamp
    // is set once more.
    desc.beforeStore = [self](Record& document) {
        if (self)
            stampDocument(document, self->record());
    };
    // Runs for a document whose record is deleted, and decides what becomes of the file it named.
    // The file stays when no name was given, when documentFileMayBeRemoved refuses, or when the
    // user does not answer yes.
    desc.deleted = [self](const Record& document) {
        const QString file = trimmed(document.text(DOK::FILNAVN));
        if (!self || file.isEmpty() || !documentFileMayBeRemoved(self->context().data(), document))
            return;
        // The answer is the number of the button counted from 1, so only 1, "Ja", goes on to
        // delete the file.
        if (platform::messages().ask(
                QStringLiteral(
                    "Det er knyttet en datafile til dokumentregistreringen!|Skal dette også slettes?"),
                QStringLiteral("Advarsel!"), platform::MessageIcon::Exclamation, QStringLiteral("Ja|Nei"),
                2) != 1)
            return;
        // The stored path is translated to the one this workstation uses; the message on failure
        // shows the path as stored.
        QFile target(platform::PathMap::workstation().toLocal(file));
        if (!target.remove()) {
            // The error number is copied before the message is put together, since later calls may
            // overwrite it.
            const int error = errno;
            platform::messages().ask(QStringLiteral("Kan ikke slette fila: ") + file +
                                     QStringLiteral(" Feil: ") + platform::SystemError::text(error) +
                                     QLatin1Char('!'));
        }
    };
    // Worked out once while the tab is built and then captured by the drop and the buttons, so a
    // later change of rights does not reach an open form.
    const bool writable = mayEdit && !form.readOnly();
    // Every address is asked for, not just usable files, because addDroppedDocuments tells the
    // user about each one it refuses.
    desc.fileDrop = ui::ListFileDrop{
        .take = ui::FileDrop::Take::EachAddress,
        .taking = [self,
                   writable](const ui::BrowseWindow&) { return self && writable && self->storedRecord(); },
        .addressesDropped =
            [self](ui::BrowseWindow& list, const QList<QUrl>& urls) {
                if (self)
                    addDroppedDocuments(*self, list, urls);
            }};
    ui::BrowseWindow* list = form.addChildList(
        page, std::move(desc),
        [](const Record& log) {
            // Year and number together pick the entry's rows; a log number alone is not enough, as
            // the year is part of the key.
            return QVariantList{log.value(LOG::AAR), log.value(LOG::LOG_NR)};
        },
        mayEdit);
    list->setObjectName(QStringLiteral("dokumenter"));

    QToolButton* choose = iconButton(form, u"", QStringLiteral("Velg file"));
    choose->setText(QStringLiteral("..."));
    QToolButton* rename =
        iconButton(form, u"Oppdater", QStringLiteral("endrer navn, og eller kopierer filnavn"));
    QToolButton* open = iconButton(form, u"DOK", QStringLiteral("Åpne dokument"));
    QToolButton* explorer =
        iconButton(form, u"Explorer", QStringLiteral("Åpne dokument i Windows utforsker"));
    auto* info = new QLabel(page);
    info->setPixmap(ui::Icons::get(u"Info").pixmap(16, 16));
    auto* dropNote =
        new QLabel(QStringLiteral("Hent dokumenter fra Windows utforsker ved dra og slipp"), page);
    form.addRow(ui::holder(ui::row({choose, rename, open, explorer, info, {dropNote, 1}}), page), page);

    QPointer<ui::BrowseWindow> documents(list);
    // Choosing and renaming change the document and need the right to write, while opening needs
    // only a current row in a stored entry. The explorer button is left out because it opens the
    // dataset's directory whatever row is current.
    const auto follow = [self, documents, choose, rename, open, writable] {
        const bool current = documents && documents->currentRecord() && self->storedRecord();
        choose->setEnabled(writable && current);
        rename->setEnabled(writable && current);
        open->setEnabled(current);
    };
    QObject::connect(list, &ui::BrowseWindow::rowChanged, &form, follow);
    // Saving can turn a new entry into a stored one without any change of row, so the buttons are
    // looked at again then.
    QObject::connect(&form, &ui::FormWindow::saved, &form, follow);
    // Sets the buttons for the state the tab opens in, before either signal has come.
    follow();

    QObject::connect(choose, &QToolButton::clicked, &form, [self, documents] {
        const Record* current = documents->currentRecord();
        if (!current)
            return;
        const QString start = platform::PathMap::workstation().toLocal(
            trimmed(data::DataLayer::currentDataset().text(DAT::DOKUMENTFILER)));
        const std::optional<QString> chosen = platform::fileDialogs().chooseFile(
            QStringLiteral("Velg file"), QStringLiteral("All Files|*.*"), start);
        // No value means the dialog was cancelled, and the document keeps its file name.
        if (!chosen)
            return;
        // When the list takes the value into the row being edited, the row's own store does the
        // rest. Otherwise the change is written at once below.
        if (documents->setEditedValue(1, *chosen))
            return;
        // The current row is read-only here, so the change is made on a copy, which then goes into
        // the buffer that the update writes from.
        data::Record changed = *current;
        changed.set(DOK::FILNAVN, *chosen);
        stampDocument(changed, self->record());
        data::DataLayer& layer = self->context().data();
        layer.file(Tables::Dokumenter).record() = changed;
        // The list is given the record from the buffer after the update, and only when the update
        // succeeded.
        if (layer.relation(Tables::Dokumenter).update() == data::Result::Ok)
            documents->showRecord(layer.record(Tables::Dokumenter));
    });
    QObject::connect(rename, &QToolButton::clicked, &form, [self, documents] {
        const Record* current = documents->currentRecord();
        if (!current)
            return;
        Record document = *current;
        // The standard name is made from the entry's year, the present file name, the log number
        // and the document number. An empty result means no such name could be made, and neither
        // file nor record is touched.
        const QString standard =
            Vedlegg_filnavn(self->record().text(LOG::AAR), document.text(DOK::FILNAVN),
                            document.number(DOK::LOG_NR), document.number(DOK::DOKUMENT_NR));
        if (standard.isEmpty()) {
            platform::messages().ask(
                QStringLiteral("Kan ikke lage standard filnavn for vedlegget!|Dokumentkatalogen "
                               "må være satt med full sti og finnes på denne maskinen."));
            return;
        }
        // The answer is the name the document is to carry. If it equals the present one there is
        // nothing to store.
        const QString kept = Kopier_eller_endre_fil(document.text(DOK::FILNAVN), standard);
        if (kept == document.text(DOK::FILNAVN))
            return;
        // The new name is written as it is, without a registration stamp.
        document.set(DOK::FILNAVN, kept);
        data::FileManager& file = self->context().data().file(Tables::Dokumenter);
        file.record() = document;
        if (file.update() == data::Result::Ok)
            documents->showRecord(document);
    });
    QObject::connect(open, &QToolButton::clicked, &form, [documents] {
        // The row is looked up at the click, so the file opened is that of the row current then.
        if (const Record* current = documents->currentRecord())
            shell::Aapne_fil_verb(QStringLiteral("Open"), current->text(DOK::FILNAVN));
    });
    QObject::connect(explorer, &QToolButton::clicked, &form, [] {
        shell::Aapne_katalog(data::DataLayer::currentDataset().text(DAT::DOKUMENTFILER));
    });
}

// The conditions or measures registered from the entry; their forms belong to the maintenance windows. The
// two tables name their fields alike.
void buildFollowUps(ui::FormWindow& form, QWidget* page, data::TableRef table, data::KeyRef logKey,
                    const char* dateField, const QString& dateHeader, ui::ProcedureId procedure)
{
    QPointer<ui::FormWindow> self(&form);
    // Finds a field by its name in whichever table was passed, which lets one function serve both
    // tables. A name used below must therefore exist in the two of them.
    const auto field = [table](const char* name) {
        return data::FieldRef{
            table.id, data::Catalogue::instance().table(table.id).fieldIndex(QString::fromLatin1(name))};
    };
    ui::BrowseSpec desc;
    desc.table = table;
    // The caller's key has to run by log year and log number, since those are the values the list
    // is limited to at the end.
    desc.orders = {{QString(), logKey}};
    desc.filterEntry = false;
    desc.form = procedure;
    desc.deleteText = QStringLiteral("&Slett");
    desc.columns = {
        ui::shown(field("KORT_BESKRIVELSE"), QStringLiteral("Kort beskrivelse"), QStringLiteral("@s50")),
        ui::shown(field(dateField), dateHeader, ui::pictures::date)};
    // The values come from the form's record as it stands, so text changed but not yet stored is
    // carried along.
    desc.primeRow = [self, field](Record& r) {
        if (!self)
            return;
        const Record& log = self->record();
        // AAR is the year of registration and LOG_AAR that of the entry: a follow-up made in 2025
        // from entry 15 of 2024 gets AAR 2025, LOG_AAR 2024 and LOG_NR 15. Mixing them up would
        // drop it from the entry's list. The reporter's name is cut to 50 characters.
        const std::pair<const char*, QVariant> values[] = {
            {"AAR", QString::number(QDate::currentDate().year())},
            {"GAB_NR", log.value(LOG::GAB_NR)},
            {"BYGNING_NR", log.value(LOG::BYGNING_NR)},
            {"ROM_NR", log.value(LOG::ROM_NR)},
            {"SERIENUMMER", log.value(LOG::SERIENUMMER)},
            {"LEIETAKER_NR", log.value(LOG::LEIETAKER_NR)},
            {"LOG_AAR", log.value(LOG::AAR)},
            {"LOG_NR", log.value(LOG::LOG_NR)},
            {"KORT_BESKRIVELSE", log.value(LOG::HENDELSE)},
            {"BESKRIVELSE_TILSTAND", log.value(LOG::KOMMENTAR)},
            {"TILSTAND_INNMELDT_NAVN", logUserName(self->context().data(), log.text(LOG::IDENT)).left(50)},
            {"TILSTAND_INNMELDT_DATO", platform::todayDayNumber()},
            {"VURDERES_FRIST", log.value(LOG::FRIST_HANDLING)},
        };
        for (const auto& [name, value] : values)
            r.set(field(name), value);
    };
    form.addChildList(page, std::move(desc), [](const Record& log) {
        // Matches LOG_AAR and LOG_NR as primed above, so new follow-ups turn up in the list they
        // were made from.
        return QVariantList{log.value(LOG::AAR), log.value(LOG::LOG_NR)};
    });
}

} // namespace caselog

} // namespace eira::property
