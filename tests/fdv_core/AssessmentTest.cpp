/*
 * Checks how conditions and measures are assessed: grades become risks and a priority, costs
 * become estimates and yearly consequences, and dates set on a measure are carried back to the
 * condition, log entry and order it came from. Most tests work on Records held in memory. The two
 * tables share the same functions, which are told through conditionFields() or measureFields()
 * which fields to use. refreshAssessment() both writes into the record and returns an Assessment,
 * so the tests look at each. The storage tests at the end need a dataset, since numbering and
 * copied documents depend on stored rows.
 */
#include "fdv/core/Conditions.h"
#include "fdv/core/Measures.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/catalogue/Catalogue.h"
#include "platform/core/DayNumber.h"
#include "tests/support/StoredRows.h"
#include "tests/support/TempDataset.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QSet>

using namespace eira::fdv;
using namespace eira::data;
using eira::platform::Decimal;

namespace {

// The catalogue supplies the field layout, so an empty record can be built without opening a
// dataset.
Record conditionRecord()
{
    return Record(Catalogue::instance().table(Tables::Tilstand.id));
}

Record measureRecord()
{
    return Record(Catalogue::instance().table(Tables::Tiltak.id));
}

// The text must be a valid number, since the parsed result is used without a check.
Decimal dec(const char* text)
{
    return *Decimal::fromText(QString::fromLatin1(text));
}

// The whole texts are compared, so any change of wording has to be made here too.
const QString kHigh = QStringLiteral("Høy risiko. Objektet fungerer ikke. Tiltak må gjøres straks!");
const QString kMedium =
    QStringLiteral("Middels risiko. Tilstanden må forbedres, men det har ingen umiddelbar hast.");
const QString kLow =
    QStringLiteral("Liten risiko. Risikoen er minimal og akseptabel. Må holdes under observasjon.");

} // namespace

// The product of condition and consequence sets the level: 3 or more is high, 2 medium, 1 low. Two
// cases depart from that. Condition 3 with consequence 0 is medium although the value stays 0, and
// conditions 1 and 2 with consequence 0 are stored as 1 and count as low.
TEST(AssessmentTest, Ns3424RiskTextsColoursAndLevels)
{
    const struct {
        int condition, consequence;
        int value;
        QString text;
        // Empty only where no risk could be worked out, as with condition 0.
        std::optional<quint32> colour;
        // Lower is more serious: 1 high, 2 medium, 3 low, 4 no risk graded.
        int level;
    } cases[] = {
        {3, 0, 0, kMedium, kRiskOrange, 2}, // condition 3 alone is medium, the product stays 0
        {1, 0, 1, kLow, kRiskGreen, 3},     // a product of 0 is stored as 1 when the condition is graded
        {0, 3, 0, QString(), std::nullopt, 4}, {1, 2, 2, kMedium, kRiskOrange, 2},
        {1, 3, 3, kHigh, kRiskRed, 1},         {3, 3, 9, kHigh, kRiskRed, 1},
        {1, 1, 1, kLow, kRiskGreen, 3},        {2, 0, 1, kLow, kRiskGreen, 3},
    };
    for (const auto& c : cases) {
        const Risk r = ns3424Risk(c.condition, c.consequence);
        EXPECT_EQ(r.value, c.value) << c.condition << "x" << c.consequence;
        EXPECT_EQ(r.text, c.text) << c.condition << "x" << c.consequence;
        EXPECT_EQ(r.colour, c.colour) << c.condition << "x" << c.consequence;
        EXPECT_EQ(r.level, c.level) << c.condition << "x" << c.consequence;
    }
}

