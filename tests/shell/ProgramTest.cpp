#include "shell/Program.h"
#include "data/Fields.h"
#include "platform/ProgramLauncher.h"
#include "platform/core/PathMap.h"
#include "platform/core/ScriptedMessageBox.h"
#include "shell/Globals.h"
#include "shell/Login.h"
#include "shell/Procedures.h"
#include "shell/ShellProcedureIds.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TempDataset.h"
#include "tests/support/WindowFixture.h"
#include "ui/ProcedureRegistry.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace eira;
using eira::shell::MainWindow;
using eira::test::settle;
using eira::ui::registerProcedure;

namespace {

// A run of the program in a temporary tree: the program directory is the
// current directory, the workstation files lie in a directory of the test's,
// and the dataset list and the login are stand-ins that do what the test says.
class ProgramTest : public ::testing::Test {
protected:
    ProgramTest() : installedBox_(script), installedLauncher_(launched)
    {
        // Kept before the switch, so that the destructor can go back to it.
        previousDir_ = QDir::currentPath();
        QDir::setCurrent(dataset.programDir());
        // The current dataset and the globals live outside the fixture; without this reset a test
        // would begin with what the one before it left there.
        data::DataLayer::currentDataset().clear();
        shell::glo() = shell::Globals();
        shell::registerShellProcedures();
        registerProcedure(shell::ids::BrowDatasett, [this](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
            steps << QStringLiteral("BrowDatasett %1").arg(c->request());
            // The answer stays Cancelled unless a dataset is chosen below, so an empty
            // `datasetsToGive` acts as a user who leaves the list without choosing.
            c->answer(ui::Cancelled);
            if (!datasetsToGive.isEmpty()) {
                QString invoice = datasetsToGive.takeFirst();
                data::FileManager& dat = c->data().file(Tables::Datasett);
                dat.record().clear();
                dat.record().set(DAT::DATASETT_NAVN, "Datasett nr 1   ");
                // The record is looked up by name and inserted only the first time. When the list
                // is asked twice in a test, the second call finds "Datasett nr 1" and merely
                // updates its directories, so no duplicate key arises.
                if (!dat.tryFetch(DAT::DATASETT_KEY)) {
                    dat.prime();
                    dat.record().set(DAT::DATASETT_NAVN, "Datasett nr 1");
                    dat.insert();
                }
                dat.record().set(DAT::DATAKATALOG, dataset.dataDir());
                dat.record().set(DAT::FELLESFILER, dataset.commonDir());
                // The invoice directory is the only one taken from the queue; a null string there
                // gives a dataset with a required directory left blank.
                dat.record().set(DAT::FAKTURAKATALOG, invoice);
                dat.record().set(DAT::OPPDRAGFILER, dataset.assignmentDir());
                dat.update();
                c->answer(ui::Completed);
            }
            co_return;
        });
        registerProcedure(shell::ids::Login, [this](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
            steps << QStringLiteral("Login");
            c->answer(loginAnswer);
            // The ident is set only by a completed login; the invoice test later finds this "OLA"
            // among the arguments of the launched program.
            if (loginAnswer == ui::Completed)
                shell::glo().Ident = "OLA";
            co_return;
        });
    }

    // Runs before the members are destroyed, so the current directory has left the dataset's tree
    // by the time `dataset` goes.
    ~ProgramTest() override { QDir::setCurrent(previousDir_); }

    // Runs startUp() to its end and gives its result: true when the program may go on, false when
    // the start was broken off.
    bool start(shell::Program& program)
    {
        bool started = false;
        bool done = false;
        [&]() -> QCoro::Task<> {
            started = co_await program.startUp();
            done = true;
        }();
        // Bounded, so that a start-up which never ends fails the check below after 50 rounds
        // instead of hanging the test run.
        for (int i = 0; i < 50 && !done; ++i)
            settle();
        EXPECT_TRUE(done);
        return started;
    }

