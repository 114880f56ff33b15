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
#include "shell/SharedLists.h"
#include "shell/ShellOpen.h"
#include "shell/ShellProcedureIds.h"
#include "ui/BoundControls.h"
#include "ui/BrowseWindow.h"
#include "ui/DragIds.h"
#include "ui/Entries.h"
#include "ui/Icons.h"
#include "ui/Layout.h"
#include "ui/ListDrops.h"
#include "ui/Lookup.h"
#include "ui/NamedPictures.h"
#include "ui/OwnerPicture.h"
#include "ui/RowLook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

namespace eira::property {

namespace {

using data::Record;

const QColor kLightGreen(225, 255, 225);

// The key of what hangs on a property; a blank GAB number links nothing.
QVariant propertyKey(const Record& eiendom)
{
    const QString gab = eiendom.text(EIE::GAB_NR);
    return gab.trimmed().isEmpty() ? QVariant() : QVariant(gab);
}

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
    desc.orders = {{QString(), BYG::BYGNING_KEY2}};
    desc.columns = {ui::shown(BYG::BYGNING_NR, QStringLiteral("Bygning nr"), QStringLiteral("@s11")),
                    ui::shown(BYG::BYGGNAVN, QStringLiteral("Byggnavn\nAdresse 1"), QStringLiteral("@s50"))
                        .withLower(BYG::ADRESSE1, QStringLiteral("@s50")),
                    ui::shown(BYG::ADRESSE2, QStringLiteral("Adresse 2"), QStringLiteral("@s50")),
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
    const std::optional<Record> r = layer.file(table).find(key, values);
    return r ? r->value(field) : QVariant();
}

ui::BrowseSpec leasesSpec(data::DataLayer& layer)
{
    ui::BrowseSpec desc;
    desc.procedure = property::ids::BrowEiendommer;
    desc.table = Tables::Leieavtale_bygning;
    desc.orders = {{QString(), L_B::LEIEAVTALE_BYGNING_KEY1}};
    data::DataLayer* l = &layer;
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
                return joined(*l, Tables::Leietakere, L_T::LEIETAKER_KEY, {tenantNumber(r)}, L_T::NAVN);
            }),
        ui::shown(L_B::LEIET_AREAL, QStringLiteral("Leid areal"), QStringLiteral("@n9`1B")),
    };
    desc.filterEntry = false;
    desc.form = lease::ids::FormLeieavtale;
    desc.totals = {{L_B::LEIET_AREAL, QStringLiteral("Sum leid areal:")}};
    desc.insertTip = QStringLiteral("Ny leieavtale");
    desc.changeTip = QStringLiteral("Endre leieavtalen");
    desc.deleteTip = QStringLiteral("Slett leieavtalen");
    desc.deleteText = QStringLiteral("&Slett");
    return desc;
}

ui::BrowseSpec staffSpec(data::DataLayer& layer)
{
    ui::BrowseSpec desc;
    desc.procedure = property::ids::BrowEiendommer;
    desc.table = Tables::Medarbeidere_Eiendom;
    desc.orders = {{QString(), M_E_::MEDARBEIDER_KEY}};
    data::DataLayer* l = &layer;
    const auto staff = [l](data::FieldRef field) {
        return [l, field](const Record& r) {
            return joined(*l, Tables::Medarbeidere, MED::MEDARBEIDERE_KEY, {r.value(M_E_::IDENT)}, field);
        };
    };
    desc.columns = {
        ui::shown(M_E_::IDENT, QStringLiteral("Ident"), QStringLiteral("@s10")),
        ui::shown(MED::ETTERNAVN, QStringLiteral("Navn"), QStringLiteral("@s50"))
            .computed(staff(MED::ETTERNAVN)),
        ui::shown(MED::STILLING, QStringLiteral("Stilling"), QStringLiteral("@s50"))
            .computed(staff(MED::STILLING)),
        ui::shown(MED::TELEFON, QStringLiteral("Telefon"), QStringLiteral("@s20"))
            .computed(staff(MED::TELEFON)),
        ui::shown(MED::LOKAL_EMAIL, QStringLiteral("Lokal Email"), QStringLiteral("@s50"))
            .computed(staff(MED::LOKAL_EMAIL)),
        ui::shown(MED::MOBILTELEFON, QStringLiteral("Mobiltelefon"), QStringLiteral("@s20"))
            .computed(staff(MED::MOBILTELEFON)),
        ui::shown(MED::EMAIL, QStringLiteral("Email"), QStringLiteral("@s50")).computed(staff(MED::EMAIL)),
    };
    desc.filterEntry = false;
    desc.form = shell::ids::FormMedarbeidere_Eiendom;
    desc.deleteText = QStringLiteral("&Slett");
    return desc;
}

