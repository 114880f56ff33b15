#include "ui/BrowseWindow.h"

#include "ui/Choose.h"

#include "data/DataLayer.h"
#include "data/FieldPicture.h"
#include "data/KeptChanges.h"
#include "data/RowSet.h"
#include "data/RowVersion.h"
#include "data/catalogue/Catalogue.h"
#include "platform/Desktop.h"
#include "ui/ChoiceDelegate.h"
#include "ui/ColumnLinesDelegate.h"
#include "ui/Entries.h"
#include "ui/FilterBar.h"
#include "ui/FormEnvironment.h"
#include "ui/GroupedHeader.h"
#include "ui/HeadingSort.h"
#include "ui/Icons.h"
#include "ui/ListHeader.h"
#include "ui/OwnerPictures.h"
#include "ui/PictureDelegate.h"
#include "ui/RowLook.h"
#include "ui/ShownCellDelegate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <memory>
#include <optional>

namespace eira::ui {

BrowseTable::BrowseTable(QWidget* parent) : QTableView(parent)
{
    setTabKeyNavigation(false);
    // The user scrolling to the top reads the page before the first row held.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
        if (verticalScrollBar()->sliderPosition() == 0)
            QMetaObject::invokeMethod(
                this, [this] { loadAbove(); }, Qt::QueuedConnection);
    });
}

void BrowseTable::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    // Rows read in as the user scrolls let rows far from view go, once the view has settled.
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] {
        if (releasePending_)
            return;
        releasePending_ = true;
        QMetaObject::invokeMethod(this, &BrowseTable::releaseFarRows, Qt::QueuedConnection);
    });
}

KeyListModel* BrowseTable::list() const
{
    return qobject_cast<KeyListModel*>(model());
}

void BrowseTable::keyboardSearch(const QString& search)
{
    if (search.isEmpty())
        return;
    if (!sinceLast_.isValid() || sinceLast_.elapsed() > QApplication::keyboardInputInterval())
        typed_.clear();
    sinceLast_.start();
    typed_ += search;
    emit locate(typed_);
}

void BrowseTable::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const int column = currentIndex().column();
    const QString refused = editor ? editor->property(kRefusedEdit).toString() : QString();
    if (editor && editor->property(kRefusedEdit).isValid() &&
        hint != QAbstractItemDelegate::RevertModelCache) {
        // The text was not taken: the editor opens again on it, and the row neither moves on nor is stored.
        const QPoint cell = editor->property(kRefusedCell).toPoint();
        editor->setProperty(kRefusedEdit, QVariant());
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        const QPersistentModelIndex at(model()->index(cell.y(), cell.x()));
        QMetaObject::invokeMethod(
            this, [this, at, refused] { editAgain(at, refused); }, Qt::QueuedConnection);
        return;
    }
    QTableView::closeEditor(editor, hint);
    emit editorClosed(column, hint);
}

void BrowseTable::editAgain(const QPersistentModelIndex& at, const QString& refused)
{
    if (!at.isValid() || !(at.flags() & Qt::ItemIsEditable))
        return;
    setCurrentIndex(at);
    edit(at);
    if (auto* entry = qobject_cast<QLineEdit*>(indexWidget(at))) {
        entry->setText(refused);
        // Told already: taking the row over as it stands refuses it without telling again.
        entry->setProperty(kRefusedEdit, refused);
        entry->setProperty(kRefusedCell, QPoint(at.column(), at.row()));
    }
}

bool BrowseTable::takeOpenEditor()
{
    auto* entry = qobject_cast<QLineEdit*>(indexWidget(currentIndex()));
    if (!entry)
        return true;
    if (entry->property(kRefusedEdit).isValid() && entry->property(kRefusedEdit).toString() == entry->text())
        return false;
    // Only what the user typed: the editor's own showing of the row's value is no value of his.
    if (!entry->isModified())
        return true;
    commitData(entry);
    return !entry->property(kRefusedEdit).isValid();
}

int BrowseTable::rowsPerPage() const
{
    const int height = verticalHeader()->defaultSectionSize();
    return std::max(1, height > 0 ? viewport()->height() / height : 1);
}

void BrowseTable::layOut()
{
    // The scroll range follows rows read in only at the next layout; the place kept needs it now.
    executeDelayedItemsLayout();
    updateGeometries();
}

int BrowseTable::loadAbove()
{
    KeyListModel* m = list();
    if (!m || m->atStart())
        return 0;
    QScrollBar* bar = verticalScrollBar();
    const int top = bar->value();
    const int read = m->fetchPrevious();
    if (read > 0) {
        layOut();
        bar->setValue(top + read);
    }
    return read;
}

void BrowseTable::fillView()
{
    KeyListModel* m = list();
    const QModelIndex current = currentIndex();
    if (!m || !current.isValid())
        return;
    // The row heads the view, as a located one does; the rows read above it are a scroll away.
    layOut();
    scrollTo(current, PositionAtTop);
    if (m->rowCount() - current.row() >= rowsPerPage())
        return;
    if (loadAbove() > 0) {
        layOut();
        scrollToBottom();
    }
}

int BrowseTable::rowsAboveCurrent() const
{
    const int top = rowAt(0);
    const QModelIndex current = currentIndex();
    return top >= 0 && current.isValid() ? std::clamp(current.row() - top, 0, rowsPerPage() - 1) : 0;
}

void BrowseTable::keepInView(int row, int rowsAbove)
{
    layOut();
    verticalScrollBar()->setValue(std::max(0, row - rowsAbove));
}

void BrowseTable::releaseFarRows()
{
    releasePending_ = false;
    KeyListModel* m = list();
    if (!m)
        return;
    QScrollBar* bar = verticalScrollBar();
    const int top = bar->value();
    const int gone = m->release(top, top + rowsPerPage());
    if (gone > 0) {
        layOut();
        bar->setValue(top - gone);
    }
}

QModelIndex BrowseTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    KeyListModel* m = list();
    if (!m || m->editRow() >= 0)
        return QTableView::moveCursor(action, modifiers);
    const QModelIndex current = currentIndex();
    const int column = current.isValid() ? current.column() : 0;
    int row = current.isValid() ? current.row() : 0;
    switch (action) {
    case MoveHome:
        // The ends of the order, not of the rows held; with or without Ctrl, as in any list.
        if (!m->atStart())
            m->reload();
        return m->index(0, column);
    case MoveEnd:
        if (!m->atEnd())
            m->reloadAtEnd();
        return m->index(m->rowCount() - 1, column);
    case MoveUp:
    case MovePageUp: {
        const int step = action == MoveUp ? 1 : rowsPerPage();
        while (row - step < 0) {
            const int read = loadAbove();
            if (read == 0)
                break;
            row += read;
        }
        return m->index(std::max(0, row - step), column);
    }
    case MoveDown:
    case MovePageDown: {
        const int step = action == MoveDown ? 1 : rowsPerPage();
        while (row + step >= m->rowCount() && m->canFetchMore({}))
            m->fetchMore({});
        return m->index(std::min(m->rowCount() - 1, row + step), column);
    }
    default:
        return QTableView::moveCursor(action, modifiers);
    }
}

