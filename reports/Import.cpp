/*
 * Imports rooms into the chosen building from the import files registered for that building and
 * file type, and shows what the run found. The file list is ranged on the shared values Bygning_nr
 * and TypeFile; choosing either in the window refreshes the list, and the same two values go to
 * the run. runImport clears the former result, checks rights and building, calls importRooms with
 * a progress callback, and fills the two result tabs. From the tab of missing rooms the user can
 * delete a room or open its form, both by way of highlightedRoom.
 */
#include "reports/Import.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/RelationManager.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "property/core/PropertyProcedureIds.h"
#include "reports/ImportForms.h"
#include "reports/core/ReportProcedureIds.h"
#include "reports/core/RoomImport.h"
#include "shell/BuildingLookup.h"
#include "shell/Globals.h"
#include "shell/Settings.h"
#include "shell/SharedValues.h"
#include "shell/ShellOpen.h"
#include "ui/BrowseWindow.h"
#include "ui/FilterBar.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"
#include "ui/Layout.h"
#include "ui/ProcedureWindow.h"
#include "ui/Tabs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTreeWidget>

namespace eira::reports {

namespace {

using data::Record;
using shell::glo;

// The name under which the user's level is asked for: an import needs at least 2, deleting a room
// at least 3.
const QString kRoomRights = QStringLiteral("Rom");

// A list of rooms the run found (missing from the files, or read twice): number and name.
QTreeWidget* roomList(QWidget* parent, const QString& name)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setHeaderLabels({QStringLiteral("Rom nr"), QStringLiteral("Romnavn")});
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    list->header()->resizeSection(0, list->fontMetrics().averageCharWidth() * 22);
    return list;
}

// The number must stay in column 0, because highlightedRoom looks the room up by the text found
// there.
void fillRoomList(QTreeWidget* list, const std::vector<ImportedRoom>& rooms)
{
    list->clear();
    QList<QTreeWidgetItem*> items;
    for (const ImportedRoom& r : rooms)
        items << new QTreeWidgetItem(QStringList{r.number, r.name});
    list->addTopLevelItems(items);
    // The first room is made current, so that the buttons beside the list have a room to act on at
    // once.
    if (!items.isEmpty())
        list->setCurrentItem(items.front());
}

class ImportWindow : public ui::ProcedureWindow {
public:
    explicit ImportWindow(std::shared_ptr<ui::Context> context);

    QCoro::Task<> deleteRoom();
    QCoro::Task<> showRoom();
    QCoro::Task<> insertDropped(QStringList files);
    void runImport();

private:
    // "Type File": the two file types as choice buttons, as the import-file form has them; a type chosen
    // lists its files.
    QWidget* typeChoice();
    void showResultTabs(bool missing, bool duplicates);
    // Whether the building the bar shows is stored; told when it is not (none is chosen, or no building has
    // the number), and when it could not be read.
    bool buildingFound();
    std::optional<Record> highlightedRoom();

