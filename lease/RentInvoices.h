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

// "Produser faktura": the instalment `current` (none: "En" does nothing) or every one of the year Glo:Aar
// in the range Glo:Fra_dato to Glo:Til_dato, of one lease when its year and number are given.
qint64 produceRentInvoices(QWidget* parent, data::DataLayer& layer, const QString& leaseYear,
                           qint64 leaseNumber, const data::Record* current, bool viewMode);

// "Eksporter faktura": the instalments of the year Glo:Aar to a text file the user chooses. Until a file
// has been chosen once, the name proposed is of the payment year of the instalment `current` (the one
// highlighted; none: no year).
qint64 exportRentText(QWidget* parent, data::DataLayer& layer, const QString& leaseYear, qint64 leaseNumber,
                      const QString& filter, const data::Record* current);

// "Eksporter faktura til MS Excel": the same instalments into a workbook.
qint64 exportRentWorkbook(QWidget* parent, data::DataLayer& layer, const QString& leaseYear,
                          qint64 leaseNumber, const QString& filter, const data::Record* current);

} // namespace eira::lease
