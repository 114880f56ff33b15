#pragma once

#include "data/FileManager.h"
#include "data/KeptChanges.h"
#include "platform/core/RowLook.h"
#include "ui/EntryValidator.h"
#include "ui/Picture.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <deque>
#include <functional>
#include <optional>
#include <unordered_map>

namespace eira::ui {

// One entry of a drop-down column: what the list offers and the value it stores.
struct Choice {
    QString text;
    QVariant value;
};

// A further line of a column group: a field of the list's table, or a value worked out from the row.
struct ColumnLine {
    data::FieldRef field = {-1, -1};
    QString picture = {};
    std::function<QVariant(const data::Record&)> compute = {};
    // The icon before the line's text: a number of the list's own icons (BrowseSpec::icons), 0 for none.
    std::function<int(const data::Record&)> icon = {};
};

struct Column {
    data::FieldRef field;
    QString header;
    QString picture; // as the field shows it, "@s30", "@n7.B"
    int width = 80;
    bool editable = true;
    // Edited in place by choosing from these rather than by typing.
    std::vector<Choice> choices = {};
    // A value the list works out from the row (a joined record's name, say)
    // instead of the field's; such a column is never edited.
    std::function<QVariant(const data::Record&)> compute = {};
    // The icon the cell shows: a number of the list's own icons (BrowseSpec::icons), counted from 1; 0 for
    // none.
    std::function<int(const data::Record&)> icon = {};
    // A second line under the first, in the list's text colour unless the lines are grey: a column group of
    // two fields ("Kunde" over "Avdeling"). Shown, never edited in place.
    data::FieldRef lower = {-1, -1};
    QString lowerPicture = {};
    // A second line the list works out from the row (a joined record's name, say).
    std::function<QVariant(const data::Record&)> lowerCompute = {};
    // The icon before the second line's text, as ColumnLine::icon.
    std::function<int(const data::Record&)> lowerIcon = {};

    // The look of this column's cells for a role (a colour, a font), ahead of the list's style; nothing
    // when it gives an invalid value. A column's own look needs no column number.
    std::function<QVariant(const data::Record&, int role)> look = {};

    // The third and fourth lines of a column group of up to four fields, one under the other; drawn in the
    // second's colour.
    std::vector<ColumnLine> further = {};
    // The lines under the first in grey, not in the list's own text colour: a group whose lower fields
    // stand aside from its first.
    bool greyLines = false;

    // A heading over this column and the columns beside it that name the same one ("GAB nr" over the five
    // parts of the number): one cell across them, each column's own heading under it.
    QString group = {};

    // A value a row edited in place is not stored without: left at 0 (or blank), the row is refused with
    // a word and stays in edit on this column.
    bool required = false;

    // Typed in place in this picture and within this range; when blank, in the column's picture within the
    // field's range, never in more characters than the field holds (see EntryValidator::typedPicture).
    QString editPicture = {};
    std::optional<EntryValidator::Range> editRange = {};
    // Narrower than its picture, in average characters, so that a row fits its window; a text cut short
    // ends in "…". The window still opens as wide as the picture asks.
    int shownChars = 0;
    // A text of digits (a telephone number): as wide as its picture's characters in digits, which are wider
    // than the average character a text column is measured in.
    bool digits = false;
    // A row edited in place passes through this column on Tab as through the columns around it, though
    // nothing is stored in it (a name shown beside its code); see ShownCellDelegate.
    bool tabStop = false;

    bool hasLower() const { return lower.table >= 0 || bool(lowerCompute); }
    // How many lines the column shows, one under the other (1 to 4).
    int lineCount() const { return 1 + (hasLower() ? 1 : 0) + int(further.size()); }