    ui::Tabs* tabs_;
    QWidget* missingPage_;
    QWidget* duplicatesPage_;
    QTreeWidget* missing_;
    QTreeWidget* duplicates_;
    ui::BrowseWindow* files_;
    ui::FilterBar* building_;
    QLabel* status_;
    // The check boxes write straight into these three members, and runImport copies them into its
    // options when a run starts.
    bool heated_ = true;
    bool overwrite_ = false;
    bool testDeleted_ = false;
    // The file a drop makes a new import record of, while its form is open.
    std::shared_ptr<QString> dropped_ = std::make_shared<QString>();
};

ImportWindow::ImportWindow(std::shared_ptr<ui::Context> context)
    : ProcedureWindow(context, reports::ids::Import)
{
    setWindowTitle(QStringLiteral("Importfiler"));
    // Set before the file list is built, since its range reads this value: the window opens on
    // "Rom" whatever type was chosen before.
    glo().TypeFile = QStringLiteral("Rom");

    // The building as every list of the program keeps it, its number right-justified in nine characters and
    // its part in two: a number that no building has opens the selection, whose choice is taken whole.
    ui::FilterBar::LookupOptions buildingNumber =
        shell::buildingNumberLookup(14, QStringLiteral("bygningNr"));
    buildingNumber.unknownOpensList = true;
    building_ = new ui::FilterBar(contextPointer(), this);
    building_->addLookup(shell::settings::Bygning_nr.shared<QString>(), std::move(buildingNumber));
    building_->addStretch();
    building_->addWidget(typeChoice());

    auto* boxes = new ui::FilterBar(contextPointer(), this);
    // Ties a check box to a bool of the window. Capturing the reference by reference reaches the
    // member itself, not the parameter, so the binding stays good after own has returned, for as
    // long as the window lives.
    const auto own = [](bool& value) {
        return ui::Binding<bool>{[&value] { return value; }, [&value](const bool& v) { value = v; }};
    };
    // These choices matter only to the next run and not to which files are listed, hence no
    // refresh.
    boxes->addCheck(QStringLiteral("Merk rommene som oppvarmet areal"), own(heated_),
                    {.tip = QStringLiteral("Oppvarmet areal"), .refreshes = false});
    boxes->addCheck(QStringLiteral("Overskriv eventuelle eksisterende rom"), own(overwrite_),
                    {.tip = QStringLiteral("Skal eksisterende rom overskrives?"), .refreshes = false});
    boxes->addCheck(QStringLiteral("Test om rom er slettet"), own(testDeleted_), {.refreshes = false});
    boxes->addStretch();

    tabs_ = new ui::Tabs(this);
    tabs_->addPage(QStringLiteral("Dummy"));

    QWidget* filesPage = tabs_->addPage(QStringLiteral("Importfiler"));
    ui::BrowseSpec desc;
    desc.table = Tables::Import;
    desc.orders = {{QString(), IMP::IMPORT_KEY1}};
    desc.columns = {ui::shown(IMP::FILNAVN, QStringLiteral("Filnavn"), QStringLiteral("@s200"))};
    desc.filterEntry = false;
    desc.deleteText = QStringLiteral("&Slett");
    // The shared values are read each time the range is asked for, so a plain refresh is enough to
    // show the files of a newly chosen building or type.
    desc.range = [](ui::Context&) { return QVariantList{glo().Bygning_nr.text(), glo().TypeFile.text()}; };
    // A new import file is of the window's building and type, and a dropped file's path is its name.
    const ui::Context::Procedure form = [dropped =
                                             dropped_](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
        ui::FormSpec design = importFileForm();
        // The path is read when the defaults are set, not when this function is made, so it is the
        // one insertDropped has just stored. An empty path means that the insert did not come from
        // a drop, and the file name is left alone.
        design.insertDefaults = [dropped](Record& r) {
            r.set(IMP::BYGNING_NR, glo().Bygning_nr.text());
            r.set(IMP::TYPEFILE, glo().TypeFile.text());
            if (!dropped->isEmpty())
                r.set(IMP::FILNAVN, *dropped);
        };
        co_await ui::FormWindow::run(std::move(c), std::move(design));
    };
    desc.form = form;
    desc.parent = filesPage;
    desc.mode = ui::NoRequest;
    // The list's own "Lukk" closes the window, as the second one does, not the list inside it.
    desc.closeClosesWindow = true;
    // A file dropped makes a new import file of the building shown, none while no building is chosen.
    QPointer<ImportWindow> self(this);
    desc.fileDrop = ui::ListFileDrop{.storedIn = IMP::FILNAVN,
                                     .dropped = [self](ui::BrowseWindow&, const QStringList& paths) {
                                         // The guard is needed because the list holds this
                                         // function and the window may be gone when it is called.
                                         if (self && !glo().Bygning_nr.text().trimmed().isEmpty())
                                             self->insertDropped(paths);
                                     }};
    files_ = ui::listWindow(contextPointer(), std::move(desc));
    files_->setObjectName(QStringLiteral("importfiler"));
    auto* info = new QLabel(filesPage);
    info->setPixmap(ui::Icons::get(u"Info").pixmap(16, 16));
    auto* dropNote = new QLabel(QStringLiteral("Dra og slipp filer fra Windows utforsker"), filesPage);
    ui::layOut(filesPage, ui::column({{files_, 1}, ui::row({info, dropNote, ui::stretch(1)})}));

    missingPage_ = tabs_->addPage(QStringLiteral("Slettede rom"));
    auto* missingNote = new QLabel(
        QStringLiteral("Følgende rom finnes ikke i importfila. Kan være slettet fra tegning."), missingPage_);
    missing_ = roomList(missingPage_, QStringLiteral("slettedeRom"));
    auto* remove = new QPushButton(QStringLiteral("Slett rommet"), missingPage_);
    auto* view = new QPushButton(QStringLiteral("Skjema rom"), missingPage_);
    // The button is usable only where the room form can be called; showRoom does not test for it
    // again.
    view->setEnabled(ui::Callee(property::ids::FormRom).available());
    ui::layOut(missingPage_,
               ui::column({missingNote, {missing_, 1}, ui::row({ui::stretch(1), remove, view})}));
    connect(remove, &QPushButton::clicked, this, [self] {
        if (self)
            self->deleteRoom();
    });
    connect(view, &QPushButton::clicked, this, [self] {
        if (self)
            self->showRoom();
    });

    duplicatesPage_ = tabs_->addPage(QStringLiteral("Dobbeltregistrert"));
    auto* duplicatesNote =
        new QLabel(QStringLiteral("Følgende rom er registrert flere ganger i importfila"), duplicatesPage_);
    duplicates_ = roomList(duplicatesPage_, QStringLiteral("dobbeltregistrert"));
    ui::layOut(duplicatesPage_, ui::column({duplicatesNote, {duplicates_, 1}}));
    // Both result pages stay hidden until a run has something to put in them. The file page is
    // then brought to the front.
    showResultTabs(false, false);
    tabs_->setCurrentWidget(filesPage);

    auto* explorer = new QPushButton(this);
    explorer->setIcon(ui::Icons::get(u"Explorer"));
    explorer->setToolTip(QStringLiteral("Utforsk tegningskatalog"));
    connect(explorer, &QPushButton::clicked, this,
            [] { shell::Aapne_katalog(data::DataLayer::currentDataset().text(DAT::TEGNINGSFILER)); });
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("melding"));
    status_->setMinimumWidth(status_->fontMetrics().averageCharWidth() * 50);
    auto* run = new QPushButton(QStringLiteral("Import av rom"), this);
    auto* close = new QPushButton(QStringLiteral("Lukk"), this);
    ui::layOut(this,
               ui::column({building_, boxes, {tabs_, 1}, ui::row({explorer, {status_, 1}, run, close})}));
    connect(run, &QPushButton::clicked, this, [self] {
        if (self)
            self->runImport();
    });
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // A building or type chosen shows its import files.
    connect(building_, &ui::FilterBar::changed, this, [self] {
        if (self)
            self->files_->refresh();
    });
    files_->refresh();
    resize(720, 480);
}

