/*
 * Opens the investment form and the write-down run as their callers do, works them by typing and
 * pressing buttons, and checks both what the windows show and what the table holds afterwards. The
 * form works out the yearly amount, the book value and the amount written down while the user
 * types. The run is called on a building, asks for a year and a scope, and hands its caller a
 * count and an answer. A run that is cancelled or fails part way gives back 0 and leaves no
 * investment written down. The rows come from the fixture, so a test states only the investments
 * it needs itself.
 */
#include "fdv/Investments.h"

#include "data/Fields.h"
#include "fdv/core/FdvProcedureIds.h"
#include "tests/fdv/FdvFixture.h"
#include "tests/support/Windows.h"
#include "ui/Caller.h"
#include "ui/Choose.h"
#include "ui/FormWindow.h"
#include "ui/TypedValue.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <stdexcept>

using namespace eira;
using data::Record;

namespace {

class InvestmentWindowsTest : public test::FdvWindowFixture {
protected:
    InvestmentWindowsTest()
    {
        // New investments take their write-down period from the dataset, so 20 here is the "20"
        // that the first test finds in an empty form.
        data::DataLayer::currentDataset().set(DAT::NEDSKRIVINGSTID, 20);
        data::DataLayer::currentDataset().set(DAT::NEDSKRIVES_TIL_VERDI, 0);
        addRow(Tables::Bygning, {{BYG::BYGNING_NR, kBuilding}, {BYG::BYGGNAVN, QStringLiteral("Rådhuset")}});
        addRow(Tables::I_Type, {{I_T::INDEKS_TYPE, QStringLiteral("KPI")},
                                {I_T::BETEGNELSE, QStringLiteral("Konsumprisindeks")}});
    }

    // Carries nothing but the building number, which is how both the form and the run learn which
    // building they are called on.
    Record primed(const QString& building)
    {
        Record r(data::Catalogue::instance().table(Tables::Investeringer.id));
        r.set(INV::BYGNING_NR, building);
        return r;
    }

    // Null when no such window is open; the tests rely on that to see whether the form stayed or
    // closed.
    static ui::FormWindow* form() { return test::windowOf<ui::FormWindow>("FormInvestering"); }
    static fdv::DepreciationWindow* runWindow()
    {
        return test::windowOf<fdv::DepreciationWindow>("Avskrivning");
    }

    // Calls the run on a building as the buildings list does; the count it gives back comes in `count`.
    fdv::DepreciationWindow* callRun(const QString& building, std::optional<int>* count, quint8* answer)
    {
        // Kept in the fixture's member and not in a local, because tests put a write hook on this
        // context's data between the call and "&OK".
        caller = newContext();
        const ui::Callee run = fdv::ids::Avskrivning;
        // The coroutine outlives the lambda object, which is gone at the end of this statement.
        // Everything it uses is therefore a parameter, kept in the coroutine's own frame, and not
        // a capture. The two pointers must stay valid until the run ends. The answer is stored
        // before the count, so a test that sees a count can read the answer too.
        [](std::shared_ptr<ui::Context> c, ui::Callee callee, Record prime, std::optional<int>* out,
           quint8* answered) -> QCoro::Task<> {
            *answered = co_await ui::callWith(c, callee, ui::NoRequest, prime);
            *out = ui::takeGivenBack(*c).toInt();
        }(caller, run, primed(building), count, answer);
        // The call returns before the window is sure to be there, hence the wait; a window that
        // never comes gives null, which the tests assert against.
        fdv::DepreciationWindow* w = nullptr;
        test::settleUntil([&] { return (w = runWindow()) != nullptr; });
        return w;
    }

    // Lists the investments written down to the given year as "building/year". The order is that
    // of the second key, by year across the buildings: "100/2020", "200/2021", "100/2023".
    QStringList writtenDown(const QString& toYear)
    {
        QStringList out;
        for (const Record& r : storedRows(Tables::Investeringer, INV::INVESTERINGER_KEY2))
            if (r.text(INV::NEDSKREVET_AAR) == toYear)
                out << r.text(INV::BYGNING_NR).trimmed() + QLatin1Char('/') + r.text(INV::AAR);
        return out;
    }

