/*
 * Drives the investment windows of a building as a user would and then checks both the stored rows
 * and what the windows show. The fixture seeds two buildings, and each test adds or types in its
 * own investments. Windows open asynchronously, so each step waits with settleUntil before
 * touching the next window. Booked amounts are read back from the investment table rather than
 * from the screen, which keeps a display error apart from a storage error.
 */
#include "fdv/Investments.h"
#include "property/BuildingForm.h"
#include "property/BuildingsWindow.h"
#include "property/PropertyProcedures.h"
#include "shell/Globals.h"
#include "tests/fdv/FdvFixture.h"
#include "ui/BrowseWindow.h"
#include "ui/Call.h"
#include "ui/FormWindow.h"
#include "ui/TypedValue.h"

#include <QLineEdit>
#include <QPushButton>

// The investments of a building as its windows show them: the building form's investment list with the
// investment form, and the buildings list's investments tab with its write-down run.

using namespace eira;
using data::Record;
using test::settleUntil;
using test::windowOf;

namespace {

// Right-aligned with blanks to nine characters. Stored numbers are compared as whole text, so the
// padding must match exactly.
const QString kBuilding = QStringLiteral("      100");

class InvestmentsWithBuildingsTest : public test::FdvWindowFixture {
protected:
    InvestmentsWithBuildingsTest()
    {
        property::registerPropertyProcedures();
        addRow(Tables::Bygning, {{BYG::BYGNING_NR, kBuilding}, {BYG::BYGGNAVN, QStringLiteral("Rådhuset")}});
        addRow(Tables::Bygning,
               {{BYG::BYGNING_NR, QStringLiteral("      200")}, {BYG::BYGGNAVN, QStringLiteral("Skolen")}});
    }
    // Booked amounts of one building in INVESTERINGER_KEY order, so expected vectors must list
    // them in that order. Empty when the building has no investments.
    std::vector<qint64> booked(const QString& building)
    {
        std::vector<qint64> out;
        for (const Record& r : storedRows(Tables::Investeringer, INV::INVESTERINGER_KEY))
            if (r.text(INV::BYGNING_NR) == building)
                out.push_back(r.number(INV::BOKFORT_BELOP));
        return out;
    }

    property::BuildingsWindow* openList(quint8 request = ui::NoRequest)
    {
        const ui::Context::Procedure list = [request](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
            co_await ui::call(c, property::BrowBygninger, request);
        };
        return openWindow<property::BuildingsWindow>(list, QStringLiteral("BrowBygninger"));
    }
};

} // namespace