// This scale has other limits than the one above: a product of 3 is low here but high there, and 4
// is medium. A probability of 0 gives no risk whatever the consequence.
TEST(AssessmentTest, HmsRiskAndPriority)
{
    const struct {
        int probability, consequence, value, level;
        const char* starts;
    } cases[] = {
        {3, 4, 12, 1, "Høy risiko. Tiltak må gjøres straks!"},
        {2, 2, 4, 2, "Middels risiko."},
        {1, 3, 3, 3, "Liten risiko. Risikoen er minimal og akseptabel. Arbeidsforholdene er gode."},
        {0, 4, 0, 4, ""},
    };
    for (const auto& c : cases) {
        const Risk r = hmsRisk(c.probability, c.consequence);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.level, c.level);
        // Compares only the start of the text. The length is taken after conversion, because a
        // letter such as ø is two bytes in UTF-8 but one character. An empty start matches any
        // text, so the level 4 case does not test the text.
        EXPECT_EQ(r.text.left(int(QString::fromUtf8(c.starts).size())), QString::fromUtf8(c.starts));
        EXPECT_EQ(r.colour.has_value(), c.level != 4);
    }
    // The priority is the more serious, that is the lower, of the two levels.
    EXPECT_EQ(priorityOf(3, 2), 2);
    EXPECT_EQ(priorityOf(4, 4), 4);

    // The whole refresh: grades in, risks and priority out; no grades at all give 4.
    Record tis = conditionRecord();
    // Grades are stored as text. 1 x 1 gives risk 1 at level 3 and 2 x 2 gives HMS risk 4 at level
    // 2, so the priority becomes 2.
    tis.set(TIS::GRAD_TILSTAND, QStringLiteral("1"));
    tis.set(TIS::GRAD_KONSEKVENS, QStringLiteral("1"));
    tis.set(TIS::GRAD_SANNSYNLIGHET_HMS, QStringLiteral("2"));
    tis.set(TIS::GRAD_KONSEKVENS_HMS, QStringLiteral("2"));
    const Assessment a = refreshAssessment(tis, conditionFields(), {});
    EXPECT_EQ(a.ns3424.level, 3);
    EXPECT_EQ(tis.number(TIS::RISIKO), 1);
    EXPECT_EQ(tis.number(TIS::RISIKO_HMS), 4);
    EXPECT_EQ(tis.number(TIS::PRIORITET), 2);
    Record blank = conditionRecord();
    refreshAssessment(blank, conditionFields(), {});
    EXPECT_EQ(blank.number(TIS::PRIORITET), 4);
}

