/*
 * Runs reports through the runner procedure and checks its two paths: an external engine, started
 * with a run file and arguments, and built-in reports called as registered procedures. The
 * constructor sets up the engine file, the globals and the customer and staff rows. `run` then
 * fills the report record and calls the runner, and the tests read the outcome from the recorded
 * launches, the message boxes and the run file.
 */
#include "reports/ReportRunner.h"
#include "platform/core/ProfileFile.h"
#include "reports/core/ReportProcedureIds.h"
#include "reports/core/RunFile.h"
#include "tests/reports/ReportsFixture.h"
#include "ui/Call.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

using namespace eira;
using shell::glo;

namespace {

class ReportRunnerTest : public test::ReportsWindowFixture {
protected:
    ReportRunnerTest()
    {
        // The run file's path is shared by the tests, so a file left by an earlier one would spoil
        // the checks on whether it exists.
        QFile::remove(reports::runFilePath());
        // The space in the name, like the space and quotes in the printer name below, shows up an
        // argument that gets split or quoted on the way.
        engine = dataset.makeDir("rw") + "/Rwrun 2.sh";
        QFile f(engine);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\n");
        f.close();
        // The runner refuses a file that cannot be executed, so the script needs its execute
        // permission.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        glo().RappGenRunFile = engine;
        glo().StandardRapportFile = QStringLiteral("C:\\Rapp\\Standard.txr");
        glo().PrinterDevice = QStringLiteral("HP \"Laser\" 2");
        glo().Aar = QStringLiteral("2024");
        addRow(Tables::Kunder, {{KUN::KUNDE_NR, "K1"}, {KUN::NAVN, "Kommunen"}, {KUN::AVDELING, "Eiendom"}});
        addRow(Tables::Medarbeidere,
               {{MED::IDENT, "VAKTER"}, {MED::FORNAVN, "Kari"}, {MED::ETTERNAVN, "Nordmann"}});
        data::DataLayer::currentDataset().set(DAT::KUNDE_NR, "K1");
    }

    void run(int builtIn, const QString& name, const QString& library = {})
    {
        context = newContext();
        data::Record& r = context->record(Tables::Rapport);
        // Clearing first means only the four fields set below describe the report.
        r.clear();
        r.set(RAP::RAPPORT, QStringLiteral("Rapporten"));
        r.set(RAP::INTERN, builtIn);
        r.set(RAP::RAPPORTNAVN, name);
        r.set(RAP::RAPPFILE, library);
        const ui::Callee runner = reports::ids::Kjor_rapport;
        ui::call(context, runner, ui::NoRequest);
        // The condition holds from the start, so this waits for no particular result; the tests
        // check for that themselves.
        test::settleUntil([] { return true; });
    }

    QString runValue(const char* section, const char* key) const
    {
        return platform::ProfileFile::get(reports::runFilePath(), section, key);
    }

    QString engine;
    std::shared_ptr<ui::Context> context;
};

} // namespace

