#pragma once

#include "data/Record.h"
#include "data/RowSet.h"
#include "platform/core/Decimal.h"
#include "platform/core/RowLook.h"

#include <QStringList>

#include <QtGlobal>

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace eira::data {
class DataLayer;
class FileManager;
} // namespace eira::data

namespace eira::fdv {

// How far a condition or a measure has come: the dates it was done, ordered,
// assessed and closed (0 = not yet).
struct StateDates {
    qint32 done = 0, ordered = 0, assessed = 0, closed = 0;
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
// The lease list's conditions show only how far a condition has come, a closed one with no other date as a
// new one: 2 done, 4 ordered, 1 assessed, else 3, among these four icons.
int conditionProgressIcon(const StateDates& d);
int conditionProgressIcon(const data::Record& tilstand);
inline const QStringList kConditionProgressIcons = {
    QStringLiteral("~PointBlue.ico"), QStringLiteral("~PointGreen.ico"), QStringLiteral("~PointRed.ico"),
    QStringLiteral("~PointYellow.ico")};

} // namespace eira::fdv

namespace eira::fdv {

// --- What a condition and a measure both work out: estimate, consequences, risks, priority ---

// The fields of one table (`Tilstand` or `Tiltak`) that the shared computations read and write: a
// measure holds the same fields as the condition it answers.
struct AssessmentFields {
    data::FieldRef hours, hourlyRate, externalCosts, estimate, responsibility;
    data::FieldRef depreciationYears, calculationRate, capitalConsequence;
    data::FieldRef areaConsequence, ownersFdvPerM2, fdvConsequence, rentConsequence;
    data::FieldRef conditionGrade, consequenceGrade, risk;
    data::FieldRef hmsProbabilityGrade, hmsConsequenceGrade, hmsRisk, priority;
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
    int depreciationYears = 0;  // DAT:NEDSKRIVINGSTID, years
    double calculationRate = 0; // DAT:KALKULASJONSRENTE, percent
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

namespace eira::fdv {

// --- The registers of conditions and measures: orders, row filter, looks, sums ---

// The filters a register reads, as the shared values and the window hold them.
struct RegisterFilters {
    QString year = {};           // the year: `Glo:Aar` of the conditions, `Glo:Aar2` of the measures
    QString buildingNumber = {}; // `Glo:Bygning_nr`
    QString fromTenant = {};     // `Glo:Fra_leietaker`
    QString ident = {};          // `Glo:Ident`
    QString filter = {};         // `Glo:Filter`
    QString ownership = {};      // `Glo:Eierforhold` (conditions only): blank or "Alle" for every building
    QString account =
        {}; // the NS 3454 account `Glo:Konto` of the conditions; `Glo:Budsjettkonto` of the measures
    QString responsibility = {}; // `Glo:Ansvar`
    int priority = 0;            // 0 for every priority
    bool notDone = false;        // only those not carried out
};

// The order a register reads in: the rule that chose it (counted from 1), its key, the range and the filters
// of the year and the building it applies.
struct RegisterOrder {
    int rule = 0;
    data::KeyRef key{-1, -1};
    QVariantList range;
    bool yearFilter = false;
    bool buildingFilter = false;
};

// A field of a new register row that the range of an order gives it (the building, the tenant, the year or
// the assessor the order reads by): the order's rule, the field and the filter whose value it takes.
struct RangeField {
    int rule = 0;
    data::FieldRef field;
    QString RegisterFilters::*filter = nullptr;
};

// A new register row being primed: emptied first, each value set in turn, and the message of each value its
// field refuses kept for the caller.
class RowPriming {
public:
    explicit RowPriming(data::Record& row);
    void set(data::FieldRef field, const QVariant& value);
    // The fields of `fields` that the rule of `order` names take their filters' values.
    void setRange(const RegisterOrder& order, const RegisterFilters& f, std::span<const RangeField> fields);
    // Adds the refused values to the caller's list, when it keeps one.
    void tell(QStringList* refused) const;

private:
    data::Record& row_;
    QStringList refused_;
};

// What the storage narrows a register to, rows and sum alike: conditions on the row's own fields, and the
// free text held by the row's record, by its building's, or by a tenant's with a lease object in its
// building.
struct RegisterRead {
    std::vector<data::Condition> where;
    std::shared_ptr<const data::HeldText> holding;
};

// The fields of a register's table that its shared steps read: the year, the building, and the key that
// leads with the building.
struct RegisterTable {
    data::FieldRef aar;
    data::FieldRef bygningNr;
    data::KeyRef byBuilding;
};

inline const QStringList kConditionTabs = {
    QStringLiteral("Sortert på nummer"),        QStringLiteral("Sortert på bygning"),
    QStringLiteral("Sortert på leietaker"),     QStringLiteral("Sortert på prioritet"),
    QStringLiteral("Sortert på innmeldt dato"), QStringLiteral("Egne tilstander")};
inline constexpr int kConditionTenantTab = 2;

// The first of the eleven rules that matches the tab (an index of kConditionTabs) and the filters.
RegisterOrder conditionOrder(int tab, const RegisterFilters& f);

// Whether an account passes an account filter: the filter, its trailing blanks aside, stands in the account
// at its start or at a multiple of the filter's own length further on ("43" passes "4321" and "2143", not
// "1432"). A blank filter passes every account.
bool accountStepMatch(const QString& filter, const QString& account);

// The steps both registers begin with: the order's year and building filters, then the free text in the
// row's own record, its building's or its building's tenants' (Leietaker_filter).
RegisterRead registerRead(data::DataLayer& layer, const RegisterOrder& order, const RegisterFilters& f,
                          const RegisterTable& table);
// The condition register's row filter in the storage's terms, after its order's year and building filters.
RegisterRead conditionRead(data::DataLayer& layer, const RegisterOrder& order, const RegisterFilters& f);
// The set a register shows, for its sums: the order, its range and the row filter.
data::RowSet registerRows(const RegisterOrder& order, const RegisterRead& read);
// The sum of a whole-number field over every row of a set, in one pass of the storage, in 64 bits.
qint64 registerSum(data::FileManager& file, const data::RowSet& rows, data::FieldRef field);

// The background of a register's row: by its priority while "Vis farger" is on, else the list's own.
platform::RowColour registerColour(int prioritet, bool visFarger);

// The condition register's icons, numbered as its icon list (kConditionRegisterIcons) counts them.
inline const QStringList kConditionRegisterIcons = {QStringLiteral("~Bygning_avhendet.ico"),
                                                    QStringLiteral("~CHECK.ICO"),
                                                    QStringLiteral("~Fare2.ico"),
                                                    QStringLiteral("~PointBlue.ico"),
                                                    QStringLiteral("~PointGreen.ico"),
                                                    QStringLiteral("~PointRed.ico"),
                                                    QStringLiteral("~PointYellow.ico"),
                                                    QStringLiteral("~RedCross.ico")};
// 8 closed without being carried out, 5 carried out, 7 ordered, 4 assessed, else 6.
int conditionRegisterStateIcon(const StateDates& d);
// What the deadline icon of a condition reads: its public order's dates, its assessment deadline, its
// building's ownership.
struct ConditionDeadline {
    qint32 orderDeadline = 0, orderRemedied = 0; // of the linked public order; 0 without one
    qint32 assessmentDeadline = 0, assessed = 0;
    QString ownership;
};
// 2 the order remedied; 3 the order's deadline, or the assessment's while not assessed, within the warning
// period; 1 a building disposed of or torn down; else 0.
int conditionDeadlineIcon(const ConditionDeadline& d, qint32 today, int varselfrist);

// Primes a new condition from the register's filters and the range of its order; false (nothing primed) while
// the year is blank. The refused values, each naming the field, go to `refused`.
bool primeNewCondition(data::Record& tilstand, const RegisterFilters& f, const RegisterOrder& order,
                       QStringList* refused = nullptr);

// The MIME type of a condition dragged from the condition register: its year and number, and nothing a drag
// from outside the program carries.
inline const QString kConditionMime = QStringLiteral("application/x-eiravolding-tilstand");
QByteArray conditionDragData(const QString& aar, qint32 nummer);
// The year and number a drag carries; none for data that is not a condition's.
std::optional<std::pair<QString, qint32>> conditionOfDrag(const QByteArray& data);

} // namespace eira::fdv
