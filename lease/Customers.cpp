#include "lease/Customers.h"

#include "data/Fields.h"
#include "lease/core/Customers.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "shell/CodeTables.h"
#include "shell/Globals.h"
#include "shell/ShellOpen.h"
#include "shell/ShellProcedureIds.h"
#include "ui/BrowseWindow.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureId.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace eira::lease {

// A window that only this file opens, by its function: its procedure names it to the error manager.
constexpr ui::ProcedureId kFormKunde{"FormKunde"};

namespace {

using data::Record;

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
                            .withLower(KUN::AVDELING, QStringLiteral("@s50"))};
        desc.form = FormKunde;
        // The filter is the one all lists share: the list opens with the text last typed into any of them.
        desc.filterText = shell::sharedFilter();
    } else {
        desc.procedure = lease::ids::SelectKunde;
        desc.title = QStringLiteral("Velg kunde");
        desc.columns = {ui::shown(KUN::KUNDE_NR, QStringLiteral("Kunde nr"), QStringLiteral("@s15")),
                        ui::shown(KUN::NAVN, QStringLiteral("Navn"), QStringLiteral("@s50"))};
        desc.filterEntry = false;
    }
    const QString start = context->record(Tables::Kunder).text(KUN::KUNDE_NR);
    ui::BrowseWindow* list = ui::listWindow(context, std::move(desc));
    if (list->mode() == ui::Select && !start.isEmpty())
        list->locate(start);
    if (updates)
        list->addMailButton(KUN::EMAIL, QStringLiteral("Send e-post til kunde"));
    co_await list->runModal();
}

// The fields of the customer's address that its separate invoice address starts from.
const std::pair<data::FieldRef, data::FieldRef> kInvoiceCopy[] = {
    {KUN::FAK_NAVN, KUN::NAVN},         {KUN::FAK_KONTAKTPERSON, KUN::KONTAKTPERSON},
    {KUN::FAK_FUNKSJON, KUN::FUNKSJON}, {KUN::FAK_AVDELING, KUN::AVDELING},
    {KUN::FAK_ADRESSE, KUN::ADRESSE},   {KUN::FAK_POSTNR, KUN::POSTNR},
};

void buildCustomerForm(ui::FormWindow& form)
{
    QPointer<ui::FormWindow> self(&form);
    const ui::Lookup postalCodes = shell::postalCodeLookup();

    QLineEdit* number = form.addEntry(QStringLiteral("Kundenr:"), KUN::KUNDE_NR);
    form.addButton(number, {.text = QStringLiteral("Slå opp i enhetsregisteret"), .push = true}, [self] {
        shell::Slaa_opp_foretak(self->record().text(KUN::NAVN), self->record().text(KUN::KUNDE_NR));
    });

    QWidget* general = form.addPage(QStringLiteral("Generelt"));
    const auto text = [&](const char* prompt, data::FieldRef field, QWidget* page) {
        return form.addEntry(QString::fromUtf8(prompt), field, {}, page);
    };
    text("Navn:", KUN::NAVN, general);
    QLineEdit* contactPerson = text("Kontaktperson:", KUN::KONTAKTPERSON, general);
    form.addButton(contactPerson,
                   {.icon = "Sendto", .tip = QStringLiteral("Sendt kontaktperson til forbindelse")}, [self] {
                       lease::sendCustomerToContacts(
                           self->context().data(), self->record(), platform::todayDayNumber(),
                           shell::glo().Ident.text(),
                           ui::formEnvironment().rights(QStringLiteral("Forbind")) >= 2);
                   });
    text("Funksjon:", KUN::FUNKSJON, general);
    text("Avdeling:", KUN::AVDELING, general);
    text("Adresse:", KUN::ADRESSE, general);
    form.addLookup(text("Postnr:", KUN::POSTNR, general), KUN::POSTNR, postalCodes);
    QCheckBox* invoice = form.addCheck(QStringLiteral("Fakturaadresse"), KUN::FAKTURAADRESSE, general);
    invoice->setToolTip(QStringLiteral("Ja/nei"));
    text("Telefon:", KUN::TELEFON, general);
    text("Mobiltelefon:", KUN::MOBILTELEFON, general);
    text("Telefax:", KUN::TELEFAX, general);
    text("Lokal_Email:", KUN::LOKAL_EMAIL, general);
    QLineEdit* email = text("Email:", KUN::EMAIL, general);
    form.addMailButton(email, KUN::EMAIL, QStringLiteral("Send e-post til kunde"));
    QLineEdit* giro = text("Giro:", KUN::GIRO, general);
    giro->setToolTip(QStringLiteral("Kundes gironummer"));
    giro->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,11}")), giro));

    QWidget* invoicePage = form.addPage(QStringLiteral("Fakturaadresse"));
    text("Navn:", KUN::FAK_NAVN, invoicePage);
    text("Kontaktperson:", KUN::FAK_KONTAKTPERSON, invoicePage);
    text("Funksjon:", KUN::FAK_FUNKSJON, invoicePage);
    text("Avdeling:", KUN::FAK_AVDELING, invoicePage);
    text("Adresse:", KUN::FAK_ADRESSE, invoicePage);
    form.addLookup(text("Postnr:", KUN::FAK_POSTNR, invoicePage), KUN::FAK_POSTNR, postalCodes);

    form.addRegistration();

    QObject::connect(&form, &ui::FormWindow::refreshed, &form, [self, invoicePage] {
        self->showPage(invoicePage, self->record().number(KUN::FAKTURAADRESSE) != 0);
    });

    QObject::connect(invoice, &QCheckBox::clicked, &form, [self](bool on) {
        Record& r = self->record();
        if (!on) {
            for (const auto& [to, from] : kInvoiceCopy)
                r.set(to, QVariant());
        } else if (platform::messages().ask(QStringLiteral("Skal adressedata kopieres til fakturaadresse?"),
                                            QStringLiteral("Fakturaadresse"),
                                            platform::MessageIcon::Exclamation, QStringLiteral("Ja|Nei"),
                                            1) == 1) {
            for (const auto& [to, from] : kInvoiceCopy)
                r.set(to, r.value(from));
        }
        self->refreshControls();
    });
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