    QString workstationDir() const { return dataset.root() + "/config"; }
    // Each call makes a new object on the same directory, so a second Program reads what the first
    // one wrote there.
    shell::WorkstationSettings settings() const { return shell::WorkstationSettings(workstationDir()); }

    // Comes first among the members, since the constructor's body already needs its directories.
    test::TempDataset dataset;
    platform::ScriptedMessageBox script;
    platform::RecordingLauncher launched;
    QStringList steps;
    QStringList datasetsToGive;
    quint8 loginAnswer = ui::Completed;

private:
    // These refer to `script` and `launched` and must stay declared after them: members are built
    // in order of declaration and destroyed in reverse, so the recorders outlive their
    // installation.
    platform::ScopedMessageBox installedBox_;
    platform::ScopedLauncher installedLauncher_;
    QString previousDir_;
};

} // namespace

TEST_F(ProgramTest, WithoutSettingsTheDatasetListComesBeforeTheLoginAndTheTitleNamesTheDataset)
{
    datasetsToGive = {dataset.invoiceDir()};
    shell::Program program({"eiravolding", "ola"}, settings());
    ASSERT_TRUE(start(program));
    EXPECT_EQ(steps, (QStringList{"BrowDatasett 4", "Login"}));
    EXPECT_EQ(program.window()->windowTitle(), "Kyv-Eiravolding [Datasett nr 1]");
    // The path shows that the program's context has taken over the directories of the chosen
    // dataset.
    EXPECT_EQ(program.context().data().fileName(Tables::Faktura.id), dataset.invoiceDir() + "/Faktura.tps");
    // The switch "/V" is passed over, and "ola" is offered in capitals.
    EXPECT_EQ(shell::offeredIdent({"eiravolding", "/V", "ola"}), "OLA");
    EXPECT_TRUE(script.asked().isEmpty());
}

TEST_F(ProgramTest, BlankDirectoriesAskAgainAndThenStop)
{
    // Button 1 of the "Stop" message is Abort and button 2 is Ignore, so both outcomes run through
    // the same steps.
    for (int abort : {1, 2}) {
        steps.clear();
        script.clear();
        // Two blank invoice directories: the first leads to the message about required fields and
        // a second call of the list, the second to the "Stop" message.
        datasetsToGive = {QString(), QString()};
        // Answers are used in the order of the questions: 1 for the required-fields message, then
        // `abort` for "Stop".
        script.answer({1, abort});
        shell::Program program({"eiravolding"}, settings());
        const bool started = start(program);
        EXPECT_EQ(steps.mid(0, 2), (QStringList{"BrowDatasett 4", "BrowDatasett 4"}));
        ASSERT_EQ(script.asked().size(), 2);
        EXPECT_EQ(script.asked()[0].text, "Alle felt merket * må være angitt!");
        EXPECT_EQ(script.asked()[1].title, "Stop");
        EXPECT_EQ(script.asked()[1].buttonTexts().size(), 2);
        EXPECT_EQ(started, abort == 2) << "Abort ends the program, Ignore goes on";
        EXPECT_EQ(steps.contains("Login"), abort == 2);
    }
}

TEST_F(ProgramTest, ACancelledLoginEndsTheRunWithoutWritingSettings)
{
    datasetsToGive = {dataset.invoiceDir()};
    loginAnswer = ui::Cancelled;
    {
        // The program is destroyed before the files are looked for, so that settings written as
        // late as its destructor would be noticed.
        shell::Program program({"eiravolding"}, settings());
        EXPECT_FALSE(start(program));
    }
    // Settings can be written to the workstation directory and to the dataset's data directory;
    // neither may have them.
    EXPECT_FALSE(QFile::exists(workstationDir() + "/Eiravolding.ini"));
    EXPECT_FALSE(QFile::exists(dataset.dataDir() + "/Eiravolding.ini"));
}

