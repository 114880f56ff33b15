/*
 * Runs the entry form of a lease, whether new, changed, deleted or copied from another. One
 * LeaseFormState is shared by the form's callbacks and holds the controls they reach again and, in
 * its opening part, what a save or delete still has to do. On OK, validateLease asks the questions
 * and notes the answers there, copyWithWrite copies the lease objects as part of the write, and
 * afterSave shows refusals or removes the document when the write is done. In between, the form's
 * refreshed signal sets which buttons and pages are available.
 */
#include "lease/LeaseForm.h"
#include "lease/LeaseFormParts.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "lease/core/LeaseDates.h"
#include "lease/core/LeaseDocument.h"
#include "lease/core/LeaseOpening.h"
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

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

namespace eira::lease {

using data::Record;
using shell::glo;
namespace pictures = ui::pictures;

namespace leaseform {

const QString kRunning = QStringLiteral("Løpende");
qint32 today()
{
    return platform::todayDayNumber();
}

// Leaves the number button and the status list in the state, because validateLease, afterSave and
// the refresh handler need them after this function has returned.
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
                            // Only an insert passes a position along; a lease being changed passes
                            // 0.
                            const qint64 own = self->request() == ui::Insert ? leases.record().position : 0;
                            // The search is within the year as it stands in the form now, so the
                            // year should be typed first. When no number is found, the one in the
                            // record is left as it is.
                            if (const auto free = firstFreeLeaseNumber(leases, r.text(L_A::AAR), own))
                                r.set(L_A::AVTALE_NR, *free);
                        });
    // Hidden until it is of use: the refresh handler shows it when the key is changed, and
    // afterSave when the form stays open after a save.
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
    // The text beside the tenant, worked out from the tenant's own record. Department "Salg" with
    // the VAT flag set gives "Salg   Mva Pliktig", the flag without a department gives "Mva
    // Pliktig", and a tenant not found gives nothing. The lookup is captured by value because the
    // callback outlives this function.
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

// Whether the record is complete enough to be stored without closing as a lease that lists can follow.
bool storableKey(const Record& r)
{
    // A number of 0 counts as not given and spaces count as blank: year 2024 with number 0 is not
    // storable, whoever the tenant is. The tenant is not part of the key but is required all the
    // same.
    return !r.text(L_A::AAR).trimmed().isEmpty() && r.number(L_A::AVTALE_NR) != 0 &&
           !r.text(L_A::LEIETAKER_NR).trimmed().isEmpty();
}

