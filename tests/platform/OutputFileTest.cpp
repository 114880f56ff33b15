/*
 * Tests that an output file reaches its final name whole or not at all. A case takes an OutputFile
 * through begin() or beginForLibrary(), fills the temporary file by write() or by its name, and
 * ends with commit(), which puts it in place of the target; OutputFile::write() does all of this
 * in one call. Faults are brought about on purpose, and the case then checks the result, the
 * Norwegian message, the bytes under the target's name and what is left in the directory. Cases
 * that touch the disk make a temporary directory of their own, so none depends on another.
 */
#include "platform/core/OutputFile.h"

#include "tests/support/FileBytes.h"
#include "tests/support/OutputFaults.h"
#include "tests/support/Unprivileged.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using eira::platform::OutputFile;
using eira::test::DiskFullAfter;
using eira::test::fileBytes;
using eira::test::fileMode;
using eira::test::leftBehind;
using eira::test::ScopedUmask;
using eira::test::writeFileBytes;

namespace {

// Bytes enough to pass the writer's own buffer several times over.
QByteArray content(qint64 size)
{
    QByteArray bytes;
    bytes.reserve(size);
    // The letters repeat after 26 bytes, which does not divide the 100 bytes of a piece, so
    // neighbouring pieces differ and two that changed places would show in a comparison.
    for (qint64 i = 0; i < size; ++i)
        bytes += char('a' + i % 26);
    return bytes;
}

// Written as a PDF or a text stream would: many small writes.
bool writeInPieces(OutputFile& file, const QByteArray& bytes)
{
    // The first refused piece ends the loop, so the rest is not offered to a file that has already
    // failed. mid() gives a shorter last piece when the size is no multiple of 100.
    for (qsizetype at = 0; at < bytes.size(); at += 100)
        if (file.write(bytes.mid(at, 100)) < 0)
            return false;
    return true;
}

} // namespace

