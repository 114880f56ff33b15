/*
 * Reads a GAB register into memory, shows its owners and their buildings in two lists, and imports
 * what the filter passes into the program's data. GABImport picks the source, opens the window and
 * starts load, which reads on a worker thread and then moves the result into snapshot_. From there
 * the filter text decides the owner rows, and the current owner decides the building rows and the
 * sum. startImport works on the same snapshot, but in short slices on the window's own thread.
 * Both long tasks set running_, and closeEvent ignores a close while it is set.
 */
#include "reports/GabImport.h"

#include "data/ErrorManager.h"
#include "data/Fields.h"
#include "platform/FileDialogs.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "platform/core/ProfileFile.h"
#include "reports/core/GabRules.h"
#include "reports/core/Odbc.h"
#include "reports/core/ReportProcedureIds.h"
#include "shell/Globals.h"
#include "shell/Rights.h"
#include "shell/WorkstationSettings.h"
#include "ui/BrowseWindow.h"
#include "ui/Call.h"
#include "ui/Entries.h"
#include "ui/Layout.h"
#include "ui/ProcedureId.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QTimer>

#include <qcoro/qcorothread.h>
#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

namespace eira::reports {

namespace {

constexpr ui::ProcedureId kGabProcedure = reports::ids::GABImport;

// Zero stands for "no number" here and gives an empty cell, so 0 shows blank and 12 shows "12".
QString gabNumberCell(qint64 n)
{
    return n == 0 ? QString() : QString::number(n);
}

// A table model over rows the window owns, with its columns' headings.
template <class Row> class GabRowsModel : public QAbstractTableModel {
public:
    // The headings also fix the column count, so a subclass's data() must answer for as many
    // columns as it passes headings.
    GabRowsModel(QStringList headings, QObject* parent)
        : QAbstractTableModel(parent), headings_(std::move(headings))
    {}
    // Replaces the whole content as a model reset. A reset drops the view's current row and
    // selection without sending currentRowChanged, so a caller that needs a current row must
    // select one again afterwards.
    void setRows(std::vector<Row> rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    const std::vector<Row>& rows() const { return rows_; }
    // A valid parent is a cell, and a cell of a flat table has no children; only the root reports
    // rows and columns.
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(headings_.size());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < headings_.size())
            return headings_[section];
        return {};
    }

protected:
    std::vector<Row> rows_;
    QStringList headings_;
};

} // namespace

// The owner list, one row for a person and a property together. data() follows both pointers
// without testing them, so a row must carry both.
class GabOwnerModel : public GabRowsModel<GabOwnerRow> {
public:
    explicit GabOwnerModel(QObject* parent)
        : GabRowsModel({QStringLiteral("Person Id"), QStringLiteral("Hjemmelsinnehaver"),
                        QStringLiteral("GNR"), QStringLiteral("BNR"), QStringLiteral("FNR"),
                        QStringLiteral("Eiendomsnavn")},
                       parent)
    {}
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || size_t(index.row()) >= rows_.size())
            return {};
        const GabOwnerRow& r = rows_[size_t(index.row())];
        if (role == Qt::TextAlignmentRole)
            return index.column() >= 2 && index.column() <= 4 ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                              : int(Qt::AlignLeft | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case 0:
            return r.person->kperid;
        case 1:
            return r.person->kpernavn;
        case 2:
            return gabNumberCell(r.property->kgrdnr);
        case 3:
            return gabNumberCell(r.property->kedmbnr);
        case 4:
            return gabNumberCell(r.property->kedmfnr);
        default:
            return r.property->kedmbnvn;
        }
    }
};

