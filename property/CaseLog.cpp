#include "property/CaseLog.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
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
#include "shell/FileNames.h"
#include "shell/Globals.h"
#include "shell/ShellOpen.h"
#include "ui/BrowseWindow.h"
#include "ui/FileDrop.h"
#include "ui/FilterBar.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"
#include "ui/NamedPictures.h"
#include "ui/RowAction.h"
#include "ui/RowLook.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace eira::property {

namespace {

using data::Record;

QString currentIdent()
{
    return ui::formEnvironment().ident();
}

QString trimmed(const QString& text)
{
    return Record::clipText(text).trimmed();
}

const QString kDate = QStringLiteral("@d5.B");

QCoro::Task<> formLog(std::shared_ptr<ui::Context> context, bool answering);

// The case officer's log of a year; the browse shows its deadlines and attachments, the selection only its
// colours. The attachment count of a row is read in the list's own context.
ui::BrowseSpec logListSpec(bool browse, std::weak_ptr<ui::Context> context)
{
    ui::BrowseSpec desc;
    desc.procedure = browse ? QStringLiteral("BrowLog") : QStringLiteral("SelectLog");
    desc.title = QStringLiteral("Tabell log");
    desc.table = Tables::Log;
    desc.orders = {{QString(), LOG::LOG_KEY12}};
    desc.filterEntry = false;
    desc.form = FormLog;
    desc.deleteText = QStringLiteral("&Slett");
    desc.range = [](ui::Context&) { return QVariantList{currentIdent(), shell::glo().Aar.text()}; };
    ui::Column date = ui::shown(LOG::DATO, QStringLiteral("Dato"), ui::pictures::date);
    ui::Column deadline = ui::shown(LOG::FRIST_HANDLING, QStringLiteral("Frist"), ui::pictures::date);
    const auto colour = [browse](const Record& r) {
        const qint32 today = platform::todayDayNumber();
        return browse ? logRowLook(r, 0, today, lease::warningDays()).colour
                      : selectLogRowLook(r, today, lease::warningDays()).colour;
    };
    desc.style = [colour](const Record& r, int, int role) {
        return role == Qt::BackgroundRole ? ui::rowBackground(colour(r)) : QVariant();
    };
    if (browse) {
        desc.icons = kLogIcons;
        date.withIcon([context](const Record& r) {
            const auto c = context.lock();
            return c ? logRowLook(r, Antall_vedlegg(c->data(), r.text(LOG::AAR), r.number(LOG::LOG_NR)), 0, 0)
                           .icon(0)
                     : 0;
        });
        deadline.withIcon([](const Record& r) {
            return logRowLook(r, 0, platform::todayDayNumber(), lease::warningDays()).icon(1);
        });
    }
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
    auto* label = new QLabel(&bar);
    label->setObjectName(QStringLiteral("bilde"));
    label->setFixedSize(64, 64);
    bar.addWidget(label);
    const std::optional<Record> user =
        context.data().file(Tables::Medarbeidere).find(MED::MEDARBEIDERE_KEY, {currentIdent()});
    QPixmap picture;
    if (user)
        picture.loadFromData(user->picture(MED::BILDE));
    if (!picture.isNull())
        label->setPixmap(picture.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// "Svar": a new entry that answers the highlighted one, in a form that marks it when the answer is stored.
QCoro::Task<> answerEntry(QPointer<ui::BrowseWindow> list)
{
    auto keep = list->contextPointer();
    const Record* current = list->currentRecord();
    if (!current)
        co_return;
    primeAnswer(keep->record(Tables::Log), *current, currentIdent(), platform::todayDayNumber(), clockNow());
    const ui::Context::Procedure form = [](std::shared_ptr<ui::Context> c) {
        return formLog(std::move(c), true);
    };
    const quint8 response = co_await ui::call(keep, form, ui::Insert);
    if (!list || response != ui::Completed)
        co_return;
    const Record saved = keep->record(Tables::Log);
    list->model().reloadAt(saved);
    const int row = list->model().rowOf(saved.position);
    if (row >= 0) {
        list->setCurrentRow(row);
        list->table()->fillView();
    } else {
        list->refresh();
    }
}

void openAttachments(ui::Context& context, const Record& entry)
{
    data::KeyRead read;
    read.key = DOK::DOKUMENT_KEY12;
    read.range = {entry.value(LOG::AAR), entry.value(LOG::LOG_NR)};
    read.limit = 10000;
    for (const Record& document : context.data().file(Tables::Dokumenter).read(read))
        shell::Aapne_fil_verb(QStringLiteral("Open"), document.text(DOK::FILNAVN));
}

QCoro::Task<> logList(std::shared_ptr<ui::Context> context, bool browse)
{
    if (browse)
        shell::Sett_filnavn(context->data());
    auto* window = new ui::BrowseWindow(context, logListSpec(browse, context));
    QPointer<ui::BrowseWindow> self(window);

    auto* header = new ui::FilterBar(context, window);
    addUser(*context, *header, browse);
    header->addText(QStringLiteral("År:"), ui::boundText(shell::glo().Aar),
                    {.widthChars = 8,
                     .tip = QStringLiteral("Årstall"),
                     .name = QStringLiteral("aar"),
                     .pattern = QStringLiteral("[0-9]{0,4}"),
                     .onLeaving = true});
    window->addAbove(header);
    QObject::connect(header, &ui::FilterBar::changed, window, &ui::BrowseWindow::refresh);

    QPlainTextEdit* comment = nullptr;
    QPushButton* answer = nullptr;
    QPushButton* openAll = nullptr;
    if (browse) {
        auto* report = new QToolButton(header);
        report->setObjectName(QStringLiteral("rapport"));
        report->setIcon(ui::Icons::get(u"Print"));
        report->setToolTip(QStringLiteral("Rapporter for log"));
        const ui::Callee reports(ui::ProcedureId::SelectRapport);
        report->setEnabled(reports.available());
        QObject::connect(report, &QToolButton::clicked, window, [self, reports] {
            shell::glo().Rapportkategori = QStringLiteral("Log");
            ui::call(self->contextPointer(), reports, ui::NoRequest);
        });
        header->addWidget(report);

        comment = new QPlainTextEdit(window);
        comment->setObjectName(QStringLiteral("kommentar"));
        comment->setReadOnly(true);
        comment->setToolTip(QStringLiteral("Eventuell kommentar"));
        comment->setMaximumHeight(comment->fontMetrics().lineSpacing() * 5);
        window->addBelow(comment);

        answer = window->addButton(QStringLiteral("Svar"));
        QObject::connect(answer, &QPushButton::clicked, window, [self] { answerEntry(self); });
    }
    QPushButton* handled =
        window->addButton(QStringLiteral("Behandlet"), QStringLiteral("Merk som behandlet"));
    handled->setIcon(ui::Icons::get(u"CHECK.ICO"));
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
    follow();
    co_await window->runModal();
}

// ------------------------------------------------------------------ the form

// A link whose key has more than one part (a room of a building, an agreement
// of a year, an FDV object in a room): checked when its entry is accepted, and
// chosen from its list when it is not found or when "..." is pressed.
struct LinkedLookup {
    data::TableRef table{-1};
    data::KeyRef key{-1, -1};
    ui::Callee list;
    std::function<QVariantList(const Record& log)> values;
    std::function<bool(const Record& log)> blank;
    std::function<void(Record& other, const Record& log)> prime;
    std::function<void(Record& log, const Record& chosen)> take;
};

// A link whose key is the log's fields in order, each the same as a field of the other table: the
// other table's new row is primed with all of them, and a chosen row gives back those from `takenFrom` on.
void linkByFields(LinkedLookup& link, std::vector<std::pair<data::FieldRef, data::FieldRef>> fields,
                  size_t takenFrom = 0)
{
    link.values = [fields](const Record& l) {
        QVariantList values;
        for (const auto& [log, other] : fields)
            values << l.value(log);
        return values;
    };
    link.prime = [fields](Record& r, const Record& l) {
        for (const auto& [log, other] : fields)
            r.set(other, l.value(log));
    };
    link.take = [fields, takenFrom](Record& l, const Record& r) {
        for (size_t i = takenFrom; i < fields.size(); ++i)
            l.set(fields[i].first, r.value(fields[i].second));
    };
}

QCoro::Task<> chooseLinked(QPointer<ui::FormWindow> form, QPointer<QLineEdit> entry,
                           std::shared_ptr<const LinkedLookup> link, bool always)
{
    if (!form || form->readOnly())
        co_return;
    auto keep = form->contextPointer();
    if (!always) {
        const Record& log = form->record();
        if (link->blank(log) || keep->data().file(link->table).find(link->key, link->values(log))) {
            form->refreshControls();
            co_return;
        }
    }
    Record& other = keep->record(link->table);
    other.clear();
    link->prime(other, form->record());
    const quint8 before = keep->Svar();
    const quint8 answer = co_await ui::call(keep, link->list, ui::Select);
    if (!form)
        co_return;
    keep->answer(before);
    if (answer == ui::Completed) {
        link->take(form->record(), keep->record(link->table));
        form->refreshControls();
    } else if (entry) {
        entry->setFocus();
    }
}

QToolButton* addLinkedLookup(ui::FormWindow& form, QLineEdit* entry, std::shared_ptr<const LinkedLookup> link,
                             const QString& tip)
{
    QPointer<ui::FormWindow> self(&form);
    QPointer<QLineEdit> guarded(entry);
    auto* button = new QToolButton(&form);
    button->setText(QStringLiteral("..."));
    button->setToolTip(tip);
    button->setEnabled(!form.readOnly() && link->list.available());
    form.addBeside(entry, button);
    QObject::connect(button, &QToolButton::clicked, &form, [self, guarded, link] {
        self->takeOverEntry();
        chooseLinked(self, guarded, link, true);
    });
    QObject::connect(entry, &QLineEdit::editingFinished, &form, [self, guarded, link] {
        if (!guarded || !guarded->isModified() || !link->list.available())
            return;
        guarded->setModified(false);
        chooseLinked(self, guarded, link, false);
    });
    return button;
}

// Moves a control out of its own row into the row of another.
void joinRow(ui::FormWindow& form, QWidget* first, QWidget* second)
{
    for (QFormLayout* layout : form.findChildren<QFormLayout*>()) {
        int row = -1;
        QFormLayout::ItemRole role;
        layout->getWidgetPosition(second, &row, &role);
        if (row < 0)
            continue;
        QFormLayout::TakeRowResult taken = layout->takeRow(row);
        if (taken.labelItem) {
            delete taken.labelItem->widget();
            delete taken.labelItem;
        }
        delete taken.fieldItem;
        break;
    }
    form.addBeside(first, second);
}

QToolButton* iconButton(ui::FormWindow& form, QStringView icon, const QString& tip)
{
    auto* b = new QToolButton(&form);
    b->setIcon(ui::Icons::get(icon));
    b->setToolTip(tip);
    return b;
}

// The calendar beside a date entry.
void addCalendar(ui::FormWindow& form, QLineEdit* entry, data::FieldRef field)
{
    QPointer<ui::FormWindow> self(&form);
    QToolButton* b = iconButton(form, u"Kalender", QStringLiteral("Kalender"));
    b->setEnabled(!form.readOnly());
    form.addBeside(entry, b);
    QObject::connect(b, &QToolButton::clicked, &form, [self, field] {
        self->takeOverEntry();
        const std::optional<QDate> chosen = platform::dateDialogs().chooseDate(
            QStringLiteral("Velg en dato"), platform::dateOfDayNumber(qint32(self->record().number(field))));
        if (!chosen)
            return;
        self->record().set(field, platform::dayNumber(*chosen));
        self->refreshControls();
    });
}

// "Hent log dette er svar på" and "Hent log dette denne er behandlet i": an entry chosen from the selection.
QCoro::Task<> pickEntry(QPointer<ui::FormWindow> form, data::FieldRef yearField, data::FieldRef numberField)
{
    auto keep = form->contextPointer();
    form->takeOverEntry();
    const Record saved = form->record();
    const quint8 before = keep->Svar();
    const quint8 answer = co_await ui::call(keep, ui::Callee(SelectLog), ui::Select);
    const Record chosen = keep->record(Tables::Log);
    keep->record(Tables::Log) = saved;
    keep->answer(before);
    if (!form)
        co_return;
    if (answer == ui::Completed) {
        form->record().set(yearField, chosen.value(LOG::AAR));
        form->record().set(numberField, chosen.value(LOG::LOG_NR));
    }
    form->refreshControls();
}

QCoro::Task<> pickContact(QPointer<ui::FormWindow> form)
{
    auto keep = form->contextPointer();
    form->takeOverEntry();
    Record& contact = keep->record(Tables::Forbindelser);
    contact.clear();
    contact.set(FRB::NAVN, form->record().value(LOG::SENDT_FORBINDELSE));
    const quint8 before = keep->Svar();
    const quint8 answer = co_await ui::call(keep, ui::Callee(ui::ProcedureId::BrowForbindelser), ui::Select);
    keep->answer(before);
    if (!form)
        co_return;
    if (answer == ui::Completed)
        form->record().set(LOG::SENDT_FORBINDELSE, keep->record(Tables::Forbindelser).value(FRB::NAVN));
    form->refreshControls();
}

void sendMail(ui::FormWindow& form)
{
    form.takeOverEntry();
    Record& log = form.record();
    const std::optional<Record> contact =
        form.context()
            .data()
            .file(Tables::Forbindelser)
            .find(FRB::FORBINDELSESE_KEY, {log.value(LOG::SENDT_FORBINDELSE)});
    const QUrl mail = logMailUrl(contact ? contactMailAddress(*contact) : QString(), log.text(LOG::HENDELSE),
                                 log.text(LOG::KOMMENTAR));
    if (!platform::desktop().open(mail))
        return;
    log.set(LOG::SENDT_DATO, platform::todayDayNumber());
    form.refreshControls();
}

void buildGeneral(ui::FormWindow& form, QWidget* tab)
{
    QPointer<ui::FormWindow> self(&form);
    // The links and texts on the left, the follow-up on the right, so that the form fits a screen.
    auto* columns = new QWidget(tab);
    auto* h = new QHBoxLayout(columns);
    h->setContentsMargins(0, 0, 0, 0);
    QWidget* page = new QWidget(columns);
    page->setLayout(new QFormLayout);
    auto* followUp = new QWidget(columns);
    followUp->setLayout(new QFormLayout);
    h->addWidget(page, 1);
    h->addWidget(followUp, 1);
    static_cast<QFormLayout*>(tab->layout())->addRow(columns);
    const auto entry = [&](const char* prompt, data::FieldRef field, const char* tip,
                           const QString& picture = {}, QWidget* on = nullptr) {
        QLineEdit* e = form.addEntry(QString::fromUtf8(prompt), field, picture, on ? on : page);
        e->setToolTip(QString::fromUtf8(tip));
        return e;
    };

    form.addLookup(entry("GAB Nr:", LOG::GAB_NR, "Hvilket objekt er dokumentet knyttet til"), LOG::GAB_NR,
                   {Tables::Eiendom,
                    EIE::EIENDOM_KEY,
                    EIE::GAB_NR,
                    ui::ProcedureId::SelectEiendom,
                    EIE::EIENDOMMENS_NAVN,
                    {},
                    QStringLiteral("Velg eiendom")});
    QLineEdit* building = entry("Bygning nr:", LOG::BYGNING_NR, "Bygning nr");
    form.justifyRight(building, buildingNumberParts());
    form.addLookup(building, LOG::BYGNING_NR,
                   {Tables::Bygning,
                    BYG::BYGNING_KEY1,
                    BYG::BYGNING_NR,
                    ui::ProcedureId::SelectBygninger,
                    BYG::BYGGNAVN,
                    {},
                    QStringLiteral("Tabell bygninger")});

    QLineEdit* room = entry("Rom nr:", LOG::ROM_NR, "Rom nr");
    auto rooms = std::make_shared<LinkedLookup>();
    rooms->table = Tables::Rom;
    rooms->key = ROM::ROM_KEY1;
    rooms->list = ui::ProcedureId::BrowRom;
    linkByFields(*rooms, {{LOG::BYGNING_NR, ROM::BYGNING_NR}, {LOG::ROM_NR, ROM::ROM_NR}});
    rooms->blank = [](const Record& l) { return trimmed(l.text(LOG::ROM_NR)).isEmpty(); };
    addLinkedLookup(form, room, rooms, QStringLiteral("Tabell rom"));
    auto* roomName = new QLabel(&form);
    roomName->setObjectName(QStringLiteral("romnavn"));
    form.addBeside(room, roomName);

    form.addLookup(entry("Leietaker nr:", LOG::LEIETAKER_NR, "Leietaker_nr"), LOG::LEIETAKER_NR,
                   {Tables::Leietakere,
                    L_T::LEIETAKER_KEY,
                    L_T::LEIETAKER_NR,
                    ui::ProcedureId::SelectLeietakere,
                    L_T::NAVN,
                    {},
                    QStringLiteral("Velg leieavtale")});

    QLineEdit* agreement =
        entry("Serviceavtale nr:", LOG::AVTALE_NR_SERVICE, "Avtalens nummer", QStringLiteral("@n_14B"));
    auto agreements = std::make_shared<LinkedLookup>();
    agreements->table = Tables::Serviceavtaler;
    agreements->key = SER::SERVICEAVTALE_KEY;
    agreements->list = ui::ProcedureId::BrowServiceavtaler;
    linkByFields(*agreements, {{LOG::AVTALE_AAR, SER::AAR}, {LOG::AVTALE_NR_SERVICE, SER::AVTALE_NR}});
    agreements->blank = [](const Record& l) { return l.number(LOG::AVTALE_NR_SERVICE) == 0; };
    addLinkedLookup(form, agreement, agreements, QStringLiteral("Velg serviceavtale"));
    auto* agreementName = new QLabel(&form);
    form.addBeside(agreement, agreementName);

    QLineEdit* fdv = entry("Serienummer FDV-objekt:", LOG::SERIENUMMER_BYGNING, "Serienummer FDV-objekt");
    auto objects = std::make_shared<LinkedLookup>();
    objects->table = Tables::Bygning_FDV_objekt;
    objects->key = B_F::FDV_OBJEKT_KEY1;
    objects->list = ui::ProcedureId::BrowFDV_ObjektBygning;
    // Only the serial number comes back: the building and room stay as the entry has them.
    linkByFields(*objects,
                 {{LOG::BYGNING_NR, B_F::BYGNING_NR},
                  {LOG::ROM_NR, B_F::ROM_NR},
                  {LOG::SERIENUMMER_BYGNING, B_F::SERIENUMMER}},
                 2);
    objects->blank = [](const Record& l) { return trimmed(l.text(LOG::SERIENUMMER_BYGNING)).isEmpty(); };
    addLinkedLookup(form, fdv, objects, QStringLiteral("Serienummer FDV-objekt"));

    entry("Hendelse", LOG::HENDELSE, "Beskrivelse av dokumentet");
    QPlainTextEdit* comment = form.addMemo(QStringLiteral("Kommentar:"), LOG::KOMMENTAR, page);
    comment->setMaximumHeight(comment->fontMetrics().lineSpacing() * 6);
    comment->setToolTip(QStringLiteral("Eventuell kommentar"));

    page = followUp;
    QCheckBox* handling = form.addCheck(QStringLiteral("Handling"), LOG::HANDLING, page);
    handling->setToolTip(QStringLiteral("Må det handles?"));
    auto* group = new QGroupBox(QStringLiteral("Handling"), page);
    group->setObjectName(QStringLiteral("handlingGruppe"));
    group->setLayout(new QFormLayout);
    static_cast<QFormLayout*>(page->layout())->addRow(group);
    QLineEdit* deadline =
        entry("Frist for ev. Handling", LOG::FRIST_HANDLING, "Frist for ev. tiltak", kDate, group);
    addCalendar(form, deadline, LOG::FRIST_HANDLING);
    QLineEdit* handledOn = entry("Behandlet dato:", LOG::BEHANDLET_DATO, "Utført", kDate, group);
    addCalendar(form, handledOn, LOG::BEHANDLET_DATO);
    // Cleared by the user, the follow-up goes with it; an entry opened without the mark keeps its dates.
    QObject::connect(handling, &QCheckBox::clicked, &form, [self](bool on) {
        if (!on) {
            self->record().set(LOG::FRIST_HANDLING, 0);
            self->record().set(LOG::BEHANDLET_DATO, 0);
        }
        self->refreshControls();
    });

    QLineEdit* answerYear = entry("Svar på log:", LOG::SVAR_AAR, "Årstall for log");
    QLineEdit* answerNr = entry("", LOG::SVAR_LOG_NR, "Intern nummerering", QStringLiteral("@n_9B"));
    joinRow(form, answerYear, answerNr);
    QToolButton* answerPick = iconButton(form, u"", QStringLiteral("Hent log dette er svar på"));
    answerPick->setText(QStringLiteral("..."));
    answerPick->setEnabled(!form.readOnly());
    form.addBeside(answerYear, answerPick);
    QObject::connect(answerPick, &QToolButton::clicked, &form,
                     [self] { pickEntry(self, LOG::SVAR_AAR, LOG::SVAR_LOG_NR); });

    QToolButton* mail =
        iconButton(form, u"Mail", QStringLiteral("Send e-post til forbindelse med hendelse og kommentar."));
    mail->setObjectName(QStringLiteral("epost"));
    auto* note = new QLabel(
        QStringLiteral("Obs! Samlet informasjon som overføres til e-post er maks 256 tegn!"), &form);
    note->setWordWrap(true);
    auto* mailRow = new QWidget(&form);
    auto* mailLayout = new QHBoxLayout(mailRow);
    mailLayout->setContentsMargins(0, 0, 0, 0);
    mailLayout->addWidget(mail);
    mailLayout->addWidget(note, 1);
    static_cast<QFormLayout*>(page->layout())->addRow(mailRow);
    QObject::connect(mail, &QToolButton::clicked, &form, [self] { sendMail(*self); });

    QLineEdit* contact = entry("Sendt forbindelse:", LOG::SENDT_FORBINDELSE, "Forbindelses navn");
    QToolButton* contactPick = iconButton(form, u"", QStringLiteral("Velg forbindelse"));
    contactPick->setText(QStringLiteral("..."));
    const ui::Callee contacts(ui::ProcedureId::BrowForbindelser);
    contactPick->setEnabled(!form.readOnly() && contacts.available());
    form.addBeside(contact, contactPick);
    QObject::connect(contactPick, &QToolButton::clicked, &form, [self] { pickContact(self); });
    QObject::connect(contact, &QLineEdit::editingFinished, &form, [self] { self->refreshControls(); });
    entry("Sendt dato:", LOG::SENDT_DATO, "Sendt dato", kDate);

    QLineEdit* inYear = entry("Behandlet i log:", LOG::BEHANDLET_AAR, "Behandlet i henvendelse");
    QLineEdit* inNr = entry("", LOG::BEHANDLET_LOG_NR, "Intern nummerering", QStringLiteral("@n_9B"));
    joinRow(form, inYear, inNr);
    QToolButton* inPick = iconButton(form, u"", QStringLiteral("Hent log dette denne er behandlet i"));
    inPick->setText(QStringLiteral("..."));
    inPick->setEnabled(!form.readOnly());
    form.addBeside(inYear, inPick);
    QObject::connect(inPick, &QToolButton::clicked, &form,
                     [self] { pickEntry(self, LOG::BEHANDLET_AAR, LOG::BEHANDLET_LOG_NR); });

    QObject::connect(
        &form, &ui::FormWindow::refreshed, &form,
        [self, group, mail, fdv, roomName, agreementName, rooms, agreements] {
            const Record& log = self->record();
            data::DataLayer& layer = self->context().data();
            group->setEnabled(log.number(LOG::HANDLING) != 0);
            mail->setEnabled(!self->readOnly() && !trimmed(log.text(LOG::SENDT_FORBINDELSE)).isEmpty());
            const auto name = [&](const LinkedLookup& l, data::FieldRef field) {
                if (l.blank(log))
                    return QString();
                const std::optional<Record> found = layer.file(l.table).find(l.key, l.values(log));
                return found ? found->text(field) : QString();
            };
            roomName->setText(name(*rooms, ROM::ROMNAVN));
            agreementName->setText(name(*agreements, SER::AVTALETEKST));
            // The tip names the object the field's own lookup finds.
            const std::optional<Record> object =
                layer.file(Tables::Bygning_FDV_objekt)
                    .find(B_F::FDV_OBJEKT_KEY1, {log.value(LOG::BYGNING_NR), log.value(LOG::ROM_NR),
                                                 log.value(LOG::SERIENUMMER_BYGNING)});
            const QString title = object ? trimmed(object->text(B_F::BETEGNELSE)) : QString();
            fdv->setToolTip(title.isEmpty() ? QStringLiteral("Serienummer FDV-objekt") : title);
        });
}

// A new document of the entry, before it is edited or stored.
void primeDocument(Record& document, const Record& log)
{
    document.set(DOK::AAR, log.value(LOG::AAR));
    document.set(DOK::LOG_NR, log.value(LOG::LOG_NR));
    document.set(DOK::GAB_NR, log.value(LOG::GAB_NR));
    document.set(DOK::BYGNING_NR, log.value(LOG::BYGNING_NR));
    document.set(DOK::ROM_NR, log.value(LOG::ROM_NR));
    document.set(DOK::AVTALE_NR_SERVICE, log.value(LOG::AVTALE_NR_SERVICE));
    document.set(DOK::SERIENUMMER, log.value(LOG::SERIENUMMER));
    document.set(DOK::SERIENUMMER_BYGNING, log.value(LOG::SERIENUMMER_BYGNING));
    // The agreement's own year: the year of the entry is another's.
    document.set(DOK::REL_AAR, log.value(LOG::AVTALE_NR_SERVICE).toLongLong() != 0
                                   ? log.value(LOG::AVTALE_AAR)
                                   : log.value(LOG::AAR));
    document.set(DOK::REG_DATO, platform::todayDayNumber());
    document.set(DOK::REG_IDENT, currentIdent());
}

// Files dropped from the desktop's file manager on the documents list of a stored entry: each local file
// becomes a document, and each address that is not one is refused with a message, the others still taken.
void addDroppedDocuments(ui::FormWindow& form, ui::BrowseWindow& list, const QList<QUrl>& urls)
{
    if (!form.storedRecord())
        return;
    data::FileManager& file = form.context().data().file(Tables::Dokumenter);
    for (const QUrl& url : urls) {
        const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            platform::messages().ask(QStringLiteral("Bare filer på denne maskinen kan hentes: ") +
                                     url.toDisplayString(QUrl::PreferLocalFile));
            continue;
        }
        Record& document = file.record();
        document.clear();
        primeDocument(document, *form.storedRecord());
        document.set(DOK::FILNAVN, path);
        document.set(DOK::BESKRIVELSE, droppedFileTitle(path));
        if (file.prime(true) != data::Result::Ok || file.insert() != data::Result::Ok)
            break;
    }
    list.refresh();
}

void buildDocuments(ui::FormWindow& form, QWidget* page)
{
    QPointer<ui::FormWindow> self(&form);
    const bool mayEdit = ui::formEnvironment().rights(QStringLiteral("Dokumenter")) >= 2;
    ui::BrowseSpec desc;
    desc.table = Tables::Dokumenter;
    desc.orders = {{QString(), DOK::DOKUMENT_KEY12}};
    desc.filterEntry = false;
    desc.inPlace = true;
    desc.deleteText = QStringLiteral("&Slett");
    desc.icons = documentIcons();
    ui::Column description{DOK::BESKRIVELSE, QStringLiteral("Beskrivelse"), QStringLiteral("@s50"), 240};
    description.icon = [](const Record& r) { return documentIcon(r.text(DOK::FILNAVN)); };
    ui::Column fileName{DOK::FILNAVN, QStringLiteral("Filnavn"), QStringLiteral("@s200"), 360};
    desc.columns = {description, fileName};
    desc.primeRow = [self](Record& document) {
        if (const Record* log = self ? self->storedRecord() : nullptr)
            primeDocument(document, *log);
    };
    desc.beforeStore = [](Record& document) {
        document.set(DOK::REG_DATO, platform::todayDayNumber());
        document.set(DOK::REG_IDENT, currentIdent());
    };
    desc.deleted = [self](const Record& document) {
        const QString file = trimmed(document.text(DOK::FILNAVN));
        if (!self || file.isEmpty() || !documentFileMayBeRemoved(self->context().data(), document))
            return;
        if (platform::messages().ask(
                QStringLiteral(
                    "Det er knyttet en datafile til dokumentregistreringen!|Skal dette også slettes?"),
                QStringLiteral("Advarsel!"), platform::MessageIcon::Exclamation, QStringLiteral("Ja|Nei"),
                2) != 1)
            return;
        QFile target(platform::PathMap::workstation().toLocal(file));
        if (!target.remove())
            platform::messages().ask(QStringLiteral("Kan ikke slette fila: ") + file +
                                     QStringLiteral(" Feil: ") + target.errorString() + QLatin1Char('!'));
    };
    ui::BrowseWindow* list = form.addChildList(
        page, std::move(desc),
        [](const Record& log) {
            return QVariantList{log.value(LOG::AAR), log.value(LOG::LOG_NR)};
        },
        mayEdit);
    list->setObjectName(QStringLiteral("dokumenter"));
    const bool writable = mayEdit && !form.readOnly();

    auto* row = new QWidget(page);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    const auto button = [&](QStringView icon, const QString& tip) {
        QToolButton* b = iconButton(form, icon, tip);
        h->addWidget(b);
        return b;
    };
    QToolButton* choose = button(u"", QStringLiteral("Velg file"));
    choose->setText(QStringLiteral("..."));
    QToolButton* rename = button(u"Oppdater", QStringLiteral("endrer navn, og eller kopierer filnavn"));
    QToolButton* open = button(u"DOK", QStringLiteral("Åpne dokument"));
    QToolButton* explorer = button(u"Explorer", QStringLiteral("Åpne dokument i Windows utforsker"));
    auto* info = new QLabel(row);
    info->setPixmap(ui::Icons::get(u"Info").pixmap(16, 16));
    h->addWidget(info);
    h->addWidget(new QLabel(QStringLiteral("Hent dokumenter fra Windows utforsker ved dra og slipp"), row),
                 1);
    static_cast<QFormLayout*>(page->layout())->addRow(row);

    QPointer<ui::BrowseWindow> documents(list);
    const auto follow = [self, documents, choose, rename, open, writable] {
        const bool current = documents && documents->currentRecord() && self->storedRecord();
        choose->setEnabled(writable && current);
        rename->setEnabled(writable && current);
        open->setEnabled(current);
    };
    QObject::connect(list, &ui::BrowseWindow::rowChanged, &form, follow);
    QObject::connect(&form, &ui::FormWindow::saved, &form, follow);
    follow();

    QObject::connect(choose, &QToolButton::clicked, &form, [self, documents] {
        const Record* current = documents->currentRecord();
        if (!current)
            return;
        const QString start = platform::PathMap::workstation().toLocal(
            trimmed(data::DataLayer::currentDataset().text(DAT::DOKUMENTFILER)));
        const std::optional<QString> chosen = platform::fileDialogs().chooseFile(
            QStringLiteral("Velg file"), QStringLiteral("All Files|*.*"), start);
        if (!chosen)
            return;
        ui::KeyListModel& model = documents->model();
        if (model.editRow() >= 0) {
            model.setData(model.index(model.editRow(), 1), *chosen, Qt::EditRole);
            return;
        }
        data::Record changed = *current;
        changed.set(DOK::FILNAVN, *chosen);
        changed.set(DOK::REG_DATO, platform::todayDayNumber());
        changed.set(DOK::REG_IDENT, currentIdent());
        data::DataLayer& layer = self->context().data();
        layer.file(Tables::Dokumenter).record() = changed;
        if (layer.relation(Tables::Dokumenter).update() == data::Result::Ok) {
            model.reloadAt(layer.record(Tables::Dokumenter));
            documents->setCurrentRow(std::max(0, model.rowOf(layer.record(Tables::Dokumenter).position)));
        }
    });
    QObject::connect(rename, &QToolButton::clicked, &form, [self, documents] {
        const Record* current = documents->currentRecord();
        if (!current)
            return;
        Record document = *current;
        const QString standard =
            Vedlegg_filnavn(self->record().text(LOG::AAR), document.text(DOK::FILNAVN),
                            document.number(DOK::LOG_NR), document.number(DOK::DOKUMENT_NR));
        if (standard.isEmpty()) {
            platform::messages().ask(
                QStringLiteral("Kan ikke lage standard filnavn for vedlegget!|Dokumentkatalogen "
                               "må være satt med full sti og finnes på denne maskinen."));
            return;
        }
        const QString kept = Kopier_eller_endre_fil(document.text(DOK::FILNAVN), standard);
        if (kept == document.text(DOK::FILNAVN))
            return;
        // The new name is written as it is, without a registration stamp.
        document.set(DOK::FILNAVN, kept);
        data::FileManager& file = self->context().data().file(Tables::Dokumenter);
        file.record() = document;
        if (file.update() == data::Result::Ok) {
            documents->model().reloadAt(document);
            documents->setCurrentRow(std::max(0, documents->model().rowOf(document.position)));
        }
    });
    QObject::connect(open, &QToolButton::clicked, &form, [documents] {
        if (const Record* current = documents->currentRecord())
            shell::Aapne_fil_verb(QStringLiteral("Open"), current->text(DOK::FILNAVN));
    });
    QObject::connect(explorer, &QToolButton::clicked, &form, [] {
        shell::Aapne_katalog(data::DataLayer::currentDataset().text(DAT::DOKUMENTFILER));
    });
    auto* drop = new ui::FileDrop(list->table(), ui::FileDrop::Take::EachAddress);
    drop->setTaking([self, writable] { return self && writable && self->storedRecord(); });
    QObject::connect(drop, &ui::FileDrop::addressesDropped, list, [self, list](const QList<QUrl>& urls) {
        if (self)
            addDroppedDocuments(*self, *list, urls);
    });
}

// The conditions or measures registered from the entry; their forms belong to the maintenance windows. The
// two tables name their fields alike.
void buildFollowUps(ui::FormWindow& form, QWidget* page, data::TableRef table, data::KeyRef logKey,
                    const char* dateField, const QString& dateHeader, ui::ProcedureId procedure)
{
    QPointer<ui::FormWindow> self(&form);
    const auto field = [table](const char* name) {
        return data::FieldRef{
            table.id, data::Catalogue::instance().table(table.id).fieldIndex(QString::fromLatin1(name))};
    };
    ui::BrowseSpec desc;
    desc.table = table;
    desc.orders = {{QString(), logKey}};
    desc.filterEntry = false;
    desc.form = procedure;
    desc.deleteText = QStringLiteral("&Slett");
    desc.columns = {ui::Column{field("KORT_BESKRIVELSE"), QStringLiteral("Kort beskrivelse"),
                               QStringLiteral("@s50"), 320, false},
                    ui::Column{field(dateField), dateHeader, kDate, 90, false}};
    desc.primeRow = [self, field](Record& r) {
        if (!self)
            return;
        const Record& log = self->record();
        const std::pair<const char*, QVariant> values[] = {
            {"AAR", QString::number(QDate::currentDate().year())},
            {"GAB_NR", log.value(LOG::GAB_NR)},
            {"BYGNING_NR", log.value(LOG::BYGNING_NR)},
            {"ROM_NR", log.value(LOG::ROM_NR)},
            {"SERIENUMMER", log.value(LOG::SERIENUMMER)},
            {"LEIETAKER_NR", log.value(LOG::LEIETAKER_NR)},
            {"LOG_AAR", log.value(LOG::AAR)},
            {"LOG_NR", log.value(LOG::LOG_NR)},
            {"KORT_BESKRIVELSE", log.value(LOG::HENDELSE)},
            {"BESKRIVELSE_TILSTAND", log.value(LOG::KOMMENTAR)},
            {"TILSTAND_INNMELDT_NAVN", logUserName(self->context().data(), log.text(LOG::IDENT)).left(50)},
            {"TILSTAND_INNMELDT_DATO", platform::todayDayNumber()},
            {"VURDERES_FRIST", log.value(LOG::FRIST_HANDLING)},
        };
        for (const auto& [name, value] : values)
            r.set(field(name), value);
    };
    form.addChildList(page, std::move(desc), [](const Record& log) {
        return QVariantList{log.value(LOG::AAR), log.value(LOG::LOG_NR)};
    });
}

void buildLogForm(ui::FormWindow& form)
{
    QPointer<ui::FormWindow> self(&form);
    QLineEdit* ident = form.addEntry(QStringLiteral("Ident:"), LOG::IDENT);
    ident->setReadOnly(true);
    auto* user = new QLabel(&form);
    user->setObjectName(QStringLiteral("medarbeider"));
    form.addBeside(ident, user);
    QLineEdit* year = form.addEntry(QStringLiteral("År:"), LOG::AAR);
    year->setReadOnly(true);
    QLineEdit* number = form.addEntry(QStringLiteral("Log nr:"), LOG::LOG_NR, QStringLiteral("@n_9B"));
    number->setReadOnly(true);
    QLineEdit* date = form.addEntry(QStringLiteral("Dato:"), LOG::DATO, kDate);
    QLineEdit* time = form.addEntry(QStringLiteral("Tid:"), LOG::TID, QStringLiteral("@t1B"));
    joinRow(form, date, time);

    QWidget* general = form.addPage(QStringLiteral("Generelt"));
    buildGeneral(form, general);
    QWidget* documents = form.addPage(QStringLiteral("Dokumenter"));
    buildDocuments(form, documents);
    QWidget* conditions = form.addPage(QStringLiteral("Tilstand"));
    buildFollowUps(form, conditions, Tables::Tilstand, TIS::TILSTAND_KEY10, "VURDERES_FRIST",
                   QStringLiteral("Frist"), ui::ProcedureId::FormTilstand);
    QWidget* measures = form.addPage(QStringLiteral("Tiltak"));
    buildFollowUps(form, measures, Tables::Tiltak, TIT::TILTAK_KEY11, "UTFORT_DATO",
                   QStringLiteral("Utført dato"), ui::ProcedureId::FormTiltak);
    form.addRegistration();

    QObject::connect(&form, &ui::FormWindow::refreshed, &form, [self, user, documents, conditions, measures] {
        const Record& log = self->record();
        user->setText(logUserName(self->context().data(), log.text(LOG::IDENT)));
        QTabWidget* tabs = self->tabs();
        // What hangs on the entry shows once it is stored; the follow-up only while it needs action.
        const bool stored = self->storedRecord() != nullptr;
        const bool action = log.number(LOG::HANDLING) != 0;
        for (QWidget* page : {documents, conditions, measures})
            tabs->setTabVisible(tabs->indexOf(page), stored);
        for (QWidget* page : {conditions, measures})
            tabs->setTabEnabled(tabs->indexOf(page), stored && action);
    });
    QObject::connect(&form, &ui::FormWindow::saved, &form, [self] {
        if (self)
            self->refreshControls();
    });
}

QCoro::Task<> formLog(std::shared_ptr<ui::Context> context, bool answering)
{
    const quint8 request = context->Foresporsel();
    // What the caller put in the buffer for a new entry (its list's range, an answer) is where it starts.
    const Record primed = context->record(Tables::Log);
    ui::FormSpec desc;
    desc.procedure = QStringLiteral("FormLog");
    desc.title = QStringLiteral("Skjema logg");
    desc.table = Tables::Log;
    desc.rightsName = QStringLiteral("Log");
    desc.viewText = QStringLiteral("SE på posten");
    desc.historyKey = QKeySequence(Qt::CTRL | Qt::Key_H);
    // Another user's entry may be changed only with every right.
    if (request != ui::Insert && QString::compare(trimmed(primed.text(LOG::IDENT)), currentIdent().trimmed(),
                                                  Qt::CaseInsensitive) != 0)
        desc.requiredRights = 4;
    std::weak_ptr<ui::Context> weak = context;
    desc.insertDefaults = [weak, primed](Record& r) {
        for (int i = 0; i < r.slotCount() && i < primed.slotCount(); ++i)
            r.setSlot(i, primed.slot(i));
        r.set(LOG::AAR, shell::glo().Aar.text());
        r.set(LOG::IDENT, currentIdent());
        r.set(LOG::DATO, platform::todayDayNumber());
        r.set(LOG::TID, clockNow());
        // The number is drawn among the entries of the entry's own year.
        if (const auto c = weak.lock()) {
            data::FileManager& file = c->data().file(Tables::Log);
            file.cancelAutoInc();
            file.prime(true);
        }
    };
    desc.build = buildLogForm;
    co_await ui::FormWindow::run(context, std::move(desc));
    // The answer was stored: the entry it answers is handled by it.
    if (answering && context->Svar() == ui::Completed) {
        const Record answer = context->record(Tables::Log);
        markAnswered(context->data(), {answer.text(LOG::SVAR_AAR), answer.number(LOG::SVAR_LOG_NR)}, answer,
                     platform::todayDayNumber());
    }
}

} // namespace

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
    co_await formLog(std::move(context), false);
}

} // namespace eira::property
