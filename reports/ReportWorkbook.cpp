/*
 * Brackets a spreadsheet report's own filling with what surrounds it: a workbook is opened under a
 * remembered or proposed name, then filled, written and announced. The caller holds the workbook
 * between the two steps and hands it to the second with the layer its rows are read from. The
 * lease selection comes from the shell's globals, which must be set beforehand.
 */
#include "reports/ReportWorkbook.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/Record.h"
#include "platform/core/MessageBox.h"
#include "platform/core/ProfileFile.h"
#include "platform/core/StoredPath.h"
#include "shell/Globals.h"
#include "shell/WorkstationSettings.h"
#include "ui/WaitCursor.h"

namespace eira::reports {

LeaseReportSelection chosenLeaseReportSelection()
{
    const shell::Globals& g = shell::glo();
    LeaseReportSelection s;
    s.date = g.Rapportdato;
    s.status = g.Avtale_status.text();
    s.year = g.Aar.text();
    s.leaseYear = g.Avtale_aar.text();
    s.leaseNumber = g.Avtale_nr;
    s.fromTenant = g.Fra_leietaker.text();
    s.toTenant = g.Til_leietaker.text();
    return s;
}

std::unique_ptr<shell::Regneark> openReportWorkbook(const QString& key, const QString& baseName)
{
    const QString ini = shell::WorkstationSettings().eiravoldingIni();
    const QString section = QStringLiteral("Regneark");
    QString name = platform::ProfileFile::get(ini, section, key).trimmed();
    if (name.isEmpty())
        name = platform::proposedPath(
            data::DataLayer::currentDataset().text(DAT::DOKUMENTFILER),
            baseName + (shell::glo().Xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".xls")));
    std::unique_ptr<shell::Regneark> book = shell::Regneark_aapne(shell::glo().RegnearkFile.text(), name);
    // Giving up leaves the name remembered earlier in place.
    if (book)
        platform::ProfileFile::put(ini, section, key, name);
    return book;
}

void finishReportWorkbook(data::DataLayer& layer, shell::Regneark& book,
                          const std::function<qsizetype()>& fill, const QString& told)
{
    qsizetype rows = 0;
    // Taken before the filling, so only refusals during it count: 4 before and 5 after stops the
    // writing, 4 and 4 does not.
    const quint64 refused = layer.refusedReads();
    {
        const ui::WaitCursor wait;
        rows = fill();
    }
    // Rows that could not all be read (told) are not written: an earlier file stays as it was.
    if (layer.refusedReads() != refused)
        return;
    // The workbook is closed even with no rows; only the message needs some.
    if (shell::Regneark_lukk(book, false) && rows > 0)
        platform::messages().ask(QStringLiteral("%1").arg(rows, 3) + told);
}

} // namespace eira::reports
