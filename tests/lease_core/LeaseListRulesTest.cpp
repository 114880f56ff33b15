/*
 * Tests the rules behind a list of leases: row colours, icons, counterpart names, rents, the
 * joined mail text, reconciling with lease objects, and filtered totals. The first tests build
 * records in memory from the catalogue and hand them straight to the rule functions. The fixture
 * tests add rows to a database layer, run an operation over it and compare the outcome with stored
 * rows, which also shows what a refused, cancelled or failed run leaves behind. Dates travel as
 * day numbers, with 0 for no date.
 */
#include "lease/core/LeaseFilter.h"
#include "lease/core/LeaseObjects.h"
#include "lease/core/Leases.h"

#include "data/Fields.h"
#include "data/catalogue/Catalogue.h"
#include "platform/core/DayNumber.h"
#include "tests/data/DataFixture.h"
#include "tests/support/StoredRows.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace eira;
using namespace eira::lease;
using data::Record;
using platform::RowColour;

namespace {

qint32 day(int y, int m, int d)
{
    return platform::dayNumber(QDate(y, m, d));
}

// Builds the lease in memory only. A field not named keeps what a new Record holds, so a test has
// to set the fields its rule depends on.
Record leaseRow(std::initializer_list<std::pair<data::FieldRef, QVariant>> values)
{
    Record r(data::Catalogue::instance().table(Tables::Leieavtale.id));
    for (const auto& [field, value] : values)
        r.set(field, value);
    return r;
}

Record tenantRow(const char* name, const char* email)
{
    Record t(data::Catalogue::instance().table(Tables::Leietakere.id));
    t.set(L_T::NAVN, name);
    t.set(L_T::EMAIL, email);
    return t;
}

} // namespace

TEST(LeaseListRulesTest, ColourByEndNoticeAndWarningAsTheLeaseObjectsHaveIt)
{
    // The bounds count days before the end. 2 October is 90 days ahead and still yellow, 3 October
    // is 89 and orange; 2 September is 120 ahead and uncoloured, 3 September is 119 and yellow.
    // That fits a notice of 3 taken as 3 × 30 days, plus the 30 warning days passed last. The end
    // day itself stays orange, and red starts the day after.
    const qint32 end = day(2026, 12, 31);
    const struct {
        qint32 today;
        qint32 end;
        const char* status;
        RowColour colour;
    } cases[] = {
        {day(2026, 9, 2), end, "Løpende", RowColour::Default},
        {day(2026, 9, 3), end, "Løpende", RowColour::Yellow},
        {day(2026, 10, 2), end, "Løpende", RowColour::Yellow},
        {day(2026, 10, 3), end, "Løpende", RowColour::Orange},
        {day(2026, 12, 31), end, "Løpende", RowColour::Orange},
        {day(2027, 1, 1), end, "Løpende", RowColour::Red},
        {day(2026, 1, 1), end, "Avsluttet", RowColour::Red}, // ended though its end is ahead
        {day(2026, 1, 1), 0, "Løpende", RowColour::Default}, // no end date: runs on, not red
        {day(2026, 1, 1), 0, "Avsluttet", RowColour::Red},
    };
    for (const auto& c : cases) {
        const Record a = leaseRow({{L_A::SLUTTDATO, c.end},
                                   {L_A::OPPSIGELSEFRIST, 3},
                                   {L_A::AVTALE_STATUS, QString::fromUtf8(c.status)}});
        EXPECT_EQ(leaseColour(a, c.today, 30), c.colour)
            << QDate::fromJulianDay(c.today).toString().toStdString();
        // Both functions must answer alike for the same lease, so a bound moved in just one of
        // them fails here.
        EXPECT_EQ(leaseColour(a, c.today, 30), leaseObjectColour(a, c.today, 30));
    }
}

