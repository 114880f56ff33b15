#include "shell/Datasets.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/core/MessageBox.h"
#include "shell/Administrator.h"
#include "shell/DatasetDefaults.h"
#include "shell/DatasetSettings.h"
#include "shell/Directories.h"
#include "shell/Globals.h"
#include "shell/Rights.h"
#include "shell/ShellProcedureIds.h"
#include "ui/BrowseWindow.h"
#include "ui/Choose.h"
#include "ui/Entries.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureId.h"
#include "ui/ProcedureRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <map>

namespace eira::shell {

// A window that only this file opens, by its function: its procedure names it to the error manager.
constexpr ui::ProcedureId kFormDatasett{"FormDatasett"};

namespace {

using data::Record;

QString clipped(const Record& r, data::FieldRef field)
{
    return Record::clipText(r.text(field));
}

// A directory of a dataset as the file system takes it: stored paths may use "\".
QString localPath(const QString& dir)
{
    QString path = Record::clipText(dir);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

bool isDirectory(const QString& dir)
{
    const QString path = localPath(dir);
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// The platform's stop box: Abort ends the program, Ignore goes on with what exists.
void stop(const QString& text)
{
    if (platform::messages().ask(text, QStringLiteral("Stop"), platform::MessageIcon::Hand,
                                 platform::Buttons::AbortIgnore) == 1)
        QCoreApplication::exit(1);
}

void createFirstDataset(data::FileManager& datasets)
{
    Record& dat = datasets.record();
    firstDataset(dat, glo().Path.text());
    if (datasets.tryInsert() != data::Result::Ok)
        stop(QStringLiteral("Kan ikke opprette datasett! Ta kontakt med programleverandøren"));
    for (data::FieldRef field : {DAT::DATAKATALOG, DAT::FELLESFILER, DAT::OPPDRAGFILER}) {
        if (!Opprett_katalog(dat.text(field), true))
            stop(QStringLiteral("Kan ikke opprette %1 Ta kontakt med programleverandøren")
                     .arg(clipped(dat, field)));
    }
}

// After the list closes without a choice the current dataset stays current,
// but as the file now holds it: its form may have changed it.
void reloadCurrentDataset(data::FileManager& datasets)
{
    Record& current = data::DataLayer::currentDataset();
    Record stored(current.table());
    if (current.position == 0 || !datasets.readPosition(current.position, stored) || stored == current)
        return;
    const bool moved = !(settingsDirectories(stored) == settingsDirectories(current));
    current = stored;
    if (moved)
        datasetSettings().Les_innstillinger(settingsDirectories(current), glo());
}

// The report titles of a category in the order of the report key; all of them for a blank category.
QStringList reportTitles(data::FileManager& reports, const QString& category)
{
    QStringList titles;
    data::KeyRead read;
    read.key = RAP::RAPPORTKEY;
    read.limit = 500;
    for (;;) {
        const auto read_ = reports.read(read);
        if (!read_)
            return titles; // told; the titles read so far
        const std::vector<Record>& page = *read_;
        for (const Record& r : page)
            if (category.isEmpty() || r.text(RAP::RAPPKAT).trimmed() == category)
                titles << r.text(RAP::RAPPORT);
        if (int(page.size()) < read.limit)
            return titles;
        read.from = reports.keyValues(read.key, page.back());
        read.fromRow = page.back().position;
        read.inclusive = false;
    }
}

struct DirectoryEntry {
    data::FieldRef field;
    const char* prompt;
    const char* dialogTitle;
    bool required;
};

const DirectoryEntry kDirectories[] = {
    {DAT::DATAKATALOG, "Katalog datafiler *:", "Velg katalog datafiler", true},
    {DAT::FELLESFILER, "Katalog fellesfiler *:", "Velg katalog fellesfiler", true},
    {DAT::OPPDRAGFILER, "Katalog oppdragfiler *:", "Velg katalog oppdragfiler", true},
    {DAT::FAKTURAKATALOG, "Katalog fakturafiler *:", "Velg katalog fakturafiler", true},
    {DAT::DOKUMENTFILER, "Katalog dokumentfiler:", "Velg katalog dokumentfiler", false},
    {DAT::TEGNINGSFILER, "Katalog tegningsfiler:", "Velg katalog tegningsfiler", false},
    {DAT::BILDEFILER, "Katalog bildefiler:", "Velg katalog bildefiler", false},
};

// The controls of one dataset form and what they do beyond the kit.
class DatasetForm : public std::enable_shared_from_this<DatasetForm> {
public:
    explicit DatasetForm(std::shared_ptr<ui::Context> context) : context_(std::move(context)) {}

    void build(ui::FormWindow& form);
    bool validate(ui::FormWindow& form);

private:
    QLineEdit* entry(ui::FormWindow& form, const QString& prompt, data::FieldRef field,
                     const QString& picture, QWidget* page)
    {
        QLineEdit* e = form.addEntry(prompt, field, picture, page);
        entries_[field.field] = e;
        return e;
    }
    void note(QWidget* page, const QString& text);
    void refreshCustomer();
    void refuse(data::FieldRef field);

    std::shared_ptr<ui::Context> context_;
    QPointer<ui::FormWindow> form_;
    std::map<int, QLineEdit*> entries_;
    QWidget* customerPage_ = nullptr;
    QLineEdit* customerName_ = nullptr;
    QLineEdit* customerDepartment_ = nullptr;
    bool editable_ = false;
};

void DatasetForm::note(QWidget* page, const QString& text)
{
    auto* label = new QLabel(text, page);
    label->setWordWrap(true);
    form_->addRow(label, page);
}

void DatasetForm::build(ui::FormWindow& form)
{
    form_ = &form;
    const quint8 request = form.request();
    editable_ = request != ui::View && request != ui::Delete && form.okButton()->isEnabled();
    data::DataLayer& layer = context_->data();

    QWidget* directories = form.addPage(QStringLiteral("Kataloger"));
    entry(form, QStringLiteral("Datasett navn *:"), DAT::DATASETT_NAVN, {}, directories);
    for (const DirectoryEntry& d : kDirectories) {
        QLineEdit* e = entry(form, QString::fromUtf8(d.prompt), d.field, {}, directories);
        form.addPathChooser(e, d.field, {ui::PathChoice::Kind::Folder, QString::fromUtf8(d.dialogTitle)});
        if (d.field.field == DAT::FELLESFILER.field)
            QObject::connect(e, &QLineEdit::editingFinished, &form, [this] { form_->refreshControls(); });
    }
    entry(form, QStringLiteral("Betegnelse leietakere:"), DAT::BETEGNELSE_LEIETAKERE, {}, directories);
    entry(form, QStringLiteral("Konsumprisindeks webadresse:"), DAT::SSB_KONSUMPRIS_WEB, {}, directories);
    entry(form, QStringLiteral("Byggekostnadsindeks webadresse:"), DAT::SSB_BYGGEKOST_WEB, {}, directories);
    entry(form, QStringLiteral("Brønnøysund webadresse:"), DAT::BRONNOYSUND_WEB, {}, directories);
    note(directories, QStringLiteral("Kataloger merket med * må fylles ut!"));

    QWidget* economy = form.addPage(QStringLiteral("Økonomi"));
    // The entries refuse what their fields cannot hold (a share over 255 in a byte) as it is typed.
    const struct {
        const char* prompt;
        data::FieldRef field;
        const char* picture;
        bool percent;
    } numbers[] = {
        {"Kalkulasjonsrente:", DAT::KALKULASJONSRENTE, "@n5.1B", false},
        {"Timepris:", DAT::TIMEPRIS, "@n6.B", false},
        {"Prisstigning i %:", DAT::PRISSTIGNING, "@n6.2B", false},
        {"Kapitaliseringsrente:", DAT::KAPITALISERINGSRENTE, "@n6.2B", false},
        {"Nedskrivingstid:", DAT::NEDSKRIVINGSTID, "@n3B", false},
        {"Nedskrives til verdi:", DAT::NEDSKRIVES_TIL_VERDI, "@n6.B", false},
        {"Andel regulert i % for kapitalkostnad::", DAT::REGULERT_ANDEL_KAPITAL, "@n3B", true},
        {"Andel regulert i % for eiers FDV kostnader :", DAT::REGULERT_ANDEL_EIERS_FDV, "@n3B", true},
        {"Varselfrist for avtaler:", DAT::VARSELFRIST, "@n3B", false},
        {"Behandlingsfrist for tilstander:", DAT::BEHANDLINGSFRIST, "@n3B", false},
    };
    for (const auto& n : numbers) {
        QLineEdit* e =
            entry(form, QString::fromUtf8(n.prompt), n.field, QString::fromLatin1(n.picture), economy);
        if (n.percent)
            form.addBeside(e, new QLabel(QStringLiteral("%"), &form));
    }
    note(economy,
         QStringLiteral("Indekstype, indeks og indeksdato registreres fra bildet \"Skjema bygning\"."));

    QWidget* programs = form.addPage(QStringLiteral("Programmer"));
    const struct {
        const char* prompt;
        data::FieldRef field;
        const char* dialogTitle;
    } programFiles[] = {
        {"Fakturaprogram:", DAT::PROGRAM_FAKTURA, "Velg fakturaprogram"},
        {"Programfile prosjektregnskap:", DAT::PROGRAMFILE_PROSJEKTREGNSKAP, "Velg program prosjektregnskap"},
        {"Programfile beskrivelse:", DAT::PROGRAMFILE_BESKRIVELSE, "Velg beskrivelsesprogram"},
    };
    for (const auto& p : programFiles) {
        QLineEdit* e = entry(form, QString::fromUtf8(p.prompt), p.field, {}, programs);
        form.addPathChooser(e, p.field,
                            {ui::PathChoice::Kind::OpenFile, QString::fromUtf8(p.dialogTitle),
                             QStringLiteral("Programfiler|*.exe|Alle Filer|*.*")});
    }

    QWidget* reports = form.addPage(QStringLiteral("Rapporter"));
    data::FileManager& reportFile = layer.file(Tables::Rapport);
    const QStringList leases = reportTitles(reportFile, QStringLiteral("L"));
    const QStringList measures = reportTitles(reportFile, QStringLiteral("T"));
    const QStringList all = reportTitles(reportFile, QString());
    const struct {
        const char* prompt;
        data::FieldRef field;
        const QStringList& choices;
    } lists[] = {
        {"Rapport leieavtale:", DAT::RAPPORT_HUSLEIE, leases},
        {"Rapport tilstand:", DAT::RAPPORT_TILSTAND, measures},
        {"Rapport tiltak (bekreftelse)", DAT::RAPPORT_TILTAK, measures},
        {"Rapport tilbud:", DAT::RAPPORT_TILBUD, measures},
        {"Rapport bestilling:", DAT::RAPPORT_BESTILLING, measures},
        {"Rapport arbeidsordre:", DAT::RAPPORT_ARBEIDSORDRE, measures},
        {"Rapport faktura tiltak", DAT::RAPPORT_FAKTURA_TILTAK, measures},
        {"Rapport faktura leie:", DAT::RAPPORT_FAKTURA_LEIE, all},
    };
    for (const auto& l : lists)
        form.addDropList(QString::fromUtf8(l.prompt), l.field, l.choices, reports)->setMinimumWidth(320);
    entry(form, QStringLiteral("Heading linje 1 på rapporter:"), DAT::DATASETT_HEADING1, {}, reports);
    entry(form, QStringLiteral("Heading linje 2 på rapporter:"), DAT::DATASETT_HEADING2, {}, reports);

    customerPage_ = form.addPage(QStringLiteral("Kunde"));
    QLineEdit* number = entry(form, QStringLiteral("Kunde nr:"), DAT::KUNDE_NR, {}, customerPage_);
    // The customers are those of the dataset's common directory as the form holds it.
    form.addPick(number,
                 {.list = lease::ids::SelectKunde,
                  .table = Tables::Kunder,
                  .tip = QStringLiteral("Tabell kunder"),
                  .prime = {{DAT::KUNDE_NR, KUN::KUNDE_NR}},
                  .take = {{DAT::KUNDE_NR, KUN::KUNDE_NR}},
                  .before = [this](ui::FormWindow& f) {
                      const QString common = localPath(f.record().text(DAT::FELLESFILER));
                      if (!isDirectory(common)) {
                          platform::messages().ask(QStringLiteral("Katalogen %1 er ikke opprettet!. "
                                                                  "Lagre datasettet og forsøk på nytt!")
                                                       .arg(common));
                          return false;
                      }
                      context_->data().setDirectory(Tables::Kunder, common);
                      return true;
                  }});
    customerName_ = new QLineEdit(customerPage_);
    customerName_->setObjectName(QStringLiteral("kundenavn"));
    customerDepartment_ = new QLineEdit(customerPage_);
    customerDepartment_->setObjectName(QStringLiteral("kundeavdeling"));
    for (QLineEdit* shown : {customerName_, customerDepartment_}) {
        ui::showAsReadOnly(shown);
        ui::fitToCharacters(shown, 50);
    }
    form.addRow(QStringLiteral("Navn:"), customerName_, customerPage_);
    form.addRow(QStringLiteral("Avdeling:"), customerDepartment_, customerPage_);
    note(customerPage_, QStringLiteral("Kundenavn og avdeling blir benyttet som heading i rapporter!"));
    note(customerPage_,
         QStringLiteral(
             "Før det kan registreres en kunde, må katalogen for fellesfiler være opprettet og en kunde "
             "være registrert under menyvalget File + Kunder. De angitte kataloger blir opprettet når "
             "datasettposten lagres."));
    QObject::connect(&form, &ui::FormWindow::refreshed, &form, [this] { refreshCustomer(); });

    // The first OK of a dataset gives its user table the administrator.
    QObject::connect(form.okButton(), &QPushButton::clicked, &form, [this] {
        ui::FormWindow* f = form_;
        if (!f || f->isVisible() || context_->response() != ui::Completed || f->request() == ui::Delete ||
            f->request() == ui::View)
            return;
        data::DataLayer users;
        users.setDirectory(Tables::Saksbehandlere, localPath(f->record().text(DAT::DATAKATALOG)));
        addAdministratorToEmptyUserTable(users);
    });
}

void DatasetForm::refreshCustomer()
{
    if (!form_)
        return;
    const Record& dat = form_->record();
    const QString common = localPath(dat.text(DAT::FELLESFILER));
    // The customers are those of the common directory the form names, once it is there: a new dataset may
    // share one that other datasets use already.
    const bool usable = isDirectory(common);
    form_->enablePage(customerPage_, usable);
    QString name;
    QString department;
    // Showing a customer never makes a data file in a directory the user has only typed.
    if (usable && QFileInfo::exists(data::DataLayer::databasePath(common))) {
        data::DataLayer& layer = context_->data();
        layer.setDirectory(Tables::Kunder, common);
        const ui::Lookup customers{
            .table = Tables::Kunder, .key = KUN::KUNDER_KEY, .keyField = KUN::KUNDE_NR};
        if (const std::optional<Record> customer = customers.find(layer, dat.text(DAT::KUNDE_NR))) {
            name = customer->text(KUN::NAVN);
            department = customer->text(KUN::AVDELING);
        }
    }
    customerName_->setText(name);
    customerDepartment_->setText(department);
}

void DatasetForm::refuse(data::FieldRef field)
{
    QApplication::beep();
    if (QLineEdit* e = entries_[field.field]; e && form_)
        form_->focusOn(e);
}

bool DatasetForm::validate(ui::FormWindow& form)
{
    Record& dat = form.record();
    for (data::FieldRef field :
         {DAT::DATASETT_NAVN, DAT::DATAKATALOG, DAT::FELLESFILER, DAT::OPPDRAGFILER, DAT::FAKTURAKATALOG}) {
        // A field marked * left blank is told by the beep and the focus on it, as a directory that is not
        // there; a blank invoice directory names none that could be made.
        if (clipped(dat, field).trimmed().isEmpty()) {
            refuse(field);
            return false;
        }
    }
    // A name that differs from another only in letter case is the same key; it is refused
    // before any directory is made for it.
    data::FileManager& datasets = context_->data().file(Tables::Datasett);
    if (!datasets.available(true))
        return false;
    if (const int key = datasets.duplicatedKey(dat); key >= 0) {
        context_->data().errors().report(data::FileProblem{data::FileError::DuplicateKey,
                                                           datasets.table().keys[size_t(key)].messageName()},
                                         datasets.described());
        refuse(DAT::DATASETT_NAVN);
        return false;
    }
    for (const DirectoryEntry& d : kDirectories) {
        if (!d.required && clipped(dat, d.field).trimmed().isEmpty())
            continue;
        const DirectoryCheck check = checkDirectory(dat.text(d.field), false);
        if (check.exists())
            continue;
        if (check.outcome == DirectoryCheck::Outcome::Failed)
            platform::messages().ask(check.message());
        refuse(d.field);
        return false;
    }
    return true;
}

} // namespace

QCoro::Task<> BrowDatasett(std::shared_ptr<ui::Context> caller)
{
    // A context of its own, whose dataset buffer is its own: browsing and editing
    // must not change the dataset that every other window takes its files from.
    auto context = ui::Context::create();
    data::DataLayer& layer = context->data();
    data::FileManager& datasets = layer.file(Tables::Datasett);
    datasets.detachBuffer();
    if (layer.fileName(Tables::Datasett.id).isEmpty())
        data::DataLayer::setDatasetDirectory(glo().Path.text());

    datasetSettings().Lagre_innstillinger(settingsDirectories(data::DataLayer::currentDataset()), glo());
    // Only a list known to be empty gets a first dataset: a refused count is told, and the list shows it.
    if (const auto n = datasets.count(DAT::DATASETT_KEY); n && *n == 0)
        createFirstDataset(datasets);

    ui::BrowseSpec desc;
    desc.procedure = shell::ids::BrowDatasett;
    desc.title = QStringLiteral("Datasett");
    desc.table = Tables::Datasett;
    desc.orders = {{QString(), DAT::DATASETT_KEY}};
    // Each row has two lines: a group's second field is the grey line under its first.
    desc.columns = {ui::shown(DAT::DATASETT_NAVN, QStringLiteral("Datasett navn\nKatalog datafiler"),
                              QStringLiteral("@s50"))
                        .withLower(DAT::DATAKATALOG, QStringLiteral("@s200"))
                        .withGreyLines(),
                    ui::shown(DAT::FELLESFILER, QStringLiteral("Katalog fellesfiler\nOppdragfiler"),
                              QStringLiteral("@s200"))
                        .withLower(DAT::OPPDRAGFILER, QStringLiteral("@s200"))
                        .withGreyLines()};
    desc.filterEntry = false;
    desc.form = FormDatasett;
    // Called on its own context to choose, whatever the caller asked for.
    const ui::Context::Procedure list = [desc](std::shared_ptr<ui::Context> c) {
        return ui::browse(std::move(c), desc);
    };
    const data::Record current = datasets.record(); // the list opens on the current dataset
    const std::optional<data::Record> chosen = co_await ui::choose(context, list, current);
    if (chosen)
        datasets.record() = *chosen;

    if (chosen && datasets.fetch(DAT::DATASETT_KEY) == data::Result::Ok) {
        data::DataLayer::currentDataset() = datasets.record();
        datasetSettings().Les_innstillinger(settingsDirectories(data::DataLayer::currentDataset()), glo());
        caller->answer(ui::Completed);
    } else {
        reloadCurrentDataset(datasets);
        caller->answer(ui::Cancelled);
    }
}

QCoro::Task<> FormDatasett(std::shared_ptr<ui::Context> context)
{
    data::DataLayer& layer = context->data();
    const QString customerFile = layer.fileName(Tables::Kunder.id);
    // The report list lies in the program directory with the dataset table.
    layer.setDirectory(Tables::Rapport, glo().Path.text());

    auto form = std::make_shared<DatasetForm>(context);
    ui::FormSpec desc;
    desc.procedure = kFormDatasett;
    desc.title = QStringLiteral("Datasett");
    desc.table = Tables::Datasett;
    desc.rightsName = QStringLiteral("Datasett");
    desc.requiredRights = 4;
    desc.insertText = QStringLiteral("Ny post vil blli lagret");
    desc.deleteText = QStringLiteral("Tast Ok for å slette!");
    desc.mayOpen = [](ui::Context&) { return Sjekk_systemrettighet(); };
    desc.insertDefaults = [](Record& r) { newDataset(r, glo().Path.text()); };
    desc.validate = [form](ui::FormWindow& f) { return form->validate(f); };
    desc.build = [form](ui::FormWindow& f) { form->build(f); };
    co_await ui::FormWindow::run(context, std::move(desc));
    // The customer file followed the edited dataset; the caller's name comes back.
    layer.setFileName(Tables::Kunder.id, customerFile);
}

} // namespace eira::shell
