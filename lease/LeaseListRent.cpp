/*
 * Builds the rent tab of the leases window: the instalments of the highlighted lease, a bar that
 * filters them by year and date range, four sums, and a group box for calculating rent and for
 * producing and exporting invoices. The list drives the group box: once the instalments are read,
 * a handler looks up index, invoice text and regulation period and switches the buttons, and the
 * calculation later uses the index found there. Year, dates and invoice type are shared program
 * state, while the index date belongs to the window. Picks from other lists run in a coroutine
 * that stores the choice and then reloads.
 */
#include "lease/LeaseListParts.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "fdv/core/Conditions.h"
#include "fdv/core/CostTotal.h"
#include "fdv/core/FdvProcedureIds.h"
#include "lease/Husleier.h"
#include "lease/LeaseForm.h"
#include "lease/LeaseReports.h"
#include "lease/RentInvoices.h"
#include "lease/RentRunSwitches.h"
#include "lease/core/Husleie.h"
#include "lease/core/Indexes.h"
#include "lease/core/LeaseComputations.h"
#include "lease/core/LeaseFilter.h"
#include "lease/core/LeaseObjects.h"
#include "lease/core/LeaseProcedureIds.h"
#include "lease/core/LeaseRooms.h"
#include "lease/core/LeaseTotals.h"
#include "lease/core/Leases.h"
#include "lease/core/Tenants.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "platform/core/ProfileFile.h"
#include "property/core/DocumentFiles.h"
#include "property/core/PropertyProcedureIds.h"
#include "reports/core/ReportProcedureIds.h"
#include "shell/BuildingLookup.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"
#include "shell/Settings.h"
#include "shell/SharedFilters.h"
#include "shell/SharedLists.h"
#include "shell/WorkstationSettings.h"
#include "ui/BrowseWindow.h"
#include "ui/Choose.h"
#include "ui/DragIds.h"
#include "ui/DroppedFiles.h"
#include "ui/FilterBar.h"
#include "ui/FormEnvironment.h"
#include "ui/HeadingSort.h"
#include "ui/Icons.h"
#include "ui/Layout.h"
#include "ui/ListDrops.h"
#include "ui/NamedPictures.h"
#include "ui/OwnerPictures.h"
#include "ui/ProcedureId.h"
#include "ui/ProcedureRegistry.h"
#include "ui/RowJoin.h"
#include "ui/RunProgress.h"
#include "ui/Sheet.h"
#include "ui/SheetWindow.h"
#include "ui/TypedValue.h"

#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace eira::lease {