TEST(OutputFileTest, WritesWholeAndInPiecesAndReplacesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Husleie.txt");
    // 300 KiB makes 3072 pieces of 100 bytes.
    const QByteArray big = content(300 * 1024);
    ASSERT_TRUE(OutputFile::write(path, "forrige").ok);
    EXPECT_EQ(fileBytes(path), "forrige");

    OutputFile file(path);
    ASSERT_TRUE(file.begin());
    ASSERT_TRUE(writeInPieces(file, big));
    // The count has to be right before the commit, whether or not the bytes have left the buffer.
    EXPECT_EQ(file.size(), big.size());
    EXPECT_EQ(fileBytes(path), "forrige"); // nothing shows before the commit
    ASSERT_TRUE(file.commit()) << file.error().toStdString();
    EXPECT_EQ(fileBytes(path), big);
    EXPECT_TRUE(leftBehind(dir.path()).isEmpty());

    // An empty output is a file too.
    ASSERT_TRUE(OutputFile::write(path, {}).ok);
    // Asked besides the size, since QFileInfo::size() is 0 for a missing file too.
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

TEST(OutputFileTest, AFullDiskIsToldAndKeepsTheOldFileByteForByte)
{
    const QByteArray big = content(200 * 1024);
    // A row says after how many bytes the fault sets in, with which errno, and whether the 200 KiB
    // go in as pieces or as one write. EDQUOT must read just like ENOSPC, while EIO has a sentence
    // of its own.
    const struct {
        const char* what;
        qint64 afterBytes;
        int errorNumber;
        bool pieces;
        const char* told;
    } cases[] = {
        {"nothing fits", 0, ENOSPC, false, "Disken er full"},
        {"cut at a page of the disk", 4096, ENOSPC, true, "Disken er full"},
        {"cut past the writer's buffer", 150 * 1024, ENOSPC, true, "Disken er full"},
        {"cut in one large write", 150 * 1024, ENOSPC, false, "Disken er full"},
        {"the user's quota", 10, EDQUOT, true, "Disken er full"},
        {"an I/O error", 4096, EIO, true, "Feil ved lesing eller skriving på disken eller nettverket"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With an old file its bytes must survive; without one, no file may appear under the name.
        for (const bool hadOne : {true, false}) {
            QTemporaryDir dir;
            const QString path = dir.filePath("Flettefile.txt");
            if (hadOne) {
                ASSERT_TRUE(writeFileBytes(path, "forrige versjon"));
            }
            // Set up after the old file is written, so that the fault cannot hit the preparation.
            // It is declared before the OutputFile and so outlives it: the cleanup in that
            // destructor runs with the fault still on.
            const DiskFullAfter full(c.afterBytes, c.errorNumber);
            OutputFile file(path);
            ASSERT_TRUE(file.begin());
            // The results of the writes are left unread on purpose: commit() must report the
            // failure even to a caller that did not look at them.
            if (c.pieces)
                writeInPieces(file, big);
            else
                file.write(big);
            EXPECT_FALSE(file.commit());
            EXPECT_TRUE(file.error().contains(c.told)) << file.error().toStdString();
            if (hadOne)
                EXPECT_EQ(fileBytes(path), "forrige versjon");
            else
                EXPECT_FALSE(QFileInfo::exists(path));
            EXPECT_TRUE(leftBehind(dir.path()).isEmpty());
        }
    }
    // The whole-bytes form says the same.
    QTemporaryDir dir;
    // Here the caller sees no begin() or commit(), so the reason must come back in the Written: an
    // enum value to branch on and the text to show.
    const DiskFullAfter full(4096);
    const OutputFile::Written written = OutputFile::write(dir.filePath("Husleie.txt"), big);
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(written.failure, OutputFile::Failure::DiskFull);
    EXPECT_EQ(written.error, "Disken er full");
}

// Whatever the system answers, the user reads it in Norwegian: never the system's English words, and a number
// without words of its own by its number.
TEST(OutputFileTest, EverySystemErrorIsToldInNorwegian)
{
    const QString path = QStringLiteral("/srv/rapporter/Husleie.xlsx");
    // On common Linux platforms the named errors run up to 133 with gaps such as 41, and a gap
    // must give a sentence as well.
    for (int error = 1; error < 134; ++error) {
        SCOPED_TRACE(error);
        const QString english = QString::fromLocal8Bit(std::strerror(error));
        const QString told = OutputFile::reasonOf(error, path);
        EXPECT_FALSE(told.isEmpty());
        EXPECT_FALSE(told.contains(english, Qt::CaseInsensitive)) << told.toStdString();
        // Tested as "not lower case" rather than "upper case", so a sentence that opens with a
        // path, and thus with "/", passes.
        EXPECT_FALSE(told.at(0).isLower()) << "a sentence of its own: " << told.toStdString();
    }
    EXPECT_EQ(OutputFile::reasonOf(EIO, path), "Feil ved lesing eller skriving på disken eller nettverket");
    EXPECT_EQ(OutputFile::reasonOf(4242, path), "Systemfeil nr. 4242");
}

TEST(OutputFileTest, WhatIsNotARegularFileIsRefusedAndLeftAsItWas)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath("Rapport.pdf");
    // Opening a pipe for writing waits until somebody reads from it, so a begin() that opened the
    // target before looking at its kind would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = dir.filePath("Husleie.txt");
    ASSERT_TRUE(QDir(dir.path()).mkdir("Husleie.txt"));
    const QString device = dir.filePath("Null.xlsx");
    ASSERT_TRUE(QFile::link("/dev/null", device));
    const QString dangling = dir.filePath("Borte.docx");
    ASSERT_TRUE(QFile::link(dir.filePath("finnes-ikke.docx"), dangling));

    // The expected texts also fix which name is told: for the link to a device it is the device,
    // for the dangling link the link itself, and for a missing directory the directory and not the
    // file.
    const struct {
        QString path;
        QString told;
    } cases[] = {
        {pipe, QDir::toNativeSeparators(pipe) + " er ikke en vanlig fil"},
        {folder, QDir::toNativeSeparators(folder) + " er ikke en vanlig fil"},
        {device, "/dev/null er ikke en vanlig fil"},
        {dangling, QDir::toNativeSeparators(dangling) + " er en lenke til en fil som ikke finnes"},
        {dir.filePath("mangler/Fil.txt"), "Katalogen " + dir.filePath("mangler") + " finnes ikke"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        OutputFile file(c.path);
        EXPECT_FALSE(file.begin());
        EXPECT_EQ(file.error(), c.told);
        EXPECT_TRUE(file.temporaryPath().isEmpty());
        // A commit() after a refused begin() must fail too, so a caller who overlooks the first
        // answer still learns of it from the second.
        EXPECT_FALSE(file.commit());
        EXPECT_FALSE(OutputFile::write(c.path, "ny").ok);
    }
    // lstat() looks at the entry itself and does not open it, so the check cannot block on the
    // pipe.
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QFileInfo(device).isSymLink());
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_TRUE(leftBehind(dir.path()).isEmpty());
}

TEST(OutputFileTest, ANewFileIsForTheOwnerAndGroupWhateverTheUmaskAndAReplacedOneKeepsItsMode)
{
    QTemporaryDir dir;
    // A file created with mode 0660 would end as 0640 under mask 022 and as 0600 under 077.
    // Getting 0660 under all three means the mode cannot rest on creation alone.
    for (const mode_t mask : {mode_t(022), mode_t(0), mode_t(077)}) {
        SCOPED_TRACE(mask);
        const ScopedUmask umask(mask);
        // The mask goes into the name in decimal (022 gives ny-18.txt), so each turn creates a new
        // file instead of replacing the one before, whose mode would be kept.
        const QString path = dir.filePath(QStringLiteral("ny-%1.txt").arg(mask));
        ASSERT_TRUE(OutputFile::write(path, "ny").ok);
        EXPECT_EQ(fileMode(path), 0660u);

        OutputFile library(dir.filePath(QStringLiteral("ny-%1.xlsx").arg(mask)));
        // The library route must end with the same mode, although the content is put there by name
        // and not through write().
        ASSERT_TRUE(library.beginForLibrary());
        ASSERT_TRUE(writeFileBytes(library.temporaryPath(), "PK"));
        ASSERT_TRUE(library.commit());
        EXPECT_EQ(fileMode(library.target()), 0660u);
    }
    const QString kept = dir.filePath("Lonn.txt");
    ASSERT_TRUE(writeFileBytes(kept, "forrige"));
    // 0600 differs from the 0660 of a new file, so a mode that was not carried over would show.
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0600), 0);
    ASSERT_TRUE(OutputFile::write(kept, "ny").ok);
    EXPECT_EQ(fileMode(kept), 0600u);
    EXPECT_EQ(fileBytes(kept), "ny");
}

