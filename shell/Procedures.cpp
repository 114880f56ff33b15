#include "shell/Procedures.h"

#include "shell/CodeTables.h"
#include "shell/Datasets.h"
#include "shell/Login.h"
#include "shell/OmProgrammet.h"
#include "shell/Program.h"
#include "shell/Rights.h"
#include "shell/Users.h"

#include <QCoreApplication>
#include <QHash>

namespace eira::shell {

namespace {

QHash<QString, ui::Context::Procedure>& registry()
{
    static QHash<QString, ui::Context::Procedure> procedures;
    return procedures;
}

} // namespace

void registerProcedure(const QString& name, ui::Context::Procedure procedure)
{
    registry().insert(name, std::move(procedure));
}

ui::Context::Procedure procedure(const QString& name)
{
    return registry().value(name);
}

bool hasProcedure(const QString& name)
{
    return bool(registry().value(name));
}

void registerShellProcedures()
{
    registerProcedure(QStringLiteral("BrowPostadresser"), BrowPostadresser);
    registerProcedure(QStringLiteral("BrowSaksbehandlere"), BrowSaksbehandlere);
    registerProcedure(QStringLiteral("FormSaksbeh"), FormSaksbeh);
    registerProcedure(QStringLiteral("Login"), [](std::shared_ptr<ui::Context> context) {
        // From the login on, forms ask the logged-in user's rights.
        installFormEnvironment();
        return Login(std::move(context), offeredIdent(QCoreApplication::arguments()));
    });
    registerProcedure(QStringLiteral("BrowDatasett"), BrowDatasett);
    registerProcedure(QStringLiteral("OmProgrammet"), OmProgrammet);
}

} // namespace eira::shell
