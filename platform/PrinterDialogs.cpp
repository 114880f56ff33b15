/*
 * Picks printers and sets up prints, either through Qt's print dialog or from scripted answers.
 * printerDialogs() looks for installed dialogs at each call and otherwise shares one widget
 * instance. The chosen printer's name is kept apart from the dialogs, in a function-local static
 * that setCurrentPrinter() writes and currentPrinter() reads.
 */
#include "platform/PrinterDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

namespace eira::platform {

namespace {

class QtPrinterDialogs : public PrinterDialogs {
public:
    std::optional<QString> choosePrinter(const QString& title, const QString& current) override
    {
        // Only carries the choice: the dialog writes the printer into it, and the name is read
        // back after acceptance.
        QPrinter printer;
        if (!current.trimmed().isEmpty())
            printer.setPrinterName(current.trimmed());
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        dialog.setWindowTitle(title);
        dialog.setOptions(QAbstractPrintDialog::PrintDialogOptions());
        // The printer is chosen here, nothing printed: the dialog's own button would say "Skriv ut".
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
                ok->setText(QStringLiteral("OK"));
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return printer.printerName();
    }

    bool setUpPrint(QPrinter& printer) override
    {
        // The dialog works on the caller's own printer, so what the user accepts is already set
        // there on return.
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        return dialog.exec() == QDialog::Accepted;
    }
};

} // namespace

bool ScriptedPrinterDialogs::setUpPrint(QPrinter& printer)
{
    // Noted before the answer, so that a refused print is recorded too, and with the settings from
    // before the switch to PDF.
    prints.append({printer.printerName(), printer.copyCount()});
    if (!acceptPrint)
        return false;
    if (!pdfFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfFile);
    }
    return true;
}

namespace {

QString& chosenPrinter()
{
    static QString name;
    return name;
}

} // namespace

QString currentPrinter()
{
    const QString& chosen = chosenPrinter();
    return chosen.isEmpty() ? QPrinterInfo::defaultPrinterName() : chosen;
}

void setCurrentPrinter(const QString& name)
{
    chosenPrinter() = name.trimmed();
}

PrinterDialogs& printerDialogs()
{
    if (PrinterDialogs* installed = Installed<PrinterDialogs>::current())
        return *installed;
    static QtPrinterDialogs widgetDialogs;
    return widgetDialogs;
}

} // namespace eira::platform