TEST_F(ProgramTest, TheCloseStepWritesTheSettingsOnceAndTheNextRunFindsTheDataset)
{
    datasetsToGive = {dataset.invoiceDir()};
    {
        shell::Program program({"eiravolding", "/V"}, settings());
        ASSERT_TRUE(start(program));
        settle();
        EXPECT_TRUE(program.closedOnce()) << "/V closes right after the checks";
        // With the file removed, a second run of the close step would show itself by creating it
        // again.
        QFile::remove(workstationDir() + "/Eiravolding.ini");
        program.window()->close();
        EXPECT_FALSE(QFile::exists(workstationDir() + "/Eiravolding.ini")) << "not a second time";
    }
    // Only the workstation's copy was removed above, so this one still proves that the first close
    // did write.
    ASSERT_TRUE(QFile::exists(dataset.dataDir() + "/Eiravolding.ini"));
    steps.clear();
    // The second run: the dataset named in the settings is found without the list.
    QFile ini(workstationDir() + "/Eiravolding.ini");
    // Written by hand because the test removed the file. The queue of datasets is empty by now, so
    // the list could not supply one if the program asked for it.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Datasett]\nDatasett_navn=Datasett nr 1\n");
    ini.close();
    shell::Program second({"eiravolding"}, settings());
    ASSERT_TRUE(start(second));
    EXPECT_EQ(steps, QStringList{"Login"});
}

// The program keeps no place of its frame: where the user left it is not written to the settings, and the
// next run opens the frame as the first did.
TEST_F(ProgramTest, TheFramesPlaceIsNotKept)
{
    datasetsToGive = {dataset.invoiceDir()};
    QSize opened;
    {
        shell::Program program({"eiravolding"}, settings());
        ASSERT_TRUE(start(program));
        opened = program.window()->size();
        // Far from the size the frame opened at, so that a kept place would show in the second
        // run's size.
        program.window()->setGeometry(40, 50, 300, 200);
        settle();
        program.window()->close();
        settle();
    }
    QFile ini(workstationDir() + "/Eiravolding.ini");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(ini.readAll());
    // The file itself must exist, as the dataset is still kept in it; only a section for the
    // window may not be there.
    EXPECT_FALSE(written.contains("[Vindu]")) << written.toStdString();
    ini.close();
    steps.clear();
    shell::Program second({"eiravolding"}, settings());
    ASSERT_TRUE(start(second));
    EXPECT_EQ(steps, QStringList{"Login"}) << "the dataset was kept";
    // Compared with the size noted before the move, not with fixed numbers, since that size
    // depends on the screen.
    EXPECT_EQ(second.window()->size(), opened);
}

TEST_F(ProgramTest, RegisterCommandsStartContextsOnTheDatasetCurrentAtThatMoment)
{
    datasetsToGive = {dataset.invoiceDir()};
    // Holding the contexts keeps them alive after their procedure has returned, so that their file
    // names can be compared at the end.
    QList<std::shared_ptr<ui::Context>> started;
    const ui::Context::Procedure list = [&](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
        started << c;
        co_return;
    };
    shell::Program program({"eiravolding"}, settings());
    ASSERT_TRUE(start(program));
    ui::Context::start(list);
    EXPECT_TRUE(started.isEmpty()) << "a started list runs once its starter is back in the event loop";
    settle();
    ASSERT_EQ(started.size(), 1);
    // Changed between the two starts: the first context must keep the old data directory, and only
    // the second takes "annet".
    data::DataLayer::currentDataset().set(DAT::DATAKATALOG, dataset.makeDir("annet"));
    ui::Context::start(list);
    settle();
    ASSERT_EQ(started.size(), 2);
    EXPECT_EQ(started[0]->data().fileName(Tables::Bygning.id), dataset.dataDir() + "/Bygning.tps");
    EXPECT_EQ(started[1]->data().fileName(Tables::Bygning.id), dataset.root() + "/annet/Bygning.tps");
}

