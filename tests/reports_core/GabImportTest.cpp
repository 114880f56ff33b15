/*
 * Runs the import of GAB snapshots into test registers and checks the stored records, the counts,
 * the status lines and the refusals. GabBuilder puts a snapshot together, importGab writes it
 * through the layer of a GabWorld, and the checks read the rows back by their fixed-width,
 * blank-padded numbers. The first test walks a table of cases, seeding the register where a case
 * asks for it before its one checked import. The other two tests cover rows that are left out of a
 * kept run, and runs that end without keeping anything.
 */
#include "reports/core/GabImport.h"

#include "tests/reports_core/GabWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace eira::reports;
using namespace eira::data;
using eira::test::GabBuilder;
using eira::test::GabWorld;

namespace {

// A fixed day instead of the clock, so that REG_DATO can be compared exactly.
const qint32 kToday = eira::platform::dayNumber(QDate(2026, 12, 14));

// The helper takes the options first, but the settings hold the filter first. An empty filter lets
// all owners through; QF and kToday are what the import stores in REG_IDENT and REG_DATO.
GabImportSettings settingsWith(GabOptions options, const QString& filter = {})
{
    return {filter, options, QStringLiteral("QF"), kToday};
}

// Callers that need more boxes set them on the returned copy. The parameter is the overwrite box:
// with it off, rows already in the register keep their values.
GabOptions buildingsOnly(bool overskriv = false)
{
    GabOptions o;
    o.overwrite = overskriv;
    o.buildings = true;
    return o;
}

// One building with three parts: 0, 1 and 2, of 100, 20 and 3 square metres.
GabBuilder threeParts()
{
    // Only part 0 is given address 7, and the 150 on the owner is the postal code later expected
    // as 0150. The parts add up to 123, while 100, 20 and 3 on their own show that nothing was
    // summed. The builder is returned unfinished, without done(), so that cases can append floors
    // and dwellings.
    GabBuilder g;
    g.owner(QStringLiteral("1"), QStringLiteral("HANSEN KARI"), 150)
        .share(1, QStringLiteral("1"))
        .property(1, 12, 1)
        .address(7, QStringLiteral("STORGATA"), 12, QStringLiteral("B"))
        .building(1, 17, 0, 100, 7)
        .building(1, 17, 1, 20)
        .building(1, 17, 2, 3);
    return g;
}

// One row of the mapping table. The test calls before, then source, then imports with settings,
// then calls check, so a check sees the seeded rows and the result of the import together.
struct MappingCase {
    const char* name;
    std::function<GabSnapshot()> source;
    // May be empty, in which case the import starts on an untouched register.
    std::function<void(GabWorld&)> before; // the register as the user left it, and earlier runs
    GabImportSettings settings;
    std::function<void(GabWorld&, const GabImportOutcome&)> check;
};

// A void function because ASSERT_TRUE returns without a value. A failure here leaves only this
// helper; the case that called it goes on.
void importAgain(GabWorld& w, const GabSnapshot& s, const GabImportSettings& settings)
{
    ASSERT_TRUE(importGab(w.layer, s, settings).kept);
}

TEST(GabImportTest, MapsTheRegistersEdgeCases)
{
    const MappingCase cases[] = {
        {"section number 12 and 0",
         [] {
             // Both properties belong to owner 1 and differ in the section number, 12 against 0.
             // The area of 2500 is expected back as 2.5, so it is divided by a thousand on the way
             // in.
             return GabBuilder()
                 .owner(QStringLiteral("1"), QStringLiteral("OLSEN"))
                 .share(1, QStringLiteral("1"))
                 .share(2, QStringLiteral("1"))
                 .property(1, 12, 34, 12, QStringLiteral("NEDRE GARD"), 2500)
                 .property(2, 12, 35, 0)
                 .done();
         },
         {},
         settingsWith({}),
         [](GabWorld& w, const GabImportOutcome& o) {
             // The number is fixed width: 0301, then 12 right-aligned in five positions, 34 in
             // four, four blanks for a zero, and 12 in three. A blank too many or too few would
             // look up another property.
             const auto a = w.property(QStringLiteral("0301   12  34     12"));
             ASSERT_TRUE(a);
             EXPECT_EQ(a->text(EIE::GAB_SNR), QStringLiteral(" 12"));
             EXPECT_EQ(a->text(EIE::EIENDOMMENS_NAVN), QStringLiteral("Nedre Gard"));
             EXPECT_EQ(a->text(EIE::HJEMMELSINNEHAVER), QStringLiteral("Olsen"));
             EXPECT_DOUBLE_EQ(a->real(EIE::EIENDOMSAREAL), 2.5);
             EXPECT_EQ(a->text(EIE::EIERFORHOLD), QStringLiteral("Eid"));
             EXPECT_EQ(a->number(EIE::TINGLYST_DATO), eira::platform::dayNumber(QDate(1999, 3, 1)));
             EXPECT_EQ(a->number(EIE::REG_DATO), kToday);
             EXPECT_EQ(a->text(EIE::REG_IDENT), QStringLiteral("QF"));
             // Section 0 is written as blanks, so the number can be looked up without them and the
             // section field reads back as an empty text.
             const auto b = w.property(QStringLiteral("0301   12  35"));
             ASSERT_TRUE(b);
             EXPECT_EQ(b->text(EIE::GAB_SNR), QString());
             EXPECT_EQ(o.counts.properties, 2);
             // The property count is padded to five positions, unlike the building, floor and
             // dwelling counts in the later cases, so the blanks are part of the comparison.
             EXPECT_EQ(o.lines.line1, QStringLiteral("Importert:     2 eiendommer"));
         }},
        {"parts summed",
         [] { return threeParts().done(); },
         {},
         [] {
             // The settings field needs a value and not a function, so this lambda is called on
             // the spot, when the table is built.
             GabOptions o = buildingsOnly();
             o.sumParts = true;
             return settingsWith(o);
         }(),
         [](GabWorld& w, const GabImportOutcome& o) {
             // One number means that parts 1 and 2 were added to the first building and did not
             // become records of their own: 100 + 20 + 3 = 123.
             EXPECT_EQ(w.buildingNumbers(), QStringList{QStringLiteral("       17")});
             // Nine positions for the building and two for the part, which stay blank for part 0.
             // Other cases look up the same building without the last two blanks.
             const auto b = w.building(QStringLiteral("       17  "));
             ASSERT_TRUE(b);
             EXPECT_DOUBLE_EQ(b->real(BYG::BRK_AREAL), 123);
             // The net area stays zero because usableAsNet is not ticked; the case without floor
             // rows ticks it and finds 123 here.
             EXPECT_DOUBLE_EQ(b->real(BYG::NETTOAREAL), 0);
             EXPECT_EQ(b->text(BYG::GAB_NR), QStringLiteral("0301   12   1"));
             // The building gets its name from the street address. The house letter B is no number
             // and is dropped from the text.
             EXPECT_EQ(b->text(BYG::BYGGNAVN), QStringLiteral("Storgata 12"));
             EXPECT_EQ(b->text(BYG::ADRESSE1), QStringLiteral("Storgata 12"));
             EXPECT_EQ(b->text(BYG::PNR), QStringLiteral("0150"));
             EXPECT_EQ(b->text(BYG::EIER), QStringLiteral("Hansen Kari"));
             EXPECT_EQ(b->text(BYG::BYGGEAAR), QStringLiteral("1965"));
             EXPECT_EQ(b->text(BYG::BYGNINGSTYPE), QStringLiteral("111"));
             EXPECT_EQ(b->text(BYG::KOMMENTAR), QStringLiteral("Bygning importert fra GAB!"));
             EXPECT_EQ(o.counts.buildings, 1);
         }},
        {"parts apart",
         [] { return threeParts().done(); },
         {},
         settingsWith(buildingsOnly()),
         [](GabWorld& w, const GabImportOutcome& o) {
             // With sumParts off each part is a building of its own, and a part other than 0 shows
             // in the last two positions of the number.
             EXPECT_EQ(w.buildingNumbers(),
                       (QStringList{QStringLiteral("       17"), QStringLiteral("       17 1"),
                                    QStringLiteral("       17 2")}));
             EXPECT_DOUBLE_EQ(w.building(QStringLiteral("       17"))->real(BYG::BRK_AREAL), 100);
             EXPECT_DOUBLE_EQ(w.building(QStringLiteral("       17 1"))->real(BYG::BRK_AREAL), 20);
             EXPECT_DOUBLE_EQ(w.building(QStringLiteral("       17 2"))->real(BYG::BRK_AREAL), 3);
             EXPECT_EQ(o.counts.buildings, 3);
             EXPECT_EQ(o.lines.line2, QStringLiteral("Importert: 3 bygninger"));
         }},
        {"re-import of a summed building, the box not ticked", [] { return threeParts().done(); },
         [](GabWorld& w) {
             // The first run leaves a single record of 123. The checked run has sumParts off but
             // overwrite on, and must still update that one record instead of cutting it to 100
             // and adding parts 1 and 2.
             GabOptions o = buildingsOnly();
             o.sumParts = true;
             importAgain(w, threeParts().done(), settingsWith(o));
         },
         settingsWith(buildingsOnly(true)),
         [](GabWorld& w, const GabImportOutcome&) {
             EXPECT_EQ(w.buildingNumbers(), QStringList{QStringLiteral("       17")});
             const auto b = w.building(QStringLiteral("       17"));
             EXPECT_DOUBLE_EQ(b->real(BYG::BRK_AREAL), 123);
             // The note goes in front once, however often the building is imported.
             EXPECT_EQ(b->text(BYG::KOMMENTAR),
                       QStringLiteral("Bygning oppdatert fra GAB! Bygning importert fra GAB!"));
         }},
        {"no floor rows", [] { return threeParts().floor(99, 0, QStringLiteral("H"), 1, 50).done(); },
         [](GabWorld& w) {
             // The record is the table's working buffer and insert() takes its row from there, so
             // it is cleared first to keep older values out of the new row. The comment already
             // starts with the update note, and the only floor row in the snapshot belongs to
             // building 99.
             Record& r = w.layer.record(Tables::Bygning);
             r.clear();
             r.set(BYG::BYGNING_NR, QStringLiteral("       17"));
             r.set(BYG::ETASJER, QStringLiteral(" 3"));
             r.set(BYG::KOMMENTAR, QStringLiteral("Bygning oppdatert fra GAB! Tak lagt om 2019"));
             ASSERT_EQ(w.layer.file(Tables::Bygning).insert(), Result::Ok);
         },
         [] {
             // Overwrite is on so that the seeded building is updated. Floors are only open to
             // choice together with usableAsNet, so both are ticked.
             GabOptions o = buildingsOnly(true);
             o.sumParts = true;
             o.usableAsNet = true;
             o.floors = true;
             return settingsWith(o);
         }(),
         [](GabWorld& w, const GabImportOutcome& o) {
             EXPECT_TRUE(w.roomNumbers(QStringLiteral("       17")).isEmpty());
             const auto b = w.building(QStringLiteral("       17"));
             // Without floor rows for this building the user's floor count is left standing and
             // not set to zero, although its net area is updated.
             EXPECT_EQ(b->text(BYG::ETASJER), QStringLiteral(" 3"));
             EXPECT_DOUBLE_EQ(b->real(BYG::NETTOAREAL), 123);
             // The note already stands in front, so the update adds no second one and the user's
             // own text is kept.
             EXPECT_EQ(b->text(BYG::KOMMENTAR),
                       QStringLiteral("Bygning oppdatert fra GAB! Tak lagt om 2019"));
             EXPECT_EQ(o.counts.floors, 0);
             EXPECT_EQ(o.lines.line3, QStringLiteral("Importert: 0 etasjer"));
         }},
        {"floors summed over the parts, letter case aside",
         [] {
             // Type H and h on floor 1 are one floor, so parts 0 and 1 together give 60 + 15 = 75
             // for H 1. H 2 and K 1 come from one row each, which makes three rooms out of four
             // rows.
             return threeParts()
                 .floor(17, 0, QStringLiteral("H"), 1, 60)
                 .floor(17, 0, QStringLiteral("H"), 2, 40)
                 .floor(17, 1, QStringLiteral("h"), 1, 15)
                 .floor(17, 2, QStringLiteral("K"), 1, 3)
                 .done();
         },
         {},
         [] {
             GabOptions o = buildingsOnly();
             // The parts have to be summed here, since floors from different parts meet only when
             // the parts share building 17.
             o.sumParts = true;
             o.usableAsNet = true;
             o.floors = true;
             return settingsWith(o);
         }(),
         [](GabWorld& w, const GabImportOutcome& o) {
             EXPECT_EQ(w.roomNumbers(QStringLiteral("       17")),
                       (QStringList{QStringLiteral("H 1"), QStringLiteral("H 2"), QStringLiteral("K 1")}));
             const auto h1 = w.room(QStringLiteral("       17"), QStringLiteral("H 1"));
             EXPECT_DOUBLE_EQ(h1->real(ROM::NETTO_AREAL), 75);
             EXPECT_DOUBLE_EQ(h1->real(ROM::HIMLING_AREAL), 75);
             EXPECT_EQ(h1->text(ROM::ROMNAVN), QStringLiteral("Etasje: H 1"));
             // The floor count is the number of different floors, here H 1, H 2 and K 1,
             // right-aligned in two positions.
             EXPECT_EQ(w.building(QStringLiteral("       17"))->text(BYG::ETASJER), QStringLiteral(" 3"));
             EXPECT_EQ(o.counts.floors, 3);
         }},
        {"dwellings",
         [] {
             // The first dwelling has its area of 64 in the first area value. The second has 0
             // there and 48 in the next one, and also a cooling text. The two must come out with
             // different names and areas.
             return threeParts()
                 .dwelling(17, 0, QStringLiteral("H"), 1, 1, 64)
                 .dwelling(17, 0, QStringLiteral("H"), 2, 1, 0, 48, QStringLiteral("1"))
                 .done();
         },
         {},
         [] {
             // The parts are left apart, because summed parts take no dwellings.
             GabOptions o = buildingsOnly();
             o.dwellings = true;
             o.usableAsNet = true;
             return settingsWith(o);
         }(),
         [](GabWorld& w, const GabImportOutcome& o) {
             // A dwelling's room number is the floor, a hyphen and the dwelling number in two
             // positions, so dwelling 1 on floor H 1 becomes "H 1- 1".
             const auto a = w.room(QStringLiteral("       17"), QStringLiteral("H 1- 1"));
             ASSERT_TRUE(a);
             EXPECT_EQ(a->text(ROM::ROMNAVN), QStringLiteral("H 1 Bolig:  1"));
             EXPECT_DOUBLE_EQ(a->real(ROM::NETTO_AREAL), 64);
             const auto b = w.room(QStringLiteral("       17"), QStringLiteral("H 2- 1"));
             ASSERT_TRUE(b);
             // Without the first area value the room is named by its plain number, without the
             // word Bolig.
             EXPECT_EQ(b->text(ROM::ROMNAVN), QStringLiteral("H 2- 1"));
             EXPECT_DOUBLE_EQ(b->real(ROM::HIMLING_AREAL), 48);
             EXPECT_EQ(b->number(ROM::KJOLING), 1);
             EXPECT_EQ(o.counts.dwellings, 2);
             EXPECT_EQ(o.lines.line3, QStringLiteral("Importert: 2 boliger"));
         }},
        {"overwrite off keeps user data",
         [] { return threeParts().floor(17, 0, QStringLiteral("H"), 1, 60).done(); },
         [](GabWorld& w) {
             // Seeds one property and one room under the numbers the import will arrive at, with
             // values the register does not have. The building is not seeded, so the same run also
             // has to show that new rows are still written.
             Record& e = w.layer.record(Tables::Eiendom);
             e.clear();
             e.set(EIE::GAB_NR, QStringLiteral("0301   12   1"));
             e.set(EIE::EIENDOMMENS_NAVN, QStringLiteral("Brukerens navn"));
             ASSERT_EQ(w.layer.file(Tables::Eiendom).insert(), Result::Ok);
             Record& r = w.layer.record(Tables::Rom);
             r.clear();
             r.set(ROM::BYGNING_NR, QStringLiteral("       17"));
             r.set(ROM::ROM_NR, QStringLiteral("H 1"));
             r.set(ROM::ROMNAVN, QStringLiteral("Kontorer"));
             r.set(ROM::NETTO_AREAL, 58.5);
             ASSERT_EQ(w.layer.file(Tables::Rom).insert(), Result::Ok);
         },
         [] {
             GabOptions o = buildingsOnly(false);
             o.sumParts = true;
             o.usableAsNet = true;
             o.floors = true;
             return settingsWith(o);
         }(),
         [](GabWorld& w, const GabImportOutcome& o) {
             EXPECT_EQ(w.property(QStringLiteral("0301   12   1"))->text(EIE::EIENDOMMENS_NAVN),
                       QStringLiteral("Brukerens navn"));
             const auto r = w.room(QStringLiteral("       17"), QStringLiteral("H 1"));
             EXPECT_EQ(r->text(ROM::ROMNAVN), QStringLiteral("Kontorer"));
             // The floor row says 60, so 58.5 proves that the room was not touched.
             EXPECT_DOUBLE_EQ(r->real(ROM::NETTO_AREAL), 58.5);
             EXPECT_EQ(o.counts.properties, 1); // counted, though left as it was
             EXPECT_EQ(o.counts.floors, 1);
             EXPECT_EQ(o.counts.buildings, 1); // new
         }},
        {"two owners and the filter",
         [] {
             // Property 1 has owners 1 and 2, property 2 only owner 1, and owner 3 has no share.
             // The filter "per " is upper-cased and loses its trailing blank, so only OLSEN PER
             // passes, and property 2 is left out with its owner.
             return GabBuilder()
                 .owner(QStringLiteral("1"), QStringLiteral("HANSEN KARI"))
                 .owner(QStringLiteral("2"), QStringLiteral("OLSEN PER"))
                 .owner(QStringLiteral("3"), QStringLiteral("OLSEN ANNE"))
                 .share(1, QStringLiteral("1"))
                 .share(1, QStringLiteral("2"))
                 .share(2, QStringLiteral("1"))
                 .property(1, 12, 1)
                 .property(2, 12, 2)
                 .done();
         },
         {},
         settingsWith({}, QStringLiteral("per ")),
         [](GabWorld& w, const GabImportOutcome& o) {
             ASSERT_EQ(w.rows(Tables::Eiendom).size(), 1u);
             EXPECT_EQ(w.property(QStringLiteral("0301   12   1"))->text(EIE::HJEMMELSINNEHAVER),
                       QStringLiteral("Olsen Per"));
             // Persons are counted as they are read, whether or not they pass the filter or own
             // something.
             EXPECT_EQ(o.counts.persons, 3);
             EXPECT_EQ(o.counts.properties, 1);
         }},
        {"two matching owners with overwrite",
         [] {
             // Both owners pass the filter, so property 1 is met twice. With overwrite on, the
             // second meeting updates the row written by the first, and the owner read last stays.
             return GabBuilder()
                 .owner(QStringLiteral("1"), QStringLiteral("OLSEN ANNE"))
                 .owner(QStringLiteral("2"), QStringLiteral("OLSEN PER"))
                 .share(1, QStringLiteral("1"))
                 .share(1, QStringLiteral("2"))
                 .property(1, 12, 1)
                 .done();
         },
         {},
         settingsWith({true, false, false, false, false, false}, QStringLiteral("OLSEN")),
         [](GabWorld& w, const GabImportOutcome& o) {
             ASSERT_EQ(w.rows(Tables::Eiendom).size(), 1u);
             EXPECT_EQ(w.property(QStringLiteral("0301   12   1"))->text(EIE::HJEMMELSINNEHAVER),
                       QStringLiteral("Olsen Per"));
             // Two, although there is one row: the count goes by properties met per owner and not
             // by rows stored.
             EXPECT_EQ(o.counts.properties, 2);
         }},
    };
    for (const MappingCase& c : cases) {
        // Puts the case name into failure messages, which otherwise would not tell the rows of the
        // table apart.
        SCOPED_TRACE(c.name);
        // A new register for each case, so that no rows carry over from the case before.
        GabWorld w;
        // Calling an empty std::function throws, hence the test.
        if (c.before)
            c.before(w);
        const GabSnapshot s = c.source();
        const GabImportOutcome o = importGab(w.layer, s, c.settings);
        // Expectations rather than assertions, so that the case's own check still runs and the
        // later cases are not skipped. An ASSERT inside a check leaves only that check.
        EXPECT_TRUE(o.kept) << o.failure.toStdString();
        EXPECT_TRUE(o.refused.empty()) << gabRefusalReport(o.refused).toStdString();
        c.check(w, o);
        // A finished run must have closed its transaction.
        EXPECT_FALSE(w.layer.transactionOpen());
    }
}

// A row that does not fit is left out, listed and not counted; the rest of the run is kept.
TEST(GabImportTest, RefusedRowsAreListedAndNotCounted)
{
    // One dwelling and one property are made to fail, in different tables, with rows that fit on
    // both sides of them. Building 18 has a refused dwelling and a good one, which shows that a
    // refusal takes only its own row.
    GabWorld w;
    const GabSnapshot s =
        GabBuilder()
            .owner(QStringLiteral("1"), QStringLiteral("HANSEN"))
            .share(1, QStringLiteral("1"))
            .share(2, QStringLiteral("1"))
            .property(1, 12, 1)
            .property(2, 123456, 1) // a farm number beyond its five positions
            .building(1, 17, 0, 10)
            .building(1, 18, 0, 10)
            .dwelling(18, 0, QStringLiteral("H"), 1, 1, 0, 40, QStringLiteral("300")) // no byte
            .dwelling(18, 0, QStringLiteral("H"), 1, 2, 0, 40, QStringLiteral("1"))
            .done();
    // sumParts stays off, as dwellings are not taken for summed parts.
    GabOptions o = buildingsOnly();
    o.usableAsNet = true;
    o.dwellings = true;
    const GabImportOutcome out = importGab(w.layer, s, settingsWith(o));
    // The size is asserted before the list is indexed below; a shorter list would be read past its
    // end.
    ASSERT_TRUE(out.kept) << out.failure.toStdString();
    ASSERT_EQ(out.refused.size(), 2u);
    // In the order met: the first property's dwelling, then the second property.
    EXPECT_EQ(out.refused[0].table, QStringLiteral("Rom"));
    // The refusal names the room and its building with the padding of the building number removed,
    // as it is meant to be read.
    EXPECT_EQ(out.refused[0].number, QStringLiteral("H 1- 1 i bygning 18"));
    EXPECT_TRUE(out.refused[0].reason.contains(QStringLiteral("KJOLING")))
        << out.refused[0].reason.toStdString();
    EXPECT_EQ(out.refused[1].table, QStringLiteral("Eiendom"));
    EXPECT_TRUE(out.refused[1].number.contains(QStringLiteral("123456")));
    EXPECT_EQ(out.counts.properties, 1);
    // Building 18 is kept and counted although one of its dwellings was refused.
    EXPECT_EQ(out.counts.buildings, 2);
    EXPECT_EQ(out.counts.dwellings, 1);
    EXPECT_EQ(w.roomNumbers(QStringLiteral("       18")), QStringList{QStringLiteral("H 1- 2")});
    EXPECT_EQ(out.lines.line4, QStringLiteral("Avvist: 2"));
    EXPECT_EQ(w.rows(Tables::Eiendom).size(), 1u);
    // The report starts with the total, followed by a line for each row with its table, its number
    // and the reason.
    const QString report = gabRefusalReport(out.refused);
    EXPECT_TRUE(report.startsWith(QStringLiteral("Avvist: 2\nRom H 1- 1 i bygning 18: ")))
        << report.toStdString();
}

// A cancel, and a storage failure, leave the files as they were.
TEST(GabImportTest, CancelAndFailureKeepNothing)
{
    GabWorld w;
    GabBuilder g;
    // Five owners with one property each, so that a run can be stopped while there are owners
    // left.
    for (int i = 1; i <= 5; ++i)
        g.owner(QString::number(i), QStringLiteral("EIER %1").arg(i))
            .share(i, QString::number(i))
            .property(i, 12, i);
    // Only property 1 has a building.
    const GabSnapshot s = g.building(1, 17, 0, 10).done();
    // The progress callback answers true to its first two calls and false to the third, and a
    // false answer cancels the run.
    int steps = 0;
    const GabImportOutcome cancelled =
        importGab(w.layer, s, settingsWith(buildingsOnly()), [&](const GabImport&) { return ++steps < 3; });
    EXPECT_FALSE(cancelled.kept);
    // Both a cancel and a failure leave kept false; this flag tells them apart.
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.lines.line1, QStringLiteral("Avbrutt: ingenting er importert."));
    EXPECT_TRUE(w.rows(Tables::Eiendom).empty());
    EXPECT_TRUE(w.rows(Tables::Bygning).empty());
    // The runs below use the same layer, so the cancelled one must have let go of its transaction.
    EXPECT_FALSE(w.layer.transactionOpen());