// Builds the type buttons on the shared TypeFile value, so that a choice made here is seen by
// whatever else reads it.
QWidget* ImportWindow::typeChoice()
{
    const ui::SharedValue<QString> type = shell::values::TypeFile.shared<QString>();
    QPointer<ImportWindow> self(this);
    const TypeFileChoice choice = typeFileChoice(
        this, [type] { return type.value.load(); },
        [self, type](const QString& chosen) {
            // The value must be stored before the refresh, which reads it through the list's
            // range.
            type.value.store(chosen);
            if (self)
                self->files_->refresh();
        });
    // When the value has a signal, the buttons also follow changes made outside this window. The
    // group is the receiver, so the connection ends with it.
    if (type.signal)
        connect(type.signal, &ui::ValueSignal::changed, choice.group, choice.show);
    return choice.group;
}

void ImportWindow::showResultTabs(bool missing, bool duplicates)
{
    tabs_->showPage(missingPage_, missing);
    tabs_->showPage(duplicatesPage_, duplicates);
}

// Tests the building before a run is started, so that importRooms is not called for a number that
// no building has.
bool ImportWindow::buildingFound()
{
    const QString number = glo().Bygning_nr.text();
    // The stored number is padded, so the test for "none chosen" and the message use its shown
    // form, while the lookup needs the number as stored.
    const QString shown = shell::buildingNumberParts().shown(number);
    if (shown.isEmpty()) {
        platform::messages().ask(QStringLiteral("Ingen bygning er valgt!|Ingen rom er endret."),
                                 QStringLiteral("Import av rom"), platform::MessageIcon::Exclamation);
        return false;
    }
    // The answer has two layers: the outer is empty when the file could not be read, the inner
    // when no building has the number. Only the second is told here.
    const auto building = context().data().file(Tables::Bygning).lookUp(BYG::BYGNING_KEY1, {number});
    if (!building)
        return false; // told as it was refused
    if (!*building)
        platform::messages().ask(QStringLiteral("Bygning nr %1 finnes ikke!|Ingen rom er endret.").arg(shown),
                                 QStringLiteral("Import av rom"), platform::MessageIcon::Exclamation);
    return building->has_value();
}

