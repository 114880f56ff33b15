/*
 * Exercises the GABImport window against a source file written by the tests and reached through
 * the data source. Most of the flow is the same: write the source, open the window, wait until its
 * snapshot is read, set the filter, tick boxes, start the run and compare the stored rows. The
 * source must be written before the window opens, because the window reads it on opening. Both
 * reading and importing go on in the background, so running() has to turn false before results are
 * checked. Other tests cover a refused user, a cancelled run and a source that cannot be read.
 */
#include "reports/GabImport.h"

#include "platform/core/ProfileFile.h"
#include "reports/ReportProcedures.h"
#include "reports/core/ReportProcedureIds.h"
#include "shell/Globals.h"
#include "tests/reports_core/GabSourceFile.h"
#include "tests/reports_core/GabWorld.h"
#include "tests/support/WindowFixture.h"
#include "ui/Call.h"
#include "ui/ProcedureRegistry.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace eira;
using namespace eira::reports;
using eira::test::GabBuilder;
using eira::test::GabDataSource;
using eira::test::GabSourceFile;
using eira::test::settleUntil;

namespace {

class GabImportWindowTest : public test::WindowFixture {
protected:
    // The globals are shared by the whole process, so they are reset here and again in the
    // destructor. VAKTER is an ident the procedure lets in, and it comes back as REG_IDENT on
    // imported buildings. Registration is needed for the test that starts the import by its id.
    GabImportWindowTest()
    {
        shell::glo() = shell::Globals();
        shell::glo().Ident = QStringLiteral("VAKTER");
        registerReportProcedures();
    }
    ~GabImportWindowTest() override
    {
        closeWindows();
        shell::glo() = shell::Globals();
    }

    // Two owners: Hansen with a property of two buildings, Olsen with one without.
    static GabSnapshot source()
    {
        // The first number of share, property and building ties them together: owner 10 holds
        // property 1 with buildings 17 and 18, and owner 20 holds property 2. The areas 100 and 40
        // give the sum 140 checked below. Only building 17 has an address and floors.
        return GabBuilder()
            .owner(QStringLiteral("10"), QStringLiteral("HANSEN KARI"), 150)
            .owner(QStringLiteral("20"), QStringLiteral("OLSEN PER"))
            .share(1, QStringLiteral("10"))
            .share(2, QStringLiteral("20"))
            .property(1, 12, 1, 0, QStringLiteral("NEDRE GARD"))
            .property(2, 13, 4, 0, QStringLiteral("ØVRE GARD"))
            .address(7, QStringLiteral("STORGATA"), 12, QStringLiteral("B"))
            .building(1, 17, 0, 100, 7)
            .building(1, 18, 0, 40)
            .floor(17, 0, QStringLiteral("H"), 1, 60)
            .floor(17, 0, QStringLiteral("H"), 2, 40)
            .done();
    }

    // The window over the source, changed by a statement first where one is given.
    GabImportWindow* open(const QString& change = {})
    {
        {
            // The inner block ends the file object before the window opens, so writing is over
            // when reading starts.
            GabSourceFile file(GabDataSource::instance().databasePath());
            file.write(source());
            if (!change.isEmpty())
                file.exec(change);
        }
        GabImportWindow* w = openWindow<GabImportWindow>(GABImport, QStringLiteral("GABImport"));
        // Both conditions are needed, since a window that is not running may simply have read
        // nothing. The result of the wait is not passed on; callers learn only whether a window
        // came.
        if (w)
            settleUntil([w] { return w->snapshot().rowCount() > 0 && !w->running(); });
        return w;
    }