    // Building numbers are right-justified to eleven characters, here eight blanks and three
    // digits. Comparisons with what a window shows trim them first.
    const QString kBuilding = QStringLiteral("        100");
};

} // namespace

TEST_F(InvestmentWindowsTest, NewInvestmentStartsThisYearWithTheDatasetsPeriod)
{
    ui::FormWindow* f = callForm(fdv::FormInvestering, "FormInvestering", ui::Insert, primed(kBuilding));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Investering");
    EXPECT_EQ(f->actionMessage()->text(), "Ny post vil bli lagret");
    EXPECT_EQ(f->control<QLineEdit>(INV::AAR)->text(), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(f->control<QLineEdit>(INV::NEDSKRIVINGSTID)->text(), "20");
    EXPECT_EQ(f->control<QLineEdit>(INV::BYGNING_NR)->text().trimmed(), "100");
    // The building's name is looked up from its number, so it has to turn up in some label
    // although the primed record does not hold it.
    bool named = false;
    for (QLabel* l : f->findChildren<QLabel*>())
        named = named || l->text() == "Rådhuset";
    EXPECT_TRUE(named);
}

// "Nedskrives årlig:", the amount written down and the book value follow every change, by the form's rule.
TEST_F(InvestmentWindowsTest, FormWorksTheWriteDownOutAtEveryChange)
{
    ui::FormWindow* f = callForm(fdv::FormInvestering, "FormInvestering", ui::Insert, primed(kBuilding));
    ASSERT_NE(f, nullptr);
    // As shown, without thousands marks.
    const auto shown = [&](data::FieldRef field) {
        return f->control<QLineEdit>(field)->text().trimmed().remove(QLatin1Char('.'));
    };
    auto* yearly = f->findChild<QLabel*>(QStringLiteral("nedskrivesAarlig"));
    ASSERT_NE(yearly, nullptr);
    test::typeInto(f->control<QLineEdit>(INV::AAR), "2023");
    test::typeInto(f->control<QLineEdit>(INV::AKTIVERT_BELOP), "1000");
    test::typeInto(f->control<QLineEdit>(INV::NEDSKRIVINGSTID), "3");
    // One year of three has passed from 2023 to 2024: 1000 / 3 gives 333 written down, and 1000 -
    // 333 leaves 667.
    test::typeInto(f->control<QLineEdit>(INV::NEDSKREVET_AAR), "2024");
    EXPECT_EQ(yearly->text(), "333");
    EXPECT_EQ(shown(INV::BOKFORT_BELOP), "667");
    EXPECT_EQ(shown(INV::NEDSKREVET_BELOP), "333");

    // Written down to a year before the investment: nothing is written down.
    test::typeInto(f->control<QLineEdit>(INV::NEDSKREVET_AAR), "2020");
    EXPECT_EQ(shown(INV::BOKFORT_BELOP), "1000");
    // An amount of zero is shown as an empty field, not as "0".
    EXPECT_EQ(shown(INV::NEDSKREVET_BELOP), "");

    // Seven years have passed but the period is three, so the write-down stops at the whole
    // amount: 1000 written down and a book value of 0, shown empty.
    test::typeInto(f->control<QLineEdit>(INV::NEDSKREVET_AAR), "2030");
    EXPECT_EQ(shown(INV::BOKFORT_BELOP), "");
    EXPECT_EQ(shown(INV::NEDSKREVET_BELOP), "1000");
    EXPECT_TRUE(f->control<QLineEdit>(INV::BOKFORT_BELOP)->isReadOnly());

    // A year of two digits is not saved.
    test::typeInto(f->control<QLineEdit>(INV::AAR), "23");
    press(f, "OK");
    ASSERT_FALSE(messages.asked().isEmpty());
    EXPECT_EQ(messages.last().text, "Investeringsåret skrives med fire sifre.");
    EXPECT_NE(form(), nullptr);

    // With the year mended the save goes through, and the amounts worked out for 2023 to 2030 are
    // the ones stored.
    test::typeInto(f->control<QLineEdit>(INV::AAR), "2023");
    press(f, "OK");
    ASSERT_TRUE(test::settleUntil([&] { return form() == nullptr; }));
    const std::vector<Record> stored = storedRows(Tables::Investeringer, INV::INVESTERINGER_KEY);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].number(INV::BOKFORT_BELOP), 0);
    EXPECT_EQ(stored[0].number(INV::NEDSKREVET_BELOP), 1000);
    EXPECT_EQ(stored[0].text(INV::REG_IDENT), ident);
}