bool BrowseTable::viewportEvent(QEvent* event)
{
    // A cell's whole text as its tip, only where the column cuts it.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString tip = index.data(Qt::ToolTipRole).toString();
        const QRect cell = visualRect(index);
        bool cut = false;
        for (const QString& line : tip.split(QLatin1Char('\n')))
            cut = cut || fontMetrics().horizontalAdvance(line) + 12 > cell.width();
        if (index.isValid() && cut)
            QToolTip::showText(help->globalPos(), tip, viewport(), cell);
        else
            QToolTip::hideText();
        return true;
    }
    return QTableView::viewportEvent(event);
}

void BrowseTable::wheelEvent(QWheelEvent* event)
{
    // A turn of the wheel scrolls at most a page: with less than that above, the page before comes in first.
    if (event->angleDelta().y() > 0 && verticalScrollBar()->value() < rowsPerPage())
        loadAbove();
    QTableView::wheelEvent(event);
}

namespace {

// The stored record a form works on, read whole by its key; a refused read or a missing record is told, and
// gives none.
std::optional<data::Record> storedRecord(data::DataLayer& layer, data::TableRef table, data::KeyRef key,
                                         const QVariantList& values)
{
    data::FileManager& file = layer.file(table);
    const data::SetRead<std::optional<data::Record>> found = file.lookUp(key, values);
    if (!found)
        return std::nullopt; // refused and told
    // The row named it when it was read: gone since. Found by its key alone, it cannot be told whether a
    // window of this program or another station deleted it, so the text names neither.
    if (!*found)
        layer.errors().report(
            data::FileProblem{.kind = data::FileError::DeletedSinceRead, .writtenHere = true},
            file.described());
    return *found;
}

// The window a list stands in (itself when it is one): the outermost window of the kit around it.
ProcedureWindow* outermostWindow(QWidget* list)
{
    ProcedureWindow* window = nullptr;
    for (QWidget* w = list; w; w = w->parentWidget())
        if (auto* p = qobject_cast<ProcedureWindow*>(w))
            window = p;
    return window;
}

} // namespace

BrowseWindow::BrowseWindow(std::shared_ptr<Context> context, BrowseSpec desc)
    : BrowseWindow(context, std::move(desc), nullptr, context->request(), false)
{}

BrowseWindow::BrowseWindow(std::shared_ptr<Context> context, BrowseSpec desc, QWidget* parent, quint8 mode)
    : BrowseWindow(std::move(context), std::move(desc), parent, mode, true)
{}