// The building list of one owner's property. Only the link is required in a row: building, address
// and street may each be absent, and their cells are then blank. The first two columns come from
// the link, so they show even when the building itself is absent.
class GabBuildingModel : public GabRowsModel<GabBuildingRow> {
public:
    explicit GabBuildingModel(QObject* parent)
        : GabRowsModel({QStringLiteral("Bygning nr"), QStringLiteral("Lnr"), QStringLiteral("Adresse"),
                        QStringLiteral("Nr"), QStringLiteral("Unr"), QStringLiteral("Bruksareal")},
                       parent)
    {}
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || size_t(index.row()) >= rows_.size())
            return {};
        const GabBuildingRow& r = rows_[size_t(index.row())];
        if (role == Qt::TextAlignmentRole)
            return index.column() == 2 || index.column() == 4 ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                                              : int(Qt::AlignRight | Qt::AlignVCenter);
        // An area that could not be read is not known: shown blank, never as 0, and named where the user
        // points at it, as the import's problems name it.
        const bool unknownArea = index.column() == 5 && r.building && r.building->unreadable;
        if (role == Qt::ToolTipRole && unknownArea)
            return QStringLiteral("Bruksarealet kan ikke leses");
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case 0:
            return QString::number(r.link->kbydnr);
        case 1:
            return QString::number(r.link->kbydlnr);
        case 2:
            return r.street ? r.street->kgatanvn : QString();
        case 3:
            return r.address ? gabNumberCell(r.address->kadrnr) : QString();
        case 4:
            return r.address ? r.address->kadrunr : QString();
        // The number is not passed through gabNumberCell, so a readable area of 0 shows as "0";
        // blank is kept for an area that is absent or unreadable.
        default:
            return r.building && !unknownArea ? QString::number(r.building->kbydbato) : QString();
        }
    }
};

// The value is trimmed before it is tested, so a key holding only blanks counts as not set and
// gives kGabDataSource.
QString gabWorkstationDataSource()
{
    const QString ini = shell::WorkstationSettings().eiravoldingIni();
    const QString named =
        platform::ProfileFile::get(ini, QStringLiteral("GAB"), QStringLiteral("Datakilde")).trimmed();
    return named.isEmpty() ? kGabDataSource : named;
}

// The three ways out each answer the context: Cancelled when the right is missing or no file is
// chosen, Completed once the window has closed. Completed tells only that the window was shown,
// not that anything was read or imported.
QCoro::Task<> GABImport(std::shared_ptr<ui::Context> context)
{
    if (!shell::Sjekk_systemrettighet()) {
        context->answer(ui::Cancelled);
        co_return;
    }
    GabSourceChoice source{gabWorkstationDataSource(), {}};
    bool known = false;
    {
        // The environment lives only inside this block, so it is gone before the file dialog opens
        // and before load makes its own. Names are compared without regard to case.
        odbc::Environment environment;
        known = environment.dataSources().contains(source.dataSource, Qt::CaseInsensitive);
    }
    if (!known) {
        // Without the data source the register is read from its file, through the MDBTools driver.
        const std::optional<QString> file = platform::fileDialogs().chooseFile(
            QStringLiteral("Velg GAB-databasen (datakilden «%1» finnes ikke)").arg(source.dataSource),
            QStringLiteral("Access-databaser|*.mdb|Access 2007-databaser|*.accdb|Alle filer|*.*"));
        if (!file) {
            context->answer(ui::Cancelled);
            co_return;
        }
        // The name is dropped and the file filled in: load decides between data source and driver
        // by whether file is empty.
        source = {{}, *file};
    }
    auto* window = new GabImportWindow(context);
    // The task is not awaited. It runs at once up to its wait for the reading thread, and goes on
    // from there while run() below keeps the window open.
    window->load(source); // fills the lists while the window shows
    co_await window->run();
    context->answer(ui::Completed);
}

