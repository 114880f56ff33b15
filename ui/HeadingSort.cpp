#include "ui/HeadingSort.h"

#include "data/DataLayer.h"
#include "data/catalogue/Catalogue.h"
#include "ui/BrowseWindow.h"
#include "ui/Context.h"
#include "ui/KeyListModel.h"

#include <QHeaderView>

#include <algorithm>
#include <optional>

namespace eira::ui {

namespace {

// The fields a heading sorts by; none for a column that sorts nothing.
data::FieldOrder headingOrder(BrowseWindow& list, const std::vector<HeadingOrder>& orders, int column)
{
    for (const HeadingOrder& o : orders)
        if (o.column == column)
            return {o.fields, false, o.kept};
    const Column& c = list.desc().columns[size_t(column)];
    if (c.compute || c.field.table != list.desc().table.id)
        return {};
    // A field that leads the list's key sorts as that key does, the rows of one value in the key's order:
    // the key's index then gives every page as it stands. Sorted by the field alone, the rows of one value
    // (all of a year's leases) would be sorted again for each page.
    const data::KeyRef read = list.model().key();
    if (read.key >= 0 && read.table == c.field.table) {
        const data::TableDef& table = list.context().data().catalogue().table(read.table);
        const data::KeyDef& key = table.keys[size_t(read.key)];
        const auto plain = [&](int f) { return !table.fields[size_t(f)].isGroup(); };
        if (key.noCase && key.components.front() == c.field.field &&
            std::all_of(key.components.begin(), key.components.end(), plain)) {
            std::vector<data::OrderField> fields;
            for (int f : key.components)
                fields.push_back({data::FieldRef{read.table, f}, true});
            return {fields};
        }
    }
    return {{{c.field, true}}};
}

// The heading flips its mark as it is clicked: the mark goes back to the heading the rows are sorted by, and
// the way they run.
void markSorted(QHeaderView& header, int sorted, const std::optional<data::FieldOrder>& order)
{
    header.setSortIndicatorShown(sorted >= 0 && order);
    if (sorted >= 0 && order)
        header.setSortIndicator(sorted, order->descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

} // namespace

void sortByHeadings(BrowseWindow* list, std::vector<HeadingOrder> orders)
{
    QHeaderView* header = list->table()->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    QObject::connect(header, &QHeaderView::sectionClicked, list,
                     [list, header, orders = std::move(orders), sorted = -1](int column) mutable {
                         if (list->model().editRow() >= 0) {
                             markSorted(*header, sorted, list->model().order());
                             return;
                         }
                         data::FieldOrder order = headingOrder(*list, orders, column);
                         if (!order.fields.empty()) {
                             order.descending = column == sorted && list->model().order() &&
                                                !list->model().order()->descending;
                             // Refused (told), the rows stay in the order they were read in, and the heading
                             // says so.
                             if (list->sortRows(std::move(order)))
                                 sorted = column;
                         }
                         markSorted(*header, sorted, list->model().order());
                     });
}

} // namespace eira::ui
