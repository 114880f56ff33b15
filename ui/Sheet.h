#pragma once

#include "ui/BrowseWindow.h"
#include "ui/SharedValue.h"

#include <QTabWidget>

#include <functional>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QTableView;
class QVBoxLayout;

namespace eira::ui {

class FilterBar;
class OwnerPicture;
class Sheet;
struct PictureFields;

// Labelled values under a list (sums of its rows, shares of an area), set by a feed the page runs whenever
// its list has been read. Each cell is a label with its value to the right; a heading has no value.
class TotalsPanel : public QWidget {
    Q_OBJECT
public:
    struct Cell {
        QString label = {};
        int row = 0;
        int column = 0;
        bool heading = false;
        // How showValue() writes a value given as a number (blank-trimmed); see Picture.
        QString picture = {};
        // The column of the list the value stands under, its label just before it, rather than in the
        // panel's rows and columns; none when negative. Its `row` is then the line under the list it stands
        // in (a column of two lines has a sum for each).
        int underColumn = -1;
    };
    TotalsPanel(const std::vector<Cell>& cells, QWidget* parent);
    // Places the values of the cells that name a column under that column of the list's rows, and keeps
    // them there as the columns are widened, moved or scrolled.
    void placeUnder(QTableView* rows);

    // Shows a value by its label; a label the panel does not have is a programming error.
    void show(const QString& label, const QString& text);
    // A value by the picture of its cell.
    void showValue(const QString& label, const QVariant& value);
    // Every value as unknown ("?"): the rows they sum could not be read.
    void showUnknown();
    // The value shown under a label; blank when the panel has no such label.
    QString shown(const QString& label) const;
    bool has(const QString& label) const { return values_.contains(label); }
    // A cell whose label says what its value is of ("Sum bruksareal:" where no gross area is given): the
    // label shows another text, and the cell is still named by its own.
    void relabel(const QString& label, const QString& text);
    QLabel* labelOf(const QString& label) const { return labels_.value(label); }
    QLabel* valueOf(const QString& label) const { return values_.value(label); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arrangeUnder();

    QHash<QString, QLabel*> labels_;
    QHash<QString, QLabel*> values_;
    QHash<QString, QString> pictures_;
    // The values under the list's columns, in a strip of their own, with the column each stands under.
    QWidget* under_ = nullptr;
    struct Under {
        QString label;
        int column;
        int line;
    };
    std::vector<Under> underColumns_;
    int underLines_ = 0;
    QTableView* rows_ = nullptr;
};

// One tab of a sheet: its list, with regions above, below and beside it.
class SheetPage : public QWidget {
    Q_OBJECT
public:
    SheetPage(Sheet* sheet, const QString& caption);

    BrowseWindow* list() const { return list_; }
    Sheet* sheet() const { return sheet_; }

    void addAbove(QWidget* widget);
    void addBelow(QWidget* widget);
    // Beside the list, from the top down; a note there is wrapped to the width of what stands beside.
    void addBeside(QWidget* widget);
    QLabel* addBesideNote(const QString& text, int width);
    // Beside the list: the pictures of its highlighted row (whose `key` is their owner's), their caption and
    // the check box "Vis bilder" bound to `shown` (with `tip`), which turns reading them on and off.
    OwnerPicture* addPictures(PictureFields fields, QSize size, data::FieldRef key, Binding<bool> shown,
                              const QString& tip);
    // The same, the check box bound to a declared shared value and named by its declaration.
    OwnerPicture* addPictures(PictureFields fields, QSize size, data::FieldRef key,
                              const SharedValue<bool>& shown, const QString& tip);
    // Beside the list, the first picture of its highlighted row's owner alone, while `shown`; the check box
    // that turns it on and off stands in a filter bar of the page's own.
    OwnerPicture* addPicture(PictureFields fields, QSize size, data::FieldRef key, Binding<bool> shown);
    // The same, the owner's key made from the row (none, an invalid value: an empty frame).
    OwnerPicture* addPicture(PictureFields fields, QSize size,
                             std::function<QVariant(const data::Record&)> owner, Binding<bool> shown);
    // A filter bar above the list (or below it); the sheet reads its lists again when one of its values
    // changes and shows the bar's values again whenever it reloads.
    FilterBar* addFilterBar(bool above = true);
    // A filter bar beside the list, from the top down as addBeside() places.
    FilterBar* addFilterBarBeside();
    // A filter bar at the right end of the row that names the master's highlighted row.
    FilterBar* addFilterBarByCaption();
    // The tab's title while its list has rows ("Dokumenter..."), its own while it has none.
    void titleWhileRows(const QString& title);
    // A panel under the list, fed whenever the list has been read and when its tab is shown; only while its
    // tab is shown unless `always`, since the sums of a tab nobody looks at need not be read.
    TotalsPanel* addTotals(const std::vector<TotalsPanel::Cell>& cells,
                           std::function<void(TotalsPanel&)> feed, bool always = false);
    // A further list below, following the highlighted row of this page's list, under a name of its own.
    BrowseWindow* addFollowing(const QString& name, BrowseSpec desc,
                               std::function<QVariantList(const data::Record&)> range);

private:
    friend class Sheet;
    void place(BrowseWindow* list);
    void placeWidget(QWidget* widget);
    // A filter bar of the page's that the sheet watches, not placed yet.
    FilterBar* watchedBar();
    void setCaptionRow(QWidget* row, QHBoxLayout* line);
    // The filters of the list's description, in a bar of the page that the sheet watches.
    void addFilters(const std::vector<FilterField>& fields);
    // Once the page is built: the controls above the list come before it in the focus order.
    void orderFocus();

