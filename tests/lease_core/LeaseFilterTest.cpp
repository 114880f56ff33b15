/*
 * Checks that a LeaseFilter picks the same leases in two ways: as a row set the storage reads, and
 * as a rule applied to one record at a time. Each test fills the lease file, and the tenant file
 * where a word is sought, then compares the lease numbers from both paths or against numbers
 * worked out by hand. Leases are numbered in the order a test inserts them, so the expected sets
 * depend on that order. The later tests cover key order, totals, changes made between reads and
 * paged reading.
 */
#include "lease/core/LeaseFilter.h"

#include "lease/core/LeaseComputations.h"
#include "lease/core/Tenants.h"
#include "platform/core/DayNumber.h"
#include "tests/data/DataFixture.h"
#include "tests/support/ReadValue.h"

#include <gtest/gtest.h>

#include <set>

using namespace eira;
using namespace eira::lease;

namespace {

const qint32 kDay = platform::dayNumber(QDate(2025, 6, 1));
// 92 days after kDay, and fixed rather than taken from the clock so that results don't change with
// the day of the run. Dates set relative to kDay fall on both sides of it: kDay + 50 is before
// kToday, kDay + 100 is eight days after.
const qint32 kToday = platform::dayNumber(QDate(2025, 9, 1));

using Numbers = std::set<qint64>;

class LeaseFilterTest : public test::DataFixture {
protected:
    // The last lease number given out. GoogleTest builds a new fixture for each test, so numbering
    // starts at 1 in each and the expected sets can name leases by their place in the test.
    qint64 next = 0;

    // Inserts one lease with the next number. The given values are set after the year and number,
    // so they win if they name the same field. A failed ASSERT leaves this helper only; the
    // calling test goes on.
    void lease(std::initializer_list<std::pair<data::FieldRef, QVariant>> values)
    {
        data::FileManager& fm = layer->file(Tables::Leieavtale);
        ASSERT_EQ(fm.prime(), data::Result::Ok);
        fm.record().set(L_A::AAR, "2025");
        fm.record().set(L_A::AVTALE_NR, ++next);
        for (const auto& [field, value] : values)
            fm.record().set(field, value);
        ASSERT_EQ(fm.insert(), data::Result::Ok) << messagesText().toStdString();
    }

    // The numbers of the leases the storage finds for a filter, in the order of the key.
    std::vector<qint64> found(const LeaseFilter& filter, data::KeyRef key = L_A::LEIEAVTALE_KEY)
    {
        std::vector<qint64> out;
        for (const QVariantList& row :
             eira::test::readValue(layer->file(Tables::Leieavtale).rows(filter.rows(key), {L_A::AVTALE_NR})))
            out.push_back(row[0].toLongLong());
        return out;
    }

    // A set drops order and repeats, so a test that cares about either must compare the vector
    // from found instead.
    Numbers foundSet(const LeaseFilter& filter)
    {
        const std::vector<qint64> v = found(filter);
        return {v.begin(), v.end()};
    }

