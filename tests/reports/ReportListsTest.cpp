#include "lease/core/LeaseProcedureIds.h"
#include "platform/core/DayNumber.h"
#include "platform/core/ProfileFile.h"
#include "property/core/PropertyProcedureIds.h"
#include "reports/ReportWindows.h"
#include "reports/core/ReportProcedureIds.h"
#include "reports/core/RunFile.h"
#include "shell/Globals.h"
#include "tests/reports/ReportsFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureRegistry.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <iterator>
#include <utility>

using namespace eira;
using shell::glo;
using test::settle;

namespace {

class ReportListsTest : public test::ReportsWindowFixture {
protected:
    ReportListsTest()
    {
        // The categories are chosen for the tab tests: "L" has two reports, both built in and one
        // with the spreadsheet icon, while "A" and the blank category show under "Andre". None has
        // "T" or "F", so one tab is empty and the paging test counts only its own rows. A report
        // added here changes the expected titles in several tests.
        addReport("Bygningsliste", "B", 0, "BYGG1", "", "Alle bygninger");
        addReport("Eiendomsliste", "E", 0, "EIE1");
        addReport("Husleie regneark", "L", 1, "RAPPORT09", "xls");
        addReport("Leieavtaler", "L", 1, "RAPPORT05");
        addReport("Loggbok", "Log", 0, "LOG1");
        addReport("Uten kategori", "", 0, "X1");
        addReport("Annet", "A", 0, "A1");
    }

    ui::BrowseWindow* openList()
    {
        const ui::Context::Procedure p = reports::BrowRapport;
        return openWindow<ui::BrowseWindow>(p, "BrowRapport");
    }

    ui::BrowseWindow* openSelection(const QString& category)
    {
        // The selection takes its category from this global, so it has to be set before the call.
        glo().Rapportkategori = category;
        // A new context for each opening, kept in the member because the window is still open when
        // this returns and a test reads the response from it after the close.
        context = newContext();
        const ui::Callee selection = reports::ids::SelectRapport;
        ui::call(context, selection, ui::NoRequest);
        ui::BrowseWindow* w = nullptr;
        // The pointer is filled in by the condition; if the wait runs out it stays null, and the
        // callers assert on that before using it.
        test::settleUntil([&] { return (w = test::windowOf<ui::BrowseWindow>("SelectRapport")) != nullptr; });
        return w;
    }

    static QStringList titles(ui::BrowseWindow* list)
    {
        QStringList out;
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot stand
        // in a function that returns one. A failed reading is reported, and the titles collected
        // so far are still returned.
        EXPECT_TRUE(list->forEachRow([&](const data::Record& r) { out << r.text(RAP::RAPPORT); }));
        return out;
    }

    static bool shownField(ui::BrowseWindow* list, const QString& prompt)
    {
        // The same prompt may stand on more than one tab, so one visible label with the text is
        // enough. isVisibleTo asks about visibility relative to the list window, which does not
        // depend on the window itself being on screen.
        for (QLabel* l : list->findChildren<QLabel*>())
            if (l->text() == prompt && l->isVisibleTo(list))
                return true;
        return false;
    }

    // The building list as a user answers it: `answer` chosen, or cancelled when none; what
    // it was opened at is kept in `primed`.
    static void answerBuildingList(const std::optional<QString>& answer, QStringList& primed)
    {
        // Held by address: the stand-in outlives this call.
        ui::registerProcedure(
            property::ids::SelectBygninger,
            [primed = &primed, answer = &answer](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
                *primed << c->record(Tables::Bygning).text(BYG::BYGNING_NR);
                // The answer is read at each opening and not at registration, so a test can change
                // its own variable between two lookups. A value is put in the record and answered
                // as completed; an empty optional is answered as cancelled and leaves the record
                // alone.
                if (*answer) {
                    c->record(Tables::Bygning).set(BYG::BYGNING_NR, **answer);
                    c->answer(ui::Completed);
                } else {
                    c->answer(ui::Cancelled);
                }
                co_return;
            });
    }

    // Held here so that it outlives the helper or loop turn that made it.
    std::shared_ptr<ui::Context> context;
};

} // namespace

