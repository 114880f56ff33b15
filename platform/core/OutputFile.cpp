/*
 * Writes a file under a temporary name in the target's directory and renames it into place once
 * its content is synced and its size agrees. start() settles the real path, the mode and the
 * temporary file; writeData() collects bytes in a buffer that flushBuffer() empties; commit()
 * syncs, checks and renames. The first failure is kept in the object and stops the later steps, so
 * callers may write on and look only at the result of commit(). Whatever ends without a commit is
 * removed by discard(). An object serves one output and cannot be started twice.
 */
#include "platform/core/OutputFile.h"

#include "platform/core/Permissions.h"
#include "platform/core/SystemError.h"
#include "platform/core/TempFiles.h"
#include "platform/core/WriteProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace eira::platform {

namespace {

// Smaller writes are gathered up to 64 KiB (65536 bytes) before they go to the system.
constexpr qsizetype kBufferSize = 64 * 1024;

// Shared by all output files of the process: `sent` adds up the bytes of every file since the last
// injectFault(), not those of one file.
struct FaultState {
    std::optional<OutputFile::Fault> fault;
    qint64 sent = 0;
};

FaultState& faultState()
{
    static FaultState state;
    return state;
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The temporary file's name holds the machine and the process, so that what a
// killed run left beside its file goes with the next output to that directory
// from the same machine (another station's may be in work).
const QString& machine()
{
    // A slash would split the temporary name into directories, so it becomes "_". A machine
    // without a name gets a fixed word, which keeps the name's parts in their places.
    static const QString name = QSysInfo::machineHostName().isEmpty()
                                    ? QStringLiteral("maskin")
                                    : QSysInfo::machineHostName().replace(QLatin1Char('/'), QLatin1Char('_'));
    return name;
}

void removeLeftBehind(const QString& directory)
{
    // Matches for instance ".~liste.csv.maskin.4711-k3x9.tmp" on a machine named "maskin". The
    // process number is captured for removeStale(). The machine name is escaped because it may
    // hold dots. This pattern and nameBeside() must be changed together.
    static const QRegularExpression leftBehind(QStringLiteral("^\\.~.+\\.%1\\.([0-9]+)-[0-9a-z]+\\.tmp$")
                                                   .arg(QRegularExpression::escape(machine())));
    TempFiles::removeStale(directory, leftBehind);
}

// A new name beside `target` in `directory`, of the kind removeLeftBehind() knows.
QString nameBeside(const QString& directory, const QString& target)
{
    // All four parts go in with one arg() call, so a "%2" in the target's own name is not taken
    // for a place to fill. Base 36 gives only digits and small letters, as the pattern expects.
    return QDir(directory).filePath(QStringLiteral(".~%1.%2.%3-%4.tmp")
                                        .arg(target, machine(),
                                             QString::number(QCoreApplication::applicationPid()),
                                             QString::number(QRandomGenerator::global()->generate64(), 36)));
}

// write(2) until all is written: a signal may cut a write short or stop it.
bool writeAll(int fd, const char* data, qint64 size, int& errorNumber)
{
    FaultState& state = faultState();
    while (size > 0) {
        qint64 chunk = size;
        if (state.fault) {
            // With a fault after 10 bytes, a write of 8 passes; of a following 5, 2 are written
            // and the next round fails with the injected number.
            const qint64 room = state.fault->afterBytes - state.sent;
            if (room <= 0) {
                errorNumber = state.fault->errorNumber;
                return false;
            }
            chunk = std::min(chunk, room);
        }
        const ssize_t n = ::write(fd, data, size_t(chunk));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            errorNumber = errno;
            return false;
        }
        // No progress without an error would loop for ever, so it counts as a full disk.
        if (n == 0) {
            errorNumber = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
        state.sent += n;
    }
    return true;
}

// Gives the file the name only while no file has it, in one step.
bool placeNew(const QByteArray& from, const QByteArray& to)
{
    // On failure errno is left for the caller, which tells EEXIST from other reasons. EINVAL and
    // ENOSYS mean that the file system or the kernel lacks the flag, and only then is the link
    // tried.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that: a second name for the file fails as well where one is taken.
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

// Returns 0 or the errno of the close. Callers must set their descriptor to -1 afterwards, or it
// would be closed again, perhaps after its number has gone to another file.
int closeFd(int fd)
{
    // Linux closes the descriptor even when close() reports EINTR: never retried.
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

} // namespace

OutputFile::OutputFile(const QString& target) : target_(target) {}

OutputFile::~OutputFile()
{
    discard();
}

QString OutputFile::reasonOf(int errorNumber, const QString& path)
{
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Disken er full");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("Ingen skrivetilgang til %1").arg(native(path));
    case EFBIG:
        return QStringLiteral("Fila blir større enn systemet tillater");
    case ENAMETOOLONG:
        return QStringLiteral("Navnet %1 er for langt").arg(native(path));
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("%1 er i bruk").arg(native(path));
    default:
        return SystemError::sentence(errorNumber);
    }
}

void OutputFile::injectFault(std::optional<Fault> fault)
{
    // Counting restarts here, so `afterBytes` is measured from this call.
    faultState().fault = fault;
    faultState().sent = 0;
}

void OutputFile::failWith(Failure failure, const QString& error)
{
    // Later failures are mostly consequences of the first, so the first reason stays for the user.
    if (failure_ != Failure::None)
        return;
    failure_ = failure;
    error_ = error;
}

// Groups the errno into a Failure while reasonOf() gives the words. Keep the two in step: a number
// that gets its own sentence there is still Other here unless it is listed.
void OutputFile::failWithErrno(int errorNumber, const QString& path)
{
    Failure failure = Failure::Other;
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
        failure = Failure::DiskFull;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        failure = Failure::NoAccess;
        break;
    default:
        break;
    }
    failWith(failure, reasonOf(errorNumber, path));
}

bool OutputFile::begin()
{
    return start(false);
}

bool OutputFile::beginForLibrary()
{
    return start(true);
}

bool OutputFile::open(OpenMode mode)
{
    // Opened by begin() only: the device has no meaning before its file is made.
    return isOpen() && (mode & ReadOnly) == 0;
}

// Ends only the device side: the descriptor stays open for commit() to sync and check. A failed
// flush is remembered in `failure_` and makes commit() fail.
void OutputFile::close()
{
    flushBuffer();
    QIODevice::close();
}

bool OutputFile::start(bool library)
{
    if (started_) {
        failWith(Failure::Other, QStringLiteral("Fila er allerede startet"));
        return false;
    }
    // Set before any check, so a start that failed cannot be tried again on the same object.
    started_ = true;
    library_ = library;
    path_ = target_;
    const QFileInfo given(target_);
    // From here on the file behind the link is the one replaced. The temporary file then lies in
    // that file's directory, where a rename stays within one file system and leaves the link
    // alone.
    if (given.isSymLink()) {
        path_ = given.canonicalFilePath();
        if (path_.isEmpty()) {
            failWith(Failure::NotRegular,
                     QStringLiteral("%1 er en lenke til en fil som ikke finnes").arg(native(target_)));
            return false;
        }
    }
    const QFileInfo target(path_);
    const QString directory = target.absolutePath();
    const QByteArray name = QFile::encodeName(path_);
    struct stat old {};
    const bool replacing = ::stat(name.constData(), &old) == 0;
    // ENOENT is no failure yet: it means a new file or a missing directory, and the directory
    // check below tells which.
    if (!replacing && errno != ENOENT) {
        failWithErrno(errno, path_);
        return false;
    }
    if (replacing && !S_ISREG(old.st_mode)) {
        failWith(Failure::NotRegular, QStringLiteral("%1 er ikke en vanlig fil").arg(native(path_)));
        return false;
    }
    if (!QFileInfo(directory).isDir()) {
        failWith(Failure::NoDirectory, QStringLiteral("Katalogen %1 finnes ikke").arg(native(directory)));
        return false;
    }
    // An office program may have opened the file by the link's name or by its real one, so both
    // are looked at.
    for (const QString& file : {target_, path_})
        if (QFileInfo::exists(WriteProbe::lockFileOf(file))) {
            failWith(Failure::InUse,
                     QStringLiteral("Fila er åpen i et annet program. Lukk den der og prøv igjen"));
            return false;
        }
    // Only the permission bits are taken over: a regular file with st_mode 0100640 gives 0640.
    mode_ = replacing ? unsigned(old.st_mode & 07777) : Permissions::file;
    removeLeftBehind(directory);
    // O_EXCL guarantees a file made by this call. Only a name already taken is worth another try,
    // at most eight in all; other errors would come again.
    for (int attempt = 0; attempt < 8 && fd_ < 0; ++attempt) {
        temporary_ = nameBeside(directory, target.fileName());
        fd_ = ::open(QFile::encodeName(temporary_).constData(),
                     O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, Permissions::file);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        const int error = errno;
        temporary_.clear();
        // When access is refused it is the directory that does not allow a new file, so the
        // message names the directory.
        failWithErrno(error, error == EACCES || error == EPERM || error == EROFS ? directory : path_);
        return false;
    }
    // The umask narrows or widens nothing: the mode is set as it is meant.
    if (::fchmod(fd_, mode_) != 0) {
        failWithErrno(errno, path_);
        discard();
        return false;
    }
    // The library opens the file by name, so the descriptor is given up. With `fd_` at -1 and the
    // device not opened, writeData() takes nothing in this mode.
    if (library_) {
        if (const int error = closeFd(fd_); error != 0) {
            fd_ = -1;
            failWithErrno(error, path_);
            discard();
            return false;
        }
        fd_ = -1;
        return true;
    }
    // Calls the base class because open() here only reports the state. Unbuffered leaves `buffer_`
    // as the one place where bytes wait, which size() relies on.
    QIODevice::open(WriteOnly | Unbuffered);
    return true;
}

bool OutputFile::seek(qint64 pos)
{
    // The content is written in order; the place is where the writing stands.
    return pos == size() && QIODevice::seek(pos);
}

qint64 OutputFile::readData(char*, qint64)
{
    return -1;
}

qint64 OutputFile::writeData(const char* data, qint64 size)
{
    if (fd_ < 0 || failure_ != Failure::None)
        return -1;
    // Flushing first keeps the bytes in order. With 60000 bytes waiting, a write of 10000 would
    // make 70000, so the 60000 go out and the 10000 are buffered.
    if (buffer_.size() + size > kBufferSize && !flushBuffer())
        return -1;
    // The buffer is empty here: even one waiting byte would have pushed the sum past the limit and
    // been flushed above.
    if (size >= kBufferSize) {
        int error = 0;
        if (!writeAll(fd_, data, size, error)) {
            failWithErrno(error, path_);
            return -1;
        }
        written_ += size;
        return size;
    }
    buffer_.append(data, size);
    return size;
}

bool OutputFile::flushBuffer()
{
    if (buffer_.isEmpty())
        return failure_ == Failure::None;
    if (fd_ < 0 || failure_ != Failure::None)
        return false;
    int error = 0;
    if (!writeAll(fd_, buffer_.constData(), buffer_.size(), error)) {
        // The content is lost once a part is missing, so the rest is dropped and not tried again.
        // `written_` counts only flushes that went through whole.
        buffer_.clear();
        failWithErrno(error, path_);
        return false;
    }
    written_ += buffer_.size();
    buffer_.clear();
    return true;
}

void OutputFile::fail(int errorNumber, const QString& reason)
{
    // A library seldom says why a write failed; a disk with no room left is the reason the user can act on.
    struct statvfs disk {};
    // f_bavail is the room open to ordinary users. At 0 the failure is told as a full disk, even
    // if the library left `errorNumber` at 0.
    const bool full =
        !temporary_.isEmpty() &&
        ::statvfs(QFile::encodeName(QFileInfo(temporary_).absolutePath()).constData(), &disk) == 0 &&
        disk.f_bavail == 0;
    if (errorNumber == ENOSPC || errorNumber == EDQUOT || full)
        failWithErrno(errorNumber == EDQUOT ? EDQUOT : ENOSPC, path_);
    else
        failWith(Failure::Other, reason);
}

bool OutputFile::commit()
{
    // Also met after a failed start, a discard() or an earlier successful commit(), as each leaves
    // `temporary_` empty.
    if (!started_ || temporary_.isEmpty()) {
        failWith(Failure::Other, QStringLiteral("Fila ble ikke startet"));
        return false;
    }
    const QByteArray temporaryName = QFile::encodeName(temporary_);
    if (library_ && failure_ == Failure::None) {
        // The library may have put a file of its own in the name's place: it is checked and given its
        // mode here, and the size it has is what the library wrote.
        fd_ = ::open(temporaryName.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        struct stat st {};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0)
            failWithErrno(errno, path_);
        else if (!S_ISREG(st.st_mode))
            failWith(Failure::Incomplete, QStringLiteral("Fila ble ikke skrevet ferdig"));
        else if (::fchmod(fd_, mode_) != 0)
            failWithErrno(errno, path_);
        else
            written_ = st.st_size;
    }
    if (!library_)
        flushBuffer();
    // Must come before the rename: otherwise a crash could leave the target's name on a file whose
    // content never reached the disk.
    if (failure_ == Failure::None && ::fsync(fd_) != 0)
        failWithErrno(errno, path_);
    if (failure_ == Failure::None) {
        struct stat st {};
        if (::fstat(fd_, &st) != 0)
            failWithErrno(errno, path_);
        else if (qint64(st.st_size) != written_)
            failWith(Failure::Incomplete,
                     QStringLiteral("Fila ble ikke skrevet ferdig: %1 av %2 byte er på disken")
                         .arg(qint64(st.st_size))
                         .arg(written_));
    }
    // Done after failures too, so that the descriptor is not leaked. An error from close() still
    // stops the rename.
    if (fd_ >= 0) {
        const int error = closeFd(fd_);
        fd_ = -1;
        if (error != 0)
            failWithErrno(error, path_);
    }
    // The base class's close() is enough, as the buffer has already been dealt with.
    if (isOpen())
        QIODevice::close();
    // What stands at the name now may have changed since the start.
    struct stat now {};
    const QByteArray name = QFile::encodeName(path_);
    // lstat() does not follow links, so a link put at the resolved path since the start is refused
    // as well. No file at the name is fine.
    if (failure_ == Failure::None && ::lstat(name.constData(), &now) == 0 && !S_ISREG(now.st_mode))
        failWith(Failure::NotRegular, QStringLiteral("%1 er ikke en vanlig fil").arg(native(path_)));
    // rename() swaps the file in one step: others see the old file or the new one, never a part.
    if (failure_ == Failure::None && replacing_ &&
        std::rename(temporaryName.constData(), name.constData()) != 0)
        failWithErrno(errno, path_);
    if (failure_ == Failure::None && !replacing_ && !placeNew(temporaryName, name)) {
        if (errno == EEXIST)
            failWith(Failure::Exists, QStringLiteral("%1 finnes allerede").arg(native(path_)));
        else
            failWithErrno(errno, path_);
    }
    if (failure_ != Failure::None) {
        discard();
        return false;
    }
    // The temporary name is gone; with this cleared, the destructor has nothing to remove.
    temporary_.clear();
    // The new name on the disk as well, before the file is reported written.
    const int dir = ::open(QFile::encodeName(QFileInfo(path_).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        // EINVAL comes from file systems that cannot sync a directory and is not held against the
        // output. errno is saved before closeFd() can change it.
        const bool synced = ::fsync(dir) == 0 || errno == EINVAL;
        const int error = errno;
        closeFd(dir);
        if (!synced) {
            failWithErrno(error, path_);
            return false;
        }
    }
    return true;
}

// May be called at any time and more than once. The buffer is emptied and the base class's close()
// used, so nothing more is written. `failure_` and `error_` stay for the caller to read.
void OutputFile::discard()
{
    if (fd_ >= 0) {
        closeFd(fd_);
        fd_ = -1;
    }
    buffer_.clear();
    if (isOpen())
        QIODevice::close();
    if (!temporary_.isEmpty()) {
        ::unlink(QFile::encodeName(temporary_).constData());
        temporary_.clear();
    }
}

QString OutputFile::makeWorkFolder(const QString& target, int& error)
{
    const QFileInfo info(target);
    const QString directory = info.absolutePath();
    removeLeftBehind(directory);
    error = 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString folder = nameBeside(directory, info.fileName());
        const QByteArray name = QFile::encodeName(folder);
        // mkdir() fails when the name is taken, so the folder returned is always a new one. As
        // with the files, only EEXIST leads to another name.
        if (::mkdir(name.constData(), Permissions::directory) == 0) {
            // The umask may have taken the group's access.
            if (::chmod(name.constData(), Permissions::directory) == 0)
                return folder;
            // Saved before rmdir(), which may set errno itself.
            error = errno;
            ::rmdir(name.constData());
            return {};
        }
        error = errno;
        if (error != EEXIST)
            break;
    }
    return {};
}

OutputFile::Written OutputFile::write(const QString& target, const QByteArray& bytes)
{
    OutputFile file(target);
    if (file.begin()) {
        // The result is not looked at: a failed write is kept in `failure_`, and commit() then
        // removes the file. Empty `bytes` give an empty file.
        file.QIODevice::write(bytes);
        file.commit();
    }
    return {file.failure() == Failure::None, file.failure(), file.error()};
}

} // namespace eira::platform
