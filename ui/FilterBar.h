#pragma once

#include "data/Record.h"
#include "ui/Call.h"
#include "ui/FilterBinding.h"
#include "ui/RightJustified.h"
#include "ui/RowAction.h"
#include "ui/SharedValue.h"

#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;

namespace eira::ui {

class BrowseWindow;
class Context;
class PictureEntry;

// A row of typed filter entries above (or below) a list. Each entry is bound to where its value lives (a
// shared value through a Binding, or the window's own): the user's accepted value is stored there and the
// bar says changed(), so that the lists that use the value read again; showValues() shows every bound
// value again, so that two bars bound to one value (the same filter on two tabs) always agree.
class FilterBar : public QWidget {
    Q_OBJECT
public:
    FilterBar(std::shared_ptr<Context> context, QWidget* parent);

    struct TextOptions {
        int maxLength = 0;  // the entry's length in characters; any length when 0
        int widthChars = 0; // the entry at most this wide, in average characters; as wide as it gets when 0
        QString tip = {};
        QString name = {}; // the entry's object name, for the tests that look for it
        // What may be typed (a regular expression the whole text must match); anything when blank. A key
        // that does not match is refused with a note that says so.
        QString pattern = {};
        bool enabled = true; // false shows the value without letting it be changed (a year the caller fixed)
    };
    // A text accepted with Enter, and when the user leaves the entry changed (Tab, a click elsewhere, a
    // button pressed: see leaveBeforeOtherControls), so that what the entry shows is always the filter.
    QLineEdit* addText(const QString& label, Binding<QString> value, TextOptions options);

    struct YearOptions {
        int widthChars = 6;
        QString tip = {};
        QString name = {};
        bool enabled = true; // false shows the year without letting it be changed (a year the caller fixed)
    };
    // A year: four digits or nothing. A key other than a digit is refused as it is typed; a year of fewer
    // digits is refused when the entry is left, told as a date is, its text kept for correction and the value
    // as it was. Accepted as a text is (see addText).
    QLineEdit* addYear(const QString& label, Binding<QString> value, YearOptions options);

    struct ChoiceOptions {
        bool allFirst = false;     // "Alle" (no filter) first, when the list lacks it
        bool blankIsAll = false;   // a blank value shows as "Alle"
        bool showInitially = true; // show the value when the bar is made, not only at the next showValues()
        // A value that no choice is takes the first choice (see BoundChoice); blank is shown blank otherwise.
        bool proposesFirst = false;
        bool offersUnlisted = false; // see BoundChoice
        bool everyChange = false;    // see BoundChoice
        int typedLength = 0;         // a combination box (see BoundChoice)
        QString tip = {};
        QString name = {}; // the choice's object name, for the tests that look for it
    };
    QComboBox* addChoice(const QString& label, QStringList choices, Binding<QString> value,
                         ChoiceOptions options);

    struct DateOptions {
        QString calendarTip = QStringLiteral("Kalender");
        QString todayTip = QStringLiteral("Sett til dagens dato");
        // A button that clears the date (every date passes), with this tip; none when blank.
        QString clearTip = {};
        // The picture a date entry shows and takes the date in; dd.mm.yyyy when blank.
        QString picture = {};
        // "Today" leaves the user in the date entry, to go on from the date it set.
        bool todayFocusesEntry = false;
    };
    // A date shown as text, with "today" and the calendar ("...") beside it; 0 is no date.
    QLabel* addDate(const QString& label, Binding<qint32> value, DateOptions options);
    // The same date typed into an entry of the date picture, taken when it is left.
    PictureEntry* addDateEntry(const QString& label, Binding<qint32> value, DateOptions options);

    struct CheckOptions {
        QString tip = {};
        bool refreshes = true; // whether the lists read again when it changes, or the value only is kept
    };
    QCheckBox* addCheck(const QString& text, Binding<bool> value, CheckOptions options);

    struct LookupOptions {
        int maxLength = 0;
        int widthChars = 0;
        QString tip = {};
        QString entryName = {}; // object names of the entry and of the name shown beside it
        QString nameName = {};
        Callee list = {}; // the list "..." opens with request Select
        QString listTip = {};
        data::TableRef table{-1}; // where the code is looked up, and what of it is shown
        data::KeyRef key{-1, -1};
        data::FieldRef code{-1, -1};
        data::FieldRef name{-1, -1};
        // The code as its records keep it, right-justified in fixed widths (a building number): the entry
        // shows it without the blanks, and a code typed short is found as it is kept, or else as typed.
        std::optional<RightJustified> justified = std::nullopt;
        // A typed code that no record has opens the list on it: what is chosen there becomes the value;
        // without a choice the code as typed does, and the entry keeps the focus. Taken as typed otherwise.
        bool unknownOpensList = false;
        // A code typed shorter than this many characters stands for every code it is part of (an account's
        // first digits) and is taken as typed, found or not; only a longer one that no record has opens
        // the list. 0: every code is looked up.
        int partialBelow = 0;
        // The values of the key's components before the code, where codes are kept under another value
        // (the accounts of a year); none when unset.
        std::function<QVariantList()> within = {};
    };
    // A code with "..." that chooses it from its list, and the looked-up name beside it; accepted as a text
    // is (see addText).
    QLineEdit* addLookup(const QString& label, Binding<QString> value, LookupOptions options);

