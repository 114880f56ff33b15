/*
 * Builds the list tabs of the lease form: lease objects, documents and the comment. Two functions
 * describe the lists, and buildLists() adds what depends on the open form, such as the key a new
 * row takes, before it hands each description over as a child list. Both lists take the year and
 * agreement number from the form's record, which is how they stay with the lease shown. The pages
 * and lists made are left in LeaseFormState for the other parts of the form.
 */
#include "lease/LeaseFormParts.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "lease/core/LeaseDates.h"
#include "lease/core/LeaseDocument.h"
#include "lease/core/LeaseProcedureIds.h"
#include "lease/core/LeaseTotals.h"
#include "lease/core/Leases.h"
#include "platform/DateDialogs.h"
#include "platform/Desktop.h"
#include "platform/ProgramLauncher.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PathMap.h"
#include "property/core/DocumentFiles.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/ChoiceLists.h"
#include "shell/Globals.h"
#include "shell/SharedLists.h"
#include "shell/ShellOpen.h"
#include "ui/BoundControls.h"
#include "ui/BrowseWindow.h"
#include "ui/Choose.h"
#include "ui/Entries.h"
#include "ui/FileDrop.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/Icons.h"
#include "ui/NamedPictures.h"
#include "ui/ProcedureId.h"
#include "ui/TypedValue.h"

#include <QDate>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <memory>
#include <optional>