TEST(LeaseListRulesTest, TypeAndStateIcons)
{
    // State 4 means notice given and 5 an end date passed. Notice dated today already counts, but
    // an end date of today does not: on 1 June an end of 31 May gives 5, one of 1 June gives 0.
    const qint32 today = day(2026, 6, 1);
    const struct {
        const char* type;
        qint32 end, notice;
        int typeIcon, stateIcon;
    } cases[] = {
        {"Innleie", day(2027, 1, 1), 0, 1, 0},
        {"Utleie", day(2026, 5, 31), 0, 2, 5},             // over its end date
        {"Utleie Internt", day(2026, 5, 31), today, 3, 4}, // given notice wins
        {"Utleie", 0, 0, 2, 0},                            // no end date: not over it
        {"Utleie", 0, day(2026, 1, 1), 2, 4},
        {"Utleie", today, 0, 2, 0}, // ends today: not yet over
    };
    for (const auto& c : cases) {
        const Record a =
            leaseRow({{L_A::AVTALETYPE, c.type}, {L_A::SLUTTDATO, c.end}, {L_A::OPPSAGT_DATO, c.notice}});
        EXPECT_EQ(leaseTypeIcon(a.text(L_A::AVTALETYPE)), c.typeIcon) << c.type;
        EXPECT_EQ(leaseListTypeIcon(a.text(L_A::AVTALETYPE)), c.typeIcon) << c.type;
        EXPECT_EQ(leaseStateIcon(a, today), c.stateIcon) << c.type << " " << c.end;
    }
    // The lease list takes any type that holds "Utleie Internt" for an internal one; the other lists the
    // type itself only.
    EXPECT_EQ(leaseListTypeIcon(u"Utleie Internt kantine"), 3);
    EXPECT_EQ(leaseTypeIcon(u"Utleie Internt kantine"), 2);
    EXPECT_EQ(leaseListTypeIcon(u"Innleie"), 1);
    // The type as the name and rent columns compare it: as stored, trailing blanks aside.
    const struct {
        const char* type;
        int icon;
    } stored[] = {{"Innleie   ", 1}, {" Innleie", 2}, {"innleie", 2}, {" Utleie Internt", 3}};
    for (const auto& c : stored) {
        const Record a = leaseRow({{L_A::AVTALETYPE, c.type}, {L_A::KAPITALKOSTNAD, 100}});
        EXPECT_EQ(leaseListTypeIcon(QString::fromUtf8(c.type)), c.icon) << c.type;
        // Ties the icon to the rent column: icon 1 must go with the cost on the in side, any other
        // icon with the cost kept off it. Both must therefore compare the type in the same way.
        EXPECT_EQ(leaseListTypeIcon(a.text(L_A::AVTALETYPE)) == 1, leaseListRent(a).in == 100) << c.type;
    }
    // Icon numbers reach 5 while the last index is 4, so number n belongs to index n - 1 and 0 has
    // no entry. Reordering the list changes what the numbers show.
    EXPECT_EQ(kLeaseListIcons.size(), 5);
    EXPECT_EQ(kLeaseListIcons[3], QStringLiteral("~FARE2.ICO"));
    EXPECT_EQ(kLeaseListIcons[4], QStringLiteral("~Utropstegn_blue.ico"));
}

TEST(LeaseListRulesTest, NameAndRent)
{
    Record tenant(data::Catalogue::instance().table(Tables::Leietakere.id));
    tenant.set(L_T::NAVN, "Nordbygg AS");
    Record landlord(data::Catalogue::instance().table(Tables::Avtalepart.id));
    landlord.set(A_P::NAVN, "Kommunen");
    // The rent is 100 + 200 + 300 = 600, the capital cost and both FDV costs, and goes whole to
    // one side. The area has no part in it. An exact "Innleie" takes the landlord's name and the
    // in side; the other types tried, the empty one included, take the tenant and the out side.
    const struct {
        const char* type;
        const char* name;
        qint64 in, out;
    } cases[] = {
        {"Innleie", "Kommunen", 600, 0},
        {"Utleie", "Nordbygg AS", 0, 600},
        {"Utleie Internt", "Nordbygg AS", 0, 600},
        {"", "Nordbygg AS", 0, 600},
        // "Innleie" only once its blank or its letter case is put right: as the list's orders compare it.
        {" Innleie", "Nordbygg AS", 0, 600},
        {"innleie", "Nordbygg AS", 0, 600},
    };
    for (const auto& c : cases) {
        const Record a = leaseRow({{L_A::AVTALETYPE, c.type},
                                   {L_A::KAPITALKOSTNAD, 100},
                                   {L_A::EIERS_FDV_KOSTNADER, 200},
                                   {L_A::LEIETAKERS_FDV_KOSTNADER, 300},
                                   {L_A::LEIET_AREAL, 10.5}});
        EXPECT_EQ(leaseCounterpartName(a, &tenant, &landlord).trimmed(), QString::fromUtf8(c.name)) << c.type;
        EXPECT_EQ(leaseListRent(a).in, c.in) << c.type;
        EXPECT_EQ(leaseListRent(a).out, c.out) << c.type;
    }
    // When the party the type calls for is absent, the name stays empty and is not borrowed from
    // the other party.
    EXPECT_EQ(leaseCounterpartName(leaseRow({{L_A::AVTALETYPE, "Innleie"}}), &tenant, nullptr), QString());
    EXPECT_EQ(leaseCounterpartName(leaseRow({{L_A::AVTALETYPE, "Utleie"}}), nullptr, &landlord), QString());
}

