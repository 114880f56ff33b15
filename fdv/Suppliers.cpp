#include "fdv/Suppliers.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "fdv/Lists.h"
#include "fdv/core/FdvProcedureIds.h"
#include "fdv/core/Suppliers.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "shell/CodeTables.h"
#include "shell/ShellOpen.h"
#include "ui/BrowseWindow.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureId.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace eira::fdv {

// A window that only this file opens, by its function: its procedure names it to the error manager.
constexpr ui::ProcedureId kFormLeverand{"FormLeverand"};

namespace {

using data::Record;

// The rows of the supplier and contact lists alternate with this pale green.
const QColor kSupplierRows(213, 255, 213);

// The contact person is sent from a form that may write, under the rights on the contacts register.
void sendContact(ui::FormWindow& form)
{
    if (form.request() == ui::View)
        return;
    sendContactPerson(form.context().data(), form.record(), platform::todayDayNumber(),
                      ui::formEnvironment().ident(),
                      ui::formEnvironment().rights(QStringLiteral("Forbindelser")) >= 2);
}

void buildSupplierForm(ui::FormWindow& form)
{
    QPointer<ui::FormWindow> self(&form);
    const ui::Lookup postalCodes = shell::postalCodeLookup();

    QLineEdit* number = form.addEntry(QStringLiteral("Lever nr:"), LEV::LEVER_NR);
    form.addButton(number, {.text = QStringLiteral("Slå opp i enhetsregisteret"), .push = true}, [self] {
        shell::Slaa_opp_foretak(self->record().text(LEV::NAVN), self->record().text(LEV::LEVER_NR));
    });

    QWidget* general = form.addPage(QStringLiteral("Generelt"));
    const auto text = [&](const char* prompt, data::FieldRef field, QWidget* page) {
        return form.addEntry(QString::fromUtf8(prompt), field, {.page = page});
    };
    text("Navn:", LEV::NAVN, general);
    QLineEdit* contact = text("Kontaktperson:", LEV::KONTAKTPERSON, general);
    QAbstractButton* send =
        form.addButton(contact, {.icon = "Sendto", .tip = QStringLiteral("Send til forbindelse")},
                       [self] { sendContact(*self); });
    text("Funksjon:", LEV::FUNKSJON, general);
    text("Avdeling:", LEV::AVDELING, general);
    text("Adresse:", LEV::ADRESSE, general);
    form.addLookup(text("Postnr:", LEV::POSTNR, general), LEV::POSTNR, postalCodes);
    QCheckBox* invoice = form.addCheck(QStringLiteral("Fakturaadresse"), LEV::FAKTURAADRESSE, general);
    text("Telefon:", LEV::TELEFON, general);
    text("Mobiltelefon:", LEV::MOBILTELEFON, general);
    text("Telefax:", LEV::TELEFAX, general);
    text("Lokal Email:", LEV::LOKAL_EMAIL, general);
    form.addMailButton(text("Email:", LEV::EMAIL, general), LEV::EMAIL,
                       QStringLiteral("Dend e-post til leverandør"));
    form.addWebButton(text("URL:", LEV::URL, general), LEV::URL,
                      QStringLiteral("Åpne leverandørens web-side"));
    QLineEdit* giro = text("Giro:", LEV::GIRO, general);
    // Eleven digits are typed; a stored number written otherwise is shown and kept as it is.
    giro->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,11}")), giro));

    QWidget* invoicePage = form.addPage(QStringLiteral("Fakturaadresse"));
    text("Navn:", LEV::FAK_NAVN, invoicePage);
    text("Kontaktperson:", LEV::FAK_KONTAKTPERSON, invoicePage);
    text("Funksjon:", LEV::FAK_FUNKSJON, invoicePage);
    text("Avdeling:", LEV::FAK_AVDELING, invoicePage);
    text("Adresse:", LEV::FAK_ADRESSE, invoicePage);
    form.addLookup(text("Postnr:", LEV::FAK_POSTNR, invoicePage), LEV::FAK_POSTNR, postalCodes);