TEST(AssessmentTest, EstimateAndConsequences)
{
    // Hours times hourly rate plus external costs: 2 x 100 + 50 = 250. The typed estimate in the
    // last argument counts only when that sum is 0.
    EXPECT_EQ(estimate(10, 450, 0, 999), 4500);
    EXPECT_EQ(estimate(0, 0, 0, 777), 777); // a typed estimate is kept
    EXPECT_EQ(estimate(0, 0, 1000, 777), 1000);
    EXPECT_EQ(estimate(2, 100, 50, 0), 250);

    // The yearly payment of an annuity over 10 years at 5 percent. A rate of 0, no years, or a
    // rate of -100, which makes 1 + rate zero, leave the formula without a result, and the answer
    // is then empty rather than 0.
    EXPECT_EQ(capitalConsequence(100000, 5.0, 10), 12950); // 12950.45… truncated
    EXPECT_EQ(capitalConsequence(100000, 0.0, 10), std::nullopt);
    EXPECT_EQ(capitalConsequence(100000, 5.0, 0), std::nullopt);
    EXPECT_EQ(capitalConsequence(100000, -100.0, 10), std::nullopt);

    EXPECT_EQ(fdvConsequence(dec("250"), Decimal::fromDouble(12.3)), dec("3075"));
    // Decimals keep 3 x 0.7 at exactly 2.1 before the fraction is cut.
    EXPECT_EQ(fdvConsequence(dec("3"), Decimal::fromDouble(0.7)), dec("2")); // 2.1 truncated

    // An investment takes the dataset's defaults and works the annuity out; switching away clears it.
    Record tis = conditionRecord();
    // The record holds no rate or period, so both come from the defaults {10, 5.0}. The capital
    // part is 12950, the running part 100 x 2.5 = 250, and the rent consequence their sum, 13200.
    tis.set(TIS::FORSLAG_ANSVAR, kInvestering);
    tis.set(TIS::OVERSLAG_KOSTNADER, 100000);
    tis.set(TIS::EIERS_FDV_KOSTNADER_M2, 100);
    tis.set(TIS::AREALKONSEKVENS, 2.5);
    Assessment a = refreshAssessment(tis, conditionFields(), {10, 5.0});
    EXPECT_TRUE(a.investment);
    EXPECT_EQ(tis.number(TIS::NEDSKRIVINGSTID), 10);
    EXPECT_DOUBLE_EQ(tis.real(TIS::KALKULASJONSRENTE), 5.0);
    EXPECT_EQ(tis.number(TIS::KONSEKVENS_KAPITAL), 12950);
    EXPECT_EQ(tis.number(TIS::KONSEKVENS_FDV), 250);
    EXPECT_EQ(tis.number(TIS::KONSEKVENS_HUSLEIE), 13200);
    // The capital part, the period and the rate go back to 0, so the rent consequence shrinks to
    // the running part of 250.
    tis.set(TIS::FORSLAG_ANSVAR, QStringLiteral("Eiers FDV"));
    a = refreshAssessment(tis, conditionFields(), {10, 5.0});
    EXPECT_FALSE(a.investment);
    EXPECT_EQ(tis.number(TIS::KONSEKVENS_KAPITAL), 0);
    EXPECT_EQ(tis.number(TIS::NEDSKRIVINGSTID), 0);
    EXPECT_EQ(tis.real(TIS::KALKULASJONSRENTE), 0.0);
    EXPECT_EQ(tis.number(TIS::KONSEKVENS_HUSLEIE), 250);

    // A rate of 0 in the dataset too leaves the consequence as it was.
    Record tit = measureRecord();
    // Without a rate there is no annuity to work out, and the value already in the record must not
    // be overwritten with 0.
    tit.set(TIT::FORSLAG_ANSVAR, kInvestering);
    tit.set(TIT::OVERSLAG_KOSTNADER, 100000);
    tit.set(TIT::KONSEKVENS_KAPITAL, 4321);
    refreshAssessment(tit, measureFields(), {10, 0.0});
    EXPECT_EQ(tit.number(TIT::KONSEKVENS_KAPITAL), 4321);

    // A product beyond its field is refused and named, the field keeps its value.
    tit.set(TIT::OVERSLAG_TIMER, 30000);
    tit.set(TIT::TIMEPRIS, 30000);
    tit.set(TIT::EKST_KOSTNADER, 2000000000);
    a = refreshAssessment(tit, measureFields(), {10, 0.0});
    // Fatal, because front() on an empty list is undefined.
    ASSERT_FALSE(a.refused.isEmpty());
    EXPECT_TRUE(a.refused.front().contains(QStringLiteral("TIT:OVERSLAG_KOSTNADER")))
        << a.refused.front().toStdString();
    // Still the 100000 typed earlier: a refused value is neither cut down nor wrapped round.
    EXPECT_EQ(tit.number(TIT::OVERSLAG_KOSTNADER), 100000);
}