TEST(LeaseListRulesTest, GroupMailMarksTenantsWithoutAddressAndCutsOnlyBetweenEntries)
{
    // A tenant without an address still takes a place in the text and is counted, with the name
    // between asterisks. The blank stored after the third address does not reach the joined text.
    GroupMail mail;
    mail.add(tenantRow("Nordbygg AS", "post@nordbygg.no"));
    mail.add(tenantRow("Storgata Kafe", ""));
    mail.add(tenantRow("Rådhuset", "raad@kommune.no "));
    EXPECT_EQ(mail.text(), QStringLiteral("post@nordbygg.no;*** Storgata Kafe ***;raad@kommune.no"));
    EXPECT_EQ(mail.count(), 3);
    EXPECT_EQ(mail.leftOut(), 0);
    EXPECT_EQ(mail.message(),
              QStringLiteral("  3 e-postadresser er skrevet til Clipboard. Kopieres inn med Ctrl+V"));

    // 20 characters: "a@b.no;c@d.no" fits (13), the third would make 24.
    GroupMail cut(20);
    cut.add(tenantRow("A", "a@b.no"));
    cut.add(tenantRow("C", "c@d.no"));
    // At 15 characters plus its separator, this entry would take the text from 13 to 29.
    cut.add(tenantRow("E", "eeeeeeeeee@f.no"));
    // Alone it would end exactly at the limit, 13 + 1 + 6 = 20. Once one entry is left out the
    // later ones are too, so E and G both count in leftOut.
    cut.add(tenantRow("G", "g@h.no")); // would fit, but the order is kept
    EXPECT_EQ(cut.text(), QStringLiteral("a@b.no;c@d.no"));
    EXPECT_EQ(cut.count(), 2);
    EXPECT_EQ(cut.leftOut(), 2);
    EXPECT_TRUE(cut.message().contains(QStringLiteral("2 adresser")));

    GroupMail exact(13);
    exact.add(tenantRow("A", "a@b.no"));
    exact.add(tenantRow("C", "c@d.no"));
    EXPECT_EQ(exact.count(), 2) << "an entry that ends exactly at the limit fits";
}

// Stores leases and their objects under the year 2024, joined by lease number. Costs not passed to
// lease() are stored as 0, and object() sets no tenants' FDV at all.
class ReconcileTest : public test::DataFixture {
protected:
    void lease(qint64 nr, double area, qint64 capital, qint64 owners = 0, qint64 tenants = 0)
    {
        add(Tables::Leieavtale, {{L_A::AAR, "2024"},
                                 {L_A::AVTALE_NR, nr},
                                 {L_A::LEIET_AREAL, area},
                                 {L_A::KAPITALKOSTNAD, capital},
                                 {L_A::EIERS_FDV_KOSTNADER, owners},
                                 {L_A::LEIETAKERS_FDV_KOSTNADER, tenants}});
    }
    void object(qint64 nr, const char* bygning, double area, qint64 capital, qint64 owners = 0)
    {
        add(Tables::Leieavtale_bygning, {{L_B::AAR, "2024"},
                                         {L_B::AVTALE_NR, nr},
                                         {L_B::BYGNING_NR, bygning},
                                         {L_B::LEIET_AREAL, area},
                                         {L_B::KAPITALKOSTNAD, capital},
                                         {L_B::EIERS_FDV_KOSTNADER, owners}});
    }
    // Reads the lease back by its key to see what a run kept. The lease must have been added
    // first, since the result of find is dereferenced directly.
    Record stored(qint64 nr)
    {
        return *layer->file(Tables::Leieavtale).find(L_A::LEIEAVTALE_KEY, {"2024", nr});
    }
};