TEST_F(ProgramTest, TheInvoiceButtonRunsTheProgramWithTheIdentInItsOwnDirectory)
{
    datasetsToGive = {dataset.invoiceDir()};
    shell::Program program({"eiravolding"}, settings());
    ASSERT_TRUE(start(program));
    shell::glo().Programfile_faktura = QStringLiteral("/opt/faktura/faktura");
    QAction* invoice = program.window()->action("Faktura");
    EXPECT_FALSE(invoice->isEnabled()) << "no invoice program is set";
    shell::glo().Programfile_faktura = "C:\\Prog\\Faktura.exe";
    // The action takes its state from the global when the frame refreshes; setting the path alone
    // does not enable it.
    program.window()->refresh();
    ASSERT_TRUE(invoice->isEnabled());
    const QString before = QDir::currentPath();
    invoice->trigger();
    ASSERT_EQ(launched.started.size(), 1);
    // Backslashes become slashes, and the working directory is the path up to and including the
    // last slash: "C:\Prog\Faktura.exe" gives "C:/Prog/".
    EXPECT_EQ(launched.started[0].program, "C:/Prog/Faktura.exe");
    EXPECT_EQ(launched.started[0].arguments, QStringList{"OLA"});
    EXPECT_EQ(launched.started[0].workingDirectory, "C:/Prog/");
    EXPECT_EQ(QDir::currentPath(), before) << "the program's own current directory stays";

    // A Windows path the workstation maps is started where the map puts it, as every other program is.
    platform::PathMap& paths = platform::PathMap::workstation();
    // Entered in lower case while the program's path has "C:\Prog": the match ignores case, and
    // only the mapped part is replaced, so "Faktura.exe" keeps its spelling.
    paths.add(QStringLiteral("c:\\prog"), QStringLiteral("/opt/prog"));
    invoice->trigger();
    // The map is shared by the whole process. It is emptied before the assertions, because a
    // failing ASSERT leaves the test at once and would let the mapping reach later tests.
    paths.clear();
    ASSERT_EQ(launched.started.size(), 2);
    EXPECT_EQ(launched.started[1].program, "/opt/prog/Faktura.exe");
    EXPECT_EQ(launched.started[1].arguments, QStringList{"OLA"});
    EXPECT_EQ(launched.started[1].workingDirectory, "/opt/prog/");
}

TEST_F(ProgramTest, MenuEntriesStartTheirRegistersOnceTheyExist)
{
    datasetsToGive = {dataset.invoiceDir()};
    shell::Program program({"eiravolding"}, settings());
    ASSERT_TRUE(start(program));
    shell::glo().Programfile_faktura = QStringLiteral("/opt/faktura/faktura");
    MainWindow* w = program.window();
    EXPECT_TRUE(w->action("BrowPostadresser")->isEnabled());
    EXPECT_FALSE(w->action("BrowKunde")->isEnabled()) << "present, waiting for its window";
    EXPECT_EQ(w->action("BrowLeieavtaler")->shortcut(), QKeySequence("Ctrl+L"));
    EXPECT_EQ(w->action("BrowHusleier")->shortcut(), QKeySequence("Ctrl+H"));
}