    Sheet* sheet_;
    QString caption_;
    QVBoxLayout* layout_;
    QHBoxLayout* middle_;
    QVBoxLayout* beside_ = nullptr;
    QHBoxLayout* captionLine_ = nullptr;
    int above_ = 0;
    std::vector<QWidget*> aboveWidgets_;
    BrowseWindow* list_ = nullptr;
};

// The usual list of a tab: the rows of one table in a key's order, updated through a form, with no filter
// entry of its own.
BrowseSpec tabList(data::TableRef table, data::KeyRef key, Callee form);

// What a tab shows besides its list.
struct TabOptions {
    // Above the list, what the master's highlighted row is (setMasterCaption).
    bool caption = true;
    // The list whose highlighted row the tab's rows follow, when not the master's (a list of another tab):
    // the tab is read once for each row that list stands on, not again as the master moves.
    BrowseWindow* follows = nullptr;
    // The tab's list is read for the row it follows only while the tab is shown, and when it is turned to:
    // a tab nobody looks at costs no reading at each move.
    bool readWhenShown = false;
};

// A master list with tabs of child lists that follow its highlighted row, each with its filters and totals
// around it, declared rather than laid out by hand. The sheet reads everything again when one of its filter
// bars changes a value; when the user comes back to it (its window active again after another window, a
// tab turned to), what other windows stored shows, each list keeping its highlighted row. A tab may hold a
// sheet of its own, whose master follows this one's.
class Sheet : public QTabWidget {
    Q_OBJECT
public:
    // `request` is the window's: its master list chooses in select mode, and every list is for looking only
    // in view mode.
    Sheet(ProcedureWindow* window, quint8 request);

    // The first tab: the master list.
    SheetPage* setMaster(const QString& caption, BrowseSpec desc);
    // The first tab of a sheet within a tab: its master follows the highlighted row of the outer master.
    SheetPage* setMaster(const QString& caption, BrowseSpec desc,
                         std::function<QVariantList(const data::Record&)> range);
    // What the other tabs name the master's highlighted row by, above their lists ("Bygning:  100 Rådhuset");
    // a caption without a label is the whole row.
    void setMasterCaption(const QString& label, std::function<QString(const data::Record&)> caption);
    SheetPage* addTab(const QString& caption, BrowseSpec desc,
                      std::function<QVariantList(const data::Record&)> range, TabOptions options = {});
    // A tab holding a sheet of its own (setMaster with a range, then its tabs).
    Sheet* addSheet(const QString& caption, TabOptions options = {});

    BrowseWindow* master() const { return master_; }
    // The list of a tab by its caption, or a following list by its name.
    BrowseWindow* list(const QString& name) const { return lists_.value(name); }
    QString currentCaption() const { return tabText(currentIndex()); }
    bool isShown(const SheetPage* page) const { return currentWidget() == page; }
    // The value of a total on any tab by its label, as shown.
    QString shown(const QString& label) const;
    quint8 childMode() const { return childMode_; }

    // Runs first at every reload (what the window keeps of the last read is forgotten).
    void setBeforeReload(std::function<void()> hook) { beforeReload_ = std::move(hook); }
    // Reads everything again: the filters show their values, and the master stays at the row it stood on
    // while that row still passes its filters.
    void reload();
    // The user is back (the window active again, a tab turned to): a shared filter value stored elsewhere
    // reads everything again; else each list whose rows another window of this station has changed reads
    // them again where it stands, masters before the lists that follow them, and the rest read nothing.
    void comeBack();
    // The same once the events of this step are done, however many masters moved in it.
    void comeBackSoon();
    void watch(FilterBar* bar);

private:
    friend class SheetPage;
    Sheet(Sheet* outer, QWidget* parent);
    BrowseWindow* makeList(QWidget* on, const QString& name, BrowseSpec desc, quint8 mode);
    // A tab's row naming the master's highlighted row, when the sheet names it.
    void addCaptionRow(SheetPage* page, const TabOptions& options);
    Sheet* root() { return outer_ ? outer_->root() : this; }
    void orderFocus();

    ProcedureWindow* window_;
    Sheet* outer_ = nullptr;
    quint8 childMode_;
    quint8 masterMode_;
    BrowseWindow* master_ = nullptr;
    QHash<QString, BrowseWindow*> lists_;
    std::vector<BrowseWindow*> inOrder_; // as made: every master before the lists that follow it
    std::vector<TotalsPanel*> panels_;
    std::vector<FilterBar*> bars_;
    QString captionLabel_;
    std::function<QString(const data::Record&)> caption_;
    std::vector<QLabel*> captions_;
    std::function<void()> beforeReload_;
    bool reloading_ = false;
    bool comingBackSoon_ = false;
    bool focusOrdered_ = false;
};

} // namespace eira::ui
