#pragma once

#include "ui/EntryValidator.h"
#include "ui/FilterBinding.h"
#include "ui/Picture.h"

#include <QLineEdit>
#include <QString>
#include <QVariant>

#include <optional>

namespace eira::ui {

// What the text typed into an entry of a picture stands for once the entry is left: the value as a record
// holds it, or why it is none. A value is never made of a text that is not one (an impossible date, a
// number the field cannot hold): the user is told, and the text stays for correction.
struct TypedValue {
    std::optional<QVariant> value;
    QString refusal; // what the user reads when there is no value

    static TypedValue read(const Picture& picture, const std::optional<EntryValidator::Range>& range,
                           const QString& text);
};

// Tells why the entry's text is refused, keeps that text on screen and gives the entry the focus again,
// so that the user corrects what he typed instead of finding another value stored.
void refuseTyped(QLineEdit* entry, const QString& refusal);
// Whether the entry shows a text refused when it was left last and not accepted since.
bool isRefused(const QLineEdit* entry);
// Whether the user has been told why the text the entry shows now is refused.
bool refusalTold(const QLineEdit* entry);
// Lets refuseTyped() tell an entry left for another window (its text is judged when the user comes back)
// from one left within its own.
void watchLeaving(QLineEdit* entry);
// Marks a window being left without saving, or a button that leaves it so ("Avbryt"): what is typed in its
// entries is not judged when they lose the focus to the button or with the window, so that nothing typed
// holds the user in a window he leaves.
void leaveUnjudged(QWidget* widget, bool unjudged = true);
void clearRefused(QLineEdit* entry);

// An entry of a picture over a value that lives beyond the window (a shared setting): it is as wide as its
// picture, refuses what the picture cannot hold as it is typed, and when it is left stores the value it
// reads and shows it in the picture's form, or refuses the text as TypedValue says. The value goes and
// comes as a record would hold it: a whole number as qint64, a number with decimals as double, a date as
// its day number.
class PictureEntry : public QLineEdit {
    Q_OBJECT
public:
    PictureEntry(const QString& picture, Binding<QVariant> value, QWidget* parent,
                 std::optional<EntryValidator::Range> range = std::nullopt);

    const Picture& picture() const { return picture_; }
    // Shows the bound value afresh.
    void showValue();
    // Takes over the text typed, as leaving the entry does; false when it is refused.
    bool takeOver();
    // Each keystroke that leaves a value of the picture stores it at once (a setting in force while it is
    // typed); one that leaves none gives the value back what it held before the typing began.
    void storeWhileTyping();

private:
    Picture picture_;
    Binding<QVariant> value_;
    EntryValidator* validator_;
    QString shown_;
    QVariant accepted_;
};

} // namespace eira::ui
