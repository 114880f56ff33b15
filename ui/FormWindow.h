#pragma once

#include "ui/Call.h"
#include "ui/FormButtons.h"
#include "ui/KeyListModel.h"
#include "ui/Lookup.h"
#include "ui/Picture.h"
#include "ui/ProcedureId.h"
#include "ui/ProcedureWindow.h"
#include "ui/RightJustified.h"

#include <QColor>
#include <QCoroTask>
#include <QKeySequence>
#include <QPointer>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QIcon;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QUrl;

namespace eira::data {
class RelationManager;
}

namespace eira::ui {

class BrowseWindow;
struct BrowseSpec;
class Tabs;

// How a form is set up: its table and the hooks by which a window differs
// from the others. Everything else (request texts, rights, saving through the
// managers, the registration stamp, cancel) is the same for every form.
//
// A new record starts from what its caller left in the record buffer: a list's "Ny" clears it and fills in
// the list's range and priming, a drop or a copy its own values, so that every form keeps them; a caller
// that gives nothing clears the buffer.
struct FormSpec {
    // The window's procedure, as its library declares it (lease::ids::BrowKunde); a list inside a window
    // leaves it null and takes its window's.
    ProcedureId procedure;
    QString title;
    QString icon; // the window's icon by its name in the icon registry; the program's when blank
    data::TableRef table{-1};
    QString rightsName; // the name asked of the rights lookup; the table's label when blank
    QString viewText = QStringLiteral("Se på posten");
    QString insertText = QStringLiteral("Ny post vil bli lagret");
    QString changeText = QStringLiteral("Posten vil bli endret");
    QString deleteText = QStringLiteral("Tast Ok for å slette");
    // The rights class a save of any kind needs; 0 keeps the usual rule (2 to
    // change, 3 to delete). Below it the form shows "Kun lesetilgang!".
    int requiredRights = 0;
    // A key that restores the focused control's value from the record last
    // saved in this form in the same context; none when empty.
    QKeySequence historyKey;
    bool saveButton = true;
    // Whether a save stamps the record's REG_DATO and REG_IDENT; a register whose stamp tells who last sent
    // the record from another register keeps it as it was.
    bool registrationStamp = true;
    // A register whose stamp says who last pressed the save button: "OK" saves without stamping.
    bool stampOnSaveButtonOnly = false;
    // Asked before the window opens; false ends the form with cancelled (a delete warning, a lock).
    std::function<bool(Context&)> mayOpen;
    // Values a new record starts with, after the table's own insert defaults.
    std::function<void(data::Record&)> insertDefaults;
    // Values a new record needs before its number is drawn (the year it is numbered in), put into the
    // caller's primed buffer just before the insert's priming: the number is drawn once, in one write,
    // rather than drawn, given back and drawn again.
    std::function<void(data::Record&)> beforePriming;
    // Asked before a save; false keeps the form open and saves nothing. It shows its own message.
    std::function<bool(class FormWindow&)> validate;
    // Whether validate is asked before a delete as well (a question that a delete must answer first).
    bool validateDelete = false;
    // Work that belongs to the record's own write (a change carried to other
    // tables, rows a delete must not leave behind): run after the write has
    // succeeded, in the same transaction. False undoes the write as well; the
    // hook has reported why.
    std::function<bool(class FormWindow&)> withWrite;
    // Asked before every save, a delete included, after validate and before the write's transaction (a
    // question whose answer the write carries out): false saves nothing.
    std::function<bool(class FormWindow&)> beforeSave;
    // Work inside the write's transaction before the record is written, changed or deleted (a number drawn
    // for a key that changed, another table's row that goes with it): false writes nothing; the hook has
    // reported why.
    std::function<bool(class FormWindow&)> beforeWrite;
    // Adds the form's controls, pages and hooks once the window stands, before it shows the record.
    std::function<void(class FormWindow&)> build;
};

// The controls a lookup puts beside its entry.
struct LookupControls {
    QToolButton* button = nullptr;
    QLabel* name = nullptr; // what the code stands for; none unless the lookup names it
};

// A "..." button that chooses a file or a folder for a path entry.
struct PathChoice {
    enum class Kind { Folder, OpenFile, SaveFile };
    Kind kind = Kind::OpenFile;
    QString title;
    // Description and pattern pairs ("Programfiler|*.exe"); every file may be chosen as well.
    QString filter = {};
    QString defaultSuffix = {}; // given to a file name chosen without one
    QString tip = {};
    std::function<QString()> startIn = {}; // where the dialog starts while the field is blank
};

// Named options of an entry.
struct EntryOptions {
    QString picture = {}; // the field's own (data::fieldPicture) when blank
    QString tip = {};
    QWidget* page = nullptr; // the form's own rows when none
    int element = 1;         // which of an array field's values the entry shows
};

// The entries of an array field's values, one row of them under one prompt.
struct ArrayEntries {
    QString prompt;
    data::FieldRef field;
    int count = 1;
    // Of each entry; `%1` in the tip stands for the value's number (1, 2, …), and the element is each one's.
    EntryOptions each = {};
    // A value left (and not refused) shows the whole form afresh: what is enabled follows from it.
    bool refreshesForm = false;
};

class FormWindow : public ProcedureWindow {
    Q_OBJECT
public:
    FormWindow(std::shared_ptr<Context> context, FormSpec desc, QWidget* parent = nullptr);
    ~FormWindow() override;