// Takes the files one at a time, waiting for each insert before the next. The list is taken by
// value because the coroutine goes on after its caller's list may be gone. The path is cleared
// after each insert, so that a later insert by hand does not start with a dropped name. The window
// can be closed during a wait, hence the tests of self on both sides.
QCoro::Task<> ImportWindow::insertDropped(QStringList files)
{
    QPointer<ImportWindow> self(this);
    for (const QString& file : files) {
        if (!self)
            co_return;
        *dropped_ = file;
        co_await files_->insertRecord();
        if (self)
            dropped_->clear();
    }
}

// Reads the room afresh by building and number instead of keeping records with the list, so the
// caller gets it as it is stored now. Empty when no row is current or the room is no longer found;
// both callers then do nothing.
std::optional<Record> ImportWindow::highlightedRoom()
{
    const QTreeWidgetItem* item = missing_->currentItem();
    if (!item)
        return std::nullopt;
    return context().data().file(Tables::Rom).find(ROM::ROM_KEY1, {glo().Bygning_nr.text(), item->text(0)});
}

// Checks the right, fetches the room and asks the user, in that order, before anything is removed.
QCoro::Task<> ImportWindow::deleteRoom()
{
    QTreeWidgetItem* item = missing_->currentItem();
    if (!item)
        co_return;
    if (ui::formEnvironment().rights(kRoomRights) < 3) {
        platform::messages().ask(QStringLiteral("Ikke slettetilgang!"));
        co_return;
    }
    const std::optional<Record> room = highlightedRoom();
    if (!room)
        co_return;
    const QString text =
        QStringLiteral("Er du sikker på at rommet: %1 %2|skal slettes?|Alle relaterte data blir slettet!")
            .arg(Record::clipText(room->text(ROM::ROM_NR)), Record::clipText(room->text(ROM::ROMNAVN)));
    // Only the answer 1, "Yes", goes on; any other leaves the room as it is.
    if (platform::messages().ask(text, QStringLiteral("Advarsel!"), platform::MessageIcon::Exclamation,
                                 platform::Buttons::YesNo, 2) != 1)
        co_return;
    data::DataLayer& layer = context().data();
    // The relation removes the record that the layer holds for the table, so the room found must
    // be placed there first.
    layer.record(Tables::Rom) = *room;
    // The row leaves the list only when the removal went well. Deleting a QTreeWidgetItem also
    // takes it out of its tree.
    if (layer.relation(Tables::Rom).remove(false) == data::Result::Ok)
        delete item;
    co_return;
}

QCoro::Task<> ImportWindow::showRoom()
{
    QPointer<ImportWindow> self(this);
    const std::optional<Record> room = highlightedRoom();
    if (!room)
        co_return;
    // A local copy of the pointer keeps the context alive while the form is open, even if this
    // window is closed meanwhile.
    auto context = contextPointer();
    // The form takes its room from the context's record, so this must come before the call.
    context->record(Tables::Rom) = *room;
    const ui::Callee form(property::ids::FormRom);
    co_await ui::call(context, form, ui::View);
}

