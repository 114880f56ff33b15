/*
 * Runs the directory creation and lookup functions against a temporary root on the real file
 * system, with a scripted message box answering in place of a user. A fixture test builds paths
 * below the root, queues the answer it needs, makes the call, and then checks both the disk and
 * the questions that were recorded. The last test needs neither disk nor script, since it only
 * compares path strings.
 */
#include "shell/Directories.h"
#include "platform/core/ScriptedMessageBox.h"
#include "shell/DatasetDefaults.h"
#include "tests/support/FileBytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace eira;
using Outcome = shell::DirectoryCheck::Outcome;

namespace {

class DirectoriesTest : public ::testing::Test {
protected:
    // installed_ takes script in its constructor, so script has to be declared before it. That
    // order also destroys installed_ first, while script still exists.
    DirectoriesTest() : installed_(script) {}

    QString path(const QString& relative) const { return QDir(root.path()).filePath(relative); }
    bool isDir(const QString& relative) const { return QFileInfo(path(relative)).isDir(); }

    QTemporaryDir root;
    platform::ScriptedMessageBox script;

private:
    platform::ScopedMessageBox installed_;
};

} // namespace

TEST_F(DirectoriesTest, AMissingDirectoryIsMadeLevelByLevelAfterYesAndNotAfterNo)
{
    const QString wanted = path("a/b/c");
    // Buttons count from 1: answer 2 declines and answer 1 accepts.
    script.answer(2);
    EXPECT_FALSE(shell::Opprett_katalog(wanted, false));
    ASSERT_EQ(script.asked().size(), 1);
    EXPECT_EQ(script.last().text,
              QStringLiteral("Obs! Katalogen: %1 finnes ikke! Skal den opprettes?").arg(wanted));
    EXPECT_EQ(script.last().title, "Advarsel");
    EXPECT_EQ(script.last().buttonTexts().size(), 2);
    EXPECT_EQ(script.last().defaultButton, 1);
    // Checking the top level is enough, since b and c could not exist without a.
    EXPECT_FALSE(isDir("a")) << "nothing is made after no";

    script.answer(1);
    const shell::DirectoryCheck made = shell::checkDirectory(wanted + "/", false);
    EXPECT_EQ(made.outcome, Outcome::Created);
    EXPECT_TRUE(isDir("a") && isDir("a/b") && isDir("a/b/c"));
    EXPECT_EQ(script.last().text.count(wanted + "/"), 0) << "a trailing separator names the same directory";

    script.clear();
    EXPECT_EQ(shell::checkDirectory(wanted, false).outcome, Outcome::Existed);
    EXPECT_TRUE(script.asked().isEmpty()) << "an existing directory asks nothing";
}

// A dataset's directories hold tenants, accounts and password hashes: the
// ones the program makes give other users no access, whatever the creation
// mask, and keep the group's, so a dataset shared by a group works.
TEST_F(DirectoriesTest, MadeDirectoriesGiveOtherUsersNoAccessAndExistingOnesKeepTheirs)
{
    // The mask drops the file type and keeps the permission bits. st starts zeroed, so a failed
    // stat gives 0, which matches none of the expected modes.
    const auto modeOf = [&](const QString& relative) {
        struct stat st {};
        ::stat(QFile::encodeName(path(relative)).constData(), &st);
        return st.st_mode & 07777;
    };
    ASSERT_TRUE(QDir(root.path()).mkdir("delt"));
    ::chmod(QFile::encodeName(path("delt")).constData(), 0755);
    // Under this mask a plain 0777 request ends as 0755 and a 0770 request as 0750, so 0770 shows
    // that the group's write access survives the mask. The mask belongs to the whole process and
    // is therefore restored before the assertion, which may leave the test early.
    const mode_t mask = ::umask(022);
    const bool made = shell::Opprett_katalog(path("delt/data/felles"), true);
    ::umask(mask);
    ASSERT_TRUE(made);
    EXPECT_EQ(modeOf("delt/data"), 0770u);
    EXPECT_EQ(modeOf("delt/data/felles"), 0770u);
    EXPECT_EQ(modeOf("delt"), 0755u) << "an existing directory keeps what it allows";
}

