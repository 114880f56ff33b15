/*
 * The tests click through the property overview as a user would, from the options to the report
 * date and on to a preview, a PDF or HTML pages. The variant with energy data has one window more,
 * where the output is chosen. Each window is waited for before it is used, and the inherited done
 * flag tells that the procedure has ended. Cancelling must set that flag too, without opening the
 * windows that would have followed.
 */
#include "reports/ReportPreview.h"
#include "reports/ReportWindows.h"
#include "tests/reports/ReportsFixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QUrl>

using namespace eira;

namespace {

class PropertyOverviewReportTest : public test::ReportProcedureFixture {
protected:
    // This hides the base class's start, hence the qualified call. The flag picks the overview
    // with energy data.
    void start(bool energy = false)
    {
        ReportProcedureFixture::start(energy ? reports::Rapport02 : reports::Rapport01);
    }
};

} // namespace

TEST_F(PropertyOverviewReportTest, AvbrytInTheOptionsPrintsNothing)
{
    start();
    ui::ProcedureWindow* options = nullptr;
    test::settleUntil([&] { return (options = test::windowOf("Rapport01")) != nullptr; });
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->windowTitle(), "Rapportvalg");
    auto* priority = options->findChild<QLineEdit*>();
    ASSERT_NE(priority, nullptr);
    // isHidden asks for the field's own state, so it tells a field put away by the window from one
    // that is merely not on the screen yet.
    EXPECT_TRUE(priority->isHidden()) << "the priority only with the conditions";
    // No check is made that the box was found. If its text changes, no box is ticked here, the
    // priority stays hidden and the expectation after the loop fails.
    for (QCheckBox* box : options->findChildren<QCheckBox*>())
        if (box->text() == "Skriv ut registrerte tilstander")
            box->setChecked(true);
    EXPECT_FALSE(priority->isHidden());
    test::buttonOf(options, "Avbryt")->click();
    test::settleUntil([&] { return done; });
    EXPECT_TRUE(done);
    // Checked only after done, when the procedure can no longer open the date window.
    EXPECT_EQ(test::windowOf("Velg_Rapport_dato"), nullptr);
}

TEST_F(PropertyOverviewReportTest, OkRunsThroughTheDateIntoThePreviewAndAPdf)
{
    // The property has its number in parts, 301 and 1, while the building below refers to it as
    // \"301 1\". The two must agree for the building to be printed under the property.
    addRow(Tables::Eiendom,
           {{EIE::GAB_KNR, "301"}, {EIE::GAB_GNR, "1"}, {EIE::EIENDOMMENS_NAVN, "Rådhuset"}});
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, "100"},
                             {BYG::GAB_NR, "301 1"},
                             {BYG::BYGGNAVN, "Hovedbygg"},
                             {BYG::TEKNISK_VERDI, 2500000},
                             {BYG::BRUTTOAREAL, 1200.0}});
    addRow(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"}, {L_T::NAVN, "Alfa AS"}});
    // The tenant reaches the building in two steps: the agreement names the tenant, and the row
    // after it ties year and agreement number to building 100 with 250 square metres.
    addRow(Tables::Leieavtale, {{L_A::AAR, "2020"}, {L_A::AVTALE_NR, 1}, {L_A::LEIETAKER_NR, "T1"}});
    addRow(Tables::Leieavtale_bygning,
           {{L_B::BYGNING_NR, "100"}, {L_B::AAR, "2020"}, {L_B::AVTALE_NR, 1}, {L_B::LEIET_AREAL, 250.0}});
    start();
    ui::ProcedureWindow* options = nullptr;
    test::settleUntil([&] { return (options = test::windowOf("Rapport01")) != nullptr; });
    ASSERT_NE(options, nullptr);
    // The boxes chosen are the sections printed: the tenants added, the grades taken away.
    for (QCheckBox* box : options->findChildren<QCheckBox*>())
        box->setChecked(box->text() == "Skriv ut leietakere");
    test::buttonOf(options, "OK")->click();
    ui::ProcedureWindow* date = nullptr;
    test::settleUntil([&] { return (date = test::windowOf("Velg_Rapport_dato")) != nullptr; });
    ASSERT_NE(date, nullptr);
    test::buttonOf(date, "&OK")->click();
    reports::ReportPreview* preview = nullptr;
    // Waiting for done as well ends the wait at once when the report stops without a preview; the
    // pointer is then still null and the ASSERT below tells it.
    test::settleUntil([&] {
        return done || (preview = test::windowOf<reports::ReportPreview>("Forhandsvisning")) != nullptr;
    });
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), "Forhåndsvisning - Eiendomsoversikt");

    const QString text = savedPdfText(preview, "oversikt.pdf");
    // 2.083 is no stored value but a mean: 2500000 / 1200 = 2083.3, shown without decimals.
    // Numbers are expected in the Norwegian form, with a point between thousands and a comma
    // before decimals.
    for (const char* expected : {"Eiendomsoversikt", "Side: 1", "Rådhuset", "GAB nr:", "Hovedbygg",
                                 "2.500.000", "1.200,0", "Sum eiendom", "Middelverdi for bygningsmassen:",
                                 "2.083", "bruttoareal!", "Leietakere:", "Alfa AS", "250,0"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();

    // The HTML pages with the overview's navigation texts, the first page opened.
    dialogs.answer(dataset.root() + "/oversikt.htm");
    test::buttonOf(preview, "Lagre som &HTML ...")->click();
    // The pages go into a folder named after the chosen file, so oversikt.htm becomes
    // oversikt/oversikt.htm.
    const QString first = dataset.root() + "/oversikt/oversikt.htm";
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened.front(), QUrl::fromLocalFile(first));
    QFile page(first);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    for (const char* expected : {"<title>Eiendomsoversikt</title>", "Load Page", "Page_1", "Rådhuset"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(expected))) << expected;
    // The procedure goes on for as long as the preview is open. It is closed and waited for, so
    // that the report does not outlive the test's dataset.
    preview->close();
    test::settleUntil([&] { return done; });
}

