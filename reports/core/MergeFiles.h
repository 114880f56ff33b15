#pragma once

#include "reports/core/LeaseReportSelection.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace eira::data {
class DataLayer;
}

namespace eira::reports {

// Which leases the merge files take.
using MergeSelection = LeaseReportSelection;

struct MergeFileOutcome {
    // CannotCreate: no new file could be made beside the name; CannotOpen: the file
    // standing at the name cannot be taken (open in another program, not a regular
    // file); CannotWrite: the lines did not all reach the disk. ReadFailed: a register
    // could not be read, which the error manager has told.
    enum Failure { None, CannotCreate, CannotOpen, CannotWrite, ReadFailed };
    Failure failure = None;
    QString reason;   // the system's words for a failure
    qint64 lines = 0; // lines written under the header
    bool ok() const { return failure == None; }
};

// "Flettefile.txt": a header and one line per tenant, with the tenant's first
// lease (in tenant, year, number order) that passes the selection: a chosen
// lease (year and number both set) or the tenant range, and the status test.
MergeFileOutcome writeTenantMergeFile(data::DataLayer& layer, const MergeSelection& selection,
                                      const QString& path);

// The address file: a header and one line per lease that passes the status
// test and whose tenant exists, in the order the leases were added; fields
// enclosed in `delimiter` and parted by `separator` (each one character).
MergeFileOutcome writeAddressFile(data::DataLayer& layer, const MergeSelection& selection, QChar separator,
                                  QChar delimiter, const QString& path);

// The fields joined by ";". A field holding ";" or a double quote is put in
// double quotes with its own doubled, so that it cannot shift the columns;
// any other field is written as it is.
QString tenantMergeLine(const QStringList& fields);

// The delimiter, the fields joined by delimiter-separator-delimiter, and the
// delimiter again; fields clipped of trailing blanks. A delimiter inside a
// field is doubled, so that it cannot end the field early. With a blank
// delimiter the ends stay bare, and a field holding the separator is put in
// double quotes instead, so that it cannot shift the columns after it.
QString addressLine(const QStringList& fields, QChar separator, QChar delimiter);

// A day number as day.month.two-digit year ("01.02.25"); blank for 0.
QString shortDate(qint32 day);

} // namespace eira::reports
