#pragma once

// What the yardsticks that open plain Qt windows share: the rows of plain statements in a table model and
// a view of them, and the texts a program's window shows beside its labels.
#include "bench/PlainSqlite.h"

#include <QAbstractTableModel>
#include <QLabel>
#include <QString>
#include <QTableView>
#include <QVariant>
#include <QWidget>

#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace eira::bench {

// The rows of a plain statement as a plain table model shows them: each value turned to its text as a
// cell is asked for.
class PlainRowsModel : public QAbstractTableModel {
public:
    explicit PlainRowsModel(int columns, QObject* parent = nullptr)
        : QAbstractTableModel(parent), columns_(columns)
    {}
    void take(PlainSqlite::Rows rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns_; }
    const std::vector<PlainSqlite::Value>& row(int r) const { return rows_[size_t(r)]; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const auto& row = rows_[size_t(index.row())];
        if (size_t(index.column()) >= row.size())
            return {};
        return std::visit(
            [](const auto& v) -> QVariant {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::string>)
                    return QString::fromStdString(v);
                else if constexpr (std::is_same_v<V, std::monostate>)
                    return {};
                else
                    return QVariant::fromValue(v);
            },
            row[size_t(index.column())]);
    }

private:
    int columns_;
    PlainSqlite::Rows rows_;
};

inline QTableView* plainView(QAbstractItemModel* model, QWidget* parent)
{
    auto* view = new QTableView(parent);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    return view;
}

// The text of the label that stands after the label `before` among its siblings (a caption after its
// "Leieavtale:", the building's name after its "Bygning:"): blank when there is none. Every caption of a
// kind shows the same text; the first is taken.
inline QString labelAfter(QWidget* window, const QString& before)
{
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text() != before)
            continue;
        bool past = false;
        for (QObject* sibling : label->parent()->children()) {
            const auto* next = qobject_cast<QLabel*>(sibling);
            if (past && next)
                return next->text();
            past = past || sibling == label;
        }
    }
    return {};
}

} // namespace eira::bench
