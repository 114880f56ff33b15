#pragma once

#include "data/Record.h"

#include <QString>

namespace eira::shell {

struct Globals;

// What the dataset settings need of a dataset record: the directories its
// two settings files lie in.
struct DatasetDirectories {
    QString dataDir;    // DAT:DATAKATALOG, holds "Eiravolding.ini"
    QString invoiceDir; // DAT:FAKTURAKATALOG, holds "Faktura.ini"

    friend bool operator==(const DatasetDirectories&, const DatasetDirectories&) = default;
};

// The directories of a dataset record (DAT:DATAKATALOG and DAT:FAKTURAKATALOG).
DatasetDirectories settingsDirectories(const data::Record& dataset);

// A dataset's own rent and invoice settings: "Eiravolding.ini" in its data
// directory and "Faktura.ini" in its invoice directory, held in memory as
// shared values while the dataset is current. Datasets that share an invoice
// directory share its file and so its keys. Directories may be stored in
// Windows form; "\" and "/" both separate.
class DatasetSettings {
public:
    // Reads the settings of the dataset with these directories. A missing
    // file, directory or key gives the default (VAT 25 %, notice 6 months,
    // regulated shares 80 % and 100 %, the rest blank or 0); so do blank
    // directories, which name no file.
    void Les_innstillinger(const DatasetDirectories& dirs, Globals& glo);

    // Writes the settings back to the files they were read from. Nothing is
    // written (false) before a read, nor for directories other than those
    // read (the values would belong to another dataset), nor for blank
    // directories. A file that could not be read, or whose directory did not
    // exist, is not written, and the user is told.
    bool Lagre_innstillinger(const DatasetDirectories& dirs, const Globals& glo);

    bool hasRead() const { return read_; }

    // The file names for these directories; empty for a blank directory.
    static QString eiravoldingIni(const DatasetDirectories& dirs);
    static QString fakturaIni(const DatasetDirectories& dirs);

private:
    // What a read found of one file, which decides whether a write may replace it.
    struct Source {
        enum class State { NoFile, Read, Unreadable, NoDirectory };
        QString path;
        State state = State::NoFile;
    };

    quint8 heading_ = 0; // the invoice heading text's number, kept for the invoice program
    bool read_ = false;
    DatasetDirectories readFrom_;
    Source eiravolding_;
    Source faktura_;
};

// The process's dataset settings, for the current dataset.
DatasetSettings& datasetSettings();

} // namespace eira::shell