BrowseWindow::BrowseWindow(std::shared_ptr<Context> context, BrowseSpec desc, QWidget* parent, quint8 mode,
                           bool child)
    : ProcedureWindow(std::move(context), desc.procedure, parent), desc_(std::move(desc)), mode_(mode),
      child_(child)
{
    setWindowTitle(desc_.title);
    if (!desc_.icon.isEmpty())
        setWindowIcon(Icons::get(desc_.icon));
    data::FileManager& file = this->context().data().file(desc_.table);
    const data::Catalogue& catalogue = this->context().data().catalogue();
    // A column that names no picture shows its field (the list's or a joined record's) as the catalogue has
    // it.
    for (Column& c : desc_.columns) {
        const data::TableDef& table = catalogue.table(c.field.table);
        if (c.picture.isEmpty())
            c.picture = data::fieldPictureText(table, c.field.field);
        // A cell typed in place is an entry of its field as a form's is: typed in its picture (a date as it
        // is shown), no longer than the field holds, within the field's range, and a key it cannot hold is
        // refused with a note; so what the row stores is what the cell showed.
        if (c.editable && !c.compute && c.choices.empty()) {
            c.editPicture = EntryValidator::typedPicture(table, c.field.field,
                                                         c.editPicture.isEmpty() ? c.picture : c.editPicture);
            if (!c.editRange)
                c.editRange = EntryValidator::rangeOf(table.fields[size_t(c.field.field)]);
        }
        if (c.hasLower() && c.lowerPicture.isEmpty())
            c.lowerPicture =
                c.lower.table >= 0 ? data::fieldPictureText(file.table(), c.lower.field) : c.picture;
        for (ColumnLine& line : c.further)
            if (line.picture.isEmpty())
                line.picture = line.field.table >= 0 ? data::fieldPictureText(file.table(), line.field.field)
                                                     : c.picture;
    }
    model_ = new KeyListModel(file, desc_.columns, this);
    model_->setIcons(Icons::list(desc_.icons));
    model_->setKey(desc_.orders.front().key);
    for (const RowJoin& j : desc_.joins)
        j.attach(this->context().data(), [this] { return rowsRead(); });
    if (!desc_.joins.empty()) {
        model_->setBeforeRead([this] {
            for (const RowJoin& j : desc_.joins)
                j.forget();
        });
        model_->setAfterRelease([this] {
            std::vector<const data::Record*> held;
            for (int row = 0; row < model_->rowCount(); ++row)
                held.push_back(&model_->recordAt(row));
            for (const RowJoin& j : desc_.joins)
                j.keepOnlyFor(held);
        });
    }
    // What the rows are read from: the list's table and the tables its joins read.
    std::vector<data::TableRef> readFrom{desc_.table};
    for (const RowJoin& j : desc_.joins)
        readFrom.push_back(j.table());
    model_->setChangeCount(
        [readFrom, layer = &this->context().data()] { return data::storedStamp(*layer, readFrom); },
        [readFrom, layer = &this->context().data()] {
            return data::storedStampBeforeRead(*layer, readFrom);
        });
    // A list reads again what another window stored when the user comes back to its window (a sheet asks its
    // own lists instead, in their order).
    if (ProcedureWindow* window = outermostWindow(this))
        comingBack_ = connect(window, &ProcedureWindow::activated, this, &BrowseWindow::readAgainIfChanged);

    auto* layout = new QVBoxLayout(this);
    layout_ = layout;
    if (desc_.filterEntry) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(QStringLiteral("Filter:"), this);
        filter_ = new QLineEdit(this);
        filter_->setMaxLength(desc_.filterWidth);
        filter_->setToolTip(desc_.filterTip);
        tellRefusedKeys(filter_);
        keepWideEnough(filter_);
        label->setBuddy(filter_);
        row->addWidget(label);
        row->addWidget(filter_, 1);
        // The text the list filters by: where the description keeps it, else the list's own.
        Binding<QString> filterValue = desc_.filterText;
        if (!filterValue) {
            auto own = std::make_shared<QString>();
            filterValue = {[own] { return *own; }, [own](const QString& text) { *own = text; }};
        }
        if (!desc_.filterClearTip.isEmpty()) {
            auto* clear = new QToolButton(this);
            clear->setObjectName(QStringLiteral("slettFilter"));
            clear->setIcon(Icons::get(u"RedCross"));
            clear->setToolTip(desc_.filterClearTip);
            row->addWidget(clear);
            connect(clear, &QToolButton::clicked, this, [this, filterValue] {
                filter_->clear();
                filterValue.store(QString());
                refresh();
                filter_->setFocus();
            });
        }
        layout->addLayout(row);
        filter_->setText(filterValue.load());
        if (desc_.filterLive) {
            connect(filter_, &QLineEdit::textChanged, this, [this, filterValue] {
                filterValue.store(filter_->text());
                refresh();
            });
        } else {
            takeWhenLeft(filter_, filterValue, [this] { refresh(); });
        }
    }
    if (desc_.orders.size() > 1 && !desc_.orderRule) {
        tabs_ = new QTabBar(this);
        for (const SortOrder& o : desc_.orders)
            tabs_->addTab(o.tab);
        layout->addWidget(tabs_);
        connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
            model_->setKey(desc_.orders[size_t(index)].key);
            refresh();
            emit tabChanged(index);
        });
    }
    table_ = new BrowseTable(this);
    if (std::any_of(desc_.columns.begin(), desc_.columns.end(),
                    [](const Column& c) { return !c.group.isEmpty(); }))
        table_->setHorizontalHeader(new GroupedHeader(table_));
    else
        table_->setHorizontalHeader(new ListHeader(table_));
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    if (desc_.alternateRows.isValid()) {
        QPalette palette = table_->palette();
        palette.setColor(QPalette::AlternateBase, desc_.alternateRows);
        table_->setPalette(palette);
        table_->setAlternatingRowColors(true);
    }
    int lines = 1;
    for (const Column& c : desc_.columns)
        lines = std::max(lines, c.lineCount());
    const QFontMetrics metrics = table_->fontMetrics();
    table_->verticalHeader()->setDefaultSectionSize(lines * metrics.height() + 6);
    // Columns as wide as their pictures (a long path is cut and shown whole in its tip), and the
    // window as wide as its columns.
    int columnsWidth = 0;
    for (size_t c = 0; c < desc_.columns.size(); ++c) {
        const Column& column = desc_.columns[c];
        const Picture picture(column.picture);
        int chars = picture.width();
        if (column.hasLower())
            chars = std::max(chars, Picture(column.lowerPicture).width());
        for (const ColumnLine& line : column.further)
            chars = std::max(chars, Picture(line.picture).width());
        // Dates and numbers in digits, the widest of their characters; an icon beside the value takes room
        // of its own.
        const int each =
            picture.kind() == Picture::Kind::Text && !column.digits
                ? metrics.averageCharWidth()
                : std::max(metrics.averageCharWidth(), metrics.horizontalAdvance(QLatin1Char('0')));
        int width = std::clamp(chars, 4, 36) * each + 16;
        const bool lineIcons =
            bool(column.lowerIcon) || std::any_of(column.further.begin(), column.further.end(),
                                                  [](const ColumnLine& line) { return bool(line.icon); });
        if (column.icon || lineIcons)
            width += table_->iconSize().isValid() ? table_->iconSize().width() + 8
                                                  : style()->pixelMetric(QStyle::PM_SmallIconSize) + 8;
        for (const QString& line : column.header.split(QLatin1Char('\n')))
            width = std::max(width, metrics.horizontalAdvance(line) + 24);
        columnsWidth += width;
        if (column.shownChars > 0)
            width = column.shownChars * metrics.averageCharWidth() + 16;
        table_->setColumnWidth(int(c), width);
        if (!column.editPicture.isEmpty())
            table_->setItemDelegateForColumn(
                int(c), new PictureDelegate(Picture(column.editPicture), column.editRange, table_));
        else if (!column.choices.empty())
            table_->setItemDelegateForColumn(int(c), new ChoiceDelegate(column.choices, table_));
        else if (column.tabStop)
            table_->setItemDelegateForColumn(int(c), new ShownCellDelegate(table_));
        else if (column.hasLower())
            table_->setItemDelegateForColumn(int(c), new ColumnLinesDelegate(table_));
    }
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_, 1);
    if (!desc_.totals.empty()) {
        auto* row = new QHBoxLayout;
        for (size_t i = 0; i < desc_.totals.size(); ++i) {
            totalLabels_.push_back(new QLabel(this));
            row->addWidget(totalLabels_.back());
        }
        row->addStretch(1);
        totalValues_.assign(desc_.totals.size(), 0.0);
        layout->addLayout(row);
    }
    if (desc_.rowColour)
        model_->setStyle([colour = desc_.rowColour, style = desc_.style](const data::Record& r, int column,
                                                                         int role) -> QVariant {
            if (role == Qt::BackgroundRole)
                return rowBackground(colour(r));
            return style ? style(r, column, role) : QVariant();
        });
    else
        model_->setStyle(desc_.style);
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!refreshing_)
            emit rowChanged();
    });
    connect(table_, &BrowseTable::locate, this, &BrowseWindow::locate);
    connect(table_, &QAbstractItemView::doubleClicked, this, [this] {
        if (desc_.selectAction)
            desc_.selectAction(*this);
        else if (mode_ == Select)
            selectRecord();
        else if (model_->editRow() < 0)
            changeRecord();
    });
    connect(
        table_, &BrowseTable::editorClosed, this,
        [this](int column, QAbstractItemDelegate::EndEditHint hint) { inPlace_.editorClosed(column, hint); });

    auto* buttons = new QHBoxLayout;
    auto button = [&](const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setToolTip(tip);
        buttons->addWidget(b);
        return b;
    };
    if (mode_ == Select || desc_.selectAlways) {
        select_ = button(desc_.selectText, desc_.selectTip);
        select_->setDefault(mode_ == Select);
        connect(select_, &QPushButton::clicked, this, [this] {
            if (desc_.selectAction)
                desc_.selectAction(*this);
            else
                selectRecord();
        });
    }
    if (!desc_.form.isNull() || desc_.inPlace) {
        // Made in the order they stand, which is the order Tab reaches them in.
        if (desc_.changeBeforeInsert)
            change_ = button(desc_.changeText, desc_.changeTip);
        insert_ = button(desc_.insertText, desc_.insertTip);
        if (!desc_.changeBeforeInsert)
            change_ = button(desc_.changeText, desc_.changeTip);
        delete_ = button(desc_.deleteText, desc_.deleteTip);
        // A form another library has not registered yet leaves the list for looking only.
        insertAllowed_ = changeAllowed_ = deleteAllowed_ = desc_.inPlace || desc_.form.available();
        if (desc_.inPlace && !desc_.rightsName.isEmpty() && desc_.editRights == 0) {
            const int klasse = formEnvironment().rights(desc_.rightsName);
            insertAllowed_ = changeAllowed_ = klasse >= 2;
            deleteAllowed_ = klasse >= 3;
        }
        updateButtons();
        connect(insert_, &QPushButton::clicked, this, [this] {
            if (desc_.insertAction)
                desc_.insertAction(*this);
            else
                insertRecord();
        });
        connect(change_, &QPushButton::clicked, this, [this] { changeRecord(); });
        connect(delete_, &QPushButton::clicked, this, [this] { deleteRecord(); });
        if (desc_.updatesHiddenInView && mode_ == View)
            for (QPushButton* b : {insert_, change_, delete_})
                b->hide();
    }
    buttons->addStretch(1);
    close_ = button(desc_.closeText, desc_.closeTip);
    if (desc_.closeClosesWindow)
        // The window around the list, which in the workspace is no top-level window of its own.
        connect(close_, &QPushButton::clicked, this, [this] {
            for (QWidget* w = parentWidget(); w; w = w->parentWidget())
                if (auto* around = qobject_cast<ProcedureWindow*>(w)) {
                    around->close();
                    return;
                }
            close();
        });
    else
        connect(close_, &QPushButton::clicked, this, &QWidget::close);
    if (!desc_.closeButton)
        close_->hide();
    layout->addLayout(buttons);
    buttons_ = buttons;
    connect(model_, &QAbstractItemModel::modelReset, this, &BrowseWindow::rowsReplaced);

    buildFromDescription();
    if (desc_.loadOnOpen)
        refresh();
    const int frame = 2 * table_->frameWidth() + table_->verticalScrollBar()->sizeHint().width() + 24;
    wantedWidth_ = columnsWidth + frame;
    resize(std::max({360, wantedWidth_, buttons->minimumSize().width() + 24}), 420);
}

