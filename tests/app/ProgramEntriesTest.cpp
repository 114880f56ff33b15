#include "app/DeadlineChecks.h"
#include "app/Registration.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/catalogue/Catalogue.h"
#include "platform/DateDialogs.h"
#include "platform/Desktop.h"
#include "platform/PrinterDialogs.h"
#include "platform/ProgramLauncher.h"
#include "platform/ScriptedFileDialogs.h"
#include "platform/core/DayNumber.h"
#include "platform/core/ProfileFile.h"
#include "platform/core/ScriptedMessageBox.h"
#include "reports/GabImport.h"
#include "shell/FileNames.h"
#include "shell/Globals.h"
#include "shell/Login.h"
#include "shell/Passwords.h"
#include "shell/Program.h"
#include "tests/app/FormFilling.h"
#include "tests/app/FormInput.h"
#include "tests/app/SeededRegisters.h"
#include "tests/data/DataFixture.h"
#include "tests/reports_core/GabSourceFile.h"
#include "tests/reports_core/GabWorld.h"
#include "tests/support/BoxesOnScreen.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ReadValue.h"
#include "tests/support/StoredRows.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/FilterBar.h"
#include "ui/FormEnvironment.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureRegistry.h"
#include "ui/ProcedureWindow.h"
#include "ui/Sheet.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <ostream>

using namespace eira;
using test::FormCase;
using test::formCaseOf;
using test::settleUntil;
using test::Typed;

namespace {

// What a user reads on a menu entry or toolbar button.
QString entryName(const QString& where, const QAction* a)
{
    QString text = a->text().section(QLatin1Char('\t'), 0, 0);
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\n'), QString());
    if (text.isEmpty())
        text = a->toolTip();
    if (text.isEmpty())
        text = a->objectName();
    return where + QStringLiteral(" → ") + text;
}

// The windows the program shows now: those in the frame's workspace and those on their own.
QList<ui::ProcedureWindow*> shownWindows(shell::MainWindow* frame)
{
    QList<ui::ProcedureWindow*> out;
    for (QMdiSubWindow* sub : frame->workspace()->subWindowList())
        if (auto* w = qobject_cast<ui::ProcedureWindow*>(sub->widget()); w && w->isVisible())
            out << w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ui::ProcedureWindow*>(w); p && p->isVisible())
            out << p;
    return out;
}

// What a menu entry or toolbar button is for, as the walk checks it.
enum class Does {
    List,     // opens its window, whose list shows the seeded row
    Window,   // opens its window, which has no list of the seeded rows (settings, about)
    Command,  // works on the frame or the entry in focus, and opens nothing
    Disabled, // stays disabled in a fresh dataset
    Special,  // checked by the walk on its own (the printer set-up, the GAB import, the exit)
};

struct Entry {
    const char* name; // the menu and the entry, or the toolbar and the button, as the user reads them
    Does does;
    const char* window = nullptr; // the procedure of the window it opens
    std::vector<Typed> filters = {};
    // Each row of its list is a report, printed through "Skriv ut" to its preview.
    bool printsEach = false;
};

const std::vector<Entry>& entries()
{
    static const std::vector<Entry> table = {
        {"File → Print Setup...", Does::Special},
        {"File → Datasett", Does::List, "BrowDatasett"},
        {"File → Kunder", Does::List, "BrowKunde"},
        {"File → Medarbeidere", Does::List, "BrowMedarbeidere"},
        {"File → Saksbehandlere", Does::List, "BrowSaksbehandlere"},
        {"File → Forbindelser", Does::List, "BrowForbindelser"},
        {"File → Leverandører", Does::List, "BrowLeverand"},
        {"File → Postadresser", Does::List, "BrowPostadresser"},
        {"File → NS3453 - Bygningsdeltabell (kontoplan)", Does::List, "BrowNS3453"},
        {"File → NS3454 - Livsykluskostnader (kontoplan)", Does::List, "BrowNS3454"},
        {"File → NS3457 - Bygningstyper", Does::List, "BrowNS3457"},
        {"File → NS 3424 - Tilstandsklasser", Does::List, "BrowNS3424", {{"Type:", "Tilstandsgrad"}}},
        {"File → Risiko HMS", Does::List, "BrowRisko_HMS"},
        {"File → Standardtekster", Does::List, "BrowStandardtekster"},
        {"File → Påleggstyper", Does::List, "BrowPaaleggstyper"},
        {"File → Indekser", Does::List, "BrowIndeks", {{"Indeks type:", "KPI"}}},
        {"File → Konverter kataloger", Does::List, "Konverter_Katalog"},
        {"File → Import", Does::List, "Import", {{"Bygning nr:", "100"}}},
        {"File → GAB-Import", Does::Special},
        {"File → Innstillinger", Does::Window, "FormInnstillinger"},
        {"File → Exit", Does::Special},
        {"Edit → Cut", Does::Command},
        {"Edit → Copy", Does::Command},
        {"Edit → Paste", Does::Command},
        {"Tabeller → Leieavtaler", Does::List, "BrowLeieavtaler"},
        {"Tabeller → Husleier", Does::List, "BrowHusleier", {{"År:", "%year"}}},
        {"Tabeller → FDV-objekter", Does::List, "BrowFDV_Objekt"},
        {"Tabeller → Tegninger", Does::List, "BrowTegninger", {{"Bygning nr:", "100"}}},
        {"Tabeller → Budsjettkonti", Does::List, "BrowBudsjett"},
        {"Tabeller → Avtaleparter", Does::List, "BrowAvtalepart"},
        {"Window → Tile", Does::Command},
        {"Window → Cascade", Does::Command},
        {"Window → Arrange Icons", Does::Command},
        {"Help → Contents", Does::Disabled},
        {"Help → Search for Help On...", Does::Disabled},
        {"Help → How to Use Help", Does::Disabled},
        {"Help → Om Kyv-Eiravolding", Does::Window, "OmProgrammet"},
        {"Verktøy → Avslutt", Does::Special},
        {"Verktøy → Eien-dommer", Does::List, "BrowEiendommer"},
        {"Verktøy → Bygninger", Does::List, "BrowBygninger"},
        {"Verktøy → Leie-takere", Does::List, "BrowLeietakere"},
        {"Verktøy → Leie-avtaler", Does::List, "BrowLeieavtaler"},
        {"Verktøy → Service-avtaler", Does::List, "BrowServiceavtaler"},
        {"Verktøy → FDV-objekter", Does::List, "BrowFDV_ObjektBygning"},
        {"Verktøy → Log", Does::List, "BrowLog"},
        {"Verktøy → Tilstand", Does::List, "BrowTilstand"},
        {"Verktøy → Tiltak", Does::List, "BrowTiltak"},
        {"Verktøy → Pålegg", Does::List, "BrowPaalegg"},
        {"Verktøy → Tegninger", Does::List, "BrowTegninger", {{"Bygning nr:", "100"}}},
        // The invoice program is a setting of its own, empty in a fresh dataset.
        {"Verktøy → Faktura", Does::Disabled},
        {"Verktøy → Rapporter", Does::List, "BrowRapport", {}, true},
        // There is no help file on this platform.
        {"Verktøy → Hjelp", Does::Disabled},
    };
    return table;
}