TEST_F(ReconcileTest, SumsEachLeaseFromItsObjectsWhereASumIsNotZero)
{
    // The starting values differ from the objects' sums, so a replaced field can be told from a
    // kept one: the area becomes 10.1 + 20.2 = 30.3 and the capital 1000 + 2000 = 3000, while 7
    // and 5 stay.
    lease(1, 99, 99, 7, 5);
    object(1, "        100", 10.1, 1000, 0);
    object(1, "        200", 20.2, 2000, 0);
    lease(2, 50, 500, 3, 4); // no objects: left as it is
    lease(3, 0, 0);
    object(3, "        100", 0, 0, 40); // only the owner's FDV is not 0
    std::vector<std::pair<qint64, qint64>> told;
    const ReconcileOutcome o = Avstem_leieavtaler(*layer, {}, [&](qint64 done, qint64 total) {
        told.emplace_back(done, total);
        return true;
    });
    ASSERT_EQ(o.status, ReconcileOutcome::Done) << o.message.toStdString();
    EXPECT_EQ(o.changed, 2);
    EXPECT_DOUBLE_EQ(stored(1).real(L_A::LEIET_AREAL), 30.3);
    EXPECT_EQ(stored(1).number(L_A::KAPITALKOSTNAD), 3000);
    EXPECT_EQ(stored(1).number(L_A::EIERS_FDV_KOSTNADER), 7) << "a sum of 0 keeps the lease's value";
    EXPECT_EQ(stored(1).number(L_A::LEIETAKERS_FDV_KOSTNADER), 5);
    EXPECT_DOUBLE_EQ(stored(2).real(L_A::LEIET_AREAL), 50);
    EXPECT_EQ(stored(2).number(L_A::KAPITALKOSTNAD), 500);
    EXPECT_EQ(stored(3).number(L_A::EIERS_FDV_KOSTNADER), 40);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), (std::pair<qint64, qint64>{3, 3}));
    test::expectNoTransaction(*layer, "Avstem_leieavtaler");
}

TEST_F(ReconcileTest, NoRightsViewModeAndCancelKeepNothing)
{
    lease(1, 99, 99);
    object(1, "        100", 10, 1000);
    // The first gate holds false and a rights function that answers 1 for Leieavtale and 4 for
    // other names; the second holds true and no function. Both are refused. The default gate lets
    // the run start, and there the progress callback stops it by returning false.
    const struct {
        WriteGate gate;
        bool cancel;
        ReconcileOutcome::Status status;
    } cases[] = {
        {{false, [](const QString& name) { return name == u"Leieavtale" ? 1 : 4; }},
         false,
         ReconcileOutcome::Refused},
        {{true, {}}, false, ReconcileOutcome::Refused},
        {{}, true, ReconcileOutcome::Cancelled},
    };
    for (const auto& c : cases) {
        const ReconcileOutcome o =
            Avstem_leieavtaler(*layer, c.gate, [&](qint64, qint64) { return !c.cancel; });
        EXPECT_EQ(o.status, c.status);
        EXPECT_TRUE(o.message.contains(QStringLiteral("Ingen leieavtaler er endret.")))
            << o.message.toStdString();
        // The cases share one stored lease, so 99 instead of the objects' 1000 also shows that no
        // earlier case left a change.
        EXPECT_EQ(stored(1).number(L_A::KAPITALKOSTNAD), 99);
        test::expectNoTransaction(*layer, "a refused or cancelled run");
    }
}

TEST_F(ReconcileTest, ASumBeyondItsFieldFailsTheWholeRun)
{
    lease(1, 1, 1);
    object(1, "        100", 10, 1000);
    lease(2, 1, 1);
    // Each amount fits a signed 32-bit field, which ends at 2,147,483,647; only the sum is too
    // large. The limit therefore has to be tested on the total, held in a wider type.
    object(2, "        100", 0, 2000000000);
    object(2, "        200", 0, 2000000000); // 4e9 does not fit a LONG
    const ReconcileOutcome o = Avstem_leieavtaler(*layer, {});
    EXPECT_EQ(o.status, ReconcileOutcome::Failed);
    EXPECT_TRUE(o.message.contains(QStringLiteral("2024/2"))) << o.message.toStdString();
    EXPECT_EQ(stored(1).number(L_A::KAPITALKOSTNAD), 1) << "the lease before the failure is not kept either";
    test::expectNoTransaction(*layer, "a failed run");
}

class LeaseWindowTotalsTest : public test::DataFixture {};