TEST(OutputFileTest, ALinkIsWrittenThroughAndStaysALink)
{
    QTemporaryDir dir;
    const QString real = dir.filePath("Husleie.txt");
    const QString link = dir.filePath("Siste.txt");
    ASSERT_TRUE(writeFileBytes(real, "forrige"));
    ASSERT_TRUE(QFile::link(real, link));
    // A rename onto the link's own name would put a regular file in its place and leave
    // Husleie.txt with the old text. The link must therefore be followed before the new file is
    // put in place.
    ASSERT_TRUE(OutputFile::write(link, "ny").ok);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(fileBytes(real), "ny");
}

TEST(OutputFileTest, ALibraryThatWritesByNameIsCheckedBeforeItsFileIsPutInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Leietakere.xlsx");
    ASSERT_TRUE(writeFileBytes(path, "forrige versjon"));
    // Three modes are told apart here: 0640 of the old file, 0644 of the library's file below and
    // 0660 of a new one.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);

    // A library that writes a file of its own and renames it over the name it was given.
    {
        OutputFile file(path);
        ASSERT_TRUE(file.beginForLibrary());
        const QString own = dir.filePath("bibliotekets.tmp");
        ASSERT_TRUE(writeFileBytes(own, "PK nytt"));
        ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0644), 0);
        // After this rename another file stands under temporaryPath() than the one
        // beginForLibrary() left there. commit() must therefore go by the name and set the mode
        // anew, not rely on what it knew of the first file.
        ASSERT_EQ(std::rename(QFile::encodeName(own).constData(),
                              QFile::encodeName(file.temporaryPath()).constData()),
                  0);
        ASSERT_TRUE(file.commit()) << file.error().toStdString();
        EXPECT_EQ(fileBytes(path), "PK nytt");
        EXPECT_EQ(fileMode(path), 0640u); // the old file's, not the library's own
    }
    // A library that fails: a full disk is named as such, its own words otherwise.
    const struct {
        // An errno of 0 means that the library knows of no system error, and then its own words
        // are what the user gets.
        int errorNumber;
        const char* told;
    } cases[] = {{ENOSPC, "Disken er full"}, {0, "Arbeidsboka: feil i zip-fila"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        OutputFile file(path);
        ASSERT_TRUE(file.beginForLibrary());
        ASSERT_TRUE(writeFileBytes(file.temporaryPath(), "PK halv"));
        // Called after half a file has been written: once fail() is called, commit() must refuse,
        // whatever lies under the temporary name.
        file.fail(c.errorNumber, QStringLiteral("Arbeidsboka: feil i zip-fila"));
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.error(), c.told);
        // The content the block above committed, which now counts as the old file.
        EXPECT_EQ(fileBytes(path), "PK nytt");
        EXPECT_TRUE(leftBehind(dir.path()).isEmpty());
    }
}

