/*
 * Drives the shell's file choice and workbook functions from outside: Velg_fil settles a file
 * name, Regneark_aapne does the same and hands back a workbook, and Regneark_lukk writes it and
 * passes the file on. Replies to dialogs and message boxes are queued before a call, because the
 * call runs straight through them. Afterwards the tests read back what was asked, what was started
 * or opened, and what is on disk. Files live in a temporary directory per test, while the global
 * Filnavn and the path map outlive a test and are therefore set or cleared by the fixture.
 */
#include "shell/Regneark.h"
#include "platform/Desktop.h"
#include "platform/ProgramLauncher.h"
#include "platform/ScriptedFileDialogs.h"
#include "platform/core/PathMap.h"
#include "platform/core/ScriptedMessageBox.h"
#include "platform/core/SheetReference.h"
#include "platform/core/WriteProbe.h"
#include "shell/Globals.h"
#include "tests/support/FileBytes.h"
#include "tests/support/XlsxBook.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

using namespace eira;
using platform::MessageIcon;

namespace {

class RegneearkFixture : public ::testing::Test {
protected:
    RegneearkFixture() : boxes_(boxes), dialogs_(dialogs), desktop_(desktop), launcher_(launcher)
    {
        // A known marker, so a test can tell that a cancelled choice left the global name alone.
        shell::glo().Filnavn = QStringLiteral("uendret");
    }
    // The mappings point into this test's temporary directory, which goes away with the fixture,
    // so they must not reach the next test.
    ~RegneearkFixture() override { platform::PathMap::workstation().clear(); }

    // A name in the temporary directory exactly `length` characters long.
    QString nameOfLength(int length) const
    {
        // The 5 is the length of ".xlsx". If the start has 20 characters, a length of 80 gives 55
        // times x, and 20 + 55 + 5 = 80. A temporary path too long for this leaves no filler and a
        // longer name than asked for.
        const QString start = dir.filePath("R");
        return start + QString(length - start.size() - 5, u'x') + ".xlsx";
    }

    QTemporaryDir dir;
    platform::ScriptedMessageBox boxes;
    platform::ScriptedFileDialogs dialogs;
    platform::RecordingDesktop desktop;
    platform::RecordingLauncher launcher;

private:
    // These refer to the scripted objects above and must stay declared after them: members are
    // destroyed in reverse order, so each scope ends while its object still exists.
    platform::ScopedMessageBox boxes_;
    platform::ScopedFileDialogs dialogs_;
    platform::ScopedDesktop desktop_;
    platform::ScopedLauncher launcher_;
};

using VelgFilTest = RegneearkFixture;
using RegnearkTest = RegneearkFixture;

const QString excelFilter = QStringLiteral("Excelfiler|*.xlsx|Alle filer|*.*");

} // namespace

TEST_F(VelgFilTest, ACancelledDialogLeavesTheNameAsItWas)
{
    // Only the start given to the dialog is translated to the local directory; the caller's name
    // keeps its Windows form when nothing is chosen.
    platform::PathMap::workstation().add("D:\\Dok", dir.path());
    QString name = QStringLiteral("D:\\Dok\\Flettefile.txt");
    dialogs.cancelNext();
    EXPECT_FALSE(shell::Velg_fil("Txt-filer|*.txt|Alle filer|*.*", name));
    EXPECT_EQ(name, "D:\\Dok\\Flettefile.txt");
    EXPECT_EQ(shell::glo().Filnavn.text(), "uendret");
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.last().kind, platform::FileDialogRequest::Kind::SaveFile);
    EXPECT_EQ(dialogs.last().title, "Velg file");
    EXPECT_EQ(dialogs.last().filter, "Txt-filer|*.txt|Alle filer|*.*");
    // The suffix comes from the first pattern of the filter, not from "*.*".
    EXPECT_EQ(dialogs.last().defaultSuffix(), "txt");
    EXPECT_EQ(dialogs.last().start, dir.filePath("Flettefile.txt")); // the stored path mapped
    EXPECT_TRUE(boxes.asked().isEmpty());
}