    form.addRegistration(general);

    QObject::connect(&form, &ui::FormWindow::refreshed, &form, [self, invoicePage, send] {
        self->enablePage(invoicePage, self->record().number(LEV::FAKTURAADRESSE) != 0);
        send->setEnabled(self->request() != ui::View);
    });
    QObject::connect(invoice, &QCheckBox::clicked, &form, [self](bool on) {
        Record& r = self->record();
        if (!on)
            clearInvoiceAddress(r);
        else if (platform::messages().ask(QStringLiteral("Skal adressedata kopieres til fakturaadresse?"),
                                          QStringLiteral("Fakturaadresse"), platform::MessageIcon::Question,
                                          QStringLiteral("Ja|Nei"), 1) == 1)
            copyToInvoiceAddress(r);
        self->refreshControls();
    });
}

// The message before a supplier is deleted names the service agreements that go with it.
bool mayDeleteSupplier(ui::Context& context)
{
    if (context.request() != ui::Delete)
        return true;
    const std::optional<qint64> agreements =
        serviceAgreementsOf(context.data(), context.record(Tables::Lever).text(LEV::LEVER_NR));
    if (!agreements)
        return false; // told: what would go with it is not known
    if (*agreements == 0)
        return true;
    return platform::messages().ask(supplierDeleteQuestion(*agreements), QStringLiteral("Advarsel!"),
                                    platform::MessageIcon::Exclamation, platform::Buttons::YesNo, 2) == 1;
}

} // namespace

QCoro::Task<> BrowLeverand(std::shared_ptr<ui::Context> context)
{
    data::DataLayer* layer = &context->data();
    ui::BrowseSpec desc;
    desc.procedure = fdv::ids::BrowLeverand;
    desc.title = QStringLiteral("Leverandører");
    desc.table = Tables::Lever;
    desc.orders = {{QString(), LEV::LEVER_KEY1}};
    // Most columns narrower than their fields, so that a row fits the window.
    desc.columns = {
        ui::shown(LEV::LEVER_NR, QStringLiteral("Lever nr")),
        ui::shown(LEV::NAVN, QStringLiteral("Navn")).narrowedTo(28),
        ui::shown(LEV::ADRESSE, QStringLiteral("Adresse")).narrowedTo(24),
        ui::shown(LEV::POSTNR, QStringLiteral("Postnr")),
        ui::shown(LEV::POSTNR, QStringLiteral("Poststed"), QStringLiteral("@s20"))
            .computed([layer](const Record& r) {
                return QVariant(shell::postalCodeLookup().nameFor(*layer, r.value(LEV::POSTNR)));
            })
            .narrowedTo(16),
        ui::shown(LEV::TELEFON, QStringLiteral("Telefon")).narrowedTo(12),
        ui::shown(LEV::TELEFAX, QStringLiteral("Telefax")).narrowedTo(12),
        ui::shown(LEV::EMAIL, QStringLiteral("Email")).narrowedTo(24),
    };
    desc.filterWidth = 50;
    desc.alternateRows = kSupplierRows;
    desc.form = FormLeverand;
    // The name sorts with the number after it; the number, upper-cased, alone.
    desc.headingSort = {{{0, {{LEV::LEVER_NR}}}, {1, {{LEV::NAVN}, {LEV::LEVER_NR}}}}};
    desc.openLocated = ui::callersKey(Tables::Lever, LEV::LEVER_NR);
    ui::BrowseWindow* list = ui::listWindow(context, std::move(desc));
    list->addMailButton(supplierMailAddress, QStringLiteral("Send E-mail til leveradør"),
                        supplierMayBeMailed);
    co_await list->runModal();
}

QCoro::Task<> FormLeverand(std::shared_ptr<ui::Context> context)
{
    ui::FormSpec desc = registerForm(kFormLeverand, QStringLiteral("Skjema leverandør"), Tables::Lever,
                                     QStringLiteral("Leverand"));
    desc.mayOpen = mayDeleteSupplier;
    desc.build = buildSupplierForm;
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

} // namespace eira::fdv