ui::BrowseSpec documentsSpec()
{
    ui::BrowseSpec desc = shell::documentsList(DOK::DOKUMENT_KEY2, {.kindIcons = false});
    desc.procedure = property::ids::BrowEiendommer;
    desc.deleteText = QStringLiteral("&Slette");
    return desc;
}

ui::BrowseSpec logSpec()
{
    ui::BrowseSpec desc;
    desc.procedure = property::ids::BrowEiendommer;
    desc.table = Tables::Log;
    desc.orders = {{QString(), LOG::LOG_KEY2}};
    desc.icons = kLogIcons;
    desc.columns = {
        ui::shown(LOG::AAR, QStringLiteral("År"), QStringLiteral("@s4")),
        ui::shown(LOG::DATO, QStringLiteral("Dato"), ui::pictures::date),
        // The attachments of an entry are counted by the case log's own files, which come with its list;
        // until then no entry shows one.
        ui::shown(LOG::FRIST_HANDLING, QStringLiteral("Frist"), ui::pictures::date)
            .withIcon([](const Record& r) {
                return logDeadlineIcon(qint32(r.number(LOG::FRIST_HANDLING)),
                                       qint32(r.number(LOG::BEHANDLET_DATO)));
            }),
        ui::shown(LOG::HENDELSE, QStringLiteral("Hendelse"), QStringLiteral("@s50")),
        ui::shown(LOG::BEHANDLET_DATO, QStringLiteral("Behandlet"), ui::pictures::date),
    };
    desc.style = [](const Record& r, int, int role) -> QVariant {
        if (role != Qt::BackgroundRole)
            return {};
        return ui::rowBackground(logRowLook(r, 0, platform::todayDayNumber(), lease::warningDays()).colour);
    };
    desc.filterEntry = false;
    desc.form = property::ids::FormLog;
    desc.deleteText = QStringLiteral("&Slett");
    return desc;
}

// The property's number parts and name above the lists that hang on it.
QLabel* propertyHeading(ui::BrowseWindow* properties, QWidget* parent)
{
    auto* heading = new QLabel(parent);
    QPointer<ui::BrowseWindow> p(properties);
    QObject::connect(properties, &ui::BrowseWindow::rowChanged, heading, [p, heading] {
        const Record* r = p ? p->currentRecord() : nullptr;
        heading->setText(
            r ? QStringLiteral("GAB nr: %1  %2").arg(gabNumberText(*r), r->text(EIE::EIENDOMMENS_NAVN))
              : QString());
    });
    return heading;
}

QWidget* pageWith(QTabWidget* sheet, const QString& title)
{
    auto* page = new QWidget(sheet);
    sheet->addTab(page, title);
    return page;
}

