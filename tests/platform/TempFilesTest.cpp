#include "platform/core/TempFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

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
    EXPECT_EQ(files.filePath(QStringLiteral("..fil")), QDir(dir).filePath(QStringLiteral("..fil")));
    for (const char* name : {"../x", "..", ".", "", "a/b", "/etc/passwd", "..\\x", "a\\b"})
        EXPECT_TRUE(files.filePath(QString::fromLatin1(name)).isEmpty()) << name;
}
