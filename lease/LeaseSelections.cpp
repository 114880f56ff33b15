/*
 * Runs three modal lists: tenants, leases, and the tenants of a building. Each fills a BrowseSpec,
 * opens the window on the caller's context and waits for it, so the chosen row comes back in the
 * context's records. The lease and building lists take their filters from shared values, which the
 * filter bar writes and the reading looks up again each time. Both put off their first reading
 * until they call refresh themselves, and when a row is chosen they also fill in the records that
 * belong to it.
 */
#include "data/Fields.h"
#include "lease/Tenants.h"
#include "lease/core/LeaseComputations.h"
#include "lease/core/LeaseFilter.h"
#include "lease/core/LeaseProcedureIds.h"
#include "lease/core/Leases.h"
#include "lease/core/Tenants.h"
#include "platform/core/DayNumber.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/BuildingLookup.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"
#include "shell/Settings.h"
#include "shell/SharedValues.h"
#include "ui/BrowseWindow.h"
#include "ui/FilterBar.h"
#include "ui/Icons.h"
#include "ui/NamedPictures.h"

#include <QBrush>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace eira::lease {

using data::Record;
using shell::glo;
namespace pictures = ui::pictures;

// Lists the tenants in number order and starts on the one the caller's buffer names, if the list
// was opened for choosing. The free text filter is the shared one, so a text left there by another
// window also applies here.
QCoro::Task<> SelectLeietakere(std::shared_ptr<ui::Context> context)
{
    ui::BrowseSpec desc;
    desc.procedure = lease::ids::SelectLeietakere;
    desc.title = QStringLiteral("Leietakere");
    desc.table = Tables::Leietakere;
    desc.orders = {{QString(), L_T::LEIETAKER_KEY}};
    desc.columns = {ui::shown(L_T::LEIETAKER_NR, QStringLiteral("Nr"), QStringLiteral("@s10")),
                    ui::shown(L_T::NAVN, QStringLiteral("Navn"), QStringLiteral("@s30")),
                    ui::shown(L_T::ADRESSE1, QStringLiteral("Adresse"), QStringLiteral("@s25"))
                        .withLower(L_T::ADRESSE2, QStringLiteral("@s25")),
                    ui::shown(L_T::TELEFON, QStringLiteral("Telefon")),
                    ui::shown(L_T::MOBILTELEFON, QStringLiteral("Mobiltelefon")),
                    ui::shown(L_T::TELEFAX, QStringLiteral("Telefax")),
                    ui::shown(L_T::EMAIL, QStringLiteral("Email"), QStringLiteral("@s200"))};
    desc.filterText = shell::sharedFilter();
    desc.selectAlways = true;
    // New and changed tenants go through the form's function directly, not through its registered
    // id as the leases below do.
    desc.form = FormLeietakere;
    desc.deleteText = QStringLiteral("&Slett");
    // Taken before the window is built, because the list works on the same context and may put
    // another tenant in this buffer.
    const QString start = context->record(Tables::Leietakere).text(L_T::LEIETAKER_NR);
    ui::BrowseWindow* list = ui::listWindow(context, std::move(desc));
    if (list->mode() == ui::Select && !start.trimmed().isEmpty())
        list->locate(start);
    // Enabled whatever the row's address: without one it opens a message to nobody yet.
    list->addMailButton([](const Record& t) { return t.value(L_T::EMAIL); },
                        QStringLiteral("Send E-mail til leietaker"), [](const Record&) { return true; });
    co_await list->runModal();
}