TEST_F(ReportListsTest, CategoryTabsListTheirReportsAndOthersTakeTheRest)
{
    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Rapporter");
    ASSERT_EQ(list->tabs()->count(), 7);
    EXPECT_EQ(list->tabs()->currentIndex(), 0) << "opens on \"Eiendommer\"";
    // "Loggbok" is expected twice, on its own tab and under "Andre", so the last tab is not simply
    // what the other tabs leave over. The titles also come in alphabetical order, not in the order
    // the fixture adds them.
    const std::pair<const char*, QStringList> tabs[] = {
        {"Eiendommer", {"Eiendomsliste"}},
        {"Bygninger", {"Bygningsliste"}},
        {"Leieavtaler", {"Husleie regneark", "Leieavtaler"}},
        {"Log", {"Loggbok"}},
        {"Tilstand/Tiltak", {}},
        {"Andre", {"Annet", "Loggbok", "Uten kategori"}},
    };
    for (const auto& [tab, expected] : tabs) {
        pickTab(list, QString::fromUtf8(tab));
        settle();
        EXPECT_EQ(titles(list), expected) << tab;
    }
    pickTab(list, "Leieavtaler");
    settle();
    const QModelIndex first = list->model().index(0, 0);
    const QModelIndex second = list->model().index(1, 0);
    EXPECT_FALSE(list->model().data(first, Qt::DecorationRole).isNull()) << "the spreadsheet report's icon";
    // Two icons that are both present could still be the same one; the cache keys differ only when
    // the pictures are separate, which tells the spreadsheet report from the ordinary one.
    EXPECT_NE(list->model().data(first, Qt::DecorationRole).value<QIcon>().cacheKey(),
              list->model().data(second, Qt::DecorationRole).value<QIcon>().cacheKey());
}

TEST_F(ReportListsTest, TheFieldsUnderTheListFollowTheTabAndHideOnTheSettingsTab)
{
    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    // The list opens on "Eiendommer", so these are that tab's fields before any tab is picked.
    EXPECT_TRUE(shownField(list, "Eierforhold:"));
    EXPECT_TRUE(shownField(list, "Fra eiendom:"));
    EXPECT_TRUE(shownField(list, "Fra bygning nr:"));
    EXPECT_FALSE(shownField(list, "Fra leietaker nr:"));
    pickTab(list, "Log");
    EXPECT_TRUE(shownField(list, "År:"));
    EXPECT_FALSE(shownField(list, "Eierforhold:"));
    EXPECT_FALSE(shownField(list, "Fra eiendom:"));
    pickTab(list, "Leieavtaler");
    EXPECT_TRUE(shownField(list, "Leieavtale:"));
    EXPECT_TRUE(shownField(list, "Fra leietaker nr:"));
    EXPECT_TRUE(shownField(list, "Avtalestatus:"));
    pickTab(list, "Innstillinger");
    EXPECT_FALSE(shownField(list, "År:"));
    EXPECT_FALSE(shownField(list, "Fra leietaker nr:"));
    EXPECT_TRUE(shownField(list, "Standard Rapportfile:"));
    // On the settings tab the table is hidden along with the fields, since there are no reports to
    // list there.
    EXPECT_FALSE(list->table()->isVisibleTo(list));
}

TEST_F(ReportListsTest, ABlankYearBecomesThisYearAndASetOneStays)
{
    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(glo().Aar.text(), QString::number(QDate::currentDate().year()));
    // The first list is closed before the year is changed, so that the second opening is the one
    // that meets a year already set.
    list->close();
    settle();
    glo().Aar = QStringLiteral("2019");
    // Opened only for what it does to the global; the window itself is not looked at.
    openList();
    EXPECT_EQ(glo().Aar.text(), "2019");
}

TEST_F(ReportListsTest, AnEmptyReportTableGetsTheBuiltInReports)
{
    // The rows are read out first and removed one by one, each through a new context whose buffer
    // is given the whole stored row before remove() is called.
    for (const data::Record& r : storedRows(Tables::Rapport, RAP::RAPPORTKEY)) {
        auto c = newContext();
        c->data().file(Tables::Rapport).record() = r;
        c->data().file(Tables::Rapport).remove();
    }
    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    // Nine reports are stored in all, while the tab the list opens on shows only two of them.
    EXPECT_EQ(storedRows(Tables::Rapport, RAP::RAPPORTKEY).size(), 9u);
    EXPECT_EQ(titles(list), (QStringList{"Eiendomsoversikt", "Eiendomsoversikt med energidata"}));
}