    // The workstation names a data source that does not exist, for as long as it lives.
    class MissingDataSource {
    public:
        MissingDataSource() : before_(qgetenv("XDG_CONFIG_HOME"))
        {
            // The variable must point at the temporary directory before the procedure looks up its
            // data source. Keep the object alive until then, as its destructor puts the old value
            // back.
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
            QDir(config_.path()).mkpath(QStringLiteral("Eiravolding"));
            platform::ProfileFile::put(config_.filePath(QStringLiteral("Eiravolding/Eiravolding.ini")),
                                       QStringLiteral("GAB"), QStringLiteral("Datakilde"),
                                       QStringLiteral("Finnes ikke"));
        }
        ~MissingDataSource()
        {
            if (before_.isNull())
                qunsetenv("XDG_CONFIG_HOME");
            else
                qputenv("XDG_CONFIG_HOME", before_);
        }
        // Gives a path inside the temporary directory without creating anything there, which suits
        // a file meant not to exist.
        QString path(const QString& name) const { return config_.filePath(name); }

    private:
        QTemporaryDir config_;
        QByteArray before_;
    };

    static QCheckBox* box(QWidget* w, const QString& text)
    {
        // Button texts may hold & as a shortcut mark, so it is removed from a copy before
        // comparing. Without a match the result is null.
        for (QCheckBox* b : w->findChildren<QCheckBox*>())
            if (b->text().remove(QLatin1Char('&')) == text)
                return b;
        return nullptr;
    }
    static QString cell(QTableView* v, int row, int column)
    {
        // A missing value and an empty text both come out as an empty string, so check the row
        // count before expecting an empty cell.
        return v->model()->index(row, column).data().toString();
    }
};

TEST_F(GabImportWindowTest, OpensOnlyForTheSystemIdentsComparedExactly)
{
    shell::glo().Ident = QStringLiteral("qf");
    bool done = false;
    quint8 answer = 0;
    // The coroutine writes to the locals by reference, so the test must wait for done before it
    // reads answer. done is set last for that reason.
    ui::Context::start([&](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
        co_await GABImport(c);
        answer = c->response();
        done = true;
    });
    ASSERT_TRUE(settleUntil([&] { return done; }));
    EXPECT_EQ(answer, ui::Cancelled);
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.last().text, QStringLiteral("Denne funksjonen krever system-rettighet!"));
    EXPECT_EQ(test::windowOf(QStringLiteral("GABImport")), nullptr);
}

