#pragma once

#include "ui/Call.h"
#include "ui/Picture.h"
#include "ui/ProcedureWindow.h"

#include <QCoroTask>
#include <QKeySequence>

#include <optional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace eira::ui {

// How a form is set up: its table and the hooks by which a window differs
// from the others. Everything else (request texts, rights, saving through the
// managers, the registration stamp, cancel) is the same for every form.
struct FormSpec {
    QString procedure;
    QString title;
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
    // Asked before the window opens; false ends the form with cancelled (a delete warning, a lock).
    std::function<bool(Context&)> mayOpen;
    // Values a new record starts with, after the table's own insert defaults.
    std::function<void(data::Record&)> insertDefaults;
    // Asked before a save; false keeps the form open and saves nothing. It shows its own message.
    std::function<bool(class FormWindow&)> validate;
    // Adds the form's controls, pages and hooks once the window stands, before it shows the record.
    std::function<void(class FormWindow&)> build;
};

// A lookup on an entry: a value not found in the other table opens that
// table's list to choose from.
struct Lookup {
    data::TableRef table{-1};
    data::KeyRef key{-1, -1};
    data::FieldRef keyField{-1, -1}; // the field of the other table that the entry holds
    Callee list; // called with the request select; "..." is disabled while it is not there
};

class FormWindow : public ProcedureWindow {
    Q_OBJECT
public:
    FormWindow(std::shared_ptr<Context> context, FormSpec desc, QWidget* parent = nullptr);

    // The procedure of a form: opens with the request of its call unless mayOpen
    // refuses, is built by the description's own hook, and returns when it closes.
    // Nothing but the context and the description goes into the awaited call, so
    // a form procedure is safe from the compiler's trouble with temporaries there.
    static QCoro::Task<> run(std::shared_ptr<Context> context, FormSpec desc);

    data::Record& record();
    quint8 request() const { return request_; }
    QLabel* actionMessage() const { return message_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    QTabWidget* tabs();

    // Controls bound to fields, added to the form (or to a tab page of it).
    QLineEdit* addEntry(const QString& prompt, data::FieldRef field, const QString& picture, QWidget* page = nullptr);
    QCheckBox* addCheck(const QString& text, data::FieldRef field, QWidget* page = nullptr);
    QPlainTextEdit* addMemo(const QString& prompt, data::FieldRef field, QWidget* page = nullptr);
    QWidget* addPage(const QString& title);
    // A drop-down list that stores the chosen text in the field. A value the
    // record holds that is not among the choices is offered too, so that it
    // is kept rather than replaced by the first choice.
    QComboBox* addDropList(const QString& prompt, data::FieldRef field, const QStringList& choices,
                           QWidget* page = nullptr);
    // Puts a widget (a "..." button, a unit, a looked-up name) beside a control in its row.
    void addBeside(QWidget* control, QWidget* extra);
    // Keeps a page disabled while the form's new record has not been stored:
    // what it shows hangs on the record's key.
    void enableAfterFirstSave(QWidget* page);
    // Checks the entry's value in another table when it is accepted; "..." opens the list at once.
    void addLookup(QLineEdit* entry, data::FieldRef field, Lookup lookup);

    // Puts the record's values into the controls again.
    void refreshControls();
    // Takes the text of the entry being typed in into the record, as leaving it would.
    void takeOverEntry();
    // Gives a control the focus, showing the tab it lies on: where a refused save sends the user.
    void focusOn(QWidget* control);

    // OK: save and close; the save button: save and stay (an insert goes on as a change).
    bool save(bool close);
    void cancel();
    QCoro::Task<> lookUp(QLineEdit* entry, data::FieldRef field, Lookup lookup, bool always);

signals:
    // A save succeeded; the form may be closing.
    void saved();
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
    };
    QFormLayout* layoutOf(QWidget* page);
    void restoreFromHistory();
    void setRequestText();
    void stamp();

    FormSpec spec_;
    quint8 request_;
    data::Record original_;
    std::vector<Binding> bindings_;
    QFormLayout* main_;
    QTabWidget* tabs_ = nullptr;
    QLabel* message_;
    QPushButton* ok_;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_;
    bool answered_ = false;
    bool readOnly_ = false;
    QList<QWidget*> afterFirstSave_;
};

} // namespace eira::ui
