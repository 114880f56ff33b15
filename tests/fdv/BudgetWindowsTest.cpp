/*
 * Drives the budget list and the budget form through their windows and compares what they show
 * with what is stored in the tables. Every test starts from the three account rows added in the
 * fixture's constructor, so expected row counts build on three. The list and the tests share the
 * year in shell::glo().Aar2: a test sets it before it opens a list, and the list writes back a
 * year it has filled in or been given. Tests of deleted and changed accounts add measure rows too,
 * as those follow their account. Where a window opens or closes on its own time, the test polls
 * with settleUntil before it checks.
 */
#include "fdv/Budgets.h"

#include "data/Fields.h"
#include "fdv/core/FdvProcedureIds.h"
#include "tests/fdv/FdvFixture.h"
#include "tests/support/Windows.h"
#include "ui/BrowseWindow.h"
#include "ui/Caller.h"
#include "ui/Choose.h"
#include "ui/FormWindow.h"
#include "ui/ProcedureRegistry.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLineEdit>

using namespace eira;
using data::Record;

namespace {

class BudgetWindowsTest : public test::FdvWindowFixture {
protected:
    BudgetWindowsTest()
    {
        // Account 4000 exists in both 2025 and 2024, so a list, delete or change that ignored the
        // year would touch a row too many. Account 5000 has amounts of 0, for the cells that must
        // be blank.
        account("2025", "4000", "Vedlikehold", 150000, 1234.5);
        account("2025", "5000", "Investering", 0, 0);
        account("2024", "4000", "Vedlikehold i fjor", 90000, 0);
    }

    void account(const QString& year, const QString& konto, const QString& text, qint64 amount, double billed)
    {
        addRow(Tables::Budsjett_aar, {{BUA::AAR, year},
                                      {BUA::KONTO, konto},
                                      {BUA::TEKST, text},
                                      {BUA::BELOP, amount},
                                      {BUA::FAKTURERT, billed}});
    }

    // Adds a measure booked to an account. Two calls with the same arguments give two rows, which
    // the deletion test counts on. A failed ASSERT leaves only this helper, not the test that
    // called it.
    void measure(const QString& year, const QString& konto)
    {
        auto c = newContext();
        data::FileManager& file = c->data().file(Tables::Tiltak);
        file.record().clear();
        file.record().set(TIT::AAR, year);
        // The year has to be in the record before this call; the account and the description are
        // filled in afterwards and reach the table with update().
        ASSERT_EQ(file.prime(true), data::Result::Ok);
        file.record().set(TIT::KONTO, konto);
        file.record().set(TIT::KORT_BESKRIVELSE, QStringLiteral("Tiltak ") + konto);
        ASSERT_EQ(file.update(), data::Result::Ok);
    }

    // Gives each measure as "year/account" in the order of TILTAK_KEY1, so the expected lists must
    // be written in that order, with "2024/4000" before "2025/5000".
    QStringList measureAccounts()
    {
        QStringList out;
        for (const Record& r : storedRows(Tables::Tiltak, TIT::TILTAK_KEY1))
            out << r.text(TIT::AAR) + QLatin1Char('/') + r.text(TIT::KONTO);
        return out;
    }

    static ui::BrowseWindow* list() { return test::windowOf<ui::BrowseWindow>("BrowBudsjett"); }
    static ui::FormWindow* form() { return test::windowOf<ui::FormWindow>("FormBudsjett"); }
    static QLineEdit* yearEntry(ui::BrowseWindow* l)
    {
        return l->findChild<QLineEdit*>(QStringLiteral("aar"));
    }

    // A form on an account, as the list's update buttons open it.
    ui::FormWindow* openAccount(const QString& year, const QString& konto, quint8 request)
    {
        auto c = newContext();
        // The key values are given in the order year, account.
        const std::optional<Record> r =
            c->data().file(Tables::Budsjett_aar).find(BUA::BUDSJETT_AAR_KEY, {year, konto});
        EXPECT_TRUE(r.has_value());
        return callForm(fdv::FormBudsjett, "FormBudsjett", request, *r);
    }
};

} // namespace

