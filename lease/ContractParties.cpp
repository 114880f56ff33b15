/*
 * Describes the contract parties' list and update window to the shared browse and form windows,
 * which do the reading, storing and showing. The list names FormAvtalepart as its form, and that
 * form has its entries placed by buildPartyForm. Both windows work on the Avtalepart table and
 * start from the Avtalepart record in the context they are given. The form's buttons carry a party
 * over to the supplier register, fill one from it, or look the firm up in the public register of
 * enterprises.
 */
#include "lease/ContractParties.h"

#include "data/Fields.h"
#include "fdv/core/FdvProcedureIds.h"
#include "lease/core/ContractParties.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/core/DayNumber.h"
#include "shell/CodeTables.h"
#include "shell/Globals.h"
#include "shell/ShellOpen.h"
#include "ui/BrowseWindow.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureId.h"

#include <QColor>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace eira::lease {

// A window that only this file opens, by its function: its procedure names it to the error manager.
constexpr ui::ProcedureId kFormAvtalepart{"FormAvtalepart"};

namespace {

using data::Record;

void buildPartyForm(ui::FormWindow& form)
{
    // The button handlers reach the form through this pointer and read its record when clicked, so
    // they work on what has been entered by then and not on the record the form opened with.
    QPointer<ui::FormWindow> self(&form);
    form.addRegistration();
    QLineEdit* number = form.addEntry(QStringLiteral("Avtalepartnummer:"), A_P::AVTALEPARTNUMMER);
    // The party number primes the supplier list as its supplier number. When a supplier is picked,
    // fillPartyFromSupplier takes it into the party, with the day and user identity read at that
    // moment and not when the form was built.
    form.addPick(number, {.list = fdv::ids::BrowLeverand,
                          .table = Tables::Lever,
                          .tip = QStringLiteral("Tabell leverandører"),
                          .prime = {{A_P::AVTALEPARTNUMMER, LEV::LEVER_NR}},
                          .takeWith = [](Record& party, const Record& supplier) {
                              fillPartyFromSupplier(party, supplier, platform::todayDayNumber(),
                                                    shell::glo().Ident.text());
                          }});
    form.addButton(number, {.icon = QStringLiteral("Sendto"), .tip = QStringLiteral("Send til leverandører")},
                   [self] {
                       // The right asked for is the one to Leverand, the register written to, and
                       // not a right to the contract parties.
                       sendPartyToSuppliers(self->context().data(), self->record(),
                                            ui::formEnvironment().rights(QStringLiteral("Leverand")) >= 2);
                   });
    form.addButton(number,
                   {.text = QStringLiteral("Slå opp i enhetsregisteret"),
                    .tip = QStringLiteral("Slå opp i enhetsregistreret, basert på navn eller org.nr"),
                    .push = true},
                   [self] {
                       shell::Slaa_opp_foretak(self->record().text(A_P::NAVN),
                                               self->record().text(A_P::AVTALEPARTNUMMER));
                   });
    form.addEntry(QStringLiteral("Navn:"), A_P::NAVN);
    form.addEntry(QStringLiteral("Kontaktperson:"), A_P::KONTAKTPERSON);
    form.addEntry(QStringLiteral("Adresse:"), A_P::ADRESSE);
    form.addLookup(form.addEntry(QStringLiteral("Postnr:"), A_P::POSTNR), A_P::POSTNR,
                   shell::postalCodeLookup());
    form.addEntry(QStringLiteral("Telefon:"), A_P::TELEFON);
    form.addEntry(QStringLiteral("Mobiltelefon:"), A_P::MOBILTELEFON);
    form.addEntry(QStringLiteral("Telefax:"), A_P::TELEFAX);
    form.addEntry(QStringLiteral("Lokal Email:"), A_P::LOKAL_EMAIL);
    form.addEntry(QStringLiteral("Email:"), A_P::EMAIL);
    form.addEntry(QStringLiteral("URL:"), A_P::URL);
    QLineEdit* giro = form.addEntry(QStringLiteral("Giro:"), A_P::GIRO);
    // The validator tests the whole text, so the pattern needs no anchors: an empty entry is
    // accepted and a twelfth digit cannot be typed. The entry is its parent and deletes it.
    giro->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,11}")), giro));
    form.okButton()->setToolTip(QStringLiteral("Lagre/slett"));
}

} // namespace

QCoro::Task<> BrowAvtalepart(std::shared_ptr<ui::Context> context)
{
    ui::BrowseSpec desc;
    desc.procedure = lease::ids::BrowAvtalepart;
    desc.title = QStringLiteral("Tabell avtaleparter");
    desc.table = Tables::Avtalepart;
    desc.orders = {{QString(), A_P::AVTALEPART_KEY1}};
    desc.columns = {
        ui::shown(A_P::AVTALEPARTNUMMER, QStringLiteral("Avtalepartnummer")),
        ui::shown(A_P::NAVN, QStringLiteral("Navn\nKontaktperson"), QStringLiteral("@s40"))
            .withLower(A_P::KONTAKTPERSON, QStringLiteral("@s40")),
        ui::shown(A_P::TELEFON, QStringLiteral("Telefon\nMobiltelefon")).withLower(A_P::MOBILTELEFON)};
    desc.filterText = shell::sharedFilter();
    desc.alternateRows = QColor(236, 255, 217);
    desc.form = FormAvtalepart;
    // Taken from the buffer before the list window is made, since it is the row to open at.
    const QString start = context->record(Tables::Avtalepart).text(A_P::AVTALEPARTNUMMER);
    ui::BrowseWindow* list = ui::listWindow(context, std::move(desc));
    // Just a selection opens at the party in the buffer, and a blank number leaves the list where
    // it starts.
    if (list->mode() == ui::Select && !start.trimmed().isEmpty())
        list->locate(start);
    co_await list->runModal();
}

QCoro::Task<> FormAvtalepart(std::shared_ptr<ui::Context> context)
{
    ui::FormSpec desc;
    desc.procedure = kFormAvtalepart;
    desc.title = QStringLiteral("Skjema avtalepart");
    desc.table = Tables::Avtalepart;
    desc.viewText = QStringLiteral("Se p posten");
    desc.deleteText = QStringLiteral("Tast Ok for å slette!");
    desc.saveButton = false;
    desc.historyKey = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H);
    desc.build = buildPartyForm;
    // The build function runs on the form that this call makes, so the description must be
    // complete before it is moved in.
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

} // namespace eira::lease
