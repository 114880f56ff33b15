#include "ui/KeyListModel.h"

#include "ui/RowLook.h"

#include "data/ErrorManager.h"
#include "data/RowVersion.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace eira::ui {

Column& Column::withColour(std::function<platform::RowColour(const data::Record&)> colour)
{
    return withLook([colour = std::move(colour)](const data::Record& r, int role) {
        return role == Qt::BackgroundRole ? rowBackground(colour(r)) : QVariant();
    });
}

Column& Column::withLine(ColumnLine line)
{
    Q_ASSERT_X(lineCount() < KeyListModel::kMaxLines, "Column::withLine", "a column group holds four lines");
    if (lineCount() >= KeyListModel::kMaxLines)
        return *this;
    if (!hasLower()) {
        lower = line.field;
        lowerCompute = std::move(line.compute);
        lowerPicture = std::move(line.picture);
        lowerIcon = std::move(line.icon);
    } else {
        further.push_back(std::move(line));
    }
    return *this;
}

Column& Column::withLineIcon(std::function<int(const data::Record&)> f)
{
    Q_ASSERT_X(hasLower(), "Column::withLineIcon", "the first line's icon is withIcon");
    if (!further.empty())
        further.back().icon = std::move(f);
    else if (hasLower())
        lowerIcon = std::move(f);
    return *this;
}

KeyListModel::KeyListModel(data::FileManager& file, std::vector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), file_(file), columns_(std::move(columns))
{
    for (const Column& c : columns_) {
        pictures_.emplace_back(c.picture);
        lowerPictures_.emplace_back(c.hasLower() ? c.lowerPicture : c.picture);
        std::vector<Picture> further;
        for (const ColumnLine& line : c.further)
            further.emplace_back(line.picture.isEmpty() ? c.picture : line.picture);
        furtherPictures_.push_back(std::move(further));
    }
}

QVariantList KeyListModel::fullKey(const data::Record& record) const
{
    return order_ ? file_.orderValues(*order_, record) : file_.keyValues(key_, record);
}

data::RowSet KeyListModel::rows() const
{
    data::RowSet rows = narrowing_;
    rows.key = key_;
    rows.range = range_;
    rows.contains = contains_;
    rows.among = among_;
    return rows;
}

std::optional<data::KeyRead> KeyListModel::pageRead(bool forward, const data::Record* edge,
                                                    const QVariantList* from, bool inclusive) const
{
    data::KeyRead read;
    static_cast<data::RowSet&>(read) = rows();
    if (data::passesNoRow(read))
        return std::nullopt;
    read.forward = forward;
    read.limit = kPage;
    read.order = order_;
    if (edge) {
        // A row read in the order goes on from where it stood then; one stored since (by this station),
        // from where it stands now.
        const auto held = order_ ? places_.find(edge->position) : places_.end();
        if (held != places_.end() && held->second.version == edge->version)
            read.place = held->second.values;
        else
            read.from = fullKey(*edge);
        read.fromRow = edge->position;
        read.inclusive = inclusive;
    } else if (from) {
        // Values of the order's fields, or of the key's components after the range.
        read.from = order_ ? *from : range_ + *from;
        read.inclusive = inclusive;
    }
    return read;
}

std::vector<data::Record> KeyListModel::readPage(bool forward, const data::Record* edge,
                                                 const QVariantList* from, bool inclusive)
{
    std::vector<data::Record> out;
    pageRefused_ = false;
    std::optional<data::KeyRead> asked = pageRead(forward, edge, from, inclusive);
    // A set that passes no row is not read, so a list over a table that may be missing (another program's
    // directory) can show no rows without opening it.
    if (!asked) {
        atStart_ = atEnd_ = true;
        return out;
    }
    data::KeyRead& read = *asked;
    // A filter may pass few rows: read on until a page is full or the order ends.
    for (;;) {
        data::OrderedRows ordered;
        if (order_) {
            auto read_ = file_.readOrdered(read);
            if (read_)
                ordered = std::move(*read_);
            else
                pageRefused_ = true;
        } else if (auto read_ = file_.read(read)) {
            ordered.rows = std::move(*read_);
        } else {
            pageRefused_ = true;
        }
        // A refused page (told) is no end of the rows: the list stops where it stands and reads on when
        // asked again.
        if (pageRefused_)
            break;
        std::vector<data::Record>& page = ordered.rows;
        const bool last = int(page.size()) < read.limit;
        // Where the next read starts, taken before the rows that pass are moved out of the page.
        if (!last) {
            if (order_)
                read.place = ordered.places.back();
            else
                read.from = fullKey(page.back());
            read.fromRow = page.back().position;
        }
        for (size_t i = 0; i < page.size(); ++i) {
            data::Record& r = page[i];
            if (filter_ && !filter_(r))
                continue;
            if (order_)
                places_[r.position] = {r.version, std::move(ordered.places[i])};
            out.push_back(std::move(r));
        }
        if (last) {
            (forward ? atEnd_ : atStart_) = true;
            break;
        }
        if (int(out.size()) >= kPage)
            break;
        read.inclusive = false;
    }
    return out;
}