// Works out the totals twice, row by row through LeaseFilter::passes and in one go with
// leaseWindowTotals. A change to the filter's rules has to reach both routes.
TEST_F(LeaseWindowTotalsTest, TotalsInOneReadEqualTheRowsTheFilterPasses)
{
    const qint32 at = day(2026, 6, 1);
    add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"}, {L_T::ADRESSE1, "Fjellveien 3"}});
    add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T2"}, {L_T::ADRESSE1, "Storgata 1"}});
    // Lease 6 has only an agreed end, already past on 1 June 2026; that of lease 7 is still ahead.
    // Lease 9 has both, with the agreed end past and the end date ahead, so reading the wrong one
    // would show.
    const struct {
        const char* type;
        const char* status;
        const char* tenant;
        qint32 start, end;
        qint32 agreed = 0; // the agreed end, which counts where the lease has no end date
    } leases[] = {
        {"Utleie", "Løpende", "T1", day(2020, 1, 1), day(2030, 1, 1)},
        {"Innleie", "Løpende", "T2", day(2020, 1, 1), 0},
        {"Utleie Internt", "Tilbud", "T1", day(2027, 1, 1), 0},
        {"Innleie", "Avsluttet", "T1", day(2020, 1, 1), day(2025, 1, 1)},
        {"", "Aktive", "T2", day(2026, 1, 1), day(2026, 12, 31)},
        {"Innleie", "Løpende", "T1", day(2020, 1, 1), 0, day(2026, 1, 1)},
        {"Innleie", "Aktive", "T2", day(2020, 1, 1), 0, day(2027, 1, 1)},
        {"innleie", "Løpende", "T2", day(2020, 1, 1), 0},
        {"Innleie Internt", "Løpende", "T1", day(2020, 1, 1), day(2028, 1, 1), day(2026, 1, 1)},
    };
    int n = 0;
    for (const auto& l : leases) {
        ++n;
        // The rent comes to 1000n + 10n + n = 1011n, 3033 for lease 3, so taking one lease for
        // another changes the sums even when the count agrees.
        add(Tables::Leieavtale, {{L_A::AAR, "2026"},
                                 {L_A::AVTALE_NR, n},
                                 {L_A::AVTALETYPE, l.type},
                                 {L_A::AVTALE_STATUS, QString::fromUtf8(l.status)},
                                 {L_A::LEIETAKER_NR, l.tenant},
                                 {L_A::AVTALEDATO, l.start},
                                 {L_A::SLUTTDATO, l.end},
                                 {L_A::SLUTTDATO_AVTALE, l.agreed},
                                 {L_A::KAPITALKOSTNAD, 1000 * n},
                                 {L_A::EIERS_FDV_KOSTNADER, 10 * n},
                                 {L_A::LEIETAKERS_FDV_KOSTNADER, n},
                                 {L_A::LEIET_AREAL, 10.5 * n}});
    }
    const struct {
        const char* type;
        const char* status;
        qint32 date;
        const char* word;
    } filters[] = {
        {"Alle", "Alle", 0, ""},
        {"Innleie", "Alle", 0, ""},
        {"Alle", "Aktive", at, ""},
        {"Utleie", "Aktive", at, ""},
        {"Alle", "Alle", 0, "fjell"},
        {"Alle", "Avsluttet", 0, ""},
        {"Alle", "Alle", 0, "finnes ikke"},
    };
    for (const auto& f : filters) {
        LeaseFilter filter;
        filter.type = f.type;
        filter.status = QString::fromUtf8(f.status);
        filter.date = f.date;
        filter.word = f.word;
        LeaseWindowTotals expected;
        std::vector<Record> rows;
        ASSERT_EQ(test::storedRows(layer->file(Tables::Leieavtale), rows), data::Result::Ok);
        for (const Record& a : rows) {
            const auto tenant =
                layer->file(Tables::Leietakere).find(L_T::LEIETAKER_KEY, {a.value(L_A::LEIETAKER_NR)});
            if (!filter.passes(a, tenant ? &*tenant : nullptr))
                continue;
            ++expected.count;
            expected.area += a.real(L_A::LEIET_AREAL);
            expected.in += leaseListRent(a).in;
            expected.out += leaseListRent(a).out;
        }
        const auto t = leaseWindowTotals(*layer, filter);
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(t->count, expected.count) << f.type << " " << f.status << " " << f.word;
        // The areas are multiples of 0.5, which binary holds exactly, so the order of adding
        // cannot make the two sums differ.
        EXPECT_DOUBLE_EQ(t->area, expected.area) << f.type << " " << f.status;
        EXPECT_EQ(t->in, expected.in) << f.type << " " << f.status;
        EXPECT_EQ(t->out, expected.out) << f.type << " " << f.status;
    }
}