// A new investment from the building form's list belongs to the building, and its amounts sum into it.
TEST_F(InvestmentsWithBuildingsTest, BuildingFormListOpensTheInvestmentForm)
{
    auto context = newContext();
    data::FileManager& file = context->data().file(Tables::Bygning);
    // The call below passes only the context, so the building to change must already be fetched
    // into that context's record.
    file.record().set(BYG::BYGNING_NR, kBuilding);
    ASSERT_TRUE(file.tryFetch(BYG::BYGNING_KEY1));
    ui::call(context, property::FormBygning, ui::Change);
    ui::FormWindow* building = nullptr;
    ASSERT_TRUE(settleUntil([&] { return (building = windowOf<ui::FormWindow>("FormBygning")) != nullptr; }));
    auto* list = building->findChild<ui::BrowseWindow*>(QStringLiteral("investeringer"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->insertButton()->isEnabled());
    press(list, "&Ny");
    ui::FormWindow* form = nullptr;
    ASSERT_TRUE(settleUntil([&] { return (form = windowOf<ui::FormWindow>("FormInvestering")) != nullptr; }));
    // Checked before anything is typed: the number must come from the building form.
    EXPECT_EQ(form->record().text(INV::BYGNING_NR), kBuilding);
    test::typeInto(form->control<QLineEdit>(INV::AAR), "2020");
    test::typeInto(form->control<QLineEdit>(INV::AKTIVERT_BELOP), "1000");
    test::typeInto(form->control<QLineEdit>(INV::NEDSKRIVINGSTID), "10");
    test::typeInto(form->control<QLineEdit>(INV::NEDSKREVET_AAR), "2025");
    press(form, "OK");
    ASSERT_TRUE(settleUntil([] { return windowOf<ui::FormWindow>("FormInvestering") == nullptr; }));
    ASSERT_TRUE(settleUntil([&] { return list->model().rowCount() == 1; }));
    // Five of ten years are written off by 2025: 1000 - 5 * 1000 / 10 = 500.
    EXPECT_EQ(booked(kBuilding), std::vector<qint64>{500});
    // Read from the record of the building form still open, so the sums must reach it without
    // reopening the form.
    EXPECT_EQ(building->record().number(BYG::AKTIVERT_BELOP), 1000);
    EXPECT_EQ(building->record().number(BYG::BOKF_VERDI), 500);
    building->cancel();
}

// "Utfør avskrivning" runs the write-down on the highlighted building, tells the count and shows the
// investments as written.
TEST_F(InvestmentsWithBuildingsTest, WriteDownFromTheBuildingsList)
{
    investment(kBuilding, "2020", 1000, 4);
    investment(kBuilding, "2023", 3000, 3);
    // Starts after the run's year 2024, so it keeps its 1000 and is not counted.
    investment(kBuilding, "2030", 1000, 4);
    // Belongs to the other building. Had the run touched it, three of four years would leave 250
    // instead of 1000.
    investment("      200", "2021", 1000, 4);
    property::BuildingsWindow* w = openList();
    ASSERT_NE(w, nullptr);
    pickTab(w, QStringLiteral("Investeringer"));
    ui::BrowseWindow* list = w->list(QStringLiteral("Investeringer"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(settleUntil([&] { return list->model().rowCount() == 3; }));
    press(list, "Utfør avskrivning");
    fdv::DepreciationWindow* run = nullptr;
    ASSERT_TRUE(
        settleUntil([&] { return (run = windowOf<fdv::DepreciationWindow>("Avskrivning")) != nullptr; }));
    test::typeInto(run->yearEntry(), "2024");
    press(run, "&OK");
    ASSERT_TRUE(settleUntil([&] { return !messages.asked().isEmpty(); }));
    EXPECT_EQ(messages.last().text, "   2 investeringer nedskrevet");
    // By 2024 the 2020 investment has used all four years and is at 0, while the 2023 one has used
    // one of three: 3000 - 1000 = 2000.
    EXPECT_EQ(booked(kBuilding), (std::vector<qint64>{0, 2000, 1000}));
    EXPECT_EQ(booked("      200"), std::vector<qint64>{1000});
    // The file is already checked; this waits for the open list to show the new amount too.
    ASSERT_TRUE(settleUntil([&] {
        return list->model().rowCount() == 3 && list->model().recordAt(0).number(INV::BOKFORT_BELOP) == 0;
    }));
}

// Two separate grounds disable the button: too low a right in a normally opened list, and View
// mode even after the right is raised.
TEST_F(InvestmentsWithBuildingsTest, WriteDownNeedsRightsAndIsRefusedInViewMode)
{
    setRights(QStringLiteral("Investering"), 1);
    property::BuildingsWindow* w = openList();
    ASSERT_NE(w, nullptr);
    pickTab(w, QStringLiteral("Investeringer"));
    QAbstractButton* button = test::buttonOf(w->list(QStringLiteral("Investeringer")), "Utfør avskrivning");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    closeWindows();

    setRights(QStringLiteral("Investering"), 4);
    w = openList(ui::View);
    ASSERT_NE(w, nullptr);
    pickTab(w, QStringLiteral("Investeringer"));
    button = test::buttonOf(w->list(QStringLiteral("Investeringer")), "Utfør avskrivning");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
}