TEST_F(GabImportWindowTest, ListsOwnersAndBuildingsAndImportsThem)
{
    // The source is read through ODBC, so without the driver there is nothing to test. The skip
    // also leaves the test body at once.
    if (!GabDataSource::instance().isValid())
        GTEST_SKIP() << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    GabImportWindow* w = open();
    ASSERT_NE(w, nullptr);
    // The filter starts as the dataset's name, which no owner holds.
    EXPECT_EQ(w->filterEntry()->text(), QStringLiteral("Testdata"));
    w->filterEntry()->setText(QString());
    // Setting the text alone does not send returnPressed, so the test emits it to have the filter
    // applied.
    emit w->filterEntry()->returnPressed();
    ASSERT_EQ(w->ownerList()->model()->rowCount(), 2);
    EXPECT_EQ(w->ownerList()->model()->headerData(1, Qt::Horizontal).toString(),
              QStringLiteral("Hjemmelsinnehaver"));
    EXPECT_EQ(cell(w->ownerList(), 0, 0), QStringLiteral("10"));
    EXPECT_EQ(cell(w->ownerList(), 0, 2), QStringLiteral("12"));
    EXPECT_EQ(cell(w->ownerList(), 1, 5), QStringLiteral("ØVRE GARD"));
    // The highlighted property's buildings, with their sum.
    ASSERT_EQ(w->buildingList()->model()->rowCount(), 2);
    EXPECT_EQ(cell(w->buildingList(), 0, 2), QStringLiteral("STORGATA"));
    EXPECT_EQ(cell(w->buildingList(), 0, 4), QStringLiteral("B"));
    EXPECT_EQ(w->sumLabel()->text(), QStringLiteral("140"));
    // The locators: the first row at or after what is typed.
    QTest::keyClicks(w->buildingList(), QStringLiteral("18"));
    EXPECT_EQ(w->buildingList()->currentIndex().row(), 1);
    // No owner is numbered 15, so the locator goes on to 20 in row 1. That owner's property has no
    // buildings, which empties the building list and gives a known sum of 0.
    QTest::keyClicks(w->ownerList(), QStringLiteral("15"));
    EXPECT_EQ(w->ownerList()->currentIndex().row(), 1);
    EXPECT_EQ(w->buildingList()->model()->rowCount(), 0);
    EXPECT_EQ(w->sumLabel()->text(), QStringLiteral("0"));

    // The filter ignores case: hansen finds HANSEN KARI. It also limits the import, which is why
    // one property is imported below although the source has two.
    w->filterEntry()->setText(QStringLiteral("hansen"));
    emit w->filterEntry()->returnPressed();
    EXPECT_EQ(w->ownerList()->model()->rowCount(), 1);

    // The boxes follow each other.
    QCheckBox* bygninger = box(w, QStringLiteral("Importer Bygninger"));
    QCheckBox* etasjer = box(w, QStringLiteral("Importer etasjer som rom"));
    QCheckBox* netto = box(w, QStringLiteral("Skal bruksareal registreres som nettoareal"));
    ASSERT_TRUE(bygninger && etasjer && netto);
    EXPECT_FALSE(netto->isEnabled());
    // Each box opens the next: buildings enable the net area choice, and only that one enables
    // floors as rooms. Ticking them in another order would meet a disabled box.
    bygninger->setChecked(true);
    EXPECT_TRUE(netto->isEnabled());
    EXPECT_FALSE(etasjer->isEnabled());
    netto->setChecked(true);
    ASSERT_TRUE(etasjer->isEnabled());
    etasjer->setChecked(true);

    press(w, QStringLiteral("Start GAB-import"));
    ASSERT_TRUE(settleUntil([w] { return !w->running(); }));
    EXPECT_EQ(w->line(0)->text(), QStringLiteral("Importert:     1 eiendommer"));
    EXPECT_EQ(w->line(1)->text(), QStringLiteral("Importert: 2 bygninger"));
    // Both floors belong to building 17, whose ETASJER field therefore reads 2 further down.
    EXPECT_EQ(w->line(2)->text(), QStringLiteral("Importert: 2 etasjer"));
    EXPECT_EQ(w->line(3)->text(), QString()) << "blank when no row was refused";
    EXPECT_TRUE(test::buttonOf(w, QStringLiteral("Lukk"))->isEnabled());

    auto c = newContext();
    // The building number is stored right-aligned, so the key needs its leading spaces.
    const auto b = c->data().file(Tables::Bygning).find(BYG::BYGNING_KEY1, {QStringLiteral("       17")});
    ASSERT_TRUE(b);
    EXPECT_EQ(b->text(BYG::REG_IDENT), QStringLiteral("VAKTER"));
    EXPECT_EQ(b->text(BYG::ETASJER), QStringLiteral(" 2"));
    EXPECT_EQ(storedRows(Tables::Eiendom, EIE::EIENDOM_KEY).size(), 1u);
    press(w, QStringLiteral("Lukk"));
    EXPECT_TRUE(settleUntil([] { return test::windowOf(QStringLiteral("GABImport")) == nullptr; }));
}

