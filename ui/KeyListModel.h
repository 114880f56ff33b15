#pragma once

#include "data/FileManager.h"
#include "ui/Picture.h"

#include <QAbstractTableModel>

#include <deque>
#include <functional>

namespace eira::ui {

// One entry of a drop-down column: what the list offers and the value it stores.
struct Choice {
    QString text;
    QVariant value;
};

struct Column {
    data::FieldRef field;
    QString header;
    QString picture; // as the field shows it, "@s30", "@n7.B"
    int width = 80;
    bool editable = true;
    // Edited in place by choosing from these rather than by typing.
    std::vector<Choice> choices = {};
    // A value the list works out from the row (a joined record's name, say)
    // instead of the field's; such a column is never edited.
    std::function<QVariant(const data::Record&)> compute = {};
};

// A list's rows in the order of a key, read a page at a time around the
// position the user is at. It holds what has been scrolled through, never the
// table: opening, locating and paging read only the pages they show.
class KeyListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPage = 50;

    KeyListModel(data::FileManager& file, std::vector<Column> columns, QObject* parent = nullptr);

    // Order, range (values of the key's leading components) and the row filter;
    // each takes effect at the next reload().
    void setKey(data::KeyRef key) { key_ = key; }
    data::KeyRef key() const { return key_; }
    void setRange(QVariantList range) { range_ = std::move(range); }
    void setFilter(std::function<bool(const data::Record&)> filter) { filter_ = std::move(filter); }
    // The free-text filter, applied by the storage itself.
    void setContains(QString text) { contains_ = std::move(text); }
    const QVariantList& range() const { return range_; }
    const QString& contains() const { return contains_; }
    const std::function<bool(const data::Record&)>& filter() const { return filter_; }
    // Colours, fonts and icons of a cell, by role.
    using Style = std::function<QVariant(const data::Record&, int column, int role)>;
    void setStyle(Style style) { style_ = std::move(style); }

    // Rows from the start of the order, or from the first at or after `from` (key values after the range).
    void reload(const QVariantList& from = {});
    // Rows from the given record's place in the order, the record first when it passes.
    void reloadAt(const data::Record& record);
    void fetchPrevious();
    bool atStart() const { return atStart_; }

    const data::Record& recordAt(int row) const { return rows_[size_t(row)]; }
    int rowOf(qint64 position) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // In-place editing: one row at a time holds a record being changed or added.
    void beginEdit(int row);
    int beginInsert(int before);
    // Ends the edit: cancelled puts the row back as it was, accepted keeps what was stored.
    void endEdit();
    void acceptEdit(const data::Record& stored);
    int editRow() const { return editRow_; }
    bool editIsNew() const { return editNew_; }
    data::Record& editRecord() { return rows_[size_t(editRow_)]; }
    const std::vector<Column>& columns() const { return columns_; }

private:
    std::vector<data::Record> readPage(bool forward, const data::Record* edge, const QVariantList* from, bool inclusive);
    QVariantList fullKey(const data::Record& record) const;

    data::FileManager& file_;
    std::vector<Column> columns_;
    data::KeyRef key_{-1, -1};
    QVariantList range_;
    std::function<bool(const data::Record&)> filter_;
    QString contains_;
    Style style_;
    std::deque<data::Record> rows_;
    bool atStart_ = true;
    bool atEnd_ = true;
    int editRow_ = -1;
    bool editNew_ = false;
    data::Record editBackup_;
    std::vector<Picture> pictures_;
};

} // namespace eira::ui
