/*
 * Builds the property register's main window: a master list of properties and tabs that follow the
 * highlighted one. Each tab is a BrowseSpec filled by a function of its own and tied to the
 * property by its GAB number; the buildings tab is itself a sheet, whose highlighted building
 * selects the leases. Drops on the buildings, staff and documents lists go to coroutines that put
 * a record in the context's buffer, call its form and refresh the list when the form completes.
 * The basic property list comes from propertyListSpec(), which the selection window uses too.
 */
#include "property/CaseLog.h"
#include "property/FormParts.h"
#include "property/Properties.h"
#include "property/PropertyFilters.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "lease/core/LeaseProcedureIds.h"
#include "lease/core/Leases.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "property/BuildingForm.h"
#include "property/core/DocumentFiles.h"
#include "property/core/LogRows.h"
#include "property/core/PropertyFilter.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"
#include "shell/Settings.h"
#include "shell/SharedLists.h"
#include "shell/ShellOpen.h"
#include "shell/ShellProcedureIds.h"
#include "ui/BrowseWindow.h"
#include "ui/DragIds.h"
#include "ui/Entries.h"
#include "ui/FilterBar.h"
#include "ui/Icons.h"
#include "ui/Layout.h"
#include "ui/ListDrops.h"
#include "ui/Lookup.h"
#include "ui/NamedPictures.h"
#include "ui/OwnerPicture.h"
#include "ui/Picture.h"
#include "ui/RowLook.h"
#include "ui/SheetWindow.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