// A building whose area cannot be read shows no area, and its property no sum, where a 0 would read as
// known; the cell says why.
TEST_F(GabImportWindowTest, ABuildingWhoseAreaCannotBeReadShowsNoAreaAndNoSum)
{
    if (!GabDataSource::instance().isValid())
        GTEST_SKIP() << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    // Building 18 gets a text that is no number, while building 17 keeps its 100. The sum must
    // then be blank rather than 100, since a partial sum would look complete.
    GabImportWindow* w = open(QStringLiteral("UPDATE TBYD SET KBYDBATO = 'x40' WHERE KBYDNR = 18"));
    ASSERT_NE(w, nullptr);
    w->filterEntry()->setText(QString());
    emit w->filterEntry()->returnPressed();
    ASSERT_EQ(w->buildingList()->model()->rowCount(), 2);
    EXPECT_EQ(cell(w->buildingList(), 0, 5), QStringLiteral("100"));
    EXPECT_EQ(cell(w->buildingList(), 1, 5), QString());
    EXPECT_EQ(w->buildingList()->model()->index(1, 5).data(Qt::ToolTipRole).toString(),
              QStringLiteral("Bruksarealet kan ikke leses"));
    EXPECT_EQ(w->sumLabel()->text(), QString());
}

// Started from the menu, the import works in a context that only the kit has named: what it imports
// lands in the current dataset.
TEST_F(GabImportWindowTest, StartedFromTheMenuImportsIntoTheCurrentDataset)
{
    if (!GabDataSource::instance().isValid())
        GTEST_SKIP() << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    {
        GabSourceFile file(GabDataSource::instance().databasePath());
        file.write(source());
    }
    // Starting by id returns no window, so the window is looked up inside the wait below. The
    // check on w comes first there because it is null until the window appears.
    ASSERT_TRUE(ui::start(ids::GABImport));
    GabImportWindow* w = nullptr;
    ASSERT_TRUE(settleUntil([&] {
        w = test::windowOf<GabImportWindow>(QStringLiteral("GABImport"));
        return w && w->snapshot().rowCount() > 0 && !w->running();
    }));
    // An empty filter lets both owners through, giving 2 properties. The buildings are still 2, as
    // both stand on the first one.
    w->filterEntry()->setText(QString());
    emit w->filterEntry()->returnPressed();
    box(w, QStringLiteral("Importer Bygninger"))->setChecked(true);

    press(w, QStringLiteral("Start GAB-import"));
    ASSERT_TRUE(settleUntil([w] { return !w->running(); }));
    // The streamed text is evaluated only when the check fails, so last() is not called on an
    // empty list.
    EXPECT_TRUE(messages.asked().isEmpty()) << messages.last().text.toStdString();
    EXPECT_EQ(w->line(0)->text(), QStringLiteral("Importert:     2 eiendommer"));
    EXPECT_EQ(w->line(1)->text(), QStringLiteral("Importert: 2 bygninger"));
    EXPECT_EQ(storedRows(Tables::Eiendom, EIE::EIENDOM_KEY).size(), 2u);
    EXPECT_EQ(storedRows(Tables::Bygning, BYG::BYGNING_KEY1).size(), 2u);
}

// A run leaves the window working: while it runs, "Lukk" and "Start" wait and the window stays;
// "Avbryt" stops it and nothing is kept.
TEST_F(GabImportWindowTest, CancelDuringARunKeepsNothing)
{
    if (!GabDataSource::instance().isValid())
        GTEST_SKIP() << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    GabBuilder g;
    // Enough rows to keep the run going while the buttons are checked. The two numbers after i
    // stay unique as a pair: 999 gives 1 and 999, 1000 gives 2 and 0.
    for (int i = 1; i <= 4000; ++i)
        g.owner(QString::number(i), QStringLiteral("EIER %1").arg(i))
            .share(i, QString::number(i))
            .property(i, 1 + i / 1000, i % 1000);
    {
        GabSourceFile file(GabDataSource::instance().databasePath());
        file.write(g.done());
    }
    auto* w = openWindow<GabImportWindow>(GABImport, QStringLiteral("GABImport"));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(settleUntil([w] { return w->snapshot().rowCount() > 0 && !w->running(); }));
    w->filterEntry()->setText(QString());
    emit w->filterEntry()->returnPressed();

    // The checks that follow need the run still under way, so nothing here waits for it to settle.
    test::buttonOf(w, QStringLiteral("Start GAB-import"))->click();
    ASSERT_TRUE(w->running());
    EXPECT_FALSE(test::buttonOf(w, QStringLiteral("Lukk"))->isEnabled());
    EXPECT_FALSE(test::buttonOf(w, QStringLiteral("Start GAB-import"))->isEnabled());
    EXPECT_FALSE(w->close());
    QAbstractButton* cancel = test::buttonOf(w, QStringLiteral("Avbryt"));
    ASSERT_TRUE(cancel->isEnabled());
    cancel->click();
    // The run stops some time after the click, so its end is waited for before the stored rows are
    // counted.
    ASSERT_TRUE(settleUntil([w] { return !w->running(); }));
    EXPECT_EQ(w->line(0)->text(), QStringLiteral("Avbrutt: ingenting er importert."));
    EXPECT_TRUE(storedRows(Tables::Eiendom, EIE::EIENDOM_KEY).empty());
    EXPECT_TRUE(test::buttonOf(w, QStringLiteral("Lukk"))->isEnabled());
}

