/*
 * Describes the list windows for postal codes and municipalities, and the form lookup that leads
 * to the first of them. Each window is a coroutine that fills in a BrowseSpec and leaves the rest
 * to ui::browse. The lookup refers to the postal code window by its procedure id, not by calling
 * it, so the id here and the one in the window's spec must stay the same.
 */
#include "shell/CodeTables.h"

#include "data/Fields.h"
#include "shell/ShellProcedureIds.h"
#include "ui/BrowseWindow.h"
#include "ui/ProcedureId.h"

namespace eira::shell {

// A window that only this file opens, by its function: its procedure names it to the error manager.
constexpr ui::ProcedureId kBrowKommuner{"BrowKommuner"};

QCoro::Task<> BrowPostadresser(std::shared_ptr<ui::Context> context)
{
    ui::BrowseSpec desc;
    desc.procedure = shell::ids::BrowPostadresser;
    desc.title = QStringLiteral("Tabell postadresser");
    desc.icon = QStringLiteral("Posten");
    desc.table = Tables::Postadresser;
    // Each order pairs the label the user sees with the table key that sorts the rows, so label
    // and key have to be changed together.
    desc.orders = {{QStringLiteral("Sortert på nummer"), P_A::POSTADRESSE_KEY1},
                   {QStringLiteral("Sortert på navn"), P_A::POSTADRESSE_KEY2}};
    desc.columns = {ui::edited(P_A::POSTNUMMER, QStringLiteral("Postnummer"), QStringLiteral("@s4")),
                    ui::edited(P_A::POSTSTED, QStringLiteral("Poststed"), QStringLiteral("@s30"))};
    desc.filterWidth = 100;
    desc.inPlace = true;
    desc.selectTip = QStringLiteral("Velg");
    desc.insertTip = QStringLiteral("Ny post");
    desc.changeTip = QStringLiteral("Endre posten");
    desc.deleteTip = QStringLiteral("Slett posten");
    desc.closeTip = QStringLiteral("Lukk det aktive vinduet");
    // The context and the spec are moved away here, so every setting must be made before this
    // line. The coroutine resumes only when the browse has finished.
    co_await ui::browse(std::move(context), std::move(desc));
}

QCoro::Task<> BrowKommuner(std::shared_ptr<ui::Context> context)
{
    ui::BrowseSpec desc;
    desc.procedure = kBrowKommuner;
    desc.title = QStringLiteral("Tabell kommuner");
    desc.table = Tables::Kommuner;
    // With a single order there is nothing to choose between, and its label is left blank.
    desc.orders = {{QString(), KOM::KOMMUNE_KEY1}};
    desc.columns = {ui::edited(KOM::KOMMUNENUMMER, QStringLiteral("Komm.\nnr."), QStringLiteral("@s4")),
                    ui::edited(KOM::KOMMUNENAVN, QStringLiteral("Kommunenavn"), QStringLiteral("@s30"))};
    desc.filterWidth = 50;
    desc.filterLive = true;
    desc.inPlace = true;
    desc.deleteText = QStringLiteral("&Slett");
    desc.selectTip = QStringLiteral("Velg post");
    desc.insertTip = QStringLiteral("Ny post");
    desc.changeTip = QStringLiteral("Endre post");
    desc.deleteTip = QStringLiteral("Slett  post");
    co_await ui::browse(std::move(context), std::move(desc));
}

ui::Lookup postalCodeLookup()
{
    // The key and keyField belong together: the number typed is sought in the key that the window
    // labels as sorted by number, and the place name comes from the record found.
    return {.table = Tables::Postadresser,
            .key = P_A::POSTADRESSE_KEY1,
            .keyField = P_A::POSTNUMMER,
            .list = shell::ids::BrowPostadresser,
            .nameField = P_A::POSTSTED,
            .tip = QStringLiteral("Tabell postadresser")};
}

} // namespace eira::shell