namespace eira::property {

namespace {

using data::Record;

const QColor kLightGreen(225, 255, 225);
const QString kPicturesTip = QStringLiteral("Om bilder skal vises, påvirker hurtigheten til tabellen");

// The key of what hangs on a property; a blank GAB number links nothing.
QVariant propertyKey(const Record& eiendom)
{
    // The test trims but the returned key does not: a number stored with leading blanks is handed
    // on with them, so it still matches the records that carry it in that form.
    const QString gab = eiendom.text(EIE::GAB_NR);
    return gab.trimmed().isEmpty() ? QVariant() : QVariant(gab);
}

// Adds to propertyListSpec() what the register has beyond a plain list: the form, the delete
// button's text and the row colour. The rule comes from the caller, which decides which filters
// count.
ui::BrowseSpec propertiesSpec(std::function<bool(const Record&)> rule)
{
    ui::BrowseSpec desc = propertyListSpec();
    desc.procedure = property::ids::BrowEiendommer;
    desc.form = FormEiendom;
    desc.filterText = shell::sharedFilter();
    desc.rule = std::move(rule);
    desc.deleteText = QStringLiteral("&Slett");
    desc.alternateRows = kLightGreen; // every second row light green
    return desc;
}

ui::BrowseSpec buildingsSpec()
{
    ui::BrowseSpec desc;
    desc.procedure = property::ids::BrowEiendommer;
    desc.alternateRows = kLightGreen;
    desc.table = Tables::Bygning;
    // The order must be the key that begins with the GAB number, since byProperty supplies just
    // that one value to narrow the rows.
    desc.orders = {{QString(), BYG::BYGNING_KEY2}};
    // The three lines of the name heading match the three values stacked in its cell: the name,
    // then ADRESSE1, then ADRESSE2. A line added to one needs its line in the other.
    desc.columns = {
        ui::shown(BYG::BYGNING_NR, QStringLiteral("Bygning nr"), QStringLiteral("@s11")),
        ui::shown(BYG::BYGGNAVN, QStringLiteral("Byggnavn\nAdresse 1\nAdresse 2"), QStringLiteral("@s50"))
            .withLower(BYG::ADRESSE1, QStringLiteral("@s50"))
            .withLine(BYG::ADRESSE2, QStringLiteral("@s50")),
        ui::shown(BYG::BRUTTOAREAL, QStringLiteral("Bruttoareal"), QStringLiteral("@n8`1B")),
        ui::shown(BYG::EIERFORHOLD, QStringLiteral("Eierforhold"), QStringLiteral("@s10"))};
    desc.filterEntry = false;
    desc.form = property::ids::FormBygning;
    desc.totals = {{BYG::BRUTTOAREAL, QStringLiteral("Sum bruttoareal:")}};
    desc.insertTip = QStringLiteral("Ny bygning");
    desc.changeTip = QStringLiteral("Endre bygning");
    desc.deleteTip = QStringLiteral("Slett bygning");
    desc.deleteText = QStringLiteral("&Slett");
    return desc;
}

// A field of the record another table holds for a row, read without touching any record buffer.
QVariant joined(data::DataLayer& layer, data::TableRef table, data::KeyRef key, const QVariantList& values,
                data::FieldRef field)
{
    // The values must stand in the order of the key's fields. A row whose partner record is not
    // found yields an invalid QVariant instead of an error, so a dangling link does not stop the
    // list.
    const std::optional<Record> r = layer.file(table).find(key, values);
    return r ? r->value(field) : QVariant();
}

// Lists the links between leases and one building. The link row holds the lease's year and number
// and the leased area; the tenant's number and name are looked up through it in two other tables.
ui::BrowseSpec leasesSpec(data::DataLayer& layer)
{
    ui::BrowseSpec desc;
    desc.procedure = property::ids::BrowEiendommer;
    desc.table = Tables::Leieavtale_bygning;
    // The tab that uses this list gives the building number alone as its range, so the order has
    // to be the key that begins with it.
    desc.orders = {{QString(), L_B::LEIEAVTALE_BYGNING_KEY1}};
    // The column functions outlive this call, so they copy a pointer to the layer. The layer must
    // therefore live at least as long as the list.
    data::DataLayer* l = &layer;
    // First hop: the row's year and lease number find the lease, which gives the tenant number. A
    // row with 2020 and 15 reads lease 2020/15; if that lease names tenant 7, this returns 7, and
    // the name column then looks up 7 among the tenants.
    const auto tenantNumber = [l](const Record& r) {
        return joined(*l, Tables::Leieavtale, L_A::LEIEAVTALE_KEY,
                      {r.value(L_B::AAR), r.value(L_B::AVTALE_NR)}, L_A::LEIETAKER_NR);
    };
    desc.columns = {
        ui::shown(L_B::AAR, QStringLiteral("År"), QStringLiteral("@s4")),
        ui::shown(L_B::AVTALE_NR, QStringLiteral("Avtale Nr"), QStringLiteral("@n7B")),
        ui::shown(L_A::LEIETAKER_NR, QStringLiteral("forvalt_nr"), QStringLiteral("@s15"))
            .computed(tenantNumber),
        ui::shown(L_T::NAVN, QStringLiteral("Navn"), QStringLiteral("@s50"))
            .computed([l, tenantNumber](const Record& r) {
                // Second hop. It calls tenantNumber again and does not reuse the neighbouring
                // column's value, so a name takes two lookups, the lease and then the tenant.
                return joined(*l, Tables::Leietakere, L_T::LEIETAKER_KEY, {tenantNumber(r)}, L_T::NAVN);
            }),
        ui::shown(L_B::LEIET_AREAL, QStringLiteral("Leid areal"), QStringLiteral("@n9`1B")),
    };
    desc.filterEntry = false;
    desc.form = lease::ids::FormLeieavtale;
    // The rows are lease objects; the form works on the lease each names (a new one beside a new lease
    // object of the building).
    desc.formRecord = ui::FormRecord{Tables::Leieavtale, L_A::LEIEAVTALE_KEY, {L_B::AAR, L_B::AVTALE_NR}};
    desc.totals = {{L_B::LEIET_AREAL, QStringLiteral("Sum leid areal:")}};
    desc.insertTip = QStringLiteral("Ny leieavtale");
    desc.changeTip = QStringLiteral("Endre leieavtalen");
    desc.deleteTip = QStringLiteral("Slett leieavtalen");
    desc.deleteText = QStringLiteral("&Slett");
    return desc;
}

// Lists the rows linking staff to a property. A link row gives only the IDENT here; names,
// telephones and addresses are read from the staff table, so a change made there shows without the
// link being touched.
ui::BrowseSpec staffSpec(data::DataLayer& layer)
{
    ui::BrowseSpec desc;
    desc.procedure = property::ids::BrowEiendommer;
    desc.table = Tables::Medarbeidere_Eiendom;
    desc.orders = {{QString(), M_E_::MEDARBEIDER_KEY}};
    data::DataLayer* l = &layer;
    // Makes a reader for one staff field: staff(MED::TELEFON) returns a function that takes a link
    // row and gives that member's telephone. The inner function copies both the pointer and the
    // field, because it is kept in the column after this call has ended. Each of the six values
    // read this way does its own lookup by IDENT.
    const auto staff = [l](data::FieldRef field) {
        return [l, field](const Record& r) {
            return joined(*l, Tables::Medarbeidere, MED::MEDARBEIDERE_KEY, {r.value(M_E_::IDENT)}, field);
        };
    };
    desc.columns = {
        ui::shown(M_E_::IDENT, QStringLiteral("Ident"), QStringLiteral("@s10")),
        ui::shown(MED::ETTERNAVN, QStringLiteral("Navn/Stilling"), QStringLiteral("@s50"))
            .computed(staff(MED::ETTERNAVN))
            .withLower(staff(MED::STILLING), QStringLiteral("@s50")),
        ui::shown(MED::TELEFON, QStringLiteral("Telefon/Lokal Email"), QStringLiteral("@s20"))
            .computed(staff(MED::TELEFON))
            .withLower(staff(MED::LOKAL_EMAIL), QStringLiteral("@s50")),
        ui::shown(MED::MOBILTELEFON, QStringLiteral("Mobiltelefon\nEmail"), QStringLiteral("@s20"))
            .computed(staff(MED::MOBILTELEFON))
            .withLower(staff(MED::EMAIL), QStringLiteral("@s50")),
    };
    desc.filterEntry = false;
    // This form edits the link between member and property. The member's own record is opened by
    // the separate button that buildStaff adds.
    desc.form = shell::ids::FormMedarbeidere_Eiendom;
    desc.deleteText = QStringLiteral("&Slett");
    return desc;
}

ui::BrowseSpec documentsSpec()
{
    // The shared documents list is ordered here by the key that begins with the GAB number, to
    // suit the range from byProperty. A change to shell::documentsList reaches this tab as well.
    ui::BrowseSpec desc = shell::documentsList(DOK::DOKUMENT_KEY2, {.kindIcons = false});
    desc.procedure = property::ids::BrowEiendommer;
    desc.deleteText = QStringLiteral("&Slette");
    return desc;
}

ui::BrowseSpec logSpec(data::DataLayer& layer)
{
    ui::BrowseSpec desc;
    desc.procedure = property::ids::BrowEiendommer;
    desc.table = Tables::Log;
    // buildLog narrows this list by two values, the property's key and then the year, so the order
    // must be a key that begins with those two fields in that sequence.
    desc.orders = {{QString(), LOG::LOG_KEY2}};
    desc.icons = kLogIcons;
    desc.columns = {
        ui::shown(LOG::AAR, QStringLiteral("År"), QStringLiteral("@s4")),
        logDateColumn(layer),
        ui::shown(LOG::FRIST_HANDLING, QStringLiteral("Frist"), ui::pictures::date)
            .withIcon([](const Record& r) {
                // Both dates go in as day numbers, so the icon can depend on whether the entry has
                // been dealt with and not on the deadline alone.
                return logDeadlineIcon(qint32(r.number(LOG::FRIST_HANDLING)),
                                       qint32(r.number(LOG::BEHANDLET_DATO)));
            }),
        ui::shown(LOG::HENDELSE, QStringLiteral("Hendelse"), QStringLiteral("@s50")),
        ui::shown(LOG::BEHANDLET_DATO, QStringLiteral("Behandlet"), ui::pictures::date),
    };
    // The column argument is ignored, so a row gets one colour across its whole width. Roles other
    // than the background get an empty value, which leaves them without a style from here.
    desc.style = [](const Record& r, int, int role) -> QVariant {
        if (role != Qt::BackgroundRole)
            return {};
        // Today's day number and the warning period are fetched at each call and not when the list
        // is built, so a window left open past midnight colours by the new day when its rows are
        // next drawn.
        return ui::rowBackground(logRowLook(r, 0, platform::todayDayNumber(), lease::warningDays()).colour);
    };
    desc.filterEntry = false;
    desc.form = property::ids::FormLog;
    desc.deleteText = QStringLiteral("&Slett");
    return desc;
}

// The property's number parts and name, above the lists that hang on it.
QString propertyHeading(const Record& eiendom)
{
    // Both texts go into one arg() call, which replaces the placeholders in a single pass. With
    // chained calls, a property name containing "%1" or "%2" could be taken for a placeholder.
    return QStringLiteral("GAB nr: %1  %2").arg(gabNumberText(eiendom), eiendom.text(EIE::EIENDOMMENS_NAVN));
}

QString buildingHeading(const Record& bygning)
{
    // The trims remove padding from the building number and the formatted area, so the spacing in
    // the caption is that of the pattern. As in propertyHeading, a single arg() call keeps a "%"
    // in the building's name from being replaced.
    return QStringLiteral("Bygning nr: %1  %2   Bruttoareal: %3")
        .arg(bygning.text(BYG::BYGNING_NR).trimmed(), bygning.text(BYG::BYGGNAVN),
             ui::Picture(QStringLiteral("@n9`1B")).format(bygning.value(BYG::BRUTTOAREAL)).trimmed());
}

// The properties with everything that hangs on the highlighted one on tabs of their own: its buildings
// (and their leases), its staff, its documents and its case log.
class PropertiesWindow : public ui::SheetWindow {
public:
    explicit PropertiesWindow(std::shared_ptr<ui::Context> context);

private:
    void buildProperties();
    void buildBuildings();
    void buildStaff();
    void buildDocuments();
    void buildLog();
    // The key of the highlighted property, which a drop hangs on it.
    QVariant currentKey() const;
    // False when the window was opened for viewing. The drop targets are then not created at all,
    // and the staff member button stays disabled.
    bool updates() const { return mode() != ui::View; }

