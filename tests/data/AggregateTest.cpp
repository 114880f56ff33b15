/*
 * Tests how a key's range is summed and read, and which texts count as equal in a key. The
 * fixture's helpers turn a key and its leading values into a RowSet and run it on the key's own
 * table. Rows are added out of order and beside a second building, so a wrong order or a range
 * that is too wide shows in the results.
 */
#include "DataFixture.h"

#include "data/KeyText.h"
#include "tests/support/ReadValue.h"

using namespace eira::data;
using eira::platform::Decimal;
using eira::test::DataFixture;

class AggregateTest : public DataFixture {
protected:
    // The sums of a key's range as doubles; none after a refused read.
    std::vector<double> sumsOf(KeyRef key, const QVariantList& range, const std::vector<Total>& totals)
    {
        RowSet rows;
        rows.key = key;
        rows.range = range;
        // One zero per total from the start, so a refused read gives the same result as a range
        // with no rows.
        std::vector<double> out(totals.size(), 0.0);
        if (const auto sums = layer->file(TableRef{key.table}).sums(rows, totals))
            for (size_t i = 0; i < sums->size(); ++i)
                out[i] = (*sums)[i].value;
        return out;
    }
    std::vector<QVariantList> fields(KeyRef key, const QVariantList& range,
                                     const std::vector<FieldRef>& fields)
    {
        // The values of each row come back in the order of the requested fields.
        RowSet rows;
        rows.key = key;
        rows.range = range;
        return eira::test::readValue(layer->file(TableRef{key.table}).rows(rows, fields));
    }
    void room(const char* building, const char* nr, double gross, double net, int notRentable, int heated)
    {
        // The last two values serve as flags, 0 or 1, that the totals select on.
        add(Tables::Rom, {{ROM::BYGNING_NR, building},
                          {ROM::ROM_NR, nr},
                          {ROM::BRUTTO_AREAL, gross},
                          {ROM::NETTO_AREAL, net},
                          {ROM::IKKE_UTLEIBART, notRentable},
                          {ROM::OPPVARMET_AREAL, heated}});
    }
};

TEST_F(AggregateTest, TotalsSumTheRangeWithAndWithoutAFlag)
{
    room("B1", "1", 100, 90, 0, 1);
    room("b1", "2", 80, 70, 1, 0); // the key ignores letter case: the same building
    room("B1", "3", 0.1, 0.2, 0, 1);
    room("B2", "1", 1000, 1000, 0, 1);
    // The first total takes every room, the second the net area where the flag is clear, the third
    // the net area where it is set.
    const std::vector<Total> totals{Total{ROM::BRUTTO_AREAL},
                                    Total{ROM::NETTO_AREAL, ROM::IKKE_UTLEIBART, false},
                                    Total{ROM::NETTO_AREAL, ROM::OPPVARMET_AREAL, true}};
    const std::vector<double> b1 = sumsOf(ROM::ROM_KEY1, {"B1"}, totals);
    ASSERT_EQ(b1.size(), 3u);
    // 100 + 80 + 0.1. Both net totals leave out room 2, for opposite flags, and give 90 + 0.2.
    EXPECT_DOUBLE_EQ(b1[0], 180.1);
    EXPECT_DOUBLE_EQ(b1[1], 90.2);
    EXPECT_DOUBLE_EQ(b1[2], 90.2);
    EXPECT_EQ(sumsOf(ROM::ROM_KEY1, {"B9"}, totals), std::vector<double>(3, 0.0));
    // A field of another table is a programming fault: the assertion build stops on it, a release
    // build sums nothing.
#ifndef NDEBUG
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the threadsafe style the child process runs this test again from its start, so the rooms
    // are added there too before the call that must stop it.
    EXPECT_DEATH(sumsOf(ROM::ROM_KEY1, {"B1"}, {Total{BYG::BRUTTOAREAL}}),
                 "Feltet BYG:BRUTTOAREAL hører ikke til tabellen Rom");
#else
    EXPECT_EQ(sumsOf(ROM::ROM_KEY1, {"B1"}, {Total{BYG::BRUTTOAREAL}}), std::vector<double>(1, 0.0))
        << "a field of another table sums nothing";
#endif
}

TEST_F(AggregateTest, FieldsAreReadInKeyOrderAsARecordHoldsThem)
{
    // Part 2 is added before part 1, so the order read below can only come from the key. The
    // double nearest 1.255 lies just under it, yet 1.26 is expected: the rounding must follow the
    // decimal value.
    add(Tables::Bygning_del, {{B_D::BYGNING_NR, "B1"}, {B_D::DEL, "2"}, {B_D::BRUTTO_NETTO, 1.255}});
    add(Tables::Bygning_del, {{B_D::BYGNING_NR, "B1"}, {B_D::DEL, "1  "}, {B_D::BRUTTO_NETTO, 2}});
    add(Tables::Bygning_del, {{B_D::BYGNING_NR, "B2"}, {B_D::DEL, "0"}});
    const std::vector<QVariantList> rows =
        fields(B_D::BYGNING_DEL_KEY, {"b1"}, {B_D::DEL, B_D::BRUTTO_NETTO});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].toString(), QStringLiteral("1"));
    // 200 units with two decimals, that is 2.00.
    EXPECT_EQ(rows[0][1].value<Decimal>(), Decimal::fromUnits(200, 2));
    EXPECT_EQ(rows[1][0].toString(), QStringLiteral("2"));
    EXPECT_EQ(rows[1][1].value<Decimal>().toText(), QStringLiteral("1.26"));
    EXPECT_TRUE(fields(B_D::BYGNING_DEL_KEY, {"B9"}, {B_D::DEL}).empty());
}

TEST(NoCaseKeyTest, TextsTheKeysCallEqualGiveOneKey)
{
    // Trailing blanks and letter case do not count, also for ø and å; leading and inner blanks do.
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"rom 1", "ROM 1", true}, {"Kjøkken  ", "KJØKKEN", true}, {"åre", "ÅRE", true},
        {" 12", "12", false},     {"rom1", "rom 1", false},       {"æ", "ø", false},
    };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        // Key equality and comparison must agree on each pair, or a text could match by one and
        // not by the other.
        EXPECT_EQ(noCaseKey(a) == noCaseKey(b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(compareNorwegian(a, b, true) == 0, c.same) << c.a << " / " << c.b;
    }
}
