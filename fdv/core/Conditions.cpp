/*
 * Works out what the condition register and its form show and store: icons, colours, risks, costs,
 * the order and filters of each tab, the first values of a new row and the text of a drag.
 * refreshAssessment recalculates a record in place through a table of field references, so the
 * same steps serve conditions and measures. For the list, conditionOrder picks key and range,
 * conditionRead adds the filters the range leaves out, and registerRows joins both into one set of
 * rows, which registerSum can total. Dates are day numbers, with 0 for a date not set.
 */
#include "fdv/core/Conditions.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "fdv/core/LeietakerFilter.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace eira::fdv {

using platform::RowColour;

RowColour conditionColour(int prioritet)
{
    // Priority 4, which priorityOf gives when neither risk has a level of its own, falls to the
    // default together with 0 and gets no colour.
    switch (prioritet) {
    case 1:
        return RowColour::LightRed;
    case 2:
        return RowColour::LightYellow;
    case 3:
        return RowColour::LightGreen;
    default:
        return RowColour::Default;
    }
}

int conditionStateIcon(const StateDates& d)
{
    // The order of the tests is the precedence: a condition both assessed and ordered shows 5, and
    // once it is done it shows 3 whatever else is set.
    if (d.done != 0)
        return 3;
    if (d.ordered != 0)
        return 5;
    if (d.assessed != 0)
        return 2;
    if (d.closed != 0)
        return 1;
    return 4;
}

RowColour conditionColour(const data::Record& tilstand)
{
    return conditionColour(int(tilstand.number(TIS::PRIORITET)));
}

int conditionStateIcon(const data::Record& tilstand)
{
    // The dates are given by position, as done, ordered, assessed, closed. All four have the same
    // type, so a swapped pair would compile and show the wrong icon.
    return conditionStateIcon(
        {qint32(tilstand.number(TIS::UTFORT_DATO)), qint32(tilstand.number(TIS::TILTAK_BESTILT_DATO)),
         qint32(tilstand.number(TIS::TILTAK_VURDERT_DATO)), qint32(tilstand.number(TIS::AVSLUTTET_DATO))});
}

// The closing date plays no part here: a condition that is only closed gets 3, the same as one
// with no dates.
int conditionProgressIcon(const StateDates& d)
{
    if (d.done != 0)
        return 2;
    if (d.ordered != 0)
        return 4;
    if (d.assessed != 0)
        return 1;
    return 3;
}

int conditionProgressIcon(const data::Record& tilstand)
{
    return conditionProgressIcon(
        {qint32(tilstand.number(TIS::UTFORT_DATO)), qint32(tilstand.number(TIS::TILTAK_BESTILT_DATO)),
         qint32(tilstand.number(TIS::TILTAK_VURDERT_DATO)), qint32(tilstand.number(TIS::AVSLUTTET_DATO))});
}

} // namespace eira::fdv

