#pragma once

#include "platform/core/ProfileFile.h"

#include <QString>

#include <functional>
#include <optional>

namespace eira::shell {

struct Globals;

// The settings this workstation keeps for its user from one run to the next:
// the last dataset, the list filters, the programs and the printer, in the
// files "Eiravolding.ini" and "Faktura.ini" of the per-user configuration
// directory (which stands for the Windows directory, so files copied from a
// Windows workstation can be dropped in). The other sections of these
// files belong to the windows that use them and are left as they are.
class WorkstationSettings {
public:
    // $XDG_CONFIG_HOME/Eiravolding (~/.config/Eiravolding when unset).
    static QString defaultDirectory();

    explicit WorkstationSettings(const QString& directory = defaultDirectory());

    QString eiravoldingIni() const;
    QString fakturaIni() const;

    // The name of the dataset used last, blank when there is none. Read on
    // its own, as the dataset is fetched before the user logs in.
    QString readDatasetName();

    // Reads the shared values the workstation keeps, with their defaults for
    // missing keys (today for the payment-date range, "Alle" for the choice
    // filters, finished items hidden). A blank printer becomes the current
    // printer, a blank temporary directory the system's. The map of stored
    // Windows paths (section "Stier", platform::PathMap) is read with them.
    void read(Globals& glo);

    // Writes the kept values and the dataset name back. Refused (false,
    // nothing written) until read() has run in this run of the program, as
    // the values would then be initial values and not the user's settings;
    // a file that could not be read is not written either.
    bool write(const Globals& glo, const QString& datasetName);

    bool hasRead() const { return read_; }

    // Where the name of the current printer comes from; the platform's
    // default printer unless a test says otherwise.
    void setCurrentPrinter(std::function<QString()> currentPrinter)
    {
        currentPrinter_ = std::move(currentPrinter);
    }

private:
    QString directory_;
    std::function<QString()> currentPrinter_;
    std::optional<platform::ProfileFile>
        eiravolding_; // loaded for the dataset name, used once more by read()
    bool read_ = false;
    bool eiravoldingReadable_ = false;
    bool fakturaReadable_ = false;
};

} // namespace eira::shell
