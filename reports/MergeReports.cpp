/*
 * Writes two merge text files, one of tenants and one of addresses, and fills a workbook with
 * building rent rows. The three entry procedures at the end share their settings through the
 * globals in glo(), and both merge files start from the same proposed path and the same selection.
 * The writers do the work and hand back an outcome, which is then told here as a count or as a
 * failure. Where a report date is asked for, the selection is read only after that window has
 * returned, so the order of these steps matters.
 */
#include "reports/MergeReports.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/Record.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PathMap.h"
#include "platform/core/ProfileFile.h"
#include "platform/core/StoredPath.h"
#include "reports/OkCancelRow.h"
#include "reports/ReportWorkbook.h"
#include "reports/core/BuildingRent.h"
#include "reports/core/MergeFiles.h"
#include "reports/core/ReportProcedureIds.h"
#include "shell/Globals.h"
#include "shell/Regneark.h"
#include "ui/Call.h"
#include "ui/Entries.h"
#include "ui/Layout.h"
#include "ui/ProcedureWindow.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace eira::reports {

namespace {

using shell::glo;

// The documents directory as the dataset stores it (perhaps a Windows path).
QString storedDocuments()
{
    return data::Record::clipText(data::DataLayer::currentDataset().text(DAT::DOKUMENTFILER));
}

QString mergeFileName()
{
    return platform::proposedPath(storedDocuments(), QStringLiteral("Flettefile.txt"));
}

// Taken afresh at each call and not kept, so a caller that lets the user change the choices first
// must call this afterwards.
MergeSelection mergeSelection()
{
    return chosenLeaseReportSelection();
}

// A file not written, told in the words the user knows from creating and opening the file; a failure
// while writing is told as well, as no count may stand for a file that is not there.
void reportFailure(const MergeFileOutcome& out, const QString& name)
{
    QString start;
    switch (out.failure) {
    case MergeFileOutcome::None:
    case MergeFileOutcome::ReadFailed: // the refused read has been told
        return;
    case MergeFileOutcome::CannotCreate:
        start = QStringLiteral("Kan ikke opprette fila: ");
        break;
    case MergeFileOutcome::CannotOpen:
        start = QStringLiteral("Kan ikke åpne fila: ");
        break;
    case MergeFileOutcome::CannotWrite:
        start = QStringLiteral("Kan ikke skrive fila: ");
        break;
    }
    // With the name "a.txt" and the reason "full", a failed open gives "Kan ikke åpne fila:
    // a.txt|full"; without a reason the text ends at the name.
    QString text = start + name;
    if (!out.reason.isEmpty())
        text += u'|' + out.reason;
    platform::messages().ask(text, QStringLiteral("Feil"), platform::MessageIcon::Exclamation);
}

// "Flett adresser": the two separators, OK and Avbryt. OK asks for the file and the report date and
// writes the file while the window stays open; it closes once the count is told, or when the file
// dialog is cancelled.
class MergeAddressesWindow : public ui::ProcedureWindow {
public:
    explicit MergeAddressesWindow(std::shared_ptr<ui::Context> context)
        : ProcedureWindow(std::move(context), reports::ids::Rapport10)
    {
        setWindowTitle(QStringLiteral("Flett adresser"));
        separator_ = oneCharacter(QStringLiteral("skilletegn"), u';');
        delimiter_ = oneCharacter(QStringLiteral("tekstskilletegn"), u'"');
        const OkCancelRow buttons = okCancelRow(this);
        // The window's texts carry no marked letters.
        buttons.ok->setText(QStringLiteral("OK"));
        buttons.cancel->setText(QStringLiteral("Avbryt"));
        ui::layOut(this, ui::column({ui::form({{QStringLiteral("Skilletegn mellom felt:"), separator_},
                                               {QStringLiteral("Tekstskilletegn:"), delimiter_}}),
                                     buttons.row()}));
        // The task is not awaited: write() runs until its first wait and then returns here, so the
        // button can be clicked again while the date window is up. The flag turns such a click
        // away.
        connect(buttons.ok, &QPushButton::clicked, this, [this] {
            if (!writing_)
                write();
        });
    }

private:
    QLineEdit* oneCharacter(const QString& name, QChar initial)
    {
        auto* entry = new QLineEdit(QString(initial), this);
        entry->setObjectName(name);
        // character() takes just the first character, so the entry must not hold more than one.
        entry->setMaxLength(1);
        ui::tellRefusedKeys(entry);
        entry->setFixedWidth(entry->fontMetrics().horizontalAdvance(u'W') * 3);
        return entry;
    }

