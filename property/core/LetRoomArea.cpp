#include "property/core/LetRoomArea.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/KeyText.h"
#include "data/RowSet.h"
#include "lease/core/LeaseComputations.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>

namespace eira::property {

namespace {

// From this many leases of one year on, a building's leases are read at once rather than one by one.
constexpr qsizetype kManyLeases = 64;

// Whether each lease passes the filter, read once per lease: a building's
// rooms share few leases.
class LeaseVerdicts {
public:
    LeaseVerdicts(data::DataLayer& layer, const LeaseFilter& filter)
        : leases_(layer.file(Tables::Leieavtale)), filter_(filter)
    {}

    // The verdicts of many leases of one year (as written) read at once: a building's rooms may share
    // thousands of leases, and a read of each costs a statement.
    void readMany(const QString& aar, const QList<qint64>& numbers)
    {
        data::RowSet many;
        many.key = L_A::LEIEAVTALE_KEY;
        many.range = {aar};
        QVariantList values;
        values.reserve(numbers.size());
        for (const qint64 n : numbers) {
            values << n;
            verdicts_.insert({aar, n}, false); // a lease that is not found passes nothing
        }
        many.among = data::AmongValues{L_A::AVTALE_NR, values};
        const auto rows = leases_.rows(many, fields());
        // Leases that cannot be read (told once) let nothing in this look, as one lease refused alone does;
        // asked again one by one they would tell the refusal once per lease.
        if (!rows)
            return;
        for (const QVariantList& row : *rows)
            verdicts_.insert({aar, row[0].toLongLong()}, verdict(row));
    }

    bool passes(const QString& aar, qint64 avtaleNr)
    {
        // Keyed by the year as written: a year in other letter case only costs a second read.
        const QPair<QString, qint64> id{aar, avtaleNr};
        const auto known = verdicts_.constFind(id);
        if (known != verdicts_.constEnd())
            return *known;
        data::RowSet lease;
        lease.key = L_A::LEIEAVTALE_KEY;
        lease.range = {aar, avtaleNr};
        const auto rows = leases_.rows(lease, fields());
        // A lease that cannot be read (told) lets nothing; not kept, so that a later look reads it again.
        if (!rows)
            return false;
        const bool pass = !rows->empty() && verdict(rows->front());
        verdicts_.insert(id, pass);
        return pass;
    }

private:
    static const std::vector<data::FieldRef>& fields()
    {
        static const std::vector<data::FieldRef> read{L_A::AVTALE_NR, L_A::AVTALE_STATUS, L_A::AVTALEDATO,
                                                      L_A::SLUTTDATO, L_A::SLUTTDATO_AVTALE};
        return read;
    }
    bool verdict(const QVariantList& row) const
    {
        lease::LeaseTerms terms;
        terms.number = row[0].toLongLong();
        terms.status = row[1].toString();
        terms.startDate = row[2].toInt();
        terms.endDate = row[3].toInt();
        terms.agreedEndDate = row[4].toInt();
        return lease::Avtale_status_filter(terms, filter_.date, filter_.status, {}, 0, filter_.today);
    }

    data::FileManager& leases_;
    const LeaseFilter& filter_;
    QHash<QPair<QString, qint64>, bool> verdicts_;
};

// The leased rooms and their leases read as one.
class ReadAsOne {
public:
    explicit ReadAsOne(data::DataLayer& layer)
        : layer_(layer), begun_(layer.beginRead({Tables::Leieavtale_rom, Tables::Leieavtale}))
    {}
    ~ReadAsOne()
    {
        if (begun_)
            layer_.endRun(true);
    }
    ReadAsOne(const ReadAsOne&) = delete;
    ReadAsOne& operator=(const ReadAsOne&) = delete;

private:
    data::DataLayer& layer_;
    bool begun_;
};

const std::vector<data::FieldRef>& letRoomFields()
{
    static const std::vector<data::FieldRef> fields{L_R::ROM_NR, L_R::AAR, L_R::AVTALE_NR,
                                                    L_R::LEIETAKERS_ANDEL};
    return fields;
}

data::RowSet letRooms(const QVariantList& range)
{
    data::RowSet rows;
    rows.key = L_R::LEIEAVTALE_ROM_KEY1;
    rows.range = range;
    return rows;
}

} // namespace

lease::LetShare Utleid_romareal(data::DataLayer& layer, const QString& bygningNr, const QString& romNr,
                                const LeaseFilter& filter)
{
    lease::LetShare share;
    const ReadAsOne read(layer);
    LeaseVerdicts leases(layer, filter);
    // Rooms that cannot be read (told) show as let by none.
    const auto rows = layer.file(Tables::Leieavtale_rom).rows(letRooms({bygningNr, romNr}), letRoomFields());
    if (!rows)
        return share;
    for (const QVariantList& row : *rows)
        if (leases.passes(row[1].toString(), row[2].toLongLong()))
            share.add(row[3].toDouble());
    return share;
}

LetShares::LetShares(data::DataLayer& layer, const QString& bygningNr, const LeaseFilter& filter)
{
    const ReadAsOne read(layer);
    LeaseVerdicts leases(layer, filter);
    const auto letRows = layer.file(Tables::Leieavtale_rom).rows(letRooms({bygningNr}), letRoomFields());
    // Rooms that cannot be read (told) show as let by none.
    const std::vector<QVariantList>& rows = letRows ? *letRows : std::vector<QVariantList>{};
    shares_.reserve(qsizetype(rows.size()));
    // Where a year's leases are many, they are read at once.
    QHash<QString, QList<qint64>> byYear;
    {
        QSet<QPair<QString, qint64>> seen;
        for (const QVariantList& row : rows) {
            const QPair<QString, qint64> id{row[1].toString(), row[2].toLongLong()};
            if (!seen.contains(id)) {
                seen.insert(id);
                byYear[id.first] << id.second;
            }
        }
    }
    for (auto year = byYear.cbegin(); year != byYear.cend(); ++year)
        if (year->size() >= kManyLeases)
            leases.readMany(year.key(), *year);
    // Rows come in key order, so a room's rows follow one another: fold its number once.
    QString room;
    QString key;
    bool first = true;
    for (const QVariantList& row : rows) {
        const QString nr = row[0].toString();
        if (first || nr != room) {
            first = false;
            room = nr;
            key = data::noCaseKey(nr);
            (void)shares_[key]; // a room whose leases all fail the filter has its share 0
        }
        if (leases.passes(row[1].toString(), row[2].toLongLong()))
            shares_[key].add(row[3].toDouble());
    }
}

lease::LetShare LetShares::of(const QString& romNr) const
{
    return shares_.value(data::noCaseKey(romNr));
}

} // namespace eira::property
