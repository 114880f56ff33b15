#pragma once

#include <QFont>
#include <QHeaderView>
#include <QStringList>

namespace eira::ui {

// A list's heading over its columns, as a table's own heading is, but measured once for the headings it
// shows: the view measures every heading's text again each time the rows are read afresh, which took a
// sixth of a row change in a tab of many rows, though the headings stay as they were.
class ListHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit ListHeader(QWidget* parent = nullptr);

    QSize sizeHint() const override;

private:
    // What the size follows: the headings and which of them are shown, the font, the style and the sort
    // mark.
    struct Measured {
        QStringList headings;
        QFont font;
        const QStyle* style = nullptr;
        int sortedBy = -1;
        bool sortShown = false;
        bool operator==(const Measured&) const = default;
    };
    Measured measuredFor() const;

    mutable Measured measuredFor_;
    mutable QSize measured_;
};

} // namespace eira::ui
