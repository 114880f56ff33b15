#pragma once

#include "platform/core/WorkbookSession.h"

#include <QString>

#include <memory>

namespace eira::shell {

// Lets the user choose a file to write (dialog "Velg file", the filter given
// as "Tekstfiler|*.txt|Alle filer|*.*", the first pattern's extension added
// to a typed name without one). The chosen name goes into `fileName` and
// Glo:Filnavn. True when the file may be written: it is new, or it exists,
// the user agreed to replace it, and no other program holds it. Nothing is
// deleted here; whoever writes the file replaces it.
bool Velg_fil(const QString& filter, QString& fileName);

// A workbook an export fills, with the spreadsheet program that opens it once written.
class Regneark : public platform::WorkbookSession {
public:
    Regneark(const QString& fileName, const QString& program)
        : platform::WorkbookSession(fileName), program_(program)
    {}
    const QString& program() const { return program_; }

private:
    QString program_;
};

// Lets the user confirm or change the workbook's name (`fileName` holds the
// proposed one, and the chosen one on return) and gives the session the
// export fills; nothing when the user cancels. Workbooks are written as .xlsx
// whatever Glo:Xlsx says, as the older .xls format cannot be written here: a
// proposed ".xls" name is offered as ".xlsx", and a chosen one is told about
// and changed. A name of 80 characters or more is refused with a choice of
// giving up or choosing again.
std::unique_ptr<Regneark> Regneark_aapne(const QString& program, QString& fileName);

// Writes the workbook; a failure is shown and gives false, and any earlier
// file of that name stays as it was. Unless `save` is set the workbook is
// then opened for the user: with the configured spreadsheet program
// (Glo:RegnearkFile, as passed to Regneark_aapne) when it exists, else with
// the desktop's program for .xlsx files.
bool Regneark_lukk(Regneark& regneark, bool save);

} // namespace eira::shell
