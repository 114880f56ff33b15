/*
 * Checks what the registers of conditions and measures list, and in which order. A tab and the
 * filters choose a RegisterOrder, which holds a key, a range on it and whether year and building
 * remain to be filtered. conditionRead or measureRead turns the filters into a RegisterRead, and
 * registerRows joins the two into what the table is asked for, both for the list and for its sum.
 * The RegisterOrdersTest cases try the rules, icons, colours and priming of new rows without a
 * dataset. The RegisterListsTest cases store rows in a temporary one and compare the numbers that
 * come back.
 */
#include "fdv/core/Conditions.h"
#include "fdv/core/LeietakerFilter.h"
#include "fdv/core/Measures.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/catalogue/Catalogue.h"
#include "tests/support/ReadValue.h"
#include "tests/support/TempDataset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <utility>

using namespace eira::fdv;
using namespace eira::data;
using eira::platform::RowColour;

namespace {

// Days are plain numbers, so the tests hand in a fixed today and reckon deadlines from it without
// looking at the clock.
constexpr qint32 kToday = 80000;

// A dataset with buildings, tenants with leases in them, and conditions and measures, on disk.
class RegisterListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dataset.isValid());
        layer.Sett_filnavn({dataset.dataDir(), dataset.commonDir(), dataset.invoiceDir(),
                            dataset.assignmentDir(), dataset.programDir()});
    }

    // Stores a building through the table's record buffer. The ownership matters to the ownership
    // filter, and a test that does not use that filter can leave it out.
    void building(const QString& nr, const QString& name, const QString& eierforhold = QStringLiteral("Eie"))
    {
        Record& b = layer.record(Tables::Bygning);
        b.clear();
        b.set(BYG::BYGNING_NR, nr);
        b.set(BYG::BYGGNAVN, name);
        b.set(BYG::EIERFORHOLD, eierforhold);
        ASSERT_EQ(layer.file(Tables::Bygning).insert(), Result::Ok);
    }

    // A tenant with a lease (of the given year, ended or not) holding a lease object in a building.
    void tenantIn(const QString& tenant, const QString& name, const QString& bygningNr, int avtaleNr)
    {
        Record& t = layer.record(Tables::Leietakere);
        t.clear();
        t.set(L_T::LEIETAKER_NR, tenant);
        t.set(L_T::NAVN, name);
        // A tenant with several leases is stored once: a second call with the same number finds
        // the tenant and adds just the lease and its object. The insert takes the buffer filled
        // above, so the lookup between them must leave it alone.
        if (layer.file(Tables::Leietakere).find(L_T::LEIETAKER_KEY, {tenant}) == std::nullopt) {
            ASSERT_EQ(layer.file(Tables::Leietakere).insert(), Result::Ok);
        }
        Record& a = layer.record(Tables::Leieavtale);
        a.clear();
        a.set(L_A::AAR, "2019");
        a.set(L_A::AVTALE_NR, avtaleNr);
        a.set(L_A::LEIETAKER_NR, tenant);
        a.set(L_A::SLUTTDATO, 1000); // long ended: every lease counts, whatever its status
        ASSERT_EQ(layer.file(Tables::Leieavtale).insert(), Result::Ok);
        // The year and the lease number tie the object to its lease, and the object names the
        // building. This is the path from a tenant to a building. The year is the same in each
        // call, so the callers give every lease a number of its own.
        Record& o = layer.record(Tables::Leieavtale_bygning);
        o.clear();
        o.set(L_B::AAR, "2019");
        o.set(L_B::AVTALE_NR, avtaleNr);
        o.set(L_B::BYGNING_NR, bygningNr);
        ASSERT_EQ(layer.file(Tables::Leieavtale_bygning).insert(), Result::Ok);
    }

    // One row of either register, whichever table it goes to. Tests fill it by position as well as
    // by name, so the order of the members must stay as it is. Those left out are stored as blank
    // or zero.
    struct Row {
        QString aar;
        int nummer;
        QString bygningNr;
        QString beskrivelse = {};
        int prioritet = 0;
        QString konto = {};
        QString ansvar = {};
        qint32 utfort = 0;
        qint64 overslag = 0;
        QString memo = {}; // the description of the condition it stands for
    };
    // The fields of a row's table that Row fills, in its order.
    struct Fields {
        TableRef table;
        FieldRef aar, nummer, bygningNr, beskrivelse, prioritet, konto, ansvar, utfort, overslag, memo;
    };
    // Lets conditions and measures share one way of storing a Row, though their fields have
    // different names. The record is cleared first because the buffer still holds the row stored
    // before it.
    void store(const Fields& f, const Row& r)
    {
        Record& t = layer.record(f.table);
        t.clear();
        t.set(f.aar, r.aar);
        t.set(f.nummer, r.nummer);
        t.set(f.bygningNr, r.bygningNr);
        t.set(f.beskrivelse, r.beskrivelse);
        t.set(f.prioritet, r.prioritet);
        t.set(f.konto, r.konto);
        t.set(f.ansvar, r.ansvar);
        t.set(f.utfort, r.utfort);
        t.set(f.overslag, r.overslag);
        t.set(f.memo, r.memo);
        ASSERT_EQ(layer.file(f.table).insert(), Result::Ok);
    }
    void condition(const Row& r)
    {
        // Listed by position in the order of Fields. Two fields swapped here could still compile
        // and would put values in the wrong columns.
        store({Tables::Tilstand, TIS::AAR, TIS::NUMMER, TIS::BYGNING_NR, TIS::KORT_BESKRIVELSE,
               TIS::PRIORITET, TIS::KONTO_NS3454, TIS::FORSLAG_ANSVAR, TIS::UTFORT_DATO,
               TIS::OVERSLAG_KOSTNADER, TIS::BESKRIVELSE_TILSTAND},
              r);
    }
    void measure(const Row& r)
    {
        store({Tables::Tiltak, TIT::AAR, TIT::NUMMER, TIT::BYGNING_NR, TIT::KORT_BESKRIVELSE, TIT::PRIORITET,
               TIT::KONTO, TIT::FORSLAG_ANSVAR, TIT::UTFORT_DATO, TIT::OVERSLAG_KOSTNADER,
               TIT::BESKRIVELSE_TILSTAND},
              r);
    }

    // The numbers of the rows a register shows, in its order.
    QList<int> shown(TableRef table, FieldRef nummer, const RegisterOrder& order, const RegisterRead& read)
    {
        // Reads the number column alone. Rows of different years can therefore show the same
        // number, and a list such as 1, 1, 2, 3 is not a row listed twice.
        QList<int> out;
        for (const QVariantList& r :
             eira::test::readValue(layer.file(table).rows(registerRows(order, read), {nummer})))
            out << r.value(0).toInt();
        return out;
    }
    QList<int> conditions(const RegisterFilters& f, int tab = 0)
    {
        // The same order goes into both the read and the row request, because the order decides
        // which filters the read still has to apply.
        const RegisterOrder order = conditionOrder(tab, f);
        return shown(Tables::Tilstand, TIS::NUMMER, order, conditionRead(layer, order, f));
    }
    QList<int> measures(const RegisterFilters& f, int tab = 0)
    {
        const RegisterOrder order = measureOrder(tab, f);
        return shown(Tables::Tiltak, TIT::NUMMER, order, measureRead(layer, order, f));
    }

    eira::test::TempDataset dataset;
    DataLayer layer;
};

