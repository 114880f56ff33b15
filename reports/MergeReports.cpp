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

MergeSelection mergeSelection()
{
    return chosenLeaseReportSelection();
}

// A failed write, told in the words the user knows from creating the file.
void reportFailure(const MergeFileOutcome& out, const QString& name)
{
    if (out.failure == MergeFileOutcome::ReadFailed)
        return; // the refused read has been told
    const QString start = out.failure == MergeFileOutcome::CannotCreate
                              ? QStringLiteral("Kan ikke opprette fila: ")
                              : QStringLiteral("Kan ikke skrive fila: ");
    QString text = start + name;
    if (!out.reason.isEmpty())
        text += u'|' + out.reason;
    platform::messages().ask(text, QStringLiteral("Feil"), platform::MessageIcon::Exclamation);
}

// "Flett adresser": the two separators, OK and Avbryt.
class MergeAddressesWindow : public ui::ProcedureWindow {
public:
    struct Choice {
        bool accepted = false;
        QChar separator = u';';
        QChar delimiter = u'"';
    };

    MergeAddressesWindow(std::shared_ptr<ui::Context> context, std::shared_ptr<Choice> choice)
        : ProcedureWindow(std::move(context), reports::ids::Rapport10), choice_(std::move(choice))
    {
        setWindowTitle(QStringLiteral("Flett adresser"));
        separator_ = oneCharacter(QStringLiteral("skilletegn"), choice_->separator);
        delimiter_ = oneCharacter(QStringLiteral("tekstskilletegn"), choice_->delimiter);
        const OkCancelRow buttons = okCancelRow(this);
        ui::layOut(this, ui::column({ui::form({{QStringLiteral("&Skilletegn mellom felt:"), separator_},
                                               {QStringLiteral("&Tekstskilletegn:"), delimiter_}}),
                                     buttons.row()}));
        connect(buttons.ok, &QPushButton::clicked, this, [this] {
            choice_->accepted = true;
            // An emptied entry stands for a blank, as a one-character field would hold it.
            choice_->separator = separator_->text().isEmpty() ? QChar(u' ') : separator_->text().front();
            choice_->delimiter = delimiter_->text().isEmpty() ? QChar(u' ') : delimiter_->text().front();
            close();
        });
    }

private:
    QLineEdit* oneCharacter(const QString& name, QChar initial)
    {
        auto* entry = new QLineEdit(QString(initial), this);
        entry->setObjectName(name);
        entry->setMaxLength(1);
        ui::tellRefusedKeys(entry);
        entry->setFixedWidth(entry->fontMetrics().horizontalAdvance(u'W') * 3);
        return entry;
    }

    std::shared_ptr<Choice> choice_;
    QLineEdit* separator_;
    QLineEdit* delimiter_;
};

} // namespace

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
    auto choice = std::make_shared<MergeAddressesWindow::Choice>();
    auto* window = new MergeAddressesWindow(context, choice);
    co_await window->runModal();
    if (!choice->accepted)
        co_return;
    QString name = mergeFileName();
    glo().Filnavn = name;
    if (!shell::Velg_fil(QStringLiteral("Txt-filer|*.txt|Alle filer|*.*"), name))
        co_return;
    const ui::Callee reportDate(ids::Velg_Rapport_dato);
    co_await ui::call(context, reportDate, ui::NoRequest);
    MergeFileOutcome out;
    {
        const ui::WaitCursor wait;
        out = writeAddressFile(context->data(), mergeSelection(), choice->separator, choice->delimiter, name);
    }
    if (!out.ok()) {
        reportFailure(out, name);
        co_return;
    }
    QString text = QStringLiteral("%1 adresser skrevet!").arg(out.lines, 3);
    if (!out.enclosed.isEmpty()) {
        const qsizetype shown = std::min<qsizetype>(out.enclosed.size(), 10);
        text +=
            QStringLiteral("||Uten tekstskilletegn er disse feltene satt i anførselstegn, da de inneholder "
                           "skilletegnet:|") +
            out.enclosed.first(shown).join(u'|');
        if (shown < out.enclosed.size())
            text += QStringLiteral("|og %1 til").arg(out.enclosed.size() - shown);
    }
    platform::messages().ask(text);
}

QCoro::Task<> Rapport09(std::shared_ptr<ui::Context> context)
{
    const ui::Callee reportDate(ids::Velg_Rapport_dato);
    co_await ui::call(context, reportDate, ui::NoRequest);

    const std::unique_ptr<shell::Regneark> book =
        openReportWorkbook(QStringLiteral("Bygninger"), QStringLiteral("Bygninger"));
    if (!book)
        co_return;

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
            const std::vector<BuildingRentRow> rows = buildingRentRows(context->data(), s);
            fillBuildingRentSheet(*book, s, rows);
            return qsizetype(rows.size());
        },
        QStringLiteral(" bygninger er skrevet"));
}

} // namespace eira::reports