GabImportWindow::GabImportWindow(std::shared_ptr<ui::Context> context)
    : ui::ProcedureWindow(std::move(context), kGabProcedure), snapshot_(std::make_shared<GabSnapshot>())
{
    auto* filterLabel = new QLabel(QStringLiteral("Filter på eier:"), this);
    filter_ = new QLineEdit(this);
    filter_->setMaxLength(200);
    ui::tellRefusedKeys(filter_);
    filter_->setToolTip(QStringLiteral("Filter"));
    // The filter starts out as the current dataset's DATASETT_NAVN, so the first list after load
    // is already narrowed by it. The length limit is set first, so a longer name is cut to 200
    // characters.
    filter_->setText(data::DataLayer::currentDataset().text(DAT::DATASETT_NAVN));
    filterLabel->setBuddy(filter_);

    // Any toggle recalculates all the boxes, since one choice can change or lock others. ticked()
    // reads all six, so none may be toggled before the last of them is made.
    const auto box = [this](const QString& text, const QString& tip) {
        auto* b = new QCheckBox(text, this);
        b->setToolTip(tip);
        connect(b, &QCheckBox::toggled, this, [this] { applyOptions(); });
        return b;
    };
    overskriv_ = box(QStringLiteral("Overskriv ev. eksisterende verdier"),
                     QStringLiteral("Skal feltet eventiuele verdier overskrives"));
    bygninger_ = box(QStringLiteral("Importer Bygninger"), QStringLiteral("Importer kun grunneiendommer"));
    summerDel_ = box(QStringLiteral("Summer delbygg for nye bygg"), QString());
    boliger_ = box(QStringLiteral("Importer boliger som rom"), QStringLiteral("Importer boliger"));
    bruksareal_ = box(QStringLiteral("Skal bruksareal registreres som nettoareal"),
                      QStringLiteral("Skal bruksareal registreres som nettoareal"));
    etasjer_ =
        box(QStringLiteral("Importer etasjer som rom"), QStringLiteral("Etasjer vil bli importert som rom"));

    // The kit's list: its locator (what is typed puts the list on the first row whose key is at or
    // after the text) and its tips for cut cells.
    const auto list = [this](QAbstractTableModel* model, std::function<int(const QString&)> locate) {
        auto* view = new ui::BrowseTable(this);
        connect(view, &ui::BrowseTable::locate, this, [view, model, locate](const QString& typed) {
            const int row = locate(typed);
            // A locator answers -1 when the text finds nothing; the selection then stays where it
            // is.
            if (row >= 0 && row < model->rowCount())
                view->selectRow(row);
        });
        view->setModel(model);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setAlternatingRowColors(true);
        view->verticalHeader()->hide();
        view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
        view->horizontalHeader()->setStretchLastSection(true);
        return view;
    };
    ownerModel_ = new GabOwnerModel(this);
    // A binary search on the person id as text, so the rows must be in ascending string order of
    // kperid. With "100", "200" and "300", typing "150" gives row 1, and "400" is past the end and
    // is drawn back to row 2. With no rows the answer is 0, which the row count test in the caller
    // turns away.
    owners_ = list(ownerModel_, [this](const QString& typed) {
        const auto& rows = ownerModel_->rows();
        const auto at =
            std::lower_bound(rows.begin(), rows.end(), typed,
                             [](const GabOwnerRow& r, const QString& t) { return r.person->kperid < t; });
        return int(std::min(at, rows.end() - (rows.empty() ? 0 : 1)) - rows.begin());
    });
    owners_->setObjectName(QStringLiteral("Eiere"));
    buildingModel_ = new GabBuildingModel(this);
    buildings_ = list(buildingModel_, [this](const QString& typed) {
        bool number = false;
        const qint64 wanted = typed.trimmed().toLongLong(&number);
        const auto& rows = buildingModel_->rows();
        // Text that is not a whole number, such as "12a", finds nothing. Leaving on an empty list
        // also keeps rows.end() - 1 below valid.
        if (!number || rows.empty())
            return -1;
        // Needs the rows in ascending kbydnr. With 10, 20 and 30, a typed 15 gives row 1 and 99
        // gives the last, row 2.
        const auto at =
            std::lower_bound(rows.begin(), rows.end(), wanted,
                             [](const GabBuildingRow& r, qint64 n) { return r.link->kbydnr < n; });
        return int(std::min(at, rows.end() - 1) - rows.begin());
    });
    buildings_->setObjectName(QStringLiteral("Bygninger"));
    // Widths for what the columns hold: an id of 12, a name of 26, numbers of 5 and 4, a street of 30.
    const auto widths = [this](QTableView* view, std::initializer_list<const char*> samples) {
        int column = 0;
        for (const char* sample : samples)
            view->setColumnWidth(column++, fontMetrics().horizontalAdvance(QString::fromUtf8(sample)) + 12);
    };
    // The samples go to the columns from the left. Five are given for six columns because the last
    // one stretches to fill the list. The models must already be set, as a header without a model
    // has no sections to size.
    widths(owners_, {"999999999999", "HANSEN KARI ØSTBY OG SØNN", "9999999", "9999", "9999"});
    widths(buildings_, {"Bygning nr 999", "Lnr 9", "NEDRE STORGATA VESTRE 99", "9999", "Unr 9"});
    auto* sumLabel = new QLabel(QStringLiteral("Sum:"), this);
    sum_ = new QLabel(this);
    sum_->setObjectName(QStringLiteral("Sum"));
    sum_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("9999999999")));
    sum_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    progress_ = new QProgressBar(this);
    // A range of 0 to 0 would make Qt show a moving busy bar; 0 to 1 with the value 0 shows an
    // empty one.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    for (size_t i = 0; i < lines_.size(); ++i) {
        lines_[i] = new QLabel(this);
        // The names become "Melding", "Melding2", "Melding3" and "Melding4": the first carries no
        // number.
        lines_[i]->setObjectName(
            QStringLiteral("Melding%1").arg(i == 0 ? QString() : QString::number(i + 1)));
        lines_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

    start_ = new QPushButton(QStringLiteral("Start GAB-import"), this);
    start_->setToolTip(QStringLiteral("Start GAB-import for eiendommer som vises i tabellen"));
    cancel_ = new QPushButton(QStringLiteral("&Avbryt"), this);
    cancel_->setEnabled(false);
    close_ = new QPushButton(QStringLiteral("Lukk"), this);
    std::vector<ui::Place> rows{ui::row({filterLabel, {filter_, 1}}),
                                ui::row({ui::column({overskriv_, bygninger_, summerDel_}),
                                         ui::column({boliger_, bruksareal_, etasjer_})}),
                                {owners_, 3},
                                {buildings_, 2},
                                ui::row({ui::stretch(1), sumLabel, sum_}),
                                progress_};
    rows.insert(rows.end(), lines_.begin(), lines_.end());
    rows.push_back(ui::row({start_, cancel_, ui::stretch(1), close_}));
    ui::layOut(this, ui::column(std::move(rows)));

    // The selection model comes into being with setModel, so this connection can only be made
    // after the lists are built.
    connect(owners_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { refreshBuildings(); });
    connect(filter_, &QLineEdit::returnPressed, this, [this] { refreshOwners(); });
    // Leaving the field applies the filter too, so the list follows a text that was typed and left
    // without Return.
    connect(filter_, &QLineEdit::editingFinished, this, [this] { refreshOwners(); });
    connect(start_, &QPushButton::clicked, this, [this] { startImport(); });
    // The button only raises a flag. startImport looks at it between two slices of work, so a run
    // is not interrupted in the middle of a step. The button goes dead at once to show that the
    // click was taken.
    connect(cancel_, &QPushButton::clicked, this, [this] {
        cancelAsked_ = true;
        cancel_->setEnabled(false);
    });
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    applyOptions();
    // There is nothing to import until load has filled the snapshot; load enables the button when
    // it succeeds and leaves it disabled when it fails.
    start_->setEnabled(false);
    resize(760, 620);
}

