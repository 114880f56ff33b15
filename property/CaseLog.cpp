/*
 * Runs the yearly log of a case officer as a full browse, as a selection to pick from, and as the
 * form for one entry. Both lists come from logList and both ways into the form from formLog, with
 * a flag telling the variants apart. Lists and form meet in the context's Log record: a caller
 * primes it, formLog copies it as the start of a new entry, and after the form closes the stored
 * entry is read back from it. The year goes through currentLogYear and caseLogYear, so the list's
 * range and the year of a new entry agree. Database changes beyond the form's own save go through
 * markHandled and markAnswered.
 */
#include "property/CaseLog.h"
#include "property/CaseLogParts.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "fdv/core/FdvProcedureIds.h"
#include "lease/core/LeaseProcedureIds.h"
#include "lease/core/Leases.h"
#include "platform/DateDialogs.h"
#include "platform/Desktop.h"
#include "platform/FileDialogs.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PathMap.h"
#include "platform/core/StoredPath.h"
#include "property/FormParts.h"
#include "property/core/Attachments.h"
#include "property/core/CaseLog.h"
#include "property/core/DocumentFiles.h"
#include "property/core/LogRows.h"
#include "property/core/PropertyProcedureIds.h"
#include "reports/core/ReportProcedureIds.h"
#include "shell/BuildingLookup.h"
#include "shell/Globals.h"
#include "shell/Settings.h"
#include "shell/SharedLists.h"
#include "shell/ShellOpen.h"
#include "ui/BrowseWindow.h"
#include "ui/FileDrop.h"
#include "ui/FilterBar.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"
#include "ui/Layout.h"
#include "ui/NamedPictures.h"
#include "ui/ProcedureId.h"
#include "ui/RowAction.h"
#include "ui/RowLook.h"

#include <QCheckBox>
#include <QColor>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <optional>