RegisterFilters withYear(const QString& aar)
{
    RegisterFilters f;
    f.year = aar;
    return f;
}

} // namespace

TEST(RegisterOrdersTest, TheFirstMatchingOfElevenRulesChoosesTheConditionsOrder)
{
    // Each case gives the tab and filters, then the rule expected and what it yields. The range
    // holds the leading values of the key, and the two flags tell whether year and building must
    // be filtered besides. Tab 1 with building 100 is ranged on that building, so its building
    // flag is off while the year flag is on. With no building the range is empty and both flags
    // are on.
    const struct {
        int tab;
        QString aar, bygning, leietaker;
        int rule;
        KeyRef key;
        QVariantList range;
        bool year, building;
    } cases[] = {
        {0, "", "", "", 1, TIS::TILSTAND_KEY1, {}, false, true},
        {0, "2024", "", "", 11, TIS::TILSTAND_KEY1, {"2024"}, false, true},
        {1, "2024", " 100", "", 2, TIS::TILSTAND_KEY3, {" 100"}, true, false},
        {1, "2024", "", "", 3, TIS::TILSTAND_KEY3, {}, true, true},
        {1, "", "", "", 3, TIS::TILSTAND_KEY3, {}, true, true},
        {2, "2024", "", "L1", 4, TIS::TILSTAND_KEY9, {"L1"}, true, false},
        {2, "", "", "", 5, TIS::TILSTAND_KEY9, {}, true, false},
        {3, "", "", "", 6, TIS::TILSTAND_KEY6, {}, false, true},
        {3, "2024", "", "", 7, TIS::TILSTAND_KEY6, {"2024"}, false, true},
        {4, "", "", "", 8, TIS::TILSTAND_KEY7, {}, false, true},
        {4, "2024", "", "", 9, TIS::TILSTAND_KEY7, {}, true, true},
        {5, "", "", "", 10, TIS::TILSTAND_KEY8, {"OLA"}, true, true},
        {5, "2024", "", "", 10, TIS::TILSTAND_KEY8, {"OLA"}, true, true},
        {9, "2024", "", "", 11, TIS::TILSTAND_KEY1, {"2024"}, false, true},
    };
    // The ident is filled in for every case, yet it shows up in the range for tab 5 alone, so the
    // other orders must disregard it.
    for (const auto& c : cases) {
        RegisterFilters f;
        f.year = c.aar;
        f.buildingNumber = c.bygning;
        f.fromTenant = c.leietaker;
        f.ident = "OLA";
        const RegisterOrder o = conditionOrder(c.tab, f);
        EXPECT_EQ(o.rule, c.rule) << c.tab << " " << c.aar.toStdString();
        EXPECT_EQ(o.key.key, c.key.key) << c.rule;
        EXPECT_EQ(o.range, c.range) << c.rule;
        EXPECT_EQ(o.yearFilter, c.year) << c.rule;
        EXPECT_EQ(o.buildingFilter, c.building) << c.rule;
    }
    // The tabs run from 0 to 5. Tab 9 in the cases above is outside them and falls to the last
    // rule, the same as tab 0 with a year.
    EXPECT_EQ(kConditionTabs.size(), 6);
}