// OK's questions, in order, before anything is written; false keeps the form open.
bool validateLease(ui::FormWindow& form, LeaseFormState& st)
{
    Record& r = form.record();
    // A save that keeps the form open skips the status questions; they wait for the save that
    // closes it.
    if (form.saveCloses()) {
        // Read once, so both tests use the same day even around midnight.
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
    // A delete leaves here before the payment dates and the copying, which concern only a lease
    // that is to be stored.
    if (form.request() == ui::Delete) {
        const QString document = r.text(L_A::FIL_NAVN).trimmed();
        // Only "Ja", the second button, gives true. A lease with no document named is not asked
        // about, and "Nei" is the default, so the file is kept unless the user chooses otherwise.
        const bool remove =
            !document.isEmpty() &&
            platform::messages().ask(
                QStringLiteral("Det er et avtaledokument knyttet til leieavtalen. skal det slettes?"),
                QStringLiteral("Advarsel"), platform::MessageIcon::Exclamation, QStringLiteral("Nei|Ja"),
                1) == 2;
        // Only the choice is noted here. The file is removed in afterSave, so a delete that is not
        // carried out does not cost the lease its document.
        st.opening.beginDelete(document, remove);
        return true;
    }
    // Works on the record about to be written, so it must come before this function returns.
    closeUpPaymentDates(r);
    // The conditions are tested in this order so that the question comes only when a copy is
    // pending and the lease can receive it. A record stored without closing and still lacking its
    // tenant is not asked about. "Ja" is the first button here, so 1 means yes, the reverse of the
    // questions above.
    const bool copyWanted =
        st.opening.copyPending() && (form.saveCloses() || storableKey(r)) &&
        platform::messages().ask(QStringLiteral("Skal tilhørende leieobjekter kopieres?"),
                                 QStringLiteral("Kopier leieobjekter?"), platform::MessageIcon::Question,
                                 QStringLiteral("Ja|Nei"), 1) == 1;
    st.opening.beginSave(copyWanted);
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
    // Holds the source lease's year and number when validateLease has got a yes to copying, and is
    // empty otherwise.
    const auto from = st.opening.copyDue();
    if (!from || form.request() == ui::Delete)
        return true;
    const Record& r = form.record();
    // The rows go from the source's key to the key in the record now, which is the one being
    // written. A refusal is only collected, and the result is still true, so a row that could not
    // be copied does not hold back the lease itself.
    copyLeaseObjects(form.context().data(), from->first, from->second, r.text(L_A::AAR),
                     r.number(L_A::AVTALE_NR),
                     [&st](const QString& refusal) { st.opening.refused(refusal); });
    return true;
}

void afterSave(ui::FormWindow& form, LeaseFormState& st)
{
    if (form.request() == ui::Delete) {
        if (!st.opening.removesDocument())
            return;
        // A text comes back when the file was kept, and the user is shown it; an empty result
        // means there is nothing to tell.
        if (const std::optional<QString> kept =
                removeLeaseDocument(form.context().data(), st.opening.documentFile(),
                                    data::DataLayer::currentDataset().text(DAT::DOKUMENTFILER)))
            platform::messages().ask(*kept);
        return;
    }
    // Told once the write is done, not while it holds the files.
    for (const QString& refusal : st.opening.takeRefusals())
        platform::messages().ask(refusal);
    // The same test as in validateLease, so a half-filled record stored along the way is not
    // reported as a whole lease.
    st.opening.saved(form.saveCloses() || storableKey(form.record()));
    if (!form.saveCloses()) {
        // The form goes on with the record as now stored, so later key changes are measured from
        // this year and number and not from those it was first opened with.
        st.opening.open(form.record());
        if (st.firstFree)
            st.firstFree->show();
    }
}

void buildLeaseForm(ui::FormWindow& form, LeaseFormState& st)
{
    QPointer<ui::FormWindow> self(&form);
    // A plain pointer is enough for the handlers below: runLeaseForm keeps the owning pointer in
    // its own frame for as long as the form runs.
    LeaseFormState* state = &st;
    // Done before any control is built, so that the starting key is known by the first refresh.
    st.opening.open(form.record());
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

    // Runs after each accepted entry as well as on the form's own refreshes, so everything in it
    // must bear being repeated.
    QObject::connect(&form, &ui::FormWindow::refreshed, &form, [self, state] {
        const Record& r = self->record();
        for (const data::FieldRef f :
             {L_A::AVTALEDATO, L_A::ANTALL_AAR, L_A::ANTALL_MND, L_A::SLUTTDATO_AVTALE, L_A::OPPSAGT_DATO,
              L_A::SLUTTDATO, L_A::BETALINGSDATO, L_A::REGULERT_DATO})
            state->shown.insert(f.field, r.value(f));
        if (state->prolong)
            state->prolong->setVisible(prolongingShown(r, today()));
        // The button is only ever shown here: typing the old number back does not hide it again.
        const bool changed = state->opening.keyChanged(r);
        if (changed && state->firstFree)
            state->firstFree->show();
        // Both pages belong to the lease under its stored key. If lease 2024/15 has 16 typed over
        // its number, they close until the change is saved or undone. The objects page also stays
        // closed when the form was called from the buildings list.
        const bool stored = self->storedRecord() != nullptr;
        if (state->objectsPage)
            self->enablePage(state->objectsPage, stored && !changed && !state->fromBuildings);
        if (state->documentsPage)
            self->enablePage(state->documentsPage, stored && !changed);
    });
    QObject::connect(&form, &ui::FormWindow::saved, &form, [self, state] {
        if (self)
            afterSave(*self, *state);
    });

    // Whatever is typed shows at once in what follows from it: the sums, the rent per payment, the
    // prolonging button and the key's state.
    for (QLineEdit* e : form.findChildren<QLineEdit*>())
        QObject::connect(e, &QLineEdit::editingFinished, &form, [self, e] {
            // A refused entry holds no usable value, so nothing is worked out from it until it is
            // corrected. Only the line edits that exist by now are connected, which is why this
            // comes after the pages are built.
            if (self && !ui::isRefused(e))
                emit self->refreshed();
        });

    if (form.context().caller == ui::procedureName(property::ids::BrowBygninger)) {
        // Read by the refresh handler, where it keeps the objects page closed even after the lease
        // has been stored.
        st.fromBuildings = true;
        // Told over the form, once it stands.
        QTimer::singleShot(0, &form, [] {
            platform::messages().ask(QStringLiteral("Dette bildet er kalt opp fra tabell over leieobjekter.|"
                                                    "Fanen over leieobjekter er derfor ikke tilgjengelig!"),
                                     QStringLiteral("Leieavtale"), platform::MessageIcon::Information);
        });
    }
}

// With copyFrom, the key of the lease whose objects may be copied, the form opens as a copy;
// without it, as an ordinary lease form.
QCoro::Task<> runLeaseForm(std::shared_ptr<ui::Context> context,
                           std::optional<std::pair<QString, qint64>> copyFrom)
{
    // Shared by the callbacks below, so the answers given in validate reach withWrite and the
    // handler that runs after the save.
    auto st = std::make_shared<LeaseFormState>(std::move(copyFrom));
    // A building's list of leases hands a new lease its new lease object, of that building and of no
    // lease yet: the lease's own objects start there.
    if (const Record& o = context->record(Tables::Leieavtale_bygning);
        context->request() == ui::Insert && o.position == 0 && o.text(L_B::AAR).trimmed().isEmpty() &&
        o.number(L_B::AVTALE_NR) == 0)
        st->newObjectsBuilding = o.text(L_B::BYGNING_NR);
    ui::FormSpec desc;
    desc.procedure = lease::ids::FormLeieavtale;
    desc.title = QStringLiteral("Leieavtale");
    desc.table = Tables::Leieavtale;
    desc.rightsName = QStringLiteral("Leieavtale");
    desc.viewText = QStringLiteral("View Record");
    // Without this a delete would not pass through validateLease, where the question about the
    // document is asked.
    desc.validateDelete = true;
    // A lease started with no year is numbered in this year.
    desc.mayOpen = [](ui::Context& c) {
        Record& r = c.record(Tables::Leieavtale);
        // A copy arrives with its year already set and is left alone, as is a year given by the
        // caller.
        if (c.request() == ui::Insert && r.text(L_A::AAR).trimmed().isEmpty())
            r.set(L_A::AAR, QString::number(QDate::currentDate().year()));
        return true;
    };
    // Taken at the start and captured by value, so the defaults do not depend on how far the
    // copying has come.
    const bool copy = st->opening.copyPending();
    // A copy keeps the terms it brought from its source; the defaults would overwrite them. Only a
    // lease started from nothing is primed.
    desc.insertDefaults = [copy](Record& r) {
        if (!copy)
            primeNewLease(r,
                          {.capitalRegulatedShare = glo().Regulert_andel_kapital,
                           .ownersFdvRegulatedShare = glo().Regulert_andel_eiers_FDV,
                           .indexType = glo().Indeks_type.text(),
                           .templateName = glo().Mal_navn.text(),
                           .noticeMonths = glo().Oppsigelsefrist},
                          today());
        // Outside the condition on purpose: a copy too gets the current landlord and not its
        // source's.
        r.set(L_A::UTLEIER_NR, glo().Utleier_nr.text());
    };
    desc.validate = [st](ui::FormWindow& f) { return validateLease(f, *st); };
    desc.withWrite = [st](ui::FormWindow& f) { return copyWithWrite(f, *st); };
    desc.build = [st](ui::FormWindow& f) { buildLeaseForm(f, *st); };
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

} // namespace leaseform

QCoro::Task<> FormLeieavtale(std::shared_ptr<ui::Context> context)
{
    co_await leaseform::runLeaseForm(std::move(context), std::nullopt);
}

// The source is taken by value, so clearing its fields below leaves the caller's record untouched.
QCoro::Task<quint8> Kopier_leieavtale(std::shared_ptr<ui::Context> context, Record source)
{
    // Must be read before the year and number are replaced. Copying lease 2022/17 keeps {2022, 17}
    // here, while the record goes on with the current year and number 0.
    const std::pair<QString, qint64> from{source.text(L_A::AAR), source.number(L_A::AVTALE_NR)};
    source.set(L_A::AAR, QString::number(QDate::currentDate().year()));
    source.set(L_A::AVTALE_NR, 0);
    // The document stays with the source. If the copy named the same file, deleting the copy could
    // remove the source's document.
    source.set(L_A::FIL_NAVN, QString());
    // With no position and no version the record no longer refers to the source's stored row, and
    // is inserted as a new one.
    source.position = 0;
    source.version = 0;
    // The key is captured by value, and the procedure hands it on as copyFrom, which is what makes
    // the form offer to copy the lease objects.
    const ui::Context::Procedure form = [from](std::shared_ptr<ui::Context> c) {
        return leaseform::runLeaseForm(std::move(c), from);
    };
    const quint8 answer = co_await ui::callWith(context, form, ui::Insert, source);
    co_return answer;
}

} // namespace eira::lease
