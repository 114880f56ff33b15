#pragma once

#include "ui/ListHeader.h"

namespace eira::ui {

// A list's heading in which columns of one group (KeyListModel::GroupRole) stand under one cell of the
// group's heading across all of them, their own headings under it; the other columns' headings fill
// the whole height, as in every list.
class GroupedHeader : public ListHeader {
    Q_OBJECT
public:
    explicit GroupedHeader(QWidget* parent = nullptr);

    // The group a section stands in; blank for none.
    QString groupOf(int logicalIndex) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    int groupLineHeight() const;
};

} // namespace eira::ui
