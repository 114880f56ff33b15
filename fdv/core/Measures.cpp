/*
 * Carries a condition into a measure, carries the measure's dates back again, and lays out the
 * measure register. The dates seen when a measure was opened are compared with its present ones to
 * make a list of questions; the entries handed on are then written to the condition, log or order
 * they name. In the register, the tab and filters choose a numbered rule with its key and range,
 * the read adds the remaining filters, and a new measure is filled in by the same rule number. The
 * icons and money figures are computed purely from the values passed in.
 */
#include "fdv/core/Measures.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "platform/core/MessageBox.h"

#include <utility>

namespace eira::fdv {

int measureStateIcon(const StateDates& d)
{
    // A measure goes the steps a condition does, and is never closed on its own.
    return conditionProgressIcon(d);
}

int measureStateIcon(const data::Record& tiltak)
{
    // The dates go in by position: done, ordered, assessed, then 0 for the closing a measure does
    // not have. They share one type, so two of them swapped would still compile.
    return measureStateIcon({qint32(tiltak.number(TIT::UTFORT_DATO)),
                             qint32(tiltak.number(TIT::TILTAK_BESTILT_DATO)),
                             qint32(tiltak.number(TIT::TILTAK_VURDERT_DATO)), 0});
}

} // namespace eira::fdv