// Without the data source the user is asked for the file; a cancel ends the procedure.
// A table the source lacks, and a source that cannot be reached, are told through the error manager naming
// the table by its label; nothing is read.
TEST_F(GabImportWindowTest, ATableTheSourceCannotGiveIsToldByItsLabel)
{
    {
        // The listed table is left out of the file, and the message must name it as GAB_TBOL.
        GabSourceFile file(GabDataSource::instance().databasePath(), {QStringLiteral("TBOL")});
        file.write(source());
    }
    GabImportWindow* w = openWindow<GabImportWindow>(GABImport, QStringLiteral("GABImport"));
    ASSERT_NE(w, nullptr);
    // Waits only for the run to end; the snapshot stays empty here, so waiting for rows would
    // never succeed.
    ASSERT_TRUE(settleUntil([&] { return !w->running(); }));
    ASSERT_EQ(messages.asked().size(), 1);
    const QString told = messages.last().text;
    for (const char* part : {"Kan ikke åpne registeret!", "Register: GAB_TBOL", "Fil: MS Access-database"})
        EXPECT_TRUE(told.contains(QString::fromUtf8(part))) << told.toStdString();
    EXPECT_FALSE(messages.last().details.isEmpty()) << "the driver's words";
    EXPECT_EQ(w->snapshot().rowCount(), 0u);
    closeWindows();

    // Read from a file the driver cannot open: the owners, read first, cannot be opened.
    const MissingDataSource missing;
    dialogs.answer(missing.path(QStringLiteral("gab.mdb")));
    // Clears the first message, so the count of one below belongs to the second window alone.
    messages.clear();
    w = openWindow<GabImportWindow>(GABImport, QStringLiteral("GABImport"));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(settleUntil([&] { return !w->running(); }));
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("Register: GAB_TPER")))
        << messages.last().text.toStdString();
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("Datakilden kan ikke nås.")));
}

TEST_F(GabImportWindowTest, AsksForTheFileWhenTheDataSourceIsMissing)
{
    const MissingDataSource missing;
    EXPECT_EQ(gabWorkstationDataSource(), QStringLiteral("Finnes ikke"));
    // The cancel must be set before the procedure starts, because the file question comes before
    // any window.
    dialogs.cancelNext();
    bool done = false;
    ui::Context::start([&](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
        co_await GABImport(c);
        done = true;
    });
    EXPECT_TRUE(settleUntil([&] { return done; }));
    ASSERT_EQ(dialogs.asked().size(), 1);
    // The title carries the data source name from the ini file, so the user can see which source
    // was not found.
    EXPECT_TRUE(dialogs.last().title.contains(QStringLiteral("«Finnes ikke»")));
    EXPECT_EQ(test::windowOf(QStringLiteral("GABImport")), nullptr);
}

} // namespace
