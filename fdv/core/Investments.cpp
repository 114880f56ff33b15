#include "fdv/core/Investments.h"

#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/RowSet.h"

#include <limits>
#include <vector>

namespace eira::fdv {

using platform::Decimal;

int yearNumber(QStringView year)
{
    qsizetype i = 0;
    while (i < year.size() && year[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < year.size() && year[i] == QLatin1Char('-')) {
        negative = true;
        ++i;
    }
    qint64 n = 0;
    for (; i < year.size() && year[i].isDigit() && n < 100000000; ++i)
        n = n * 10 + year[i].digitValue();
    return int(negative ? -n : n);
}

bool isFourDigitYear(QStringView year)
{
    if (year.size() != 4)
        return false;
    for (QChar c : year)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

qint64 writeDownFloor()
{
    return data::DataLayer::currentDataset().number(DAT::NEDSKRIVES_TIL_VERDI);
}

int defaultWriteDownPeriod()
{
    return int(data::DataLayer::currentDataset().number(DAT::NEDSKRIVINGSTID));
}

Decimal yearlyWriteDown(qint64 activated, int period)
{
    if (period == 0)
        return Decimal();
    return Decimal::fromUnits(activated).divided(Decimal::fromUnits(period), 0,
                                                 platform::Rounding::TowardZero);
}

WriteDown formWriteDown(qint64 activated, int period, QStringView year, QStringView toYear, qint64 floor)
{
    const int elapsed = yearNumber(toYear) - yearNumber(year);
    // Nothing is written down before the investment was made: a book value above the amount activated and
    // a negative amount written down would be stored with the investment.
    if (toYear.trimmed().isEmpty() || elapsed < 0)
        return {activated, 0};
    Decimal booked = Decimal::fromUnits(floor);
    if (elapsed < period)
        booked =
            (Decimal::fromUnits(activated) - Decimal::fromUnits(elapsed) * yearlyWriteDown(activated, period))
                .truncated(0);
    if (booked < Decimal::fromUnits(floor))
        booked = Decimal::fromUnits(floor);
    return {booked.units(), activated - booked.units()};
}

WriteDown runWriteDown(qint64 activated, int period, int elapsed, qint64 floor)
{
    qint64 booked = floor;
    if (elapsed < period)
        booked = activated * (period - elapsed) / period; // C++ divides toward zero
    if (booked < floor)
        booked = floor;
    return {booked, activated - booked};
}

namespace {

// Sets both amounts of a write-down; the message of the first that its field cannot hold.
QString setWriteDown(data::Record& investment, const WriteDown& w)
{
    if (const data::Assignment a = investment.trySet(INV::BOKFORT_BELOP, w.booked); !a)
        return a.message;
    if (const data::Assignment a = investment.trySet(INV::NEDSKREVET_BELOP, w.writtenDown); !a)
        return a.message;
    return {};
}

} // namespace

QString applyFormWriteDown(data::Record& investment, qint64 floor)
{
    const WriteDown w =
        formWriteDown(investment.number(INV::AKTIVERT_BELOP), int(investment.number(INV::NEDSKRIVINGSTID)),
                      investment.text(INV::AAR), investment.text(INV::NEDSKREVET_AAR), floor);
    return setWriteDown(investment, w);
}

QString depreciationProgressText(int count)
{
    return QStringLiteral("Leser investering: %1").arg(count);
}

QString depreciationDoneText(int count)
{
    return QStringLiteral("%1 investeringer nedskrevet").arg(count, 4);
}

namespace {

// The investments a run writes down: those of the scope's building, or of every building, whose year lies
// from "0" to the year written down to. Years are compared as texts, in the key's order: an investment
// without a year (or one whose year begins with a blank) lies before the start, and reading in the key's
// order would stop at the first later year.
data::RowSet depreciatedInvestments(const DepreciationScope& scope)
{
    data::RowSet set;
    set.where = {{INV::AAR, data::Condition::GreaterOrEqual, QStringLiteral("0")},
                 {INV::AAR, data::Condition::LessOrEqual, scope.toYear}};
    if (scope.building) {
        set.key = INV::INVESTERINGER_KEY;
        set.range = {*scope.building};
    } else {
        set.key = INV::INVESTERINGER_KEY2;
    }
    return set;
}

// What a write-down reads of an investment: what it computes from, and what names it in a message.
const std::vector<data::FieldRef>& writeDownFields()
{
    static const std::vector<data::FieldRef> fields{INV::BYGNING_NR, INV::AAR, INV::AKTIVERT_BELOP,
                                                    INV::NEDSKRIVINGSTID};
    return fields;
}

// Writes one investment down; why not, when it could not be.
QString writeInvestmentDown(data::FileManager& file, data::Record& investment, const DepreciationScope& scope,
                            int toYear)
{
    investment.set(INV::NEDSKREVET_AAR, scope.toYear);
    const WriteDown w =
        runWriteDown(investment.number(INV::AKTIVERT_BELOP), int(investment.number(INV::NEDSKRIVINGSTID)),
                     toYear - yearNumber(investment.text(INV::AAR)), scope.floor);
    const auto who = [&investment] {
        return QStringLiteral("Investeringen %1 i bygning %2")
            .arg(data::Record::clipText(investment.text(INV::AAR)),
                 investment.text(INV::BYGNING_NR).trimmed());
    };
    if (const QString refused = setWriteDown(investment, w); !refused.isEmpty())
        return who() + QStringLiteral(" kunne ikke nedskrives: ") + refused;
    if (file.writeUpdate(investment, true) != data::Result::Ok)
        return who() + QStringLiteral(" kunne ikke lagres: ") + file.lastError().why();
    return {};
}

} // namespace

DepreciationOutcome Avskrivning(data::DataLayer& layer, const DepreciationScope& scope,
                                const DepreciationProgress& progress)
{
    DepreciationOutcome outcome;
    if (scope.toYear.trimmed().isEmpty())
        return outcome;
    if (!layer.beginRun({Tables::Investeringer})) {
        outcome.failure =
            layer.runNotBegun(QStringLiteral("Investeringene kunne ikke låses for nedskrivning."),
                              QStringLiteral("Nedskrivningen stoppet"));
        return outcome;
    }
    data::FileManager& file = layer.file(Tables::Investeringer);
    const int toYear = yearNumber(scope.toYear);
    const data::RowSet investments = depreciatedInvestments(scope);
    // Only the fields the write-down takes are read, and each investment is written as it is read, while
    // its row is at hand: the run writes no field of the key it reads by, so no investment moves in the
    // read's order. A read that fails on the way is reported by the storage and keeps nothing.
    int count = 0;
    const data::Result read = file.each(investments, writeDownFields(), [&](const data::Record& row) {
        data::Record investment = row;
        outcome.failure = writeInvestmentDown(file, investment, scope, toYear);
        if (!outcome.failure.isEmpty())
            return false;
        ++count;
        if (progress && !progress(count)) {
            outcome.cancelled = true;
            return false;
        }
        return true;
    });
    if (read != data::Result::Ok)
        outcome.failure = QStringLiteral("Investeringene kunne ikke leses.");
    const bool keep = outcome.ok();
    if (!layer.endRun(keep) && keep)
        outcome.failure = QStringLiteral("Nedskrivningen kunne ikke lagres.");
    outcome.written = outcome.ok() ? count : 0;
    return outcome;
}

} // namespace eira::fdv
