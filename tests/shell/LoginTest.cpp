/*
 * Runs the login as a called procedure and checks who gets in, what the user is told, and what is
 * left in the shared ident and the user table. `start()` calls the procedure on a new context and
 * returns its window; `ok()` fills the entries, presses OK and tells whether the window closed.
 * Success shows as a filled `shell::glo().Ident` and the answer Completed, while every other way
 * out must leave the ident blank. Around this the tests cover the first password of the
 * administrator, the length and character limits, and a user table that cannot be read.
 */
#include "shell/Login.h"
#include "shell/WorkstationSettings.h"
#include "tests/shell/UsersFixture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TypedKeys.h"
#include "ui/Call.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace eira;
using shell::LoginWindow;

namespace {

class LoginTest : public test::UsersFixture {
protected:
    // Starts the login as the program start does and returns its window.
    LoginWindow* start(const QString& offered = {})
    {
        // Each start gets a context of its own, so the response checked afterwards belongs to this
        // login and not to an earlier one.
        context = ui::Context::create();
        // Called as the program start calls it: with no request, whatever its caller's was.
        const ui::Context::Procedure login = [offered](std::shared_ptr<ui::Context> c) {
            return shell::Login(std::move(c), offered);
        };
        ui::call(context, login, ui::NoRequest);
        return windowOf<LoginWindow>(*context);
    }

    // Types into the entries and presses OK; true when the login window closed.
    bool ok(LoginWindow* w, const QString& ident, const QString& password, const QString& repeat = {})
    {
        // An accepted login destroys its window, which turns this pointer null. After `ok()` has
        // returned true the window passed in must not be used again.
        QPointer<LoginWindow> alive(w);
        // The texts are set without key presses or moves of the focus, so the checks that run when
        // an entry is left are not relied on: OK has to make them all itself.
        w->identEntry()->setText(ident);
        w->passwordEntry()->setText(password);
        w->repeatEntry()->setText(repeat);
        w->okButton()->click();
        test::settle();
        return !alive;
    }

    std::shared_ptr<ui::Context> context;
};

} // namespace

TEST_F(LoginTest, AStoredPasswordAcceptsItsCapitalsAndRefusesAShorterOne)
{
    addUser("OLA", "Secret");
    LoginWindow* w = start();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Kyv - Eiravolding");
    EXPECT_EQ(w->passwordEntry()->echoMode(), QLineEdit::Password);
    // The call was made with `NoRequest`, and the procedure sees that as 0.
    EXPECT_EQ(context->request(), 0);

    EXPECT_FALSE(ok(w, "OLA", "Secre"));
    // The focus is the only hint to the user: it goes to the password when that is wrong, and to
    // the ident when no user has it.
    EXPECT_EQ(w->focusWidget(), w->passwordEntry());
    EXPECT_TRUE(shell::glo().Ident.isBlank());
    EXPECT_EQ(w->note()->text(), "") << "no text names what was wrong";
    EXPECT_FALSE(ok(w, "PER", "Secret")) << "an ident without a user";
    EXPECT_EQ(w->focusWidget(), w->identEntry());
    EXPECT_TRUE(shell::glo().Ident.isBlank());
    EXPECT_EQ(w->note()->text(), "");

    // Capitals do not count in a password: "Secret" was stored and "SECRET" opens it, while
    // "Secre" above did not.
    EXPECT_TRUE(ok(w, "OLA", "SECRET"));
    EXPECT_EQ(shell::glo().Ident.text(), "OLA");
    EXPECT_EQ(context->response(), ui::Completed);
    EXPECT_TRUE(script.asked().isEmpty()) << "wrong idents and passwords only beep";
}

TEST_F(LoginTest, AnOfferedIdentIsShownInCapitalsAndStillNeedsItsPassword)
{
    addUser("KARI", "hemmelig");
    LoginWindow* w = start("kari");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->identEntry()->text(), "KARI");
    EXPECT_EQ(w->focusWidget(), w->passwordEntry());
    EXPECT_TRUE(shell::glo().Ident.isBlank());
    // Typed capitals too.
    w->identEntry()->clear();
    // Typed key by key, to show that the entry turns small letters into capitals as they come and
    // not only in an offered ident.
    QTest::keyClicks(w->identEntry(), "kari");
    EXPECT_EQ(w->identEntry()->text(), "KARI");
    w->passwordEntry()->setText("HEMMELIG");
    w->okButton()->click();
    test::settle();
    EXPECT_EQ(shell::glo().Ident.text(), "KARI");
}