namespace eira::fdv {

using platform::Decimal;

std::optional<int> immediatePriority(int product)
{
    // Tested from the highest down, so the first bound reached decides: 6 and above give 1, 3 to 5
    // give 2, 1 and 2 give 3. A product of 0 or less gives no priority.
    if (product >= 6)
        return 1;
    if (product >= 3)
        return 2;
    if (product >= 1)
        return 3;
    return std::nullopt;
}

QStringList copyConditionIntoMeasure(const data::Record& tis, data::Record& tit)
{
    // Each pair names the condition's field first and the measure's second. The ordered and done
    // dates are not among them, so the measure keeps what it has there.
    static const std::pair<data::FieldRef, data::FieldRef> copied[] = {
        {TIS::GAB_NR, TIT::GAB_NR},
        {TIS::BYGNING_NR, TIT::BYGNING_NR},
        {TIS::ROM_NR, TIT::ROM_NR},
        {TIS::SERIENUMMER, TIT::SERIENUMMER},
        {TIS::LEIETAKER_NR, TIT::LEIETAKER_NR},
        {TIS::LOG_AAR, TIT::LOG_AAR},
        {TIS::LOG_NR, TIT::LOG_NR},
        {TIS::STED, TIT::STED},
        {TIS::KONTO_NS3453, TIT::KONTO_NS3453},
        {TIS::KONTO_NS3454, TIT::KONTO_NS3454},
        {TIS::KORT_BESKRIVELSE, TIT::KORT_BESKRIVELSE},
        {TIS::BESKRIVELSE_TILSTAND, TIT::BESKRIVELSE_TILSTAND},
        {TIS::FORSLAG_TILTAK, TIT::FORSLAG_TILTAK},
        {TIS::LOV_FORSKRIFT, TIT::LOV_FORSKRIFT},
        {TIS::PAALEGG_NR, TIT::PAALEGG_NR},
        {TIS::FORSLAG_ANSVAR, TIT::FORSLAG_ANSVAR},
        {TIS::TILSTAND_INNMELDT_NAVN, TIT::TILSTAND_INNMELDT_NAVN},
        {TIS::TILSTAND_INNMELDT_DATO, TIT::TILSTAND_INNMELDT_DATO},
        {TIS::GRAD_TILSTAND, TIT::GRAD_TILSTAND},
        {TIS::GRAD_KONSEKVENS, TIT::GRAD_KONSEKVENS},
        {TIS::RISIKO, TIT::RISIKO},
        {TIS::GRAD_SANNSYNLIGHET_HMS, TIT::GRAD_SANNSYNLIGHET_HMS},
        {TIS::GRAD_KONSEKVENS_HMS, TIT::GRAD_KONSEKVENS_HMS},
        {TIS::RISIKO_HMS, TIT::RISIKO_HMS},
        {TIS::PRIORITET, TIT::PRIORITET},
        {TIS::OVERSLAG_TIMER, TIT::OVERSLAG_TIMER},
        {TIS::TIMEPRIS, TIT::TIMEPRIS},
        {TIS::EKST_KOSTNADER_BESKRIVELSE, TIT::EKST_KOSTNADER_BESKRIVELSE},
        {TIS::EKST_KOSTNADER, TIT::EKST_KOSTNADER},
        {TIS::OVERSLAG_KOSTNADER, TIT::OVERSLAG_KOSTNADER},
        {TIS::AREALKONSEKVENS, TIT::AREALKONSEKVENS},
        {TIS::KALKULASJONSRENTE, TIT::KALKULASJONSRENTE},
        {TIS::NEDSKRIVINGSTID, TIT::NEDSKRIVINGSTID},
        {TIS::KONSEKVENS_KAPITAL, TIT::KONSEKVENS_KAPITAL},
        {TIS::EIERS_FDV_KOSTNADER_M2, TIT::EIERS_FDV_KOSTNADER_M2},
        {TIS::KONSEKVENS_FDV, TIT::KONSEKVENS_FDV},
        {TIS::KONSEKVENS_HUSLEIE, TIT::KONSEKVENS_HUSLEIE},
        {TIS::INDEKS_TYPE, TIT::INDEKS_TYPE},
        {TIS::DATO, TIT::DATO},
        {TIS::INDEKS, TIT::INDEKS},
        {TIS::FORESLAG_AAR, TIT::FORESLAG_AAR},
        {TIS::VURDERES_FRIST, TIT::VURDERES_FRIST},
        {TIS::TILBUD_DATO, TIT::TILBUD_DATO},
        {TIS::TILBUD_IDENT, TIT::TILBUD_IDENT},
        {TIS::TILTAK_VURDERT_DATO, TIT::TILTAK_VURDERT_DATO},
        {TIS::TILTAK_VURDERT_AV_IDENT, TIT::TILTAK_VURDERT_AV_IDENT},
    };
    QStringList refused;
    // A refused value does not stop the copy: the other fields are still tried, and the messages
    // come back together in the order of the pairs. An empty list means that everything was taken.
    for (const auto& [from, to] : copied)
        if (const data::Assignment a = tit.trySet(to, tis.value(from)); !a)
            refused << a.message;
    return refused;
}

std::optional<qint64> measureNumberFor(data::FileManager& tiltak, const QString& year,
                                       const QString& storedYear, qint64 storedNumber)
{
    // A measure that already has a number keeps it while its year is unchanged, blanks around the
    // year aside. Number 17 of 2024 stays 17 when saved in 2024, but moved to 2025 it gets a
    // number from that year's series.
    if (storedNumber != 0 && year.trimmed() == storedYear.trimmed())
        return storedNumber;
    data::KeyRead last;
    last.key = TIT::TILTAK_KEY1;
    last.range = {year};
    // Read backward with a limit of one, the year's range gives its last row: if that is number
    // 41, the result is 42. A year without rows starts at 1.
    last.forward = false;
    last.limit = 1;
    const auto rows = tiltak.read(last);
    // A failed read must not pass for an empty year, since that would hand out 1, a number that
    // may be in use.
    if (!rows)
        return std::nullopt;
    return rows->empty() ? 1 : rows->front().number(TIT::NUMMER) + 1;
}

bool copyConditionDocuments(data::DataLayer& layer, const QString& conditionYear, qint64 conditionNumber,
                            const QString& measureYear, qint64 measureNumber)
{
    data::FileManager& shared = layer.file(Tables::Dokumenter);
    // The originals are gathered before the first insert, so that the read is finished before new
    // rows enter the table it goes through.
    std::vector<data::Record> originals;
    data::RowSet ofCondition;
    ofCondition.key = DOK::DOKUMENT_KEY8;
    ofCondition.range = {conditionYear, conditionNumber};
    if (shared.each(ofCondition, [&](const data::Record& d) {
            originals.push_back(d);
            return true;
        }) != data::Result::Ok)
        return false;
    // A file manager of its own, so that the copies neither touch the context's document buffer nor
    // take over a number a document form has drawn there.
    data::FileManager copies(layer, shared.table());
    for (const data::Record& original : originals) {
        data::Record& copy = copies.record();
        copy = original;
        // The copy took over the original's position and version along with its fields. They are
        // cleared, as the document number is below, so that it goes in as a row of its own and not
        // as the original.
        copy.position = 0;
        copy.version = 0;
        copy.set(DOK::REL_AAR, measureYear);
        copy.set(DOK::NUMMER_TILTAK, measureNumber);
        // The copy belongs to the measure alone; with the condition's number left in, it would
        // still point to the condition as well.
        copy.set(DOK::NUMMER_TILSTAND, 0);
        copy.set(DOK::DOKUMENT_NR, 0);
        // Copies inserted before a failure are not taken back here, so a caller that gets false
        // must undo them itself if none are to be kept.
        if (copies.insert() != data::Result::Ok)
            return false;
    }
    return true;
}

CarryOpening carryOpening(const data::Record& tiltak)
{
    // By position: offered, ordered, done, assessed. The same function serves for the opening and
    // for the present state, so the two can be compared field by field.
    return {tiltak.number(TIT::TILBUD_DATO) != 0, tiltak.number(TIT::TILTAK_BESTILT_DATO) != 0,
            tiltak.number(TIT::UTFORT_DATO) != 0, tiltak.number(TIT::TILTAK_VURDERT_DATO) != 0};
}

namespace {

using Target = CarryQuestion::Target;
using Date = CarryQuestion::Date;

// The three situations of one date: set now, cleared now, and still set on a delete.
void carryThree(std::vector<CarryQuestion>& out, Target target, Date date, bool wasSet, bool isSet,
                bool deleting, const QString& title, const QString& set, const QString& cleared,
                const QString& deleted)
{
    // On a delete, a date raises a question when it was set at the opening and still is. One set
    // since the opening raises none, and neither does one cleared since.
    if (deleting) {
        if (wasSet && isSet)
            out.push_back({target, date, true, title, deleted});
    } else if (isSet && !wasSet) {
        // Outside a delete it takes a change to raise a question: a date unset at the opening and
        // set now asks to mark the target, the reverse asks to clear it. A date moved from one day
        // to another asks nothing.
        out.push_back({target, date, false, title, set});
    } else if (!isSet && wasSet) {
        out.push_back({target, date, true, title, cleared});
    }
}

} // namespace

std::vector<CarryQuestion> carryBackQuestions(const data::Record& tit, const CarryOpening& opened,
                                              const CarryContext& c)
{
    std::vector<CarryQuestion> out;
    const CarryOpening now = carryOpening(tit);
    // Rights below 2 on a target leave its questions out altogether, so the user is not asked
    // about a record they may not change; the log and the order follow the same bound.
    const bool condition = c.hasCondition && c.conditionRights >= 2;
    if (condition) {
        carryThree(out, Target::Condition, Date::Tilbud, opened.offered, now.offered, c.deleting,
                   QStringLiteral("Tilbudt?"), QStringLiteral("Skal tilstanden også merkes som tilbudt?"),
                   QStringLiteral("Skal tilstanden også merkes som IKKE tilbudt?"),
                   QStringLiteral("Skal tilstanden merkes som IKKE tilbudt?"));
        carryThree(out, Target::Condition, Date::Bestilt, opened.ordered, now.ordered, c.deleting,
                   QStringLiteral("Bestilt?"), QStringLiteral("Skal tilstanden også merkes som bestilt?"),
                   QStringLiteral("Skal tilstanden også merkes som IKKE bestilt?"),
                   QStringLiteral("Skal tilstanden merkes som IKKE bestilt?"));
        carryThree(out, Target::Condition, Date::Utfort, opened.done, now.done, c.deleting,
                   QStringLiteral("Utført?"), QStringLiteral("Skal tilstanden også merkes som utført?"),
                   QStringLiteral("Skal tilstanden også merkes som IKKE utført?"),
                   QStringLiteral("Skal tilstanden merkes som IKKE utført?"));
    }
    // The log follows the measure's done date, so one change of that date can raise questions for
    // the condition, the log and the order together.
    if (c.hasLog && c.logRights >= 2)
        carryThree(out, Target::Log, Date::LogBehandlet, opened.done, now.done, c.deleting,
                   QStringLiteral("behandlet?"), QStringLiteral("Skal log også merkes som behandlet?"),
                   QStringLiteral("Skal log også merkes som IKKE behandlet?"),
                   QStringLiteral("Skal log merkes som IKKE behandlet?"));
    // Unlike the others, the order is asked about by its own state too: marking needs a deadline
    // and no remedied date yet, clearing needs a remedied date to clear. A delete raises no
    // question for it.
    if (c.hasOrder && c.orderRights >= 2 && !c.deleting) {
        if (now.done && !opened.done && c.orderDeadline != 0 && c.orderRemedied == 0)
            out.push_back({Target::Order, Date::Utbedret, false, QStringLiteral("Pålegg!"),
                           QStringLiteral("Skal pålegget også merkes som utbedret?")});
        else if (!now.done && opened.done && c.orderRemedied != 0)
            out.push_back({Target::Order, Date::Utbedret, true, QStringLiteral("Pålegg!"),
                           QStringLiteral("Skal pålegget også merkes som IKKE utbedret?")});
    }
    // Placed last, so the list runs offered, ordered, done, log, order, assessed; the entries are
    // also written in the order of the list.
    if (condition)
        carryThree(out, Target::Condition, Date::Vurdert, opened.assessed, now.assessed, c.deleting,
                   QStringLiteral("Vurdert?"), QStringLiteral("Skal tilstanden også merkes som vurdert?"),
                   QStringLiteral("Skal tilstanden også merkes som IKKE vurdert?"),
                   QStringLiteral("Skal tilstanden merkes som IKKE vurdert?"));
    return out;
}

QStringList applyCarryBack(const CarryQuestion& q, const data::Record& tit, data::Record& target)
{
    QStringList refused;
    const auto put = [&](data::FieldRef field, const QVariant& value) {
        if (const data::Assignment a = target.trySet(field, value); !a)
            refused << a.message;
    };
    // An unset date is stored as 0, so clearing writes 0 and marking writes the measure's own
    // date.
    const auto dateOr0 = [&](data::FieldRef field) { return q.clear ? qint64(0) : tit.number(field); };
    // The date alone chooses the fields here, while writeCarryBack chooses the table by the
    // target. The two must agree in a question, or fields of one table would be put on a record of
    // another.
    switch (q.date) {
    case Date::Tilbud:
        put(TIS::TILBUD_DATO, dateOr0(TIT::TILBUD_DATO));
        put(TIS::TILBUD_IDENT, tit.text(TIT::TILBUD_IDENT));
        break;
    case Date::Bestilt:
        put(TIS::TILTAK_BESTILT_DATO, dateOr0(TIT::TILTAK_BESTILT_DATO));
        break;
    case Date::Utfort:
        put(TIS::UTFORT_DATO, dateOr0(TIT::UTFORT_DATO));
        break;
    case Date::Vurdert:
        put(TIS::TILTAK_VURDERT_DATO, dateOr0(TIT::TILTAK_VURDERT_DATO));
        put(TIS::TILTAK_VURDERT_AV_IDENT, q.clear ? QString() : tit.text(TIT::TILTAK_VURDERT_AV_IDENT));
        break;
    case Date::LogBehandlet:
        put(LOG::BEHANDLET_DATO, dateOr0(TIT::UTFORT_DATO));
        break;
    case Date::Utbedret:
        put(P_L::UTBEDRET_DATO, dateOr0(TIT::UTFORT_DATO));
        break;
    }
    return refused;
}

bool writeCarryBack(data::DataLayer& layer, const data::Record& tiltak,
                    const std::vector<CarryQuestion>& carry)
{
    // Entries are written without further asking, so the list should hold just the questions that
    // were answered yes. Each one reads its target afresh: when two concern the same condition,
    // the second builds on what the first stored.
    for (const CarryQuestion& q : carry) {
        data::TableRef table = Tables::Tilstand;
        data::KeyRef key = TIS::TILSTAND_KEY1;
        QVariantList values{tiltak.value(TIT::AAR_TILSTAND), tiltak.value(TIT::NUMMER_TILSTAND)};
        if (q.target == CarryQuestion::Target::Log) {
            table = Tables::Log;
            key = LOG::LOG_KEY1;
            values = {tiltak.value(TIT::LOG_AAR), tiltak.value(TIT::LOG_NR)};
        } else if (q.target == CarryQuestion::Target::Order) {
            table = Tables::Paalegg;
            key = P_L::PAALEGG_KEY1;
            values = {tiltak.value(TIT::PAALEGG_NR)};
        }
        // A file manager of its own: the context's buffer of that table may be a form's record.
        data::FileManager file(layer, layer.file(table).table());
        std::optional<data::Record> fresh = file.find(key, values);
        // A target that is not found is passed over and the remaining entries are still written;
        // it does not make the result false.
        if (!fresh)
            continue;
        const QStringList refused = applyCarryBack(q, tiltak, *fresh);
        // One refused value keeps this target from being written and ends the run. Targets updated
        // by earlier entries are not restored here.
        if (!refused.isEmpty()) {
            platform::messages().ask(refused.join(QLatin1Char('\n')));
            return false;
        }
        // The changes were made on the record that was found, whereas the update writes the file
        // manager's own buffer, so they have to be moved there first.
        file.record() = *fresh;
        if (file.update() != data::Result::Ok)
            return false;
    }
    return true;
}

ProjectFigures projectFigures(const Decimal& budsjett, const Decimal& kontrakt, const Decimal& forventet)
{
    // The sum is cut, not its parts: 100.6 and 50.7 give 151, where cutting each first would give
    // 150. The budget keeps its decimals, so 200.5 leaves 49.5.
    const Decimal disponert = (kontrakt + forventet).truncated(0);
    return {disponert, budsjett - disponert};
}

std::optional<QString> finishedAssignmentQuestion(const QString& oppdragNr, qint32 ferdigDato,
                                                  qint32 utfortDato)
{
    // Worth asking just when the project has a finish date and the measure has no done date yet.
    if (ferdigDato == 0 || utfortDato != 0)
        return std::nullopt;
    return QStringLiteral("Prosjekt: ") + oppdragNr.trimmed() +
           QStringLiteral(" er avsluttet!\nSkal tiltaket merkes som ferdig?");
}

} // namespace eira::fdv