    // Named options, so that a declaration reads as what it sets. A picture left blank is the catalogue's.
    Column& withPicture(QString p)
    {
        picture = std::move(p);
        return *this;
    }
    Column& withLower(data::FieldRef f, QString p = {})
    {
        lower = f;
        lowerPicture = std::move(p);
        return *this;
    }
    Column& withLower(std::function<QVariant(const data::Record&)> f, QString p = {})
    {
        lowerCompute = std::move(f);
        lowerPicture = std::move(p);
        return *this;
    }
    // The next line under those the column has: the second, then the third and fourth. A column group holds
    // at most four lines; a fifth is refused (fatal in a build with assertions, left off otherwise).
    Column& withLine(data::FieldRef f, QString p = {}) { return withLine(ColumnLine{f, std::move(p), {}}); }
    Column& withLine(std::function<QVariant(const data::Record&)> f, QString p = {})
    {
        return withLine(ColumnLine{{-1, -1}, std::move(p), std::move(f)});
    }
    Column& withLine(ColumnLine line);
    Column& withGreyLines()
    {
        greyLines = true;
        return *this;
    }
    // An icon before the text of the line added last, as `withIcon` gives the first line's; after a line of
    // no text, the line is the icon alone.
    Column& withLineIcon(std::function<int(const data::Record&)> f);
    Column& computed(std::function<QVariant(const data::Record&)> f)
    {
        compute = std::move(f);
        return *this;
    }
    Column& asRequired()
    {
        required = true;
        return *this;
    }
    Column& withIcon(std::function<int(const data::Record&)> f)
    {
        icon = std::move(f);
        return *this;
    }
    Column& withLook(std::function<QVariant(const data::Record&, int role)> f)
    {
        look = std::move(f);
        return *this;
    }
    // Typed in place in this picture (a date as it is shown), within the range when one is given.
    Column& typedAs(QString p, std::optional<EntryValidator::Range> range = std::nullopt)
    {
        editPicture = std::move(p);
        editRange = range;
        return *this;
    }
    Column& inGroup(QString heading)
    {
        group = std::move(heading);
        return *this;
    }
    Column& narrowedTo(int characters)
    {
        shownChars = characters;
        return *this;
    }
    Column& ofDigits()
    {
        digits = true;
        return *this;
    }
    Column& stopsTab()
    {
        tabStop = true;
        return *this;
    }
    // Edited in place by choosing from these.
    Column& withChoices(std::vector<Choice> c)
    {
        choices = std::move(c);
        return *this;
    }
    // This column's cells on a row colour that a rule gives (a lease's status, say).
    Column& withColour(std::function<platform::RowColour(const data::Record&)> colour);
};

// A column that shows a field and is never edited in place; its picture (and so its width) is the
// catalogue's unless one is given.
inline Column shown(data::FieldRef field, QString header, QString picture = {})
{
    Column c;
    c.field = field;
    c.header = std::move(header);
    c.picture = std::move(picture);
    c.editable = false;
    return c;
}

// A column of a list edited in place (BrowseSpec::inPlace) that the user types into; as shown() otherwise.
inline Column edited(data::FieldRef field, QString header, QString picture = {})
{
    Column c = shown(field, std::move(header), std::move(picture));
    c.editable = true;
    return c;
}

// A column that shows only an icon of the list's own (a state, a kind): a blank text under it.
inline Column iconOnly(data::FieldRef field, std::function<int(const data::Record&)> icon,
                       QString header = {})
{
    return shown(field, std::move(header), QStringLiteral("@s1"))
        .computed([](const data::Record&) { return QVariant(QString()); })
        .withIcon(std::move(icon));
}

// A list's rows in the order of a key, read a page at a time around the
// position the user is at. It holds a stretch of the order, never the table:
// opening, locating and paging read only the pages they show, either way from
// wherever the list stands, and pages far from view are released again.
class KeyListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPage = 50;
    // At most this many rows are held once pages far from view can be released.
    static constexpr int kHeld = 6 * kPage;
    // The text of a column's second line.
    static constexpr int LowerLineRole = Qt::UserRole + 1;
    // Every line of a column under its first (the second to the fourth), as a QStringList.
    static constexpr int LinesRole = Qt::UserRole + 2;
    static constexpr int kMaxLines = 4;
    // The heading of a column's group (Column::group), asked of the heading's horizontal sections.
    static constexpr int GroupRole = Qt::UserRole + 3;
    // Whether the lines under a cell's first are drawn in grey (Column::greyLines).
    static constexpr int GreyLinesRole = Qt::UserRole + 4;
    // The icons of the lines under a column's first, as LinesRole has them: a QVariantList of a QIcon, or
    // of nothing for a line without one.
    static constexpr int LineIconsRole = Qt::UserRole + 5;

    KeyListModel(data::FileManager& file, std::vector<Column> columns, QObject* parent = nullptr);