// Lists the leases that pass the shared type, status, date and word filters, with the summed rent
// in and out below. Leases near their end show in red. When a lease is chosen, its tenant is put
// in the context as well.
QCoro::Task<> SelectLeieavtaler(std::shared_ptr<ui::Context> context)
{
    data::DataLayer* layer = &context->data();
    // The leases the shared filters let through, told to the storage: a page and the totals are each one
    // read, whatever the number of leases.
    const auto leasesShown = [] {
        // Filled again at each call, so the list and the sums both use the filter values of that
        // moment and cover the same leases. A filter captured once would stay as it was when the
        // window opened.
        LeaseFilter f;
        f.type = glo().Avtaletype.text();
        f.status = glo().Avtale_status.text();
        f.date = glo().Avtaledato_filter;
        f.word = glo().Filter.text();
        return f;
    };
    const auto tenantName = [layer](const Record& a) -> QVariant {
        // The lease holds only the tenant's number, so the name is looked up for the row shown. A
        // lease whose tenant is not found shows an empty name.
        const auto t = layer->file(Tables::Leietakere).find(L_T::LEIETAKER_KEY, {a.value(L_A::LEIETAKER_NR)});
        return t ? t->value(L_T::NAVN) : QVariant();
    };
    const auto red = [](const Record& a, int role) -> QVariant {
        // The role is tested first, so the end date is checked only when the text colour is asked
        // for. The limit is counted in days from today and comes from warningDays.
        if (role != Qt::ForegroundRole ||
            !leaseEndNear(qint32(a.number(L_A::SLUTTDATO)), platform::todayDayNumber(), warningDays()))
            return {};
        return QBrush(QColor(255, 0, 0));
    };

    ui::BrowseSpec desc;
    desc.procedure = lease::ids::SelectLeieavtaler;
    desc.title = QStringLiteral("Leieavtaler");
    desc.table = Tables::Leieavtale;
    desc.orders = {{QStringLiteral("Sortert på avtalenr."), L_A::LEIEAVTALE_KEY},
                   {QStringLiteral("Sortert på sluttdato"), L_A::LEIEAVTALE_KEY2}};
    desc.columns = {ui::shown(L_A::AAR, QStringLiteral("År")),
                    ui::shown(L_A::AVTALE_NR, QStringLiteral("Avtale nr"), pictures::number),
                    ui::shown(L_A::LEIETAKER_NR, QStringLiteral("Leietaker nr")).withLook(red),
                    ui::shown(L_A::LEIETAKER_NR, QStringLiteral("Navn"), QStringLiteral("@s30"))
                        .computed(tenantName)
                        .withLook(red),
                    ui::shown(L_A::KAPITALKOSTNAD, QStringLiteral("Leiesum inn"), pictures::amount)
                        .computed([](const Record& a) { return QVariant(leaseRent(a).in); })
                        .withLook(red),
                    ui::shown(L_A::KAPITALKOSTNAD, QStringLiteral("Loc : Leiesum ut"), pictures::amount)
                        .computed([](const Record& a) { return QVariant(leaseRent(a).out); })
                        .withLook(red),
                    ui::shown(L_A::SLUTTDATO, QStringLiteral("Sluttdato"), pictures::date).withLook(red)};
    desc.filterEntry = false;
    // Called when the list is read, so a changed filter takes effect with a refresh and the window
    // need not be built again.
    desc.narrow = [leasesShown](ui::Context&) { return leasesShown().rows(L_A::LEIEAVTALE_KEY); };
    desc.form = ids::FormLeieavtale;
    // A new lease starts with the current year, stored as text: in 2031 it gets "2031".
    desc.primeRow = [](Record& a) { a.set(L_A::AAR, QString::number(QDate::currentDate().year())); };
    // The first reading waits for the refresh further down. By then the sum label is connected, so
    // that reading fills the sums too.
    desc.loadOnOpen = false;
    // The shared free text with a button that blanks it; every filter shows the shared values again once
    // one is accepted.
    const ui::FilterField freeText{[](ui::FilterBar& bar, ui::BrowseWindow& list) {
        QLineEdit* filter =
            bar.addText(QStringLiteral("Filter:"), shell::sharedFilter(),
                        {.maxLength = 50, .widthChars = 20, .name = QStringLiteral("filter")});
        auto* blank = new QToolButton(&bar);
        blank->setIcon(ui::Icons::get(u"RedCross.ico"));
        blank->setToolTip(QStringLiteral("Blank filter"));
        bar.addWidget(blank);
        // Accepting one filter shows the shared values again in all of them, so no entry is left
        // with a text that is not in force.
        QObject::connect(&bar, &ui::FilterBar::changed, &bar, [&bar] { bar.showValues(); });
        QObject::connect(blank, &QToolButton::clicked, &list, [&bar, &list, filter] {
            // The shared value is blanked first, because showValues copies it into the entry and
            // would otherwise bring the old text back. The list is read after that, and the focus
            // returns to the entry for a new word.
            glo().Filter = QString();
            bar.showValues();
            list.refresh();
            filter->setFocus();
        });
    }};
    desc.filters = {freeText,
                    ui::filterDate(shell::values::Avtaledato_filter.shared<qint32>(),
                                   {.calendarTip = QStringLiteral("Kalender"),
                                    .todayTip = QStringLiteral("Set dato til i dag"),
                                    .clearTip = QStringLiteral("Blank dato")}),
                    ui::filterChoice(shell::settings::Avtaletype.shared<QString>(),
                                     shell::choiceLists().leaseTypes, {.allFirst = true, .blankIsAll = true}),
                    ui::filterChoice(shell::settings::Avtale_status.shared<QString>(),
                                     shell::choiceLists().leaseStatuses, {.allFirst = true}),
                    ui::filterStretch()};
    ui::BrowseWindow* list = ui::listWindow(context, std::move(desc));
    auto* sums = new QLabel(list);
    sums->setObjectName(QStringLiteral("Sum:"));
    list->addBelow(sums);
    QObject::connect(list, &ui::BrowseWindow::refreshed, list, [sums, layer, leasesShown] {
        // The totals are read for the same filter as the rows but separately from them, so they
        // cover all the leases let through and not just the page on screen. If that reading fails,
        // default totals are shown.
        const LeaseListTotals t = leaseListTotals(*layer, leasesShown()).value_or(LeaseListTotals());
        const ui::Picture money(pictures::amountTotal);
        sums->setText(QStringLiteral("Sum:  ") + money.format(t.in).trimmed() + QStringLiteral("   ") +
                      money.format(t.out).trimmed());
    });
    // The first reading of the list, which loadOnOpen held back. It comes after the connection
    // above, so that the sums appear at once.
    list->refresh();
    // When a lease is to be chosen, the list moves to the one the caller left in the buffer. A
    // blank year means that the caller named none, and the list stays where the first reading put
    // it.
    if (list->mode() == ui::Select) {
        const Record& primed = context->record(Tables::Leieavtale);
        if (!primed.text(L_A::AAR).trimmed().isEmpty())
            list->reloadAt({primed.value(L_A::AAR), primed.value(L_A::AVTALE_NR)});
    }
    // The chosen lease's tenant comes with it.
    QObject::connect(list, &ui::ProcedureWindow::finished, list, [list, layer] {
        // Runs when the window finishes, whatever the answer. Only a completed choice may touch
        // the tenant record, so the caller keeps its own after a cancel.
        if (list->context().response() != ui::Completed)
            return;
        const Record& a = list->context().record(Tables::Leieavtale);
        // A tenant that is not found leaves the context's tenant record as it was.
        if (const auto t =
                layer->file(Tables::Leietakere).find(L_T::LEIETAKER_KEY, {a.value(L_A::LEIETAKER_NR)}))
            list->context().record(Tables::Leietakere) = *t;
    });
    co_await list->runModal();
}