TEST(RegisterOrdersTest, TheFirstMatchingOfSevenRulesChoosesTheMeasuresOrderNoneByPriority)
{
    // The rules differ from those of the conditions in small ways. Tab 1 with a blank year is
    // ranged on the blank value, while tab 0 with a blank year has no range at all. Tab 2 with a
    // building keeps its building flag on although the range already holds that building.
    const struct {
        int tab;
        QString aar, bygning, leietaker;
        int rule;
        KeyRef key;
        QVariantList range;
        bool year, building;
    } cases[] = {
        {0, "", "", "", 1, TIT::TILTAK_KEY1, {}, false, false},
        {0, "2024", "", "", 7, TIT::TILTAK_KEY1, {"2024"}, false, true},
        {1, "", "", "", 7, TIT::TILTAK_KEY1, {""}, false, true}, // a blank year: only measures without one
        {1, "2024", "", "", 7, TIT::TILTAK_KEY1, {"2024"}, false, true},
        {2, "2024", " 100", "", 2, TIT::TILTAK_KEY3, {" 100"}, true, true},
        {2, "", "", "", 3, TIT::TILTAK_KEY3, {}, true, true},
        {3, "2024", "", "L1", 4, TIT::TILTAK_KEY10, {"L1"}, true, false},
        {3, "", "", "", 5, TIT::TILTAK_KEY10, {}, true, false},
        {4, "", "", "", 6, TIT::TILTAK_KEY8, {"OLA"}, true, true},
    };
    for (const auto& c : cases) {
        RegisterFilters f;
        f.year = c.aar;
        f.buildingNumber = c.bygning;
        f.fromTenant = c.leietaker;
        f.ident = "OLA";
        const RegisterOrder o = measureOrder(c.tab, f);
        EXPECT_EQ(o.rule, c.rule) << c.tab << " " << c.aar.toStdString();
        EXPECT_EQ(o.key.key, c.key.key) << c.rule;
        EXPECT_EQ(o.range, c.range) << c.rule;
        EXPECT_EQ(o.yearFilter, c.year) << c.rule;
        EXPECT_EQ(o.buildingFilter, c.building) << c.rule;
    }
    // The title is compared to the letter, with the two blanks before "år".
    EXPECT_EQ(kMeasureTabs[1], QStringLiteral("Sortert på  år og konto"));
    // The first text that is not blank wins, and the year handed in as a number is the last
    // resort.
    EXPECT_EQ(measureRegisterYear("", "", 2026), "2026");
    EXPECT_EQ(measureRegisterYear("", "2023", 2026), "2023");
    EXPECT_EQ(measureRegisterYear("2025", "2023", 2026), "2025");
}

TEST(RegisterOrdersTest, TheAccountFilterStepsByItsOwnLength)
{
    // The filter is laid against the account at 0, at its own length, at twice that and so on. In
    // "4321" the filter "21" is met at position 2, while "32" would start at position 1 and is
    // passed over. "432" is tried in "1432" at 0 and 3 and fails. Trailing blanks do not count, a
    // blank filter passes everything, and a filter longer than the account passes nothing.
    const struct {
        QString account, filter;
        bool passes;
    } cases[] = {
        {"4321", "4", true},    {"4321", "2", true},    {"4321", "43", true},   {"4321", "21", true},
        {"4321", "4321", true}, {"4321", "32", false},  {"1432", "432", false}, {"1432", "143", true},
        {"4321", "", true},     {"4321", "43  ", true}, {"", "4", false},       {"4321", "43210", false},
    };
    // The cases are written with the account first, but the function takes the filter first.
    for (const auto& c : cases)
        EXPECT_EQ(accountStepMatch(c.filter, c.account), c.passes)
            << c.account.toStdString() << " / " << c.filter.toStdString();
}

