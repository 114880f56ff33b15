#pragma once

#include "platform/core/Installed.h"

#include <QList>
#include <QString>

#include <optional>

class QPrinter;

namespace eira::platform {

// The printer dialogs: choosing the printer reports go to, and setting up one print.
// Short and synchronous like the file dialogs.
class PrinterDialogs {
public:
    virtual ~PrinterDialogs() = default;
    // The dialog titled `title` on the printer named `current`: the chosen printer's name,
    // nothing when the user cancels.
    virtual std::optional<QString> choosePrinter(const QString& title, const QString& current) = 0;
    // The print dialog over a printer already set to its name and copies; false when cancelled.
    virtual bool setUpPrint(QPrinter& printer) = 0;
};

PrinterDialogs& printerDialogs();

// The printer the program prints on where nothing names another: the one chosen in the printer setup during
// this run, else the system's default printer (blank when it has none).
QString currentPrinter();
// Chosen in the printer setup; kept until the program ends. A blank name gives the default back.
void setCurrentPrinter(const QString& name);

using ScopedPrinterDialogs = Installed<PrinterDialogs>::Scope;

// Answers from a script and remembers what was asked; an unscripted choice is cancelled.
// A print is accepted unless told otherwise, and goes into `pdfFile` when one is named.
class ScriptedPrinterDialogs : public PrinterDialogs {
public:
    std::optional<QString> choosePrinter(const QString& title, const QString& current) override
    {
        asked.append({title, current});
        return printers.isEmpty() ? std::nullopt : printers.takeFirst();
    }
    bool setUpPrint(QPrinter& printer) override;

    struct Asked {
        QString title;
        QString current;
    };
    QList<Asked> asked;
    QList<std::optional<QString>> printers;
    bool acceptPrint = true;
    QString pdfFile;
    // The printer's name and copies as each print was offered.
    QList<std::pair<QString, int>> prints;
};

} // namespace eira::platform