TEST_F(LoginTest, AnEmptyUserTableAdmitsNobodyUntilTheAdministratorHasChosenHisPassword)
{
    LoginWindow* w = start();
    ASSERT_NE(w, nullptr);
    // Starting the login on an empty user table is enough to create this user. He has a
    // registration date but no password yet.
    const data::Record vakter = storedUser("VAKTER");
    ASSERT_EQ(vakter.text(SBH::IDENT), "VAKTER") << "made as a new dataset gets him";
    EXPECT_FALSE(shell::Passwords::isSet(vakter.text(SBH::PASSORD)));
    EXPECT_GT(vakter.number(SBH::REG_DATO), 0);

    EXPECT_FALSE(ok(w, "OLA", "noe"));
    EXPECT_EQ(w->focusWidget(), w->identEntry());
    // The administrator is asked to choose, not let in on a blank password.
    EXPECT_FALSE(w->repeatEntry()->isVisibleTo(w));
    // The first blank password only brings up the entry for repeating it, with a note. From then
    // on OK tries to store a password, and a blank one or two different ones are refused with a
    // message.
    EXPECT_FALSE(ok(w, "VAKTER", ""));
    EXPECT_TRUE(w->repeatEntry()->isVisibleTo(w));
    EXPECT_FALSE(w->note()->text().isEmpty());
    EXPECT_FALSE(ok(w, "VAKTER", "", ""));
    EXPECT_EQ(script.last().text, QString::fromUtf8("Passordet kan ikke være blankt!"));
    EXPECT_FALSE(ok(w, "VAKTER", "Vakt1", "Vakt2"));
    EXPECT_EQ(script.last().text, "Passordene er ikke like!");
    EXPECT_EQ(script.last().title, "Innlogging");
    EXPECT_EQ(w->focusWidget(), w->passwordEntry());
    EXPECT_TRUE(w->passwordEntry()->text().isEmpty()) << "both typed again";
    EXPECT_TRUE(w->repeatEntry()->text().isEmpty());
    EXPECT_TRUE(shell::glo().Ident.isBlank());
    // Read from the table and not from the window: none of the refused rounds may have stored
    // anything.
    EXPECT_FALSE(shell::Passwords::isSet(storedUser("VAKTER").text(SBH::PASSORD)));

    EXPECT_TRUE(ok(w, "VAKTER", "Vakt1", "Vakt1"));
    EXPECT_EQ(shell::glo().Ident.text(), "VAKTER");
    const QString stored = storedUser("VAKTER").text(SBH::PASSORD);
    // "Vakt1" was chosen and "VAKT1" matches what is stored, so capitals do not count for a
    // password chosen here either.
    EXPECT_TRUE(shell::Passwords::matches("VAKT1", stored));

    // From now on the administrator has a password like everyone else.
    shell::glo().Ident = QString();
    // The first window was closed by the accepted login, so `w` has to be taken anew.
    w = start();
    EXPECT_FALSE(ok(w, "VAKTER", ""));
    EXPECT_FALSE(w->repeatEntry()->isVisibleTo(w));
    EXPECT_FALSE(ok(w, "VAKTER", "annet"));
    EXPECT_TRUE(ok(w, "VAKTER", "vakt1"));
    // An ordinary login leaves the stored password exactly as it was.
    EXPECT_EQ(storedUser("VAKTER").text(SBH::PASSORD), stored);
}

TEST_F(LoginTest, AvbrytTellsThatTheLoginWasCancelledAndWritesNoSettings)
{
    QTemporaryDir config;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // Points the user's settings directory at an empty temporary one, so that any settings file
    // written by the login would be found there and the real settings are left alone.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    addUser("OLA", "Secret");
    shell::glo().Ident = "OLA"; // left from before: a cancelled login leaves no one logged in
    LoginWindow* w = start("OLA");
    ASSERT_NE(w, nullptr);
    // The right password is filled in, so it is the cancelling that keeps the user out and not a
    // failed check.
    w->passwordEntry()->setText("Secret");
    QPointer<LoginWindow> alive(w);
    w->cancelButton()->click();
    test::settle();
    EXPECT_FALSE(alive);
    ASSERT_EQ(script.asked().size(), 1);
    EXPECT_EQ(script.last().text, QString::fromUtf8("Påmelding avbrutt!"));
    EXPECT_EQ(script.last().title, "Halt");
    EXPECT_EQ(context->response(), ui::Cancelled);
    EXPECT_TRUE(shell::glo().Ident.isBlank());
    EXPECT_TRUE(QDir(shell::WorkstationSettings::defaultDirectory()).isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(dataset.dataDir()).filePath("Eiravolding.ini")));
    EXPECT_FALSE(QFile::exists(QDir(dataset.invoiceDir()).filePath("Faktura.ini")));
    // `qgetenv()` gives a null array for a variable that was not set. That case is undone by
    // removing the variable again, as setting it to an empty text would not be the same.
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", saved);
}