// Runs the whole import on the window's thread and returns when it is over. The window stays alive
// to the user only through the events that the progress callback processes. A run ends as
// cancelled, failed or done, and only the last fills the lists.
void ImportWindow::runImport()
{
    // What the last run found goes as this one starts, its status with its lists: beside a building refused
    // now, "Ferdig!" would tell of a run that did not happen.
    showResultTabs(false, false);
    missing_->clear();
    duplicates_->clear();
    status_->clear();
    if (ui::formEnvironment().rights(kRoomRights) < 2) {
        platform::messages().ask(QStringLiteral("Kun lesetilgang!"));
        return;
    }
    if (!buildingFound())
        return;

    // Copied before the run begins: the progress callback processes events, and a value changed by
    // one of them does not reach a run already started.
    RoomImportOptions options;
    options.building = glo().Bygning_nr.text();
    options.typeFile = glo().TypeFile.text();
    options.heated = heated_;
    options.overwrite = overwrite_;
    options.testDeleted = testDeleted_;
    options.date = platform::todayDayNumber();
    options.ident = ui::formEnvironment().ident();

    // Equal limits of 0 give a busy bar, since no total is passed on by the progress callback.
    QProgressDialog dialog(QString(), QStringLiteral("Avbryt"), 0, 0, this);
    dialog.setWindowTitle(QStringLiteral("Import av rom"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);
    dialog.reset(); // shown only once the run has lasted a moment
    QElapsedTimer running;
    running.start();
    // Below zero means that nothing has been shown yet, so the first text always passes. With
    // calls at 0, 30 and 60 ms, the first is shown, the second is skipped because only 30 ms have
    // gone, and the third is shown. A skipped call still answers whether the user has cancelled.
    qint64 shownAt = -1;
    const RoomImportProgress progress = [&](const QString& text) {
        // The screen follows a few times a second: a line is read far faster than it can be shown.
        if (shownAt >= 0 && running.elapsed() - shownAt < 50)
            return !dialog.wasCanceled();
        shownAt = running.elapsed();
        status_->setText(text);
        // The dialog appears with the first text shown more than 400 ms into the run; a shorter
        // run is followed on the status line alone.
        if (running.elapsed() > 400 && !dialog.isVisible())
            dialog.show();
        dialog.setLabelText(text);
        // Lets the window repaint and the click on "Avbryt" come through. The import holds this
        // thread, so without it wasCanceled would not turn true. It must stand before the answer
        // is given.
        QCoreApplication::processEvents();
        return !dialog.wasCanceled();
    };
    const RoomImportRun run = importRooms(context().data(), options, progress);
    dialog.hide();
    // Told once the run has let go of the rooms, so that no other station waits on a box left open.
    for (const SkippedFile& file : run.unopened)
        platform::messages().show({.text = QStringLiteral("Kan ikke åpne ") + file.file,
                                   .title = QStringLiteral("Import av rom"),
                                   .icon = platform::MessageIcon::Exclamation,
                                   .details = file.reason});

    // A cancelled or failed run leaves here or just below, with the lists empty and the tabs
    // hidden as they were set at the top. The status is cleared too, as it still holds the last
    // progress text.
    if (run.cancelled) {
        status_->clear();
        platform::messages().ask(QStringLiteral("Importen ble avbrutt. Ingen rom er endret."),
                                 QStringLiteral("Import av rom"));
        return;
    }
    if (!run.failure.isEmpty()) {
        status_->clear();
        platform::messages().ask(run.failure + QStringLiteral("|Ingen rom er endret."),
                                 QStringLiteral("Import av rom"), platform::MessageIcon::Exclamation);
        return;
    }
    fillRoomList(missing_, run.missing);
    fillRoomList(duplicates_, run.duplicates);
    // A tab appears only when its list has rows, so a run without findings leaves just the file
    // page.
    showResultTabs(!run.missing.empty(), !run.duplicates.empty());
    status_->setText(importDoneText(run.imported));
    // A run that is done may still have things it could not read, or read with a remark. Both are
    // gathered into one box, and none is shown when there are neither.
    const QString problems = importProblemsText(run);
    const QString remarks = importRemarksText(run);
    QStringList told;
    // replace changes the string it is called on, and the text is const, so a copy is made first;
    // two lines "a" and "b" become "a|b".
    if (!problems.isEmpty())
        told << QStringLiteral("Dette ble ikke lest:|") + QString(problems).replace(u'\n', u'|');
    if (!remarks.isEmpty())
        told << QStringLiteral("Dette ble lest med merknad:|") + QString(remarks).replace(u'\n', u'|');
    // When both parts are there, "||" puts an empty line between them.
    if (!told.isEmpty())
        platform::messages().ask(told.join(QStringLiteral("||")), QStringLiteral("Import av rom"),
                                 platform::MessageIcon::Exclamation);
}

} // namespace

// The context is moved into the window and must not be used here afterwards. The task ends when
// the window's run does.
QCoro::Task<> Import(std::shared_ptr<ui::Context> context)
{
    auto* window = new ImportWindow(std::move(context));
    co_await window->run();
}

} // namespace eira::reports