TEST_F(ReportListsTest, PrintingKeepsTheListOpenAndUsesThePrinterAndCopiesThenSet)
{
    // A program that exists and does nothing; what would be started is read from launched.
    glo().RappGenRunFile = QStringLiteral("/bin/true");
    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    pickTab(list, "Bygninger");
    settle();
    QPushButton* print = list->selectButton();
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->text(), "&Skriv ut");
    // These are the answers the printer dialog gives, set before the button is pressed. An empty
    // optional, as further down, stands for a cancelled dialog.
    printers.printers = {QStringLiteral("Laser 1")};
    press(list, "Skriver");
    EXPECT_EQ(glo().PrinterDevice.text(), "Laser 1");
    EXPECT_EQ(printers.asked.front().title, "Velg skriver");
    EXPECT_EQ(print->toolTip(), "Skriv ut valgt rapport til: Laser 1");
    // Changed after the list was opened and after the printer was chosen: the run must take the
    // number of copies as it stands when the print button is clicked.
    list->findChild<QSpinBox*>("kopier")->setValue(3);
    print->click();
    settle();
    ASSERT_EQ(launched.started.size(), 1);
    // The printer's name follows "/D" in the same argument although it contains a space, so it
    // must not be split or quoted here.
    EXPECT_EQ(launched.started.front().arguments[1], "/DLaser 1");
    EXPECT_EQ(platform::ProfileFile::get(reports::runFilePath(), "Run", "COPIES"), "3");
    // The run file names the report by its RAPPORTNAVN, "BYGG1", and not by the title shown in the
    // list.
    EXPECT_EQ(platform::ProfileFile::get(reports::runFilePath(), "Run", "REPORT"), "BYGG1");
    EXPECT_TRUE(list->isVisible()) << "the list stays open";

    printers.printers = {std::nullopt};
    press(list, "Skriver");
    EXPECT_EQ(glo().PrinterDevice.text(), "Laser 1") << "a cancelled dialog changes nothing";
    EXPECT_EQ(list->findChild<QSpinBox*>("kopier")->maximum(), 99);
    EXPECT_EQ(list->findChild<QSpinBox*>("kopier")->minimum(), 1);
}

TEST_F(ReportListsTest, TheDesignerNeedsBothFilesAndGetsTheLibraryAsOneArgument)
{
    // Only the designer program is set at first. With no standard library the button must stay
    // disabled, and choosing the library enables it without the window being opened again.
    glo().RappGenFile = QStringLiteral("/bin/true");
    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    pickTab(list, "Innstillinger");
    auto* designer = list->findChild<QToolButton*>("rapportgenerator");
    ASSERT_NE(designer, nullptr);
    EXPECT_FALSE(designer->isEnabled());
    // The space in the file name matters: the path has to reach the designer as one argument,
    // where a command line split on blanks would give two.
    dialogs.answer(QStringLiteral("/srv/rapp/Min standard.txr"));
    // The third "..." of the settings belongs to the standard library.
    QList<QToolButton*> dots;
    for (QToolButton* b : list->findChild<QWidget*>("innstillinger")->findChildren<QToolButton*>())
        if (b->text() == "...")
            dots << b;
    // The count guards the index below. A file setting added to or taken from the tab moves the
    // positions, and both this test and the next one pick their buttons by position.
    ASSERT_EQ(dots.size(), 4);
    dots[2]->click();
    settle();
    EXPECT_EQ(glo().StandardRapportFile.text(), "/srv/rapp/Min standard.txr");
    EXPECT_TRUE(designer->isEnabled());
    designer->click();
    ASSERT_EQ(launched.started.size(), 1);
    EXPECT_EQ(launched.started.front().program, "/bin/true");
    EXPECT_EQ(launched.started.front().arguments, QStringList{"/srv/rapp/Min standard.txr"});
}

// The settings tab: four program and library files, each with "..." and its dialog, and the document and
// workbook formats; what is chosen or ticked is the workstation's setting at once.
TEST_F(ReportListsTest, TheSettingsTabHasItsFilesWithTheirDialogsAndTheFormats)
{
    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    pickTab(list, "Innstillinger");
    auto* settings = list->findChild<QWidget*>("innstillinger");
    ASSERT_NE(settings, nullptr);
    QList<QToolButton*> dots;
    for (QToolButton* b : settings->findChildren<QToolButton*>())
        if (b->text() == "...")
            dots << b;
    const QString programs = "Program filer|*.exe|Alle filer|*.*";
    // The rows stand in the same order as the "..." buttons on the tab, because row i is tried
    // against button i. The setting is a function so that it is read after the click and not when
    // the table is built.
    const struct {
        const char* prompt;
        const char* title;
        QString filter;
        std::function<QString()> setting;
    } cases[] = {
        {"Programfile runtime rapportgenerator:", "Velg en programfile", programs,
         [] { return glo().RappGenRunFile.text(); }},
        {"Programfile rapportgenerator:", "Velg en programfile", programs,
         [] { return glo().RappGenFile.text(); }},
        {"Standard Rapportfile:", "Velg rapportfile", "Rapportfiler|*.txr|Alle filer|*.*",
         [] { return glo().StandardRapportFile.text(); }},
        {"Programfile regneark:", "Velg en programfile", programs, [] { return glo().RegnearkFile.text(); }},
    };
    // Checked before the loop, which uses the row number as an index into the buttons.
    ASSERT_EQ(dots.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.prompt);
        bool prompted = false;
        for (QLabel* l : settings->findChildren<QLabel*>())
            prompted = prompted || l->text() == QString::fromUtf8(c.prompt);
        EXPECT_TRUE(prompted);
        // The row number makes each path different, "/opt/program 2/fil" for the third row, so a
        // button that stores its file under another setting is caught.
        const QString chosen = QStringLiteral("/opt/program %1/fil").arg(i);
        dialogs.answer(chosen);
        dots[int(i)]->click();
        settle();
        EXPECT_EQ(dialogs.last().title, QString::fromUtf8(c.title));
        EXPECT_EQ(dialogs.last().filter, c.filter);
        EXPECT_EQ(c.setting(), chosen);
    }
    for (const auto& [text, setting] :
         {std::pair{"Docx-format", &shell::Globals::Docx}, {"Xlsx-format", &shell::Globals::Xlsx}}) {
        SCOPED_TRACE(text);
        QCheckBox* box = nullptr;
        for (QCheckBox* b : settings->findChildren<QCheckBox*>())
            if (b->text() == QString::fromUtf8(text))
                box = b;
        ASSERT_NE(box, nullptr);
        // Turned from whatever it was, so the test does not depend on the default, and the click's
        // effect is compared with the global straight away without any OK.
        box->setChecked(!box->isChecked());
        EXPECT_EQ(glo().*setting != 0, box->isChecked());
    }
}