// What the rows joined is read again for the rows about to be read: the filter asks it while they are read.
// The count is taken before the read, so that a change kept while it reads is still to be seen.
void KeyListModel::beginAfresh(bool reads)
{
    if (beforeRead_)
        beforeRead_();
    readAtCount_ = reads && beforeReadCount_ ? beforeReadCount_()
                   : changeCount_            ? changeCount_()
                                             : data::StoredStamp();
}

void KeyListModel::endAfresh()
{
    // The stamp taken before may be older than the file as the refused read met it (a writer held it, and
    // may have committed since); as the stamp asked now, a list that was refused is left alone until
    // something is stored, or until the file can be read again.
    if (!beforeReadCount_ || !pageRefused_ || !changeCount_)
        return;
    data::StoredStamp now = changeCount_();
    if (now.parts.size() != readAtCount_.parts.size())
        now.parts.clear();
    for (size_t i = 0; i < now.parts.size(); ++i)
        if (now.parts[i] != readAtCount_.parts[i])
            now.parts[i] = -1;
    readAtCount_ = std::move(now);
}

bool KeyListModel::keptAfterRefusal(Ends before)
{
    if (!pageRefused_)
        return false;
    atStart_ = before.atStart;
    atEnd_ = before.atEnd;
    refused_ = true;
    return true;
}

void KeyListModel::replaceRows(std::deque<data::Record> rows, bool refused)
{
    beginResetModel();
    rows_ = std::move(rows);
    resolved_.clear();
    // The places of the rows read for these stay; those of the rows no longer held go.
    std::unordered_map<qint64, Place> kept;
    for (const data::Record& r : rows_)
        if (const auto held = places_.find(r.position); held != places_.end())
            kept.insert(*held);
    places_ = std::move(kept);
    editRow_ = -1;
    refused_ = refused;
    endResetModel();
}

void KeyListModel::reload(const QVariantList& from)
{
    beginAfresh();
    const Ends before{atStart_, atEnd_};
    atStart_ = from.isEmpty();
    atEnd_ = false;
    std::vector<data::Record> page = readPage(true, nullptr, from.isEmpty() ? nullptr : &from, true);
    endAfresh();
    if (keptAfterRefusal(before))
        return;
    replaceRows({std::make_move_iterator(page.begin()), std::make_move_iterator(page.end())}, false);
}

bool KeyListModel::reorder(std::optional<data::FieldOrder> order)
{
    std::optional<data::FieldOrder> before = std::exchange(order_, std::move(order));
    // A page read before the refusal may have placed its rows in the new order.
    std::unordered_map<qint64, Place> places = places_;
    const bool wasRefused = refused_;
    // The rows held were read at the stamp of their own read: the list reads again when anything is stored
    // after it.
    const data::StoredStamp readAt = readAtCount_;
    reload();
    if (!pageRefused_)
        return true;
    order_ = std::move(before);
    places_ = std::move(places);
    refused_ = wasRefused;
    readAtCount_ = readAt;
    return false;
}

int KeyListModel::reloadAt(const data::Record& record)
{
    if (record.position != 0) {
        data::Record stored(file_.table());
        switch (file_.readStored(record.position, stored)) {
        case data::Result::Ok:
            // Another row that took the row id of one deleted meanwhile is not the user's row.
            if (!data::sameRowSince(record.version, stored.version))
                break;
            // Renumbered: its rows are read where it stands now. Where it no longer passes, the list goes to
            // where it stood, as for a row that is gone.
            if (fullKey(stored) != fullKey(record)) {
                readAround(stored);
                if (const int row = rowOf(record.position); row >= 0 || refused_)
                    return std::max(0, row);
            }
            break;
        case data::Result::Failed: {
            // Refused: told as a refused page is, and the step reads nothing more (it would wait for the same
            // station again); the rows held stay.
            data::ErrorManager::instance().report(file_.lastError(), file_.described());
            const Ends before{atStart_, atEnd_};
            beginAfresh();
            pageRefused_ = true;
            endAfresh();
            keptAfterRefusal(before);
            return std::max(0, rowOf(record.position));
        }
        default:
            break;
        }
    }
    const int place = readAround(record);
    const int row = rowOf(record.position);
    return row >= 0 ? row : place;
}