namespace leaselist {

// An instalment's amounts show their thousands, as the rent list shows the same rows.
const QString kInstalmentAmount = QStringLiteral("@n-13.B");

// The list comes first, because the filter bar, the sums and the group box all hang on its page.
// The signal handlers name the window as their context object, so Qt drops the connections when
// the window is destroyed.
void LeasesWindow::buildRent()
{
    // The headers arrive as plain char literals and are decoded as UTF-8, which "Faktura år" needs
    // for its letter outside ASCII.
    const auto editable = [](data::FieldRef f, const char* header, QString picture) {
        ui::Column c;
        c.field = f;
        c.header = QString::fromUtf8(header);
        c.picture = std::move(picture);
        return c;
    };
    ui::BrowseSpec s = ui::tabList(Tables::Husleie, H_L::HUSLEIE_KEY, {});
    s.inPlace = true;
    s.rightsName = QStringLiteral("Husleie");
    s.deleteText = QStringLiteral("&Slett");
    // "Husleie i alt" names KAPITALKOSTNAD as its field, but what it shows is computed from the
    // whole row by instalmentTotal.
    s.columns = {editable(H_L::BETALINGSDATO, "Bet.dato", pictures::date),
                 editable(H_L::INDEKS, "Indeks", pictures::index),
                 editable(H_L::INDEKS_DATO, "Indeks dato", pictures::date),
                 editable(H_L::KAPITALKOSTNAD, "Kapitalkostnad", kInstalmentAmount),
                 editable(H_L::EIERS_FDV_KOSTNADER, "Eiers FDV", kInstalmentAmount),
                 editable(H_L::LEIETAKERS_FDV_KOSTNADER, "Leietaker FDV", kInstalmentAmount),
                 ui::shown(H_L::KAPITALKOSTNAD, QStringLiteral("Husleie i alt"), kInstalmentAmount)
                     .computed([](const Record& h) { return QVariant(instalmentTotal(h)); }),
                 editable(H_L::BETALT_DATO, "Betalt dato", pictures::date),
                 editable(H_L::FAKTURAAAR, "Faktura år", QStringLiteral("@s4")),
                 editable(H_L::FAKTURANR, "Fakturanr", QStringLiteral("@s15")),
                 editable(H_L::PERIODE, "Periode", QStringLiteral("@s30"))};
    // A row must pass both tests, the shared date range and the shared year. Both years are
    // trimmed before they are compared: with "2024 " as the shared year, a row of payment year
    // "2024" stays and one of "2023" goes. A blank year lets the date range decide alone.
    s.rule = [](const Record& h) {
        if (!inPaymentRange(h, glo().Fra_dato, glo().Til_dato))
            return false;
        const QString year = glo().Aar.text().trimmed();
        return year.isEmpty() || h.text(H_L::BETALINGSAAR).trimmed() == year;
    };
    s.alternateRows = kLeaseListRows;
    // A new instalment takes its key and tenant from the highlighted lease; with no lease
    // highlighted those three fields are left alone.
    s.primeRow = [this](Record& h) {
        if (const Record* a = lease()) {
            h.set(H_L::AAR, a->value(L_A::AAR));
            h.set(H_L::AVTALE_NR, a->value(L_A::AVTALE_NR));
            h.set(H_L::LEIETAKER_NR, a->value(L_A::LEIETAKER_NR));
        }
        // The payment year follows the shared year, so that the new row passes the year test of
        // the rule above. With that year blank, today's year is used, and the rule then accepts
        // whatever year the row has.
        h.set(H_L::BETALINGSAAR, glo().Aar.text().trimmed().isEmpty() ? thisYear() : glo().Aar.text());
    };
    // Read for the highlighted lease only while the tab is shown.
    ui::SheetPage* p =
        sheet()->addTab(QStringLiteral("Husleie"), std::move(s), byLease, {.readWhenShown = true});
    rent_ = p->list();
    // The sums' callback captures this local pointer, so it needs no access to the window itself.
    ui::BrowseWindow* list = rent_;

    ui::FilterBar* bar = p->addFilterBar();
    // A new year shows the whole of it.
    ui::SharedValue<QString> year = shell::settings::Aar.shared<QString>();
    // Wraps the store step of the year setting. The old binding is copied into the lambda before
    // its store is replaced, and the copy is what writes the year; calling the replaced one from
    // here would recurse. This has to be done before the year is handed to the bar. Entering
    // "2024" stores the year and sets the range to 1 January 2024 through 31 December 2024.
    year.value.store = [aar = year.value, from = shell::settings::Fra_dato.binding<qint32>(),
                        to = shell::settings::Til_dato.binding<qint32>()](const QString& y) {
        aar.store(y);
        bool ok = false;
        const int n = y.trimmed().toInt(&ok);
        // A blank or non-numeric text makes toInt report failure, so clearing the year keeps the
        // date range as it was.
        if (ok && n > 0) {
            from.store(platform::dayNumber(QDate(n, 1, 1)));
            to.store(platform::dayNumber(QDate(n, 12, 31)));
        }
    };
    bar->addYear(year, {.widthChars = 6, .name = QStringLiteral("husleieAar")});
    bar->addDateEntry(shell::settings::Fra_dato.shared<qint32>(), {.picture = ui::pictures::date});
    bar->addDateEntry(shell::settings::Til_dato.shared<qint32>(), {.picture = ui::pictures::date});
    bar->addStretch();

    // The captions serve as keys too: the callback below finds the value to fill by the same text,
    // so a caption must be changed in both places.
    p->addTotals({{QStringLiteral("Sum kapitalkostnad:"), 0, 0, false, pictures::amountTotal},
                  {QStringLiteral("Sum eiers FDV:"), 0, 2, false, pictures::amountTotal},
                  {QStringLiteral("Sum leietakers FDV:"), 0, 4, false, pictures::amountTotal},
                  {QStringLiteral("Sum husleie:"), 0, 6, false, pictures::amountTotal}},
                 [list](ui::TotalsPanel& panel) {
                     // The sums start from zero at each call and are shown after the walk over the
                     // rows has succeeded, so a half-finished sum does not reach the panel.
                     InstalmentTotals t;
                     if (!list->forEachRow([&](const Record& h) { t.add(h); }))
                         return; // rows refused (told): the sums stay as they were shown
                     panel.showValue(QStringLiteral("Sum kapitalkostnad:"), t.capital);
                     panel.showValue(QStringLiteral("Sum eiers FDV:"), t.ownersFdv);
                     panel.showValue(QStringLiteral("Sum leietakers FDV:"), t.tenantsFdv);
                     panel.showValue(QStringLiteral("Sum husleie:"), t.total);
                 });

    auto* group = new QGroupBox(QStringLiteral("Husleieberegning"), p);
    period_ = new QLabel(group);
    // Bound straight to the shared setting, so the amount does not change with the highlighted
    // lease.
    auto* common =
        new ui::PictureEntry(pictures::amount, shell::settings::Felleskostnader.binding<QVariant>(), group);
    common->setToolTip(QStringLiteral("Gjeldende felleskostnader for datasettet"));
    // A typed date goes into indexDate_ first and the window is then reloaded. The refreshed
    // handler below looks the index up again for the new date, so nothing needs to be computed
    // here.
    auto* indexDate = new ui::PictureEntry(pictures::longDate,
                                           {[this] { return QVariant(indexDate_); },
                                            [this](const QVariant& v) {
                                                indexDate_ = v.toInt();
                                                reload();
                                            }},
                                           group);
    indexDate->setToolTip(QStringLiteral("Indeksdato"));
    indexDate->setObjectName(QStringLiteral("indeksdato"));
    auto* pickIndex = new QToolButton(group);
    pickIndex->setText(QStringLiteral("..."));
    pickIndex->setToolTip(QStringLiteral("Velg indeksdato"));
    // Enabled if the list it opens is registered as a procedure; this is asked once, while the tab
    // is built.
    pickIndex->setEnabled(ui::isRegistered(ids::BrowIndeks));
    indexValue_ = new QLabel(group);
    indexValue_->setObjectName(QStringLiteral("indeks"));
    QCheckBox* onAccount = commonCostsOnAccountCheck(group);
    invoiceText_ = new QLabel(group);
    invoiceText_->setToolTip(QStringLiteral("Type tekst"));
    auto* pickType = new QToolButton(group);
    pickType->setText(QStringLiteral("..."));
    pickType->setToolTip(QStringLiteral("Tabell fakturatyper"));
    pickType->setEnabled(ui::isRegistered(ids::BrowFaktura_tekster));
    QCheckBox* capitalShare = specifyCapitalShareCheck(group);
    calculate_ = new QPushButton(QStringLiteral("Beregn husleie"), group);
    calculate_->setToolTip(QStringLiteral("Generer husleie"));
    produce_ = new QPushButton(QStringLiteral("Produser faktura"), group);
    exportButton_ = new QPushButton(QStringLiteral("Eksporter faktura"), group);
    exportButton_->setToolTip(QStringLiteral("Produserer en eksportfile i Ascii-format"));
    ui::layOut(group,
               ui::form({{QStringLiteral("Beregner husleie for perioden:"), period_},
                         {QStringLiteral("Gjeldende beløp for felleskostnader:"), common},
                         {QStringLiteral("Indeks dato:"),
                          ui::row({indexDate, pickIndex, indexValue_, ui::stretch()})},
                         ui::FormLine(onAccount),
                         {QStringLiteral("Fakturatype:"), ui::row({invoiceText_, pickType, ui::stretch()})},
                         ui::FormLine(capitalShare),
                         ui::FormLine(ui::row({calculate_, produce_, exportButton_, ui::stretch()}))}));
    p->addBelow(group);

    // The values the group shows, each time the lease's instalments are read.
    connect(list, &ui::BrowseWindow::refreshed, this, [this, indexDate, common] {
        // The lease is null when the list of leases has no current row. The index then becomes 0,
        // the period goes blank and the three buttons are disabled.
        const Record* a = lease();
        data::DataLayer& layer = context().data();
        // The index of the lease's own index type at the chosen date. When none is found the value
        // is 0, which the calculate button treats as a missing index.
        index_ = a ? indexValueAt(layer, a->text(L_A::INDEKS_TYPE), indexDate_).value_or(0.0) : 0.0;
        indexValue_->setText(ui::Picture(QStringLiteral("@n7.1")).format(index_).trimmed());
        // Both entries read their bound values again, because a date picked from the index list is
        // set on the window without passing through the entry.
        indexDate->showValue();
        common->showValue();
        // The text is looked up by the shared type and number. If there is none, the label still
        // shows those two: type "A" and number 2 give "A 2", followed by the text when it exists.
        const auto text =
            layer.file(Tables::Faktura_tekster).find(FAT::FAKTURA_TEKST_KEY, {glo().Type.text(), glo().Nr});
        invoiceText_->setText(QString(glo().Type.text()).trimmed() + QStringLiteral(" ") +
                              QString::number(glo().Nr) + QStringLiteral("  ") +
                              (text ? text->text(FAT::TEKST).trimmed() : QString()));
        const auto period = a ? regulationPeriod(*a, glo().Aar.text()) : std::nullopt;
        const ui::Picture date(pictures::longDate);
        period_->setText(period ? date.format(period->from).trimmed() + QStringLiteral(" - ") +
                                      date.format(period->to).trimmed()
                                : QString());
        // Calculating and producing need a window that may write; the export asks just for a lease
        // that is let out, so it stays available while viewing.
        const bool writes = mode() != ui::View;
        calculate_->setEnabled(writes && a);
        // Invoices and their export are for leases let out only.
        const bool letOut = a && a->text(L_A::AVTALETYPE).trimmed() == u"Utleie";
        produce_->setEnabled(writes && letOut);
        exportButton_->setEnabled(letOut);
        produce_->setToolTip(letOut ? QString() : QStringLiteral("Kun for utleieavtaler"));
    });
    connect(calculate_, &QPushButton::clicked, this, [this] {
        const Record* a = lease();
        if (!a)
            return;
        // index_ is the value from the last refresh. A blank year or an index of 0 stops here with
        // a message, before any rent is calculated.
        if (glo().Aar.text().trimmed().isEmpty() || index_ == 0) {
            platform::messages().ask(QStringLiteral("Årstall og indeks må angis!"));
            return;
        }
        // The list is read again when the calculation returns true; otherwise it stays as shown.
        if (calculateLeaseRent(*this, *a, {glo().Aar.text(), indexDate_, index_}))
            rent_->refresh();
    });
    connect(produce_, &QPushButton::clicked, this, [this] {
        const Record* a = lease();
        if (!a)
            return;
        // The current instalment is copied, so the invoice run works on a record of its own and
        // not on the list's.
        const std::optional<Record> row =
            rent_->currentRecord() ? std::optional<Record>(*rent_->currentRecord()) : std::nullopt;
        // With an instalment highlighted, the lease key comes from that row. In an empty list it
        // comes from the lease, and a null row is passed on.
        const QString aar = row ? row->text(H_L::AAR) : a->text(L_A::AAR);
        const qint64 nr = row ? row->number(H_L::AVTALE_NR) : a->number(L_A::AVTALE_NR);
        produceRentInvoices(this, context().data(), aar, nr, row ? &*row : nullptr, mode() == ui::View,
                            paymentDeadline_);
        // Read again whatever the outcome, as nothing here tells whether invoices were produced.
        rent_->refresh();
    });
    connect(exportButton_, &QPushButton::clicked, this, [this] {
        const Record* a = lease();
        if (!a)
            return;
        exportRentText(this, context().data(), a->text(L_A::AAR), a->number(L_A::AVTALE_NR), QString(),
                       rent_->currentRecord(), CountShown::Plain);
        rent_->refresh();
    });
    connect(pickIndex, &QToolButton::clicked, this, [this] {
        const Record* a = lease();
        if (!a)
            return;
        // The lease's index type is put into the shared state as well as into the primed record,
        // both before the list opens.
        glo().Indeks_type = a->text(L_A::INDEKS_TYPE);
        Record prime = context().data().record(Tables::Indeks);
        // Cleared first, so that the list is primed with the type and the date and no values left
        // over from an earlier read.
        prime.clear();
        prime.set(IND::INDEKS_TYPE, a->value(L_A::INDEKS_TYPE));
        prime.set(IND::DATO, indexDate_);
        // The task is not awaited: the click handler returns at once, and the choice is stored
        // when the list closes. The reload in chooseThen then brings the new date to the screen.
        chooseThen(this, ids::BrowIndeks, prime, [](LeasesWindow& w, const Record& chosen) {
            w.indexDate_ = qint32(chosen.number(IND::DATO));
        });
    });
    // No lease is asked for here, because the invoice type is shared state and not a property of
    // the lease.
    connect(pickType, &QToolButton::clicked, this, [this] {
        Record prime = context().data().record(Tables::Faktura_tekster);
        prime.clear();
        prime.set(FAT::TYPE, glo().Type.text());
        prime.set(FAT::NR, glo().Nr);
        chooseThen(this, ids::BrowFaktura_tekster, prime, [](LeasesWindow&, const Record& chosen) {
            glo().Type = chosen.text(FAT::TYPE);
            glo().Nr = qint16(chosen.number(FAT::NR));
        });
    });
}

// Static, with a QPointer in place of this, because the window may be closed while the list is
// open. The window must exist at the call, since its context is fetched before the first
// suspension.
QCoro::Task<> LeasesWindow::chooseThen(QPointer<LeasesWindow> self, ui::ProcedureId id, Record primed,
                                       std::function<void(LeasesWindow&, const Record&)> take)
{
    // Holds the context for the length of the wait, even if the window goes away meanwhile.
    auto keep = self->contextPointer();
    const ui::Callee list(id);
    const std::optional<Record> chosen = co_await ui::choose(keep, list, std::move(primed));
    // A cancelled choice or a closed window changes nothing. The choice is taken before the
    // reload, since the reload shows what was just stored.
    if (self && chosen) {
        take(*self, *chosen);
        self->reload();
    }
}

} // namespace leaselist

} // namespace eira::lease