    // The numbers of the leases a test of each record passes.
    Numbers passing(const std::function<bool(const data::Record&)>& test)
    {
        Numbers out;
        data::RowSet all;
        all.key = L_A::LEIEAVTALE_KEY;
        EXPECT_EQ(layer->file(Tables::Leieavtale)
                      .each(all,
                            [&](const data::Record& a) {
                                if (test(a))
                                    out.insert(a.number(L_A::AVTALE_NR));
                                return true;
                            }),
                  data::Result::Ok);
        return out;
    }
};

// Stores every status with every set of dates, 10 x 11 = 110 leases, then asks for each filter,
// time and lease number through both paths. No expected sets are written out:
// Avtale_status_filter, run on each record, is the measure.
TEST_F(LeaseFilterTest, TheStorageFindsExactlyTheLeasesTheStatusTestPasses)
{
    // "aktive" and "Utlöpt" differ from "Aktive" and "Utløpt" by one letter's case or form, so a
    // storage comparison looser or stricter than the one made on records shows up as a difference.
    const QString statuses[] = {"Aktive",     "Løpende", "Utløpt", "Avsluttet",        "Tilbud",
                                "Oppsigelse", "",        "aktive", "Under behandling", "Utlöpt"};
    // Lease date, end date, end of the agreed term: around the day, on it, without ends, without a year.
    const qint32 ends[][3] = {
        {kDay - 100, kDay + 100, 0},
        {kDay - 100, 0, kDay + 50},
        {kDay - 100, 0, 0},
        {kDay, kDay, kDay},
        {kDay + 10, kDay + 300, 0},
        {kDay - 400, kDay - 1, kDay + 500},
        {kDay - 400, 0, kDay - 30},
        {0, kDay + 10, 0},
        {kDay - 5, kToday + 1, 0},
        {2, 3, 0},
        {platform::dayNumber(QDate(2024, 12, 31)), platform::dayNumber(QDate(2026, 1, 1)), 0}};
    for (const QString& status : statuses)
        for (const auto& e : ends)
            lease({{L_A::AVTALE_STATUS, status},
                   {L_A::AVTALEDATO, e[0]},
                   {L_A::SLUTTDATO, e[1]},
                   {L_A::SLUTTDATO_AVTALE, e[2]}});

    const QString filters[] = {"Alle",      "Aktive",           "Tilbud",     "Utløpt",
                               "Avsluttet", "Løpende",          "Oppsigelse", "",
                               "Aktive   ", "Under behandling", "aktive",     "Ukjent"};
    struct At {
        qint32 date;
        QString year;
    };
    // Either a date, a year, both or neither. The years include one with spaces around it, zero, a
    // negative number, text that is no number, and neighbours on each side of 1800/1801 and
    // 9999/10000, where the two paths could easily part.
    const At ats[] = {{0, ""},      {kDay, ""},  {kDay - 100, ""}, {kDay + 100, ""},
                      {kToday, ""}, {0, "2025"}, {0, " 2024 "},    {0, "2026"},
                      {0, "1800"},  {0, "0"},    {0, "-3"},        {0, "10000"},
                      {0, "1801"},  {0, "9999"}, {0, "20x5"},      {kDay, "2030"}};
    for (const QString& filter : filters)
        for (const At& at : ats)
            for (const qint64 nr : {qint64(0), qint64(37)}) {
                LeaseFilter f;
                f.status = filter;
                f.date = at.date;
                f.year = at.year;
                f.leaseNumber = nr;
                f.today = kToday;
                EXPECT_EQ(foundSet(f), passing([&](const data::Record& a) {
                              return Avtale_status_filter(a, at.date, filter, at.year, nr, kToday);
                          }))
                    << "filter '" << filter.toStdString() << "' at " << at.date << ", year '"
                    << at.year.toStdString() << "', lease " << nr;
            }
}

TEST_F(LeaseFilterTest, TheTypeIsComparedExactlyAndAlleTakesEvery)
{
    lease({{L_A::AVTALETYPE, "Utleie"}});
    lease({{L_A::AVTALETYPE, "Innleie"}});
    lease({{L_A::AVTALETYPE, "Utleie Internt"}});
    lease({{L_A::AVTALETYPE, "utleie"}});
    LeaseFilter f;
    f.status = "Alle";
    // Spaces around the wanted type are ignored, but letter case and the rest of the text count: "
    // Utleie  " finds lease 1 and neither "Utleie Internt" nor "utleie". An empty type takes every
    // lease, just as "Alle" does.
    for (const auto& [type, expected] : std::vector<std::pair<QString, Numbers>>{{"Utleie", {1}},
                                                                                 {" Utleie  ", {1}},
                                                                                 {"Utleie Internt", {3}},
                                                                                 {"Alle", {1, 2, 3, 4}},
                                                                                 {"", {1, 2, 3, 4}},
                                                                                 {"Ingen", {}}}) {
        f.type = type;
        EXPECT_EQ(foundSet(f), expected) << type.toStdString();
        // No tenant is needed here, since the filter has no word to look for.
        EXPECT_EQ(passing([&](const data::Record& a) { return f.passes(a, nullptr); }), expected);
    }
}

TEST_F(LeaseFilterTest, AWordIsFoundInTheLeaseOrItsTenantButNotInTheirComments)
{
    add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"}, {L_T::ADRESSE1, "Fjellveien 3"}});
    add(Tables::Leietakere,
        {{L_T::LEIETAKER_NR, "T2"}, {L_T::NAVN, "Bygg AS"}, {L_T::KOMMENTAR, "fjellveien"}});
    add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T3"}, {L_T::NAVN, "100% 'sikker' \"_\" AS"}});
    lease({{L_A::LEIETAKER_NR, "T1"}}); // 1: its tenant's address
    lease({{L_A::LEIETAKER_NR, "t1"}}); // 2: the tenant, letter case aside
    lease({{L_A::LEIETAKER_NR, "T2"}, {L_A::AVTALETEKST, "Kontor i FJELLVEIEN"}}); // 3: its own text
    lease({{L_A::LEIETAKER_NR, "T2"}, {L_A::KOMMENTAR, "Fjellveien"}}); // 4: only a comment holds it
    lease({{L_A::LEIETAKER_NR, "T3"}});                                 // 5
    // There is no tenant T9, and the word is split over two fields. "fjell" and "ve" must find
    // this lease, but "fjellveien" must not, which shows that fields are searched one by one and
    // not joined together.
    lease({{L_A::LEIETAKER_NR, "T9"}, {L_A::UTLEIER_NR, "fjell"}, {L_A::AVTALETEKST, "veien"}}); // 6
    lease({{L_A::LEIETAKER_NR, "T3"}, {L_A::AVTALETYPE, "Utleie"}});                             // 7
    lease({{L_A::LEIETAKER_NR, "T2"}});                                                          // 8

    // Each word as the storage finds it and as the rule tests the records one by one.
    const auto byRecords = [&](const LeaseFilter& f) {
        return passing([&](const data::Record& a) {
            // Tenant numbers are stored in capitals here, so "t1" is raised to reach T1. For lease
            // 6 nothing is found and the rule gets a null tenant, leaving it to judge by the
            // lease's own fields.
            const auto t = layer->file(Tables::Leietakere)
                               .find(L_T::LEIETAKER_KEY, {a.text(L_A::LEIETAKER_NR).toUpper()});
            return f.passes(a, t ? &*t : nullptr);
        });
    };
    LeaseFilter f;
    f.status = "Alle";
    for (const auto& [word, expected] :
         std::vector<std::pair<QString, Numbers>>{{"fjellveien", {1, 2, 3}},
                                                  {"FJELLVEIEN  ", {1, 2, 3}},
                                                  {"veien 3", {1, 2}},
                                                  {"fjell", {1, 2, 3, 6}},
                                                  {"ve", {1, 2, 3, 6}},
                                                  {"100%", {5, 7}},
                                                  {"%", {5, 7}},
                                                  {"_", {5, 7}},
                                                  {"'sikker'", {5, 7}},
                                                  {"\"_\"", {5, 7}},
                                                  {"Bygg", {3, 4, 8}},
                                                  {"ingensteds", {}},
                                                  {"", {1, 2, 3, 4, 5, 6, 7, 8}}}) {
        f.word = word;
        EXPECT_EQ(foundSet(f), expected) << word.toStdString();
        EXPECT_EQ(byRecords(f), expected) << word.toStdString();
    }
    // With the type as well, and inside a transaction, where nothing is kept between reads.
    f.word = "sikker";
    // Leases 5 and 7 share the tenant with this word, but only 7 has the type, so both conditions
    // must hold at once. Clearing the type below brings 5 back.
    f.type = "Utleie";
    EXPECT_EQ(foundSet(f), Numbers{7});
    ASSERT_TRUE(layer->beginRun({Tables::Leieavtale, Tables::Leietakere}));
    EXPECT_EQ(foundSet(f), Numbers{7});
    f.type.clear();
    EXPECT_EQ(foundSet(f), (Numbers{5, 7}));
    layer->endRun(true);
}

