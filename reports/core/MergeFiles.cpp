/*
 * Writes lease data to text files for mail merging, one with a line per tenant and one with a line
 * per lease. Both writers run the same course: fix today's date, open the target, write the
 * header, load the postal places, read the leases, put each through leasePasses and commit. Rows
 * come as plain value lists whose positions are those of LeaseColumn, so that enum and
 * kLeaseFields must change together. A failed read cancels the file, and a failed open or commit
 * is returned with the writer's own reason.
 */
#include "reports/core/MergeFiles.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/Record.h"
#include "data/RowSet.h"
#include "lease/core/LeaseComputations.h"
#include "platform/core/DayNumber.h"
#include "reports/core/TextFileWriter.h"

#include <QDate>
#include <QHash>
#include <QVariant>

#include <array>
#include <optional>

namespace eira::reports {

namespace {

using data::Record;

QString clipped(const QVariant& value)
{
    return Record::clipText(value.toString());
}

// These thirteen titles stand in the order of the values that writeTenantMergeFile lists for a
// line; a column added to one must be added at the same place in the other.
const QStringList kTenantHeader{
    QStringLiteral("Leietaker nr"),  QStringLiteral("Avtalenr"),  QStringLiteral("Firma"),
    QStringLiteral("Kontaktperson"), QStringLiteral("Avdeling"),  QStringLiteral("Adresse1"),
    QStringLiteral("Adresse2"),      QStringLiteral("Postnr"),    QStringLiteral("Postadresse"),
    QStringLiteral("Avtaledato"),    QStringLiteral("Sluttdato"), QStringLiteral("Oppsigelsefrist"),
    QStringLiteral("Avtale_status")};

// Eight titles, in the order of the values writeAddressFile gives to addressLine.
const QStringList kAddressHeader{QStringLiteral("Navn"),        QStringLiteral("Ansvarlig leder"),
                                 QStringLiteral("Adresse1"),    QStringLiteral("Adresse2"),
                                 QStringLiteral("Postadresse"), QStringLiteral("E-post"),
                                 QStringLiteral("Telefon"),     QStringLiteral("Mob.telefon")};

// Every postal place by its code: the register is small, and each line needs one. Nothing when the
// register cannot be read (reported).
std::optional<QHash<QString, QString>> postalPlaces(data::DataLayer& layer)
{
    QHash<QString, QString> places;
    data::RowSet all;
    all.key = P_A::POSTADRESSE_KEY1;
    const auto rows = layer.file(Tables::Postadresser).rows(all, {P_A::POSTNUMMER, P_A::POSTSTED});
    if (!rows)
        return std::nullopt;
    // Codes are clipped and upper-cased here and again in postalPlace, so both sides must change
    // alike or lookups miss. If two rows share a code, the one read last wins.
    for (const QVariantList& row : *rows)
        places.insert(clipped(row[0]).toUpper(), row[1].toString());
    return places;
}

// An unknown code gives a blank place, not a failure.
QString postalPlace(const QHash<QString, QString>& places, const QString& code)
{
    return places.value(Record::clipText(code).toUpper());
}

// With a double quote as the quote, a"b becomes "a""b".
QString quotedField(const QString& field, QChar quote)
{
    QString inner = field;
    inner.replace(quote, QString(2, quote));
    return quote + inner + quote;
}

// The lease fields the status test and the lines read, in this order.
enum LeaseColumn { Tenant, Year, Number, Status, Start, End, AgreedEnd, Notice, LeaseColumns };
const std::vector<data::FieldRef> kLeaseFields{
    L_A::LEIETAKER_NR, L_A::AAR,       L_A::AVTALE_NR,        L_A::AVTALE_STATUS,
    L_A::AVTALEDATO,   L_A::SLUTTDATO, L_A::SLUTTDATO_AVTALE, L_A::OPPSIGELSEFRIST};

// The selection with today read once, not once a lease.
MergeSelection withToday(MergeSelection s)
{
    if (s.today == 0)
        s.today = platform::todayDayNumber();
    return s;
}

// Also takes the joined rows of writeAddressFile, since their lease columns come first. The tenant
// range is not tested here: writeTenantMergeFile puts it into its row set.
bool leasePasses(const QVariantList& lease, const MergeSelection& s)
{
    lease::LeaseTerms terms;
    terms.number = lease[Number].toLongLong();
    terms.status = lease[Status].toString();
    terms.startDate = lease[Start].toInt();
    terms.endDate = lease[End].toInt();
    terms.agreedEndDate = lease[AgreedEnd].toInt();
    return lease::Avtale_status_filter(terms, s.date, s.status, s.year, s.leaseNumber, s.today);
}

// The outcome is built anew, so a failure reports 0 lines even when some had been counted.
MergeFileOutcome failed(MergeFileOutcome::Failure kind, const TextFileWriter& file)
{
    MergeFileOutcome out;
    out.failure = kind;
    out.reason = file.error();
    return out;
}

MergeFileOutcome notOpened(const TextFileWriter& file)
{
    return failed(file.targetRefused() ? MergeFileOutcome::CannotOpen : MergeFileOutcome::CannotCreate, file);
}

// A register that could not be read ends the file unwritten: the old one stays as it was.
MergeFileOutcome readFailed(TextFileWriter& file)
{
    file.cancel();
    MergeFileOutcome out;
    out.failure = MergeFileOutcome::ReadFailed;
    return out;
}

} // namespace

// The century is lost: days in 1925 and in 2025 both end in "25".
QString shortDate(qint32 day)
{
    if (day == 0)
        return {};
    return platform::dateOfDayNumber(day).toString(QStringLiteral("dd.MM.yy"));
}

// The fields A;B and C give "A;B";C, where only the first needed its quotes.
QString tenantMergeLine(const QStringList& fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString& f : fields)
        out << (f.contains(u';') || f.contains(u'"') ? quotedField(f, u'"') : f);
    return out.join(u';');
}

