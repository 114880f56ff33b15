/*
 * Builds the date and regulation parts of the lease form and ties follow-up rules to their
 * entries. A typed value reaches its rule through onEntered, which compares the record with the
 * values in LeaseFormState::shown; a date picked in a calendar is put in the record by
 * addCalendar, which then calls its own callback. The rules change the form's record, and
 * refreshControls brings the result to the screen. The handlers keep a pointer or reference to the
 * LeaseFormState, so it must live as long as the form.
 */
#include "lease/LeaseFormParts.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "lease/Indexes.h"
#include "lease/core/LeaseDates.h"
#include "lease/core/LeaseDocument.h"
#include "lease/core/LeaseProcedureIds.h"
#include "lease/core/LeaseTotals.h"
#include "lease/core/Leases.h"
#include "platform/DateDialogs.h"
#include "platform/Desktop.h"
#include "platform/ProgramLauncher.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PathMap.h"
#include "property/core/DocumentFiles.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"
#include "shell/SharedLists.h"
#include "shell/ShellOpen.h"
#include "ui/BoundControls.h"
#include "ui/BrowseWindow.h"
#include "ui/Choose.h"
#include "ui/Entries.h"
#include "ui/FileDrop.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"
#include "ui/NamedPictures.h"
#include "ui/ProcedureId.h"
#include "ui/TypedValue.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <memory>
#include <optional>