namespace {

// Through the options and the date window of the overview with energy data to its output choice.
ui::ProcedureWindow* outputChoice(const char* procedure)
{
    // ASSERT can only be used in functions returning void, so a window that never comes is handed
    // back as null and the caller asserts. The procedure's name is also the name of its options
    // window.
    ui::ProcedureWindow* options = nullptr;
    test::settleUntil([&] { return (options = test::windowOf(procedure)) != nullptr; });
    if (!options)
        return nullptr;
    test::buttonOf(options, "OK")->click();
    ui::ProcedureWindow* date = nullptr;
    test::settleUntil([&] { return (date = test::windowOf("Velg_Rapport_dato")) != nullptr; });
    if (!date)
        return nullptr;
    test::buttonOf(date, "&OK")->click();
    ui::ProcedureWindow* choice = nullptr;
    test::settleUntil([&] { return (choice = test::windowOf("Select_an_Output")) != nullptr; });
    return choice;
}

} // namespace

TEST_F(PropertyOverviewReportTest, CancelInTheOutputChoiceLeavesNoPreview)
{
    addRow(Tables::Eiendom,
           {{EIE::GAB_KNR, "301"}, {EIE::GAB_GNR, "1"}, {EIE::EIENDOMMENS_NAVN, "Rådhuset"}});
    // The energy variant is needed here, as the overview without it goes from the date straight to
    // the preview.
    start(true);
    ui::ProcedureWindow* choice = outputChoice("Rapport02");
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->windowTitle(), "Select an Output");
    test::buttonOf(choice, "Cancel")->click();
    test::settleUntil([&] { return done; });
    EXPECT_TRUE(done);
    EXPECT_EQ(test::windowOf("Forhandsvisning"), nullptr);
    EXPECT_EQ(test::windowOf("Lager_rapport"), nullptr);
}

TEST_F(PropertyOverviewReportTest, TheHtmlOutputWritesThePagesWithTheirOwnTextsAndOpensThem)
{
    addRow(Tables::Eiendom,
           {{EIE::GAB_KNR, "301"}, {EIE::GAB_GNR, "1"}, {EIE::EIENDOMMENS_NAVN, "Rådhuset"}});
    // The energy figure and the grade are set because their prompts and the value 140 are looked
    // for in the page.
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, "100"},
                             {BYG::GAB_NR, "301 1"},
                             {BYG::BYGGNAVN, "Hovedbygg"},
                             {BYG::LEVERT_ENERGI_M2, 140},
                             {BYG::ENERGIKARAKTER, "C"}});
    start(true);
    ui::ProcedureWindow* choice = outputChoice("Rapport02");
    ASSERT_NE(choice, nullptr);
    // Rows count from 0, so this is the second choice in the list, the HTML output.
    choice->findChild<QListWidget*>()->setCurrentRow(1);
    dialogs.answer(dataset.root() + "/energi.htm");
    test::buttonOf(choice, "OK")->click();
    // With no preview to close, the procedure ends by itself once the pages are written.
    test::settleUntil([&] { return done; });
    ASSERT_TRUE(done);
    EXPECT_EQ(test::windowOf("Forhandsvisning"), nullptr) << "no preview for the HTML output";
    const QString first = dataset.root() + "/energi/energi.htm";
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened.front(), QUrl::fromLocalFile(first));
    QFile page(first);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    for (const char* expected :
         {"Hent side", "Side: 1", "Levert energi:", "140", "Energikarakter:", "Hovedbygg"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(expected))) << expected;
    // The preview's own HTML export says Load Page. This output must have its Norwegian text in
    // that place, not beside it.
    EXPECT_FALSE(html.contains(QStringLiteral("Load Page")));
}