TEST_F(LoginTest, ClosingTheWindowOtherwiseLeavesNoIdent)
{
    addUser("OLA", "Secret");
    LoginWindow* w = start("OLA");
    w->passwordEntry()->setText("Secret");
    // Closing the window answers Cancelled as the cancel button does, but without its message.
    w->close();
    test::settle();
    EXPECT_EQ(context->response(), ui::Cancelled);
    EXPECT_TRUE(shell::glo().Ident.isBlank());
    EXPECT_TRUE(script.asked().isEmpty());
}

TEST_F(LoginTest, IdentsAndPasswordsTooLongOrOutsideLatin1AreToldAboutAndLetNoOneIn)
{
    // The ident and the password are exactly as long as allowed, 10 and 20 characters. The rows
    // below that add one character would match this user if the entry were cut.
    addUser("ABCDEFGHIJ", "12345678901234567890");
    // The third row is both too long and outside Latin-1, and the length is told first. The last
    // password is 19 digits and one euro sign, 20 characters in all, so only the character is
    // wrong.
    const struct {
        QString ident;
        QString password;
        const char* message;
    } cases[] = {
        {"ABCDEFGHIJK", "12345678901234567890", "Brukernavnet kan ikke være lengre enn 10 tegn!"},
        {"ABCDEFGHIJ", "123456789012345678901", "Passordet kan ikke være lengre enn 20 tegn!"},
        {QString::fromUtf8("ABCDEFGHIJ\u03a9"), "12345678901234567890",
         "Brukernavnet kan ikke være lengre enn 10 tegn!"},
        {QString::fromUtf8("ΩMEGA"), "x", "Brukernavnet inneholder tegn som ikke kan brukes!"},
        {"ABCDEFGHIJ", QString::fromUtf8("1234567890123456789€"),
         "Passordet inneholder tegn som ikke kan brukes!"},
    };
    LoginWindow* w = start();
    for (const auto& c : cases) {
        // Cleared for each row, so that exactly one message per attempt can be asked for. The same
        // window serves all rows.
        script.clear();
        EXPECT_FALSE(ok(w, c.ident, c.password)) << c.message;
        ASSERT_EQ(script.asked().size(), 1) << c.message;
        EXPECT_EQ(script.last().text, QString::fromUtf8(c.message));
        EXPECT_TRUE(shell::glo().Ident.isBlank());
    }
    // The longest of each is typed in full and matches.
    EXPECT_TRUE(ok(w, "abcdefghij", "12345678901234567890"));
    EXPECT_EQ(shell::glo().Ident.text(), "ABCDEFGHIJ");
}

TEST_F(LoginTest, AnOfferedIdentLongerThanTheFieldIsNotCutToAnotherUsersIdent)
{
    addUser("ABCDEFGHIJ", "pw");
    LoginWindow* w = start("abcdefghijk");
    // The ident is shown with all 11 characters. Cut to 10 it would be the user stored above,
    // whose password is then given.
    EXPECT_EQ(w->identEntry()->text(), "ABCDEFGHIJK");
    EXPECT_FALSE(ok(w, w->identEntry()->text(), "pw"));
    EXPECT_EQ(script.last().text, QString::fromUtf8("Brukernavnet kan ikke være lengre enn 10 tegn!"));
    EXPECT_TRUE(shell::glo().Ident.isBlank());
}

TEST_F(LoginTest, AUserTableThatCannotBeReadIsReportedAndLetsNoOneIn)
{
    // Something else than a data file where the data directory's tables should be.
    ASSERT_TRUE(test::writeFileBytes(QDir(dataset.dataDir()).filePath("eiravolding.db"),
                                     QByteArray("this is not a database file at all").repeated(200)));
    LoginWindow* w = start("VAKTER");
    ASSERT_NE(w, nullptr);
    // The message comes while the login starts, before anything is typed, and names both the table
    // and the procedure.
    ASSERT_FALSE(script.asked().isEmpty());
    EXPECT_TRUE(script.asked().first().text.contains("Saksbehandler"))
        << script.asked().first().text.toStdString();
    EXPECT_TRUE(script.asked().first().text.contains("Login"));
    script.clear();
    // The window says why nobody can log in, never that the ident is unknown: as it opens, when the ident is
    // typed and left, and on OK.
    const auto told = [w] {
        const QString note = w->note()->text();
        return note.startsWith("Brukerne kunne ikke leses: ") && note.contains("fila er skadet");
    };
    EXPECT_TRUE(told()) << w->note()->text().toStdString();
    // The window must be shown and active here, because leaving the ident with Tab needs real
    // keyboard focus.
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    test::typeOver(w->identEntry(), "VAKTER");
    QTest::keyClick(w->identEntry(), Qt::Key_Tab);
    test::settle();
    EXPECT_TRUE(told()) << w->note()->text().toStdString();
    // On an empty table this is the step that asks the administrator to choose a password. A table
    // that cannot be read must not be taken for an empty one.
    EXPECT_FALSE(ok(w, "VAKTER", "", ""));
    EXPECT_TRUE(told()) << w->note()->text().toStdString();
    EXPECT_FALSE(ok(w, "VAKTER", "x", "x"));
    EXPECT_TRUE(told()) << w->note()->text().toStdString();
    EXPECT_FALSE(w->repeatEntry()->isVisibleTo(w))
        << "no administrator is made in a table that cannot be read";
    EXPECT_TRUE(script.asked().isEmpty()) << "told once, as the window opened";
    EXPECT_TRUE(shell::glo().Ident.isBlank());
    w->close();
    test::settle();
    EXPECT_EQ(context->response(), ui::Cancelled);
}