namespace eira::lease {

using data::Record;
using shell::glo;
namespace pictures = ui::pictures;

namespace leaseform {

// A yes-or-no question on the status whose "Ja" (or "Nei") sends the user to the status field.
bool askStatus(const QString& text, const QString& buttons, int defaultButton)
{
    // Answer 1 is the first label in `buttons`, so the order of the labels decides what true
    // means: with "Ja|Nei" it is "Ja".
    return platform::messages().ask(text, kStatusTitle, platform::MessageIcon::Exclamation, buttons,
                                    defaultButton) == 1;
}

// Runs `rule` when the entry is left with a value other than the one shown.
void onEntered(ui::FormWindow& form, LeaseFormState& st, QLineEdit* entry, data::FieldRef field,
               std::function<void()> rule)
{
    // The form is the connection's context object, so the handler ends with the form and its
    // reference to it stays valid. `st` has no such guard and must outlive the form.
    QObject::connect(entry, &QLineEdit::editingFinished, &form, [&form, &st, entry, field, rule] {
        // A refused entry still shows text that was not accepted, so no rule may run on it.
        if (ui::isRefused(entry) || form.readOnly())
            return;
        // The value comes from the record, not from the entry's text, so the entry's own binding
        // must have stored it before this handler runs.
        const QVariant now = form.record().value(field);
        if (st.shown.value(field.field) == now)
            return;
        // The new value is noted before the rule runs. A rule may open a message box, which takes
        // the focus from the entry and can make Qt emit editingFinished again; the second pass
        // then finds shown equal to now and returns, and the question is not asked twice.
        st.shown.insert(field.field, now);
        rule();
        // The rule may have changed other fields than this one, so the whole form is refreshed.
        form.refreshControls();
    });
}

// The follow-up of the agreement date; the question on a running lease not yet begun comes first, and its
// "Ja" ends it in the status field.
void followUp(ui::FormWindow& form, LeaseFormState& st)
{
    Record& r = form.record();
    if (runningBeforeStart(r, today()) &&
        askStatus(
            QStringLiteral("Avtalen er ikke inngått og angitt som \"Løpende\". Vil du forandre status?"),
            QStringLiteral("Ja|Nei"), 1)) {
        // The status field may be absent from the state, in which case "Ja" moves no focus but
        // still ends the follow-up.
        if (st.status)
            form.focusOn(st.status);
        return;
    }
    // Reached when there was nothing to ask or the user answered "Nei". The notice period is read
    // from the globals at this moment, so a setting changed while the form is open counts.
    followUpAgreementDate(r, glo().Oppsigelsefrist);
}

// The calendar beside a date entry: the chosen date goes into the field, and `closed` runs whether a date
// was chosen or not.
QAbstractButton* addCalendar(ui::FormWindow& form, QLineEdit* entry, data::FieldRef field,
                             const QString& tip = QStringLiteral("Velg dato"),
                             std::function<void(ui::FormWindow&, bool chosen)> closed = {})
{
    // The dialog below runs while the form could be closed, so the handler holds a guarded pointer
    // and tests it again after the dialog.
    QPointer<ui::FormWindow> self(&form);
    QAbstractButton* b =
        form.addButton(entry, {.icon = QStringLiteral("Kalender"), .tip = tip}, [self, field, closed] {
            // takeOverEntry comes first, so that a date still being typed is in the record before
            // the dialog reads it. When it returns false nothing is opened.
            if (!self || self->readOnly() || !self->takeOverEntry())
                return;
            // The calendar opens on the date the field already holds, turned from a day number
            // into a QDate; the choice goes the opposite way below.
            const std::optional<QDate> chosen = platform::dateDialogs().chooseDate(
                QStringLiteral("Velg en dato"),
                platform::dateOfDayNumber(qint32(self->record().number(field))));
            if (!self)
                return;
            // Cancelling gives no date and leaves the field alone. The callback still runs and is
            // told by its second argument, so each caller decides whether a cancel matters.
            if (chosen)
                self->record().set(field, platform::dayNumber(*chosen));
            if (closed)
                closed(*self, bool(chosen));
            // Comes last, so that what the callback wrote to the record is shown as well.
            self->refreshControls();
        });
    // The condition itself is always true; the call is there to keep the button off in a form that
    // only shows the lease.
    form.enableWhile(b, [](ui::FormWindow&) { return true; });
    return b;
}

// Puts up the dates from agreement to payment in the order they appear. Each date that steers
// others gets its rule twice, once through its calendar and once through onEntered, so a change to
// a rule belongs in the shared lambda or function and not in one of the two calls.
void buildDates(ui::FormWindow& form, LeaseFormState& st, QWidget* page)
{
    QPointer<ui::FormWindow> self(&form);
    LeaseFormState* state = &st;
    const ui::EntryOptions date{.picture = pictures::longDate, .page = page};
    const ui::EntryOptions small{.picture = QStringLiteral("@n3"), .page = page};

    QLineEdit* start = form.addEntry(QStringLiteral("Avtaledato:"), L_A::AVTALEDATO, date);
    // The chosen flag is ignored: the follow-up runs after a cancel too, as a date typed just
    // before may have been taken over into the record when the button was pressed.
    addCalendar(form, start, L_A::AVTALEDATO, QStringLiteral("Velg dato"),
                [state](ui::FormWindow& f, bool) { followUp(f, *state); });
    onEntered(form, st, start, L_A::AVTALEDATO, [self, state] { followUp(*self, *state); });
    QLineEdit* years = form.addEntryBeside(start, QStringLiteral("Varighet i år:"), L_A::ANTALL_AAR, small);
    QLineEdit* months = form.addEntryBeside(start, QStringLiteral("Mnd:"), L_A::ANTALL_MND, small);
    // Years and months share one rule, as both describe the same term. The lambda reads the
    // globals when it runs, not when the form is built.
    const auto term = [self] { applyTerm(self->record(), glo().Oppsigelsefrist); };
    onEntered(form, st, years, L_A::ANTALL_AAR, term);
    onEntered(form, st, months, L_A::ANTALL_MND, term);

    QLineEdit* agreedEnd = form.addEntry(QStringLiteral("Sluttdato avtale:"), L_A::SLUTTDATO_AVTALE, date);
    // The actual end date follows the agreed one, and is overwritten without a question. If a
    // notice has put 30.06 in the actual end and the agreed end is then changed to 31.12, the
    // actual end becomes 31.12 too.
    const auto copyEnd = [](ui::FormWindow& f) {
        f.record().set(L_A::SLUTTDATO, f.record().value(L_A::SLUTTDATO_AVTALE));
    };
    addCalendar(form, agreedEnd, L_A::SLUTTDATO_AVTALE, QStringLiteral("Velg dato"),
                [copyEnd](ui::FormWindow& f, bool) { copyEnd(f); });
    onEntered(form, st, agreedEnd, L_A::SLUTTDATO_AVTALE, [self, copyEnd] { copyEnd(*self); });
    form.addEntryBeside(agreedEnd, QStringLiteral("Oppsigelsefrist i måneder:"), L_A::OPPSIGELSEFRIST, small);

    QLineEdit* notice = form.addEntry(QStringLiteral("Oppsagt dato:"), L_A::OPPSAGT_DATO, date);
    // Offers the end date that follows from the notice date and the notice period in months. Only
    // "Ja" changes anything, and then the end date and the status are set together, in the form's
    // record.
    const auto noticeRule = [](ui::FormWindow& f) {
        Record& r = f.record();
        const qint32 end =
            noticeEnd(qint32(r.number(L_A::OPPSAGT_DATO)), int(r.number(L_A::OPPSIGELSEFRIST)));
        // Zero means that no end date could be worked out, so there is nothing to ask about.
        if (end == 0)
            return;
        if (platform::messages().ask(noticeQuestion(end), QStringLiteral("Oppsigelse!"),
                                     platform::MessageIcon::Exclamation, QStringLiteral("&Ja|&Nei"),
                                     1) == 1) {
            r.set(L_A::SLUTTDATO, end);
            r.set(L_A::AVTALE_STATUS, QStringLiteral("Oppsigelse"));
        }
    };
    addCalendar(form, notice, L_A::OPPSAGT_DATO, QStringLiteral("Velg dato"),
                [noticeRule](ui::FormWindow& f, bool chosen) {
                    // Unlike the two calendars above, a cancel here runs no rule, so the user is
                    // not asked about a notice when no date was picked.
                    if (chosen)
                        noticeRule(f);
                });
    onEntered(form, st, notice, L_A::OPPSAGT_DATO, [self, noticeRule] { noticeRule(*self); });

    QLineEdit* end =
        form.addEntryBeside(notice, QStringLiteral("Sluttdato:"), L_A::SLUTTDATO,
                            {.picture = pictures::longDate, .tip = QStringLiteral("Faktisk sluttdato")});
    // The tests stand in this order on purpose: the question appears only for a lease marked as
    // running past its end, and the status field is looked at only after a "Ja". The check changes
    // no value; it just moves the focus.
    const auto endCheck = [state](ui::FormWindow& f) {
        if (runningAfterEnd(f.record(), today()) &&
            askStatus(
                QStringLiteral("Avtalen er avsluttet og angitt som \"Løpende\". Vil du forandre status?"),
                QStringLiteral("Ja|Nei"), 1) &&
            state->status)
            f.focusOn(state->status);
    };
    addCalendar(form, end, L_A::SLUTTDATO, QStringLiteral("Velg dato"),
                [endCheck](ui::FormWindow& f, bool chosen) {
                    if (chosen)
                        endCheck(f);
                });
    onEntered(form, st, end, L_A::SLUTTDATO, [self, endCheck] { endCheck(*self); });
    // The button is kept in the state, where code outside this function can reach it.
    st.prolong = form.addCompute(end,
                                 {.icon = QStringLiteral("oppdater"),
                                  .tip = QStringLiteral("Øk slutdato med oppsigelsefrist."),
                                  .name = QStringLiteral("prolong")},
                                 [](Record& r) {
                                     // A result of zero means there is no later date, and the end
                                     // date stays as it was.
                                     if (const qint32 later = prolongedEnd(r))
                                         r.set(L_A::SLUTTDATO, later);
                                 });

    QLineEdit* monthly = form.addEntry(QStringLiteral("Betalingsdato:"), L_A::BETALINGSDATO,
                                       {.picture = QStringLiteral("@p##pB"), .page = page});
    form.setEntryRange(monthly, 0, 31);
    form.addBeside(monthly, new QLabel(QStringLiteral("hver måned"), &form));
    // A day beyond any month's end is refused and kept for correction; anything else becomes the monthly
    // day (or none) and moves the first payment.
    QObject::connect(monthly, &QLineEdit::editingFinished, &form, [self, state, monthly] {
        // An entry refused by the 0 to 31 range is left alone here, as its text never became a
        // value to act on.
        if (!self || self->readOnly() || ui::isRefused(monthly))
            return;
        Record& r = self->record();
        // The same comparison as in onEntered, written out because a refusal needs the earlier
        // value to go back to.
        const QVariant now = r.value(L_A::BETALINGSDATO);
        const QVariant before = state->shown.value(L_A::BETALINGSDATO.field);
        if (before == now)
            return;
        if (!monthlyPaymentDay(now.toString())) {
            // The record gets the earlier day back while the entry keeps the typed text. `shown`
            // is not touched, so with an earlier day of 15 the next attempt is again compared with
            // 15, and typing 15 counts as no change.
            r.set(L_A::BETALINGSDATO, before);
            ui::refuseTyped(monthly, QStringLiteral("%1 er ingen dag i måneden. Skriv en dag fra 1 til 31, "
                                                    "eller ingen for betaling på datoene under.")
                                         .arg(now.toString().trimmed()));
            return;
        }
        // Noted only once the day is accepted; the first payment is then worked out from the
        // record, which already holds the new day.
        state->shown.insert(L_A::BETALINGSDATO.field, now);
        firstPaymentFromPaymentDays(r);
        self->refreshControls();
    });
    QLineEdit* first = form.addEntryBeside(monthly, QStringLiteral("Første betaling:"), L_A::BETALING_FIRST,
                                           {.picture = pictures::longDate});
    form.addCompute(first,
                    {.icon = QStringLiteral("Kalkulator"),
                     .tip = QStringLiteral("Sett til 1. betalingsdato etter avtaledato"),
                     .name = QStringLiteral("firstPayment")},
                    [](Record& r) { r.set(L_A::BETALING_FIRST, r.value(L_A::AVTALEDATO)); });

    // Six payment dates given as day and month, the alternative to one fixed day in every month.
    const std::vector<QLineEdit*> dates =
        form.addArrayEntries({.prompt = QStringLiteral("Betalingsdato:"),
                              .field = L_A::BETALINGSDATO_ARRAY,
                              .count = 6,
                              .each = {.picture = pictures::dayMonth,
                                       .tip = QStringLiteral("Betalingsdato %1 (dag og måned, DD.MM)"),
                                       .page = page},
                              .refreshesForm = true});
    for (size_t i = 0; i < dates.size(); ++i) {
        // Names count from 1 while the index counts from 0: the entries run from betalingsdato1 to
        // betalingsdato6.
        dates[i]->setObjectName(QStringLiteral("betalingsdato%1").arg(i + 1));
        // The separate dates are open only while the monthly day is blank, so the two ways of
        // paying are not filled in side by side. Dates already entered are not cleared when a
        // monthly day is set.
        form.enableWhile(dates[i], [](ui::FormWindow& f) {
            return f.record().text(L_A::BETALINGSDATO).trimmed().isEmpty();
        });
    }
}

// Puts up the index the rent follows, the shares of the costs that are regulated and the yearly
// regulation date. The shares can be sent to the dataset's standard or fetched from it.
void buildRegulation(ui::FormWindow& form, LeaseFormState& st, QWidget* page)
{
    QPointer<ui::FormWindow> self(&form);
    const ui::EntryOptions small{.picture = QStringLiteral("@n3"), .page = page};
    QLineEdit* indexType = form.addEntry(QStringLiteral("Indeks type:"), L_A::INDEKS_TYPE, {.page = page});
    form.addLookup(indexType, L_A::INDEKS_TYPE,
                   {.table = Tables::I_Type,
                    .key = I_T::I_TYPE,
                    .keyField = I_T::INDEKS_TYPE,
                    .list = ids::BrowIndeks_type,
                    .nameField = I_T::BETEGNELSE,
                    .tip = QStringLiteral("Tabell indekstyper")});
    // Picking from the list takes date, index and index type from one and the same row, so the
    // three agree with each other after a pick.
    QLineEdit* indexDate = form.addEntry(QStringLiteral("Indeks dato:"), L_A::INDEKS_DATO,
                                         {.picture = pictures::longDate, .page = page});
    // The list shows the lease's own index type, primed below; the dataset's stays as it is.
    form.addPick(indexDate, {.list = BrowIndeksOfPrimedType,
                             .table = Tables::Indeks,
                             .tip = QStringLiteral("Tabell over indekser"),
                             .prime = {{L_A::INDEKS_DATO, IND::DATO}, {L_A::INDEKS_TYPE, IND::INDEKS_TYPE}},
                             .take = {{L_A::INDEKS_DATO, IND::DATO},
                                      {L_A::INDEKS, IND::INDEKS},
                                      {L_A::INDEKS_TYPE, IND::INDEKS_TYPE}}});
    form.addEntryBeside(indexDate, QStringLiteral("Indeks:"), L_A::INDEKS, {.picture = ui::pictures::area});
    form.addButton(
        indexDate,
        {.text = QStringLiteral("SSB Web"),
         .tip = QStringLiteral("Koble opp til SSB's web-side for konsumprisindeks"),
         .push = true},
        [] { shell::Aapne_fil(data::DataLayer::currentDataset().text(DAT::SSB_KONSUMPRIS_WEB).trimmed()); });

    QLineEdit* capital = form.addEntry(QStringLiteral("Andel reguleres i % av: Kapitalkostnad:"),
                                       L_A::REGULERT_ANDEL_KAPITAL, small);
    QAbstractButton* sendCapital = form.addButton(
        capital,
        {.icon = QStringLiteral("Sendto"),
         .tip = QStringLiteral("Sett verdi for regulering av kapitalkostnad som standard for datasettet")},
        [self] {
            // The cast to quint8 relies on the range of 0 to 100 set below; without it a value
            // such as 300 would wrap round to 44.
            glo().Regulert_andel_kapital = quint8(self->record().number(L_A::REGULERT_ANDEL_KAPITAL));
            platform::messages().ask(QStringLiteral("Verdi er satt som standard for datasettet"));
        });
    QLineEdit* owners =
        form.addEntryBeside(capital, QStringLiteral("Eiers FDV:"), L_A::REGULERT_ANDEL_EIERS_FDV, small);
    QAbstractButton* sendOwners = form.addButton(
        owners,
        {.icon = QStringLiteral("Sendto"),
         .tip = QStringLiteral("Sett verdi for regulering av eiers FDV kostnad som standard for datasettet")},
        [self] {
            // The same narrowing as for the capital share, held by the same range.
            glo().Regulert_andel_eiers_FDV = quint8(self->record().number(L_A::REGULERT_ANDEL_EIERS_FDV));
            platform::messages().ask(QStringLiteral("Verdi er satt som standard for datasettet"));
        });
    QLineEdit* tenants = form.addEntryBeside(capital, QStringLiteral("Leietaker FDV:"),
                                             L_A::REGULERT_ANDEL_LEIETAKERS_FDV, small);
    // The shares are percentages, each with its own limit; nothing here ties their sum to 100.
    for (QLineEdit* e : {capital, owners, tenants})
        form.setEntryRange(e, 0, 100);
    QAbstractButton* standard = form.addCompute(
        tenants, {.text = QStringLiteral("Sett lik standardverdi for datasettet"), .push = true},
        [](Record& r) {
            // The dataset is read at each press, not when the form is built. The tenant's share is
            // left as it is, though the button stands beside it.
            const Record& dat = data::DataLayer::currentDataset();
            r.set(L_A::REGULERT_ANDEL_KAPITAL, dat.value(DAT::REGULERT_ANDEL_KAPITAL));
            r.set(L_A::REGULERT_ANDEL_EIERS_FDV, dat.value(DAT::REGULERT_ANDEL_EIERS_FDV));
        });
    (void)standard;
    // Setting the dataset's values is a write like any other: not in a form that writes nothing.
    for (QAbstractButton* b : {sendCapital, sendOwners})
        form.enableWhile(b, [](ui::FormWindow&) { return true; });

    QLineEdit* regulation = form.addEntry(QStringLiteral("Reguleres dato:"), L_A::REGULERT_DATO,
                                          {.picture = pictures::dayMonth, .page = page});
    // A new regulation date moves the first regulation with it, through the same function as the
    // calculator button further down.
    onEntered(form, st, regulation, L_A::REGULERT_DATO, [self] { setFirstRegulation(self->record()); });
    // addCalendar does not fit here: it stores a day number, while this field holds a day and a
    // month as text, without a year.
    QAbstractButton* calendar = form.addButton(
        regulation, {.icon = QStringLiteral("Kalender"), .tip = QStringLiteral("Valg fra kalender")}, [self] {
            if (!self || self->readOnly() || !self->takeOverEntry())
                return;
            const std::optional<DayMonth> now = readDayMonth(self->record().text(L_A::REGULERT_DATO));
            // The year is the current one, as the field has none. Counting days from the first of
            // the month gives a valid date even when the day does not exist that year: 29.02 in
            // 2023 becomes 1 February plus 28 days, 1 March, where building the date directly
            // would give an invalid QDate.
            const QDate startAt =
                now ? QDate(QDate::currentDate().year(), now->month, 1).addDays(now->day - 1)
                    : QDate::currentDate();
            const std::optional<QDate> chosen =
                platform::dateDialogs().chooseDate(QStringLiteral("Velg en dato"), startAt);
            if (!self || !chosen)
                return;
            // The year of the chosen date is dropped: 15 June of any year is stored as day 15,
            // month 6.
            self->record().set(L_A::REGULERT_DATO, dayMonthText(chosen->day(), chosen->month()));
            self->refreshControls();
        });
    form.enableWhile(calendar, [](ui::FormWindow&) { return true; });
    QLineEdit* firstRegulation = form.addEntryBeside(regulation, QStringLiteral("Første gang:"),
                                                     L_A::REGULERING_FIRST, {.picture = pictures::longDate});
    form.addCompute(firstRegulation,
                    {.icon = QStringLiteral("Kalkulator"),
                     .tip = QStringLiteral("Sett til 1. reguleringsdato etter avtaledato"),
                     .name = QStringLiteral("firstRegulation")},
                    [](Record& r) { setFirstRegulation(r); });
}

} // namespace leaseform

} // namespace eira::lease