TEST(AssessmentTest, AccountsDatesAndWarnings)
{
    // An account as short as 5 or 7 is enough to choose the responsibility. An account that
    // matches nothing, an empty one and one that is not a number all give an empty text, not a
    // default.
    const struct {
        const char* account;
        const char* responsibility;
    } accounts[] = {{"1200", "Investering"},
                    {"5", "Investering"},
                    {"81", "Investering"},
                    {"3000", "Leietakers FDV"},
                    {"7", "Leietakers FDV"},
                    {"4100", "Eiers FDV"},
                    {"2", ""},
                    {"", ""},
                    {"X", ""}};
    for (const auto& a : accounts)
        EXPECT_EQ(responsibilityFor(QString::fromLatin1(a.account)), QString::fromLatin1(a.responsibility))
            << a.account;

    using eira::platform::dayNumber;
    // The deadline is 14 days after the report, counted in day numbers, so month ends, the new
    // year and 29 February need no special handling.
    const struct {
        QDate reported, deadline;
    } dates[] = {{QDate(2025, 3, 1), QDate(2025, 3, 15)},
                 {QDate(2025, 12, 20), QDate(2026, 1, 3)},
                 {QDate(2024, 2, 15), QDate(2024, 2, 29)}};
    for (const auto& d : dates)
        EXPECT_EQ(assessmentDeadline(dayNumber(d.reported)), dayNumber(d.deadline))
            << d.reported.toString().toStdString();
    // 0 stands for no date and must stay 0; adding 14 would turn it into a real day.
    EXPECT_EQ(assessmentDeadline(0), 0);

    constexpr qint32 today = 80000;
    constexpr int v = 30;
    // The last day of the warning period is included and a passed deadline keeps warning, but a
    // deadline of 0 means none and never warns.
    EXPECT_TRUE(orderWarning(today + v, today, v));
    EXPECT_FALSE(orderWarning(today + v + 1, today, v));
    EXPECT_TRUE(orderWarning(today - 5, today, v));
    EXPECT_FALSE(orderWarning(0, today, v));

    // 0 gives no priority at all. From 1 the result is 3, from 3 it is 2, and at 6 it is 1, so a
    // higher number gives a more urgent priority.
    EXPECT_EQ(immediatePriority(0), std::nullopt);
    EXPECT_EQ(immediatePriority(1), 3);
    EXPECT_EQ(immediatePriority(2), 3);
    EXPECT_EQ(immediatePriority(3), 2);
    EXPECT_EQ(immediatePriority(5), 2);
    EXPECT_EQ(immediatePriority(6), 1);
}

TEST(AssessmentTest, IndexRecalculation)
{
    const Decimal hundred = Decimal::fromDouble(100.0), hundredTen = Decimal::fromDouble(110.0);
    // Asked only when the index name is unchanged, the old index has a value and the last two
    // figures are 0. Each case below breaks one of these conditions. An old index of 0 would also
    // leave nothing to divide by.
    EXPECT_TRUE(asksRecalculation(QStringLiteral("KPI"), QStringLiteral("KPI"), hundred, hundredTen, 0, 0));
    EXPECT_FALSE(asksRecalculation(QStringLiteral("KPI"), QStringLiteral("BKI"), hundred, hundredTen, 0, 0));
    EXPECT_FALSE(asksRecalculation(QStringLiteral("KPI"), QStringLiteral("KPI"), hundred, hundredTen, 2, 0));
    EXPECT_FALSE(
        asksRecalculation(QStringLiteral("KPI"), QStringLiteral("KPI"), hundred, hundredTen, 0, 450));
    EXPECT_FALSE(
        asksRecalculation(QStringLiteral("KPI"), QStringLiteral("KPI"), Decimal(), hundredTen, 0, 0));
    EXPECT_EQ(recalculationQuestion(100.0, 110.0),
              QStringLiteral("Skal kostnadsoverslag rekalkuleres fra indeks: 100,0 til: 110,0?"));
    // Index values are shown with one decimal, a comma and a width of five characters. 95.5
    // therefore gets a leading blank, which explains the double space, and 101.25 is rounded to
    // 101,3.
    EXPECT_EQ(recalculationQuestion(95.5, 101.25),
              QStringLiteral("Skal kostnadsoverslag rekalkuleres fra indeks:  95,5 til: 101,3?"));

    // The amount times the new index divided by the old: 5000 x 110 / 100.
    EXPECT_EQ(recalculated(5000, hundred, hundredTen), dec("5500"));
    // A REAL index read as written: 1000 × 110.1 ÷ 100.3 = 1097.70…, one truncation.
    EXPECT_EQ(recalculated(1000, Decimal::fromDouble(100.3), Decimal::fromDouble(110.1)), dec("1097"));

    // The estimate alone moves; with external costs the next refresh makes the estimate of them.
    Record tit = measureRecord();
    tit.set(TIT::OVERSLAG_KOSTNADER, 5000);
    // An empty result means that no field refused its new value.
    EXPECT_TRUE(recalculate(tit, measureFields(), hundred, hundredTen).isEmpty());
    EXPECT_EQ(tit.number(TIT::OVERSLAG_KOSTNADER), 5500);
    tit.set(TIT::EKST_KOSTNADER, 1000);
    tit.set(TIT::OVERSLAG_KOSTNADER, 5000);
    recalculate(tit, measureFields(), hundred, hundredTen);
    EXPECT_EQ(tit.number(TIT::EKST_KOSTNADER), 1100);
    EXPECT_EQ(tit.number(TIT::OVERSLAG_KOSTNADER), 5500);
    // With no hours the estimate is the external costs alone, so the 5500 that was just
    // recalculated gives way to 1100.
    refreshAssessment(tit, measureFields(), {});
    EXPECT_EQ(tit.number(TIT::OVERSLAG_KOSTNADER), 1100);
}