TEST_F(ReportListsTest, ACopyStartsANewReportFromTheHighlightedOne)
{
    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    pickTab(list, "Bygninger");
    settle();
    press(list, "Kopi");
    auto* form = test::windowOf<ui::FormWindow>("FormRapport");
    ASSERT_NE(form, nullptr);
    // The copy brings the report's own fields along, while the message shows that the form will
    // insert a new row and not change the one copied.
    EXPECT_EQ(form->record().text(RAP::RAPPORTNAVN), "BYGG1");
    EXPECT_EQ(form->actionMessage()->text(), "Ny post vil bli lagret");
    test::typeInto(form->control<QLineEdit>(RAP::RAPPORT), "Bygningsliste 2");
    form->okButton()->click();
    settle();
    // Both titles are there, so the original was kept, and the open list has taken in the new row
    // by itself.
    EXPECT_EQ(titles(list), (QStringList{"Bygningsliste", "Bygningsliste 2"}));
}

TEST_F(ReportListsTest, OfABuiltInReportOnlyTheCommentCanChange)
{
    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    pickTab(list, "Leieavtaler");
    settle();
    // Row 1 on this tab is "Leieavtaler", which the fixture adds as built in.
    list->setCurrentRow(1);
    press(list, "Endre");
    auto* form = test::windowOf<ui::FormWindow>("FormRapport");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle().left(7), "Rapport");
    EXPECT_FALSE(form->control(RAP::RAPPORT)->isEnabled());
    EXPECT_FALSE(form->control(RAP::RAPPKAT)->isEnabled());
    EXPECT_FALSE(form->control(RAP::RAPPORTNAVN)->isEnabled());
    EXPECT_TRUE(form->control(RAP::KOMMENTAR)->isEnabled());
    auto* kinds = form->control<QComboBox>(RAP::RAPPKAT);
    ASSERT_NE(kinds, nullptr);
    QStringList items;
    for (int i = 0; i < kinds->count(); ++i)
        items << kinds->itemText(i);
    // The order counts as well as the contents, since the items are compared as a list.
    EXPECT_EQ(items, QString("E|B|L|Log|T|F|A").split('|'));
    form->cancelButton()->click();
    settle();

    // Moving over the built-in rows and then to a tab with an ordinary report checks that the
    // locked fields belong to the report opened and do not stay locked for the next one.
    list->setCurrentRow(0);
    list->setCurrentRow(1);
    pickTab(list, "Bygninger");
    settle();
    press(list, "Endre");
    form = test::windowOf<ui::FormWindow>("FormRapport");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->control(RAP::RAPPORT)->isEnabled()) << "a report of the engine";
    form->cancelButton()->click();
    settle();
}

TEST_F(ReportListsTest, TheFormAsksForTheRightsOfReports)
{
    // Each right is tried at its border: 1 may not change, 2 may change but not delete, and 3 may
    // delete. The last value says whether OK is enabled.
    const test::RightsCase cases[] = {
        {1, ui::Change, "Kun lesetilgang!", false},
        {2, ui::Change, "Posten vil bli endret", true},
        {2, ui::Delete, "Ikke slettetilgang!", false},
        {3, ui::Delete, "Posten vil bli slettet", true},
    };
    for (const test::RightsCase& c : cases) {
        setRights("Rapport", c.rights);
        context = newContext();
        // The key is put in the buffer and the row fetched by it, because the form is called
        // directly here, with no list to hand it a highlighted report.
        context->data().file(Tables::Rapport).record().set(RAP::RAPPORT, "Annet");
        context->data().file(Tables::Rapport).tryFetch(RAP::RAPPORTKEY);
        const ui::Callee form = reports::ids::FormRapport;
        ui::call(context, form, c.request);
        ui::FormWindow* w = nullptr;
        test::settleUntil([&] { return (w = test::windowOf<ui::FormWindow>("FormRapport")) != nullptr; });
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->actionMessage()->text(), c.message) << c.rights << " " << int(c.request);
        EXPECT_EQ(w->okButton()->isEnabled(), c.ok) << c.rights;
        // Cancelled in every round, also when OK is enabled, so that "Annet" is neither changed
        // nor deleted and the next round can fetch it again.
        w->cancelButton()->click();
        settle();
    }
    EXPECT_TRUE(rightsAsked.contains("Rapport"));
}

