#include "shell/Innstillinger.h"

#include "data/Fields.h"
#include "platform/ScriptedFileDialogs.h"
#include "platform/core/ScriptedMessageBox.h"
#include "shell/FileNames.h"
#include "shell/Globals.h"
#include "tests/support/CurrentDataset.h"
#include "tests/support/EventLoop.h"
#include "tests/support/StoredRows.h"
#include "ui/FormEnvironment.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace eira;

namespace {

class InnstillingerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::makeCurrent(dataset);
        saved = shell::glo();
        savedEnvironment = ui::formEnvironment();
        ui::formEnvironment().ident = [] { return QStringLiteral("OLA"); };
    }
    void TearDown() override
    {
        delete window;
        shell::glo() = saved;
        ui::formEnvironment() = savedEnvironment;
    }
    shell::InnstillingerWindow* open(int rights)
    {
        ui::formEnvironment().rights = [rights](const QString&) { return rights; };
        auto context = ui::Context::create();
        shell::Sett_filnavn(context->data());
        window = new shell::InnstillingerWindow(context);
        window->show();
        return window;
    }
    void addBuilding(data::DataLayer& layer, const QString& nr)
    {
        data::Record& r = layer.record(Tables::Bygning);
        r.clear();
        r.set(BYG::BYGNING_NR, nr);
        ASSERT_EQ(layer.file(Tables::Bygning).insert(), data::Result::Ok);
    }

    test::TempDataset dataset;
    shell::Globals saved;
    ui::FormEnvironment savedEnvironment;
    platform::ScriptedMessageBox boxes;
    platform::ScopedMessageBox installedBoxes{boxes};
    platform::ScriptedFileDialogs dialogs;
    platform::ScopedFileDialogs installedDialogs{dialogs};
    QPointer<shell::InnstillingerWindow> window;
};

TEST_F(InnstillingerTest, ACancelledDialogKeepsThePathAndAChosenOneReplacesIt)
{
    shell::glo().RegnearkFile = QStringLiteral("/usr/bin/regneark");
    shell::glo().TempPath = QStringLiteral("/tmp/eira");
    open(4);
    dialogs.cancelNext();
    window->chooser(QStringLiteral("RegnearkFile"))->click();
    EXPECT_EQ(shell::glo().RegnearkFile.text(), QStringLiteral("/usr/bin/regneark"));
    EXPECT_EQ(window->entry(QStringLiteral("RegnearkFile"))->text(), QStringLiteral("/usr/bin/regneark"));
    EXPECT_EQ(dialogs.last().title, QStringLiteral("Velg programfile"));
    EXPECT_EQ(dialogs.last().filter, QStringLiteral("Programfiler|*.exe|Alle filer|*.*"));

    dialogs.answer(QStringLiteral("/opt/kalk/kalk"));
    window->chooser(QStringLiteral("RegnearkFile"))->click();
    EXPECT_EQ(shell::glo().RegnearkFile.text(), QStringLiteral("/opt/kalk/kalk"));
    EXPECT_EQ(window->entry(QStringLiteral("RegnearkFile"))->text(), QStringLiteral("/opt/kalk/kalk"));

    dialogs.cancelNext();
    window->chooser(QStringLiteral("TempPath"))->click();
    EXPECT_EQ(dialogs.last().kind, platform::FileDialogRequest::Kind::Folder);
    EXPECT_EQ(dialogs.last().title, QStringLiteral("Velg katalog for temporære filer"));
    EXPECT_EQ(shell::glo().TempPath.text(), QStringLiteral("/tmp/eira"));
}

TEST_F(InnstillingerTest, TheDatasetGroupNeedsTheFullRightsClass)
{
    for (int rights : {0, 3, 4}) {
        open(rights);
        EXPECT_EQ(window->datasetGroup()->isEnabled(), rights == 4) << rights;
        EXPECT_TRUE(window->chooser(QStringLiteral("RegnearkFile"))->isEnabled());
        delete window;
    }
}

TEST_F(InnstillingerTest, TypingChangesTheSharedValueAtOnce)
{
    open(4);
    QLineEdit* rate = window->entry(QStringLiteral("Sats_MVA"));
    rate->selectAll();
    QTest::keyClicks(rate, QStringLiteral("12.5"));
    EXPECT_EQ(shell::glo().Sats_MVA, platform::Decimal::fromUnits(125, 1));
    QLineEdit* common = window->entry(QStringLiteral("Felleskostnader"));
    common->selectAll();
    QTest::keyClicks(common, QStringLiteral("145"));
    EXPECT_EQ(shell::glo().Felleskostnader, 145);
}

TEST_F(InnstillingerTest, TheBulkUpdateAsksFirstAndStampsEveryBuilding)
{
    open(4);
    data::DataLayer& layer = window->context().data();
    addBuilding(layer, QStringLiteral("0001"));
    addBuilding(layer, QStringLiteral("0002"));
    shell::glo().Felleskostnader = 145;

    boxes.answer(2); // Nei
    window->commonCostButton()->click();
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(boxes.asked().last().text, QStringLiteral("Vil du oppdatere felleskostnaden for 2 bygg?"));
    std::vector<data::Record> rows;
    ASSERT_EQ(eira::test::storedRows(layer.file(Tables::Bygning), rows), data::Result::Ok);
    EXPECT_EQ(rows[0].number(BYG::FELLESKOSTNAD_M2), 0);

    boxes.answer(1); // Ja
    window->commonCostButton()->click();
    ASSERT_EQ(eira::test::storedRows(layer.file(Tables::Bygning), rows), data::Result::Ok);
    for (const data::Record& b : rows) {
        EXPECT_EQ(b.number(BYG::FELLESKOSTNAD_M2), 145);
        EXPECT_EQ(b.text(BYG::REG_IDENT), QStringLiteral("OLA"));
        EXPECT_NE(b.number(BYG::REG_DATO), 0);
    }
    EXPECT_TRUE(window->progressLine()->text().isEmpty());
}

} // namespace
