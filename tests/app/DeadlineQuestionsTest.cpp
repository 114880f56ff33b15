/*
 * Runs app::deadlineChecks against a temporary dataset and compares the questions it asks with the
 * lists that open afterwards. The fixture stores one due row of each kind and registers stub
 * procedures that note the shared year, building and filter they are started with; check() then
 * runs the checks and lets the event loop finish. Questions are read back from the scripted
 * message box, openings from `opened`. Both pile up from one check() to the next, so a test that
 * checks more than once clears what it compares again. The shared values and the procedure
 * registry outlive a test, so the fixture resets both when it ends.
 */
#include "app/DeadlineChecks.h"
#include "app/Registration.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "fdv/core/FdvProcedureIds.h"
#include "lease/core/LeaseProcedureIds.h"
#include "platform/core/DayNumber.h"
#include "platform/core/ScriptedMessageBox.h"
#include "property/core/PropertyProcedureIds.h"
#include "shell/FileNames.h"
#include "shell/Globals.h"
#include "shell/Program.h"
#include "tests/support/CurrentDataset.h"
#include "tests/support/EventLoop.h"
#include "tests/support/NumberedWithin.h"
#include "tests/support/ReadValue.h"
#include "tests/support/TempDataset.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/ProcedureRegistry.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QElapsedTimer>

#include <sqlite3.h>

#include <initializer_list>
#include <utility>

using namespace eira;
using eira::test::settle;
using Values = std::initializer_list<std::pair<data::FieldRef, QVariant>>;
using After = shell::Program::ChecksAfter;

namespace {

// A fixed day, handed to the checks as their today, so that the rows' dates stay due whatever day
// the tests run on.
const qint32 kToday = platform::dayNumber(QDate(2027, 1, 4));

// Stands in for a list that opens and ends at once. The registered lambda is no coroutine itself:
// it reads its captures and the shared values during the call and then hands back this task, which
// holds on to neither.
QCoro::Task<> deadlineListOpened()
{
    co_return;
}

// The common tail of the six questions. questions() cuts it off by its length without comparing
// it, so the first test checks separately that each text really ends with it.
const QString kQuestionEnd = QStringLiteral(" er oversittet!| Vil du behandle disse nå?");

// OLA logged in on a dataset with a warning period of 10 days and an overdue item of every kind; the six
// lists stand in for the real ones and note the shared values each opens with.
class DeadlineQuestionsTest : public ::testing::Test {
protected:
    DeadlineQuestionsTest() : installed_(script)
    {
        // The dataset has to be the current one before its warning period can be set through
        // currentDataset().
        test::makeCurrent(dataset);
        data::DataLayer::currentDataset().set(DAT::VARSELFRIST, 10);
        shell::glo() = shell::Globals();
        shell::glo().Ident = "OLA";
        shell::Sett_filnavn(layer);
        for (ui::ProcedureId id :
             {fdv::ids::BrowTilstand, fdv::ids::BrowTiltak, fdv::ids::BrowPaalegg,
              lease::ids::BrowLeieavtaler, fdv::ids::BrowServiceavtaler, property::ids::BrowLog})
            ui::registerProcedure(id, [this, id](std::shared_ptr<ui::Context>) {
                const shell::Globals& g = shell::glo();
                // The name goes over with its explicit size, so nothing depends on a terminating
                // zero. The shared values are trimmed so that the tests can state them without
                // padding.
                opened << QStringList{QString::fromLatin1(id.name().data(), qsizetype(id.name().size())),
                                      g.Aar.text().trimmed(), g.Bygning_nr.text().trimmed(),
                                      g.Filter.text().trimmed()};
                return deadlineListOpened();
            });
        // Class 3 for "Alle" lets every kind be examined; with 2 none would be, as the rights test
        // shows.
        right("Alle", 3);
        // Each kind's row has a year, building or text of its own, so a list that opened with
        // another kind's values would show in the comparison.
        add(Tables::Serviceavtaler, {{SER::AAR, "2025"},
                                     {SER::BYGNING_NR, "S-BYG"},
                                     {SER::AVTALETEKST, "Heis"},
                                     {SER::TIL_DATO, kToday - 1}});
        // The lease ends on the very day of the check and is still expected among the questions:
        // the day itself counts, not only the days before it.
        add(Tables::Leieavtale, {{L_A::AAR, "2024"}, {L_A::LEIETAKER_NR, "LT-7"}, {L_A::SLUTTDATO, kToday}});
        add(Tables::Tilstand, {{TIS::AAR, "2023"},
                               {TIS::BYGNING_NR, "T-BYG"},
                               {TIS::KORT_BESKRIVELSE, "Lekkasje"},
                               {TIS::VURDERES_AV_IDENT, "OLA"},
                               {TIS::VURDERES_FRIST, kToday - 1}});
        add(Tables::Tiltak, {{TIT::AAR, "2022"},
                             {TIT::BYGNING_NR, "M-BYG"},
                             {TIT::KORT_BESKRIVELSE, "Male"},
                             {TIT::TILTAK_VURDERT_AV_IDENT, "OLA"},
                             {TIT::VURDERES_FRIST, kToday - 2}});
        // The order's number is drawn as the row is primed, so it is kept from the stored record;
        // the order list is expected to open with it as its filter.
        paaleggNr = add(Tables::Paalegg,
                        {{P_L::ANSVARLIG, "OLA"}, {P_L::BYGNING_NR, "P-BYG"}, {P_L::FRIST_DATO, kToday - 3}})
                        .number(P_L::PAALEGG_NR);
        add(Tables::Log, {{LOG::AAR, "2021"}, {LOG::IDENT, "OLA"}, {LOG::FRIST_HANDLING, kToday - 4}});
    }

