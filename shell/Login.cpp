#include "shell/Login.h"

#include "data/Fields.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "shell/Administrator.h"
#include "shell/Globals.h"
#include "shell/Passwords.h"
#include "shell/ShellProcedureIds.h"
#include "ui/Entries.h"
#include "ui/Layout.h"
#include "ui/UpperCaseValidator.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace eira::shell {

namespace {

bool& abandoned()
{
    static bool value = false;
    return value;
}

} // namespace

bool loginAbandoned()
{
    return abandoned();
}

QCoro::Task<> Login(std::shared_ptr<ui::Context> context, QString offered)
{
    auto* window = new LoginWindow(context, offered);
    QPointer<LoginWindow> self(window);
    // Shown on its own, never in the main window's workspace: it comes before the main window.
    window->show();
    if (self)
        co_await window->whenFinished();
}

LoginWindow::LoginWindow(std::shared_ptr<ui::Context> context, const QString& offered)
    : ui::ProcedureWindow(std::move(context), shell::ids::Login)
{
    abandoned() = false;
    setWindowTitle(QStringLiteral("Kyv - Eiravolding"));
    auto* heading = new QLabel(QStringLiteral("Kyv - Eiravolding"), this);
    QFont large = heading->font();
    large.setPointSizeF(large.pointSizeF() * 1.5);
    large.setBold(true);
    heading->setFont(large);
    auto* subject = new QLabel(QStringLiteral("Innlogging"), this);

    ident_ = new QLineEdit(this);
    ident_->setMaxLength(Passwords::kEntryLimit);
    ui::tellRefusedKeys(ident_);
    ui::keepWideEnough(ident_);
    ident_->setToolTip(QStringLiteral("Ident til saksbehandler"));
    ui::UpperCaseValidator::install(ident_);
    password_ = new QLineEdit(this);
    password_->setMaxLength(Passwords::kEntryLimit);
    ui::tellRefusedKeys(password_);
    ui::keepWideEnough(password_);
    password_->setEchoMode(QLineEdit::Password);
    repeatPrompt_ = new QLabel(QStringLiteral("Gjenta passord:"), this);
    repeat_ = new QLineEdit(this);
    repeat_->setMaxLength(Passwords::kEntryLimit);
    ui::tellRefusedKeys(repeat_);
    ui::keepWideEnough(repeat_);
    repeat_->setEchoMode(QLineEdit::Password);
    note_ = new QLabel(this);
    note_->setWordWrap(true);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setAutoDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Avbryt"), this);
    cancel_->setToolTip(QStringLiteral("Avbryt"));
    ui::layOut(this, ui::column({heading, subject,
                                 ui::form({{QStringLiteral("Brukernavn:"), ident_},
                                           {QStringLiteral("Passord:"), password_},
                                           {repeatPrompt_, repeat_}}),
                                 note_, ui::row({ui::stretch(), ok_, cancel_})}));
    showRepeat(false);
    // Wide enough for its title in the window manager's title bar.
    setMinimumWidth(std::max(340, fontMetrics().horizontalAdvance(windowTitle()) * 2 + 120));

    connect(ok_, &QPushButton::clicked, this, &LoginWindow::accept);
    connect(cancel_, &QPushButton::clicked, this, &LoginWindow::cancel);
    connect(ident_, &QLineEdit::editingFinished, this, &LoginWindow::identAccepted);
    // Another ident is another user: his password may well be set.
    connect(ident_, &QLineEdit::textEdited, this, [this] { showRepeat(false); });
    connect(password_, &QLineEdit::editingFinished, this, &LoginWindow::passwordAccepted);
    connect(ident_, &QLineEdit::returnPressed, this, [this] {
        if (fetchUser())
            password_->setFocus();
    });
    connect(password_, &QLineEdit::returnPressed, this, &LoginWindow::accept);
    connect(repeat_, &QLineEdit::returnPressed, this, &LoginWindow::accept);

    glo().Ident = QString();
    openUsers();
    ident_->setText(data::Record::clipText(offered).toUpper());
    // An offered ident never logs in by itself: its password is asked as for a typed one.
    fetchUser();
    // Nobody can log in to users that cannot be read: the window says so before anything is typed.
    if (!unreadable_.isEmpty()) {
        note_->setText(unreadable_);
        note_->setStyleSheet(QStringLiteral("color: #b00000;"));
    }
    if (ident_->text().isEmpty())
        ident_->setFocus();
    else
        password_->setFocus();
}

void LoginWindow::openUsers()
{
    data::FileManager& users = context().data().file(Tables::Saksbehandlere);
    users.open();
    usersOpen_ = true;
    // A table that cannot be read has been reported; nobody can log in to it.
    if (!users.available(true))
        return;
    // A dataset without users can always be entered: the administrator is
    // added as a new dataset gets him, and chooses his password at this login.
    try {
        addAdministratorToEmptyUserTable(context().data());
    } catch (const std::exception& e) {
        context().data().errors().report(
            data::FileProblem{data::FileError::OpenFailed, {}, QString::fromUtf8(e.what()), {}},
            users.described());
    }
}

