#pragma once

#include "fdv/core/Conditions.h"

#include <optional>
#include <vector>

namespace eira::data {
class DataLayer;
class FileManager;
} // namespace eira::data

namespace eira::fdv {

// The state icon of a measure (`Tiltak`): 2 done, 4 ordered, 1 assessed, 3 new;
// a measure is never closed on its own.
int measureStateIcon(const StateDates& d);
// The same of a measure's record, and the icons a list of measures numbers them among.
int measureStateIcon(const data::Record& tiltak);
inline const QStringList& kMeasureIcons = kConditionProgressIcons;

// The priority a measure gets at once when an NS 3424 grade is chosen, from the product of the two
// grades: 1 or 2 give 3, 3 to 5 give 2, 6 or more give 1; none (unchanged) for 0.
std::optional<int> immediatePriority(int product);

// Copies a condition into a new measure that answers it: location, accounts, descriptions, grades,
// costs, index, offer and assessment (the assessment memo stays the measure's own). The refused
// values, each naming the field.
QStringList copyConditionIntoMeasure(const data::Record& tilstand, data::Record& tiltak);

// The number a measure gets in its year at save: its own when the year is the one it was stored
// in, else one past the highest number of that year (1 for an empty year). Read inside the save's
// transaction, so two stations never draw the same. Nothing when the year's measures cannot be read (told).
std::optional<qint64> measureNumberFor(data::FileManager& tiltak, const QString& year,
                                       const QString& storedYear, qint64 storedNumber);

// Adds a copy of each document of a condition as a document of the measure, each numbered afresh
// within its own year; the condition's documents stay. Inside the caller's transaction. False (the
// failure reported by the file manager) when a copy cannot be added.
bool copyConditionDocuments(data::DataLayer& layer, const QString& conditionYear, qint64 conditionNumber,
                            const QString& measureYear, qint64 measureNumber);

// --- Dates carried back from a measure to its condition, case-log entry and public order ---

// Which dates were set when the measure's form opened.
struct CarryOpening {
    bool offered = false, ordered = false, done = false, assessed = false;
};
CarryOpening carryOpening(const data::Record& tiltak);

// One question of the carry-back and what "Ja" writes.
struct CarryQuestion {
    enum class Target { Condition, Log, Order };
    enum class Date { Tilbud, Bestilt, Utfort, Vurdert, LogBehandlet, Utbedret };
    Target target;
    Date date;
    bool clear; // "Ja" clears the date
    QString title;
    QString question;
};

// What the questions depend on besides the measure.
struct CarryContext {
    bool deleting = false;
    bool hasCondition = false; // linked to a condition that exists
    bool hasLog = false;       // linked to a case-log entry that exists
    bool hasOrder = false;     // linked to a public order that exists
    qint32 orderDeadline = 0, orderRemedied = 0;
    int conditionRights = 0, logRights = 0, orderRights = 0; // a question is asked only with 2 or more
};

// The questions a save of the measure asks, in the order they are asked.
std::vector<CarryQuestion> carryBackQuestions(const data::Record& tiltak, const CarryOpening& opened,
                                              const CarryContext& c);
// Writes what "Ja" to the question says into the related record, read afresh: only the named fields.
// The refused values, each naming the field.
QStringList applyCarryBack(const CarryQuestion& q, const data::Record& tiltak, data::Record& target);
// Writes the questions answered "Ja" into the related records, each read afresh so that only the named
// fields change; a record gone meanwhile has nothing to mark. Inside the caller's transaction: false (a
// refusal told, or a failure the file manager reported) undoes the measure's save with them.
bool writeCarryBack(data::DataLayer& layer, const data::Record& tiltak,
                    const std::vector<CarryQuestion>& carry);

// --- The project a measure's assignment belongs to ---

// What is bound by contract and expected (`Loc:Disponert`), truncated toward zero, and what is left of the
// budget (`Loc:Avvik`).
struct ProjectFigures {
    platform::Decimal committed, deviation;
};
ProjectFigures projectFigures(const platform::Decimal& budsjett, const platform::Decimal& kontrakt,
                              const platform::Decimal& forventet);
// "Prosjekt: <nr> er avsluttet!\nSkal tiltaket merkes som ferdig?" when the assignment is finished and the
// measure is not yet done; none otherwise.
std::optional<QString> finishedAssignmentQuestion(const QString& oppdragNr, qint32 ferdigDato,
                                                  qint32 utfortDato);

} // namespace eira::fdv

namespace eira::fdv {

// --- The register of measures ---

// "Sortert på  år og konto" keeps its two blanks: users know the tab by it.
inline const QStringList kMeasureTabs = {
    QStringLiteral("Sortert på år og prioritet"), QStringLiteral("Sortert på  år og konto"),
    QStringLiteral("Sortert på bygning"), QStringLiteral("Sortert på leietaker"),
    QStringLiteral("Egne tiltak")};
inline constexpr int kMeasureTenantTab = 3;

// The year the register opens with: `Glo:Aar2`, else `Glo:Aar`, else the current year.
QString measureRegisterYear(const QString& aar2, const QString& aar, int currentYear);
// The first of the seven rules that matches the tab (an index of kMeasureTabs) and the filters. None orders
// by priority.
RegisterOrder measureOrder(int tab, const RegisterFilters& f);
// The measure register's row filter in the storage's terms, after its order's year and building filters; the
// account (`Glo:Budsjettkonto`) is compared whole.
RegisterRead measureRead(data::DataLayer& layer, const RegisterOrder& order, const RegisterFilters& f);

// The measure register's icons, numbered as its icon list counts them.
inline const QStringList kMeasureRegisterIcons = {
    QStringLiteral("~CHECK.ICO"),      QStringLiteral("~Fare2.ico"),    QStringLiteral("~PointBlue.ico"),
    QStringLiteral("~PointGreen.ico"), QStringLiteral("~PointRed.ico"), QStringLiteral("~PointYellow.ico")};
// 4 carried out, 6 ordered, 3 assessed, else 5.
int measureRegisterStateIcon(const StateDates& d);
struct MeasureDeadline {
    qint32 done = 0;
    qint32 orderDeadline = 0, orderRemedied = 0; // of the linked public order; 0 without one
    qint32 assessmentDeadline = 0, assessed = 0;
    bool accountBlank = false;
};
// 1 carried out; 2 the order's deadline within the warning period while not remedied, the assessment's while
// not assessed, or no budget account; else 0.
int measureWarningIcon(const MeasureDeadline& d, qint32 today, int varselfrist);

// Primes a new measure: the year, the range of the order, the condition a drop named (linked, its data copied
// by the form) and always the account filter's account; the building, priority and responsibility filters
// narrow the list only. False (nothing primed) while the year is blank.
bool primeNewMeasure(data::Record& tiltak, const RegisterFilters& f, const RegisterOrder& order,
                     const std::optional<std::pair<QString, qint32>>& dropped,
                     QStringList* refused = nullptr);

// What is left of the approved amount of the chosen budget account after the listed estimates, and how it
// shows: red with the warning when negative, blue otherwise; the list's own colour and no warning when no
// amount is approved.
struct Disponibelt {
    enum class Look { Default, Red, Blue };
    qint64 value = 0;
    Look look = Look::Default;
    bool warning = false;
};
Disponibelt disponibelt(qint64 belop, qint64 sum);

} // namespace eira::fdv
