#include "reports/ReportPreview.h"
#include "reports/ReportWindows.h"
#include "tests/data/DataFixture.h"
#include "tests/reports/ReportsFixture.h"
#include "tests/support/FileBytes.h"

#include <gtest/gtest.h>

#include <QAbstractButton>

#include <functional>
#include <vector>

using namespace eira;

namespace {

// The built-in reports shown in the preview and saved as PDF, made once and then again while another
// station holds the dataset: the user is told, no preview comes, and the PDF saved before stays byte for
// byte. A report of rows that could not all be read is no report.
class LockedReportsTest : public test::ReportProcedureFixture {
protected:
    void SetUp() override
    {
        addRow(Tables::Eiendom, {{EIE::GAB_NR, "0301-12/34"}, {EIE::EIENDOMMENS_NAVN, "Sentrum"}});
        addRow(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"}, {L_T::NAVN, "Alfa AS"}});
        addRow(Tables::Leieavtale, {{L_A::AAR, "2020"},
                                    {L_A::AVTALE_NR, 1},
                                    {L_A::LEIETAKER_NR, "T1"},
                                    {L_A::AVTALETEKST, "Kontorer"}});
        addRow(Tables::Bygning, {{BYG::BYGNING_NR, "100"},
                                 {BYG::BYGGNAVN, "Hovedbygg"},
                                 {BYG::GAB_NR, "0301-12/34"},
                                 {BYG::BRUTTOAREAL, 1200.0}});
        addRow(
            Tables::Leieavtale_bygning,
            {{L_B::AAR, "2020"}, {L_B::AVTALE_NR, 1}, {L_B::BYGNING_NR, "100"}, {L_B::LEIET_AREAL, 400.0}});
    }

    struct Report {
        const char* name;
        ui::Context::Procedure procedure;
        std::vector<std::pair<const char*, const char*>> clicks; // window, button, until the preview
    };

    // The report run through its windows; its preview, or none once it has ended without one.
    reports::ReportPreview* run(const Report& r)
    {
        done = false;
        start(r.procedure);
        for (const auto& [window, button] : r.clicks) {
            QWidget* w = nullptr;
            test::settleUntil([&] { return done || (w = test::windowOf(window)) != nullptr; });
            if (!w)
                return nullptr;
            test::buttonOf(w, button)->click();
        }
        reports::ReportPreview* preview = nullptr;
        test::settleUntil([&] {
            return done || (preview = test::windowOf<reports::ReportPreview>("Forhandsvisning")) != nullptr;
        });
        return preview;
    }

    test::FastTestFiles fast; // a lock is given up on soon
};

} // namespace

TEST_F(LockedReportsTest, AReportMadeWhileAnotherStationHoldsTheDatasetShowsAndSavesNothing)
{
    const std::vector<Report> reports{
        {"the property overview", reports::Rapport01, {{"Rapport01", "OK"}, {"Velg_Rapport_dato", "&OK"}}},
        {"the tenants with their buildings", reports::Rapport03, {{"Rapport03", "OK"}}},
    };
    for (const Report& r : reports) {
        SCOPED_TRACE(r.name);
        const QString pdf = QStringLiteral("%1/%2.pdf").arg(dataset.root(), QString::fromUtf8(r.name));
        reports::ReportPreview* preview = run(r);
        ASSERT_NE(preview, nullptr);
        ASSERT_FALSE(savedPdfText(preview, QString::fromUtf8(r.name) + QStringLiteral(".pdf")).isEmpty());
        preview->close();
        test::settleUntil([&] { return done; });
        const QByteArray before = test::fileBytes(pdf);
        ASSERT_FALSE(before.isEmpty());

        messages.clear();
        {
            test::Station other(dataset.dataDir(), test::Station::Lock::Write);
            EXPECT_EQ(run(r), nullptr) << "no preview of rows that could not be read";
            test::settleUntil([&] { return done; });
        }
        EXPECT_TRUE(done);
        EXPECT_FALSE(messages.asked().empty()) << "the user is told";
        EXPECT_EQ(test::fileBytes(pdf), before) << "the PDF saved before stays byte for byte";
    }
}