TEST_F(InvestmentWindowsTest, RightsOfTheForm)
{
    investment(kBuilding, "2020", 1000, 10);
    const Record r = storedRows(Tables::Investeringer, INV::INVESTERINGER_KEY).front();
    // Each row is a rights level, a request, the message shown and whether the request is let
    // through. Level 1 only reads, level 2 changes but does not delete, level 3 deletes too.
    expectRights(fdv::FormInvestering, "FormInvestering", "Investering", r,
                 {{1, ui::Change, "Kun lesetilgang!", false},
                  {2, ui::Change, "Posten vil bli endret", true},
                  {2, ui::Delete, "Ikke slettetilgang!", false},
                  {3, ui::Delete, "Tast Ok for å slette", true}});
}

TEST_F(InvestmentWindowsTest, RunWindowOffersLastYearForTheActiveBuilding)
{
    std::optional<int> count;
    quint8 answer = 0;
    fdv::DepreciationWindow* w = callRun(kBuilding, &count, &answer);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Avkrivning");
    EXPECT_EQ(test::formControl(w, "Aktiv bygning:")->text(), "100");
    EXPECT_TRUE(w->activeBuilding()->isChecked());
    EXPECT_EQ(w->yearEntry()->text(), QString::number(QDate::currentDate().year() - 1));
    press(w, "&Avbryt");
    ASSERT_TRUE(test::settleUntil([&] { return count.has_value(); }));
    // Cancelling still gives a count back, 0 and not an empty value, so the caller can tell that
    // the run is over.
    EXPECT_EQ(*count, 0);
    EXPECT_EQ(answer, ui::Cancelled);
}

TEST_F(InvestmentWindowsTest, RunWritesDownTheScopeAndGivesTheCountBack)
{
    // Written down to 2024 for building 100, this leaves two: 2020 and 2023. The investment of
    // 2026 lies after the year, and the one of 2021 belongs to another building.
    investment(kBuilding, "2020", 1000, 3);
    investment(kBuilding, "2023", 1000, 3);
    investment(kBuilding, "2026", 1000, 3);
    investment("        200", "2021", 1000, 3);

    std::optional<int> count;
    quint8 answer = 0;
    fdv::DepreciationWindow* w = callRun(kBuilding, &count, &answer);
    ASSERT_NE(w, nullptr);
    test::typeInto(w->yearEntry(), "2024");
    press(w, "&OK");
    ASSERT_TRUE(test::settleUntil([&] { return count.has_value(); }));
    EXPECT_EQ(*count, 2);
    EXPECT_EQ(answer, ui::Completed);
    EXPECT_EQ(writtenDown("2024"), (QStringList{"100/2020", "100/2023"}));

    // Without the reset the wait below would be met at once by the count of the first run.
    count.reset();
    w = callRun(kBuilding, &count, &answer);
    ASSERT_NE(w, nullptr);
    // The whole portfolio brings in building 200. The investment of 2026 is still too late for
    // 2025, so the count is 3, and the two already written down to 2024 move on to 2025.
    w->wholePortfolio()->setChecked(true);
    test::typeInto(w->yearEntry(), "2025");
    press(w, "&OK");
    ASSERT_TRUE(test::settleUntil([&] { return count.has_value(); }));
    EXPECT_EQ(*count, 3);
    EXPECT_EQ(writtenDown("2025"), (QStringList{"100/2020", "200/2021", "100/2023"}));
}

TEST_F(InvestmentWindowsTest, RunNeedsTheFormsRights)
{
    // The run has no rights of its own: it obeys those set for "Investering", the name the form's
    // rights are tested under.
    setRights("Investering", 1);
    std::optional<int> count;
    quint8 answer = 0;
    fdv::DepreciationWindow* w = callRun(kBuilding, &count, &answer);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->message()->text(), "Kun lesetilgang!");
    EXPECT_FALSE(w->okButton()->isEnabled());
}

