#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <optional>

namespace eira::platform {

// The one way the program writes a file for a user: exports, merge files,
// reports, workbooks, documents, pictures. The content goes to a new file
// beside the target (made by us, so a planted file or link is never written
// through), every write, flush and sync is checked and the size compared with
// what was sent, and only then does the file take the target's name in one
// step. Anything short of that removes the new file, leaves the old one as it
// was, and says why in words for the user: a full disk does not pass for a
// written file, as it can with QSaveFile, whose commit() has returned true
// after its last flush failed.
//
// A new file gets Permissions::file whatever the umask, as it holds tenants'
// data; a replaced file keeps the old one's mode. A link is written through to
// the file it names and stays a link. A target that is there but not a regular
// file (a pipe, a device, a directory) is refused before anything is written.
//
// Written through the device (QIODevice: a QPdfWriter, a text stream, write())
// or, for a library that writes a file by its name, at temporaryPath() after
// beginForLibrary().
class OutputFile : public QIODevice {
public:
    enum class Failure {
        None,
        DiskFull,   // no space left, or the quota used
        NoAccess,   // no right to write the directory or the file
        NotRegular, // the target is a pipe, a device, a directory, …
        Exists,     // a file came at the target where none was to be replaced
        NoDirectory,
        InUse,      // an office program has the file open
        Incomplete, // less on the disk than was written
        Other
    };

    explicit OutputFile(const QString& target);
    ~OutputFile() override; // an output not committed is discarded

    // Makes the new file and opens the device for writing. False, with the
    // reason, when the target cannot be written.
    bool begin();
    // For a library that writes by name: the new file is made (empty, with its
    // mode) and its name reserved; the library writes temporaryPath().
    bool beginForLibrary();
    // A library's own failure to write temporaryPath(): `errorNumber` is the
    // errno it left (0 when unknown), `reason` what the library said.
    void fail(int errorNumber, const QString& reason);
    // Whether commit() may replace a file that stands at the target by then
    // (the default). When not, a file that came meanwhile is kept and the
    // output fails.
    void setReplacing(bool replacing) { replacing_ = replacing; }
    // Puts the file in place. False (and the old file kept) on any failure;
    // only a directory that cannot be synced after the rename leaves the new
    // file in place, and that is told too, as the name may not last.
    bool commit();
    // Drops the new file; the old one stays.
    void discard();

    const QString& target() const { return target_; }
    const QString& temporaryPath() const { return temporary_; }
    Failure failure() const { return failure_; }
    // Why the file was not written, in Norwegian ("Disken er full").
    const QString& error() const { return error_; }
    qint64 written() const { return written_; }

    bool isSequential() const override { return false; }
    qint64 size() const override { return written_ + qint64(buffer_.size()); }
    bool seek(qint64 pos) override;

    struct Written {
        bool ok = false;
        Failure failure = Failure::None;
        QString error;
    };
    using QIODevice::write;
    // Writes `bytes` as the whole content of `target`.
    static Written write(const QString& target, const QByteArray& bytes);

    // A folder beside `target` for work that takes the target's name once it is
    // done (the pages of an HTML report). It is named as the new files are, so
    // that what a killed run left there goes with the next output to that
    // directory, and made with Permissions::directory whatever the umask. Empty,
    // with the system's error number in `error`, when it cannot be made.
    static QString makeWorkFolder(const QString& target, int& error);

    // Why the system refused, in words for the user: a full disk, no access to
    // `path`, or the system's own reason.
    static QString reasonOf(int errorNumber, const QString& path);

    // Tests make the disk fill up: once `afterBytes` bytes have gone to output
    // files, writes fail with `errorNumber`. Lasts until cleared.
    struct Fault {
        qint64 afterBytes = 0;
        int errorNumber = 0;
    };
    static void injectFault(std::optional<Fault> fault);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool open(OpenMode mode) override;
    void close() override;
    bool start(bool library);
    bool flushBuffer();
    void failWith(Failure failure, const QString& error);
    void failWithErrno(int errorNumber, const QString& path);

    QString target_;
    QString path_; // what is replaced: the target, or the file a link names
    QString temporary_;
    QByteArray buffer_;
    int fd_ = -1;
    unsigned mode_ = 0;
    qint64 written_ = 0;
    bool started_ = false;
    bool library_ = false;
    bool replacing_ = true;
    Failure failure_ = Failure::None;
    QString error_;
};

} // namespace eira::platform
