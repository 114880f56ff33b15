/*
 * Runs the tenant and building report from its options window to its preview and checks both ways
 * out, cancel and OK. The fixture starts the report procedure as a coroutine, the test then finds
 * each window by name and clicks its buttons, and `done` tells when the procedure has ended. Rows
 * must be added before start(), and a test waits for the end of the procedure before it finishes.
 */
#include "reports/ReportPreview.h"
#include "reports/ReportWindows.h"
#include "tests/reports/ReportsFixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QProcess>

using namespace eira;

namespace {

class TenantBuildingsReportTest : public test::ReportProcedureFixture {
protected:
    // Hides the base start(), which takes the procedure as its argument, so the call needs the
    // base class's name.
    void start() { ReportProcedureFixture::start(reports::Rapport03); }
    ui::ProcedureWindow* options()
    {
        // The predicate keeps its latest lookup in w, so the result is null if the window has not
        // appeared; the tests assert on it before use.
        ui::ProcedureWindow* w = nullptr;
        test::settleUntil([&] { return (w = test::windowOf("Rapport03")) != nullptr; });
        return w;
    }
};

} // namespace

TEST_F(TenantBuildingsReportTest, AvbrytPrintsNothing)
{
    start();
    ui::ProcedureWindow* w = options();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Rapportvalg");
    EXPECT_EQ(w->findChildren<QCheckBox*>().size(), 1);
    test::buttonOf(w, "Avbryt")->click();
    // The procedure must have ended before the preview is looked for: a preview missing earlier
    // could just be one not opened yet.
    test::settleUntil([&] { return done; });
    EXPECT_TRUE(done);
    EXPECT_EQ(test::windowOf("Forhandsvisning"), nullptr);
}

// No date window: OK goes straight to the preview, whose PDF holds the lease with its building.
TEST_F(TenantBuildingsReportTest, OkShowsTheLeasesInThePreviewAndAPdf)
{
    addRow(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"}, {L_T::NAVN, "Alfa AS"}});
    addRow(
        Tables::Leieavtale,
        {{L_A::AAR, "2020"}, {L_A::AVTALE_NR, 1}, {L_A::LEIETAKER_NR, "T1"}, {L_A::AVTALETEKST, "Kontorer"}});
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, "100"},
                             {BYG::BYGGNAVN, "Hovedbygg"},
                             {BYG::TEKNISK_VERDI, 2500000},
                             {BYG::BRUTTOAREAL, 1200.0}});
    // This row ties the others together: year 2020 and number 1 find the lease, "100" finds the
    // building. The leased 400 and the building's gross 1200 differ, so the text shows that both
    // areas are printed.
    addRow(Tables::Leieavtale_bygning, {{L_B::AAR, "2020"},
                                        {L_B::AVTALE_NR, 1},
                                        {L_B::BYGNING_NR, "100"},
                                        {L_B::LEIET_AREAL, 400.0},
                                        {L_B::KAPITALKOSTNAD, 300000}});
    start();
    ui::ProcedureWindow* w = options();
    ASSERT_NE(w, nullptr);
    test::buttonOf(w, "OK")->click();
    reports::ReportPreview* preview = nullptr;
    // Stops on done as well, so a report that ends without a preview fails at the assertion below
    // instead of waiting on.
    test::settleUntil([&] {
        return done || (preview = test::windowOf<reports::ReportPreview>("Forhandsvisning")) != nullptr;
    });
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(test::windowOf("Velg_Rapport_dato"), nullptr);
    EXPECT_EQ(preview->windowTitle(), "Forhåndsvisning - Leietakere med bygninger");
    for (QAbstractButton* b : preview->findChildren<QAbstractButton*>())
        EXPECT_FALSE(b->text().contains("HTML")) << "no HTML output for this report";

    const QString text = savedPdfText(preview, "leietakere.pdf");
    for (const char* expected : {"Leietakere med bygninger", "Side: 1", "Alfa AS", "Kontorer", "Hovedbygg",
                                 "2.500.000", "400,0", "1.200,0", "Kapitalkostnad", "300.000", "Utskrevet:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The procedure runs until its preview is closed; it is awaited here because its wrapper
    // writes to the fixture's done.
    preview->close();
    test::settleUntil([&] { return done; });
}
