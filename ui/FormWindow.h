#pragma once

#include "ui/Picture.h"
#include "ui/ProcedureWindow.h"

#include <QCoroTask>

#include <optional>

class QCheckBox;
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
    bool saveButton = true;
    // Asked before the window opens; false ends the form with cancelled (a delete warning, a lock).
    std::function<bool(Context&)> mayOpen;
    // Values a new record starts with, after the table's own insert defaults.
    std::function<void(data::Record&)> insertDefaults;
    // Asked before a save; false keeps the form open and saves nothing. It shows its own message.
    std::function<bool(class FormWindow&)> validate;
};

// A lookup on an entry: a value not found in the other table opens that
// table's list to choose from.
struct Lookup {
    data::TableRef table{-1};
    data::KeyRef key{-1, -1};
    data::FieldRef keyField{-1, -1}; // the field of the other table that the entry holds
    Context::Procedure list;
};

class FormWindow : public ProcedureWindow {
    Q_OBJECT
public:
    FormWindow(std::shared_ptr<Context> context, FormSpec spec, QWidget* parent = nullptr);

    // The procedure of a form: opens unless mayOpen refuses, and returns when it closes.
    static QCoro::Task<> run(std::shared_ptr<Context> context, FormSpec spec,
                             std::function<void(FormWindow&)> build);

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
    // Checks the entry's value in another table when it is accepted; "..." opens the list at once.
    void addLookup(QLineEdit* entry, data::FieldRef field, Lookup lookup);

    // Puts the record's values into the controls again.
    void refreshControls();

    // OK: save and close; the save button: save and stay (an insert goes on as a change).
    bool save(bool close);
    void cancel();
    QCoro::Task<> lookUp(QLineEdit* entry, data::FieldRef field, Lookup lookup, bool always);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Binding {
        QWidget* control;
        data::FieldRef field;
        std::optional<Picture> picture;
    };
    QFormLayout* layoutOf(QWidget* page);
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
};

} // namespace eira::ui