TEST(RegisterOrdersTest, StateAndDeadlineIconsAndColours)
{
    // The first date outranks the others: with it set, the icons are 5 and 4 whatever else is
    // filled in. Without it, the fourth date changes the condition's icon from 7 to 8 for an
    // ordered one, while the measure shows 6 either way.
    const struct {
        StateDates d;
        int condition, measure;
    } states[] = {
        {{0, 0, 0, 0}, 6, 5},
        {{0, 0, 5, 0}, 4, 3},
        {{0, 5, 5, 0}, 7, 6},
        {{5, 5, 5, 0}, 5, 4},
        {{0, 5, 0, 9}, 8, 6}, // closed without being carried out: the red cross, even
                              // when ordered
        {{5, 0, 0, 9}, 5, 4},
    };
    for (const auto& s : states) {
        EXPECT_EQ(conditionRegisterStateIcon(s.d), s.condition);
        EXPECT_EQ(measureRegisterStateIcon(s.d), s.measure);
    }

    // The limit is inclusive: a deadline 30 days ahead warns and one 31 days ahead does not, and a
    // day already passed warns too. A deadline five days off gives 2 even for a building that is
    // "Avhendet", but one 90 days off is beyond the limit, so "Revet" gives 1.
    const struct {
        ConditionDeadline d;
        int icon;
    } conditionDeadlines[] = {
        {{kToday + 5, kToday, 0, 0, "Avhendet"}, 2},
        {{kToday + 30, 0, 0, 0, ""}, 3},
        {{kToday + 31, 0, 0, 0, ""}, 0},
        {{0, 0, kToday - 3, 0, ""}, 3},
        {{0, 0, kToday - 3, kToday - 5, ""}, 0},
        {{0, 0, 0, 0, "Avhendet"}, 1},
        {{0, 0, 0, 0, "Revet"}, 1},
        {{kToday + 90, 0, 0, 0, "Revet"}, 1},
        {{0, 0, 0, 0, "Eie"}, 0},
    };
    for (const auto& c : conditionDeadlines)
        EXPECT_EQ(conditionDeadlineIcon(c.d, kToday, 30), c.icon)
            << c.d.orderDeadline << c.d.ownership.toStdString();

    // The date of assessment silences the fourth deadline, as the two rows with kToday + 30 show,
    // but not the order's deadline in the second row. The first row gives 1 although the budget
    // account is missing too, so the missing account on its own ranks lower.
    const struct {
        MeasureDeadline d;
        int icon;
    } measureDeadlines[] = {
        {{kToday, kToday + 5, 0, 0, 0, true}, 1},
        {{0, kToday + 5, 0, 0, kToday, false}, 2}, // the order's deadline even when assessed
        {{0, kToday + 5, kToday, 0, 0, false}, 0}, // remedied
        {{0, 0, 0, kToday + 30, 0, false}, 2},
        {{0, 0, 0, kToday + 30, kToday, false}, 0},
        {{0, 0, 0, 0, 0, true}, 2}, // no budget account
        {{0, 0, 0, 0, 0, false}, 0},
    };
    for (const auto& c : measureDeadlines)
        EXPECT_EQ(measureWarningIcon(c.d, kToday, 30), c.icon);

    // The two arrays are walked with one index, so each priority needs its colour at the same
    // place. Priorities outside 1 to 3 have no colour, and with colouring switched off none has.
    const int priorities[] = {0, 1, 2, 3, 4};
    const RowColour on[] = {RowColour::Default, RowColour::LightRed, RowColour::LightYellow,
                            RowColour::LightGreen, RowColour::Default};
    for (size_t i = 0; i < std::size(priorities); ++i) {
        EXPECT_EQ(registerColour(priorities[i], true), on[i]);
        EXPECT_EQ(registerColour(priorities[i], false), RowColour::Default);
    }
}

