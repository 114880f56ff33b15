/*
 * Shows the buildings in a list on the first tab, and on the other tabs the rows that belong to
 * the highlighted building: leases, documents, drawings, rooms, log entries and maintenance data.
 * The filters live in the process-wide values behind glo(): a control stores its value there and
 * calls reload, which drops the cached joins and refreshes the buildings list. The lists of the
 * tabs follow that list's row, and their refreshed signals recompute the panels below them. Forms
 * and lookups are awaited coroutines that pass records through the shared context, so the window
 * may be gone when they return. SelectBygninger is a smaller picker over the same buildings with
 * the same filter values.
 */
#include "property/BuildingsList.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "lease/core/LeaseComputations.h"
#include "platform/DateDialogs.h"
#include "platform/Desktop.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "property/core/AreaTotals.h"
#include "property/core/BuildingListRules.h"
#include "property/core/LetRoomArea.h"
#include "property/core/RoomFlags.h"
#include "property/core/TenantBuildings.h"
#include "shell/ChoiceLists.h"
#include "shell/FileNames.h"
#include "shell/Globals.h"
#include "ui/BrowseWindow.h"
#include "ui/DragIds.h"
#include "ui/FileDrop.h"
#include "ui/FormEnvironment.h"
#include "ui/Icons.h"
#include "ui/OwnerPictures.h"
#include "ui/ProcedureRegistry.h"

#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDate>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <optional>

namespace eira::property {

namespace {

using data::Record;
using shell::glo;

// Pictures shared by columns and panels. kArea9 formats both the room areas in the list and their
// sums below it, and kDate also formats the lease filter's date, so a change here shows in both
// places.
const QString kArea9 = QStringLiteral("@n9.1B");
const QString kArea8 = QStringLiteral("@n8.1B");
const QString kFactor = QStringLiteral("@n-6.2B");
const QString kDate = QStringLiteral("@d5B");
const QString kAmount13 = QStringLiteral("@n13B");

// The switch has no default label, so a compiler that warns about unhandled enumerators points
// here when RowColour grows. Default falls out to an invalid QColor, which background() never
// turns into a brush.
QColor screenColour(RowColour c)
{
    switch (c) {
    case RowColour::Red:
        return QColor(255, 0, 0);
    case RowColour::Yellow:
        return QColor(255, 255, 0);
    case RowColour::Green:
        return QColor(0, 255, 0);
    case RowColour::Orange:
        return QColor(255, 128, 64);
    case RowColour::LightRed:
        return QColor(255, 128, 128);
    case RowColour::LightYellow:
        return QColor(255, 255, 128);
    case RowColour::LightGreen:
        return QColor(128, 255, 128);
    case RowColour::Default:
        break;
    }
    return {};
}

// Default gives an empty variant, the same answer the style lambdas give for roles they do not
// handle, so such a row is painted as if no style had been set.
QVariant background(RowColour c)
{
    return c == RowColour::Default ? QVariant() : QVariant(QBrush(screenColour(c)));
}

// Base of the columns in both windows. Cells are not editable: rows change through their forms or,
// for the three room flags, through the toggle buttons.
ui::Column column(data::FieldRef field, const QString& header, const QString& picture)
{
    ui::Column c;
    c.field = field;
    c.header = header;
    c.picture = picture;
    c.editable = false;
    return c;
}

// Adds a second line to a column. A caller with no stored field for that line passes {-1, -1} and
// sets lowerCompute on the result.
ui::Column twoLines(data::FieldRef field, data::FieldRef lower, const QString& header, const QString& picture,
                    const QString& lowerPicture)
{
    ui::Column c = column(field, header, picture);
    c.lower = lower;
    c.lowerPicture = lowerPicture;
    return c;
}

// Only the word "Alle" lifts the ownership filter. An empty value counts as an ownership of its
// own, and ownershipOrders then narrows the list to buildings with that empty value.
bool allOwnership()
{
    return glo().Eierforhold.text().trimmed() == u"Alle";
}

// Read from the current dataset at each call, so the row colours use the limit in force when they
// are computed, not the one from when the window opened.
int warningDays()
{
    return int(data::DataLayer::currentDataset().number(DAT::VARSELFRIST));
}

// A choice list with "Alle" (no filter) first.
QStringList withAll(QStringList choices)
{
    // A list that already holds "Alle" is left as it is, so the word does not appear twice.
    if (!choices.contains(QStringLiteral("Alle")))
        choices.prepend(QStringLiteral("Alle"));
    return choices;
}

// The tenant filter of a buildings list as the set of building numbers the storage narrows the list to.
std::function<std::optional<data::AmongValues>(ui::Context&)> tenantFilter(TenantTest test)
{
    // The tenant number is read when the filter is called, not when the list is built, so a
    // refresh is enough to apply a new number. An empty number gives nullopt, no narrowing at all.
    // A tenant without buildings gives a value with an empty set, which is a different answer and
    // must not be folded into the first.
    return [test](ui::Context& c) -> std::optional<data::AmongValues> {
        if (glo().Fra_leietaker.text().trimmed().isEmpty())
            return std::nullopt;
        QVariantList numbers;
        for (const QString& n : tenantBuildings(c.data(), glo().Fra_leietaker.text(), test))
            numbers << n;
        return data::AmongValues{BYG::BYGNING_NR, numbers};
    };
}

// The ownership filter: every building in number order, or those of one ownership.
void ownershipOrders(ui::BrowseSpec& desc)
{
    // The order of this list is what orderRule's answer refers to: 0 is KEY3, used with one
    // ownership, and 1 is KEY1, used with "Alle".
    desc.orders = {{QString(), BYG::BYGNING_KEY3}, {QString(), BYG::BYGNING_KEY1}};
    desc.orderRule = [](ui::Context&) { return allOwnership() ? 1 : 0; };
    // Must switch together with orderRule. The single range value is an ownership and fits KEY3
    // only; under "Alle" the order is KEY1 and the range has to be empty.
    desc.range = [](ui::Context&) {
        return allOwnership() ? QVariantList() : QVariantList{glo().Eierforhold.text()};
    };
}

// What ties a new drawing to the building and to the category the list shows (never "Alle").
void primeDrawing(Record& r, const QString& bygningNr)
{
    // The building is always set, the category only when the filter names one. With "Alle" both
    // category fields keep what the record already held, so a copied drawing stays in its own
    // category while a cleared record stays blank.
    r.set(TEG::BYGNING_NR, bygningNr);
    const QString category = newDrawingCategory(glo().Tegning_kategori.text());
    if (!category.isEmpty()) {
        r.set(TEG::TEGNING_KATEGORI, category);
        r.set(TEG::TEGNING_BETEGNELSE, category);
    }
}

// A folder of the dataset opened in the desktop's file manager.
void openDatasetFolder(data::FieldRef field)
{
    ui::openFolder(data::DataLayer::currentDataset().text(field));
}

// A drop of files from the desktop: local files only, and only from outside the program.
} // namespace

// State of the window that the header does not need to know: the widgets found by name, the caches
// behind the lease columns, and the flags that govern reloading.
struct BuildingsWindow::Impl {
    // Keyed by tab caption, with one extra entry, "Rom/Leieavtaler", for the second list on the
    // room tab. The buildings list is not in here; it is held in buildings_.
    QHash<QString, ui::BrowseWindow*> lists;
    // Value labels keyed by the caption beside them. The tabs share this one table, so a caption
    // used twice would leave only the later label reachable and the earlier one would stop
    // updating.
    QHash<QString, QLabel*> totals;
    // One label for each tab made by newPage. The buildings list writes number and name into all
    // of them when its row changes.
    QList<QLabel*> buildingCaptions;
    // The index doubles as the RoomToggle value that a click applies, so the order of the buttons
    // is part of the room logic.
    std::array<QToolButton*, 3> toggles{};
    std::unique_ptr<ui::OwnerPictures> pictures;
    // What the rows of the lease lists join, read once per row and forgotten at each reload.
    struct Joined {
        // Empty when the row's lease is not found. The tenant is looked up through the lease, so a
        // present tenant implies a present lease, but not the other way round.
        std::optional<Record> lease;
        std::optional<Record> tenant;
    };
    // Keyed by row position. The two lists read different tables, where the same position can
    // stand for different rows, so they cannot share one cache.
    QHash<qint64, Joined> leaseObjects, roomLeases;
    // The let shares of the rooms of the building last asked for.
    QString sharesOf;
    // Empty means the shares must be computed again. sharesOf says which building they are for and
    // has a meaning only while this holds a value.
    std::optional<LetShares> shares;
    // Set when another window takes the activation and cleared when this one gets it back;
    // changeEvent reloads only between the two.
    bool deactivated = false;
    // True while reload runs. Refreshing sends signals and touches controls, and a second reload
    // started from there would work on a half-refreshed list.
    bool reloading = false;
    // The lease filter's date and status are process-wide and shown on two tabs: each shows the
    // current value again whenever either changes it.
    QList<QLabel*> leaseDates;
    QList<QComboBox*> leaseStatuses;
    // setCurrentText does not emit activated, the signal the status boxes are connected to, so
    // showing the value here does not start another reload.
    void showLeaseFilter() const
    {
        for (QLabel* date : leaseDates)
            date->setText(ui::Picture(kDate).format(glo().Avtaledato_filter).trimmed());
        for (QComboBox* status : leaseStatuses)
            status->setCurrentText(glo().Avtale_status.text());
    }

    // Finds the lease by year and number and then its tenant. A miss is cached too, so a row
    // without a lease does not cost a new search for each cell. The result is a copy and stays
    // valid after the cache is cleared.
    Joined joined(data::DataLayer& layer, QHash<qint64, Joined>& cache, const Record& row, data::FieldRef aar,
                  data::FieldRef nr)
    {
        // The position alone identifies the row, so a lease edited elsewhere is seen only after
        // the cache has been cleared.
        if (auto found = cache.find(row.position); found != cache.end())
            return *found;
        Joined j;
        j.lease = layer.file(Tables::Leieavtale).find(L_A::LEIEAVTALE_KEY, {row.value(aar), row.value(nr)});
        if (j.lease)
            j.tenant =
                layer.file(Tables::Leietakere).find(L_T::LEIETAKER_KEY, {j.lease->value(L_A::LEIETAKER_NR)});
        cache.insert(row.position, j);
        return j;
    }

