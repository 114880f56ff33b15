#include "reports/ReportPreview.h"
#include "reports/ReportWindows.h"
#include "tests/reports/ReportsFixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QUrl>

using namespace eira;

namespace {

class PropertyOverviewReportTest : public test::ReportsWindowFixture {
protected:
    void start()
    {
        context = newContext();
        procedure = [this](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
            co_await reports::Rapport01(std::move(c));
            done = true;
        };
        task.emplace(procedure(context));
    }
    std::shared_ptr<ui::Context> context;
    ui::Context::Procedure procedure;
    std::optional<QCoro::Task<>> task;
    bool done = false;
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
    EXPECT_TRUE(priority->isHidden()) << "the priority only with the conditions";
    for (QCheckBox* box : options->findChildren<QCheckBox*>())
        if (box->text() == "Skriv ut registrerte tilstander")
            box->setChecked(true);
    EXPECT_FALSE(priority->isHidden());
    test::buttonOf(options, "Avbryt")->click();
    test::settleUntil([&] { return done; });
    EXPECT_TRUE(done);
    EXPECT_EQ(test::windowOf("Velg_Rapport_dato"), nullptr);
}

TEST_F(PropertyOverviewReportTest, OkRunsThroughTheDateIntoThePreviewAndAPdf)
{
    addRow(Tables::Eiendom,
           {{EIE::GAB_KNR, "301"}, {EIE::GAB_GNR, "1"}, {EIE::EIENDOMMENS_NAVN, "Rådhuset"}});
    addRow(Tables::Bygning, {{BYG::BYGNING_NR, "100"},
                             {BYG::GAB_NR, "301 1"},
                             {BYG::BYGGNAVN, "Hovedbygg"},
                             {BYG::TEKNISK_VERDI, 2500000},
                             {BYG::BRUTTOAREAL, 1200.0}});
    addRow(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"}, {L_T::NAVN, "Alfa AS"}});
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
    test::settleUntil([&] {
        return done || (preview = test::windowOf<reports::ReportPreview>("Forhandsvisning")) != nullptr;
    });
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), "Forhåndsvisning - Eiendomsoversikt");

    const QString pdf = dataset.root() + "/oversikt.pdf";
    dialogs.answer(pdf);
    test::buttonOf(preview, "&Lagre som PDF")->click();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(20000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* expected : {"Eiendomsoversikt", "Side: 1", "Rådhuset", "GAB nr:", "Hovedbygg",
                                 "2.500.000", "1.200,0", "Sum eiendom", "Middelverdi for bygningsmassen:",
                                 "2.083", "bruttoareal!", "Leietakere:", "Alfa AS", "250,0"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();

    // The HTML pages with the overview's navigation texts, the first page opened.
    dialogs.answer(dataset.root() + "/oversikt.htm");
    test::buttonOf(preview, "Lagre som &HTML ...")->click();
    const QString first = dataset.root() + "/oversikt/oversikt.htm";
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened.front(), QUrl::fromLocalFile(first));
    QFile page(first);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    for (const char* expected : {"<title>Eiendomsoversikt</title>", "Load Page", "Page_1", "Rådhuset"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(expected))) << expected;
    preview->close();
    test::settleUntil([&] { return done; });
}
