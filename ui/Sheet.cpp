#include "ui/Sheet.h"

#include "data/KeptChanges.h"
#include "ui/FilterBar.h"
#include "ui/OwnerPicture.h"
#include "ui/OwnerPictures.h"
#include "ui/Picture.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace eira::ui {

TotalsPanel::TotalsPanel(const std::vector<Cell>& cells, QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    int last = 0;
    int lastRow = 0;
    for (const Cell& c : cells) {
        // A value under a column of the list stands in a strip of its own, its label just before it.
        const bool underColumn = c.underColumn >= 0;
        if (!underColumn)
            lastRow = std::max(lastRow, c.row);
        if (underColumn && !under_)
            under_ = new QWidget(this);
        QWidget* holder = underColumn ? under_ : this;
        auto* label = new QLabel(c.label, holder);
        labels_.insert(c.label, label);
        if (!underColumn) {
            grid->addWidget(label, c.row, c.column);
            last = std::max(last, c.column);
            if (c.heading)
                continue;
        }
        auto* value = new QLabel(holder);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        values_.insert(c.label, value);
        pictures_.insert(c.label, c.picture);
        if (underColumn) {
            // Right-aligned as the column's amounts are, a few points in from its edge.
            value->setContentsMargins(0, 0, 3, 0);
            underColumns_.push_back({c.label, c.underColumn, c.row});
            underLines_ = std::max(underLines_, c.row + 1);
        } else {
            value->setMinimumWidth(value->fontMetrics().averageCharWidth() * 12);
            grid->addWidget(value, c.row, c.column + 1);
        }
    }
    grid->setColumnStretch(last + 2, 1);
    if (under_) {
        under_->setMinimumHeight(QLabel(this).sizeHint().height() * underLines_);
        under_->installEventFilter(this);
        grid->addWidget(under_, lastRow + 1, 0, 1, last + 3);
    }
}

void TotalsPanel::placeUnder(QTableView* rows)
{
    if (!under_ || rows_)
        return;
    rows_ = rows;
    QHeaderView* header = rows->horizontalHeader();
    const auto arrange = [this] { arrangeUnder(); };
    connect(header, &QHeaderView::sectionResized, this, arrange);
    connect(header, &QHeaderView::sectionMoved, this, arrange);
    connect(header, &QHeaderView::geometriesChanged, this, arrange);
    connect(rows->horizontalScrollBar(), &QScrollBar::valueChanged, this, arrange);
    rows->installEventFilter(this);
    arrangeUnder();
}

bool TotalsPanel::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
        if (watched == under_ || watched == rows_)
            arrangeUnder();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TotalsPanel::arrangeUnder()
{
    if (!under_ || !rows_)
        return;
    const QHeaderView* header = rows_->horizontalHeader();
    // Where the rows' viewport begins, seen from the strip: the two need share no parent but the window.
    const int origin = under_->mapFromGlobal(rows_->viewport()->mapToGlobal(QPoint(0, 0))).x();
    const int height = under_->height() / std::max(1, underLines_);
    for (const auto& [label, column, line] : underColumns_) {
        QLabel* value = values_.value(label);
        QLabel* text = labels_.value(label);
        const int top = line * height;
        // A value stands only where its column is in view: a column scrolled aside takes its sum with it.
        const QRect inView =
            QRect(origin, top, rows_->viewport()->width(), height).intersected(under_->rect());
        QRect cell;
        if (column < header->count() && !header->isSectionHidden(column))
            cell = QRect(origin + header->sectionViewportPosition(column), top, header->sectionSize(column),
                         height)
                       .intersected(inView);
        value->setVisible(!cell.isEmpty());
        if (!cell.isEmpty())
            value->setGeometry(cell);
        const int width = text->sizeHint().width();
        const QRect before(cell.left() - width - 6, top, width, height);
        text->setVisible(!cell.isEmpty() && !text->text().isEmpty() && under_->rect().contains(before));
        text->setGeometry(before);
    }
}

