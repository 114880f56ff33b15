#pragma once

#include "ui/FilterBinding.h"
#include "ui/SharedValue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace eira::ui {

// A check box bound to a value that lives beyond the window (a shared switch, a setting): it shows the value
// as it is made and at each showValue(), and stores every change the user makes. Several boxes bound to one
// value anywhere in the program show it alike once told to show it again.
class BoundCheck : public QCheckBox {
    Q_OBJECT
public:
    BoundCheck(const QString& text, Binding<bool> value, QWidget* parent, const QString& tip = {});
    // A declared value, under its own label; it shows every change made through the declaration elsewhere.
    BoundCheck(const SharedValue<bool>& shared, QWidget* parent, const QString& tip = {});

    // Shows the bound value afresh; no change of the user's.
    void showValue();

signals:
    // The user set the box; the value is stored.
    void accepted(bool on);

private:
    Binding<bool> value_;
};

// A drop list bound to a text value that lives beyond the window. It shows exactly the value the binding
// holds: a value that is not among the choices shows blank, unless it is offered too or the list proposes
// its first choice, which the value then takes. A list never shows a choice the value does not hold.
class BoundChoice : public QComboBox {
    Q_OBJECT
public:
    struct Options {
        bool allFirst = false;   // "Alle" (no filter) first, when the choices lack it
        bool blankIsAll = false; // a blank value shows as "Alle"
        // A value the binding holds that no choice is offered at the end.
        bool offersUnlisted = false;
        // A value that no choice is (a blank one too) takes the first choice: it is stored and told as a
        // choice of the user's, so that what the list shows is what its lists read.
        bool proposesFirst = false;
        // Every change of the shown text is the value (also one a test or another control makes), not only
        // the user's choice in the list.
        bool everyChange = false;
        // A combination box: a text of at most this many characters may be typed as well as chosen, and is
        // the value once the user leaves it (Enter, Tab, a click elsewhere). A drop list when 0.
        int typedLength = 0;
        QString tip = {};
    };
    BoundChoice(QStringList choices, Binding<QString> value, QWidget* parent, Options options);
    // A declared value; it shows every change made through the declaration elsewhere.
    BoundChoice(QStringList choices, const SharedValue<QString>& shared, QWidget* parent, Options options);

    // Shows the bound value afresh; no change of the user's.
    void showValue();

signals:
    // A value was chosen; it is stored.
    void accepted(const QString& value);

private:
    Binding<QString> value_;
    Options options_;
    bool proposing_ = false;
};

// A short text entry bound to a text value that lives beyond the window (the year a list shows): the value
// is what the user leaves in it. A number or a date goes into a PictureEntry instead.
class BoundText : public QLineEdit {
    Q_OBJECT
public:
    struct Options {
        int maxLength = 0;  // any length when 0
        int widthChars = 0; // at most this wide, in average characters; as wide as it gets when 0
        bool digitsOnly = false;
        // Every text typed is the value at once (a setting in force while it is typed), not only the text the
        // entry is left with.
        bool storeWhileTyping = false;
        QString tip = {};
    };
    BoundText(Binding<QString> value, QWidget* parent, Options options);
    // A declared value; it shows every change made through the declaration elsewhere, but for the one it is
    // storing itself (what the value makes of a text typed, blanks cut, is shown when the entry is left).
    BoundText(const SharedValue<QString>& shared, QWidget* parent, Options options);

    // Shows the bound value afresh, where it is not what the entry shows already.
    void showValue();

signals:
    // The user left the entry with a text that changed the value; it is stored.
    void accepted(const QString& value);

private:
    Binding<QString> value_;
    bool storing_ = false;
};

} // namespace eira::ui
