#include "shell/Users.h"

#include "data/Fields.h"
#include "platform/core/MessageBox.h"
#include "shell/ChoiceLists.h"
#include "shell/Passwords.h"
#include "shell/Rights.h"
#include "shell/ShellProcedureIds.h"
#include "shell/Staff.h"
#include "ui/BrowseWindow.h"
#include "ui/Entries.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"
#include "ui/Layout.h"
#include "ui/ListDrops.h"
#include "ui/Picture.h"
#include "ui/UpperCaseValidator.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

namespace eira::shell {

namespace {

// The name the user form asks the rights lookup for. No rights object carries
// it, so unless a row of this very name exists the user's "Alle" row decides.
const QString kRightsName = QStringLiteral("Saksbeh");

// A staff member as the users' windows show him. Read without the context's
// record buffer, which the forms use, and quietly: a missing staff table
// leaves the names blank rather than putting up a message at every repaint.
std::optional<data::Record> staffMember(data::DataLayer& layer, const QString& ident)
{
    const ui::Lookup staff{
        .table = Tables::Medarbeidere, .key = MED::MEDARBEIDERE_KEY, .keyField = MED::IDENT};
    return staff.find(layer, ident);
}

QString userStaffName(const std::optional<data::Record>& staff)
{
    return staff ? staffName(*staff).trimmed() : QString();
}

std::vector<ui::Choice> levelChoices()
{
    std::vector<ui::Choice> out;
    for (const RightsLevel& level : choiceLists().rightsLevels)
        out.push_back({level.klasse + QLatin1Char(' ') + level.beskrivelse, level.klasse.toInt()});
    return out;
}

std::vector<ui::Choice> objectChoices()
{
    std::vector<ui::Choice> out;
    for (const QString& name : choiceLists().rightsObjects)
        out.push_back({name, name});
    return out;
}

// The parts of the user form that its hooks share. The hooks hold it, so it
// lasts as long as the last of the form's widgets that can call one.
struct UserForm : std::enable_shared_from_this<UserForm> {
    std::shared_ptr<ui::Context> context;
    QPointer<ui::FormWindow> form;
    QLineEdit* identEntry = nullptr;
    QLineEdit* password = nullptr;
    QLineEdit* repeat = nullptr;
    QLabel* identShown = nullptr;
    QLabel* nameShown = nullptr;
    QLabel* position = nullptr;
    QLabel* department = nullptr;
    QPointer<ui::BrowseWindow> rights;
    QPointer<ui::BrowseWindow> budget;
    bool mayEdit = false;

    data::Record& user() { return context->record(Tables::Saksbehandlere); }
    // The ident under which the user is stored: his rights rows hang on it,
    // not on what is being typed into the ident entry.
    QString storedIdent() const
    {
        const data::Record* stored = form ? form->storedRecord() : nullptr;
        return stored ? data::Record::clipText(stored->text(SBH::IDENT)) : QString();
    }

    void showStaff()
    {
        const QString ident = user().text(SBH::IDENT);
        const std::optional<data::Record> staff = staffMember(context->data(), ident);
        identShown->setText(ident.toUpper());
        nameShown->setText(userStaffName(staff));
        position->setText(staff ? staff->text(MED::STILLING) : QString());
        department->setText(staff ? staff->text(MED::AVDELING) : QString());
    }

    void tell(const QString& text, QWidget* focus)
    {
        platform::messages().ask(text);
        focus->setFocus();
    }

    bool validate()
    {
        // Idents are kept in capitals, as the entry shows them: one chosen from the staff list comes as
        // the staff register holds it, which may be in small letters.
        const QString ident = data::Record::clipText(user().text(SBH::IDENT)).toUpper();
        user().set(SBH::IDENT, ident);
        if (ident.isEmpty()) {
            QApplication::beep();
            identEntry->setFocus();
            return false;
        }
        if (const QString problem = Passwords::identProblem(ident); !problem.isEmpty()) {
            tell(problem, identEntry);
            return false;
        }
        // Blank entries leave the stored password as it is; the stored form is never shown.
        const QString typed = data::Record::clipText(password->text());
        const QString again = data::Record::clipText(repeat->text());
        if (typed.isEmpty() && again.isEmpty())
            return true;
        QString hashed;
        if (const QString problem = Passwords::choose(password->text(), repeat->text(), hashed);
            !problem.isEmpty()) {
            tell(problem, password);
            return false;
        }
        user().set(SBH::PASSORD, hashed);
        return true;
    }