TEST_F(ReportRunnerTest, AnEngineReportWritesTheRunFileAndStartsTheEngineWithOneArgumentEach)
{
    run(0, QStringLiteral("Leieavtaler"));
    ASSERT_EQ(launched.started.size(), 1);
    const platform::LaunchRequest& started = launched.started.front();
    EXPECT_EQ(started.program, engine);
    EXPECT_EQ(started.arguments, (QStringList{"/I" + reports::runFilePath(), "/DHP \"Laser\" 2", "/W"}));
    EXPECT_FALSE(reports::runFilePath().startsWith("/tmp/Eiravolding")) << "in the process's own directory";
    // The mask keeps only the group and other read bits of the directory that holds the run file,
    // and both must be off.
    EXPECT_EQ(QFileInfo(QFileInfo(reports::runFilePath()).path()).permissions() &
                  (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());
    EXPECT_EQ(runValue("Run", "LIBRARY"), "C:\\Rapp\\Standard.txr") << "the standard library for a blank one";
    EXPECT_EQ(runValue("Run", "REPORT"), "Leieavtaler");
    // The name is padded to a fixed width, hence the trim; the test for a missing customer shows
    // the width as 50.
    EXPECT_EQ(runValue("Variables", "Rpt:Navn").trimmed(), "Kommunen");
    EXPECT_EQ(runValue("Variables", "Rpt:Saksbehandler"), "Kari Nordmann");
    EXPECT_TRUE(messages.asked().isEmpty());
    EXPECT_EQ(QDir::currentPath(), QDir(dataset.programDir()).canonicalPath())
        << "the program directory after";

    // A library named on the report itself takes the place of the standard one.
    run(0, QStringLiteral("Annen"), QStringLiteral("D:\\Egen.txr"));
    EXPECT_EQ(runValue("Run", "LIBRARY"), "D:\\Egen.txr");
}

TEST_F(ReportRunnerTest, AMissingCustomerOrStaffMemberGivesBlanks)
{
    data::DataLayer::currentDataset().set(DAT::KUNDE_NR, "K9");
    glo().Ident = QStringLiteral("NN");
    run(0, QStringLiteral("Leieavtaler"));
    EXPECT_EQ(runValue("Variables", "Rpt:Navn"), QString(50, ' '));
    // First and last name are joined with a space, so two blank names leave just that space.
    EXPECT_EQ(runValue("Variables", "Rpt:Saksbehandler"), " ");
}

TEST_F(ReportRunnerTest, TheCallersVariablesFollowTheRunnersKeys)
{
    // The variables are handed over before the run. `Rpt:Aar` clashes with the global year 2024 on
    // purpose, and the value read back must be the caller's 2019.
    reports::handRunVariables({{"Rpt:Datasett_navn", "Test", reports::RunVariable::Plain},
                               {"Rpt:Aar", "2019", reports::RunVariable::Plain},
                               {"Rpt:Nummer", "7", reports::RunVariable::Number}});
    run(0, QStringLiteral("Tilstand"));
    EXPECT_EQ(runValue("Variables", "Rpt:Aar"), "2019");
    EXPECT_EQ(runValue("Variables", "Rpt:Nummer"), "7");
}

TEST_F(ReportRunnerTest, AnEngineThatCannotStartIsNamedAndTheRunFileStays)
{
    // A newly created file has no execute permission, so this one exists but cannot be started.
    const QString notExecutable = dataset.makeDir("rw") + "/tekst.txt";
    {
        QFile f(notExecutable);
        f.open(QIODevice::WriteOnly);
    }
    const std::pair<QString, const char*> cases[] = {
        {QString(), "Programfil for rapportgeneratoren er ikke angitt."},
        {dataset.root() + "/finnes ikke.exe", "Filen finnes ikke."},
        {notExecutable, "Filen kan ikke kjøres."},
    };
    for (const auto& [program, why] : cases) {
        // Removed on each round, so the check at the end proves that this round wrote the file
        // even though the engine did not start.
        QFile::remove(reports::runFilePath());
        glo().RappGenRunFile = program;
        run(0, QStringLiteral("Leieavtaler"));
        EXPECT_TRUE(launched.started.isEmpty());
        ASSERT_FALSE(messages.asked().isEmpty());
        EXPECT_TRUE(messages.last().text.contains(QString::fromUtf8(why)))
            << messages.last().text.toStdString();
        // The first case has no path that the message could name.
        if (!program.isEmpty()) {
            EXPECT_TRUE(messages.last().text.contains(program));
        }
        EXPECT_TRUE(QFileInfo::exists(reports::runFilePath()));
    }
}

TEST_F(ReportRunnerTest, BuiltInReportsRunByNameAndNeverWriteTheRunFile)
{
    int ran = 0;
    ui::registerProcedure(reports::ids::Rapport06, [&ran](std::shared_ptr<ui::Context>) -> QCoro::Task<> {
        ++ran;
        // A report that changed directory in a file dialog leaves nothing behind.
        QDir::setCurrent(QDir::rootPath());
        co_return;
    });
    // The lower-case name still finds the report, while the leading space in " RAPPORT01" below is
    // enough to be refused.
    run(1, QStringLiteral("rapport06"));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(QDir::currentPath(), QDir(dataset.programDir()).canonicalPath());
    EXPECT_TRUE(messages.asked().isEmpty());

    // An empty procedure keeps the id known but leaves nothing to run, which gives another message
    // than an unknown name does.
    ui::registerProcedure(reports::ids::Rapport05, {}); // a built-in report this version lacks
    const std::pair<const char*, const char*> refused[] = {
        {"RAPPORT04", "er ikke en av programmets innebygde rapporter"},
        {" RAPPORT01", "er ikke en av programmets innebygde rapporter"},
        {"RAPPORT05", "finnes ikke i denne versjonen"},
    };
    for (const auto& [name, said] : refused) {
        run(1, QString::fromLatin1(name));
        EXPECT_TRUE(messages.last().text.contains(QString::fromUtf8(said))) << name;
        EXPECT_EQ(messages.last().title, "Rapporter") << "a box of the runner's own says whose it is";
    }
    // Still 1 from the first run: none of the refused names fell through to the registered report
    // or to the engine.
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(launched.started.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(reports::runFilePath()));
}