GabImportWindow::~GabImportWindow() = default;

void GabImportWindow::closeEvent(QCloseEvent* event)
{
    // A run holds its transaction until it ends: the window stays until then.
    if (running_) {
        event->ignore();
        return;
    }
    ui::ProcedureWindow::closeEvent(event);
}

// The values are placed by position and all six are bool, so two swapped entries would still
// compile. Keep the order in step with GabOptions.
GabOptions GabImportWindow::ticked() const
{
    return {overskriv_->isChecked(), bygninger_->isChecked(),  summerDel_->isChecked(),
            boliger_->isChecked(),   bruksareal_->isChecked(), etasjer_->isChecked()};
}

// Passes the ticks through gabOptionStates, which holds the rules, and puts the resulting values
// and locks back on the boxes. The locks depend on running_ as well, so startImport calls this
// after each change of that flag.
void GabImportWindow::applyOptions()
{
    const GabOptionStates s = gabOptionStates(ticked());
    const auto set = [](QCheckBox* b, bool value, bool enabled) {
        // setChecked would otherwise emit toggled and enter applyOptions again, with only some of
        // the boxes updated.
        const QSignalBlocker quiet(b);
        b->setChecked(value);
        b->setEnabled(enabled);
    };
    set(summerDel_, s.values.sumParts, s.sumPartsEnabled && !running_);
    set(boliger_, s.values.dwellings, s.dwellingsEnabled && !running_);
    set(bruksareal_, s.values.usableAsNet, s.usableAsNetEnabled && !running_);
    set(etasjer_, s.values.floors, s.floorsEnabled && !running_);
    // These two only feed the rules: their ticks are left as the user set them, and they are
    // locked just while a task runs.
    overskriv_->setEnabled(!running_);
    bygninger_->setEnabled(!running_);
}

// Rebuilds the owner rows from the snapshot and the filter text, and puts the selection on the
// first of them.
void GabImportWindow::refreshOwners()
{
    ownerModel_->setRows(gabOwnerRows(*snapshot_, filter_->text()));
    if (ownerModel_->rowCount() > 0)
        owners_->selectRow(0);
    // When the filter passes nobody, no row becomes current and no signal comes from the list.
    // Without this call the buildings and the sum of the former owner would stay on the screen.
    refreshBuildings();
}