int KeyListModel::readAround(const data::Record& record)
{
    beginAfresh();
    const data::Record at = record;
    const Ends before{atStart_, atEnd_};
    atStart_ = atEnd_ = false;
    if (order_ && !filter_) {
        // In an order of the user's choosing the row's values need not be unique: it is placed by its own,
        // and the rows on from it and the page before it are sorted out of the set at once.
        std::optional<data::KeyRead> read = pageRead(true, &at, nullptr, true);
        if (!read) {
            atStart_ = atEnd_ = true;
            replaceRows({}, false);
            return 0;
        }
        pageRefused_ = false;
        auto around = file_.readOrdered(*read, kPage);
        if (!around) {
            pageRefused_ = true;
            endAfresh();
            keptAfterRefusal(before);
            return std::max(0, rowOf(at.position));
        }
        data::OrderedRows& got = *around;
        atStart_ = got.before < kPage;
        atEnd_ = int(got.rows.size()) - got.before < kPage;
        for (size_t i = 0; i < got.rows.size(); ++i)
            places_[got.rows[i].position] = {got.rows[i].version, std::move(got.places[i])};
        replaceRows({std::make_move_iterator(got.rows.begin()), std::make_move_iterator(got.rows.end())},
                    false);
        return std::min(got.before, std::max(0, int(rows_.size()) - 1));
    }
    std::vector<data::Record> page;
    if (order_) {
        // In an order of the user's choosing the row's values need not be unique: it is placed by its own.
        page = readPage(true, &at, nullptr, true);
    } else {
        const QVariantList from = fullKey(at).mid(range_.size());
        atStart_ = from.isEmpty();
        page = readPage(true, nullptr, from.isEmpty() ? nullptr : &from, true);
    }
    endAfresh();
    if (keptAfterRefusal(before))
        return std::max(0, rowOf(at.position));
    std::deque<data::Record> rows(std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
    int place = 0;
    // And the page before it: a list that stays at its row still shows the rows above it, and knows
    // whether there are more, also when they all fit in view and nothing would scroll to fetch them. A row
    // the filters leave out, after every row they pass (one just stored), thus shows the list's last rows,
    // not an empty list that cannot scroll back to them. Refused, the rows at the record are shown alone.
    if (!atStart_) {
        const data::Record edge = rows.empty() ? at : rows.front();
        for (data::Record& r : readPage(false, &edge, nullptr, false)) {
            rows.push_front(std::move(r));
            ++place;
        }
    }
    replaceRows(std::move(rows), pageRefused_);
    // Past the last row the filters pass, the record's place is after the list's last row.
    return std::min(place, std::max(0, int(rows_.size()) - 1));
}

void KeyListModel::reloadAtEnd()
{
    beginAfresh();
    const Ends before{atStart_, atEnd_};
    atStart_ = false;
    atEnd_ = true;
    std::vector<data::Record> page = readPage(false, nullptr, nullptr, true);
    endAfresh();
    if (keptAfterRefusal(before))
        return;
    // The page comes last row first.
    replaceRows({std::make_move_iterator(page.rbegin()), std::make_move_iterator(page.rend())}, false);
}

void KeyListModel::clearUnread()
{
    beginAfresh(false);
    atStart_ = atEnd_ = true;
    replaceRows({}, true);
}

void KeyListModel::keepUnread()
{
    refused_ = true;
}

int KeyListModel::fetchPrevious()
{
    if (atStart_ || rows_.empty())
        return 0;
    std::vector<data::Record> page = readPage(false, &rows_.front(), nullptr, false);
    if (page.empty())
        return 0;
    beginInsertRows({}, 0, int(page.size()) - 1);
    for (data::Record& r : page)
        rows_.push_front(std::move(r));
    if (editRow_ >= 0)
        editRow_ += int(page.size());
    endInsertRows();
    return int(page.size());
}

int KeyListModel::release(int first, int last)
{
    if (editRow_ >= 0) {
        first = std::min(first, editRow_);
        last = std::max(last, editRow_);
    }
    int excess = int(rows_.size()) - kHeld;
    if (excess <= 0)
        return 0;
    const int below = std::clamp(int(rows_.size()) - 1 - (last + kPage), 0, excess);
    if (below > 0) {
        const int from = int(rows_.size()) - below;
        beginRemoveRows({}, from, int(rows_.size()) - 1);
        forgetResolved(rows_.begin() + from, rows_.end());
        rows_.erase(rows_.begin() + from, rows_.end());
        atEnd_ = false;
        endRemoveRows();
        excess -= below;
    }
    const int above = std::clamp(first - kPage, 0, excess);
    if (above > 0) {
        beginRemoveRows({}, 0, above - 1);
        forgetResolved(rows_.begin(), rows_.begin() + above);
        rows_.erase(rows_.begin(), rows_.begin() + above);
        atStart_ = false;
        if (editRow_ >= 0)
            editRow_ -= above;
        endRemoveRows();
    }
    if (afterRelease_)
        afterRelease_();
    return above;
}

void KeyListModel::forgetResolved(std::deque<data::Record>::const_iterator from,
                                  std::deque<data::Record>::const_iterator to)
{
    for (; from != to; ++from) {
        resolved_.erase(from->position);
        places_.erase(from->position);
    }
}

bool KeyListModel::canFetchMore(const QModelIndex& parent) const
{
    // The view asks as it lays the rows out: rows refused as the list was read are read again at its next
    // reload, not behind the box that told it.
    return !parent.isValid() && !atEnd_ && !refused_;
}

void KeyListModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || atEnd_)
        return;
    const data::Record* edge = rows_.empty() ? nullptr : &rows_.back();
    std::vector<data::Record> page =
        rows_.empty() ? readPage(true, nullptr, nullptr, true) : readPage(true, edge, nullptr, false);
    if (page.empty())
        return;
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + page.size()) - 1);
    for (data::Record& r : page)
        rows_.push_back(std::move(r));
    endInsertRows();
}