void BrowseWindow::buildFromDescription()
{
    if (!desc_.filters.empty()) {
        filterBar_ = new FilterBar(contextPointer(), this);
        addAbove(filterBar_);
        connect(filterBar_, &FilterBar::changed, this, [this] {
            if (desc_.filterAccepted)
                desc_.filterAccepted(*this);
            refresh();
        });
        for (const FilterField& field : desc_.filters)
            field.add(*filterBar_, *this);
    }
    if (desc_.headingSort)
        sortByHeadings(this, *desc_.headingSort);
    if (desc_.above)
        addAbove(holder(desc_.above(*this), this));
    if (desc_.below)
        addBelow(holder(desc_.below(*this), this), desc_.belowStretch);
    if (desc_.fileDrop) {
        const ListFileDrop& wanted = *desc_.fileDrop;
        auto* drop = wanted.take == FileDrop::Take::EachAddress ? new FileDrop(table_, wanted.take)
                                                                : new FileDrop(table_, wanted.storedIn);
        if (wanted.taking)
            drop->setTaking([this] { return desc_.fileDrop->taking(*this); });
        if (wanted.dropped)
            connect(drop, &FileDrop::dropped, this,
                    [this](const QStringList& files) { desc_.fileDrop->dropped(*this, files); });
        if (wanted.addressesDropped)
            connect(drop, &FileDrop::addressesDropped, this,
                    [this](const QList<QUrl>& urls) { desc_.fileDrop->addressesDropped(*this, urls); });
    }
    if (desc_.wideAsColumns) {
        int columns = 0;
        for (int c = 0; c < model_->columnCount(); ++c)
            columns += table_->columnWidth(c);
        table_->setMinimumWidth(columns + 2 * table_->frameWidth() +
                                table_->verticalScrollBar()->sizeHint().width());
    }
    if (desc_.insertWhen || desc_.changeWhen || desc_.deleteWhen) {
        connect(this, &BrowseWindow::refreshed, this, &BrowseWindow::updateButtons);
        connect(this, &BrowseWindow::rowChanged, this, &BrowseWindow::updateButtons);
    }
}

void BrowseWindow::updateButtons()
{
    const data::Record* row = currentRecord();
    const auto allow = [row](QPushButton* button, bool allowed,
                             const std::function<bool(const data::Record*)>& when) {
        if (button)
            button->setEnabled(allowed && (!when || when(row)));
    };
    allow(insert_, insertAllowed_, desc_.insertWhen);
    // Held back by what the list waits for rather than by the rights or the mode: the tip says what.
    if (insert_ && !desc_.insertWaits.isEmpty())
        insert_->setToolTip(insertAllowed_ && !insert_->isEnabled() ? desc_.insertWaits : desc_.insertTip);
    allow(change_, changeAllowed_, desc_.changeWhen);
    allow(delete_, deleteAllowed_, desc_.deleteWhen);
}

int BrowseWindow::currentTab() const
{
    return tabs_ ? std::max(0, tabs_->currentIndex()) : 0;
}

const data::Record* BrowseWindow::recordAt(int row) const
{
    return row >= 0 && row < model_->rowCount() ? &model_->recordAt(row) : nullptr;
}

void BrowseWindow::setRange(QVariantList values)
{
    model_->setRange(std::move(values));
}

void BrowseWindow::reloadAt(const QVariantList& values)
{
    model_->reload(values);
    if (model_->refused())
        return;
    int row = 0;
    if (model_->rowCount() == 0) {
        model_->reloadAtEnd();
        row = model_->rowCount() - 1;
    }
    setCurrentRow(row);
}

bool BrowseWindow::showRecord(const data::Record& record, bool fillView)
{
    model_->reloadAt(record);
    const int row = model_->rowOf(record.position);
    if (fillView)
        placeAt(std::max(0, row));
    else
        setCurrentRow(row);
    return row >= 0;
}

void BrowseWindow::focusRows()
{
    table_->setFocus();
}

bool BrowseWindow::rowsHaveFocus() const
{
    return table_->hasFocus();
}

void BrowseWindow::setRowsShown(bool shown)
{
    if (tabs_)
        tabs_->setVisible(shown);
    table_->setVisible(shown);
}

void BrowseWindow::setSelectTip(const QString& tip)
{
    if (select_)
        select_->setToolTip(tip);
}

