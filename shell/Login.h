#pragma once

#include "ui/ProcedureWindow.h"

#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace eira::shell {

// The login of a user of the current dataset before the main window opens;
// the program start offers the ident of its command line (offeredIdent()).
// On OK with a matching password `glo().Ident` holds the ident and the
// context's response is completed; any other way out leaves the ident blank
// and the response cancelled ("Avbryt" tells "Påmelding avbrutt!" first), and
// the program start ends the program. The context's file names are set from
// the current dataset, so the users are those of that dataset.
QCoro::Task<> Login(std::shared_ptr<ui::Context> context, QString offered);
// Whether the last login ended with "Avbryt", which ends the program by itself;
// any other way out without a login leaves the program start to ask "Exit?".
bool loginAbandoned();

class LoginWindow : public ui::ProcedureWindow {
    Q_OBJECT
public:
    LoginWindow(std::shared_ptr<ui::Context> context, const QString& offered);

    QLineEdit* identEntry() const { return ident_; }
    QLineEdit* passwordEntry() const { return password_; }
    // Shown only while a user whose password was never set chooses one.
    QLineEdit* repeatEntry() const { return repeat_; }
    QLabel* note() const { return note_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    void accept();
    void cancel();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void openUsers();
    bool fetchUser();
    void identAccepted();
    void passwordAccepted();
    void refuse(QWidget* focus);
    void tell(const QString& text, QWidget* focus);
    void showRepeat(bool shown);
    bool chooseFirstPassword();
    bool passwordMatches(const QString& stored);

    QLineEdit* ident_;
    QLineEdit* password_;
    QLabel* repeatPrompt_;
    QLineEdit* repeat_;
    QLabel* note_;
    QPushButton* ok_;
    QPushButton* cancel_;
    struct Checked {
        QString typed;
        QString stored;
        bool matches;
    };
    std::optional<Checked> checked_;
    // Why the users could not be read at the last look-up of the ident; blank when they could.
    QString unreadable_;
    bool usersOpen_ = false;
    bool loggedIn_ = false;
};

} // namespace eira::shell
