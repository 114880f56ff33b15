/*
 * Builds the cost part of the lease form and the controls for the lease document, and holds the
 * helpers that sum lease objects and show a written document. Costs are either typed or summed
 * from the lease objects into the form's own record; the yearly and per-payment amounts beside
 * them are worked out from that record. Document buttons go through one wrapper that takes over
 * the typed entry, acts and refreshes. Generating hands the record and a fresh set of settings to
 * Generer_leieavtale and opens the file if it was written.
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
#include "shell/Settings.h"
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

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <QUrl>

#include <memory>
#include <optional>

namespace eira::lease {

using data::Record;
using shell::glo;
namespace pictures = ui::pictures;

namespace leaseform {

QString amountText(qint64 value)
{
    // The picture may pad the number to a fixed width, so it is trimmed before it is set after a
    // label.
    return ui::Picture(pictures::amountTotal).format(value).trimmed();
}

// The lease objects of the lease: a piece of ground named by its property, any other by its building.
// Summer_leieavtale into the form's own record: the area and the three costs from the lease objects, stored
// with the lease when it is saved.
void sumLeaseObjects(ui::FormWindow& form, Record& lease)
{
    // The gate carries the form's view mode and the user's rights along with the call, so the
    // summing knows under what conditions it was asked for.
    const WriteGate gate{.viewMode = form.readOnly(), .rights = ui::formEnvironment().rights};
    // Store::No keeps the result in `lease` alone. The lease objects are found by the year and
    // number in that record, so both must be filled in.
    Summer_leieavtale(form.context().data(), lease, lease.text(L_A::AAR), lease.number(L_A::AVTALE_NR),
                      Store::No, gate);
}

// Opens the lease object form, waits for it and then brings the lease's sums up to date. The
// context is held by a shared pointer for the whole wait, while the lease form is only watched, as
// it may be closed before the answer comes.
QCoro::Task<> leaseObjectThenSum(std::shared_ptr<ui::Context> context, QPointer<ui::FormWindow> form)
{
    const ui::Callee objectForm(ids::FormLeieObjekt);
    // The request the context came with is passed on unchanged, so the lease object form does what
    // this call was asked to do.
    const quint8 answer = co_await ui::call(context, objectForm, context->request());
    // Handed on before the form is tested, so the caller gets its answer even when the lease form
    // is gone.
    context->answer(answer);
    if (!form)
        co_return;
    // Runs whatever the answer was, so the sums are taken afresh even after a cancel.
    sumLeaseObjects(*form, form->record());
    form->refreshControls();
    // The lists are found among the form's children by their table, so only those over lease
    // objects are read again.
    for (ui::BrowseWindow* list : form->findChildren<ui::BrowseWindow*>())
        if (list->desc().table.id == Tables::Leieavtale_bygning.id)
            list->refresh();
}

// Collects what the document needs at the moment of the call: the folder comes from the current
// dataset, today's date from the clock, the rest from the globals.
lease::DocumentSettings documentSettings()
{
    return {.documentsDir = data::DataLayer::currentDataset().text(DAT::DOKUMENTFILER),
            .docx = glo().Docx != 0,
            .landlordVat = glo().Utleier_MVA != 0,
            .commonCost = glo().Felleskostnader,
            .today = today()};
}

// The written document stays open for the user: in the configured word processor (Glo:WordFile) when
// that program is there, else in the desktop's program for the file.
void showDocument(const QString& file)
{
    const QFileInfo document(file);
    const QFileInfo program(platform::PathMap::workstation().toLocal(glo().WordFile.text().trimmed()));
    // All the tests must hold and the start must succeed. A blank setting, a missing or
    // non-executable program or a failed start each lead to the desktop's own choice below.
    if (!glo().WordFile.text().trimmed().isEmpty() && program.isFile() && program.isExecutable() &&
        platform::launcher().start(
            {program.absoluteFilePath(), {document.absoluteFilePath()}, document.absolutePath()}))
        return;
    platform::desktop().open(QUrl::fromLocalFile(document.absoluteFilePath()));
}

// The lease document's controls: its template and file, opened, generated, renamed and removed. None
// works on a lease not yet stored, as the document is named after its key.
void buildDocumentControls(ui::FormWindow& form, LeaseFormState& st, QWidget* page)
{
    QPointer<ui::FormWindow> self(&form);
    LeaseFormState* state = &st;
    // A lease being inserted has no stored record yet, so the buttons under this condition stay
    // off until it is saved.
    const auto stored = [](ui::FormWindow& f) { return f.storedRecord() != nullptr; };
    // Both document formats under one description: written as "*.doc|*.docx" the second pattern would be
    // read as the description of a choice of its own.
    const QString filter = QStringLiteral("Dokument-Files|*.doc;*.docx|Alle filer|*.*");
    // Handed to the path choosers as a function, so the folder is looked up when it is asked for
    // and follows the dataset current at that time.
    const auto documents = [] {
        return platform::PathMap::workstation().toLocal(
            data::DataLayer::currentDataset().text(DAT::DOKUMENTFILER).trimmed());
    };
    // A button that acts on the form's record once what is being typed is taken over.
    const auto act = [self](std::function<void(ui::FormWindow&)> action) {
        // The form is tested twice: before the action, and again after it, as an action may show a
        // message box during which the form can go away. If takeOverEntry returns false the action
        // is dropped.
        return [self, action] {
            if (!self || !self->takeOverEntry())
                return;
            action(*self);
            if (self)
                self->refreshControls();
        };
    };

    QLineEdit* templ = form.addEntry(QStringLiteral("Mal navn:"), L_A::MAL_NAVN, {.page = page});
    QToolButton* chooseTemplate =
        form.addPathChooser(templ, L_A::MAL_NAVN,
                            {.kind = ui::PathChoice::Kind::OpenFile,
                             .title = QStringLiteral("Velg malfile"),
                             .filter = filter,
                             .tip = QStringLiteral("Velg en mal-file for leieavtalen"),
                             .startIn = documents});
    form.enableWhile(chooseTemplate, stored);
    QAbstractButton* openTemplate = form.addButton(
        templ, {.icon = QStringLiteral("doc"), .tip = QStringLiteral("Åpne mal for redigering")},
        act([](ui::FormWindow& f) {
            shell::Aapne_fil_verb(QStringLiteral("Open"), f.record().text(L_A::MAL_NAVN));
        }));
    QAbstractButton* standardTemplate = form.addButton(
        templ, {.icon = QStringLiteral("check"), .tip = QStringLiteral("Sett mal-file lik standard")},
        act([](ui::FormWindow& f) { f.record().set(L_A::MAL_NAVN, glo().Mal_navn.text()); }));
    form.enableWhile(standardTemplate, stored);
    QAbstractButton* datasetTemplate =
        form.addButton(templ,
                       {.icon = QStringLiteral("sendto"),
                        .tip = QStringLiteral("Sett denne mal som standard for datasettet")},
                       act([](ui::FormWindow& f) {
                           // At most 200 characters of the path are kept as the dataset's
                           // template; a longer one is cut. The lease's own template is not
                           // changed.
                           glo().Mal_navn = f.record().text(L_A::MAL_NAVN).left(200);
                           platform::messages().ask(QStringLiteral("Malen for datasettet er endret!"));
                       }));
    form.enableWhile(datasetTemplate, stored);

    QLineEdit* file = form.addEntry(QStringLiteral("Fil navn:"), L_A::FIL_NAVN, {.page = page});
    QToolButton* chooseFile = form.addPathChooser(file, L_A::FIL_NAVN,
                                                  {.kind = ui::PathChoice::Kind::SaveFile,
                                                   .title = QStringLiteral("Velg File-navn"),
                                                   .filter = filter,
                                                   .defaultSuffix = QStringLiteral("docx"),
                                                   .tip = QStringLiteral("Filnavn for leieavtaledokument"),
                                                   .startIn = documents});
    form.enableWhile(chooseFile, stored);
    QAbstractButton* openDocument = form.addButton(
        file, {.icon = QStringLiteral("doc"), .tip = QStringLiteral("Åpne leieavtale for editering")},
        act([](ui::FormWindow& f) {
            shell::Aapne_fil_verb(QStringLiteral("Open"), f.record().text(L_A::FIL_NAVN));
        }));
    QAbstractButton* rename = form.addButton(
        file,
        {.icon = QStringLiteral("oppdater"),
         .tip = QStringLiteral("Oppdater navnet til funksjon av avtalenummer.")},
        act([state](ui::FormWindow& f) {
            // The file name the lease had when the form was opened goes along with the record,
            // since the name in the record may have been edited since then.
            lease::renameLeaseDocument(f.record(), state->opening.opened().text(L_A::FIL_NAVN),
                                       data::DataLayer::currentDataset().text(DAT::DOKUMENTFILER));
        }));
    form.enableWhile(rename, stored);
    QAbstractButton* remove = form.addButton(
        file,
        {.icon = QStringLiteral("slettimage"),
         .tip = QStringLiteral("Slett avtaledokumentet fra harddisken")},
        act([](ui::FormWindow& f) { lease::deleteLeaseDocument(f.context().data(), f.record()); }));
    form.enableWhile(remove, stored);
    QAbstractButton* generate =
        form.addButton(file,
                       {.icon = QStringLiteral("doc"),
                        .text = QStringLiteral("Generer leieavtale"),
                        .tip = QStringLiteral("Generer leieavtale"),
                        .name = QStringLiteral("generer"),
                        .push = true},
                       act([](ui::FormWindow& f) {
                           // The document is made from the form's record, not from the stored
                           // lease, so changes not yet saved go into it too.
                           const lease::GeneratedDocument written =
                               lease::Generer_leieavtale(f.context().data(), f.record(), documentSettings());
                           // Refreshed before the document is opened, so that the form is up to
                           // date when another program comes to the front.
                           f.refreshControls();
                           // A document that was not written is not opened.
                           if (written.written)
                               showDocument(written.fileName);
                       }));
    form.enableWhile(generate, stored);
    // Opening a file writes nothing: it works in a form that only shows the lease too, once it is stored.
    for (QAbstractButton* b : {openTemplate, openDocument})
        QObject::connect(&form, &ui::FormWindow::refreshed, b,
                         [self, b] { b->setEnabled(self && self->storedRecord() != nullptr); });
}

// Puts up the area, the costs, the deposit and the special terms, and ends with the document
// controls on the same page.
void buildCosts(ui::FormWindow& form, LeaseFormState& st, QWidget* page)
{
    QPointer<ui::FormWindow> self(&form);
    const ui::EntryOptions money{.picture = ui::pictures::amount, .page = page};
    QLineEdit* area = form.addEntry(QStringLiteral("Leid areal:"), L_A::LEIET_AREAL,
                                    {.picture = pictures::area, .page = page});
    QAbstractButton* calculate =
        form.addCompute(area,
                        {.icon = QStringLiteral("Kalkulator"),
                         .tip = QStringLiteral("Kalkuler leiet areal og leiesatser fra enkeltavtaler"),
                         .name = QStringLiteral("calculate")},
                        [self](Record& r) { sumLeaseObjects(*self, r); });
    (void)calculate;

    // Makes the sum button for one cost. It fills a single field from the matching field of the
    // lease objects, unlike the buttons that run sumLeaseObjects, which fill the area and all
    // three costs at once.
    const auto sumButton = [&form, self](QLineEdit* entry, const char* tip, data::FieldRef objectField,
                                         data::FieldRef leaseField, const char* none) {
        // Turned into a QString here so that the handler owns its text. The literals hold
        // Norwegian letters and are read as UTF-8.
        const QString noneText = QString::fromUtf8(none);
        form.addCompute(entry, {.icon = QStringLiteral("Sum"), .tip = QString::fromUtf8(tip)},
                        [self, objectField, leaseField, noneText](Record& r) {
                            // No value and zero are different answers: no value means the read
                            // failed, zero that the objects carry no such cost.
                            const std::optional<qint64> sum =
                                sumOverLeaseObjects(self->context().data(), r.text(L_A::AAR),
                                                    r.number(L_A::AVTALE_NR), objectField);
                            if (!sum)
                                return; // the refused read is told
                            // A sum of zero does not overwrite the field. If 120000 was typed by
                            // hand and no object has the cost, the user gets the message and
                            // 120000 stays.
                            if (*sum == 0) {
                                platform::messages().ask(noneText);
                                return;
                            }
                            r.set(leaseField, *sum);
                        });
    };
    QLineEdit* capital = form.addEntry(QStringLiteral("Kapitalkostnad per år:"), L_A::KAPITALKOSTNAD, money);
    sumButton(capital, "Summer kapitalkostnad fra leieavtale bygning", L_B::KAPITALKOSTNAD,
              L_A::KAPITALKOSTNAD, "Kapitalkostnad ikke registrert!");
    QAbstractButton* all =
        form.addCompute(capital,
                        {.text = QStringLiteral("Alle"),
                         .tip = QStringLiteral("Summer kapitalkostnad fra leieavtale bygning"),
                         .name = QStringLiteral("all"),
                         .push = true},
                        [self](Record& r) { sumLeaseObjects(*self, r); });
    (void)all;
    QLineEdit* owners =
        form.addEntry(QStringLiteral("Eiers FDV kostnader:"), L_A::EIERS_FDV_KOSTNADER, money);
    sumButton(owners, "Summer Eiers FDV fra leieavtale bygning", L_B::EIERS_FDV_KOSTNADER,
              L_A::EIERS_FDV_KOSTNADER, "Eiers FDV-kostnader ikke registrert!");
    // The text is worked out from the record by a function, not stored, so it follows the costs
    // above it and is no field of the lease.
    form.addShown(owners,
                  [](ui::FormWindow& f) {
                      return QStringLiteral("Sum husleie per år: ") + amountText(leaseYearlyRent(f.record()));
                  })
        ->setObjectName(QStringLiteral("husleie"));
    QLineEdit* tenants = form.addEntry(QStringLiteral("Leietakers FDV kostnader per år:"),
                                       L_A::LEIETAKERS_FDV_KOSTNADER, money);
    sumButton(tenants, "Summer Leietakers FDV fra leieavtale bygning", L_B::LEIETAKERS_FDV_KOSTNADER,
              L_A::LEIETAKERS_FDV_KOSTNADER, "Leietakers FDV-kostnader ikke registrert!");
    form.addShown(tenants,
                  [](ui::FormWindow& f) {
                      return QStringLiteral("Sum ialt: ") + amountText(leaseYearlyTotal(f.record()));
                  })
        ->setObjectName(QStringLiteral("sumIalt"));
    QLineEdit* deposit = form.addEntry(QStringLiteral("Depositum:"), L_A::DEPOSITUM, money);
    form.addShown(deposit,
                  [](ui::FormWindow& f) {
                      // When no amount per payment can be worked out, the label stands without a
                      // number instead of showing zero.
                      const std::optional<qint64> rent = rentPerPayment(f.record());
                      return QStringLiteral("Terminbeløp: ") + (rent ? amountText(*rent) : QString());
                  })
        ->setObjectName(QStringLiteral("terminbelop"));

    // A form that only shows leaves the dataset's setting as it is.
    ui::SharedValue<bool> landlordMva = shell::settings::Utleier_MVA.shared<bool>().labelled(
        QStringLiteral("Utleier er frivillig registrert for MVA"));
    // The capture copies the original store function before the new one takes its place. Calling
    // landlordMva.value.store inside the lambda instead would not reach the original. The wrapper
    // must be in place before the check box is made from landlordMva.
    landlordMva.value.store = [store = landlordMva.value.store, self](const bool& on) {
        if (self && !self->readOnly())
            store(on);
    };
    auto* mva =
        new ui::BoundCheck(landlordMva, &form, QStringLiteral("Er uteleier frivillig registrert for MVA"));
    mva->setObjectName(QStringLiteral("utleierMva"));
    form.addRow(mva, page);
    // At each refresh the box reads the setting again, so a value changed elsewhere is shown, and
    // it is switched off in a form that only shows. The signal comes from the form itself, so
    // `self` is set here.
    QObject::connect(&form, &ui::FormWindow::refreshed, mva, [self, mva] {
        mva->showValue();
        mva->setEnabled(!self->readOnly());
    });

    QPlainTextEdit* terms =
        form.addMemo(QStringLiteral("Særlige bestemmelser (som skal inn i avtaledokument):"),
                     L_A::SAERLIGE_BESTEMMELSER, page);
    // Keeps the memo low, at most 70 pixels, to leave room for the document controls that follow
    // it.
    terms->setMaximumHeight(70);
    buildDocumentControls(form, st, page);
}

} // namespace leaseform

} // namespace eira::lease