// With separator ; and delimiter " the fields Ola and Oslo give "Ola";"Oslo". With a blank
// delimiter only the outer ends are dropped: the blanks around the separator stay, giving Ola ;
// Oslo.
QString addressLine(const QStringList& fields, QChar separator, QChar delimiter)
{
    const bool bare = delimiter == u' ';
    const QString ends = bare ? QString() : QString(delimiter);
    const QString middle = QString(delimiter) + separator + delimiter;
    QStringList out;
    out.reserve(fields.size());
    for (const QString& field : fields) {
        QString f = Record::clipText(field);
        if (!bare)
            f.replace(delimiter, QString(2, delimiter));
        else if (separator != u' ' && f.contains(separator))
            f = quotedField(f, u'"');
        out << f;
    }
    return ends + out.join(middle) + ends;
}

MergeFileOutcome writeTenantMergeFile(data::DataLayer& layer, const MergeSelection& selection,
                                      const QString& path)
{
    const MergeSelection s = withToday(selection);
    TextFileWriter file(path);
    if (!file.open())
        return notOpened(file);
    file.writeLine(kTenantHeader.join(u';'));

    data::RowSet leases;
    // Both year and number must be set to choose one lease, and the tenant range is then ignored.
    // With only one of them set the range applies, though leasePasses still hands the number to
    // the status test.
    const bool chosen = !Record::clipText(s.leaseYear).isEmpty() && s.leaseNumber != 0;
    if (chosen) {
        leases.key = L_A::LEIEAVTALE_KEY;
        leases.range = {s.leaseYear, s.leaseNumber};
    } else {
        // This order keeps a tenant's leases together, which the loop below relies on: it compares
        // a lease only with the last tenant written.
        leases.key = L_A::LEIEAVTALE_KEY1;
        if (!Record::clipText(s.fromTenant).isEmpty())
            leases.where.push_back({L_A::LEIETAKER_NR, data::Condition::GreaterOrEqual, s.fromTenant});
        if (!Record::clipText(s.toTenant).isEmpty())
            leases.where.push_back({L_A::LEIETAKER_NR, data::Condition::LessOrEqual, s.toTenant});
    }
    const std::optional<QHash<QString, QString>> places = postalPlaces(layer);
    if (!places)
        return readFailed(file);
    data::FileManager& tenants = layer.file(Tables::Leietakere);
    MergeFileOutcome out;
    std::optional<QString> lastTenant;
    const auto rows = layer.file(Tables::Leieavtale).rows(leases, kLeaseFields);
    if (!rows)
        return readFailed(file);
    for (const QVariantList& lease : *rows) {
        const QString tenantNr = lease[Tenant].toString();
        // lastTenant is set only once a lease has passed, so a refused lease does not use up its
        // tenant. If a tenant's leases of 2019, 2021 and 2023 are refused, passed and passed, the
        // one line shows 2021.
        if (lastTenant && *lastTenant == tenantNr)
            continue;
        if (!leasePasses(lease, s))
            continue;
        lastTenant = tenantNr;
        // The outer optional is empty when the read failed, which ends the file; the inner one is
        // empty when no such tenant exists, and the line is then written with blank tenant fields.
        const auto found = tenants.lookUp(L_T::LEIETAKER_KEY, {tenantNr});
        if (!found)
            return readFailed(file);
        const std::optional<Record>& tenant = *found;
        const auto text = [&](data::FieldRef f) { return tenant ? tenant->text(f) : QString(); };
        const QString postnr = text(L_T::POSTNR);
        const int notice = lease[Notice].toInt();
        // Some columns have fixed widths: the postal code is cut or padded to 4 characters and the
        // place to 30, while the notice is right-aligned in 2, so that 3 gives " 3" and 0 gives
        // two blanks.
        file.writeLine(tenantMergeLine({
            Record::clipText(tenantNr),
            lease[Year].toString() + u'-' + QString::number(lease[Number].toLongLong()),
            Record::clipText(text(L_T::NAVN)),
            Record::clipText(text(L_T::KONTAKTPERSON)),
            Record::clipText(text(L_T::AVDELING)),
            Record::clipText(text(L_T::ADRESSE1)),
            Record::clipText(text(L_T::ADRESSE2)),
            postnr.leftJustified(4, u' ', true),
            postalPlace(*places, postnr).leftJustified(30, u' ', true),
            shortDate(lease[Start].toInt()),
            shortDate(lease[End].toInt()),
            notice == 0 ? QStringLiteral("  ") : QStringLiteral("%1").arg(notice, 2),
            lease[Status].toString(),
        }));
        ++out.lines;
    }
    if (!file.commit())
        return failed(MergeFileOutcome::CannotWrite, file);
    return out;
}