    // An emptied entry stands for a blank, as a one-character field would hold it.
    static QChar character(const QLineEdit* entry)
    {
        return entry->text().isEmpty() ? QChar(u' ') : entry->text().front();
    }

    // The coroutine may outlive its window, so after the wait it uses only its own locals until
    // `self` has been tested.
    QCoro::Task<> write()
    {
        writing_ = true;
        QPointer<MergeAddressesWindow> self(this);
        // Both characters are read before any dialog opens, so the file is written with what the
        // entries held when OK was clicked.
        const QChar separator = character(separator_);
        const QChar delimiter = character(delimiter_);
        QString name = mergeFileName();
        // The global gets the proposed path before the dialog opens; the dialog works on the local
        // `name`, which is the one written to and told of in a failure.
        glo().Filnavn = name;
        if (!shell::Velg_fil(QStringLiteral("Txt-filer|*.txt|Alle filer|*.*"), name)) {
            close();
            co_return;
        }
        // Held here so that the data layer stays reachable through the wait, whatever happens to
        // the window.
        const std::shared_ptr<ui::Context> context = contextPointer();
        const ui::Callee reportDate(ids::Velg_Rapport_dato);
        co_await ui::call(context, reportDate, ui::NoRequest);
        if (!self)
            co_return;
        // Declared outside the block so that the wait cursor is gone before the outcome is told in
        // a message.
        MergeFileOutcome out;
        {
            const ui::WaitCursor wait;
            out = writeAddressFile(context->data(), mergeSelection(), separator, delimiter, name);
        }
        if (out.ok())
            platform::messages().ask(QStringLiteral("%1 adresser skrevet!").arg(out.lines, 3));
        else
            reportFailure(out, name);
        // Tested again, as the window may have gone while the message was up.
        if (self)
            close();
    }

    QLineEdit* separator_;
    QLineEdit* delimiter_;
    // Set by the first accepted OK and never cleared, since each way out of write() closes the
    // window or finds it gone.
    bool writing_ = false;
};

} // namespace

// Asks for neither file nor date. The file is written to the workstation's form of the path, while
// the global and any failure message keep the path as proposed. A run that succeeds with no lines
// ends without a message, unlike the address file, which tells a count of zero too.
QCoro::Task<> Rapport08(std::shared_ptr<ui::Context> context)
{
    const QString name = mergeFileName();
    glo().Filnavn = name;
    MergeFileOutcome out;
    {
        const ui::WaitCursor wait;
        out = writeTenantMergeFile(context->data(), mergeSelection(),
                                   platform::PathMap::workstation().toLocal(name));
    }
    if (!out.ok())
        reportFailure(out, name);
    else if (out.lines > 0)
        platform::messages().ask(QStringLiteral("%1 Leietakere er skrevet").arg(out.lines, 3));
    co_return;
}

QCoro::Task<> Rapport10(std::shared_ptr<ui::Context> context)
{
    auto* window = new MergeAddressesWindow(std::move(context));
    co_await window->runModal();
}

QCoro::Task<> Rapport09(std::shared_ptr<ui::Context> context)
{
    const ui::Callee reportDate(ids::Velg_Rapport_dato);
    co_await ui::call(context, reportDate, ui::NoRequest);

    const std::unique_ptr<shell::Regneark> book =
        openReportWorkbook(QStringLiteral("Bygninger"), QStringLiteral("Bygninger"));
    // No workbook means nothing to fill, so the report ends here before any rows are read.
    if (!book)
        co_return;

    // Filled after the date window has returned, so that a date set there is the one the rows and
    // the sheet are made with.
    BuildingRentSelection s;
    s.fromBuilding = glo().Fra_bygning_nr.text();
    s.toBuilding = glo().Til_bygning_nr.text();
    s.date = glo().Rapportdato;
    s.status = glo().Avtale_status.text();
    s.year = glo().Aar.text();
    s.leaseNumber = glo().Avtale_nr;
    s.index = glo().Indeks;
    s.heading1 = data::DataLayer::currentDataset().text(DAT::DATASETT_HEADING1);
    s.heading2 = data::DataLayer::currentDataset().text(DAT::DATASETT_HEADING2);
    finishReportWorkbook(
        context->data(), *book,
        [&] {
            // The same selection goes to the query and the sheet, and the number of rows found is
            // returned as the count.
            const std::vector<BuildingRentRow> rows = buildingRentRows(context->data(), s);
            fillBuildingRentSheet(*book, s, rows);
            return qsizetype(rows.size());
        },
        QStringLiteral(" bygninger er skrevet"));
}

} // namespace eira::reports
