#include "app/Registration.h"
#include "shell/MainWindow.h"
#include "ui/ProcedureId.h"
#include "ui/ProcedureRegistry.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QSet>

using namespace eira;
using ui::ProcedureId;

namespace {

// The windows that menus, toolbar buttons, lookups and other windows name but
// that are not built yet: what starts them is disabled. A window that comes
// leaves this list in the change that registers it.
const QSet<ProcedureId> kNotYetBuilt = {
    // property
    // lease
    ProcedureId::BrowIndeks_type,
    ProcedureId::BrowIndeks,
    ProcedureId::BrowLeieavtaler,
    ProcedureId::BrowHusleier,
    ProcedureId::BrowAvtalepart,
    ProcedureId::BrowFaktura_tekster,
    ProcedureId::BrowLeietakere,
    // fdv
    ProcedureId::BrowForbindelser,
    ProcedureId::BrowLeverand,
    ProcedureId::BrowNS3453,
    ProcedureId::BrowNS3454,
    ProcedureId::BrowNS3457,
    ProcedureId::BrowNS3424,
    ProcedureId::BrowRisko_HMS,
    ProcedureId::BrowStandardtekster,
    ProcedureId::BrowPaaleggstyper,
    ProcedureId::BrowFDV_Objekt,
    ProcedureId::BrowFDV_ObjektBygning,
    ProcedureId::BrowBudsjett,
    ProcedureId::BrowServiceavtaler,
    ProcedureId::BrowTilstand,
    ProcedureId::BrowTiltak,
    ProcedureId::BrowPaalegg,
    // reports
    ProcedureId::Import,
    ProcedureId::GABImport,
    ProcedureId::BrowRapport,
    // called from the room form's tabs and the properties list
    ProcedureId::FormLeietakere,
    ProcedureId::FormLeieavtale_rom,
    ProcedureId::FormLeieavtale,
    // named by the case log and the buildings list
    ProcedureId::FormLeieObjekt,
    ProcedureId::SelectLeietakere,
    ProcedureId::FormBygning_FDV_objekt,
    ProcedureId::FormServiceavtale,
    ProcedureId::FormTilstand,
    ProcedureId::FormTiltak,
    ProcedureId::FormPaalegg,
    ProcedureId::FormInvestering,
    // reached from the properties list
    ProcedureId::SelectRapport,
};

} // namespace

TEST(ProceduresTest, EveryIdIsRegisteredByItsLibraryOrListedAsNotYetBuilt)
{
    app::registerAllProcedures();
    QSet<QString> names;
    for (ProcedureId id : ui::kProcedureIds) {
        const QString name = ui::procedureName(id);
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(names.contains(name)) << name.toStdString() << " names two ids";
        names.insert(name);
        if (kNotYetBuilt.contains(id))
            EXPECT_FALSE(ui::isRegistered(id)) << name.toStdString() << " is built: take it off the list";
        else
            EXPECT_TRUE(ui::isRegistered(id)) << name.toStdString() << " is neither registered nor listed";
    }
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
    for (ProcedureId id : {ProcedureId::BrowKunde, ProcedureId::BrowPostadresser,
                           ProcedureId::BrowLeieavtaler, ProcedureId::BrowRapport, ProcedureId::OmProgrammet})
        EXPECT_TRUE(started.contains(id)) << ui::procedureName(id).toStdString();
    EXPECT_TRUE(window.action("BrowKunde")->isEnabled()) << "the lease library's customers are registered";
}
