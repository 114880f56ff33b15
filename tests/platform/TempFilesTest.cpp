/*
 * Checks the private directory that TempFiles makes for a run, and its clearing of directories
 * left by ended runs. A base is set first; asking for the directory then creates it below that
 * base, and file names are resolved inside it. An unusable name gives an empty path.
 */
#include "platform/core/TempFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

using eira::platform::TempFiles;

TEST(TempFilesTest, ANameNeverReachesOutsideThePrivateDirectory)
{
    QTemporaryDir base;
    TempFiles files;
    files.setBase(base.path());
    const QString dir = files.directory();
    EXPECT_EQ(QFileInfo(dir).absolutePath(), QFileInfo(base.path()).absoluteFilePath());
    EXPECT_EQ(files.filePath(QStringLiteral("$$$bilde.jpg")),
              QDir(dir).filePath(QStringLiteral("$$$bilde.jpg")));
    // Two leading dots alone are no reason to refuse; only the whole name .. is a step upwards.
    EXPECT_EQ(files.filePath(QStringLiteral("..fil")), QDir(dir).filePath(QStringLiteral("..fil")));
    for (const char* name : {"../x", "..", ".", "", "a/b", "/etc/passwd", "..\\x", "a\\b"})
        EXPECT_TRUE(files.filePath(QString::fromLatin1(name)).isEmpty()) << name;
}

namespace {

// The id of a process that has ended.
qint64 endedProcess()
{
    // The child leaves by _exit so that it runs none of the test program's exit handlers.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    // Until it is waited for, an ended child still holds its process id and would look alive.
    waitpid(child, &status, 0);
    return child;
}

} // namespace

TEST(TempFilesTest, TheDirectoriesOfEndedRunsGoWhenANewRunMakesItsOwn)
{
    QTemporaryDir base;
    QDir root(base.path());
    const qint64 ended = endedProcess();
    const QString stale = QStringLiteral("eiravolding-%1-AbC123").arg(ended);
    const QString running = QStringLiteral("eiravolding-%1-XyZ789").arg(QCoreApplication::applicationPid());
    const QString older = QStringLiteral("eiravolding-Qw12Er"); // no process named: left alone
    const QString other = QStringLiteral("eiravolding-%1-notes.txt").arg(ended);
    for (const QString& name : {stale, running, older})
        ASSERT_TRUE(root.mkdir(name));
    // A file inside makes the stale directory non-empty, so removing it takes more than a plain
    // rmdir.
    QFile left(root.filePath(stale + "/$$$bilde.jpg"));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    QFile notOurs(root.filePath(other));
    ASSERT_TRUE(notOurs.open(QIODevice::WriteOnly));
    notOurs.close();

    TempFiles files;
    files.setBase(base.path());
    const QString made = QFileInfo(files.directory()).fileName();
    EXPECT_TRUE(made.startsWith(QStringLiteral("eiravolding-%1-").arg(QCoreApplication::applicationPid())));
    // Sorted at run time, since the order depends on the two process ids.
    QStringList expected{running, older, other, made};
    expected.sort();
    EXPECT_EQ(root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name), expected);
}
