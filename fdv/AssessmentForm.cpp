/*
 * Builds the shared parts of the entry forms for conditions and measures, with a FormFields table
 * telling each helper which fields of the form's own record to use. The add helpers lay out the
 * entries, lookups and buttons and connect displays to the form's refreshed signal. Data goes from
 * the entries into the record. On each refresh keepAssessed() runs the stored steps, works out the
 * assessment and puts it in the form's AssessmentState, from which the risk and cost displays read
 * it. Slots run in the order they were connected, so keepAssessed() has to be called before
 * addRiskGroups() and addCostGroups(). Report printing, standard texts and the choice of a lease
 * are started from the forms by the functions at the end.
 */
#include "fdv/AssessmentForm.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/RelationManager.h"
#include "fdv/Lists.h"
#include "fdv/core/FdvProcedureIds.h"
#include "fdv/core/Grades.h"
#include "lease/core/LeaseProcedureIds.h"
#include "lease/core/Leases.h"
#include "platform/DateDialogs.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "platform/core/ProfileFile.h"
#include "property/core/PropertyProcedureIds.h"
#include "reports/core/ReportProcedureIds.h"
#include "reports/core/RunFile.h"
#include "shell/Globals.h"
#include "shell/ShellProcedureIds.h"
#include "ui/Choose.h"
#include "ui/Entries.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"
#include "ui/KeyListModel.h"
#include "ui/Layout.h"
#include "ui/NamedPictures.h"
#include "ui/ProcedureRegistry.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <memory>
#include <vector>