void GabImportWindow::refreshBuildings()
{
    const QModelIndex current = owners_->currentIndex();
    std::vector<GabBuildingRow> rows;
    // With no current owner the rows stay empty, which clears the list below.
    if (current.isValid() && size_t(current.row()) < ownerModel_->rows().size())
        rows = gabBuildingRows(*snapshot_, *ownerModel_->rows()[size_t(current.row())].property);
    // The sum must be taken before setRows, which takes the rows by move. No value gives a blank
    // label, not 0.
    const std::optional<qint64> area = gabBuildingArea(rows);
    sum_->setText(area ? QString::number(*area) : QString());
    buildingModel_->setRows(std::move(rows));
}

void GabImportWindow::showLines(const GabLines& l)
{
    lines_[0]->setText(l.line1);
    lines_[1]->setText(l.line2);
    lines_[2]->setText(l.line3);
    lines_[3]->setText(l.line4);
}

// The worker fills a Read of its own, and the window's snapshot is replaced only after the thread
// has ended and the read went well. A failed read therefore leaves snapshot_ as it was, reports
// the reason and answers false.
QCoro::Task<bool> GabImportWindow::load(GabSourceChoice source)
{
    QPointer<GabImportWindow> self(this);
    running_ = true;
    close_->setEnabled(false);
    start_->setEnabled(false);
    const QString sourceName = source.file.isEmpty() ? source.dataSource : source.file;
    lines_[0]->setText(QStringLiteral("Leser GAB-registeret fra «%1» ...").arg(sourceName));

    // The register is read off the window's thread: it touches no widget and no shared value.
    struct Read {
        GabSnapshot snapshot;
        GabReadOutcome outcome;
        // The timer reads these two on the window's thread while the worker writes them, so they
        // are atomic. The other fields need no lock, since the window looks at them only after the
        // thread has finished.
        std::atomic<int> table{0};
        std::atomic<qint64> rows{0};
        bool unreached = false;
    };
    auto read = std::make_shared<Read>();
    std::unique_ptr<QThread> thread(QThread::create([read, source, sourceName] {
        odbc::Environment environment;
        // Declared after the environment and so destroyed before it, as ODBC requires a connection
        // to be released before its environment. Both live and die on the worker's thread.
        odbc::Connection connection(environment, sourceName);
        const bool open = source.file.isEmpty()
                              ? connection.open(odbc::Connection::forDataSource(source.dataSource))
                              : connection.openFile(QStringLiteral("MDBTools"), source.file);
        if (!open) {
            // The owners are read first: theirs is the table a source out of reach cannot give.
            read->outcome.unopened = data::Catalogue::instance().table(Tables::GAB_TPER.id).label;
            read->outcome.failure = connection.error().text;
            // Separates a source that could not be opened from one that opened but did not give a
            // table; the reason shown to the user is chosen by it.
            read->unreached = true;
            return;
        }
        const QStringList tables = gabTableNames();
        read->outcome =
            readGabSource(connection, read->snapshot, [read, tables](const QString& table, qint64 rows) {
                // The table is passed as its place in the list, since an int can be atomic and a
                // QString cannot. A name outside the list gives -1, which the timer skips.
                read->table = int(tables.indexOf(table));
                read->rows = rows;
                return true;
            });
    }));
    QTimer shown;
    connect(&shown, &QTimer::timeout, this, [this, read] {
        const QStringList tables = gabTableNames();
        const int t = read->table;
        if (t >= 0 && t < tables.size())
            lines_[1]->setText(
                QStringLiteral("Leser tabell %1: %2 rader").arg(tables[t]).arg(read->rows.load()));
    });
    // The count on the screen is refreshed five times a second, however fast the rows come in.
    shown.start(200);
    thread->start();
    auto waiting = qCoro(thread.get());
    co_await waiting.waitForFinished();
    // The window may have been destroyed during the wait. No member may be touched then, so this
    // test must come first after the co_await.
    if (!self)
        co_return false;
    shown.stop();
    running_ = false;
    close_->setEnabled(true);
    showLines({});
    // A failure that names a table goes to the ErrorManager with the driver's text as its detail.
    // One that names none is told in a plain message further down.
    if (!read->outcome.ok && !read->outcome.unopened.isEmpty()) {
        lines_[0]->setText(QStringLiteral("GAB-registeret kunne ikke leses."));
        const QString reason = read->unreached
                                   ? QStringLiteral("Datakilden kan ikke nås.")
                                   : QStringLiteral("Datakilden har ikke tabellen, eller gir den ikke.");
        data::ErrorManager::instance().report(
            {data::FileError::OpenFailed, {}, reason, read->outcome.failure},
            {read->outcome.unopened, sourceName});
        co_return false;
    }
    if (!read->outcome.ok) {
        lines_[0]->setText(QStringLiteral("GAB-registeret kunne ikke leses."));
        // Message texts use "|" between lines, so the line breaks of the failure text are turned
        // into it.
        platform::messages().ask(read->outcome.failure.replace(QLatin1Char('\n'), QLatin1Char('|')),
                                 QStringLiteral("GAB-import"), platform::MessageIcon::Exclamation);
        co_return false;
    }
    *snapshot_ = std::move(read->snapshot);
    // The bar counts persons. An empty register still gets 0 to 1, and startImport sets the range
    // anew from the run's own total.
    progress_->setRange(0, std::max(1, int(snapshot_->persons.size())));
    // The rows shown were built from the former snapshot, so they are rebuilt as soon as it is
    // replaced.
    refreshOwners();
    start_->setEnabled(true);
    applyOptions();
    co_return true;
}