namespace eira::property {

namespace {

using caselog::buildDocuments;
using caselog::buildFollowUps;
using caselog::currentIdent;
using caselog::iconButton;
using caselog::trimmed;

using data::Record;

// Declared ahead because answerEntry below starts the form with answering set, while the
// definition needs buildLogForm and so stands near the end.
QCoro::Task<> formLog(std::shared_ptr<ui::Context> context, bool answering);

// The case officer's log of a year; the browse shows its deadlines and attachments, the selection only its
// colours. The attachment count of a row is read in the list's own context.
ui::BrowseSpec logListSpec(bool browse, std::weak_ptr<ui::Context> context)
{
    ui::BrowseSpec desc;
    desc.procedure = browse ? property::ids::BrowLog : property::ids::SelectLog;
    desc.title = QStringLiteral("Tabell log");
    desc.table = Tables::Log;
    desc.orders = {{QString(), LOG::LOG_KEY12}};
    desc.filterEntry = false;
    desc.form = FormLog;
    desc.deleteText = QStringLiteral("&Slett");
    // A function and not a fixed pair: user and year are looked up when the range is asked for, so
    // a year changed in the filter bar counts at the next read.
    desc.range = [](ui::Context&) { return QVariantList{currentIdent(), currentLogYear()}; };
    ui::Column date = ui::shown(LOG::DATO, QStringLiteral("Dato"), ui::pictures::date);
    ui::Column deadline = ui::shown(LOG::FRIST_HANDLING, QStringLiteral("Frist"), ui::pictures::date);
    // The day is read inside the lambda, so a list left open past midnight colours by the new day.
    // The browse asks with an attachment count of 0, which spares a read of the documents for a
    // mere colour.
    const auto colour = [browse](const Record& r) {
        const qint32 today = platform::todayDayNumber();
        return browse ? logRowLook(r, 0, today, lease::warningDays()).colour
                      : selectLogRowLook(r, today, lease::warningDays()).colour;
    };
    // The column argument is ignored, so the colour covers the whole row. For roles other than the
    // background an empty QVariant leaves the look as it is.
    desc.style = [colour](const Record& r, int, int role) {
        return role == Qt::BackgroundRole ? ui::rowBackground(colour(r)) : QVariant();
    };
    if (browse) {
        desc.icons = kLogIcons;
        // The weak pointer keeps the list's description from holding its own context alive; once
        // the context is gone the icon is 0. Day and warning days are passed as 0 because just
        // icon 0, the one for attachments, is taken from the result.
        date.withIcon([context](const Record& r) {
            const auto c = context.lock();
            return c ? logRowLook(r, Antall_vedlegg(c->data(), r.text(LOG::AAR), r.number(LOG::LOG_NR)), 0, 0)
                           .icon(0)
                     : 0;
        });
        // The counterpart of the icon above: here the day and the warning days are real and the
        // attachment count is 0, so neither the context nor the documents are needed.
        deadline.withIcon([](const Record& r) {
            return logRowLook(r, 0, platform::todayDayNumber(), lease::warningDays()).icon(1);
        });
    }
    // Both date columns are copied into the list here, so their icons have to be set before this
    // point; an icon added to the local variables afterwards would not reach the list.
    desc.columns = {
        ui::shown(LOG::LOG_NR, QStringLiteral("Log nr"), QStringLiteral("@n_9B")), date, deadline,
        ui::shown(LOG::HENDELSE, browse ? QStringLiteral("Hendelse") : QStringLiteral("Beskrivelse"))};
    return desc;
}

// The case officer above the list: his name, and in the browse his photo.
void addUser(ui::Context& context, ui::FilterBar& bar, bool photo)
{
    bar.addLabel(QStringLiteral("Logg for saksbehandler:"));
    bar.addLabel(currentIdent())->setObjectName(QStringLiteral("ident"));
    auto* name = new QLabel(logUserName(context.data(), currentIdent()), &bar);
    name->setObjectName(QStringLiteral("medarbeider"));
    bar.addWidget(name, 1);
    if (!photo)
        return;
    // The selection has returned by now, so the user's record is looked up for the photo in the
    // browse alone.
    auto* label = new QLabel(&bar);
    label->setObjectName(QStringLiteral("bilde"));
    label->setFixedSize(64, 64);
    bar.addWidget(label);
    const std::optional<Record> user =
        context.data().file(Tables::Medarbeidere).find(MED::MEDARBEIDERE_KEY, {currentIdent()});
    // Stays null when the user is not found or the bytes hold no readable image; the label then
    // keeps its 64 by 64 place and stays empty.
    QPixmap picture;
    if (user)
        picture.loadFromData(user->picture(MED::BILDE));
    // Scaled to fit inside the square without distortion: a photo of 128 by 256 becomes 32 by 64.
    if (!picture.isNull())
        label->setPixmap(picture.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// "Svar": a new entry that answers the highlighted one, in a form that marks it when the answer is stored.
QCoro::Task<> answerEntry(QPointer<ui::BrowseWindow> list)
{
    // Holds the context across the wait below, since the list may be closed while the form is
    // open. The QPointer tells afterwards whether the window still exists.
    auto keep = list->contextPointer();
    const Record* current = list->currentRecord();
    if (!current)
        co_return;
    // Has to come before the call: formLog copies this record as the start of the new entry, and
    // that is how the link to the answered entry gets into the form.
    primeAnswer(keep->record(Tables::Log), *current, currentIdent(), platform::todayDayNumber(), clockNow());
    // A procedure takes just a context, so the answering flag is bound in this small wrapper.
    const ui::Context::Procedure form = [](std::shared_ptr<ui::Context> c) {
        return formLog(std::move(c), true);
    };
    // After the wait the window is tested first, then the response. A form left without storing
    // leaves the list as it was.
    const quint8 response = co_await ui::call(keep, form, ui::Insert);
    if (!list || response != ui::Completed)
        co_return;
    // The context's record now holds the stored answer, and the list is asked to move to it. If
    // showRecord returns false, the list is read again instead.
    if (!list->showRecord(keep->record(Tables::Log), true))
        list->refresh();
}

// Opens the files attached to a log entry, one after the other, with the verb "Open". The
// documents are found by the year and number of the entry, not through the form's document list.
void openAttachments(ui::Context& context, const Record& entry)
{
    // Both values are needed, as numbers are drawn within a year: entry 17 of 2024 must not bring
    // up the files of entry 17 of 2023. The limit caps one click at 10000 documents.
    data::KeyRead read;
    read.key = DOK::DOKUMENT_KEY12;
    read.range = {entry.value(LOG::AAR), entry.value(LOG::LOG_NR)};
    read.limit = 10000;
    const auto documents = context.data().file(Tables::Dokumenter).read(read);
    if (!documents)
        return; // told
    for (const Record& document : *documents)
        shell::Aapne_fil_verb(QStringLiteral("Open"), document.text(DOK::FILNAVN));
}

// Runs either list until it is closed. The browse adds the comment field, the answer and
// attachment buttons, the report button and the photo; the year filter and the handled button
// belong to both.
QCoro::Task<> logList(std::shared_ptr<ui::Context> context, bool browse)
{
    // The year the list shows is the shared year from now on, in every window that reads it.
    const ui::SharedValue<QString> year = caseLogYear();
    // Goes through the store of caseLogYear before the window exists, so when no year was chosen
    // the filter and the range both start from this year and not from a blank.
    year.value.store(currentLogYear());
    ui::BrowseSpec desc = logListSpec(browse, context);
    desc.filters = {
        {[browse](ui::FilterBar& bar, ui::BrowseWindow& list) { addUser(list.context(), bar, browse); }},
        ui::filterYear(year,
                       {.widthChars = 8, .tip = QStringLiteral("Årstall"), .name = QStringLiteral("aar")})};
    if (browse)
        desc.filters.push_back({[](ui::FilterBar& bar, ui::BrowseWindow& list) {
            // The button's connection is tied to the list, and the callee is copied into the
            // handler because the local one ends with this function.
            auto* report = new QToolButton(&bar);
            report->setObjectName(QStringLiteral("rapport"));
            report->setIcon(ui::Icons::get(u"Print"));
            report->setToolTip(QStringLiteral("Rapporter for log"));
            const ui::Callee reports(reports::ids::SelectRapport);
            report->setEnabled(reports.available());
            QObject::connect(report, &QToolButton::clicked, &list, [self = QPointer(&list), reports] {
                // The category is handed over through the shared globals and not as an argument,
                // so it has to be set before the call.
                shell::glo().Rapportkategori = QStringLiteral("Log");
                ui::call(self->contextPointer(), reports, ui::NoRequest);
            });
            bar.addWidget(report);
        }});
    // The description is moved into the window here; later code reads it through desc() of the
    // window.
    ui::BrowseWindow* window = ui::listWindow(context, std::move(desc));
    QPointer<ui::BrowseWindow> self(window);

    // These three stay null in the selection, which is why the follow handler below tests each
    // before using it.
    QPlainTextEdit* comment = nullptr;
    QPushButton* answer = nullptr;
    QPushButton* openAll = nullptr;
    if (browse) {
        comment = new QPlainTextEdit(window);
        comment->setObjectName(QStringLiteral("kommentar"));
        comment->setReadOnly(true);
        comment->setToolTip(QStringLiteral("Eventuell kommentar"));
        comment->setMaximumHeight(comment->fontMetrics().lineSpacing() * 5);
        window->addBelow(comment);

        answer = window->addButtonAfter(ui::BrowseWindow::UpdateButton::Insert, QStringLiteral("Svar"));
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on by
        // itself, so the click handler need not wait for the form.
        QObject::connect(answer, &QPushButton::clicked, window, [self] { answerEntry(self); });
    }
    QPushButton* handled =
        window->addButton(QStringLiteral("Behandlet"), QStringLiteral("Merk som behandlet"));
    handled->setIcon(ui::Icons::get(u"CHECK.ICO"));
    // Offered in both lists under the right "Log", and bound to a row. The date is taken inside
    // the write, so it is the day of the marking and not the day the list was opened.
    ui::bindRowAction(
        window, handled,
        {.rights = QStringLiteral("Log"),
         .write = [](data::DataLayer& layer,
                     const Record& entry) { return markHandled(layer, entry, platform::todayDayNumber()); },
         .needsRow = true});
    if (browse) {
        openAll = window->addButton(QStringLiteral("Åpne alle vedlegg"),
                                    QStringLiteral("Åpner alle tilknyttede vedlegg"));
        openAll->setIcon(ui::Icons::get(u"BLANK.ICO"));
        QObject::connect(openAll, &QPushButton::clicked, window, [self] {
            if (const Record* current = self->currentRecord())
                openAttachments(self->context(), *current);
        });
    }

    // Brings the controls into step with the highlighted row. Answering needs a row, a mode other
    // than view and an available form, since it stores a new entry; opening attachments needs just
    // a row and so works in view mode too. With no row the comment is emptied, so the text of the
    // former row does not linger.
    const auto follow = [self, answer, openAll, comment] {
        const Record* current = self->currentRecord();
        if (answer)
            answer->setEnabled(current && self->mode() != ui::View && self->desc().form.available());
        if (openAll)
            openAll->setEnabled(current != nullptr);
        if (comment)
            comment->setPlainText(current ? current->text(LOG::KOMMENTAR) : QString());
    };
    QObject::connect(window, &ui::BrowseWindow::rowChanged, window, follow);
    // Called once by hand, so that buttons and comment are right even before the first row change
    // is signalled.
    follow();
    co_await window->runModal();
}

// ------------------------------------------------------------------ the form

// "Hent log dette er svar på" and "Hent log dette denne er behandlet i": an entry chosen from the selection,
// which opens on the entry being edited.
ui::Pick entryPick(data::FieldRef yearField, data::FieldRef numberField, const QString& tip)
{
    // Year and number are taken together, as neither names an entry alone: choosing entry 12 of
    // 2023 writes 2023 to the one field and 12 to the other. The whole edited entry is copied as
    // the start record of the selection.
    return {.list = SelectLog,
            .table = Tables::Log,
            .tip = tip,
            .take = {{yearField, LOG::AAR}, {numberField, LOG::LOG_NR}},
            .primeWith = [](Record& start, const Record& log) { start = log; }};
}

// Puts a calendar button beside a date entry. Dates are kept as day numbers, so the field is
// converted to a date for the dialog and back again; a cancelled dialog gives no date and leaves
// the field unchanged.
void addCalendar(ui::FormWindow& form, QLineEdit* entry, data::FieldRef field)
{
    form.addCompute(entry, {.icon = "Kalender", .tip = "Kalender"}, [field](Record& log) {
        const std::optional<QDate> chosen = platform::dateDialogs().chooseDate(
            QStringLiteral("Velg en dato"), platform::dateOfDayNumber(qint32(log.number(field))));
        if (chosen)
            log.set(field, platform::dayNumber(*chosen));
    });
}

// Opens a mail to the contact of the entry, with the event and the comment as its content, and
// then notes the day as the sent date.
void sendMail(ui::FormWindow& form)
{
    // The values below are read from the record and not from the controls, so the entry in hand
    // has to be accepted first; if that fails no mail is opened.
    if (!form.takeOverEntry())
        return;
    Record& log = form.record();
    const std::optional<Record> contact =
        form.context()
            .data()
            .file(Tables::Forbindelser)
            .find(FRB::FORBINDELSESE_KEY, {log.value(LOG::SENDT_FORBINDELSE)});
    // A contact that is not in the table gives an empty address, and the mail is opened all the
    // same for the user to fill in.
    const QUrl mail = logMailUrl(contact ? contactMailAddress(*contact) : QString(), log.text(LOG::HENDELSE),
                                 log.text(LOG::KOMMENTAR));
    // The sent date is noted once the desktop has opened the mail; whether the user then sends it
    // is not reported back here.
    if (!platform::desktop().open(mail))
        return;
    // Changes the record in the form, not the table: the date is stored when the entry is saved.
    log.set(LOG::SENDT_DATO, platform::todayDayNumber());
    form.refreshControls();
}

// Lays out the general tab in two columns and ties its controls together. What depends on another
// field is brought up to date by the handler of the refreshed signal at the end, so code that
// changes the record calls refreshControls afterwards.
void buildGeneral(ui::FormWindow& form, QWidget* tab)
{
    QPointer<ui::FormWindow> self(&form);
    // The links and texts on the left, the follow-up on the right, so that the form fits a screen.
    QWidget* page = new QWidget(tab);
    ui::layOut(page, ui::form({}));
    auto* followUp = new QWidget(tab);
    ui::layOut(followUp, ui::form({}));
    form.addRow(ui::holder(ui::row({{page, 1}, {followUp, 1}}), tab), tab);
    // Captures page by reference, so an entry lands in the column that page points to when it is
    // made, unless another parent is given as the last argument. Moving a call across the switch
    // to followUp moves its field to the other column.
    const auto entry = [&](const char* prompt, data::FieldRef field, const char* tip,
                           const QString& picture = {}, QWidget* on = nullptr) {
        return form.addEntry(QString::fromUtf8(prompt), field,
                             {.picture = picture, .tip = QString::fromUtf8(tip), .page = on ? on : page});
    };

    form.addLookup(entry("GAB Nr:", LOG::GAB_NR, "Hvilket objekt er dokumentet knyttet til"), LOG::GAB_NR,
                   {.table = Tables::Eiendom,
                    .key = EIE::EIENDOM_KEY,
                    .keyField = EIE::GAB_NR,
                    .list = property::ids::SelectEiendom,
                    .nameField = EIE::EIENDOMMENS_NAVN,
                    .tip = QStringLiteral("Velg eiendom")});
    QLineEdit* building = entry("Bygning nr:", LOG::BYGNING_NR, "Bygning nr");
    form.justifyRight(building, shell::buildingNumberParts());
    form.addLookup(building, LOG::BYGNING_NR,
                   shell::buildingNumberFormLookup(QStringLiteral("Tabell bygninger")));

    // A room is found by building and room number together, so the same room number in another
    // building is a different room. A blank room number counts as no room.
    QLineEdit* room = entry("Rom nr:", LOG::ROM_NR, "Rom nr");
    const ui::Pick rooms = ui::keyedPick(
        property::ids::BrowRom, Tables::Rom, ROM::ROM_KEY1,
        {{LOG::BYGNING_NR, ROM::BYGNING_NR}, {LOG::ROM_NR, ROM::ROM_NR}},
        [](const Record& l) { return trimmed(l.text(LOG::ROM_NR)).isEmpty(); }, QStringLiteral("Tabell rom"));
    form.addPick(room, rooms);
    form.addShown(room, ui::pickedText(rooms, ROM::ROMNAVN))->setObjectName(QStringLiteral("romnavn"));

    form.addLookup(entry("Leietaker nr:", LOG::LEIETAKER_NR, "Leietaker_nr"), LOG::LEIETAKER_NR,
                   {.table = Tables::Leietakere,
                    .key = L_T::LEIETAKER_KEY,
                    .keyField = L_T::LEIETAKER_NR,
                    .list = lease::ids::SelectLeietakere,
                    .nameField = L_T::NAVN,
                    .tip = QStringLiteral("Velg leieavtale")});

    QLineEdit* agreement =
        entry("Serviceavtale nr:", LOG::AVTALE_NR_SERVICE, "Avtalens nummer", QStringLiteral("@n_14B"));
    // An agreement is identified by its year and number as a pair, though just the number has an
    // entry here. Number 0 counts as no agreement.
    const ui::Pick agreements = ui::keyedPick(
        fdv::ids::BrowServiceavtaler, Tables::Serviceavtaler, SER::SERVICEAVTALE_KEY,
        {{LOG::AVTALE_AAR, SER::AAR}, {LOG::AVTALE_NR_SERVICE, SER::AVTALE_NR}},
        [](const Record& l) { return l.number(LOG::AVTALE_NR_SERVICE) == 0; },
        QStringLiteral("Velg serviceavtale"));
    form.addPick(agreement, agreements);
    form.addShown(agreement, ui::pickedText(agreements, SER::AVTALETEKST));

    QLineEdit* fdv = entry("Serienummer FDV-objekt:", LOG::SERIENUMMER_BYGNING, "Serienummer FDV-objekt");
    // Only the serial number comes back: the building and room stay as the entry has them.
    const ui::Pick objects = ui::keyedPick(
        fdv::ids::BrowFDV_ObjektBygning, Tables::Bygning_FDV_objekt, B_F::FDV_OBJEKT_KEY1,
        {{LOG::BYGNING_NR, B_F::BYGNING_NR},
         {LOG::ROM_NR, B_F::ROM_NR},
         {LOG::SERIENUMMER_BYGNING, B_F::SERIENUMMER}},
        [](const Record& l) { return trimmed(l.text(LOG::SERIENUMMER_BYGNING)).isEmpty(); },
        QStringLiteral("Serienummer FDV-objekt"), 2);
    // The closing 2 in the pick above is the zero-based place of the serial number among its three
    // pairs, after building at 0 and room at 1. It has to be changed along with the order of the
    // pairs.
    form.addPick(fdv, objects);

    entry("Hendelse", LOG::HENDELSE, "Beskrivelse av dokumentet");
    QPlainTextEdit* comment = form.addMemo(QStringLiteral("Kommentar:"), LOG::KOMMENTAR, page);
    comment->setMaximumHeight(comment->fontMetrics().lineSpacing() * 6);
    comment->setToolTip(QStringLiteral("Eventuell kommentar"));

    // From here on the entries go to the right-hand column, because the entry helper reads this
    // variable at each call.
    page = followUp;
    QCheckBox* handling = form.addCheck(QStringLiteral("Handling"), LOG::HANDLING, page);
    handling->setToolTip(QStringLiteral("Må det handles?"));
    auto* group = new QGroupBox(QStringLiteral("Handling"), page);
    group->setObjectName(QStringLiteral("handlingGruppe"));
    ui::layOut(group, ui::form({}));
    form.addRow(group, page);
    // Both dates sit inside the group box, so that the refreshed handler can close them together
    // with their calendars by disabling the group.
    addCalendar(form,
                entry("Frist for ev. Handling", LOG::FRIST_HANDLING, "Frist for ev. tiltak",
                      ui::pictures::date, group),
                LOG::FRIST_HANDLING);
    addCalendar(form, entry("Behandlet dato:", LOG::BEHANDLET_DATO, "Utført", ui::pictures::date, group),
                LOG::BEHANDLET_DATO);
    // Cleared by the user, the follow-up goes with it; an entry opened without the mark keeps its dates.
    QObject::connect(handling, &QCheckBox::clicked, &form, [self](bool on) {
        // The clicked signal comes from the user's action and not from setChecked, so filling the
        // controls from a record does not clear the dates. A date of 0 means that none is set.
        if (!on) {
            self->record().set(LOG::FRIST_HANDLING, 0);
            self->record().set(LOG::BEHANDLET_DATO, 0);
        }
        // Needed for both states: clearing has to show in the date entries, and ticking has to
        // open the group through the refreshed handler.
        self->refreshControls();
    });

    QLineEdit* answerYear = entry("Svar på log:", LOG::SVAR_AAR, "Årstall for log");
    form.addEntryBeside(answerYear, {}, LOG::SVAR_LOG_NR,
                        {.picture = QStringLiteral("@n_9B"), .tip = QStringLiteral("Intern nummerering")});
    form.addPick(answerYear,
                 entryPick(LOG::SVAR_AAR, LOG::SVAR_LOG_NR, QStringLiteral("Hent log dette er svar på")));

    QToolButton* mail =
        iconButton(form, u"Mail", QStringLiteral("Send e-post til forbindelse med hendelse og kommentar."));
    mail->setObjectName(QStringLiteral("epost"));
    auto* note = new QLabel(
        QStringLiteral("Obs! Samlet informasjon som overføres til e-post er maks 256 tegn!"), &form);
    note->setWordWrap(true);
    form.addRow(ui::holder(ui::row({mail, {note, 1}}), &form), page);
    QObject::connect(mail, &QToolButton::clicked, &form, [self] { sendMail(*self); });
    // A contact of blanks counts as none, so the button stays closed until there is a name to look
    // up.
    form.enableWhile(
        mail, [](ui::FormWindow& f) { return !trimmed(f.record().text(LOG::SENDT_FORBINDELSE)).isEmpty(); });

    QLineEdit* contact = entry("Sendt forbindelse:", LOG::SENDT_FORBINDELSE, "Forbindelses navn");
    form.addPick(contact, {.list = fdv::ids::BrowForbindelser,
                           .table = Tables::Forbindelser,
                           .tip = QStringLiteral("Velg forbindelse"),
                           .prime = {{LOG::SENDT_FORBINDELSE, FRB::NAVN}},
                           .take = {{LOG::SENDT_FORBINDELSE, FRB::NAVN}}});
    // The refresh after editing lets the condition of the mail button be judged on the newly typed
    // name.
    QObject::connect(contact, &QLineEdit::editingFinished, &form, [self] { self->refreshControls(); });
    entry("Sendt dato:", LOG::SENDT_DATO, "Sendt dato", ui::pictures::date);

    QLineEdit* inYear = entry("Behandlet i log:", LOG::BEHANDLET_AAR, "Behandlet i henvendelse");
    form.addEntryBeside(inYear, {}, LOG::BEHANDLET_LOG_NR,
                        {.picture = QStringLiteral("@n_9B"), .tip = QStringLiteral("Intern nummerering")});
    form.addPick(inYear, entryPick(LOG::BEHANDLET_AAR, LOG::BEHANDLET_LOG_NR,
                                   QStringLiteral("Hent log dette denne er behandlet i")));

    QObject::connect(&form, &ui::FormWindow::refreshed, &form, [self, group, fdv] {
        const Record& log = self->record();
        // Disabling a group box disables the widgets in it, so without the mark the dates can be
        // seen but not edited. They are not cleared here, as this runs for entries that were
        // merely opened.
        group->setEnabled(log.number(LOG::HANDLING) != 0);
        // The tip names the object the field's own lookup finds.
        const std::optional<Record> object =
            self->context()
                .data()
                .file(Tables::Bygning_FDV_objekt)
                .find(B_F::FDV_OBJEKT_KEY1, {log.value(LOG::BYGNING_NR), log.value(LOG::ROM_NR),
                                             log.value(LOG::SERIENUMMER_BYGNING)});
        // With no matching object, or one with a blank name, the tip falls back to the general
        // text, so the name of a former object does not stay behind.
        const QString title = object ? trimmed(object->text(B_F::BETEGNELSE)) : QString();
        fdv->setToolTip(title.isEmpty() ? QStringLiteral("Serienummer FDV-objekt") : title);
    });
}

// The ground of a tab whose list holds rows.
const QColor kFilledPage(255, 233, 210);

// Builds the head of the form and its four tabs. The lists in the last three tabs must exist
// before the loop at the end, which finds them in their pages and connects them.
void buildLogForm(ui::FormWindow& form)
{
    QPointer<ui::FormWindow> self(&form);
    // Ident, year and number are read-only because they identify the entry: formLog sets user and
    // year for a new one, and the number is drawn within that year. Date and time are preset too
    // but may be changed.
    QLineEdit* ident = form.addEntry(QStringLiteral("Ident:"), LOG::IDENT);
    ident->setReadOnly(true);
    form.addShown(
            ident,
            [](ui::FormWindow& f) { return logUserName(f.context().data(), f.record().text(LOG::IDENT)); })
        ->setObjectName(QStringLiteral("medarbeider"));
    form.addEntry(QStringLiteral("År:"), LOG::AAR)->setReadOnly(true);
    form.addEntry(QStringLiteral("Log nr:"), LOG::LOG_NR, QStringLiteral("@n_9B"))->setReadOnly(true);
    QLineEdit* date = form.addEntry(QStringLiteral("Dato:"), LOG::DATO, ui::pictures::date);
    form.addEntryBeside(date, {}, LOG::TID, {.picture = QStringLiteral("@t1B")});

    QWidget* general = form.addPage(QStringLiteral("Generelt"));
    buildGeneral(form, general);
    QWidget* documents = form.addPage(QStringLiteral("Dokumenter"));
    buildDocuments(form, documents);
    QWidget* conditions = form.addPage(QStringLiteral("Tilstand"));
    buildFollowUps(form, conditions, Tables::Tilstand, TIS::TILSTAND_KEY10, "VURDERES_FRIST",
                   QStringLiteral("Frist"), fdv::ids::FormTilstand);
    QWidget* measures = form.addPage(QStringLiteral("Tiltak"));
    buildFollowUps(form, measures, Tables::Tiltak, TIT::TILTAK_KEY11, "UTFORT_DATO",
                   QStringLiteral("Utført dato"), fdv::ids::FormTiltak);
    form.addRegistration();

    QObject::connect(&form, &ui::FormWindow::refreshed, &form, [self, documents, conditions, measures] {
        const Record& log = self->record();
        // What hangs on the entry shows once it is stored; the follow-up only while it needs action.
        const bool stored = self->storedRecord() != nullptr;
        const bool action = log.number(LOG::HANDLING) != 0;
        // Showing and enabling are separate. A new entry shows none of the three tabs; a stored
        // one without the action mark shows them, with conditions and measures disabled; with the
        // mark they are open.
        for (QWidget* page : {documents, conditions, measures})
            self->showPage(page, stored);
        for (QWidget* page : {conditions, measures})
            self->enablePage(page, stored && action);
    });
    // Saving gives a new entry its stored record, and this refresh makes its tabs appear without
    // the form being reopened.
    QObject::connect(&form, &ui::FormWindow::saved, &form, [self] {
        if (self)
            self->refreshControls();
    });

    // What hangs on the entry is seen without opening its tab: a tab whose list holds rows is coloured.
    for (QWidget* page : {documents, conditions, measures}) {
        // Found by type, so the page must already hold the list its builder put there; with more
        // than one list in a page it would be unclear which one colours the tab.
        auto* list = page->findChild<ui::BrowseWindow*>();
        // Runs when the rows are replaced and when the form is refreshed, so the colour goes away
        // again when the last row does. The form is tested first, as the signal may come while it
        // is being closed.
        const auto mark = [self, page, list] {
            if (self)
                self->markPage(page, list->hasRows(), kFilledPage);
        };
        QObject::connect(list, &ui::BrowseWindow::rowsReplaced, page, mark);
        QObject::connect(&form, &ui::FormWindow::refreshed, page, mark);
    }
}

// Runs the form for one entry. Request and starting record are read before the form runs, since
// the form works in the same context and leaves its result there.
QCoro::Task<> formLog(std::shared_ptr<ui::Context> context, bool answering)
{
    const quint8 request = context->request();
    // What the caller put in the buffer for a new entry (its list's range, an answer) is where it starts.
    const Record primed = context->record(Tables::Log);
    ui::FormSpec desc;
    desc.procedure = property::ids::FormLog;
    desc.title = QStringLiteral("Skjema logg");
    desc.table = Tables::Log;
    desc.rightsName = QStringLiteral("Log");
    desc.viewText = QStringLiteral("SE på posten");
    desc.historyKey = QKeySequence(Qt::CTRL | Qt::Key_H);
    // Another user's entry may be changed only with every right.
    if (request != ui::Insert && QString::compare(trimmed(primed.text(LOG::IDENT)), currentIdent().trimmed(),
                                                  Qt::CaseInsensitive) != 0)
        desc.requiredRights = 4;
    // The number is drawn among the entries of the entry's own year: the year is there before it is drawn.
    desc.beforePriming = [primed](Record& r) {
        // Copies the primed values slot by slot, stopping at the end of the shorter record.
        for (int i = 0; i < r.slotCount() && i < primed.slotCount(); ++i)
            r.setSlot(i, primed.slot(i));
        // Set after the copy so that they win over what the caller primed: an entry primed with
        // 2023 while the log stands at 2024 starts under 2024. User, date and time are likewise
        // those of the moment the entry is begun.
        r.set(LOG::AAR, currentLogYear());
        r.set(LOG::IDENT, currentIdent());
        r.set(LOG::DATO, platform::todayDayNumber());
        r.set(LOG::TID, clockNow());
    };
    desc.build = buildLogForm;
    co_await ui::FormWindow::run(context, std::move(desc));
    // The answer was stored: the entry it answers is handled by it.
    if (answering && context->response() == ui::Completed) {
        // The entry to mark is read from the stored answer and not from the row highlighted at the
        // start. If the user picked another entry in the form, that one is marked as handled by
        // the answer.
        const Record answer = context->record(Tables::Log);
        markAnswered(context->data(), {answer.text(LOG::SVAR_AAR), answer.number(LOG::SVAR_LOG_NR)}, answer,
                     platform::todayDayNumber());
    }
}

} // namespace

QString currentLogYear()
{
    // Passes the shared year as text together with today's date, from which logYear settles the
    // year; the store in caseLogYear uses the same function, so reading and typing follow one
    // rule.
    return logYear(shell::glo().Aar.text(), QDate::currentDate());
}

ui::SharedValue<QString> caseLogYear()
{
    ui::SharedValue<QString> year = shell::settings::Aar.shared<QString>();
    // Replaces just the load and store of the shared setting and keeps the rest of the binding.
    // The original store is copied into the lambda before the assignment, so the new store ends in
    // the old one and does not call itself.
    year.value = {
        [] { return currentLogYear(); },
        [store = year.value.store](const QString& typed) { store(logYear(typed, QDate::currentDate())); }};
    return year;
}

QCoro::Task<> BrowLog(std::shared_ptr<ui::Context> context)
{
    co_await logList(std::move(context), true);
}

QCoro::Task<> SelectLog(std::shared_ptr<ui::Context> context)
{
    co_await logList(std::move(context), false);
}

QCoro::Task<> FormLog(std::shared_ptr<ui::Context> context)
{
    // Without the answering flag no other entry is marked, even if the answer fields are filled in
    // by hand; the marking belongs to the path through answerEntry.
    co_await formLog(std::move(context), false);
}

} // namespace eira::property
