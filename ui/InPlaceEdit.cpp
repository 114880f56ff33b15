#include "ui/InPlaceEdit.h"

#include "data/DataLayer.h"
#include "platform/core/MessageBox.h"
#include "ui/BrowseWindow.h"
#include "ui/FormEnvironment.h"
#include "ui/RefusedWrite.h"

#include <QMetaObject>
#include <QScopedValueRollback>

namespace eira::ui {

bool InPlaceEdit::mayEdit(quint8 request)
{
    const BrowseSpec& desc = list_.desc_;
    if (desc.rightsName.isEmpty())
        return true;
    const int klasse = formEnvironment().rights(desc.rightsName);
    if (desc.editRights > 0) {
        if (klasse >= desc.editRights)
            return true;
        platform::messages().ask(QStringLiteral("Kun tilgang for systembruker!"), QStringLiteral("Advarsel!"),
                                 platform::MessageIcon::Exclamation);
        return false;
    }
    if (klasse < 2) {
        platform::messages().ask(QStringLiteral("Kun lesetilgang!"));
        return false;
    }
    if (request == Delete && klasse < 3) {
        platform::messages().ask(QStringLiteral("Ikke slettetilgang!"));
        return false;
    }
    return true;
}

void InPlaceEdit::open(int row, int column)
{
    const std::vector<Column>& columns = list_.desc_.columns;
    // Straight to the cell: passing another cell of the row on the way would close the editor open there.
    for (size_t c = column >= 0 ? size_t(column) : 0; c < columns.size(); ++c) {
        if (columns[c].editable && !columns[c].compute) {
            const QModelIndex index = list_.model_->index(row, int(c));
            list_.table_->setCurrentIndex(index);
            list_.table_->edit(index);
            return;
        }
    }
    list_.setCurrentRow(row);
}

void InPlaceEdit::insert()
{
    if (!mayEdit(Insert))
        return;
    KeyListModel& model = *list_.model_;
    const int row = model.beginInsert(list_.currentRow() + 1);
    if (list_.desc_.primeRow)
        list_.desc_.primeRow(model.editRecord());
    list_.noteMadeUnder(model.editRecord());
    open(row);
}

bool InPlaceEdit::takeStoredRow(int row)
{
    KeyListModel& model = *list_.model_;
    data::FileManager& file = list_.context().data().file(list_.desc_.table);
    file.record() = model.recordAt(row);
    if (!list_.readAsStored(row))
        return false;
    model.takeStored(row, file.record());
    return true;
}

void InPlaceEdit::change()
{
    if (!mayEdit(Change))
        return;
    // The edit starts on the row as it is stored now, not as the list read it: another station may have
    // changed it since, and the cells would store the old values over its change.
    const int row = list_.currentRow();
    if (!takeStoredRow(row))
        return;
    list_.model_->beginEdit(row);
    open(row);
}

void InPlaceEdit::remove()
{
    if (!mayEdit(Delete))
        return;
    const BrowseSpec& desc = list_.desc_;
    KeyListModel& model = *list_.model_;
    const int row = list_.currentRow();
    data::DataLayer& layer = list_.context().data();
    data::FileManager& file = layer.file(desc.table);
    const data::Record gone = model.recordAt(row);
    if (desc.mayDelete && !desc.mayDelete(gone))
        return;
    file.record() = gone;
    data::Result result;
    if (desc.withWrite) {
        // Asked before the transaction: a question must not hold the other stations' writes up.
        if (!layer.errors().ask(data::FileProblem{data::FileError::ConfirmDelete, {}, {}, {}}, {}))
            return;
        if (!layer.beginRelatedRun({desc.table}))
            return;
        result = layer.relation(desc.table).remove(false);
        const bool kept = result == data::Result::Ok && desc.withWrite(data::WriteKind::Delete, gone, gone);
        if (!layer.endRun(kept) || !kept)
            result = data::Result::Failed;
    } else {
        result = layer.relation(desc.table).remove(!desc.mayDeleteAsks);
    }
    if (result == data::Result::Ok) {
        if (desc.deleted)
            desc.deleted(gone);
        list_.readAgainWithout(row);
        return;
    }
    AfterRefusal then;
    then.changed = [this](const data::Record& stored) { list_.showRecord(stored); };
    then.deleted = [this, row] { list_.readAgainWithout(row); };
    afterRefusedWrite(file, gone, then);
}

int InPlaceEdit::missingValue(const data::Record& row) const
{
    const std::vector<Column>& columns = list_.desc_.columns;
    for (size_t c = 0; c < columns.size(); ++c) {
        const Column& column = columns[c];
        if (!column.required)
            continue;
        const QVariant value = row.value(column.field);
        if (data::Record::blankValue(value))
            return int(c);
    }
    return -1;
}

bool InPlaceEdit::commit()
{
    KeyListModel& model = *list_.model_;
    const BrowseSpec& desc = list_.desc_;
    if (model.editRow() < 0)
        return true;
    if (committing_)
        return false;
    const QScopedValueRollback committing(committing_, true);
    // A text the open editor holds is the row's before it is stored; one refused keeps the row in edit.
    if (!list_.table_->takeOpenEditor())
        return false;
    // A row left as it was is not written, nor refused for a value it lacked as stored: its version would
    // move, and a station that had read it would be refused as if it had been changed.
    if (!model.editChanged()) {
        model.endEdit();
        return true;
    }
    if (const int missing = missingValue(model.editRecord()); missing >= 0) {
        const Column& column = desc.columns[size_t(missing)];
        platform::messages().ask(
            QStringLiteral("%1 må være angitt.")
                .arg(QString(column.header).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        open(model.editRow(), missing);
        return false;
    }
    data::DataLayer& layer = list_.context().data();
    data::FileManager& file = layer.file(desc.table);
    data::Record pending = model.editRecord();
    if (desc.beforeStore)
        desc.beforeStore(pending);
    const bool isNew = model.editIsNew();
    data::Record before(file.table());
    if (desc.withWrite && !isNew && !file.readPosition(pending.position, before))
        before = pending;
    if (desc.withWrite && !layer.beginRelatedRun({desc.table}))
        return false;
    data::Result result;
    bool primed = false;
    file.record() = pending;
    if (isNew) {
        // The row was typed before it is stored: a number typed into it is stored as typed, not drawn over.
        result = file.primeKeepingNumber();
        primed = result == data::Result::Ok && file.autoIncDone();
        if (result == data::Result::Ok)
            result = file.insert();
    } else {
        result = layer.relation(desc.table).update();
    }
    if (desc.withWrite) {
        const bool kept =
            result == data::Result::Ok &&
            desc.withWrite(isNew ? data::WriteKind::Insert : data::WriteKind::Update, before, file.record());
        if (!layer.endRun(kept) || !kept)
            result = data::Result::Failed;
    }
    if (result != data::Result::Ok) {
        // The row priming added for a number goes again when nothing could be stored over it; undone with
        // the run, it is gone already. The next Enter draws a number afresh.
        if (primed && !desc.withWrite && file.autoIncDone())
            (void)file.cancelAutoInc();
        refused(pending);
        return false;
    }
    const data::Record stored = file.record();
    model.acceptEdit(stored);
    model.reloadAt(stored);
    list_.placeAt(model.rowOf(stored.position));
    list_.computeTotals();
    // What is fed from the rows (the sums a page shows under them) follows the row stored here as it follows
    // one a form stored.
    const QScopedValueRollback telling(list_.afterRead_, true);
    emit list_.refreshed();
    return true;
}

void InPlaceEdit::refused(const data::Record& written)
{
    KeyListModel& model = *list_.model_;
    AfterRefusal then;
    // The row shows what is stored now, and Esc leaves it so: what the next Enter stores is what it shows.
    then.changed = [&model](const data::Record& stored) { model.takeStored(model.editRow(), stored); };
    then.deleted = [this, &model] {
        const int row = model.editRow();
        model.endEdit();
        list_.readAgainWithout(row);
    };
    if (model.editIsNew() ||
        afterRefusedWrite(list_.context().data().file(list_.desc_.table), written, then) != Refusal::Deleted)
        // The message has been shown; the row stays in edit for the user to mend.
        open(model.editRow());
}

bool InPlaceEdit::setValue(int column, const QVariant& value)
{
    KeyListModel& model = *list_.model_;
    const int row = model.editRow();
    if (row < 0)
        return false;
    model.setData(model.index(row, column), value, Qt::EditRole);
    return true;
}

void InPlaceEdit::cancel()
{
    list_.model_->endEdit();
}

void InPlaceEdit::editorClosed(int column, QAbstractItemDelegate::EndEditHint hint)
{
    KeyListModel& model = *list_.model_;
    if (model.editRow() < 0 || committing_)
        return;
    if (hint == QAbstractItemDelegate::RevertModelCache) {
        cancel();
        return;
    }
    const std::vector<Column>& columns = list_.desc_.columns;
    const auto stops = [&columns](int c) {
        return (columns[size_t(c)].editable && !columns[size_t(c)].compute) || columns[size_t(c)].tabStop;
    };
    // Tab goes on to the next column the row stops at, Shift+Tab back to the one before; past the last, the
    // row is stored.
    const bool back = hint == QAbstractItemDelegate::EditPreviousItem;
    int next = -1;
    if (back) {
        for (int c = column - 1; c >= 0 && next < 0; --c)
            if (stops(c))
                next = c;
    } else {
        for (int c = column + 1; c < model.columnCount() && next < 0; ++c)
            if (stops(c))
                next = c;
    }
    if ((hint == QAbstractItemDelegate::EditNextItem || back) && next >= 0) {
        // The view moves on to the next column itself, unless columns it cannot edit (a name worked out from
        // the row) stand between: then the edit goes on past them.
        if (next != (back ? column - 1 : column + 1))
            QMetaObject::invokeMethod(
                &list_,
                [this, next] {
                    KeyListModel& m = *list_.model_;
                    if (m.editRow() < 0)
                        return;
                    const QModelIndex at = m.index(m.editRow(), next);
                    list_.table_->setCurrentIndex(at);
                    list_.table_->edit(at);
                },
                Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(
        &list_, [this] { commit(); }, Qt::QueuedConnection);
}

} // namespace eira::ui
