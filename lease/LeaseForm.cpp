#include "lease/LeaseForm.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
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

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <memory>
#include <optional>

namespace eira::lease {

using data::Record;
using shell::glo;
namespace pictures = ui::pictures;

namespace {

const QString kRunning = QStringLiteral("Løpende");
const QString kStatusTitle = QStringLiteral("Avtalestatus?");

// What one opening of the form keeps besides its record.
struct LeaseFormState {
    // The lease copied from, for a copy; it belongs to the call that opened the form.
    std::optional<std::pair<QString, qint64>> copyFrom;
    bool copyPending = false;
    bool copyWanted = false;     // the answer to the copy question of the save under way
    QStringList copyRefusals;    // rows the copy could not write, told once the write is done
    bool removeDocument = false; // the answer to the document question of a delete
    QString documentFile;        // the document of the lease being deleted
    Record snapshot;             // the record as opened or last stored without closing
    QString openingAar;
    qint64 openingNr = 0;
    bool fromBuildings = false;
    // The values of the watched entries as last shown, to tell a change from a visit.
    QHash<int, QVariant> shown;
    QPointer<QWidget> objectsPage, documentsPage, costsPage;
    QPointer<QWidget> status;
    QPointer<QAbstractButton> firstFree, prolong;
    QPointer<ui::BrowseWindow> objects, documents;
    QString savedIndexType; // Glo:Indeks_type while the index list is open
    bool indexListOpen = false;
};

qint32 today()
{
    return platform::todayDayNumber();
}

bool keyChanged(ui::FormWindow& form, const LeaseFormState& st)
{
    const Record& r = form.record();
    return r.text(L_A::AAR).trimmed() != st.openingAar.trimmed() || r.number(L_A::AVTALE_NR) != st.openingNr;
}

void takeOpeningKey(ui::FormWindow& form, LeaseFormState& st)
{
    st.snapshot = form.record();
    st.openingAar = form.record().text(L_A::AAR);
    st.openingNr = form.record().number(L_A::AVTALE_NR);
}

// A yes-or-no question on the status whose "Ja" (or "Nei") sends the user to the status field.
bool askStatus(const QString& text, const QString& buttons, int defaultButton)
{
    return platform::messages().ask(text, kStatusTitle, platform::MessageIcon::Exclamation, buttons,
                                    defaultButton) == 1;
}

// Runs `rule` when the entry is left with a value other than the one shown.
void onEntered(ui::FormWindow& form, LeaseFormState& st, QLineEdit* entry, data::FieldRef field,
               std::function<void()> rule)
{
    QObject::connect(entry, &QLineEdit::editingFinished, &form, [&form, &st, entry, field, rule] {
        if (ui::isRefused(entry) || form.readOnly())
            return;
        const QVariant now = form.record().value(field);
        if (st.shown.value(field.field) == now)
            return;
        st.shown.insert(field.field, now);
        rule();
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
        if (st.status)
            form.focusOn(st.status);
        return;
    }
    followUpAgreementDate(r, glo().Oppsigelsefrist);
}

// The calendar beside a date entry: the chosen date goes into the field, and `closed` runs whether a date
// was chosen or not.
QAbstractButton* addCalendar(ui::FormWindow& form, QLineEdit* entry, data::FieldRef field,
                             const QString& tip = QStringLiteral("Velg dato"),
                             std::function<void(ui::FormWindow&, bool chosen)> closed = {})
{
    QPointer<ui::FormWindow> self(&form);
    QAbstractButton* b =
        form.addButton(entry, {.icon = QStringLiteral("Kalender"), .tip = tip}, [self, field, closed] {
            if (!self || self->readOnly() || !self->takeOverEntry())
                return;
            const std::optional<QDate> chosen = platform::dateDialogs().chooseDate(
                QStringLiteral("Velg en dato"),
                platform::dateOfDayNumber(qint32(self->record().number(field))));
            if (!self)
                return;
            if (chosen)
                self->record().set(field, platform::dayNumber(*chosen));
            if (closed)
                closed(*self, bool(chosen));
            self->refreshControls();
        });
    form.enableWhile(b, [](ui::FormWindow&) { return true; });
    return b;
}

QString amountText(qint64 value)
{
    return ui::Picture(pictures::amountTotal).format(value).trimmed();
}

// The lease objects of the lease: a piece of ground named by its property, any other by its building.
ui::BrowseSpec leaseObjectsSpec(data::DataLayer& layer)
{
    ui::BrowseSpec s;
    s.procedure = lease::ids::FormLeieavtale;
    s.table = Tables::Leieavtale_bygning;
    s.orders = {{QString(), L_B::LEIEAVTALE_BYGNING_KEY}};
    s.filterEntry = false;
    const auto text = [&layer](const Record& o) {
        const auto b = layer.file(Tables::Bygning).find(BYG::BYGNING_KEY1, {o.value(L_B::BYGNING_NR)});
        const auto e = o.text(L_B::GAB_NR).trimmed().isEmpty()
                           ? std::nullopt
                           : layer.file(Tables::Eiendom).find(EIE::EIENDOM_KEY, {o.value(L_B::GAB_NR)});
        return leaseObjectText(o, b ? &*b : nullptr, e ? &*e : nullptr);
    };
    s.columns = {ui::shown(L_B::BYGNING_NR, QStringLiteral("Bygning nr\nGAB nr.")).withLower(L_B::GAB_NR),
                 ui::shown(L_B::DEL, QStringLiteral("Del")),
                 ui::shown(L_B::DEL_BETEGNELSE, QStringLiteral("Objekt\nBetegnelse"), QStringLiteral("@s40"))
                     .computed([text](const Record& o) { return QVariant(text(o).objekt); })
                     .withLower([text](const Record& o) { return QVariant(text(o).betegnelse); },
                                QStringLiteral("@s60")),
                 ui::shown(L_B::LEIET_AREAL, QStringLiteral("Leid areal"), pictures::area)};
    s.form = ids::FormLeieObjekt;
    s.deleteText = QStringLiteral("&Slette");
    return s;
}

ui::BrowseSpec leaseDocumentsSpec()
{
    ui::BrowseSpec s = shell::documentsList(DOK::DOKUMENT_KEY4);
    s.procedure = lease::ids::FormLeieavtale;
    return s;
}

Record newLeaseDocument(const Record& lease, Record document, const QString& file = {})
{
    document.clear();
    document.set(DOK::AAR, QString::number(QDate::currentDate().year()));
    document.set(DOK::REL_AAR, lease.value(L_A::AAR));
    document.set(DOK::AVTALE_NR_LEIEAVTALE, lease.value(L_A::AVTALE_NR));
    if (!file.isEmpty()) {
        document.set(DOK::FILNAVN, file);
        document.set(DOK::BESKRIVELSE, property::droppedFileTitle(file));
    }
    return document;
}

void buildHeader(ui::FormWindow& form, LeaseFormState& st)
{
    QPointer<ui::FormWindow> self(&form);
    QLineEdit* year = form.addEntry(QStringLiteral("År:"), L_A::AAR, QStringLiteral("@s4"));
    QLineEdit* number = form.addEntryBeside(year, QStringLiteral("Avtale nr:"), L_A::AVTALE_NR,
                                            {.picture = QStringLiteral("@n_7B")});
    st.firstFree =
        form.addCompute(number,
                        {.text = QStringLiteral("1. ledige"),
                         .tip = QStringLiteral("Sett til 1. ledige avtalenummer"),
                         .name = QStringLiteral("firstFree"),
                         .push = true},
                        [self](Record& r) {
                            data::FileManager& leases = self->context().data().file(Tables::Leieavtale);
                            const qint64 own = self->request() == ui::Insert ? leases.record().position : 0;
                            if (const auto free = firstFreeLeaseNumber(leases, r.text(L_A::AAR), own))
                                r.set(L_A::AVTALE_NR, *free);
                        });
    st.firstFree->hide();

    QLineEdit* landlord = form.addEntry(QStringLiteral("Utleier:"), L_A::UTLEIER_NR);
    form.addLookup(landlord, L_A::UTLEIER_NR,
                   {.table = Tables::Avtalepart,
                    .key = A_P::AVTALEPART_KEY1,
                    .keyField = A_P::AVTALEPARTNUMMER,
                    .list = ids::BrowAvtalepart,
                    .nameField = A_P::NAVN,
                    .tip = QStringLiteral("Tabell avtaleparter")});
    QLineEdit* tenant = form.addEntry(QStringLiteral("Leietaker:"), L_A::LEIETAKER_NR);
    const ui::Lookup tenants{.table = Tables::Leietakere,
                             .key = L_T::LEIETAKER_KEY,
                             .keyField = L_T::LEIETAKER_NR,
                             .list = ids::SelectLeietakere,
                             .nameField = L_T::NAVN,
                             .tip = QStringLiteral("Tabell leietakere")};
    form.addLookup(tenant, L_A::LEIETAKER_NR, tenants);
    form.addShown(tenant, [tenants](ui::FormWindow& f) {
        const auto t = tenants.find(f.context().data(), f.record().value(L_A::LEIETAKER_NR));
        if (!t)
            return QString();
        QString s = t->text(L_T::AVDELING).trimmed();
        if (t->number(L_T::MVAPLIKTIG) != 0)
            s = (s.isEmpty() ? QString() : s + QStringLiteral("   ")) + QStringLiteral("Mva Pliktig");
        return s;
    });
    form.addEntry(QStringLiteral("Avtaletekst:"), L_A::AVTALETEKST);
    QComboBox* type =
        form.addDropList(QStringLiteral("Avtaletype:"), L_A::AVTALETYPE, shell::choiceLists().leaseTypes);
    (void)type;
    st.status = form.addDropList(QStringLiteral("Avtale status:"), L_A::AVTALE_STATUS,
                                 {QStringLiteral("Tilbud"), QStringLiteral("Under behandling"), kRunning,
                                  QStringLiteral("Oppsigelse"), QStringLiteral("Avsluttet")});
}

void buildDates(ui::FormWindow& form, LeaseFormState& st, QWidget* page)
{
    QPointer<ui::FormWindow> self(&form);
    LeaseFormState* state = &st;
    const ui::EntryOptions date{.picture = pictures::longDate, .page = page};
    const ui::EntryOptions small{.picture = QStringLiteral("@n3"), .page = page};

    QLineEdit* start = form.addEntry(QStringLiteral("Avtaledato:"), L_A::AVTALEDATO, date);
    addCalendar(form, start, L_A::AVTALEDATO, QStringLiteral("Velg dato"),
                [state](ui::FormWindow& f, bool) { followUp(f, *state); });
    onEntered(form, st, start, L_A::AVTALEDATO, [self, state] { followUp(*self, *state); });
    QLineEdit* years = form.addEntryBeside(start, QStringLiteral("Varighet i år:"), L_A::ANTALL_AAR, small);
    QLineEdit* months = form.addEntryBeside(start, QStringLiteral("Mnd:"), L_A::ANTALL_MND, small);
    const auto term = [self] { applyTerm(self->record(), glo().Oppsigelsefrist); };
    onEntered(form, st, years, L_A::ANTALL_AAR, term);
    onEntered(form, st, months, L_A::ANTALL_MND, term);

    QLineEdit* agreedEnd = form.addEntry(QStringLiteral("Sluttdato avtale:"), L_A::SLUTTDATO_AVTALE, date);
    const auto copyEnd = [](ui::FormWindow& f) {
        f.record().set(L_A::SLUTTDATO, f.record().value(L_A::SLUTTDATO_AVTALE));
    };
    addCalendar(form, agreedEnd, L_A::SLUTTDATO_AVTALE, QStringLiteral("Velg dato"),
                [copyEnd](ui::FormWindow& f, bool) { copyEnd(f); });
    onEntered(form, st, agreedEnd, L_A::SLUTTDATO_AVTALE, [self, copyEnd] { copyEnd(*self); });
    form.addEntryBeside(agreedEnd, QStringLiteral("Oppsigelsefrist i måneder:"), L_A::OPPSIGELSEFRIST, small);

    QLineEdit* notice = form.addEntry(QStringLiteral("Oppsagt dato:"), L_A::OPPSAGT_DATO, date);
    const auto noticeRule = [](ui::FormWindow& f) {
        Record& r = f.record();
        const qint32 end =
            noticeEnd(qint32(r.number(L_A::OPPSAGT_DATO)), int(r.number(L_A::OPPSIGELSEFRIST)));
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
                    if (chosen)
                        noticeRule(f);
                });
    onEntered(form, st, notice, L_A::OPPSAGT_DATO, [self, noticeRule] { noticeRule(*self); });

    QLineEdit* end =
        form.addEntryBeside(notice, QStringLiteral("Sluttdato:"), L_A::SLUTTDATO,
                            {.picture = pictures::longDate, .tip = QStringLiteral("Faktisk sluttdato")});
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
    st.prolong = form.addCompute(end,
                                 {.icon = QStringLiteral("oppdater"),
                                  .tip = QStringLiteral("Øk slutdato med oppsigelsefrist."),
                                  .name = QStringLiteral("prolong")},
                                 [](Record& r) {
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
        if (!self || self->readOnly() || ui::isRefused(monthly))
            return;
        Record& r = self->record();
        const QVariant now = r.value(L_A::BETALINGSDATO);
        const QVariant before = state->shown.value(L_A::BETALINGSDATO.field);
        if (before == now)
            return;
        if (!monthlyPaymentDay(now.toString())) {
            r.set(L_A::BETALINGSDATO, before);
            ui::refuseTyped(monthly, QStringLiteral("%1 er ingen dag i måneden. Skriv en dag fra 1 til 31, "
                                                    "eller ingen for betaling på datoene under.")
                                         .arg(now.toString().trimmed()));
            return;
        }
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

    const std::vector<QLineEdit*> dates =
        form.addArrayEntries({.prompt = QStringLiteral("Betalingsdatoer:"),
                              .field = L_A::BETALINGSDATO_ARRAY,
                              .count = 6,
                              .each = {.picture = pictures::dayMonth,
                                       .tip = QStringLiteral("Betalingsdato %1 (dag og måned, DD.MM)"),
                                       .page = page},
                              .refreshesForm = true});
    for (size_t i = 0; i < dates.size(); ++i) {
        dates[i]->setObjectName(QStringLiteral("betalingsdato%1").arg(i + 1));
        form.enableWhile(dates[i], [](ui::FormWindow& f) {
            return f.record().text(L_A::BETALINGSDATO).trimmed().isEmpty();
        });
    }
}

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
    QLineEdit* indexDate = form.addEntry(QStringLiteral("Indeks dato:"), L_A::INDEKS_DATO,
                                         {.picture = pictures::longDate, .page = page});
    LeaseFormState* state = &st;
    form.addPick(indexDate, {.list = ids::BrowIndeks,
                             .table = Tables::Indeks,
                             .tip = QStringLiteral("Tabell over indekser"),
                             .prime = {{L_A::INDEKS_DATO, IND::DATO}, {L_A::INDEKS_TYPE, IND::INDEKS_TYPE}},
                             .take = {{L_A::INDEKS_DATO, IND::DATO},
                                      {L_A::INDEKS, IND::INDEKS},
                                      {L_A::INDEKS_TYPE, IND::INDEKS_TYPE}},
                             // The list shows the lease's index type; the dataset's own comes back after it.
                             .before = [state](ui::FormWindow& f) {
                                 state->savedIndexType = glo().Indeks_type.text();
                                 state->indexListOpen = true;
                                 glo().Indeks_type = f.record().text(L_A::INDEKS_TYPE);
                                 return true;
                             }});
    QObject::connect(&form, &ui::FormWindow::refreshed, &form, [state] {
        if (state->indexListOpen) {
            glo().Indeks_type = state->savedIndexType;
            state->indexListOpen = false;
        }
    });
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
            glo().Regulert_andel_eiers_FDV = quint8(self->record().number(L_A::REGULERT_ANDEL_EIERS_FDV));
            platform::messages().ask(QStringLiteral("Verdi er satt som standard for datasettet"));
        });
    QLineEdit* tenants = form.addEntryBeside(capital, QStringLiteral("Leietaker FDV:"),
                                             L_A::REGULERT_ANDEL_LEIETAKERS_FDV, small);
    for (QLineEdit* e : {capital, owners, tenants})
        form.setEntryRange(e, 0, 100);
    QAbstractButton* standard = form.addCompute(
        tenants, {.text = QStringLiteral("Sett lik standardverdi for datasettet"), .push = true},
        [](Record& r) {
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
    onEntered(form, st, regulation, L_A::REGULERT_DATO, [self] { setFirstRegulation(self->record()); });
    QAbstractButton* calendar = form.addButton(
        regulation, {.icon = QStringLiteral("Kalender"), .tip = QStringLiteral("Valg fra kalender")}, [self] {
            if (!self || self->readOnly() || !self->takeOverEntry())
                return;
            const std::optional<DayMonth> now = readDayMonth(self->record().text(L_A::REGULERT_DATO));
            const QDate startAt =
                now ? QDate(QDate::currentDate().year(), now->month, 1).addDays(now->day - 1)
                    : QDate::currentDate();
            const std::optional<QDate> chosen =
                platform::dateDialogs().chooseDate(QStringLiteral("Velg en dato"), startAt);
            if (!self || !chosen)
                return;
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

// Summer_leieavtale into the form's own record: the area and the three costs from the lease objects, stored
// with the lease when it is saved.
void sumLeaseObjects(ui::FormWindow& form, Record& lease)
{
    const WriteGate gate{.viewMode = form.readOnly(), .rights = ui::formEnvironment().rights};
    Summer_leieavtale(form.context().data(), lease, lease.text(L_A::AAR), lease.number(L_A::AVTALE_NR),
                      Store::No, gate);
}

QCoro::Task<> leaseObjectThenSum(std::shared_ptr<ui::Context> context, QPointer<ui::FormWindow> form)
{
    const ui::Callee objectForm(ids::FormLeieObjekt);
    const quint8 answer = co_await ui::call(context, objectForm, context->Foresporsel());
    context->answer(answer);
    if (!form)
        co_return;
    sumLeaseObjects(*form, form->record());
    form->refreshControls();
    for (ui::BrowseWindow* list : form->findChildren<ui::BrowseWindow*>())
        if (list->desc().table.id == Tables::Leieavtale_bygning.id)
            list->refresh();
}

lease::DocumentSettings documentSettings()
{
    return {.documentsDir = data::DataLayer::currentDataset().text(DAT::DOKUMENTFILER),
            .docx = glo().Docx != 0,
            .landlordVat = glo().Utleier_MVA != 0,
            .commonCost = glo().Felleskostnader,
            .today = today()};
}

// The written document stays open for the user: in the configured word processor (Glo:WordFile) when
// that program is there, else in the desktop's program for the file.
void showDocument(const QString& file)
{
    const QFileInfo document(file);
    const QFileInfo program(platform::PathMap::workstation().toLocal(glo().WordFile.text().trimmed()));
    if (!glo().WordFile.text().trimmed().isEmpty() && program.isFile() && program.isExecutable() &&
        platform::launcher().start(
            {program.absoluteFilePath(), {document.absoluteFilePath()}, document.absolutePath()}))
        return;
    platform::desktop().open(QUrl::fromLocalFile(document.absoluteFilePath()));
}

// The lease document's controls: its template and file, opened, generated, renamed and removed. None
// works on a lease not yet stored, as the document is named after its key.
void buildDocumentControls(ui::FormWindow& form, LeaseFormState& st, QWidget* page)
{
    QPointer<ui::FormWindow> self(&form);
    LeaseFormState* state = &st;
    const auto stored = [](ui::FormWindow& f) { return f.storedRecord() != nullptr; };
    // Both document formats under one description: written as "*.doc|*.docx" the second pattern would be
    // read as the description of a choice of its own.
    const QString filter = QStringLiteral("Dokument-Files|*.doc;*.docx|Alle filer|*.*");
    const auto documents = [] {
        return platform::PathMap::workstation().toLocal(
            data::DataLayer::currentDataset().text(DAT::DOKUMENTFILER).trimmed());
    };
    // A button that acts on the form's record once what is being typed is taken over.
    const auto act = [self](std::function<void(ui::FormWindow&)> action) {
        return [self, action] {
            if (!self || !self->takeOverEntry())
                return;
            action(*self);
            if (self)
                self->refreshControls();
        };
    };

    QLineEdit* templ = form.addEntry(QStringLiteral("Mal navn:"), L_A::MAL_NAVN, {.page = page});
    QToolButton* chooseTemplate =
        form.addPathChooser(templ, L_A::MAL_NAVN,
                            {.kind = ui::PathChoice::Kind::OpenFile,
                             .title = QStringLiteral("Velg malfile"),
                             .filter = filter,
                             .tip = QStringLiteral("Velg en mal-file for leieavtalen"),
                             .startIn = documents});
    form.enableWhile(chooseTemplate, stored);
    QAbstractButton* openTemplate = form.addButton(
        templ, {.icon = QStringLiteral("doc"), .tip = QStringLiteral("Åpne mal for redigering")},
        act([](ui::FormWindow& f) {
            shell::Aapne_fil_verb(QStringLiteral("Open"), f.record().text(L_A::MAL_NAVN));
        }));
    QAbstractButton* standardTemplate = form.addButton(
        templ, {.icon = QStringLiteral("check"), .tip = QStringLiteral("Sett mal-file lik standard")},
        act([](ui::FormWindow& f) { f.record().set(L_A::MAL_NAVN, glo().Mal_navn.text()); }));
    form.enableWhile(standardTemplate, stored);
    QAbstractButton* datasetTemplate =
        form.addButton(templ,
                       {.icon = QStringLiteral("sendto"),
                        .tip = QStringLiteral("Sett denne mal som standard for datasettet")},
                       act([](ui::FormWindow& f) {
                           glo().Mal_navn = f.record().text(L_A::MAL_NAVN).left(200);
                           platform::messages().ask(QStringLiteral("Malen for datasettet er endret!"));
                       }));
    form.enableWhile(datasetTemplate, stored);

    QLineEdit* file = form.addEntry(QStringLiteral("Fil navn:"), L_A::FIL_NAVN, {.page = page});
    QToolButton* chooseFile = form.addPathChooser(file, L_A::FIL_NAVN,
                                                  {.kind = ui::PathChoice::Kind::SaveFile,
                                                   .title = QStringLiteral("Velg File-navn"),
                                                   .filter = filter,
                                                   .defaultSuffix = QStringLiteral("docx"),
                                                   .tip = QStringLiteral("Filnavn for leieavtaledokument"),
                                                   .startIn = documents});
    form.enableWhile(chooseFile, stored);
    QAbstractButton* openDocument = form.addButton(
        file, {.icon = QStringLiteral("doc"), .tip = QStringLiteral("Åpne leieavtale for editering")},
        act([](ui::FormWindow& f) {
            shell::Aapne_fil_verb(QStringLiteral("Open"), f.record().text(L_A::FIL_NAVN));
        }));
    QAbstractButton* rename = form.addButton(
        file,
        {.icon = QStringLiteral("oppdater"),
         .tip = QStringLiteral("Oppdater navnet til funksjon av avtalenummer.")},
        act([state](ui::FormWindow& f) {
            lease::renameLeaseDocument(f.record(), state->snapshot.text(L_A::FIL_NAVN),
                                       data::DataLayer::currentDataset().text(DAT::DOKUMENTFILER));
        }));
    form.enableWhile(rename, stored);
    QAbstractButton* remove = form.addButton(
        file,
        {.icon = QStringLiteral("slettimage"),
         .tip = QStringLiteral("Slett avtaledokumentet fra harddisken")},
        act([](ui::FormWindow& f) { lease::deleteLeaseDocument(f.context().data(), f.record()); }));
    form.enableWhile(remove, stored);
    QAbstractButton* generate =
        form.addButton(file,
                       {.icon = QStringLiteral("doc"),
                        .text = QStringLiteral("Generer leieavtale"),
                        .tip = QStringLiteral("Generer leieavtale"),
                        .name = QStringLiteral("generer"),
                        .push = true},
                       act([](ui::FormWindow& f) {
                           const lease::GeneratedDocument written =
                               lease::Generer_leieavtale(f.context().data(), f.record(), documentSettings());
                           f.refreshControls();
                           if (written.written)
                               showDocument(written.fileName);
                       }));
    form.enableWhile(generate, stored);
    // Opening a file writes nothing: it works in a form that only shows the lease too, once it is stored.
    for (QAbstractButton* b : {openTemplate, openDocument})
        QObject::connect(&form, &ui::FormWindow::refreshed, b,
                         [self, b] { b->setEnabled(self && self->storedRecord() != nullptr); });
}

void buildCosts(ui::FormWindow& form, LeaseFormState& st, QWidget* page)
{
    QPointer<ui::FormWindow> self(&form);
    const ui::EntryOptions money{.picture = ui::pictures::amount, .page = page};
    QLineEdit* area = form.addEntry(QStringLiteral("Leid areal:"), L_A::LEIET_AREAL,
                                    {.picture = pictures::area, .page = page});
    QAbstractButton* calculate =
        form.addCompute(area,
                        {.icon = QStringLiteral("Kalkulator"),
                         .tip = QStringLiteral("Kalkuler leiet areal og leiesatser fra enkeltavtaler"),
                         .name = QStringLiteral("calculate")},
                        [self](Record& r) { sumLeaseObjects(*self, r); });
    (void)calculate;

    const auto sumButton = [&form, self](QLineEdit* entry, const char* tip, data::FieldRef objectField,
                                         data::FieldRef leaseField, const char* none) {
        const QString noneText = QString::fromUtf8(none);
        form.addCompute(entry, {.icon = QStringLiteral("Sum"), .tip = QString::fromUtf8(tip)},
                        [self, objectField, leaseField, noneText](Record& r) {
                            const std::optional<qint64> sum =
                                sumOverLeaseObjects(self->context().data(), r.text(L_A::AAR),
                                                    r.number(L_A::AVTALE_NR), objectField);
                            if (!sum)
                                return; // the refused read is told
                            if (*sum == 0) {
                                platform::messages().ask(noneText);
                                return;
                            }
                            r.set(leaseField, *sum);
                        });
    };
    QLineEdit* capital = form.addEntry(QStringLiteral("Kapitalkostnad per år:"), L_A::KAPITALKOSTNAD, money);
    sumButton(capital, "Summer kapitalkostnad fra leieavtale bygning", L_B::KAPITALKOSTNAD,
              L_A::KAPITALKOSTNAD, "Kapitalkostnad ikke registrert!");
    QAbstractButton* all =
        form.addCompute(capital,
                        {.text = QStringLiteral("Alle"),
                         .tip = QStringLiteral("Summer kapitalkostnad fra leieavtale bygning"),
                         .name = QStringLiteral("all"),
                         .push = true},
                        [self](Record& r) { sumLeaseObjects(*self, r); });
    (void)all;
    QLineEdit* owners =
        form.addEntry(QStringLiteral("Eiers FDV kostnader:"), L_A::EIERS_FDV_KOSTNADER, money);
    sumButton(owners, "Summer Eiers FDV fra leieavtale bygning", L_B::EIERS_FDV_KOSTNADER,
              L_A::EIERS_FDV_KOSTNADER, "Eiers FDV-kostnader ikke registrert!");
    form.addShown(owners,
                  [](ui::FormWindow& f) {
                      return QStringLiteral("Sum husleie per år: ") + amountText(leaseYearlyRent(f.record()));
                  })
        ->setObjectName(QStringLiteral("husleie"));
    QLineEdit* tenants = form.addEntry(QStringLiteral("Leietakers FDV kostnader per år:"),
                                       L_A::LEIETAKERS_FDV_KOSTNADER, money);
    sumButton(tenants, "Summer Leietakers FDV fra leieavtale bygning", L_B::LEIETAKERS_FDV_KOSTNADER,
              L_A::LEIETAKERS_FDV_KOSTNADER, "Leietakers FDV-kostnader ikke registrert!");
    form.addShown(tenants,
                  [](ui::FormWindow& f) {
                      return QStringLiteral("Sum ialt: ") + amountText(leaseYearlyTotal(f.record()));
                  })
        ->setObjectName(QStringLiteral("sumIalt"));
    QLineEdit* deposit = form.addEntry(QStringLiteral("Depositum:"), L_A::DEPOSITUM, money);
    form.addShown(deposit,
                  [](ui::FormWindow& f) {
                      const std::optional<qint64> rent = rentPerPayment(f.record());
                      return QStringLiteral("Terminbeløp: ") + (rent ? amountText(*rent) : QString());
                  })
        ->setObjectName(QStringLiteral("terminbelop"));

    // A form that only shows leaves the dataset's setting as it is.
    const ui::Binding<bool> landlordMva{[] { return glo().Utleier_MVA != 0; },
                                        [self](const bool& on) {
                                            if (self && !self->readOnly())
                                                glo().Utleier_MVA = on ? 1 : 0;
                                        }};
    auto* mva = new ui::BoundCheck(QStringLiteral("Utleier er frivillig registrert for MVA"), landlordMva,
                                   &form, QStringLiteral("Er uteleier frivillig registrert for MVA"));
    mva->setObjectName(QStringLiteral("utleierMva"));
    form.addRow(mva, page);
    QObject::connect(&form, &ui::FormWindow::refreshed, mva, [self, mva] {
        mva->showValue();
        mva->setEnabled(!self->readOnly());
    });

    QPlainTextEdit* terms =
        form.addMemo(QStringLiteral("Særlige bestemmelser (som skal inn i avtaledokument):"),
                     L_A::SAERLIGE_BESTEMMELSER, page);
    terms->setMaximumHeight(70);
    buildDocumentControls(form, st, page);
}

void buildLists(ui::FormWindow& form, LeaseFormState& st)
{
    QPointer<ui::FormWindow> self(&form);
    data::DataLayer& layer = form.context().data();
    const auto byLease = [](const Record& a) {
        return QVariantList{a.value(L_A::AAR), a.value(L_A::AVTALE_NR)};
    };

    QWidget* objectsPage = form.addPage(QStringLiteral("Leieobjekter"));
    st.objectsPage = objectsPage;
    ui::BrowseSpec objects = leaseObjectsSpec(layer);
    objects.primeRow = [self](Record& o) {
        o.set(L_B::AAR, self->record().value(L_A::AAR));
        o.set(L_B::AVTALE_NR, self->record().value(L_A::AVTALE_NR));
    };
    // Every return from a lease object, whatever its answer, sums the lease anew from its objects.
    if (ui::Callee(ids::FormLeieObjekt).available())
        objects.form = ui::Context::Procedure(
            [self](std::shared_ptr<ui::Context> c) { return leaseObjectThenSum(std::move(c), self); });
    st.objects = form.addChildList(objectsPage, std::move(objects), byLease);
    // The total of the rows the list shows, summed by the storage whenever the list is read.
    auto* leased = new QLabel(objectsPage);
    leased->setObjectName(QStringLiteral("sumLeietAreal"));
    form.addRow(QStringLiteral("Sum leid areal:"), leased, objectsPage);
    ui::BrowseWindow* objectList = st.objects;
    const auto sumLeased = [objectList, leased] {
        const auto sums = objectList->context()
                              .data()
                              .file(Tables::Leieavtale_bygning)
                              .sums(objectList->rowsRead(), {{L_B::LEIET_AREAL}});
        if (!sums)
            return; // told: the sum shown stays as it was
        leased->setText(
            ui::Picture(pictures::areaTotal).format(!sums->empty() ? sums->front().value : 0.0).trimmed());
    };
    QObject::connect(objectList, &ui::BrowseWindow::refreshed, leased, sumLeased);
    sumLeased();

    QWidget* documentsPage = form.addPage(QStringLiteral("Dokumenter"));
    st.documentsPage = documentsPage;
    ui::BrowseSpec documents = leaseDocumentsSpec();
    documents.primeRow = [self](Record& d) { d = newLeaseDocument(self->record(), d); };
    ui::BrowseWindow* list = form.addChildList(documentsPage, std::move(documents), [](const Record& a) {
        return QVariantList{a.value(L_A::AAR), a.value(L_A::AVTALE_NR)};
    });
    st.documents = list;
    QPushButton* open = list->addButton(QString(), QStringLiteral("Åpne valgt dokument"), u"DOK.ICO");
    QObject::connect(open, &QPushButton::clicked, list, [list] {
        if (const Record* d = list->currentRecord())
            shell::Aapne_fil_verb(QStringLiteral("Open"), d->text(DOK::FILNAVN).trimmed());
    });
    QPushButton* explorer = list->addButton(QString(), QStringLiteral("Windows utforsker"), u"Explorer.ico");
    QObject::connect(explorer, &QPushButton::clicked, list, [] {
        shell::Aapne_katalog(data::DataLayer::currentDataset().text(DAT::DOKUMENTFILER).trimmed());
    });
    auto* comment = new QLabel(documentsPage);
    comment->setObjectName(QStringLiteral("dokKommentar"));
    comment->setWordWrap(true);
    form.addRow(comment, documentsPage);
    form.addRow(new QLabel(QStringLiteral("Dra og slipp dokumentfiler fra Windows utforsker"), documentsPage),
                documentsPage);
    const auto showComment = [list, comment] {
        const Record* d = list->currentRecord();
        comment->setText(d ? d->text(DOK::KOMMENTAR) : QString());
    };
    QObject::connect(list, &ui::BrowseWindow::rowChanged, comment, showComment);
    QObject::connect(list, &ui::BrowseWindow::refreshed, comment, showComment);
    auto* drop = new ui::FileDrop(list->table(), DOK::FILNAVN);
    drop->setTaking([self] { return self && self->storedRecord() && !self->readOnly(); });
    QObject::connect(drop, &ui::FileDrop::dropped, &form, [self, list](const QStringList& files) {
        if (!self)
            return;
        std::vector<Record> primed;
        for (const QString& f : files)
            primed.push_back(
                newLeaseDocument(*self->storedRecord(), self->context().record(Tables::Dokumenter), f));
        ui::callFrom(self, property::ids::FormDokument, ui::Insert, std::move(primed),
                     [list = QPointer(list)](quint8) {
                         if (list)
                             list->refresh();
                     });
    });

    QWidget* comments = form.addPage(QStringLiteral("Kommentarer"));
    form.addMemo(QStringLiteral("Kommentar:"), L_A::KOMMENTAR, comments);
    QObject::connect(&form, &ui::FormWindow::refreshed, &form, [self, comments] {
        QTabWidget* tabs = self->tabs();
        const bool some = !self->record().text(L_A::KOMMENTAR).trimmed().isEmpty();
        tabs->setTabText(tabs->indexOf(comments),
                         some ? QStringLiteral("Kommentar...") : QStringLiteral("Kommentar"));
        tabs->tabBar()->setTabTextColor(tabs->indexOf(comments), QColor());
        tabs->setStyleSheet(some ? QStringLiteral("QTabBar::tab:last { background: rgb(255,255,204); }")
                                 : QString());
    });
    QPlainTextEdit* memo = form.control<QPlainTextEdit>(L_A::KOMMENTAR);
    QObject::connect(memo, &QPlainTextEdit::textChanged, &form, [self, comments] {
        QTabWidget* tabs = self->tabs();
        const bool some = !self->record().text(L_A::KOMMENTAR).trimmed().isEmpty();
        tabs->setTabText(tabs->indexOf(comments),
                         some ? QStringLiteral("Kommentar...") : QStringLiteral("Kommentar"));
    });
}

// Whether the record is complete enough to be stored without closing as a lease that lists can follow.
bool storableKey(const Record& r)
{
    return !r.text(L_A::AAR).trimmed().isEmpty() && r.number(L_A::AVTALE_NR) != 0 &&
           !r.text(L_A::LEIETAKER_NR).trimmed().isEmpty();
}

// OK's questions, in order, before anything is written; false keeps the form open.
bool validateLease(ui::FormWindow& form, LeaseFormState& st)
{
    Record& r = form.record();
    if (form.saveCloses()) {
        const qint32 now = today();
        const char* question = nullptr;
        if (runningBeforeStart(r, now))
            question = "Avtalen er ikke inngått og angitt som \"Løpende\". Vil du fortsette?";
        else if (runningAfterEnd(r, now))
            question = "Avtalen er avsluttet og angitt som \"Løpende\". Vil du fortsette?";
        // "Nei", the first button and the default, keeps the form open in the status field.
        if (question &&
            platform::messages().ask(QString::fromUtf8(question), kStatusTitle,
                                     platform::MessageIcon::Exclamation, QStringLiteral("Nei|Ja"), 1) == 1) {
            if (st.status)
                form.focusOn(st.status);
            return false;
        }
    }
    if (form.request() == ui::Delete) {
        st.removeDocument = false;
        st.documentFile = r.text(L_A::FIL_NAVN).trimmed();
        if (!st.documentFile.isEmpty())
            st.removeDocument =
                platform::messages().ask(
                    QStringLiteral("Det er et avtaledokument knyttet til leieavtalen. skal det slettes?"),
                    QStringLiteral("Advarsel"), platform::MessageIcon::Exclamation, QStringLiteral("Nei|Ja"),
                    1) == 2;
        return true;
    }
    closeUpPaymentDates(r);
    st.copyWanted = false;
    st.copyRefusals.clear();
    if (st.copyPending && (form.saveCloses() || storableKey(r)))
        st.copyWanted =
            platform::messages().ask(QStringLiteral("Skal tilhørende leieobjekter kopieres?"),
                                     QStringLiteral("Kopier leieobjekter?"), platform::MessageIcon::Question,
                                     QStringLiteral("Ja|Nei"), 1) == 1;
    // The lease chosen for the rent list and the reports; a record stored without closing names one only
    // once it is a whole lease.
    if (form.saveCloses() || storableKey(r)) {
        glo().Avtale_aar = r.text(L_A::AAR);
        glo().Avtale_nr = qint32(r.number(L_A::AVTALE_NR));
    }
    return true;
}

// The copy goes with the new lease's own write: a lease refused (a year and number another station took)
// leaves no copied row behind under a key that is not its own.
bool copyWithWrite(ui::FormWindow& form, LeaseFormState& st)
{
    if (!st.copyPending || !st.copyWanted || !st.copyFrom || form.request() == ui::Delete)
        return true;
    const Record& r = form.record();
    copyLeaseObjects(form.context().data(), st.copyFrom->first, st.copyFrom->second, r.text(L_A::AAR),
                     r.number(L_A::AVTALE_NR), [&st](const QString& refusal) {
                         if (!st.copyRefusals.contains(refusal))
                             st.copyRefusals << refusal;
                     });
    return true;
}

void afterSave(ui::FormWindow& form, LeaseFormState& st)
{
    if (form.request() == ui::Delete) {
        if (st.removeDocument &&
            leaseDocumentRemovable(form.context().data(), st.documentFile,
                                   data::DataLayer::currentDataset().text(DAT::DOKUMENTFILER))) {
            if (!QFile::remove(st.documentFile))
                platform::messages().ask(QStringLiteral("Kunne ikke slette avtaledokumentet!"));
        } else if (st.removeDocument) {
            platform::messages().ask(QStringLiteral("Kunne ikke slette avtaledokumentet!"));
        }
        return;
    }
    // Told once the write is done, not while it holds the files.
    for (const QString& refusal : std::exchange(st.copyRefusals, {}))
        platform::messages().ask(refusal);
    if (st.copyPending && (st.copyWanted || form.saveCloses() || storableKey(form.record())))
        st.copyPending = false;
    if (!form.saveCloses()) {
        takeOpeningKey(form, st);
        if (st.firstFree)
            st.firstFree->show();
    }
}

void buildLeaseForm(ui::FormWindow& form, LeaseFormState& st)
{
    QPointer<ui::FormWindow> self(&form);
    LeaseFormState* state = &st;
    takeOpeningKey(form, st);
    buildHeader(form, st);
    buildDates(form, st, nullptr);
    buildRegulation(form, st, nullptr);
    QWidget* costs = form.addPage(QStringLiteral("Kostnader/avtaledokument"));
    st.costsPage = costs;
    buildCosts(form, st, costs);
    buildLists(form, st);
    form.addRegistration(nullptr, pictures::longDate);
    form.enableAfterFirstSave(st.objectsPage);
    form.enableAfterFirstSave(st.documentsPage);

    QObject::connect(&form, &ui::FormWindow::refreshed, &form, [self, state] {
        const Record& r = self->record();
        for (const data::FieldRef f :
             {L_A::AVTALEDATO, L_A::ANTALL_AAR, L_A::ANTALL_MND, L_A::SLUTTDATO_AVTALE, L_A::OPPSAGT_DATO,
              L_A::SLUTTDATO, L_A::BETALINGSDATO, L_A::REGULERT_DATO})
            state->shown.insert(f.field, r.value(f));
        if (state->prolong)
            state->prolong->setVisible(prolongingShown(r, today()));
        const bool changed = keyChanged(*self, *state);
        if (changed && state->firstFree)
            state->firstFree->show();
        QTabWidget* tabs = self->tabs();
        const bool stored = self->storedRecord() != nullptr;
        if (state->objectsPage)
            tabs->setTabEnabled(tabs->indexOf(state->objectsPage),
                                stored && !changed && !state->fromBuildings);
        if (state->documentsPage)
            tabs->setTabEnabled(tabs->indexOf(state->documentsPage), stored && !changed);
    });
    QObject::connect(&form, &ui::FormWindow::saved, &form, [self, state] {
        if (self)
            afterSave(*self, *state);
    });

    // Whatever is typed shows at once in what follows from it: the sums, the rent per payment, the
    // prolonging button and the key's state.
    for (QLineEdit* e : form.findChildren<QLineEdit*>())
        QObject::connect(e, &QLineEdit::editingFinished, &form, [self, e] {
            if (self && !ui::isRefused(e))
                emit self->refreshed();
        });

    if (form.context().Kaller == ui::procedureName(property::ids::BrowBygninger)) {
        st.fromBuildings = true;
        // Told over the form, once it stands.
        QTimer::singleShot(0, &form, [] {
            platform::messages().ask(QStringLiteral("Dette bildet er kalt opp fra tabell over leieobjekter.|"
                                                    "Fanen over leieobjekter er derfor ikke tilgjengelig!"),
                                     QStringLiteral("Leieavtale"), platform::MessageIcon::Information);
        });
    }
}

QCoro::Task<> runLeaseForm(std::shared_ptr<ui::Context> context,
                           std::optional<std::pair<QString, qint64>> copyFrom)
{
    auto st = std::make_shared<LeaseFormState>();
    st->copyFrom = copyFrom;
    st->copyPending = copyFrom.has_value();
    ui::FormSpec desc;
    desc.procedure = lease::ids::FormLeieavtale;
    desc.title = QStringLiteral("Leieavtale");
    desc.table = Tables::Leieavtale;
    desc.rightsName = QStringLiteral("Leieavtale");
    desc.viewText = QStringLiteral("View Record");
    desc.validateDelete = true;
    // A new lease keeps what its list primed (the year, the tenant of a tenant's list); a lease started
    // with no year is numbered in this year.
    desc.keepPriming = true;
    desc.mayOpen = [](ui::Context& c) {
        Record& r = c.record(Tables::Leieavtale);
        if (c.Foresporsel() == ui::Insert && r.text(L_A::AAR).trimmed().isEmpty())
            r.set(L_A::AAR, QString::number(QDate::currentDate().year()));
        return true;
    };
    const bool copy = st->copyPending;
    desc.insertDefaults = [copy](Record& r) {
        if (!copy)
            primeNewLease(r,
                          {.regulertAndelKapital = glo().Regulert_andel_kapital,
                           .regulertAndelEiersFdv = glo().Regulert_andel_eiers_FDV,
                           .indeksType = glo().Indeks_type.text(),
                           .malNavn = glo().Mal_navn.text(),
                           .oppsigelsefrist = glo().Oppsigelsefrist},
                          today());
        r.set(L_A::UTLEIER_NR, glo().Utleier_nr.text());
    };
    desc.validate = [st](ui::FormWindow& f) { return validateLease(f, *st); };
    desc.withWrite = [st](ui::FormWindow& f) { return copyWithWrite(f, *st); };
    desc.build = [st](ui::FormWindow& f) { buildLeaseForm(f, *st); };
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

} // namespace

QCoro::Task<> FormLeieavtale(std::shared_ptr<ui::Context> context)
{
    co_await runLeaseForm(std::move(context), std::nullopt);
}

QCoro::Task<quint8> Kopier_leieavtale(std::shared_ptr<ui::Context> context, Record source)
{
    const std::pair<QString, qint64> from{source.text(L_A::AAR), source.number(L_A::AVTALE_NR)};
    source.set(L_A::AAR, QString::number(QDate::currentDate().year()));
    source.set(L_A::AVTALE_NR, 0);
    source.set(L_A::FIL_NAVN, QString());
    source.position = 0;
    source.version = 0;
    const ui::Context::Procedure form = [from](std::shared_ptr<ui::Context> c) {
        return runLeaseForm(std::move(c), from);
    };
    const quint8 answer = co_await ui::callWith(context, form, ui::Insert, source);
    co_return answer;
}

} // namespace eira::lease