    // Recomputes the shares when another building is asked for or after a reset. The lease date
    // and status are not compared: whoever changes them must reset the shares, which reload does
    // through forgetJoins. The reference is good until the next reset or the next call for another
    // building.
    const LetShares& sharesFor(data::DataLayer& layer, const QString& bygningNr)
    {
        if (!shares || sharesOf != bygningNr) {
            shares.emplace(layer, bygningNr,
                           LeaseFilter{glo().Avtale_status.text(), glo().Avtaledato_filter, 0});
            sharesOf = bygningNr;
        }
        return *shares;
    }
    // To be called before the lists are refreshed after a filter change. Rows read first would
    // still be judged by the old leases and shares.
    void forgetJoins()
    {
        leaseObjects.clear();
        roomLeases.clear();
        shares.reset();
    }
};

namespace {

// Puts a caption and its value in two neighbouring cells, so a caller that sets several side by
// side must step the column by two, as with 0, 2, 4 and 6 on the room tab. The value can
// afterwards be reached only through the caption text in totals.
QLabel* panelValue(QGridLayout* grid, int row, int column, const QString& label, QWidget* parent,
                   QHash<QString, QLabel*>& totals)
{
    grid->addWidget(new QLabel(label, parent), row, column);
    auto* value = new QLabel(parent);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Holds room for about twelve characters, so the panel keeps its shape while the values are
    // short or empty.
    value->setMinimumWidth(value->fontMetrics().averageCharWidth() * 12);
    grid->addWidget(value, row, column + 1);
    totals.insert(label, value);
    return value;
}

} // namespace

// Builds the buildings list first, then the lists that follow it, and loads nothing until the
// reload near the end. By then the signal handlers are connected and the totals and captions they
// write to exist.
BuildingsWindow::BuildingsWindow(std::shared_ptr<ui::Context> ctx)
    : ProcedureWindow(ctx, QStringLiteral("BrowBygninger")), d_(std::make_unique<Impl>()),
      mode_(ctx->Foresporsel())
{
    setWindowTitle(QStringLiteral("Bygninger"));
    shell::Sett_filnavn(context().data());
    // Names this window as the caller for as long as it is open; closeEvent clears it again.
    context().Kaller = QStringLiteral("BrowBygninger");
    // The arrays are parallel: the first entry of each describes picture 1 and the second picture
    // 2. This window shows and opens picture 1 only.
    d_->pictures = std::make_unique<ui::OwnerPictures>(
        context().data(), ui::PictureFields{Tables::Bygning_bilder,
                                            B_B::BYGNING_BILDER_KEY,
                                            B_B::BYGNING_NR,
                                            {B_B::BILDE1, B_B::BILDE2},
                                            {B_B::BILLEDTEKST1, B_B::BILLEDTEKST2},
                                            {B_B::EXT_BILDE1, B_B::EXT_BILDE2}});
    data::DataLayer& layer = context().data();
    // The lists on the tabs pass on View but never Select. A window opened to choose a building
    // must not let a document or a room be chosen in its place.
    const quint8 childMode = mode_ == ui::View ? ui::View : ui::NoRequest;

    auto* layout = new QVBoxLayout(this);
    sheet_ = new QTabWidget(this);
    layout->addWidget(sheet_, 1);

    // --- "Bygninger" ---
    auto* page = new QWidget(sheet_);
    auto* pageLayout = new QVBoxLayout(page);
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Leietaker nr:"), page));
    tenant_ = new QLineEdit(page);
    tenant_->setMaxLength(15);
    tenant_->setText(glo().Fra_leietaker.text());
    tenant_->setMaximumWidth(tenant_->fontMetrics().averageCharWidth() * 18);
    filters->addWidget(tenant_);
    auto* tenantLookup = new QToolButton(page);
    tenantLookup->setText(QStringLiteral("..."));
    tenantLookup->setToolTip(QStringLiteral("Tabell leietakere"));
    // The lookup opens another procedure, so the button works only where that procedure is
    // registered.
    tenantLookup->setEnabled(ui::isRegistered(ui::ProcedureId::BrowLeietakere));
    filters->addWidget(tenantLookup);
    tenantName_ = new QLabel(page);
    filters->addWidget(tenantName_, 1);
    filters->addWidget(new QLabel(QStringLiteral("Eierforhold:"), page));
    ownership_ = new QComboBox(page);
    ownership_->addItems(withAll(shell::choiceLists().ownershipKinds));
    // The filters outlast the window, so the controls start from the stored values instead of from
    // defaults.
    ownership_->setCurrentText(glo().Eierforhold.text());
    filters->addWidget(ownership_);
    pageLayout->addLayout(filters);

    ui::BrowseSpec desc;
    desc.procedure = QStringLiteral("BrowBygninger");
    desc.title = QStringLiteral("Bygninger");
    desc.table = Tables::Bygning;
    ownershipOrders(desc);
    // This list takes the tenant test AnyLeaseObject, while SelectBygninger uses WholeBuilding.
    // The same tenant number can therefore give different buildings in the two.
    desc.among = tenantFilter(TenantTest::AnyLeaseObject);
    desc.filterWidth = 200;
    desc.form = ui::ProcedureId::FormBygning;
    desc.deleteText = QStringLiteral("&Slett");
    ui::Column name = twoLines(BYG::BYGGNAVN, {-1, -1}, QStringLiteral("Bygningens navn\nByggtype"),
                               QStringLiteral("@s30"), QStringLiteral("@s50"));
    // The second line is looked up by the building's type for each row; an unknown type gives an
    // empty line. The data layer is captured by reference, so the list must not be used after the
    // context is gone.
    name.lowerCompute = [&layer](const Record& r) -> QVariant {
        const auto type = layer.file(Tables::NS3457).find(NS3::NS3457_KEY, {r.value(BYG::BYGNINGSTYPE)});
        return type ? type->text(NS3::BESKRIVELSE) : QString();
    };
    ui::Column property = twoLines(BYG::GAB_NR, {-1, -1}, QStringLiteral("GAB nr.\nEiendommens navn"),
                                   QStringLiteral("@s20"), QStringLiteral("@s50"));
    // Finds the property by the GAB number shown on the line above. A building with no matching
    // property gets an empty second line.
    property.lowerCompute = [&layer](const Record& r) -> QVariant {
        const auto owner = layer.file(Tables::Eiendom).find(EIE::EIENDOM_KEY, {r.value(BYG::GAB_NR)});
        return owner ? owner->text(EIE::EIENDOMMENS_NAVN) : QString();
    };
    desc.columns = {
        column(BYG::BYGNING_NR, QStringLiteral("Bygning nr."), QStringLiteral("@s11")),
        name,
        twoLines(BYG::ADRESSE1, BYG::ADRESSE2, QStringLiteral("Adresse"), QStringLiteral("@s25"),
                 QStringLiteral("@s25")),
        twoLines(BYG::BRUTTOAREAL, BYG::BRK_AREAL, QStringLiteral("Bruttoareal\nBruksareal"), kArea9, kArea9),
        twoLines(BYG::NETTOAREAL, BYG::OPPVARMET_AREAL, QStringLiteral("Nettoareal\nOppvarmet"), kArea8,
                 kArea8),
        twoLines(BYG::UTLEIBART_AREAL_BRUTTO, BYG::RENHOLDT_AREAL, QStringLiteral("Utleibart\nRenholdt"),
                 kArea8, kArea8),
        twoLines(BYG::BRUTTO_NETTO, BYG::BRUTTO_NETTO_LEIE, QStringLiteral("B/N\nB/N leie"), kFactor,
                 kFactor),
        property,
    };
    // Columns count from 0, so 4 is net and heated area and 6 the two B/N factors, both drawn in
    // grey. A column inserted before them shifts these numbers.
    desc.style = [](const Record&, int column, int role) -> QVariant {
        if (role == Qt::ForegroundRole && (column == 4 || column == 6))
            return QBrush(QColor(0x80, 0x80, 0x80));
        return {};
    };
    // Only this list gets the Select mode; its chosen signal is what answers the caller.
    const quint8 listMode = mode_ == ui::Select ? quint8(ui::Select) : childMode;
    desc.loadOnOpen = false; // the window's reload at the end of its setting up reads it
    desc.alternateRows = QColor(225, 255, 225);
    auto* middle = new QHBoxLayout;
    buildings_ = new ui::BrowseWindow(contextPointer(), std::move(desc), page, listMode);
    buildings_->closeButton()->hide();
    // Mouse events of a table arrive at its viewport, so the filter sits there and not on the
    // table. eventFilter uses it to start the drag of a building.
    buildings_->table()->viewport()->installEventFilter(this);
    middle->addWidget(buildings_, 1);
    auto* side = new QVBoxLayout;
    picture_ = new QLabel(page);
    picture_->setFixedSize(200, 160);
    picture_->setFrameShape(QFrame::StyledPanel);
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setCursor(Qt::PointingHandCursor);
    picture_->setToolTip(QStringLiteral("Klikk på bildet for å editere dette"));
    // A QLabel has no clicked signal; the press is caught in eventFilter.
    picture_->installEventFilter(this);
    side->addWidget(picture_);
    caption_ = new QLabel(page);
    caption_->setWordWrap(true);
    side->addWidget(caption_);
    showPictures_ = new QCheckBox(QStringLiteral("Vis bilder"), page);
    showPictures_->setToolTip(QStringLiteral("Om bilder skal vises, påvirker hurtigheten til tabellen"));
    showPictures_->setChecked(glo().Vis_bilder != 0);
    side->addWidget(showPictures_);
    auto* info = new QLabel(QStringLiteral("Dra og slipp bygning til Tabell bygninger i relaterte tabeller "
                                           "(eiendommer/leieavtaler/leietakere)."),
                            page);
    info->setWordWrap(true);
    info->setMaximumWidth(200);
    side->addWidget(info);
    side->addStretch(1);
    middle->addLayout(side);
    pageLayout->addLayout(middle, 1);
    auto* sums = new QHBoxLayout;
    // Only a first text. The refreshed handler replaces the label together with the value, since
    // the total may be of either the gross or the usable area.
    areaLabel_ = new QLabel(QStringLiteral("Sum:"), page);
    areaValue_ = new QLabel(page);
    heatedValue_ = new QLabel(page);
    sums->addWidget(areaLabel_);
    sums->addWidget(areaValue_);
    sums->addSpacing(24);
    sums->addWidget(new QLabel(QStringLiteral("Sum oppvarmet areal:"), page));
    sums->addWidget(heatedValue_);
    sums->addStretch(1);
    pageLayout->addLayout(sums);
    sheet_->addTab(page, QStringLiteral("Bygninger"));

    // The filter changes on Enter only. Text typed and not confirmed is lost at the next reload,
    // which writes the stored number back into the field.
    connect(tenant_, &QLineEdit::returnPressed, this, [this] {
        glo().Fra_leietaker = tenant_->text();
        reload();
    });
    // activated fires for a choice made by the user and not for setCurrentText, so reload can set
    // this box without calling itself.
    connect(ownership_, &QComboBox::activated, this, [this] {
        glo().Eierforhold = ownership_->currentText();
        reload();
    });
    // Turning pictures on needs the reload: it is the handler for the buildings list's row that
    // reads and shows the picture.
    connect(showPictures_, &QCheckBox::toggled, this, [this](bool on) {
        glo().Vis_bilder = on ? 1 : 0;
        reload();
    });
    connect(tenantLookup, &QToolButton::clicked, this, [this] {
        // The coroutine lambda captures nothing and takes the window as a parameter. Parameters
        // are copied into the coroutine's frame, while captures would die with this temporary
        // lambda at the first suspension. The other awaited calls started from click handlers
        // follow the same pattern.
        [](QPointer<BuildingsWindow> self) -> QCoro::Task<> {
            // Holds the context for the whole wait, even if the window is deleted meanwhile.
            auto keep = self->contextPointer();
            // The record in the context carries values both ways: the present filter number goes
            // in, and the chosen tenant is read from the same record afterwards.
            keep->record(Tables::Leietakere).clear();
            keep->record(Tables::Leietakere).set(L_T::LEIETAKER_NR, glo().Fra_leietaker.text());
            const ui::Callee tenants = ui::ProcedureId::BrowLeietakere;
            const quint8 answer = co_await ui::call(keep, tenants, ui::Select);
            // The window may have been closed and deleted during the wait; its members must not be
            // touched before this test.
            if (!self)
                co_return;
            if (answer == ui::Completed)
                glo().Fra_leietaker = keep->record(Tables::Leietakere).text(L_T::LEIETAKER_NR);
            // Runs after a cancelled lookup as well, where the filter is unchanged and any
            // unconfirmed text in the field gives way to it.
            self->tenant_->setText(glo().Fra_leietaker.text());
            self->reload();
        }(this);
    });
    // Sums over the same key, range, search text and building set as the list, so the totals cover
    // what passes the filters and not only the rows loaded for display.
    connect(buildings_, &ui::BrowseWindow::refreshed, this, [this] {
        data::FileManager& file = context().data().file(Tables::Bygning);
        data::RowSet rows;
        rows.key = buildings_->model().key();
        rows.range = buildings_->model().range();
        rows.contains = buildings_->model().contains();
        rows.among = buildings_->model().among();
        // The cursor is restored before the result is tested, so the early return for a failed
        // read does not leave the wait cursor on.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The order of these fields gives the indexes used below: 0 gross, 1 usable, 2 heated.
        const auto sums = file.sums(rows, {{BYG::BRUTTOAREAL}, {BYG::BRK_AREAL}, {BYG::OPPVARMET_AREAL}});
        QApplication::restoreOverrideCursor();
        if (!sums)
            return; // the read failed and was reported: the totals stay as they were
        const AreaTotal area = buildingAreaTotal((*sums)[0].value, (*sums)[1].value);
        const ui::Picture total(QStringLiteral("@n13.1B"));
        areaLabel_->setText(area.label);
        areaValue_->setText(total.format(area.value).trimmed());
        heatedValue_->setText(total.format((*sums)[2].value).trimmed());
    });
    // Connected before the lists of the tabs follow the row, so that they read their joins afresh.
    connect(buildings_, &ui::BrowseWindow::rowChanged, this, [this] {
        // The shares are not dropped here, because sharesFor notices a change of building by
        // itself.
        d_->leaseObjects.clear();
        d_->roomLeases.clear();
        // Cleared first, so that a building without a picture, or an empty list, does not keep
        // showing the previous one.
        picture_->clear();
        caption_->clear();
        const Record* row = buildings_->currentRecord();
        const QString number = row ? row->text(BYG::BYGNING_NR) : QString();
        const QString caption =
            row ? row->text(BYG::BYGNING_NR) + QStringLiteral("  ") + row->text(BYG::BYGGNAVN) : QString();
        // With no row the caption is empty, and the tabs then name no building.
        for (QLabel* l : d_->buildingCaptions)
            l->setText(caption);
        if (!row)
            return;
        // The process-wide building number follows the highlighted row. With an empty list the
        // return above leaves the former number in place.
        glo().Bygning_nr = number;
        // With pictures off, moving through the list costs no read of the picture table.
        if (glo().Vis_bilder == 0)
            return;
        d_->pictures->read(row->value(BYG::BYGNING_NR));
        if (d_->pictures->present(1)) {
            QPixmap pixmap;
            pixmap.loadFromData(d_->pictures->record().value(B_B::BILDE1).toByteArray());
            // Scaled to fit inside the 200 by 160 frame with its proportions kept: a picture of
            // 800 by 600 becomes 200 by 150, since the width is the tighter limit.
            picture_->setPixmap(
                pixmap.scaled(picture_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
            caption_->setText(d_->pictures->record().text(B_B::BILLEDTEKST1));
        }
    });
    // The answer is given and marked before close(), because closeEvent would otherwise answer
    // Cancelled in Select mode.
    connect(buildings_, &ui::BrowseWindow::chosen, this, [this] {
        context().answer(ui::Completed);
        answered_ = true;
        close();
    });

    // Makes a list that follows the highlighted building and registers it under the tab's name. It
    // is appended to the page's layout, so controls added before the call stand above the list and
    // those added after it stand below.
    const auto follow = [this, childMode](QWidget* on, const QString& name, ui::BrowseSpec desc,
                                          std::function<QVariantList(const Record&)> range) {
        // There is no building to follow at this point. The rows come when the buildings list is
        // refreshed and its row is set.
        desc.loadOnOpen = false;
        auto* list = new ui::BrowseWindow(contextPointer(), std::move(desc), on, childMode);
        list->closeButton()->hide();
        on->layout()->addWidget(list);
        list->follow(buildings_, std::move(range));
        d_->lists.insert(name, list);
        return list;
    };
    // Makes a tab with the building caption on top. The tab text is also a key: tabShown compares
    // it, list() finds the list by it, and the report button derives its category from it, so a
    // changed caption must be changed in all of them.
    const auto newPage = [this](const QString& caption) {
        auto* p = new QWidget(sheet_);
        auto* l = new QVBoxLayout(p);
        auto* label = new QLabel(p);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Bygning:"), p));
        row->addWidget(label, 1);
        l->addLayout(row);
        d_->buildingCaptions << label;
        sheet_->addTab(p, caption);
        return p;
    };
    const auto byBuilding = [](const Record& b) { return QVariantList{b.value(BYG::BYGNING_NR)}; };
    // Compares captions and not indexes, so the order of the tabs can change without touching the
    // totals.
    const auto tabShown = [this](const QString& caption) {
        return sheet_->tabText(sheet_->currentIndex()) == caption;
    };

    // The lease filter's date with its buttons, and its status.
    const auto addLeaseDate = [this](QWidget* p, QHBoxLayout* row, const QString& calendarTip) {
        auto* date = new QLabel(p);
        row->addWidget(date);
        d_->leaseDates << date;
        auto* today = new QToolButton(p);
        today->setIcon(ui::Icons::get(u"IVARE.ICO"));
        today->setToolTip(QStringLiteral("Sett til dagens dato"));
        row->addWidget(today);
        auto* calendar = new QToolButton(p);
        calendar->setText(QStringLiteral("..."));
        calendar->setToolTip(calendarTip);
        row->addWidget(calendar);
        connect(today, &QToolButton::clicked, this, [this] {
            glo().Avtaledato_filter = platform::todayDayNumber();
            reload();
        });
        connect(calendar, &QToolButton::clicked, this, [this] {
            // Closed without a choice, the date filter stays as it was.
            const std::optional<QDate> chosen = platform::dateDialogs().chooseDate(
                QStringLiteral("Velg en dato"), platform::dateOfDayNumber(glo().Avtaledato_filter));
            if (!chosen)
                return;
            glo().Avtaledato_filter = platform::dayNumber(*chosen);
            reload();
        });
    };
    // No starting value is set here; the reload that ends the constructor fills the box through
    // showLeaseFilter.
    const auto addLeaseStatus = [this](QWidget* p, QHBoxLayout* row) {
        row->addWidget(new QLabel(QStringLiteral("Avtalestatus:"), p));
        auto* status = new QComboBox(p);
        status->addItems(withAll(shell::choiceLists().leaseStatuses));
        row->addWidget(status);
        d_->leaseStatuses << status;
        connect(status, &QComboBox::activated, this, [this, status] {
            glo().Avtale_status = status->currentText();
            reload();
        });
    };

    // --- "Leieobjekter" ---
    {
        QWidget* p = newPage(QStringLiteral("Leieobjekter"));
        auto* controls = new QHBoxLayout;
        controls->addWidget(new QLabel(QStringLiteral("Avtaletype:"), p));
        auto* type = new QComboBox(p);
        type->addItems(withAll(shell::choiceLists().leaseTypes));
        // An empty stored type is shown as "Alle", which agrees with the rule of the list, where
        // both let any type pass.
        type->setCurrentText(glo().Avtaletype.text().isEmpty() ? QStringLiteral("Alle")
                                                               : glo().Avtaletype.text());
        controls->addWidget(type);
        controls->addWidget(new QLabel(QStringLiteral("Vis avtaler  per dato:"), p));
        addLeaseDate(p, controls, QStringLiteral("Velg fra kalender"));
        auto* all = new QToolButton(p);
        all->setIcon(ui::Icons::get(u"RedCross.ico"));
        all->setToolTip(QStringLiteral("Vis alle"));
        controls->addWidget(all);
        addLeaseStatus(p, controls);
        controls->addStretch(1);
        static_cast<QVBoxLayout*>(p->layout())->addLayout(controls);
        connect(type, &QComboBox::activated, this, [this, type] {
            glo().Avtaletype = type->currentText();
            reload();
        });
        // Stores day 0 as the filter date, and both lease lists then hand that 0 to
        // Avtale_status_filter.
        connect(all, &QToolButton::clicked, this, [this] {
            glo().Avtaledato_filter = 0;
            reload();
        });

        Impl* d = d_.get();
        // The icons, computed cells, rule and row colour go through this one lookup. However many
        // of them ask, a row costs at most two searches, lease and tenant, until the cache is
        // cleared.
        const auto joined = [d, &layer](const Record& r) {
            return d->joined(layer, d->leaseObjects, r, L_B::AAR, L_B::AVTALE_NR);
        };
        ui::BrowseSpec s;
        s.procedure = QStringLiteral("BrowBygninger");
        s.table = Tables::Leieavtale_bygning;
        s.orders = {{QString(), L_B::LEIEAVTALE_BYGNING_KEY1}};
        s.filterEntry = false;
        s.form = ui::ProcedureId::FormLeieObjekt;
        // The icon lambdas answer with a place in this list, counted from 1, and 0 for none: the
        // VAT column answers 1 for CHECK, a terminated lease 2 for FARE2. Reordering the names
        // changes the pictures.
        s.icons = {QStringLiteral("~CHECK.ICO"), QStringLiteral("~FARE2.ICO"), QStringLiteral("~Innleie.ico"),
                   QStringLiteral("~Utleie.ico"), QStringLiteral("~Utleie_intern.ico")};
        ui::Column year = column(L_B::AAR, QStringLiteral("År"), QStringLiteral("@s4"));
        year.icon = [joined](const Record& r) {
            const auto j = joined(r);
            return leaseObjectTypeIcon(j.lease ? j.lease->text(L_A::AVTALETYPE) : QString());
        };
        // Makes a compute function for one field of the row's lease. Without a lease the cell is
        // empty, not zero.
        const auto leaseField = [joined](data::FieldRef f) {
            return [joined, f](const Record& r) -> QVariant {
                const auto j = joined(r);
                return j.lease ? j.lease->value(f) : QVariant();
            };
        };
        // The same for a tenant field. The cell is also empty when the lease exists but its tenant
        // is not found.
        const auto tenantField = [joined](data::FieldRef f) {
            return [joined, f](const Record& r) -> QVariant {
                const auto j = joined(r);
                return j.tenant ? j.tenant->value(f) : QVariant();
            };
        };
        // The column needs a field of its own table, and AAR only fills that place: compute
        // supplies the shown value from the lease. The other computed columns here do the same.
        ui::Column end = column(L_B::AAR, QStringLiteral("Sluttdato"), kDate);
        end.compute = leaseField(L_A::SLUTTDATO);
        // A lease with a termination date gets the warning icon beside its end date, whatever its
        // status text says.
        end.icon = [joined](const Record& r) {
            const auto j = joined(r);
            return j.lease && j.lease->number(L_A::OPPSAGT_DATO) != 0 ? 2 : 0;
        };
        ui::Column tenantNr = column(L_B::AAR, QStringLiteral("Leietaker nr"), QStringLiteral("@s10"));
        tenantNr.compute = leaseField(L_A::LEIETAKER_NR);
        ui::Column leaseStatus = column(L_B::AAR, QStringLiteral("Avtale status"), QStringLiteral("@s20"));
        leaseStatus.compute = leaseField(L_A::AVTALE_STATUS);
        ui::Column tenantName = column(L_B::AAR, QStringLiteral("Navn"), QStringLiteral("@s30"));
        tenantName.compute = tenantField(L_T::NAVN);
        ui::Column vat = column(L_B::AAR, QStringLiteral("Mva"), QStringLiteral("@s1"));
        // The text is blanked so that the cell shows only the icon and not the year from the
        // placeholder field.
        vat.compute = [](const Record&) { return QVariant(QString()); };
        vat.icon = [joined](const Record& r) {
            const auto j = joined(r);
            return j.tenant && j.tenant->number(L_T::MVAPLIKTIG) != 0 ? 1 : 0;
        };
        ui::Column rent = column(L_B::AAR, QStringLiteral("Husleie per år"), kAmount13);
        // Capital cost plus the owner's FDV cost, without the tenant's own share: 80000 and 20000
        // give 100000 even if the tenant pays another 5000.
        rent.compute = [](const Record& r) -> QVariant {
            return r.number(L_B::KAPITALKOSTNAD) + r.number(L_B::EIERS_FDV_KOSTNADER);
        };
        ui::Column phone = column(L_B::AAR, QStringLiteral("Telefon"), QStringLiteral("@s11"));
        phone.compute = tenantField(L_T::TELEFON);
        ui::Column email = column(L_B::AAR, QStringLiteral("Email"), QStringLiteral("@s40"));
        email.compute = tenantField(L_T::EMAIL);
        s.columns = {
            year,
            column(L_B::AVTALE_NR, QStringLiteral("Nr"), QStringLiteral("@n7B")),
            column(L_B::DEL, QStringLiteral("Del"), QStringLiteral("@s10")),
            end,
            tenantNr,
            leaseStatus,
            tenantName,
            vat,
            column(L_B::LEIET_AREAL, QStringLiteral("Leid areal"), kArea9),
            column(L_B::KAPITALKOSTNAD, QStringLiteral("Kapitalkostnad"), kAmount13),
            column(L_B::EIERS_FDV_KOSTNADER, QStringLiteral("Eiers FDV kost/ år"), kAmount13),
            rent,
            column(L_B::LEIETAKERS_FDV_KOSTNADER, QStringLiteral("Leietaker FDV kost/ år"), kAmount13),
            phone,
            email};
        // The type test comes first and compares exactly; then the lease must pass the date and
        // status filter. A row without a lease is hidden in either case. The totals below the list
        // call this same rule.
        s.rule = [joined](const Record& r) {
            const auto j = joined(r);
            const QString type = glo().Avtaletype.text().trimmed();
            if (!type.isEmpty() && type != u"Alle" && (!j.lease || j.lease->text(L_A::AVTALETYPE) != type))
                return false;
            return j.lease &&
                   lease::Avtale_status_filter(*j.lease, glo().Avtaledato_filter, glo().Avtale_status.text());
        };
        // Colours the whole row, since the column is ignored. The end date is weighed against
        // today and not against the filter's date, so changing that date changes which rows are
        // listed but not their colours.
        s.style = [joined](const Record& r, int, int role) -> QVariant {
            if (role != Qt::BackgroundRole)
                return {};
            const auto j = joined(r);
            if (!j.lease)
                return {};
            return background(
                leaseObjectColour({platform::todayDayNumber(), qint32(j.lease->number(L_A::SLUTTDATO)),
                                   j.lease->text(L_A::AVTALE_STATUS),
                                   int(j.lease->number(L_A::OPPSIGELSEFRIST)), warningDays()}));
        };
        ui::BrowseWindow* list = follow(p, QStringLiteral("Leieobjekter"), std::move(s), byBuilding);
        QPushButton* openLease =
            list->addButton(QStringLiteral("Leieavtalen"), QStringLiteral("Åpne skjema leieavtale"));
        QPushButton* openTenant =
            list->addButton(QStringLiteral("Leietaker"), QStringLiteral("Åpne skjema leietaker"));
        openLease->setEnabled(ui::isRegistered(ui::ProcedureId::FormLeieavtale));
        openTenant->setEnabled(ui::isRegistered(ui::ProcedureId::FormLeietakere));
        QPushButton* document = list->addButton(QString(), QStringLiteral("Åpne avtaledokument"));
        document->setIcon(ui::Icons::get(u"Doc.ICO"));
        QPushButton* mail = list->addButton(QString(), QStringLiteral("Send e-post til leietaker"));
        mail->setIcon(ui::Icons::get(u"Mail.ico"));
        // Returns a copy, empty when no row is highlighted, so the callers below can test lease
        // and tenant without first asking whether there is a row.
        const auto current = [list, joined]() -> Impl::Joined {
            const Record* r = list->currentRecord();
            return r ? joined(*r) : Impl::Joined{};
        };
        // The buttons depend on the joined records: the document needs a file name in the lease,
        // and mail an address on the tenant.
        connect(list, &ui::BrowseWindow::rowChanged, this, [current, document, mail] {
            const auto j = current();
            document->setEnabled(j.lease && !j.lease->text(L_A::FIL_NAVN).trimmed().isEmpty());
            mail->setEnabled(j.tenant && !j.tenant->text(L_T::EMAIL).trimmed().isEmpty());
        });
        connect(document, &QPushButton::clicked, this, [current] {
            if (const auto j = current(); j.lease)
                platform::desktop().open(QUrl::fromLocalFile(j.lease->text(L_A::FIL_NAVN).trimmed()));
        });
        connect(mail, &QPushButton::clicked, this, [current] {
            if (const auto j = current(); j.tenant)
                if (const QUrl url = platform::mailtoUrl(j.tenant->text(L_T::EMAIL).trimmed()); url.isValid())
                    platform::desktop().open(url);
        });
        // Opens the form for the highlighted row's lease or tenant. The joined records are fetched
        // at the click and passed by value, so a reload during the wait cannot take them away.
        const auto openForm = [this, current](ui::ProcedureId id, bool tenant) {
            [](QPointer<BuildingsWindow> self, ui::ProcedureId id, bool tenant,
               Impl::Joined j) -> QCoro::Task<> {
                // Parameters are taken first and tested here, before the context's records are
                // written, so a row without a lease leaves them untouched.
                if (!j.lease)
                    co_return;
                auto keep = self->contextPointer();
                // The form finds its record in the context, so it has to be placed there before
                // the call.
                keep->record(Tables::Leieavtale) = *j.lease;
                // A missing tenant stops only the tenant form; the lease form still opens.
                if (j.tenant)
                    keep->record(Tables::Leietakere) = *j.tenant;
                else if (tenant)
                    co_return;
                const ui::Callee form = id;
                const quint8 answer = co_await ui::call(keep, form, ui::Change);
                if (self && answer == ui::Completed)
                    self->reload();
            }(this, id, tenant, current());
        };
        connect(openLease, &QPushButton::clicked, this,
                [openForm] { openForm(ui::ProcedureId::FormLeieavtale, false); });
        connect(openTenant, &QPushButton::clicked, this,
                [openForm] { openForm(ui::ProcedureId::FormLeietakere, true); });

        auto* grid = new QGridLayout;
        // These captions are repeated in the put calls of sumUp, which uses the label it finds
        // without testing it. The two texts must match letter for letter.
        panelValue(grid, 0, 0, QStringLiteral("Brutto- /Utleibart areal:"), p, d_->totals);
        panelValue(grid, 1, 0, QStringLiteral("Sum utleid:"), p, d_->totals);
        panelValue(grid, 2, 0, QStringLiteral("Ikke utleid:"), p, d_->totals);
        panelValue(grid, 3, 0, QStringLiteral("Utleid areal u MVA:"), p, d_->totals);
        panelValue(grid, 4, 0, QStringLiteral("Utleid areal m MVA:"), p, d_->totals);
        grid->addWidget(new QLabel(QStringLiteral("Leieinntekter:"), p), 0, 2);
        panelValue(grid, 1, 2, QStringLiteral("Kapitalkostnad"), p, d_->totals);
        panelValue(grid, 2, 2, QStringLiteral("Eiers FDV"), p, d_->totals);
        panelValue(grid, 3, 2, QStringLiteral("Leietakers FDV"), p, d_->totals);
        panelValue(grid, 4, 2, QStringLiteral("Sum:"), p, d_->totals);
        grid->setColumnStretch(4, 1);
        static_cast<QVBoxLayout*>(p->layout())->addLayout(grid);
        // Adds up the leases of the building for the panel. It works only while the tab is in
        // front, to spare the reading otherwise, and is therefore connected to the tab change as
        // well as to the list's refresh.
        const auto sumUp = [this, list, tabShown, &layer] {
            if (!tabShown(QStringLiteral("Leieobjekter")))
                return;
            const Record* b = buildings_->currentRecord();
            LeaseObjectTotals t;
            if (b) {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                layer.file(Tables::Leieavtale_bygning)
                    .forEach(L_B::LEIEAVTALE_BYGNING_KEY1, {b->value(BYG::BYGNING_NR)}, [&](const Record& r) {
                        // Applies the list's own rule, so that the sums and the visible rows agree
                        // under any filter.
                        if (!list->desc().rule(r))
                            return true;
                        const double area = r.value(L_B::LEIET_AREAL).toDouble();
                        t.leased += area;
                        // Splits the area by the tenant's VAT duty; a row without a tenant counts
                        // as without VAT. Leases of 100 with VAT and 50 without give leased 150,
                        // leasedVat 100 and leasedNoVat 50.
                        const auto j = d_->joined(layer, d_->leaseObjects, r, L_B::AAR, L_B::AVTALE_NR);
                        (j.tenant && j.tenant->number(L_T::MVAPLIKTIG) != 0 ? t.leasedVat : t.leasedNoVat) +=
                            area;
                        t.capital += r.number(L_B::KAPITALKOSTNAD);
                        t.ownersFdv += r.number(L_B::EIERS_FDV_KOSTNADER);
                        t.tenantsFdv += r.number(L_B::LEIETAKERS_FDV_KOSTNADER);
                        return true;
                    });
                QApplication::restoreOverrideCursor();
            }
            // Without a building both this and the totals are 0, and the panel is still rewritten
            // so that no old numbers remain.
            const double rentable = b ? b->value(BYG::UTLEIBART_AREAL_BRUTTO).toDouble() : 0.0;
            const LeaseObjectShares s = leaseObjectShares(t, rentable);
            const ui::Picture area(QStringLiteral("@n13.1B"));
            const ui::Picture money(QStringLiteral("@n13B"));
            // A share that cannot be given, or that is 0, is left out and only the area shows. An
            // area of 150 with a share of 75 gives the area, two blanks, the share and a percent
            // sign.
            const auto withShare = [&](double value, std::optional<double> share) {
                QString text = area.format(value).trimmed();
                if (share && *share != 0)
                    text += QStringLiteral("  ") +
                            ui::Picture(QStringLiteral("@n7.1")).format(*share).trimmed() +
                            QStringLiteral(" %");
                return text;
            };
            // The captions are passed as UTF-8 text and turned into the keys that panelValue
            // stored.
            const auto put = [this](const char* label, const QString& text) {
                d_->totals.value(QString::fromUtf8(label))->setText(text);
            };
            put("Brutto- /Utleibart areal:", b ? area.format(b->value(BYG::BRUTTOAREAL)).trimmed() +
                                                     QStringLiteral(" m2 / ") +
                                                     area.format(rentable).trimmed() + QStringLiteral(" m2")
                                               : QString());
            put("Sum utleid:", withShare(t.leased, s.leasedShare));
            put("Ikke utleid:", withShare(s.notLeased, s.notLeasedShare));
            put("Utleid areal u MVA:", withShare(t.leasedNoVat, s.noVatShare));
            put("Utleid areal m MVA:", withShare(t.leasedVat, s.vatShare));
            put("Kapitalkostnad", money.format(t.capital).trimmed());
            put("Eiers FDV", money.format(t.ownersFdv).trimmed());
            put("Leietakers FDV", money.format(t.tenantsFdv).trimmed());
            put("Sum:", money.format(s.rent).trimmed());
        };
        connect(list, &ui::BrowseWindow::refreshed, this, sumUp);
        connect(sheet_, &QTabWidget::currentChanged, this, sumUp);
    }

    // --- "Dokumenter" and "Tegninger" ---
    {
        QWidget* p = newPage(QStringLiteral("Dokumenter"));
        ui::BrowseSpec s;
        s.procedure = QStringLiteral("BrowBygninger");
        s.table = Tables::Dokumenter;
        // The key's leading value is the building, given by byBuilding. The same holds for the
        // other lists that follow with that range.
        s.orders = {{QString(), DOK::DOKUMENT_KEY3}};
        s.filterEntry = false;
        s.form = ui::ProcedureId::FormDokument;
        s.columns = {column(DOK::BESKRIVELSE, QStringLiteral("Beskrivelse"), QStringLiteral("@s50"))};
        ui::BrowseWindow* list = follow(p, QStringLiteral("Dokumenter"), std::move(s), byBuilding);
        list->setAcceptDrops(true);
        list->table()->setAcceptDrops(true);
        list->table()->viewport()->setAcceptDrops(true);
        // Files dropped on the table reach its viewport, and eventFilter handles them there.
        list->table()->viewport()->installEventFilter(this);
        QPushButton* open = list->addButton(QString(), QStringLiteral("Åpne valgt dokument"));
        open->setIcon(ui::Icons::get(u"DOK.ICO"));
        // The file is opened by the path stored in the record, trimmed of the blanks around it.
        connect(open, &QPushButton::clicked, this, [list] {
            if (const Record* r = list->currentRecord())
                platform::desktop().open(QUrl::fromLocalFile(r->text(DOK::FILNAVN).trimmed()));
        });
        QPushButton* explorer =
            list->addButton(QString(), QStringLiteral("Windows utforsker dokumentkatalog"));
        explorer->setIcon(ui::Icons::get(u"Explorer.ico"));
        connect(explorer, &QPushButton::clicked, this, [] { openDatasetFolder(DAT::DOKUMENTFILER); });
        p->layout()->addWidget(
            new QLabel(QStringLiteral("Dra og slipp dokumenter fra Windows utforsker"), p));
    }
    {
        QWidget* p = newPage(QStringLiteral("Tegninger"));
        auto* controls = new QHBoxLayout;
        controls->addWidget(new QLabel(QStringLiteral("Kategori:"), p));
        auto* category = new QComboBox(p);
        category->addItems(withAll(shell::choiceLists().drawingCategories));
        category->setCurrentText(glo().Tegning_kategori.text());
        controls->addWidget(category);
        controls->addStretch(1);
        static_cast<QVBoxLayout*>(p->layout())->addLayout(controls);
        ui::BrowseSpec s;
        s.procedure = QStringLiteral("BrowBygninger");
        s.table = Tables::Tegninger;
        s.orders = {{QString(), TEG::TEGNING_KEY2}};
        s.filterEntry = false;
        s.form = ui::ProcedureId::FormTegning;
        s.columns = {twoLines(TEG::TEGNINGENS_NR, TEG::TEGNING_BETEGNELSE,
                              QStringLiteral("Tegningens nr\nTegning betegnelse"), QStringLiteral("@s50"),
                              QStringLiteral("@s50")),
                     column(TEG::MAALESTOKK, QStringLiteral("Målestokk"), QStringLiteral("@s20")),
                     column(TEG::REVIDERT_NR, QStringLiteral("Rev. nr"), QStringLiteral("@n3B")),
                     column(TEG::REVIDERT_DATO, QStringLiteral("Revidert dato"), kDate)};
        // Uses newDrawingCategory just as primeDrawing does. A drawing made under a filter thus
        // gets a category that passes the same filter and shows in the list after the reload. Case
        // is ignored in the comparison.
        s.rule = [](const Record& r) {
            const QString c = newDrawingCategory(glo().Tegning_kategori.text());
            return c.isEmpty() || r.text(TEG::TEGNING_KATEGORI).compare(c, Qt::CaseInsensitive) == 0;
        };
        ui::BrowseWindow* list = follow(p, QStringLiteral("Tegninger"), std::move(s), byBuilding);
        list->table()->viewport()->setAcceptDrops(true);
        list->table()->viewport()->installEventFilter(this);
        connect(category, &QComboBox::activated, this, [this, category] {
            glo().Tegning_kategori = category->currentText();
            reload();
        });
        // "Kopier": a new drawing with the values of the highlighted one.
        QPushButton* copy = list->addButton(QStringLiteral("Kopier"));
        // Copying inserts a record, so it is off in view mode and where the drawing form is not
        // registered.
        copy->setEnabled(mode_ != ui::View && ui::isRegistered(ui::ProcedureId::FormTegning));
        connect(copy, &QPushButton::clicked, this, [this, list] {
            const Record* row = list->currentRecord();
            const Record* b = buildings_->currentRecord();
            if (!row || !b)
                return;
            // The drawing and the building number are passed by value: the pointers into the two
            // lists may no longer hold once the form is waited for.
            [](QPointer<BuildingsWindow> self, Record drawing, QString bygningNr) -> QCoro::Task<> {
                auto keep = self->contextPointer();
                Record& r = keep->record(Tables::Tegninger);
                // The order matters. The whole record is copied first, then its position and
                // number are zeroed so that the insert does not carry the original's identity, and
                // last the building and category are set over the copied values.
                r = drawing;
                r.position = 0;
                r.set(TEG::TEGNING_NR, 0);
                primeDrawing(r, bygningNr);
                const ui::Callee form = ui::ProcedureId::FormTegning;
                const quint8 answer = co_await ui::call(keep, form, ui::Insert);
                if (self && answer == ui::Completed)
                    self->reload();
            }(this, *row, b->text(BYG::BYGNING_NR));
        });
        QPushButton* open = list->addButton(QStringLiteral("Åpne tegning"));
        connect(open, &QPushButton::clicked, this, [list] {
            if (const Record* r = list->currentRecord())
                platform::desktop().open(QUrl::fromLocalFile(r->text(TEG::FILNAVN).trimmed()));
        });
        QPushButton* explorer =
            list->addButton(QString(), QStringLiteral("Windows utforsker tegningskatalog"));
        explorer->setIcon(ui::Icons::get(u"Explorer.ico"));
        connect(explorer, &QPushButton::clicked, this, [] { openDatasetFolder(DAT::TEGNINGSFILER); });
        p->layout()->addWidget(
            new QLabel(QStringLiteral("Dra slipp tegningsfiler fra Windows utforsker"), p));
    }

    // --- "Rom" ---
    {
        QWidget* p = newPage(QStringLiteral("Rom"));
        Impl* d = d_.get();
        // The let share of one room. The first room of a building computes the shares for all of
        // its rooms, and the rest are looked up.
        const auto share = [d, &layer](const Record& r) {
            return d->sharesFor(layer, r.text(ROM::BYGNING_NR)).of(r.text(ROM::ROM_NR));
        };
        ui::BrowseSpec s;
        s.procedure = QStringLiteral("BrowBygninger");
        s.table = Tables::Rom;
        s.orders = {{QString(), ROM::ROM_KEY1}};
        s.filterWidth = 50;
        s.form = ui::ProcedureId::FormRom;
        s.deleteText = QStringLiteral("&Slett");
        s.icons = roomIconNames(RoomList::Buildings);
        ui::Column rentable = column(ROM::NETTO_AREAL, QStringLiteral("Nto leieareal"), kArea8);
        // The rentable net area depends on the room's flags as well as on its stored net area.
        // sumUp calls the same function, so the column and its sum agree.
        rentable.compute = [](const Record& r) -> QVariant {
            return roomRentableNet(roomFlags(r), r.value(ROM::NETTO_AREAL).toDouble());
        };
        ui::Column part = column(ROM::NETTO_AREAL, QStringLiteral("Andel"), QStringLiteral("@n5.1B"));
        part.compute = [share](const Record& r) -> QVariant { return share(r).toDouble(); };
        // Makes a column that shows only an icon: the text is blanked so that the room number from
        // the field does not appear.
        const auto iconColumn = [](std::function<int(const Record&)> icon) {
            ui::Column c = column(ROM::ROM_NR, QString(), QStringLiteral("@s1"));
            c.compute = [](const Record&) { return QVariant(QString()); };
            c.icon = std::move(icon);
            return c;
        };
        s.columns = {column(ROM::ROM_NR, QStringLiteral("Rom nr"), QStringLiteral("@s20")),
                     column(ROM::ROMNAVN, QStringLiteral("Romnavn"), QStringLiteral("@s50")),
                     column(ROM::BRUTTO_AREAL, QStringLiteral("Bruttoareal"), kArea9),
                     column(ROM::NETTO_AREAL, QStringLiteral("Nettoareal"), kArea9),
                     rentable,
                     part,
                     iconColumn([share](const Record& r) { return roomLetIcon(roomFlags(r), share(r)); }),
                     iconColumn([](const Record& r) { return roomKindIcon(roomFlags(r)); }),
                     iconColumn([](const Record& r) { return roomHeatingIcon(roomFlags(r)); })};
        // With the option off the first test decides and the shares are not asked for, so the rule
        // itself then causes no reading of leases.
        s.rule = [share](const Record& r) {
            return glo().Kun_ledige_rom == 0 || roomIsFree(roomFlags(r), share(r));
        };
        ui::BrowseWindow* list = follow(p, QStringLiteral("Rom"), std::move(s), byBuilding);
        list->table()->viewport()->installEventFilter(this);

        auto* options = new QHBoxLayout;
        options->addWidget(new QLabel(QStringLiteral("Avtaledato:"), p));
        addLeaseDate(p, options, QStringLiteral("Kalender"));
        auto* freeOnly = new QCheckBox(QStringLiteral("Kun ledige rom"), p);
        freeOnly->setToolTip(QStringLiteral("Vis kun ledige utleibare rom"));
        freeOnly->setChecked(glo().Kun_ledige_rom != 0);
        options->addWidget(freeOnly);
        auto* sumRooms = new QCheckBox(QStringLiteral("Kalkuler rom til bygning når rom er endret"), p);
        sumRooms->setToolTip(QStringLiteral("Summerer rom til bygningspost når rom er endret"));
        sumRooms->setChecked(glo().Kalkuler_rom != 0);
        options->addWidget(sumRooms);
        // The order must follow the RoomToggle values, because the index of a button is cast to
        // one when it is clicked: 0 rentable, 1 common area, 2 heated.
        const std::array<std::pair<const char16_t*, const char*>, 3> toggles = {{
            {u"RedCross.ico", "Merk av/på om rommet er utleibart"},
            {u"PointBlack.ICO", "Slå på/av om rommet inngår i fellesareal."},
            {u"Sol.ico", "Slå av og på om rommet er oppvarmet areal"},
        }};
        for (size_t i = 0; i < toggles.size(); ++i) {
            auto* b = new QToolButton(p);
            b->setIcon(ui::Icons::get(toggles[i].first));
            b->setToolTip(QString::fromUtf8(toggles[i].second));
            options->addWidget(b);
            d_->toggles[i] = b;
        }
        updateBuilding_ = new QPushButton(QStringLiteral("Oppdater bygning"), p);
        updateBuilding_->setToolTip(QStringLiteral("Summerer alle rom og oppdaterer bygningsdata"));
        options->addWidget(updateBuilding_);
        options->addStretch(1);
        static_cast<QVBoxLayout*>(p->layout())->addLayout(options);
        auto* grid = new QGridLayout;
        // Each value takes two columns, so four of them fill 0 to 7, and column 8 takes the spare
        // width.
        panelValue(grid, 0, 0, QStringLiteral("Antall rom:"), p, d_->totals);
        panelValue(grid, 0, 2, QStringLiteral("Sum netto:"), p, d_->totals);
        panelValue(grid, 0, 4, QStringLiteral("Sum nto leieareal:"), p, d_->totals);
        panelValue(grid, 0, 6, QStringLiteral("Sum brutto:"), p, d_->totals);
        grid->setColumnStretch(8, 1);
        static_cast<QVBoxLayout*>(p->layout())->addLayout(grid);

        connect(freeOnly, &QCheckBox::toggled, this, [this](bool on) {
            glo().Kun_ledige_rom = on ? 1 : 0;
            reload();
        });
        // Only stored here. afterRoomWrite reads it after the next room change, so ticking the box
        // does not recalculate anything by itself.
        connect(sumRooms, &QCheckBox::toggled, this, [](bool on) { glo().Kalkuler_rom = on ? 1 : 0; });

        // Counts and sums the building's rooms that pass the search text and the rule. Like the
        // lease sum it works only while its tab is in front and is run again when the tab changes.
        const auto sumUp = [this, list, tabShown, share, &layer] {
            if (!tabShown(QStringLiteral("Rom")))
                return;
            const Record* b = buildings_->currentRecord();
            int count = 0;
            double net = 0, rentableNet = 0, gross = 0;
            if (b) {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                data::KeyRead read;
                read.key = ROM::ROM_KEY1;
                read.range = {b->value(BYG::BYGNING_NR)};
                // The room list can be searched by text, so the search is handed to the read;
                // without it the sums would cover rooms the list leaves out.
                read.contains = list->model().contains();
                // Rooms are read in pages of 2000, which bounds the memory in use. 4500 rooms take
                // three reads of 2000, 2000 and 500, and the short last page ends the loop.
                read.limit = 2000;
                data::FileManager& rooms = layer.file(Tables::Rom);
                for (;;) {
                    const std::vector<Record> page = rooms.read(read);
                    for (const Record& r : page) {
                        // The rule is applied after the page is read, so the end of the data must
                        // be judged by the size of the page and not by the rooms counted.
                        if (!list->desc().rule(r))
                            continue;
                        ++count;
                        net += r.value(ROM::NETTO_AREAL).toDouble();
                        rentableNet += roomRentableNet(roomFlags(r), r.value(ROM::NETTO_AREAL).toDouble());
                        gross += r.value(ROM::BRUTTO_AREAL).toDouble();
                    }
                    // Has to come before page.back(): with exactly 4000 rooms the third page is
                    // empty and has no last record.
                    if (int(page.size()) < read.limit)
                        break;
                    // The next read starts after the last record of this page. The row position
                    // tells apart records with equal keys, and inclusive is turned off so that the
                    // last room is not counted twice.
                    read.from = rooms.keyValues(read.key, page.back());
                    read.fromRow = page.back().position;
                    read.inclusive = false;
                }
                QApplication::restoreOverrideCursor();
            }
            const ui::Picture area(kArea9);
            d_->totals.value(QStringLiteral("Antall rom:"))
                ->setText(ui::Picture(QStringLiteral("@n6B")).format(count).trimmed());
            d_->totals.value(QStringLiteral("Sum netto:"))->setText(area.format(net).trimmed());
            d_->totals.value(QStringLiteral("Sum nto leieareal:"))
                ->setText(area.format(rentableNet).trimmed());
            d_->totals.value(QStringLiteral("Sum brutto:"))->setText(area.format(gross).trimmed());
        };
        connect(list, &ui::BrowseWindow::refreshed, this, sumUp);
        connect(sheet_, &QTabWidget::currentChanged, this, sumUp);

        // The toggles write the room straight back, as a row action of the list: they obey its rights and
        // view mode, and a write that fails is reported by the file manager and leaves the list as it was.
        const auto mayWrite = [this](const char* table) {
            return mode_ != ui::View && ui::formEnvironment().rights(QString::fromUtf8(table)) >= 2;
        };
        // Run after a room has been stored. The shares are dropped first so that the refreshed
        // rows compute them afresh, and the building's areas are summed again only if the option
        // is on.
        const auto afterRoomWrite = [this, list, &layer] {
            d_->shares.reset();
            if (glo().Kalkuler_rom != 0)
                if (const Record* b = buildings_->currentRecord())
                    Sum_bygningsareal(layer, b->text(BYG::BYGNING_NR), true);
            // The room number is taken as a copy before the refresh, which may replace the current
            // record, and is then used to return to the same room.
            const QString room = list->currentRecord() ? list->currentRecord()->text(ROM::ROM_NR) : QString();
            list->refresh();
            if (!room.isEmpty())
                list->locate(room);
            list->table()->setFocus();
        };
        // Flips one flag of the highlighted room on a copy of its record, so a refused or failed
        // change leaves the list's own record untouched. The rights are asked again at the click,
        // not only when the button was enabled.
        const auto toggle = [this, list, mayWrite, afterRoomWrite, &layer](int which) {
            const Record* row = list->currentRecord();
            if (!row || !mayWrite("Rom"))
                return;
            Record changed = *row;
            // toggleRoom may refuse the change, and then nothing is written.
            if (!toggleRoom(changed, RoomToggle(which)))
                return;
            data::FileManager& rooms = layer.file(Tables::Rom);
            // After a failed write neither the building's sum nor the list is touched.
            if (rooms.writeUpdate(changed, false) != data::Result::Ok)
                return;
            afterRoomWrite();
        };
        for (int i = 0; i < 3; ++i) {
            d_->toggles[size_t(i)]->setEnabled(mayWrite("Rom"));
            connect(d_->toggles[size_t(i)], &QToolButton::clicked, this, [toggle, i] { toggle(i); });
        }
        updateBuilding_->setEnabled(mayWrite("Bygning"));
        // Sums the rooms into the building's record on request, whatever the option for automatic
        // summing says. Only an applied sum changes the building, so other outcomes skip the
        // reload.
        connect(updateBuilding_, &QPushButton::clicked, this, [this, mayWrite, &layer] {
            const Record* b = buildings_->currentRecord();
            if (!b || !mayWrite("Bygning"))
                return;
            if (Sum_bygningsareal(layer, b->text(BYG::BYGNING_NR), true) != SumOutcome::Applied)
                return;
            reload();
        });

        // The leases of the selected room.
        auto* leasesRow = new QHBoxLayout;
        leasesRow->addWidget(new QLabel(QStringLiteral("Leieavtaler:"), p));
        leasesRow->addStretch(1);
        addLeaseStatus(p, leasesRow);
        static_cast<QVBoxLayout*>(p->layout())->addLayout(leasesRow);
        // Uses its own cache. Positions are unique within the table, so moving to another room
        // needs no clearing; a new building row or a reload empties it.
        const auto roomJoined = [d, &layer](const Record& r) {
            return d->joined(layer, d->roomLeases, r, L_R::AAR, L_R::AVTALE_NR);
        };
        ui::BrowseSpec l;
        l.procedure = QStringLiteral("BrowBygninger");
        l.table = Tables::Leieavtale_rom;
        l.orders = {{QString(), L_R::LEIEAVTALE_ROM_KEY1}};
        l.filterEntry = false;
        // A shorter icon list than on the lease tab, which is why the lease type is mapped by
        // roomLeaseTypeIcon here and by leaseObjectTypeIcon there.
        l.icons = {QStringLiteral("~Innleie.ico"), QStringLiteral("~Utleie.ico"),
                   QStringLiteral("~Utleie_intern.ico")};
        ui::Column lYear = column(L_R::AAR, QStringLiteral("År"), QStringLiteral("@s4"));
        lYear.icon = [roomJoined](const Record& r) {
            const auto j = roomJoined(r);
            return roomLeaseTypeIcon(j.lease ? j.lease->text(L_A::AVTALETYPE) : QString());
        };
        // One helper for both joined records. The flag must match the field: true for L_T fields,
        // false for L_A fields, since the field is read from whichever record the flag picks.
        const auto lField = [roomJoined](data::FieldRef f, bool tenant) {
            return [roomJoined, f, tenant](const Record& r) -> QVariant {
                const auto j = roomJoined(r);
                const auto& rec = tenant ? j.tenant : j.lease;
                return rec ? rec->value(f) : QVariant();
            };
        };
        ui::Column lName = column(L_R::AAR, QStringLiteral("Navn"), QStringLiteral("@s50"));
        lName.compute = lField(L_T::NAVN, true);
        ui::Column lStatus = column(L_R::AAR, QStringLiteral("S"), QStringLiteral("@s1"));
        lStatus.compute = lField(L_A::AVTALE_STATUS, false);
        ui::Column lDate = column(L_R::AAR, QStringLiteral("Avtaledato"), kDate);
        lDate.compute = lField(L_A::AVTALEDATO, false);
        ui::Column lEnd = column(L_R::AAR, QStringLiteral("Sluttdato"), kDate);
        lEnd.compute = lField(L_A::SLUTTDATO, false);
        l.columns = {lYear,
                     column(L_R::AVTALE_NR, QStringLiteral("Avtalenr"), QStringLiteral("@n7B")),
                     lName,
                     lStatus,
                     lDate,
                     lEnd,
                     column(L_R::LEIET_AREAL, QStringLiteral("Leid areal"), kArea9)};
        // The same date and status filter as on the lease tab, but without the lease type, which
        // has no control here.
        l.rule = [roomJoined](const Record& r) {
            const auto j = roomJoined(r);
            return j.lease &&
                   lease::Avtale_status_filter(*j.lease, glo().Avtaledato_filter, glo().Avtale_status.text());
        };
        // Column 3, counted from 0, is the status letter, and only that cell is coloured.
        l.style = [roomJoined](const Record& r, int column, int role) -> QVariant {
            if (role != Qt::BackgroundRole || column != 3)
                return {};
            const auto j = roomJoined(r);
            return j.lease ? background(leaseStatusColour(j.lease->text(L_A::AVTALE_STATUS))) : QVariant();
        };
        // This list follows the rooms and not the buildings, so it cannot be made with follow, and
        // the steps of that helper are repeated here by hand.
        l.loadOnOpen = false;
        auto* leases = new ui::BrowseWindow(contextPointer(), std::move(l), p, childMode);
        leases->closeButton()->hide();
        leases->setToolTip(QStringLiteral("Tabell leieavtaler i rom"));
        p->layout()->addWidget(leases);
        // The room's number is not enough: the building comes first in the range, as rooms in
        // different buildings may share a number.
        leases->follow(list, [](const Record& room) {
            return QVariantList{room.value(ROM::BYGNING_NR), room.value(ROM::ROM_NR)};
        });
        // The name is no tab caption, so it cannot collide with the room list registered as "Rom".
        d_->lists.insert(QStringLiteral("Rom/Leieavtaler"), leases);
    }

    // --- "Log" ---
    {
        QWidget* p = newPage(QStringLiteral("Log"));
        auto* controls = new QHBoxLayout;
        controls->addWidget(new QLabel(QStringLiteral("År:"), p));
        auto* year = new QLineEdit(p);
        year->setMaxLength(4);
        year->setMaximumWidth(year->fontMetrics().averageCharWidth() * 8);
        year->setText(glo().Aar.text());
        controls->addWidget(year);
        controls->addStretch(1);
        static_cast<QVBoxLayout*>(p->layout())->addLayout(controls);
        ui::BrowseSpec s;
        s.procedure = QStringLiteral("BrowBygninger");
        s.table = Tables::Log;
        s.orders = {{QString(), LOG::LOG_KEY3}};
        s.filterEntry = false;
        s.form = ui::ProcedureId::FormLog;
        s.deleteText = QStringLiteral("&Slett");
        s.icons = {QStringLiteral("~CHECK.ICO"), QStringLiteral("~Utropstegn.ico"),
                   QStringLiteral("~Vedlegg.ico"), QStringLiteral("~Vedlegg2.ico")};
        ui::Column date = column(LOG::DATO, QStringLiteral("Dato"), kDate);
        // Counts the documents tied to the entry by its year and number. The icon tells only none,
        // one and several apart, so the count is capped: 5 documents are passed on as 2.
        date.icon = [&layer](const Record& r) {
            const qint64 n = layer.file(Tables::Dokumenter)
                                 .count(DOK::DOKUMENT_KEY12, {r.value(LOG::AAR), r.value(LOG::LOG_NR)});
            return logAttachmentIcon(int(std::min<qint64>(n, 2)));
        };
        ui::Column deadline = column(LOG::FRIST_HANDLING, QStringLiteral("Frist"), kDate);
        // Weighs the deadline against the date the entry was handled; today's date does not enter
        // into it, unlike in the row colour.
        deadline.icon = [](const Record& r) {
            return logDeadlineIcon(qint32(r.number(LOG::FRIST_HANDLING)),
                                   qint32(r.number(LOG::BEHANDLET_DATO)));
        };
        s.columns = {column(LOG::AAR, QStringLiteral("År"), QStringLiteral("@s4")),
                     date,
                     deadline,
                     column(LOG::HENDELSE, QStringLiteral("Hendelse"), QStringLiteral("@s50")),
                     column(LOG::IDENT, QStringLiteral("Ident"), QStringLiteral("@s10")),
                     column(LOG::BEHANDLET_DATO, QStringLiteral("Behandlet"), kDate)};
        s.style = [](const Record& r, int, int role) -> QVariant {
            if (role != Qt::BackgroundRole)
                return {};
            return background(logColour(platform::todayDayNumber(), qint32(r.number(LOG::FRIST_HANDLING)),
                                        qint32(r.number(LOG::BEHANDLET_DATO)), warningDays()));
        };
        // The year is read each time the range is asked for, so storing a new year and reloading
        // is enough to show it.
        follow(p, QStringLiteral("Log"), std::move(s), [](const Record& b) {
            return QVariantList{b.value(BYG::BYGNING_NR), glo().Aar.text()};
        });
        connect(year, &QLineEdit::returnPressed, this, [this, year] {
            glo().Aar = year->text();
            reload();
        });
    }

    // --- The FDV tabs: their rows now, their forms once they are registered ---
    const auto fdvTab = [&](const QString& caption, ui::BrowseSpec s, const QString& totalLabel,
                            std::optional<data::FieldRef> totalField, bool always) {
        QWidget* p = newPage(caption);
        s.procedure = QStringLiteral("BrowBygninger");
        s.filterEntry = false;
        ui::BrowseWindow* list = follow(p, caption, std::move(s), byBuilding);
        // Tabs without a total end here and get no panel and no sum handler.
        if (!totalField)
            return list;
        auto* grid = new QGridLayout;
        panelValue(grid, 0, 0, totalLabel, p, d_->totals);
        grid->setColumnStretch(2, 1);
        static_cast<QVBoxLayout*>(p->layout())->addLayout(grid);
        const data::FieldRef field = *totalField;
        // Sums one field over the list's key and range. With always set it runs even while the tab
        // is hidden, otherwise only in front; the service agreements are the one tab that sets it.
        const auto sumUp = [this, list, caption, totalLabel, field, always, tabShown, &layer] {
            if (!always && !tabShown(caption))
                return;
            const Record* b = buildings_->currentRecord();
            double sum = 0;
            if (b)
                layer.file(list->desc().table)
                    .forEach(list->model().key(), list->model().range(), [&](const Record& r) {
                        // Some of these lists have no rule, and calling an empty std::function
                        // would throw, hence the test before the call.
                        if (!list->desc().rule || list->desc().rule(r))
                            sum += r.value(field).toDouble();
                        return true;
                    });
            // The cast drops the decimals instead of rounding: a sum of 1234.9 is shown as 1234.
            d_->totals.value(totalLabel)
                ->setText(ui::Picture(QStringLiteral("@n14B")).format(qint64(sum)).trimmed());
        };
        connect(list, &ui::BrowseWindow::refreshed, this, sumUp);
        connect(sheet_, &QTabWidget::currentChanged, this, sumUp);
        return list;
    };
    {
        ui::BrowseSpec s;
        s.table = Tables::Bygning_FDV_objekt;
        s.orders = {{QString(), B_F::FDV_OBJEKT_KEY1}};
        s.form = ui::ProcedureId::FormBygning_FDV_objekt;
        s.columns = {column(B_F::ROM_NR, QStringLiteral("Rom nr"), QStringLiteral("@s20")),
                     column(B_F::SERIENUMMER, QStringLiteral("Objekt ID"), QStringLiteral("@s20")),
                     column(B_F::BETEGNELSE, QStringLiteral("Betegnelse"), QStringLiteral("@s50")),
                     column(B_F::NS3453, QStringLiteral("NS 3453"), QStringLiteral("@s4")),
                     column(B_F::NS3454_KONTO, QStringLiteral("NS 3454"), QStringLiteral("@s4")),
                     column(B_F::INSTALLERT_DATO, QStringLiteral("Installert dato"), kDate),
                     column(B_F::LEVETID, QStringLiteral("Levetid"), QStringLiteral("@n3B")),
                     column(B_F::DRIFTSKOSTNAD, QStringLiteral("Driftskostnad"), QStringLiteral("@n9B"))};
        fdvTab(QStringLiteral("FDV-objekt"), std::move(s), {}, std::nullopt, false);
    }
    {
        ui::BrowseSpec s;
        s.table = Tables::Serviceavtaler;
        s.orders = {{QString(), SER::SERVICEAVTALE_KEY2}};
        s.form = ui::ProcedureId::FormServiceavtale;
        // AVTALETEKST is the field of both lines, but compute replaces the upper one with the
        // supplier's name. An unknown supplier leaves that line empty and the agreement text stays
        // below it.
        ui::Column supplier =
            twoLines(SER::AVTALETEKST, SER::AVTALETEKST, QStringLiteral("Leverandør/avtaletekst"),
                     QStringLiteral("@s50"), QStringLiteral("@s50"));
        supplier.compute = [&layer](const Record& r) -> QVariant {
            const auto s = layer.file(Tables::Lever).find(LEV::LEVER_KEY1, {r.value(SER::LEVER_NR)});
            return s ? s->text(LEV::NAVN) : QString();
        };
        s.columns = {column(SER::AAR, QStringLiteral("År"), QStringLiteral("@s4")),
                     twoLines(SER::AVTALE_NR, SER::LEVER_NR, QStringLiteral("Avtale"), QStringLiteral("@n14"),
                              QStringLiteral("@s15")),
                     supplier,
                     column(SER::KOSTNAD, QStringLiteral("Kostnad inkl. mva"), QStringLiteral("@n9B")),
                     column(SER::TIL_DATO, QStringLiteral("Til dato"), kDate),
                     column(SER::FRA_DATO, QStringLiteral("Fra dato"), kDate)};
        s.style = [](const Record& r, int, int role) -> QVariant {
            if (role != Qt::BackgroundRole)
                return {};
            return background(serviceAgreementColour(platform::todayDayNumber(),
                                                     qint32(r.number(SER::TIL_DATO)), warningDays()));
        };
        fdvTab(QStringLiteral("Serviceavtaler"), std::move(s), QStringLiteral("Sum serviceavtaler:"),
               SER::KOSTNAD, true);
    }
    {
        ui::BrowseSpec s;
        s.table = Tables::Tilstand;
        s.orders = {{QString(), TIS::TILSTAND_KEY3}};
        s.form = ui::ProcedureId::FormTilstand;
        // The state icon's number refers to this order. The measures tab has its own list without
        // MARK, so the numbers of the two tabs are not interchangeable.
        s.icons = {QStringLiteral("~MARK.ICO"), QStringLiteral("~PointBlue.ico"),
                   QStringLiteral("~PointGreen.ico"), QStringLiteral("~PointRed.ico"),
                   QStringLiteral("~PointYellow.ico")};
        ui::Column state = column(TIS::AAR, QString(), QStringLiteral("@s1"));
        state.compute = [](const Record&) { return QVariant(QString()); };
        state.icon = [](const Record& r) {
            // The four dates are given by position: carried out, ordered, assessed, closed. They
            // are all of one type, so the compiler does not notice if two are swapped.
            return conditionStateIcon(
                {qint32(r.number(TIS::UTFORT_DATO)), qint32(r.number(TIS::TILTAK_BESTILT_DATO)),
                 qint32(r.number(TIS::TILTAK_VURDERT_DATO)), qint32(r.number(TIS::AVSLUTTET_DATO))});
        };
        s.columns = {state,
                     twoLines(TIS::AAR, TIS::ROM_NR, QStringLiteral("År\nRom nr"), QStringLiteral("@s4"),
                              QStringLiteral("@s20")),
                     column(TIS::PRIORITET, QStringLiteral("P"), QStringLiteral("@n1")),
                     column(TIS::KORT_BESKRIVELSE, QStringLiteral("Beskrivelse"), QStringLiteral("@s50")),
                     twoLines(TIS::TILSTAND_INNMELDT_DATO, TIS::OVERSLAG_KOSTNADER,
                              QStringLiteral("Meldt dato\nKost.overslag"), kDate, QStringLiteral("@n11B"))};
        // With Skjul_avsluttet set, a row with a UTFORT_DATO is left out. The sum below applies
        // the same rule, so its estimated cost leaves the total too.
        s.rule = [](const Record& r) {
            return glo().Skjul_avsluttet == 0 || r.number(TIS::UTFORT_DATO) == 0;
        };
        s.style = [](const Record& r, int, int role) -> QVariant {
            return role == Qt::BackgroundRole ? background(conditionColour(int(r.number(TIS::PRIORITET))))
                                              : QVariant();
        };
        fdvTab(QStringLiteral("Tilstand"), std::move(s), QStringLiteral("Sum kostnadsoverslag:"),
               TIS::OVERSLAG_KOSTNADER, false);
    }
    {
        ui::BrowseSpec s;
        s.table = Tables::Tiltak;
        s.orders = {{QString(), TIT::TILTAK_KEY3}};
        s.form = ui::ProcedureId::FormTiltak;
        s.icons = {QStringLiteral("~PointBlue.ico"), QStringLiteral("~PointGreen.ico"),
                   QStringLiteral("~PointRed.ico"), QStringLiteral("~PointYellow.ico")};
        ui::Column state = column(TIT::AAR, QString(), QStringLiteral("@s1"));
        state.compute = [](const Record&) { return QVariant(QString()); };
        state.icon = [](const Record& r) {
            // The dates stand in the same places as for the conditions; the fourth, the closing
            // date, is passed as 0 here.
            return measureStateIcon({qint32(r.number(TIT::UTFORT_DATO)),
                                     qint32(r.number(TIT::TILTAK_BESTILT_DATO)),
                                     qint32(r.number(TIT::TILTAK_VURDERT_DATO)), 0});
        };
        s.columns = {
            state,
            twoLines(TIT::ROM_NR, TIT::AAR, QStringLiteral("Rom nr\nÅr"), QStringLiteral("@s20"),
                     QStringLiteral("@s4")),
            column(TIT::KORT_BESKRIVELSE, QStringLiteral("Kort beskrivelse"), QStringLiteral("@s50")),
            twoLines(TIT::GRAD_TILSTAND, TIT::GRAD_KONSEKVENS, QStringLiteral("Tilst.grad\nKons.grad"),
                     QStringLiteral("@s1"), QStringLiteral("@s1")),
            twoLines(TIT::TILBUD_DATO, TIT::UTFORT_DATO, QStringLiteral("Tilbud dato\nUtført dato"), kDate,
                     kDate),
            column(TIT::OVERSLAG_KOSTNADER, QStringLiteral("Kost.overslag"), QStringLiteral("@n11B"))};
        // The same hiding rule as on the condition tab, again shared by the list and its cost sum.
        s.rule = [](const Record& r) {
            return glo().Skjul_avsluttet == 0 || r.number(TIT::UTFORT_DATO) == 0;
        };
        fdvTab(QStringLiteral("Tiltak"), std::move(s), QStringLiteral("Sum kostnadsoverslag tiltak:"),
               TIT::OVERSLAG_KOSTNADER, false);
    }
    {
        ui::BrowseSpec s;
        s.table = Tables::Paalegg;
        s.orders = {{QString(), P_L::PAALEGG_KEY2}};
        s.form = ui::ProcedureId::FormPaalegg;
        s.icons = {QStringLiteral("~Check.ico"), QStringLiteral("~Fare2.ico")};
        ui::Column number = column(P_L::PAALEGG_NR, QStringLiteral("Pålegg nr"), QStringLiteral("@n9B"));
        // Both the deadline and the date of repair go into the icon, together with today's date
        // and the dataset's warning period.
        number.icon = [](const Record& r) {
            return orderIcon(platform::todayDayNumber(), qint32(r.number(P_L::FRIST_DATO)),
                             qint32(r.number(P_L::UTBEDRET_DATO)), warningDays());
        };
        s.columns = {number,
                     twoLines(P_L::ROM_NR, P_L::SERIENUMMER, QStringLiteral("Rom nr\nSerienummer"),
                              QStringLiteral("@s20"), QStringLiteral("@s20")),
                     column(P_L::UTSTEDER, QStringLiteral("Utsteder"), QStringLiteral("@s50")),
                     twoLines(P_L::MOTTATT_DATO, P_L::FRIST_DATO, QStringLiteral("Mottatt dato\nFrist dato"),
                              kDate, kDate)};
        // Colours the whole row by the deadline and the warning period.
        s.style = [](const Record& r, int, int role) -> QVariant {
            if (role != Qt::BackgroundRole)
                return {};
            return background(
                orderColour(platform::todayDayNumber(), qint32(r.number(P_L::FRIST_DATO)), warningDays()));
        };
        fdvTab(QStringLiteral("Pålegg"), std::move(s), {}, std::nullopt, false);
    }
    {
        ui::BrowseSpec s;
        s.table = Tables::Investeringer;
        s.orders = {{QString(), INV::INVESTERINGER_KEY}};
        s.form = ui::ProcedureId::FormInvestering;
        s.deleteText = QStringLiteral("&Slett");
        s.columns = {column(INV::AAR, QStringLiteral("År"), QStringLiteral("@s4")),
                     column(INV::BESKRIVELSE, QStringLiteral("Beskrivelse"), QStringLiteral("@s50")),
                     column(INV::AKTIVERT_BELOP, QStringLiteral("Aktivert beløp"), QStringLiteral("@n14B")),
                     column(INV::NEDSKREVET_BELOP, QStringLiteral("Nedskr. beløp"), QStringLiteral("@n14B")),
                     column(INV::BOKFORT_BELOP, QStringLiteral("Bokført beløp"), QStringLiteral("@n14B")),
                     column(INV::NEDSKREVET_AAR, QStringLiteral("Til år"), QStringLiteral("@s4")),
                     column(INV::NEDSKRIVINGSTID, QStringLiteral("Nedskr. tid"), QStringLiteral("@n3B")),
                     column(INV::INDEKS_TYPE, QStringLiteral("INDEKS_TYPE"), QStringLiteral("@s4")),
                     column(INV::DATO, QStringLiteral("Dato"), kDate),
                     column(INV::INDEKS, QStringLiteral("Indeks"), QStringLiteral("@n5.1B"))};
        // The list is kept because a button is added to it; the other maintenance tabs do not use
        // what fdvTab returns.
        ui::BrowseWindow* list = fdvTab(QStringLiteral("Investeringer"), std::move(s),
                                        QStringLiteral("Sum bokført beløp:"), INV::BOKFORT_BELOP, false);
        // The write-down belongs to the maintenance computations, which are not built yet.
        QPushButton* writeDown = list->addButton(QStringLiteral("Utfør avskrivning"),
                                                 QStringLiteral("Beregner avskrivning for dette bygget \n"
                                                                "eller hele bygningsmassen"));
        writeDown->setEnabled(false);
    }

    // Below the sheet.
    auto* bottom = new QHBoxLayout;
    print_ = new QPushButton(QStringLiteral("Skriv ut utvalg"), this);
    print_->setEnabled(ui::isRegistered(ui::ProcedureId::SelectRapport));
    bottom->addWidget(print_);
    bottom->addStretch(1);
    close_ = new QPushButton(QStringLiteral("Lukk"), this);
    bottom->addWidget(close_);
    layout->addLayout(bottom);
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    connect(print_, &QPushButton::clicked, this, [this] {
        // The report values are set for the tab. The tenant number is also the tenant filter of the buildings
        // lists: it is given back when the report selection returns, so that printing never leaves the
        // list filtered on another tenant.
        const QString tab = sheet_->tabText(sheet_->currentIndex());
        const QString category = reportCategory(tab);
        // Copied before the branches below, two of which overwrite the number.
        const QString keptTenant = glo().Fra_leietaker.text();
        glo().Rapportkategori = category;
        const Record* b = buildings_->currentRecord();
        // From and to get the same number, so the report covers just that building.
        const auto buildingRange = [](const QString& nr) {
            glo().Fra_bygning_nr = nr;
            glo().Til_bygning_nr = nr;
        };
        // With no building highlighted this branch is skipped and the ranges keep their former
        // values.
        if (category == u"B" && b) {
            buildingRange(b->text(BYG::BYGNING_NR));
            glo().Fra_eiendom = QString();
            glo().Til_eiendom = QString();
        } else if (category == u"T" && b) {
            // The tenant range is emptied, so the report is bounded by the building alone.
            buildingRange(b->text(BYG::BYGNING_NR));
            glo().Fra_leietaker = QString();
            glo().Til_leietaker = QString();
        } else if (category == u"L") {
            ui::BrowseWindow* objects = list(QStringLiteral("Leieobjekter"));
            // Takes its values from the highlighted lease row, not from the building: year,
            // number, building and tenant. Without a highlighted row nothing is set.
            if (const Record* o = objects ? objects->currentRecord() : nullptr) {
                const auto j = d_->joined(context().data(), d_->leaseObjects, *o, L_B::AAR, L_B::AVTALE_NR);
                glo().Avtale_aar = o->text(L_B::AAR);
                glo().Aar = o->text(L_B::AAR);
                glo().Avtale_nr = qint16(o->number(L_B::AVTALE_NR));
                buildingRange(o->text(L_B::BYGNING_NR));
                // If the lease is not found the tenant range becomes empty instead of keeping an
                // earlier tenant.
                const QString tenant = j.lease ? j.lease->text(L_A::LEIETAKER_NR) : QString();
                glo().Fra_leietaker = tenant;
                glo().Til_leietaker = tenant;
            }
        } else if (category == u"F") {
            ui::BrowseWindow* objects = list(QStringLiteral("FDV-objekt"));
            if (const Record* o = objects ? objects->currentRecord() : nullptr) {
                buildingRange(o->text(B_F::BYGNING_NR));
                glo().Serienummer = o->text(B_F::SERIENUMMER);
            }
        }
        // The kept tenant number travels as a parameter, since it must survive the wait.
        [](QPointer<BuildingsWindow> self, QString kept) -> QCoro::Task<> {
            auto keep = self->contextPointer();
            const ui::Callee reports = ui::ProcedureId::SelectRapport;
            co_await ui::call(keep, reports, ui::NoRequest);
            // Done before the window is tested: the value is process-wide and has to be given back
            // even if the window has closed meanwhile.
            glo().Fra_leietaker = kept;
            if (self)
                self->reload();
        }(this, keptTenant);
    });

    reload();
    if (!glo().Bygning_nr.text().trimmed().isEmpty())
        buildings_->locate(glo().Bygning_nr.text());
    resize(1100, 640);
}

// Defined here because Impl is complete only in this file, and the unique_ptr that owns it needs
// the full type to delete it.
BuildingsWindow::~BuildingsWindow() = default;

// Gives null for a name that is not registered, and "Bygninger" is one of those: the main list is
// reached through buildings_.
ui::BrowseWindow* BuildingsWindow::list(const QString& tab) const
{
    return d_->lists.value(tab);
}

// Reads back a panel's value by its caption as displayed, formatted. An unknown caption gives an
// empty string.
QString BuildingsWindow::shown(const QString& label) const
{
    QLabel* l = d_->totals.value(label);
    return l ? l->text() : QString();
}

QWidget* BuildingsWindow::firstControl() const
{
    return buildings_->firstControl();
}

// Counts from 1 to 3, while the array counts from 0: button 1 is entry 0. A number outside that
// range is not checked.
QToolButton* BuildingsWindow::roomToggle(int n) const
{
    return d_->toggles[size_t(n - 1)];
}

// Brings the whole window into line with the stored filters. Controls store their value first and
// then call this. Refreshing the buildings list sets its row, and the lists on the tabs follow
// from there.
void BuildingsWindow::reload()
{
    if (d_->reloading)
        return;
    d_->reloading = true;
    // Before the refresh, so that the rows read below are joined and judged under the new filter.
    d_->forgetJoins();
    d_->showLeaseFilter();
    const auto tenant =
        context().data().file(Tables::Leietakere).find(L_T::LEIETAKER_KEY, {glo().Fra_leietaker.text()});
    tenantName_->setText(tenant ? tenant->text(L_T::NAVN) : QString());
    // The filter fields are written back as well, since a lookup, a report or another window may
    // have changed the stored values.
    tenant_->setText(glo().Fra_leietaker.text());
    ownership_->setCurrentText(glo().Eierforhold.text());
    // The list stays at the building it stood on while that building still passes the filters.
    const Record* current = buildings_->currentRecord();
    // A copy, because the refresh may replace the record that the pointer refers to.
    const std::optional<Record> at = current ? std::optional<Record>(*current) : std::nullopt;
    buildings_->refresh();
    const Record* first = buildings_->currentRecord();
    // Skipped when the list was empty before, is empty now, or already stands on the same
    // building.
    if (at && first && first->position != at->position) {
        buildings_->model().reloadAt(*at);
        // Reads the rows around the old building and looks for it there. A negative row means that
        // it no longer passes the filters; the list is then read from its start and row 0 is
        // chosen, as max(-1, 0) gives 0.
        const int row = buildings_->model().rowOf(at->position);
        if (row < 0)
            buildings_->model().reload();
        buildings_->setCurrentRow(std::max(row, 0));
    }
    d_->reloading = false;
}

// Makes a record for each file dropped on the document or drawing tab. Nothing happens without a
// highlighted building, in view mode, or for a tab without a list.
void BuildingsWindow::dropFiles(const QString& tab, const QList<QUrl>& urls)
{
    ui::BrowseWindow* target = list(tab);
    const Record* building = buildings_->currentRecord();
    if (!target || !building || mode_ == ui::View)
        return;
    // The program's one rule for file drops: local files only, a drop holding anything else refused whole.
    const QStringList files = ui::FileDrop::localFiles(urls);
    if (files.isEmpty())
        return;
    const bool drawing = tab == u"Tegninger";
    const ui::Callee form =
        drawing ? ui::Callee(ui::ProcedureId::FormTegning) : ui::Callee(ui::ProcedureId::FormDokument);
    // Asked once before the loop, so a missing form gives one message and not one for each file.
    if (!form.available()) {
        platform::messages().ask(drawing ? QStringLiteral("Tegningsskjemaet er ikke tilgjengelig.")
                                         : QStringLiteral("Dokumentskjemaet er ikke tilgjengelig."));
        return;
    }
    // Each file its own new record, one form after the other.
    [](QPointer<BuildingsWindow> self, QStringList files, bool drawing, QString bygningNr,
       ui::Callee form) -> QCoro::Task<> {
        for (const QString& file : files) {
            // Tested at each turn, because the window may close while the form of the previous
            // file is open.
            if (!self)
                co_return;
            auto keep = self->contextPointer();
            if (drawing) {
                Record& r = keep->record(Tables::Tegninger);
                // The context's record is reused from file to file; without clearing, values from
                // the last form would slip into the next record.
                r.clear();
                // Sets building and category only. The file name and title follow, so they hold
                // whatever primeDrawing has set.
                primeDrawing(r, bygningNr);
                r.set(TEG::FILNAVN, file);
                r.set(TEG::TEGNINGENS_NR, droppedFileTitle(file));
            } else {
                Record& r = keep->record(Tables::Dokumenter);
                r.clear();
                r.set(DOK::AAR, QString::number(QDate::currentDate().year()));
                r.set(DOK::BYGNING_NR, bygningNr);
                r.set(DOK::FILNAVN, file);
                r.set(DOK::BESKRIVELSE, droppedFileTitle(file));
            }
            // The answer is not looked at: cancelling one form goes on to the next file instead of
            // ending the series.
            co_await ui::call(keep, form, ui::Insert);
        }
        // One reload after the last file, not one after each.
        if (self)
            self->reload();
    }(this, files, drawing, building->text(BYG::BYGNING_NR), form);
}

// Packs the highlighted building or room for a drag. It returns null when there is no row to drag,
// and otherwise an object the caller must take over.
QMimeData* BuildingsWindow::dragData(const QString& tab)
{
    if (tab == u"Bygninger") {
        const Record* b = buildings_->currentRecord();
        return b ? ui::dragData(QStringLiteral("TabByg"), b->text(BYG::BYGNING_NR)) : nullptr;
    }
    const ui::BrowseWindow* rooms = list(QStringLiteral("Rom"));
    const Record* r = tab == u"Rom" && rooms ? rooms->currentRecord() : nullptr;
    if (!r)
        return nullptr;
    // The drag data holds only the room number, which does not say which building it belongs to.
    // The building goes along in the process-wide value, so it must be set before the drag starts.
    glo().Bygning_nr = r->text(ROM::BYGNING_NR);
    return ui::dragData(QStringLiteral("RomList"), r->text(ROM::ROM_NR));
}

// Handles three things by turn: dragging out of the building and room lists, a click on the
// picture, and files dropped on the document and drawing lists. What none of them consumes goes on
// to the base class.
bool BuildingsWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Dragging a building or a room to another window of the program.
    for (const QString& tab : {QStringLiteral("Bygninger"), QStringLiteral("Rom")}) {
        // The buildings list is not registered in list(), so it is picked directly.
        ui::BrowseWindow* l = tab == u"Bygninger" ? buildings_ : list(tab);
        if (!l || watched != l->table()->viewport())
            continue;
        // Only noted and not consumed, so the table still handles the press and highlights the row
        // that a drag would take.
        if (event->type() == QEvent::MouseButtonPress)
            pressed_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (event->type() == QEvent::MouseMove) {
            auto* e = static_cast<QMouseEvent*>(event);
            // A drag starts only once the pointer has moved far enough from the press. With a
            // limit of 10, a move of 6 across and 5 down counts 11 and starts it, so a slightly
            // shaky click does not.
            if ((e->buttons() & Qt::LeftButton) &&
                (e->position().toPoint() - pressed_).manhattanLength() >= QApplication::startDragDistance()) {
                if (QMimeData* data = dragData(tab)) {
                    auto* drag = new QDrag(l->table());
                    // The drag object takes ownership of the data.
                    drag->setMimeData(data);
                    drag->exec(Qt::CopyAction);
                    // The move is consumed, so the table does not also treat it as a change of
                    // selection.
                    return true;
                }
            }
        }
    }
    if (watched == picture_ && event->type() == QEvent::MouseButtonPress) {
        // Only a picture that is there opens; a click on the empty frame does nothing.
        if (glo().Vis_bilder != 0 && d_->pictures->present(1))
            d_->pictures->open(1);
        return true;
    }
    for (const QString& tab : {QStringLiteral("Dokumenter"), QStringLiteral("Tegninger")}) {
        ui::BrowseWindow* l = list(tab);
        if (!l || watched != l->table()->viewport())
            continue;
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // Enter and move events both derive from QDropEvent, so one cast serves for the two.
            auto* e = static_cast<QDropEvent*>(event);
            // Files from outside: a drag from another list of the program is no file. Which of them are
            // local files is told at the drop, with a message for what is not.
            if (e->source() == nullptr && e->mimeData()->hasUrls()) {
                e->acceptProposedAction();
                return true;
            }
            // Refused and still consumed, so that the table's own drag handling does not get to
            // accept it.
            e->ignore();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            if (e->source() == nullptr && e->mimeData()->hasUrls()) {
                // Accepted before the forms are opened: dropFiles returns at the first wait, while
                // its forms may stay open long after this event is finished.
                e->acceptProposedAction();
                dropFiles(tab, e->mimeData()->urls());
            }
            // The drop ends here whether or not it held files.
            return true;
        }
    }
    return ProcedureWindow::eventFilter(watched, event);
}

// Reloads when the window becomes active again after another had taken over. The first activation,
// when the window opens, finds the flag unset and does not repeat the constructor's reload.
void BuildingsWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        // Coming back from another window: what it changed shows.
        if (!isActiveWindow())
            d_->deactivated = true;
        else if (d_->deactivated) {
            // Cleared before the reload, so an activation change during it is not taken for
            // another return.
            d_->deactivated = false;
            reload();
        }
    }
    ProcedureWindow::changeEvent(event);
}