// Lists the lease objects of one building together with their tenants, for choosing. The building
// number lives in a shared value: it is set from the caller here, shown and changed in the filter,
// and read by the range at each reading.
QCoro::Task<> SelectLeietaker_bygning(std::shared_ptr<ui::Context> context)
{
    // The caller's building: the one a caller names in the record of this list's own table (as ui::choose
    // primes it), else the building its Bygning record holds.
    const QString primed = context->record(Tables::Leieavtale_bygning).text(L_B::BYGNING_NR);
    glo().Bygning_nr =
        primed.trimmed().isEmpty() ? context->record(Tables::Bygning).text(BYG::BYGNING_NR) : primed;
    data::DataLayer* layer = &context->data();
    // What one lease object leads to. Each record is empty when it is not found, and the tenant
    // can only be there when the lease is, since the lease holds the tenant's number.
    struct Joined {
        std::optional<Record> building, lease, tenant;
    };
    // Looks the records up for a given row, both for the columns and for the finished choice, so
    // the caller gets the same tenant as the row showed.
    const auto joined = [layer](const Record& o) {
        Joined j;
        j.building = layer->file(Tables::Bygning).find(BYG::BYGNING_KEY1, {o.value(L_B::BYGNING_NR)});
        j.lease = layer->file(Tables::Leieavtale)
                      .find(L_A::LEIEAVTALE_KEY, {o.value(L_B::AAR), o.value(L_B::AVTALE_NR)});
        if (j.lease)
            j.tenant =
                layer->file(Tables::Leietakere).find(L_T::LEIETAKER_KEY, {j.lease->value(L_A::LEIETAKER_NR)});
        return j;
    };
    // Makes a column's value function for one tenant field; it gives an empty value where the row
    // has no lease or no tenant. The field is captured by value, as the function is called long
    // after this line has run.
    const auto tenantField = [joined](data::FieldRef f) {
        return [joined, f](const Record& o) -> QVariant {
            const Joined j = joined(o);
            return j.tenant ? j.tenant->value(f) : QVariant();
        };
    };

    ui::BrowseSpec desc;
    desc.procedure = lease::ids::SelectLeietaker_bygning;
    desc.title = QStringLiteral("Leietakere i bygning");
    desc.table = Tables::Leieavtale_bygning;
    desc.orders = {{QString(), L_B::LEIEAVTALE_BYGNING_KEY1}};
    desc.range = [](ui::Context&) {
        const QString nr = glo().Bygning_nr.text();
        // With a blank building number the range holds no value, so it does not tie the list to a
        // building.
        return nr.trimmed().isEmpty() ? QVariantList() : QVariantList{nr};
    };
    desc.columns = {
        ui::shown(L_B::BYGNING_NR, QStringLiteral("Bygning nr\nLeietaker nr"))
            .withLower(tenantField(L_T::LEIETAKER_NR), QStringLiteral("@s15"))
            .withGreyLines(),
        ui::shown(L_B::DEL, QStringLiteral("Del")),
        ui::shown(L_B::DEL_BETEGNELSE, QStringLiteral("Byggnavn\nNavn leietaker"), QStringLiteral("@s30"))
            .computed([joined](const Record& o) -> QVariant {
                const Joined j = joined(o);
                return j.building ? j.building->value(BYG::BYGGNAVN) : QVariant();
            })
            .withLower(tenantField(L_T::NAVN), QStringLiteral("@s30"))
            .withGreyLines(),
        ui::shown(L_B::DEL_BETEGNELSE, QStringLiteral("Telefon\nTelefax"), QStringLiteral("@s11"))
            .computed(tenantField(L_T::TELEFON))
            .withLower(tenantField(L_T::TELEFAX), QStringLiteral("@s11"))
            .withGreyLines()};
    desc.filterEntry = false;
    desc.selectAlways = true;
    // Reading waits for the refresh after the window is built, as in the lease list.
    desc.loadOnOpen = false;
    // A number no building has is chosen from the buildings; without a choice the entry keeps the focus.
    ui::FilterBar::LookupOptions building = shell::buildingNumberLookup(12, QStringLiteral("bygning"));
    building.unknownOpensList = true;
    desc.filters = {ui::filterLookup(shell::settings::Bygning_nr.shared<QString>(), std::move(building)),
                    ui::filterStretch()};
    ui::BrowseWindow* list = ui::listWindow(context, std::move(desc));
    list->refresh();
    // The chosen row's building, lease and tenant come with it.
    QObject::connect(list, &ui::ProcedureWindow::finished, list, [list, joined] {
        // Without a completed choice the caller's building, lease and tenant stay untouched.
        if (list->context().response() != ui::Completed)
            return;
        // Joined again from the chosen row in the buffer. Each record is replaced only when it was
        // found, so one that is missing leaves the caller's earlier record in place.
        const Joined j = joined(list->context().record(Tables::Leieavtale_bygning));
        if (j.building)
            list->context().record(Tables::Bygning) = *j.building;
        if (j.lease)
            list->context().record(Tables::Leieavtale) = *j.lease;
        if (j.tenant)
            list->context().record(Tables::Leietakere) = *j.tenant;
    });
    co_await list->runModal();
}

} // namespace eira::lease