TEST_F(BudgetWindowsTest, BlankYearBecomesTheCurrentYearForEveryList)
{
    account(QString::number(QDate::currentDate().year()), "7000", "I år", 10, 0);
    ui::BrowseWindow* l = openWindow<ui::BrowseWindow>(fdv::BrowBudsjett, "BrowBudsjett");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->windowTitle(), "Tabell budsjett");
    // The year the list fell back on is also written to the shared global, where the next list
    // finds it.
    EXPECT_EQ(shell::glo().Aar2.text(), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(column(l), QStringList{"7000"});
    EXPECT_TRUE(yearEntry(l)->isEnabled());
}

TEST_F(BudgetWindowsTest, ListsTheAccountsOfTheYearWithTheirAmounts)
{
    shell::glo().Aar2 = QStringLiteral("2025");
    ui::BrowseWindow* l = openWindow<ui::BrowseWindow>(fdv::BrowBudsjett, "BrowBudsjett");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(column(l), (QStringList{"4000", "5000"}));
    EXPECT_EQ(column(l, 1), (QStringList{"Vedlikehold", "Investering"}));
    // Amounts without their thousands marks; 0 is blank.
    const auto plain = [](QStringList texts) {
        // The dots go and the decimal comma stays: "1.234,50" becomes "1234,50". Trimming takes
        // off any padding, so that a blank amount compares equal to "".
        for (QString& t : texts)
            t = t.trimmed().remove(QLatin1Char('.'));
        return texts;
    };
    EXPECT_EQ(plain(column(l, 2)), (QStringList{"150000", ""}));
    EXPECT_EQ(plain(column(l, 3)), (QStringList{"1234,50", ""}));

    // Another year typed into the list's own entry.
    test::typeInto(yearEntry(l), "2024");
    // Putting text in the entry does not change the list by itself; the signal of the Return key
    // does. The rows may come later, hence the wait on the next line.
    emit yearEntry(l)->returnPressed();
    test::settleUntil([&] { return column(l) == QStringList{"4000"}; });
    EXPECT_EQ(column(l, 1), QStringList{"Vedlikehold i fjor"});
    EXPECT_EQ(shell::glo().Aar2.text(), "2024");
}

// The year is locked only when the measure list itself calls: a form that the measure list opened, or any
// other window, may change it.
TEST_F(BudgetWindowsTest, YearLockFollowsTheCaller)
{
    shell::glo().Aar2 = QStringLiteral("2025");
    // Starts the procedure without awaiting it, polls until the list is up, reads the state of its
    // year entry and closes the windows so that the next case starts without a list. It uses
    // EXPECT because an ASSERT cannot stand in a lambda that returns a value.
    const auto yearEnabled = [&](std::shared_ptr<ui::Context> c, ui::ProcedureId through) {
        ui::call(c, through, ui::Select);
        ui::BrowseWindow* l = nullptr;
        test::settleUntil([&] { return (l = list()) != nullptr; });
        EXPECT_NE(l, nullptr);
        const bool enabled = l && yearEntry(l)->isEnabled();
        closeWindows();
        return enabled;
    };
    // The measure list's context: its window is the caller of a call it makes itself.
    auto measures = newContext();
    measures->caller = QStringLiteral("BrowTiltak");
    EXPECT_FALSE(yearEnabled(measures, fdv::ids::BrowBudsjett));

    // The measure form the list opened calls the lookup: the same context, another caller.
    const ui::Context::Procedure measureForm = [](std::shared_ptr<ui::Context> c) -> QCoro::Task<> {
        // Here the caller is still the measure list, which called this procedure. The call below
        // uses the same context but comes from the form, so the year must stay open.
        EXPECT_EQ(ui::callerOf(*c), QStringLiteral("BrowTiltak"));
        co_await ui::call(c, fdv::ids::BrowBudsjett, ui::Select);
    };
    // Must be registered before the call through FormTiltak below, which then runs the lambda
    // above.
    ui::registerProcedure(fdv::ids::FormTiltak, measureForm);
    auto again = newContext();
    again->caller = QStringLiteral("BrowTiltak");
    EXPECT_TRUE(yearEnabled(again, fdv::ids::FormTiltak));

    // From the buildings list's context, or one of its own.
    auto buildings = newContext();
    buildings->caller = QStringLiteral("BrowBygninger");
    EXPECT_TRUE(yearEnabled(buildings, fdv::ids::BrowBudsjett));
}