TEST_F(DirectoriesTest, QuietCreationAsksNothingAndStoredBackslashesSeparate)
{
    // The replacement also turns the root's own separators, so the whole path arrives with
    // backslashes, followed here by a trailing one and three blanks.
    QString windowsForm = path("x/y");
    windowsForm.replace('/', '\\');
    EXPECT_TRUE(shell::Opprett_katalog(windowsForm + "\\   ", true));
    EXPECT_TRUE(script.asked().isEmpty());
    EXPECT_TRUE(isDir("x/y"));
}

TEST_F(DirectoriesTest, WhatCannotBeMadeFailsWithItsReasonAndMakesNothingElse)
{
    ASSERT_TRUE(test::writeFileBytes(path("fil"), "data"));
    // 300 characters exceed the 255 that common file systems allow in one name.
    const QString tooLong = path(QString(300, 'k'));
    const struct {
        QString directory;
        bool asked;      // whether the user is asked first: only what might be made is asked about
        const char* why; // a part of the reason
    } cases[] = {
        {path("fil/under"), true, "er en fil, ikke en katalog"},
        {path("fil"), false, "er en fil, ikke en katalog"},
        {"relativ/katalog", false, "full sti"},
        {path("med") + QChar(0) + "null", false, "tegn som filsystemet ikke godtar"},
        {tooLong + "/under", true, "er for langt"},
        {"", false, "ikke angitt"},
    };
    for (const auto& c : cases) {
        script.clear();
        // Yes is queued for every case, so a failure cannot come from a declined question.
        script.answer(1);
        const shell::DirectoryCheck check = shell::checkDirectory(c.directory, false);
        EXPECT_EQ(check.outcome, Outcome::Failed) << c.why;
        EXPECT_TRUE(check.reason.contains(QString::fromUtf8(c.why))) << check.reason.toStdString();
        EXPECT_TRUE(check.message().startsWith("Kan ikke opprette katalogen ")) << c.why;
        EXPECT_EQ(script.asked().size(), c.asked ? 1 : 0) << c.why;
    }
    EXPECT_TRUE(QFileInfo(path("fil")).isFile()) << "the file in the way is left as it was";
    // The listing covers the whole root, so a leftover "med" or a shortened long name would show
    // up here.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"fil"});
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("relativ")))
        << "nothing lands where the program runs";
}

TEST_F(DirectoriesTest, KatalogFinnesSeesDirectoriesAndFiles)
{
    ASSERT_TRUE(test::writeFileBytes(path("fil.txt"), "x"));
    EXPECT_TRUE(shell::Katalog_finnes(root.path()));
    // A plain file also counts as found, so a true result does not prove that the path is a
    // directory.
    EXPECT_TRUE(shell::Katalog_finnes(path("fil.txt")));
    EXPECT_FALSE(shell::Katalog_finnes(path("mangler")));
    EXPECT_FALSE(shell::Katalog_finnes("   "));
}

// One trailing separator is skipped before the last one is sought, and the parent keeps its own:
// "/prog/app/" gives "/prog/". With nothing before the name, as in "app" or "/", the parent is
// empty.
TEST(DatasetDefaultsTest, TheParentIsThePathUpToItsLastSeparator)
{
    const struct {
        const char* path;
        const char* parent;
    } cases[] = {
        {"/prog/app", "/prog/"},
        {"/prog/app/", "/prog/"},
        {"C:\\Prog\\App", "C:\\Prog\\"},
        {"/app", "/"},
        {"/", ""},
        {"app", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::parentDirectory(c.path), QString::fromLatin1(c.parent)) << c.path;
}
