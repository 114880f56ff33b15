/*
 * Builds the tab listing the highlighted lease's documents, where files can be opened, added by
 * hand or dropped onto the list. One priming lambda gives a new row its year and its link to the
 * lease: the list uses it for rows made by hand, and the drop handler calls it before filling in
 * the file's name and title. A label under the list follows the highlighted row and shows its
 * comment. The lease is asked for when a row is made, not when the tab is built.
 */
#include "lease/LeaseListParts.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "fdv/core/Conditions.h"
#include "fdv/core/CostTotal.h"
#include "fdv/core/FdvProcedureIds.h"
#include "lease/Husleier.h"
#include "lease/LeaseForm.h"
#include "lease/LeaseReports.h"
#include "lease/RentInvoices.h"
#include "lease/RentRunSwitches.h"
#include "lease/core/Husleie.h"
#include "lease/core/Indexes.h"
#include "lease/core/LeaseComputations.h"
#include "lease/core/LeaseFilter.h"
#include "lease/core/LeaseObjects.h"
#include "lease/core/LeaseProcedureIds.h"
#include "lease/core/LeaseRooms.h"
#include "lease/core/LeaseTotals.h"
#include "lease/core/Leases.h"
#include "lease/core/Tenants.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "platform/core/ProfileFile.h"
#include "property/core/DocumentFiles.h"
#include "property/core/PropertyProcedureIds.h"
#include "reports/core/ReportProcedureIds.h"
#include "shell/BuildingLookup.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"
#include "shell/SharedFilters.h"
#include "shell/SharedLists.h"
#include "shell/WorkstationSettings.h"
#include "ui/BrowseWindow.h"
#include "ui/Choose.h"
#include "ui/DragIds.h"
#include "ui/DroppedFiles.h"
#include "ui/FilterBar.h"
#include "ui/FormEnvironment.h"
#include "ui/HeadingSort.h"
#include "ui/Icons.h"
#include "ui/ListDrops.h"
#include "ui/NamedPictures.h"
#include "ui/OwnerPictures.h"
#include "ui/ProcedureId.h"
#include "ui/ProcedureRegistry.h"
#include "ui/RowJoin.h"
#include "ui/RunProgress.h"
#include "ui/Sheet.h"
#include "ui/SheetWindow.h"
#include "ui/TypedValue.h"

#include <QLabel>

namespace eira::lease {

namespace leaselist {

void LeasesWindow::buildDocuments()
{
    ui::BrowseSpec s = shell::documentsList(DOK::DOKUMENT_KEY4, {.picture = QStringLiteral("@s60")});
    s.deleteText = QStringLiteral("&Slett");
    s.alternateRows = kLeaseListRows;
    // Starts from a cleared record, so nothing left from an earlier row carries over. AAR is the
    // document's own year, while REL_AAR and AVTALE_NR_LEIEAVTALE point to the lease: a document
    // added in 2024 to a lease of 2021 gets AAR 2024 and REL_AAR 2021.
    const auto prime = [this](Record& d) {
        d.clear();
        d.set(DOK::AAR, thisYear());
        if (const Record* a = lease()) {
            d.set(DOK::REL_AAR, a->value(L_A::AAR));
            d.set(DOK::AVTALE_NR_LEIEAVTALE, a->value(L_A::AVTALE_NR));
        }
    };
    s.primeRow = prime;
    // Read for the highlighted lease only while the tab is shown.
    ui::SheetPage* p =
        sheet()->addTab(QStringLiteral("Dokumenter"), std::move(s), byLease, {.readWhenShown = true});
    ui::BrowseWindow* list = p->list();
    auto* comment = new QLabel(p);
    comment->setObjectName(QStringLiteral("Kommentar:"));
    comment->setToolTip(QStringLiteral("Eventuell kommentar"));
    comment->setWordWrap(true);
    p->addBelow(comment);
    connect(list, &ui::BrowseWindow::rowChanged, this, [list, comment] {
        // With no current row only the bare caption is shown, so the comment of the row
        // highlighted before doesn't linger.
        const Record* d = list->currentRecord();
        comment->setText(QStringLiteral("Kommentar: ") + (d ? d->text(DOK::KOMMENTAR).trimmed() : QString()));
    });
    list->addOpenButton(DOK::FILNAVN, QStringLiteral("Åpne dokument"), u"DOK.ICO")
        ->setText(QStringLiteral("Åpne"));
    list->addFolderButton(DAT::DOKUMENTFILER, QStringLiteral("Start Windows utforsker i dokumentkatalog"));
    ui::takeDroppedFiles(this, list,
                         {.storedIn = DOK::FILNAVN,
                          .prime =
                              [this, prime](Record& d, const QString& file) {
                                  // Without a lease the document would have nothing to link to, so
                                  // no row is primed.
                                  if (!lease())
                                      return false;
                                  // Has to come before the file name and title are set, since
                                  // prime() clears the record and would wipe them.
                                  prime(d);
                                  d.set(DOK::FILNAVN, file);
                                  d.set(DOK::BESKRIVELSE, property::droppedFileTitle(file));
                                  return true;
                              },
                          .formMissing = QStringLiteral("Dokumentskjemaet er ikke tilgjengelig."),
                          .then = reloadAfter()});
}

} // namespace leaselist

} // namespace eira::lease