namespace eira::fdv {

using data::Record;

namespace {

QString clipped(const QString& s)
{
    return Record::clipText(s);
}

// What a form's refresh last worked out, kept beside the form.
class AssessmentState : public QObject {
public:
    explicit AssessmentState(QObject* parent) : QObject(parent)
    {
        // stateOf() finds the state by this name. The class has no Q_OBJECT macro of its own, so
        // its type alone would not tell it from the form's other child objects.
        setObjectName(QStringLiteral("eiraAssessment"));
    }
    // Written by keepAssessed() and read through lastAssessment(). Until the first refresh it
    // holds a default Assessment.
    Assessment last;
    // True while keepAssessed() is at work, so that the refresh it starts itself does not start
    // another assessment.
    bool busy = false;
    QString told;                                            // the refusals last told
    std::vector<std::function<void(ui::FormWindow&)>> steps; // worked out before the display, in order
};

// Makes the state at the first request, so the helpers that need it may be called in whatever
// order suits the layout. The form is its parent and deletes it. The const_cast is there because
// lastAssessment() takes a const form and may be the first to ask. Only direct children are
// searched, so a state further down in the widget tree is not taken for this form's.
AssessmentState* stateOf(const ui::FormWindow& form)
{
    auto* s = form.findChild<AssessmentState*>(QStringLiteral("eiraAssessment"), Qt::FindDirectChildrenOnly);
    return s ? s : new AssessmentState(const_cast<ui::FormWindow*>(&form));
}

// Refreshes the form whenever one of its entries is accepted.
void refreshOnAccept(ui::FormWindow& form, QLineEdit* entry)
{
    QPointer<ui::FormWindow> self(&form);
    // The signal comes on Return and on leaving the entry, not at each keystroke, so the
    // assessment is not worked out on half a number.
    QObject::connect(entry, &QLineEdit::editingFinished, &form, [self] {
        if (self)
            self->refreshControls();
    });
}

// The group box is returned as a page: passed on as the page of later entries, it takes their
// rows, while the box itself is one row of the outer page.
QWidget* groupPage(ui::FormWindow& form, const QString& title, QWidget* page, const QString& name)
{
    QGroupBox* group = ui::group(title, ui::form({}), page);
    group->setObjectName(name);
    // As tall as its rows: a page's spare height goes below the groups, not between their rows.
    group->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    form.addRow(group, page);
    return group;
}

QLabel* colouredLabel(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    // A label that wraps its words can be squeezed to a very narrow column. Room for about forty
    // characters keeps a risk text readable beside its entry.
    l->setMinimumWidth(l->fontMetrics().averageCharWidth() * 40);
    return l;
}

void showRisk(QLineEdit* value, QLabel* text, const Risk& risk)
{
    // The colour is written as six hexadecimal digits filled with zeros from the left: 0xff00
    // becomes "color: #00ff00;", where without the fill "#ff00" would not be the same colour.
    // Without a colour the style is empty, which also takes away the colour of the refresh before.
    const QString style =
        risk.colour ? QStringLiteral("color: #%1;").arg(*risk.colour, 6, 16, QLatin1Char('0')) : QString();
    value->setStyleSheet(style);
    text->setStyleSheet(style);
    text->setText(risk.text);
}

// A grade chosen from the code table's rows of one type, its description beside it.
QComboBox* addGrade(ui::FormWindow& form, const QString& prompt, data::FieldRef field, data::TableRef codes,
                    data::KeyRef key, data::FieldRef grade, data::FieldRef description, const QString& type,
                    QWidget* page)
{
    // The key begins with the type, so a range of the type alone gives the grades of that one
    // scale. The choices are read once, when the form is built.
    data::RowSet ofType;
    ofType.key = key;
    ofType.range = {type};
    // The first choice is blank, so that a grade can be left out or taken away again.
    std::vector<ui::Choice> choices{{QString(), QString()}};
    const auto rows = form.context().data().file(codes).rows(ofType, {grade, description});
    // Grades that cannot be read (told) leave only the blank choice.
    for (const QVariantList& row : rows ? *rows : std::vector<QVariantList>{})
        choices.push_back({gradeChoiceText(row.value(0).toString(), row.value(1).toString()), row.value(0)});
    QComboBox* combo = form.addChoiceList(prompt, field, choices, page);
    ui::narrowWithWholeEntries(combo, 12);
    // The description is looked up from the grade in the record at each display, not taken from
    // the chosen line. The lookup needs the type as well as the grade, since a table holds more
    // than one scale.
    form.addShown(combo, [=](ui::FormWindow& f) {
        const QString g = f.record().text(field);
        if (g.trimmed().isEmpty())
            return QString();
        const std::optional<Record> row = f.context().data().file(codes).find(key, {type, g});
        return row ? row->text(description) : QString();
    });
    QPointer<ui::FormWindow> self(&form);
    // The activated signal comes only from the user's choice. When a refresh sets the box from the
    // record there is no such signal, and so no new refresh.
    QObject::connect(combo, &QComboBox::activated, &form, [self] {
        if (self)
            self->refreshControls();
    });
    return combo;
}

// "..." with a check of the typed value in another table's key.
ui::Pick checkedPick(ui::Callee list, data::TableRef table, data::KeyRef key, const ui::FieldPairs& fields,
                     const QString& tip, size_t takenFrom = 0)
{
    // The last pair is the field being typed, and the pairs before it only narrow the key. For an
    // object the pairs are building, room and serial number, and the pick counts as blank when the
    // serial number is blank, whatever the other two hold. The list of pairs must therefore not be
    // empty. takenFrom is the first pair copied from the chosen row: 0 copies them all, 1 leaves
    // the first as it was.
    const data::FieldRef last = fields.back().first;
    return ui::keyedPick(
        list, table, key, fields, [last](const Record& own) { return own.text(last).trimmed().isEmpty(); },
        tip, takenFrom);
}

} // namespace

// The values are matched to the members of FormFields by position alone. A member added or moved
// there has to be added or moved here and in measureFormFields(), or the helpers would work on the
// wrong field. The table is built at the first call and lives to the end of the program, so the
// reference stays valid.
const FormFields& conditionFormFields()
{
    static const FormFields f{
        Tables::Tilstand,  conditionFields(), TIS::AAR,          TIS::NUMMER,
        TIS::GAB_NR,       TIS::BYGNING_NR,   TIS::ROM_NR,       TIS::SERIENUMMER,
        TIS::PAALEGG_NR,   TIS::KONTO_NS3453, TIS::KONTO_NS3454, TIS::EKST_KOSTNADER_BESKRIVELSE,
        TIS::INDEKS_TYPE,  TIS::DATO,         TIS::INDEKS,       TIS::TILBUD_DATO,
        TIS::TILBUD_IDENT, TIS::REG_DATO,     TIS::REG_IDENT};
    return f;
}

// Same order as in conditionFormFields(), with the fields of the measure table: this is what lets
// one set of helpers serve both forms.
const FormFields& measureFormFields()
{
    static const FormFields f{
        Tables::Tiltak,    measureFields(),   TIT::AAR,          TIT::NUMMER,
        TIT::GAB_NR,       TIT::BYGNING_NR,   TIT::ROM_NR,       TIT::SERIENUMMER,
        TIT::PAALEGG_NR,   TIT::KONTO_NS3453, TIT::KONTO_NS3454, TIT::EKST_KOSTNADER_BESKRIVELSE,
        TIT::INDEKS_TYPE,  TIT::DATO,         TIT::INDEKS,       TIT::TILBUD_DATO,
        TIT::TILBUD_IDENT, TIT::REG_DATO,     TIT::REG_IDENT};
    return f;
}

// Gives an empty text for a blank ident, without a lookup, and for an ident that is not in the
// staff table. A caller cannot tell the two apart.
QString staffName(data::DataLayer& layer, const QString& ident)
{
    if (ident.trimmed().isEmpty())
        return {};
    const std::optional<Record> staff = layer.file(Tables::Medarbeidere).find(MED::MEDARBEIDERE_KEY, {ident});
    if (!staff)
        return {};
    return clipped(staff->text(MED::FORNAVN)) + QLatin1Char(' ') + clipped(staff->text(MED::ETTERNAVN));
}

// The dialog opens on the day the field holds. When it is cancelled the record stays as it was and
// `after` is not run. Otherwise `after` runs once the field is set, so it can work out other
// fields from the new date.
QAbstractButton* addCalendar(ui::FormWindow& form, QLineEdit* entry, data::FieldRef field,
                             std::function<void(Record&)> after)
{
    return form.addCompute(entry, {.icon = QStringLiteral("Kalender"), .tip = QStringLiteral("Kalender")},
                           [field, after](Record& r) {
                               const std::optional<QDate> chosen = platform::dateDialogs().chooseDate(
                                   QStringLiteral("Velg en dato"),
                                   platform::dateOfDayNumber(qint32(r.number(field))));
                               if (!chosen)
                                   return;
                               r.set(field, platform::dayNumber(*chosen));
                               if (after)
                                   after(r);
                           });
}

namespace {

// A staff ident looked up when it is typed, with "..." to choose one; the member's name beside it if `named`.
ui::LookupControls lookUpStaff(ui::FormWindow& form, QLineEdit* entry, data::FieldRef field, bool named)
{
    ui::Lookup staff{.table = Tables::Medarbeidere,
                     .key = MED::MEDARBEIDERE_KEY,
                     .keyField = MED::IDENT,
                     .list = shell::ids::BrowMedarbeidere,
                     .tip = QStringLiteral("Tabell medarbeidere")};
    // The shown name is put together from two fields, so it is given as a function and not as a
    // single name field.
    if (named)
        staff.name = [](const Record& s) {
            return clipped(s.text(MED::FORNAVN)) + QLatin1Char(' ') + clipped(s.text(MED::ETTERNAVN));
        };
    return form.addLookup(entry, field, staff);
}

} // namespace

QLineEdit* addStaffEntry(ui::FormWindow& form, const QString& prompt, data::FieldRef field, QWidget* page,
                         QToolButton** lookup)
{
    QLineEdit* entry = form.addEntry(prompt, field, {.page = page});
    const ui::LookupControls controls = lookUpStaff(form, entry, field, true);
    // Callers that have to enable or hide the "..." button themselves get it through `lookup`;
    // others pass null.
    if (lookup)
        *lookup = controls.button;
    return entry;
}

QLineEdit* addOffer(ui::FormWindow& form, const FormFields& f, QWidget* page)
{
    QLineEdit* offered = form.addEntry(QStringLiteral("Tilbud gitt dato:"), f.tilbudDato,
                                       {.picture = ui::pictures::date, .page = page});
    QLineEdit* offeredBy = form.addEntryBeside(offered, QStringLiteral("Tilbud gitt av::"), f.tilbudIdent);
    // The ident stands beside the date on a shared row, and no name is shown after it.
    lookUpStaff(form, offeredBy, f.tilbudIdent, false);
    // Both fields are set by one click, so that the date and the ident of an offer belong
    // together. The date and the ident are read at the click, not when the form is built. The
    // lambda keeps its own copy of `f`, as it is run long after this function has returned.
    addSetter(form, offered,
              QStringLiteral("Sett tilbud gitt til dagens dato og tilbud gitt av aktuell ident"),
              QStringLiteral("Check"), [f](Record& r) {
                  r.set(f.tilbudIdent, shell::glo().Ident.text());
                  r.set(f.tilbudDato, platform::todayDayNumber());
              });
    return offered;
}

QAbstractButton* addSetter(ui::FormWindow& form, QWidget* beside, const QString& tip, const QString& icon,
                           std::function<void(Record&)> step)
{
    return form.addCompute(beside, {.icon = icon, .tip = tip}, std::move(step));
}

// Lays out the property, or else the building, room and object, and keeps the two kinds of place
// apart in two ways. While a property is given the other entries are disabled, and a refresh step
// empties their fields. The step works only in a form that also calls keepAssessed(), which is
// what runs the steps.
void addLocation(ui::FormWindow& form, const FormFields& f, QWidget* page)
{
    QLineEdit* gab = form.addEntry(QStringLiteral("GAB nr:"), f.gabNr, {.page = page});
    form.addLookup(gab, f.gabNr,
                   {.table = Tables::Eiendom,
                    .key = EIE::EIENDOM_KEY,
                    .keyField = EIE::GAB_NR,
                    .list = property::ids::SelectEiendom,
                    .nameField = EIE::EIENDOMMENS_NAVN,
                    .tip = QStringLiteral("Tabell eiendommer")});
    // Accepting the property number refreshes at once, so that the entries below are disabled and
    // emptied without waiting for another entry.
    refreshOnAccept(form, gab);
    // Looks at the record, not at the entry, so the answer changes once the typed number has been
    // taken over.
    const auto noProperty = [gabNr = f.gabNr](ui::FormWindow& w) {
        return w.record().text(gabNr).trimmed().isEmpty();
    };

    // The building is chosen with "...", or typed as it is: unlike the room and the object, a number typed
    // is not looked up.
    const BuildingEntries building =
        addBuildingChoice(form, f.bygningNr, QStringLiteral("Tabell bygninger"), page);
    QLineEdit* room = form.addEntry(QStringLiteral("Rom nr:"), f.romNr, {.page = page});
    // A room number is looked up together with its building: room 101 of one building is not found
    // by typing 101 under another.
    const ui::Pick rooms =
        checkedPick(property::ids::BrowRom, Tables::Rom, ROM::ROM_KEY1,
                    {{f.bygningNr, ROM::BYGNING_NR}, {f.romNr, ROM::ROM_NR}}, QStringLiteral("Tabell rom"));
    QToolButton* roomButton = form.addPick(room, rooms);
    form.addShown(room, ui::pickedText(rooms, ROM::ROMNAVN));
    QLineEdit* object = form.addEntry(QStringLiteral("FDV-objekt ID:"), f.serienummer, {.page = page});
    const ui::Pick objects = checkedPick(
        ids::BrowFDV_ObjektBygning, Tables::Bygning_FDV_objekt, B_F::FDV_OBJEKT_KEY1,
        {{f.bygningNr, B_F::BYGNING_NR}, {f.romNr, B_F::ROM_NR}, {f.serienummer, B_F::SERIENUMMER}},
        QStringLiteral("Tabell FDV-objekter i bygningen"));
    QToolButton* objectButton = form.addPick(object, objects);
    form.addShown(object, ui::pickedText(objects, B_F::BETEGNELSE));
    // The parts given back by addBuildingChoice() may be null, so each widget is tested before it
    // gets its condition.
    for (QWidget* w : {static_cast<QWidget*>(building.number), static_cast<QWidget*>(building.part),
                       static_cast<QWidget*>(building.pick), static_cast<QWidget*>(room),
                       static_cast<QWidget*>(roomButton), static_cast<QWidget*>(object),
                       static_cast<QWidget*>(objectButton)})
        if (w)
            form.enableWhile(w, noProperty);
    // A condition lies on a property, or on a building, a room or an object: never on both.
    stateOf(form)->steps.push_back([f](ui::FormWindow& w) {
        // keepAssessed() copies the record before it runs the steps, so emptying a field here
        // counts as a change and brings the refresh that shows the entries empty.
        Record& r = w.record();
        if (r.text(f.gabNr).trimmed().isEmpty())
            return;
        r.set(f.bygningNr, QString());
        r.set(f.romNr, QString());
        r.set(f.serienummer, QString());
    });
}

// The search itself is left to `choose`, which is given a guarded pointer: a choice may wait for
// the user, and the form may be gone when it comes back.
void addTenant(ui::FormWindow& form, data::FieldRef field, const QString& tip,
               std::function<void(QPointer<ui::FormWindow>)> choose)
{
    QLineEdit* tenant = form.addEntry(QStringLiteral("Leietaker:"), field);
    QPointer<ui::FormWindow> self(&form);
    QAbstractButton* tenants = form.addButton(
        tenant, {.icon = QStringLiteral("Lookup"), .tip = tip, .name = QStringLiteral("leietakere")},
        [self, choose] { choose(self); });
    form.enableWhile(tenants, [](ui::FormWindow&) { return true; });
    form.addShown(tenant,
                  [field](ui::FormWindow& w) {
                      // The key is taken as the field's own value, not as text. A tenant that is
                      // not found shows an empty name.
                      const std::optional<Record> t =
                          w.context()
                              .data()
                              .file(Tables::Leietakere)
                              .find(L_T::LEIETAKER_KEY, {w.record().value(field)});
                      return t ? t->text(L_T::NAVN) : QString();
                  })
        ->setObjectName(QStringLiteral("leietakerNavn"));
}

void addOrder(ui::FormWindow& form, const FormFields& f, QWidget* page)
{
    QLineEdit* order = form.addEntry(QStringLiteral("Pålegg nr:"), f.paaleggNr,
                                     {.picture = QStringLiteral("@n_9B"), .page = page});
    ui::Pick orders = checkedPick(ids::BrowPaalegg, Tables::Paalegg, P_L::PAALEGG_KEY1,
                                  {{f.paaleggNr, P_L::PAALEGG_NR}}, QStringLiteral("Tabell pålegg"));
    // Takes the place of the text test from checkedPick(): the order number is a number, and 0
    // stands for no order.
    orders.blank = [field = f.paaleggNr](const Record& own) { return own.number(field) == 0; };
    // The order list shows the orders of the record's building.
    orders.before = [f](ui::FormWindow& w) {
        // The building is passed through a global, so it has to be set just before the list opens.
        // Set when the form was built, it would be the building of that time.
        shell::glo().Bygning_nr = w.record().text(f.bygningNr);
        return true;
    };
    form.addPick(order, orders);
    // Shared by the description, the deadline and the warning, each of which looks the order up
    // for itself at each refresh. Number 0 gives nothing and costs no lookup.
    const auto found = [f](ui::FormWindow& w) -> std::optional<Record> {
        const qint64 nr = w.record().number(f.paaleggNr);
        if (nr == 0)
            return std::nullopt;
        return w.context().data().file(Tables::Paalegg).find(P_L::PAALEGG_KEY1, {nr});
    };
    form.addShown(order, [found](ui::FormWindow& w) {
        const std::optional<Record> p = found(w);
        return p ? clipped(p->text(P_L::BESKRIVELSE)).left(60) : QString();
    });
    form.addShown(order, [found](ui::FormWindow& w) {
        const std::optional<Record> p = found(w);
        // An order without a deadline holds 0, which must not be shown as a date.
        if (!p || p->number(P_L::FRIST_DATO) == 0)
            return QString();
        return QStringLiteral("Frist dato: ") + platform::dateOfDayNumber(qint32(p->number(P_L::FRIST_DATO)))
                                                    .toString(QStringLiteral("dd.MM.yyyy"));
    });
    auto* warning = new QLabel(&form);
    warning->setObjectName(QStringLiteral("paaleggVarsel"));
    warning->setPixmap(ui::Icons::get(u"FARE.ICO").pixmap(16, 16));
    warning->setToolTip(QStringLiteral("Fristen for pålegget er nær eller ute"));
    form.addBeside(order, warning);
    QPointer<ui::FormWindow> self(&form);
    // Worked out anew at each refresh, since the answer depends on today's date and on the number
    // of warning days as well as on the order. Without an order, or with a number that is not
    // found, the icon is hidden.
    QObject::connect(&form, &ui::FormWindow::refreshed, warning, [self, warning, found] {
        const std::optional<Record> p = found(*self);
        warning->setVisible(p && orderWarning(qint32(p->number(P_L::FRIST_DATO)), platform::todayDayNumber(),
                                              lease::warningDays()));
    });
}

void addAccounts(ui::FormWindow& form, const FormFields& f, QWidget* page)
{
    QLineEdit* a53 = form.addEntry(QStringLiteral("Konto NS 3453:"), f.kontoNs3453, {.page = page});
    form.addLookup(a53, f.kontoNs3453,
                   {.table = Tables::NS3453,
                    .key = N53::NS3453_KEY,
                    .keyField = N53::KONTO,
                    .list = ids::BrowNS3453,
                    .nameField = N53::KONTOTEKST,
                    .tip = QStringLiteral("Tabell NS 3453")});
    QLineEdit* a54 = form.addEntry(QStringLiteral("Konto NS 3454:"), f.kontoNs3454, {.page = page});
    ui::Pick accounts = checkedPick(ids::BrowNS3454, Tables::NS3454, N54::NS3454_KEY,
                                    {{f.kontoNs3454, N54::KONTO}}, QStringLiteral("Tabell NS 3454"));
    // A chosen account suggests who is responsible, as a typed one does.
    accounts.takeWith = [f](Record& own, const Record& chosen) {
        // The account comes from the chosen row. As in the typed case below, a responsibility
        // picked by hand is overwritten when an account is chosen after it.
        own.set(f.assessment.responsibility, responsibilityFor(chosen.text(N54::KONTO)));
    };
    form.addPick(a54, accounts);
    form.addShown(a54, ui::pickedText(accounts, N54::KONTOTEKST));
    form.afterTyping(a54, [f](ui::FormWindow& self) {
        // After typing there is no chosen row to read, so the account is taken from the record.
        // The refresh that follows lets the buttons of addResponsibility() show the new value.
        self.record().set(f.assessment.responsibility, responsibilityFor(self.record().text(f.kontoNs3454)));
        self.refreshControls();
    });
}

// The record holds the choice, and the buttons only mirror it at each refresh. Their captions are
// the stored values, so changing a caption also changes what is stored and which old records still
// check a button. With `choosableInDelete` the box can also be used in a delete whose form is
// otherwise read-only.
QGroupBox* addResponsibility(ui::FormWindow& form, data::FieldRef field, QWidget* page,
                             bool choosableInDelete)
{
    auto* box = new QGroupBox(page);
    box->setObjectName(QStringLiteral("forslagAnsvar"));
    auto* group = new QButtonGroup(box);
    group->setExclusive(false); // a blank responsibility checks none
    std::vector<ui::Place> places;
    for (const QString& text : kResponsibilities) {
        auto* b = new QRadioButton(text, box);
        group->addButton(b);
        places.push_back(b);
    }
    places.push_back(ui::stretch());
    ui::layOut(box, ui::row(std::move(places)).margins(4, 2, 4, 2));
    form.addRow(QStringLiteral("Forslag ansvar:"), box, page);
    QPointer<ui::FormWindow> self(&form);
    // A disabled box's buttons are never clicked: the box alone says whether the value may change.
    QObject::connect(group, &QButtonGroup::buttonClicked, &form, [self, field](QAbstractButton* b) {
        self->record().set(field, b->text());
        // The group is not exclusive, so a click on the second button while the first is checked
        // leaves both checked. The refresh puts this right by checking only the button whose text
        // equals the field. A click on the button already checked sets the same text again, and
        // the refresh checks it once more.
        self->refreshControls();
    });
    QObject::connect(&form, &ui::FormWindow::refreshed, box, [self, field, group, box, choosableInDelete] {
        const QString value = self->record().text(field);
        for (QAbstractButton* b : group->buttons()) {
            // Setting the buttons from the record is not a choice by the user, so the signals of
            // the change are held back. A value that matches no caption leaves them all unchecked.
            const QSignalBlocker block(b);
            b->setChecked(b->text() == value);
        }
        // OK is disabled in a delete the rights refuse: nothing is chosen there either.
        box->setEnabled(!self->readOnly() || (choosableInDelete && self->request() == ui::Delete &&
                                              self->okButton()->isEnabled()));
    });
    return box;
}

// Each of the two groups takes two grades from one code table and shows the risk worked out from
// them. The letter passed to addGrade() tells the two scales of the table apart: "T" and "K" in
// the first, "S" and "K" in the second.
void addRiskGroups(ui::FormWindow& form, const FormFields& f, QWidget* page, const QString& ns3424Title)
{
    const AssessmentFields& a = f.assessment;
    QWidget* ns = groupPage(form, ns3424Title, page, QStringLiteral("ns3424"));
    addGrade(form, QStringLiteral("Tilstandsgrad:"), a.conditionGrade, Tables::NS3424, NS24::NS3424_KEY,
             NS24::GRAD, NS24::BESKRIVELSE, QStringLiteral("T"), ns);
    addGrade(form, QStringLiteral("Konsekvensgrad:"), a.consequenceGrade, Tables::NS3424, NS24::NS3424_KEY,
             NS24::GRAD, NS24::BESKRIVELSE, QStringLiteral("K"), ns);
    QLineEdit* risk = form.addEntry(QStringLiteral("Tiltaksbehov:"), a.risk, {.page = ns});
    // The risk is a result, so the entry cannot be typed in, and without focus the Tab key passes
    // it by.
    risk->setReadOnly(true);
    risk->setFocusPolicy(Qt::NoFocus);
    QLabel* riskText = colouredLabel(&form, QStringLiteral("risikoTekst"));
    form.addBeside(risk, riskText);

    QWidget* hms = groupPage(form, QStringLiteral("Risikovurdering HMS"), page, QStringLiteral("hms"));
    addGrade(form, QStringLiteral("Sannsynlighet:"), a.hmsProbabilityGrade, Tables::Risiko_HMS,
             R_H::RISIKO_HMS_KEY, R_H::GRAD, R_H::BESKRIVELSE, QStringLiteral("S"), hms);
    addGrade(form, QStringLiteral("Konsekvens:"), a.hmsConsequenceGrade, Tables::Risiko_HMS,
             R_H::RISIKO_HMS_KEY, R_H::GRAD, R_H::BESKRIVELSE, QStringLiteral("K"), hms);
    QLineEdit* riskHms = form.addEntry(QStringLiteral("Risiko:"), a.hmsRisk, {.page = hms});
    riskHms->setReadOnly(true);
    riskHms->setFocusPolicy(Qt::NoFocus);
    QLabel* hmsText = colouredLabel(&form, QStringLiteral("risikoHmsTekst"));
    form.addBeside(riskHms, hmsText);

    QPointer<ui::FormWindow> self(&form);
    // One handler colours both groups from the same assessment. It reads what keepAssessed()
    // stored earlier in the same refresh; connected before it, this would show the risk of the
    // refresh before.
    QObject::connect(&form, &ui::FormWindow::refreshed, riskText, [self, risk, riskText, riskHms, hmsText] {
        const Assessment& last = lastAssessment(*self);
        showRisk(risk, riskText, last.ns3424);
        showRisk(riskHms, hmsText, last.hms);
    });
}

void addCostGroups(ui::FormWindow& form, const FormFields& f, QWidget* page, IndexChoice index)
{
    const AssessmentFields& a = f.assessment;
    QWidget* estimate = groupPage(form, QStringLiteral("Kostnadsoverslag"), page, QStringLiteral("overslag"));
    QLineEdit* hours = form.addEntry(QStringLiteral("Overslag timer:"), a.hours, {.page = estimate});
    QLineEdit* rate = form.addEntry(QStringLiteral("Timepris:"), a.hourlyRate, {.page = estimate});
    // The rate is read from the current dataset at the click, so a standard rate changed while the
    // form is open is the one used.
    addSetter(form, rate, QStringLiteral("Sett standard timepris."), QStringLiteral("Kalkulator"),
              [field = a.hourlyRate](Record& r) {
                  (void)r.trySet(field, data::DataLayer::currentDataset().value(DAT::TIMEPRIS));
              });
    form.addShown(rate,
                  [](ui::FormWindow& w) {
                      // The cost of the hours is taken from the last assessment and not from a
                      // field of the record.
                      return QStringLiteral("= ") + QString::number(lastAssessment(w).hourCosts);
                  })
        ->setObjectName(QStringLiteral("kostnader"));
    QLineEdit* extText =
        form.addEntry(QStringLiteral("Eksterne kostnader:"), f.ekstBeskrivelse, {.page = estimate});
    QLineEdit* ext = form.addEntryBeside(extText, {}, a.externalCosts, {.picture = ui::pictures::amount});
    form.addEntry(QStringLiteral("Sum kostnadsoverslag:"), a.estimate,
                  {.picture = ui::pictures::amount, .page = estimate});

    QWidget* investment = groupPage(form, QStringLiteral("Investeringskostnader"), page,
                                    QStringLiteral("investeringskostnader"));
    QLineEdit* years =
        form.addEntry(QStringLiteral("Nedskrivingstid:"), a.depreciationYears, {.page = investment});
    QLineEdit* interest = form.addEntry(QStringLiteral("Kalkulasjonsrente:"), a.calculationRate,
                                        {.picture = QStringLiteral("@n6.2B"), .page = investment});
    form.addEntry(QStringLiteral("Konsekvens årlig husleie kapitaldel:"), a.capitalConsequence,
                  {.picture = ui::pictures::amount, .page = investment});

    QWidget* fdvCosts =
        groupPage(form, QStringLiteral("FDV-kostnader"), page, QStringLiteral("fdvKostnader"));
    QLineEdit* area = form.addEntry(QStringLiteral("Arealkonsekvens i m2:"), a.areaConsequence,
                                    {.picture = ui::pictures::area, .page = fdvCosts});
    QLineEdit* perM2 = form.addEntry(QStringLiteral("Eiers FDV kostnader per m2:"), a.ownersFdvPerM2,
                                     {.picture = ui::pictures::perSquareMetre, .page = fdvCosts});
    form.addEntry(QStringLiteral("Konsekvens årlige FDV-kostnader:"), a.fdvConsequence,
                  {.picture = ui::pictures::amount, .page = fdvCosts});
    form.addEntry(QStringLiteral("Konsekvens årlig husleie:"), a.rentConsequence,
                  {.picture = ui::pictures::amount, .page = page});

    QLineEdit* type = form.addEntry(QStringLiteral("Indeks type:"), f.indeksType, {.page = page});
    QLineEdit* date =
        form.addEntryBeside(type, QStringLiteral("Dato:"), f.dato, {.picture = ui::pictures::date});
    QLineEdit* value =
        form.addEntryBeside(date, QStringLiteral("Indeks:"), f.indeks, {.picture = ui::pictures::index});
    (void)value;
    // The button beside the index chooses type, date and value; the index before the choice is remembered.
    auto before = std::make_shared<Record>();
    QPointer<ui::FormWindow> self(&form);
    // The same three pairs are used both ways: `prime` carries the record's index to the list,
    // `take` carries the chosen row back. A field added to one is normally needed in the other.
    ui::Pick chosen{.list = lease::ids::BrowIndeks,
                    .table = Tables::Indeks,
                    .tip = index.tip,
                    .prime = {{f.indeksType, IND::INDEKS_TYPE}, {f.dato, IND::DATO}, {f.indeks, IND::INDEKS}},
                    .take = {{f.indeksType, IND::INDEKS_TYPE}, {f.dato, IND::DATO}, {f.indeks, IND::INDEKS}}};
    chosen.before = [before](ui::FormWindow& w) {
        *before = w.record();
        return true;
    };
    // The form may have been closed while the list was open, and a caller may have given no
    // onChosen, so both are tested.
    chosen.takeWith = [self, before, onChosen = index.onChosen](Record&, const Record&) {
        if (self && onChosen)
            onChosen(*self, *before);
    };
    if (index.typedDateLookedUp) {
        // A typed date is looked up among the indexes of the record's own type; only the date is taken.
        ui::Pick typedDate = checkedPick(lease::ids::BrowIndeks, Tables::Indeks, IND::INDEKS_KEY,
                                         {{f.indeksType, IND::INDEKS_TYPE}, {f.dato, IND::DATO}},
                                         QStringLiteral("Tabell indekser"), 1);
        // The date is stored as a day number, and 0 means that none is given.
        typedDate.blank = [dato = f.dato](const Record& own) { return own.number(dato) == 0; };
        // The typed date has no button of its own: the index button beside it chooses.
        form.addPick(date, typedDate)->hide();
    }
    form.addPick(value, chosen);
    // Accepting one of these entries refreshes the form, and keepAssessed() then works the costs
    // out anew. Without it the sums would stand unchanged until something else refreshed the form.
    // The sums and consequences themselves are not among them.
    for (QLineEdit* e : {hours, rate, ext, years, interest, area, perM2, type})
        refreshOnAccept(form, e);

    // The investment group is shown only when the last assessment says that there is an
    // investment, so it can come and go while the user types.
    QObject::connect(&form, &ui::FormWindow::refreshed, investment,
                     [self, investment] { investment->setVisible(lastAssessment(*self).investment); });
}

// Makes each refresh of the form work out its assessment: first the stored steps, then
// refreshAssessment(), then a message if a value was refused, and a second refresh if the record
// changed.
void keepAssessed(ui::FormWindow& form, const FormFields& f)
{
    AssessmentState* state = stateOf(form);
    QPointer<ui::FormWindow> self(&form);
    // Connected before the displays that read the assessment, so that they read this refresh's.
    QObject::connect(&form, &ui::FormWindow::refreshed, state, [self, state, f] {
        // The refresh at the end of this handler emits the signal again. Without this test the
        // handler would start over inside itself. The displays still run in that inner pass and
        // find the new assessment in the state.
        if (state->busy || !self)
            return;
        state->busy = true;
        Record& r = self->record();
        // A whole copy, taken before the steps, so that what they change is seen by the comparison
        // below along with what the assessment changes.
        const Record before = r;
        // The steps run while the list is being walked, so a step must not add another one: the
        // vector could move its contents under the loop.
        for (const auto& step : state->steps)
            step(*self);
        state->last = refreshAssessment(r, f.assessment, investmentDefaults());
        // A value that does not fit is told once, not at every refresh while it stands.
        const QString refused = state->last.refused.join(QLatin1Char('\n'));
        if (!self->readOnly() && !refused.isEmpty() && refused != state->told)
            platform::messages().ask(refused);
        // Stored even when nothing was refused. Take a value refused with message X: X is told
        // once and then kept quiet while it stands. When the value is put right the text becomes
        // empty, and if the same mistake is made again X differs from it and is told anew.
        state->told = refused;
        if (!(r == before))
            self->refreshControls(); // shows what was worked out; this handler does nothing meanwhile
        state->busy = false;
    });
}

// Steps run in the order they were added, on the record and before the assessment, so what a step
// sets is counted in the same refresh. A step that reads lastAssessment() still gets the result of
// the refresh before.
void addRefreshStep(ui::FormWindow& form, std::function<void(ui::FormWindow&)> step)
{
    stateOf(form)->steps.push_back(std::move(step));
}

// The reference points into the form's state: its contents change with each refresh and it is gone
// with the form. Copy what has to be kept longer.
const Assessment& lastAssessment(const ui::FormWindow& form)
{
    return stateOf(form)->last;
}

namespace {

// The parameters are taken by value because the coroutine goes on after its caller has returned,
// when a reference to the caller's texts would no longer hold.
QCoro::Task<> chooseStandardText(QPointer<ui::FormWindow> form, data::FieldRef field, QString category)
{
    if (!form || form->readOnly())
        co_return;
    // Holds the context for as long as the list is open, even if the form is closed in the
    // meantime.
    std::shared_ptr<ui::Context> context = form->contextPointer();
    Record prime(context->data().file(Tables::Standardtekst).table());
    prime.set(STT::KATEGORI, category);
    const ui::Callee list(ids::BrowStandardtekster);
    const std::optional<Record> chosen = co_await ui::choose(context, list, prime);
    // Tested again after the wait: the form may be gone, or the user may have chosen nothing. In
    // both cases nothing is changed.
    if (!form || !chosen)
        co_return;
    // The chosen text takes the place of what the field held; it is not added to it.
    form->record().set(field, chosen->value(STT::TEKST));
    form->refreshControls();
}

} // namespace

QAbstractButton* addStandardText(ui::FormWindow& form, QWidget* memo, data::FieldRef field,
                                 const QString& category, const QString& text)
{
    // Under the memo rather than beside it, so that the memo keeps the page's whole width.
    auto* button = new QPushButton(text, memo->parentWidget());
    button->setToolTip(QStringLiteral("Velg standardtekst"));
    button->setObjectName(QStringLiteral("standardtekst"));
    // A memo that lies directly on the form has the form as its parent, and the form's own rows
    // are asked for with a null page.
    addButtonRow(form, memo->parentWidget() == &form ? nullptr : memo->parentWidget(), {button});
    QPointer<ui::FormWindow> self(&form);
    // Nothing waits for the task: the coroutine runs on by itself and uses the guarded pointer to
    // find out whether the form is still there.
    QObject::connect(button, &QPushButton::clicked, &form,
                     [self, field, category] { chooseStandardText(self, field, category); });
    // The condition asks only whether the list exists in this program. Whether the form is
    // read-only is tested by chooseStandardText() at the click.
    form.enableWhile(button, [](ui::FormWindow&) { return ui::isRegistered(ids::BrowStandardtekster); });
    return button;
}

void addButtonRow(ui::FormWindow& form, QWidget* page, std::initializer_list<QWidget*> buttons)
{
    std::vector<ui::Place> places(buttons.begin(), buttons.end());
    // The stretch takes the spare width, so the buttons keep their size and stay together at the
    // start of the row.
    places.push_back(ui::stretch());
    form.addRow(ui::holder(ui::row(std::move(places)), page ? page : &form), page);
}

// Gives false when the file cannot be loaded, with nothing written, and when it cannot be saved.
// The caller then does not start the report. The number is written as plain decimal digits.
bool writeReportVariables(const QString& path, const QString& dataset, const QString& year, qint64 number)
{
    platform::ProfileFile run(path);
    if (!run.load())
        return false;
    run.setValue(QStringLiteral("Variables"), QStringLiteral("Rpt:Datasett_navn"),
                 clipped(dataset).trimmed());
    run.setValue(QStringLiteral("Variables"), QStringLiteral("Rpt:Aar"), clipped(year).trimmed());
    run.setValue(QStringLiteral("Variables"), QStringLiteral("Rpt:Nummer"), QString::number(number));
    return run.save();
}

// A click stores the record, passes its year and number to the report run and then starts the
// report, in that order, because the report is to show what is stored. Each step that fails or is
// refused ends the click there.
QPushButton* addReportButton(ui::FormWindow& form, QWidget* page, const FormFields& f, const QString& text,
                             data::FieldRef reportName, const QString& tip,
                             std::function<bool(ui::FormWindow&)> before)
{
    auto* button = new QPushButton(ui::Icons::get(u"Print"), text, page ? page : &form);
    button->setToolTip(tip);
    const QString rightsName = data::Catalogue::instance().table(f.table.id).label;
    // Used both to enable the button and again at the click, since the state may have changed
    // after the last refresh. A new record that is not stored yet has no stored record and cannot
    // be printed.
    const auto allowed = [rightsName](ui::FormWindow& w) {
        return w.storedRecord() != nullptr && w.request() != ui::View && !w.readOnly() &&
               ui::formEnvironment().rights(rightsName) >= 2;
    };
    form.enableWhile(button, allowed);
    QPointer<ui::FormWindow> self(&form);
    QObject::connect(button, &QPushButton::clicked, &form, [self, f, reportName, before, allowed] {
        // The entry being edited is taken over first. Otherwise the text just typed would be
        // missing from both the stored record and the report.
        if (!self || !allowed(*self) || !self->takeOverEntry())
            return;
        if (before && !before(*self))
            return;
        data::DataLayer& layer = self->context().data();
        const data::Record& dataset = data::DataLayer::currentDataset();
        Record report(data::Catalogue::instance().table(Tables::Rapport.id));
        const QString name = dataset.text(reportName);
        // When no report has the name given in the dataset, the runner is started with an empty
        // report record.
        if (std::optional<Record> found = layer.file(Tables::Rapport).find(RAP::RAPPORTKEY, {name}))
            report = *found;
        Record& r = self->record();
        // A measure moved to another year is stored as its form stores it, so that it gets its number there.
        const bool moved = r.text(f.aar) != self->storedRecord()->text(f.aar);
        // With 2023 stored and 2024 in the record, the form's own save is used. With the year
        // unchanged, the registration date and ident are set here and the record is updated
        // directly.
        if (moved) {
            if (!self->save(false))
                return;
        } else {
            r.set(f.regDato, platform::todayDayNumber());
            r.set(f.regIdent, shell::glo().Ident.text());
            // A record that cannot be stored is not printed: the report would show what is not there.
            if (layer.relation(f.table).update() != data::Result::Ok) {
                // The date and ident were already set in the record, so the form is refreshed to
                // show them even though the update did not go through.
                self->refreshControls();
                return;
            }
        }
        self->refreshControls();
        // Read only after storing, because a record moved to another year may have been given a
        // new number there.
        const QString year = r.text(f.aar);
        const qint64 number = r.number(f.nummer);
        if (!writeReportVariables(reports::runFilePath(), dataset.text(DAT::DATASETT_NAVN), year, number))
            return;
        // The runner writes its own keys after these; handed over, the record's year stays the one printed.
        reports::handRunVariables(
            {{QStringLiteral("Rpt:Datasett_navn"), clipped(dataset.text(DAT::DATASETT_NAVN)).trimmed()},
             {QStringLiteral("Rpt:Aar"), clipped(year).trimmed()},
             {QStringLiteral("Rpt:Nummer"), QString::number(number), reports::RunVariable::Number}});
        ui::callFrom(self, reports::ids::Kjor_rapport, ui::NoRequest, {report});
    });
    return button;
}

// The list shows the links between leases and buildings, starting from `building`, and the lease
// itself is then found by the year and number of the chosen link. The result is empty when nothing
// is chosen, when the form is closed meanwhile or when the lease is not found. The form must exist
// at the call, as it is used before the first test.
QCoro::Task<std::optional<Record>> chooseLeaseInBuilding(QPointer<ui::FormWindow> form, QString building)
{
    // Kept through the wait, since the lease is looked up in this context after the list has
    // closed.
    std::shared_ptr<ui::Context> context = form->contextPointer();
    Record prime(context->data().file(Tables::Leieavtale_bygning).table());
    prime.set(L_B::BYGNING_NR, building);
    const ui::Callee list(lease::ids::SelectLeietaker_bygning);
    const std::optional<Record> chosen = co_await ui::choose(context, list, prime);
    if (!form || !chosen)
        co_return std::nullopt;
    co_return context->data()
        .file(Tables::Leieavtale)
        .find(L_A::LEIEAVTALE_KEY, {chosen->value(L_B::AAR), chosen->value(L_B::AVTALE_NR)});
}

} // namespace eira::fdv
