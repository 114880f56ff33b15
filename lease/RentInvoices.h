#pragma once

#include <QString>

class QWidget;

namespace eira::data {
class DataLayer;
class Record;
} // namespace eira::data

namespace eira::lease {

// The invoice and export commands of the rent lists. Each asks what it needs, runs, tells the user the
// outcome and returns how many invoices or instalments it wrote (0 when the user gave up).

// The workstation's payment deadline ("Faktura.ini" [Frister] "Betalingsfrist"): the days by which an
// invoice is dated before its due date, 15 when the file names none. Never written.
int readPaymentDeadline();

// "Produser faktura": the instalment `current` (none: "En" does nothing) or every one of the year Glo:Aar
// in the range Glo:Fra_dato to Glo:Til_dato, of one lease when its year and number are given; each
// invoice dated `paymentDeadline` days before its due date.
qint64 produceRentInvoices(QWidget* parent, data::DataLayer& layer, const QString& leaseYear,
                           qint64 leaseNumber, const data::Record* current, bool viewMode,
                           int paymentDeadline);

// How a run's count stands before its text: right-aligned in three places, or as it is.
enum class CountShown { Aligned, Plain };

// "Eksporter faktura": the instalments of the year Glo:Aar to a text file the user chooses. Until a file
// has been chosen once, the name proposed is of the payment year of the instalment `current` (the one
// highlighted; none: no year).
qint64 exportRentText(QWidget* parent, data::DataLayer& layer, const QString& leaseYear, qint64 leaseNumber,
                      const QString& filter, const data::Record* current,
                      CountShown count = CountShown::Aligned);

// "Eksporter faktura til MS Excel": the same instalments into a workbook.
qint64 exportRentWorkbook(QWidget* parent, data::DataLayer& layer, const QString& leaseYear,
                          qint64 leaseNumber, const QString& filter, const data::Record* current);

} // namespace eira::lease