    // Step by step, as the window runs it, and undone at the end.
    GabImport run(w.layer, s, settingsWith(buildingsOnly()));
    // begin() comes before the first step and sets the total that progress is measured against.
    ASSERT_TRUE(run.begin());
    EXPECT_EQ(run.personTotal(), 5);
    // The argument is how many persons to take in this step. After two of five there is more to
    // do, so the step answers true.
    EXPECT_TRUE(run.step(2));
    EXPECT_EQ(run.lines().line1, QStringLiteral("Leser grunneier ID:     2"));
    run.cancel();
    // Once cancelled, the run does no further step, and finish() cannot turn it into a kept one.
    EXPECT_FALSE(run.step(1));
    EXPECT_FALSE(run.finish());
    EXPECT_TRUE(w.rows(Tables::Eiendom).empty());

    // A building that the storage will not take undoes the properties written before it.
    w.layer.setWriteHook([](const TableDef& table, WriteKind) {
        // The hook throws only for the building tables, so the property writes go through first
        // and there is something to undo.
        if (table.label == QLatin1String("Bygning_Alias") || table.label == QLatin1String("Bygning"))
            throw std::runtime_error("disk full");
    });
    const GabImportOutcome failed = importGab(w.layer, s, settingsWith(buildingsOnly()));
    // The hook stays on the layer until it is replaced, and would make the last import fail too.
    w.layer.setWriteHook({});
    EXPECT_FALSE(failed.kept);
    EXPECT_FALSE(failed.cancelled);
    EXPECT_TRUE(failed.failure.contains(QStringLiteral("disk full"))) << failed.failure.toStdString();
    EXPECT_EQ(failed.lines.line1, QStringLiteral("Importen feilet: ingenting er importert."));
    EXPECT_TRUE(w.rows(Tables::Eiendom).empty());

    // After three undone runs the same layer and snapshot give a complete import, so none of them
    // left anything that stands in the way.
    const GabImportOutcome kept = importGab(w.layer, s, settingsWith(buildingsOnly()));
    EXPECT_TRUE(kept.kept);
    EXPECT_EQ(w.rows(Tables::Eiendom).size(), 5u);
}

} // namespace
