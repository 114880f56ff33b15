/*
 * Turns a user's wish for rent invoices or an export into one run of the lease core and tells how
 * it went. Invoicing passes the write gate, a confirmation and the choice of one or all before
 * Produser_faktura works under a progress display. The exports settle a file name first, from the
 * workstation's profile or a proposal, remember it, and then run under a wait cursor. Year, date
 * range and VAT rate come from the shared globals when a command runs, so these must be set before
 * the call.
 */
#include "lease/RentInvoices.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/Record.h"
#include "lease/core/HusleieExport.h"
#include "lease/core/RentInvoices.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "platform/core/ProfileFile.h"
#include "shell/Globals.h"
#include "shell/Regneark.h"
#include "shell/WorkstationSettings.h"
#include "ui/FormEnvironment.h"
#include "ui/RunProgress.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QDate>

#include <algorithm>

namespace eira::lease {

namespace {

using shell::glo;

const QString kProduceTitle = QStringLiteral("Produser faktura");

} // namespace

// The text is trimmed and must be a whole number: "20" gives 20, while "20 dager" or a missing
// entry fails to parse and gives 15. A zero or a negative number does parse and is returned as it
// stands.
int readPaymentDeadline()
{
    const QString text =
        platform::ProfileFile::get(shell::WorkstationSettings().fakturaIni(), QStringLiteral("Frister"),
                                   QStringLiteral("Betalingsfrist"))
            .trimmed();
    bool ok = false;
    const int days = text.toInt(&ok);
    return ok ? days : 15;
}

namespace {

// Joins the caller's lease and filter with the globals as they are at this moment. The payment
// year is taken from Aar and is independent of leaseYear, which comes from the caller.
RentExportSelection exportSelection(const QString& leaseYear, qint64 leaseNumber, const QString& filter)
{
    RentExportSelection s;
    s.payYear = glo().Aar.text().trimmed();
    s.leaseYear = leaseYear;
    s.leaseNumber = leaseNumber;
    s.filter = filter;
    s.fromDate = glo().Fra_dato;
    s.toDate = glo().Til_dato;
    s.vatRate = glo().Sats_MVA;
    return s;
}

QString documentsDirectory()
{
    return data::Record::clipText(data::DataLayer::currentDataset().text(DAT::DOKUMENTFILER));
}

// An empty report means there is nothing to tell, and no box is shown. The icon follows run.ok, so
// a failed run is told through the same path as a good one.
void tellExport(const RentExportRun& run, const QString& title, CountShown count = CountShown::Aligned)
{
    const QString report = rentExportReport(run, count == CountShown::Aligned ? 3 : 0);
    if (!report.isEmpty())
        platform::messages().ask(
            report, title, run.ok ? platform::MessageIcon::Information : platform::MessageIcon::Exclamation);
}

// Where an export writes, kept on the workstation under its own key once the user has chosen it.
struct ExportFile {
    QString section;
    QString key;
    // The file last chosen, else a name proposed in the documents directory after the payment year of the
    // instalment highlighted.
    QString lastName(const QString& extension, const data::Record* current) const
    {
        // A name that is blank after trimming counts as never chosen. Without a current instalment
        // the proposal is made with an empty year.
        const QString last =
            platform::ProfileFile::get(shell::WorkstationSettings().eiravoldingIni(), section, key).trimmed();
        return last.isEmpty()
                   ? rentExportProposedName(documentsDirectory(),
                                            current ? current->text(H_L::BETALINGSAAR) : QString(), extension)
                   : last;
    }
    // Called once the user has settled on a name, so that giving up leaves the earlier one in
    // place.
    void remember(const QString& name) const
    {
        platform::ProfileFile::put(shell::WorkstationSettings().eiravoldingIni(), section, key, name);
    }
};

} // namespace

qint64 produceRentInvoices(QWidget* parent, data::DataLayer& layer, const QString& leaseYear,
                           qint64 leaseNumber, const data::Record* current, bool viewMode,
                           int paymentDeadline)
{
    // The same gate serves the refusal here and the run itself, so both judge by the same view
    // mode and rights.
    const WriteGate gate{.viewMode = viewMode, .rights = ui::formEnvironment().rights};
    if (const QString refused = invoiceRunRefusal(gate); !refused.isEmpty()) {
        platform::messages().ask(refused, kProduceTitle, platform::MessageIcon::Exclamation);
        return 0;
    }
    if (platform::messages().ask(QStringLiteral("Det vil bli produsert nye fakturaer.|Vil du fortsette?"),
                                 kProduceTitle, platform::MessageIcon::Question, platform::Buttons::YesNo,
                                 2) != 1)
        return 0;
    InvoiceRequest request;
    request.invoiceYear = glo().Aar.text().trimmed();
    request.leaseYear = leaseYear;
    request.leaseNumber = leaseNumber;
    // Answer 1 is "En"; every other answer makes the run cover all instalments of the selection.
    request.all =
        platform::messages().ask(QStringLiteral("Skal det produsere en faktura eller alle?"), kProduceTitle,
                                 platform::MessageIcon::Question, QStringLiteral("En|Alle"), 2) != 1;
    if (!request.all) {
        if (!current)
            return 0;
        // These four values single out the instalment: lease year, lease number, payment year and
        // payment date.
        request.instalment = {current->value(H_L::AAR), current->value(H_L::AVTALE_NR),
                              current->value(H_L::BETALINGSAAR), current->value(H_L::BETALINGSDATO)};
    }
    // Today is read once, as a day number, so a run that passes midnight keeps one date
    // throughout.
    const InvoiceSettings settings =
        invoiceSettings(glo(), platform::dayNumber(QDate::currentDate()), paymentDeadline);

    ui::RunProgress shown(parent, kProduceTitle, QStringLiteral("Produserer fakturaer …"));
    // The callback hands the result of tell() back to the run, which thereby hears from the
    // progress display at each report.
    const InvoiceRun run =
        Produser_faktura(layer, request, settings, gate,
                         [&shown](qint64 done, qint64 total) { return shown.tell(done, total); });
    // The progress display is ended before the message boxes, which would otherwise come up while
    // it is still running.
    shown.finish();
    if (!run.skipped.isEmpty())
        platform::messages().ask(run.skipped.join(QLatin1Char('|')), kProduceTitle,
                                 platform::MessageIcon::Exclamation);
    platform::messages().ask(invoiceRunReport(run), kProduceTitle,
                             run.ok() ? platform::MessageIcon::Information
                                      : platform::MessageIcon::Exclamation);
    // The count is returned also when the run was not ok, so the caller learns of invoices made
    // before it stopped.
    return run.invoices;
}

qint64 exportRentText(QWidget*, data::DataLayer& layer, const QString& leaseYear, qint64 leaseNumber,
                      const QString& filter, const data::Record* current, CountShown count)
{
    const ExportFile file{QStringLiteral("Leieavtaler"), QStringLiteral("AsciiFile")};
    // The name goes into the file dialog as the proposal and is afterwards used as the user's
    // choice.
    QString name = file.lastName(QStringLiteral(".txt"), current);
    if (!shell::Velg_fil(QStringLiteral("Tekstfiler|*.txt|Alle filer|*.*"), name))
        return 0;
    // Stored before the export runs, so a failed export still proposes the same file next time.
    file.remember(name);
    // Declared outside the block so that the wait cursor is gone before the outcome is told.
    RentExportRun run;
    {
        const ui::WaitCursor busy;
        run = Eksporter_faktura_tekst(layer, exportSelection(leaseYear, leaseNumber, filter), name);
    }
    tellExport(run, QStringLiteral("Eksporter faktura"), count);
    return run.ok ? run.rows : 0;
}

qint64 exportRentWorkbook(QWidget*, data::DataLayer& layer, const QString& leaseYear, qint64 leaseNumber,
                          const QString& filter, const data::Record* current)
{
    const ExportFile file{QStringLiteral("Regneark"), QStringLiteral("Fakturaer")};
    QString name = file.lastName(glo().Xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".xls"), current);
    // Opening comes before remembering: without a book nothing is stored and 0 is returned.
    const std::unique_ptr<shell::Regneark> book = shell::Regneark_aapne(glo().RegnearkFile.text(), name);
    if (!book)
        return 0;
    file.remember(name);
    RentExportRun run;
    {
        const ui::WaitCursor busy;
        run = Eksporter_faktura_regneark(layer, exportSelection(leaseYear, leaseNumber, filter), *book);
    }
    if (!run.ok) {
        tellExport(run, QStringLiteral("Eksporter faktura til MS Excel"));
        return 0;
    }
    // Success is told only after the book has been closed; if closing fails, the result is 0 and
    // no success message appears.
    if (!shell::Regneark_lukk(*book, false))
        return 0;
    tellExport(run, QStringLiteral("Eksporter faktura til MS Excel"));
    return run.rows;
}

} // namespace eira::lease