TEST_F(VelgFilTest, AChosenFileIsKeptUntilWrittenAndRefusedWhileAnotherProgramHasItOpen)
{
    const QString existing = dir.filePath("Flettefile.txt");
    // Known content shows later that testing for write access neither empties nor changes the
    // file.
    ASSERT_TRUE(test::writeFileBytes(existing, "forrige"));
    QString name = QStringLiteral("forslag.txt");
    dialogs.answer(existing);
    EXPECT_TRUE(shell::Velg_fil("Txt-filer|*.txt", name));
    EXPECT_EQ(name, existing);
    EXPECT_EQ(shell::glo().Filnavn.text(), existing);
    EXPECT_EQ(test::fileBytes(existing), "forrige");

    // The other program is played by its lock file alone; the document itself stays writable.
    ASSERT_TRUE(test::writeFileBytes(platform::WriteProbe::lockFileOf(existing), "ola"));
    dialogs.answer(existing);
    EXPECT_FALSE(shell::Velg_fil("Txt-filer|*.txt", name));
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(boxes.last().text,
              QStringLiteral("Ingen tilgang til %1!|Fila kan allerede være åpen. ").arg(existing));
    EXPECT_EQ(boxes.last().title, "Advarsel!");
    EXPECT_EQ(boxes.last().icon, MessageIcon::Exclamation);
    EXPECT_EQ(boxes.last().buttons, "OK");
    EXPECT_EQ(test::fileBytes(existing), "forrige");

    // The directory "mangler" is never created, so the box gives that reason instead of suggesting
    // that the file is open.
    dialogs.answer(dir.filePath("mangler/Flettefile.txt"));
    EXPECT_FALSE(shell::Velg_fil("Txt-filer|*.txt", name));
    EXPECT_EQ(boxes.last().text, QStringLiteral("Ingen tilgang til %1!|Feil: Katalogen finnes ikke")
                                     .arg(dir.filePath("mangler/Flettefile.txt")));
}

TEST_F(VelgFilTest, AReadOnlyDirectoryRefusesTheFile)
{
    if (::geteuid() == 0) {
        // Root may write anywhere: the check runs again as an ordinary user.
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            GTEST_SKIP() << "setpriv is needed to leave root";
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child needs no display, and its user may be unable to use root's home or runtime
        // directory, so these settings are replaced or removed.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), QDir::tempPath());
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // User, group and supplementary groups are all changed, as a group left over from root
        // could still grant access. The child's geteuid() is then not 0, so it passes over this
        // branch and runs the check below instead of starting yet another child.
        child.start(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups",
                              QCoreApplication::applicationFilePath(),
                              "--gtest_filter=VelgFilTest.AReadOnlyDirectoryRefusesTheFile"});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        // Exit code 0 is not enough: a skipped test, or a filter that matches none, also ends with
        // 0. The count proves that the test ran and passed.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }
    const QString locked = dir.filePath("arkiv");
    ASSERT_TRUE(QDir(dir.path()).mkdir("arkiv"));
    const QString existing = QDir(locked).filePath("Bygninger.xlsx");
    ASSERT_TRUE(test::writeFileBytes(existing, "forrige"));
    // Without write permission on the directory its entries can be reached but none can be
    // created. The existing file keeps its own permissions and is still expected to be refused.
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    for (const QString& chosen : {QDir(locked).filePath("Ny.xlsx"), existing}) {
        QString name;
        dialogs.answer(chosen);
        EXPECT_FALSE(shell::Velg_fil(excelFilter, name));
        EXPECT_EQ(boxes.last().text,
                  QStringLiteral("Ingen tilgang til %1!|Fila kan allerede være åpen. ").arg(chosen));
    }
    EXPECT_EQ(test::fileBytes(existing), "forrige");
    // Write permission is given back so that the temporary directory can remove its contents.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(RegnearkTest, ANameOf80CharactersIsRefusedAndTheUserMayChooseAgain)
{
    // The two sides of the limit: 80 is the shortest name refused and 79 the longest accepted.
    const QString tooLong = nameOfLength(80);
    const QString longest = nameOfLength(79);
    ASSERT_EQ(tooLong.size(), 80);
    QString name = dir.filePath("Leieavtaler.xlsx");
    dialogs.answer(tooLong);
    boxes.answer(1); // Abort
    EXPECT_EQ(shell::Regneark_aapne({}, name), nullptr);
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(boxes.last().text,
              "Filnavnet har  80 karakterer.|Windows har en begrensning for denne funksjonen ved "
              "at |filnavnet kan ikke være lenger enn 79 karakterer!");
    EXPECT_EQ(boxes.last().title, "For langt filnavn");
    EXPECT_EQ(boxes.last().icon, MessageIcon::Exclamation);
    EXPECT_EQ(boxes.last().buttons, platform::Buttons::AbortRetry);

    // Dialogs and boxes have separate queues, each used in order: the long name, Retry, then the
    // name of 79 characters. With the aborted attempt above that makes three dialogs in all.
    dialogs.answer(tooLong);
    boxes.answer(2); // Retry
    dialogs.answer(longest);
    const std::unique_ptr<shell::Regneark> book = shell::Regneark_aapne({}, name);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->fileName(), longest);
    EXPECT_EQ(name, longest);
    EXPECT_EQ(dialogs.asked().size(), 3);
    EXPECT_EQ(dialogs.last().filter, excelFilter);
    EXPECT_EQ(dialogs.last().start, tooLong); // the dialog proposes what was chosen before
}