QString BrowseWindow::filterEntryText() const
{
    return filter_ ? filter_->text() : QString();
}

void BrowseWindow::setColumnHeader(int column, const QString& header)
{
    model_->setHeader(column, header);
}

void BrowseWindow::showFilterValues()
{
    for (FilterBar* bar : filterBars())
        bar->showValues();
}

std::vector<FilterBar*> BrowseWindow::filterBars() const
{
    // The description's bar and those a window put around the list, but not a bar of a list inside it.
    std::vector<FilterBar*> bars;
    for (FilterBar* bar : findChildren<FilterBar*>()) {
        QWidget* up = bar->parentWidget();
        while (up && up != this && !qobject_cast<BrowseWindow*>(up))
            up = up->parentWidget();
        if (up == this)
            bars.push_back(bar);
    }
    return bars;
}

void BrowseWindow::addAbove(QWidget* widget)
{
    layout_->insertWidget(above_++, widget);
}

void BrowseWindow::addBelow(QWidget* widget, int stretch)
{
    layout_->insertWidget(layout_->indexOf(table_) + 1 + below_++, widget, stretch);
}

QPushButton* BrowseWindow::addButton(const QString& text, const QString& tip, QStringView icon)
{
    auto* b = new QPushButton(text, this);
    b->setToolTip(tip);
    if (!icon.isEmpty())
        b->setIcon(Icons::get(icon));
    // Among the list's own buttons, before the stretch that keeps "Lukk" at the right.
    buttons_->insertWidget(buttons_->count() - 2, b);
    return b;
}

QPushButton* BrowseWindow::addButtonAfter(UpdateButton which, const QString& text, const QString& tip)
{
    QPushButton* after = which == UpdateButton::Insert   ? insert_
                         : which == UpdateButton::Change ? change_
                                                         : delete_;
    const int at = after ? buttons_->indexOf(after) : -1;
    if (at < 0)
        return addButton(text, tip);
    auto* b = new QPushButton(text, this);
    b->setToolTip(tip);
    buttons_->insertWidget(at + 1, b);
    // Reached by Tab where it stands, not last as it was made.
    QWidget* next = after->nextInFocusChain();
    QWidget::setTabOrder(after, b);
    if (next && next != b)
        QWidget::setTabOrder(b, next);
    return b;
}

void BrowseWindow::placeBeforeDelete(QWidget* button)
{
    QWidget* before = delete_;
    if (!button || !before || button == before || buttons_->indexOf(before) < 0)
        return;
    QWidget* previous = before->previousInFocusChain();
    buttons_->removeWidget(button);
    buttons_->insertWidget(buttons_->indexOf(before), button);
    if (previous && previous != button)
        QWidget::setTabOrder(previous, button);
    QWidget::setTabOrder(button, before);
}

QPushButton* BrowseWindow::addMailButton(data::FieldRef field, const QString& tip)
{
    return addMailButton([field](const data::Record& r) { return r.value(field); }, tip);
}

QPushButton* BrowseWindow::addMailButton(std::function<QVariant(const data::Record&)> of, const QString& tip)
{
    const auto hasAddress = [of](const data::Record& r) {
        return platform::mailtoUrl(of(r).toString()).isValid();
    };
    return addMailButton(std::move(of), tip, hasAddress);
}

QPushButton* BrowseWindow::addMailButton(std::function<QVariant(const data::Record&)> of, const QString& tip,
                                         std::function<bool(const data::Record&)> enabled)
{
    QPushButton* b = addButton(QString(), tip, u"mail");
    const auto follow = [this, b, enabled] {
        const data::Record* row = currentRecord();
        b->setEnabled(row && enabled(*row));
    };
    connect(this, &BrowseWindow::rowChanged, b, follow);
    follow();
    connect(b, &QPushButton::clicked, this, [this, of = std::move(of)] {
        const data::Record* row = currentRecord();
        if (!row)
            return;
        const QUrl url = platform::mailtoUrl(of(*row).toString());
        platform::desktop().open(url.isValid() ? url : QUrl(QStringLiteral("mailto:")));
    });
    return b;
}

QPushButton* BrowseWindow::addOpenButton(std::function<QVariant(const data::Record&)> of, const QString& tip,
                                         QStringView icon)
{
    QPushButton* b = addButton(QString(), tip, icon);
    const auto path = [this, of = std::move(of)] {
        const data::Record* row = currentRecord();
        return row ? of(*row).toString().trimmed() : QString();
    };
    const auto follow = [b, path] { b->setEnabled(!path().isEmpty()); };
    connect(this, &BrowseWindow::rowChanged, b, follow);
    follow();
    connect(b, &QPushButton::clicked, this, [path] {
        if (const QString p = path(); !p.isEmpty())
            platform::desktop().open(QUrl::fromLocalFile(p));
    });
    return b;
}

QPushButton* BrowseWindow::addOpenButton(data::FieldRef field, const QString& tip, QStringView icon)
{
    return addOpenButton([field](const data::Record& r) { return r.value(field); }, tip, icon);
}

QPushButton* BrowseWindow::addFolderButton(data::FieldRef datasetDirectory, const QString& tip)
{
    QPushButton* b = addButton(QString(), tip, u"Explorer.ico");
    connect(b, &QPushButton::clicked, this,
            [datasetDirectory] { openFolder(data::DataLayer::currentDataset().text(datasetDirectory)); });
    return b;
}

FilterBar* BrowseWindow::addFilterBar()
{
    auto* bar = new FilterBar(contextPointer(), this);
    addAbove(bar);
    connect(bar, &FilterBar::changed, this, &BrowseWindow::refresh);
    return bar;
}

QPushButton* BrowseWindow::addFormButton(const QString& text, const QString& tip, Callee form, RowJoin join,
                                         std::function<void(quint8 answer)> then)
{
    QPushButton* b = addButton(text, tip);
    b->setEnabled(form.available());
    connect(b, &QPushButton::clicked, this, [this, form, join, then] {
        const data::Record* row = currentRecord();
        const data::Record* joined = row ? join.of(*row) : nullptr;
        if (!joined)
            return;
        // The join holds the plain fields the list shows, without memos and without the row's place and
        // version: the form changes the stored record itself, read whole, or it would store blank memos or
        // be refused as changed by another station.
        data::FileManager& file = context().data().file(join.table());
        if (std::optional<data::Record> whole =
                storedRecord(context().data(), join.table(), join.key(), file.keyValues(join.key(), *joined)))
            callFrom(this, form, Change, {std::move(*whole)}, then);
    });
    return b;
}