    // The procedure of a form: opens with the request of its call unless mayOpen
    // refuses, is built by the description's own hook, and returns when it closes.
    // Nothing but the context and the description goes into the awaited call, so
    // a form procedure is safe from the compiler's trouble with temporaries there.
    static QCoro::Task<> run(std::shared_ptr<Context> context, FormSpec desc);

    data::Record& record();
    quint8 request() const { return request_; }
    // Nothing may be written: a view, a delete, or rights too low.
    bool readOnly() const { return readOnly_; }
    QLabel* actionMessage() const { return message_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    QTabWidget* tabs();
    // A page of the form's own, pages within a page among them, as the record's state wants it: shown or not,
    // usable or not, and its title (a comment page telling whether it holds anything).
    void showPage(QWidget* page, bool shown);
    void enablePage(QWidget* page, bool enabled);
    void setPageTitle(QWidget* page, const QString& title);
    // The form's last page (its comments) on a pale yellow while it holds something worth a look: a style
    // sheet reaches a tab only by its place.
    void markLastPage(bool marked);

    // Controls bound to fields, added to the form (or to a tab page of it).
    // An entry shows its field by the picture given, or by the field's own
    // (data::fieldPicture) when none is; it is as wide as its picture, and it
    // refuses as they are typed characters and numbers that the picture or the
    // field cannot hold (see EntryValidator).
    QLineEdit* addEntry(const QString& prompt, data::FieldRef field, const QString& picture = {},
                        QWidget* page = nullptr);
    QLineEdit* addEntry(const QString& prompt, data::FieldRef field, const EntryOptions& options);
    // An entry in the row of another control, after a prompt of its own when
    // it has one: a value, its index and its date stand in one line.
    QLineEdit* addEntryBeside(QWidget* control, const QString& prompt, data::FieldRef field,
                              const EntryOptions& options = {});
    // The entries of the values of an array field, in one row.
    std::vector<QLineEdit*> addArrayEntries(const ArrayEntries& entries);
    // The entries of a text field kept right-justified in parts of fixed widths (a building's number and
    // its part), one entry for each part, side by side under one prompt: each as wide as its part,
    // right-aligned, refusing as it is typed a text longer than its part. Leaving a part stores the field
    // with that part right-justified in its width and the others as the record holds them, so that what
    // the entries show is what is stored. The first entry stands for the field (control(), a "..." or a
    // name put beside it, which stand after the last part).
    std::vector<QLineEdit*> addPartEntries(const QString& prompt, data::FieldRef field,
                                           const RightJustified& parts, const EntryOptions& options = {});
    // The control bound to a field (the first, when the form shows the field
    // twice); none when no control shows it. What tests find a control by.
    QWidget* control(data::FieldRef field) const;
    template <class W> W* control(data::FieldRef field) const { return qobject_cast<W*>(control(field)); }
    // Every control bound to a field, in the order they were made (the entries of a field typed in parts).
    std::vector<QWidget*> controls(data::FieldRef field) const;
    // Whether the control shows a field of the record through the form: what tests tell an entry made by
    // hand by.
    bool binds(const QWidget* control) const;
    // Other limits for a number entry than those of its field.
    void setEntryRange(QLineEdit* entry, double lowest, double highest);
    // Keeps the value of a text entry right-justified in its widths (the
    // field's width when the rule names none): the entry shows it right-aligned
    // without the leading blanks, and a text typed there, taken over when the
    // entry is left or the form saved, is stored right-justified again. A text
    // too long for its width is refused as it is typed; one that comes in
    // otherwise is refused with a message and the field keeps its value.
    void justifyRight(QLineEdit* entry, RightJustified rule = {});
    QCheckBox* addCheck(const QString& text, data::FieldRef field, QWidget* page = nullptr);
    QPlainTextEdit* addMemo(const QString& prompt, data::FieldRef field, QWidget* page = nullptr);
    // A page of the form's, or a page within a page of it (`within`): the first one puts tabs of their own
    // in a row of that page. What is asked of a page (shown, enabled, named, marked, waiting for the first
    // save, brought forward by focusOn) is asked of either kind alike.
    QWidget* addPage(const QString& title, QWidget* within = nullptr);
    // A drop-down list that stores the chosen text in the field. A value the
    // record holds that is not among the choices is offered too, so that it
    // is kept rather than replaced by the first choice.
    QComboBox* addDropList(const QString& prompt, data::FieldRef field, const QStringList& choices,
                           QWidget* page = nullptr);
    // A drop-down list whose entries show their own text (a grade and what it means) and store their value.
    QComboBox* addChoiceList(const QString& prompt, data::FieldRef field, const std::vector<Choice>& choices,
                             QWidget* page = nullptr);
    // A spin box of a whole-number field, stepping within what both its picture and the field hold; a
    // picture blank at 0 ("@n3B") shows 0 blank.
    QSpinBox* addSpin(const QString& prompt, data::FieldRef field, const EntryOptions& options = {});
    // Puts a widget (a "..." button, a unit, a looked-up name) beside a control in its row.
    void addBeside(QWidget* control, QWidget* extra);
    // A row of the form (or of a page) holding a widget of the window's own: a panel, a note, a group.
    void addRow(const QString& prompt, QWidget* widget, QWidget* page = nullptr);
    void addRow(QWidget* widget, QWidget* page = nullptr);
    void addRow(QLayout* row, QWidget* page = nullptr);
    void addRow(const QString& prompt, QLayout* row, QWidget* page = nullptr);
    // A widget above the form's rows and pages (a heading naming what the form is about).
    void addAbove(QWidget* widget);
    // The prompt of a control's row (to be enabled with it); none without one.
    QWidget* promptOf(QWidget* control);
    // A label beside a control, or in a row of its own, showing what `text`
    // makes of the form's record: made afresh whenever the form shows it.
    QLabel* addShown(QWidget* beside, std::function<QString(FormWindow&)> text);
    QLabel* addShownRow(const QString& prompt, std::function<QString(FormWindow&)> text,
                        QWidget* page = nullptr);
    // A row of `count` right-aligned labels, `width` characters each, for values worked out elsewhere.
    std::vector<QLabel*> addLabelRow(const QString& prompt, int count, QWidget* page = nullptr,
                                     int width = 14);
    // A "..." beside a control that chooses from another table's list (see Pick).
    QToolButton* addPick(QWidget* beside, Pick pick);
    // A button beside a control that works a value out: it takes over the entry
    // being typed in, runs `step` on the record and shows the record afresh.
    // Disabled in a form that writes nothing.
    QAbstractButton* addCompute(QWidget* beside, const ButtonLook& look,
                                std::function<void(data::Record&)> step);
    // A button beside a control that hands the record on (to a register, a
    // mail): it takes over the entry being typed in and runs `action`. It
    // writes nothing, so it works in every mode.
    QAbstractButton* addButton(QWidget* beside, const ButtonLook& look, std::function<void()> action);
    // Runs `then` when an entry is left after the user typed in it, once for each spell of typing (not for a
    // value chosen in a list or a calendar, nor one the form shows, nor a text refused as it was left): a
    // typed value that suggests another.
    void afterTyping(QLineEdit* entry, std::function<void(FormWindow&)> then);
    // Keeps a control enabled only while the form writes and `when` holds, looked at whenever the form
    // shows its record. A lookup's "..." whose list is not there stays off.
    void enableWhile(QWidget* control, std::function<bool(FormWindow&)> when);
    // Marks a page whose contents the user should see at once (a comment written, a list that holds rows):
    // its tab shows a yellow point and the page its ground, yellow unless given, while `marked`.
    void markPage(QWidget* page, bool marked, const QColor& ground = QColor(Qt::yellow));
    // Keeps a page disabled while the form's new record has not been stored:
    // what it shows hangs on the record's key.
    void enableAfterFirstSave(QWidget* page);
    // Checks the entry's value in another table when a value is accepted there: when the user leaves the
    // entry after typing in it, not when he only passes through it; "..." opens the list at once.
    // What the code stands for, when the lookup names it, stands beside the entry: read again
    // whenever the form shows its record afresh, blank while the code is found nowhere.
    LookupControls addLookup(QLineEdit* entry, data::FieldRef field, Lookup lookup);
    // A "..." button that puts a chosen file or folder into a path entry; a cancelled dialog changes nothing.
    QToolButton* addPathChooser(QLineEdit* entry, data::FieldRef field, PathChoice choice);
    // Buttons that hand the address in a field to the mail program or the web browser, enabled while the
    // field holds one. A mail button `always` enabled gives a new message without a recipient for a blank
    // field, to be addressed by hand.
    QToolButton* addMailButton(QLineEdit* entry, data::FieldRef field, const QString& tip,
                               bool always = false);
    QToolButton* addWebButton(QLineEdit* entry, data::FieldRef field, const QString& tip);
    // The rows "Reg. dato:" and "Reg. ident:" of the record's registration stamp, shown read-only.
    void addRegistration(QWidget* page = nullptr, const QString& datePicture = QStringLiteral("@d6"));
    // A list of the records that hang on the form's record, on a page of the
    // form: it shows the rows whose key begins with range() of the record as
    // stored, and follows each save. Its buttons call its own form (or edit
    // in place) and stay disabled until a new record has been saved once;
    // a list that may not be edited, or one on a form that only shows, refuses
    // every update.
    // `beforeFirstSave`: a list that serves a new record before it is saved, its rows under the key as typed.
    // What is made there is the record's own: it follows the key typed in its place (at the latest at the
    // save), and goes when the record is given up. A key left blank, or one another stored record has, has no
    // rows, and the buttons wait; the form says why.
    BrowseWindow* addChildList(QWidget* page, BrowseSpec desc,
                               std::function<QVariantList(const data::Record&)> range, bool mayEdit = true,
                               bool beforeFirstSave = false);
    // The key a child list's rows hang on now: the record's as stored, or, before the first save of a list
    // made `beforeFirstSave`, as typed; none while nothing may hang there. What a window that makes a row of
    // the list itself primes it with.
    std::optional<QVariantList> childRange(const BrowseWindow* list);
    // The record as it was handed over or saved last; none for a new record not yet saved.
    const data::Record* storedRecord() const { return stored_ ? &*stored_ : nullptr; }

    // Puts the record's values into the controls again.
    void refreshControls();
    // Takes the text of the entry being typed in into the record, as leaving it would; false when a text
    // is refused (the user has been told, and the entry has the focus).
    bool takeOverEntry();
    // Gives a control the focus, showing the tab it lies on: where a refused save sends the user.
    void focusOn(QWidget* control);

    // What a window this one called has stored in the form's row is taken up (see catchUp()).
    void callReturned() override;
    // A record the form hands over is made under the form's record as stored.
    void noteMadeUnder(data::Record& made) override;
    // Whether the form writes the stored row it was handed: a change, or a delete.
    bool writesStored() const;

    // OK: save and close; the save button: save and stay (an insert goes on as a change).
    bool save(bool close);
    // Whether the save under way closes the form ("OK") or keeps it open (the save button).
    bool saveCloses() const { return saveCloses_; }
    void cancel();
    QCoro::Task<> lookUp(QLineEdit* entry, data::FieldRef field, Lookup lookup, bool always);

signals:
    // A save succeeded; the form may be closing.
    void saved();
    // The form ends without a save (Avbryt, Esc, its close box), its record still as the user left it.
    void givingUp();
    // The controls show the record afresh: what depends on its values (a
    // looked-up name, a tab shown or hidden) follows here.
    void refreshed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Binding {
        QWidget* control;
        data::FieldRef field;
        std::optional<Picture> picture;
        std::optional<RightJustified> justified = {};
        int element = 1;
        int part = -1; // which of justified's parts the entry shows; the whole value when none
    };
    Binding* bindingOf(const QWidget* control);
    // What an entry shows for its field's value.
    QString shownText(const Binding& b);
    QFormLayout* layoutOf(QWidget* page);
    // The tabs a page lies under, the form's own or those within one of its pages; none for another widget.
    QTabWidget* tabsHolding(const QWidget* page) const;
    void readChildList(BrowseWindow* list);
    // A row a list stored before the record's first save: what the form last knew of it (as its own writes
    // or a look since left it), the follow that tells this connection's writes of it from others', and
    // whether another station or window has stored into it since (from the version it was the form's at).
    struct Made {
        data::Record known;
        quint64 follow = 0;
        bool changedElsewhere = false;
        qint64 oursUpTo = 0;
    };
    // A child list of the form's, and for one that serves a new record before its first save, the key its
    // rows were made under and the rows it stored, by their places: the record's own, whatever else comes
    // to lie under that key.
    struct ChildList {
        QPointer<BrowseWindow> list;
        std::function<QVariantList(const data::Record&)> range;
        bool beforeFirstSave = false;
        std::function<void()> enable = {};
        std::optional<QVariantList> typedKey = {};
        data::TableRef table{-1};
        quint64 watch = 0;
        std::map<qint64, Made> made = {};
    };
    // A row the form's list made, found under the key it was made under.
    struct MadeRow {
        data::Record row;
        bool changedElsewhere;
    };
    ChildList* childListOf(const BrowseWindow* list);
    // The key a child list's rows hang on now (see childRange()).
    std::optional<QVariantList> rangeOf(ChildList& child);
    // The key as typed, once free, for a list before the first save: what was made under another key typed
    // before moves to it first.
    std::optional<QVariantList> typedRange(ChildList& child);
    // Whether another stored record has the record's key as typed; the form says so while it has.
    bool keyTaken();
    // A row the list stored, as it is written, while the record has not been saved.
    void noteMade(ChildList& child, const data::Record& added);
    // The rows the list made that lie under the key they were made under, as stored now; none when they
    // cannot be read. Asked inside the run that writes them.
    std::optional<std::vector<MadeRow>> madeHere(ChildList& child);
    bool moveMadeHere(ChildList& child, const QVariantList& to);
    // The rows the lists made are the stored record's from its first save on: no longer watched.
    void stopWatchingMade();
    // Writes each of the rows through its register inside the caller's run, up to the first refused; what
    // each became is added to `written`. The register's buffer is left as it was.
    bool writeEach(data::TableRef table, const std::vector<data::Record>& rows,
                   const std::function<data::Result(data::RelationManager&)>& write,
                   std::vector<data::Record>& written);
    // Removes what the lists made before the first save, as the new record is given up: false when some of
    // it stays (told), and the form stays open with it.
    bool giveUpMadeHere();
    // The lists before the first save follow a key typed anew.
    void followTypedKey();
    QLineEdit* newEntry(data::FieldRef field, const QString& picture, int element = 1);
    QAbstractButton* newButton(const ButtonLook& look);
    QCoro::Task<> runPick(std::shared_ptr<const Pick> pick, QPointer<QWidget> entry, bool always);
    void restoreFromHistory();
    void showLookedUpName(QLineEdit* entry, data::FieldRef field, const Lookup& lookup, QLabel* name);
    QToolButton* addAddressButton(QLineEdit* entry, data::FieldRef field, const QIcon& icon,
                                  const QString& tip, QUrl (*address)(const QString&),
                                  const QUrl& whenBlank = {});
    void setRequestText();
    void stamp();

    FormSpec spec_;
    quint8 request_;
    data::Record original_;
    std::vector<Binding> bindings_;
    QFormLayout* main_;
    int aboveCount_ = 0; // widgets added above the rows
    QTabWidget* tabs_ = nullptr;
    std::vector<Tabs*> innerTabs_; // within pages of the form's
    QLabel* message_;
    QPushButton* ok_;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_;
    bool answered_ = false;
    bool readOnly_ = false;
    // The new row could not be made (told): the form does not open.
    bool newRowRefused_ = false;
    // A child list's read was refused (told) in the step now running.
    bool childRefused_ = false;
    bool saveCloses_ = false;
    bool lookingUp_ = false; // a lookup's list is open
    QList<QWidget*> afterFirstSave_;
    std::vector<ChildList> children_;
    bool keyTold_ = false;    // the form says that the key as typed is taken
    bool movingMade_ = false; // rows made before the first save are moving to a key typed anew
    std::optional<data::Record> stored_;
    // The stored row followed while the form may change it, so that what a window it called stored there
    // is taken up rather than refused as another station's change (see data::FileManager::catchUp()).
    quint64 follow_ = 0;
    void followStored();
    // Tells where a new record whose drawn row was gone is stored (`drawn`: as it stood before the write).
    void tellStoredAnew(const data::Record& drawn);
    // After a refused write of `written`: what the form does when another station's write is the reason.
    void refused(const data::Record& written);
    // Takes up the row as stored when only this context has written it since the form read it: its version
    // and what it holds, but for what was typed since. True when the record changed.
    bool catchUp();
};

} // namespace eira::ui
