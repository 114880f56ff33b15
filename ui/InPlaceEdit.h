#pragma once

#include "data/Record.h"

#include <QAbstractItemDelegate>
#include <QVariant>
#include <QtGlobal>

namespace eira::ui {

class BrowseWindow;

// The rows of a list edited in place (BrowseSpec::inPlace): "Ny" adds a row typed into its cells, "Endre"
// opens the highlighted row's cells on the row as it is stored now, "Slett" deletes it; Enter (or leaving
// the last cell) stores the row, Esc gives it up. A write another station's refuses goes as every window's
// does (afterRefusedWrite): the row then shows what is stored, or leaves the list when it is gone.
class InPlaceEdit {
public:
    explicit InPlaceEdit(BrowseWindow& list) : list_(list) {}

    void insert();
    void change();
    void remove();
    // Stores the row being edited (a stored row left as it was is only closed); false leaves it in edit.
    bool commit();
    // Gives up the row being edited: a new one goes, a stored one shows what it held when it was opened.
    void cancel();
    // Puts a value into the row being edited (a file chosen for it); false when no row is.
    bool setValue(int column, const QVariant& value);
    // An editor closed by the user: on to the next cell, the row stored, or given up.
    void editorClosed(int column, QAbstractItemDelegate::EndEditHint hint);
    // Opens the row's editor on the column, or on its first editable column.
    void open(int row, int column = -1);

private:
    // Whether the user's rights allow an in-place edit of this kind; tells him when not.
    bool mayEdit(quint8 request);
    // The first value the row is not stored without that it lacks; its column, or -1.
    int missingValue(const data::Record& row) const;
    // The row as stored now in the list's place of it, before an edit starts on it; false when it cannot be
    // read, or is gone (told, and the list read again without it).
    bool takeStoredRow(int row);
    // After a refused write of the row being edited.
    void refused(const data::Record& written);

    BrowseWindow& list_;
    // While the row being edited is stored or refused: its message box takes the focus and runs the event
    // loop, and putting the user back on the cell moves the current cell; the editors these close are no
    // step of the user's, and a commit asked for meanwhile is this one.
    bool committing_ = false;
};

} // namespace eira::ui
