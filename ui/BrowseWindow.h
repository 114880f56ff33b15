#pragma once

#include "data/FieldOrder.h"
#include "ui/Call.h"
#include "ui/FileDrop.h"
#include "ui/FilterBar.h"
#include "ui/FilterBinding.h"
#include "ui/HeadingSort.h"
#include "ui/InPlaceEdit.h"
#include "ui/KeyListModel.h"
#include "ui/Layout.h"
#include "ui/ProcedureId.h"
#include "ui/ProcedureWindow.h"
#include "ui/RowJoin.h"

#include <QColor>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>
#include <QUrl>

#include <optional>
#include <vector>

class QHBoxLayout;
class QVBoxLayout;
class QLineEdit;
class QPushButton;
class QLabel;
class QTabBar;

namespace eira::ui {

class BrowseWindow;

// A sum under the list, shown in the form of the column that shows its field, with room for the digits a
// sum adds; `picture` gives the form of a field that no column shows.
struct Total {
    data::FieldRef field;
    QString label;
    QString picture = {};
};

struct SortOrder {
    QString tab;
    data::KeyRef key;
};

// Files dropped on a list's rows from the desktop's file manager (see FileDrop): taken whole, their names
// stored in `storedIn`, or address by address by a list that refuses those it cannot take.
struct ListFileDrop {
    std::optional<data::FieldRef> storedIn = std::nullopt;
    FileDrop::Take take = FileDrop::Take::Whole;
    // Drops are taken only while this holds for the list (its mode, its owner stored); always when unset.
    std::function<bool(const BrowseWindow& list)> taking = {};
    std::function<void(BrowseWindow& list, const QStringList& files)> dropped = {};
    std::function<void(BrowseWindow& list, const QList<QUrl>& urls)> addressesDropped = {};
};

// The record a list's form works on when it is not the row itself but one the row names (a lease
// object's lease): its table, the key it is read by, and the row's fields that give that key's values.
struct FormRecord {
    data::TableRef table{-1};
    data::KeyRef key{-1, -1};
    std::vector<data::FieldRef> links;
};

// A list window described by data: its table, orders, columns and buttons;
// either a form procedure for its updates or editing in the list itself.
struct BrowseSpec {
    // The window's procedure, as its library declares it (lease::ids::BrowKunde); a list inside a window
    // leaves it null and takes its window's.
    ProcedureId procedure;
    QString title;
    QString icon; // the window's icon by its name in the icon registry; the program's when blank
    data::TableRef table{-1};
    std::vector<SortOrder> orders;
    std::vector<Column> columns;
    // The list's own icons, by name in the icon registry: a column's icon hook gives a number of these.
    QStringList icons;
    bool filterEntry = true;
    int filterWidth = 100;
    bool filterLive = false; // refresh on every change rather than when the entry is accepted
    // The filter entry's tip.
    QString filterTip;
    // A button beside the filter entry that empties it, with this tip; none when blank.
    QString filterClearTip;
    // Where the filter text lives beyond the window (the filter all lists share, say); the window's own when
    // unset.
    FilterBinding filterText;
    // Whether the filter text is looked for in the row's memos as well as in its fields: a register that
    // names its memo as searched. A memo lies outside the record, so the fields alone are searched
    // otherwise, each padded to its width.
    bool filterMemos = false;
    bool inPlace = false;
    // Called with the update's request and the row in the record buffer. An id
    // that is not registered leaves the update buttons disabled.
    Callee form;
    // The form's record, where the form works on a record the row names: "Endre" and "Slett" hand the form
    // that record, read whole with the row; "Ny" a blank one, beside the list's new row primed as always (its
    // range and primeRow), from which the form takes what ties the new record to the list.
    std::optional<FormRecord> formRecord;
    // The leading key values of the rows listed; a new row starts with them (and with primeRow).
    std::function<QVariantList(Context&)> range;
    // Chooses the order by a rule rather than by tabs: the index of an entry of `orders`.
    std::function<int(Context&)> orderRule;
    std::function<bool(const data::Record&)> rule; // a further condition on each row
    // A set of values a field of each row must hold, worked out at each refresh and applied by the storage
    // (rows and totals alike): for a condition that would otherwise read every row through `rule`.
    std::function<std::optional<data::AmongValues>(Context&)> among;
    // Conditions on each row's own fields, worked out at each refresh and applied by the storage (rows and
    // totals alike): the filters of a register expressed to the storage rather than through `rule`.
    std::function<std::vector<data::Condition>(Context&)> where;
    // A rule of the program's own told to the storage as conditions (a lease filter's type, status and
    // word), worked out at each refresh and applied to rows and totals alike, so that neither the list nor
    // its totals test the rows one by one. Only the set's `where`, `anyOf` and `holding` count.
    std::function<data::RowSet(Context&)> narrow;
    // The records of other tables that the columns, rule and look read for a row (its lease, that lease's
    // tenant): read by the list with its rows, never by the window.
    std::vector<RowJoin> joins;
    std::vector<Total> totals; // over every row that passes, not only those shown
    KeyListModel::Style style;
    // The whole row on the colour a rule of the row gives (ahead of `style` for the background).
    std::function<platform::RowColour(const data::Record&)> rowColour;
    // Every second row (the second, the fourth, …) on this colour; all rows plain when it is invalid.
    QColor alternateRows;
    QString selectText = QStringLiteral("&Velg");
    // "&Velg" in every mode, not only when the list is called to choose: it leaves the row in the record
    // buffer and answers completed.
    bool selectAlways = false;
    QString insertText = QStringLiteral("&Ny");
    QString changeText = QStringLiteral("&Endre");
    // "&Endre" stands before "&Ny", where the list's own order of its update buttons has it there.
    bool changeBeforeInsert = false;
    QString deleteText = QStringLiteral("&Slette");
    QString closeText = QStringLiteral("Lukk");
    QString selectTip, insertTip, changeTip, deleteTip, closeTip;
    // Fills a new row beyond its range, before it is edited in place or handed to the form: the values a
    // new row of this list starts with (this year, the category the list is filtered on), which the form
    // keeps.
    std::function<void(data::Record&)> primeRow;
    // In-place editing: changes a row just before it is stored (a registration stamp), and
    // follows a row's delete (a file that went with it).
    std::function<void(data::Record&)> beforeStore;
    std::function<void(const data::Record&)> deleted;
    // In-place editing: the rights object whose class the edits need (2 to add
    // and change, 3 to delete); every user may edit when blank.
    QString rightsName;
    // In-place editing: the class every edit needs on rightsName instead (4: the system user's alone);
    // below it an edit is refused with "Kun tilgang for systembruker!". 0 keeps the rule above.
    int editRights = 0;
    // In-place editing: asked before a row is deleted, outside any
    // transaction; false keeps the row (the hook has said why).
    std::function<bool(const data::Record&)> mayDelete;
    // In-place editing: mayDelete asks the user itself, so the list's own question is not asked again.
    bool mayDeleteAsks = false;
    // In-place editing: work that belongs to a row's own write (a new name
    // carried to where it is copied): run after the write succeeded, in the
    // same transaction; false undoes the write (the hook has said why).
    // `before` is the row as stored before (a blank record for a new row),
    // `after` as written (the row gone, for a delete).
    std::function<bool(data::WriteKind kind, const data::Record& before, const data::Record& after)>
        withWrite;
    // A list inside another window (a form's tab, a list's lower part): the window it stands in, and its
    // mode there (NoRequest or View), never taken from the call of the window around it. A window of its own
    // when null, its mode the request it was called with.
    QWidget* parent = nullptr;
    quint8 mode = NoRequest;
    // The filter fields above the rows, each bound to where its value lives (ui::filterText, filterLookup,
    // filterCheck, …); the list reads again when the user accepts one.
    std::vector<FilterField> filters;
    // What stands above the rows (after the filters) and below them (a comment of the highlighted row),
    // laid out once the list exists, so that it may follow the list's rows.
    std::function<Lay(BrowseWindow& list)> above;
    std::function<Lay(BrowseWindow& list)> below;
    int belowStretch = 0;
    // The record the list opens at after its first read, instead of its first row (the caller's record,
    // for a list called to choose; see callersRecord); at the first row when it gives none.
    std::function<std::optional<data::Record>(Context&)> openAt;
    // Or the key text it opens located at after its first read, as if the user had typed it (the code a
    // lookup's caller typed, see callersKey); at the first row when blank.
    std::function<QString(Context&)> openLocated;
    // When "Ny", "Endre" and "Slett" may be used, beyond the user's rights and the list's mode: asked with
    // the highlighted row (null on an empty list) after every read and every move to another row.
    std::function<bool(const data::Record* row)> insertWhen;
    // The tip "Ny" shows while insertWhen holds it back: what the user must choose first.
    QString insertWaits;
    std::function<bool(const data::Record* row)> changeWhen;
    std::function<bool(const data::Record* row)> deleteWhen;
    // What "Ny" does instead of calling the form or opening a row in place (the new rows made from files).
    std::function<void(BrowseWindow& list)> insertAction;
    // What "&Velg" and a double click on a row do instead of choosing the row (print it, say).
    std::function<void(BrowseWindow& list)> selectAction;
    // In view mode "Ny", "Endre" and "Slett" are not shown at all, rather than refusing when pressed.
    bool updatesHiddenInView = false;
    // A list inside another window: its "Lukk" closes that window, not the list alone.
    bool closeClosesWindow = false;
    // When the user accepts a value of the description's filters, before the list reads again (a window
    // that starts afresh from the new value).
    std::function<void(BrowseWindow& list)> filterAccepted;
    // The headings sort the list when clicked (see sortByHeadings), these columns by their own fields.
    std::optional<std::vector<HeadingOrder>> headingSort;
    // Whether the list shows its own "Lukk": a list whose window closes it says no.
    bool closeButton = true;
    std::optional<ListFileDrop> fileDrop;
    // The rows never narrower than every column at its own width (a list beside other panels).
    bool wideAsColumns = false;
    // Whether the list reads its rows as it opens. A window that loads the list itself once it is set
    // up (a list that follows another, a list its window refreshes at once) says no, so that the
    // first page is not read twice.
    bool loadOnOpen = true;
};

// The list of a browse: typing in it locates on the order's key. It scrolls
// both ways from wherever the list stands: moving or scrolling past the rows
// held reads the next page of the order, Home and End go to the ends of the
// order, and pages far from view are released. Tab leaves the list for the
// next control; the arrows move within it.
class BrowseTable : public QTableView {
    Q_OBJECT
public:
    explicit BrowseTable(QWidget* parent = nullptr);
    void setModel(QAbstractItemModel* model) override;
    // Keys typed in quick succession make one text, as in any list.
    void keyboardSearch(const QString& search) override;
    // Reads the page above the rows held, keeping the rows in view where they are.
    int loadAbove();
    // After the list was placed at its current row: the row heads the view, and
    // near the end of the order the rows above fill it, so that it shows a full page.
    void fillView();
    // Releases the rows far from view, keeping the rows shown in their place.
    void releaseFarRows();
    // The row `rowsAbove` rows under the top of the view, as far as the rows held allow: a list read
    // again stays where the user saw it.
    void keepInView(int row, int rowsAbove);
    // How many rows of the view stand above the current one.
    int rowsAboveCurrent() const;
    // How many rows one page of the view shows.
    int rowsPerPage() const;
    // Takes the text of the open in-place editor into the row; false when it is refused (the user has been
    // told, and the editor stays on it).
    bool takeOpenEditor();
signals:
    void locate(const QString& text);
    // An in-place editor closed on a column; sent before the view moves on.
    void editorClosed(int column, QAbstractItemDelegate::EndEditHint hint);

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void wheelEvent(QWheelEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    KeyListModel* list() const;
    void layOut();
    void editAgain(const QPersistentModelIndex& at, const QString& refused);

    QString typed_;
    QElapsedTimer sinceLast_;
    bool releasePending_ = false;
};

class BrowseWindow : public ProcedureWindow {
    Q_OBJECT
public:
    // A list window of its own: its mode is the request it was called with.
    BrowseWindow(std::shared_ptr<Context> context, BrowseSpec desc);
    // A child list inside another window (a form's tab, a list's lower part):
    // its mode is given here (NoRequest or View), never taken from the call of
    // the window around it, and it answers nothing to that window's caller.
    BrowseWindow(std::shared_ptr<Context> context, BrowseSpec desc, QWidget* parent, quint8 mode);