BrowseWindow* listWindow(std::shared_ptr<Context> context, BrowseSpec desc)
{
    if (QWidget* parent = desc.parent) {
        const quint8 mode = desc.mode;
        return new BrowseWindow(std::move(context), std::move(desc), parent, mode);
    }
    return new BrowseWindow(std::move(context), std::move(desc));
}

QCoro::Task<> browse(std::shared_ptr<Context> context, BrowseSpec desc)
{
    // Called from a window of the same context, the list is modal to it as the caller waits for it.
    BrowseWindow* window = listWindow(std::move(context), std::move(desc));
    co_await window->runModal();
}

std::function<std::optional<data::Record>(Context&)> callersRecord(data::TableRef table, data::KeyRef key,
                                                                   std::vector<data::FieldRef> fields)
{
    return [table, key, fields = std::move(fields)](Context& context) -> std::optional<data::Record> {
        if (context.request() != Select || fields.empty())
            return std::nullopt;
        const data::Record& caller = context.record(table);
        QVariantList values;
        for (const data::FieldRef& f : fields)
            values.push_back(caller.value(f));
        if (data::Record::blankValue(values.back()))
            return std::nullopt;
        return context.data().file(table).find(key, values);
    };
}

std::function<QString(Context&)> callersKey(data::TableRef table, data::FieldRef field)
{
    return [table, field](Context& context) {
        return context.request() == Select ? data::Record::clipText(context.record(table).text(field))
                                           : QString();
    };
}

void BrowseWindow::refresh()
{
    followPending_ = false;
    takeDescription();
    model_->reload();
    readAfresh();
    if (!openedAt_ && (desc_.openAt || desc_.openLocated)) {
        openedAt_ = true;
        if (desc_.openAt) {
            if (const std::optional<data::Record> at = desc_.openAt(context()))
                showRecord(*at);
        } else if (const QString key = desc_.openLocated(context()); !key.trimmed().isEmpty()) {
            locate(key);
        }
    }
}

bool BrowseWindow::sortRows(std::optional<data::FieldOrder> order)
{
    followPending_ = false;
    takeDescription();
    if (!model_->reorder(std::move(order)))
        return false;
    readAfresh();
    return true;
}

void BrowseWindow::leaveComingBackToOwner(std::function<void()> comeBack)
{
    comesBackItself_ = false;
    ownerComesBack_ = std::move(comeBack);
    disconnect(comingBack_);
}

void BrowseWindow::comeBackAbove()
{
    if (!followedList_)
        return;
    if (ownerComesBack_) {
        ownerComesBack_();
        return;
    }
    followedList_->comeBackAbove();
    if (followedList_)
        followedList_->readAgainIfChanged();
}

void BrowseWindow::showEvent(QShowEvent* event)
{
    ProcedureWindow::showEvent(event);
    // A list inside a window that comes into view again (its tab chosen once more) shows what was stored
    // meanwhile, as on its window's activation; once the showing is done, as a tab switch may be a step of
    // a read itself.
    if (child_ && comesBackItself_ && loaded_ && !event->spontaneous())
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                readAgainIfChanged();
        });
}

bool BrowseWindow::readAgainIfChanged()
{
    // Rows left for when the list is shown are read then, whatever was stored meanwhile.
    if (!loaded_ || model_->editRow() >= 0 || followPending_)
        return false;
    // A value a filter shows that another window set meanwhile is taken as if the user had accepted it:
    // the list reads by it, and its entries show it.
    bool applied = false;
    for (FilterBar* bar : filterBars())
        applied = bar->applyChangedElsewhere() || applied;
    if (!model_->changedSinceRead())
        return applied;
    const data::Record* current = currentRecord();
    if (!current) {
        refresh();
        return true;
    }
    const QScopedValueRollback back(readComingBack_, true);
    readAgainAt(*current);
    return true;
}

void BrowseWindow::readAgainAt(const data::Record& record)
{
    const data::Record at = record;
    const int above = table_->rowsAboveCurrent();
    takeDescription();
    const int row = model_->reloadAt(at);
    if (model_->rowCount() == 0) {
        readAfresh();
        return;
    }
    // Placed before the row is made current: a scroll range still measured for the rows held before
    // would put the current row at its end, and the view would read a page on for nothing.
    table_->keepInView(row, above);
    {
        const QScopedValueRollback quiet(refreshing_, true);
        setCurrentRow(row);
    }
    computeTotals();
    const data::Record* now = currentRecord();
    const bool moved = !now || now->position != at.position || now->version != at.version;
    const QScopedValueRollback telling(afterRead_, true);
    emit refreshed();
    if (moved)
        emit rowChanged();
}

void BrowseWindow::takeDescription()
{
    // What the list is read by is what its entries show.
    for (FilterBar* bar : filterBars())
        if (bar->changedElsewhere())
            bar->showValues();
    if (desc_.orderRule)
        model_->setKey(desc_.orders[size_t(desc_.orderRule(context()))].key);
    if (!followRange_)
        model_->setRange(desc_.range ? desc_.range(context()) : QVariantList());
    const QString text = filter_ ? filter_->text() : QString();
    // The storage's own free text looks in the memos as well: it serves a list that names its memos, and one
    // whose table has none; any other list looks in the fields alone.
    const bool wholeText =
        desc_.filterMemos || data::containsIsListText(context().data().catalogue().table(desc_.table.id));
    model_->setContains(wholeText ? text : QString());
    model_->setAmong(desc_.among ? desc_.among(context()) : std::nullopt);
    data::RowSet narrowing = desc_.narrow ? desc_.narrow(context()) : data::RowSet();
    if (!wholeText && !narrowing.holding && !data::Record::clipText(text).isEmpty())
        narrowing.holding = std::make_shared<const data::HeldText>(data::HeldText{text});
    if (desc_.where) {
        const std::vector<data::Condition> where = desc_.where(context());
        narrowing.where.insert(narrowing.where.end(), where.begin(), where.end());
    }
    model_->setNarrowing(std::move(narrowing));
    model_->setFilter(desc_.rule);
}

void BrowseWindow::leaveUnread()
{
    model_->keepUnread();
    readAfresh();
}

void BrowseWindow::readAfresh()
{
    loaded_ = true;
    refreshing_ = true;
    // Rows kept after a refused read stay where the user stood on them.
    if (!model_->refused() || !table_->currentIndex().isValid())
        setCurrentRow(0);
    refreshing_ = false;
    computeTotals();
    const QScopedValueRollback telling(afterRead_, true);
    emit refreshed();
    emit rowChanged();
}

data::RowSet BrowseWindow::rowsRead() const
{
    return model_->rows();
}