TEST_F(ReportListsTest, TheSelectionOffersOneCategoryAndOpensOnTheReportPrintedLast)
{
    glo().RappGenRunFile = QStringLiteral("/bin/true");
    ui::BrowseWindow* list = openSelection("Log");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Velg rapport");
    EXPECT_EQ(titles(list), QStringList{"Loggbok"}) << "\"A\" is never offered";
    list->close();
    settle();

    // The selection's columns are the title and the name, without the report list's icons; the
    // comment of the report it opens on stands under it at once; its printer button has no marked letter.
    list = openSelection("B");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model().columnCount(), 2);
    EXPECT_TRUE(list->model().data(list->model().index(0, 0), Qt::DecorationRole).isNull());
    EXPECT_EQ(list->findChild<QPlainTextEdit*>("kommentar")->toPlainText(), "Alle bygninger");
    EXPECT_EQ(test::buttonOf(list, "Skriver")->text(), "Skriver");
    list->close();
    settle();

    // Registering an empty procedure makes the built-in report "Leieavtaler" look missing, so the
    // attempt to print it ends in a message.
    ui::registerProcedure(reports::ids::Rapport05, {}); // a built-in report this version lacks
    list = openSelection("L");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(titles(list), (QStringList{"Husleie regneark", "Leieavtaler"}));
    list->setCurrentRow(1);
    list->selectButton()->click();
    settle();
    // The title is remembered as the last report even though the run came to nothing but a
    // message.
    EXPECT_EQ(glo().Siste_rapport.text(), "Leieavtaler");
    EXPECT_TRUE(messages.last().text.contains("finnes ikke i denne versjonen")) << "a built-in not here yet";
    // The highlight is moved away from "Leieavtaler" before the list is closed, so the last
    // opening below can only find its row through Siste_rapport.
    list->setCurrentRow(0);
    printers.printers = {QStringLiteral("Laser 2")};
    press(list, "Skriver");
    EXPECT_EQ(test::buttonOf(list, "Skriver")->toolTip(), "Valgt skriver: Laser 2");
    list->close();
    settle();
    // This is the context openSelection made for the window just closed. Closing without a
    // completed print counts as a cancel.
    EXPECT_EQ(context->response(), ui::Cancelled);

    list = openSelection("L");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->currentRecord(), nullptr);
    EXPECT_EQ(list->currentRecord()->text(RAP::RAPPORT), "Leieavtaler") << "where the last print was";
}

// "Skriv ut" with no report in the list prints nothing and says why.
TEST_F(ReportListsTest, PrintingWithNoReportInTheListSaysWhy)
{
    // No report in the fixture has this category, which gives an empty list.
    ui::BrowseWindow* list = openSelection("Tom");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(titles(list).isEmpty());
    // Earlier messages are dropped so that the count of exactly one belongs to the click below.
    messages.clear();
    list->selectButton()->click();
    settle();
    ASSERT_EQ(messages.asked().size(), 1) << "the button is never silent";
    EXPECT_EQ(messages.last().text, "Det er ingen rapport i listen å skrive ut.");
    EXPECT_TRUE(list->isVisible()) << "the list stays for another choice";
    list->close();
    settle();
}

TEST_F(ReportListsTest, TheReportDateDisablesTheYearWhileADateIsSet)
{
    const ui::Context::Procedure p = reports::Velg_Rapport_dato;
    ui::ProcedureWindow* w = openWindow(p, "Velg_Rapport_dato");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Velg rapportdato");
    auto* year = w->findChild<QLineEdit*>("aar");
    ASSERT_NE(year, nullptr);
    EXPECT_TRUE(year->isEnabled());
    press(w, "Sett til dagens dato");
    EXPECT_NE(glo().Rapportdato, 0);
    EXPECT_FALSE(year->isEnabled());
    // Its buttons are today's date, the calendar and OK; the date is cleared in its entry (below).
    QStringList buttons;
    // A button without a readable text is listed by its tool tip, otherwise the calendar button
    // would show up as blank or "...".
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        buttons << (b->text().isEmpty() || b->text() == "..." ? b->toolTip() : b->text());
    // Sorted because the order in which child widgets are found is not what is tested.
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"&OK", "Sett til dagens dato", "slå opp i kalender"}));
    EXPECT_NE(w->findChild<QLabel*>("obs"), nullptr);
    EXPECT_EQ(w->findChild<QLabel*>("obs")->text(), "Obs!, Hvis ikke dato er satt, benyttes valgt år!");
    // The window may be deleted by its own OK, so it is followed by a guarded pointer; both gone
    // and merely hidden count as closed.
    const QPointer<ui::ProcedureWindow> guarded(w);
    press(w, "&OK");
    EXPECT_TRUE(!guarded || !guarded->isVisible());
}

