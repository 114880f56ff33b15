#pragma once

#include "data/Record.h"
#include "platform/core/Decimal.h"
#include "platform/core/RowLook.h"

#include <QStringList>

#include <QtGlobal>

#include <optional>

namespace eira::fdv {

// How far a condition or a measure has come: the dates it was done, ordered,
// assessed and closed (0 = not yet).
struct StateDates {
    qint32 utfort = 0, bestilt = 0, vurdert = 0, avsluttet = 0;
};

// A condition (`Tilstand`) by its priority (TIS:PRIORITET): 1 light red,
// 2 light yellow, 3 light green, else not coloured.
platform::RowColour conditionColour(int prioritet);
// The state icon of a condition: 3 done, 5 ordered, 2 assessed, 1 closed, 4 new.
int conditionStateIcon(const StateDates& d);

// The same of a condition's record, and the icons a list of conditions numbers them among.
platform::RowColour conditionColour(const data::Record& tilstand);
int conditionStateIcon(const data::Record& tilstand);
inline const QStringList kConditionIcons = {
    QStringLiteral("~MARK.ICO"), QStringLiteral("~PointBlue.ico"), QStringLiteral("~PointGreen.ico"),
    QStringLiteral("~PointRed.ico"), QStringLiteral("~PointYellow.ico")};

} // namespace eira::fdv

namespace eira::fdv {

// --- What a condition and a measure both work out: estimate, consequences, risks, priority ---

// The fields of one table (`Tilstand` or `Tiltak`) that the shared computations read and write: a
// measure holds the same fields as the condition it answers.
struct AssessmentFields {
    data::FieldRef timer, timepris, ekstKostnader, overslag, ansvar;
    data::FieldRef nedskrivingstid, kalkulasjonsrente, konsekvensKapital;
    data::FieldRef arealkonsekvens, eiersFdvM2, konsekvensFdv, konsekvensHusleie;
    data::FieldRef gradTilstand, gradKonsekvens, risiko;
    data::FieldRef gradSannsynlighetHms, gradKonsekvensHms, risikoHms, prioritet;
};
const AssessmentFields& conditionFields();
const AssessmentFields& measureFields();

// The responsibility that means an investment, and the three a condition may name.
inline const QString kInvestering = QStringLiteral("Investering");
inline const QStringList kResponsibilities = {QStringLiteral("Eiers FDV"), QStringLiteral("Leietakers FDV"),
                                              kInvestering};

// Hours × hourly rate (`Loc:Kostnader`).
qint64 hourCosts(qint64 hours, qint64 rate);
// The estimate: the hours' costs plus the external costs when either is non-zero; otherwise the
// estimate typed, kept.
qint64 estimate(qint64 hours, qint64 rate, qint64 external, qint64 typed);
// The yearly capital part of the rent of an investment: an annuity of the amount at `ratePercent`
// over `years`, truncated toward zero; none (the value stays as it was) while the rate or the years
// are 0, or when the result is no finite number.
std::optional<qint64> capitalConsequence(qint64 amount, double ratePercent, int years);
// The owner's yearly FDV costs of an area: cost per m² × area, truncated toward zero, exactly.
platform::Decimal fdvConsequence(const platform::Decimal& costPerM2, const platform::Decimal& area);

// A risk with what it says: the text, its colour (0xRRGGBB; none for no colour) and its level
// (1 the most urgent, 4 no grades).
struct Risk {
    int value = 0;
    QString text;
    std::optional<quint32> colour;
    int level = 4;
};
inline constexpr quint32 kRiskRed = 0xFF0000, kRiskOrange = 0xFF8000, kRiskGreen = 0x008000;
// The building's risk after NS 3424 from its condition and consequence grades (blank counts as 0).
Risk ns3424Risk(int conditionGrade, int consequenceGrade);
// The HMS risk from its probability and consequence grades.
Risk hmsRisk(int probability, int consequence);
// The priority of a condition or measure: the more urgent of the two levels.
int priorityOf(int ns3424Level, int hmsLevel);
// A one-character grade as the number it stands for; blank or no digit counts as 0.
int gradeValue(const QString& grade);

// The responsibility an NS 3454 account suggests by its first character: 1, 5, 8 an investment,
// 3, 7 the tenant's FDV, 4 the owner's FDV, else none.
QString responsibilityFor(const QString& ns3454Account);
// The deadline for assessing a condition reported on `reported`: two weeks later (none for none).
qint32 assessmentDeadline(qint32 reported);
// Whether a public order's deadline calls for the warning icon: set, and on or before today plus the
// dataset's warning period.
bool orderWarning(qint32 frist, qint32 today, int varselfrist);

// The dataset's defaults of an investment.
struct InvestmentDefaults {
    int nedskrivingstid = 0;      // DAT:NEDSKRIVINGSTID, years
    double kalkulasjonsrente = 0; // DAT:KALKULASJONSRENTE, percent
};
InvestmentDefaults investmentDefaults();

// What one refresh worked out, beyond the record's fields.
struct Assessment {
    qint64 hourCosts = 0;    // Loc:Kostnader
    bool investment = false; // the group of investment costs is shown
    Risk ns3424, hms;
    QStringList refused; // values that did not fit their fields, each naming the field
};
// Works out the estimate, the capital, FDV and rent consequences, both risks and the priority of a
// condition's or a measure's record, in that order, as every refresh of their forms does.
Assessment refreshAssessment(data::Record& record, const AssessmentFields& f, const InvestmentDefaults& d);

// --- The index an estimate was made by ---

// Whether choosing a new index asks to recalculate the estimate: the same index type, both indexes
// non-zero, and an estimate that is not made of hours.
bool asksRecalculation(const QString& oldType, const QString& newType, const platform::Decimal& oldIndex,
                       const platform::Decimal& newIndex, qint64 hours, qint64 rate);
// "Skal kostnadsoverslag rekalkuleres fra indeks: 100,0 til: 110,0?"
QString recalculationQuestion(double oldIndex, double newIndex);
// An amount moved from one index to another: amount × new ÷ old, truncated toward zero once.
platform::Decimal recalculated(qint64 amount, const platform::Decimal& oldIndex,
                               const platform::Decimal& newIndex);
// Recalculates the external costs and the estimate of a record; the refused values, each naming the field.
QStringList recalculate(data::Record& record, const AssessmentFields& f, const platform::Decimal& oldIndex,
                        const platform::Decimal& newIndex);

} // namespace eira::fdv