TEST_F(BudgetWindowsTest, ChoosingLeavesTheAccountForTheCaller)
{
    shell::glo().Aar2 = QStringLiteral("2025");
    caller = newContext();
    Record primed(caller->data().catalogue().table(Tables::Budsjett_aar.id));
    // Account 5000 is the second row of 2025, so a list that merely opened at its top would stand
    // on 4000 and fail the check below.
    primed.set(BUA::KONTO, QStringLiteral("5000"));
    const ui::Callee budgets = fdv::ids::BrowBudsjett;
    std::optional<Record> chosen;
    bool done = false;
    // The lambda captures nothing and gets everything as parameters: those are kept in the
    // coroutine's frame, while captures would be gone with the temporary lambda once this
    // statement ends. The two pointers lead to locals of the test, which must live until the
    // coroutine is done.
    [](std::shared_ptr<ui::Context> c, ui::Callee l, Record p, std::optional<Record>* out,
       bool* finished) -> QCoro::Task<> {
        *out = co_await ui::choose(c, l, p);
        *finished = true;
    }(caller, budgets, primed, &chosen, &done);
    ui::BrowseWindow* l = nullptr;
    ASSERT_TRUE(test::settleUntil([&] { return (l = list()) != nullptr; }));
    // It opens at the caller's account.
    ASSERT_NE(l->currentRecord(), nullptr);
    EXPECT_EQ(l->currentRecord()->text(BUA::KONTO), "5000");
    press(l, "&Velg");
    // The flag is set after the result is stored, so once it is true the choice can be read.
    ASSERT_TRUE(test::settleUntil([&] { return done; }));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->text(BUA::AAR), "2025");
    EXPECT_EQ(chosen->text(BUA::KONTO), "5000");
    EXPECT_EQ(chosen->text(BUA::TEKST), "Investering");
}

TEST_F(BudgetWindowsTest, NewAccountIsPrimedWithTheYearAndMustBeUnique)
{
    shell::glo().Aar2 = QStringLiteral("2025");
    ui::BrowseWindow* l = openWindow<ui::BrowseWindow>(fdv::BrowBudsjett, "BrowBudsjett");
    ASSERT_NE(l, nullptr);
    press(l, "&Ny");
    ui::FormWindow* f = form();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Skjema budsjett");
    EXPECT_EQ(f->actionMessage()->text(), "Ny post vil bli lagret");
    EXPECT_EQ(f->control<QLineEdit>(BUA::AAR)->text(), "2025");
    EXPECT_EQ(f->control<QLineEdit>(BUA::AAR)->toolTip(), "Budsjettår");
    EXPECT_EQ(f->control<QLineEdit>(BUA::TEKST)->toolTip(), "Budsjettekst");
    EXPECT_EQ(f->control<QLineEdit>(BUA::BELOP)->toolTip(), "Budsjettert beløp");
    EXPECT_EQ(f->control<QLineEdit>(BUA::GODKJENT_DATO)->toolTip(), "Budsjett godkjent");

    // An account the year has already is refused, and nothing is stored.
    test::typeInto(f->control<QLineEdit>(BUA::KONTO), "4000");
    press(f, "OK");
    EXPECT_NE(form(), nullptr);
    EXPECT_FALSE(messages.asked().isEmpty());
    EXPECT_EQ(storedRows(Tables::Budsjett_aar, BUA::BUDSJETT_AAR_KEY).size(), 3u);

    // A year of two digits is refused as well.
    messages.clear();
    test::typeInto(f->control<QLineEdit>(BUA::KONTO), "6000");
    test::typeInto(f->control<QLineEdit>(BUA::AAR), "25");
    press(f, "OK");
    // The messages were cleared before this attempt, so whatever is found here comes from the
    // short year.
    ASSERT_FALSE(messages.asked().isEmpty());
    EXPECT_EQ(messages.last().text, "Budsjettåret skrives med fire sifre.");
    EXPECT_NE(form(), nullptr);

    // The form has stayed open with account 6000 in it, so only the year is put right and an
    // amount added. A negative amount is accepted.
    test::typeInto(f->control<QLineEdit>(BUA::AAR), "2025");
    test::typeInto(f->control<QLineEdit>(BUA::BELOP), "-500");
    press(f, "OK");
    ASSERT_TRUE(test::settleUntil([&] { return form() == nullptr; }));
    const std::vector<Record> stored = storedRows(Tables::Budsjett_aar, BUA::BUDSJETT_AAR_KEY);
    ASSERT_EQ(stored.size(), 4u);
    // In key order the rows are 2024/4000, 2025/4000, 2025/5000 and 2025/6000, which puts the new
    // one last.
    EXPECT_EQ(stored.back().text(BUA::KONTO), "6000");
    EXPECT_EQ(stored.back().number(BUA::BELOP), -500);
    EXPECT_EQ(stored.back().text(BUA::REG_IDENT), ident);
    EXPECT_EQ(column(l), (QStringList{"4000", "5000", "6000"}));
}