int KeyListModel::rowOf(qint64 position) const
{
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].position == position)
            return int(i);
    return -1;
}

int KeyListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int KeyListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant KeyListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Column& c = columns_[size_t(index.column())];
    const data::Record& r = rows_[size_t(index.row())];
    const Picture& picture = pictures_[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return picture
            .format(c.compute ? resolved(index.row()).values[size_t(index.column())] : r.value(c.field))
            .trimmed();
    case Qt::EditRole:
        return c.compute ? resolved(index.row()).values[size_t(index.column())] : r.value(c.field);
    case LowerLineRole:
        if (!c.hasLower())
            return QVariant();
        return lineText(r, index.row(), index.column(), 1);
    case GreyLinesRole:
        return c.greyLines;
    case LinesRole: {
        QStringList lines;
        for (int line = 1; line < c.lineCount(); ++line)
            lines.push_back(lineText(r, index.row(), index.column(), line));
        return lines;
    }
    case LineIconsRole: {
        QVariantList out;
        const std::vector<int>& numbers = resolved(index.row()).lineIcons[size_t(index.column())];
        for (const int n : numbers)
            out << (n >= 1 && n <= icons_.size() ? QVariant(icons_[n - 1]) : QVariant());
        return out;
    }
    case Qt::ToolTipRole: {
        // The whole text, for the list to show where the column cuts it.
        QString tip = data(index, Qt::DisplayRole).toString();
        for (int line = 1; line < c.lineCount(); ++line)
            tip += QLatin1Char('\n') + lineText(r, index.row(), index.column(), line);
        return tip;
    }
    case Qt::TextAlignmentRole:
        // A column's own look may place its text otherwise (a one-letter grade centred).
        if (c.look)
            if (QVariant own = c.look(r, role); own.isValid())
                return own;
        return QVariant::fromValue(picture.alignment() | Qt::AlignVCenter);
    case Qt::DecorationRole:
        if (c.icon) {
            const int n = resolved(index.row()).icons[size_t(index.column())];
            return n >= 1 && n <= icons_.size() ? QVariant(icons_[n - 1]) : QVariant();
        }
        return styled(r, c, index.column(), role);
    default:
        return styled(r, c, index.column(), role);
    }
}

QString KeyListModel::lineText(const data::Record& r, int row, int column, int line) const
{
    const Column& c = columns_[size_t(column)];
    if (line == 1)
        return lowerPictures_[size_t(column)]
            .format(c.lowerCompute ? resolved(row).lowers[size_t(column)] : r.value(c.lower))
            .trimmed();
    const size_t n = size_t(line - 2);
    const ColumnLine& l = c.further[n];
    return furtherPictures_[size_t(column)][n]
        .format(l.compute ? resolved(row).further[size_t(column)][n] : r.value(l.field))
        .trimmed();
}