MergeFileOutcome writeAddressFile(data::DataLayer& layer, const MergeSelection& selection, QChar separator,
                                  QChar delimiter, const QString& path)
{
    const MergeSelection s = withToday(selection);
    TextFileWriter file(path);
    if (!file.open())
        return notOpened(file);
    MergeFileOutcome out;
    file.writeLine(addressLine(kAddressHeader, separator, delimiter));

    const std::optional<QHash<QString, QString>> places = postalPlaces(layer);
    if (!places)
        return readFailed(file);
    // Each lease with its tenant in one read; a lease whose tenant is missing has no pair and is skipped.
    const std::vector<data::FieldRef> tenantFields{L_T::NAVN,     L_T::ANSV_LEDER, L_T::KONTAKTPERSON,
                                                   L_T::ADRESSE1, L_T::ADRESSE2,   L_T::POSTNR,
                                                   L_T::EMAIL,    L_T::TELEFON,    L_T::MOBILTELEFON};
    // Each row holds the lease fields first and the tenant fields after them, so tenant field i
    // stands at LeaseColumns + i. The indexes used with t below follow the order of tenantFields.
    const auto pairs =
        layer.file(Tables::Leieavtale)
            .joined(data::RowSet{}, kLeaseFields, {L_T::LEIETAKER_KEY, {L_A::LEIETAKER_NR}}, tenantFields);
    if (!pairs)
        return readFailed(file);
    for (const QVariantList& pair : *pairs) {
        if (!leasePasses(pair, s))
            continue;
        const auto t = [&](int i) { return clipped(pair[LeaseColumns + i]); };
        // The contact person stands in when the tenant has no responsible leader.
        const QString leader = t(1).isEmpty() ? t(2) : t(1);
        const QString postnr = t(5);
        // Code and place share one field, as in "0150 OSLO". When the place is unknown,
        // addressLine clips the blank left after the code.
        file.writeLine(
            addressLine({t(0), leader, t(3), t(4),
                         postnr + u' ' + Record::clipText(postalPlace(*places, postnr)), t(6), t(7), t(8)},
                        separator, delimiter));
        ++out.lines;
    }
    if (!file.commit())
        return failed(MergeFileOutcome::CannotWrite, file);
    return out;
}

} // namespace eira::reports
