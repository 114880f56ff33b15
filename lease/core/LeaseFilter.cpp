#include "lease/core/LeaseFilter.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/RowSet.h"
#include "lease/core/LeaseComputations.h"
#include "lease/core/Tenants.h"
#include "platform/core/DayNumber.h"

#include <QDate>

#include <memory>

namespace eira::lease {

using data::Condition;
using Clauses = std::vector<std::vector<Condition>>;

namespace {

Condition is(data::FieldRef field, Condition::Op op, qint64 value)
{
    return {field, op, value};
}

// A status or type text compared exactly, as the status test compares it.
Condition text(data::FieldRef field, Condition::Op op, const QString& value)
{
    return {field, op, value, false, true};
}

// A clause that holds for no lease.
const std::vector<Condition> kNever = {};

// The effective end E (the end date, else the end of the agreed term) against a day: E ≤ day, or E ≥ day.
void addEnd(Clauses& out, Condition::Op op, qint32 day)
{
    out.push_back({is(L_A::SLUTTDATO, Condition::NotEqual, 0), is(L_A::SLUTTDATO_AVTALE, op, day)});
    out.push_back({is(L_A::SLUTTDATO, Condition::Equal, 0), is(L_A::SLUTTDATO, op, day)});
}

// The day numbers that have a year: the year of any other counts as 0.
qint32 firstDay()
{
    return platform::dayNumber(QDate(1801, 1, 1));
}

qint32 lastDay()
{
    return platform::dayNumber(QDate(9999, 12, 31));
}

// E ≥ day, or no effective end at all: a lease with neither an end date nor an agreed term runs on.
void addEndFrom(Clauses& out, qint32 day)
{
    out.push_back({is(L_A::SLUTTDATO, Condition::NotEqual, 0),
                   is(L_A::SLUTTDATO_AVTALE, Condition::GreaterOrEqual, day),
                   is(L_A::SLUTTDATO_AVTALE, Condition::Equal, 0)});
    out.push_back(
        {is(L_A::SLUTTDATO, Condition::Equal, 0), is(L_A::SLUTTDATO, Condition::GreaterOrEqual, day)});
}

// The period test P: the lease runs at the date, or (without one) in the year; always without either.
Clauses period(qint32 date, QStringView year)
{
    Clauses out;
    if (date != 0) {
        out.push_back({is(L_A::AVTALEDATO, Condition::LessOrEqual, date)});
        addEndFrom(out, date);
        return out;
    }
    if (year.isEmpty())
        return out;
    const int wanted = year.toInt();
    // The year of the lease date at most the year: a date without a year counts as 0.
    if (wanted < 0) {
        out.push_back(kNever);
    } else {
        const qint32 upTo = wanted < 1801   ? firstDay() - 1
                            : wanted > 9999 ? lastDay()
                                            : platform::dayNumber(QDate(wanted, 12, 31));
        out.push_back({is(L_A::AVTALEDATO, Condition::LessOrEqual, upTo),
                       is(L_A::AVTALEDATO, Condition::Greater, lastDay())});
    }
    // The year at most that of the effective end: with a year above 0, an end that has a year, or none.
    if (wanted > 9999) {
        // No end has such a year: only a lease that runs until further notice.
        out.push_back({is(L_A::SLUTTDATO, Condition::Equal, 0)});
        out.push_back({is(L_A::SLUTTDATO_AVTALE, Condition::Equal, 0)});
    } else if (wanted > 0) {
        addEndFrom(out, wanted <= 1801 ? firstDay() : platform::dayNumber(QDate(wanted, 1, 1)));
        addEnd(out, Condition::LessOrEqual, lastDay());
    }
    return out;
}

void append(Clauses& out, const Clauses& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// Each clause with a condition added to it: "the condition, or the clauses".
Clauses unless(const Condition& c, const Clauses& clauses)
{
    Clauses out;
    for (std::vector<Condition> clause : clauses) {
        clause.insert(clause.begin(), c);
        out.push_back(std::move(clause));
    }
    return out;
}

QStringView clippedText(QStringView text)
{
    while (!text.isEmpty() && text.back() == QLatin1Char(' '))
        text.chop(1);
    return text;
}

// The type a lease list is narrowed to; blank for every type.
QString typeWanted(const QString& type)
{
    const QString t = type.trimmed();
    return t == u"Alle" ? QString() : t;
}

} // namespace

Clauses leaseStatusClauses(qint32 date, QStringView filter, QStringView year, qint64 avtaleNr, qint32 today)
{
    Clauses out;
    if (avtaleNr != 0)
        out.push_back({is(L_A::AVTALE_NR, Condition::Equal, avtaleNr)});
    const QString f = clippedText(filter).toString();
    const Clauses p = period(date, year.trimmed());
    const Condition own = text(L_A::AVTALE_STATUS, Condition::Equal, f);
    const Condition notOffer = text(L_A::AVTALE_STATUS, Condition::NotEqual, QStringLiteral("Tilbud"));
    const Condition notFinished = text(L_A::AVTALE_STATUS, Condition::NotEqual, QStringLiteral("Avsluttet"));
    if (f == u"Alle") {
        append(out, p);
    } else if (f == u"Aktive") {
        out.push_back({notOffer});
        out.push_back({notFinished});
        append(out, p);
    } else if (f == u"Tilbud") {
        out.push_back({own});
        if (date != 0)
            out.push_back({is(L_A::AVTALEDATO, Condition::GreaterOrEqual, date)});
    } else if (f == u"Avsluttet") {
        out.push_back({own});
        if (date != 0)
            addEnd(out, Condition::LessOrEqual, date);
    } else if (f == u"Utløpt") {
        // Its own status within the period; any other but offers and finished leases once it has ended.
        out.push_back({notOffer});
        out.push_back({notFinished});
        append(out, unless(text(L_A::AVTALE_STATUS, Condition::NotEqual, f), p));
        const qint32 at = date != 0 ? date : (today != 0 ? today : platform::todayDayNumber());
        Clauses ended;
        addEnd(ended, Condition::LessOrEqual, at);
        // A lease that runs until further notice has not expired.
        ended.push_back(
            {is(L_A::SLUTTDATO, Condition::NotEqual, 0), is(L_A::SLUTTDATO_AVTALE, Condition::NotEqual, 0)});
        append(out, unless(own, ended));
    } else {
        out.push_back({own});
        append(out, p);
    }
    return out;
}

data::RowSet LeaseFilter::rows(data::KeyRef key) const
{
    data::RowSet set;
    set.key = key;
    if (const QString t = typeWanted(type); !t.isEmpty())
        set.where.push_back(text(L_A::AVTALETYPE, Condition::Equal, t));
    set.anyOf = leaseStatusClauses(date, status, year, leaseNumber, today);
    if (!data::Record::clipText(word).isEmpty()) {
        auto held = std::make_shared<data::HeldText>();
        held->text = word;
        held->partner = data::Join{L_T::LEIETAKER_KEY, {L_A::LEIETAKER_NR}};
        held->byLinks = L_A::LEIEAVTALE_KEY1;
        set.holding = std::move(held);
    }
    return set;
}

bool LeaseFilter::passes(const data::Record& lease, const data::Record* tenant) const
{
    if (const QString t = typeWanted(type); !t.isEmpty() && clippedText(lease.text(L_A::AVTALETYPE)) != t)
        return false;
    if (!Avtale_status_filter(lease, date, status, year, leaseNumber, today))
        return false;
    return data::holdsListText(lease, word) || (tenant && data::holdsListText(*tenant, word));
}

std::optional<LeaseListTotals> leaseTotals(data::DataLayer& layer, const LeaseFilter& filter,
                                           const Condition& in, const std::optional<Condition>& out)
{
    // A lease's rent is its three amounts summed as one, so that its type is tested once for them; rent out
    // without a test of its own is every lease's rent less the rent in, the type tested once in all.
    data::Total rent{L_A::KAPITALKOSTNAD};
    rent.plus = {L_A::EIERS_FDV_KOSTNADER, L_A::LEIETAKERS_FDV_KOSTNADER};
    std::vector<data::Total> totals{data::Total::count(), {L_A::LEIET_AREAL}, rent, rent};
    totals[2].only = {in};
    if (out)
        totals[3].only = {*out};
    const auto sums = layer.file(Tables::Leieavtale).sums(filter.rows(L_A::LEIEAVTALE_KEY), totals);
    if (!sums)
        return std::nullopt;
    const std::vector<data::Sum>& s = *sums;
    LeaseListTotals t;
    t.count = s[0].exact.units();
    t.area = s[1].value;
    t.in = s[2].exact.units();
    t.out = out ? s[3].exact.units() : s[3].exact.units() - t.in;
    return t;
}

std::optional<LeaseListTotals> leaseListTotals(data::DataLayer& layer, const LeaseFilter& filter)
{
    return leaseTotals(layer, filter, text(L_A::AVTALETYPE, Condition::Equal, QStringLiteral("Utleie")),
                       text(L_A::AVTALETYPE, Condition::Equal, QStringLiteral("Innleie")));
}

} // namespace eira::lease