bool LoginWindow::fetchUser()
{
    data::FileManager& users = context().data().file(Tables::Saksbehandlere);
    unreadable_.clear();
    users.record().clear();
    users.record().set(SBH::IDENT, ident_->text());
    // A table that cannot be opened was told as the window opened: asked again, it is only named here, and
    // whatever ident is typed, that is what keeps the user out.
    const bool open = users.available(false);
    if (open && !Passwords::identProblem(data::Record::clipText(ident_->text())).isEmpty())
        return false;
    const data::Result read = open ? users.fetch(SBH::SAKSBEHANDLER_KEY) : data::Result::NotOpen;
    if (read == data::Result::Ok)
        return true;
    users.record().clear();
    // No user is found in a table that cannot be read: that is not an unknown ident.
    if (read != data::Result::NotFound)
        unreadable_ = users.lastError().reason.isEmpty()
                          ? QStringLiteral("Brukerne kunne ikke leses.")
                          : QStringLiteral("Brukerne kunne ikke leses: %1.").arg(users.lastError().reason);
    return false;
}

void LoginWindow::refuse(QWidget* focus)
{
    // An unknown ident or a wrong password is told by the beep and the focus put back, and by no text. Users
    // that cannot be read keep everyone out, whatever is typed: that alone the window says.
    QApplication::beep();
    note_->setText(unreadable_);
    note_->setStyleSheet(unreadable_.isEmpty() ? QString() : QStringLiteral("color: #b00000;"));
    focus->setFocus();
}

void LoginWindow::tell(const QString& text, QWidget* focus)
{
    platform::messages().ask(text, QStringLiteral("Innlogging"), platform::MessageIcon::Exclamation);
    focus->setFocus();
}

void LoginWindow::showRepeat(bool shown)
{
    repeatPrompt_->setVisible(shown);
    repeat_->setVisible(shown);
    note_->setStyleSheet(QString());
    note_->setText(shown ? QStringLiteral("Passordet er ikke satt. Velg et passord og gjenta det.")
                         : QString());
    if (!shown)
        repeat_->clear();
    // The prompt that comes into view is read whole: the window grows to its rows.
    const int least = ui::laidOutMinimum(this).width();
    if (least > minimumWidth())
        setMinimumWidth(least);
}

void LoginWindow::identAccepted()
{
    // An entry left empty (the window losing the focus at start-up, a typed ident taken back) asks nothing
    // yet: OK says what is missing.
    if (data::Record::clipText(ident_->text()).isEmpty())
        return;
    if (!fetchUser())
        refuse(ident_);
}

void LoginWindow::passwordAccepted()
{
    // Only a hint: a wrong password beeps here, OK decides.
    const data::Record& user = context().record(Tables::Saksbehandlere);
    if (loggedIn_ || user.text(SBH::IDENT).isEmpty() || !Passwords::isSet(user.text(SBH::PASSORD)))
        return;
    if (!Passwords::passwordProblem(password_->text()).isEmpty() || !passwordMatches(user.text(SBH::PASSORD)))
        refuse(password_);
}

bool LoginWindow::passwordMatches(const QString& stored)
{
    // Leaving the entry and pressing OK ask the same question; hashing is slow by design, so it is asked
    // once.
    if (!checked_ || checked_->typed != password_->text() || checked_->stored != stored)
        checked_ = Checked{password_->text(), stored, Passwords::matches(password_->text(), stored)};
    return checked_->matches;
}

void LoginWindow::accept()
{
    const QString ident = data::Record::clipText(ident_->text());
    if (const QString problem = Passwords::identProblem(ident); !problem.isEmpty()) {
        tell(problem, ident_);
        return;
    }
    if (ident.isEmpty() || !fetchUser()) {
        refuse(ident_);
        return;
    }
    if (const QString problem = Passwords::passwordProblem(password_->text()); !problem.isEmpty()) {
        tell(problem, password_);
        return;
    }
    const QString stored = context().record(Tables::Saksbehandlere).text(SBH::PASSORD);
    if (!Passwords::isSet(stored)) {
        if (!chooseFirstPassword())
            return;
    } else if (!passwordMatches(stored)) {
        refuse(password_);
        return;
    }
    glo().Ident = ident;
    loggedIn_ = true;
    context().answer(ui::Completed);
    close();
}

// A user whose password was never set chooses it now, typing it twice.
bool LoginWindow::chooseFirstPassword()
{
    if (!repeat_->isVisible()) {
        showRepeat(true);
        (password_->text().isEmpty() ? password_ : repeat_)->setFocus();
        return false;
    }
    const QString password = data::Record::clipText(password_->text());
    if (password.isEmpty()) {
        tell(QStringLiteral("Passordet kan ikke være blankt!"), password_);
        return false;
    }
    QString hashed;
    if (const QString problem = Passwords::choose(password_->text(), repeat_->text(), hashed);
        !problem.isEmpty()) {
        // Neither typed password can be seen to be the wrong one: both are typed again.
        password_->clear();
        repeat_->clear();
        tell(problem, password_);
        return false;
    }
    data::FileManager& users = context().data().file(Tables::Saksbehandlere);
    data::Record& r = users.record();
    r.set(SBH::PASSORD, hashed);
    r.set(SBH::REG_DATO, platform::todayDayNumber());
    r.set(SBH::REG_IDENT, data::Record::clipText(ident_->text()));
    if (users.update() != data::Result::Ok) {
        // The file error has been shown; the user is not let in on a password that was not kept.
        password_->setFocus();
        return false;
    }
    return true;
}

void LoginWindow::cancel()
{
    abandoned() = true;
    platform::messages().ask(QStringLiteral("Påmelding avbrutt!"), QStringLiteral("Halt"));
    close();
}

void LoginWindow::closeEvent(QCloseEvent* event)
{
    if (!loggedIn_) {
        glo().Ident = QString();
        context().answer(ui::Cancelled);
    }
    if (usersOpen_) {
        context().data().file(Tables::Saksbehandlere).close();
        usersOpen_ = false;
    }
    ui::ProcedureWindow::closeEvent(event);
}

} // namespace eira::shell