    KeyListModel& model() { return *model_; }
    BrowseTable* table() const { return table_; }
    QLineEdit* filterEdit() const { return filter_; }
    QTabBar* tabs() const { return tabs_; }
    QPushButton* selectButton() const { return select_; }
    QPushButton* insertButton() const { return insert_; }
    QPushButton* changeButton() const { return change_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* closeButton() const { return close_; }
    // What stands above the list (a row of filters, a heading), in the order added, and below its rows
    // (a comment of the highlighted row), ahead of its totals and buttons.
    void addAbove(QWidget* widget);
    void addBelow(QWidget* widget, int stretch = 0);
    // A button of the list's own (an e-mail button, a report), placed with the update buttons; an icon by
    // its name in the icon registry.
    QPushButton* addButton(const QString& text, const QString& tip = {}, QStringView icon = {});
    // The update buttons a button of the list's own may stand right after ("Svar" between "Ny" and "Endre").
    enum class UpdateButton { Insert, Change, Delete };
    // The same, standing right after that update button (with the others where it has none).
    QPushButton* addButtonAfter(UpdateButton after, const QString& text, const QString& tip = {});
    // Moves a button of the list's own (addButton) to stand, and be reached by Tab, just before the delete
    // button: a command on the highlighted row among the update buttons.
    void placeBeforeDelete(QWidget* button);
    // A button that hands the highlighted row's address in a field (or one the row names: its tenant's) to
    // the mail program; enabled while the row has one.
    QPushButton* addMailButton(data::FieldRef field, const QString& tip);
    QPushButton* addMailButton(std::function<QVariant(const data::Record&)> address, const QString& tip);
    // The same, enabled while `enabled` holds for the row instead: a row whose address names nobody gives a
    // new message without a recipient, to be addressed by hand.
    QPushButton* addMailButton(std::function<QVariant(const data::Record&)> address, const QString& tip,
                               std::function<bool(const data::Record&)> enabled);
    // A button that opens the local file whose path the highlighted row names (itself or through a joined
    // record), with the desktop's program; enabled while it names one.
    QPushButton* addOpenButton(std::function<QVariant(const data::Record&)> path, const QString& tip,
                               QStringView icon);
    QPushButton* addOpenButton(data::FieldRef path, const QString& tip, QStringView icon);
    // A button that opens a directory the dataset names (its documents, its drawings) in the desktop's file
    // manager.
    QPushButton* addFolderButton(data::FieldRef datasetDirectory, const QString& tip);
    // A row of filters above the list: the list reads again when one of its values is accepted.
    FilterBar* addFilterBar();
    // A button that calls a form, as a change, on the record the highlighted row names through a join (its
    // lease, that lease's tenant); `then` has the form's answer. Disabled while the form is not registered.
    QPushButton* addFormButton(const QString& text, const QString& tip, Callee form, RowJoin join,
                               std::function<void(quint8 answer)> then);
    quint8 mode() const { return mode_; }
    bool isChildList() const { return child_; }
    // As wide as every column at its own width, with the list's frame and scroll bar.
    int wantedWidth() const { return wantedWidth_; }
    const BrowseSpec& desc() const { return desc_; }

    void refresh();
    // Reads the rows afresh in the order given (none: the key's), as refresh() does. A read that is refused
    // (told) leaves the list as it stood: its rows, their order, its totals and the lists that follow it.
    // False then.
    bool sortRows(std::optional<data::FieldOrder> order);
    // Reads the rows again when this station has kept a change of what they are read from since they were
    // read (another window stored a row), staying on the row the user stood on, where it stood in view;
    // tells its followers only when that row moved or changed. A value one of its filter bars shows that
    // was set elsewhere meanwhile is taken as the user's (the bar says changed()). Nothing is read when
    // nothing changed, so a window may ask it whenever the user comes back to it. True when it read.
    bool readAgainIfChanged();
    // The window around the list asks it when the user comes back (a sheet, its lists in their order),
    // rather than the list itself on its window's activation or being shown again; `comeBack` is that
    // window's coming back, for a step of the list's own that needs the lists it follows to have come back
    // first.
    void leaveComingBackToOwner(std::function<void()> comeBack);
    // The rows it shows and unknown totals, without reading: for a list whose step has already met a
    // refused read (told). The user's next step reads it again.
    void leaveUnread();
    // The order the user has chosen among the list's tabs: 0 when it has none.
    int currentTab() const;
    data::KeyRef currentKey() const { return model_->key(); }
    // The rows held, not the whole order's: a list reads a page at a time.
    int rowCount() const { return model_->rowCount(); }
    bool hasRows() const { return model_->rowCount() > 0; }
    const data::Record* recordAt(int row) const;
    // The list's rows from now on: those whose key begins with these values (none: every row). Read at the
    // next refresh.
    void setRange(QVariantList values);
    // Stands on the first row at or after these key values in the current order, or on the last row when
    // they are past it, as typing a key does.
    void reloadAt(const QVariantList& values);
    // Reads the list afresh at the record and stands on it (after it was saved elsewhere); with `fillView`
    // the row heads the view and rows above fill it near the end, as after the list's own form. False when
    // the list does not show it.
    bool showRecord(const data::Record& record, bool fillView = false);
    void focusRows();
    bool rowsHaveFocus() const;
    // Shows or hides the rows with their order tabs (while a panel of settings stands in their place).
    void setRowsShown(bool shown);
    // The tip of "&Velg", told afresh (it names the printer a print goes to).
    void setSelectTip(const QString& tip);
    // The text of the list's own filter entry: blank when it has none.
    QString filterEntryText() const;
    // A column's heading worked out afresh (from the highlighted row, say).
    void setColumnHeader(int column, const QString& header);
    // Every filter field of the list shows its bound value again (after another window changed it).
    void showFilterValues();
    // The filter bars of the list: its description's and those its window put above or below it.
    std::vector<FilterBar*> filterBars() const;
    // A list opens with the focus on its rows: typing locates, the arrows move.
    QWidget* firstControl() const override { return table_; }
    // A list inside another window that follows the other list's highlighted row, read at once
    // when the other list has been read.
    void follow(BrowseWindow* parent, std::function<QVariantList(const data::Record&)> range);
    // A following list that nobody sees while `shown` says no (a tab not turned to): the other list's moves
    // leave its rows to be read once it is shown (readWhenShown()), not at every move.
    void followOnlyWhileShown(std::function<bool()> shown);
    // Reads the rows a move of the other list left for when the list is shown, now that it is; true when it
    // read.
    bool readWhenShown();
    const data::Record* currentRecord() const;
    // The stored row whose rows the list shows (the row the list it follows stands on, its form's record),
    // when that is not the list it follows: a new row made from the list is made under it.
    void limitTo(std::function<const data::Record*()> row) { limitedTo_ = std::move(row); }
    // That row; none for a list limited to no stored row.
    const data::Record* limitedToRow() const { return limitedTo_ ? limitedTo_() : nullptr; }
    // The list this one follows (follow()); none for another.
    BrowseWindow* followedList() const { return followedList_; }
    // Notes in a new record of the list's table that it is made under the row the list is limited to.
    void noteMadeUnder(data::Record& made) override;
    // Whether the list's rows were refused when last read afresh (told once): whatever hangs on the same
    // step (sums, a count, a detail list) leaves its read for the user's next step rather than tell it again.
    bool readRefused() const { return model_->refused(); }
    // What the list shows, as a read of its whole range (KeyListModel::rows(), the row rule aside), for sums
    // in SQL over the same rows.
    data::RowSet rowsRead() const;
    // Every row the list shows, not only the page held: the rows of its range that pass its filters and rule,
    // in its order, read a page at a time. For a panel's sums that a core function counts.
    // False when the rows could not all be read (told): what was visited is not the list. Asked while the
    // list tells that its rows were read afresh, after they were refused, it is false without reading.
    [[nodiscard]] bool forEachRow(const std::function<void(const data::Record&)>& visit);
    // The sums of these fields over the same rows, worked out by the storage unless a rule of the list's own
    // tests its rows one by one. Nothing when they could not be read (told), as for `forEachRow`.
    std::optional<std::vector<double>> sumOfRows(const std::vector<data::FieldRef>& fields);
    double totalValue(int index) const { return totalValues_[size_t(index)]; }
    QLabel* totalLabel(int index) const { return totalLabels_[size_t(index)]; }
    // A sum of the rows' values of a field (or an amount of its kind) as the list's column of that field
    // shows it, with room for more digits: a number never shows one way in the list and another under it.
    QString sumText(data::FieldRef field, const QVariant& sum, const QString& otherwise = {}) const;

signals:
    void rowChanged();
    // A child list in select mode: the user chose the row now in the record buffer; the window around the
    // list answers its caller.
    void chosen();
    // The rows were read afresh (a refresh, or a reload after an update through the form).
    void refreshed();
    // The user chose another of the list's orders.
    void tabChanged(int index);
    // The rows held were replaced (any read: a refresh, a locate, the ends of the order).
    void rowsReplaced();

public:
    void locate(const QString& text);
    int currentRow() const;
    void setCurrentRow(int row);

    // The update actions; each refuses in view mode. Forms are awaited, so
    // the list goes on answering its own events while its form is open.
    QCoro::Task<> insertRecord();
    QCoro::Task<> changeRecord();
    QCoro::Task<> deleteRecord();
    void selectRecord();
    // Stores the row being edited in place; false leaves it in edit.
    bool commitEdit();
    void cancelEdit();
    // Puts a value into the row being edited in place (a file chosen for it); false when no row is.
    bool setEditedValue(int column, const QVariant& value);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    BrowseWindow(std::shared_ptr<Context> context, BrowseSpec desc, QWidget* parent, quint8 mode, bool child);
    void answer(quint8 response);
    QCoro::Task<> callForm(quint8 request);
    // A new row of the list as "Ny" starts it: blank but for the list's range and its description's priming.
    data::Record newRow();
    // Reads the record the highlighted row names for a form that works on it (FormRecord); false when it
    // cannot be read or is gone (told).
    bool takeFormRecord(Context& ctx);
    // Reads the rows again at the record's place, the user's row where it stood in view; tells its followers
    // only when that row moved or changed.
    void readAgainAt(const data::Record& record);
    // The lists this one follows read again what was stored since they read, as when the user comes back to
    // the window: the rows they stand on where those rows stand now, this list's range with them.
    void comeBackAbove();
    // Makes a row current after the list was read afresh at it.
    void placeAt(int row);
    bool refuseInView();
    // Reads the buffer's row (the list's row `row`) again whole from its place, as it is stored now; false
    // when the read is refused, or the row is gone since: that is told as another station's delete, and the
    // list reads again without it.
    bool readAsStored(int row);
    // Reads the list again at its place after the row `row` has gone from the file.
    void readAgainWithout(int row);
    void computeTotals();
    // The description's filters, panels, file drop and update rules, once the list is built.
    void buildFromDescription();
    // "Ny", "Endre" and "Slett" enabled as the rights, the mode and the description's rules say.
    void updateButtons();
    // After the rows were read afresh (or left unread): the first row current, the totals, and the news.
    void readAfresh();
    // The order, range and filters of the description as they stand now, for the next read.
    void takeDescription();

    BrowseSpec desc_;
    quint8 mode_;
    bool child_;
    // While a refresh places the list on its first row: it tells its followers once, when it is done.
    bool refreshing_ = false;
    // Whether the rows were read at all yet.
    bool loaded_ = false;
    // Whether the list asks itself, when the user comes back to it, whether something was stored meanwhile:
    // on its window's activation (this connection) and on being shown again.
    bool comesBackItself_ = true;
    QMetaObject::Connection comingBack_;
    std::function<void()> ownerComesBack_;
    // While the list tells that its rows were read afresh (refreshed, rowChanged).
    bool afterRead_ = false;
    // While it tells so after reading again as the user came back (readAgainIfChanged()).
    bool readComingBack_ = false;
    KeyListModel* model_;
    BrowseTable* table_;
    QLineEdit* filter_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QPushButton* select_ = nullptr;
    QPushButton* insert_ = nullptr;
    QPushButton* change_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* close_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    int above_ = 0;
    int below_ = 0;
    bool answered_ = false;
    std::vector<QLabel*> totalLabels_;
    std::vector<double> totalValues_;
    std::function<QVariantList(const data::Record&)> followRange_;
    // The row the list follows as its range was last taken from it.
    std::optional<data::Record> followed_;
    QPointer<BrowseWindow> followedList_;
    std::function<const data::Record*()> limitedTo_;
    // Whether the list is seen, for a list that follows only while it is; and whether a move of the list it
    // follows has been left for when it is.
    std::function<bool()> shownWhile_;
    bool followPending_ = false;
    int wantedWidth_ = 0;
    FilterBar* filterBar_ = nullptr;
    bool openedAt_ = false;
    // Whether the rights, the mode and the form allow each update, before the description's rules.
    bool insertAllowed_ = false;
    bool changeAllowed_ = false;
    bool deleteAllowed_ = false;
    // The rows edited in place, when the description says so.
    friend class InPlaceEdit;
    InPlaceEdit inPlace_{*this};
};

// The one way a list is made: a window of its own, or a list inside the window `desc.parent` names.
BrowseWindow* listWindow(std::shared_ptr<Context> context, BrowseSpec desc);
// The procedure of a browse: shows the list and returns when it closes.
QCoro::Task<> browse(std::shared_ptr<Context> context, BrowseSpec desc);
// For BrowseSpec::openAt: a list called to choose opens at the record of `table` its caller's record names
// by `key` through `fields`; none while the last of those is blank or 0 (the caller named none), nor in
// any other mode.
std::function<std::optional<data::Record>(Context&)> callersRecord(data::TableRef table, data::KeyRef key,
                                                                   std::vector<data::FieldRef> fields);
// For BrowseSpec::openLocated: a list called to choose opens located at the code its caller's record of
// `table` holds in `field`; in any other mode at its first row.
std::function<QString(Context&)> callersKey(data::TableRef table, data::FieldRef field);

} // namespace eira::ui