// A list window's child list on a page, following the properties list.
ui::BrowseWindow* childList(std::shared_ptr<ui::Context> context, ui::BrowseSpec desc, QWidget* page,
                            quint8 mode, ui::BrowseWindow* parent,
                            std::function<QVariantList(const Record&)> range)
{
    desc.parent = page;
    desc.mode = mode;
    desc.closeButton = false;
    ui::BrowseWindow* list = ui::listWindow(std::move(context), std::move(desc));
    list->follow(parent, std::move(range));
    return list;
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
    if (!building) {
        platform::messages().ask(QStringLiteral("Finner ikke bygning %1.").arg(number.trimmed()));
        co_return;
    }
    // The building moves to this property when the user saves its form.
    context->record(Tables::Bygning) = *building;
    context->record(Tables::Bygning).set(BYG::GAB_NR, gabNr);
    const ui::Callee form(property::ids::FormBygning);
    const quint8 answer = co_await ui::call(context, form, ui::Change);
    if (answer == ui::Completed && buildings)
        buildings->refresh();
}

QCoro::Task<> addDroppedStaff(std::shared_ptr<ui::Context> context, QPointer<ui::BrowseWindow> staff,
                              QString ident, QVariant gabNr)
{
    if (!gabNr.isValid())
        co_return;
    Record& link = context->record(Tables::Medarbeidere_Eiendom);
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
        if (!url.isLocalFile()) {
            platform::messages().ask(
                QStringLiteral("Bare filer på denne maskinen kan legges til som dokumenter."));
            continue;
        }
        const QString path = QDir::toNativeSeparators(url.toLocalFile());
        Record& document = context->record(Tables::Dokumenter);
        document.clear();
        document.set(DOK::AAR, QString::number(QDate::currentDate().year()));
        document.set(DOK::GAB_NR, gabNr);
        document.set(DOK::FILNAVN, path);
        document.set(DOK::BESKRIVELSE, droppedFileTitle(path));
        const ui::Callee form(property::ids::FormDokument);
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
    return eiendom.text(EIE::GAB_NR).simplified();
}

