#include "ui/BrowseWindow.h"

#include "ui/ChoiceDelegate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>

namespace eira::ui {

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
    QTableView::closeEditor(editor, hint);
    emit editorClosed(column, hint);
}

BrowseWindow::BrowseWindow(std::shared_ptr<Context> context, BrowseSpec desc)
    : BrowseWindow(context, std::move(desc), nullptr, context->Foresporsel(), false)
{}

BrowseWindow::BrowseWindow(std::shared_ptr<Context> context, BrowseSpec desc, QWidget* parent, quint8 mode)
    : BrowseWindow(std::move(context), std::move(desc), parent, mode, true)
{}

BrowseWindow::BrowseWindow(std::shared_ptr<Context> context, BrowseSpec desc, QWidget* parent, quint8 mode,
                           bool child)
    : ProcedureWindow(std::move(context), desc.procedure, parent), spec_(std::move(desc)), mode_(mode),
      child_(child)
{
    setWindowTitle(spec_.title);
    data::FileManager& file = this->context().data().file(spec_.table);
    model_ = new KeyListModel(file, spec_.columns, this);
    model_->setKey(spec_.orders.front().key);

    auto* layout = new QVBoxLayout(this);
    if (spec_.filterEntry) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(QStringLiteral("Filter:"), this);
        filter_ = new QLineEdit(this);
        filter_->setMaxLength(spec_.filterWidth);
        label->setBuddy(filter_);
        row->addWidget(label);
        row->addWidget(filter_, 1);
        layout->addLayout(row);
        if (spec_.filterLive)
            connect(filter_, &QLineEdit::textChanged, this, &BrowseWindow::refresh);
        else
            connect(filter_, &QLineEdit::returnPressed, this, &BrowseWindow::refresh);
    }
    if (spec_.orders.size() > 1 && !spec_.orderRule) {
        tabs_ = new QTabBar(this);
        for (const SortOrder& o : spec_.orders)
            tabs_->addTab(o.tab);
        layout->addWidget(tabs_);
        connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
            model_->setKey(spec_.orders[size_t(index)].key);
            refresh();
        });
    }
    table_ = new BrowseTable(this);
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    for (size_t c = 0; c < spec_.columns.size(); ++c) {
        table_->setColumnWidth(int(c), spec_.columns[c].width * 2);
        if (!spec_.columns[c].choices.empty())
            table_->setItemDelegateForColumn(int(c), new ChoiceDelegate(spec_.columns[c].choices, table_));
    }
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_, 1);
    if (!spec_.totals.empty()) {
        auto* row = new QHBoxLayout;
        for (const Total& t : spec_.totals) {
            totalLabels_.push_back(new QLabel(this));
            totalPictures_.emplace_back(t.picture);
            row->addWidget(totalLabels_.back());
        }
        row->addStretch(1);
        totalValues_.assign(spec_.totals.size(), 0.0);
        layout->addLayout(row);
    }
    model_->setStyle(spec_.style);
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { emit rowChanged(); });
    connect(table_, &BrowseTable::locate, this, &BrowseWindow::locate);
    connect(table_, &QAbstractItemView::doubleClicked, this, [this] {
        if (mode_ == Select)
            selectRecord();
        else if (model_->editRow() < 0)
            changeRecord();
    });
    // Scrolling to the top reads the page before the first row held.
    connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value == 0 && !model_->atStart()) {
            const int before = model_->rowCount();
            model_->fetchPrevious();
            table_->verticalScrollBar()->setValue(model_->rowCount() - before);
        }
    });
    connect(table_, &BrowseTable::editorClosed, this,
            [this](int column, QAbstractItemDelegate::EndEditHint hint) {
                if (model_->editRow() < 0)
                    return;
                if (hint == QAbstractItemDelegate::RevertModelCache) {
                    cancelEdit();
                    return;
                }
                int next = -1;
                for (int c = column + 1; c < model_->columnCount(); ++c)
                    if (spec_.columns[size_t(c)].editable && !spec_.columns[size_t(c)].compute) {
                        next = c;
                        break;
                    }
                if (hint == QAbstractItemDelegate::EditNextItem && next >= 0)
                    return; // the view moves on to the next column itself
                QMetaObject::invokeMethod(this, [this] { commitEdit(); }, Qt::QueuedConnection);
            });

    auto* buttons = new QHBoxLayout;
    auto button = [&](const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setToolTip(tip);
        buttons->addWidget(b);
        return b;
    };
    if (mode_ == Select) {
        select_ = button(spec_.selectText, spec_.selectTip);
        select_->setDefault(true);
        connect(select_, &QPushButton::clicked, this, &BrowseWindow::selectRecord);
    }
    if (!spec_.form.isNull() || spec_.inPlace) {
        insert_ = button(spec_.insertText, spec_.insertTip);
        change_ = button(spec_.changeText, spec_.changeTip);
        delete_ = button(spec_.deleteText, spec_.deleteTip);
        // A form another library has not registered yet leaves the list for looking only.
        for (QPushButton* b : {insert_, change_, delete_})
            b->setEnabled(spec_.inPlace || spec_.form.available());
        connect(insert_, &QPushButton::clicked, this, [this] { insertRecord(); });
        connect(change_, &QPushButton::clicked, this, [this] { changeRecord(); });
        connect(delete_, &QPushButton::clicked, this, [this] { deleteRecord(); });
    }
    buttons->addStretch(1);
    close_ = button(spec_.closeText, spec_.closeTip);
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    layout->addLayout(buttons);
    buttons_ = buttons;

    refresh();
    resize(480, 420);
}

QPushButton* BrowseWindow::addButton(const QString& text, const QString& tip)
{
    auto* b = new QPushButton(text, this);
    b->setToolTip(tip);
    // Among the list's own buttons, before the stretch that keeps "Lukk" at the right.
    buttons_->insertWidget(buttons_->count() - 2, b);
    return b;
}

