#include "shell/CodeTables.h"

#include "data/Fields.h"
#include "shell/FileNames.h"
#include "ui/BrowseWindow.h"

namespace eira::shell {

QCoro::Task<> BrowPostadresser(std::shared_ptr<ui::Context> context)
{
    // It also runs in a context of its own, so it takes the current dataset's files.
    Sett_filnavn(context->data());
    ui::BrowseSpec spec;
    spec.procedure = QStringLiteral("BrowPostadresser");
    spec.title = QStringLiteral("Tabell postadresser");
    spec.table = Tables::Postadresser;
    spec.orders = {{QStringLiteral("Sortert på nummer"), P_A::POSTADRESSE_KEY1},
                   {QStringLiteral("Sortert på navn"), P_A::POSTADRESSE_KEY2}};
    spec.columns = {{P_A::POSTNUMMER, QStringLiteral("Postnummer"), QStringLiteral("@s4"), 44},
                    {P_A::POSTSTED, QStringLiteral("Poststed"), QStringLiteral("@s30"), 80}};
    spec.filterWidth = 100;
    spec.inPlace = true;
    spec.selectTip = QStringLiteral("Velg");
    spec.insertTip = QStringLiteral("Ny post");
    spec.changeTip = QStringLiteral("Endre posten");
    spec.deleteTip = QStringLiteral("Slett posten");
    spec.closeTip = QStringLiteral("Lukk det aktive vinduet");
    co_await ui::browse(std::move(context), std::move(spec));
}

QCoro::Task<> BrowKommuner(std::shared_ptr<ui::Context> context)
{
    ui::BrowseSpec spec;
    spec.procedure = QStringLiteral("BrowKommuner");
    spec.title = QStringLiteral("Tabell kommuner");
    spec.table = Tables::Kommuner;
    spec.orders = {{QString(), KOM::KOMMUNE_KEY1}};
    spec.columns = {{KOM::KOMMUNENUMMER, QStringLiteral("nr."), QStringLiteral("@s4"), 26},
                    {KOM::KOMMUNENAVN, QStringLiteral("Kommunenavn"), QStringLiteral("@s30"), 120}};
    spec.filterWidth = 50;
    spec.filterLive = true;
    spec.inPlace = true;
    spec.deleteText = QStringLiteral("&Slett");
    spec.selectTip = QStringLiteral("Velg post");
    spec.insertTip = QStringLiteral("Ny post");
    spec.changeTip = QStringLiteral("Endre post");
    spec.deleteTip = QStringLiteral("Slett  post");
    co_await ui::browse(std::move(context), std::move(spec));
}

} // namespace eira::shell
