/*
 * Runs the form for one lease object and keeps the figures that depend on it in step. Handlers on
 * the entries change the record and then call renew, which reads the related records again,
 * recomputes the yearly costs and refreshes the controls. One shared ObjectState ties the parts
 * together: it holds the related records, the key the form opened with, the rent factor last
 * agreed with the rooms, and what was saved or changed. After the form closes, that state decides
 * which leases are summed again.
 */
#include "lease/LeaseObjectFormParts.h"
#include "lease/LeaseObjects.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/KeyText.h"
#include "fdv/core/FdvProcedureIds.h"
#include "lease/EnteredValue.h"
#include "lease/core/LeaseObjects.h"
#include "lease/core/LeaseProcedureIds.h"
#include "lease/core/LeaseRooms.h"
#include "lease/core/LeaseTotals.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"
#include "shell/ShellOpen.h"
#include "ui/BrowseWindow.h"
#include "ui/Choose.h"
#include "ui/DragIds.h"
#include "ui/Entries.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"
#include "ui/Layout.h"
#include "ui/ListDrops.h"
#include "ui/NamedPictures.h"
#include "ui/ProcedureId.h"
#include "ui/ProcedureRegistry.h"
#include "ui/RowAction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <optional>

namespace eira::lease {

namespace objectform {

// Made afresh at each use, so it reflects the form's read-only state and the user's rights at that
// moment.
WriteGate gateOf(const ui::FormWindow& form)
{
    return {form.readOnly(), ui::formEnvironment().rights};
}

// Gathers the refusals in one message box, joined with "|": "A" and "B" become "A|B". An empty
// list shows nothing, so callers can pass their result on without testing it.
void tell(const QStringList& refused)
{
    if (!refused.isEmpty())
        platform::messages().ask(refused.join(QLatin1Char('|')), kObjectTitle,
                                 platform::MessageIcon::Exclamation);
}

// What follows from the record before it is shown: the VAT flags of a tenant liable for VAT, no part
// without a building, the yearly costs of the rates.
void renew(ui::FormWindow& form, ObjectState& s)
{
    Record& o = form.record();
    // Comes first, because the VAT step below asks s.liable(), and the names on the form are taken
    // from the records held in the state.
    s.read(form.context().data(), o);
    // In a read-only form the record is left exactly as stored; just the controls are refreshed.
    if (!form.readOnly()) {
        clearVatFlagsForLiableTenant(o, s.liable());
        // The part record in the state is dropped along with the two fields, since the factor
        // comparison would otherwise go on using a part the object no longer has.
        if (o.text(L_B::BYGNING_NR).trimmed().isEmpty()) {
            o.set(L_B::DEL, QString());
            o.set(L_B::DEL_BETEGNELSE, QString());
            s.part.reset();
        }
        tell(computeYearlyCosts(o).refused);
    }
    form.refreshControls();
}

// Takes the rates again that the trigger names.
void takeRates(ui::FormWindow& form, ObjectState& s, RateTrigger trigger, std::optional<CostRate> own)
{
    // The key may have changed just before this call, so the sources of the rates are read again
    // before any rate is taken.
    s.read(form.context().data(), form.record());
    QStringList refused;
    // Each rate is asked whether this trigger concerns it. A refused rate does not stop the
    // others; the messages are collected and told together.
    for (CostRate rate : kCostRates)
        if (rateTakenOn(trigger, rate, own))
            if (const auto message = takeCostRate(rate, form.record(), s.sources()))
                refused << *message;
    tell(refused);
    // The yearly costs follow from the rates, so they are computed after all the rates have been
    // taken.
    renew(form, s);
}

// The leased rooms follow a new rent factor; the object's area becomes theirs.
void updateRooms(ui::FormWindow& form, ObjectState& s, ui::BrowseWindow* rooms)
{
    // Works on the record as it stands in the form. The caller must have taken over any value
    // still being typed.
    const RoomUpdate u = updateLeasedRooms(form.context().data(), form.record(), gateOf(form));
    // When the update does not succeed, the remembered factor is kept, so askRentFactor still sees
    // a difference and can ask again.
    if (!u.outcome.ok())
        return;
    // From here on the factor in the record counts as agreed with the rooms, and the question is
    // not put again for it.
    s.rememberedFactor = form.record().decimal(L_B::BRUTTO_NETTO);
    // The list pointer is null when the list no longer exists; the rooms are updated all the same.
    if (rooms)
        rooms->refresh();
    renew(form, s);
}

void askRentFactor(ui::FormWindow& form, ObjectState& s, ui::BrowseWindow* rooms)
{
    if (form.readOnly() || form.record().decimal(L_B::BRUTTO_NETTO) == s.rememberedFactor)
        return;
    // The answer is the number of the button, counted from 1, so 1 is "Ja".
    if (platform::messages().ask(
            QStringLiteral("Leiefaktor er endret!|Skal leieareal for rom og leieavtalen oppdateres?"),
            QStringLiteral("Advarsel!"), platform::MessageIcon::Exclamation, QStringLiteral("Ja|Nei"),
            1) == 1)
        updateRooms(form, s, rooms);
}

// Fills the state, lays out the entries and pages, and connects the handlers. The handlers hold
// the state by shared pointer and the form by QPointer, so neither is tied to this function's own
// arguments once it has returned.
void buildLeaseObjectForm(ui::FormWindow& form, std::shared_ptr<ObjectState> s)
{
    QPointer<ui::FormWindow> self(&form);
    data::DataLayer& layer = form.context().data();
    Record& o = form.record();
    s->read(layer, o);
    // The key is kept as it was on opening, because the user can move the object to another lease.
    // The lease it came from must then be summed too, and the record no longer names it.
    s->openedAar = o.text(L_B::AAR);
    s->openedAvtaleNr = o.number(L_B::AVTALE_NR);
    // Copied into the state, because it is needed again after the form has closed.
    s->request = form.request();
    if (form.request() == ui::Insert) {
        // The building of the object's own number, never whatever building the caller last read.
        tell(primeLeaseObject(o, s->sources(), s->liable()));
    } else {
        // A new object gets no snapshot, which makes it count as different from the stored one
        // until it is saved.
        s->snapshot = o;
        // An object opened on a lease without an index: its rates cannot be regulated, and the user is
        // told so once, over the form as it stands.
        if ((form.request() == ui::Change || form.request() == ui::View) &&
            (!s->lease || s->lease->real(L_A::INDEKS) == 0))
            QTimer::singleShot(0, &form, [] {
                platform::messages().ask(QStringLiteral("Obs! Indeks er ikke angitt i leieavtalen!"),
                                         kObjectTitle, platform::MessageIcon::Exclamation);
            });
    }
    // Taken after a new object has been primed, so a factor that the priming filled in does not
    // count as a change by the user.
    s->rememberedFactor = o.decimal(L_B::BRUTTO_NETTO);

    // The lease, its tenant beside.
    QLineEdit* year = form.addEntry(QStringLiteral("År:"), L_B::AAR);
    QLineEdit* number = form.addEntryBeside(year, QStringLiteral("Avtale Nr:"), L_B::AVTALE_NR,
                                            {.picture = pictures::number});
    // In each pair the object's own field stands first and the lease table's field second. The
    // present key primes the list, and the chosen lease's key is copied back. Number 0 counts as
    // no lease entered.
    form.addPick(number, {.list = ids::SelectLeieavtaler,
                          .table = Tables::Leieavtale,
                          .tip = QStringLiteral("Tabell leieavtaler"),
                          .prime = {{L_B::AAR, L_A::AAR}, {L_B::AVTALE_NR, L_A::AVTALE_NR}},
                          .take = {{L_B::AAR, L_A::AAR}, {L_B::AVTALE_NR, L_A::AVTALE_NR}},
                          // Chosen or not, the rates are taken again (a building is needed for that).
                          .afterList =
                              [s](ui::FormWindow& f) {
                                  // Put off to the next turn of the event loop, so that the pick
                                  // can finish with the form first. The QPointer covers a form
                                  // that is closed in between.
                                  QTimer::singleShot(0, &f, [self = QPointer<ui::FormWindow>(&f), s] {
                                      if (self)
                                          takeRates(*self, *s, RateTrigger::LeaseChanged);
                                  });
                              },
                          .check = L_A::LEIEAVTALE_KEY,
                          .blank = [](const Record& own) { return own.number(L_B::AVTALE_NR) == 0; }});
    // The text is read from the state when it is shown, so it follows the tenant last read and is
    // blank when there is none.
    form.addShown(number,
                  [s](ui::FormWindow&) {
                      return s->tenant ? Record::clipText(s->tenant->text(L_T::NAVN)) : QString();
                  })
        ->setObjectName(QStringLiteral("leietaker"));
    // A new year has the related records read again and the yearly costs recomputed; a new lease
    // number has the rates taken again as well.
    onEntered(form, year, L_B::AAR, [self, s] { renew(*self, *s); });
    onEntered(form, number, L_B::AVTALE_NR, [self, s] { takeRates(*self, *s, RateTrigger::LeaseChanged); });

    // The building in two entries, its lookup, its name.
    QWidget* buildingRow = addBuildingNumber(form, s);
    QToolButton* pickBuilding = form.addPick(
        buildingRow, {.list = property::ids::SelectBygninger,
                      .table = Tables::Bygning,
                      .tip = QStringLiteral("Tabell bygninger"),
                      .prime = {{L_B::BYGNING_NR, BYG::BYGNING_NR}},
                      .take = {{L_B::BYGNING_NR, BYG::BYGNING_NR}},
                      // Chosen or not, the building's factor, area and rates are taken again.
                      .afterList = [s](ui::FormWindow& f) {
                          Record& own = f.record();
                          // The record already carries the chosen number, but the state still
                          // holds the earlier building, so it must be read before its values are
                          // copied.
                          s->read(f.context().data(), own);
                          if (s->building) {
                              own.set(L_B::BRUTTO_NETTO, s->building->decimal(BYG::BRUTTO_NETTO_LEIE));
                              own.set(L_B::BRUTTO_AREAL, s->building->value(BYG::UTLEIBART_AREAL_BRUTTO));
                          }
                          // Comes after the new factor and gross area are in the record, because
                          // the leased area is worked out from the record's values. If no building
                          // was found, the old values are used.
                          leaseObjectAreaFromShare(own);
                          QTimer::singleShot(0, &f, [self = QPointer<ui::FormWindow>(&f), s] {
                              if (self)
                                  takeRates(*self, *s, RateTrigger::BuildingChosen);
                          });
                      }});
    static_cast<void>(pickBuilding);
    form.addShown(buildingRow,
                  [s](ui::FormWindow&) {
                      return s->building ? Record::clipText(s->building->text(BYG::BYGGNAVN)) : QString();
                  })
        ->setObjectName(QStringLiteral("byggnavn"));

    QLineEdit* part = form.addEntry(QStringLiteral("Del:"), L_B::DEL);
    QComboBox* parts = addPartChoice(form, part, s);
    QLineEdit* partName =
        form.addEntryBeside(parts, QString(), L_B::DEL_BETEGNELSE, {.picture = QStringLiteral("@s30")});
    onEntered(form, part, L_B::DEL, [self, s] { renew(*self, *s); });
    // Tests the number in the record, not whether such a building was found, so a number without a
    // match still opens the part entries.
    const auto hasBuilding = [](ui::FormWindow& f) {
        return !f.record().text(L_B::BYGNING_NR).trimmed().isEmpty();
    };
    // The list type is spelled out because the pointers are of different widget classes, from
    // which C++ could not deduce one element type.
    for (QWidget* w : std::initializer_list<QWidget*>{part, parts, partName})
        form.enableWhile(w, hasBuilding);

    QLineEdit* gab = form.addEntry(QStringLiteral("GAB-nr:"), L_B::GAB_NR);
    QToolButton* pickProperty = form.addPick(
        gab, {.list = property::ids::SelectEiendom,
              .table = Tables::Eiendom,
              .tip = QStringLiteral("Tabell eiendommer"),
              .prime = {{L_B::GAB_NR, EIE::GAB_NR}},
              .take = {{L_B::GAB_NR, EIE::GAB_NR}},
              .check = EIE::EIENDOM_KEY,
              .blank = [](const Record& own) { return own.text(L_B::GAB_NR).trimmed().isEmpty(); }});
    form.addShown(gab, [s](ui::FormWindow&) {
        return s->property ? Record::clipText(s->property->text(EIE::EIENDOMMENS_NAVN)) : QString();
    });
    onEntered(form, gab, L_B::GAB_NR, [self, s] { renew(*self, *s); });
    // The opposite condition to the part entries: the property number can be entered just while
    // the object has no building number.
    for (QWidget* w : std::initializer_list<QWidget*>{gab, pickProperty})
        form.enableWhile(w, [hasBuilding](ui::FormWindow& f) { return !hasBuilding(f); });

    QWidget* general = form.addPage(QStringLiteral("Leieobjekt"));
    addLeaseIndex(form, s, general);

    QLineEdit* factor = form.addEntry(QStringLiteral("Brutto/nettofaktor (leiefaktor):"), L_B::BRUTTO_NETTO,
                                      {.picture = pictures::factor, .page = general});
    // This step changes the record alone. The question about the rooms needs the room list, so it
    // is put by a second handler, connected further down once that list exists.
    QAbstractButton* factorFromBuilding =
        form.addCompute(factor,
                        {.icon = QStringLiteral("Kalkulator"),
                         .tip = QStringLiteral("Sett leiefaktor med verdier fra bygning")},
                        [s](Record& r) {
                            if (s->building)
                                r.set(L_B::BRUTTO_NETTO, s->building->decimal(BYG::BRUTTO_NETTO_LEIE));
                            leaseObjectAreaFromShare(r);
                        });
    auto* factorIcon = warningIcon(&form);
    QLabel* factorWarning =
        warning(&form, QStringLiteral("Obs! Leiefaktor er ikke lik leiefaktor for bygget"), "leiefaktorUlik");
    form.addBeside(factor, factorIcon);
    form.addBeside(factor, factorWarning);

    QLineEdit* gross = form.addEntry(QStringLiteral("Brutto utleibart areal:"), L_B::BRUTTO_AREAL,
                                     {.picture = pictures::wideArea, .page = general});
    QAbstractButton* grossFromBuilding = form.addCompute(
        gross,
        {.icon = QStringLiteral("Kalkulator"),
         .tip = QStringLiteral("Kalkuler brutto utleibart areal fra bygning")},
        [s](Record& r) {
            const double area = s->building ? s->building->real(BYG::UTLEIBART_AREAL_BRUTTO) : 0.0;
            // Without a building, or with an area of 0 on it, the step ends before anything is
            // written, so an area the user typed is not replaced by zero.
            if (area == 0) {
                platform::messages().ask(QStringLiteral("Utleibart bruttoareal ikke registrert!"),
                                         kObjectTitle, platform::MessageIcon::Exclamation);
                return;
            }
            r.set(L_B::BRUTTO_AREAL, area);
            leaseObjectAreaFromShare(r);
        });
    QLineEdit* share = form.addEntry(QStringLiteral("Leietakers andel av bygget i %:"), L_B::LEIETAKERS_ANDEL,
                                     {.picture = QStringLiteral("@n7.2"), .page = general});
    QLineEdit* leased = form.addEntry(QStringLiteral("Leieareal brutto:"), L_B::LEIET_AREAL,
                                      {.picture = pictures::wideArea, .page = general});
    // The room sum is asked for with the year, lease number, building and part as they stand in
    // the record at the click.
    QAbstractButton* fromRooms = form.addCompute(
        leased,
        {.text = QStringLiteral("Fra rom"),
         .tip = QStringLiteral("Kalkuler areal fra leieavtale rom"),
         .push = true},
        [self](Record& r) {
            Summer_leieobjekt(self->context().data(), r, r.text(L_B::AAR), r.number(L_B::AVTALE_NR),
                              r.text(L_B::BYGNING_NR), r.text(L_B::DEL));
        });
    QPushButton* updateRoomsButton = new QPushButton(QStringLiteral("Oppdater leieareal for rom"), &form);
    updateRoomsButton->setObjectName(QStringLiteral("oppdaterRom"));
    form.addBeside(leased, updateRoomsButton);
    form.enableWhile(updateRoomsButton, [s](ui::FormWindow& f) { return s->keyAsStored(f.record()); });
    // Leased area and share determine each other. Leaving the gross area or the share works out
    // the leased area, and leaving the leased area works out the share. Just one direction runs
    // for each entry, so the value the user typed stands and the other one gives way.
    onEntered(form, gross, L_B::BRUTTO_AREAL, [self, s] {
        leaseObjectAreaFromShare(self->record());
        renew(*self, *s);
    });
    onEntered(form, share, L_B::LEIETAKERS_ANDEL, [self, s] {
        leaseObjectAreaFromShare(self->record());
        renew(*self, *s);
    });
    onEntered(form, leased, L_B::LEIET_AREAL, [self, s] {
        leaseObjectShareFromArea(self->record());
        renew(*self, *s);
    });
    form.addCheck(QStringLiteral("Felleskostnad"), L_B::FELLESKOSTNAD, general)
        ->setToolTip(QStringLiteral("Skal denne del belastes for felleskostnader?"));
    addRates(form, s, general);
    auto* send = new QPushButton(ui::Icons::get(u"Sendto"), QStringLiteral("Til bygning"), &form);
    send->setObjectName(QStringLiteral("tilBygning"));
    send->setToolTip(QStringLiteral(
        "Sett kapitalkostnad og FDV-kostnad per m2 for bygningen lik kostnadene i leieobjektet"));
    form.addRow(ui::holder(ui::row({send, ui::stretch()}), general), general);
    form.enableWhile(send, hasBuilding);

    QWidget* roomsPage = form.addPage(QStringLiteral("Rom"));
    ui::BrowseWindow* rooms = addRoomsTab(form, s, roomsPage);
    QWidget* drawings = form.addPage(QStringLiteral("Tegninger"));
    addDrawingsTab(form, drawings);
    QWidget* conditions = form.addPage(QStringLiteral("Tilstander"));
    addConditionsTab(form, s, conditions);
    form.addRegistration();

    // The factor's handlers are connected here and not beside its entry, because they need the
    // room list. The QPointer becomes null if that list is destroyed first.
    QPointer<ui::BrowseWindow> roomList(rooms);
    // The question comes last, over a form that already shows the new figures. If the user answers
    // "Ja", the area from the rooms replaces the one just worked out from the share.
    onEntered(form, factor, L_B::BRUTTO_NETTO, [self, s, roomList] {
        leaseObjectAreaFromShare(self->record());
        renew(*self, *s);
        askRentFactor(*self, *s, roomList);
    });
    // Relies on the button's compute step having put the building's factor into the record
    // already.
    QObject::connect(factorFromBuilding, &QAbstractButton::clicked, &form, [self, s, roomList] {
        renew(*self, *s);
        askRentFactor(*self, *s, roomList);
    });
    QObject::connect(updateRoomsButton, &QPushButton::clicked, &form, [self, s, roomList] {
        // A value still being typed is moved into the record first, since the update of the rooms
        // reads the record and not the entries.
        self->takeOverEntry();
        updateRooms(*self, *s, roomList);
    });
    QObject::connect(send, &QPushButton::clicked, &form, [self, s] {
        // If the entry being typed in cannot be taken over, nothing is sent to the building.
        if (!self->takeOverEntry())
            return;
        sendRatesToBuilding(self->context().data(), self->record(), s->lease ? &*s->lease : nullptr,
                            {self->request() == ui::View, ui::formEnvironment().rights});
        renew(*self, *s);
    });
    // The compute buttons change the record; what follows from it follows.
    for (QAbstractButton* b : {grossFromBuilding, fromRooms})
        QObject::connect(b, &QAbstractButton::clicked, &form, [self, s] { renew(*self, *s); });

    QObject::connect(&form, &ui::FormWindow::refreshed, &form,
                     [self, s, factorIcon, factorWarning, roomsPage, conditions] {
                         // The record's factor is compared with the building and the part last
                         // read, either of which may be missing. Icon and text are switched
                         // together.
                         const bool differs =
                             rentFactorDiffers(self->record(), s->building ? &*s->building : nullptr,
                                               s->part ? &*s->part : nullptr);
                         factorIcon->setVisible(differs);
                         factorWarning->setVisible(differs);
                         // The rooms belong to the stored key: not while it is changed.
                         self->enablePage(roomsPage, s->keyAsStored(self->record()));
                         static_cast<void>(conditions);
                     });
    // Compared while the form and its record still exist, because the answer is used after the
    // form has closed.
    QObject::connect(&form, &ui::FormWindow::givingUp, &form,
                     [self, s] { s->differs = !s->snapshot || !(self->record() == *s->snapshot); });
    QObject::connect(&form, &ui::FormWindow::saved, &form, [self, s, roomList] {
        // Stays set for the rest of the form's life. The snapshot moves to the saved record, so
        // closing without further changes finds no difference, and this flag alone still tells
        // that the lease must be summed.
        s->stored = true;
        s->snapshot = self->record();
        // A saved factor becomes the new point of comparison, so the rooms question is not raised
        // for it afterwards.
        s->rememberedFactor = self->record().decimal(L_B::BRUTTO_NETTO);
        if (roomList)
            roomList->refresh();
        self->refreshControls();
        // Saved without closing, the object goes on as a change.
        if (!self->saveCloses())
            self->actionMessage()->setText(QStringLiteral("Posten vil bli endret"));
    });
    // Runs last, when every control and handler is in place, so the form opens with its yearly
    // costs computed and its texts filled.
    renew(form, *s);
}

// Once the form is closed: the leases it may have changed are summed again from their stored lease objects
// (after a new object or a delete, whatever their end, or a record that differed from the one opened or
// saved last), and after any save: a lease object saved with the save button and then closed unchanged has
// changed its lease all the same.
void sumLeasesAfter(ui::Context& context, const ObjectState& s)
{
    const bool mayHaveChanged = s.stored || s.differs || s.request == ui::Insert || s.request == ui::Delete;
    // A form opened for viewing ends here whatever the other flags say.
    if (s.request == ui::View || !mayHaveChanged)
        return;
    data::DataLayer& layer = context.data();
    // The form is closed by now, so the object is read from the record the context holds for the
    // table.
    const Record& o = context.record(Tables::Leieavtale_bygning);
    // The lease the object belongs to now comes first, then the one it was opened on if that is
    // another. An object moved from 2023/14 to 2024/7 gives both, 2024/7 first; an object that was
    // not moved gives one.
    std::vector<std::pair<QString, qint64>> leases{{o.text(L_B::AAR), o.number(L_B::AVTALE_NR)}};
    if (!s.openedAar.trimmed().isEmpty() &&
        (data::compareNorwegian(s.openedAar, leases[0].first, true) != 0 ||
         s.openedAvtaleNr != leases[0].second))
        leases.emplace_back(s.openedAar, s.openedAvtaleNr);
    // The first value is the read-only flag. It can be false here, since viewing has already
    // returned above; the user's rights still apply.
    const WriteGate gate{false, ui::formEnvironment().rights};
    for (const auto& [aar, nr] : leases) {
        // A key without a year or with number 0 names no lease and is passed over, and the other
        // lease is still summed.
        if (aar.trimmed().isEmpty() || nr == 0)
            continue;
        std::optional<Record> lease = layer.file(Tables::Leieavtale).find(L_A::LEIEAVTALE_KEY, {aar, nr});
        // A lease that is not found is skipped, but a refused sum ends the loop, so a second lease
        // is not tried after it.
        if (lease &&
            Summer_leieavtale(layer, *lease, aar, nr, Store::Yes, gate).status == TotalsOutcome::Refused)
            break;
    }
}

} // namespace objectform

// Opens the form, waits for it to close and then sums the leases. The state is created here,
// outside the form, because it is filled while the form is open and read after it is gone.
QCoro::Task<> FormLeieObjekt(std::shared_ptr<ui::Context> context)
{
    auto state = std::make_shared<objectform::ObjectState>();
    ui::FormSpec desc;
    desc.procedure = lease::ids::FormLeieObjekt;
    desc.title = objectform::kObjectTitle;
    desc.table = Tables::Leieavtale_bygning;
    desc.rightsName = kLeaseObjectRights;
    desc.changeText = QStringLiteral("Posten vil bli lagret");
    desc.build = [state](ui::FormWindow& form) { objectform::buildLeaseObjectForm(form, state); };
    // A second hold on the context, taken before the first is moved into the form's run; the
    // summing afterwards needs it.
    const auto keep = context;
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
    objectform::sumLeasesAfter(*keep, *state);
}

} // namespace eira::lease