    // A tool button that writes the highlighted row of a list as one row action (see bindRowAction).
    QToolButton* addRowAction(QStringView icon, const QString& tip, BrowseWindow* list, RowAction action);

    QLabel* addLabel(const QString& text);
    void addWidget(QWidget* widget, int stretch = 0);
    void addStretch(int stretch = 1);

    // The same fields bound to a declared shared value, under its declaration's label (a window that calls it
    // otherwise says so with SharedValue::labelled): each shows every change made through the declaration
    // elsewhere, and a text or a code is as long as the declaration says unless the options say otherwise.
    QLineEdit* addText(const SharedValue<QString>& value, TextOptions options);
    QLineEdit* addYear(const SharedValue<QString>& value, YearOptions options);
    QComboBox* addChoice(const SharedValue<QString>& value, QStringList choices, ChoiceOptions options);
    QLabel* addDate(const SharedValue<qint32>& value, DateOptions options);
    PictureEntry* addDateEntry(const SharedValue<qint32>& value, DateOptions options);
    QCheckBox* addCheck(const SharedValue<bool>& value, CheckOptions options);
    QLineEdit* addLookup(const SharedValue<QString>& value, LookupOptions options);

    // Every entry shows its bound value again.
    void showValues();
    // Whether a value the bar shows was stored elsewhere since the bar last showed its values for a read
    // (another window's bar, or a window that sets the value itself, as a lease form names the lease it
    // saved): the rows it filters are then read again, and the entries show what they are read by.
    bool changedElsewhere() const;
    // When a value changed elsewhere: shows the values and says changed(), as when the user accepts one,
    // so that the lists the bar filters read by what it shows. Whether it did.
    bool applyChangedElsewhere();

signals:
    // The user accepted a value of an entry that filters.
    void changed();

private:
    QToolButton* toolButton(const QString& text, const QString& tip);
    QLineEdit* addEntry(const QString& label, const TextOptions& options);
    void addDateButtons(const Binding<qint32>& value, const DateOptions& options, QWidget* entry = nullptr);
    void accepted();
    // The field added last shows every change told on `signal` (a value of the window's own tells none).
    void follow(ValueSignal* signal);
    // A field that shows its bound value: how it shows it, and what the value is now.
    void keepShown(std::function<void()> show, std::function<QVariant()> value);

    struct Shown {
        std::function<void()> show;
        std::function<QVariant()> value;
        QVariant at; // the value when the field last showed it
    };
    std::shared_ptr<Context> context_;
    QHBoxLayout* row_;
    std::vector<Shown> shown_;
    bool changedElsewhere_ = false;
};

// One field of the filter bar a list's description declares (BrowseSpec::filters), made by the functions
// below: the list builds its bar from them, each bound to where its value lives, and reads again when the
// user accepts one.
struct FilterField {
    std::function<void(FilterBar& bar, BrowseWindow& list)> add;
};

FilterField filterText(const QString& label, Binding<QString> value, FilterBar::TextOptions options);
FilterField filterYear(const QString& label, Binding<QString> value, FilterBar::YearOptions options = {});
FilterField filterLookup(const QString& label, Binding<QString> value, FilterBar::LookupOptions options);
FilterField filterCheck(const QString& text, Binding<bool> value, FilterBar::CheckOptions options = {});
FilterField filterChoice(const QString& label, QStringList choices, Binding<QString> value,
                         FilterBar::ChoiceOptions options = {});
FilterField filterDate(const QString& label, Binding<qint32> value, FilterBar::DateOptions options = {});
FilterField filterDateEntry(const QString& label, Binding<qint32> value, FilterBar::DateOptions options = {});
// The same fields bound to a declared shared value (see FilterBar's).
FilterField filterText(const SharedValue<QString>& value, FilterBar::TextOptions options = {});
FilterField filterYear(const SharedValue<QString>& value, FilterBar::YearOptions options = {});
FilterField filterLookup(const SharedValue<QString>& value, FilterBar::LookupOptions options);
FilterField filterCheck(const SharedValue<bool>& value, FilterBar::CheckOptions options = {});
FilterField filterChoice(const SharedValue<QString>& value, QStringList choices,
                         FilterBar::ChoiceOptions options = {});
FilterField filterDate(const SharedValue<qint32>& value, FilterBar::DateOptions options = {});
FilterField filterDateEntry(const SharedValue<qint32>& value, FilterBar::DateOptions options = {});
FilterField filterLabel(const QString& text);
// A tool button that writes the list's highlighted row as one row action.
FilterField filterRowAction(QStringView icon, const QString& tip, RowAction action);
// What room is left, between the fields or after them.
FilterField filterStretch(int stretch = 1);

} // namespace eira::ui
