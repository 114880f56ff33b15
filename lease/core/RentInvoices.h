#pragma once

#include "lease/core/LeaseTotals.h"
#include "platform/core/Decimal.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace eira::data {
class DataLayer;
class Record;
} // namespace eira::data

namespace eira::lease {

// The rights object of the invoices (`Faktura`): producing them needs change rights on it.
inline const QString kInvoiceRights = QStringLiteral("Faktura");

// What an invoice run takes from the dataset's and the workstation's settings.
struct InvoiceSettings {
    bool specifyCapital = false; // capital and owner FDV cost on lines of their own
    bool commonCostLine = false; // an on-account common-cost line on every invoice
    qint32 commonCost = 0;       // common costs per m2 and year, whole kroner
    platform::Decimal vatRate = platform::Decimal::fromUnits(250, 1); // per cent
    QString textType; // the invoice text type and number of the dataset
    int textNumber = 0;
    qint32 fromDate = 0; // the payment-date range of "Alle"; 0 is open
    qint32 toDate = 0;
    QString ident; // who produces, for the stamp
    qint32 today = 0;
    int paymentDeadline = 15; // days from the invoice date to the due date
};

// An invoice run's settings as the program's shared values hold them (`shell::Globals`, which sits above
// this library and hands itself in: `invoiceSettings(glo(), …)`), with the day of the run and the
// workstation's payment deadline.
template <class SharedValues>
InvoiceSettings invoiceSettings(const SharedValues& shared, qint32 today, int paymentDeadline)
{
    InvoiceSettings s;
    s.specifyCapital = shared.SpesifiserKapitalandel != 0;
    s.commonCostLine = shared.Felleskostader_faktura != 0;
    s.commonCost = shared.Felleskostnader;
    s.vatRate = shared.Sats_MVA;
    s.textType = shared.Type.text().trimmed();
    s.textNumber = shared.Nr;
    s.fromDate = shared.Fra_dato;
    s.toDate = shared.Til_dato;
    s.ident = shared.Ident.text().trimmed();
    s.today = today;
    s.paymentDeadline = paymentDeadline;
    return s;
}

// One instalment (its key of `Husleie`), or every instalment of the invoice year (of one lease when its
// year and number are given) with a payment date in the settings' range.
struct InvoiceRequest {
    QString invoiceYear;
    QString leaseYear;
    qint64 leaseNumber = 0;
    bool all = false;
    // The instalment "En" produces: H_L:AAR, H_L:AVTALE_NR, H_L:BETALINGSAAR, H_L:BETALINGSDATO.
    QVariantList instalment;
};

// Told before each instalment of "Alle"; false stops the run and keeps nothing.
using InvoiceProgress = std::function<bool(qint64 done, qint64 total)>;

struct InvoiceRun {
    enum Status { Done, Refused, Cancelled, Failed };
    Status status = Done;
    QString message;     // why it was refused or failed
    qint64 invoices = 0; // invoices written
    QStringList skipped; // the skip messages of the run, shown after it
    QStringList paid;    // paid invoices passed over ("2024-17 15.03.24")

    bool ok() const { return status == Done; }
};

// Why a run may not be made under the rights and mode given ("Kun lesetilgang!"); blank when it may. A
// window asks it before its questions: a user who may only read is told so before he is asked anything.
QString invoiceRunRefusal(const WriteGate& gate);

// Produser_faktura: turns rent instalments into invoices (`Faktura`) and their lines (`Faktura_linje`),
// numbered per invoice year, and marks each instalment with its invoice. The whole run is one
// transaction in which the year's last number is read, so two stations never draw the same one; a
// cancel or a failed write keeps nothing. An instalment keeps its invoice number only when that
// invoice was given in the invoice year and is its own (tenant and due date); a paid one is passed over.
InvoiceRun Produser_faktura(data::DataLayer& layer, const InvoiceRequest& request,
                            const InvoiceSettings& settings, const WriteGate& gate = {},
                            const InvoiceProgress& progress = {});

// What the user is told after a run: the count (" fakturaer er produsert!", also for 0) and what was
// passed over, lines separated by "|".
QString invoiceRunReport(const InvoiceRun& run);

// The kinds of invoice line, in the order they are written.
enum class InvoiceLine { Capital, OwnerFdv, CombinedRent, TenantFdv, CommonCost };

// The text of an invoice line for an instalment of a lease paid `n` times a year.
QString invoiceLineText(InvoiceLine kind, const data::Record& instalment, const data::Record& lease, int n,
                        qint32 commonCost);

// Money as invoice texts write it: two decimals, a decimal comma and points between thousands.
QString invoiceAmountText(const platform::Decimal& amount);

} // namespace eira::lease