    // Range for the tabs that hang on the property. The list holds one value even for a blank GAB
    // number, an invalid one, and so is not empty.
    static QVariantList byProperty(const Record& p) { return {propertyKey(p)}; }
};

// The order of the calls matters: buildProperties sets the master, which the caption and the tabs
// rely on, so it goes before them. reload() comes when the tabs are in place, so that the first
// filling finds them there.
PropertiesWindow::PropertiesWindow(std::shared_ptr<ui::Context> context)
    : SheetWindow(context, property::ids::BrowEiendommer, QStringLiteral("Eiendommer"))
{
    sheet()->setObjectName(QStringLiteral("ark"));
    setCloseTip(QStringLiteral("Lukk dette vinduet"));
    openOnMasterFilter();
    buildProperties();
    sheet()->setMasterCaption(QString(), propertyHeading);
    buildBuildings();
    buildStaff();
    buildDocuments();
    buildLog();
    reload();
    resize(1100, 640);
}

QVariant PropertiesWindow::currentKey() const
{
    // Invalid when there is no master, no highlighted row or a blank GAB number. The drop handlers
    // ask for it at the moment of the drop, so the record hangs on the property highlighted then,
    // and the coroutines they start return at once on an invalid key.
    const Record* r = master() ? master()->currentRecord() : nullptr;
    return r ? propertyKey(*r) : QVariant();
}

void PropertiesWindow::buildProperties()
{
    // The filter entry keeps its text in the shared filter as it is taken.
    ui::SheetPage* page = setMaster(QStringLiteral("Eiendommer"), propertiesSpec([](const Record& r) {
                                        // The three filters are read from the shared values for
                                        // each record tested, so a changed filter takes effect at
                                        // the next refresh without a new rule. SelectEiendom
                                        // differs in the middle one: it keeps an ownership choice
                                        // of its own.
                                        return passesPropertyFilter(r, {shell::glo().Kommunenummer.text(),
                                                                        shell::glo().Eierforhold.text(),
                                                                        shell::glo().Filter.text()});
                                    }));
    ui::BrowseWindow* properties = page->list();
    properties->setObjectName(QStringLiteral("eiendommer"));
    ui::FilterBar* bar = page->addFilterBar();
    // The page supplies its own bar, so only the lookup row is shared with municipalityFilter(),
    // which creates a bar itself. The rowChanged connection that function makes therefore has to
    // be made here too.
    addMunicipalityLookup(*bar);
    // The municipality's name is read again whenever the list moves.
    QObject::connect(properties, &ui::BrowseWindow::rowChanged, bar, &ui::FilterBar::showValues);
    bar->addChoice(shell::settings::Eierforhold.shared<QString>(), shell::choiceLists().ownershipKinds,
                   {.offersUnlisted = true, .everyChange = true, .name = QStringLiteral("eierforhold")});
    // The same setting is behind the check on the buildings tab and behind both pictures, so
    // turning pictures off in one place turns them off in the other.
    bar->addCheck(shell::settings::Vis_bilder.shared<bool>(), {.tip = kPicturesTip})
        ->setObjectName(QStringLiteral("visBilder"));
    page->addPicture(propertyPictureFields(), QSize(200, 150), propertyKey,
                     shell::settings::Vis_bilder.binding<bool>())
        ->setObjectName(QStringLiteral("eiendomsbilde"));
}

void PropertiesWindow::buildBuildings()
{
    // Bygninger: the buildings with their picture, and the leases of the highlighted building.
    ui::Sheet* buildingsSheet = sheet()->addSheet(QStringLiteral("Bygninger"));
    buildingsSheet->setObjectName(QStringLiteral("bygningsark"));
    // The buildings list has two roles: it follows the property through byProperty, and it is the
    // master of this inner sheet, so the leases tab added below follows the building and not the
    // property.
    ui::SheetPage* general =
        buildingsSheet->setMaster(QStringLiteral("Generelt"), buildingsSpec(), byProperty);
    ui::BrowseWindow* buildings = general->list();
    buildings->setObjectName(QStringLiteral("bygninger"));
    general->addFilterBarBeside()->addCheck(shell::settings::Vis_bilder.shared<bool>(),
                                            {.tip = kPicturesTip});
    general
        ->addPicture(buildingPictureFields(), QSize(200, 150), BYG::BYGNING_NR,
                     shell::settings::Vis_bilder.binding<bool>())
        ->setObjectName(QStringLiteral("bygningsbilde"));
    general->addBeside(ui::holder(
        ui::row(withInfo(
            general, QStringLiteral("Dra og slipp bygninger fra Tabell bygninger eller Tabell leieavtaler"),
            {}, 180)),
        general));
    // The highlighted building is the one the other building windows open at.
    QObject::connect(buildings, &ui::BrowseWindow::rowChanged, this, [buildings] {
        // When no row is highlighted, as in an empty list, the shared number is left alone and
        // keeps the last building that was.
        if (const Record* r = buildings->currentRecord())
            shell::glo().Bygning_nr = r->text(BYG::BYGNING_NR);
    });
    if (updates()) {
        // A drag from either table is accepted, and the same ids are used again to read the
        // building number from it. The handler keeps its own copy because it runs long after this
        // function has returned.
        const QStringList ids = {QStringLiteral("TabByg"), QStringLiteral("TabAvtByg")};
        new ui::DropTarget(buildings, ui::ownDrag(ids), [this, buildings, ids](const QMimeData& data) {
            // The coroutine runs until its first wait and goes on after this handler has returned;
            // the task is not awaited. That is why it takes its arguments by value and the list as
            // a QPointer.
            takeDroppedBuilding(contextPointer(), buildings, ui::droppedText(data, ids), currentKey());
        });
    }

    buildingsSheet->setMasterCaption(QString(), buildingHeading);
    buildingsSheet
        ->addTab(QStringLiteral("Leieavtaler"), leasesSpec(context().data()),
                 [](const Record& b) { return QVariantList{b.text(BYG::BYGNING_NR)}; })
        ->list()
        ->setObjectName(QStringLiteral("leieavtaler"));
}

void PropertiesWindow::buildStaff()
{
    // Driftspersonell: the staff linked to the property.
    ui::BrowseWindow* staff =
        sheet()->addTab(QStringLiteral("Driftspersonell"), staffSpec(context().data()), byProperty)->list();
    staff->setObjectName(QStringLiteral("driftspersonell"));
    QPushButton* member = staff->addButton(QStringLiteral("Medarbeider"));
    // The button needs both an available form and a window that may change things, because
    // openStaffMember calls the form for a change.
    member->setEnabled(ui::Callee(shell::ids::FormMedarbeidere).available() && updates());
    if (updates()) {
        const QStringList ids = {QStringLiteral("TabMedarb")};
        new ui::DropTarget(staff, ui::ownDrag(ids), [this, staff, ids](const QMimeData& data) {
            addDroppedStaff(contextPointer(), staff, ui::droppedText(data, ids), currentKey());
        });
    }
    QObject::connect(member, &QPushButton::clicked, staff, [staff] {
        // The row is checked at the click, since the list may be empty. The ident is passed as a
        // string of its own, so a later move in the list does not alter which member is opened.
        if (staff->currentRecord())
            openStaffMember(staff->contextPointer(), staff, staff->currentRecord()->text(M_E_::IDENT));
    });
}

void PropertiesWindow::buildDocuments()
{
    // Dokumenter: the property's documents, opened with the desktop's program.
    ui::SheetPage* page =
        sheet()->addTab(QStringLiteral("Dokumenter"), documentsSpec(), byProperty, {.caption = false});
    ui::BrowseWindow* documents = page->list();
    documents->setObjectName(QStringLiteral("dokumenter"));
    page->titleWhileRows(QStringLiteral("Dokumenter..."));
    QPushButton* openDocument = documents->addButton(QString(), QStringLiteral("Åpne valgt dokument"));
    openDocument->setIcon(ui::Icons::get(u"dok"));
    // A drag is accepted as soon as it carries URLs, whatever they point to. Which of them are
    // files on this machine is sorted out in addDroppedDocuments, where the user can be told.
    if (updates())
        new ui::DropTarget(
            documents, [](const QMimeData& data, QObject*) { return data.hasUrls(); },
            [this, documents](const QMimeData& data) {
                addDroppedDocuments(contextPointer(), documents, data.urls(), currentKey());
            });
    QObject::connect(openDocument, &QPushButton::clicked, documents, [documents] {
        if (documents->currentRecord())
            shell::Aapne_fil_verb(QStringLiteral("Open"), documents->currentRecord()->text(DOK::FILNAVN));
    });
    QPushButton* explorer =
        documents->addButton(QString(), QStringLiteral("Åpne Windows utforsker i dokumentkatalog"));
    explorer->setIcon(ui::Icons::get(u"explorer"));
    QObject::connect(explorer, &QPushButton::clicked, documents, [] {
        // The dataset is asked for its documents folder at each click, so the button follows the
        // value in force at that time.
        shell::Aapne_katalog(data::DataLayer::currentDataset().text(DAT::DOKUMENTFILER).trimmed());
    });
    page->addBelow(ui::holder(
        ui::row(withInfo(page, QStringLiteral("Legg til dokumenter fra windows utforsker mede dra/slipp"))),
        page));
}

void PropertiesWindow::buildLog()
{
    // Log: the property's case-log entries of one year.
    ui::SheetPage* page =
        sheet()->addTab(QStringLiteral("Log"), logSpec(context().data()), [](const Record& p) {
            // The key comes first and the year second, as the list's order expects. The year is
            // asked for each time the range is made, so it is not frozen at the one in force when
            // the tab was built.
            return QVariantList{propertyKey(p), currentLogYear()};
        });
    page->list()->setObjectName(QStringLiteral("log"));
    page->addFilterBarByCaption()->addYear(caseLogYear(), {.widthChars = 8, .name = QStringLiteral("aar")});
}

} // namespace

QCoro::Task<> takeDroppedBuilding(std::shared_ptr<ui::Context> context, QPointer<ui::BrowseWindow> buildings,
                                  QString number, QVariant gabNr)
{
    if (!gabNr.isValid())
        co_return;
    // A number no building has opens nothing: the form would show a record never read.
    const std::optional<Record> building =
        context->data().file(Tables::Bygning).find(BYG::BYGNING_KEY1, {number});
    // The search uses the number exactly as dropped, and only the message trims it.
    if (!building) {
        platform::messages().ask(QStringLiteral("Finner ikke bygning %1.").arg(number.trimmed()));
        co_return;
    }
    // The building moves to this property when the user saves its form.
    context->record(Tables::Bygning) = *building;
    // This must follow the assignment above, which replaces the whole buffer and would put the
    // building's former GAB number back. Only the buffer is changed here; the form called next
    // works on it.
    context->record(Tables::Bygning).set(BYG::GAB_NR, gabNr);
    const ui::Callee form(property::ids::FormBygning);
    const quint8 answer = co_await ui::call(context, form, ui::Change);
    // The window may have been closed while the form was open. The QPointer is then null and the
    // refresh is skipped.
    if (answer == ui::Completed && buildings)
        buildings->refresh();
}

QCoro::Task<> addDroppedStaff(std::shared_ptr<ui::Context> context, QPointer<ui::BrowseWindow> staff,
                              QString ident, QVariant gabNr)
{
    if (!gabNr.isValid())
        co_return;
    Record& link = context->record(Tables::Medarbeidere_Eiendom);
    // The buffer is shared through the context and may still hold another link. Without the
    // clearing, the fields not set below would carry over into the new record.
    link.clear();
    link.set(M_E_::GAB_NR, gabNr);
    link.set(M_E_::IDENT, ident);
    const ui::Callee form(shell::ids::FormMedarbeidere_Eiendom);
    const quint8 answer = co_await ui::call(context, form, ui::Insert);
    if (answer == ui::Completed && staff)
        staff->refresh();
}

QCoro::Task<> addDroppedDocuments(std::shared_ptr<ui::Context> context, QPointer<ui::BrowseWindow> documents,
                                  QList<QUrl> urls, QVariant gabNr)
{
    if (!gabNr.isValid())
        co_return;
    // Each file dropped is a document of its own, each in its own form.
    for (const QUrl& url : urls) {
        // A URL that is not a local file is reported and skipped, and the rest go on. With three
        // dropped and the second a web address, the user gets a form, a message and then another
        // form.
        if (!url.isLocalFile()) {
            platform::messages().ask(
                QStringLiteral("Bare filer på denne maskinen kan legges til som dokumenter."));
            continue;
        }
        const QString path = QDir::toNativeSeparators(url.toLocalFile());
        // Fetched and cleared again for each file, because the form called for the file before has
        // worked on the same buffer.
        Record& document = context->record(Tables::Dokumenter);
        document.clear();
        document.set(DOK::AAR, QString::number(QDate::currentDate().year()));
        document.set(DOK::GAB_NR, gabNr);
        document.set(DOK::FILNAVN, path);
        document.set(DOK::BESKRIVELSE, droppedFileTitle(path));
        const ui::Callee form(property::ids::FormDokument);
        // Waiting inside the loop opens the forms one after another. A form that is not completed
        // skips only the refresh; the next file still gets its own.
        const quint8 answer = co_await ui::call(context, form, ui::Insert);
        if (answer == ui::Completed && documents)
            documents->refresh();
    }
}

QCoro::Task<> openStaffMember(std::shared_ptr<ui::Context> context, QPointer<ui::BrowseWindow> list,
                              QString ident)
{
    const std::optional<Record> member =
        context->data().file(Tables::Medarbeidere).find(MED::MEDARBEIDERE_KEY, {ident});
    // A link may name a member who is no longer in the staff table. Nothing is opened then, and
    // the buffer keeps what it held.
    if (!member)
        co_return;
    context->record(Tables::Medarbeidere) = *member;
    const ui::Callee form(shell::ids::FormMedarbeidere);
    const quint8 answer = co_await ui::call(context, form, ui::Change);
    if (answer == ui::Completed && list)
        list->refresh();
}

QString gabNumberText(const Record& eiendom)
{
    // Removes the outer blanks and reduces each inner run to one, so "1601   12    3" reads "1601
    // 12 3". The result is for display; as a key it would no longer match a number stored with its
    // padding.
    return eiendom.text(EIE::GAB_NR).simplified();
}

namespace {

// A part of the GAB number: right-aligned under the heading of the whole number.
ui::Column gabPart(data::FieldRef field, const QString& header, const QString& picture)
{
    return ui::shown(field, header, picture).inGroup(QStringLiteral("GAB nr")).withLook(ui::rightAligned);
}

} // namespace

// The common ground of the register and the selection: table, order and columns. Callers add the
// procedure, filter text and rule, so a column changed here changes in both windows.
ui::BrowseSpec propertyListSpec()
{
    ui::BrowseSpec desc;
    desc.title = QStringLiteral("Eiendommer");
    desc.table = Tables::Eiendom;
    desc.orders = {{QString(), EIE::EIENDOM_KEY}};
    desc.columns = {
        gabPart(EIE::GAB_KNR, QStringLiteral("Knr"), QStringLiteral("@s4")),
        gabPart(EIE::GAB_GNR, QStringLiteral("GNR"), QStringLiteral("@s5")),
        gabPart(EIE::GAB_BNR, QStringLiteral("BNR"), QStringLiteral("@s4")),
        gabPart(EIE::GAB_FNR, QStringLiteral("FNR"), QStringLiteral("@s4")),
        gabPart(EIE::GAB_SNR, QStringLiteral("SNR"), QStringLiteral("@s3")),
        ui::shown(EIE::EIENDOMMENS_NAVN, QStringLiteral("Navn"), QStringLiteral("@s50")),
        ui::shown(EIE::ADRESSE1, QStringLiteral("Adresse"), QStringLiteral("@s50"))
            .withLower(EIE::ADRESSE2, QStringLiteral("@s50")),
        ui::shown(EIE::EIERFORHOLD, QStringLiteral("Eierforhold"), QStringLiteral("@s10")),
        ui::shown(EIE::HJEMMELSINNEHAVER, QStringLiteral("Hjemmels-\ninnehaver"), QStringLiteral("@s50")),
        ui::shown(EIE::EIENDOMSAREAL, QStringLiteral("Eiendoms-\nareal"), QStringLiteral("@n9`1B")),
    };
    return desc;
}

QCoro::Task<> BrowEiendommer(std::shared_ptr<ui::Context> context)
{
    auto* window = new PropertiesWindow(context);
    // The constructor has already built and loaded the lists. Awaiting here keeps the caller
    // waiting until the window's modal run is over.
    co_await window->runModal();
}

} // namespace eira::property