TEST_F(LeaseFilterTest, AChangedTenantIsFoundAtTheNextRead)
{
    add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"}, {L_T::ADRESSE1, "Storgata 1"}});
    lease({{L_A::LEIETAKER_NR, "T1"}});
    lease({{L_A::LEIETAKER_NR, "T2"}});
    LeaseFilter f;
    f.status = "Alle";
    f.word = "Fjellveien";
    // This read has to come before the change: if matching tenants were remembered from it, the
    // reads below would still miss the leases.
    EXPECT_EQ(foundSet(f), Numbers{});
    auto tenant = layer->file(Tables::Leietakere).find(L_T::LEIETAKER_KEY, {"T1"});
    ASSERT_TRUE(tenant);
    tenant->set(L_T::ADRESSE1, "Fjellveien 2");
    ASSERT_EQ(layer->file(Tables::Leietakere).writeUpdate(*tenant, false), data::Result::Ok);
    EXPECT_EQ(foundSet(f), Numbers{1});
    // Another station's change, through a data layer of its own.
    auto other = makeLayer();
    other->file(Tables::Leietakere).record().set(L_T::LEIETAKER_NR, "T2");
    other->file(Tables::Leietakere).record().set(L_T::ADRESSE1, "Fjellveien 9");
    ASSERT_EQ(other->file(Tables::Leietakere).insert(), data::Result::Ok);
    EXPECT_EQ(foundSet(f), (Numbers{1, 2}));
}

