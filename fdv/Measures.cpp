/*
 * Builds and saves the form of a measure, from its condition and risk to its costs, execution and
 * documents. Helper functions look related records up from the numbers now in the form, so what is
 * shown follows the entries. A MeasureSession shared by the callbacks keeps the opening key, the
 * year last numbered, the opening dates and the questions answered with "Ja". A change of year
 * numbers the measure anew at once, and the write step settles the number again. Validation and
 * the carry-back questions come before the write, which then carries the answers out and gives a
 * new measure its condition's documents.
 */
#include "fdv/Measures.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "fdv/AssessmentForm.h"
#include "fdv/DocumentsTab.h"
#include "fdv/core/FdvProcedureIds.h"
#include "fdv/core/Measures.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/ProgramLauncher.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PathMap.h"
#include "shell/Globals.h"
#include "shell/ShellProcedureIds.h"
#include "ui/Choose.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/Layout.h"
#include "ui/NamedPictures.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <initializer_list>
#include <memory>
#include <vector>

namespace eira::fdv {

namespace {

using data::Record;

// A mark as well as a text: while the short description is exactly this, the heading keeps that
// entry disabled.
const QString kGeneratedMeasure = QStringLiteral("** Generert FDV-tiltak! **");

// Read at each use and not kept, so a stamp gets the ident that is current when it is set.
QString measureIdent()
{
    return shell::glo().Ident.text();
}

// What the measure's form keeps while it is open: the key it opened with, the dates set then, and the
// carry-back questions answered "Ja" for the save under way.
struct MeasureSession {
    // Kept as the record held it, so comparisons with it trim both sides. numberedYear is stored
    // trimmed.
    QString openedYear;
    qint64 openedNumber = 0;
    QString numberedYear; // the year the number the form shows belongs to
    // Taken when the form is built, so that the questions at saving can compare the record with
    // how it was opened.
    CarryOpening opening;
    // Filled anew by askCarryBack() for each save and carried out by writeCarryBack() in the write
    // step.
    std::vector<CarryQuestion> carry;
};

// Number 0 means that the measure has no condition, and no lookup is made. A number that is not in
// the table gives an empty result too, so callers treat both cases alike.
std::optional<Record> measureCondition(ui::FormWindow& form)
{
    const Record& r = form.record();
    if (r.number(TIT::NUMMER_TILSTAND) == 0)
        return std::nullopt;
    return form.context()
        .data()
        .file(Tables::Tilstand)
        .find(TIS::TILSTAND_KEY1, {r.value(TIT::AAR_TILSTAND), r.value(TIT::NUMMER_TILSTAND)});
}

// A log entry is found by year and number together, but the number alone tells whether there is a
// link: a year with number 0 counts as none.
std::optional<Record> measureLog(ui::FormWindow& form)
{
    const Record& r = form.record();
    if (r.number(TIT::LOG_NR) == 0)
        return std::nullopt;
    return form.context()
        .data()
        .file(Tables::Log)
        .find(LOG::LOG_KEY1, {r.value(TIT::LOG_AAR), r.value(TIT::LOG_NR)});
}

// Orders are keyed by their number alone, so no year is needed here.
std::optional<Record> measureOrder(ui::FormWindow& form)
{
    const qint64 nr = form.record().number(TIT::PAALEGG_NR);
    if (nr == 0)
        return std::nullopt;
    return form.context().data().file(Tables::Paalegg).find(P_L::PAALEGG_KEY1, {nr});
}

// The project number is a text, so blank and not zero stands for no project.
std::optional<Record> measureProject(ui::FormWindow& form)
{
    const QString nr = form.record().text(TIT::OPPDRAG_NR);
    if (nr.trimmed().isEmpty())
        return std::nullopt;
    return form.context().data().file(Tables::Prosjekt).find(PRO::PROSJEKT_KEY, {nr});
}

// The assignment is reached through the measure's project: a number no project has names no assignment.
std::optional<Record> measureAssignment(ui::FormWindow& form)
{
    const std::optional<Record> project = measureProject(form);
    if (!project)
        return std::nullopt;
    return form.context()
        .data()
        .file(Tables::Oppdrag)
        .find(OPP::OPPDRAG_KEY1, {project->value(PRO::OPPDRAG_NR)});
}

// Asks the carry-back questions of the save about to be made; the answers "Ja" are carried out with it.
bool askCarryBack(ui::FormWindow& form, MeasureSession& session)
{
    // Answers from an earlier attempt at saving must not be carried out with this one.
    session.carry.clear();
    CarryContext c;
    c.deleting = form.request() == ui::Delete;
    c.hasCondition = measureCondition(form).has_value();
    c.hasLog = measureLog(form).has_value();
    // The two dates are filled in only when the order was found, and hasOrder is set along with
    // them.
    if (const std::optional<Record> order = measureOrder(form)) {
        c.hasOrder = true;
        c.orderDeadline = qint32(order->number(P_L::FRIST_DATO));
        c.orderRemedied = qint32(order->number(P_L::UTBEDRET_DATO));
    }
    const ui::FormEnvironment& env = ui::formEnvironment();
    c.conditionRights = env.rights(QStringLiteral("Tilstand"));
    c.logRights = env.rights(QStringLiteral("Log"));
    c.orderRights = env.rights(QStringLiteral("Paalegg"));
    // ask() counts the buttons from 1, so 1 is "Ja". Questions answered otherwise are left out of
    // the list.
    for (const CarryQuestion& q : carryBackQuestions(form.record(), session.opening, c))
        if (platform::messages().ask(q.question, q.title, platform::MessageIcon::Exclamation,
                                     QStringLiteral("Ja|Nei"), 1) == 1)
            session.carry.push_back(q);
    // A "Nei" leaves out one carry-back but does not hold up the save.
    return true;
}

// The number the measure has in its year: its own in the year it is stored in, the next free one in another
// (its old one back in the year it opened in, while nobody has taken it). Worked out as the year is
// accepted, so that the form shows it; drawn again in the save's transaction, as another station may have
// taken it meanwhile.
bool renumberMeasure(ui::FormWindow& form, const MeasureSession& session)
{
    // Changes the record in the form, not the table. False means that no number could be had, and
    // the caller has to stop.
    Record& r = form.record();
    // Without a stored record the key that the form opened with takes its place as the point of
    // comparison.
    const Record* stored = form.storedRecord();
    const QString storedYear = stored ? stored->text(TIT::AAR) : session.openedYear;
    const qint64 storedNumber = stored ? stored->number(TIT::NUMMER) : session.openedNumber;
    const QString year = r.text(TIT::AAR);
    // With the year unchanged the stored number is put back, which also undoes a number given in
    // between. Stored as 2023/14, moved to 2024 and shown there as 7, the measure is 14 again once
    // the year is back at 2023.
    if (year.trimmed() == storedYear.trimmed()) {
        r.set(TIT::NUMMER, storedNumber);
        return true;
    }
    data::FileManager& file = form.context().data().file(Tables::Tiltak);
    // The opening key can differ from the stored one when the form has saved and stayed open.
    // Opened as 2023/14, stored since as 2024/7 and now set back to 2023, the measure gets 14 if
    // that is free and otherwise the next number. An opening number of 0 is no number to return
    // to.
    qint64 number = 0;
    // Back in the year it opened in, it takes its old number again while nobody has taken it.
    if (year.trimmed() == session.openedYear.trimmed() && session.openedNumber != 0 &&
        !file.find(TIT::TILTAK_KEY1, {year, session.openedNumber}))
        number = session.openedNumber;
    else if (const std::optional<qint64> next = measureNumberFor(file, year, storedYear, storedNumber))
        number = *next;
    else
        return false; // told: the save waits
    r.set(TIT::NUMMER, number);
    shell::glo().Aar2 = year;
    return true;
}

// A year accepted (typed, or taken with a budget account of another year): the measure is numbered in it at
// once, and the measure list follows it there.
void numberInYear(ui::FormWindow& form, MeasureSession& session)
{
    // Runs at each refresh as well as after typing, so most calls must end at the test below. A
    // new measure has no stored record and gets its number in the write step instead.
    const QString year = form.record().text(TIT::AAR).trimmed();
    if (form.readOnly() || !form.storedRecord() || year == session.numberedYear)
        return;
    // Noted before the attempt and not after it. If no number could be had, the next refresh does
    // not try and tell again, and the refresh at the end of this function comes back without
    // numbering twice.
    session.numberedYear = year;
    if (!renumberMeasure(form, session))
        return; // told
    // Set here as well, because renumberMeasure() returns before it reaches Aar2 when the year is
    // back at the stored one.
    shell::glo().Aar2 = year;
    form.refreshControls();
}

// The form is passed as a QPointer by value, because it may be closed while the lease list is
// open. That is why it is tested again after the wait.
QCoro::Task<> chooseMeasureTenant(QPointer<ui::FormWindow> form)
{
    if (!form || form->readOnly())
        co_return;
    // Holding the shared pointer keeps the context alive across the wait, whatever becomes of the
    // form.
    std::shared_ptr<ui::Context> context = form->contextPointer();
    const QString building = form->record().text(TIT::BYGNING_NR);
    const std::optional<Record> lease = co_await chooseLeaseInBuilding(form, building);
    if (!form || !lease)
        co_return;
    Record& r = form->record();
    r.set(TIT::LEIETAKER_NR, lease->value(L_A::LEIETAKER_NR));
    const std::optional<Record> tenant =
        context->data().file(Tables::Leietakere).find(L_T::LEIETAKER_KEY, {lease->value(L_A::LEIETAKER_NR)});
    // The tenant's name is put in as the reporter only while that field is blank. A name already
    // there stays, even when another tenant is chosen.
    if (tenant && r.text(TIT::TILSTAND_INNMELDT_NAVN).trimmed().isEmpty() &&
        !tenant->text(L_T::NAVN).trimmed().isEmpty())
        r.set(TIT::TILSTAND_INNMELDT_NAVN, tenant->text(L_T::NAVN));
    form->refreshControls();
}

// "Prosjekt: … er avsluttet!": a finished assignment marks the measure done on "Ja".
void askAssignmentFinished(ui::FormWindow& form)
{
    // Called once after the form has opened and again after an assignment was picked.
    if (form.readOnly())
        return;
    const std::optional<Record> assignment = measureAssignment(form);
    if (!assignment)
        return;
    Record& r = form.record();
    const qint32 finished = qint32(assignment->number(OPP::FERDIG_DATO));
    // The core function gets the assignment's finishing date and the measure's own date of
    // completion. If it returns no question, nothing is asked or changed.
    const std::optional<QString> question =
        finishedAssignmentQuestion(r.text(TIT::OPPDRAG_NR), finished, qint32(r.number(TIT::UTFORT_DATO)));
    if (!question || platform::messages().ask(*question, {}, platform::MessageIcon::Exclamation,
                                              QStringLiteral("Ja|Nei"), 1) != 1)
        return;
    // Both dates become the day the assignment was finished, not today. The ident is that of the
    // user who answers.
    r.set(TIT::UTFORT_DATO, finished);
    r.set(TIT::KONTROLLERT_DATO, finished);
    r.set(TIT::KONTROLLERT_IDENT, measureIdent());
    form.refreshControls();
}

// Starts the project-accounting program in its own folder with the ident and the assignment.
void startProjectAccounting(ui::FormWindow& form)
{
    const QString stored =
        Record::clipText(data::DataLayer::currentDataset().text(DAT::PROGRAMFILE_PROSJEKTREGNSKAP));
    // If no folder comes out of the stored path, there is nothing to start and the function ends
    // without a message.
    const QString directory = platform::directoryOfPath(stored);
    if (directory.isEmpty())
        return;
    const platform::PathMap& paths = platform::PathMap::workstation();
    // The program and its folder are both translated to this workstation's paths. The arguments
    // are the ident and then, for assignment 1204, "OPPDRAG=1204". The message below names the
    // path as it is stored, not as translated.
    const platform::LaunchRequest request{
        paths.toLocal(stored),
        {Record::clipText(measureIdent()),
         QStringLiteral("OPPDRAG=") + Record::clipText(form.record().text(TIT::OPPDRAG_NR))},
        paths.toLocal(directory)};
    if (!platform::launcher().start(request))
        platform::messages().ask(QStringLiteral("Kan ikke starte prosjektregnskapet: ") + stored);
}

// Serves both the condition picker and the defaults of a new measure. What the copy refuses is
// told in a single message with one line for each refusal.
void copyChosenCondition(Record& measure, const Record& condition)
{
    const QStringList refused = copyConditionIntoMeasure(condition, measure);
    if (!refused.isEmpty())
        platform::messages().ask(refused.join(QLatin1Char('\n')));
}

void buildMeasureHeading(ui::FormWindow& form)
{
    const FormFields& f = measureFormFields();
    QLineEdit* year = form.addEntry(QStringLiteral("År:"), TIT::AAR);
    // The same condition as in numberInYear(): the year can be changed once the measure is stored,
    // since before that no number is worked out for a new year.
    form.enableWhile(year, [](ui::FormWindow& w) { return w.storedRecord() != nullptr; });
    QLineEdit* number = form.addEntryBeside(year, QStringLiteral("Nummer:"), TIT::NUMMER,
                                            {.picture = QStringLiteral("@n_9B")});
    // The number comes from renumberMeasure() and is not typed, as it has to be free within the
    // year.
    number->setReadOnly(true);
    QLineEdit* logYear = form.addEntryBeside(number, QStringLiteral("Log:"), TIT::LOG_AAR);
    form.addEntryBeside(logYear, {}, TIT::LOG_NR, {.picture = QStringLiteral("@n_9B")});
    QLineEdit* brief = form.addEntry(QStringLiteral("Kort beskrivelse:"), TIT::KORT_BESKRIVELSE);
    form.enableWhile(
        brief, [](ui::FormWindow& w) { return w.record().text(TIT::KORT_BESKRIVELSE) != kGeneratedMeasure; });
    addLocation(form, f, nullptr);
    // The task is started and not awaited, so the handler returns at once while the choice goes on
    // by itself.
    addTenant(form, TIT::LEIETAKER_NR, QStringLiteral("Tabell over leietakere"),
              [](QPointer<ui::FormWindow> w) { chooseMeasureTenant(w); });
}

void buildMeasureConditionTab(ui::FormWindow& form, QWidget* page)
{
    const FormFields& f = measureFormFields();
    QLineEdit* conditionYear =
        form.addEntry(QStringLiteral("Tilstand år:"), TIT::AAR_TILSTAND, {.page = page});
    QLineEdit* conditionNumber =
        form.addEntryBeside(conditionYear, QStringLiteral("Nummer tilstand:"), TIT::NUMMER_TILSTAND,
                            {.picture = QStringLiteral("@n_9B")});
    // take brings back the key of the condition, and takeWith hands the whole chosen row to
    // copyChosenCondition(). Picking a condition therefore fills in other fields of the measure
    // too, not just the link.
    form.addPick(conditionNumber,
                 {.list = ids::BrowTilstand,
                  .table = Tables::Tilstand,
                  .tip = QStringLiteral("Tabell tilstander"),
                  .prime = {{TIT::AAR_TILSTAND, TIS::AAR}, {TIT::NUMMER_TILSTAND, TIS::NUMMER}},
                  .take = {{TIT::AAR_TILSTAND, TIS::AAR}, {TIT::NUMMER_TILSTAND, TIS::NUMMER}},
                  .takeWith = copyChosenCondition});
    // This row and the next look the condition up when they are shown and stay empty without one.
    form.addShownRow(
        QStringLiteral("Tilstand:"),
        [](ui::FormWindow& w) {
            const std::optional<Record> c = measureCondition(w);
            return c ? c->text(TIS::KORT_BESKRIVELSE) : QString();
        },
        page);
    form.addShownRow(
        QStringLiteral("Overslag i Tilstand:"),
        [](ui::FormWindow& w) {
            const std::optional<Record> c = measureCondition(w);
            return c ? ui::Picture(ui::pictures::amount).format(c->value(TIS::OVERSLAG_KOSTNADER)).trimmed()
                     : QString();
        },
        page);
    addAccounts(form, f, page);
    // The account may stay blank, which .blank below recognises. One that is typed is checked
    // against the budget accounts by year and account together.
    QLineEdit* account = form.addEntry(QStringLiteral("Konto:"), TIT::KONTO, {.page = page});
    // A budget account of another year moves the measure to that year, and numbers it there.
    form.addPick(account, {.list = ids::BrowBudsjett,
                           .table = Tables::Budsjett_aar,
                           .tip = QStringLiteral("Tabell budsjettkonti"),
                           .prime = {{TIT::AAR, BUA::AAR}, {TIT::KONTO, BUA::KONTO}},
                           .take = {{TIT::AAR, BUA::AAR}, {TIT::KONTO, BUA::KONTO}},
                           .check = BUA::BUDSJETT_AAR_KEY,
                           .blank = [](const Record& r) { return r.text(TIT::KONTO).trimmed().isEmpty(); }});
    // The key is the year and the account, so the text can change with the measure's year although
    // the account stays the same.
    form.addShown(account, [](ui::FormWindow& w) {
        const Record& r = w.record();
        const std::optional<Record> a =
            w.context()
                .data()
                .file(Tables::Budsjett_aar)
                .find(BUA::BUDSJETT_AAR_KEY, {r.value(TIT::AAR), r.value(TIT::KONTO)});
        return a ? a->text(BUA::TEKST) : QString();
    });
    form.addEntry(QStringLiteral("Sted:"), TIT::STED, {.page = page});
    QPlainTextEdit* description =
        form.addMemo(QStringLiteral("Beskrivelse tilstand:"), TIT::BESKRIVELSE_TILSTAND, page);
    // Counted in lines of the widget's own font, so the height follows the font size.
    description->setMaximumHeight(description->fontMetrics().lineSpacing() * 4);
    form.addEntry(QStringLiteral("Referanse til lov/forskrift:"), TIT::LOV_FORSKRIFT, {.page = page});
    addOrder(form, f, page);
    addResponsibility(form, TIT::FORSLAG_ANSVAR, page, true);
    QLineEdit* reporter =
        form.addEntry(QStringLiteral("Tilstand innmeldt av:"), TIT::TILSTAND_INNMELDT_NAVN, {.page = page});
    form.addEntryBeside(reporter, QStringLiteral("Dato:"), TIT::TILSTAND_INNMELDT_DATO,
                        {.picture = ui::pictures::date});
}

void buildMeasureRiskTab(ui::FormWindow& form, QWidget* page)
{
    addRiskGroups(form, measureFormFields(), page, QStringLiteral("Bygningsmessig tilstand (NS3434)"));
    QPlainTextEdit* assessment =
        form.addMemo(QStringLiteral("Vurdering av tiltak:"), TIT::VURDERING_TILTAK, page);
    assessment->setMaximumHeight(assessment->fontMetrics().lineSpacing() * 5);
    QLineEdit* priority = form.addEntry(QStringLiteral("Prioritet:"), TIT::PRIORITET, {.page = page});
    // Not typed and not reached with the keyboard. A measure without a priority gets 4 from the
    // insert defaults in FormTiltak().
    priority->setReadOnly(true);
    priority->setFocusPolicy(Qt::NoFocus);
    form.addEntry(QStringLiteral("Foreslått utført:"), TIT::FORESLAG_AAR,
                  {.picture = QStringLiteral("@n04B"), .page = page});
}

// Asks, after an index of the same type was chosen, whether the estimate follows it.
void recalculateMeasure(ui::FormWindow& form, const Record& before)
{
    // before is the record as it was ahead of the choice, while the form already holds the new
    // index. The old index can therefore be had from the copy alone.
    Record& r = form.record();
    const platform::Decimal oldIndex = before.decimal(TIT::INDEKS), newIndex = r.decimal(TIT::INDEKS);
    // The core function decides from the types, both indexes, the hours and the hourly rate
    // whether to ask. Whether it finds no reason or the user says "Nei", the new index stays in
    // the record and the estimate is left as it was.
    if (form.readOnly() ||
        !asksRecalculation(before.text(TIT::INDEKS_TYPE), r.text(TIT::INDEKS_TYPE), oldIndex, newIndex,
                           r.number(TIT::OVERSLAG_TIMER), r.number(TIT::TIMEPRIS)))
        return;
    if (platform::messages().ask(recalculationQuestion(before.real(TIT::INDEKS), r.real(TIT::INDEKS)),
                                 QStringLiteral("Ny indeks!"), platform::MessageIcon::Exclamation,
                                 QStringLiteral("Ja|Nei"), 1) != 1)
        return;
    const QStringList refused = recalculate(r, measureFields(), oldIndex, newIndex);
    if (!refused.isEmpty())
        platform::messages().ask(refused.join(QLatin1Char('\n')));
}

// Serves both the button that fetches the building's figure and the test that enables it, so the
// two look at the same building. A blank number gives none.
std::optional<Record> measureBuilding(ui::FormWindow& form)
{
    const QString nr = form.record().text(TIT::BYGNING_NR);
    if (nr.trimmed().isEmpty())
        return std::nullopt;
    return form.context().data().file(Tables::Bygning).find(BYG::BYGNING_KEY1, {nr});
}

void buildMeasureCostTab(ui::FormWindow& form, QWidget* page)
{
    const FormFields& f = measureFormFields();
    // A date typed beside the index is taken as typed: the button chooses from the list.
    addCostGroups(form, f, page,
                  {.tip = QStringLiteral("Velg indeks. Valg om at kostnadsoverslag kan rekaluleres."),
                   .typedDateLookedUp = false,
                   .onChosen = recalculateMeasure});
    QPointer<ui::FormWindow> self(&form);
    QAbstractButton* fromBuilding =
        form.addCompute(form.control(TIT::EIERS_FDV_KOSTNADER_M2),
                        {.icon = QStringLiteral("Bygning_avhendet"),
                         .tip = QStringLiteral("Velg verdi fra bygning"),
                         .name = QStringLiteral("fraBygning")},
                        [self](Record& r) {
                            if (const std::optional<Record> b = measureBuilding(*self))
                                r.set(TIT::EIERS_FDV_KOSTNADER_M2, b->value(BYG::EIERS_FDV_KOSTNAD_M2));
                        });
    // The button is off when the building is not found or its figure is 0, so that a cost already
    // entered is not replaced by 0 from here.
    form.enableWhile(fromBuilding, [](ui::FormWindow& w) {
        const std::optional<Record> b = measureBuilding(w);
        return b && b->number(BYG::EIERS_FDV_KOSTNAD_M2) != 0;
    });
    addOffer(form, f, page);
    QPushButton* offer = addReportButton(form, page, f, QStringLiteral("Tilbud"), DAT::RAPPORT_TILBUD, {});
    offer->setObjectName(QStringLiteral("tilbud"));
    addButtonRow(form, page, {offer});
}

void buildMeasureWorkTab(ui::FormWindow& form, QWidget* page)
{
    const FormFields& f = measureFormFields();
    QGroupBox* group = ui::group(QStringLiteral("Vurdering"), ui::form({}), page);
    group->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The group becomes a row of the page and is then itself passed as the page, which puts the
    // entries below inside it.
    form.addRow(group, page);
    QPlainTextEdit* proposal = form.addMemo(QStringLiteral("Forslag tiltak:"), TIT::FORSLAG_TILTAK, group);
    proposal->setMaximumHeight(proposal->fontMetrics().lineSpacing() * 6);
    addStandardText(form, proposal, TIT::FORSLAG_TILTAK, QStringLiteral("Tiltak01"),
                    QStringLiteral("Standard- tekster"));
    QLineEdit* assessed = form.addEntry(QStringLiteral("Tiltak vurdert dato:"), TIT::TILTAK_VURDERT_DATO,
                                        {.picture = ui::pictures::date, .page = group});
    // The button sets the date together with the ident of whoever pressed it. A date that is typed
    // leaves the ident alone.
    addSetter(form, assessed, QStringLiteral("Sett til dagens dato"), QStringLiteral("Check"), [](Record& r) {
        r.set(TIT::TILTAK_VURDERT_DATO, platform::todayDayNumber());
        r.set(TIT::TILTAK_VURDERT_AV_IDENT, measureIdent());
    });
    addStaffEntry(form, QStringLiteral("Tiltak vurdert av:"), TIT::TILTAK_VURDERT_AV_IDENT, group);
    QLineEdit* deadline = form.addEntry(QStringLiteral("Frist for vurdering:"), TIT::VURDERES_FRIST,
                                        {.picture = ui::pictures::date, .page = group});
    addCalendar(form, deadline, TIT::VURDERES_FRIST);
    QPushButton* confirm =
        addReportButton(form, page, f, QStringLiteral("Bekreftelse tilstand/tiltak"), DAT::RAPPORT_TILTAK,
                        QStringLiteral("Skriv ut rapport med bekreftelse av tilstand/tiltak"));
    confirm->setObjectName(QStringLiteral("bekreftelse"));
    addButtonRow(form, page, {confirm});
}

// The project's figures in a row of the page, each value after its own caption.
std::vector<QLabel*> addFigureRow(ui::FormWindow& form, QWidget* page,
                                  std::initializer_list<const char*> captions)
{
    // The returned labels stand in the order of the captions, and the caller reaches them by
    // index. A new caption in the middle would therefore shift the figures after it.
    auto* row = new QWidget(page);
    std::vector<ui::Place> places;
    std::vector<QLabel*> values;
    for (const char* caption : captions) {
        places.push_back(new QLabel(QString::fromUtf8(caption), row));
        auto* value = new QLabel(row);
        // Right alignment and a minimum width of 12 average characters keep the amounts in line
        // and the row steady while the figures change.
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(value->fontMetrics().averageCharWidth() * 12);
        places.push_back(value);
        values.push_back(value);
    }
    places.push_back(ui::stretch());
    ui::layOut(row, ui::row(std::move(places)).bare());
    form.addRow(row, page);
    return values;
}

// Two kinds of automatic filling work here at each refresh, the performer's name and the
// assignment's account. The project figures follow the same refresh but are written to labels and
// not to the record.
void buildMeasureExecutionTab(ui::FormWindow& form, QWidget* page)
{
    const FormFields& f = measureFormFields();
    QPointer<ui::FormWindow> self(&form);
    QLineEdit* ordered = form.addEntry(QStringLiteral("Tiltak bestilt dato:"), TIT::TILTAK_BESTILT_DATO,
                                       {.picture = ui::pictures::date, .page = page});
    addSetter(form, ordered, QStringLiteral("Sett bestilt til dagens dato"), QStringLiteral("Check"),
              [](Record& r) {
                  r.set(TIT::TILTAK_BESTILT_DATO, platform::todayDayNumber());
                  r.set(TIT::TILTAK_BESTILT_IDENT, measureIdent());
              });
    QLineEdit* orderedBy =
        form.addEntry(QStringLiteral("Tiltak bestilt Navn:"), TIT::TILTAK_BESTILT_NAVN, {.page = page});
    form.addPick(orderedBy, {.list = ids::BrowForbindelser,
                             .table = Tables::Forbindelser,
                             .tip = QStringLiteral("Velg forbindelse"),
                             .prime = {{TIT::TILTAK_BESTILT_NAVN, FRB::NAVN}},
                             .take = {{TIT::TILTAK_BESTILT_NAVN, FRB::NAVN}},
                             .check = FRB::FORBINDELSESE_KEY,
                             .blank = [](const Record& r) {
                                 return r.text(TIT::TILTAK_BESTILT_NAVN).trimmed().isEmpty();
                             }});
    // Two pickers serve this one entry. The staff list puts an ident in it and the supplier list a
    // supplier number, and both fill UTFORES_AV_NAVN with the name.
    QLineEdit* performer = form.addEntry(QStringLiteral("Utføres av:"), TIT::UTFORES_AV, {.page = page});
    form.addPick(performer, {.list = shell::ids::BrowMedarbeidere,
                             .table = Tables::Medarbeidere,
                             .tip = QStringLiteral("Velg medarbeider for utførelsen"),
                             .prime = {{TIT::UTFORES_AV, MED::IDENT}},
                             .takeWith = [](Record& own, const Record& staff) {
                                 // The name is put together from two fields of the staff record,
                                 // which a plain copy of fields by take cannot do.
                                 own.set(TIT::UTFORES_AV, staff.text(MED::IDENT));
                                 own.set(TIT::UTFORES_AV_NAVN,
                                         Record::clipText(staff.text(MED::FORNAVN)) + QLatin1Char(' ') +
                                             Record::clipText(staff.text(MED::ETTERNAVN)));
                             }});
    form.addPick(performer, {.list = ids::BrowLeverand,
                             .table = Tables::Lever,
                             .tip = QStringLiteral("Velg leverandør for utførelsen"),
                             .prime = {{TIT::UTFORES_AV, LEV::LEVER_NR}},
                             .take = {{TIT::UTFORES_AV, LEV::LEVER_NR}, {TIT::UTFORES_AV_NAVN, LEV::NAVN}}});
    form.addEntryBeside(performer, {}, TIT::UTFORES_AV_NAVN);
    // A performer who is one of the staff is named as the staff register names him.
    addRefreshStep(form, [](ui::FormWindow& w) {
        // When no staff name is found, as can be expected for a supplier's number, the blank
        // result leaves the name already taken from the supplier in place.
        const QString name = staffName(w.context().data(), w.record().text(TIT::UTFORES_AV));
        if (!name.trimmed().isEmpty())
            w.record().set(TIT::UTFORES_AV_NAVN, name);
    });

    QLineEdit* assignment = form.addEntry(QStringLiteral("Oppdrag nr:"), TIT::OPPDRAG_NR, {.page = page});
    form.addPick(assignment,
                 {.list = ids::BrowProsjekt,
                  .table = Tables::Prosjekt,
                  .tip = QStringLiteral("Tabell oppdraq"),
                  .prime = {{TIT::OPPDRAG_NR, PRO::OPPDRAG_NR}},
                  .take = {{TIT::OPPDRAG_NR, PRO::OPPDRAG_NR}},
                  .takeWith =
                      [self](Record&, const Record&) {
                          // Put off to the next turn of the event loop, so that the pick is done
                          // with the record before the question reads it and perhaps changes it.
                          // The form can be gone by then, so the pointer is tested again inside.
                          if (self)
                              QTimer::singleShot(0, self, [self] {
                                  if (self)
                                      askAssignmentFinished(*self);
                              });
                      },
                  .check = PRO::PROSJEKT_KEY,
                  .blank = [](const Record& r) { return r.text(TIT::OPPDRAG_NR).trimmed().isEmpty(); },
                  // A number typed that no project has is only mended by the choice: the finished
                  // assignment is asked after "..." and at opening, not again for a correction.
                  .takeNotFound =
                      [](Record& own, const Record& chosen) {
                          own.set(TIT::OPPDRAG_NR, chosen.value(PRO::OPPDRAG_NR));
                      }});
    QAbstractButton* accounting = form.addButton(assignment,
                                                 {.icon = QStringLiteral("Program"),
                                                  .tip = QStringLiteral("Start prosjektregnskap"),
                                                  .name = QStringLiteral("prosjektregnskap")},
                                                 [self] {
                                                     if (self)
                                                         startProjectAccounting(*self);
                                                 });
    // Tested at each refresh and not just once, so the button follows the setting: without a
    // program file there is nothing to start.
    QObject::connect(&form, &ui::FormWindow::refreshed, accounting, [accounting] {
        accounting->setEnabled(
            !data::DataLayer::currentDataset().text(DAT::PROGRAMFILE_PROSJEKTREGNSKAP).trimmed().isEmpty());
    });
    form.addShown(assignment,
                  [](ui::FormWindow& w) {
                      // For the place "Storgata 1" and the matter "Nytt tak" this shows "Storgata
                      // 1 - Nytt tak", cut to 50 characters. Without an assignment it clears the
                      // text.
                      const std::optional<Record> a = measureAssignment(w);
                      return a ? (Record::clipText(a->text(OPP::STED)) + QStringLiteral(" - ") +
                                  a->text(OPP::SAK))
                                     .left(50)
                               : QString();
                  })
        ->setObjectName(QStringLiteral("oppdrag"));
    // The assignment's account becomes the measure's while it has none.
    addRefreshStep(form, [](ui::FormWindow& w) {
        Record& r = w.record();
        // This test lets the step run at each refresh without overwriting an account that was
        // typed. It also means that the account first taken stays when another assignment is
        // chosen.
        if (!r.text(TIT::KONTO).trimmed().isEmpty())
            return;
        if (const std::optional<Record> a = measureAssignment(w))
            r.set(TIT::KONTO, a->value(OPP::KONTONR));
    });

    const std::vector<QLabel*> figures =
        addFigureRow(form, page, {"Finansiert", "Budsjett", "Kontrakter", "Forventet"});
    const std::vector<QLabel*> results = addFigureRow(form, page, {"Disponert", " Avvik:", "Fakturert"});
    figures[0]->setObjectName(QStringLiteral("finansiert"));
    results[0]->setObjectName(QStringLiteral("disponert"));
    results[1]->setObjectName(QStringLiteral("avvik"));
    auto* finished = new QLabel(page);
    finished->setObjectName(QStringLiteral("ferdigDato"));
    form.addRow(QStringLiteral("Ferdig dato:"), finished, page);
    QObject::connect(&form, &ui::FormWindow::refreshed, finished, [self, figures, results, finished] {
        const ui::Picture amount(ui::pictures::amount);
        const std::optional<Record> p = measureProject(*self);
        // Without a project an empty record of the table takes its place. All the figures are then
        // written from blank values, and none from an earlier project is left standing.
        const Record project = p ? *p : Record(self->context().data().file(Tables::Prosjekt).table());
        // The committed amount and the deviation are worked out from budget, contract and
        // forecast. The project's remaining figures are shown as they are stored.
        const ProjectFigures sums = projectFigures(
            project.decimal(PRO::BUDSJETT), project.decimal(PRO::KONTRAKT), project.decimal(PRO::FORVENTET));
        // The order must match the captions given to the first addFigureRow(), because the loop
        // pairs them by index.
        const QVariant shown[] = {project.value(PRO::FINANSIERT), project.value(PRO::BUDSJETT),
                                  project.value(PRO::KONTRAKT), project.value(PRO::FORVENTET)};
        for (size_t i = 0; i < 4; ++i)
            figures[i]->setText(amount.format(shown[i]).trimmed());
        results[0]->setText(amount.format(sums.committed.toText().toLongLong()).trimmed());
        results[1]->setText(amount.format(sums.deviation.toText().toLongLong()).trimmed());
        results[2]->setText(amount.format(project.value(PRO::FAKTURA)).trimmed());
        const std::optional<Record> a = measureAssignment(*self);
        // 0 stands for no date, so both a measure without an assignment and an unfinished
        // assignment leave the label empty.
        const qint32 done = a ? qint32(a->number(OPP::FERDIG_DATO)) : 0;
        finished->setText(done ? QStringLiteral("✔ ") +
                                     platform::dateOfDayNumber(done).toString(QStringLiteral("dd.MM.yyyy"))
                               : QString());
    });

    QLineEdit* done = form.addEntry(QStringLiteral("Utført dato:"), TIT::UTFORT_DATO,
                                    {.picture = ui::pictures::date, .page = page});
    // Two buttons stand at this entry. The first sets the date of completion alone; the second
    // also marks the work as checked, today and by the current ident.
    addSetter(form, done, QStringLiteral("Sett utført til dagens dato"), QStringLiteral("Check"),
              [](Record& r) { r.set(TIT::UTFORT_DATO, platform::todayDayNumber()); });
    addSetter(form, done,
              QStringLiteral("Sett utført og kontrollert til dagens dato og ident til aktuell ident"),
              QStringLiteral("Check"), [](Record& r) {
                  // Read once and used twice, so the two dates agree even if midnight passes in
                  // between.
                  const qint32 today = platform::todayDayNumber();
                  r.set(TIT::UTFORT_DATO, today);
                  r.set(TIT::KONTROLLERT_DATO, today);
                  r.set(TIT::KONTROLLERT_IDENT, measureIdent());
              });
    QPlainTextEdit* comment =
        form.addMemo(QStringLiteral("Kommentar av utførende:"), TIT::TILTAK_UTFORT_KOMMENTAR, page);
    comment->setMaximumHeight(comment->fontMetrics().lineSpacing() * 4);
    QLineEdit* checked = form.addEntry(QStringLiteral("Kontrollert dato:"), TIT::KONTROLLERT_DATO,
                                       {.picture = ui::pictures::date, .page = page});
    addSetter(form, checked, QStringLiteral("Sett kontrollert til dagens dato og ident til aktuell ident"),
              QStringLiteral("Check"), [](Record& r) {
                  r.set(TIT::KONTROLLERT_DATO, platform::todayDayNumber());
                  r.set(TIT::KONTROLLERT_IDENT, measureIdent());
              });
    addStaffEntry(form, QStringLiteral("Godkjent av:"), TIT::KONTROLLERT_IDENT, page);

    auto* reports = new QWidget(page);
    std::vector<ui::Place> row;
    // A further report button takes one more row here: its caption, the field that names the
    // report, its tip and its object name. An empty tip leaves the button without one.
    const struct {
        const char* text;
        data::FieldRef report;
        const char* tip;
        const char* name;
    } buttons[] = {{"Bestilling", DAT::RAPPORT_BESTILLING, "", "bestilling"},
                   {"Arbeidsordre", DAT::RAPPORT_ARBEIDSORDRE, "", "arbeidsordre"},
                   {"Faktura", DAT::RAPPORT_FAKTURA_TILTAK, "Skriv ut faktura for jobben", "faktura"}};
    for (const auto& b : buttons) {
        QPushButton* button =
            addReportButton(form, reports, f, QString::fromUtf8(b.text), b.report, QString::fromUtf8(b.tip));
        button->setObjectName(QString::fromLatin1(b.name));
        row.push_back(button);
    }
    // The stretch takes up the spare width, so the buttons stay together at the left.
    row.push_back(ui::stretch());
    ui::layOut(reports, ui::row(std::move(row)).bare());
    form.addRow(reports, page);
}

// Builds the tabs first and then notes the state of the record in the session. The handlers that
// number the measure are connected last, when the session already holds the values they compare
// with.
void buildMeasureForm(ui::FormWindow& form, std::shared_ptr<MeasureSession> session)
{
    const FormFields& f = measureFormFields();
    keepAssessed(form, f);
    buildMeasureHeading(form);
    buildMeasureConditionTab(form, form.addPage(QStringLiteral("Tilstand")));
    buildMeasureRiskTab(form, form.addPage(QStringLiteral("Risikovurdering")));
    buildMeasureCostTab(form, form.addPage(QStringLiteral("Kostnader")));
    buildMeasureWorkTab(form, form.addPage(QStringLiteral("Tiltak")));
    buildMeasureExecutionTab(form, form.addPage(QStringLiteral("Utførelse")));
    QWidget* documents = form.addPage(QStringLiteral("Dokumenter"));
    addDocumentsTab(form, documents,
                    {DOK::DOKUMENT_KEY9,
                     [](const Record& r) {
                         // Documents are tied to the measure by year and number, the same two
                         // values that renumberMeasure() may change.
                         return QVariantList{r.value(TIT::AAR), r.value(TIT::NUMMER)};
                     }},
                    {.folderTip = QStringLiteral("Start Windows utrforsker"),
                     .dropNote = QStringLiteral("Dra og slipp dokumentfiler fra Window utforsker")});
    // Until a new measure is stored it has no settled key for documents to refer to.
    form.enableAfterFirstSave(documents);
    form.addRegistration();

    const Record& r = form.record();
    // The key as opened, to which renumberMeasure() can return. numberedYear starts at the same
    // year, so the first refresh does not take it for a change and number the measure anew.
    session->openedYear = r.text(TIT::AAR);
    session->openedNumber = r.number(TIT::NUMMER);
    session->numberedYear = session->openedYear.trimmed();
    session->opening = carryOpening(r);
    QPointer<ui::FormWindow> self(&form);
    // Two ways lead to numberInYear(): this one for a year that is typed, and the refreshed signal
    // for a year that came with a budget account. When both happen for the same year, the second
    // finds it already numbered.
    form.afterTyping(form.control<QLineEdit>(TIT::AAR),
                     [session](ui::FormWindow& w) { numberInYear(w, *session); });
    QObject::connect(&form, &ui::FormWindow::refreshed, &form, [self, session] {
        if (self)
            numberInYear(*self, *session);
    });
    // Waits for the event loop, so that the question is not asked while the form is still being
    // built.
    QTimer::singleShot(0, &form, [self] {
        if (self)
            askAssignmentFinished(*self);
    });
}

} // namespace

QCoro::Task<> FormTiltak(std::shared_ptr<ui::Context> context)
{
    // Shared by the callbacks set below, each holding its own reference, so the session lasts as
    // long as one of them does.
    auto session = std::make_shared<MeasureSession>();
    ui::FormSpec desc;
    desc.procedure = fdv::ids::FormTiltak;
    desc.title = QStringLiteral("Tiltak");
    desc.table = Tables::Tiltak;
    desc.rightsName = QStringLiteral("Tiltak");
    desc.insertDefaults = [](Record& r) {
        // A priority already given with the new record is kept; just 0, meaning none, becomes 4.
        if (r.number(TIT::PRIORITET) == 0)
            r.set(TIT::PRIORITET, 4);
    };
    // A new measure of a condition starts as a copy of it.
    const Record primed = context->record(Tables::Tiltak);
    // This replaces the defaults set above, so the rule for the priority is repeated inside. It
    // comes after the copy there, so a priority brought by the condition stands and only 0 becomes
    // 4.
    if (context->request() == ui::Insert && primed.number(TIT::NUMMER_TILSTAND) != 0) {
        // A copy for the callback to hold, because context itself is moved away in the last
        // statement of this function.
        std::shared_ptr<ui::Context> ctx = context;
        desc.insertDefaults = [ctx](Record& r) {
            const std::optional<Record> condition =
                ctx->data()
                    .file(Tables::Tilstand)
                    .find(TIS::TILSTAND_KEY1, {r.value(TIT::AAR_TILSTAND), r.value(TIT::NUMMER_TILSTAND)});
            // If the condition cannot be found, an empty condition record is copied in its place.
            copyChosenCondition(r,
                                condition ? *condition : Record(ctx->data().file(Tables::Tilstand).table()));
            if (r.number(TIT::PRIORITET) == 0)
                r.set(TIT::PRIORITET, 4);
        };
    }
    desc.validate = [](ui::FormWindow& form) {
        if (!form.record().text(TIT::FORSLAG_ANSVAR).trimmed().isEmpty())
            return true;
        platform::messages().ask(QStringLiteral("Det må angis et forslag til ansvar!"));
        if (QWidget* box = form.findChild<QWidget*>(QStringLiteral("forslagAnsvar")))
            form.focusOn(box);
        return false;
    };
    desc.validateDelete = true;
    // The user is asked here, ahead of the write. The write step then works from the answers kept
    // in the session.
    desc.beforeSave = [session](ui::FormWindow& form) { return askCarryBack(form, *session); };
    desc.beforeWrite = [session](ui::FormWindow& form) {
        // A delete keeps its number, since it concerns the measure under its stored key. In other
        // cases the number is settled first, so that writeCarryBack() gets the record with the
        // number it will be stored under.
        if (form.request() != ui::Delete && !renumberMeasure(form, *session))
            return false;
        return writeCarryBack(form.context().data(), form.record(), session->carry);
    };
    desc.withWrite = [](ui::FormWindow& form) {
        // Applies to a new measure that has a condition; any other save leaves the documents
        // alone. The year and number read here are the ones settled in beforeWrite, so the copies
        // refer to the final key.
        const Record& r = form.record();
        if (form.request() != ui::Insert || r.number(TIT::NUMMER_TILSTAND) == 0)
            return true;
        return copyConditionDocuments(form.context().data(), r.text(TIT::AAR_TILSTAND),
                                      r.number(TIT::NUMMER_TILSTAND), r.text(TIT::AAR),
                                      r.number(TIT::NUMMER));
    };
    desc.build = [session](ui::FormWindow& form) { buildMeasureForm(form, session); };
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

} // namespace eira::fdv
