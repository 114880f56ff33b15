#include "shell/Program.h"

#include "data/ErrorManager.h"
#include "data/Fields.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "platform/core/TempFiles.h"
#include "shell/ChoiceLists.h"
#include "shell/DatasetSettings.h"
#include "shell/FileNames.h"
#include "shell/Globals.h"
#include "shell/Login.h"
#include "shell/Rights.h"
#include "shell/ShellProcedureIds.h"
#include "ui/Call.h"

#include <QDir>
#include <QTimer>

namespace eira::shell {

namespace {

const QString kRequired = QStringLiteral("Alle felt merket * må være angitt!");

} // namespace

QString offeredIdent(const QStringList& arguments)
{
    for (const QString& a : arguments.mid(1))
        if (!a.startsWith(QLatin1Char('/')))
            return a.toUpper();
    return {};
}

Program::Program(QStringList arguments, WorkstationSettings settings)
    : arguments_(std::move(arguments)), settings_(std::move(settings)), context_(ui::Context::create())
{}

Program::~Program()
{
    closeStep();
    ui::setFileNaming({});
}

bool Program::viewSwitch() const
{
    for (const QString& a : arguments_.mid(1))
        if (a.compare(QLatin1String("/V"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool Program::datasetDirectoriesBlank() const
{
    const data::Record& dat = data::DataLayer::currentDataset();
    for (data::FieldRef f : {DAT::DATAKATALOG, DAT::FELLESFILER, DAT::FAKTURAKATALOG, DAT::OPPDRAGFILER})
        if (dat.text(f).trimmed().isEmpty())
            return true;
    return false;
}

bool Program::fetchDataset()
{
    return context_->data().file(Tables::Datasett).fetch(DAT::DATASETT_KEY) == data::Result::Ok;
}

QCoro::Task<> Program::chooseDataset()
{
    co_await ui::call(context_, shell::ids::BrowDatasett, ui::Select);
}

QCoro::Task<bool> Program::startUp()
{
    data::ErrorManager::instance().registerProcedure(QStringLiteral("Main"), &context_->data());
    installStartUpRights();
    // Every context made from now on is named after the dataset current when it is made; the program's own
    // context, made before a dataset is chosen, is named below whenever one is chosen.
    ui::setFileNaming(Sett_filnavn);

    choiceLists().fill(glo());
    glo().Path = QDir::current().canonicalPath();
    data::DataLayer::setDatasetDirectory(glo().Path.text());
    glo().Avtaledato_filter = platform::todayDayNumber();

    context_->data().relation(Tables::Datasett).open();
    filesOpen_ = true;
    data::Record& dat = data::DataLayer::currentDataset();
    dat.clear();
    dat.set(DAT::DATASETT_NAVN, settings_.readDatasetName());
    if (!fetchDataset()) {
        co_await chooseDataset();
        fetchDataset();
    }
    if (datasetDirectoriesBlank()) {
        platform::messages().ask(kRequired);
        co_await chooseDataset();
        if (!fetchDataset())
            dat.clear();
    }
    if (datasetDirectoriesBlank() &&
        platform::messages().ask(kRequired, QStringLiteral("Stop"), platform::MessageIcon::Hand,
                                 platform::Buttons::AbortIgnore) == 1) {
        filesOpen_ = false; // the program ends without writing anything back
        co_return false;
    }

    // The login reads the user table of the chosen dataset.
    Sett_filnavn(context_->data());
    const quint8 login = co_await ui::call(context_, shell::ids::Login, ui::NoRequest);
    // "Avbryt" has said "Påmelding avbrutt!" and ends the program; any other way out without an ident
    // (the window closed by the window manager, say) is asked about.
    if (login != ui::Completed && loginAbandoned()) {
        filesOpen_ = false;
        co_return false;
    }
    if (login != ui::Completed || glo().Ident.text().trimmed().isEmpty()) {
        platform::messages().ask(QStringLiteral("Exit?"), QStringLiteral("Stop"),
                                 platform::MessageIcon::Hand);
        filesOpen_ = false;
        co_return false;
    }

    window_ = std::make_unique<MainWindow>();
    window_->onClose = [this] { closeStep(); };
    window_->onDatasetCommand = [this] { changeDataset(); };
    settings_.read(glo());
    platform::TempFiles::instance().setBase(glo().TempPath.text());
    datasetSettings().Les_innstillinger(settingsDirectories(data::DataLayer::currentDataset()), glo());
    window_->placeOnScreen();
    window_->show();
    window_->refresh();
    QTimer::singleShot(0, window_.get(), [this] { opened(); });
    co_return true;
}

void Program::opened()
{
    if (deadlineChecks)
        deadlineChecks(*this, ChecksAfter::Opening);
    if (viewSwitch())
        closeStep();
}

QCoro::Task<> Program::changeDataset()
{
    // The list runs on the frame: its other commands wait, and it is not opened twice.
    if (choosingDataset_ || !window_)
        co_return;
    choosingDataset_ = true;
    window_->holdCommands(true);
    // The main context's request goes to the list unchanged.
    co_await ui::call(context_, shell::ids::BrowDatasett, context_->request());
    choosingDataset_ = false;
    if (!window_)
        co_return;
    window_->holdCommands(false);
    // Closed because the program ends: no checks are made and no lists started for a run that is ending.
    if (window_->closing())
        co_return;
    window_->refresh();
    Sett_filnavn(context_->data());
    if (deadlineChecks)
        deadlineChecks(*this, ChecksAfter::DatasetChange);
    if (viewSwitch())
        closeStep();
}

void Program::closeStep()
{
    if (closed_)
        return;
    closed_ = true;
    if (filesOpen_) {
        settings_.write(glo(), data::DataLayer::currentDataset().text(DAT::DATASETT_NAVN));
        datasetSettings().Lagre_innstillinger(settingsDirectories(data::DataLayer::currentDataset()), glo());
        context_->data().relation(Tables::Datasett).close();
    }
    platform::TempFiles::instance().removeAll();
    data::ErrorManager::instance().unregisterProcedure(QStringLiteral("Main"), &context_->data());
}

} // namespace eira::shell
