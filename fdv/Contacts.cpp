#include "fdv/Contacts.h"

#include "data/Fields.h"
#include "fdv/Lists.h"
#include "fdv/core/FdvProcedureIds.h"
#include "fdv/core/Forbindelser.h"
#include "shell/CodeTables.h"
#include "ui/BrowseWindow.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureId.h"

#include <QLineEdit>
#include <QPushButton>

namespace eira::fdv {

// A window that only this file opens, by its function: its procedure names it to the error manager.
constexpr ui::ProcedureId kFormForbindelse{"FormForbindelse"};

QCoro::Task<> BrowForbindelser(std::shared_ptr<ui::Context> context)
{
    ui::BrowseSpec desc;
    desc.procedure = fdv::ids::BrowForbindelser;
    desc.title = QStringLiteral("Forbindelser");
    desc.table = Tables::Forbindelser;
    desc.orders = {{QString(), FRB::FORBINDELSESE_KEY}};
    const auto grey = [](const data::Record&, int role) {
        return role == Qt::ForegroundRole ? QVariant(QColor(Qt::gray)) : QVariant();
    };
    desc.columns = {
        ui::shown(FRB::NAVN, QStringLiteral("Navn\nFunksjon")).withLower(FRB::FUNKSJON),
        ui::shown(FRB::FIRMA, QStringLiteral("Firma/virksomhet\nAvdeling")).withLower(FRB::AVDELING),
        ui::shown(FRB::TELEFON, QStringLiteral("Telefon\nMobiltelefon"))
            .withLower(FRB::MOBILTELEFON)
            .withLook(grey)};
    desc.filterWidth = 50;
    desc.alternateRows = QColor(213, 255, 213);
    desc.form = FormForbindelse;
    // A contact is sorted by name with the firm after it, or by firm with the name after it: the people of
    // one firm stand together.
    desc.headingSort = {{{0, {{FRB::NAVN}, {FRB::FIRMA}}}, {1, {{FRB::FIRMA}, {FRB::NAVN}}}}};
    desc.openLocated = ui::callersKey(Tables::Forbindelser, FRB::NAVN);
    ui::BrowseWindow* list = ui::listWindow(context, std::move(desc));
    // A contact without an address still gets a new message, to be addressed by hand.
    list->addMailButton(contactMailAddress, QStringLiteral("Send E-mail til forbindelse"),
                        [](const data::Record&) { return true; });
    co_await list->runModal();
}

QCoro::Task<> FormForbindelse(std::shared_ptr<ui::Context> context)
{
    ui::FormSpec desc = registerForm(kFormForbindelse, QStringLiteral("Forbindelse"), Tables::Forbindelser,
                                     QStringLiteral("Forbindelser"));
    // The stamp tells who last sent the contact over from another register; an edit here leaves it.
    desc.registrationStamp = false;
    desc.build = [](ui::FormWindow& form) {
        form.addEntry(QStringLiteral("Forbindelse"), FRB::NAVN);
        form.addEntry(QStringLiteral("Funksjon:"), FRB::FUNKSJON);
        form.addEntry(QStringLiteral("Firma/virksomhet:"), FRB::FIRMA);
        form.addEntry(QStringLiteral("Avdeling:"), FRB::AVDELING);
        form.addEntry(QStringLiteral("Adresse:"), FRB::ADRESSE);
        form.addLookup(form.addEntry(QStringLiteral("Postnummer:"), FRB::POSTNR), FRB::POSTNR,
                       shell::postalCodeLookup());
        form.addEntry(QStringLiteral("Telefon:"), FRB::TELEFON);
        form.addEntry(QStringLiteral("Mobiltelefon:"), FRB::MOBILTELEFON);
        form.addEntry(QStringLiteral("Telefaks:"), FRB::TELEFAX);
        form.addEntry(QStringLiteral("Lokal Email:"), FRB::LOKAL_EMAIL);
        form.addEntry(QStringLiteral("Email:"), FRB::EMAIL);
        form.addEntry(QStringLiteral("URL:"), FRB::URL);
        form.addRegistration();
    };
    co_await ui::FormWindow::run(std::move(context), std::move(desc));
}

} // namespace eira::fdv