bool BrowseWindow::forEachRow(const std::function<void(const data::Record&)>& visit)
{
    // Sums worked out as the list's own rows were refused would meet the same refusal and tell it again.
    if (afterRead_ && model_->refused())
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const data::Result read = context().data().file(desc_.table).each(rowsRead(), [&](const data::Record& r) {
        if (!desc_.rule || desc_.rule(r))
            visit(r);
        return true;
    });
    QApplication::restoreOverrideCursor();
    return read == data::Result::Ok;
}

std::optional<std::vector<double>> BrowseWindow::sumOfRows(const std::vector<data::FieldRef>& fields)
{
    std::vector<double> out(fields.size(), 0.0);
    if (desc_.rule) {
        if (!forEachRow([&](const data::Record& r) {
                for (size_t i = 0; i < fields.size(); ++i)
                    out[i] += r.value(fields[i]).toDouble();
            }))
            return std::nullopt;
        return out;
    }
    if (afterRead_ && model_->refused())
        return std::nullopt;
    std::vector<data::Total> totals;
    for (data::FieldRef f : fields)
        totals.push_back({f});
    const auto sums = context().data().file(desc_.table).sums(rowsRead(), totals);
    if (!sums)
        return std::nullopt;
    for (size_t i = 0; i < fields.size(); ++i)
        out[i] = (*sums)[i].value;
    return out;
}

void BrowseWindow::computeTotals()
{
    if (model_->refused()) {
        for (size_t i = 0; i < desc_.totals.size(); ++i) {
            totalValues_[i] = 0;
            totalLabels_[i]->setText(desc_.totals[i].label + QStringLiteral(" ?"));
        }
        return;
    }
    data::FileManager& file = context().data().file(desc_.table);
    for (size_t i = 0; i < desc_.totals.size(); ++i) {
        const Total& t = desc_.totals[i];
        double sum = 0;
        bool readOk = true;
        if (!model_->filter()) {
            const auto sums = file.sums(rowsRead(), {{t.field}});
            readOk = bool(sums);
            if (readOk)
                sum = sums->front().value;
        } else {
            // A rule of the program's own: rows pass through it a page at a time, none is kept.
            data::KeyRead read;
            static_cast<data::RowSet&>(read) = rowsRead();
            read.limit = 500;
            for (;;) {
                const auto pageRead = file.read(read);
                if (!pageRead) {
                    readOk = false;
                    break;
                }
                const std::vector<data::Record>& page = *pageRead;
                for (const data::Record& r : page)
                    if (model_->filter()(r))
                        sum += r.value(t.field).toDouble();
                if (int(page.size()) < read.limit)
                    break;
                read.from = file.keyValues(read.key, page.back());
                read.fromRow = page.back().position;
                read.inclusive = false;
            }
        }
        // A sum that cannot be read (told) is shown as unknown, not as 0.
        totalValues_[i] = sum;
        totalLabels_[i]->setText(t.label + QLatin1Char(' ') +
                                 (readOk ? sumText(t.field, sum, t.picture) : QStringLiteral("?")));
    }
}

QString BrowseWindow::sumText(data::FieldRef field, const QVariant& sum, const QString& otherwise) const
{
    // Room for a thousand rows' worth of digits.
    constexpr int kSumDigits = 3;
    for (const Column& c : desc_.columns)
        if (c.field.table == field.table && c.field.field == field.field && !c.compute)
            return Picture(c.picture).widened(kSumDigits).format(sum).trimmed();
    const Picture own = otherwise.isEmpty()
                            ? data::fieldPicture(data::Catalogue::instance().table(field.table), field.field)
                            : Picture(otherwise);
    return own.widened(kSumDigits).format(sum).trimmed();
}

const data::Record* BrowseWindow::currentRecord() const
{
    const int row = currentRow();
    return row >= 0 ? &model_->recordAt(row) : nullptr;
}

void BrowseWindow::follow(BrowseWindow* parent, std::function<QVariantList(const data::Record&)> range)
{
    followRange_ = std::move(range);
    followedList_ = parent;
    limitedTo_ = [this]() -> const data::Record* { return followed_ ? &*followed_ : nullptr; };
    auto update = [this, parent] {
        const data::Record* r = parent->currentRecord();
        if (parent->readRefused()) {
            // The master's rows were refused and told: a read of this list in the same step would only tell
            // it again. Its rows stay while the master still stands on the row they follow; else it has no
            // row to follow.
            if (r && followRange_(*r) == model_->range()) {
                leaveUnread();
                return;
            }
            model_->clearUnread();
            readAfresh();
            setEnabled(false);
            return;
        }
        const QVariantList range = r ? followRange_(*r) : QVariantList{QVariant()};
        const data::Record* current = currentRecord();
        // Still the row the rows were read for, though stored since (renumbered, say, its rows carried
        // along).
        const bool sameRow = r && followed_ && followed_->position == r->position &&
                             data::sameRowSince(followed_->version, r->version);
        if (parent->readComingBack_ && r && current && loaded_ && (range == model_->range() || sameRow)) {
            // The master read again as the user came back, and its row changed but is still the row these
            // rows follow: they are read for it where the user stood on them, and so are those that follow
            // them.
            const QScopedValueRollback back(readComingBack_, true);
            model_->setRange(range);
            followed_ = *r;
            readAgainAt(*current);
            setEnabled(true);
            return;
        }
        model_->setRange(range);
        followed_ = r ? std::optional<data::Record>(*r) : std::nullopt;
        setEnabled(r != nullptr);
        // Unseen, the rows wait for the list to be shown: the user may move through many rows first.
        if (shownWhile_ && !shownWhile_()) {
            followPending_ = true;
            return;
        }
        refresh();
    };
    connect(parent, &BrowseWindow::rowChanged, this, update);
    if (parent->loaded_)
        update();
    else
        setEnabled(false);
}

void BrowseWindow::followOnlyWhileShown(std::function<bool()> shown)
{
    shownWhile_ = std::move(shown);
}

bool BrowseWindow::readWhenShown()
{
    if (!followPending_ || (shownWhile_ && !shownWhile_()))
        return false;
    refresh();
    return true;
}

void BrowseWindow::locate(const QString& text)
{
    if (model_->editRow() >= 0)
        return;
    model_->reload({text});
    if (model_->refused())
        return;
    if (model_->rowCount() == 0) {
        // Typed past the order's last key: the list stands on its last row, the nearest to the text, rather
        // than showing nothing, as if the register were empty.
        model_->reloadAtEnd();
        placeAt(model_->rowCount() - 1);
        return;
    }
    placeAt(0);
}

int BrowseWindow::currentRow() const
{
    const QModelIndex index = table_->currentIndex();
    return index.isValid() ? index.row() : -1;
}

