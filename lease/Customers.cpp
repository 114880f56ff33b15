/*
 * Sets up the customer list, the plain selection list and the customer form on the shared browse
 * and form windows. Both lists come from customerList, whose flag decides whether the user gets
 * the register with its form, filter, mail and copy buttons, or a bare choice of number and name.
 * The form is the firm form that the shell builds, told here which customer field goes in which
 * place. A copied customer takes its own path: the highlighted record is copied, primed and passed
 * to FormKunde as an insert, and the list is refreshed once that is completed.
 */
#include "lease/Customers.h"

#include "data/Fields.h"
#include "lease/core/Customers.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "shell/FirmForm.h"
#include "shell/Globals.h"
#include "shell/ShellProcedureIds.h"
#include "ui/BrowseWindow.h"
#include "ui/Choose.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureId.h"

#include <QPointer>
#include <QPushButton>

namespace eira::lease {

// A window that only this file opens, by its function: its procedure names it to the error manager.
constexpr ui::ProcedureId kFormKunde{"FormKunde"};

namespace {

// "Kopi" beside "Ny": a new customer through the form that starts as a copy of the highlighted one.
void addCopyButton(ui::BrowseWindow* list)
{
    QPushButton* copy = list->addButtonAfter(ui::BrowseWindow::UpdateButton::Insert, QStringLiteral("&Kopi"),
                                             QStringLiteral("Ny kunde som kopi av den merkede"));
    // Viewing disables the button, and the click handler tests the mode again before it opens
    // anything.
    copy->setEnabled(list->mode() != ui::View);
    QObject::connect(copy, &QPushButton::clicked, list, [list] {
        // Null when no row is highlighted, in an empty list for instance; then there is nothing to
        // copy.
        const data::Record* current = list->currentRecord();
        if (!current || list->mode() == ui::View)
            return;
        // A copy of its own, so that priming it leaves the highlighted row in the list as it is.
        data::Record customer = *current;
        primeCustomerCopy(customer);
        // The form's answer comes later, when the list may have been closed; the guarded pointer
        // is then null and the refresh is skipped.
        QPointer<ui::BrowseWindow> self(list);
        ui::callFrom(list, FormKunde, ui::Insert, {customer}, [self](quint8 answer) {
            if (self && answer == ui::Completed)
                self->refresh();
        });
    });
}

// With `updates` the window is the register, otherwise the selection list. Table, order and start
// position are common to both, so a change to those reaches BrowKunde and SelectKunde alike.
QCoro::Task<> customerList(std::shared_ptr<ui::Context> context, bool updates)
{
    ui::BrowseSpec desc;
    desc.table = Tables::Kunder;
    desc.orders = {{QString(), KUN::KUNDER_KEY}};
    if (updates) {
        desc.procedure = lease::ids::BrowKunde;
        desc.title = QStringLiteral("Kunder");
        // The department is the grey lower line of the customer's row.
        desc.columns = {ui::shown(KUN::KUNDE_NR, QStringLiteral("Kunde nr."), QStringLiteral("@s15")),
                        ui::shown(KUN::NAVN, QStringLiteral("Kunde/Avdeling"), QStringLiteral("@s50"))
                            .withLower(KUN::AVDELING, QStringLiteral("@s50"))
                            .withGreyLines()};
        desc.form = FormKunde;
        // The filter is the one all lists share: the list opens with the text last typed into any of them.
        desc.filterText = shell::sharedFilter();
    } else {
        // This branch names no form and takes no shared filter, so text typed in another list
        // cannot hide customers from the choice.
        desc.procedure = lease::ids::SelectKunde;
        desc.title = QStringLiteral("Velg kunde");
        desc.columns = {ui::shown(KUN::KUNDE_NR, QStringLiteral("Kunde nr"), QStringLiteral("@s15")),
                        ui::shown(KUN::NAVN, QStringLiteral("Navn"), QStringLiteral("@s50"))};
        desc.filterEntry = false;
    }
    const QString start = context->record(Tables::Kunder).text(KUN::KUNDE_NR);
    ui::BrowseWindow* list = ui::listWindow(context, std::move(desc));
    // The number in the Kunder buffer is the place to open at when choosing; an empty one leaves
    // the list at its start.
    if (list->mode() == ui::Select && !start.isEmpty())
        list->locate(start);
    // The extra buttons need the finished window, so they are added after listWindow and before
    // the window runs.
    if (updates) {
        list->addMailButton(KUN::EMAIL, QStringLiteral("Send e-post til kunde"));
        addCopyButton(list);
    }
    co_await list->runModal();
}

void buildCustomerForm(ui::FormWindow& form)
{
    // The fields are given by role. The address and the invoice address list name, contact,
    // function, department, address and postal code in the same order, so that the positions
    // correspond; keep the two lists in step.
    shell::buildFirmForm(
        form,
        {.numberPrompt = QStringLiteral("Kundenr:"),
         .number = KUN::KUNDE_NR,
         .address = {KUN::NAVN, KUN::KONTAKTPERSON, KUN::FUNKSJON, KUN::AVDELING, KUN::ADRESSE, KUN::POSTNR},
         .invoiceAddress = {KUN::FAK_NAVN, KUN::FAK_KONTAKTPERSON, KUN::FAK_FUNKSJON, KUN::FAK_AVDELING,
                            KUN::FAK_ADRESSE, KUN::FAK_POSTNR},
         .hasInvoiceAddress = KUN::FAKTURAADRESSE,
         .invoiceSwitchTip = QStringLiteral("Ja/nei"),
         .phone = KUN::TELEFON,
         .mobile = KUN::MOBILTELEFON,
         .fax = KUN::TELEFAX,
         .localEmailPrompt = QStringLiteral("Lokal_Email:"),
         .localEmail = KUN::LOKAL_EMAIL,
         .email = KUN::EMAIL,
         .mailTip = QStringLiteral("Send e-post til kunde"),
         .mailAlways = true,
         .giro = KUN::GIRO,
         .giroTip = QStringLiteral("Kundes gironummer"),
         .sendTip = QStringLiteral("Sendt kontaktperson til forbindelse"),
         .send =
             [](ui::FormWindow& f) {
                 // Writing is decided by the right to Forbind, the register that receives the
                 // contact, and is looked up at the moment of sending.
                 lease::sendCustomerToContacts(f.context().data(), f.record(), platform::todayDayNumber(),
                                               shell::glo().Ident.text(),
                                               ui::formEnvironment().rights(QStringLiteral("Forbind")) >= 2);
             },
         .sendBesideName = true,
         .copyQuestionIcon = platform::MessageIcon::Exclamation,
         .hidesInvoicePage = true});
}

} // namespace

QCoro::Task<> BrowKunde(std::shared_ptr<ui::Context> context)
{
    co_await customerList(std::move(context), true);
}

QCoro::Task<> SelectKunde(std::shared_ptr<ui::Context> context)
{
    co_await customerList(std::move(context), false);
}

QCoro::Task<> FormKunde(std::shared_ptr<ui::Context> context)
{
    ui::FormSpec desc;
    desc.procedure = kFormKunde;
    desc.title = QStringLiteral("Skjema kunder");
    desc.table = Tables::Kunder;
    desc.insertText = QStringLiteral("Ny post vilo bli lagret");
    desc.saveButton = false;
    desc.historyKey = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H);
    desc.build = buildCustomerForm;
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

} // namespace eira::lease