    // Tasks still under way must finish while the members they use exist. The real procedures then
    // replace the stubs, whose lambdas hold this fixture's address and would dangle in the next
    // test.
    ~DeadlineQuestionsTest() override
    {
        settle();
        app::registerAllProcedures();
        shell::glo() = shell::Globals();
    }

    // Stores a row and returns it as inserted, with any number drawn for it. The values are set
    // again after priming so that they win over whatever priming filled in. The copy is taken
    // before the buffer is cleared for the next caller.
    data::Record add(data::TableRef table, Values values)
    {
        data::FileManager& file = layer.file(table);
        file.record().clear();
        // The rows stand for what other windows stored, not for new records made under a building: only
        // what a number is drawn within (the year) is handed to the priming.
        for (const auto& [field, value] : values)
            if (test::numberedWithin(file.table(), field.field))
                file.record().set(field, value);
        EXPECT_EQ(file.prime(true), data::Result::Ok);
        for (const auto& [field, value] : values)
            file.record().set(field, value);
        EXPECT_EQ(file.insert(), data::Result::Ok);
        data::Record stored = file.record();
        file.record().clear();
        return stored;
    }

    // Gives OLA a class for one table name, or for "Alle". A failed ASSERT leaves only this
    // helper, not the test that called it.
    void right(const QString& name, int klasse)
    {
        data::FileManager& rights = layer.file(Tables::Rettighet);
        rights.prime();
        rights.record().set(RET::IDENT, "OLA");
        rights.record().set(RET::TABELL, name);
        rights.record().set(RET::KLASSE, klasse);
        ASSERT_EQ(rights.insert(), data::Result::Ok);
    }

    // The checks as the program runs them, and what the lists opened with once the open step returned.
    void check(After when = After::Opening, const QString& viewSwitch = {})
    {
        QStringList arguments{"eiravolding"};
        if (!viewSwitch.isEmpty())
            arguments << viewSwitch;
        shell::Program program(arguments);
        shell::Sett_filnavn(program.context().data());
        // The checks get the fixed day. Lists may begin only from the event loop, so `opened` must
        // still be empty here and fills during settle(), while the program object is alive.
        app::deadlineChecks(program, when, kToday);
        EXPECT_TRUE(opened.isEmpty()) << "a list begins once the open step has returned";
        settle();
    }