namespace eira::fdv {

using platform::Decimal;

const AssessmentFields& conditionFields()
{
    // The references are matched to the members of AssessmentFields by position, and measureFields
    // lists its own in the same order. A new member needs its place in both tables, or the
    // calculation writes to the wrong fields.
    static const AssessmentFields f{TIS::OVERSLAG_TIMER,
                                    TIS::TIMEPRIS,
                                    TIS::EKST_KOSTNADER,
                                    TIS::OVERSLAG_KOSTNADER,
                                    TIS::FORSLAG_ANSVAR,
                                    TIS::NEDSKRIVINGSTID,
                                    TIS::KALKULASJONSRENTE,
                                    TIS::KONSEKVENS_KAPITAL,
                                    TIS::AREALKONSEKVENS,
                                    TIS::EIERS_FDV_KOSTNADER_M2,
                                    TIS::KONSEKVENS_FDV,
                                    TIS::KONSEKVENS_HUSLEIE,
                                    TIS::GRAD_TILSTAND,
                                    TIS::GRAD_KONSEKVENS,
                                    TIS::RISIKO,
                                    TIS::GRAD_SANNSYNLIGHET_HMS,
                                    TIS::GRAD_KONSEKVENS_HMS,
                                    TIS::RISIKO_HMS,
                                    TIS::PRIORITET};
    return f;
}

const AssessmentFields& measureFields()
{
    static const AssessmentFields f{TIT::OVERSLAG_TIMER,
                                    TIT::TIMEPRIS,
                                    TIT::EKST_KOSTNADER,
                                    TIT::OVERSLAG_KOSTNADER,
                                    TIT::FORSLAG_ANSVAR,
                                    TIT::NEDSKRIVINGSTID,
                                    TIT::KALKULASJONSRENTE,
                                    TIT::KONSEKVENS_KAPITAL,
                                    TIT::AREALKONSEKVENS,
                                    TIT::EIERS_FDV_KOSTNADER_M2,
                                    TIT::KONSEKVENS_FDV,
                                    TIT::KONSEKVENS_HUSLEIE,
                                    TIT::GRAD_TILSTAND,
                                    TIT::GRAD_KONSEKVENS,
                                    TIT::RISIKO,
                                    TIT::GRAD_SANNSYNLIGHET_HMS,
                                    TIT::GRAD_KONSEKVENS_HMS,
                                    TIT::RISIKO_HMS,
                                    TIT::PRIORITET};
    return f;
}

qint64 hourCosts(qint64 hours, qint64 rate)
{
    return hours * rate;
}

qint64 estimate(qint64 hours, qint64 rate, qint64 external, qint64 typed)
{
    // A typed amount holds only while there is nothing to calculate from: 10 hours at 500 with
    // 2000 external give 7000, whatever was typed. With both parts 0 the typed amount comes back
    // unchanged.
    const qint64 costs = hourCosts(hours, rate);
    if (costs != 0 || external != 0)
        return costs + external;
    return typed;
}

std::optional<qint64> capitalConsequence(qint64 amount, double ratePercent, int years)
{
    const double r = ratePercent * 0.01;
    // A rate of -100 % or beyond has no annuity: nothing is written rather than a number of nothing.
    if (ratePercent == 0 || years == 0 || !(1.0 + r > 0))
        return std::nullopt;
    // The yearly payment of an annuity loan: 100000 at 5 % over 10 years is 5000 / (1 - 1.05^-10),
    // which is 12950.46 and is cut to 12950. A rate or term of 0 would divide by zero here, so
    // both have returned before this.
    const double annuity = double(amount) * r / (1.0 - std::pow(1.0 + r, -double(years)));
    // The limit lies just under the largest qint64, since converting a double outside that range
    // is undefined. It is tested before the cast for that reason.
    if (!std::isfinite(annuity) || std::abs(annuity) >= 9.2e18)
        return std::nullopt;
    return qint64(std::trunc(annuity));
}

Decimal fdvConsequence(const Decimal& costPerM2, const Decimal& area)
{
    // The decimals are cut off, not rounded: 12.75 per m2 over 10.5 m2 is 133.875 and gives 133.
    return (costPerM2 * area).truncated(0);
}

int gradeValue(const QString& grade)
{
    // Only the first character after trimming counts: "2 avvik" gives 2, "12" gives 1 and "TG2"
    // gives 0. A missing grade and a grade of 0 therefore look alike to the risk calculations.
    const QString g = grade.trimmed();
    if (g.isEmpty() || !g.at(0).isDigit())
        return 0;
    return g.at(0).digitValue();
}

namespace {

const QString kMediumRisk =
    QStringLiteral("Middels risiko. Tilstanden må forbedres, men det har ingen umiddelbar hast.");

// A risk of a level: its colour follows the level.
Risk riskOf(int value, int level, const QString& text)
{
    // The level indexes the table from 1, so it must be 1, 2 or 3. Level 4 has no colour and is
    // built directly by the callers.
    static const quint32 colours[] = {kRiskRed, kRiskOrange, kRiskGreen};
    return {value, text, colours[level - 1], level};
}

} // namespace

Risk ns3424Risk(int conditionGrade, int consequenceGrade)
{
    const int value = consequenceGrade * conditionGrade;
    // Without a condition grade above 0 there is no risk to state: no text, no colour, and level
    // 4, which ranks after the real levels.
    if (conditionGrade <= 0)
        return {value, {}, std::nullopt, 4};
    if (value >= 3)
        return riskOf(value, 1,
                      QStringLiteral("Høy risiko. Objektet fungerer ikke. Tiltak må gjøres straks!"));
    // Grade 3 with consequence 0 multiplies to 0 but still counts as medium, and is stored with
    // the value 0. This must be tested before the low risk below, which would otherwise take it.
    if ((conditionGrade == 3 && consequenceGrade == 0) || value == 2)
        return riskOf(value, 2, kMediumRisk);
    // What is left has a product of 0 or 1, and both are stored as 1: condition grade 2 with
    // consequence 0 becomes risk 1, level 3.
    return riskOf(
        1, 3,
        QStringLiteral("Liten risiko. Risikoen er minimal og akseptabel. Må holdes under observasjon."));
}

Risk hmsRisk(int probability, int consequence)
{
    const int value = consequence * probability;
    // The limits are tested from the top down: 3 x 4 = 12 is high, 4 to 11 is medium and 1 to 3 is
    // low. If either grade is 0 the product is 0, and the risk ends at level 4 without text or
    // colour.
    if (value >= 12)
        return riskOf(value, 1, QStringLiteral("Høy risiko. Tiltak må gjøres straks!"));
    if (value >= 4)
        return riskOf(value, 2, kMediumRisk);
    if (value >= 1)
        return riskOf(
            value, 3,
            QStringLiteral("Liten risiko. Risikoen er minimal og akseptabel. Arbeidsforholdene er gode."));
    return {value, {}, std::nullopt, 4};
}

int priorityOf(int ns3424Level, int hmsLevel)
{
    // A lower level is more serious, so the worse of the two risks decides. Level 4 gives way to
    // any real level: 4 and 2 give priority 2.
    return std::min(ns3424Level, hmsLevel);
}

QString responsibilityFor(const QString& ns3454Account)
{
    // Only the first digit of the account decides. An empty account is switched on as the null
    // character, since at(0) may not be called on an empty string, and it ends in the default.
    switch (ns3454Account.isEmpty() ? QChar().unicode() : ns3454Account.at(0).unicode()) {
    case '1':
    case '5':
    case '8':
        return kInvestering;
    case '3':
    case '7':
        return QStringLiteral("Leietakers FDV");
    case '4':
        return QStringLiteral("Eiers FDV");
    default:
        return {};
    }
}

qint32 assessmentDeadline(qint32 reported)
{
    // A report date that is not set stays 0; adding the 14 days to it would turn it into a real,
    // long-passed deadline.
    return reported == 0 ? 0 : reported + 14;
}

bool orderWarning(qint32 frist, qint32 today, int varselfrist)
{
    // A deadline already passed warns too. With today at 1000 and 7 days' notice, 1007 warns and
    // 1008 does not; 0 means no deadline and stays silent.
    return frist != 0 && frist <= today + varselfrist;
}

InvestmentDefaults investmentDefaults()
{
    const data::Record& dataset = data::DataLayer::currentDataset();
    return {int(dataset.number(DAT::NEDSKRIVINGSTID)), dataset.real(DAT::KALKULASJONSRENTE)};
}

namespace {

void assessmentSet(data::Record& record, data::FieldRef field, const QVariant& value, QStringList& refused)
{
    // A refused value does not stop the calculation. Its message is collected, and the steps after
    // it go on with what the record then holds.
    if (const data::Assignment a = record.trySet(field, value); !a)
        refused << a.message;
}

void assessmentSet(data::Record& record, data::FieldRef field, const Decimal& value, QStringList& refused)
{
    if (const data::Assignment a = record.trySet(field, value); !a)
        refused << a.message;
}

} // namespace

Assessment refreshAssessment(data::Record& record, const AssessmentFields& f, const InvestmentDefaults& d)
{
    Assessment out;
    const qint64 hours = record.number(f.hours), rate = record.number(f.hourlyRate);
    out.hourCosts = hourCosts(hours, rate);
    // The estimate is written first because the capital consequence below reads it back from the
    // record.
    assessmentSet(record, f.estimate,
                  estimate(hours, rate, record.number(f.externalCosts), record.number(f.estimate)),
                  out.refused);

    out.investment = record.text(f.responsibility) == kInvestering;
    // Only an investment is written down over years. For any other responsibility the capital,
    // rate and years are zeroed, so the rent consequence further down consists of the FDV part
    // alone.
    if (!out.investment) {
        assessmentSet(record, f.capitalConsequence, 0, out.refused);
        assessmentSet(record, f.calculationRate, 0.0, out.refused);
        assessmentSet(record, f.depreciationYears, 0, out.refused);
    } else {
        // The defaults fill only fields that are 0, so a typed term or rate is kept. They must be
        // in the record before the capital consequence is calculated from it.
        if (record.number(f.depreciationYears) == 0)
            assessmentSet(record, f.depreciationYears, d.depreciationYears, out.refused);
        if (record.real(f.calculationRate) == 0.0)
            assessmentSet(record, f.calculationRate, d.calculationRate, out.refused);
        // When there is no annuity to give, the field keeps the value it had.
        if (const auto capital = capitalConsequence(record.number(f.estimate), record.real(f.calculationRate),
                                                    int(record.number(f.depreciationYears))))
            assessmentSet(record, f.capitalConsequence, *capital, out.refused);
    }

    assessmentSet(record, f.fdvConsequence,
                  fdvConsequence(record.decimal(f.ownersFdvPerM2), record.decimal(f.areaConsequence)),
                  out.refused);
    // Both terms are read back from the record, so this has to follow the two writes: a capital
    // consequence of 12950 and an FDV consequence of 133 give 13083.
    assessmentSet(record, f.rentConsequence,
                  Decimal::fromUnits(record.number(f.capitalConsequence)) + record.decimal(f.fdvConsequence),
                  out.refused);

    out.ns3424 =
        ns3424Risk(gradeValue(record.text(f.conditionGrade)), gradeValue(record.text(f.consequenceGrade)));
    assessmentSet(record, f.risk, out.ns3424.value, out.refused);
    out.hms = hmsRisk(gradeValue(record.text(f.hmsProbabilityGrade)),
                      gradeValue(record.text(f.hmsConsequenceGrade)));
    assessmentSet(record, f.hmsRisk, out.hms.value, out.refused);
    assessmentSet(record, f.priority, priorityOf(out.ns3424.level, out.hms.level), out.refused);
    return out;
}

bool asksRecalculation(const QString& oldType, const QString& newType, const Decimal& oldIndex,
                       const Decimal& newIndex, qint64 hours, qint64 rate)
{
    // The question makes sense only for an amount that was typed: with hours or a rate in place
    // nothing is asked. Both indices must be non-zero, as the old one is the divisor in
    // recalculated, and a new one of 0 would wipe out the amount.
    return oldType == newType && oldIndex.isValid() && newIndex.isValid() && !oldIndex.isZero() &&
           !newIndex.isZero() && hours == 0 && rate == 0;
}

QString recalculationQuestion(double oldIndex, double newIndex)
{
    const auto shown = [](double v) {
        // One decimal with a comma, padded on the left to five characters: 98.4 becomes " 98,4".
        return QString::number(v, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')).rightJustified(5);
    };
    return QStringLiteral("Skal kostnadsoverslag rekalkuleres fra indeks: ") + shown(oldIndex) +
           QStringLiteral(" til: ") + shown(newIndex) + QStringLiteral("?");
}

Decimal recalculated(qint64 amount, const Decimal& oldIndex, const Decimal& newIndex)
{
    // Multiplying before dividing leaves a single cut, at the end: 10000 from index 98.4 to 103.7
    // is 1037000 / 98.4, which gives 10538.
    return (Decimal::fromUnits(amount) * newIndex).divided(oldIndex, 0, platform::Rounding::TowardZero);
}

QStringList recalculate(data::Record& record, const AssessmentFields& f, const Decimal& oldIndex,
                        const Decimal& newIndex)
{
    QStringList refused;
    assessmentSet(record, f.externalCosts, recalculated(record.number(f.externalCosts), oldIndex, newIndex),
                  refused);
    assessmentSet(record, f.estimate, recalculated(record.number(f.estimate), oldIndex, newIndex), refused);
    return refused;
}

} // namespace eira::fdv

namespace eira::fdv {

namespace {

bool blank(const QString& text)
{
    return data::Record::clipText(text).isEmpty();
}

// A choice filter's "Alle" stands for every value.
bool allOrBlank(const QString& choice)
{
    return blank(choice) || data::Record::clipText(choice) == u"Alle";
}

} // namespace

RegisterOrder conditionOrder(int tab, const RegisterFilters& f)
{
    // Each tab gives a rule number, a key, a range, and two flags for whether year and building
    // must still be filtered. A value in the range needs no filter: on tab 1 with a building
    // chosen, the range holds the building, and only the year flag is set. The rule numbers are
    // also what primeNewCondition looks up, so the two must change together.
    const bool noYear = blank(f.year);
    const auto order = [](int rule, data::KeyRef key, QVariantList range, bool year, bool building) {
        return RegisterOrder{rule, key, std::move(range), year, building};
    };
    switch (tab) {
    case 0:
        if (noYear)
            return order(1, TIS::TILSTAND_KEY1, {}, false, true);
        // With a year given, the first tab leaves the switch for order 11, which ranges on the
        // year. A tab number not listed here ends there too.
        break;
    case 1:
        if (!blank(f.buildingNumber))
            return order(2, TIS::TILSTAND_KEY3, {f.buildingNumber}, true, false);
        return order(3, TIS::TILSTAND_KEY3, {}, true, true);
    case 2:
        if (!blank(f.fromTenant))
            return order(4, TIS::TILSTAND_KEY9, {f.fromTenant}, true, false);
        return order(5, TIS::TILSTAND_KEY9, {}, true, false);
    case 3:
        if (noYear)
            return order(6, TIS::TILSTAND_KEY6, {}, false, true);
        return order(7, TIS::TILSTAND_KEY6, {f.year}, false, true);
    case 4:
        if (noYear)
            return order(8, TIS::TILSTAND_KEY7, {}, false, true);
        // The range stays empty on this tab even with a year, so the year is left to the filter.
        return order(9, TIS::TILSTAND_KEY7, {}, true, true);
    case 5:
        return order(10, TIS::TILSTAND_KEY8, {f.ident}, true, true);
    default:
        break;
    }
    return order(11, TIS::TILSTAND_KEY1, {f.year}, false, true);
}

bool accountStepMatch(const QString& filter, const QString& account)
{
    const QString text = data::Record::clipText(filter);
    if (text.isEmpty())
        return true;
    // The filter is compared only at multiples of its own length: "34" is found in "1234", but
    // "23" is not, as it starts at position 1. A blank filter has returned already; with a length
    // of 0 this loop would never move on.
    for (qsizetype at = 0; at + text.size() <= account.size(); at += text.size())
        if (QStringView(account).mid(at, text.size()) == text)
            return true;
    return false;
}

// The steps both registers share: the order's year and building filters, then the free text. The text is
// looked for in the row's own record, in its building's, and through the tenants of its building: the
// record's fields, not its memos, so that a text written only in a description finds nothing.
RegisterRead registerRead(data::DataLayer& layer, const RegisterOrder& order, const RegisterFilters& f,
                          const RegisterTable& t)
{
    RegisterRead read;
    if (order.yearFilter && !blank(f.year))
        read.where.push_back({t.aar, data::Condition::Equal, f.year});
    if (order.buildingFilter && !blank(f.buildingNumber))
        read.where.push_back({t.bygningNr, data::Condition::Equal, f.buildingNumber});
    if (!blank(f.filter)) {
        auto held = std::make_shared<data::HeldText>();
        held->text = f.filter;
        held->partner = data::Join{BYG::BYGNING_KEY1, {t.bygningNr}};
        held->byLinks = t.byBuilding;
        QVariantList buildings;
        // The buildings found through their tenants are added as an alternative to the text match.
        // When none are found, the text has to match by itself.
        for (const QString& n : Leietaker_filter(layer, f.filter))
            buildings << n;
        if (!buildings.isEmpty())
            held->orMeeting = {{t.bygningNr, data::Condition::In, buildings}};
        read.holding = std::move(held);
    }
    return read;
}

RegisterRead conditionRead(data::DataLayer& layer, const RegisterOrder& order, const RegisterFilters& f)
{
    RegisterRead read = registerRead(layer, order, f, {TIS::AAR, TIS::BYGNING_NR, TIS::TILSTAND_KEY3});
    if (!allOrBlank(f.ownership)) {
        data::RowSet owned;
        owned.key = BYG::BYGNING_KEY3;
        owned.range = {f.ownership};
        QVariantList buildings;
        // Buildings that cannot be read (told) pass none: the list shows no row it should not.
        const auto rows = layer.file(Tables::Bygning).rows(owned, {BYG::BYGNING_NR});
        for (const QVariantList& r : rows ? *rows : std::vector<QVariantList>{})
            buildings << r.value(0);
        // The condition is added even when no building has the ownership, and the list is then
        // empty. Leaving it out would show the conditions of every building instead.
        read.where.push_back({TIS::BYGNING_NR, data::Condition::In, buildings});
    }
    if (f.notDone)
        read.where.push_back({TIS::UTFORT_DATO, data::Condition::Equal, 0});
    // Priority 0 means that no priority is chosen, so it sets no filter.
    if (f.priority != 0)
        read.where.push_back({TIS::PRIORITET, data::Condition::Equal, f.priority});
    if (!blank(f.account))
        read.where.push_back(
            {TIS::KONTO_NS3454, data::Condition::HoldsAtStep, data::Record::clipText(f.account)});
    if (!blank(f.responsibility))
        read.where.push_back({TIS::FORSLAG_ANSVAR, data::Condition::Equal, f.responsibility});
    return read;
}

data::RowSet registerRows(const RegisterOrder& order, const RegisterRead& read)
{
    data::RowSet rows;
    rows.key = order.key;
    rows.range = order.range;
    rows.where = read.where;
    rows.holding = read.holding;
    return rows;
}

qint64 registerSum(data::FileManager& file, const data::RowSet& rows, data::FieldRef field)
{
    const auto sums = file.sums(rows, {{field}});
    // A sum that cannot be read counts as 0, so the caller cannot tell it from a real sum of 0.
    // Otherwise the decimals are cut: 1999.90 gives 1999.
    if (!sums || sums->empty() || !sums->front().exact.isValid())
        return 0;
    return sums->front().exact.truncated(0).units();
}

RowColour registerColour(int prioritet, bool visFarger)
{
    return visFarger ? conditionColour(prioritet) : RowColour::Default;
}

int conditionRegisterStateIcon(const StateDates& d)
{
    // Closed without being done comes first here, unlike in conditionStateIcon: a condition
    // ordered and then closed gives 8 here and 5 there. The two number their icons differently and
    // cannot stand in for each other.
    if (d.closed != 0 && d.done == 0)
        return 8;
    if (d.done != 0)
        return 5;
    if (d.ordered != 0)
        return 7;
    if (d.assessed != 0)
        return 4;
    return 6;
}

int conditionDeadlineIcon(const ConditionDeadline& d, qint32 today, int varselfrist)
{
    // The first match wins: a remedied order silences every warning, and a warning hides the mark
    // for a building disposed of or demolished.
    if (d.orderRemedied != 0)
        return 2;
    if (orderWarning(d.orderDeadline, today, varselfrist))
        return 3;
    // The assessment deadline matters only until the condition is assessed, while the order
    // deadline above warns either way.
    if (d.assessed == 0 && orderWarning(d.assessmentDeadline, today, varselfrist))
        return 3;
    const QString eier = data::Record::clipText(d.ownership);
    if (eier == u"Avhendet" || eier == u"Revet")
        return 1;
    return 0;
}

RowPriming::RowPriming(data::Record& row) : row_(row)
{
    // The record is emptied first, so nothing from the row it held before slips into the new one.
    // Only a reference is kept, so the record must outlive this object.
    row_.clear();
}

void RowPriming::set(data::FieldRef field, const QVariant& value)
{
    if (const data::Assignment a = row_.trySet(field, value); !a)
        refused_ << a.message;
}

void RowPriming::setRange(const RegisterOrder& order, const RegisterFilters& f,
                          std::span<const RangeField> fields)
{
    for (const RangeField& r : fields)
        if (r.rule == order.rule)
            set(r.field, f.*r.filter);
}

void RowPriming::tell(QStringList* refused) const
{
    // A caller that does not want the messages may pass null.
    if (refused)
        *refused << refused_;
}

bool primeNewCondition(data::Record& tilstand, const RegisterFilters& f, const RegisterOrder& order,
                       QStringList* refused)
{
    static const RangeField kRange[] = {{2, TIS::BYGNING_NR, &RegisterFilters::buildingNumber},
                                        {4, TIS::LEIETAKER_NR, &RegisterFilters::fromTenant},
                                        {7, TIS::AAR, &RegisterFilters::year},
                                        {11, TIS::AAR, &RegisterFilters::year},
                                        {10, TIS::VURDERES_AV_IDENT, &RegisterFilters::ident}};
    // This returns before RowPriming is made, as its constructor clears the record: without a year
    // the caller's record is left untouched.
    if (blank(f.year))
        return false;
    RowPriming row(tilstand);
    row.set(TIS::AAR, f.year);
    row.set(TIS::BYGNING_NR, f.buildingNumber);
    row.set(TIS::PRIORITET, f.priority);
    row.set(TIS::KONTO_NS3454, f.account);
    // The range of the order, as a new row of it takes it.
    row.setRange(order, f, kRange);
    row.tell(refused);
    return true;
}

QByteArray conditionDragData(const QString& aar, qint32 nummer)
{
    // Year and number are parted by a line break, as in "2024", a break and "17". conditionOfDrag
    // splits on the same character, so the two must change together.
    return (data::Record::clipText(aar) + QLatin1Char('\n') + QString::number(nummer)).toUtf8();
}

std::optional<std::pair<QString, qint32>> conditionOfDrag(const QByteArray& data)
{
    const QStringList parts = QString::fromUtf8(data).split(QLatin1Char('\n'));
    // Dropped data may come from elsewhere, so the shape is checked before use: exactly two parts,
    // a year of at most four characters, and below that a whole number above 0.
    if (parts.size() != 2 || parts[0].size() > 4)
        return std::nullopt;
    bool ok = false;
    const qint32 nummer = parts[1].toInt(&ok);
    if (!ok || nummer <= 0)
        return std::nullopt;
    return std::make_pair(parts[0], nummer);
}

} // namespace eira::fdv