QCoro::Task<> browse(std::shared_ptr<Context> context, BrowseSpec desc)
{
    // Called from a window of the same context, the list is modal to it as the caller waits for it.
    auto* window = new BrowseWindow(context, std::move(desc));
    co_await window->runModal();
}

void BrowseWindow::refresh()
{
    if (spec_.orderRule)
        model_->setKey(spec_.orders[size_t(spec_.orderRule(context()))].key);
    if (!followRange_)
        model_->setRange(spec_.range ? spec_.range(context()) : QVariantList());
    model_->setContains(filter_ ? filter_->text() : QString());
    model_->setFilter(spec_.rule);
    model_->reload();
    setCurrentRow(0);
    computeTotals();
    emit rowChanged();
}

void BrowseWindow::computeTotals()
{
    data::FileManager& file = context().data().file(spec_.table);
    for (size_t i = 0; i < spec_.totals.size(); ++i) {
        const Total& t = spec_.totals[i];
        double sum = 0;
        if (!model_->filter()) {
            sum = file.total(model_->key(), model_->range(), model_->contains(), t.field);
        } else {
            // A rule of the program's own: rows pass through it a page at a time, none is kept.
            data::KeyRead read;
            read.key = model_->key();
            read.range = model_->range();
            read.contains = model_->contains();
            read.limit = 500;
            for (;;) {
                const std::vector<data::Record> page = file.read(read);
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
        totalValues_[i] = sum;
        totalLabels_[i]->setText(t.label + QLatin1Char(' ') + totalPictures_[i].format(sum).trimmed());
    }
}

const data::Record* BrowseWindow::currentRecord() const
{
    const int row = currentRow();
    return row >= 0 ? &model_->recordAt(row) : nullptr;
}

void BrowseWindow::follow(BrowseWindow* parent, std::function<QVariantList(const data::Record&)> range)
{
    followRange_ = std::move(range);
    auto update = [this, parent] {
        const data::Record* r = parent->currentRecord();
        model_->setRange(r ? followRange_(*r) : QVariantList{QVariant()});
        refresh();
        setEnabled(r != nullptr);
    };
    connect(parent, &BrowseWindow::rowChanged, this, update);
    update();
}

void BrowseWindow::locate(const QString& text)
{
    if (model_->editRow() >= 0)
        return;
    model_->reload({text});
    setCurrentRow(0);
}

int BrowseWindow::currentRow() const
{
    const QModelIndex index = table_->currentIndex();
    return index.isValid() ? index.row() : -1;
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
    context().record(spec_.table) = model_->recordAt(row);
    answer(Completed);
    answered_ = true;
    close();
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
        ctx.record(spec_.table) = model_->recordAt(row);
    } else {
        ctx.record(spec_.table).clear();
    }
    const Callee form = spec_.form;
    const quint8 response = co_await call(keep, form, request);
    if (!self)
        co_return;
    if (response == Completed && request != Delete) {
        model_->reloadAt(ctx.record(spec_.table));
        setCurrentRow(model_->rowOf(ctx.record(spec_.table).position));
        computeTotals();
    } else if (response == Completed) {
        refresh();
    }
}

void BrowseWindow::editInPlace(int row)
{
    setCurrentRow(row);
    for (size_t c = 0; c < spec_.columns.size(); ++c) {
        if (spec_.columns[c].editable && !spec_.columns[c].compute) {
            const QModelIndex index = model_->index(row, int(c));
            table_->setCurrentIndex(index);
            table_->edit(index);
            return;
        }
    }
}

QCoro::Task<> BrowseWindow::insertRecord()
{
    if (refuseInView())
        co_return;
    if (spec_.inPlace) {
        editInPlace(model_->beginInsert(currentRow() + 1));
        co_return;
    }
    co_await callForm(Insert);
}

QCoro::Task<> BrowseWindow::changeRecord()
{
    if (refuseInView() || currentRow() < 0)
        co_return;
    if (spec_.inPlace) {
        model_->beginEdit(currentRow());
        editInPlace(currentRow());
        co_return;
    }
    co_await callForm(Change);
}

QCoro::Task<> BrowseWindow::deleteRecord()
{
    if (refuseInView() || currentRow() < 0)
        co_return;
    if (spec_.inPlace) {
        const int row = currentRow();
        data::FileManager& file = context().data().file(spec_.table);
        file.record() = model_->recordAt(row);
        if (context().data().relation(spec_.table).remove() == data::Result::Ok) {
            const int next = row < model_->rowCount() - 1 ? row + 1 : row - 1;
            if (next >= 0)
                model_->reloadAt(model_->recordAt(next));
            else
                refresh();
            computeTotals();
        }
        co_return;
    }
    co_await callForm(Delete);
}

bool BrowseWindow::commitEdit()
{
    if (model_->editRow() < 0)
        return true;
    data::FileManager& file = context().data().file(spec_.table);
    const data::Record pending = model_->editRecord();
    data::Result result;
    if (model_->editIsNew()) {
        file.record() = pending;
        result = file.prime(true);
        if (result == data::Result::Ok)
            result = file.insert();
    } else {
        file.record() = pending;
        result = context().data().relation(spec_.table).update();
    }
    if (result != data::Result::Ok) {
        // The message has been shown; the row stays in edit for the user to mend.
        editInPlace(model_->editRow());
        return false;
    }
    const data::Record stored = file.record();
    model_->acceptEdit(stored);
    model_->reloadAt(stored);
    setCurrentRow(model_->rowOf(stored.position));
    computeTotals();
    return true;
}

void BrowseWindow::cancelEdit()
{
    model_->endEdit();
}

} // namespace eira::ui