ui::BrowseSpec propertyListSpec()
{
    ui::BrowseSpec desc;
    desc.title = QStringLiteral("Eiendommer");
    desc.table = Tables::Eiendom;
    desc.orders = {{QString(), EIE::EIENDOM_KEY}};
    desc.columns = {
        ui::shown(EIE::GAB_KNR, QStringLiteral("Knr"), QStringLiteral("@s4")),
        ui::shown(EIE::GAB_GNR, QStringLiteral("GNR"), QStringLiteral("@s5")),
        ui::shown(EIE::GAB_BNR, QStringLiteral("BNR"), QStringLiteral("@s4")),
        ui::shown(EIE::GAB_FNR, QStringLiteral("FNR"), QStringLiteral("@s4")),
        ui::shown(EIE::GAB_SNR, QStringLiteral("SNR"), QStringLiteral("@s3")),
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
    const quint8 mode = context->request();
    const quint8 listMode = mode == ui::View ? ui::View : ui::NoRequest;
    data::DataLayer& layer = context->data();

    auto* window = new ui::ProcedureWindow(context, property::ids::BrowEiendommer);
    window->setWindowTitle(QStringLiteral("Eiendommer"));
    auto* sheet = new QTabWidget(window);
    sheet->setObjectName(QStringLiteral("ark"));

    // Eiendommer: the properties with their filters and the property's picture.
    QWidget* propertiesPage = pageWith(sheet, QStringLiteral("Eiendommer"));
    // The filter entry keeps its text in the shared filter as it is taken.
    const auto rule = [](const Record& r) {
        return passesPropertyFilter(r, {shell::glo().Kommunenummer.text(), shell::glo().Eierforhold.text(),
                                        shell::glo().Filter.text()});
    };
    ui::BrowseSpec propertiesDesc = propertiesSpec(rule);
    propertiesDesc.parent = propertiesPage;
    propertiesDesc.mode = listMode;
    propertiesDesc.closeButton = false;
    ui::BrowseWindow* properties = ui::listWindow(context, std::move(propertiesDesc));
    properties->setObjectName(QStringLiteral("eiendommer"));
    auto* ownershipLabel = new QLabel(QStringLiteral("Eierforhold:"), propertiesPage);
    auto* ownershipBox =
        new ui::BoundChoice(shell::choiceLists().ownershipKinds, ui::boundText(shell::glo().Eierforhold),
                            propertiesPage, {.offersUnlisted = true, .everyChange = true});
    ownershipBox->setObjectName(QStringLiteral("eierforhold"));
    ownershipLabel->setBuddy(ownershipBox);
    const QString picturesTip = QStringLiteral("Om bilder skal vises, påvirker hurtigheten til tabellen");
    auto* showPictures =
        new ui::BoundCheck(QStringLiteral("Vis bilder"), ui::boundNumber<bool>(shell::glo().Vis_bilder),
                           propertiesPage, picturesTip);
    showPictures->setObjectName(QStringLiteral("visBilder"));
    auto* propertyPicture =
        new ui::OwnerPicture(layer, propertyPictureFields(), QSize(200, 150), propertiesPage);
    propertyPicture->setObjectName(QStringLiteral("eiendomsbilde"));
    ui::layOut(propertiesPage,
               ui::column({ui::row({{municipalityFilter(properties, propertiesPage), 1},
                                    ownershipLabel,
                                    ownershipBox,
                                    showPictures}),
                           {ui::row({{properties, 1}, {propertyPicture, 0, Qt::AlignTop}}), 1}}));

    const auto byProperty = [](const Record& p) { return QVariantList{propertyKey(p)}; };

    // Bygninger: the buildings with their picture, and the leases of the highlighted building.
    QWidget* buildingsPage = pageWith(sheet, QStringLiteral("Bygninger"));
    auto* inner = new QTabWidget(buildingsPage);
    inner->setObjectName(QStringLiteral("bygningsark"));
    ui::layOut(buildingsPage, ui::column({propertyHeading(properties, buildingsPage), inner}));
    QWidget* general = pageWith(inner, QStringLiteral("Generelt"));
    ui::BrowseWindow* buildings =
        childList(context, buildingsSpec(), general, listMode, properties, byProperty);
    buildings->setObjectName(QStringLiteral("bygninger"));
    auto* buildingPictures = new ui::BoundCheck(
        QStringLiteral("Vis bilder"), ui::boundNumber<bool>(shell::glo().Vis_bilder), general, picturesTip);
    auto* buildingPicture = new ui::OwnerPicture(layer, buildingPictureFields(), QSize(200, 150), general);
    buildingPicture->setObjectName(QStringLiteral("bygningsbilde"));
    auto* dragInfo = new QLabel(general);
    dragInfo->setPixmap(ui::Icons::get(u"info").pixmap(16, 16));
    dragInfo->setToolTip(
        QStringLiteral("Dra og slipp bygninger fra Tabell bygninger eller Tabell leieavtaler"));
    ui::layOut(
        general,
        ui::column({{ui::row({{buildings, 1},
                              ui::column({buildingPictures, buildingPicture, dragInfo, ui::stretch()})}),
                     1}}));

    QWidget* leasesPage = pageWith(inner, QStringLiteral("Leieavtaler"));
    auto* buildingHeading = new QLabel(leasesPage);
    ui::BrowseWindow* leases =
        childList(context, leasesSpec(layer), leasesPage, listMode, buildings,
                  [](const Record& b) { return QVariantList{b.text(BYG::BYGNING_NR)}; });
    leases->setObjectName(QStringLiteral("leieavtaler"));
    ui::layOut(leasesPage, ui::column({buildingHeading, leases}));
    QPointer<ui::BrowseWindow> b(buildings);
    QObject::connect(buildings, &ui::BrowseWindow::rowChanged, window, [b, buildingHeading, buildingPicture] {
        const Record* r = b ? b->currentRecord() : nullptr;
        if (r)
            shell::glo().Bygning_nr = r->text(BYG::BYGNING_NR);
        buildingHeading->setText(
            r ? QStringLiteral("Bygning nr: %1  %2   Bruttoareal: %3")
                    .arg(r->text(BYG::BYGNING_NR).trimmed(), r->text(BYG::BYGGNAVN),
                         ui::Picture(QStringLiteral("@n9`1B")).format(r->value(BYG::BRUTTOAREAL)).trimmed())
              : QString());
        buildingPicture->show(r ? QVariant(r->text(BYG::BYGNING_NR)) : QVariant(),
                              shell::glo().Vis_bilder != 0);
    });

    QPointer<ui::BrowseWindow> pl(properties);
    const auto currentKey = [pl] {
        const Record* r = pl ? pl->currentRecord() : nullptr;
        return r ? propertyKey(*r) : QVariant();
    };
    const bool updates = listMode != ui::View;
    if (updates) {
        const QStringList ids = {QStringLiteral("TabByg"), QStringLiteral("TabAvtByg")};
        new ui::DropTarget(buildings, ui::ownDrag(ids), [buildings, ids, currentKey](const QMimeData& data) {
            takeDroppedBuilding(buildings->contextPointer(), buildings, ui::droppedText(data, ids),
                                currentKey());
        });
    }

    // Driftspersonell: the staff linked to the property.
    QWidget* staffPage = pageWith(sheet, QStringLiteral("Driftspersonell"));
    ui::BrowseWindow* staff =
        childList(context, staffSpec(layer), staffPage, listMode, properties, byProperty);
    staff->setObjectName(QStringLiteral("driftspersonell"));
    ui::layOut(staffPage, ui::column({propertyHeading(properties, staffPage), staff}));
    QPushButton* member = staff->addButton(QStringLiteral("Medarbeider"));
    member->setEnabled(ui::Callee(shell::ids::FormMedarbeidere).available() && listMode != ui::View);
    QPointer<ui::BrowseWindow> s(staff);
    if (updates) {
        const QStringList ids = {QStringLiteral("TabMedarb")};
        new ui::DropTarget(staff, ui::ownDrag(ids), [s, ids, currentKey](const QMimeData& data) {
            if (s)
                addDroppedStaff(s->contextPointer(), s, ui::droppedText(data, ids), currentKey());
        });
    }
    QObject::connect(member, &QPushButton::clicked, staff, [s] {
        if (!s || !s->currentRecord())
            return;
        openStaffMember(s->contextPointer(), s, s->currentRecord()->text(M_E_::IDENT));
    });

    // Dokumenter: the property's documents, opened with the desktop's program.
    QWidget* documentsPage = pageWith(sheet, QStringLiteral("Dokumenter"));
    ui::BrowseWindow* documents =
        childList(context, documentsSpec(), documentsPage, listMode, properties, byProperty);
    documents->setObjectName(QStringLiteral("dokumenter"));
    QPushButton* openDocument = documents->addButton(QString(), QStringLiteral("Åpne valgt dokument"));
    openDocument->setIcon(ui::Icons::get(u"dok"));
    QPointer<ui::BrowseWindow> d(documents);
    if (updates)
        new ui::DropTarget(
            documents, [](const QMimeData& data, QObject*) { return data.hasUrls(); },
            [d, currentKey](const QMimeData& data) {
                if (d)
                    addDroppedDocuments(d->contextPointer(), d, data.urls(), currentKey());
            });
    QObject::connect(openDocument, &QPushButton::clicked, documents, [d] {
        if (d && d->currentRecord())
            shell::Aapne_fil_verb(QStringLiteral("Open"), d->currentRecord()->text(DOK::FILNAVN));
    });
    QPushButton* explorer =
        documents->addButton(QString(), QStringLiteral("Åpne Windows utforsker i dokumentkatalog"));
    explorer->setIcon(ui::Icons::get(u"explorer"));
    QObject::connect(explorer, &QPushButton::clicked, documents, [] {
        shell::Aapne_katalog(data::DataLayer::currentDataset().text(DAT::DOKUMENTFILER).trimmed());
    });
    auto* documentsInfo = new QLabel(documentsPage);
    documentsInfo->setPixmap(ui::Icons::get(u"info").pixmap(16, 16));
    documentsInfo->setToolTip(QStringLiteral("Legg til dokumenter fra windows utforsker mede dra/slipp"));
    ui::layOut(documentsPage, ui::column({documents, documentsInfo}));
    QObject::connect(documents, &ui::BrowseWindow::rowChanged, sheet, [sheet, documentsPage, d] {
        const bool any = d && d->hasRows();
        sheet->setTabText(sheet->indexOf(documentsPage),
                          any ? QStringLiteral("Dokumenter...") : QStringLiteral("Dokumenter"));
    });

    // Log: the property's case-log entries of one year.
    QWidget* logPage = pageWith(sheet, QStringLiteral("Log"));
    auto* yearLabel = new QLabel(QStringLiteral("År:"), logPage);
    auto* year = new ui::BoundText(ui::boundText(shell::glo().Aar), logPage,
                                   {.maxLength = 4, .widthChars = 8, .digitsOnly = true});
    year->setObjectName(QStringLiteral("aar"));
    yearLabel->setBuddy(year);
    ui::BrowseWindow* log = childList(context, logSpec(), logPage, listMode, properties, [](const Record& p) {
        return QVariantList{propertyKey(p), shell::glo().Aar.text()};
    });
    log->setObjectName(QStringLiteral("log"));
    ui::layOut(logPage,
               ui::column({ui::row({{propertyHeading(properties, logPage), 1}, yearLabel, year}), log}));
    QPointer<ui::BrowseWindow> lg(log);
    QObject::connect(year, &ui::BoundText::accepted, log, [pl, lg] {
        // The log follows the property with the year now chosen.
        if (pl && lg)
            emit pl->rowChanged();
    });

    // A new property row: its picture, and the lists that hang on it follow.
    QObject::connect(properties, &ui::BrowseWindow::rowChanged, window, [pl, propertyPicture] {
        const Record* r = pl ? pl->currentRecord() : nullptr;
        propertyPicture->show(r ? propertyKey(*r) : QVariant(), shell::glo().Vis_bilder != 0);
    });
    const auto reloadAll = [pl] {
        if (pl)
            pl->refresh();
    };
    QObject::connect(ownershipBox, &ui::BoundChoice::accepted, window, reloadAll);
    for (ui::BoundCheck* box : {showPictures, buildingPictures})
        QObject::connect(box, &ui::BoundCheck::accepted, window, [showPictures, buildingPictures, reloadAll] {
            showPictures->showValue();
            buildingPictures->showValue();
            reloadAll();
        });

    // Below the sheet: "&Velg" in select mode, and "Lukk".
    std::vector<ui::Place> bottom;
    auto chosen = std::make_shared<bool>(false);
    if (mode == ui::Select) {
        auto* choose = new QPushButton(QStringLiteral("&Velg"), window);
        choose->setDefault(true);
        bottom.emplace_back(choose);
        QPointer<ui::ProcedureWindow> w(window);
        QObject::connect(choose, &QPushButton::clicked, window, [w, pl, chosen] {
            if (!w || !pl || !pl->currentRecord())
                return;
            w->context().record(Tables::Eiendom) = *pl->currentRecord();
            *chosen = true;
            w->close();
        });
    }
    bottom.push_back(ui::stretch());
    auto* close = new QPushButton(QStringLiteral("Lukk"), window);
    close->setObjectName(QStringLiteral("lukk"));
    close->setToolTip(QStringLiteral("Lukk dette vinduet"));
    QObject::connect(close, &QPushButton::clicked, window, &QWidget::close);
    bottom.emplace_back(close);
    ui::layOut(window, ui::column({{sheet, 1}, ui::row(std::move(bottom))}));
    emit properties->rowChanged();
    window->resize(1100, 640);

    co_await window->runModal();
    context->answer(*chosen || mode != ui::Select ? ui::Completed : ui::Cancelled);
}

} // namespace eira::property
