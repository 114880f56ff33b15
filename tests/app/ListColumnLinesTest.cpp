/*
 * Opens each listed window in turn, finds one column by its table and heading, and compares the
 * column's grey setting with the table of cases. Only the column's description is read; nothing is
 * painted. Every round must end with all windows closed and deleted, because the next one expects
 * to find exactly one open.
 */
#include "data/Fields.h"
#include "fdv/core/FdvProcedureIds.h"
#include "lease/core/LeaseProcedureIds.h"
#include "shell/ShellProcedureIds.h"
#include "tests/app/KeyPaths.h"
#include "tests/app/RegisteredWindows.h"
#include "tests/support/EventLoop.h"
#include "ui/BrowseWindow.h"
#include "ui/KeyListModel.h"
#include "ui/ProcedureRegistry.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>

using namespace eira;

namespace {

// A column group of a list (its window, table and heading) and whether the lines under its first are grey.
struct Case {
    ui::ProcedureId window;
    data::TableRef table;
    // Part of the lookup: it must equal the column's heading exactly, line breaks included.
    const char* header;
    bool grey;
};

// Searches every list of the window, since a window can hold several lists over different tables,
// and returns the first column that matches. A list of the right table without the heading does
// not end the search. The pointer leads into the list's own description, so it is good only while
// the window lives.
const ui::Column* columnOf(QWidget* window, const Case& c)
{
    for (ui::BrowseWindow* list : test::listsOf(window))
        if (list->desc().table.id == c.table.id)
            for (const ui::Column& column : list->desc().columns)
                if (column.header == QString::fromUtf8(c.header))
                    return &column;
    return nullptr;
}

} // namespace

// The lines under a group's first are drawn in the list's text colour, and grey only where the list's
// description names them grey: the datasets' directories, the customer's department, the object's
// description among a lease's objects, and every second line of the tenants in a building. The kit draws
// each as the column says (ListKitTest paints both).
TEST(ListColumnLinesTest, AGroupsLowerLinesAreGreyOnlyWhereTheListNamesThemGrey)
{
    test::RegisteredWindows windows(QSize(1366, 768));
    // Window, table and heading are all needed to name a column. "Objekt\nBetegnelse" over
    // Leieavtale_bygning is plain in BrowLeieavtaler but grey in FormLeieavtale, and
    // BrowLeietakere has an "Adresse" column over two tables.
    const Case cases[] = {
        {shell::ids::BrowDatasett, Tables::Datasett, "Datasett navn\nKatalog datafiler", true},
        {shell::ids::BrowDatasett, Tables::Datasett, "Katalog fellesfiler\nOppdragfiler", true},
        {shell::ids::BrowMedarbeidere, Tables::Medarbeidere, "Navn\nStilling", false},
        {shell::ids::BrowMedarbeidere, Tables::Medarbeidere, "Telefon\nKortnummer", false},
        {shell::ids::BrowMedarbeidere, Tables::Medarbeidere, "Mobiltelefon\nLokal Email", false},
        {shell::ids::BrowMedarbeidere, Tables::Medarbeidere, "Avdeling\nSeksjon", false},
        {lease::ids::BrowLeietakere, Tables::Leietakere, "Adresse", false},
        {lease::ids::BrowLeietakere, Tables::Leieavtale, "Avtaletekst\nAvtaledato", false},
        {lease::ids::BrowLeietakere, Tables::Leieavtale_bygning, "Bygning", false},
        {lease::ids::BrowLeietakere, Tables::Leieavtale_bygning, "Adresse", false},
        {lease::ids::SelectLeietakere, Tables::Leietakere, "Adresse", false},
        {lease::ids::SelectLeietaker_bygning, Tables::Leieavtale_bygning, "Bygning nr\nLeietaker nr", true},
        {lease::ids::SelectLeietaker_bygning, Tables::Leieavtale_bygning, "Byggnavn\nNavn leietaker", true},
        {lease::ids::SelectLeietaker_bygning, Tables::Leieavtale_bygning, "Telefon\nTelefax", true},
        {lease::ids::BrowLeieavtaler, Tables::Leieavtale_bygning, "Objekt\nBetegnelse", false},
        {lease::ids::BrowLeieavtaler, Tables::Tilstand, "Beskrivelse\nForslag tiltak", false},
        {lease::ids::BrowLeieavtaler, Tables::Tiltak, "Tilbud dato\nUtført dato", false},
        {lease::ids::FormLeieavtale, Tables::Leieavtale_bygning, "Bygning nr\nGAB nr.", false},
        {lease::ids::FormLeieavtale, Tables::Leieavtale_bygning, "Objekt\nBetegnelse", true},
        {lease::ids::BrowAvtalepart, Tables::Avtalepart, "Navn\nKontaktperson", false},
        {lease::ids::BrowKunde, Tables::Kunder, "Kunde/Avdeling", true},
        {fdv::ids::BrowTilstand, Tables::Tilstand, "GAB nr\nBygning nr\nRom nr\nFDV-objekt ID", false},
        {fdv::ids::BrowTiltak, Tables::Tiltak, "Konto\nNummer\nFrist\nPrioritet", false},
        {fdv::ids::BrowFDV_ObjektBygning, Tables::Bygning_FDV_objekt, "Objekt ID\nBetegnelse", false},
        {fdv::ids::BrowServiceavtaler, Tables::Serviceavtaler, "Avtaletekst\nNavn", false},
        {fdv::ids::BrowPaalegg, Tables::Paalegg, "Utsteder\nBeskrivelse\nPaaleggtype", false},
        {fdv::ids::BrowForbindelser, Tables::Forbindelser, "Telefon\nMobiltelefon", false},
        {fdv::ids::BrowProsjekt, Tables::Prosjekt, "Sted\nSak", false},
    };
    for (const Case& c : cases) {
        // Names the window and heading in each failure, since all cases run through the same
        // assertions.
        SCOPED_TRACE(ui::procedureName(c.window).toStdString() + " / " + c.header);
        ui::start(c.window);
        test::settle();
        const QList<ui::ProcedureWindow*> open = windows.openWindows();
        // Also catches a window left over from the case before, which could otherwise be searched
        // in place of this one.
        ASSERT_EQ(open.size(), 1);
        const ui::Column* column = columnOf(open.front(), c);
        ASSERT_NE(column, nullptr);
        // On a column with a single line the grey setting would have nothing to act on. The
        // heading does not tell: "Adresse" is one line, yet its column must have more.
        EXPECT_GT(column->lineCount(), 1);
        EXPECT_EQ(column->greyLines, c.grey);
        // The open windows are asked for anew in each round, so one that appears or remains after
        // an earlier close is closed as well.
        for (int round = 0; round < 3; ++round) {
            for (ui::ProcedureWindow* window : windows.openWindows())
                window->close();
            // Lets the work queued by the close run before the windows are deleted.
            test::settle();
            // Deletions asked for with deleteLater can stay queued while a test runs its own event
            // loop, so they are delivered here explicitly.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}