// The report date is typed as well as set by its buttons: a date typed and left is the report date, one
// that is no date is refused with a word, and a date cleared leaves the year to count.
TEST_F(ReportListsTest, TheReportDateIsTypedIntoADateEntry)
{
    const ui::Context::Procedure p = reports::Velg_Rapport_dato;
    // Cleared so that the entry starts without a date and the year is open for use.
    glo().Rapportdato = 0;
    ui::ProcedureWindow* w = openWindow(p, "Velg_Rapport_dato");
    ASSERT_NE(w, nullptr);
    w->show();
    QApplication::setActiveWindow(w);
    // Focus and key presses need an active window, and a typed date is taken when the entry is
    // left.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QLineEdit* date = nullptr;
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        if (e->toolTip() == "Dato som grunnlag for rapport")
            date = e;
    ASSERT_NE(date, nullptr) << "a date entry, not a date shown";
    auto* year = w->findChild<QLineEdit*>("aar");
    ASSERT_NE(year, nullptr);
    const auto typeDate = [&](const char* text) {
        date->setFocus();
        date->selectAll();
        // The old text is deleted with a key of its own, because an empty string sends no key
        // presses and would otherwise leave the old date standing. The Tab at the end leaves the
        // entry and has the date taken.
        QTest::keyClick(date, Qt::Key_Delete);
        QTest::keyClicks(date, text);
        QTest::keyClick(date, Qt::Key_Tab);
        test::settle();
    };
    typeDate("15.03.2026");
    EXPECT_EQ(glo().Rapportdato, platform::dayNumber(QDate(2026, 3, 15)));
    EXPECT_EQ(date->text(), "15.03.2026");
    EXPECT_FALSE(year->isEnabled());

    // February has no 31st day. The date looks right in form but does not exist, so it must be
    // refused, and 15 March set just above stays in force.
    typeDate("31.02.2026");
    ASSERT_FALSE(messages.asked().isEmpty());
    EXPECT_EQ(messages.last().text, "31.02.2026 er ingen gyldig dato.|Skriv datoen som dd.mm.åååå.");
    EXPECT_EQ(glo().Rapportdato, platform::dayNumber(QDate(2026, 3, 15))) << "a refused date changes nothing";

    typeDate("");
    EXPECT_EQ(glo().Rapportdato, 0);
    EXPECT_TRUE(year->isEnabled());
    press(w, "Sett til dagens dato");
    EXPECT_EQ(date->text(), QDate::currentDate().toString("dd.MM.yyyy")) << "the buttons show in the entry";
}

// The window is a question, not a list: Enter in the year takes the year and answers, as OK does.
TEST_F(ReportListsTest, EnterInTheReportYearTakesItAndAnswers)
{
    const ui::Context::Procedure p = reports::Velg_Rapport_dato;
    glo().Rapportdato = 0;
    ui::ProcedureWindow* w = openWindow(p, "Velg_Rapport_dato");
    ASSERT_NE(w, nullptr);
    auto* year = w->findChild<QLineEdit*>("aar");
    ASSERT_NE(year, nullptr);
    year->setFocus();
    year->setText("2031");
    const QPointer<ui::ProcedureWindow> guarded(w);
    // The year has not been left when Enter is pressed, so Enter itself must store 2031 before the
    // window closes.
    QTest::keyClick(year, Qt::Key_Return);
    test::settle();
    EXPECT_EQ(glo().Aar.text(), "2031");
    EXPECT_TRUE(!guarded || !guarded->isVisible());
}