TEST(RegisterOrdersTest, DisponibeltShowsRedWithTheWarningOnlyBelowZeroOfAnApprovedAmount)
{
    // The value is the approved amount less the sum, and the look depends on both. 1000 less 1001
    // is -1, red with the warning, and exactly 0 is still blue. With 0 approved, -500 keeps the
    // default look. The last case has amounts beyond 32 bits.
    const struct {
        qint64 belop, sum, value;
        Disponibelt::Look look;
        bool warning;
    } cases[] = {
        {1000, 400, 600, Disponibelt::Look::Blue, false},
        {1000, 1000, 0, Disponibelt::Look::Blue, false},
        {1000, 1001, -1, Disponibelt::Look::Red, true},
        {0, 500, -500, Disponibelt::Look::Default, false}, // nothing approved: no warning at all
        {0, 0, 0, Disponibelt::Look::Default, false},
        {3'000'000'000, 5'000'000'000, -2'000'000'000, Disponibelt::Look::Red, true},
    };
    for (const auto& c : cases) {
        const Disponibelt d = disponibelt(c.belop, c.sum);
        EXPECT_EQ(d.value, c.value);
        EXPECT_EQ(d.look, c.look) << c.belop << " " << c.sum;
        EXPECT_EQ(d.warning, c.warning);
    }
}

TEST(RegisterOrdersTest, ADraggedConditionCarriesItsYearAndNumberAndNothingElsePasses)
{
    EXPECT_EQ(conditionOfDrag(conditionDragData("2024", 17)), std::make_pair(QString("2024"), 17));
    EXPECT_EQ(conditionOfDrag(conditionDragData("", 3)), std::make_pair(QString(), 3));
    // The year and the number stand on a line each. A number that is not one, the number 0, a year
    // of five characters or a third line make the whole text refused, so the result is either a
    // complete pair or nothing.
    for (const QByteArray& outside :
         {QByteArray("file:///etc/passwd"), QByteArray("2024\nx"), QByteArray(), QByteArray("2024\n0"),
          QByteArray("20245\n1"), QByteArray("2024\n1\n2")})
        EXPECT_EQ(conditionOfDrag(outside), std::nullopt) << outside.toStdString();
}

TEST(RegisterOrdersTest, NewRowsArePrimedFromTheFiltersAndNothingWithoutAYear)
{
    // The table definitions come from the catalogue, so records can be built and primed without a
    // dataset.
    const TableDef& tis = Catalogue::instance().table(Tables::Tilstand.id);
    const TableDef& tit = Catalogue::instance().table(Tables::Tiltak.id);
    RegisterFilters f;
    f.year = "2024";
    f.buildingNumber = " 100";
    f.fromTenant = "L7";
    f.ident = "OLA";
    f.priority = 2;
    f.account = "4321";

    Record c(tis);
    c.set(TIS::KORT_BESKRIVELSE, "gammel");
    // Tab 2 with a tenant is ranged on that tenant, and the range is what puts L7 into the new
    // condition. Building, priority and account come from the filters.
    ASSERT_TRUE(primeNewCondition(c, f, conditionOrder(2, f)));
    EXPECT_EQ(c.text(TIS::AAR), "2024");
    EXPECT_EQ(c.text(TIS::BYGNING_NR), " 100");
    EXPECT_EQ(c.number(TIS::PRIORITET), 2);
    EXPECT_EQ(c.text(TIS::KONTO_NS3454), "4321");
    EXPECT_EQ(c.text(TIS::LEIETAKER_NR).trimmed(), "L7");
    EXPECT_TRUE(c.text(TIS::KORT_BESKRIVELSE).trimmed().isEmpty()) << "cleared first";
    // The same record is primed again for tab 5, whose range is the ident and goes to the field
    // for who assesses the condition.
    ASSERT_TRUE(primeNewCondition(c, f, conditionOrder(5, f)));
    EXPECT_EQ(c.text(TIS::VURDERES_AV_IDENT).trimmed(), "OLA");

    Record blankYear(tis);
    blankYear.set(TIS::KORT_BESKRIVELSE, "står");
    // The refusal comes before the record is cleared, so what stood in it stays.
    EXPECT_FALSE(primeNewCondition(blankYear, withYear(""), conditionOrder(0, withYear(""))));
    EXPECT_EQ(blankYear.text(TIS::KORT_BESKRIVELSE).trimmed(), "står");

    f.account = "6000";
    Record m(tit);
    // Tab 2 for measures is ranged on the building, which is why the building is filled in here.
    ASSERT_TRUE(primeNewMeasure(m, f, measureOrder(2, f), std::nullopt));
    EXPECT_EQ(m.text(TIT::AAR), "2024");
    EXPECT_EQ(m.text(TIT::BYGNING_NR), " 100");
    EXPECT_EQ(m.text(TIT::KONTO).trimmed(), "6000") << "always the account filter's";
    EXPECT_EQ(m.number(TIT::NUMMER_TILSTAND), 0);
    // The building, priority and responsibility filters narrow the list and prime nothing: only the order's
    // range does (the building of order 2 above).
    f.responsibility = "Eiers FDV";
    m.set(TIT::KORT_BESKRIVELSE, "forrige");
    // Tab 0 with a year is ranged on the year alone, so the building and priority still set in the
    // filters stay out of the new measure. The account is the exception and comes from its filter.
    ASSERT_TRUE(primeNewMeasure(m, f, measureOrder(0, f), std::nullopt));
    EXPECT_EQ(m.text(TIT::AAR), "2024");
    EXPECT_TRUE(m.text(TIT::BYGNING_NR).trimmed().isEmpty());
    EXPECT_EQ(m.number(TIT::PRIORITET), 0);
    EXPECT_TRUE(m.text(TIT::FORSLAG_ANSVAR).trimmed().isEmpty());
    EXPECT_TRUE(m.text(TIT::KORT_BESKRIVELSE).trimmed().isEmpty()) << "cleared first";
    EXPECT_EQ(m.text(TIT::KONTO).trimmed(), "6000");
    // The last argument is the condition the measure is made from. Its year and number are stored
    // as the link, apart from the measure's own year, which remains 2024.
    ASSERT_TRUE(primeNewMeasure(m, f, measureOrder(3, f), std::make_pair(QString("2023"), 41)));
    EXPECT_EQ(m.text(TIT::LEIETAKER_NR).trimmed(), "L7");
    EXPECT_TRUE(m.text(TIT::BYGNING_NR).trimmed().isEmpty());
    EXPECT_EQ(m.text(TIT::AAR_TILSTAND), "2023");
    EXPECT_EQ(m.number(TIT::NUMMER_TILSTAND), 41);
    ASSERT_TRUE(primeNewMeasure(m, f, measureOrder(4, f), std::nullopt));
    EXPECT_EQ(m.text(TIT::TILTAK_VURDERT_AV_IDENT).trimmed(), "OLA");
    EXPECT_EQ(m.number(TIT::NUMMER_TILSTAND), 0) << "a later new measure links nothing";
    Record none(tit);
    // Without a year the condition handed in is not linked either.
    EXPECT_FALSE(primeNewMeasure(none, withYear(""), measureOrder(0, withYear("")),
                                 std::make_pair(QString("2023"), 1)));
    EXPECT_EQ(none.number(TIT::NUMMER_TILSTAND), 0);
}

// A filter value its field cannot hold is told, naming the field, and the rest of the row is primed still.
TEST(RegisterOrdersTest, APrimedValueItsFieldRefusesIsToldAndTheRestIsPrimed)
{
    RegisterFilters f;
    f.year = "2024";
    f.fromTenant = "L7";
    // More than the priority field takes, which makes this the one value to be refused.
    f.priority = 300;
    Record c(Catalogue::instance().table(Tables::Tilstand.id));
    QStringList refused;
    // The result is still true, since the year was there. The refused value is reported through
    // the list, and its field stays at 0 while the tenant and the year are filled in.
    ASSERT_TRUE(primeNewCondition(c, f, conditionOrder(2, f), &refused));
    EXPECT_EQ(refused, QStringList{QString::fromUtf8("Verdien «300» passer ikke i feltet TIS:PRIORITET.")});
    EXPECT_EQ(c.number(TIS::PRIORITET), 0);
    EXPECT_EQ(c.text(TIS::LEIETAKER_NR).trimmed(), "L7");
    EXPECT_EQ(c.text(TIS::AAR), "2024");
}

TEST_F(RegisterListsTest, LeietakerFilterNamesTheBuildingsOfTheTenantsThatMatch)
{
    building(" 100", "Rådhuset");
    building(" 200", "Brannstasjonen");
    building(" 300", "Skolen");
    // One tenant with leases in two buildings, so a single name must lead to both of them.
    tenantIn("L1", "Fjordkraft AS", " 100", 1);
    tenantIn("L1", "Fjordkraft AS", " 300", 2);
    tenantIn("L2", "Bakeriet Bolle", " 200", 3);
    // The search disregards case and trailing blanks. A blank text gives no buildings rather than
    // all of them.
    EXPECT_EQ(Leietaker_filter(layer, "fjordkraft"), (QStringList{" 100", " 300"}));
    EXPECT_EQ(Leietaker_filter(layer, "BOLLE  "), (QStringList{" 200"}));
    EXPECT_TRUE(Leietaker_filter(layer, "ingen slik").isEmpty());
    EXPECT_TRUE(Leietaker_filter(layer, "   ").isEmpty());
    // The last tenant stored left its name in the table's buffer. A search that read tenants
    // through that buffer would have put another one there or emptied it.
    EXPECT_TRUE(layer.record(Tables::Leietakere).text(L_T::NAVN).contains("Bakeriet")) << "buffers untouched";

    // One condition in each building, so the numbers listed tell which buildings were reached. The
    // text "fjordkraft" is in none of the conditions and leads through the tenant to buildings 100
    // and 300, hence 1 and 3.
    condition({"2024", 1, " 100", "Lekkasje"});
    condition({"2024", 2, " 200", "Sprekk"});
    condition({"2024", 3, " 300", "Fukt"});
    RegisterFilters f = withYear("2024");
    f.filter = "fjordkraft";
    EXPECT_EQ(conditions(f), (QList<int>{1, 3}))
        << "a tenant of the building passes, one of another does not";
    f.filter = "sprekk";
    EXPECT_EQ(conditions(f), (QList<int>{2})) << "the condition's own text";
    f.filter = "skolen";
    EXPECT_EQ(conditions(f), (QList<int>{3})) << "the building's text";
}

// The free text is looked for in the row's record, its building's and the records of its building's tenants,
// each without its memos: a word that only a description or a comment holds lists nothing and adds nothing
// to the sum, in both registers.
TEST_F(RegisterListsTest, TheFreeTextLooksInTheRecordsAndNotInTheirMemos)
{
    // Filled in by hand because the helper has no argument for the comment, which is the memo this
    // test is about.
    Record& b = layer.record(Tables::Bygning);
    b.clear();
    b.set(BYG::BYGNING_NR, " 100");
    b.set(BYG::BYGGNAVN, "Rådhuset");
    b.set(BYG::KOMMENTAR, "Asbest i kjelleren");
    ASSERT_EQ(layer.file(Tables::Bygning).insert(), Result::Ok);
    building(" 200", "Lageret");
    tenantIn("L1", "Fjordkraft AS", " 100", 1);
    Record& t = layer.record(Tables::Leietakere);
    // The tenant is fetched by its key before the comment is set, so the update writes the name
    // back with it. Updating a freshly cleared record would blank the name, and the search for
    // "FJORDKRAFT" below would find nothing.
    t.clear();
    t.set(L_T::LEIETAKER_NR, "L1");
    ASSERT_EQ(layer.file(Tables::Leietakere).fetch(L_T::LEIETAKER_KEY), Result::Ok);
    t.set(L_T::KOMMENTAR, "Radon målt");
    ASSERT_EQ(layer.file(Tables::Leietakere).update(), Result::Ok);
    // Row 1 has "Sopp" in its description and row 2 in its short text. Their amounts of 100 and 20
    // differ, so the sum also tells which of them was counted.
    condition({.aar = "2024", .nummer = 1, .bygningNr = " 100", .overslag = 100, .memo = "Sopp i taket"});
    condition({.aar = "2024", .nummer = 2, .bygningNr = " 200", .beskrivelse = "Sopp", .overslag = 20});
    measure({.aar = "2024", .nummer = 1, .bygningNr = " 100", .overslag = 100, .memo = "Sopp i taket"});
    measure({.aar = "2024", .nummer = 2, .bygningNr = " 200", .beskrivelse = "Sopp", .overslag = 20});

    const struct {
        const char* filter;
        QList<int> rows;
        qint64 sum;
    } cases[] = {
        {"sopp", {2}, 20},        // the first only in its description
        {"asbest", {}, 0},        // only in the building's comment
        {"radon", {}, 0},         // only in the tenant's comment
        {"rådhuset", {1}, 100},   // the building's record
        {"FJORDKRAFT", {1}, 100}, // a tenant's record
        {"sopp i taket", {}, 0},  // words that only a description holds together
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        RegisterFilters f = withYear("2024");
        f.filter = QString::fromUtf8(c.filter);
        EXPECT_EQ(conditions(f), c.rows);
        EXPECT_EQ(measures(f), c.rows);
        // The sum is asked for with the same order and read as the list, so both must leave out
        // the same rows.
        const RegisterOrder order = conditionOrder(0, f);
        EXPECT_EQ(registerSum(layer.file(Tables::Tilstand),
                              registerRows(order, conditionRead(layer, order, f)), TIS::OVERSLAG_KOSTNADER),
                  c.sum);
        const RegisterOrder measureTab = measureOrder(0, f);
        EXPECT_EQ(registerSum(layer.file(Tables::Tiltak),
                              registerRows(measureTab, measureRead(layer, measureTab, f)),
                              TIT::OVERSLAG_KOSTNADER),
                  c.sum);
    }
}

// The rows a free text reaches by the buildings worked out for it are asked afresh when those buildings
// change, though no station wrote anything in between: the storage keeps what it found for a text only as
// long as it is asked the same.
TEST_F(RegisterListsTest, TheBuildingsATextReachesAreAskedAfreshWhenTheyChange)
{
    condition({"2024", 1, " 100", "Tak"});
    condition({"2024", 2, " 200", "Vegg"});
    const RegisterOrder order = conditionOrder(0, withYear("2024"));
    // The third round repeats the first after another set of buildings, so an answer kept from
    // either round and given for the wrong set shows up.
    for (const auto& [building, rows] : {std::pair{" 100", QList<int>{1}}, std::pair{" 200", QList<int>{2}},
                                         std::pair{" 100", QList<int>{1}}}) {
        // The text is in neither condition, so a row can come in only through the set of buildings
        // beside it. That set is all that changes between the rounds.
        RegisterRead read;
        read.holding = std::make_shared<HeldText>(
            HeldText{"ingen slik",
                     std::nullopt,
                     {-1, -1},
                     {{TIS::BYGNING_NR, Condition::In, QVariantList{QString::fromLatin1(building)}}}});
        EXPECT_EQ(shown(Tables::Tilstand, TIS::NUMMER, order, read), rows) << building;
    }
}

TEST_F(RegisterListsTest, TheConditionsRowFilterStepsAndTheirSum)
{
    building(" 100", "Rådhuset", "Eie");
    building(" 200", "Lageret", "Leie");
    // The amounts of the first two conditions fit in 32 bits one by one but not together. The
    // accounts are chosen for the step rule, with the digits 4 and 3 at different places.
    condition({"2024", 1, " 100", "Tak", 1, "4321", "Eiers FDV", 0, 2'000'000'000});
    condition({"2024", 2, " 200", "Vegg", 2, "2143", "Leietakers FDV", kToday, 2'000'000'000});
    condition({"2024", 3, " 100", "Gulv", 1, "1432", "Eiers FDV", 0, 500});
    // Has the same number as a condition of 2024, so it can be told apart by its year alone and
    // stands first when every year is listed.
    condition({"2023", 1, " 100", "Tak", 3, "4300", "Investering", 0, 7});

    EXPECT_EQ(conditions(withYear("2024")), (QList<int>{1, 2, 3}));
    EXPECT_EQ(conditions(withYear("")), (QList<int>{1, 1, 2, 3})) << "every year, 2023 first";
    // Each step sets one filter on top of the year, and the last sets three together. Account "43"
    // meets "4321" at 0 and "2143" at 2, but "1432" is read as "14" and "32" and drops out.
    // Ownership "Alle" narrows nothing, and "Revet" matches neither building.
    const struct {
        RegisterFilters f;
        QList<int> rows;
    } steps[] = {
        {{.year = "2024", .filter = "vegg"}, {2}},
        {{.year = "2024", .ownership = "Leie"}, {2}},
        {{.year = "2024", .ownership = "Alle"}, {1, 2, 3}},
        {{.year = "2024", .ownership = "Revet"}, {}},
        {{.year = "2024", .notDone = true}, {1, 3}},
        {{.year = "2024", .priority = 1}, {1, 3}},
        {{.year = "2024", .account = "43"}, {1, 2}},
        {{.year = "2024", .account = "432"}, {1}}, // "4321" from its start; "1432" not
        {{.year = "2024", .account = "4"}, {1, 2, 3}},
        {{.year = "2024", .account = "4321"}, {1}},
        {{.year = "2024", .responsibility = "Eiers FDV"}, {1, 3}},
        {{.year = "2024", .filter = "rådhuset", .priority = 1, .notDone = true}, {1, 3}},
    };
    for (const auto& s : steps)
        EXPECT_EQ(conditions(s.f), s.rows) << s.f.filter.toStdString() << s.f.ownership.toStdString()
                                           << s.f.account.toStdString() << s.f.responsibility.toStdString();

    RegisterFilters f = withYear("2024");
    const RegisterOrder order = conditionOrder(0, f);
    EXPECT_EQ(registerSum(layer.file(Tables::Tilstand), registerRows(order, conditionRead(layer, order, f)),
                          TIS::OVERSLAG_KOSTNADER),
              4'000'000'500LL)
        << "in 64 bits, never wrapped";
    // The order for tab 0 with a year has its building flag on, so the read must narrow by the
    // building number.
    f.buildingNumber = " 200";
    EXPECT_EQ(conditions(f), (QList<int>{2})) << "the building filter of the order";

    // A set of more buildings than a statement binds one by one (a common word, a large ownership).
    QVariantList many;
    // None of the 40000 generated numbers belongs to a stored condition. The one that does is
    // added last, so a set cut short anywhere would list nothing.
    for (int i = 0; i < 40000; ++i)
        many << QString::number(1000 + i).rightJustified(9);
    many << " 200";
    RegisterRead wide;
    // As a plain condition the set narrows the list, so condition 2 alone is left.
    wide.where = {{TIS::BYGNING_NR, Condition::In, many}};
    EXPECT_EQ(shown(Tables::Tilstand, TIS::NUMMER, conditionOrder(0, withYear("2024")), wide),
              (QList<int>{2}));
    wide.where.clear();
    // Beside a held text the same set widens it: condition 3 comes in by its own text "Gulv" and
    // condition 2 by its building.
    wide.holding = std::make_shared<HeldText>(
        HeldText{"gulv", std::nullopt, {-1, -1}, {{TIS::BYGNING_NR, Condition::In, many}}});
    EXPECT_EQ(shown(Tables::Tilstand, TIS::NUMMER, conditionOrder(0, withYear("2024")), wide),
              (QList<int>{2, 3}));
}

TEST_F(RegisterListsTest, TheMeasuresRowFilterStepsWithTheWholeBudgetAccount)
{
    building(" 100", "Rådhuset");
    tenantIn("L1", "Fjordkraft AS", " 100", 1);
    measure({"2024", 1, " 100", "Tak", 1, "6000", "Eiers FDV", 0, 100});
    // The building of measures 2 and 3 is not stored at all, and they must be listed all the same.
    measure({"2024", 2, " 200", "Vegg", 2, "60001", "Investering", kToday, 200});
    measure({"2024", 3, " 200", "Gulv", 1, "", "Eiers FDV", 0, 300});
    // The account is compared whole here, unlike the stepping match for conditions: "6000" lists
    // measure 1 but neither "60001" nor the measure without an account. The text "fjordkraft"
    // reaches measure 1 through the tenant of its building.
    const struct {
        RegisterFilters f;
        QList<int> rows;
    } steps[] = {
        {{.year = "2024"}, {1, 2, 3}},
        {{.year = "2024", .filter = "fjordkraft"}, {1}},
        {{.year = "2024", .notDone = true}, {1, 3}},
        {{.year = "2024", .priority = 2}, {2}},
        {{.year = "2024", .account = "6000"}, {1}},
        {{.year = "2024", .responsibility = "Eiers FDV"}, {1, 3}},
        {{.year = "2023"}, {}},
    };
    for (const auto& s : steps)
        EXPECT_EQ(measures(s.f), s.rows) << s.f.filter.toStdString() << s.f.account.toStdString();
}