TEST(AssessmentTest, ProjectFiguresAndFinishedQuestion)
{
    // The committed sum is 600000.4 + 100000 without its fraction, 700000. The deviation is what
    // remains of 1000000.
    const ProjectFigures p = projectFigures(dec("1000000"), Decimal::fromDouble(600000.4), dec("100000"));
    EXPECT_EQ(p.committed, dec("700000"));
    EXPECT_EQ(p.deviation, dec("300000"));

    // Asked only when the project has an end date and the measure has no finished date yet, so
    // neither a running project nor a finished measure raises the question.
    EXPECT_EQ(finishedAssignmentQuestion(QStringLiteral("25001002"), 80000, 0),
              QStringLiteral("Prosjekt: 25001002 er avsluttet!\nSkal tiltaket merkes som ferdig?"));
    EXPECT_EQ(finishedAssignmentQuestion(QStringLiteral("25001002"), 80000, 80001), std::nullopt);
    EXPECT_EQ(finishedAssignmentQuestion(QStringLiteral("25001002"), 0, 0), std::nullopt);
}

// The dates of a measure are compared with which of them were set at opening, and each change
// becomes a question about the condition, the log entry or the order. The context decides which of
// those exist, what the user may change there, and whether the order is already remedied.
TEST(AssessmentTest, CarryBackMatrixWithRights)
{
    using Date = CarryQuestion::Date;
    // Each date gets its own day number, so the checks further down can tell which one was copied.
    // The idents are filled in even when their dates are not.
    const auto measure = [](bool tilbud, bool bestilt, bool utfort, bool vurdert) {
        Record tit = measureRecord();
        tit.set(TIT::TILBUD_DATO, tilbud ? 80000 : 0);
        tit.set(TIT::TILBUD_IDENT, QStringLiteral("ANNE"));
        tit.set(TIT::TILTAK_BESTILT_DATO, bestilt ? 80001 : 0);
        tit.set(TIT::UTFORT_DATO, utfort ? 80002 : 0);
        tit.set(TIT::TILTAK_VURDERT_DATO, vurdert ? 80003 : 0);
        tit.set(TIT::TILTAK_VURDERT_AV_IDENT, QStringLiteral("PER"));
        return tit;
    };
    // The starting point for the cases below: everything linked, rights 2 on each table, and an
    // order with a deadline that is not yet remedied. Each case copies it and changes what it
    // tests.
    CarryContext all{.hasCondition = true,
                     .hasLog = true,
                     .hasOrder = true,
                     .orderDeadline = 81000,
                     .conditionRights = 2,
                     .logRights = 2,
                     .orderRights = 2};
    // Joins title and question and keeps the order, so both the wording and the sequence are
    // checked.
    const auto questions = [](const std::vector<CarryQuestion>& qs) {
        QStringList out;
        for (const CarryQuestion& q : qs)
            out << q.title + QLatin1Char(' ') + q.question;
        return out;
    };

    // Every date set now, none at opening: six questions in order.
    EXPECT_EQ(questions(carryBackQuestions(measure(true, true, true, true), {}, all)),
              (QStringList{QStringLiteral("Tilbudt? Skal tilstanden også merkes som tilbudt?"),
                           QStringLiteral("Bestilt? Skal tilstanden også merkes som bestilt?"),
                           QStringLiteral("Utført? Skal tilstanden også merkes som utført?"),
                           QStringLiteral("behandlet? Skal log også merkes som behandlet?"),
                           QStringLiteral("Pålegg! Skal pålegget også merkes som utbedret?"),
                           QStringLiteral("Vurdert? Skal tilstanden også merkes som vurdert?")}));
    // Cleared now: the IKKE questions; the order only when it was remedied.
    CarryContext remedied = all;
    // Without a remedied date on the order there would be nothing to take back, and the order
    // question would be missing from the list.
    remedied.orderRemedied = 80500;
    EXPECT_EQ(questions(carryBackQuestions(measure(false, false, false, false), {true, true, true, true},
                                           remedied)),
              (QStringList{QStringLiteral("Tilbudt? Skal tilstanden også merkes som IKKE tilbudt?"),
                           QStringLiteral("Bestilt? Skal tilstanden også merkes som IKKE bestilt?"),
                           QStringLiteral("Utført? Skal tilstanden også merkes som IKKE utført?"),
                           QStringLiteral("behandlet? Skal log også merkes som IKKE behandlet?"),
                           QStringLiteral("Pålegg! Skal pålegget også merkes som IKKE utbedret?"),
                           QStringLiteral("Vurdert? Skal tilstanden også merkes som IKKE vurdert?")}));
    // A delete of a measure with an offer date asks the one delete question of each date set.
    CarryContext deleting = all;
    deleting.deleting = true;
    // The wording differs from the ordinary question: "også" is left out, since the measure itself
    // disappears.
    EXPECT_EQ(questions(carryBackQuestions(measure(true, false, false, false), {true, false, false, false},
                                           deleting)),
              QStringList{QStringLiteral("Tilbudt? Skal tilstanden merkes som IKKE tilbudt?")});
    // Nothing changed: nothing asked.
    EXPECT_TRUE(carryBackQuestions(measure(true, true, true, true), {true, true, true, true}, all).empty());
    // An order remedied already is not asked again; one without a deadline neither.
    CarryContext done = all;
    done.orderRemedied = 80500;
    // Capital P occurs only in the title of the order question, so its absence shows that the
    // question was not asked.
    EXPECT_FALSE(questions(carryBackQuestions(measure(false, false, true, false), {}, done))
                     .join(u'|')
                     .contains(u'P'));
    // No condition link: none of the condition questions.
    CarryContext unlinked = all;
    unlinked.hasCondition = false;
    // The offer and the finished date would each ask about the condition; only the log and order
    // questions that follow from the finished date remain.
    EXPECT_EQ(questions(carryBackQuestions(measure(true, false, true, false), {}, unlinked)),
              (QStringList{QStringLiteral("behandlet? Skal log også merkes som behandlet?"),
                           QStringLiteral("Pålegg! Skal pålegget også merkes som utbedret?")}));
    // Rights below 2 on a table: that table's questions are not asked.
    const struct {
        // Four of the six questions concern the condition, one the log and one the order. Rights
        // of 1 on the condition therefore leave 2, and rights of 1 on either of the others leave
        // 5.
        int condition, log, order;
        int asked;
    } rights[] = {{2, 2, 2, 6}, {1, 2, 2, 2}, {2, 1, 2, 5}, {2, 2, 1, 5}, {0, 0, 0, 0}, {3, 3, 3, 6}};
    for (const auto& r : rights) {
        CarryContext c = all;
        c.conditionRights = r.condition;
        c.logRights = r.log;
        c.orderRights = r.order;
        EXPECT_EQ(int(carryBackQuestions(measure(true, true, true, true), {}, c).size()), r.asked)
            << r.condition << r.log << r.order;
    }

    // What "Ja" writes: only the named fields of the record read afresh.
    const Record tit = measure(true, true, true, true);
    Record tis = conditionRecord();
    // A field that no question names. It must come through all the writes unchanged.
    tis.set(TIS::KORT_BESKRIVELSE, QStringLiteral("Endret av en annen"));
    for (const CarryQuestion& q : carryBackQuestions(tit, {}, all)) {
        // Each question writes to the table it targets, so those for the log and the order must
        // not be applied to a condition record.
        if (q.target == CarryQuestion::Target::Condition) {
            EXPECT_TRUE(applyCarryBack(q, tit, tis).isEmpty());
        }
    }
    EXPECT_EQ(tis.number(TIS::TILBUD_DATO), 80000);
    EXPECT_EQ(tis.text(TIS::TILBUD_IDENT), QStringLiteral("ANNE"));
    EXPECT_EQ(tis.number(TIS::TILTAK_BESTILT_DATO), 80001);
    EXPECT_EQ(tis.number(TIS::UTFORT_DATO), 80002);
    EXPECT_EQ(tis.number(TIS::TILTAK_VURDERT_DATO), 80003);
    EXPECT_EQ(tis.text(TIS::TILTAK_VURDERT_AV_IDENT), QStringLiteral("PER"));
    EXPECT_EQ(tis.text(TIS::KORT_BESKRIVELSE), QStringLiteral("Endret av en annen"));
    // The third value asks for clearing. The date then becomes 0 and the ident is emptied with it,
    // although the measure still holds both.
    const CarryQuestion clearVurdert{CarryQuestion::Target::Condition, Date::Vurdert, true, {}, {}};
    applyCarryBack(clearVurdert, tit, tis);
    EXPECT_EQ(tis.number(TIS::TILTAK_VURDERT_DATO), 0);
    EXPECT_EQ(tis.text(TIS::TILTAK_VURDERT_AV_IDENT), QString());
    Record log(Catalogue::instance().table(Tables::Log.id));
    // The log and the order have no date of their own on the measure; both take its finished date,
    // 80002.
    applyCarryBack({CarryQuestion::Target::Log, Date::LogBehandlet, false, {}, {}}, tit, log);
    EXPECT_EQ(log.number(LOG::BEHANDLET_DATO), 80002);
    Record order(Catalogue::instance().table(Tables::Paalegg.id));
    applyCarryBack({CarryQuestion::Target::Order, Date::Utbedret, false, {}, {}}, tit, order);
    EXPECT_EQ(order.number(P_L::UTBEDRET_DATO), 80002);
}

