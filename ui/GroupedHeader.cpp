/*
 * Draws a table heading in two tiers where neighbouring columns share a group.
 * sectionSizeFromContents reserves the extra height, and paintSection puts the column's own
 * heading in the lower part and its slice of the group's cell above. Both ask groupOf, so height
 * and drawing follow the model's header data alike.
 */
#include "ui/GroupedHeader.h"

#include "ui/KeyListModel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

#include <algorithm>

namespace eira::ui {

GroupedHeader::GroupedHeader(QWidget* parent) : ListHeader(parent) {}

QString GroupedHeader::groupOf(int logicalIndex) const
{
    return model() ? model()->headerData(logicalIndex, orientation(), KeyListModel::GroupRole).toString()
                   : QString();
}

int GroupedHeader::groupLineHeight() const
{
    return fontMetrics().height() + 6;
}

QSize GroupedHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (!groupOf(logicalIndex).isEmpty())
        size.rheight() += groupLineHeight();
    return size;
}

void GroupedHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const QString group = groupOf(logicalIndex);
    if (group.isEmpty() || !rect.isValid()) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // Takes no more than half the height: in a header 20 pixels high, a group line of 22 is cut to
    // 10, so the column's own heading keeps the other 10.
    const int top = std::min(groupLineHeight(), rect.height() / 2);
    painter->save();
    QHeaderView::paintSection(painter, rect.adjusted(0, top, 0, 0), logicalIndex);
    painter->restore();

    // The group's cell spans its shown sections; each section draws its own part of it.
    int first = visualIndex(logicalIndex), last = first;
    while (first > 0 && groupOf(this->logicalIndex(first - 1)) == group)
        --first;
    while (last < count() - 1 && groupOf(this->logicalIndex(last + 1)) == group)
        ++last;
    const int left = sectionViewportPosition(this->logicalIndex(first));
    const int lastSection = this->logicalIndex(last);
    const int right = sectionViewportPosition(lastSection) + sectionSize(lastSection);
    QStyleOptionHeader option;
    initStyleOption(&option);
    // The rectangle covers the whole group, often wider than this section, so that the centred
    // text falls at the same place in each slice; the clip below keeps the drawing to this
    // section.
    option.rect = QRect(left, rect.top(), right - left, top);
    option.section = logicalIndex;
    option.text = group;
    option.textAlignment = Qt::AlignCenter;
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.state |= QStyle::State_Raised;
    painter->save();
    painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), top), Qt::IntersectClip);
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();
}

} // namespace eira::ui