TEST_F(LeaseFilterTest, RowsComeInEitherKeysOrderAndTotalsSumWhatPasses)
{
    add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "B"}, {L_T::NAVN, "Hav AS"}});
    add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "A"}, {L_T::NAVN, "Hav AS"}});
    // Lease 5 ended before kDay and the tenant of lease 6 has no record, so both drop out. Leases
    // 1 and 2 end on the same day, which leaves their order under the second key to the tenant: A
    // before B, so 2 before 1.
    const struct {
        const char* tenant;
        const char* type;
        qint32 end;
        int capital, owners, tenants;
        double area;
    } leases[] = {
        {"B", "Utleie", kDay + 30, 1000, 200, 30, 50.5}, {"A", "Innleie", kDay + 30, 700, 0, 5, 20},
        {"A", "Utleie", kDay + 10, 400, 40, 4, 10.25},   {"B", "Utleie Internt", kDay + 5, 99, 9, 9, 7},
        {"A", "Innleie", kDay - 10, 5000, 500, 50, 100}, {"C", "Utleie", kDay + 20, 8, 8, 8, 8}};
    for (const auto& l : leases)
        lease({{L_A::LEIETAKER_NR, l.tenant},
               {L_A::AVTALETYPE, l.type},
               {L_A::AVTALE_STATUS, "Løpende"},
               {L_A::AVTALEDATO, kDay - 365},
               {L_A::SLUTTDATO, l.end},
               {L_A::KAPITALKOSTNAD, l.capital},
               {L_A::EIERS_FDV_KOSTNADER, l.owners},
               {L_A::LEIETAKERS_FDV_KOSTNADER, l.tenants},
               {L_A::LEIET_AREAL, l.area}});
    LeaseFilter f;
    f.status = "Aktive";
    f.date = kDay;
    f.word = "hav";
    EXPECT_EQ(found(f), (std::vector<qint64>{1, 2, 3, 4}));
    // By end date, then tenant.
    EXPECT_EQ(found(f, L_A::LEIEAVTALE_KEY2), (std::vector<qint64>{4, 3, 2, 1}));

    const auto totals = leaseListTotals(*layer, f);
    ASSERT_TRUE(totals.has_value());
    LeaseRentTotals rent;
    double area = 0;
    qint64 count = 0;
    // Used for its walk alone: the function returns false, so the set stays empty and the sums are
    // gathered in the captured variables.
    passing([&](const data::Record& a) {
        const auto t = layer->file(Tables::Leietakere).find(L_T::LEIETAKER_KEY, {a.value(L_A::LEIETAKER_NR)});
        if (f.passes(a, t ? &*t : nullptr)) {
            rent.add(a);
            area += a.real(L_A::LEIET_AREAL);
            ++count;
        }
        return false;
    });
    EXPECT_EQ(totals->count, 4);
    EXPECT_EQ(totals->count, count);
    EXPECT_DOUBLE_EQ(totals->area, 87.75);
    EXPECT_DOUBLE_EQ(totals->area, area);
    // Leases 1 and 3 give 1000 + 200 + 30 and 400 + 40 + 4; lease 2 gives 700 + 0 + 5 on the other
    // side. Lease 4, "Utleie Internt", is in neither sum but does count in the number of leases
    // and the area: 50.5 + 20 + 10.25 + 7 = 87.75.
    EXPECT_EQ(totals->in, 1230 + 444);
    EXPECT_EQ(totals->out, 705);
    EXPECT_EQ(totals->in, rent.in);
    EXPECT_EQ(totals->out, rent.out);

    // Nothing passes: all zero.
    f.word = "ingen slik";
    const auto none = leaseListTotals(*layer, f);
    // A filter that nothing passes still yields totals; an empty result is not a failure.
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->count, 0);
    EXPECT_EQ(none->in + none->out, 0);
}

