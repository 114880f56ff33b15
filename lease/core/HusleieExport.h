#pragma once

#include "platform/core/Decimal.h"

#include <QString>
#include <QStringList>

#include "data/RowSet.h"

#include <vector>

namespace eira::data {
class DataLayer;
} // namespace eira::data

namespace eira::platform {
class WorkbookSession;
} // namespace eira::platform

namespace eira::lease {

// The rent instalments (`Husleie`) an export takes: those of a payment year, of one lease when its year
// and number are given, that hold the free text, with a payment date in the range (0 is open), of a
// letting lease whose tenant exists.
struct RentExportSelection {
    QString payYear;
    QString leaseYear;
    qint64 leaseNumber = 0;
    QString filter;
    qint32 fromDate = 0;
    qint32 toDate = 0;
    platform::Decimal vatRate = platform::Decimal::fromUnits(250, 1); // per cent
};

// The instalments of a payment year in the order of payment year, lease and payment date: of one lease
// when its year (and number) are given, with a payment date in the range (a 0 bound is open).
data::RowSet instalmentsOfYear(const QString& payYear, const QString& leaseYear, qint64 leaseNumber,
                               qint32 fromDate, qint32 toDate);

// A day as the invoices and the exports write it: dd.mm.yy, blank for no date.
QString rentDateText(qint64 day);

// The fields of an instalment that invoice production and the exports read: all they use of it.
const std::vector<data::FieldRef>& rentFieldsInvoiced();

struct RentExportRun {
    bool ok = true;
    QString message;     // why the file was not written
    qint64 rows = 0;     // instalments written
    qint64 replaced = 0; // characters the file's code page lacks, written as "?"
    QStringList skipped; // the tenants missing, as the messages name them
};

// Eksporter_faktura_tekst: the instalments as a comma-separated text file for invoicing and accounting
// programs on Windows: Windows-1252 without a byte-order mark, lines ended by CR LF, a header line and one
// line per instalment of 16 fields in double quotes. The file is written beside its name and put in place
// only when complete, so a failed write keeps the old one.
RentExportRun Eksporter_faktura_tekst(data::DataLayer& layer, const RentExportSelection& selection,
                                      const QString& fileName);

// Eksporter_faktura_regneark: the same instalments into a workbook, a title row and 16 columns.
RentExportRun Eksporter_faktura_regneark(data::DataLayer& layer, const RentExportSelection& selection,
                                         platform::WorkbookSession& book);

// What the user is told: the count (" fakturaer er eksportert!", only when not 0; right-aligned in
// `countWidth` places, 0 as it is), the tenants missing, each with the line that says its instalment was
// passed over, and the characters replaced, lines separated by "|"; blank when there is nothing to tell.
QString rentExportReport(const RentExportRun& run, int countWidth = 3);

// The file an export proposes when none was chosen before: "<documents>\Husleie-<year><extension>", the
// name alone when the dataset has no documents directory.
QString rentExportProposedName(const QString& documentsDirectory, const QString& payYear,
                               const QString& extension);

} // namespace eira::lease
