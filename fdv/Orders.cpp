/*
 * Puts together the windows for public orders and their types: a form and a list for each. Every
 * procedure fills in a spec of fields, columns and callbacks and hands it to the form or list
 * window, which calls back into the functions here. In the order form the room and the object
 * depend on the building, and the documents depend on the order's number. A delete in either form
 * first passes a question about what goes with it. The order list works out its range and row test
 * afresh from its tab, its own filters and the values shared through glo().
 */
#include "fdv/Orders.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "fdv/AssessmentForm.h"
#include "fdv/DocumentsTab.h"
#include "fdv/Lists.h"
#include "fdv/core/FdvProcedureIds.h"
#include "fdv/core/OrderTypes.h"
#include "fdv/core/Orders.h"
#include "lease/core/Leases.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/BuildingLookup.h"
#include "shell/Globals.h"
#include "shell/Settings.h"
#include "ui/BrowseWindow.h"
#include "ui/FilterBar.h"
#include "ui/FormWindow.h"
#include "ui/NamedPictures.h"
#include "ui/RowJoin.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <optional>

namespace eira::fdv {

namespace {

using data::Record;
using shell::glo;

// An order's documents are found by its number alone, the one value given for this key.
const DocumentLinks kOrderDocuments{DOK::DOKUMENT_KEY11,
                                    [](const Record& o) { return QVariantList{o.value(P_L::PAALEGG_NR)}; }};

// A building number of nothing but spaces counts as no building. This is the condition that opens
// the room and object controls in addOrderPlace.
bool orderHasBuilding(ui::FormWindow& form)
{
    return !Record::clipText(form.record().text(P_L::BYGNING_NR)).trimmed().isEmpty();
}

// The register object an order's ID names (`FDV_objekt`): none for a blank ID or one not registered.
std::optional<Record> registeredObject(ui::FormWindow& form)
{
    const QString id = form.record().text(P_L::SERIENUMMER);
    if (Record::clipText(id).trimmed().isEmpty())
        return std::nullopt;
    // The ID is looked up as the record holds it; the trimming above serves only to tell whether
    // it is blank. The search is in the common register, so it does not matter where the object is
    // installed.
    return form.context().data().file(Tables::FDV_objekt).find(FDV::FDV_OBJEKT_KEY1, {id});
}

// The room and the object of the order's building: neither is entered without a building.
void addOrderPlace(ui::FormWindow& form)
{
    QLineEdit* room = form.addEntry(QStringLiteral("Rom nr:"), P_L::ROM_NR);
    // A room is identified by building and room number together, so room 101 of one building is
    // not taken for room 101 of another. The function passed here answers true for a blank room
    // number.
    const ui::Pick rooms = ui::keyedPick(
        property::ids::BrowRom, Tables::Rom, ROM::ROM_KEY1,
        {{P_L::BYGNING_NR, ROM::BYGNING_NR}, {P_L::ROM_NR, ROM::ROM_NR}},
        [](const Record& o) { return Record::clipText(o.text(P_L::ROM_NR)).trimmed().isEmpty(); },
        QStringLiteral("Tabell rom"));
    QToolButton* roomButton = form.addPick(room, rooms);
    form.addShown(room, ui::pickedText(rooms, ROM::ROMNAVN))->setObjectName(QStringLiteral("romnavn"));

    // The ID is one of the common register of objects; the list to choose from is the objects installed in
    // the order's building and room, of which the choice gives its ID alone: the order stays where it is.
    QLineEdit* object = form.addEntry(QStringLiteral("Objekt ID:"), P_L::SERIENUMMER);
    QToolButton* objectButton = form.addPick(
        object, {.list = ids::BrowFDV_ObjektBygning,
                 .table = Tables::Bygning_FDV_objekt,
                 .tip = QStringLiteral("Tabell FDV-objekter"),
                 .prime = {{P_L::BYGNING_NR, B_F::BYGNING_NR}, {P_L::ROM_NR, B_F::ROM_NR}},
                 .take = {{P_L::SERIENUMMER, B_F::SERIENUMMER}},
                 .found = [](ui::FormWindow& f) {
                     // A blank ID counts as found, so an order need not name an object. Any other
                     // ID has to be in the common register, though not among the objects of this
                     // building: one that is registered but installed elsewhere is accepted.
                     return Record::clipText(f.record().text(P_L::SERIENUMMER)).trimmed().isEmpty() ||
                            registeredObject(f).has_value();
                 }});
    form.addShown(object,
                  [](ui::FormWindow& f) {
                      // Looks the object up again each time the text is asked for, so the name
                      // follows the ID in the record. A blank or unregistered ID shows an empty
                      // name.
                      const std::optional<Record> registered = registeredObject(f);
                      return registered ? registered->text(FDV::BETEGNELSE) : QString();
                  })
        ->setObjectName(QStringLiteral("betegnelse"));
    // The two buttons are tied to the same condition as the entries; otherwise a room or an object
    // could still be picked from a list for an order without a building. The casts give the braced
    // list one element type, which the loop needs.
    for (QWidget* w : {static_cast<QWidget*>(room), static_cast<QWidget*>(roomButton),
                       static_cast<QWidget*>(object), static_cast<QWidget*>(objectButton)})
        form.enableWhile(w, orderHasBuilding);
}

// The building: its number and its part, each right-justified. A number typed is looked up with a blank
// part, the part being the user's own; one not found chooses from the buildings, and the chosen building's
// number takes the place of the one typed, beside the part typed. "..." chooses the building whole.
void addOrderBuilding(ui::FormWindow& form)
{
    addBuildingChoice(
        form, P_L::BYGNING_NR, QStringLiteral("Tabell bygninger"), nullptr,
        {.found =
             [](ui::FormWindow& f) {
                 // No value from orderBuildingLookedUp means there is nothing to look up, and that
                 // counts as found without reading the table. Otherwise the number it returns, not
                 // the text typed, is the key searched for.
                 const std::optional<QString> main = orderBuildingLookedUp(f.record().text(P_L::BYGNING_NR));
                 return !main || f.context().data().file(Tables::Bygning).find(BYG::BYGNING_KEY1, {*main});
             },
         .takeNotFound =
             [](Record& order, const Record& chosen) {
                 // The typed text is read before set() replaces it, since the new value is made
                 // from both the typed and the chosen number.
                 order.set(P_L::BYGNING_NR,
                           orderBuildingChosen(order.text(P_L::BYGNING_NR), chosen.text(BYG::BYGNING_NR)));
             }});
}

void buildOrderForm(ui::FormWindow& form)
{
    QLineEdit* number =
        form.addEntry(QStringLiteral("Pålegg nr:"), P_L::PAALEGG_NR, {.picture = QStringLiteral("@n_9B")});
    // The number is shown but cannot be typed over or reached with the Tab key. The order's
    // documents are tied to it through kOrderDocuments, so another number would part them from the
    // order.
    number->setReadOnly(true);
    number->setFocusPolicy(Qt::NoFocus);

    // The building stands before the room and the object, which stay disabled until it is filled
    // in.
    addOrderBuilding(form);
    addOrderPlace(form);

    QLineEdit* issuer = form.addEntry(QStringLiteral("Utsteder:"), P_L::UTSTEDER,
                                      {.tip = QStringLiteral("Hvem har utstedt pålegget")});
    // What the order stores is the connection's name itself: the same field both opens the list at
    // the right place and receives the choice.
    form.addPick(issuer, {.list = ids::BrowForbindelser,
                          .table = Tables::Forbindelser,
                          .tip = QStringLiteral("Tabell over forbindelser"),
                          .prime = {{P_L::UTSTEDER, FRB::NAVN}},
                          .take = {{P_L::UTSTEDER, FRB::NAVN}}});
    form.addLookup(form.addEntry(QStringLiteral("Påleggstype:"), P_L::PAALEGGTYPE,
                                 {.tip = QStringLiteral("Kategori pålegg")}),
                   P_L::PAALEGGTYPE,
                   {.table = Tables::Paaleggtype,
                    .key = P_T::PAALEGGTYPE_KEY,
                    .keyField = P_T::PAALEGGTYPE,
                    .list = ids::BrowPaaleggstyper,
                    .nameField = P_T::BETEGNELSE,
                    .tip = QStringLiteral("Tabell påleggtyper")});
    QLineEdit* received =
        form.addEntry(QStringLiteral("Mottatt dato:"), P_L::MOTTATT_DATO, {.picture = ui::pictures::date});
    // The date is worked out when the setter runs, not when the form is built, so a form left open
    // past midnight still gives the right day.
    addSetter(form, received, QStringLiteral("Sett til dagens dato"), QStringLiteral("Check"),
              [](Record& r) { r.set(P_L::MOTTATT_DATO, platform::todayDayNumber()); });
    QPlainTextEdit* description = form.addMemo(QStringLiteral("Beskrivelse:"), P_L::BESKRIVELSE);
    description->setMaximumHeight(description->fontMetrics().lineSpacing() * 6);
    QLineEdit* deadline =
        form.addEntry(QStringLiteral("Frist dato:"), P_L::FRIST_DATO,
                      {.picture = ui::pictures::date, .tip = QStringLiteral("Frist for utbedring")});
    addSetter(form, deadline,
              QStringLiteral("Sett frist til dagens dato + frist angitt i Skjema innstillinger"),
              QStringLiteral("Check"), [](Record& r) {
                  // Counts from today, not from the date received. With a time limit of 14, day
                  // number 80000 gives 80014, however long ago the order came in; a limit of 0
                  // gives today.
                  r.set(P_L::FRIST_DATO,
                        platform::todayDayNumber() +
                            qint32(data::DataLayer::currentDataset().number(DAT::BEHANDLINGSFRIST)));
              });
    QLineEdit* responsible = addStaffEntry(form, QStringLiteral("Ansvarlig:"), P_L::ANSVARLIG, nullptr);
    addSetter(form, responsible, QStringLiteral("Sett ansvarlig til pålogget ident"), QStringLiteral("Check"),
              [](Record& r) { r.set(P_L::ANSVARLIG, glo().Ident.text()); });
    QLineEdit* remedied =
        form.addEntry(QStringLiteral("Utbedret dato:"), P_L::UTBEDRET_DATO, {.picture = ui::pictures::date});
    addSetter(form, remedied, QStringLiteral("Sett dato til dagens dato"), QStringLiteral("Check"),
              [](Record& r) { r.set(P_L::UTBEDRET_DATO, platform::todayDayNumber()); });
    // Date and signature have separate setters, and neither fills in the other. The order list
    // judges an order as remedied by the date, not by this signature.
    QLineEdit* signer = addStaffEntry(form, QStringLiteral("Utbedret sign.:"), P_L::UTBEDRET_SIGN, nullptr);
    addSetter(form, signer, QStringLiteral("Sett Utbedret sign. til pålogget ident"), QStringLiteral("Check"),
              [](Record& r) { r.set(P_L::UTBEDRET_SIGN, glo().Ident.text()); });

    QWidget* documents = form.addPage(QStringLiteral("Dokumenter"));
    addDocumentsTab(form, documents, kOrderDocuments,
                    {.folderTip = QStringLiteral("Start Windows utforsker"),
                     .dropNote = QStringLiteral("Hent dokumenter fra Windows utforsker ved dra og slipp."),
                     .deleteText = QStringLiteral("&Slett")});
    // Documents are tied to the order's number, so the page stays closed until the order itself
    // has been stored.
    form.enableAfterFirstSave(documents);
    form.addRegistration();
}

// Asked before a delete: what goes with it. `what` names the record.
bool mayDeleteWith(const QString& what, const CascadeCounts& counts)
{
    // When the counts are marked as unread the delete is refused without a question, since the
    // user could not be told what would go with the record.
    if (counts.unread)
        return false;
    const QString question = cascadeQuestion(what, counts);
    // An empty question means there is nothing to warn about, and the delete goes on without a
    // message box. Otherwise only the answer 1 lets it go on.
    return question.isEmpty() ||
           platform::messages().ask(question, QStringLiteral("Advarsel!"), platform::MessageIcon::Exclamation,
                                    platform::Buttons::YesNo, 2) == 1;
}

// The supervising body is stored by name, in the same way as the issuer of an order.
void buildOrderTypeForm(ui::FormWindow& form)
{
    form.addEntry(QStringLiteral("Paaleggtype:"), P_T::PAALEGGTYPE);
    form.addEntry(QStringLiteral("Betegnelse:"), P_T::BETEGNELSE,
                  {.tip = QStringLiteral("Betegnelse på påleggstype")});
    QLineEdit* body = form.addEntry(QStringLiteral("Tilsynsorgan"), P_T::TILSYNSORGAN);
    form.addPick(body, {.list = ids::BrowForbindelser,
                        .table = Tables::Forbindelser,
                        .tip = QStringLiteral("Tabell forbindelser"),
                        .prime = {{P_T::TILSYNSORGAN, FRB::NAVN}},
                        .take = {{P_T::TILSYNSORGAN, FRB::NAVN}}});
}

} // namespace

QCoro::Task<> FormPaalegg(std::shared_ptr<ui::Context> context)
{
    ui::FormSpec desc;
    desc.procedure = fdv::ids::FormPaalegg;
    desc.title = QStringLiteral("Pålegg");
    desc.table = Tables::Paalegg;
    desc.rightsName = QStringLiteral("Paalegg");
    desc.viewText = QStringLiteral("SE på posten");
    // The callback is asked for other requests than deletes too, and lets those through at once.
    // The records that go with the order are counted only when the request is a delete.
    desc.beforeSave = [](ui::FormWindow& form) {
        return form.request() != ui::Delete ||
               mayDeleteWith(QStringLiteral("Pålegget"), orderCascade(form.context().data(), form.record()));
    };
    desc.build = buildOrderForm;
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

QCoro::Task<> FormPaaleggtype(std::shared_ptr<ui::Context> context)
{
    ui::FormSpec desc;
    desc.procedure = fdv::ids::FormPaaleggtype;
    desc.title = QStringLiteral("Skjema påleggstype");
    desc.table = Tables::Paaleggtype;
    desc.rightsName = QStringLiteral("Paaleggtype");
    desc.saveButton = false;
    desc.registrationStamp = false;
    desc.beforeSave = [](ui::FormWindow& form) {
        if (form.request() != ui::Delete)
            return true;
        // The clipped type serves both as the name in the question and as the value the count is
        // made from, so the two speak of the same type.
        const QString type = Record::clipText(form.record().text(P_T::PAALEGGTYPE));
        return mayDeleteWith(QStringLiteral("Påleggstypen \"%1\"").arg(type),
                             orderTypeCascade(form.context().data(), type));
    };
    desc.build = buildOrderTypeForm;
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

QCoro::Task<> BrowPaaleggstyper(std::shared_ptr<ui::Context> context)
{
    // registerList gives the common settings of a list, and the lines after it replace or add to
    // them, so it has to come first.
    ui::BrowseSpec desc = registerList(fdv::ids::BrowPaaleggstyper, QStringLiteral("Tabell påleggstyper"),
                                       Tables::Paaleggtype, P_T::PAALEGGTYPE_KEY);
    desc.filterEntry = false;
    desc.columns = {ui::shown(P_T::PAALEGGTYPE, QStringLiteral("Påleggtype")),
                    ui::shown(P_T::BETEGNELSE, QStringLiteral("Betegnelse"))};
    desc.form = ids::FormPaaleggtype;
    // Called to choose, it opens at the type its caller typed.
    desc.openLocated = ui::callersKey(Tables::Paaleggtype, P_T::PAALEGGTYPE);
    co_await ui::browse(std::move(context), std::move(desc));
}

// Makes the window and returns it without running it; BrowPaalegg runs it modally. The callbacks
// in the spec share ownership of the filters, which therefore outlive this function.
ui::BrowseWindow* newOrdersWindow(std::shared_ptr<ui::Context> context)
{
    // The window's own filters beside the shared building and free text.
    struct Filters {
        // Null until the window has been made at the end of the function. Being a QPointer it does
        // not keep the window alive, and it turns null when the window is destroyed.
        QPointer<ui::BrowseWindow> list;
        QString orderType;
        bool onlyNotRemedied = false;
    };
    auto filters = std::make_shared<Filters>();
    // Reads the tab, the filters and the shared values at each call, so a change in one of them
    // takes effect at the next read with nothing to copy over. Before the window exists it answers
    // for tab 0.
    const auto read = [filters] {
        // The tab's number is cast straight to OrderTab, so the entries of desc.orders must stand
        // in the same order as the values of that enum.
        return orderListRead(OrderTab(filters->list ? filters->list->currentTab() : 0),
                             {.buildingNumber = glo().Bygning_nr.text(),
                              .orderType = filters->orderType,
                              .onlyNotRemedied = filters->onlyNotRemedied,
                              .ident = glo().Ident.text()});
    };
    ui::BrowseSpec desc =
        registerList(fdv::ids::BrowPaalegg, QStringLiteral("Pålegg"), Tables::Paalegg, P_L::PAALEGG_KEY6);
    desc.deleteText = QStringLiteral("&Slette");
    // The last two entries use the same key. What sets the user's own orders apart from the
    // deadline list is the tab number and the ident that `read` passes on, not the sorting.
    desc.orders = {{QString::fromUtf8("Sortert på mottatt"), P_L::PAALEGG_KEY6},
                   {QString::fromUtf8("Sortert på bygning"), P_L::PAALEGG_KEY2},
                   {QString::fromUtf8("Sortert på påleggstype"), P_L::PAALEGG_KEY7},
                   {QString::fromUtf8("Sortert på frist"), P_L::PAALEGG_KEY5},
                   {QString::fromUtf8("Egne pålegg"), P_L::PAALEGG_KEY5}};
    // Range and row test come from the same function, so they describe the same tab and filters.
    // Changing one without the other could leave rows out or let wrong ones in.
    desc.range = [read](ui::Context&) { return read().range; };
    desc.where = [read](ui::Context&) { return read().where; };
    desc.filterText = shell::sharedFilter();
    // A word of the order's description finds the order, as a word of its record does.
    desc.filterMemos = true;
    const ui::RowJoin building(Tables::Bygning, BYG::BYGNING_KEY1, {P_L::BYGNING_NR});
    const ui::RowJoin room(Tables::Rom, ROM::ROM_KEY1, {P_L::BYGNING_NR, P_L::ROM_NR});
    // The object is looked for among those installed in the order's building and room, whereas the
    // form takes its name from the common register. An ID that is registered but not installed
    // there shows its name in the form and none here.
    const ui::RowJoin object(Tables::Bygning_FDV_objekt, B_F::FDV_OBJEKT_KEY1,
                             {P_L::BYGNING_NR, P_L::ROM_NR, P_L::SERIENUMMER});
    desc.joins = {building, room, object};
    desc.icons = kOrderListIcons;
    // The text is cut to 255 characters before its white space is simplified, so a long
    // description is not worked through whole for each row. Line breaks become single spaces:
    // "Tak", an empty line and "lekker" show as "Tak lekker".
    const auto memoLine = [](const Record& r) {
        return QVariant(r.text(P_L::BESKRIVELSE).left(255).simplified());
    };
    desc.columns = {ui::shown(P_L::PAALEGG_NR, QStringLiteral("Pålegg nr"), QStringLiteral("@n_9B"))
                        .withIcon([](const Record& r) {
                            // Takes the same four values as desc.rowColour below: today, the
                            // deadline, the remedied date and the number of warning days. Keep the
                            // two calls alike, or a row's icon and colour could tell different
                            // stories.
                            return orderDeadlineIcon(
                                platform::todayDayNumber(), qint32(r.number(P_L::FRIST_DATO)),
                                qint32(r.number(P_L::UTBEDRET_DATO)), lease::warningDays());
                        }),
                    ui::shown(P_L::BYGNING_NR, QStringLiteral("Bygning nr\nRom nr\nObjekt ID"))
                        .withLine(P_L::ROM_NR)
                        .withLine(P_L::SERIENUMMER, QStringLiteral("@s20")),
                    building.column(BYG::BYGGNAVN, QStringLiteral("Byggnavn\nRomnavn\nBetegnelse"))
                        .withLine(room.field(ROM::ROMNAVN), QStringLiteral("@s50"))
                        .withLine(object.field(B_F::BETEGNELSE), QStringLiteral("@s50")),
                    ui::shown(P_L::UTSTEDER, QStringLiteral("Utsteder\nBeskrivelse\nPaaleggtype"))
                        .withLine(memoLine, QStringLiteral("@s255"))
                        .withLine(P_L::PAALEGGTYPE),
                    ui::shown(P_L::MOTTATT_DATO, QStringLiteral("Mottatt dato\nFrist dato\nUtbedret dato"),
                              ui::pictures::date)
                        .withLine(P_L::FRIST_DATO, ui::pictures::date)
                        .withLine(P_L::UTBEDRET_DATO, ui::pictures::date)};
    desc.rowColour = [](const Record& r) {
        return orderDeadlineColour(platform::todayDayNumber(), qint32(r.number(P_L::FRIST_DATO)),
                                   qint32(r.number(P_L::UTBEDRET_DATO)), lease::warningDays());
    };
    // The record is cleared first, so that nothing from an earlier row follows into a new order. A
    // building chosen in the filter is then filled in; the order type filter is not carried over.
    desc.primeRow = [](Record& r) {
        r.clear();
        if (!Record::clipText(glo().Bygning_nr.text()).trimmed().isEmpty())
            r.set(P_L::BYGNING_NR, glo().Bygning_nr.text());
    };
    desc.form = ids::FormPaalegg;
    ui::FilterBar::LookupOptions buildings = shell::buildingNumberLookup(12, QStringLiteral("bygningNr"));
    buildings.unknownOpensList = true;
    // The building filter is bound to the shared setting. The order type and the check box write
    // to this window's own Filters, so they start blank and off each time the window is made.
    desc.filters = {ui::filterLookup(shell::settings::Bygning_nr.shared<QString>(), buildings),
                    ui::filterLookup(QStringLiteral("Påleggtype:"),
                                     {[filters] { return filters->orderType; },
                                      [filters](const QString& t) { filters->orderType = t; }},
                                     {.maxLength = 20,
                                      .widthChars = 12,
                                      .tip = QStringLiteral("Påleggstype"),
                                      .entryName = QStringLiteral("paaleggtype"),
                                      .nameName = QStringLiteral("betegnelse"),
                                      .list = ids::BrowPaaleggstyper,
                                      .listTip = QStringLiteral("Tabell påleggtyper"),
                                      .table = Tables::Paaleggtype,
                                      .key = P_T::PAALEGGTYPE_KEY,
                                      .code = P_T::PAALEGGTYPE,
                                      .name = P_T::BETEGNELSE,
                                      .unknownOpensList = true}),
                    ui::filterCheck(QStringLiteral("Kun ikke utbedret"),
                                    {[filters] { return filters->onlyNotRemedied; },
                                     [filters](const bool& on) { filters->onlyNotRemedied = on; }},
                                    {.tip = QStringLiteral("Vis kun ikke utbedret")})};
    // No stretch after the check box: what room the bar has left goes to the two names.
    // Called to choose, the list opens at the order its caller names.
    desc.openAt = ui::callersRecord(Tables::Paalegg, P_L::PAALEGG_KEY1, {P_L::PAALEGG_NR});
    ui::BrowseWindow* list = ui::listWindow(context, std::move(desc));
    // Wide enough for the filter bar with a building's and an order type's names of a usual length.
    list->resize(std::max(list->width(), 960), list->height());
    // Can only be set now that the window exists. Without it `read` would go on answering for tab
    // 0, whichever tab the user chose.
    filters->list = list;
    return list;
}

QCoro::Task<> BrowPaalegg(std::shared_ptr<ui::Context> context)
{
    // The context is handed over to the window here, so it must not be used in this function
    // afterwards.
    ui::BrowseWindow* window = newOrdersWindow(std::move(context));
    co_await window->runModal();
}

} // namespace eira::fdv
