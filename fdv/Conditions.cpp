/*
 * Builds and runs the form of one registered condition, from its heading and five tabs to the
 * buttons that print. FormTilstand describes the form and hands buildConditionForm to the window,
 * which calls it to add the heading and pages. The controls share one record, so code that writes
 * to it directly refreshes them afterwards. The condition's year and number link it to its
 * measures and documents, and the list, the count and the sum of measures read through the same
 * key with those two values. Dialogs run as coroutines and check their window pointers again after
 * each wait.
 */
#include "fdv/Conditions.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "fdv/AssessmentForm.h"
#include "fdv/DocumentsTab.h"
#include "fdv/Measures.h"
#include "fdv/core/Conditions.h"
#include "fdv/core/FdvProcedureIds.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/PrinterDialogs.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "property/core/DocumentFiles.h"
#include "shell/Globals.h"
#include "ui/BrowseWindow.h"
#include "ui/Choose.h"
#include "ui/FormWindow.h"
#include "ui/NamedPictures.h"
#include "ui/TypedValue.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace eira::fdv {

namespace {

using data::Record;

// The ident stamped on a condition when it is assessed or closed. It is read anew at each call, so
// a button pressed later writes the ident of that moment and not of when the form was built.
QString conditionIdent()
{
    return shell::glo().Ident.text();
}

// The tenant of the condition: among the building's tenants when it names a building, else among all.
QCoro::Task<> chooseConditionTenant(QPointer<ui::FormWindow> form)
{
    // A closed window and a form for looking only both end here, before any list opens.
    if (!form || form->readOnly())
        co_return;
    // The shared pointer is held by the coroutine itself, so the context lives through the waits
    // below even if the form goes away meanwhile.
    std::shared_ptr<ui::Context> context = form->contextPointer();
    const QString building = form->record().text(TIS::BYGNING_NR);
    std::optional<Record> tenant;
    if (!building.trimmed().isEmpty()) {
        // The building's list yields a lease, not a tenant, so the tenant is looked up afterwards
        // by the lease's tenant number. With no lease chosen, or no tenant found under the number,
        // `tenant` stays empty and the last check leaves the record as it was.
        const std::optional<Record> lease = co_await chooseLeaseInBuilding(form, building);
        if (!form)
            co_return;
        if (lease)
            tenant = context->data()
                         .file(Tables::Leietakere)
                         .find(L_T::LEIETAKER_KEY, {lease->value(L_A::LEIETAKER_NR)});
    } else {
        // The number already in the form goes along to the full list as its starting record.
        Record prime(context->data().file(Tables::Leietakere).table());
        prime.set(L_T::LEIETAKER_NR, form->record().text(TIS::LEIETAKER_NR));
        const ui::Callee list(lease::ids::SelectLeietakere);
        tenant = co_await ui::choose(context, list, prime);
    }
    // The form may have been closed while the list was open; the pointer is then null and must not
    // be followed.
    if (!form || !tenant)
        co_return;
    Record& r = form->record();
    r.set(TIS::LEIETAKER_NR, tenant->text(L_T::LEIETAKER_NR));
    // The tenant's leader is only a suggestion for who reported the condition: it fills an empty
    // name, and a name already entered stays. A tenant without a leader changes nothing but the
    // number.
    if (r.text(TIS::TILSTAND_INNMELDT_NAVN).trimmed().isEmpty() &&
        !tenant->text(L_T::ANSV_LEDER).trimmed().isEmpty())
        r.set(TIS::TILSTAND_INNMELDT_NAVN, tenant->text(L_T::ANSV_LEDER));
    form->refreshControls();
}

// "Opprett nytt tiltak": a measure of this year answering the condition, in the measure form.
QCoro::Task<> createConditionMeasure(QPointer<ui::FormWindow> form, QPointer<ui::BrowseWindow> list)
{
    // The same test enables the button: a measure points back to its condition by year and number,
    // so the condition has to be stored first.
    if (!form || !form->storedRecord())
        co_return;
    std::shared_ptr<ui::Context> context = form->contextPointer();
    const Record condition = form->record();
    Record measure(context->data().file(Tables::Tiltak).table());
    // The measure has two years: its own and that of the condition. For condition 7 of 2021,
    // answered in 2024, AAR becomes 2024, AAR_TILSTAND 2021 and NUMMER_TILSTAND 7. The list's own
    // new row chooses its year differently, see conditionMeasuresList.
    measure.set(TIT::AAR, QString::number(QDate::currentDate().year()));
    measure.set(TIT::AAR_TILSTAND, condition.value(TIS::AAR));
    measure.set(TIT::NUMMER_TILSTAND, condition.value(TIS::NUMMER));
    const ui::Callee measureForm(FormTiltak);
    const quint8 answer = co_await ui::callWith(context, measureForm, ui::Insert, measure);
    if (!form)
        co_return;
    // Only a completed insert is announced, while the refreshing below follows whatever the
    // answer.
    if (answer == ui::Completed)
        platform::messages().ask(QStringLiteral("Nytt tiltak er opprettet"), {},
                                 platform::MessageIcon::Information);
    // Reading the list again also brings the total under it up to date, through the list's
    // refreshed signal. The list has its own guarded pointer, as it can be null independently of
    // the check on the form.
    if (list)
        list->refresh();
    form->refreshControls();
}

// Adds the part of the form that stands outside the tabs, which is why no page is passed here.
// Year and number are read-only because measures and documents find the condition by them: typing
// another value would part it from both.
void buildConditionHeading(ui::FormWindow& form)
{
    const FormFields& f = conditionFormFields();
    QLineEdit* year = form.addEntry(QStringLiteral("År:"), TIS::AAR);
    year->setReadOnly(true);
    QLineEdit* number = form.addEntryBeside(year, QStringLiteral("Nummer:"), TIS::NUMMER,
                                            {.picture = QStringLiteral("@n_9B")});
    number->setReadOnly(true);
    QLineEdit* logYear = form.addEntryBeside(number, QStringLiteral("Log:"), TIS::LOG_AAR);
    form.addEntryBeside(logYear, {}, TIS::LOG_NR, {.picture = QStringLiteral("@n_9B")});
    // Shows the event text of the log entry that the two fields name. Log number 0 means no entry,
    // so nothing is searched for; an entry that is not found also gives an empty text.
    form.addShown(logYear, [](ui::FormWindow& w) {
        const Record& r = w.record();
        if (r.number(TIS::LOG_NR) == 0)
            return QString();
        const std::optional<Record> log =
            w.context()
                .data()
                .file(Tables::Log)
                .find(LOG::LOG_KEY1, {r.value(TIS::LOG_AAR), r.value(TIS::LOG_NR)});
        return log ? log->text(LOG::HENDELSE) : QString();
    });
    form.addEntry(QStringLiteral("Kort beskrivelse:"), TIS::KORT_BESKRIVELSE);
    addLocation(form, f, nullptr);
    // The returned task is not awaited. A QCoro task starts at once and runs on after its handle
    // is dropped, so the button's handler returns while the list is still open.
    addTenant(form, TIS::LEIETAKER_NR, QStringLiteral("Tabell over leietakere i bygget"),
              [](QPointer<ui::FormWindow> w) { chooseConditionTenant(w); });
}

// Adds the page for place, accounts, description, order, responsibility and reporting. The short
// description stands both here and in the heading, two entries on the same field of the record.
void buildConditionTab(ui::FormWindow& form, QWidget* page)
{
    const FormFields& f = conditionFormFields();
    form.addEntry(QStringLiteral("Sted (om ikke rom er angitt):"), TIS::STED, {.page = page});
    addAccounts(form, f, page);
    form.addEntry(QStringLiteral("Kort beskrivelse:"), TIS::KORT_BESKRIVELSE, {.page = page});
    QPlainTextEdit* description =
        form.addMemo(QStringLiteral("Beskrivelse tilstand:"), TIS::BESKRIVELSE_TILSTAND, page);
    // Caps the memo at five text lines in its own font: with a line spacing of 16 pixels, that is
    // 80 pixels. The entries below keep their room on the page this way.
    description->setMaximumHeight(description->fontMetrics().lineSpacing() * 5);
    form.addEntry(QStringLiteral("Referanse til lov/forskrift:"), TIS::LOV_FORSKRIFT, {.page = page});
    addOrder(form, f, page);
    addResponsibility(form, TIS::FORSLAG_ANSVAR, page);
    form.addEntry(QStringLiteral("Kostnadsoverslag:"), TIS::OVERSLAG_KOSTNADER,
                  {.picture = ui::pictures::amount, .page = page});

    QLineEdit* reporter =
        form.addEntry(QStringLiteral("Tilstand innmeldt av:"), TIS::TILSTAND_INNMELDT_NAVN, {.page = page});
    // The name typed so far is passed to the contact list, and the chosen contact's name comes
    // back into the same field. Choosing a contact also dates the report today, replacing a date
    // already entered.
    form.addPick(reporter, {.list = ids::BrowForbindelser,
                            .table = Tables::Forbindelser,
                            .tip = QStringLiteral("Velg forbindelse"),
                            .prime = {{TIS::TILSTAND_INNMELDT_NAVN, FRB::NAVN}},
                            .take = {{TIS::TILSTAND_INNMELDT_NAVN, FRB::NAVN}},
                            .takeWith = [](Record& own, const Record&) {
                                own.set(TIS::TILSTAND_INNMELDT_DATO, platform::todayDayNumber());
                            }});
    QLineEdit* reported = form.addEntryBeside(reporter, QStringLiteral("Dato:"), TIS::TILSTAND_INNMELDT_DATO,
                                              {.picture = ui::pictures::date});
    // A typed report date moves the assessment deadline; one chosen from the calendar does not.
    form.afterTyping(reported, [](ui::FormWindow& self) {
        // The deadline is computed from the report date and written without looking at the old
        // one, so a deadline entered by hand is replaced as well. The refresh is needed to show
        // it, since it is set in the record and not in its entry.
        Record& r = self.record();
        r.set(TIS::VURDERES_FRIST, assessmentDeadline(qint32(r.number(TIS::TILSTAND_INNMELDT_DATO))));
        self.refreshControls();
    });
    addCalendar(form, reported, TIS::TILSTAND_INNMELDT_DATO);
    QLineEdit* assessor =
        addStaffEntry(form, QStringLiteral("Vurderes av Ident:"), TIS::VURDERES_AV_IDENT, page);
    addSetter(form, assessor, QStringLiteral("Sett vurderes av ident til pålogget ident"),
              QStringLiteral("Check"), [](Record& r) { r.set(TIS::VURDERES_AV_IDENT, conditionIdent()); });
    QLineEdit* deadline = form.addEntry(QStringLiteral("Vurderes innen:"), TIS::VURDERES_FRIST,
                                        {.picture = ui::pictures::date, .page = page});
    addCalendar(form, deadline, TIS::VURDERES_FRIST);
}

// Adds the page for risk grades and their assessment. The button beside the assessed date sets
// date and ident together, so that the two tell of the same assessment; typing in either entry
// changes that one alone.
void buildConditionRiskTab(ui::FormWindow& form, QWidget* page)
{
    const FormFields& f = conditionFormFields();
    addRiskGroups(form, f, page, QStringLiteral("Bygningsmessig tilstand (NS3424)"));
    QPlainTextEdit* assessment =
        form.addMemo(QStringLiteral("Vurdering av tiltak:"), TIS::VURDERING_TILTAK, page);
    assessment->setMaximumHeight(assessment->fontMetrics().lineSpacing() * 5);
    addStandardText(form, assessment, TIS::VURDERING_TILTAK, QStringLiteral("Tilstand01"),
                    QStringLiteral("Standard- tekst"));
    QLineEdit* priority = form.addEntry(QStringLiteral("Prioritet:"), TIS::PRIORITET, {.page = page});
    // The priority is for display: it takes no typing, and without focus the Tab key passes it by.
    // A new condition gets its first value from insertDefaults in FormTilstand.
    priority->setReadOnly(true);
    priority->setFocusPolicy(Qt::NoFocus);
    form.addEntry(QStringLiteral("Foreslås utførtført år:"), TIS::FORESLAG_AAR,
                  {.picture = QStringLiteral("@n04B"), .page = page});
    QLineEdit* assessed = form.addEntry(QStringLiteral("Vurdert dato:"), TIS::TILTAK_VURDERT_DATO,
                                        {.picture = ui::pictures::date, .page = page});
    addSetter(form, assessed, QStringLiteral("Sett vurdert dato til dagens dato og ident til pålogget ident"),
              QStringLiteral("Check"), [](Record& r) {
                  r.set(TIS::TILTAK_VURDERT_DATO, platform::todayDayNumber());
                  r.set(TIS::TILTAK_VURDERT_AV_IDENT, conditionIdent());
              });
    addStaffEntry(form, QStringLiteral("Ident:"), TIS::TILTAK_VURDERT_AV_IDENT, page);
}

void buildConditionCostTab(ui::FormWindow& form, QWidget* page)
{
    const FormFields& f = conditionFormFields();
    addCostGroups(form, f, page);
    addOffer(form, f, page);
    // The tip is left empty here because it names the printer, which can change while the form is
    // open; the handler below sets it at each refresh.
    QPushButton* offer = addReportButton(form, page, f, QStringLiteral("Tilbud"), DAT::RAPPORT_TILBUD, {});
    offer->setObjectName(QStringLiteral("tilbud"));
    addButtonRow(form, page, {offer});
    QPointer<ui::FormWindow> self(&form);
    QObject::connect(&form, &ui::FormWindow::refreshed, offer, [offer] {
        offer->setToolTip(QStringLiteral("Skriver tilbud til ") + platform::currentPrinter());
    });
}

// Describes the list of the condition's measures, which are edited in the measure form. The spec
// outlives this call inside the list, so its row handler holds a guarded pointer to the form and
// not a reference.
ui::BrowseSpec conditionMeasuresList(QPointer<ui::FormWindow> form)
{
    ui::BrowseSpec desc;
    desc.table = Tables::Tiltak;
    desc.orders = {{QString(), TIT::TILTAK_KEY7}};
    desc.filterEntry = false;
    desc.form = FormTiltak;
    desc.deleteText = QStringLiteral("&Slett");
    desc.columns = {
        ui::shown(TIT::AAR, QStringLiteral("År"), QStringLiteral("@s4")),
        ui::shown(TIT::NUMMER, QStringLiteral("Nummer"), ui::pictures::number),
        ui::shown(TIT::KORT_BESKRIVELSE, QStringLiteral("Kort beskrivelse"), QStringLiteral("@s50")),
        ui::shown(TIT::OVERSLAG_KOSTNADER, QStringLiteral("Kostnad"), QStringLiteral("@n10B")),
        ui::shown(TIT::TILBUD_DATO, QStringLiteral("Tilbud"), ui::pictures::date),
        ui::shown(TIT::TILTAK_BESTILT_DATO, QStringLiteral("Bestilt"), ui::pictures::date),
        ui::shown(TIT::UTFORT_DATO, QStringLiteral("Utført"), ui::pictures::date)};
    desc.primeRow = [form](Record& measure) {
        if (!form)
            return;
        const Record& condition = form->record();
        // Clearing has to come first, or it would wipe the year and the link set below.
        measure.clear();
        // A new row takes the year proposed for the work, or else the condition's own year. For a
        // condition of 2021 with 2024 proposed the measure gets 2024; with the proposal blank it
        // gets 2021.
        const QString proposed = condition.text(TIS::FORESLAG_AAR).trimmed();
        measure.set(TIT::AAR, proposed.isEmpty() ? condition.text(TIS::AAR) : proposed);
        measure.set(TIT::AAR_TILSTAND, condition.value(TIS::AAR));
        measure.set(TIT::NUMMER_TILSTAND, condition.value(TIS::NUMMER));
    };
    return desc;
}

// -1 when they cannot be counted (told): not known to be none.
qint64 conditionMeasureCount(ui::FormWindow& form)
{
    // Counts through the key the list is ordered by, with the condition's year and number, so the
    // count covers the same measures as the list.
    const Record& r = form.record();
    const auto n = form.context()
                       .data()
                       .file(Tables::Tiltak)
                       .count(TIT::TILTAK_KEY7, {r.value(TIS::AAR), r.value(TIS::NUMMER)});
    return n ? *n : -1;
}

// Adds the page with the button for a new measure, the list of measures with their total, and the
// condition's own follow-up dates. List and total have to exist before the handlers that capture
// them are connected.
void buildConditionMeasuresTab(ui::FormWindow& form, QWidget* page)
{
    QPointer<ui::FormWindow> self(&form);
    auto* create = new QPushButton(QStringLiteral("Opprett nytt tiltak"), page);
    create->setObjectName(QStringLiteral("opprettTiltak"));
    addButtonRow(form, page, {create});
    form.enableWhile(create, [](ui::FormWindow& w) { return w.storedRecord() != nullptr; });
    QPlainTextEdit* proposal = form.addMemo(QStringLiteral("Forslag tiltak:"), TIS::FORSLAG_TILTAK, page);
    proposal->setMaximumHeight(proposal->fontMetrics().lineSpacing() * 4);
    form.addRow(new QLabel(QStringLiteral("Registrerte tiltak:"), page), page);
    ui::BrowseWindow* list = form.addChildList(page, conditionMeasuresList(self), [](const Record& r) {
        return QVariantList{r.value(TIS::AAR), r.value(TIS::NUMMER)};
    });
    list->setObjectName(QStringLiteral("tiltak"));
    auto* total = new QLabel(page);
    total->setObjectName(QStringLiteral("sumOverslag"));
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form.addRow(QStringLiteral("Sum overslag kostnader:"), total, page);
    QPointer<ui::BrowseWindow> measures(list);
    // Adds up the estimated costs of the measures in the data layer, not from the rows shown, so
    // the total does not depend on how far the list has been read. The record is read at each
    // call, so the total follows the form's current condition.
    const auto sum = [self, total] {
        if (!self)
            return;
        const Record& r = self->record();
        data::RowSet ofCondition;
        ofCondition.key = TIT::TILTAK_KEY7;
        ofCondition.range = {r.value(TIS::AAR), r.value(TIS::NUMMER)};
        const auto sums =
            self->context().data().file(Tables::Tiltak).sums(ofCondition, {{TIT::OVERSLAG_KOSTNADER}});
        if (!sums)
            return; // told: the total shown stays
        // No sum at all, as when the condition has no measures, counts as 0.
        const QString text = !sums->empty() ? (*sums)[0].exact.toText() : QStringLiteral("0");
        total->setText(ui::Picture(ui::pictures::amountTotal).format(text.toLongLong()).trimmed());
    };
    QObject::connect(list, &ui::BrowseWindow::refreshed, &form, sum);
    // The list gives the total afresh whenever it is read again; the form only the first time it shows.
    QObject::connect(&form, &ui::FormWindow::refreshed, total, [total, sum] {
        // The label starts empty, so the first refresh computes the total. A sum that fails writes
        // nothing, and the next refresh tries again.
        if (total->text().isEmpty())
            sum();
    });
    QObject::connect(create, &QPushButton::clicked, &form,
                     [self, measures] { createConditionMeasure(self, measures); });

    QLineEdit* ordered = form.addEntry(QStringLiteral("Bestilt dato:"), TIS::TILTAK_BESTILT_DATO,
                                       {.picture = ui::pictures::date, .page = page});
    QLineEdit* done = form.addEntry(QStringLiteral("Utført dato:"), TIS::UTFORT_DATO,
                                    {.picture = ui::pictures::date, .page = page});
    QAbstractButton* doneNow =
        addSetter(form, done, QStringLiteral("Angi(r) om tilstanden er utført"), QStringLiteral("Check"),
                  [](Record& r) { r.set(TIS::UTFORT_DATO, platform::todayDayNumber()); });
    QLineEdit* closed = form.addEntry(QStringLiteral("Avsluttet dato:"), TIS::AVSLUTTET_DATO,
                                      {.picture = ui::pictures::date, .page = page});
    // Closing is more than the closing date: the done date becomes today too, replacing one
    // already there, and the ident is stored with them. With a done date of 3 March and closing on
    // 10 March, both dates read 10 March.
    QAbstractButton* closeNow =
        addSetter(form, closed, QStringLiteral("Sett til dagens dato og aktuell Ident"),
                  QStringLiteral("Check"), [](Record& r) {
                      const qint32 today = platform::todayDayNumber();
                      r.set(TIS::UTFORT_DATO, today);
                      r.set(TIS::AVSLUTTET_DATO, today);
                      r.set(TIS::AVSLUTTET_IDENT, conditionIdent());
                  });
    // Filled in by addStaffEntry, so that the lookup button beside the ident can be disabled along
    // with its entry in the loop below.
    QToolButton* closerLookup = nullptr;
    QLineEdit* closer =
        addStaffEntry(form, QStringLiteral("Ident:"), TIS::AVSLUTTET_IDENT, page, &closerLookup);
    // The measures follow the condition up once there are any: its own dates are theirs then.
    // Counted once a refresh, before the controls ask.
    auto measureCount = std::make_shared<qint64>(0);
    addRefreshStep(form, [measureCount](ui::FormWindow& w) { *measureCount = conditionMeasureCount(w); });
    // Only a count of exactly 0 opens the controls. A failed count gives -1 and keeps them
    // disabled, just as existing measures do.
    const auto noMeasures = [measureCount](ui::FormWindow&) { return *measureCount == 0; };
    // The list's type is spelled out because the controls are of different widget classes, from
    // which no common element type can be deduced.
    for (QWidget* w :
         std::initializer_list<QWidget*>{ordered, done, doneNow, closed, closeNow, closer, closerLookup})
        form.enableWhile(w, noMeasures);
}

// Puts the form together. The helpers for shared parts are given the same set of condition fields
// throughout, so they work on this table's columns.
void buildConditionForm(ui::FormWindow& form)
{
    const FormFields& f = conditionFormFields();
    keepAssessed(form, f);
    buildConditionHeading(form);
    QWidget* condition = form.addPage(QStringLiteral("Tilstand"));
    buildConditionTab(form, condition);
    QWidget* risk = form.addPage(QStringLiteral("Risikovurdering"));
    buildConditionRiskTab(form, risk);
    QWidget* costs = form.addPage(QStringLiteral("Årskostnader"));
    buildConditionCostTab(form, costs);
    QWidget* measures = form.addPage(QStringLiteral("Tiltak"));
    buildConditionMeasuresTab(form, measures);
    QWidget* documents = form.addPage(QStringLiteral("Dokumenter"));
    // The condition's year and number are the first two components of the document key, in that
    // order; the documents tab uses them both to find documents and to fill in new ones.
    addDocumentsTab(form, documents,
                    {DOK::DOKUMENT_KEY8,
                     [](const Record& r) {
                         return QVariantList{r.value(TIS::AAR), r.value(TIS::NUMMER)};
                     }},
                    {.folderTip = QStringLiteral("Windows utforsker"),
                     .dropNote = QStringLiteral("Dra og slipp dokumentfiler fra Window utforsker"),
                     .kinds = property::DocumentKinds::Office});
    // Both pages hold rows linked by the condition's year and number, so they wait until the
    // condition is stored.
    form.enableAfterFirstSave(measures);
    form.enableAfterFirstSave(documents);

    QPushButton* confirm = addReportButton(
        form, nullptr, f, QStringLiteral("Bekreftelse tilstand"), DAT::RAPPORT_TILSTAND,
        QStringLiteral("Lagre posten og skriv ut bekreftelse på tilstand"), [](ui::FormWindow& w) {
            // The question comes only when no assessed date is set, since the second half of the
            // test is not reached otherwise. Answer 1 is "Ja" and stamps date and ident; "Nei"
            // leaves both alone. The handler returns true in either case, so the answer decides
            // the stamp and nothing else.
            Record& r = w.record();
            if (r.number(TIS::TILTAK_VURDERT_DATO) == 0 &&
                platform::messages().ask(QStringLiteral("Skal vurdert dato settes til dagens dato?"),
                                         QStringLiteral("Vurdert dato?"), platform::MessageIcon::Exclamation,
                                         QStringLiteral("Ja|Nei"), 1) == 1) {
                r.set(TIS::TILTAK_VURDERT_DATO, platform::todayDayNumber());
                r.set(TIS::TILTAK_VURDERT_AV_IDENT, conditionIdent());
            }
            return true;
        });
    confirm->setObjectName(QStringLiteral("bekreftelse"));
    addButtonRow(form, nullptr, {confirm});
    QObject::connect(&form, &ui::FormWindow::refreshed, confirm, [confirm] {
        // From the first refresh on, this text replaces the tip given when the button was made.
        confirm->setToolTip(QStringLiteral("Skriver bekreftelse til ") + platform::currentPrinter());
    });
    form.addRegistration();
}

} // namespace

QCoro::Task<> FormTilstand(std::shared_ptr<ui::Context> context)
{
    ui::FormSpec desc;
    desc.procedure = fdv::ids::FormTilstand;
    desc.title = QStringLiteral("Tilstand");
    desc.table = Tables::Tilstand;
    desc.rightsName = QStringLiteral("Tilstand");
    // Priority 4 is given only where the new record has 0, so a value that came with the record is
    // kept.
    desc.insertDefaults = [](Record& r) {
        if (r.number(TIS::PRIORITET) == 0)
            r.set(TIS::PRIORITET, 4);
    };
    desc.build = buildConditionForm;
    // The form's description is complete at this point and is moved into the window; the coroutine
    // resumes when the window's run has ended.
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

} // namespace eira::fdv
