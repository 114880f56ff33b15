#include "shell/Procedures.h"
#include "app/Registration.h"
#include "fdv/FdvProcedures.h"
#include "fdv/core/FdvProcedureIds.h"
#include "lease/LeaseProcedures.h"
#include "lease/core/LeaseProcedureIds.h"
#include "property/PropertyProcedures.h"
#include "property/core/PropertyProcedureIds.h"
#include "reports/ReportProcedures.h"
#include "reports/core/ReportProcedureIds.h"
#include "shell/MainWindow.h"
#include "shell/ShellProcedureIds.h"
#include "tests/app/RegisteredWindows.h"
#include "ui/ProcedureId.h"
#include "ui/ProcedureRegistry.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <span>

using namespace eira;
using ui::ProcedureId;

namespace {

// Every library that declares procedure ids: the ids it declares, those of them
// whose windows are not built yet, and how it registers the others. A library's window comes off its own
// not-yet-built list in the change that registers it; nothing here changes with it.
struct Library {
    const char* name;
    std::span<const ProcedureId> ids;
    std::span<const ProcedureId> notYetBuilt;
    void (*registerProcedures)();
};
const Library kLibraries[] = {
    {"shell", shell::ids::kProcedures, shell::ids::kNotYetBuilt, shell::registerShellProcedures},
    {"property", property::ids::kProcedures, property::ids::kNotYetBuilt,
     property::registerPropertyProcedures},
    {"lease", lease::ids::kProcedures, lease::ids::kNotYetBuilt, lease::registerLeaseProcedures},
    {"fdv", fdv::ids::kProcedures, fdv::ids::kNotYetBuilt, fdv::registerFdvProcedures},
    {"reports", reports::ids::kProcedures, reports::ids::kNotYetBuilt, reports::registerReportProcedures},
};

bool contains(std::span<const ProcedureId> ids, ProcedureId id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void unregisterAll()
{
    for (ProcedureId id : ui::registeredProcedures())
        ui::registerProcedure(id, {});
}

} // namespace

TEST(ProceduresTest, EveryIdIsRegisteredByItsLibraryOrListedAsNotYetBuilt)
{
    // Each library registers only ids it declares itself.
    for (const Library& library : kLibraries) {
        unregisterAll();
        library.registerProcedures();
        for (ProcedureId id : ui::registeredProcedures())
            EXPECT_TRUE(contains(library.ids, id))
                << library.name << " registers " << id.name() << ", which it does not declare";
    }

    unregisterAll();
    app::registerAllProcedures();
    QSet<QString> names;
    for (const Library& library : kLibraries) {
        for (ProcedureId id : library.notYetBuilt)
            EXPECT_TRUE(contains(library.ids, id)) << id.name() << " is listed as not yet built by "
                                                   << library.name << ", which does not declare it";
        for (ProcedureId id : library.ids) {
            const QString name = ui::procedureName(id);
            EXPECT_FALSE(name.isEmpty());
            EXPECT_FALSE(names.contains(name)) << name.toStdString() << " names two ids";
            names.insert(name);
            if (contains(library.notYetBuilt, id))
                EXPECT_FALSE(ui::isRegistered(id)) << name.toStdString() << " is built: take it off the list";
            else
                EXPECT_TRUE(ui::isRegistered(id))
                    << name.toStdString() << " is neither registered nor listed";
        }
    }
    for (ProcedureId id : ui::registeredProcedures())
        EXPECT_TRUE(names.contains(ui::procedureName(id)))
            << id.name() << " is registered but no library declares it";
}

// A window's description names its procedure by an id: the window an id starts names itself by that id (to
// the error manager and the users), not by another window's.
TEST(ProceduresTest, TheWindowAnIdStartsNamesItselfByThatId)
{
    // Procedures whose first window is that of a procedure they call: the report date's.
    const QHash<QString, QString> firstCalled = {
        {ui::procedureName(reports::ids::Rapport05), ui::procedureName(reports::ids::Velg_Rapport_dato)},
        {ui::procedureName(reports::ids::Rapport09), ui::procedureName(reports::ids::Velg_Rapport_dato)},
    };
    test::RegisteredWindows windows;
    QHash<QString, QSet<QString>> opened;
    const int looked = windows.each({}, [&](const QString& name, ui::ProcedureWindow* window) {
        opened[name].insert(window->procedure());
    });
    EXPECT_GT(looked, 0);
    for (auto it = opened.cbegin(); it != opened.cend(); ++it)
        EXPECT_TRUE(it.value().contains(firstCalled.value(it.key(), it.key())))
            << it.key().toStdString() << " opened "
            << QStringList(it.value().values()).join(u' ').toStdString();
}

TEST(ProceduresTest, MenuEntriesAndToolbarButtonsAreEnabledExactlyForRegisteredProcedures)
{
    app::registerAllProcedures();
    shell::MainWindow window;
    const auto starts = window.starts();
    ASSERT_FALSE(starts.isEmpty());
    QSet<ProcedureId> started;
    for (const auto& [id, action] : starts) {
        started.insert(id);
        EXPECT_EQ(action->isEnabled(), ui::isRegistered(id)) << ui::procedureName(id).toStdString();
    }
    // The ids are those of the main window's tables; a few are reached from windows only.
    for (ProcedureId id : {lease::ids::BrowKunde, shell::ids::BrowPostadresser, lease::ids::BrowLeieavtaler,
                           reports::ids::BrowRapport, shell::ids::OmProgrammet})
        EXPECT_TRUE(started.contains(id)) << ui::procedureName(id).toStdString();
    EXPECT_TRUE(window.action("BrowKunde")->isEnabled()) << "the lease library's customers are registered";
}