void BrowseWindow::placeAt(int row)
{
    setCurrentRow(row);
    table_->fillView();
}

void BrowseWindow::setCurrentRow(int row)
{
    if (row >= 0 && row < model_->rowCount())
        table_->setCurrentIndex(model_->index(row, 0));
}

void BrowseWindow::answer(quint8 response)
{
    // A child list was not called: its caller's response is the window's around it.
    if (!child_)
        context().answer(response);
}

bool BrowseWindow::refuseInView()
{
    if (mode_ != View)
        return false;
    answer(Cancelled);
    return true;
}

void BrowseWindow::selectRecord()
{
    const int row = currentRow();
    if (row < 0)
        return;
    context().record(desc_.table) = model_->recordAt(row);
    if (child_) {
        emit chosen();
        return;
    }
    answer(Completed);
    answered_ = true;
    close();
}

void BrowseWindow::keyPressEvent(QKeyEvent* event)
{
    // A list opened to choose from is left with Esc, as a dialog is: nothing is chosen.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && mode_ == Select && close_ &&
        close_->isEnabled()) {
        close_->click();
        return;
    }
    ProcedureWindow::keyPressEvent(event);
}

void BrowseWindow::closeEvent(QCloseEvent* event)
{
    if (!answered_)
        answer(mode_ == Select ? Cancelled : Completed);
    ProcedureWindow::closeEvent(event);
}

QCoro::Task<> BrowseWindow::callForm(quint8 request)
{
    QPointer<BrowseWindow> self(this);
    auto keep = contextPointer();
    Context& ctx = *keep;
    const int row = currentRow();
    if (request != Insert) {
        if (row < 0)
            co_return;
        // The form opens on the row as it is stored now, not as the list read it: another station may have
        // changed it since, and a form on the old values would store them over its change.
        ctx.record(desc_.table) = model_->recordAt(row);
        if (!readAsStored(row))
            co_return;
        if (desc_.formRecord && !takeFormRecord(ctx))
            co_return;
    } else {
        // A new row of a ranged list belongs to the range: the form opens with it filled in, and keeps it.
        ctx.record(desc_.table) = newRow();
        if (desc_.formRecord)
            ctx.record(desc_.formRecord->table).clear();
    }
    const Callee form = desc_.form;
    const quint8 response = co_await call(keep, form, request);
    if (!self)
        co_return;
    if (response == Completed && desc_.formRecord) {
        // What the form stored is another table's record: the rows that name it are read afresh.
        refresh();
    } else if (response == Completed && request != Delete) {
        // The list comes back to the row the form stored. The rows it follows first: another station may have
        // renumbered the row they stand on meanwhile, and the row stored went with it.
        const data::Record stored = ctx.record(desc_.table);
        comeBackAbove();
        if (!self)
            co_return;
        placeAt(model_->reloadAt(stored));
        computeTotals();
        const QScopedValueRollback telling(afterRead_, true);
        emit refreshed();
    } else if (response == Completed) {
        refresh();
    }
}

data::Record BrowseWindow::newRow()
{
    data::Record fresh = context().record(desc_.table);
    fresh.clear();
    const data::KeyDef& key = fresh.table().keys[size_t(model_->key().key)];
    const QVariantList& range = model_->range();
    for (qsizetype i = 0; i < range.size() && i < qsizetype(key.components.size()); ++i)
        if (range[i].isValid())
            fresh.setKeyComponent(model_->key(), int(i), range[i]);
    if (desc_.primeRow)
        desc_.primeRow(fresh);
    noteMadeUnder(fresh);
    return fresh;
}

void BrowseWindow::noteMadeUnder(data::Record& made)
{
    // The row this list stands under, and those the list it follows stands under in turn: a leased room made
    // under a lease object is made under its lease as well.
    if (const data::Record* row = limitedToRow())
        context().data().file(data::TableRef{made.table().id}).madeUnder(made, *row);
    if (followedList_)
        followedList_->noteMadeUnder(made);
}

bool BrowseWindow::takeFormRecord(Context& ctx)
{
    const FormRecord& on = *desc_.formRecord;
    const data::Record& row = ctx.record(desc_.table);
    QVariantList values;
    for (const data::FieldRef f : on.links)
        values << row.value(f);
    std::optional<data::Record> whole = storedRecord(ctx.data(), on.table, on.key, values);
    if (!whole)
        return false;
    ctx.record(on.table) = std::move(*whole);
    return true;
}

QCoro::Task<> BrowseWindow::insertRecord()
{
    if (refuseInView())
        co_return;
    if (desc_.inPlace) {
        inPlace_.insert();
        co_return;
    }
    co_await callForm(Insert);
}

QCoro::Task<> BrowseWindow::changeRecord()
{
    if (refuseInView() || currentRow() < 0)
        co_return;
    if (desc_.inPlace) {
        inPlace_.change();
        co_return;
    }
    co_await callForm(Change);
}

QCoro::Task<> BrowseWindow::deleteRecord()
{
    if (refuseInView() || currentRow() < 0)
        co_return;
    if (desc_.inPlace) {
        inPlace_.remove();
        co_return;
    }
    co_await callForm(Delete);
}

bool BrowseWindow::readAsStored(int row)
{
    data::FileManager& file = context().data().file(desc_.table);
    if (file.record().position == 0)
        return true; // a row no file holds
    const qint64 position = file.record().position;
    const qint64 version = file.record().version;
    switch (file.fetchPosition(position)) {
    case data::Result::Ok:
        return true;
    case data::Result::NotFound:
        // Told as a refused write of it is told, naming the register, and the list shows it no longer.
        context().data().errors().report(file.changedSinceRead(data::FileError::DeletedSinceRead, position,
                                                               version, data::FileManager::kGone),
                                         file.described());
        readAgainWithout(row);
        return false;
    default:
        return false; // refused and told
    }
}

void BrowseWindow::readAgainWithout(int row)
{
    // The list reads again at the row that followed the one gone (or preceded it, at the end).
    const int next = row < model_->rowCount() - 1 ? row + 1 : row - 1;
    if (next < 0 || next == row) {
        refresh();
        return;
    }
    const data::Record after = model_->recordAt(next);
    placeAt(model_->reloadAt(after));
    computeTotals();
    // What is fed from the rows (the sums a page shows under them) follows, as it does after a refresh.
    const QScopedValueRollback telling(afterRead_, true);
    emit refreshed();
}

bool BrowseWindow::commitEdit()
{
    return inPlace_.commit();
}

bool BrowseWindow::setEditedValue(int column, const QVariant& value)
{
    return inPlace_.setValue(column, value);
}

void BrowseWindow::cancelEdit()
{
    inPlace_.cancel();
}

} // namespace eira::ui
