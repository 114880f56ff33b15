/*
 * Drives the room import through its widgets, from choosing a building to the stored room. The
 * test seeds three buildings, a template and a one-line text file, picks a building in the
 * selection, registers the file through the form and runs the import. The chosen number passes
 * from the list row to the shared globals, the registered file's row and the stored room's key,
 * and is checked at each stage. Windows open and close through the event loop, so the steps wait
 * for each other.
 */
#include "property/PropertyProcedures.h"
#include "reports/Import.h"
#include "tests/reports/ImportFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/FormWindow.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// The room import with the buildings' own selection: a building with a part chosen there.

using namespace eira;
using data::Record;
using test::settleUntil;
using test::windowOf;

namespace {

class ImportWithBuildingsTest : public test::ImportWindowFixture {
protected:
    // Runs before SetUp and the test body, so the procedures are registered by the time a window
    // is opened.
    ImportWithBuildingsTest() { property::registerPropertyProcedures(); }
};

} // namespace

// "..." → "1001 1" → "Velg": the building is kept whole, the selection does not open again, and what the
// window makes and reads is the building's.
TEST_F(ImportWithBuildingsTest, APartBuildingChosenInTheSelectionIsKeptWhole)
{
    // The number is right-aligned in nine characters and the part follows a space; stored values
    // are compared in this padded form.
    const QString part = QStringLiteral("     1001 1");
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, QStringLiteral("      900")}});
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, QStringLiteral("     1001")}, {BYG::BYGGNAVN, "Hovedbygg"}});
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, part}, {BYG::BYGGNAVN, "Tilbygg"}});
    addTemplate(QStringLiteral("Rom"), QStringLiteral("Standard"), 2, 3, 4);
    const QString file = writeFile(QStringLiteral("tilbygg.txt"), "BLK,102,Gang,2\n");

    ui::ProcedureWindow* w = openWindow(reports::Import, QStringLiteral("Import"));
    ASSERT_NE(w, nullptr);
    test::buttonOf(w, QStringLiteral("Tabell bygninger"))->click();
    ui::BrowseWindow* buildings = nullptr;
    ASSERT_TRUE(settleUntil([&] { return (buildings = windowOf<ui::BrowseWindow>("SelectBygninger")); }));
    // Stops on the wanted row, on no row, or after five presses; the assertions below tell these
    // apart.
    for (int down = 0;
         down < 5 && buildings->currentRecord() && buildings->currentRecord()->text(BYG::BYGNING_NR) != part;
         ++down)
        QTest::keyClick(buildings->table(), Qt::Key_Down);
    ASSERT_NE(buildings->currentRecord(), nullptr);
    ASSERT_EQ(buildings->currentRecord()->text(BYG::BYGNING_NR), part);
    buildings->selectButton()->click();
    // The condition never holds, so the whole wait is spent giving a second selection time to
    // appear before its absence is checked.
    settleUntil([] { return false; }, 300);
    EXPECT_EQ(windowOf<ui::BrowseWindow>("SelectBygninger"), nullptr) << "the selection opened again";
    EXPECT_EQ(shell::glo().Bygning_nr.text(), part);
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("bygningNr"))->text(), QStringLiteral("1001 1"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("byggnavn"))->text(), QStringLiteral("Tilbygg"));

    // "Ny" registers a file under it, and the run reads it into its rooms.
    auto* files = w->findChild<ui::BrowseWindow*>(QStringLiteral("importfiler"));
    press(files, QStringLiteral("&Ny"));
    ui::FormWindow* form = nullptr;
    ASSERT_TRUE(settleUntil([&] { return (form = windowOf<ui::FormWindow>("Form_Import")); }));
    form->record().set(IMP::FILNAVN, file);
    form->record().set(IMP::DEFINISJON, QStringLiteral("Standard"));
    form->refreshControls();
    form->okButton()->click();
    ASSERT_TRUE(settleUntil([] { return windowOf<ui::FormWindow>("Form_Import") == nullptr; }));
    const std::vector<Record> registered = storedRows(Tables::Import, IMP::IMPORT_KEY1);
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(registered.front().text(IMP::BYGNING_NR), part);
    settleUntil([&] { return files->model().rowCount() == 1; });

    press(w, QStringLiteral("Import av rom"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("melding"))->text(),
              QStringLiteral("Ferdig!    1 rom importert!"));
    // Room 102 comes from the file's line, and the full building number is in the key, so a room
    // stored under plain 1001 would not be found.
    EXPECT_TRUE(newContext()->data().file(Tables::Rom).find(ROM::ROM_KEY1, {part, QStringLiteral("102")}));
    EXPECT_TRUE(messages.asked().empty());
}
