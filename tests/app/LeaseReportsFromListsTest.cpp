/*
 * Follows a chosen lease from two different lists through the print button to the report selection
 * and on to the first window of each rent report. The fixture stores one tenant with one lease and
 * registers the reports. Each test makes that lease the current row in its own list, after which
 * both share print() and eachRentReportStarts(). The chosen lease is expected in the shared
 * globals by the time a report's window is up.
 */
#include "data/Fields.h"
#include "lease/LeaseList.h"
#include "lease/Tenants.h"
#include "platform/core/DayNumber.h"
#include "reports/ReportProcedures.h"
#include "reports/core/ReportProcedureIds.h"
#include "shell/Globals.h"
#include "tests/lease/LeaseFixture.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/Call.h"
#include "ui/Sheet.h"
#include "ui/SheetWindow.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QPushButton>

// The rent reports as the lease list and the tenant list offer them: the print button of the chosen
// lease opens the report selection, which offers the built-in rent reports and starts each.

using namespace eira;
using test::settleUntil;
using test::windowOf;

namespace {

class LeaseReportsFromListsTest : public test::LeaseWindowFixture {
protected:
    LeaseReportsFromListsTest()
    {
        // The reports must be in the registry before a test looks them up or starts one from the
        // selection.
        reports::registerReportProcedures();
        add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"}, {L_T::NAVN, "Nordbygg AS"}});
        // The number is above 65535: cut to 16 bits, 70000 would become 4464 and fail the check on
        // the shared lease number.
        add(Tables::Leieavtale, {{L_A::AAR, "2026"},
                                 {L_A::AVTALE_NR, 70000},
                                 {L_A::LEIETAKER_NR, "T1"},
                                 {L_A::AVTALETYPE, "Utleie"},
                                 {L_A::AVTALE_STATUS, "Løpende"},
                                 {L_A::AVTALEDATO, platform::dayNumber(QDate(2020, 1, 1))},
                                 {L_A::SLUTTDATO, platform::dayNumber(QDate(2035, 12, 31))}});
    }

    // Presses a window's print button for its chosen lease and gives the report selection it opens.
    static ui::BrowseWindow* print(QWidget* window, const QString& tip)
    {
        // Gives null when the button is missing or disabled, or when the selection does not come
        // in time, so callers assert the result before using it.
        auto* button = withTip<QPushButton>(window, tip);
        if (!button || !button->isEnabled())
            return nullptr;
        button->click();
        ui::BrowseWindow* list = nullptr;
        settleUntil([&] { return (list = windowOf<ui::BrowseWindow>("SelectRapport")) != nullptr; });
        return list;
    }

    // Chooses each rent report in the selection and checks that its first window comes, then closes
    // that window as a user giving up would.
    void eachRentReportStarts(ui::BrowseWindow* list)
    {
        const std::pair<const char*, const char*> offered[] = {
            {"Regulerte terminbeløp", "Velg_Rapport_dato"},
            {"Kostnadsfordeling", "Rapport06"},
            {"Kvartalsgrunnlag", "Rapport07"},
        };
        // The same selection window serves all three rounds, so it has to stay open after a report
        // is chosen from it.
        for (const auto& [title, first] : offered) {
            SCOPED_TRACE(title);
            int row = -1;
            // Stored titles are compared without their padding. The row stays -1 when no title
            // matches, which the assertion below turns into a failure.
            for (int r = 0; r < list->model().rowCount(); ++r)
                if (list->model().recordAt(r).text(RAP::RAPPORT).trimmed() == QString::fromUtf8(title))
                    row = r;
            ASSERT_GE(row, 0) << "offered";
            list->setCurrentRow(row);
            // The cancellation has to be arranged before the report starts, since that dialog
            // comes up only after the date window has closed.
            if (QString::fromLatin1(first) == u"Velg_Rapport_dato")
                dialogs.cancelNext(); // the workbook's name comes after the report date
            list->selectButton()->click();
            ui::ProcedureWindow* window = nullptr;
            ASSERT_TRUE(
                settleUntil([&] { return (window = windowOf(QString::fromLatin1(first))) != nullptr; }));
            EXPECT_EQ(shell::glo().Avtale_nr, 70000);
            EXPECT_EQ(shell::glo().Avtale_aar.text(), "2026");
            window->close();
            ASSERT_TRUE(settleUntil([&] { return windowOf(QString::fromLatin1(first)) == nullptr; }));
            // The condition is never true, so this runs the event loop for the full limit and lets
            // whatever follows the close happen before the dialogs are checked.
            settleUntil([] { return false; }, 100);
            EXPECT_FALSE(dialogs.pending());
        }
    }
};

} // namespace

TEST_F(LeaseReportsFromListsTest, TheLeaseListsPrintButtonOffersTheRentReportsAndStartsEach)
{
    // A report that is not registered fails here, where the cause is plain, and not later as a
    // window that never comes.
    for (const auto id : {reports::ids::Rapport05, reports::ids::Rapport06, reports::ids::Rapport07})
        ASSERT_TRUE(ui::isRegistered(id));
    auto* leases = openWindow<ui::SheetWindow>(lease::BrowLeieavtaler, QStringLiteral("BrowLeieavtaler"));
    ASSERT_NE(leases, nullptr);
    // The print button works on the current row. Should row 0 be another lease, the check for
    // 70000 in eachRentReportStarts fails.
    leases->master()->setCurrentRow(0);
    ui::BrowseWindow* list = print(leases, QStringLiteral("Skriver ut rapport for valgt avtale"));
    ASSERT_NE(list, nullptr);
    eachRentReportStarts(list);
}

// Here the lease is reached through its tenant, and the print button is looked up in the whole
// window, under a slightly different tip.
TEST_F(LeaseReportsFromListsTest, TheTenantListsLeasePrintButtonOffersTheRentReportsAndStartsEach)
{
    auto context = newContext();
    ui::call(context, lease::BrowLeietakere, ui::NoRequest);
    ui::ProcedureWindow* tenants = nullptr;
    ASSERT_TRUE(settleUntil(
        [&] { return (tenants = test::shownWindow<ui::ProcedureWindow>("BrowLeietakere")) != nullptr; }));
    auto* sheet = tenants->findChild<ui::Sheet*>();
    ASSERT_NE(sheet, nullptr);
    sheet->master()->locate("T1");
    pickTab(tenants, "Avtaler");
    ui::BrowseWindow* leases = sheet->list(QStringLiteral("Avtaler"));
    ASSERT_NE(leases, nullptr);
    // The leases follow the tenant located above, so row 0 can be chosen only once that tenant's
    // single lease has been read.
    ASSERT_TRUE(settleUntil([&] { return leases->model().rowCount() == 1; }));
    leases->setCurrentRow(0);
    ui::BrowseWindow* list = print(tenants, QStringLiteral("Skriv ut rapport for valgt avtale"));
    ASSERT_NE(list, nullptr);
    eachRentReportStarts(list);
}