const Entry* entryOf(const QString& name)
{
    for (const Entry& e : entries())
        if (QString::fromUtf8(e.name) == name)
            return &e;
    return nullptr;
}

// The control after a prompt in a list's filter bars.
QWidget* filterControl(QWidget* window, const QString& prompt)
{
    for (ui::FilterBar* bar : window->findChildren<ui::FilterBar*>()) {
        QLayout* row = bar->layout();
        for (int i = 0; row && i + 1 < row->count(); ++i) {
            auto* label = qobject_cast<QLabel*>(row->itemAt(i)->widget());
            if (label && label->text() == prompt)
                return row->itemAt(i + 1)->widget();
        }
    }
    return nullptr;
}

// The list of a window that shows its register: the window itself, a sheet's master, or the first list
// in it.
ui::BrowseWindow* registerList(ui::ProcedureWindow* window)
{
    if (auto* list = qobject_cast<ui::BrowseWindow*>(window))
        return list;
    if (auto* sheet = window->findChild<ui::Sheet*>())
        return sheet->master();
    const QList<ui::BrowseWindow*> lists = window->findChildren<ui::BrowseWindow*>();
    return lists.isEmpty() ? nullptr : lists.first();
}

// The control of a prompt, a row's own or one inside a row ("Indeks dato: … Indeks: …"): the nearest
// control at the right of the prompt.
QWidget* promptedControl(QWidget* form, const QString& prompt)
{
    if (QWidget* own = test::formControl<QWidget>(form, prompt))
        return own;
    for (QLabel* text : form->findChildren<QLabel*>()) {
        if (text->text() != prompt || !text->parentWidget())
            continue;
        QLineEdit* nearest = nullptr;
        for (QLineEdit* e : text->parentWidget()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
            if (e->x() > text->x() && (!nearest || e->x() < nearest->x()))
                nearest = e;
        if (nearest)
            return nearest;
    }
    return nullptr;
}

QString asked(const platform::ScriptedMessageBox& boxes)
{
    QStringList out;
    for (const platform::MessageRequest& m : boxes.asked())
        out << QStringLiteral("«%1: %2»").arg(m.title, m.text);
    return out.join(QStringLiteral(", "));
}

// What the user types into a new row of a list edited in place, by the list's register, each value under
// its column's heading. A list the walk meets that is not here fails it.
struct InPlaceCase {
    const char* table;
    std::vector<Typed> typed = {};
};

const std::vector<InPlaceCase>& inPlaceLists()
{
    static const std::vector<InPlaceCase> table = {
        {"Dokumenter", {{"Beskrivelse", "Notat %n"}}},
        {"Tegninger", {{"Bygning nr", "100"}, {"Tegning nr", "%n"}}},
        {"Leieavtale", {{"År", "%year"}, {"Avtale nr", "%n"}}},
        {"Husleie", {{"Bet.dato", "%date"}}},
        {"Indeks", {{"Dato", "%date"}, {"Indeks", "112,3"}}},
    };
    return table;
}

const InPlaceCase* inPlaceCaseOf(data::TableRef table)
{
    const QString label = data::Catalogue::instance().table(table.id).label;
    for (const InPlaceCase& c : inPlaceLists())
        if (QString::fromUtf8(c.table) == label)
            return &c;
    return nullptr;
}

// Every row of a table, read by a context of its own; -1 when the read fails.
qint64 storedCount(data::TableRef table)
{
    auto c = ui::Context::create();
    shell::Sett_filnavn(c->data());
    std::vector<data::Record> rows;
    return test::storedRows(c->data().file(table), rows) == data::Result::Ok ? qint64(rows.size()) : -1;
}

// A run of the program as a user starts it for the first time: a fresh program directory as the current
// directory, fresh workstation settings, every procedure registered, and only the edge of the machine
// scripted (message boxes, file, date and printer dialogs, the desktop, launched programs).
class ProgramEntriesTest : public ::testing::Test {
protected:
    ProgramEntriesTest()
        : boxesInstalled_(boxes), dialogsInstalled_(dialogs), datesInstalled_(dates),
          printersInstalled_(printers), desktopInstalled_(desktop), launcherInstalled_(launched)
    {
        previousDir_ = QDir::currentPath();
        previousConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
        QDir::setCurrent(home_.path());
        programCost_ = shell::Passwords::cost();
        shell::Passwords::setCost(shell::Passwords::kLeast);
        data::DataLayer::currentDataset().clear();
        shell::glo() = shell::Globals();
        app::registerAllProcedures();
    }

    ~ProgramEntriesTest() override
    {
        test::closeWindowsLeftOpen();
        program_.reset();
        test::closeWindowsLeftOpen();
        for (ui::ProcedureId id : ui::registeredProcedures())
            ui::registerProcedure(id, {});
        ui::formEnvironment() = ui::FormEnvironment();
        ui::setWindowHost({});
        data::DataLayer::currentDataset().clear();
        shell::glo() = shell::Globals();
        shell::Passwords::setCost(programCost_);
        QDir::setCurrent(previousDir_);
        if (previousConfig_.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", previousConfig_);
    }

    // The start-up as main() runs it: the dataset list of a fresh program directory, where the user
    // chooses the dataset it made, and the login, where the administrator chooses his password.
    shell::MainWindow* start(const QStringList& switches = {})
    {
        program_ = std::make_unique<shell::Program>(QStringList{QStringLiteral("eiravolding")} + switches);
        app::installDeadlineChecks(*program_);
        bool done = false;
        bool started = false;
        auto run = [&]() -> QCoro::Task<> {
            started = co_await program_->startUp();
            done = true;
        };
        run();
        ui::BrowseWindow* datasets = nullptr;
        if (!settleUntil([&] { return (datasets = test::windowOf<ui::BrowseWindow>("BrowDatasett")); })) {
            ADD_FAILURE() << "no dataset list";
            return nullptr;
        }
        settleUntil([&] { return datasets->model().rowCount() > 0; });
        datasets->selectButton()->click();
        shell::LoginWindow* login = nullptr;
        if (!settleUntil([&] { return (login = test::shownWindow<shell::LoginWindow>("Login")); })) {
            ADD_FAILURE() << "no login";
            return nullptr;
        }
        login->identEntry()->clear();
        QTest::keyClicks(login->identEntry(), QStringLiteral("vakter"));
        QTest::keyClick(login->identEntry(), Qt::Key_Return);
        QTest::keyClicks(login->passwordEntry(), QStringLiteral("hemmelig1"));
        login->okButton()->click();
        QTest::keyClicks(login->repeatEntry(), QStringLiteral("hemmelig1"));
        login->okButton()->click();
        if (!settleUntil([&] { return done; }) || !started) {
            ADD_FAILURE() << "the program did not start";
            return nullptr;
        }
        test::settleQuiet(50, true);
        return program_->window();
    }

    // Starts an entry, waits for its window, sets the list's filters as the table says, checks that the
    // list shows the seeded row, and closes the window as the user does.
    void openAndClose(const Entry& entry, QAction* action)
    {
        ui::ProcedureWindow* window = open(entry, action);
        if (!window)
            return;
        if (entry.does == Does::List) {
            ui::BrowseWindow* list = registerList(window);
            ASSERT_NE(list, nullptr) << entry.name;
            EXPECT_TRUE(settleUntil([&] { return list->model().rowCount() > 0; }, 2000))
                << entry.name << ": the list shows no row of "
                << ui::procedureName(list->desc().procedure).toStdString();
            if (entry.printsEach)
                printEachReport(list);
        }
        // A window of its own (the settings, the about box) is left by its OK, which keeps what it shows.
        QAbstractButton* ok =
            entry.does == Does::Window ? test::buttonOf(window, QStringLiteral("OK")) : nullptr;
        if (ok) {
            QPointer<ui::ProcedureWindow> open(window);
            ok->click();
            EXPECT_TRUE(settleUntil([&] { return !open || !open->isVisible(); }))
                << entry.name << ": OK left it open";
        } else {
            closeAsUser(window, entry.name);
        }
    }

    // Starts an entry and waits for its window; its filters set as the table says.
    ui::ProcedureWindow* open(const Entry& entry, QAction* action)
    {
        EXPECT_TRUE(action->isEnabled()) << entry.name;
        action->trigger();
        ui::ProcedureWindow* window = nullptr;
        if (!settleUntil([&] { return (window = test::windowOf(QString::fromUtf8(entry.window))); })) {
            ADD_FAILURE() << entry.name << " opened no window " << entry.window << "; asked "
                          << asked(boxes).toStdString();
            return nullptr;
        }
        for (const Typed& f : entry.filters) {
            typeInto(filterControl(window, QString::fromUtf8(f.prompt)), f, Qt::Key_Return, entry.name);
            test::settleQuiet(20, true);
        }
        return window;
    }

    // Closes a window as the user does: its "Lukk" where it has one.
    static void closeAsUser(ui::ProcedureWindow* window, const char* name)
    {
        QPointer<ui::ProcedureWindow> open(window);
        if (QAbstractButton* close = test::buttonOf(window, QStringLiteral("Lukk"));
            close && close->isVisible())
            close->click();
        else
            window->close();
        EXPECT_TRUE(settleUntil([&] { return !open || !open->isVisible(); })) << name << " stays open";
        test::settleQuiet(20, true);
    }

    // Every report of the report list printed as the user prints it: "Skriv ut" on its row and OK to the
    // choices and the date the report asks, until its preview shows its pages.
    void printEachReport(ui::BrowseWindow* list)
    {
        for (int row = 0; row < list->model().rowCount(); ++row) {
            list->table()->setCurrentIndex(list->model().index(row, 0));
            const QString report = list->currentRecord()->text(RAP::RAPPORTNAVN).trimmed();
            SCOPED_TRACE(report.toStdString());
            QList<ui::ProcedureWindow*> seen = shownWindows(program_->window());
            list->selectButton()->click();
            ui::ProcedureWindow* preview = nullptr;
            for (int step = 0; step < 6 && !preview; ++step) {
                ui::ProcedureWindow* asks = nullptr;
                if (!settleUntil(
                        [&] {
                            for (ui::ProcedureWindow* w : shownWindows(program_->window()))
                                if (!seen.contains(w))
                                    asks = w;
                            return asks != nullptr;
                        },
                        3000))
                    break;
                seen << asks;
                if (asks->procedure() == QStringLiteral("Forhandsvisning"))
                    preview = asks;
                // A window without OK is the run's progress, which closes by itself.
                else if (QAbstractButton* ok = test::buttonOf(asks, QStringLiteral("OK")))
                    ok->click();
            }
            ASSERT_NE(preview, nullptr)
                << report.toStdString() << " showed no preview; asked " << asked(boxes).toStdString();
            closeAsUser(preview, "the preview");
        }
    }

    // The GAB register as the data source of the workstation holds it: a property of its own with two
    // buildings, beside the seeded one.
    static void writeGabRegister()
    {
        if (!test::GabDataSource::instance().isValid())
            return;
        test::GabSourceFile file(test::GabDataSource::instance().databasePath());
        file.write(test::GabBuilder()
                       .owner(QStringLiteral("20"), QStringLiteral("OLSEN PER"))
                       .share(2, QStringLiteral("20"))
                       .property(2, 13, 4, 0, QStringLiteral("ØVRE GARD"))
                       .address(7, QStringLiteral("STORGATA"), 12)
                       .building(2, 17, 0, 100, 7)
                       .building(2, 18, 0, 40)
                       .done());
    }

    // File → GAB-Import: the owners of the register listed, all of them imported with their buildings,
    // and the rows read back by another context.
    void importGab(QAction* action)
    {
        if (!test::GabDataSource::instance().isValid()) {
            ADD_FAILURE() << "the SQLite ODBC driver (libsqliteodbc) is not installed";
            return;
        }
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        reports::GabImportWindow* w = nullptr;
        ASSERT_TRUE(settleUntil([&] { return (w = test::windowOf<reports::GabImportWindow>("GABImport")); }))
            << "asked " << asked(boxes).toStdString();
        ASSERT_TRUE(settleUntil([w] { return w->snapshot().rowCount() > 0 && !w->running(); }));
        w->filterEntry()->setFocus();
        w->filterEntry()->selectAll();
        QTest::keyClick(w->filterEntry(), Qt::Key_Delete);
        QTest::keyClick(w->filterEntry(), Qt::Key_Return);
        ASSERT_EQ(w->ownerList()->model()->rowCount(), 1);
        test::buttonOf(w, QStringLiteral("Importer Bygninger"))->click();
        test::buttonOf(w, QStringLiteral("Start GAB-import"))->click();
        ASSERT_TRUE(settleUntil([w] { return !w->running(); }));
        EXPECT_EQ(w->line(0)->text().toStdString(), "Importert:     1 eiendommer")
            << asked(boxes).toStdString();
        EXPECT_EQ(w->line(1)->text().toStdString(), "Importert: 2 bygninger");
        auto c = otherContext();
        EXPECT_TRUE(c->data().file(Tables::Bygning).find(BYG::BYGNING_KEY1, {QStringLiteral("       17")}));
        EXPECT_TRUE(c->data().file(Tables::Bygning).find(BYG::BYGNING_KEY1, {QStringLiteral("       18")}));
        EXPECT_EQ(eira::test::readValue(c->data().file(Tables::Eiendom).count(EIE::EIENDOM_KEY)), 2);
        QPointer<QWidget> open(w);
        test::buttonOf(w, QStringLiteral("Lukk"))->click();
        EXPECT_TRUE(settleUntil([&] { return !open || !open->isVisible(); }));
    }

    // File → Print Setup...: the platform's printer dialog on the printer the program prints on, cancelled.
    void setUpPrinter(QAction* action)
    {
        printers.asked.clear();
        printers.printers.clear();
        action->trigger();
        ASSERT_EQ(printers.asked.size(), 1) << "no printer dialog";
        EXPECT_EQ(printers.asked[0].title, QStringLiteral("Skriveroppsett"));
        EXPECT_EQ(printers.asked[0].current, platform::currentPrinter());
    }

    // "Ny" and "Endre" of one list, each through the list's form: a new record typed and stored, the
    // highlighted one stored again, each counted by another context.
    void walkList(const QString& where, ui::BrowseWindow* list, int depth = 0)
    {
        // Rows edited in the list itself open no form: they are typed into the list.
        if (list->desc().inPlace) {
            walkInPlace(where, list);
            return;
        }
        for (QPushButton* button : {list->insertButton(), list->changeButton()}) {
            if (!button || !button->isVisible())
                continue;
            const bool insert = button == list->insertButton();
            // The list by its register as well: a tab may hold two lists.
            const QString what =
                QStringLiteral("%1 [%2] → %3")
                    .arg(where, list->context().data().catalogue().table(list->desc().table.id).label,
                         button->text().remove(QLatin1Char('&')));
            SCOPED_TRACE(what.toStdString());
            if (!insert) {
                ASSERT_TRUE(settleUntil([list] { return list->model().rowCount() > 0; }, 1000))
                    << what.toStdString() << ": the list shows no row to change";
                list->table()->setCurrentIndex(list->model().index(0, 0));
            }
            // A list inside a form may be there to be looked at only.
            EXPECT_TRUE(button->isEnabled() || depth > 0) << what.toStdString();
            if (!button->isEnabled())
                continue;
            boxes.clear();
            const qint64 before = storedCount(list->desc().table);
            const QList<ui::ProcedureWindow*> open = shownWindows(program_->window());
            button->click();
            ui::FormWindow* form = nullptr;
            const bool opened = settleUntil([&] {
                for (ui::ProcedureWindow* w : shownWindows(program_->window()))
                    if (!open.contains(w))
                        form = qobject_cast<ui::FormWindow*>(w);
                return form != nullptr;
            });
            if (!opened) {
                ADD_FAILURE() << what.toStdString() << " opened no form; asked "
                              << asked(boxes).toStdString();
                continue;
            }
            EXPECT_TRUE(boxes.asked().isEmpty())
                << what.toStdString() << " asked " << asked(boxes).toStdString();
            const FormCase* known = formCaseOf(form->procedure());
            if (!known) {
                ADD_FAILURE() << what.toStdString() << " opened " << form->procedure().toStdString()
                              << ", a form the walk does not know; tell its table what to type";
            } else if (insert) {
                for (const Typed& t : known->typed)
                    typeInto(promptedControl(form, QString::fromUtf8(t.prompt)), t, Qt::Key_Tab, known->form);
            }
            // The lists on the tabs of a stored record's form, each with its own forms, before the form's
            // own OK stores it again.
            QPointer<ui::FormWindow> shown(form);
            if (!insert && depth == 0)
                walkTabs(what, form, 1);
            if (!shown) {
                ADD_FAILURE() << what.toStdString() << ": the form closed while its lists were walked";
                continue;
            }
            boxes.clear();
            form->okButton()->click();
            const bool closed = settleUntil([&] { return !shown || !shown->isVisible(); }, 2000);
            const qint64 after = storedCount(list->desc().table);
            const bool stored = after == before + (insert ? 1 : 0);
            EXPECT_TRUE(closed) << what.toStdString() << ": OK left " << form->procedure().toStdString()
                                << " open; asked " << asked(boxes).toStdString()
                                << (shown ? shown->actionMessage()->text().toStdString() : std::string());
            EXPECT_TRUE(boxes.asked().isEmpty())
                << what.toStdString() << " asked " << asked(boxes).toStdString();
            EXPECT_TRUE(stored) << what.toStdString() << ": "
                                << (insert ? "no new record stored" : "the record count changed");
            for (ui::ProcedureWindow* w : shownWindows(program_->window()))
                if (!open.contains(w))
                    w->close();
            test::settleQuiet(20, true);
        }
    }

    // "Ny" and "Endre" of a list edited in place, as the user types into it: "Ny" opens a new row, whose
    // cells take what the table types, each left with Tab, and the last Tab stores it; "Endre" opens the
    // highlighted row, which Enter stores again. Each read back by another context, and no box shown.
    void walkInPlace(const QString& where, ui::BrowseWindow* list)
    {
        const QString what = QStringLiteral("%1 [%2]").arg(
            where, list->context().data().catalogue().table(list->desc().table.id).label);
        SCOPED_TRACE(what.toStdString());
        const InPlaceCase* known = inPlaceCaseOf(list->desc().table);
        if (!known) {
            ADD_FAILURE() << what.toStdString()
                          << ": a list edited in place the walk does not know; tell its "
                          << "table what to type";
            return;
        }
        for (QPushButton* button : {list->insertButton(), list->changeButton()}) {
            if (!button || !button->isVisible() || !button->isEnabled())
                continue;
            const bool insert = button == list->insertButton();
            if (!insert) {
                if (!settleUntil([list] { return list->model().rowCount() > 0; }, 1000))
                    continue;
                list->table()->setCurrentIndex(list->model().index(0, 0));
            }
            boxes.clear();
            const qint64 before = storedCount(list->desc().table);
            // Typed into the window the user works in: its frame the active window.
            QApplication::setActiveWindow(list->window());
            list->table()->setFocus();
            button->click();
            // A loaded machine (the sanitizer build) may take a while to open the row.
            settleUntil([list] { return list->model().editRow() >= 0; }, 2000);
            if (list->model().editRow() < 0) {
                ADD_FAILURE() << what.toStdString() << ": " << button->text().toStdString()
                              << " opens no row; asked " << asked(boxes).toStdString();
                continue;
            }
            if (insert) {
                // Cell by cell as the editor moves on, until the row is stored (or refused).
                for (int step = 0; step < 2 * list->model().columnCount() && list->model().editRow() >= 0 &&
                                   boxes.asked().isEmpty();
                     ++step) {
                    const int column = list->table()->currentIndex().column();
                    const QString header = list->desc().columns[size_t(column)].header;
                    // The cell's editor, which the user is in (another window may have drawn the focus away).
                    QWidget* editor = QApplication::focusWidget();
                    if (!editor || !list->isAncestorOf(editor)) {
                        editor = nullptr;
                        for (QWidget* w :
                             list->table()->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                            if (w->isVisible())
                                editor = w;
                        if (!editor)
                            break;
                        QApplication::setActiveWindow(list->window());
                        editor->setFocus();
                    }
                    for (const Typed& t : known->typed)
                        if (header == QString::fromUtf8(t.prompt))
                            typeInto(editor, t, Qt::Key_Tab, known->table);
                    if (QApplication::focusWidget() == editor)
                        QTest::keyClick(editor, Qt::Key_Tab);
                    test::settleQuiet(20, true);
                }
            } else if (QWidget* editor = QApplication::focusWidget()) {
                QTest::keyClick(editor, Qt::Key_Return);
            }
            // A store on a loaded machine (the sanitizer build) may take more than a moment.
            settleUntil([list] { return list->model().editRow() < 0; }, 5000);
            EXPECT_LT(list->model().editRow(), 0)
                << what.toStdString() << ": the row stays in edit; asked " << asked(boxes).toStdString();
            EXPECT_TRUE(boxes.asked().isEmpty())
                << what.toStdString() << " asked " << asked(boxes).toStdString();
            EXPECT_EQ(storedCount(list->desc().table), before + (insert ? 1 : 0))
                << what.toStdString() << ": " << (insert ? "no new row stored" : "the row count changed");
            if (list->model().editRow() >= 0)
                list->cancelEdit();
        }
    }

    // "Ny" and "Endre" of every list a window shows, on each of its tabs in turn.
    void walkTabs(const QString& where, QWidget* window, int depth)
    {
        QList<ui::BrowseWindow*> done;
        const auto walkShown = [&](const QString& tab) {
            for (ui::BrowseWindow* list : window->findChildren<ui::BrowseWindow*>())
                if (list->isVisible() && !done.contains(list)) {
                    done << list;
                    walkList(where + (tab.isEmpty() ? QString() : QStringLiteral(" / ") + tab), list, depth);
                }
        };
        walkShown(QString());
        for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabEnabled(i))
                    continue;
                tabs->setCurrentIndex(i);
                test::settleQuiet(20, true);
                walkShown(tabs->tabText(i).remove(QLatin1Char('&')));
            }
    }

    // Gives a control its value as the user does: typed into an entry and left with `leave`, chosen in a
    // drop list, or the option of that name clicked. A form's row may hold more than its entry (a "..."
    // button, a name looked up, a drop list of parts).
    void typeInto(QWidget* control, const Typed& t, Qt::Key leave, const char* where)
    {
        ASSERT_NE(control, nullptr) << where << ": no " << t.prompt;
        const QString value = test::typedValue(t, typedNumber_);
        auto* entry = qobject_cast<QLineEdit*>(control);
        auto* choice = qobject_cast<QComboBox*>(control);
        QAbstractButton* option = test::buttonOf(control, value);
        if (!entry && !choice && !option)
            entry = control->findChild<QLineEdit*>();
        if (entry && t.whenBlank && !entry->text().trimmed().isEmpty())
            return;
        if (entry) {
            entry->setFocus();
            entry->selectAll();
            QTest::keyClicks(entry, value);
            QTest::keyClick(entry, leave);
        } else if (choice) {
            const int i = choice->findText(value, Qt::MatchStartsWith);
            ASSERT_GE(i, 0) << where << ": no " << t.value << " in " << t.prompt;
            choice->setCurrentIndex(i);
            emit choice->activated(i);
        } else if (option) {
            option->click();
        } else {
            ADD_FAILURE() << where << ": cannot type into " << t.prompt;
        }
    }

    // Every menu entry and toolbar button of the frame, by the name the user reads.
    static QList<std::pair<QString, QAction*>> commands(shell::MainWindow* frame)
    {
        QList<std::pair<QString, QAction*>> out;
        for (QAction* m : frame->menuBar()->actions())
            if (m->menu())
                for (QAction* a : m->menu()->actions())
                    if (!a->isSeparator())
                        out.append({entryName(m->text().remove(QLatin1Char('&')), a), a});
        for (QToolBar* bar : frame->findChildren<QToolBar*>())
            for (QAction* a : bar->actions())
                if (!a->isSeparator())
                    out.append({entryName(bar->windowTitle(), a), a});
        return out;
    }

    // A list's "Ny" as the user reaches it from the frame: the list's window opened by its command (a menu
    // entry or toolbar button by its name), and the form its "Ny" opens on a new record.
    static ui::FormWindow* newFrom(shell::MainWindow* frame, const QString& command, const QString& form)
    {
        QAction* start = frame->action(command);
        if (!start) {
            ADD_FAILURE() << "no command " << command.toStdString();
            return nullptr;
        }
        start->trigger();
        ui::ProcedureWindow* window = nullptr;
        const QString procedure = command.section(QLatin1Char(':'), -1);
        if (!settleUntil([&] { return (window = test::windowOf(procedure)); })) {
            ADD_FAILURE() << procedure.toStdString() << " did not open";
            return nullptr;
        }
        ui::BrowseWindow* list = registerList(window);
        if (!list || !settleUntil([&] { return list->insertButton()->isEnabled(); })) {
            ADD_FAILURE() << procedure.toStdString() << ": no \"Ny\"";
            return nullptr;
        }
        return newRow(list, form);
    }

    // The form a list's "Ny" opens.
    static ui::FormWindow* newRow(ui::BrowseWindow* list, const QString& form)
    {
        list->insertButton()->click();
        ui::FormWindow* opened = nullptr;
        if (!settleUntil([&] { return (opened = test::windowOf<ui::FormWindow>(form)); }))
            ADD_FAILURE() << form.toStdString() << " did not open";
        test::settleQuiet(50, true);
        return opened;
    }

    // The dataset the workstation's settings name: written by the close step alone.
    QString datasetNamed() const
    {
        return platform::ProfileFile::get(config_.filePath(QStringLiteral("Eiravolding/Eiravolding.ini")),
                                          QStringLiteral("Datasett"), QStringLiteral("Datasett_navn"));
    }

    // A context of another station's or another window's, on the dataset the program chose.
    static std::shared_ptr<ui::Context> otherContext()
    {
        auto c = ui::Context::create();
        shell::Sett_filnavn(c->data());
        return c;
    }

    platform::ScriptedMessageBox boxes;
    platform::ScriptedFileDialogs dialogs;
    platform::ScriptedDateDialogs dates;
    platform::ScriptedPrinterDialogs printers;
    platform::RecordingDesktop desktop;
    platform::RecordingLauncher launched;

    QTemporaryDir config_;
    std::unique_ptr<shell::Program> program_;

private:
    QTemporaryDir home_;
    QString previousDir_;
    QByteArray previousConfig_;
    shell::Passwords::Cost programCost_;
    // Numbers typed into new records, of four digits (a year, too).
    int typedNumber_ = 1000;
    platform::ScopedMessageBox boxesInstalled_;
    platform::ScopedFileDialogs dialogsInstalled_;
    platform::ScopedDateDialogs datesInstalled_;
    platform::ScopedPrinterDialogs printersInstalled_;
    platform::ScopedDesktop desktopInstalled_;
    platform::ScopedLauncher launcherInstalled_;
};

// Every menu entry and toolbar button of the main window, found in the window and done as the user does
// it, after a start-up as main() runs it: a list shows the row another context wrote, a window opens and
// closes, and no entry shows a message box.
TEST_F(ProgramEntriesTest, EveryMenuEntryAndToolbarButtonDoesItsWorkWithoutAnError)
{
    writeGabRegister();
    shell::MainWindow* frame = start();
    ASSERT_NE(frame, nullptr);
    test::seedEveryRegister();
    QStringList found;
    QList<std::pair<QString, QAction*>> exits;
    for (const auto& [name, action] : commands(frame)) {
        found << name;
        const Entry* entry = entryOf(name);
        if (!entry) {
            ADD_FAILURE() << name.toStdString()
                          << ": an entry the walk does not know; tell its table what it does";
            continue;
        }
        SCOPED_TRACE(name.toStdString());
        boxes.clear();
        switch (entry->does) {
        case Does::Disabled:
            EXPECT_FALSE(action->isEnabled()) << name.toStdString();
            continue;
        case Does::Command:
            ASSERT_TRUE(action->isEnabled()) << name.toStdString();
            action->trigger();
            test::settleQuiet(20, true);
            EXPECT_TRUE(shownWindows(frame).isEmpty()) << name.toStdString();
            break;
        case Does::List:
        case Does::Window:
            openAndClose(*entry, action);
            break;
        case Does::Special:
            if (name.endsWith(QStringLiteral("Exit")) || name.endsWith(QStringLiteral("Avslutt")))
                exits.append({name, action}); // last: they end the run
            else if (name.contains(QStringLiteral("GAB")))
                importGab(action);
            else
                setUpPrinter(action);
            break;
        }
        EXPECT_TRUE(boxes.asked().isEmpty()) << name.toStdString() << " asked " << asked(boxes).toStdString();
    }
    for (const Entry& e : entries())
        EXPECT_TRUE(found.contains(QString::fromUtf8(e.name))) << e.name << ": no longer in the main window";

    // Each way out ends the run: the main window closes and the settings are written back.
    ASSERT_EQ(exits.size(), 2);
    for (const auto& [name, action] : exits) {
        SCOPED_TRACE(name.toStdString());
        frame->show();
        boxes.clear();
        action->trigger();
        test::settleQuiet(20, true);
        EXPECT_FALSE(frame->isVisible()) << name.toStdString();
        EXPECT_TRUE(boxes.asked().isEmpty()) << name.toStdString() << " asked " << asked(boxes).toStdString();
    }
    EXPECT_TRUE(QFile::exists(config_.filePath(QStringLiteral("Eiravolding/Eiravolding.ini"))));
}

// How a user ends the run from the main window, each from a start-up of its own.
struct WayOut {
    const char* name;
    // The frame's command, by its name; none for the frame's own close box (and Alt+F4, which the window
    // manager turns into the same close).
    const char* command;
    // Started with "/V": the close step has run right after the start-up checks.
    bool viewSwitch = false;
};

const std::vector<WayOut>& waysOut()
{
    static const std::vector<WayOut> ways = {
        {"Lukkeboksen", nullptr},
        {"FileExit", "Exit"},
        {"Verktoylinjen", "Avslutt"},
        {"LukkeboksenEtterV", nullptr, true},
    };
    return ways;
}

void PrintTo(const WayOut& way, std::ostream* out)
{
    *out << way.name;
}

class ProgramCloseTest : public ProgramEntriesTest, public testing::WithParamInterface<WayOut> {};

// The program ended with new records open: the lease a list's "Ny" drew, and a new building whose "Tegninger"
// list stored one drawing and has drawn another in a form still open. Each window ends as its own close box
// would end it, the form a list's form called before the list and the form that called it: the lease, the
// building and its drawings are gone from the file, nothing is asked, and the close step runs after them,
// once (after "/V" it ran at the start and writes nothing again).
TEST_P(ProgramCloseTest, EndsEveryWindowAsItsCloseBoxWouldAndLeavesNothingItsFormsDrew)
{
    const WayOut& way = GetParam();
    shell::MainWindow* frame = start(way.viewSwitch ? QStringList{QStringLiteral("/V")} : QStringList{});
    ASSERT_NE(frame, nullptr);
    if (way.viewSwitch) {
        EXPECT_EQ(datasetNamed(), QStringLiteral("Datasett nr 1")) << "/V writes the settings at once";
        QFile::remove(config_.filePath(QStringLiteral("Eiravolding/Eiravolding.ini")));
    }
    QPointer<ui::FormWindow> lease =
        newFrom(frame, QStringLiteral("BrowLeieavtaler"), QStringLiteral("FormLeieavtale"));
    ASSERT_TRUE(lease);
    EXPECT_EQ(storedCount(Tables::Leieavtale), 1) << "the lease's number is drawn";

    QPointer<ui::FormWindow> building =
        newFrom(frame, QStringLiteral("toolbar:BrowBygninger"), QStringLiteral("FormBygning"));
    ASSERT_TRUE(building);
    test::typeInto(building->control<QLineEdit>(BYG::BYGNING_NR), QStringLiteral("30"));
    auto* drawings = building->findChild<ui::BrowseWindow*>(QStringLiteral("tegninger"));
    ASSERT_NE(drawings, nullptr);
    building->focusOn(drawings);
    ASSERT_TRUE(settleUntil([&] { return drawings->isVisible() && drawings->insertButton()->isEnabled(); }));
    QPointer<ui::FormWindow> drawing = newRow(drawings, QStringLiteral("FormTegning"));
    ASSERT_TRUE(drawing);
    int number = 1;
    test::fillIn(drawing, number);
    drawing->okButton()->click();
    ASSERT_TRUE(settleUntil([&] { return !drawing || !drawing->isVisible(); }));
    test::settleQuiet(50, true);
    drawing = newRow(drawings, QStringLiteral("FormTegning"));
    ASSERT_TRUE(drawing);
    EXPECT_EQ(storedCount(Tables::Tegninger), 2) << "one stored, one drawn";
    EXPECT_EQ(storedCount(Tables::Bygning), 0);

    boxes.clear();
    if (!way.command)
        frame->close();
    else if (QAction* command = frame->findChild<QAction*>(QString::fromLatin1(way.command)))
        command->trigger();
    else
        frame->action(QString::fromLatin1(way.command))->trigger();
    ASSERT_TRUE(settleUntil([&] { return !frame->isVisible(); })) << "the program ends";
    test::settleQuiet(50, true);
    EXPECT_TRUE(ui::ProcedureWindow::openWindows().isEmpty());
    EXPECT_EQ(storedCount(Tables::Leieavtale), 0);
    EXPECT_EQ(storedCount(Tables::Tegninger), 0);
    EXPECT_EQ(storedCount(Tables::Bygning), 0);
    EXPECT_TRUE(boxes.asked().isEmpty()) << asked(boxes).toStdString();
    EXPECT_EQ(datasetNamed(), way.viewSwitch ? QString() : QStringLiteral("Datasett nr 1"))
        << "the close step, once";
}

INSTANTIATE_TEST_SUITE_P(Ways, ProgramCloseTest, testing::ValuesIn(waysOut()),
                         [](const testing::TestParamInfo<WayOut>& way) { return way.param.name; });

// A window that cannot end keeps the program open: another station holds the data file as the program is
// closed with a new lease's form open, so the row drawn for it cannot be removed. The form says why; the
// program says which window keeps it open and stays with it and its list, its close step not run. With the
// file free again, the next close ends them and the program, and the lease is gone. The real message box,
// closed by a timer.
TEST_F(ProgramEntriesTest, AWindowThatCannotEndKeepsTheProgramOpenAndSaysWhy)
{
    test::FastTestFiles fast; // a lock is given up on soon
    shell::MainWindow* frame = start();
    ASSERT_NE(frame, nullptr);
    QPointer<ui::FormWindow> lease =
        newFrom(frame, QStringLiteral("BrowLeieavtaler"), QStringLiteral("FormLeieavtale"));
    ASSERT_TRUE(lease);
    QPointer<ui::ProcedureWindow> list = test::windowOf(QStringLiteral("BrowLeieavtaler"));
    ASSERT_EQ(storedCount(Tables::Leieavtale), 1);

    test::BoxesOnScreen onScreen;
    const platform::ScopedMessageBox shown(onScreen);
    QStringList& told = onScreen.asked;

    sqlite3* other = nullptr;
    const QByteArray file = QFile::encodeName(data::DataLayer::databasePath(
        QFileInfo(program_->context().data().fileName(Tables::Leieavtale.id)).path()));
    ASSERT_EQ(sqlite3_open(file.constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    frame->close();
    settleUntil([&] { return told.size() >= 2; }, 3000);
    test::settleQuiet(50, true);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    ASSERT_EQ(told.size(), 2) << told.join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("i bruk på en annen stasjon"))) << told[0].toStdString();
    ASSERT_TRUE(lease && lease->isVisible()) << "the form stays open with its row";
    EXPECT_EQ(
        told[1],
        QStringLiteral("Programmet avsluttes ikke: vinduet «%1» kan ikke lukkes.").arg(lease->windowTitle()));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(list && list->isVisible()) << "the list that called the form stays with it";
    EXPECT_EQ(storedCount(Tables::Leieavtale), 1);
    EXPECT_EQ(datasetNamed(), QString()) << "the close step waits for every window";

    told.clear();
    frame->action(QStringLiteral("Exit"))->trigger();
    ASSERT_TRUE(settleUntil([&] { return !frame->isVisible(); })) << "the program ends";
    test::settleQuiet(50, true);
    EXPECT_TRUE(told.isEmpty()) << told.join(QStringLiteral(" / ")).toStdString();
    EXPECT_FALSE(lease || list);
    EXPECT_EQ(storedCount(Tables::Leieavtale), 0);
    EXPECT_EQ(datasetNamed(), QStringLiteral("Datasett nr 1"));
}

// The program ended while the dataset list runs on the frame: the list ends as its close box would, and the
// dataset command that waited on it makes no deadline checks for a run that is ending, though a log entry of
// the user's is overdue. The close step follows.
TEST_F(ProgramEntriesTest, TheDatasetListEndsWithTheProgramAndNoChecksFollowIt)
{
    shell::MainWindow* frame = start();
    ASSERT_NE(frame, nullptr);
    auto c = otherContext();
    data::FileManager& log = c->data().file(Tables::Log);
    log.record().clear();
    log.record().set(LOG::AAR, QString::number(QDate::currentDate().year()));
    ASSERT_EQ(log.prime(true), data::Result::Ok);
    log.record().set(LOG::IDENT, QStringLiteral("VAKTER"));
    log.record().set(LOG::FRIST_HANDLING, platform::todayDayNumber() - 1);
    ASSERT_EQ(log.insert(), data::Result::Ok);

    frame->action(QStringLiteral("Datasett"))->trigger();
    ASSERT_TRUE(settleUntil([] { return test::windowOf(QStringLiteral("BrowDatasett")) != nullptr; }));
    boxes.clear();
    frame->close();
    ASSERT_TRUE(settleUntil([&] { return !frame->isVisible(); })) << "the program ends";
    test::settleQuiet(50, true);
    EXPECT_TRUE(ui::ProcedureWindow::openWindows().isEmpty());
    EXPECT_TRUE(boxes.asked().isEmpty()) << asked(boxes).toStdString();
    EXPECT_EQ(datasetNamed(), QStringLiteral("Datasett nr 1"));
}

// The lists of the menus and the toolbar in shares, each walked from a start-up of its own so that the
// test runner walks them side by side: long walks that need no row an earlier walk stored each in a share of
// their own, every other list in the last share, in the menus' order. Each list entry is walked in exactly
// one share.
struct ListShare {
    const char* name;
    std::vector<const char*> entries; // none: every list entry that no other share names

    bool holds(const QString& entry) const;
};

const std::vector<ListShare>& listShares()
{
    static const std::vector<ListShare> shares = {
        {"LeieavtalerFraVerktoy", {"Verktøy → Leie-avtaler"}},
        {"LeieavtalerFraTabeller", {"Tabeller → Leieavtaler"}},
        {"Leietakere", {"Verktøy → Leie-takere"}},
        {"DeAndre", {}},
    };
    return shares;
}

bool ListShare::holds(const QString& entry) const
{
    const auto named = [&entry](const ListShare& share) {
        for (const char* e : share.entries)
            if (QString::fromUtf8(e) == entry)
                return true;
        return false;
    };
    if (!entries.empty())
        return named(*this);
    for (const ListShare& other : listShares())
        if (named(other))
            return false;
    return true;
}

class ProgramListsTest : public ProgramEntriesTest, public testing::WithParamInterface<ListShare> {};

// Every list the menus and the toolbar open, and the lists on the tabs of their windows: "Ny" opens the
// list's form, which stores a new record as the table types it, and "Endre" opens it on the seeded row,
// which it stores again; each read back by another context, and no box shown.
TEST_P(ProgramListsTest, EveryListsNewAndChangeButtonsStoreThroughTheirForms)
{
    shell::MainWindow* frame = start();
    ASSERT_NE(frame, nullptr);
    test::seedEveryRegister();
    QStringList walked;
    for (const auto& [name, action] : commands(frame)) {
        const Entry* entry = entryOf(name);
        if (!entry || entry->does != Does::List || !GetParam().holds(name))
            continue;
        walked << name;
        SCOPED_TRACE(name.toStdString());
        boxes.clear();
        ui::ProcedureWindow* window = open(*entry, action);
        if (!window)
            continue;
        // The register's own list, then the lists on each tab as the tab shows them.
        walkTabs(name, window, 0);
        closeAsUser(window, entry->name);
    }
    EXPECT_FALSE(walked.isEmpty()) << "the share's lists were found";
    for (const char* named : GetParam().entries)
        EXPECT_TRUE(walked.contains(QString::fromUtf8(named)))
            << named << ": no list entry of the main window";
}

INSTANTIATE_TEST_SUITE_P(Shares, ProgramListsTest, testing::ValuesIn(listShares()),
                         [](const testing::TestParamInfo<ListShare>& share) { return share.param.name; });

} // namespace