// Every closing must leave an answer for the caller. A chosen building has already given one;
// otherwise closing means Cancelled in Select mode and Completed in the other modes.
void BuildingsWindow::closeEvent(QCloseEvent* event)
{
    if (!answered_)
        context().answer(mode_ == ui::Select ? ui::Cancelled : ui::Completed);
    context().Kaller.clear();
    ProcedureWindow::closeEvent(event);
}

// The coroutine waits until the window is closed, so a caller that awaits it can read the answer
// from the context afterwards.
QCoro::Task<> BrowBygninger(std::shared_ptr<ui::Context> context)
{
    auto* window = new BuildingsWindow(context);
    co_await window->runModal();
}

// --- SelectBygninger ---

QCoro::Task<> SelectBygninger(std::shared_ptr<ui::Context> context)
{
    // A plain list window with the two filters placed above it, and no class of its own. The local
    // reload lambda does for it what BuildingsWindow::reload does there, without the return to the
    // former building.
    ui::BrowseSpec desc;
    desc.procedure = QStringLiteral("SelectBygninger");
    desc.title = QStringLiteral("Bygninger");
    desc.table = Tables::Bygning;
    ownershipOrders(desc);
    // Tests for tenants of the whole building, unlike the buildings window, which takes any lease
    // object.
    desc.among = tenantFilter(TenantTest::WholeBuilding);
    desc.filterText = shell::sharedFilter();
    desc.columns = {column(BYG::BYGNING_NR, QStringLiteral("Bygning nr."), QStringLiteral("@s11")),
                    column(BYG::BYGGNAVN, QStringLiteral("Bygningens navn"), QStringLiteral("@s50")),
                    twoLines(BYG::ADRESSE1, BYG::ADRESSE2, QStringLiteral("Adresse"), QStringLiteral("@s50"),
                             QStringLiteral("@s50")),
                    twoLines(BYG::BRUTTOAREAL, BYG::UTLEIBART_AREAL_BRUTTO,
                             QStringLiteral("Bruttoareal\nUtleibart areal brutto"), kArea8, kArea8)};
    desc.alternateRows = QColor(236, 255, 217);
    auto* list = new ui::BrowseWindow(context, std::move(desc));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Eierforhold:"), list));
    auto* ownership = new QComboBox(list);
    ownership->setToolTip(QStringLiteral("Eierforhold"));
    ownership->addItems(withAll(shell::choiceLists().ownershipKinds));
    ownership->setCurrentText(glo().Eierforhold.text());
    row->addWidget(ownership);
    row->addWidget(new QLabel(QStringLiteral("Leietaker nr:"), list));
    auto* tenant = new QLineEdit(list);
    // No member holds this field or the name label, so their object names are what findChild can
    // reach them by.
    tenant->setObjectName(QStringLiteral("leietaker"));
    tenant->setToolTip(QStringLiteral("Leietaker nr"));
    tenant->setMaxLength(15);
    tenant->setText(glo().Fra_leietaker.text());
    row->addWidget(tenant);
    auto* lookup = new QToolButton(list);
    lookup->setText(QStringLiteral("..."));
    lookup->setToolTip(QStringLiteral("Tabell over leietakere"));
    lookup->setEnabled(ui::isRegistered(ui::ProcedureId::SelectLeietakere));
    row->addWidget(lookup);
    auto* name = new QLabel(list);
    name->setObjectName(QStringLiteral("navn"));
    row->addWidget(name, 1);
    // Placed at index 0, above what the list window has already laid out. The cast is needed
    // because insertLayout belongs to the box layout and not to QLayout.
    static_cast<QVBoxLayout*>(list->layout())->insertLayout(0, row);
    QPointer<ui::BrowseWindow> self(list);
    // Shows the tenant's name and number as stored and refreshes the list. It uses the window
    // without testing it, so whoever calls it after a wait must first make sure the window still
    // exists.
    const auto reload = [self, name, tenant] {
        const auto found = self->context()
                               .data()
                               .file(Tables::Leietakere)
                               .find(L_T::LEIETAKER_KEY, {glo().Fra_leietaker.text()});
        name->setText(found ? found->text(L_T::NAVN) : QString());
        tenant->setText(glo().Fra_leietaker.text());
        self->refresh();
    };
    QObject::connect(ownership, &QComboBox::activated, list, [ownership, reload] {
        glo().Eierforhold = ownership->currentText();
        reload();
    });
    QObject::connect(tenant, &QLineEdit::returnPressed, list, [tenant, reload] {
        glo().Fra_leietaker = tenant->text();
        reload();
    });
    QObject::connect(lookup, &QToolButton::clicked, list, [self, reload] {
        // Window and reload function are passed as parameters, so that they live in the
        // coroutine's frame during the wait.
        [](QPointer<ui::BrowseWindow> self, std::function<void()> reload) -> QCoro::Task<> {
            auto keep = self->contextPointer();
            keep->record(Tables::Leietakere).clear();
            keep->record(Tables::Leietakere).set(L_T::LEIETAKER_NR, glo().Fra_leietaker.text());
            const ui::Callee tenants = ui::ProcedureId::SelectLeietakere;
            const quint8 answer = co_await ui::call(keep, tenants, ui::Select);
            // Without this return the reload below would use widgets that were deleted with the
            // window.
            if (!self)
                co_return;
            if (answer == ui::Completed)
                glo().Fra_leietaker = keep->record(Tables::Leietakere).text(L_T::LEIETAKER_NR);
            // Also after a cancelled lookup, which puts the stored number back in place of text
            // that was never confirmed with Enter.
            reload();
        }(self, reload);
    });
    // Fills in the tenant's name and applies the stored filters before the window is shown.
    reload();
    co_await list->runModal();
}

} // namespace eira::property