// Only some fields go along: the assessment of the measure, VURDERING_TILTAK, stays behind. An
// empty result means that no field was refused.
TEST(AssessmentTest, ConditionCopiedIntoMeasure)
{
    Record tis = conditionRecord();
    tis.set(TIS::BYGNING_NR, QStringLiteral("      100 1"));
    tis.set(TIS::BESKRIVELSE_TILSTAND, QStringLiteral("Råte i bjelke"));
    tis.set(TIS::VURDERING_TILTAK, QStringLiteral("Ikke kopiert"));
    tis.set(TIS::INDEKS, 123.4);
    tis.set(TIS::TILBUD_IDENT, QStringLiteral("ANNE"));
    Record tit = measureRecord();
    EXPECT_TRUE(copyConditionIntoMeasure(tis, tit).isEmpty());
    EXPECT_EQ(tit.text(TIT::BYGNING_NR), QStringLiteral("      100 1"));
    EXPECT_EQ(tit.text(TIT::BESKRIVELSE_TILSTAND), QStringLiteral("Råte i bjelke"));
    EXPECT_EQ(tit.text(TIT::VURDERING_TILTAK), QString());
    EXPECT_DOUBLE_EQ(tit.real(TIT::INDEKS), 123.4);
    EXPECT_EQ(tit.text(TIT::TILBUD_IDENT), QStringLiteral("ANNE"));
}