    void afterSave()
    {
        password->clear();
        repeat->clear();
        showStaff();
    }

    // A list of the user's rows on a page of the form, edited in place. The
    // rows hang on the ident under which the user is stored, not on what is
    // being typed into the ident entry.
    ui::BrowseWindow* embeddedList(QWidget* page, data::TableRef table, data::KeyRef key,
                                   std::vector<ui::Column> columns, const QString& deleteText = QString())
    {
        ui::BrowseSpec desc;
        if (!deleteText.isEmpty())
            desc.deleteText = deleteText;
        desc.table = table;
        desc.orders = {{QString(), key}};
        desc.columns = std::move(columns);
        desc.filterEntry = false;
        desc.inPlace = true;
        return form->addChildList(
            page, std::move(desc), [](const data::Record& r) { return QVariantList{r.text(SBH::IDENT)}; },
            mayEdit);
    }

    void buildRightsTab(QWidget* page)
    {
        rights = embeddedList(page, Tables::Rettighet, RET::RETTIGHET_KEY,
                              {ui::edited(RET::TABELL, QStringLiteral("Tabell"), QStringLiteral("@s50"))
                                   .withChoices(objectChoices())
                                   .asRequired(),
                               ui::edited(RET::KLASSE, QStringLiteral("KL"), QStringLiteral("@n1B"))
                                   .withChoices(levelChoices())
                                   .asRequired()});
        rights->setObjectName(QStringLiteral("Rettighet"));

        auto* setAll = new QPushButton(QStringLiteral("Sett alle rettigheter som denne"), page);
        auto* removeAll = new QPushButton(QStringLiteral("Slett alle"), page);
        setAll->setEnabled(mayEdit);
        removeAll->setEnabled(mayEdit);
        form->addRow(ui::holder(ui::row({setAll, removeAll, ui::stretch()}), page), page);
        QObject::connect(setAll, &QPushButton::clicked, page,
                         [self = shared_from_this()] { self->setAllLikeHighlighted(); });
        QObject::connect(removeAll, &QPushButton::clicked, page,
                         [self = shared_from_this()] { self->removeAllRights(); });
    }

    void buildBudgetTab(QWidget* page)
    {
        budget = embeddedList(page, Tables::Rettighet_budsjett, R_B::RETTIGHET_BUDSJETT_KEY1,
                              {ui::edited(R_B::KONTO, QStringLiteral("Konto"), QStringLiteral("@s20")),
                               ui::edited(R_B::KLASSE, QStringLiteral("Klasse"), QStringLiteral("@n1B"))
                                   .withChoices(levelChoices())
                                   .asRequired()},
                              QStringLiteral("&Slett"));
        budget->setObjectName(QStringLiteral("Rettighet_budsjett"));
    }

    // Asks before a change to all of the user's rights rows, and begins it:
    // one failed row undoes the others, so the user gets all of them or none.
    bool beginRightsRun(const QString& question, const QString& title)
    {
        if (!mayEdit || !rights)
            return false;
        if (platform::messages().ask(question, title, platform::MessageIcon::None,
                                     QStringLiteral("Ja|Nei")) != 1)
            return false;
        return context->data().beginRun({Tables::Rettighet});
    }

    void endRightsRun(bool ok)
    {
        context->data().endRun(ok);
        rights->refresh();
    }

    // Gives the user a row of the highlighted row's class for every rights
    // object; his "Alle" row goes if he had one and comes if he had none.
    void setAllLikeHighlighted()
    {
        if (!mayEdit || !rights)
            return;
        const data::Record* row = rights->currentRecord();
        if (!row)
            return;
        const qint64 klasse = row->number(RET::KLASSE);
        if (!beginRightsRun(QStringLiteral("Sett alle rettigheter til: ") +
                                ui::Picture(u"@n1B").format(klasse).trimmed(),
                            QStringLiteral("Sett rettighet")))
            return;
        data::FileManager& file = context->data().file(Tables::Rettighet);
        bool ok = true;
        for (const QString& name : choiceLists().rightsObjects) {
            data::Record& r = file.record();
            r.clear();
            r.set(RET::IDENT, storedIdent());
            r.set(RET::TABELL, name);
            if (!file.tryFetch(RET::RETTIGHET_KEY)) {
                ok = file.prime(true) == data::Result::Ok;
                r.set(RET::KLASSE, klasse);
                ok = ok && file.insert() == data::Result::Ok;
            } else if (data::Record::clipText(r.text(RET::TABELL))
                           .compare(QStringLiteral("Alle"), Qt::CaseInsensitive) == 0) {
                ok = file.remove() == data::Result::Ok;
            } else {
                r.set(RET::KLASSE, klasse);
                ok = file.update() == data::Result::Ok;
            }
            if (!ok)
                break;
        }
        endRightsRun(ok);
    }