namespace eira::fdv {

namespace {

bool blankText(const QString& text)
{
    return data::Record::clipText(text).isEmpty();
}

} // namespace

QString measureRegisterYear(const QString& aar2, const QString& aar, int currentYear)
{
    // The first year that is not blank wins, and it is returned as it stands, untrimmed; the
    // current year is the last resort.
    if (!blankText(aar2))
        return aar2;
    if (!blankText(aar))
        return aar;
    return QString::number(currentYear);
}

RegisterOrder measureOrder(int tab, const RegisterFilters& f)
{
    // The rule number is more than a label: primeNewMeasure looks up by it which field the range
    // fills, so the numbers must be changed in both places. The year flag is false where the year
    // already is the range (7) or is blank (1).
    const auto order = [](int rule, data::KeyRef key, QVariantList range, bool year, bool building) {
        return RegisterOrder{rule, key, std::move(range), year, building};
    };
    switch (tab) {
    case 0:
        if (blankText(f.year))
            return order(1, TIT::TILTAK_KEY1, {}, false, false);
        // With a year given, the first tab leaves the switch and shares rule 7 with the tabs that
        // have no case of their own.
        break;
    case 2:
        if (!blankText(f.buildingNumber))
            return order(2, TIT::TILTAK_KEY3, {f.buildingNumber}, true, true);
        return order(3, TIT::TILTAK_KEY3, {}, true, true);
    case 3:
        if (!blankText(f.fromTenant))
            return order(4, TIT::TILTAK_KEY10, {f.fromTenant}, true, false);
        return order(5, TIT::TILTAK_KEY10, {}, true, false);
    case 4:
        return order(6, TIT::TILTAK_KEY8, {f.ident}, true, true);
    default:
        break;
    }
    return order(7, TIT::TILTAK_KEY1, {f.year}, false, true);
}

RegisterRead measureRead(data::DataLayer& layer, const RegisterOrder& order, const RegisterFilters& f)
{
    RegisterRead read = registerRead(layer, order, f, {TIT::AAR, TIT::BYGNING_NR, TIT::TILTAK_KEY3});
    // A filter left at false, 0 or blank adds no condition, so it does not narrow the register.
    if (f.notDone)
        read.where.push_back({TIT::UTFORT_DATO, data::Condition::Equal, 0});
    if (f.priority != 0)
        read.where.push_back({TIT::PRIORITET, data::Condition::Equal, f.priority});
    if (!blankText(f.account))
        read.where.push_back({TIT::KONTO, data::Condition::Equal, f.account});
    if (!blankText(f.responsibility))
        read.where.push_back({TIT::FORSLAG_ANSVAR, data::Condition::Equal, f.responsibility});
    return read;
}

int measureRegisterStateIcon(const StateDates& d)
{
    // The furthest step decides, so the order of the tests matters: a measure both ordered and
    // done shows 4, one assessed and ordered shows 6, and one with none of the dates shows 5.
    if (d.done != 0)
        return 4;
    if (d.ordered != 0)
        return 6;
    if (d.assessed != 0)
        return 3;
    return 5;
}

int measureWarningIcon(const MeasureDeadline& d, qint32 today, int varselfrist)
{
    // Tested first, because a measure that is done gives no warning, even with a deadline passed
    // or its account blank.
    if (d.done != 0)
        return 1;
    if (d.orderRemedied == 0 && orderWarning(d.orderDeadline, today, varselfrist))
        return 2;
    if (d.assessed == 0 && orderWarning(d.assessmentDeadline, today, varselfrist))
        return 2;
    // A blank account warns whatever the deadlines are, as long as the measure is not done.
    if (d.accountBlank)
        return 2;
    return 0;
}

bool primeNewMeasure(data::Record& tiltak, const RegisterFilters& f, const RegisterOrder& order,
                     const std::optional<std::pair<QString, qint32>>& dropped, QStringList* refused)
{
    // The numbers are the rules of measureOrder whose range holds a filter value. Rules 1, 3 and 5
    // read with an empty range and so have nothing to fill in.
    static const RangeField kRange[] = {{2, TIT::BYGNING_NR, &RegisterFilters::buildingNumber},
                                        {4, TIT::LEIETAKER_NR, &RegisterFilters::fromTenant},
                                        {6, TIT::TILTAK_VURDERT_AV_IDENT, &RegisterFilters::ident},
                                        {7, TIT::AAR, &RegisterFilters::year}};
    // Checked before the record is touched: without a year, false comes back and the record is
    // unchanged.
    if (blankText(f.year))
        return false;
    RowPriming row(tiltak);
    row.set(TIT::AAR, f.year);
    row.setRange(order, f, kRange);
    // These two fields tie the measure to the condition dropped on it; writeCarryBack finds the
    // condition by them later.
    if (dropped) {
        row.set(TIT::AAR_TILSTAND, dropped->first);
        row.set(TIT::NUMMER_TILSTAND, dropped->second);
    }
    row.set(TIT::KONTO, f.account);
    row.tell(refused);
    return true;
}

Disponibelt disponibelt(qint64 belop, qint64 sum)
{
    Disponibelt d;
    d.value = belop - sum;
    // An amount of 0 leaves look and warning at their defaults, though the value is still worked
    // out: 0 less 500 is -500 without a warning. With 1000 and 1200 the value is -200, red and
    // warned of; exactly 0 left is blue.
    if (belop != 0) {
        d.look = d.value < 0 ? Disponibelt::Look::Red : Disponibelt::Look::Blue;
        d.warning = d.value < 0;
    }
    return d;
}

} // namespace eira::fdv
