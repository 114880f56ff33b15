#pragma once

#include "ui/BrowseWindow.h"
#include "ui/KeyListModel.h"
#include "ui/Sheet.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QString>
#include <QTableView>

namespace eira::test {

// The column of a list under a heading; -1 when it has none.
inline int columnHeaded(ui::BrowseWindow* list, const QString& heading)
{
    const auto& columns = list->model().columns();
    for (size_t c = 0; c < columns.size(); ++c)
        if (columns[c].header == heading)
            return int(c);
    return -1;
}

// Whether a sum stands where the user looks for it: its value under the list's column of that heading, as
// wide as the column and below the rows, and its label, when it shows one, wholly before the value on the
// same line, covering no other sum of the panel.
inline ::testing::AssertionResult standsUnder(ui::TotalsPanel* panel, const QString& label,
                                              ui::BrowseWindow* list, const QString& heading)
{
    const int column = columnHeaded(list, heading);
    QLabel* value = panel->valueOf(label);
    QLabel* text = panel->labelOf(label);
    if (column < 0 || !value || !text)
        return ::testing::AssertionFailure() << "no column or no sum";
    QTableView* rows = list->table();
    const QHeaderView* header = rows->horizontalHeader();
    const int left = rows->viewport()->mapToGlobal(QPoint(header->sectionViewportPosition(column), 0)).x();
    const QRect at(value->mapToGlobal(QPoint(0, 0)), value->size());
    if (!value->isVisible() || at.left() != left || at.width() != header->sectionSize(column))
        return ::testing::AssertionFailure()
               << "the value stands at " << at.left() << " (" << at.width() << " wide), the column at "
               << left << " (" << header->sectionSize(column) << " wide)";
    if (at.top() <= rows->mapToGlobal(QPoint(0, rows->height())).y() - 1)
        return ::testing::AssertionFailure() << "the value is not below the rows";
    if (text->text().isEmpty())
        return ::testing::AssertionSuccess();
    const QRect before(text->mapToGlobal(QPoint(0, 0)), text->size());
    if (!text->isVisible() || before.right() >= at.left() || before.top() != at.top())
        return ::testing::AssertionFailure() << "the label does not stand before the value";
    for (QLabel* other : panel->findChildren<QLabel*>())
        if (other != text && other != value && other->isVisible() &&
            QRect(other->mapToGlobal(QPoint(0, 0)), other->size()).intersects(before))
            return ::testing::AssertionFailure()
                   << "the label covers \"" << other->text().toStdString() << "\"";
    return ::testing::AssertionSuccess();
}

} // namespace eira::test