QVariant KeyListModel::styled(const data::Record& r, const Column& c, int column, int role) const
{
    if (c.look)
        if (QVariant own = c.look(r, role); own.isValid())
            return own;
    return style_ ? style_(r, column, role) : QVariant();
}

const KeyListModel::Resolved& KeyListModel::resolved(int row) const
{
    const data::Record& r = rows_[size_t(row)];
    const bool kept = row != editRow_ && r.position != 0;
    if (kept)
        if (const auto found = resolved_.find(r.position); found != resolved_.end())
            return found->second;
    Resolved out;
    out.values.resize(columns_.size());
    out.icons.resize(columns_.size());
    out.lowers.resize(columns_.size());
    out.further.resize(columns_.size());
    out.lineIcons.resize(columns_.size());
    for (size_t c = 0; c < columns_.size(); ++c) {
        for (const ColumnLine& line : columns_[c].further)
            out.further[c].push_back(line.compute ? line.compute(r) : QVariant());
        // Only a column whose lines show an icon has their numbers, one for each line under the first.
        const bool lineIcons = bool(columns_[c].lowerIcon) ||
                               std::any_of(columns_[c].further.begin(), columns_[c].further.end(),
                                           [](const ColumnLine& line) { return bool(line.icon); });
        if (lineIcons) {
            out.lineIcons[c].push_back(columns_[c].lowerIcon ? columns_[c].lowerIcon(r) : 0);
            for (const ColumnLine& line : columns_[c].further)
                out.lineIcons[c].push_back(line.icon ? line.icon(r) : 0);
        }
        if (columns_[c].lowerCompute)
            out.lowers[c] = columns_[c].lowerCompute(r);
        if (columns_[c].compute)
            out.values[c] = columns_[c].compute(r);
        if (columns_[c].icon)
            out.icons[c] = columns_[c].icon(r);
    }
    if (!kept)
        return resolving_ = std::move(out);
    return resolved_.emplace(r.position, std::move(out)).first->second;
}

QVariant KeyListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return columns_[size_t(section)].header;
    if (orientation == Qt::Horizontal && role == GroupRole)
        return columns_[size_t(section)].group;
    return {};
}

void KeyListModel::setHeader(int column, const QString& text)
{
    if (columns_[size_t(column)].header == text)
        return;
    columns_[size_t(column)].header = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

Qt::ItemFlags KeyListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || index.row() != editRow_)
        return f;
    const Column& column = columns_[size_t(index.column())];
    if ((column.editable && !column.compute) || column.tabStop)
        f |= Qt::ItemIsEditable;
    return f;
}

bool KeyListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || index.row() != editRow_ || columns_[size_t(index.column())].tabStop)
        return false;
    rows_[size_t(editRow_)].set(columns_[size_t(index.column())].field, value);
    emit dataChanged(index, index);
    return true;
}

void KeyListModel::beginEdit(int row)
{
    endEdit();
    editRow_ = row;
    editNew_ = false;
    editBackup_ = rows_[size_t(row)];
}

int KeyListModel::beginInsert(int before)
{
    endEdit();
    const int row = qBound(0, before, int(rows_.size()));
    beginInsertRows({}, row, row);
    data::Record blank(file_.table());
    // A new row of a ranged list belongs to the range.
    for (int i = 0; i < range_.size(); ++i)
        blank.setKeyComponent(key_, i, range_[i]);
    rows_.insert(rows_.begin() + row, blank);
    endInsertRows();
    editRow_ = row;
    editNew_ = true;
    return row;
}

void KeyListModel::acceptEdit(const data::Record& stored)
{
    if (editRow_ < 0)
        return;
    const int row = editRow_;
    editRow_ = -1;
    resolved_.erase(rows_[size_t(row)].position);
    rows_[size_t(row)] = stored;
    resolved_.erase(stored.position);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void KeyListModel::takeStored(int row, const data::Record& stored)
{
    if (row < 0 || row >= int(rows_.size()))
        return;
    resolved_.erase(rows_[size_t(row)].position);
    rows_[size_t(row)] = stored;
    resolved_.erase(stored.position);
    if (row == editRow_)
        editBackup_ = stored;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void KeyListModel::endEdit()
{
    if (editRow_ < 0)
        return;
    const int row = editRow_;
    editRow_ = -1;
    if (editNew_) {
        beginRemoveRows({}, row, row);
        rows_.erase(rows_.begin() + row);
        endRemoveRows();
    } else {
        rows_[size_t(row)] = editBackup_;
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
}

} // namespace eira::ui