    // Cuts the fixed head and tail off each text by length: "Obs! En eller flere frister for å
    // behandle dine tiltak er oversittet!|..." becomes "dine tiltak". It suits the deadline
    // questions only; a test expecting another message reads script.asked() directly.
    QStringList questions() const
    {
        QStringList texts;
        for (const platform::MessageRequest& r : script.asked())
            texts << r.text.chopped(kQuestionEnd.size())
                         .mid(QStringLiteral("Obs! En eller flere frister for å behandle ").size());
        return texts;
    }

    QStringList listsOpened() const
    {
        QStringList names;
        for (const QStringList& o : opened)
            names << o.first();
        return names;
    }

    // The order of declaration matters: members are destroyed in reverse, so the data layer goes
    // before the dataset it reads, and the installed box before the script it refers to.
    test::TempDataset dataset;
    data::DataLayer layer;
    platform::ScriptedMessageBox script;
    QList<QStringList> opened;
    qint64 paaleggNr = 0;

private:
    platform::ScopedMessageBox installed_;
};

// The order of asking, which is not the order of opening: service agreements are asked about
// first, but their list opens fifth.
const QStringList kAllQuestions = {"serviceavtaler", "leieavtaler", "tilstander",
                                   "dine tiltak",    "dine pålegg", "dine loggede hendelser"};

} // namespace

TEST_F(DeadlineQuestionsTest, EachKindAsksOnceInItsOrderAndEachListOpensWithItsOwnValues)
{
    // A leftover building that the first list must not see: it has to open with T-BYG instead.
    shell::glo().Bygning_nr = "FØR";
    check();
    ASSERT_EQ(questions(), kAllQuestions);
    for (const platform::MessageRequest& r : script.asked()) {
        EXPECT_EQ(r.title, "Advarsel!");
        EXPECT_EQ(r.icon, platform::MessageIcon::Information);
        EXPECT_EQ(r.buttonTexts(), (QStringList{"&Ja", "&Nei"}));
        EXPECT_EQ(r.defaultButton, 1) << "Yes is the default";
        EXPECT_TRUE(r.text.endsWith(kQuestionEnd));
    }
    const QString nr = QString::number(paaleggNr);
    // In order of opening. No answers are scripted, so each question gets its default, Yes, and
    // all six lists start. Orders open with a blank year and leases with a blank building, so an
    // earlier list's values do not linger there.
    const QList<QStringList> expected = {
        {"BrowTilstand", "2023", "T-BYG", "Lekkasje"},
        {"BrowTiltak", "2022", "M-BYG", "Male"},
        {"BrowPaalegg", "", "P-BYG", nr}, // the order's number as plain digits
        {"BrowLeieavtaler", "2024", "", "LT-7"},
        {"BrowServiceavtaler", "2025", "S-BYG", "Heis"},
        // The log list gets only its year; the rest is shared as the list before left it.
        {"BrowLog", "2021", "S-BYG", "Heis"},
    };
    EXPECT_EQ(opened, expected);
}

TEST_F(DeadlineQuestionsTest, AfterAChangeOfDatasetTheListsOpenWithTheValuesAsTheyStand)
{
    shell::glo().Aar = "1999";
    shell::glo().Bygning_nr = "B-1";
    shell::glo().Filter = "fritt";
    // Yes goes to the second and fifth questions, leases and orders. The orders still open first,
    // and both see 1999, B-1 and "fritt" rather than their rows' values.
    script.answer({2, 1, 2, 2, 1, 2});
    check(After::DatasetChange);
    const QList<QStringList> expected = {{"BrowPaalegg", "1999", "B-1", "fritt"},
                                         {"BrowLeieavtaler", "1999", "B-1", "fritt"}};
    EXPECT_EQ(opened, expected);
}

