/*
 * Ties the ids of the shell's procedures to the functions that run them, so that callers such as
 * the program start can call a window by id alone. Most are registered directly, since they take
 * just a context.
 */
#include "shell/Procedures.h"

#include "shell/CodeTables.h"
#include "shell/Datasets.h"
#include "shell/Innstillinger.h"
#include "shell/KonverterKatalog.h"
#include "shell/Login.h"
#include "shell/OmProgrammet.h"
#include "shell/Program.h"
#include "shell/Rights.h"
#include "shell/ShellProcedureIds.h"
#include "shell/Staff.h"
#include "shell/Users.h"
#include "ui/ProcedureRegistry.h"

#include <QCoreApplication>

namespace eira::shell {

void registerShellProcedures()
{
    ui::registerProcedure(shell::ids::BrowPostadresser, BrowPostadresser);
    ui::registerProcedure(shell::ids::BrowSaksbehandlere, BrowSaksbehandlere);
    ui::registerProcedure(shell::ids::FormSaksbeh, FormSaksbeh);
    ui::registerProcedure(shell::ids::BrowMedarbeidere, BrowMedarbeidere);
    ui::registerProcedure(shell::ids::FormMedarbeidere, FormMedarbeidere);
    ui::registerProcedure(shell::ids::FormMedarbeidere_Eiendom, FormMedarbeidere_Eiendom);
    // Login also needs the ident to offer, so a lambda supplies it. The arguments are read when
    // the login starts, not at registration: "/V kari" offers "KARI". The form environment is
    // installed first, before the login window exists.
    ui::registerProcedure(shell::ids::Login, [](std::shared_ptr<ui::Context> context) {
        // From the login on, forms ask the logged-in user's rights.
        installFormEnvironment();
        return Login(std::move(context), offeredIdent(QCoreApplication::arguments()));
    });
    ui::registerProcedure(shell::ids::BrowDatasett, BrowDatasett);
    ui::registerProcedure(shell::ids::OmProgrammet, OmProgrammet);
    ui::registerProcedure(shell::ids::FormInnstillinger, FormInnstillinger);
    ui::registerProcedure(shell::ids::Konverter_Katalog, Konverter_Katalog);
}

} // namespace eira::shell