TEST_F(LeaseFilterTest, AWordNearlyEveryLeaseHoldsIsReadPageByPageInKeyOrder)
{
    // So many leases hold the word that a page walks the leases in their order rather than sorting them.
    add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"}, {L_T::NAVN, "Hav AS"}});
    ASSERT_TRUE(layer->beginRun({Tables::Leieavtale}));
    for (int i = 0; i < 260; ++i)
        lease({{L_A::LEIETAKER_NR, i % 13 ? "T1" : "T2"}, {L_A::AVTALETYPE, i % 2 ? "Utleie" : "Innleie"}});
    layer->endRun(true);
    LeaseFilter f;
    f.status = "Alle";
    f.type = "Utleie";
    f.word = "hav";
    // Lease numbers are i + 1, so the odd i with type "Utleie" are the even numbers. Of these 130,
    // the 10 where i is a multiple of 13 belong to T2, which has no record here, leaving 120.
    const Numbers expected = passing([](const data::Record& a) {
        return a.number(L_A::AVTALE_NR) % 2 == 0 && (a.number(L_A::AVTALE_NR) - 1) % 13 != 0;
    });
    ASSERT_EQ(expected.size(), 120u);
    data::KeyRead read;
    // Assigns just the RowSet part of the read, so the paging fields stay separate and are set on
    // their own.
    static_cast<data::RowSet&>(read) = f.rows(L_A::LEIEAVTALE_KEY);
    read.limit = 50;
    std::vector<qint64> pages;
    for (;;) {
        const std::vector<data::Record> page =
            eira::test::readValue(layer->file(Tables::Leieavtale).read(read));
        for (const data::Record& a : page)
            pages.push_back(a.number(L_A::AVTALE_NR));
        // A short page is the last one: 120 leases come as 50, 50 and 20. This also means
        // page.back() below is never called on an empty page.
        if (page.size() < 50u)
            break;
        // The next page starts from the key values and position of the last lease read, and
        // inclusive is false so that this lease isn't delivered twice.
        read.from = layer->file(Tables::Leieavtale).keyValues(read.key, page.back());
        read.fromRow = page.back().position;
        read.inclusive = false;
    }
    // The set is in ascending order and the pages are kept as a vector, so a lease that is
    // missing, repeated or out of order at a page boundary fails the comparison.
    EXPECT_EQ(pages, std::vector<qint64>(expected.begin(), expected.end()));
}

} // namespace
