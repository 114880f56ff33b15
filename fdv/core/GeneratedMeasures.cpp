/*
 * Plans, prices, writes and removes the measures generated for an installed object.
 * generateMeasures gets the dates from planMaintenance and the cost from maintenanceCost, then
 * fills one reused record per date, adjusts its estimate, numbers it and inserts it, with the
 * replacement last. Deletion has no list of what was generated: generatedMeasuresOf finds the rows
 * again by object, marker and missing execution date, so the marker written and the marker
 * searched for must stay the same text. Both runs hold one transaction, and a failure or a cancel
 * ends it with false and sets the count back to 0.
 */
#include "fdv/core/GeneratedMeasures.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "platform/core/DayNumber.h"
#include "property/core/CaseLog.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <QSet>

#include <limits>

namespace eira::fdv {

namespace {

using data::Record;
using platform::Decimal;

// The places the quotient of a yearly cost keeps before it is multiplied by the interval: enough that
// 1000 a day over 365 days stays below 1000, and few enough that the largest cost still fits.
constexpr int kQuotientPlaces = 8;

// How often a run tells its progress: often enough for the bar, seldom enough to cost nothing.
constexpr qint64 kProgressStep = 256;

QString yearOf(qint32 day)
{
    // Blank when the day number gives no valid date; generatedMeasuresOf relies on that to leave
    // its year condition out.
    const QDate d = platform::dateOfDayNumber(day);
    return d.isValid() ? QString::number(d.year()) : QString();
}

// A REAL as the decimal it is written as; 0 for a value no decimal holds.
Decimal realAsDecimal(double v)
{
    const Decimal d = Decimal::fromDouble(v);
    return d.isValid() ? d : Decimal();
}

// Step 7 of every measure: what a generated measure carries whatever its kind.
void prepareGenerated(Record& m, const Record& object, qint32 date, const GenerationSetup& setup,
                      const QString& reporter)
{
    // The record is reused from one measure to the next, so clearing it keeps the last one's
    // number, estimate and texts from being carried over. The NS 3454 account, the estimate and
    // the number are set afterwards by the caller.
    m.clear();
    // The year comes from the measure's own date, not from today; the numbering later reads it
    // back from the record.
    m.set(TIT::AAR, yearOf(date));
    m.set(TIT::BYGNING_NR, object.value(B_F::BYGNING_NR));
    m.set(TIT::ROM_NR, object.value(B_F::ROM_NR));
    m.set(TIT::SERIENUMMER, object.value(B_F::SERIENUMMER));
    m.set(TIT::KONTO, object.value(B_F::KONTO));
    m.set(TIT::KONTO_NS3453, object.value(B_F::NS3453));
    // Deletion finds the measure by this text, so a measure whose short description is edited is
    // no longer among those removed.
    m.set(TIT::KORT_BESKRIVELSE, generatedMeasureMarker());
    m.set(TIT::FORSLAG_TILTAK, object.value(B_F::VEDLIKEHOLDSINSTRUKS));
    m.set(TIT::TILSTAND_INNMELDT_NAVN, reporter);
    m.set(TIT::TILSTAND_INNMELDT_DATO, setup.today);
    m.set(TIT::TILTAK_BESTILT_IDENT, setup.ident);
    m.set(TIT::TILTAK_BESTILT_DATO, date);
    m.set(TIT::FORSLAG_ANSVAR, QStringLiteral("Eiers FDV"));
    m.set(TIT::REG_IDENT, setup.ident);
    m.set(TIT::REG_DATO, setup.today);
}

// The estimate as stored: adjusted, and refused with the field's own message when it does not fit.
bool setEstimate(Record& m, const Decimal& estimate, const PriceAdjustment& prices, QString& failure)
{
    // The date is read back from the record, so prepareGenerated must have run before this.
    const Decimal adjusted = adjustedEstimate(estimate, m.number(TIT::TILTAK_BESTILT_DATO), prices);
    const data::Assignment a =
        adjusted.isValid()
            ? m.trySet(TIT::OVERSLAG_KOSTNADER, adjusted)
            : data::Assignment{false, QStringLiteral("Overslaget for tiltaket datert %1 "
                                                     "blir for stort for feltet "
                                                     "Overslag kostnader.")
                                          .arg(platform::dateOfDayNumber(m.number(TIT::TILTAK_BESTILT_DATO))
                                                   .toString(u"dd.MM.yyyy"))};
    // Either refusal ends here: an adjustment that left the decimal's range has the message built
    // above, a value the field does not take has the one from trySet.
    if (!a)
        failure = a.message;
    return a.ok;
}

} // namespace

QString generatedMeasureMarker()
{
    return QStringLiteral("** Generert FDV-tiltak! **");
}

std::optional<int> unitDays(QStringView unit)
{
    if (unit == u"Dag")
        return 1;
    if (unit == u"Uke")
        return 7;
    if (unit == u"Måned")
        return 30;
    if (unit == u"År")
        return 365;
    return std::nullopt;
}

PlanOutcome planMaintenance(const PlanInput& in)
{
    // The first missing value decides the refusal, and the loop below depends on the interval
    // test: a step of 0 would never reach the end of life.
    if (in.installed == 0)
        return {std::nullopt, QStringLiteral("Installert dato må være angitt.")};
    if (in.lifeYears <= 0)
        return {std::nullopt, QStringLiteral("Levetiden må være angitt.")};
    if (in.interval <= 0)
        return {std::nullopt, QStringLiteral("Vedlikeholdsintervallet må være større enn 0.")};
    MaintenancePlan plan;
    plan.endOfLife = in.installed + qint32(in.lifeYears) * 365;
    if (const std::optional<int> days = unitDays(in.unit)) {
        // Step and candidate are 64 bits wide, so a large interval cannot overflow; what is pushed
        // is at most endOfLife and fits 32 bits again.
        const qint64 step = qint64(in.interval) * *days;
        for (qint64 candidate = in.installed; candidate <= plan.endOfLife; candidate += step) {
            // Steps are counted from the installation, not from today, so past ones are passed
            // over and the rhythm is kept. Installed 1000, one year, every 3 "Måned", today 1100:
            // the end is 1365 and the step 90; 1000 and 1090 are skipped, 1180 and 1270 planned.
            if (candidate <= in.today)
                continue;
            // In that example 1360 is dropped, as only 5 days remain before the replacement at
            // 1365. A date with exactly one step left is kept.
            if (plan.endOfLife - candidate < step)
                break;
            plan.maintenance.push_back(qint32(candidate));
        }
    }
    return {std::move(plan), {}};
}

Decimal maintenanceCost(qint64 yearlyCost, int interval, QStringView unit)
{
    const Decimal cost = Decimal::fromUnits(yearlyCost);
    const Decimal times = Decimal::fromUnits(interval);
    // These counts per year stand apart from the day lengths in unitDays. A new unit must be added
    // in both places, or its measures would be dated but cost 0, or be priced but never planned.
    int perYear = 0;
    if (unit == u"Dag")
        perYear = 365;
    else if (unit == u"Uke")
        perYear = 52;
    else if (unit == u"Måned")
        perYear = 12;
    else if (unit == u"År")
        return cost * times;
    else
        return Decimal();
    // Dividing first and truncating means a full year can come out one krone lower: 1000 over 365
    // "Dag" is 2.73972602 × 365 = 999.9999973, stored as 999.
    const Decimal share =
        cost.divided(Decimal::fromUnits(perYear), kQuotientPlaces, platform::Rounding::TowardZero);
    return share.multiplied(times, 0, platform::Rounding::TowardZero);
}

Decimal adjustedEstimate(const Decimal& estimate, qint32 date, const PriceAdjustment& p)
{
    // Without a yearly rise nothing is adjusted at all, not even by the index.
    if (p.yearlyRise == 0 || !p.adjust)
        return estimate;
    Decimal e = estimate;
    qint32 from = p.installed;
    // All three values are needed, and the test also keeps a building index of 0 from becoming the
    // divisor.
    if (p.buildingIndex != 0 && p.todaysIndex != 0 && p.indexDate != 0) {
        e = (e * realAsDecimal(p.todaysIndex))
                .divided(realAsDecimal(p.buildingIndex), 0, platform::Rounding::TowardZero);
        // The index covers the time up to its date, so the daily rise starts there; counting from
        // the installation would add the same years twice.
        from = p.indexDate;
    }
    // Negative when the measure is dated before the starting day, which lowers the estimate.
    const Decimal days = Decimal::fromUnits(qint64(date) - from);
    const Decimal hundredYears = Decimal::fromUnits(36500);
    // One division: the sum over 36500 at once, so that only the result is truncated.
    return (e * hundredYears + e * realAsDecimal(p.yearlyRise) * days)
        .divided(hundredYears, 0, platform::Rounding::TowardZero);
}

MeasureRun generateMeasures(data::DataLayer& layer, const Record& object, const GenerationSetup& setup,
                            const MeasureProgress& progress)
{
    MeasureRun run;
    const QString unit = Record::clipText(object.text(B_F::ENHET_VEDLIKEHOLDSINTERVALL));
    const PlanOutcome planned =
        planMaintenance({qint32(object.number(B_F::INSTALLERT_DATO)), int(object.number(B_F::LEVETID)),
                         int(object.number(B_F::VEDLIKEHOLDSINTERVALL)), unit, setup.today});
    // A refused plan returns before the run is begun, so there is nothing to end.
    if (!planned.plan) {
        run.failure = planned.refusal;
        return run;
    }
    const MaintenancePlan& plan = *planned.plan;
    const QString reporter = property::logUserName(layer, setup.ident);
    // The one added is the replacement, which is written even when no maintenance date is planned.
    const qint64 total = qint64(plan.maintenance.size()) + 1;
    const Decimal cost = maintenanceCost(object.number(B_F::VEDLIKEHOLDSKOSTNAD),
                                         int(object.number(B_F::VEDLIKEHOLDSINTERVALL)), unit);

    data::FileManager& file = layer.file(Tables::Tiltak);
    if (!layer.beginRun({Tables::Tiltak})) {
        run.failure = layer.runNotBegun(QStringLiteral("Tiltaksregisteret kan ikke skrives nå."),
                                        QStringLiteral("Genereringen stoppet"));
        return run;
    }
    // Numbers are drawn here, inside the run's write transaction, once per year: the highest of the year
    // then counts on, so that no other station can take one in between.
    QHash<QString, qint64> nextNumber;
    const auto numberIn = [&](const QString& year) -> std::optional<qint64> {
        auto at = nextNumber.find(year);
        if (at == nextNumber.end()) {
            // Read backwards in the year's part of the key with a limit of one, the first row is
            // the one with the highest number.
            data::KeyRead last;
            last.key = TIT::TILTAK_KEY1;
            last.range = {year};
            last.forward = false;
            last.limit = 1;
            const auto highest = file.read(last);
            if (!highest)
                return std::nullopt; // told: no number is drawn past what cannot be read
            at = nextNumber.insert(year, highest->empty() ? 1 : highest->front().number(TIT::NUMMER) + 1);
        }
        // The map holds the next free number: with 17 as the year's highest, 18 is stored and
        // handed out, and the next measure of that year gets 19 without another read.
        return at.value()++;
    };
    const auto write = [&](Record& m) {
        const std::optional<qint64> number = numberIn(m.text(TIT::AAR));
        if (!number) {
            run.failure = QStringLiteral("Tiltakene kunne ikke leses.");
            return false;
        }
        m.set(TIT::NUMMER, *number);
        if (file.writeInsert(m, false) != data::Result::Ok) {
            run.failure = QStringLiteral("Tiltaket datert %1 kunne ikke lagres.")
                              .arg(platform::dateOfDayNumber(m.number(TIT::TILTAK_BESTILT_DATO))
                                       .toString(u"dd.MM.yyyy"));
            return false;
        }
        ++run.count;
        // Progress is told at each 256th measure and at the last: a run of 600 tells 256, 512 and
        // 600. A cancel can therefore take effect only at those points, the last one included.
        if (progress && (run.count % kProgressStep == 0 || run.count == total) &&
            !progress(run.count, total)) {
            run.cancelled = true;
            return false;
        }
        return true;
    };
    Record m(file.table());
    bool going = true;
    for (qint32 date : plan.maintenance) {
        prepareGenerated(m, object, date, setup, reporter);
        m.set(TIT::KONTO_NS3454, object.value(B_F::NS3454_KONTO));
        // `going` keeps the outcome past the loop: a failure or cancel here also skips the
        // replacement and makes endRun undo the run.
        if (!(going = setEstimate(m, cost, setup.prices, run.failure) && write(m)))
            break;
    }
    if (going) {
        prepareGenerated(m, object, plan.endOfLife, setup, reporter);
        // The replacement has this fixed account where the maintenance measures take the object's
        // own.
        m.set(TIT::KONTO_NS3454, QStringLiteral("42"));
        m.set(TIT::VURDERING_TILTAK,
              QStringLiteral("Utskifting av ") + Record::clipText(object.text(B_F::BETEGNELSE)));
        // The replacement cost is used whole, without maintenanceCost, but follows the prices up
        // to its own date.
        going = setEstimate(m, Decimal::fromUnits(object.number(B_F::UTSKIFTINGSKOSTNAD)), setup.prices,
                            run.failure) &&
                write(m);
    }
    // The run must be ended whatever happened. The message is set only when all writes went well
    // and the ending itself failed, so an earlier failure or a cancel is not overwritten.
    if (!layer.endRun(going) && going)
        run.failure = QStringLiteral("Tiltakene kunne ikke lagres.");
    // The counter rose with each insert, but none of them is kept, so the caller must not see a
    // partial number.
    if (!run.ok())
        run.count = 0;
    return run;
}

data::RowSet generatedMeasuresOf(const Record& object)
{
    data::RowSet rows;
    rows.key = TIT::TILTAK_KEY5;
    rows.range = {object.value(B_F::BYGNING_NR), object.value(B_F::ROM_NR), object.value(B_F::SERIENUMMER)};
    // An execution date of 0 means not executed; a generated measure that has been carried out is
    // kept.
    rows.where = {{TIT::KORT_BESKRIVELSE, data::Condition::Equal, generatedMeasureMarker()},
                  {TIT::UTFORT_DATO, data::Condition::Equal, 0}};
    // Without a usable installation date the year condition is left out and measures of all years
    // match.
    if (const QString year = yearOf(qint32(object.number(B_F::INSTALLERT_DATO))); !year.isEmpty())
        rows.where.push_back({TIT::AAR, data::Condition::GreaterOrEqual, year});
    return rows;
}

MeasureRun deleteGeneratedMeasures(data::DataLayer& layer, const Record& object,
                                   const MeasureProgress& progress)
{
    MeasureRun run;
    data::FileManager& file = layer.file(Tables::Tiltak);
    // One read of the whole set: read a page at a time, every page would search the year's measures again.
    data::KeyRead all;
    // Only the row set part is assigned; the limit, which belongs to the read itself, is set after
    // it.
    static_cast<data::RowSet&>(all) = generatedMeasuresOf(object);
    all.limit = std::numeric_limits<int>::max();
    const auto read = file.read(all);
    if (!read) {
        run.failure = QStringLiteral("Tiltakene kunne ikke leses.");
        return run;
    }
    const std::vector<Record>& doomed = *read;
    // Nothing to remove counts as success: no run is begun, the count is 0 and progress is not
    // called.
    if (doomed.empty())
        return run;
    if (!layer.beginRelatedRun({Tables::Tiltak})) {
        run.failure = layer.runNotBegun(QStringLiteral("Tiltaksregisteret kan ikke skrives nå."),
                                        QStringLiteral("Slettingen stoppet"));
        return run;
    }
    const qint64 total = qint64(doomed.size());
    // A measure's relations take only its documents with it: a measure that has documents goes through
    // them, and one without, which they would leave as it is, is deleted by itself, the cheaper way.
    QSet<QPair<QString, qint64>> withDocuments;
    // Year and number together identify a measure, and the documents are matched on both. The same
    // row set as in the read above is used, so the pairs concern the measures about to be deleted.
    data::Join documents{DOK::DOKUMENT_KEY9, {TIT::AAR, TIT::NUMMER}};
    const auto pairs =
        file.joined(generatedMeasuresOf(object), {TIT::AAR, TIT::NUMMER}, documents, {DOK::DOKUMENT_NR});
    if (!pairs) {
        // The run is already open here, so it has to be ended before the early return.
        layer.endRun(false);
        run.failure = QStringLiteral("Tiltakene kunne ikke leses.");
        return run;
    }
    // A set, so a measure that turns up in several pairs is held once.
    for (const QVariantList& pair : *pairs)
        withDocuments.insert({pair[0].toString(), pair[1].toLongLong()});
    bool going = true;
    for (const Record& r : doomed) {
        const bool carries = withDocuments.contains({r.text(TIT::AAR), r.number(TIT::NUMMER)});
        // Both ways work inside the same run, so a failure in either one also brings back the
        // measures and documents already removed.
        const data::Result removed =
            carries ? layer.relation(Tables::Tiltak).removeQuietly(r) : file.writeDelete(r, true);
        if (removed != data::Result::Ok) {
            run.failure = QStringLiteral("Tiltak %1/%2 kunne ikke slettes.")
                              .arg(Record::clipText(r.text(TIT::AAR)))
                              .arg(r.number(TIT::NUMMER));
            going = false;
            break;
        }
        ++run.count;
        if (progress && (run.count % kProgressStep == 0 || run.count == total) &&
            !progress(run.count, total)) {
            run.cancelled = true;
            going = false;
            break;
        }
    }
    // As in generateMeasures, the message is for an ending that failed after every delete
    // succeeded.
    if (!layer.endRun(going) && going)
        run.failure = QStringLiteral("Slettingen kunne ikke fullføres.");
    if (!run.ok())
        run.count = 0;
    return run;
}

QString measureCountMessage(qint64 count, QStringView tail)
{
    // The tail is joined on as it is and must bring its own leading space: 6 and " Tiltak
    // slettet!" give "   6 Tiltak slettet!".
    return QStringLiteral("%1").arg(count, 4) + tail.toString();
}

} // namespace eira::fdv