void TotalsPanel::show(const QString& label, const QString& text)
{
    Q_ASSERT(values_.contains(label));
    if (QLabel* value = values_.value(label))
        value->setText(text);
}

void TotalsPanel::showValue(const QString& label, const QVariant& value)
{
    Q_ASSERT(!pictures_.value(label).isEmpty());
    show(label, Picture(pictures_.value(label)).format(value).trimmed());
}

void TotalsPanel::relabel(const QString& label, const QString& text)
{
    if (QLabel* l = labels_.value(label))
        l->setText(text);
    arrangeUnder();
}

void TotalsPanel::showUnknown()
{
    for (QLabel* value : std::as_const(values_))
        value->setText(QStringLiteral("?"));
}

QString TotalsPanel::shown(const QString& label) const
{
    const QLabel* value = values_.value(label);
    return value ? value->text() : QString();
}

SheetPage::SheetPage(Sheet* sheet, const QString& caption)
    : QWidget(sheet), sheet_(sheet), caption_(caption), layout_(new QVBoxLayout(this)),
      middle_(new QHBoxLayout)
{
    layout_->addLayout(middle_);
}

void SheetPage::place(BrowseWindow* list)
{
    list_ = list;
    placeWidget(list);
}

void SheetPage::placeWidget(QWidget* widget)
{
    middle_->insertWidget(0, widget, 1);
}

void SheetPage::setCaptionRow(QWidget* row, QHBoxLayout* line)
{
    captionLine_ = line;
    addAbove(row);
}

