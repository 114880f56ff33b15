/*
 * Builds the form that shows and edits one service agreement and the list window that browses the
 * agreements. The list reads its range and condition from its current tab and the shared year,
 * building and running-only values in glo(), and names the form by its procedure id, so a row's
 * edit goes through FormServiceavtale. A new row starts from the same shared year and building. In
 * the form, the notice date and notice period together propose an end date, and a deletion first
 * asks about the records that go with the agreement. The year and agreement number identify an
 * agreement throughout, for its documents as for the list's opening position.
 */
#include "fdv/ServiceAgreements.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "fdv/DocumentsTab.h"
#include "fdv/Lists.h"
#include "fdv/core/FdvProcedureIds.h"
#include "fdv/core/ServiceAgreements.h"
#include "lease/core/LeaseProcedureIds.h"
#include "lease/core/Leases.h"
#include "platform/DateDialogs.h"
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
#include "ui/TypedValue.h"

#include <QAbstractButton>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <memory>

namespace eira::fdv {

namespace {

using data::Record;
using shell::glo;

// The values are given in the order year, then agreement number, to go with the parts of
// DOKUMENT_KEY6; swapping them would look for another agreement's documents.
const DocumentLinks kAgreementDocuments{DOK::DOKUMENT_KEY6, [](const Record& a) {
                                            return QVariantList{a.value(SER::AAR), a.value(SER::AVTALE_NR)};
                                        }};

// A calendar beside a date of the agreement, under its own title; the date chosen is shown, and counts as
// no typed date.
QAbstractButton* addAgreementCalendar(ui::FormWindow& form, QLineEdit* entry, data::FieldRef field,
                                      const QString& title)
{
    // The handler runs long after this function has returned, so it keeps its own copies of the
    // field and the title; capturing the title by reference could leave it dangling.
    return form.addCompute(
        entry, {.icon = QStringLiteral("Kalender"), .tip = title}, [field, title](Record& r) {
            // The calendar opens at the date the record holds, turned from its stored day number
            // into a QDate. Closing it without a choice gives no value, and the field then stays
            // as it was.
            const std::optional<QDate> chosen =
                platform::dateDialogs().chooseDate(title, platform::dateOfDayNumber(qint32(r.number(field))));
            if (chosen)
                r.set(field, platform::dayNumber(*chosen));
        });
}

// A notice date the user typed proposes the end date it gives; one chosen in the calendar, or cleared, asks
// nothing.
void proposeEndFromNotice(ui::FormWindow& form, QLineEdit* notice)
{
    // The handler takes the form as its argument and captures nothing, so it always works on the
    // form that was typed in.
    form.afterTyping(notice, [](ui::FormWindow& self) {
        if (self.readOnly())
            return;
        Record& r = self.record();
        // Both the notice date and the notice period in months go into the proposal, so the period
        // should be filled in before the date is typed. Changing the period afterwards asks
        // nothing by itself, as only the notice entry has this handler.
        const std::optional<qint32> proposal =
            noticeEndDate(qint32(r.number(SER::OPPSAGT_DATO)), int(r.number(SER::OPPSIGELSEFRIST)));
        if (!proposal)
            return;
        // Only answer 1, the "Ja" button, goes on; any other answer leaves the end date untouched.
        if (platform::messages().ask(noticeEndDateQuestion(*proposal), QStringLiteral("Til dato?"),
                                     platform::MessageIcon::Question, QStringLiteral("&Ja|&Nei"), 1) != 1)
            return;
        // The date is set in the record, not in the entry, so the controls must be refreshed for
        // "Til dato" to show it.
        r.set(SER::TIL_DATO, *proposal);
        self.refreshControls();
    });
}

void buildAgreementForm(ui::FormWindow& form)
{
    // The saved handler at the end of this function holds the form through this pointer, which
    // turns null if the form is destroyed.
    QPointer<ui::FormWindow> self(&form);
    // Year and number are the agreement's key, so they are shown but can be neither typed in nor
    // reached by Tab or mouse.
    QLineEdit* year = form.addEntry(QStringLiteral("År:"), SER::AAR);
    year->setReadOnly(true);
    year->setFocusPolicy(Qt::NoFocus);
    QLineEdit* number =
        form.addEntry(QStringLiteral("Avtalenummer:"), SER::AVTALE_NR, {.picture = QStringLiteral("@n_14B")});
    number->setReadOnly(true);
    number->setFocusPolicy(Qt::NoFocus);

    // The building is chosen with "..." or typed as it is: a number typed is taken without a look-up.
    addBuildingChoice(form, SER::BYGNING_NR, QStringLiteral("Tabell over bygninger"));
    form.addLookup(form.addEntry(QString::fromUtf8("Leverandørnrummer:"), SER::LEVER_NR), SER::LEVER_NR,
                   {.table = Tables::Lever,
                    .key = LEV::LEVER_KEY1,
                    .keyField = LEV::LEVER_NR,
                    .list = ids::BrowLeverand,
                    .nameField = LEV::NAVN,
                    .tip = QString::fromUtf8("Tabell leverandører")});
    form.addDropList(QStringLiteral("Avtaletype:"), SER::AVTALETYPE,
                     {QString::fromUtf8("Inngående"), QString::fromUtf8("Utgående")});
    form.addEntry(QStringLiteral("Avtaletekst:"), SER::AVTALETEKST);

    const QString selectDate = QStringLiteral("Select a Date");
    QLineEdit* from =
        form.addEntry(QStringLiteral("Fra dato:"), SER::FRA_DATO, {.picture = ui::pictures::date});
    addAgreementCalendar(form, from, SER::FRA_DATO, selectDate);
    QLineEdit* to =
        form.addEntry(QStringLiteral("Til dato:"), SER::TIL_DATO, {.picture = ui::pictures::date});
    addAgreementCalendar(form, to, SER::TIL_DATO, selectDate);
    form.addEntry(QStringLiteral("Oppsigelsefrist i måneder:"), SER::OPPSIGELSEFRIST);
    QLineEdit* notice =
        form.addEntry(QStringLiteral("Oppsagt dato:"), SER::OPPSAGT_DATO, {.picture = ui::pictures::date});
    addAgreementCalendar(form, notice, SER::OPPSAGT_DATO, selectDate);
    proposeEndFromNotice(form, notice);
    QLineEdit* ended = form.addEntry(QStringLiteral("Avsluttet dato:"), SER::AVSLUTTET_DATO,
                                     {.picture = ui::pictures::date});
    addAgreementCalendar(form, ended, SER::AVSLUTTET_DATO, QStringLiteral("Velg dato fra kalender"));

    form.addEntry(QStringLiteral("Kostnad inkl. mva:"), SER::KOSTNAD);
    form.addEntry(QStringLiteral("Andel regulert i %:"), SER::REGULERT_ANDEL);
    form.addLookup(form.addEntry(QStringLiteral("Indeks type:"), SER::INDEKS_TYPE), SER::INDEKS_TYPE,
                   {.table = Tables::I_Type,
                    .key = I_T::I_TYPE,
                    .keyField = I_T::INDEKS_TYPE,
                    .list = lease::ids::BrowIndeks_type,
                    .nameField = I_T::BETEGNELSE,
                    .tip = QStringLiteral("Tabell indekstyper")});
    // Picking a row from the index list fills in the date and the index value together, so the two
    // come from the same index record. Both stay ordinary entries that can also be typed in by
    // themselves.
    QLineEdit* indexDate =
        form.addEntry(QStringLiteral("Indeks dato:"), SER::INDEKS_DATO, {.picture = ui::pictures::date});
    // The index list shows the agreement's type, which the shared value keeps afterwards.
    form.addPick(indexDate, {.list = lease::ids::BrowIndeks,
                             .table = Tables::Indeks,
                             .tip = QStringLiteral("Tabell indekser"),
                             .prime = {{SER::INDEKS_DATO, IND::DATO}, {SER::INDEKS_TYPE, IND::INDEKS_TYPE}},
                             .take = {{SER::INDEKS_DATO, IND::DATO}, {SER::INDEKS, IND::INDEKS}},
                             .before = [](ui::FormWindow& f) {
                                 glo().Indeks_type = f.record().text(SER::INDEKS_TYPE);
                                 return true;
                             }});
    form.addEntryBeside(indexDate, QStringLiteral("Indeks:"), SER::INDEKS, {.picture = ui::pictures::index});
    QPlainTextEdit* comment = form.addMemo(QStringLiteral("Kommentar:"), SER::KOMMENTAR);
    // Caps the memo at about five lines of text: with a line spacing of 16 pixels it grows to at
    // most 80.
    comment->setMaximumHeight(comment->fontMetrics().lineSpacing() * 5);

    QWidget* documents = form.addPage(QStringLiteral("Dokumenter"));
    addDocumentsTab(form, documents, kAgreementDocuments,
                    {.folderTip = QStringLiteral("Start Windows utforsker")});
    // Documents are tied to the agreement by its year and number, so the page waits until a new
    // agreement has been stored.
    form.enableAfterFirstSave(documents);
    form.addRegistration();
    // A form may have no save button, so it is checked before the tip is set.
    if (form.saveButton())
        form.saveButton()->setToolTip(QStringLiteral("Save Record and Close"));
    // The save button leaves the form changing the agreement it stored, and says so plainly.
    QObject::connect(&form, &ui::FormWindow::saved, &form, [self] {
        if (self && !self->saveCloses() && self->request() == ui::Change)
            self->actionMessage()->setText(QStringLiteral("Posten vil bli endret"));
    });
}

// Asked before an agreement is deleted: what goes with it.
bool mayDeleteAgreement(ui::FormWindow& form)
{
    // This runs as the form's beforeSave, so inserts and changes pass through it too and are let
    // through without a question.
    if (form.request() != ui::Delete)
        return true;
    const CascadeCounts counts = serviceAgreementCascade(form.context().data(), form.record());
    // If the dependent records could not be counted, the deletion is refused, since the question
    // could not tell truthfully what would go with it.
    if (counts.unread)
        return false;
    const QString question = cascadeQuestion(QStringLiteral("Serviceavtalen"), counts);
    // An empty question means there is nothing to warn about, and the deletion goes on unasked.
    // Otherwise only answer 1, yes, allows it.
    return question.isEmpty() ||
           platform::messages().ask(question, QStringLiteral("Advarsel!"), platform::MessageIcon::Exclamation,
                                    platform::Buttons::YesNo, 2) == 1;
}

} // namespace

QCoro::Task<> FormServiceavtale(std::shared_ptr<ui::Context> context)
{
    ui::FormSpec desc;
    desc.procedure = fdv::ids::FormServiceavtale;
    desc.title = QStringLiteral("Serviceavtale");
    desc.table = Tables::Serviceavtaler;
    desc.rightsName = QStringLiteral("Serviceavtaler");
    desc.changeText = QStringLiteral("Posten vil blii endret");
    desc.beforeSave = mayDeleteAgreement;
    desc.build = buildAgreementForm;
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

ui::BrowseWindow* newServiceAgreementsWindow(std::shared_ptr<ui::Context> context)
{
    // A blank year, or one of spaces only, becomes the current year before the list first reads.
    // The shared value itself is changed, so whatever else uses it sees that year too.
    if (glo().Aar.text().trimmed().isEmpty())
        glo().Aar = QString::number(QDate::currentDate().year());

    // The list reads by the tab it shows, which exists once the list does.
    auto list = std::make_shared<QPointer<ui::BrowseWindow>>();
    // Evaluated anew at each read, so a change of tab, year, building or check box takes effect
    // the next time the list reads. The shared holder is captured by value because the window
    // keeps this function after the local variables are gone. While the holder is still empty, tab
    // 0 is assumed.
    const auto read = [list] {
        return serviceAgreementListRead(AgreementTab(*list ? (*list)->currentTab() : 0), glo().Aar.text(),
                                        glo().Bygning_nr.text(), glo().Kun_lopende != 0);
    };
    ui::BrowseSpec desc = registerList(fdv::ids::BrowServiceavtaler, QStringLiteral("Serviceavtaler"),
                                       Tables::Serviceavtaler, SER::SERVICEAVTALE_KEY);
    desc.deleteText = QStringLiteral("&Slette");
    desc.orders = {{QString::fromUtf8("Sortert på avtalenummer"), SER::SERVICEAVTALE_KEY},
                   {QString::fromUtf8("Sortert på Til dato"), SER::SERVICEAVTALE_KEY4},
                   {QString::fromUtf8("Sortert  på bygning"), SER::SERVICEAVTALE_KEY2}};
    // Range and condition come from the same function, so both follow the same tab and filter
    // values; a change to one half of the selection belongs in serviceAgreementListRead.
    desc.range = [read](ui::Context&) { return read().range; };
    desc.where = [read](ui::Context&) { return read().where; };
    desc.filterText = shell::sharedFilter();
    desc.filterWidth = 100;
    // A word of the agreement's comment finds the agreement, as a word of its record does.
    desc.filterMemos = true;
    // Finds the supplier by the agreement's supplier number, so that the supplier's name can stand
    // on the lower line under the agreement text.
    const ui::RowJoin supplier(Tables::Lever, LEV::LEVER_KEY1, {SER::LEVER_NR});
    desc.joins = {supplier};
    desc.columns = {
        ui::shown(SER::AVTALE_NR, QStringLiteral("Avtale nr\nBygning nr"), QStringLiteral("@n_14B"))
            .withLower(SER::BYGNING_NR),
        ui::shown(SER::AAR, QStringLiteral("År")),
        ui::shown(SER::AVTALETEKST, QStringLiteral("Avtaletekst\nNavn"))
            .withLower(supplier.field(LEV::NAVN), QStringLiteral("@s50")),
        ui::shown(SER::FRA_DATO, QStringLiteral("Fra dato"), ui::pictures::date),
        ui::shown(SER::TIL_DATO, QStringLiteral("Til dato\nAvsluttet"), ui::pictures::date)
            .withLower(SER::AVSLUTTET_DATO, ui::pictures::date)};
    // Today's date is fetched for each row coloured, so a list left open past midnight moves on to
    // the new day when it is drawn again.
    desc.rowColour = [](const Record& r) {
        return serviceAgreementNoticeColour(r, platform::todayDayNumber(), lease::warningDays());
    };
    // The record is cleared first so that nothing of an earlier row follows into the new
    // agreement; then it takes the year and building the list is filtered by.
    desc.primeRow = [](Record& r) {
        r.clear();
        r.set(SER::AAR, glo().Aar.text());
        r.set(SER::BYGNING_NR, glo().Bygning_nr.text());
    };
    desc.form = ids::FormServiceavtale;
    desc.filters = {
        ui::filterYear(shell::settings::Aar.shared<QString>(),
                       {.widthChars = 6, .tip = QStringLiteral("Avtaleår"), .name = QStringLiteral("aar")}),
        ui::filterLookup(shell::settings::Bygning_nr.shared<QString>(),
                         [] {
                             // The lambda is called on the spot, only to change the tip of the
                             // standard building look-up before handing it over.
                             ui::FilterBar::LookupOptions o =
                                 shell::buildingNumberLookup(12, QStringLiteral("bygningNr"));
                             o.listTip = QStringLiteral("Tabell over bygninger");
                             return o;
                         }()),
        // No stretch after the check box: what room the bar has left goes to the building's name.
        ui::filterCheck(shell::settings::Kun_lopende.shared<bool>())};
    // A new agreement belongs to a year: without one "&Ny" waits for it.
    desc.insertWhen = [](const Record*) { return !glo().Aar.text().trimmed().isEmpty(); };
    // Shown while the year is blank, which can happen even though a year is filled in at the
    // start, since the user can empty the year filter.
    desc.insertWaits = QStringLiteral("Velg år først");
    // Called to choose, the list opens at the agreement its caller names.
    desc.openAt =
        ui::callersRecord(Tables::Serviceavtaler, SER::SERVICEAVTALE_KEY, {SER::AAR, SER::AVTALE_NR});
    // The holder can be filled only after this call, as the window does not exist before it;
    // without that assignment the reads would stay on tab 0 whatever tab is shown.
    ui::BrowseWindow* window = ui::listWindow(context, std::move(desc));
    // Wide enough for the filter bar with a building's name of a usual length beside its number.
    window->resize(std::max(window->width(), 700), window->height());
    *list = window;
    // The window is returned without being run, so the caller decides how to show it.
    return window;
}

QCoro::Task<> BrowServiceavtaler(std::shared_ptr<ui::Context> context)
{
    // The window is built in full before the wait starts, and the procedure ends when the modal
    // run does.
    ui::BrowseWindow* window = newServiceAgreementsWindow(std::move(context));
    co_await window->runModal();
}

} // namespace eira::fdv
