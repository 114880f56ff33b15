#include "shell/Procedures.h"

#include "shell/CodeTables.h"
#include "shell/Datasets.h"
#include "shell/Innstillinger.h"
#include "shell/KonverterKatalog.h"
#include "shell/Login.h"
#include "shell/OmProgrammet.h"
#include "shell/Program.h"
#include "shell/Rights.h"
#include "shell/Staff.h"
#include "shell/Users.h"
#include "ui/ProcedureRegistry.h"

#include <QCoreApplication>

namespace eira::shell {

void registerShellProcedures()
{
    using ui::ProcedureId;
    ui::registerProcedure(ProcedureId::BrowPostadresser, BrowPostadresser);
    ui::registerProcedure(ProcedureId::BrowSaksbehandlere, BrowSaksbehandlere);
    ui::registerProcedure(ProcedureId::FormSaksbeh, FormSaksbeh);
    ui::registerProcedure(ProcedureId::BrowMedarbeidere, BrowMedarbeidere);
    ui::registerProcedure(ProcedureId::FormMedarbeidere, FormMedarbeidere);
    ui::registerProcedure(ProcedureId::FormMedarbeidere_Eiendom, FormMedarbeidere_Eiendom);
    ui::registerProcedure(ProcedureId::Login, [](std::shared_ptr<ui::Context> context) {
        // From the login on, forms ask the logged-in user's rights.
        installFormEnvironment();
        return Login(std::move(context), offeredIdent(QCoreApplication::arguments()));
    });
    ui::registerProcedure(ProcedureId::BrowDatasett, BrowDatasett);
    ui::registerProcedure(ProcedureId::OmProgrammet, OmProgrammet);
    ui::registerProcedure(ProcedureId::FormInnstillinger, FormInnstillinger);
    ui::registerProcedure(ProcedureId::Konverter_Katalog, Konverter_Katalog);
}

} // namespace eira::shell