// Gives each test its own dataset. The layer is declared last and is therefore destroyed before
// the directories it works in.
class MeasureStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dataset.isValid());
        layer.Sett_filnavn({dataset.dataDir(), dataset.commonDir(), dataset.invoiceDir(),
                            dataset.assignmentDir(), dataset.programDir()});
    }
    // A number of 0 leaves it to insert() to draw the next one within the year. A failed ASSERT
    // here ends only this helper, not the test that called it.
    void addMeasure(const QString& year, qint64 number)
    {
        Record& r = layer.record(Tables::Tiltak);
        r.clear();
        r.set(TIT::AAR, year);
        r.set(TIT::NUMMER, number);
        ASSERT_EQ(layer.file(Tables::Tiltak).insert(), Result::Ok);
    }
    eira::test::TempDataset dataset;
    DataLayer layer;
};

TEST_F(MeasureStorageTest, RenumberingByYear)
{
    // Fills 2025 with numbers 1 to 7 and then 2024 with 1 and 2, so the next free number differs
    // between the years.
    for (int n = 1; n <= 7; ++n)
        addMeasure(QStringLiteral("2025"), 0);
    addMeasure(QStringLiteral("2024"), 0);
    addMeasure(QStringLiteral("2024"), 0);
    FileManager& file = layer.file(Tables::Tiltak);
    // Measure 2024/2 moved to 2025 gets 8; back to 2024 it keeps its own number.
    EXPECT_EQ(measureNumberFor(file, QStringLiteral("2025"), QStringLiteral("2024"), 2), 8);
    EXPECT_EQ(measureNumberFor(file, QStringLiteral("2024"), QStringLiteral("2024"), 2), 2);
    // A year without measures starts at 1.
    EXPECT_EQ(measureNumberFor(file, QStringLiteral("2030"), QStringLiteral("2024"), 2), 1);
}

