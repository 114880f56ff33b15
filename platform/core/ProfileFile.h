#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace eira::platform {

// A settings (.ini) file read and written with the semantics of the Windows
// profile functions, so that settings files from Windows workstations mean
// here what they meant there:
// - sections and keys are matched without regard to letter case; the first
//   section and the first key of a name win;
// - a value is the text after "=", blanks around it removed, and then one pair
//   of enclosing quotes (" or ') removed, so that a quoted value keeps its
//   leading and trailing blanks;
// - lines beginning with ";" or "#" are comments; comments, other sections and
//   other keys, and a changed key's spelling, are written back as they were;
// - a missing file, section or key gives the default.
// The file name itself is matched without regard to letter case as well
// ("Eiravolding.INI" is "Eiravolding.ini"), as files copied from Windows keep
// whatever case they had there.
//
// Text encoding: a file whose bytes are valid UTF-8 is read as UTF-8 (a byte
// order mark is dropped); any other file is read as Windows-1252, the encoding
// of settings files written on Windows. Files are always written as UTF-8, so a file
// copied from Windows becomes UTF-8 at its first save and reads the same
// afterwards. Line ends are kept: a file with CR LF is written with CR LF.
//
// Writes go to a temporary file that replaces the old one only when complete.
// A file that exists but cannot be read, holds binary data or is not a regular
// file at all (a pipe, a device) is reported to the user and never written:
// its content is nobody's to overwrite. A settings file that is a link is
// written through only when the link points into the file's own directory.
class ProfileFile {
public:
    explicit ProfileFile(const QString& path);

    // The file's path; after load(), the existing file's own spelling when it
    // differs from the requested one in letter case only.
    const QString& path() const { return path_; }

    // Reads the file. A missing file gives an empty profile and true. A file
    // that cannot be read, or is not text, is reported through messages() and
    // gives an empty profile, false, and a profile that save() refuses.
    bool load();
    bool exists() const { return exists_; }

    std::optional<QString> value(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& defaultValue) const;
    // The keys of a section in file order, each name once as first written.
    QStringList keys(const QString& section) const;

    // Puts the key, adding the section and the key where missing. The value
    // reads back as it was given: one with blanks or tabs at an end, or a CR,
    // is written in quotes. Line breaks in it become blanks (a value must never
    // start a line of its own). A value in quotes of its own is taken as
    // quoted already (see quoted()), and reads back without that pair.
    void setValue(const QString& section, const QString& key, const QString& value);
    bool isModified() const { return modified_; }

    // Writes the profile when it has changed since load(). A failure is
    // reported through messages(), and the file stays as it was.
    bool save();

    // One get or put of a key, each reading the file afresh.
    static QString get(const QString& path, const QString& section, const QString& key,
                       const QString& defaultValue = {});
    static bool put(const QString& path, const QString& section, const QString& key, const QString& value);

    // Tells the user that the file's settings were not saved, and why.
    static void reportNotSaved(const QString& path, const QString& reason);

    // The value to write so that a read gives back exactly this text.
    static QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

private:
    enum class State { NotLoaded, Loaded, Refused };

    struct Range {
        qsizetype header = -1; // -1: no such section
        qsizetype end = 0;     // one past the section's last line
    };
    Range findSection(const QString& section) const;
    void refuse(const QString& reason);

    QString path_;
    QStringList lines_;
    QString lineEnd_ = QStringLiteral("\n");
    State state_ = State::NotLoaded;
    bool exists_ = false;
    bool modified_ = false;
};

} // namespace eira::platform