// Locks the window, drives the GabImport object through begin, step and finish, and unlocks it
// again. finish is called also when begin fails or the user cancels; only a window destroyed
// during the wait leaves without it.
QCoro::Task<> GabImportWindow::startImport()
{
    // Turns away a second start, and also a start while load is still reading, since both tasks
    // use the same flag.
    if (running_)
        co_return;
    QPointer<GabImportWindow> self(this);
    running_ = true;
    cancelAsked_ = false;
    start_->setEnabled(false);
    close_->setEnabled(false);
    filter_->setEnabled(false);
    cancel_->setEnabled(true);
    applyOptions();
    showLines({});

    // The filter and the ticks are taken once, here. The entry and the boxes were disabled just
    // above, so what the window shows stays what the run was given.
    GabImportSettings settings{filter_->text(), ticked(), shell::glo().Ident.text(),
                               platform::todayDayNumber()};
    auto run = std::make_unique<GabImport>(context().data(), *snapshot_, settings);
    progress_->setRange(0, std::max<int>(1, int(run->personTotal())));
    progress_->setValue(0);
    if (run->begin()) {
        bool more = true;
        while (more) {
            // Let the window paint and take a cancel before each moment of work, the first one included:
            // a small register is done within one moment, and "Avbryt" must still be able to stop it.
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            if (!self)
                co_return;
            // Cancelling does not leave the loop by itself: it ends when step answers false.
            if (cancelAsked_)
                run->cancel();
            // The clock is read before each step, so a slice ends with the first step that passes
            // 50 ms. If a step takes 8 ms, six of them make 48, a seventh is still run, and the
            // slice ends at 56.
            QElapsedTimer slice;
            slice.start();
            while (more && slice.elapsed() < 50)
                more = run->step(10);
            progress_->setValue(int(run->personsRead()));
            showLines(run->lines());
        }
    }
    run->finish();
    // Lines and count are read once more, as finish may have changed them since the last slice.
    showLines(run->lines());
    progress_->setValue(int(run->personsRead()));
    running_ = false;
    cancel_->setEnabled(false);
    close_->setEnabled(true);
    start_->setEnabled(true);
    filter_->setEnabled(true);
    applyOptions();
    // A failure is told alone. Refused items are listed only for a run without failure that was
    // kept, since they say nothing useful about a run that left nothing behind.
    if (!run->failure().isEmpty())
        platform::messages().ask(QStringLiteral("Importen feilet, og ingenting er importert.|%1")
                                     .arg(run->failure())
                                     .replace(QLatin1Char('\n'), QLatin1Char('|')),
                                 QStringLiteral("GAB-import"), platform::MessageIcon::Exclamation);
    else if (run->kept() && !run->refused().empty())
        platform::messages().ask(
            gabRefusalReport(run->refused()).replace(QLatin1Char('\n'), QLatin1Char('|')),
            QStringLiteral("GAB-import"), platform::MessageIcon::Exclamation);
}

} // namespace eira::reports