TEST_F(MeasureStorageTest, ConditionDocumentsCopiedOnce)
{
    FileManager& docs = layer.file(Tables::Dokumenter);
    for (const char* name : {"Bilde", "Rapport"}) {
        // A reference to the file's own buffer. It is cleared on each pass so that the second
        // document does not carry over the number drawn for the first.
        Record& d = docs.record();
        d.clear();
        d.set(DOK::AAR, QStringLiteral("2024"));
        d.set(DOK::REL_AAR, QStringLiteral("2024"));
        d.set(DOK::NUMMER_TILSTAND, 5);
        d.set(DOK::BESKRIVELSE, QString::fromLatin1(name));
        ASSERT_EQ(docs.insert(), Result::Ok);
    }
    // The context's document buffer is left alone.
    docs.record().clear();
    // Stands for a document the user is editing. The copying goes through the same table and must
    // put the buffer back.
    docs.record().set(DOK::BESKRIVELSE, QStringLiteral("Under arbeid"));
    ASSERT_TRUE(copyConditionDocuments(layer, QStringLiteral("2024"), 5, QStringLiteral("2025"), 3));
    EXPECT_EQ(docs.record().text(DOK::BESKRIVELSE), QStringLiteral("Under arbeid"));

    std::vector<Record> rows;
    ASSERT_EQ(eira::test::storedRows(docs, rows), Result::Ok);
    // The two originals are still there beside the two copies.
    ASSERT_EQ(rows.size(), 4u);
    QStringList copies;
    QSet<qint64> numbers;
    for (const Record& r : rows) {
        numbers.insert(r.number(DOK::DOKUMENT_NR));
        // Only the copies carry the measure's number. Their link year has changed to 2025 and the
        // condition link is gone, so they belong to the measure alone.
        if (r.number(DOK::NUMMER_TILTAK) == 3) {
            EXPECT_EQ(r.text(DOK::REL_AAR), QStringLiteral("2025"));
            EXPECT_EQ(r.number(DOK::NUMMER_TILSTAND), 0);
            EXPECT_EQ(r.text(DOK::AAR), QStringLiteral("2024")); // its own year kept
            copies << r.text(DOK::BESKRIVELSE);
        }
    }
    // Each document appears once and in its original order.
    EXPECT_EQ(copies, (QStringList{QStringLiteral("Bilde"), QStringLiteral("Rapport")}));
    EXPECT_EQ(numbers.size(), 4); // each copy numbered afresh
}