TEST_F(ReportListsTest, ATabPassingEverySecondReportReadsOnPastAFullPage)
{
    // Rows read a page at a time and passed by the tab's rule: the read goes on from the
    // last row of a page also when that row passed.
    auto c = newContext();
    data::FileManager& file = c->data().file(Tables::Rapport);
    // The 160 rows are inserted inside one run and committed by endRun(true), before the list is
    // opened and reads them.
    ASSERT_TRUE(c->data().beginRun({Tables::Rapport}));
    for (int i = 0; i < 160; ++i) {
        file.prime();
        // The number is padded to three digits, so the order of the titles is the order of the
        // numbers; unpadded, "Mengde 10" would come before "Mengde 2".
        file.record().set(RAP::RAPPORT, QStringLiteral("Mengde %1").arg(i, 3, 10, QLatin1Char('0')));
        // Odd numbers get "F" and even ones "T". The tab therefore passes 80 of the 160, from 001
        // to 159, and every second row read is dropped.
        file.record().set(RAP::RAPPKAT, i % 2 ? QStringLiteral("F") : QStringLiteral("T"));
        ASSERT_EQ(file.insert(), data::Result::Ok);
    }
    ASSERT_TRUE(c->data().endRun(true));
    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    pickTab(list, "FDV-objekter");
    settle();
    EXPECT_EQ(titles(list).size(), 80);
    EXPECT_EQ(titles(list).front(), "Mengde 001");
    EXPECT_EQ(titles(list).back(), "Mengde 159");
}

TEST_F(ReportListsTest, ATypedBuildingNotFoundOpensItsListAndACancelKeepsTheTypedValue)
{
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, "        100"}});
    QStringList primed;
    std::optional<QString> answer = QStringLiteral("        200");
    // Both variables are handed over by address and must live as long as the list is used. They
    // have to be named variables of exactly these types: a plain QString would be turned into a
    // temporary optional that is gone after the call.
    answerBuildingList(answer, primed);
    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    auto* from = list->findChild<QLineEdit*>("Fra bygning nr");
    ASSERT_NE(from, nullptr);

    // Building numbers are stored right-justified, here eight blanks and three digits, so this is
    // typed just as it is stored and matches the row above.
    test::typeInto(from, "        100");
    settle();
    EXPECT_TRUE(primed.isEmpty()) << "a building that exists is taken as typed";
    EXPECT_EQ(glo().Fra_bygning_nr.text(), "        100");

    test::typeInto(from, "999");
    settle();
    ASSERT_EQ(primed.size(), 1);
    EXPECT_EQ(primed.front().trimmed(), "999") << "the list opens at the typed value";
    // The number chosen in the list replaces the typed 999, and it is taken with its leading
    // blanks.
    EXPECT_EQ(glo().Fra_bygning_nr.text(), "        200");

    answer.reset();
    test::typeInto(from, "998");
    settle();
    EXPECT_EQ(primed.size(), 2);
    EXPECT_EQ(from->text(), "998") << "a cancel leaves the typed value for correction";
    // Where the platform gives no widget the focus there is nothing to compare with, so that case
    // is let through.
    EXPECT_TRUE(from->hasFocus() || !QApplication::focusWidget());

    test::typeInto(from, "");
    settle();
    // The count stands at the two openings from 999 and 998, so clearing the entry did not open
    // the list.
    EXPECT_EQ(primed.size(), 2) << "a blank value is taken unchanged";
}

TEST_F(ReportListsTest, TheLeaseIsChosenFromItsListPrimedWithTheLeaseSet)
{
    glo().Avtale_aar = QStringLiteral("2022");
    glo().Avtale_nr = 5;
    QString primed;
    qint32 chosenNumber = 17;
    ui::registerProcedure(lease::ids::SelectLeieavtaler,
                          [&primed, &chosenNumber](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
                              data::Record& r = c->record(Tables::Leieavtale);
                              primed = r.text(L_A::AAR) + "/" + QString::number(r.number(L_A::AVTALE_NR));
                              r.set(L_A::AAR, "2023");
                              r.set(L_A::AVTALE_NR, chosenNumber);
                              c->answer(ui::Completed);
                              co_return;
                          });
    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    pickTab(list, "Leieavtaler");
    press(list, "Tabell over avtaler");
    EXPECT_EQ(primed, "2022/5");
    EXPECT_EQ(glo().Avtale_aar.text(), "2023");
    EXPECT_EQ(glo().Avtale_nr, 17);

    // A lease number beyond 16 bits is kept whole.
    chosenNumber = 40017;
    press(list, "Tabell over avtaler");
    // The second opening starts from the lease the first one chose, so the choice was stored in
    // the globals and read from there again.
    EXPECT_EQ(primed, "2023/17");
    // The largest signed 16-bit number is 32767; squeezed into that width, 40017 would come back
    // as -25519.
    EXPECT_EQ(glo().Avtale_nr, 40017);

    // Typed, it takes every lease number the lease form does, seven digits, and no more.
    auto* number = list->findChild<QLineEdit*>("avtalenr");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->text(), "40017");
    number->setFocus();
    number->selectAll();
    // Eight digits are typed and the eighth is refused, which leaves 1234567 both in the entry and
    // in the global.
    QTest::keyClicks(number, "12345678");
    QTest::keyClick(number, Qt::Key_Tab);
    settle();
    EXPECT_EQ(number->text(), "1234567");
    EXPECT_EQ(glo().Avtale_nr, 1234567);
}