TEST_F(RegnearkTest, AnOldFormatNameBecomesXlsx)
{
    // A proposed .xls name is changed before the dialog opens, so the user sees .xlsx from the
    // start and no box is needed.
    QString name = dir.filePath("Husleie-2024.xls");
    dialogs.answer(dir.filePath("Husleie-2024.xlsx"));
    ASSERT_NE(shell::Regneark_aapne({}, name), nullptr);
    EXPECT_EQ(dialogs.last().start, dir.filePath("Husleie-2024.xlsx"));
    EXPECT_TRUE(boxes.asked().isEmpty());

    // Typed by the user all the same: told, and asked before an existing .xlsx is replaced.
    ASSERT_TRUE(test::writeFileBytes(dir.filePath("Bygninger.xlsx"), "forrige"));
    dialogs.answer(dir.filePath("Bygninger.xls"));
    boxes.answer({1, 2}); // OK, then "No"
    // "No" leads back to the dialog, so it needs one more reply; cancelling there ends the call
    // with null.
    dialogs.cancelNext();
    EXPECT_EQ(shell::Regneark_aapne({}, name), nullptr);
    ASSERT_EQ(boxes.asked().size(), 2);
    EXPECT_EQ(boxes.asked()[0].text,
              QStringLiteral("Regneark lagres i formatet .xlsx.|Arbeidsboka lagres som %1")
                  .arg(dir.filePath("Bygninger.xlsx")));
    EXPECT_EQ(boxes.asked()[1].buttons, platform::Buttons::YesNo);
    // Button 2 is "No", so accepting the default does not replace the file.
    EXPECT_EQ(boxes.asked()[1].defaultButton, 2);
    EXPECT_EQ(dialogs.last().start, dir.filePath("Bygninger.xlsx"));
}

TEST_F(RegnearkTest, AClosedWorkbookIsWrittenAndOpenedWithTheConfiguredProgramOrTheDesktops)
{
    const QString program = dir.filePath("regneark");
    ASSERT_TRUE(test::writeFileBytes(program, "#!/bin/sh\n"));
    // The file must be executable to count as a program that can be started.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    platform::PathMap::workstation().add("C:\\Programfiler", dir.path());

    // The cases in turn: a Windows path with trailing blanks is trimmed, mapped and started; no
    // program means the desktop opens the file; a path outside the mapping finds no program and
    // also goes to the desktop; with save set the file is written and neither happens.
    const struct {
        QString program;
        bool save;
        bool launched;
        bool opened;
    } cases[] = {
        {"C:\\Programfiler\\regneark   ", false, true, false},
        {"", false, false, true},
        {"C:\\Program Files\\Office\\EXCEL.EXE", false, false, true},
        {program, true, false, false},
    };
    for (const auto& c : cases) {
        // The recorders add up over the turns, so they are emptied for the counts to concern one
        // case.
        launcher.started.clear();
        desktop.opened.clear();
        QString name = dir.filePath("Leieobjekter.xlsx");
        dialogs.answer(name);
        const std::unique_ptr<shell::Regneark> book = shell::Regneark_aapne(c.program, name);
        ASSERT_NE(book, nullptr);
        book->poke(platform::Regneark_celle(1, 1), "Leietaker nr");
        EXPECT_TRUE(shell::Regneark_lukk(*book, c.save));
        // The file is loaded again from disk, so the check does not rest on the return value of
        // the close.
        test::XlsxBook written;
        ASSERT_TRUE(written.load(name));
        EXPECT_EQ(written.cell("A1")->value, "Leietaker nr");
        ASSERT_EQ(launcher.started.size(), c.launched ? 1 : 0) << c.program.toStdString();
        if (c.launched) {
            EXPECT_EQ(launcher.started[0].program, program);
            EXPECT_EQ(launcher.started[0].arguments, QStringList{name});
        }
        EXPECT_EQ(desktop.addresses(),
                  c.opened ? QStringList{QUrl::fromLocalFile(name).toString(QUrl::FullyEncoded)}
                           : QStringList())
            << c.program.toStdString();
    }
}

TEST_F(RegnearkTest, AFailedWriteIsReported)
{
    QString name = dir.filePath("Leieavtaler.xlsx");
    dialogs.answer(name);
    const std::unique_ptr<shell::Regneark> book = shell::Regneark_aapne({}, name);
    ASSERT_NE(book, nullptr);
    // The row comes first and the column second, so (3, 2) is B3, the cell named in the message.
    // An xlsx cell holds at most 32,767 characters, so 40,000 make the write fail.
    book->poke(platform::Regneark_celle(3, 2), QString(40000, u'x'));
    EXPECT_FALSE(shell::Regneark_lukk(*book, false));
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_TRUE(boxes.last().text.startsWith(
        QStringLiteral("Regnearket %1 ble ikke lagret!|Feil: Celle B3: ").arg(name)))
        << boxes.last().text.toStdString();
    EXPECT_EQ(boxes.last().title, "Advarsel!");
    // After a failed write nothing is handed to the desktop, and no partial file is left under the
    // chosen name.
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_FALSE(QFile::exists(name));
}
