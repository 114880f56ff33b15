/*
 * Builds the entries, pages and buttons of a firm's form from its description and ties them to the
 * form's record. buildFirmForm makes the controls in the order of the keys and uses addAddress for
 * both the firm's own address and the invoice address. After that two handlers do the work: each
 * refresh sets the invoice page and the send button from the record, and a click on the invoice
 * switch changes the record and has the controls refreshed.
 */
#include "shell/FirmForm.h"

#include "shell/CodeTables.h"
#include "shell/ShellOpen.h"
#include "ui/FormWindow.h"
#include "ui/Lookup.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <array>
#include <functional>
#include <utility>

namespace eira::shell {

namespace {

// The address's fields in the order the form shows them.
std::array<data::FieldRef, 6> fieldsOf(const FirmAddress& a)
{
    // The handler of the invoice switch pairs two such arrays by position and clears one of them,
    // so a field added to FirmAddress must be added here too, or it is neither copied nor cleared.
    return {a.name, a.contactPerson, a.function, a.department, a.address, a.postalCode};
}

// The entries of an address on its page; what goes beside the name or the contact person is added in its
// place in the order of the keys.
void addAddress(ui::FormWindow& form, const FirmAddress& a, QWidget* page, const ui::Lookup& postalCodes,
                const std::function<void(QLineEdit*)>& besideName = {},
                const std::function<void(QLineEdit*)>& besideContact = {})
{
    const auto text = [&](const char* prompt, data::FieldRef field) {
        return form.addEntry(QString::fromUtf8(prompt), field, {.page = page});
    };
    QLineEdit* name = text("Navn:", a.name);
    if (besideName)
        besideName(name);
    QLineEdit* contact = text("Kontaktperson:", a.contactPerson);
    if (besideContact)
        besideContact(contact);
    text("Funksjon:", a.function);
    text("Avdeling:", a.department);
    text("Adresse:", a.address);
    form.addLookup(text("Postnr:", a.postalCode), a.postalCode, postalCodes);
}

} // namespace

void buildFirmForm(ui::FormWindow& form, const FirmForm& firm)
{
    // The handlers run after this function has returned. They reach the form through this pointer
    // and keep copies of what they need from `firm`, which may be gone by then; a capture by
    // reference would dangle.
    QPointer<ui::FormWindow> self(&form);
    const ui::Lookup postalCodes = postalCodeLookup();

    QLineEdit* number = form.addEntry(firm.numberPrompt, firm.number);
    form.addButton(number, {.text = QStringLiteral("Slå opp i enhetsregisteret"), .push = true},
                   [self, name = firm.address.name, number = firm.number] {
                       // Read at the click, so the search uses the name and number the record
                       // holds then.
                       Slaa_opp_foretak(self->record().text(name), self->record().text(number));
                   });

    QWidget* general = form.addPage(QStringLiteral("Generelt"));
    QAbstractButton* send = nullptr;
    // Exactly one of the two addAddress calls below is given this, so `send` is set before the
    // refresh handler copies the pointer.
    const auto addSend = [&](QLineEdit* entry) {
        send = form.addButton(entry, {.icon = "Sendto", .tip = firm.sendTip},
                              [self, action = firm.send] { action(*self); });
    };
    if (firm.sendBesideName)
        addAddress(form, firm.address, general, postalCodes, addSend);
    else
        addAddress(form, firm.address, general, postalCodes, {}, addSend);
    // The switch comes after the postal code, before the telephones.
    QCheckBox* invoice = form.addCheck(QStringLiteral("Fakturaadresse"), firm.hasInvoiceAddress, general);
    if (!firm.invoiceSwitchTip.isEmpty())
        invoice->setToolTip(firm.invoiceSwitchTip);
    const auto text = [&](const QString& prompt, data::FieldRef field) {
        return form.addEntry(prompt, field, {.page = general});
    };
    text(QStringLiteral("Telefon:"), firm.phone);
    text(QStringLiteral("Mobiltelefon:"), firm.mobile);
    text(QStringLiteral("Telefax:"), firm.fax);
    text(firm.localEmailPrompt, firm.localEmail);
    form.addMailButton(text(QStringLiteral("Email:"), firm.email), firm.email, firm.mailTip, firm.mailAlways);
    if (firm.url)
        form.addWebButton(text(QStringLiteral("URL:"), *firm.url), *firm.url, firm.urlTip);
    QLineEdit* giro = text(QStringLiteral("Giro:"), firm.giro);
    if (!firm.giroTip.isEmpty())
        giro->setToolTip(firm.giroTip);
    // Eleven digits are typed; a stored number written otherwise is shown and kept as it is.
    giro->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,11}")), giro));

    QWidget* invoicePage = form.addPage(QStringLiteral("Fakturaadresse"));
    // Without the extra arguments the page gets the six entries alone: there is one send button,
    // on "Generelt".
    addAddress(form, firm.invoiceAddress, invoicePage, postalCodes);

    if (firm.registrationOnGeneralPage)
        form.addRegistration(general);
    else
        form.addRegistration();

    QObject::connect(&form, &ui::FormWindow::refreshed, &form,
                     [self, invoicePage, send, has = firm.hasInvoiceAddress, hides = firm.hidesInvoicePage] {
                         // The record's switch decides, not the check box, so the page also
                         // follows when another record is shown.
                         const bool shown = self->record().number(has) != 0;
                         if (hides)
                             self->showPage(invoicePage, shown);
                         else
                             self->enablePage(invoicePage, shown);
                         send->setEnabled(self->request() != ui::View);
                     });
    // `clicked` comes from the user's act only. With `toggled`, filling the check box from a
    // record would clear the invoice address or ask about copying it.
    QObject::connect(invoice, &QCheckBox::clicked, &form,
                     [self, to = fieldsOf(firm.invoiceAddress), from = fieldsOf(firm.address),
                      icon = firm.copyQuestionIcon](bool on) {
                         data::Record& r = self->record();
                         // Switching off empties the six invoice fields without a question;
                         // switching on again brings them back only as a copy of the firm's
                         // address.
                         if (!on) {
                             for (data::FieldRef f : to)
                                 r.set(f, QString());
                         } else if (platform::messages().ask(
                                        QStringLiteral("Skal adressedata kopieres til fakturaadresse?"),
                                        QStringLiteral("Fakturaadresse"), icon, QStringLiteral("Ja|Nei"),
                                        1) == 1) {
                             // Reached on the first answer, "Ja", only. After "Nei" the invoice
                             // fields stay as they are, to be filled by hand.
                             for (size_t i = 0; i < to.size(); ++i)
                                 r.set(to[i], r.value(from[i]));
                         }
                         self->refreshControls();
                     });
}

} // namespace eira::shell