// A year written short compares, as a text, before the investments' years and computes as a year long
// past: written down to it, every investment would get a book value above its amount. The run refuses it
// and writes nothing, and the window stays for the year to be mended.
TEST_F(InvestmentWindowsTest, RunRefusesAYearOfFewerThanFourDigits)
{
    investment(kBuilding, "2019", 1000, 3);
    const qint64 booked =
        storedRows(Tables::Investeringer, INV::INVESTERINGER_KEY).front().number(INV::BOKFORT_BELOP);
    std::optional<int> count;
    quint8 answer = 0;
    fdv::DepreciationWindow* w = callRun(kBuilding, &count, &answer);
    ASSERT_NE(w, nullptr);
    test::typeInto(w->yearEntry(), "202");
    press(w, "&OK");
    ASSERT_FALSE(messages.asked().isEmpty());
    EXPECT_EQ(messages.last().text, "Året skrives med fire sifre.");
    // No count yet means that the call is still waiting for the window, so the refusal did not end
    // the run.
    EXPECT_FALSE(count.has_value());
    EXPECT_TRUE(writtenDown("202").isEmpty());
    EXPECT_EQ(storedRows(Tables::Investeringer, INV::INVESTERINGER_KEY).front().number(INV::BOKFORT_BELOP),
              booked);
    // Ends the call before the test returns, since the coroutine writes through pointers to this
    // test's locals.
    press(w, "&Avbryt");
    ASSERT_TRUE(test::settleUntil([&] { return count.has_value(); }));
}

// "&Avbryt" while the run works stops it, and nothing it wrote is kept.
TEST_F(InvestmentWindowsTest, CancelDuringTheRunKeepsNothing)
{
    // One investment in each of fifty buildings, so that plenty of work remains when the cancel
    // comes after the first write.
    for (int i = 0; i < 50; ++i)
        investment(QString::number(i).rightJustified(11), "2020", 1000, 3);
    std::optional<int> count;
    quint8 answer = 0;
    fdv::DepreciationWindow* w = callRun(kBuilding, &count, &answer);
    ASSERT_NE(w, nullptr);
    w->wholePortfolio()->setChecked(true);
    test::typeInto(w->yearEntry(), "2024");
    // The user presses "&Avbryt" as soon as the first investment is written.
    QPointer<QPushButton> cancel = w->cancelButton();
    caller->data().setWriteHook([cancel](const data::TableDef&, data::WriteKind) {
        if (cancel)
            cancel->click();
    });
    press(w, "&OK");
    ASSERT_TRUE(test::settleUntil([&] { return count.has_value(); }));
    caller->data().setWriteHook({});
    // The first investment had been written when the cancel came, yet it counts for nothing,
    // because the run's writes are kept together or not at all.
    EXPECT_EQ(*count, 0);
    EXPECT_EQ(answer, ui::Cancelled);
    EXPECT_TRUE(writtenDown("2024").isEmpty());
}

TEST_F(InvestmentWindowsTest, FailedWriteIsReportedAndKeepsNothing)
{
    investment(kBuilding, "2020", 1000, 3);
    investment(kBuilding, "2021", 1000, 3);
    std::optional<int> count;
    quint8 answer = 0;
    fdv::DepreciationWindow* w = callRun(kBuilding, &count, &answer);
    ASSERT_NE(w, nullptr);
    test::typeInto(w->yearEntry(), "2024");
    // The first write goes through and the second throws. The message names 2021, so 2020 was the
    // one written before it, and the last check shows that this write was undone.
    int writes = 0;
    caller->data().setWriteHook([&writes](const data::TableDef&, data::WriteKind) {
        if (++writes == 2)
            throw std::runtime_error("disken er full");
    });
    press(w, "&OK");
    ASSERT_TRUE(test::settleUntil([&] { return count.has_value(); }));
    caller->data().setWriteHook({});
    EXPECT_EQ(*count, 0);
    ASSERT_FALSE(messages.asked().isEmpty());
    // Only the beginning and the end of the message are checked; the text between them is left
    // open.
    EXPECT_TRUE(messages.last().text.startsWith("Investeringen 2021 i bygning 100 kunne ikke lagres"))
        << messages.last().text.toStdString();
    EXPECT_TRUE(messages.last().text.endsWith("|Ingen investeringer er nedskrevet."));
    EXPECT_TRUE(writtenDown("2024").isEmpty());
}