namespace eira::lease {

using data::Record;
using shell::glo;
namespace pictures = ui::pictures;

namespace leaseform {

// The column functions keep the layer by reference, so it must outlive the list made from this
// description.
ui::BrowseSpec leaseObjectsSpec(data::DataLayer& layer)
{
    ui::BrowseSpec s;
    s.procedure = lease::ids::FormLeieavtale;
    s.table = Tables::Leieavtale_bygning;
    s.orders = {{QString(), L_B::LEIEAVTALE_BYGNING_KEY}};
    s.filterEntry = false;
    const auto text = [&layer](const Record& o) {
        const auto b = layer.file(Tables::Bygning).find(BYG::BYGNING_KEY1, {o.value(L_B::BYGNING_NR)});
        // A blank GAB number skips the lookup, and leaseObjectText() then gets null for the
        // property, just as it does when the number is not found.
        const auto e = o.text(L_B::GAB_NR).trimmed().isEmpty()
                           ? std::nullopt
                           : layer.file(Tables::Eiendom).find(EIE::EIENDOM_KEY, {o.value(L_B::GAB_NR)});
        return leaseObjectText(o, b ? &*b : nullptr, e ? &*e : nullptr);
    };
    // The third column calls text() twice for a row, once for the object and once for the
    // description under it, so a costly lookup added there counts double.
    s.columns = {ui::shown(L_B::BYGNING_NR, QStringLiteral("Bygning nr\nGAB nr.")).withLower(L_B::GAB_NR),
                 ui::shown(L_B::DEL, QStringLiteral("Del")),
                 ui::shown(L_B::DEL_BETEGNELSE, QStringLiteral("Objekt\nBetegnelse"), QStringLiteral("@s40"))
                     .computed([text](const Record& o) { return QVariant(text(o).object); })
                     .withLower([text](const Record& o) { return QVariant(text(o).description); },
                                QStringLiteral("@s60"))
                     .withGreyLines(),
                 ui::shown(L_B::LEIET_AREAL, QStringLiteral("Leid areal"), pictures::area)};
    // This is the plain form; buildLists() replaces it with one that also sums the lease when the
    // form is available.
    s.form = ids::FormLeieObjekt;
    s.deleteText = QStringLiteral("&Slette");
    return s;
}

ui::BrowseSpec leaseDocumentsSpec()
{
    ui::BrowseSpec s = shell::documentsList(DOK::DOKUMENT_KEY4);
    s.procedure = lease::ids::FormLeieavtale;
    return s;
}

// The document comes by value and is cleared first, so nothing from an earlier row follows into
// the new one. Without a file, name and description stay empty.
Record newLeaseDocument(const Record& lease, Record document, const QString& file = {})
{
    document.clear();
    // The document's own year is the current one, while REL_AAR and the agreement number point to
    // the lease: a document made in 2024 for lease 2019/15 gets AAR 2024, REL_AAR 2019 and number
    // 15.
    document.set(DOK::AAR, QString::number(QDate::currentDate().year()));
    document.set(DOK::REL_AAR, lease.value(L_A::AAR));
    document.set(DOK::AVTALE_NR_LEIEAVTALE, lease.value(L_A::AVTALE_NR));
    if (!file.isEmpty()) {
        document.set(DOK::FILNAVN, file);
        document.set(DOK::BESKRIVELSE, property::droppedFileTitle(file));
    }
    return document;
}

// The starting building must already be in st, because it is copied when the list is described and
// later changes to st do not reach new rows.
void buildLists(ui::FormWindow& form, LeaseFormState& st)
{
    // The callbacks below can be run after the form is gone, so they hold it through a pointer
    // that becomes null with it.
    QPointer<ui::FormWindow> self(&form);
    data::DataLayer& layer = form.context().data();
    const auto byLease = [](const Record& a) {
        return QVariantList{a.value(L_A::AAR), a.value(L_A::AVTALE_NR)};
    };

    QWidget* objectsPage = form.addPage(QStringLiteral("Leieobjekter"));
    st.objectsPage = objectsPage;
    ui::BrowseSpec objects = leaseObjectsSpec(layer);
    objects.primeRow = [self, building = st.newObjectsBuilding](Record& o) {
        o.set(L_B::AAR, self->record().value(L_A::AAR));
        o.set(L_B::AVTALE_NR, self->record().value(L_A::AVTALE_NR));
        // A blank building leaves the field as it was, for the user to fill in.
        if (!building.trimmed().isEmpty())
            o.set(L_B::BYGNING_NR, building);
    };
    // Every return from a lease object, whatever its answer, sums the lease anew from its objects.
    if (ui::Callee(ids::FormLeieObjekt).available())
        objects.form = ui::Context::Procedure(
            [self](std::shared_ptr<ui::Context> c) { return leaseObjectThenSum(std::move(c), self); });
    // The description is moved away here, so primeRow and form have to be set above this line.
    st.objects = form.addChildList(objectsPage, std::move(objects), byLease);
    // The total of the rows the list shows, summed by the storage whenever the list is read.
    auto* leased = new QLabel(objectsPage);
    leased->setObjectName(QStringLiteral("sumLeietAreal"));
    form.addRow(QStringLiteral("Sum leid areal:"), leased, objectsPage);
    ui::BrowseWindow* objectList = st.objects;
    const auto sumLeased = [objectList, leased] {
        const auto sums = objectList->context()
                              .data()
                              .file(Tables::Leieavtale_bygning)
                              .sums(objectList->rowsRead(), {{L_B::LEIET_AREAL}});
        if (!sums)
            return; // told: the sum shown stays as it was
        // No sums at all counts as 0, so a lease without objects shows a zero total and not the
        // previous lease's.
        leased->setText(
            ui::Picture(pictures::areaTotal).format(!sums->empty() ? sums->front().value : 0.0).trimmed());
    };
    QObject::connect(objectList, &ui::BrowseWindow::refreshed, leased, sumLeased);
    // Fills the label at once, without waiting for the next refreshed signal.
    sumLeased();

    QWidget* documentsPage = form.addPage(QStringLiteral("Dokumenter"));
    st.documentsPage = documentsPage;
    ui::BrowseSpec documents = leaseDocumentsSpec();
    documents.primeRow = [self](Record& d) { d = newLeaseDocument(self->record(), d); };
    // Files are taken only when the lease is stored and the form may be changed, since the
    // documents refer to the lease by its key.
    documents.fileDrop = ui::ListFileDrop{
        .storedIn = DOK::FILNAVN,
        .taking =
            [self](const ui::BrowseWindow&) { return self && self->storedRecord() && !self->readOnly(); },
        .dropped =
            [self](ui::BrowseWindow& list, const QStringList& files) {
                if (!self)
                    return;
                // One record is primed for each file, and all go in a single call: three files
                // dropped give three records, each with its own name and title.
                std::vector<Record> primed;
                for (const QString& f : files)
                    primed.push_back(newLeaseDocument(*self->storedRecord(),
                                                      self->context().record(Tables::Dokumenter), f));
                ui::callFrom(self, property::ids::FormDokument, ui::Insert, std::move(primed),
                             [list = QPointer(&list)](quint8) {
                                 // The list may have closed while the document form was open.
                                 if (list)
                                     list->refresh();
                             });
            }};
    ui::BrowseWindow* list = form.addChildList(documentsPage, std::move(documents), [](const Record& a) {
        return QVariantList{a.value(L_A::AAR), a.value(L_A::AVTALE_NR)};
    });
    st.documents = list;
    QPushButton* open = list->addButton(QString(), QStringLiteral("Åpne valgt dokument"), u"DOK.ICO");
    QObject::connect(open, &QPushButton::clicked, list, [list] {
        if (const Record* d = list->currentRecord())
            shell::Aapne_fil_verb(QStringLiteral("Open"), d->text(DOK::FILNAVN).trimmed());
    });
    QPushButton* explorer = list->addButton(QString(), QStringLiteral("Windows utforsker"), u"Explorer.ico");
    // The folder is looked up at each click, so a changed dataset setting takes effect without
    // reopening the form.
    QObject::connect(explorer, &QPushButton::clicked, list, [] {
        shell::Aapne_katalog(data::DataLayer::currentDataset().text(DAT::DOKUMENTFILER).trimmed());
    });
    auto* comment = new QLabel(documentsPage);
    comment->setObjectName(QStringLiteral("dokKommentar"));
    comment->setWordWrap(true);
    form.addRow(comment, documentsPage);
    form.addRow(new QLabel(QStringLiteral("Dra og slipp dokumentfiler fra Windows utforsker"), documentsPage),
                documentsPage);
    const auto showComment = [list, comment] {
        const Record* d = list->currentRecord();
        comment->setText(d ? d->text(DOK::KOMMENTAR) : QString());
    };
    // Both signals are needed: rowChanged follows the selection, and refreshed catches a new text
    // on the same row or a list that has become empty.
    QObject::connect(list, &ui::BrowseWindow::rowChanged, comment, showComment);
    QObject::connect(list, &ui::BrowseWindow::refreshed, comment, showComment);

    QWidget* comments = form.addPage(QStringLiteral("Kommentarer"));
    form.addMemo(QStringLiteral("Kommentar:"), L_A::KOMMENTAR, comments);
    QObject::connect(&form, &ui::FormWindow::refreshed, &form, [self, comments] {
        // Spaces alone count as no comment, so they do not put the dots in the tab title.
        const bool some = !self->record().text(L_A::KOMMENTAR).trimmed().isEmpty();
        self->setPageTitle(comments, some ? QStringLiteral("Kommentar...") : QStringLiteral("Kommentar"));
        self->markLastPage(some);
    });
    // The control exists only after addMemo() above has made it.
    QPlainTextEdit* memo = form.control<QPlainTextEdit>(L_A::KOMMENTAR);
    // Typing updates the title alone; the mark on the last page waits for the form's next
    // refreshed signal.
    QObject::connect(memo, &QPlainTextEdit::textChanged, &form, [self, comments] {
        const bool some = !self->record().text(L_A::KOMMENTAR).trimmed().isEmpty();
        self->setPageTitle(comments, some ? QStringLiteral("Kommentar...") : QStringLiteral("Kommentar"));
    });
}

} // namespace leaseform

} // namespace eira::lease
