#include "ui/HeadingSort.h"

#include "ui/BrowseWindow.h"

#include <QHeaderView>

namespace eira::ui {

namespace {

// The fields a heading sorts by; none for a column that sorts nothing.
std::vector<data::OrderField> headingFields(const BrowseWindow& list, const std::vector<HeadingOrder>& orders,
                                            int column)
{
    for (const HeadingOrder& o : orders)
        if (o.column == column)
            return o.fields;
    const Column& c = list.desc().columns[size_t(column)];
    if (c.compute || c.field.table != list.desc().table.id)
        return {};
    return {{c.field, true}};
}

} // namespace

void sortByHeadings(BrowseWindow* list, std::vector<HeadingOrder> orders)
{
    QHeaderView* header = list->table()->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    QObject::connect(
        header, &QHeaderView::sectionClicked, list,
        [list, header, orders = std::move(orders), sorted = -1](int column) mutable {
            if (list->model().editRow() >= 0)
                return;
            std::vector<data::OrderField> fields = headingFields(*list, orders, column);
            if (fields.empty()) {
                // The indicator stays on the heading that sorts.
                header->setSortIndicatorShown(sorted >= 0);
                if (sorted >= 0)
                    header->setSortIndicator(sorted, list->model().order()->descending ? Qt::DescendingOrder
                                                                                       : Qt::AscendingOrder);
                return;
            }
            const bool descending =
                column == sorted && list->model().order() && !list->model().order()->descending;
            sorted = column;
            list->model().setOrder(data::FieldOrder{std::move(fields), descending});
            header->setSortIndicatorShown(true);
            header->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
            list->refresh();
        });
}

} // namespace eira::ui