TEST_F(BudgetWindowsTest, RightsOfTheForm)
{
    Record r(data::Catalogue::instance().table(Tables::Budsjett_aar.id));
    r.set(BUA::AAR, QStringLiteral("2025"));
    r.set(BUA::KONTO, QStringLiteral("4000"));
    // Changing takes level 2 and deleting level 3. The flag is true only in the two cases where
    // the level is enough for the request; viewing expects the read-only text.
    expectRights(fdv::FormBudsjett, "FormBudsjett", "Budsjett", r,
                 {{1, ui::Change, "Kun lesetilgang!", false},
                  {2, ui::Change, "Posten vil bli endret", true},
                  {2, ui::Delete, "Ikke slettetilgang!", false},
                  {3, ui::Delete, "Tast Ok for å slette", true},
                  {1, ui::View, "Kun lesetilgang!", false}});
}

// An account goes with the measures of its year booked to it, after a question that tells how many: in
// one write, and only when the user agrees.
TEST_F(BudgetWindowsTest, DeletingAnAccountTakesItsYearsMeasures)
{
    measure("2025", "4000");
    measure("2025", "4000");
    measure("2025", "5000");
    measure("2024", "4000");

    // The answer must be laid ready before the button is pressed, as the question comes up during
    // the press.
    messages.answer(2); // Nei
    ui::FormWindow* f = openAccount("2025", "4000", ui::Delete);
    ASSERT_NE(f, nullptr);
    press(f, "OK");
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.last().text, "2 tiltak som er ført på konto 4000 i 2025 slettes sammen med kontoen.|"
                                    "Vil du slette den?");
    EXPECT_EQ(messages.last().title, "Advarsel!");
    EXPECT_EQ(storedRows(Tables::Budsjett_aar, BUA::BUDSJETT_AAR_KEY).size(), 3u);
    EXPECT_EQ(measureAccounts().size(), 4);

    messages.answer(1); // Ja
    // After the no, the same form is still open with its delete request, so OK simply asks again.
    press(f, "OK");
    ASSERT_TRUE(test::settleUntil([&] { return form() == nullptr; }));
    EXPECT_EQ(storedRows(Tables::Budsjett_aar, BUA::BUDSJETT_AAR_KEY).size(), 2u);
    // Only the two measures on 2025/4000 are gone: the same account in 2024 and another account in
    // 2025 are left alone.
    EXPECT_EQ(measureAccounts(), (QStringList{"2024/4000", "2025/5000"}));
}

TEST_F(BudgetWindowsTest, ChangedAccountIsCarriedToItsMeasures)
{
    measure("2025", "4000");
    measure("2024", "4000");
    ui::FormWindow* f = openAccount("2025", "4000", ui::Change);
    ASSERT_NE(f, nullptr);
    test::typeInto(f->control<QLineEdit>(BUA::KONTO), "4100");
    press(f, "OK");
    ASSERT_TRUE(test::settleUntil([&] { return form() == nullptr; }));
    // The measure of 2024 keeps account 4000, since a measure belongs to an account by year and
    // number together.
    EXPECT_EQ(measureAccounts(), (QStringList{"2024/4000", "2025/4100"}));
}