    // Order, range (values of the key's leading components) and the row filter;
    // each takes effect at the next reload().
    void setKey(data::KeyRef key) { key_ = key; }
    data::KeyRef key() const { return key_; }
    void setRange(QVariantList range) { range_ = std::move(range); }
    void setFilter(std::function<bool(const data::Record&)> filter) { filter_ = std::move(filter); }
    // The free-text filter, applied by the storage itself.
    void setContains(QString text) { contains_ = std::move(text); }
    // A set of values that a field of every row must hold, applied by the storage too; none when unset.
    void setAmong(std::optional<data::AmongValues> among) { among_ = std::move(among); }
    const std::optional<data::AmongValues>& among() const { return among_; }
    // Conditions of the program's own that the storage applies as well (BrowseSpec::narrow): the set's
    // `where`, `anyOf` and `holding`; its key and range are the list's.
    void setNarrowing(data::RowSet narrowing) { narrowing_ = std::move(narrowing); }
    // The set of rows the list shows: its key and range, the free text, the set of values and the
    // narrowing conditions. Its pages, counts, sums and visits all read this one set, so that a total never
    // counts a row the list leaves out.
    data::RowSet rows() const;
    const QVariantList& range() const { return range_; }
    const QString& contains() const { return contains_; }
    const std::function<bool(const data::Record&)>& filter() const { return filter_; }
    // An order of the user's choosing (a heading clicked) in place of the key's, which then gives only the
    // range; the key's order again when unset. Sorted by the storage, still read a page at a time.
    void setOrder(std::optional<data::FieldOrder> order) { order_ = std::move(order); }
    const std::optional<data::FieldOrder>& order() const { return order_; }
    // Reads the rows afresh from the start in the order given. A read that is refused (told) leaves the list
    // as it stood, its order included: the rows held are in that order, and what is read on from them must
    // be too. False then.
    bool reorder(std::optional<data::FieldOrder> order);
    // Colours, fonts and icons of a cell, by role.
    using Style = std::function<QVariant(const data::Record&, int column, int role)>;
    void setStyle(Style style) { style_ = std::move(style); }
    // The icons that the columns' icon hooks number.
    void setIcons(QList<QIcon> icons) { icons_ = std::move(icons); }
    // Runs whenever the rows are read afresh from the start or the end (what was read along with them
    // is forgotten).
    void setBeforeRead(std::function<void()> hook) { beforeRead_ = std::move(hook); }
    // Runs when rows far from view have been released: what was kept for them alone goes with them.
    void setAfterRelease(std::function<void()> hook) { afterRelease_ = std::move(hook); }
    // What stands stored in what the rows are read from, as a stamp taken without reading a row (see
    // changedSinceRead()); `beforeRead`, where given, the stamp the rows are read at, taken just before
    // they are (see data::storedStampBeforeRead()).
    void setChangeCount(std::function<data::StoredStamp()> count,
                        std::function<data::StoredStamp()> beforeRead = {})
    {
        changeCount_ = std::move(count);
        beforeReadCount_ = std::move(beforeRead);
    }
    // Whether any station (any window of this one among them) may have stored something in what the rows
    // are read from since they were last read afresh: a read that was refused counts as read, so that
    // coming back to a list whose read was told does not tell it again unless something changed.
    bool changedSinceRead() const { return changeCount_ && changeCount_() != readAtCount_; }

    // Rows from the start of the order, or from the first at or after `from` (key values after the range).
    // A read that is refused (told) leaves the rows held as they were, as refused(): the user goes on
    // seeing what he saw, not an empty list as if the rows were gone.
    void reload(const QVariantList& from = {});
    // Rows around the row a record of the list stands for, where that row stands now, with the page before
    // it: the row is read again by what it is (its row id), so that one renumbered since it was read (by
    // another station, or another window) is found at its key as stored now, not the row that took its old
    // place. Where the row is gone, or no longer among the list's rows, from the place the record had: the
    // row after it. Gives where the row is held, or that neighbour. Every step that keeps the user's row or
    // puts it back (coming back, a form returned, a refused or done write, a sheet read again) reads by it.
    int reloadAt(const data::Record& record);
    // The last rows of the order.
    void reloadAtEnd();
    // No rows, without reading: for a list whose master could not be read, which has nothing to follow.
    // It counts as refused, so that what hangs on it does not read either.
    void clearUnread();
    // The rows held stay, without reading, and count as refused: for a list whose step has met a refused
    // read already.
    void keepUnread();
    // Whether the rows were refused when last read afresh (the user has been told once): what the same
    // step would read next (a count, sums, the lists that follow it) is left unread rather than told again.
    bool refused() const { return refused_; }
    // Reads the page before the first row held; returns how many rows came in above.
    int fetchPrevious();
    bool atStart() const { return atStart_; }
    bool atEnd() const { return atEnd_; }
    // Releases rows outside [first, last] (the rows in view) and a page either
    // side of it, until no more than kHeld are held; the row being edited is
    // kept. Returns how many rows went from above, for the view to keep its place.
    int release(int first, int last);

