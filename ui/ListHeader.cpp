/*
 * Keeps a heading's size hint until something it depends on changes, by comparing a snapshot of
 * those things with the last one.
 */
#include "ui/ListHeader.h"

#include "ui/KeyListModel.h"

#include <QStyle>

namespace eira::ui {

ListHeader::ListHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(true);
}

ListHeader::Measured ListHeader::measuredFor() const
{
    Measured m{{}, font(), style(), sortIndicatorSection(), isSortIndicatorShown()};
    // A hidden section adds an empty entry, so hiding one changes the snapshot. The separator
    // keeps "AB" with no group apart from "A" with group "B".
    if (const QAbstractItemModel* headings = model())
        for (int i = 0; i < count(); ++i)
            m.headings
                << (isSectionHidden(i)
                        ? QString()
                        : headings->headerData(i, orientation(), Qt::DisplayRole).toString() + QChar(0x1f) +
                              headings->headerData(i, orientation(), KeyListModel::GroupRole).toString());
    return m;
}

QSize ListHeader::sizeHint() const
{
    Measured key = measuredFor();
    if (!measured_.isValid() || key != measuredFor_) {
        measured_ = QHeaderView::sizeHint();
        measuredFor_ = std::move(key);
    }
    return measured_;
}

} // namespace eira::ui