TEST_F(LoginTest, TheDataFileHoldsNoPasswordInTheClear)
{
    LoginWindow* w = start();
    // The first round only brings up the repeat entry; the password is stored by the second.
    EXPECT_FALSE(ok(w, "VAKTER", "", ""));
    ASSERT_TRUE(ok(w, "VAKTER", "Klartekst9", "Klartekst9"));
    const QByteArray bytes = test::fileBytes(QDir(dataset.dataDir()).filePath("eiravolding.db"));
    ASSERT_FALSE(bytes.isEmpty());
    // This is the opening mark of an encoded Argon2id hash. Finding it shows that the stored
    // password is in the bytes read, without which the searches below would prove nothing.
    EXPECT_TRUE(bytes.contains("$argon2id$"));
    // Capitals do not count at login, so the password is searched for as typed and also in all
    // capitals and all small letters.
    for (const char* clear : {"Klartekst9", "KLARTEKST9", "klartekst9"}) {
        EXPECT_FALSE(bytes.contains(clear)) << clear;
        EXPECT_FALSE(bytes.contains(QString::fromLatin1(clear).toUtf8())) << clear;
    }
}

// A key typed into a full entry does not land, and the note beside the entry says so: the user sees that his
// password was not taken whole.
TEST_F(LoginTest, AKeyBeyondAnEntrysLengthIsToldBesideIt)
{
    LoginWindow* w = start();
    ASSERT_NE(w, nullptr);
    // The blank round is there to bring up the repeat entry, which the loop then types into like
    // the others.
    ASSERT_FALSE(ok(w, "VAKTER", "", ""));
    ASSERT_TRUE(w->repeatEntry()->isVisibleTo(w));
    for (QLineEdit* entry : {w->identEntry(), w->passwordEntry(), w->repeatEntry()}) {
        const QString full(shell::Passwords::kEntryLimit, QLatin1Char('A'));
        entry->setText(full);
        entry->setFocus();
        // Puts the cursor at the end with nothing selected. With the text selected the key would
        // replace it and fit.
        entry->end(false);
        EXPECT_EQ(test::typeKeys(entry, "B"), "Feltet har ikke plass til flere tegn.");
        EXPECT_EQ(entry->text(), full);
    }
    w->close();
    test::settle();
}

// An empty ident is never told unknown: the entry left empty (the window losing the focus at start-up, an
// ident typed and taken back) asks nothing, and OK puts the focus back on it. A typed ident no user has puts
// the focus back on it when it is left; neither is told in a text.
TEST_F(LoginTest, AnEmptyIdentIsNeverToldUnknown)
{
    addUser("OLA", "Secret");
    LoginWindow* w = start();
    ASSERT_NE(w, nullptr);
    // Tab and the focus checks below work only in an active window, so the window is shown and
    // waited for first.
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QLineEdit* ident = w->identEntry();
    ident->setFocus();
    // The entry has been edited but is empty again when it is left, which must not be looked up as
    // an ident.
    QTest::keyClicks(ident, "P");
    QTest::keyClick(ident, Qt::Key_Backspace);
    QTest::keyClick(ident, Qt::Key_Tab);
    test::settle();
    EXPECT_EQ(w->note()->text(), "");
    emit ident->editingFinished(); // as the window losing the focus says it
    EXPECT_EQ(w->note()->text(), "");

    // The focus is moved away first, so that finding it on the ident afterwards is the work of OK.
    w->passwordEntry()->setFocus();
    w->okButton()->click();
    test::settle();
    EXPECT_EQ(w->note()->text(), "");
    EXPECT_EQ(w->focusWidget(), ident);

    ident->setFocus();
    // Unlike the empty entry, this ident is looked up when it is left. The Tab has moved the focus
    // on, so the login has to bring it back.
    QTest::keyClicks(ident, "per");
    QTest::keyClick(ident, Qt::Key_Tab);
    test::settle();
    EXPECT_EQ(w->note()->text(), "");
    EXPECT_EQ(w->focusWidget(), ident);
    EXPECT_TRUE(script.asked().isEmpty());
    w->close();
    test::settle();
}