    const data::Record& recordAt(int row) const { return rows_[size_t(row)]; }
    int rowOf(qint64 position) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // In-place editing: one row at a time holds a record being changed or added.
    void beginEdit(int row);
    int beginInsert(int before);
    // Ends the edit: cancelled puts the row back as it was, accepted keeps what was stored.
    void endEdit();
    void acceptEdit(const data::Record& stored);
    // The row as it is stored now in place of the one read; the row being edited goes back to it when the
    // edit is given up.
    void takeStored(int row, const data::Record& stored);
    int editRow() const { return editRow_; }
    bool editIsNew() const { return editNew_; }
    // Whether the row being edited holds anything other than it held when the edit began (or took up the
    // row as stored); a new row always does.
    bool editChanged() const { return editRow_ >= 0 && (editNew_ || rows_[size_t(editRow_)] != editBackup_); }
    data::Record& editRecord() { return rows_[size_t(editRow_)]; }
    const std::vector<Column>& columns() const { return columns_; }
    // A column's heading in place of its description's: one that follows the highlighted row.
    void setHeader(int column, const QString& text);

private:
    std::vector<data::Record> readPage(bool forward, const data::Record* edge, const QVariantList* from,
                                       bool inclusive);
    // What a page from an edge row, or from values, reads; none for a set that passes no row.
    std::optional<data::KeyRead> pageRead(bool forward, const data::Record* edge, const QVariantList* from,
                                          bool inclusive) const;
    QVariantList fullKey(const data::Record& record) const;
    // Rows from a record's place in the order as the record holds it (the record among them when it
    // passes), with the page before it. Gives the row where that place begins.
    int readAround(const data::Record& record);
    // Where the rows held stood in the order.
    struct Ends {
        bool atStart;
        bool atEnd;
    };
    // What the rows joined is read again for the rows about to be read afresh, and the station's changes
    // counted as seen.
    // The rows are read afresh: the stamp they are read at is taken (`reads`: by a read that follows).
    void beginAfresh(bool reads = true);
    // After that read: a refused one counts as read at the stamp asked now, but for what has moved since
    // the stamp taken before it, which stands as unknown.
    void endAfresh();
    // After the last page read was refused: the rows held stay, as they stood; true then.
    bool keptAfterRefusal(Ends before);
    // The rows read afresh in place of those held.
    void replaceRows(std::deque<data::Record> rows, bool refused);
    // What was worked out for rows about to be released.
    void forgetResolved(std::deque<data::Record>::const_iterator from,
                        std::deque<data::Record>::const_iterator to);

    data::FileManager& file_;
    std::vector<Column> columns_;
    data::KeyRef key_{-1, -1};
    QVariantList range_;
    std::function<bool(const data::Record&)> filter_;
    QString contains_;
    std::optional<data::AmongValues> among_;
    data::RowSet narrowing_;
    std::optional<data::FieldOrder> order_;
    Style style_;
    std::function<void()> beforeRead_;
    std::function<void()> afterRelease_;
    std::function<data::StoredStamp()> changeCount_;
    std::function<data::StoredStamp()> beforeReadCount_;
    data::StoredStamp readAtCount_;
    std::deque<data::Record> rows_;
    bool atStart_ = true;
    bool atEnd_ = true;
    bool refused_ = false;
    bool pageRefused_ = false; // the last page read
    int editRow_ = -1;
    bool editNew_ = false;
    data::Record editBackup_;
    std::vector<Picture> pictures_;
    QList<QIcon> icons_;
    // What the computed columns and the icon hooks give for a row, worked out
    // once when the row is first shown rather than at every paint of a cell:
    // they may read other tables. By the row's position; emptied at each reload, and a row's goes when the
    // row is released, so that a list scrolled from end to end holds no more than the rows it holds.
    struct Resolved {
        std::vector<QVariant> values;
        std::vector<int> icons;
        std::vector<QVariant> lowers;
        std::vector<std::vector<QVariant>> further; // by column, then by line
        std::vector<std::vector<int>> lineIcons;    // by column, then by line under the first
    };
    QString lineText(const data::Record& r, int row, int column, int line) const;
    const Resolved& resolved(int row) const;
    QVariant styled(const data::Record& r, const Column& c, int column, int role) const;
    mutable std::unordered_map<qint64, Resolved> resolved_;
    // In an order of the user's choosing, where each row held stood in it as it was read (the values the
    // storage sorted it by, a value it worked out among them): the next page goes on from its edge row's
    // place, which stays where it was should another station change or delete that row. By the row's
    // position, with the version it was read at.
    struct Place {
        qint64 version = 0;
        QVariantList values;
    };
    std::unordered_map<qint64, Place> places_;
    mutable Resolved resolving_; // for a row being edited, which is not kept
    std::vector<Picture> lowerPictures_;
    std::vector<std::vector<Picture>> furtherPictures_;
};

} // namespace eira::ui
