#include "fdv/Suppliers.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/RowSet.h"
#include "fdv/Lists.h"
#include "fdv/core/FdvProcedureIds.h"
#include "fdv/core/Suppliers.h"
#include "platform/core/DayNumber.h"
#include "platform/core/MessageBox.h"
#include "shell/CodeTables.h"
#include "shell/FirmForm.h"
#include "ui/BrowseWindow.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureId.h"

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
    shell::buildFirmForm(form, {.numberPrompt = QStringLiteral("Lever nr:"),
                                .number = LEV::LEVER_NR,
                                .address = {LEV::NAVN, LEV::KONTAKTPERSON, LEV::FUNKSJON, LEV::AVDELING,
                                            LEV::ADRESSE, LEV::POSTNR},
                                .invoiceAddress = {LEV::FAK_NAVN, LEV::FAK_KONTAKTPERSON, LEV::FAK_FUNKSJON,
                                                   LEV::FAK_AVDELING, LEV::FAK_ADRESSE, LEV::FAK_POSTNR},
                                .hasInvoiceAddress = LEV::FAKTURAADRESSE,
                                .phone = LEV::TELEFON,
                                .mobile = LEV::MOBILTELEFON,
                                .fax = LEV::TELEFAX,
                                .localEmailPrompt = QStringLiteral("Lokal Email:"),
                                .localEmail = LEV::LOKAL_EMAIL,
                                .email = LEV::EMAIL,
                                .mailTip = QStringLiteral("Dend e-post til leverandør"),
                                .url = LEV::URL,
                                .urlTip = QStringLiteral("Åpne leverandørens web-side"),
                                .giro = LEV::GIRO,
                                .sendTip = QStringLiteral("Send til forbindelse"),
                                .send = sendContact,
                                .registrationOnGeneralPage = true});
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
    // The name sorts with the number after it; the number, upper-cased, alone; the postal place as shown.
    desc.headingSort = {
        {{0, {{LEV::LEVER_NR}}},
         {1, {{LEV::NAVN}, {LEV::LEVER_NR}}},
         {4, {{.field = P_A::POSTSTED, .through = data::Join{P_A::POSTADRESSE_KEY1, {LEV::POSTNR}}}}}}};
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
