/*
 * Answers what lists and windows show of leases (colours, icons, names, rents, sort orders) and
 * does the larger jobs on stored ones: numbering a new lease, copying lease objects, judging
 * whether a document file may go, and reconciling leases with their objects. The display functions
 * work on records handed to them, while the others read through a DataLayer or FileManager and
 * report a failed read apart from an empty result. A column's value and its sort order are worked
 * out separately, so leasedInType and leasedIn, or leaseYearlyTotal and yearlyTotalOrder, have to
 * change together. copyLeaseObjects writes within its caller's transaction, whereas
 * Avstem_leieavtaler begins and ends its own run.
 */
#include "lease/core/Leases.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/RowSet.h"
#include "lease/core/LeaseDates.h"
#include "lease/core/LeaseFilter.h"
#include "lease/core/LeaseObjects.h"
#include "platform/core/DayNumber.h"
#include "platform/core/Decimal.h"
#include "platform/core/PathMap.h"

#include <QDate>
#include <QHash>

#include <QFileInfo>

#include <cmath>
#include <limits>

namespace eira::lease {

using platform::RowColour;

// Blanks at both ends are ignored but letter case counts: " Tilbud " is yellow, "tilbud" gets the
// default colour. This is looser than the type comparison in leaseTypeIcon, where a leading blank
// makes a different type.
RowColour leaseStatusColour(QStringView status)
{
    const QStringView s = status.trimmed();
    if (s == u"Tilbud")
        return RowColour::Yellow;
    if (s == u"Avsluttet")
        return RowColour::Red;
    if (s == u"Oppsigelse")
        return RowColour::LightRed;
    if (s == u"Løpende")
        return RowColour::Green;
    return RowColour::Default;
}

int leaseTypeIcon(QStringView avtaletype)
{
    // The type as it is stored, trailing blanks aside: a leading blank or another letter case makes no
    // "Innleie", as the list's name and rent columns compare it.
    QStringView t = avtaletype;
    while (t.endsWith(u' '))
        t.chop(1);
    if (t == u"Innleie")
        return 1;
    if (t == u"Utleie Internt")
        return 3;
    // An empty or unknown type ends here too, so 2 does not prove that the stored text is
    // "Utleie". The numbers count from 1, so 2 is the second name in kLeaseTypeIcons.
    return 2;
}

int leaseListTypeIcon(QStringView avtaletype)
{
    const int icon = leaseTypeIcon(avtaletype);
    // Only a 2 is looked at again, so "Innleie" keeps its 1. A text such as "Utleie Internt kort"
    // gets 2 from leaseTypeIcon but 3 here.
    return icon == 2 && avtaletype.contains(u"Utleie Internt") ? 3 : icon;
}

qint32 warningDays()
{
    return qint32(data::DataLayer::currentDataset().number(DAT::VARSELFRIST));
}

// Reads the year's leases backwards from the highest and takes the first that is not the caller's
// own row. With 7, 8 and an own reserved row 9, the read gives 9 and 8, the 9 is passed over and
// the answer is 9. The number is only worked out here; nothing reserves it.
std::optional<qint32> firstFreeLeaseNumber(data::FileManager& leases, const QString& aar, qint64 ownPosition)
{
    data::KeyRead last;
    last.key = L_A::LEIEAVTALE_KEY;
    last.range = {aar};
    last.forward = false;
    last.limit = 2; // the new lease's own row may be the highest
    const auto rows = leases.read(last);
    if (!rows)
        return std::nullopt;
    for (const data::Record& r : *rows)
        if (ownPosition == 0 || r.position != ownPosition)
            return qint32(r.number(L_A::AVTALE_NR) + 1);
    // Reached when the year holds no lease, or only the own row.
    return 1;
}

LeaseCopyOutcome copyLeaseObjects(data::DataLayer& layer, const QString& fromAar, qint64 fromNr,
                                  const QString& toAar, qint64 toNr,
                                  const std::function<void(const QString&)>& refused)
{
    LeaseCopyOutcome outcome;
    data::FileManager& objects = layer.file(Tables::Leieavtale_bygning);
    data::FileManager& rooms = layer.file(Tables::Leieavtale_rom);
    // Each set read whole before any copy of it is written.
    const auto whole = [](const data::RowSet& set) {
        // Copies the key and range into the RowSet part of a KeyRead and raises the limit to the
        // largest int, so that a single read returns the entire set and not just a page of it.
        data::KeyRead all;
        static_cast<data::RowSet&>(all) = set;
        all.limit = std::numeric_limits<int>::max();
        return all;
    };
    data::RowSet ofLease;
    ofLease.key = L_B::LEIEAVTALE_BYGNING_KEY;
    ofLease.range = {fromAar, fromNr};
    auto sources = objects.read(whole(ofLease));
    if (!sources) {
        // Nothing has been written yet. The unread set counts as one failed object, however many
        // the lease has.
        ++outcome.failedObjects;
        refused(QStringLiteral("Kan ikke kopiere leieobjekt!"));
        return outcome;
    }
    for (data::Record& o : *sources) {
        // The rows read are themselves changed and inserted as the copies. Only year and lease
        // number are replaced; building and part are kept to find the rooms below.
        const QVariant bygningNr = o.value(L_B::BYGNING_NR);
        const QVariant del = o.value(L_B::DEL);
        o.set(L_B::AAR, toAar);
        o.set(L_B::AVTALE_NR, toNr);
        if (objects.writeInsert(o, true) == data::Result::Ok) {
            ++outcome.objects;
        } else {
            ++outcome.failedObjects;
            refused(QStringLiteral("Kan ikke kopiere leieobjekt!"));
        }
        data::RowSet itsRooms;
        itsRooms.key = L_R::LEIEAVTALE_ROM_KEY;
        // The rooms are looked up under the original lease's year and number, since `o` already
        // carries those of the target.
        itsRooms.range = {fromAar, fromNr, bygningNr, del};
        auto roomRows = rooms.read(whole(itsRooms));
        if (!roomRows) {
            // One failed read counts as one failed room, whatever number of rooms the object has.
            // The copy then goes on with the next object.
            ++outcome.failedRooms;
            refused(QStringLiteral("Kan ikke kopiere leiede rom!"));
            continue;
        }
        for (data::Record& r : *roomRows) {
            r.set(L_R::AAR, toAar);
            r.set(L_R::AVTALE_NR, toNr);
            // Written as they are: the room number is the room's, not one drawn anew.
            if (rooms.writeInsert(r, true) == data::Result::Ok) {
                ++outcome.rooms;
            } else {
                ++outcome.failedRooms;
                refused(QStringLiteral("Kan ikke kopiere leiede rom!"));
            }
        }
    }
    return outcome;
}

// The GAB number decides first, so a piece of ground never shows a building name even when
// `building` is given. For any other object a missing building blanks only the name; the part's
// description still shows.
LeaseObjectText leaseObjectText(const data::Record& object, const data::Record* building,
                                const data::Record* property)
{
    if (object.text(L_B::GAB_NR).trimmed().isEmpty())
        return {building ? building->text(BYG::BYGGNAVN).trimmed() : QString(),
                object.text(L_B::DEL_BETEGNELSE).trimmed()};
    if (!property)
        return {QStringLiteral("Grunnareal"), QString()};
    return {QStringLiteral("Grunnareal"),
            QStringLiteral("Del av %1 Gnr. %2 Bnr. %3")
                .arg(property->text(EIE::EIENDOMMENS_NAVN).trimmed(), property->text(EIE::GAB_GNR).trimmed(),
                     property->text(EIE::GAB_BNR).trimmed())};
}

std::optional<qint64> sumOverLeaseObjects(data::DataLayer& layer, const QString& aar, qint64 nr,
                                          data::FieldRef field)
{
    data::RowSet objects;
    objects.key = L_B::LEIEAVTALE_BYGNING_KEY;
    objects.range = {aar, nr};
    const auto sums = layer.file(Tables::Leieavtale_bygning).sums(objects, {{field}});
    if (!sums)
        return std::nullopt;
    // An empty answer from the storage counts as a sum of 0, which callers can tell from the empty
    // optional of a failed read. llround brings the value to the nearest whole number.
    return !sums->empty() ? qint64(std::llround(sums->front().value)) : 0;
}

// The cheap checks on paths come before the two counts in the storage. Every stored lease naming
// the file counts, so the lease being deleted must already be gone from the storage, or its own
// record gives NamedElsewhere.
LeaseDocumentRemoval leaseDocumentRemoval(data::DataLayer& layer, const QString& file,
                                          const QString& documentsDirectory)
{
    if (documentsDirectory.trimmed().isEmpty())
        return LeaseDocumentRemoval::NoDocumentsDirectory;
    const platform::PathMap& map = platform::PathMap::workstation();
    // canonicalFilePath resolves symbolic links and ".." and returns an empty string for a file
    // that does not exist. Both paths go through it, so the comparison below is between real
    // locations.
    const QString path = QFileInfo(map.toLocal(file.trimmed())).canonicalFilePath();
    if (path.isEmpty())
        return LeaseDocumentRemoval::Missing;
    const QString dir = QFileInfo(map.toLocal(documentsDirectory.trimmed())).canonicalFilePath();
    // The added slash makes the match end at a directory boundary: with "/docs" as the directory,
    // "/docs/a.pdf" lies inside and "/docs2/a.pdf" does not.
    if (dir.isEmpty() || !path.startsWith(dir + QLatin1Char('/')))
        return LeaseDocumentRemoval::OutsideDocumentsDirectory;
    data::RowSet leases;
    // The records are searched for the name as it was given, trimmed, and not for the resolved
    // local path, because they hold stored paths.
    leases.where = {{L_A::FIL_NAVN, data::Condition::Equal, file.trimmed()}};
    data::RowSet documents;
    documents.where = {{DOK::FILNAVN, data::Condition::Equal, file.trimmed()}};
    // A count that cannot be read keeps the file: it may still be named.
    const auto leasesNaming = layer.file(Tables::Leieavtale).count(leases);
    if (!leasesNaming)
        return LeaseDocumentRemoval::NamesUnread;
    if (*leasesNaming != 0)
        return LeaseDocumentRemoval::NamedElsewhere;
    const auto documentsNaming = layer.file(Tables::Dokumenter).count(documents);
    if (!documentsNaming)
        return LeaseDocumentRemoval::NamesUnread;
    return *documentsNaming == 0 ? LeaseDocumentRemoval::Removable : LeaseDocumentRemoval::NamedElsewhere;
}

RowColour leaseColour(const data::Record& lease, qint32 today, int varselfrist)
{
    return leaseObjectColour(lease, today, varselfrist);
}

// A date of 0 means that none is set. Notice wins over an end date that has passed, and a lease
// ending today is not yet over: only an earlier day gives 5.
int leaseStateIcon(const data::Record& lease, qint32 today)
{
    if (lease.number(L_A::OPPSAGT_DATO) != 0)
        return 4;
    const qint64 end = lease.number(L_A::SLUTTDATO);
    return end != 0 && end < today ? 5 : 0;
}

namespace {

// "Innleie" as the type is stored, a leading blank and letter case included: the list's orders by the name
// and the rents compare it so in the storage, and what a column shows must sort where it is shown.
bool leasedInType(const data::Record& lease)
{
    return lease.text(L_A::AVTALETYPE) == u"Innleie";
}

} // namespace

QString leaseCounterpartName(const data::Record& lease, const data::Record* tenant,
                             const data::Record* landlord)
{
    if (leasedInType(lease))
        return landlord ? landlord->text(A_P::NAVN) : QString();
    return tenant ? tenant->text(L_T::NAVN) : QString();
}

qint64 leaseYearlyRent(const data::Record& lease)
{
    return lease.number(L_A::KAPITALKOSTNAD) + lease.number(L_A::EIERS_FDV_KOSTNADER);
}

qint64 leaseYearlyTotal(const data::Record& lease)
{
    return leaseYearlyRent(lease) + lease.number(L_A::LEIETAKERS_FDV_KOSTNADER);
}

// One side is always 0, so no lease is counted in both columns. Costs of 100, 20 and 5 give {125,
// 0} for "Innleie" and {0, 125} for any other type.
LeaseListRent leaseListRent(const data::Record& lease)
{
    const qint64 rent = leaseYearlyTotal(lease);
    if (leasedInType(lease))
        return {rent, 0};
    return {0, rent};
}

namespace {

// "Innleie" exactly, as leasedInType compares it.
data::Condition leasedIn(data::Condition::Op op)
{
    data::Condition c{L_A::AVTALETYPE, op, QStringLiteral("Innleie")};
    c.exact = true;
    return c;
}

// Orders by the same three fields that leaseYearlyTotal adds. Equal serves the "Innleie beløp"
// column and NotEqual the "Utleie beløp" column, matching how leaseListRent divides the leases.
data::OrderField yearlyTotalOrder(data::Condition::Op op)
{
    return {.field = L_A::KAPITALKOSTNAD,
            .plus = {L_A::EIERS_FDV_KOSTNADER, L_A::LEIETAKERS_FDV_KOSTNADER},
            .when = {leasedIn(op)}};
}

// Shared by the counterpart and e-mail orders, so that both find the tenant through the same key
// and field.
data::Join tenantOf()
{
    return {L_T::LEIETAKER_KEY, {L_A::LEIETAKER_NR}};
}

} // namespace

// The storage's counterpart to leaseCounterpartName: the landlord's name where the type is
// "Innleie", otherwise the tenant's. If the two chose differently, the column would look unsorted.
data::OrderField leaseCounterpartOrder()
{
    const data::OrderField tenant{.field = L_T::NAVN, .through = tenantOf()};
    return {.field = A_P::NAVN,
            .through = data::Join{A_P::AVTALEPART_KEY1, {L_A::UTLEIER_NR}},
            .when = {leasedIn(data::Condition::Equal)},
            .otherwise = {tenant}};
}

data::OrderField leaseRentInOrder()
{
    return yearlyTotalOrder(data::Condition::Equal);
}

data::OrderField leaseRentOutOrder()
{
    return yearlyTotalOrder(data::Condition::NotEqual);
}

data::OrderField leaseTenantMailOrder()
{
    return {.field = L_T::EMAIL, .through = tenantOf()};
}

std::optional<LeaseWindowTotals> leaseWindowTotals(data::DataLayer& layer, const LeaseFilter& filter)
{
    // "Utleie beløp" holds every lease that is not leased in.
    return leaseTotals(layer, filter, leasedIn(data::Condition::Equal));
}

void GroupMail::add(const data::Record& tenant)
{
    const QString address = tenant.text(L_T::EMAIL).trimmed();
    const QString entry =
        address.isEmpty() ? QStringLiteral("*** ") + tenant.text(L_T::NAVN).trimmed() + QStringLiteral(" ***")
                          : address;
    // Once one entry is left out, so are the rest: the addresses keep the list's order.
    const qsizetype needed = entry.size() + (text_.isEmpty() ? 0 : 1);
    // The separator counts towards the limit. With a limit of 20 and 12 characters so far, an
    // entry of 8 needs 9 and is left out; a later entry of 3 would fit but is left out as well.
    if (leftOut_ > 0 || text_.size() + needed > limit_) {
        ++leftOut_;
        return;
    }
    if (!text_.isEmpty())
        text_ += QLatin1Char(';');
    text_ += entry;
    ++count_;
}

QString GroupMail::message() const
{
    // The count is padded to three places, so 7 is written with two blanks before it.
    QString m =
        QStringLiteral("%1 e-postadresser er skrevet til Clipboard. Kopieres inn med Ctrl+V").arg(count_, 3);
    if (leftOut_ > 0)
        m += QStringLiteral("|%1 adresser fikk ikke plass innenfor %2 tegn og er utelatt.")
                 .arg(leftOut_)
                 .arg(limit_);
    return m;
}

std::optional<RegulationPeriod> regulationPeriod(const data::Record& lease, QStringView aar)
{
    bool ok = false;
    const int year = aar.trimmed().toInt(&ok);
    const std::optional<DayMonth> dm = readDayMonth(lease.text(L_A::REGULERT_DATO));
    if (!ok || year <= 0 || !dm)
        return std::nullopt;
    // Moves the day back to the month's last when the year lacks it: 29.02 becomes 28 February in
    // 2023 and stays 29 February in 2024.
    const auto on = [dm](int y) {
        const QDate first(y, dm->month, 1);
        return QDate(y, dm->month, std::min(dm->day, first.daysInMonth()));
    };
    // Ending the day before the next year's regulation day makes successive periods meet without
    // gap or overlap. For 29.02, the year 2023 runs from 28 February 2023 to 28 February 2024, and
    // 2024 starts on 29 February.
    return RegulationPeriod{platform::dayNumber(on(year)), platform::dayNumber(on(year + 1)) - 1};
}

namespace {

// The sums of one lease's objects, as "Avstem leieavtaler" takes them.
struct ObjectSums {
    platform::Decimal area;
    qint64 capital = 0, ownersFdv = 0, tenantsFdv = 0;
};

// Every lease's sums, read in one pass over the lease objects.
std::optional<QHash<QString, ObjectSums>> objectSumsByLease(data::FileManager& objects)
{
    data::RowSet all;
    all.key = L_B::LEIEAVTALE_BYGNING_KEY;
    const auto rows = objects.rows(all, {L_B::AAR, L_B::AVTALE_NR, L_B::LEIET_AREAL, L_B::KAPITALKOSTNAD,
                                         L_B::EIERS_FDV_KOSTNADER, L_B::LEIETAKERS_FDV_KOSTNADER});
    if (!rows)
        return std::nullopt;
    QHash<QString, ObjectSums> out;
    for (const QVariantList& r : *rows) {
        // The indexes follow the field list passed to rows() above. The key, such as "2024/17",
        // must be built just as Avstem_leieavtaler builds it for its lookup, or the lease finds no
        // sums. A lease met for the first time starts with sums of 0.
        ObjectSums& s = out[data::Record::clipText(r[0].toString()) + QLatin1Char('/') + r[1].toString()];
        // Added as decimals, so that areas of 0.1 and 0.2 make exactly 0.3, which doubles would
        // miss.
        s.area += writtenDecimal(r[2].toDouble());
        s.capital += r[3].toLongLong();
        s.ownersFdv += r[4].toLongLong();
        s.tenantsFdv += r[5].toLongLong();
    }
    return out;
}

// Sets the sums that are not 0; the text of a refusal when one does not fit its field.
std::optional<QString> takeObjectSums(data::Record& lease, const ObjectSums& s, bool& changed)
{
    const auto take = [&](data::FieldRef field, const QVariant& value) -> std::optional<QString> {
        // An equal value leaves `changed` alone, which is what spares a lease that already agrees
        // from being written.
        if (lease.value(field) == value)
            return std::nullopt;
        const data::Assignment a = lease.trySet(field, value);
        if (!a.ok)
            return a.message;
        changed = true;
        return std::nullopt;
    };
    std::optional<QString> refused;
    // The first refusal stops the remaining fields, but those set before it stay changed in
    // `lease`. The caller must therefore drop the record on a refusal, as Avstem_leieavtaler does
    // by ending its run.
    if (!s.area.isZero() && !refused)
        refused = take(L_A::LEIET_AREAL, s.area.toDouble());
    if (s.capital != 0 && !refused)
        refused = take(L_A::KAPITALKOSTNAD, s.capital);
    if (s.ownersFdv != 0 && !refused)
        refused = take(L_A::EIERS_FDV_KOSTNADER, s.ownersFdv);
    if (s.tenantsFdv != 0 && !refused)
        refused = take(L_A::LEIETAKERS_FDV_KOSTNADER, s.tenantsFdv);
    return refused;
}

} // namespace

ReconcileOutcome Avstem_leieavtaler(data::DataLayer& layer, const WriteGate& gate,
                                    const std::function<bool(qint64 done, qint64 total)>& progress)
{
    const QString nothingKept = QStringLiteral("Ingen leieavtaler er endret.");
    // Checked before the run begins, so a refusal has nothing to undo.
    if (!gate.allows(kLeaseRights))
        return {ReconcileOutcome::Refused, 0,
                gate.viewMode ? QStringLiteral("Vinduet viser bare postene.|") + nothingKept
                              : QStringLiteral("Kun lesetilgang!|") + nothingKept};
    data::FileManager& leases = layer.file(Tables::Leieavtale);
    data::FileManager& objects = layer.file(Tables::Leieavtale_bygning);
    if (!layer.beginRun({Tables::Leieavtale, Tables::Leieavtale_bygning}))
        return {ReconcileOutcome::Failed, 0,
                QStringLiteral("Leieavtalene kunne ikke avstemmes.|") + nothingKept};
    // Once the run has begun, each way out has to end it. This one ends it without keeping
    // anything, so leases written on earlier pages are dropped too.
    const auto fail = [&](const QString& why) {
        layer.endRun(false);
        return ReconcileOutcome{ReconcileOutcome::Failed, 0, why + QLatin1Char('|') + nothingKept};
    };
    // The sums are read once, ahead of the leases, so each lease costs only a hash lookup instead
    // of a read of its objects.
    const std::optional<QHash<QString, ObjectSums>> sums = objectSumsByLease(objects);
    if (!sums)
        return fail(QStringLiteral("Leieobjektene kunne ikke leses."));
    const auto total = leases.count(data::RowSet{L_A::LEIEAVTALE_KEY});
    if (!total)
        return fail(QStringLiteral("Leieavtalene kunne ikke leses."));
    qint64 done = 0, changed = 0;
    data::KeyRead page;
    page.key = L_A::LEIEAVTALE_KEY;
    page.limit = 500;
    for (;;) {
        auto read = leases.read(page);
        if (!read)
            return fail(QStringLiteral("Leieavtalene kunne ikke leses."));
        std::vector<data::Record>& rows = *read;
        for (data::Record& a : rows) {
            const auto s = sums->constFind(data::Record::clipText(a.text(L_A::AAR)) + QLatin1Char('/') +
                                           QString::number(a.number(L_A::AVTALE_NR)));
            // A lease without objects has no entry and is passed over, yet it still counts in
            // `done`.
            if (s != sums->constEnd()) {
                bool differs = false;
                if (const auto refused = takeObjectSums(a, *s, differs))
                    return fail(QStringLiteral("Leieavtale %1/%2: %3")
                                    .arg(a.text(L_A::AAR).trimmed())
                                    .arg(a.number(L_A::AVTALE_NR))
                                    .arg(*refused));
                if (differs) {
                    if (leases.writeUpdate(a, false) != data::Result::Ok)
                        return fail(QStringLiteral("Leieavtale %1/%2 kunne ikke lagres.")
                                        .arg(a.text(L_A::AAR).trimmed())
                                        .arg(a.number(L_A::AVTALE_NR)));
                    ++changed;
                }
            }
            ++done;
        }
        // Told after each page, while the run is still open. With 1000 leases it hears 500, 1000
        // and 1000 again after the empty third page, and answering false on the last call still
        // cancels everything.
        if (progress && !progress(done, *total)) {
            layer.endRun(false);
            return {ReconcileOutcome::Cancelled, 0,
                    QStringLiteral("Avstemmingen ble avbrutt.|") + nothingKept};
        }
        // A page that is not full is the last one. Getting past this also guarantees that
        // rows.back() below exists.
        if (int(rows.size()) < page.limit)
            break;
        // The next page starts after the last row read, given by its key values and its position.
        // Without `inclusive` set to false that row would be read and counted twice.
        page.from = leases.keyValues(page.key, rows.back());
        page.fromRow = rows.back().position;
        page.inclusive = false;
    }
    // Only this makes the changes last. If it fails, the outcome reports 0 changed, whatever was
    // counted on the way.
    if (!layer.endRun(true))
        return {ReconcileOutcome::Failed, 0, QStringLiteral("Endringene kunne ikke lagres.|") + nothingKept};
    return {ReconcileOutcome::Done, changed, QString()};
}

} // namespace eira::lease