// The index and its date are typed as well as chosen from the index list: what the entry cannot hold is
// refused as it is typed, and what it shows is what the reports are given.
TEST_F(ReportListsTest, TheIndexAndItsDateAreTypedAndChosen)
{
    glo().Indeks = 0;
    glo().Indeks_dato = 0;
    ui::registerProcedure(lease::ids::BrowIndeks, [](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
        data::Record& r = c->record(Tables::Indeks);
        r.set(IND::INDEKS, 123.4);
        r.set(IND::DATO, platform::dayNumber(QDate(2024, 7, 1)));
        c->answer(ui::Completed);
        co_return;
    });
    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    pickTab(list, "Leieavtaler");
    auto* index = list->findChild<QLineEdit*>("indeks");
    auto* date = list->findChild<QLineEdit*>("indeksDato");
    ASSERT_TRUE(index && date);
    EXPECT_TRUE(shownField(list, "Indeks dato:"));
    // The Delete key empties the entry first, and Tab leaves it so that the value is taken; a
    // value still being typed has not reached the globals.
    const auto type = [](QLineEdit* entry, const char* text) {
        entry->setFocus();
        entry->selectAll();
        QTest::keyClick(entry, Qt::Key_Delete);
        QTest::keyClicks(entry, text);
        QTest::keyClick(entry, Qt::Key_Tab);
        settle();
    };
    // Of "ab1x10,5" the letters drop out and 110,5 remains. The comma is the decimal sign in the
    // entry, and the global holds 110.5.
    type(index, "ab1x10,5");
    EXPECT_EQ(index->text(), "110,5") << "the letters were refused as they were typed";
    EXPECT_DOUBLE_EQ(glo().Indeks, 110.5);
    // Unlike the report date, this entry shows the year with two digits, and 26 is read as 2026.
    type(date, "15.03.26");
    EXPECT_EQ(glo().Indeks_dato, platform::dayNumber(QDate(2026, 3, 15)));
    EXPECT_EQ(date->text(), "15.03.26");

    // The index list gives both values in one answer, so the index and its date must change
    // together, in the entries as well as in the globals.
    press(list, "Velg indeks");
    EXPECT_DOUBLE_EQ(glo().Indeks, 123.4);
    EXPECT_EQ(glo().Indeks_dato, platform::dayNumber(QDate(2024, 7, 1)));
    EXPECT_EQ(index->text(), "123,4");
    EXPECT_EQ(date->text(), "01.07.24");
}

TEST_F(ReportListsTest, EachResetFetchesTheAccountOfTheYearChosen)
{
    // The same account number is stored in two years with different texts, so the text shows which
    // year's row was fetched.
    addRow(Tables::Budsjett_aar,
           {{BUA::AAR, "2025"}, {BUA::KONTO, "4000"}, {BUA::TEKST, "Vedlikehold 2025"}});
    addRow(Tables::Budsjett_aar,
           {{BUA::AAR, "2026"}, {BUA::KONTO, "4000"}, {BUA::TEKST, "Vedlikehold 2026"}});
    glo().Aar = QStringLiteral("2026");
    glo().Budsjettkonto = QStringLiteral("4000");
    ui::BrowseWindow* list = openList();
    ASSERT_NE(list, nullptr);
    // A reference to the window's own buffer and not a copy, so the checks below see what each
    // reset has fetched. It must not be used after the window is gone.
    data::Record& account = list->context().record(Tables::Budsjett_aar);
    EXPECT_EQ(account.text(BUA::TEKST).trimmed(), "Vedlikehold 2026");
    pickTab(list, "Tilstand/Tiltak");

    // A year typed anew resets the window: the same account of that year.
    auto* year = list->findChild<QLineEdit*>("aar2");
    ASSERT_NE(year, nullptr);
    test::typeInto(year, "2025");
    settle();
    EXPECT_EQ(glo().Aar.text(), "2025");
    EXPECT_EQ(account.text(BUA::TEKST).trimmed(), "Vedlikehold 2025");

    // No account in that year: the buffer holds the year and the account.
    glo().Aar = QStringLiteral("2024");
    // Setting the global alone moves nothing; it is the change of tab that resets the window and
    // makes it look for the account of 2024.
    pickTab(list, "Andre");
    settle();
    EXPECT_EQ(account.text(BUA::AAR), "2024");
    EXPECT_EQ(account.text(BUA::KONTO).trimmed(), "4000");
    // The text must be blank and not left over from 2025, or the window would show an account the
    // chosen year does not have.
    EXPECT_TRUE(account.text(BUA::TEKST).trimmed().isEmpty());
}