TEST_F(ProgramTest, EveryWayOutOfTheLoginButAvbrytAsksExitBeforeTheProgramEnds)
{
    // One dataset for each pass: a login that is broken off writes no settings, so the second pass
    // has to choose from the list again.
    datasetsToGive = {dataset.invoiceDir(), dataset.invoiceDir()};
    registerProcedure(shell::ids::Login,
                      [](std::shared_ptr<ui::Context> c) { return shell::Login(c, QString()); });
    for (bool avbryt : {false, true}) {
        script.clear();
        shell::Program program({"eiravolding"}, settings());
        bool done = false;
        // Begins as true, so that the false expected below can only come from startUp().
        bool started = true;
        // Named: the coroutine outlives the statement that starts it.
        auto run = [&]() -> QCoro::Task<> {
            started = co_await program.startUp();
            done = true;
        };
        run();
        shell::LoginWindow* login = nullptr;
        // The login of this run, on the program's own context.
        ASSERT_TRUE(test::settleUntil([&] {
            // A login window of the first pass may still be among the top-level widgets. Comparing
            // contexts picks the one that belongs to this program.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* l = qobject_cast<shell::LoginWindow*>(w);
                    l && l->isVisible() && &l->context() == &program.context())
                    login = l;
            return login != nullptr;
        }));
        if (avbryt)
            login->cancelButton()->click();
        else
            login->close(); // the window manager's close: Alt+F4 or the title bar's cross
        // The coroutine writes to locals of this pass, so it must have ended before the pass does.
        ASSERT_TRUE(test::settleUntil([&] { return done; }));
        EXPECT_FALSE(started);
        // One question in either case: Avbryt gives its own message and is not followed by
        // "Exit?".
        ASSERT_EQ(script.asked().size(), 1);
        if (avbryt) {
            EXPECT_EQ(script.last().text, QString::fromUtf8("Påmelding avbrutt!"));
        } else {
            EXPECT_EQ(script.last().text, "Exit?");
            EXPECT_EQ(script.last().title, "Stop");
        }
    }
}

TEST_F(ProgramTest, TheDatasetListHoldsTheFramesCommandsWhileItIsOpen)
{
    datasetsToGive = {dataset.invoiceDir()};
    shell::Program program({"eiravolding"}, settings());
    ASSERT_TRUE(start(program));
    shell::glo().Programfile_faktura = QStringLiteral("/opt/faktura/faktura");
    int opened = 0;
    registerProcedure(shell::ids::BrowDatasett, [&](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
        ++opened;
        auto* list = new ui::ProcedureWindow(c, ui::ProcedureId{"BrowDatasett"});
        co_await list->run();
    });
    MainWindow* w = program.window();
    w->action("Datasett")->trigger();
    ui::ProcedureWindow* list = nullptr;
    // The window appears only after the event loop has turned; the predicate stores it as soon as
    // it is found.
    ASSERT_TRUE(test::settleUntil([&] { return (list = test::windowOf("BrowDatasett")) != nullptr; }));
    for (const char* command : {"Datasett", "BrowPostadresser", "Exit", "toolbar:BrowRapport", "Faktura"})
        EXPECT_FALSE(w->action(command)->isEnabled()) << command;
    // The frame activated meanwhile (a click on it) gives back no command, the invoice program's neither.
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // A refresh works out the invoice button's state from the path set above, which would enable
    // it if the open list did not count.
    w->refresh();
    EXPECT_FALSE(w->action("Faktura")->isEnabled());
    // Both ways to a command are tried, the action itself and a shortcut, here Ctrl+L for the
    // leases; a disabled action answers to neither.
    w->action("Datasett")->trigger();
    QTest::keyClick(w, Qt::Key_L, Qt::ControlModifier);
    // The predicate is never true, so the loop runs for its whole limit and gives a list started
    // by mistake time to raise `opened`.
    test::settleUntil([] { return false; }, 50);
    EXPECT_EQ(opened, 1) << "not a second time";
    list->close();
    // The commands return when the suspended procedure has ended, not within close() itself, so
    // this has to be waited for.
    ASSERT_TRUE(test::settleUntil([&] { return w->action("Datasett")->isEnabled(); }));
    EXPECT_TRUE(w->action("BrowPostadresser")->isEnabled());
    EXPECT_TRUE(w->action("Faktura")->isEnabled());
    EXPECT_FALSE(w->action("toolbar:BrowRapport")->isEnabled()) << "a window not built yet stays disabled";
    EXPECT_FALSE(w->action("BrowKunde")->isEnabled());
}