TEST_F(DeadlineQuestionsTest, OnlyKindsAboveChangeRightsAreExamined)
{
    // A table's own class goes before "Alle", in both directions: "Tiltak" at 2 drops out although
    // "Alle" is 3, and "Log" at 4 is asked although "Alle" is 2. With no "Alle" row, only the
    // table named counts.
    const struct {
        QList<std::pair<QString, int>> rights;
        QStringList asked;
    } cases[] = {
        {{{"Alle", 3}, {"Tiltak", 2}, {"Log", 4}},
         {"serviceavtaler", "leieavtaler", "tilstander", "dine pålegg", "dine loggede hendelser"}},
        {{{"Alle", 2}, {"Log", 4}, {"Serviceavtaler", 3}}, {"serviceavtaler", "dine loggede hendelser"}},
        {{{"Alle", 2}}, {}},
        {{{"Paalegg", 4}}, {"dine pålegg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked.join(',').toStdString());
        // The fixture's own "Alle" right and those of the case before must go first, or they would
        // add to this case's rights.
        data::FileManager& rights = layer.file(Tables::Rettighet);
        data::KeyRead all;
        all.limit = 100;
        for (const data::Record& r : eira::test::readValue(rights.read(all))) {
            rights.record() = r;
            ASSERT_EQ(rights.remove(), data::Result::Ok);
        }
        for (const auto& [name, klasse] : c.rights)
            right(name, klasse);
        script.clear();
        opened.clear();
        check();
        EXPECT_EQ(questions(), c.asked);
        EXPECT_EQ(opened.size(), c.asked.size());
    }
}

TEST_F(DeadlineQuestionsTest, NoToEveryQuestionAnUnregisteredListAndViewSwitchStartNothingOrAskLess)
{
    script.answer({2, 2, 2, 2, 2, 2});
    check();
    EXPECT_EQ(questions(), kAllQuestions);
    EXPECT_TRUE(opened.isEmpty()) << "No to every question starts nothing";

    script.clear();
    // An empty function takes the stub's place, which leaves BrowTiltak with nothing to open: five
    // of the six questions remain, here and in the /v check below.
    ui::registerProcedure(fdv::ids::BrowTiltak, {});
    check();
    EXPECT_FALSE(questions().contains("dine tiltak")) << "a list that cannot open is not promised";
    EXPECT_EQ(questions().size(), 5);
    EXPECT_EQ(opened.size(), 5);

    script.clear();
    opened.clear();
    check(After::Opening, "/v");
    EXPECT_EQ(questions().size(), 5) << "with /V the questions are asked";
    EXPECT_TRUE(opened.isEmpty()) << "and nothing is started, as the program is ending";
}

// Yes to the conditions: the condition list opens on the overdue condition's year, building and description,
// and shows it, although no building's own texts hold the description.
TEST_F(DeadlineQuestionsTest, TheConditionListOpensShowingTheOverdueCondition)
{
    // Puts the real windows in place of the stubs. The third answer is the only Yes, and the third
    // question is the one about conditions.
    app::registerAllProcedures();
    script.answer({2, 2, 1, 2, 2, 2});
    check();
    settle();
    ui::BrowseWindow* list = test::shownWindow<ui::BrowseWindow>("BrowTilstand");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->model().rowCount(), 1);
    EXPECT_EQ(list->model().recordAt(0).text(TIS::KORT_BESKRIVELSE), "Lekkasje");
    list->close();
    settle();
}

// Another station holds the data file: the checks wait a moment only, say that they could not be made,
// and ask nothing.
TEST_F(DeadlineQuestionsTest, ALockedDataFileIsToldAtOnceNotTakenForNothingOverdue)
{
    sqlite3* other = nullptr;
    ASSERT_EQ(
        sqlite3_open(QFile::encodeName(data::DataLayer::databasePath(dataset.dataDir())).constData(), &other),
        SQLITE_OK);
    // An exclusive transaction on a second connection plays the other station. No ASSERT stands
    // between here and the rollback, so a failed expectation cannot leave the file locked.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    QElapsedTimer waited;
    waited.start();
    check();
    const qint64 ms = waited.elapsed();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_LT(ms, 2000) << "the start waits a moment, not a lock wait for every read";
    // One message for the whole run, not one for each kind that could not be read.
    ASSERT_EQ(script.asked().size(), 1);
    EXPECT_EQ(script.asked()[0].text,
              "Fristene kunne ikke sjekkes: registrene er låst av en annen stasjon.|Prøv igjen senere.");
    EXPECT_TRUE(opened.isEmpty());

    // Free again: the checks are made as ever.
    script.clear();
    check();
    EXPECT_EQ(questions(), kAllQuestions);
}