namespace {

// The controls within a widget that take the focus by tab, in the order the focus goes.
QList<QWidget*> tabStops(QWidget* within)
{
    QList<QWidget*> stops;
    for (QWidget* w = within->nextInFocusChain(); w != within; w = w->nextInFocusChain())
        if (within->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
            stops << w;
    return stops;
}

} // namespace

void SheetPage::addAbove(QWidget* widget)
{
    layout_->insertWidget(above_++, widget);
    aboveWidgets_.push_back(widget);
}

void SheetPage::orderFocus()
{
    // What stands above the list comes before it when the focus moves on, as the page reads, though the list
    // was made first.
    QList<QWidget*> aboveStops;
    for (QWidget* above : aboveWidgets_)
        aboveStops += tabStops(above);
    if (aboveStops.isEmpty())
        return;
    QWidget* before = aboveStops.back();
    for (QWidget* stop : tabStops(list_)) {
        QWidget::setTabOrder(before, stop);
        before = stop;
    }
}

void SheetPage::addBelow(QWidget* widget)
{
    layout_->addWidget(widget);
}

void SheetPage::addBeside(QWidget* widget)
{
    if (!beside_) {
        beside_ = new QVBoxLayout;
        beside_->addStretch(1);
        middle_->addLayout(beside_);
    }
    beside_->insertWidget(beside_->count() - 1, widget);
}

OwnerPicture* SheetPage::addPictures(PictureFields fields, QSize size, data::FieldRef key,
                                     Binding<bool> shown, const QString& tip)
{
    return addPictures(std::move(fields), size, key, {QStringLiteral("Vis bilder"), 0, std::move(shown)},
                       tip);
}

OwnerPicture* SheetPage::addPictures(PictureFields fields, QSize size, data::FieldRef key,
                                     const SharedValue<bool>& declared, const QString& tip)
{
    OwnerPicture* picture = addPicture(std::move(fields), size, key, declared.value);
    addBeside(picture->caption());
    addFilterBarBeside()->addCheck(declared, {.tip = tip});
    return picture;
}

OwnerPicture* SheetPage::addPicture(PictureFields fields, QSize size, data::FieldRef key, Binding<bool> shown)
{
    return addPicture(
        std::move(fields), size, [key](const data::Record& r) { return r.value(key); }, std::move(shown));
}

OwnerPicture* SheetPage::addPicture(PictureFields fields, QSize size,
                                    std::function<QVariant(const data::Record&)> owner, Binding<bool> shown)
{
    auto* picture = new OwnerPicture(sheet_->window_->context().data(), std::move(fields), size, this);
    addBeside(picture);
    connect(list_, &BrowseWindow::rowChanged, picture, [this, picture, owner = std::move(owner), shown] {
        const data::Record* row = list_->currentRecord();
        picture->show(row ? owner(*row) : QVariant(), shown.load());
    });
    return picture;
}

FilterBar* SheetPage::watchedBar()
{
    auto* bar = new FilterBar(sheet_->window_->contextPointer(), this);
    sheet_->watch(bar);
    return bar;
}

FilterBar* SheetPage::addFilterBarBeside()
{
    FilterBar* bar = watchedBar();
    addBeside(bar);
    return bar;
}

FilterBar* SheetPage::addFilterBarByCaption()
{
    Q_ASSERT(captionLine_);
    FilterBar* bar = watchedBar();
    captionLine_->addWidget(bar);
    return bar;
}

void SheetPage::titleWhileRows(const QString& title)
{
    connect(list_, &BrowseWindow::rowChanged, this, [this, title] {
        sheet_->setTabText(sheet_->indexOf(this), list_->hasRows() ? title : caption_);
    });
}

QLabel* SheetPage::addBesideNote(const QString& text, int width)
{
    auto* note = new QLabel(text, this);
    note->setWordWrap(true);
    note->setMaximumWidth(width);
    addBeside(note);
    return note;
}

FilterBar* SheetPage::addFilterBar(bool above)
{
    FilterBar* bar = watchedBar();
    if (above)
        addAbove(bar);
    else
        addBelow(bar);
    return bar;
}

void SheetPage::addFilters(const std::vector<FilterField>& fields)
{
    if (fields.empty())
        return;
    FilterBar* bar = addFilterBar();
    for (const FilterField& field : fields)
        field.add(*bar, *list_);
}

TotalsPanel* SheetPage::addTotals(const std::vector<TotalsPanel::Cell>& cells,
                                  std::function<void(TotalsPanel&)> feed, bool always)
{
    auto* panel = new TotalsPanel(cells, this);
    addBelow(panel);
    panel->placeUnder(list_->table());
    sheet_->root()->panels_.push_back(panel);
    // A page of a sheet within a tab is seen only while that tab is shown too.
    const auto shownWhole = [this] {
        const QWidget* page = this;
        for (const Sheet* s = sheet_; s; s = s->outer_) {
            if (s->currentWidget() != page)
                return false;
            page = s->parentWidget();
        }
        return true;
    };
    const auto sumUp = [this, panel, feed = std::move(feed), always, shownWhole] {
        if (!always && !shownWhole())
            return;
        // The list's rows were refused and told: its sums are unknown, not read again in the same step.
        if (list_->readRefused())
            panel->showUnknown();
        else
            feed(*panel);
    };
    connect(list_, &BrowseWindow::refreshed, panel, sumUp);
    for (Sheet* s = sheet_; s; s = s->outer_)
        connect(s, &QTabWidget::currentChanged, panel, sumUp);
    return panel;
}

BrowseWindow* SheetPage::addFollowing(const QString& name, BrowseSpec desc,
                                      std::function<QVariantList(const data::Record&)> range)
{
    BrowseWindow* list = sheet_->makeList(this, name, std::move(desc), sheet_->childMode_);
    addBelow(list);
    list->follow(list_, std::move(range));
    return list;
}

BrowseSpec tabList(data::TableRef table, data::KeyRef key, Callee form)
{
    BrowseSpec s;
    s.table = table;
    s.orders = {{QString(), key}};
    s.filterEntry = false;
    s.form = std::move(form);
    return s;
}

Sheet::Sheet(ProcedureWindow* window, quint8 request)
    : QTabWidget(window), window_(window), childMode_(request == View ? View : NoRequest),
      masterMode_(request == Select ? quint8(Select) : childMode_)
{
    connect(window, &ProcedureWindow::activated, this, &Sheet::comeBack);
    connect(this, &QTabWidget::currentChanged, this, &Sheet::comeBack);
}

Sheet::Sheet(Sheet* outer, QWidget* parent)
    : QTabWidget(parent), window_(outer->window_), outer_(outer), childMode_(outer->childMode_),
      masterMode_(outer->childMode_)
{
    connect(this, &QTabWidget::currentChanged, this, &Sheet::comeBack);
}

BrowseWindow* Sheet::makeList(QWidget* on, const QString& name, BrowseSpec desc, quint8 mode)
{
    // The sheet reads its lists once it is set up, and the followers as their master has been read.
    desc.loadOnOpen = false;
    if (desc.procedure.isNull())
        desc.procedure = window_->procedureId();
    auto* list = new BrowseWindow(window_->contextPointer(), std::move(desc), on, mode);
    // The sheet asks its lists itself when the user comes back, masters first (comeBack()).
    list->leaveComingBackToOwner([this] { comeBack(); });
    list->closeButton()->hide();
    root()->lists_.insert(name, list);
    root()->inOrder_.push_back(list);
    return list;
}

SheetPage* Sheet::setMaster(const QString& caption, BrowseSpec desc)
{
    auto* page = new SheetPage(this, caption);
    // A sheet's filters read every list of the sheet again, not only the list that declares them.
    const std::vector<FilterField> filters = std::exchange(desc.filters, {});
    master_ = makeList(page, caption, std::move(desc), masterMode_);
    page->place(master_);
    QTabWidget::addTab(page, caption);
    // The highlighted row moved in the master: its tabs read their rows for it, and what any station stored
    // meanwhile in the master's rows shows as well, once the move is done.
    connect(master_, &BrowseWindow::rowChanged, this, &Sheet::comeBackSoon);
    connect(master_, &BrowseWindow::rowChanged, this, [this] {
        const data::Record* row = master_->currentRecord();
        const QString text = row && caption_ ? caption_(*row) : QString();
        for (QLabel* l : captions_)
            l->setText(text);
    });
    page->addFilters(filters);
    return page;
}

SheetPage* Sheet::setMaster(const QString& caption, BrowseSpec desc,
                            std::function<QVariantList(const data::Record&)> range)
{
    Q_ASSERT(outer_ && outer_->master_);
    SheetPage* page = setMaster(caption, std::move(desc));
    master_->follow(outer_->master_, std::move(range));
    return page;
}

void Sheet::setMasterCaption(const QString& label, std::function<QString(const data::Record&)> caption)
{
    captionLabel_ = label;
    caption_ = std::move(caption);
}

void Sheet::addCaptionRow(SheetPage* page, const TabOptions& options)
{
    if (!caption_ || !options.caption)
        return;
    auto* row = new QWidget(page);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    if (!captionLabel_.isEmpty())
        line->addWidget(new QLabel(captionLabel_, row));
    auto* label = new QLabel(row);
    line->addWidget(label, 1);
    captions_.push_back(label);
    page->setCaptionRow(row, line);
}

Sheet* Sheet::addSheet(const QString& caption, TabOptions options)
{
    auto* page = new SheetPage(this, caption);
    addCaptionRow(page, options);
    auto* inner = new Sheet(this, page);
    page->placeWidget(inner);
    QTabWidget::addTab(page, caption);
    return inner;
}

SheetPage* Sheet::addTab(const QString& caption, BrowseSpec desc,
                         std::function<QVariantList(const data::Record&)> range, TabOptions options)
{
    auto* page = new SheetPage(this, caption);
    addCaptionRow(page, options);
    const std::vector<FilterField> filters = std::exchange(desc.filters, {});
    BrowseWindow* list = makeList(page, caption, std::move(desc), childMode_);
    page->place(list);
    if (options.readWhenShown)
        list->followOnlyWhileShown([this, page] { return isShown(page); });
    list->follow(options.follows ? options.follows : master_, std::move(range));
    QTabWidget::addTab(page, caption);
    page->addFilters(filters);
    return page;
}

QString Sheet::shown(const QString& label) const
{
    for (const TotalsPanel* panel : panels_)
        if (panel->has(label))
            return panel->shown(label);
    return {};
}

void Sheet::watch(FilterBar* bar)
{
    Sheet* root = this->root();
    root->bars_.push_back(bar);
    connect(bar, &FilterBar::changed, root, &Sheet::reload);
}

void Sheet::orderFocus()
{
    for (int i = 0; i < count(); ++i)
        if (auto* page = qobject_cast<SheetPage*>(widget(i))) {
            if (page->list_)
                page->orderFocus();
            for (Sheet* inner : page->findChildren<Sheet*>(Qt::FindDirectChildrenOnly))
                inner->orderFocus();
        }
}

void Sheet::reload()
{
    if (outer_) {
        outer_->reload();
        return;
    }
    if (reloading_)
        return;
    reloading_ = true;
    if (!focusOrdered_) {
        focusOrdered_ = true;
        orderFocus();
    }
    if (beforeReload_)
        beforeReload_();
    for (FilterBar* bar : bars_)
        bar->showValues();
    // The master stays at the row it stood on while that row still passes the filters.
    const data::Record* current = master_->currentRecord();
    const std::optional<data::Record> at = current ? std::optional<data::Record>(*current) : std::nullopt;
    if (!at) {
        master_->refresh();
        reloading_ = false;
        return;
    }
    {
        // The first row of the reading is no row the user stood on: the tabs and totals follow the master
        // once, where it ends.
        const QSignalBlocker quiet(master_);
        master_->refresh();
        const data::Record* first = master_->currentRecord();
        if (first && first->position != at->position) {
            master_->model().reloadAt(*at);
            int row = master_->model().rowOf(at->position);
            if (row < 0) {
                master_->model().reload();
                row = 0;
            }
            // Laid out for the rows read before the row is made current, which heads the view: a scroll
            // range still measured for the rows held before would read a page on for nothing.
            master_->table()->keepInView(row, 0);
            master_->setCurrentRow(row);
            master_->table()->fillView();
        }
    }
    emit master_->refreshed();
    emit master_->rowChanged();
    reloading_ = false;
}

void Sheet::comeBackSoon()
{
    // A move of the outer master moves the inner masters too: the whole sheet looks once, after all of them.
    Sheet* whole = root();
    if (whole->comingBackSoon_)
        return;
    whole->comingBackSoon_ = true;
    QTimer::singleShot(0, whole, [whole] {
        whole->comingBackSoon_ = false;
        whole->comeBack();
    });
}

void Sheet::comeBack()
{
    if (outer_) {
        root()->comeBack();
        return;
    }
    // A sheet not read yet (still being built) has nothing to come back to.
    if (reloading_ || !master_ || !focusOrdered_)
        return;
    if (std::any_of(bars_.begin(), bars_.end(),
                    [](const FilterBar* bar) { return bar->changedElsewhere(); })) {
        reload();
        return;
    }
    // A tab turned to reads the rows its list left for when it would be shown, masters first.
    for (BrowseWindow* list : inOrder_)
        list->readWhenShown();
    const data::OneLook together(window_->context().data());
    if (std::none_of(inOrder_.begin(), inOrder_.end(),
                     [](BrowseWindow* list) { return list->model().changedSinceRead(); }))
        return;
    const QScopedValueRollback busy(reloading_, true);
    if (beforeReload_)
        beforeReload_();
    for (BrowseWindow* list : inOrder_)
        list->readAgainIfChanged();
}

} // namespace eira::ui