    void removeAllRights()
    {
        if (!beginRightsRun(QStringLiteral("Slett alle rettigheter?"), QStringLiteral("Slett rettighet?")))
            return;
        data::FileManager& file = context->data().file(Tables::Rettighet);
        data::KeyRead read;
        read.key = RET::RETTIGHET_KEY;
        read.range = {storedIdent()};
        read.limit = 200;
        bool ok = !storedIdent().isEmpty();
        while (ok) {
            const auto read_ = file.read(read);
            if (!read_) {
                ok = false;
                break;
            }
            const std::vector<data::Record>& rows = *read_;
            for (const data::Record& r : rows) {
                file.record() = r;
                if (file.remove() != data::Result::Ok) {
                    ok = false;
                    break;
                }
            }
            if (rows.empty())
                break;
        }
        endRightsRun(ok);
    }

    void build(ui::FormWindow& f)
    {
        form = &f;
        const quint8 request = f.request();
        const bool changing = request == ui::Insert || request == ui::Change;
        // Rights rows are written as they are edited, whatever becomes of the
        // form; so editing them needs what saving the user needs, or a user
        // of a lower class could raise his own rights here.
        const int klasse = request == ui::View ? 0 : ui::formEnvironment().rights(kRightsName);
        if (request != ui::View && klasse < 4) {
            f.okButton()->setEnabled(false);
            if (f.saveButton())
                f.saveButton()->setEnabled(false);
        }
        const bool saving = changing && klasse >= 4;
        mayEdit = saving;
        if (f.saveButton())
            f.saveButton()->setToolTip(QStringLiteral("Save Record and Close"));

        auto* header = new QWidget(&f);
        auto* prompt = new QLabel(QStringLiteral("Medarbeiders ident:"), header);
        identShown = new QLabel(header);
        nameShown = new QLabel(header);
        nameShown->setObjectName(QStringLiteral("Navn"));
        ui::layOut(header, ui::row({prompt, identShown, {nameShown, 1}}).bare());
        f.addAbove(header);

        QWidget* general = f.addPage(QStringLiteral("Generelt"));
        identEntry = f.addEntry(QStringLiteral("Ident:"), SBH::IDENT, QStringLiteral("@s10"), general);
        ui::UpperCaseValidator::install(identEntry);
        // An ident that no staff member has opens the staff list to choose from.
        f.addLookup(identEntry, SBH::IDENT,
                    {.table = Tables::Medarbeidere,
                     .key = MED::MEDARBEIDERE_KEY,
                     .keyField = MED::IDENT,
                     .list = BrowMedarbeidere,
                     .tip = QStringLiteral("Tabell medarbeidere")});
        QObject::connect(identEntry, &QLineEdit::editingFinished, &f,
                         [self = shared_from_this()] { self->showStaff(); });
        QObject::connect(&f, &ui::FormWindow::refreshed, &f,
                         [self = shared_from_this()] { self->showStaff(); });
        identEntry->setObjectName(QStringLiteral("Ident"));
        position = new QLabel(general);
        position->setObjectName(QStringLiteral("Stilling"));
        department = new QLabel(general);
        department->setObjectName(QStringLiteral("Avdeling"));
        f.addRow(QStringLiteral("Stilling:"), position, general);
        f.addRow(QStringLiteral("Avdeling"), department, general);
        password = new QLineEdit(general);
        password->setObjectName(QStringLiteral("Passord"));
        repeat = new QLineEdit(general);
        repeat->setObjectName(QStringLiteral("Gjenta_passord"));
        for (QLineEdit* e : {password, repeat}) {
            e->setEchoMode(QLineEdit::Password);
            e->setMaxLength(Passwords::kEntryLimit);
            ui::tellRefusedKeys(e);
            e->setEnabled(saving);
        }
        f.addRow(QStringLiteral("Passord:"), password, general);
        f.addRow(QStringLiteral("Gjenta passord:"), repeat, general);

        QWidget* rightsPage = f.addPage(QStringLiteral("Rettigheter tabeller"));
        buildRightsTab(rightsPage);
        f.enableAfterFirstSave(rightsPage);
        QWidget* budgetPage = f.addPage(QStringLiteral("Rettigheter budsjett"));
        buildBudgetTab(budgetPage);
        f.enableAfterFirstSave(budgetPage);

        QObject::connect(&f, &ui::FormWindow::saved, &f, [self = shared_from_this()] { self->afterSave(); });
        showStaff();
    }
};

QCoro::Task<> formSaksbeh(std::shared_ptr<ui::Context> context, QString droppedIdent)
{
    auto parts = std::make_shared<UserForm>();
    parts->context = context;
    ui::FormSpec desc;
    desc.procedure = shell::ids::FormSaksbeh;
    desc.title = QStringLiteral("Saksbehandler");
    desc.table = Tables::Saksbehandlere;
    desc.rightsName = kRightsName;
    desc.viewText = QStringLiteral("Se på post");
    desc.stampOnSaveButtonOnly = true;
    desc.mayOpen = [](ui::Context&) { return Sjekk_systemrettighet(); };
    desc.insertDefaults = [droppedIdent](data::Record& r) {
        if (!droppedIdent.isEmpty())
            r.set(SBH::IDENT, droppedIdent.toUpper());
    };
    desc.validate = [parts](ui::FormWindow&) { return parts->validate(); };
    desc.build = [parts](ui::FormWindow& f) { parts->build(f); };
    co_await ui::FormWindow::run(context, std::move(desc));
}

} // namespace

QCoro::Task<> FormSaksbeh(std::shared_ptr<ui::Context> context)
{
    co_await formSaksbeh(std::move(context), QString());
}

QCoro::Task<> BrowSaksbehandlere(std::shared_ptr<ui::Context> context)
{
    data::DataLayer* layer = &context->data();
    ui::BrowseSpec desc;
    desc.procedure = shell::ids::BrowSaksbehandlere;
    desc.title = QStringLiteral("Saksbehandlere");
    desc.table = Tables::Saksbehandlere;
    desc.orders = {{QString(), SBH::SAKSBEHANDLER_KEY}};
    desc.columns = {ui::edited(SBH::IDENT, QStringLiteral("Ident"), QStringLiteral("@s10")),
                    ui::shown(SBH::IDENT, QStringLiteral("Navn"), QStringLiteral("@s50"))
                        .computed([layer](const data::Record& r) {
                            return QVariant(userStaffName(staffMember(*layer, r.text(SBH::IDENT))));
                        })};
    desc.filterEntry = false;
    desc.form = FormSaksbeh;
    desc.below = [](ui::BrowseWindow& list) {
        auto* icon = new QLabel(&list);
        const int size = list.style()->pixelMetric(QStyle::PM_SmallIconSize);
        icon->setPixmap(ui::Icons::get(u"Info").pixmap(size, size));
        auto* text = new QLabel(QStringLiteral("Saksbehandlere er medarbeidere med tilgang til programmet. "
                                               "Dra og slipp medarbeidere hit fra Tabell medarbeidere."),
                                &list);
        text->setWordWrap(true);
        return ui::row({icon, {text, 1}});
    };
    ui::BrowseWindow* list = ui::listWindow(context, std::move(desc));
    const QStringList ids = {QStringLiteral("TabMedarb")};
    QPointer<ui::BrowseWindow> self(list);
    new ui::DropTarget(list, ui::ownDrag(ids), [self, ids](const QMimeData& data) {
        if (self)
            dropStaffMember(*self, ui::droppedText(data, ids));
    });
    co_await list->runModal();
}

QCoro::Task<> dropStaffMember(ui::BrowseWindow& list, QString ident)
{
    ident = data::Record::clipText(ident);
    if (ident.isEmpty())
        co_return;
    QPointer<ui::BrowseWindow> self(&list);
    std::shared_ptr<ui::Context> context = list.contextPointer();
    if (list.mode() == ui::View) {
        // As the list's own update buttons refuse in view mode.
        context->answer(ui::Cancelled);
        co_return;
    }
    const ui::Context::Procedure form = [ident](std::shared_ptr<ui::Context> c) {
        return formSaksbeh(std::move(c), ident);
    };
    // A new user starts from nothing but the dropped ident, never from the user last opened here.
    context->record(Tables::Saksbehandlere).clear();
    if (co_await ui::call(context, form, ui::Insert) == ui::Completed && self) {
        self->showRecord(context->record(Tables::Saksbehandlere));
    }
}

} // namespace eira::shell