TEST(OutputFileTest, LessOnTheDiskThanWasWrittenIsNotPutInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Husleie.txt");
    ASSERT_TRUE(writeFileBytes(path, "forrige versjon"));
    OutputFile file(path);
    ASSERT_TRUE(file.begin());
    file.write(content(200 * 1024));
    // Another program (or a file system that lost the end) cut the file short.
    ASSERT_EQ(::truncate(QFile::encodeName(file.temporaryPath()).constData(), 4096), 0);
    // No write has failed: the file went from 204800 bytes to 4096 behind the writer's back. The
    // loss can be found just by comparing the size on disk with the bytes written.
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file.failure(), OutputFile::Failure::Incomplete);
    EXPECT_TRUE(file.error().startsWith("Fila ble ikke skrevet ferdig")) << file.error().toStdString();
    EXPECT_EQ(fileBytes(path), "forrige versjon");
    EXPECT_TRUE(leftBehind(dir.path()).isEmpty());
}

TEST(OutputFileTest, AFileThatCameMeanwhileIsKeptWhenNoneWasToBeReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Logg.pdf");
    OutputFile file(path);
    // Set before begin(), which succeeds because the name is still free.
    file.setReplacing(false);
    ASSERT_TRUE(file.begin());
    file.write("kopi");
    // The other file arrives between begin() and commit(). A check in begin() alone would miss it
    // and the commit would overwrite it, so the name must be tested again when the file is put in
    // place.
    ASSERT_TRUE(writeFileBytes(path, "en annens"));
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file.failure(), OutputFile::Failure::Exists);
    EXPECT_EQ(file.error(), path + " finnes allerede");
    EXPECT_EQ(fileBytes(path), "en annens");
    EXPECT_TRUE(leftBehind(dir.path()).isEmpty());

    // The same setting with a name that stays free: the commit goes through, and the file gets the
    // mode of any new one.
    OutputFile fresh(dir.filePath("Ny.pdf"));
    fresh.setReplacing(false);
    ASSERT_TRUE(fresh.begin());
    fresh.write("kopi");
    ASSERT_TRUE(fresh.commit()) << fresh.error().toStdString();
    EXPECT_EQ(fileBytes(dir.filePath("Ny.pdf")), "kopi");
    EXPECT_EQ(fileMode(dir.filePath("Ny.pdf")), 0660u);
}

TEST(OutputFileTest, AnOutputNotCommittedLeavesNothingBehind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Rapport.pdf");
    {
        OutputFile file(path);
        ASSERT_TRUE(file.begin());
        file.write("%PDF-1.4");
        // Shows that there was a temporary file, so that the empty directory below proves the
        // destructor removed it.
        ASSERT_TRUE(QFileInfo::exists(file.temporaryPath()));
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(leftBehind(dir.path()).isEmpty());
}

TEST(OutputFileTest, ADirectoryWithoutWriteAccessIsNamed)
{
    // Root passes over the permission bits of a directory, so the refusal below can be seen only
    // by an ordinary user. When the helper answers true, the body ends here.
    if (eira::test::ranAsUnprivilegedUser())
        return;
    QTemporaryDir dir;
    const QString closed = dir.filePath("arkiv");
    ASSERT_TRUE(QDir(dir.path()).mkdir("arkiv"));
    const QString path = closed + "/Husleie.txt";
    ASSERT_TRUE(writeFileBytes(path, "forrige"));
    // Owner may read and enter but not write: the old file can still be read, yet no new entry can
    // be made beside it. The temporary file is thus refused although Husleie.txt itself is
    // writable.
    ASSERT_TRUE(QFile::setPermissions(closed, QFile::ReadOwner | QFile::ExeOwner));
    const OutputFile::Written written = OutputFile::write(path, "ny");
    // Given back before the checks, since the temporary directory could not otherwise be emptied
    // at the end.
    QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(written.failure, OutputFile::Failure::NoAccess);
    // The directory is named and not the file, for it is the directory's permission that is
    // lacking.
    EXPECT_EQ(written.error, "Ingen skrivetilgang til " + closed);
    EXPECT_EQ(fileBytes(path), "forrige");
}
