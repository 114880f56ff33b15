#include "shell/Procedures.h"

#include "shell/CodeTables.h"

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
}

} // namespace eira::shell
