#include "platform/PrinterDialogs.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace eira::platform {

namespace {

class QtPrinterDialogs : public PrinterDialogs {
public:
    std::optional<QString> choosePrinter(const QString& title, const QString& current) override
    {
        QPrinter printer;
        if (!current.trimmed().isEmpty())
            printer.setPrinterName(current.trimmed());
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        dialog.setWindowTitle(title);
        dialog.setOptions(QAbstractPrintDialog::PrintDialogOptions());
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return printer.printerName();
    }

    bool setUpPrint(QPrinter& printer) override
    {
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        return dialog.exec() == QDialog::Accepted;
    }
};

} // namespace

bool ScriptedPrinterDialogs::setUpPrint(QPrinter& printer)
{
    prints.append({printer.printerName(), printer.copyCount()});
    if (!acceptPrint)
        return false;
    if (!pdfFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfFile);
    }
    return true;
}

PrinterDialogs& printerDialogs()
{
    if (PrinterDialogs* installed = Installed<PrinterDialogs>::current())
        return *installed;
    static QtPrinterDialogs widgetDialogs;
    return widgetDialogs;
}

} // namespace eira::platform
