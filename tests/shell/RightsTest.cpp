#include "shell/Rights.h"
#include "shell/DatasetSettings.h"
#include "tests/shell/UsersFixture.h"
#include "tests/support/FileBytes.h"

using namespace eira;

namespace {

class RightsTest : public test::UsersFixture {};

} // namespace

TEST_F(RightsTest, TheClassComesFromTheExactRowOrElseFromAlle)
{
    addRight("OLA", "Alle", 2);
    addRight("OLA", "Tiltak", 1);
    addRight("OLA", "Bygning", 3);
    addRight("KARI", "Tiltak", 2);
    addRight("QF", "Alle", 1);
    const struct {
        const char* ident;
        const char* name;
        int klasse;
    } cases[] = {
        {"VAKTER", "Bygning", 4},   // the administrator, whatever the rows say
        {"VAKTER", "Ingen_rad", 4}, // also for a name in no row
        {"vakter", "Bygning", 4},   // compared in capitals
        {"OLA", "Eiendom", 2},      // only "Alle" applies
        {"OLA", "Tiltak", 1},       // an exact row lower than "Alle" replaces it
        {"OLA", "Bygning", 3},      // and a higher one as well
        {"OLA", "TILTAK", 1},       // names compared without regard to case
        {"OLA", "Tilt", 2},         // the whole name, no prefix matching
        {"KARI", "Tiltak", 2},      // an exact row without an "Alle" row
        {"KARI", "Bygning", 0},     // no row applies
        {"PER", "Bygning", 0},      // no rows at all
        {"QF", "Bygning", 1},       // the system ident has only his rows
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::Hent_rettighet(layer, c.ident, c.name), c.klasse) << c.ident << " " << c.name;
}

TEST_F(RightsTest, TheAdministratorHasEverythingWithAnEmptyRightsTable)
{
    EXPECT_EQ(shell::Hent_rettighet(layer, "VAKTER", "Saksbeh"), 4);
    EXPECT_EQ(shell::Hent_rettighet(layer, "OLA", "Saksbeh"), 0);
}

TEST_F(RightsTest, OnlyTheTwoSystemIdentsPassTheLockComparedExactly)
{
    const struct {
        const char* ident;
        bool passes;
    } cases[] = {{"VAKTER", true}, {"QF", true},   {"vakter", false}, {"qf", false},
                 {" QF", false},   {"OLA", false}, {"", false}};
    for (const auto& c : cases) {
        script.clear();
        shell::glo().Ident = QString::fromUtf8(c.ident);
        EXPECT_EQ(shell::Sjekk_systemrettighet(), c.passes) << c.ident;
        if (c.passes) {
            EXPECT_TRUE(script.asked().isEmpty()) << c.ident;
        } else {
            ASSERT_EQ(script.asked().size(), 1) << c.ident;
            EXPECT_EQ(script.last().text, "Denne funksjonen krever system-rettighet!");
        }
    }
}

TEST_F(RightsTest, TheFormsAskTheLoggedInUsersRightsInTheCurrentDataset)
{
    addRight("OLA", "Alle", 2);
    addRight("OLA", "Bygning", 3);
    shell::installFormEnvironment();
    shell::glo().Ident = "OLA";
    EXPECT_EQ(ui::formEnvironment().rights("Bygning"), 3);
    EXPECT_EQ(ui::formEnvironment().rights("Rom"), 2);
    EXPECT_EQ(ui::formEnvironment().ident(), "OLA");

    // A row added now applies to the next question: nothing is kept between them.
    addRight("OLA", "Rom", 1);
    EXPECT_EQ(ui::formEnvironment().rights("Rom"), 1);

    // Another dataset has other users.
    const QString other = dataset.makeDir("annet");
    data::DataLayer::currentDataset().set(DAT::DATAKATALOG, other);
    EXPECT_EQ(ui::formEnvironment().rights("Bygning"), 0);
    EXPECT_TRUE(script.asked().isEmpty());
}

TEST_F(RightsTest, TheTwoIdentsSetApartAreTheDatasetsSettingsVakterAndQfUnlessItNamesOthers)
{
    addRight("VAKTER", "Alle", 1);
    addRight("SJEF", "Alle", 1);
    addRight("QF", "Alle", 1);
    const shell::DatasetDirectories dirs{dataset.dataDir(), dataset.invoiceDir()};
    const QString ini = shell::DatasetSettings::eiravoldingIni(dirs);
    const struct {
        QByteArray file; // the dataset's "Eiravolding.ini"
        const char* administrator;
        const char* system;
    } cases[] = {
        {"[Global]\nSats_MVA=25\n", "VAKTER", "QF"},
        {"[Global]\nAdministrator_ident=SJEF\nSystem_ident=DRIFT\n", "SJEF", "DRIFT"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(test::writeFileBytes(ini, c.file));
        shell::DatasetSettings settings;
        shell::Globals read;
        settings.Les_innstillinger(dirs, read);
        shell::glo().Administrator_ident = read.Administrator_ident;
        shell::glo().System_ident = read.System_ident;
        for (const char* ident : {"VAKTER", "SJEF", "QF", "DRIFT"}) {
            const bool administrator = qstrcmp(ident, c.administrator) == 0;
            const bool system = administrator || qstrcmp(ident, c.system) == 0;
            // Only the administrator has every right; the others have their rows.
            EXPECT_EQ(shell::Hent_rettighet(layer, ident, "Bygning"), administrator                  ? 4
                                                                      : qstrcmp(ident, "DRIFT") == 0 ? 0
                                                                                                     : 1)
                << ident << " with " << c.administrator;
            script.clear();
            shell::glo().Ident = QString::fromUtf8(ident);
            EXPECT_EQ(shell::Sjekk_systemrettighet(), system) << ident << " with " << c.administrator;
        }
        // Read, never written: the file is the administrator's to keep.
        EXPECT_TRUE(settings.Lagre_innstillinger(dirs, read));
        EXPECT_EQ(test::fileBytes(ini).contains("Administrator_ident"),
                  c.file.contains("Administrator_ident"));
    }
    shell::glo().Administrator_ident = shell::initialGlobals().Administrator_ident;
    shell::glo().System_ident = shell::initialGlobals().System_ident;
}
