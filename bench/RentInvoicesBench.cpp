// Invoices from the rent instalments and the rent exports over 1,000, 10,000 and 100,000 instalments of
// the payment year (letting leases paying monthly, ten instalments each, a tenant of their own, half of
// them liable for VAT): "Alle" (an invoice of three lines for each), the text export and the workbook
// export.
//
// What is compared: each against a plain SQLite program doing the same work inside its timer, over the
// same file and so the same indexes (their keys sorted by the program's collations, registered on the
// plain connection as on the program's), with the page cache and the writes to disk the program's
// connections have. Its statements are prepared once, each read checked to walk the index the program's
// walks, in the key's order without a sort of its own, and each states the condition of the optional
// key's index as the program's do.
// - "Alle" by hand, in one transaction: the year's last invoice number, the year's instalments by the
//   payment-year key, each lease at its first instalment and each tenant once by their keys, then for each
//   instalment its three lines, its invoice and its mark, with the texts and amounts worked out as the
//   program works them out (exact øre, halves away from zero). Checked before the timing: it leaves the very
//   rows the program leaves.
// - The text export by hand: the same reads, each tenant and each lease's type once, the same bytes in
//   Windows-1252 (checked before the timing), put in place as the program puts its files: a new file
//   beside the name, synced, its size checked, renamed over it, the directory synced.
// - The workbook by hand: the same reads, and the same cells straight through libxlsxwriter.
// Each run is cleared, between the rounds and outside the timer, through the connection it is timed on,
// so that neither reads its pages again after another connection's writes.
#include "bench/BenchDataset.h"
#include "bench/PlainSqlite.h"
#include "bench/Smoke.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/StorageAccess.h"
#include "data/sqlite/Connection.h"
#include "lease/core/HusleieExport.h"
#include "lease/core/RentInvoices.h"
#include "platform/core/DayNumber.h"
#include "platform/core/TextDecoding.h"
#include "platform/core/WorkbookSession.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

using namespace eira;
using data::Record;

namespace {

constexpr int kPerLease = 10;
const char* const kYear = "2024";
const qint32 kToday = platform::dayNumber(QDate(2024, 1, 10));
const char* const kIdent = "BENCH";

// `instalments` / 10 letting leases of 2024 paying monthly, each of a tenant of its own, with ten
// instalments in the payment year 2024, their dates a day apart.
struct RentDataset : bench::BenchDataset {
    explicit RentDataset(int instalments)
    {
        data::DataLayer& l = *layer;
        l.beginRun({Tables::Leieavtale, Tables::Leietakere, Tables::Husleie, Tables::Faktura,
                    Tables::Faktura_linje});
        data::FileManager& tenants = l.file(Tables::Leietakere);
        data::FileManager& leases = l.file(Tables::Leieavtale);
        data::FileManager& rents = l.file(Tables::Husleie);
        for (int n = 1; n <= instalments / kPerLease; ++n) {
            const QString tenant = QStringLiteral("T%1").arg(n, 6, 10, QLatin1Char('0'));
            Record t(tenants.table());
            t.set(L_T::LEIETAKER_NR, tenant);
            t.set(L_T::NAVN, QStringLiteral("Leietaker %1 AS").arg(n));
            t.set(L_T::ADRESSE1, QStringLiteral("Storgata %1").arg(n % 200 + 1));
            t.set(L_T::POSTNR, QStringLiteral("0150"));
            t.set(L_T::MVAPLIKTIG, n % 2);
            tenants.writeInsert(t, true);
            Record a(leases.table());
            a.set(L_A::AAR, QString::fromLatin1(kYear));
            a.set(L_A::AVTALE_NR, n);
            a.set(L_A::LEIETAKER_NR, tenant);
            a.set(L_A::AVTALETYPE, QStringLiteral("Utleie"));
            a.set(L_A::BETALINGSDATO, QStringLiteral("1"));
            a.set(L_A::INDEKS, 100.0);
            a.set(L_A::LEIET_AREAL, 250.0);
            a.set(L_A::KAPITALKOSTNAD, 120000 + n);
            a.set(L_A::EIERS_FDV_KOSTNADER, 24000);
            a.set(L_A::LEIETAKERS_FDV_KOSTNADER, 12000);
            a.set(L_A::REGULERT_ANDEL_KAPITAL, 100);
            a.set(L_A::REGULERT_ANDEL_EIERS_FDV, 80);
            leases.writeInsert(a, true);
            for (int k = 0; k < kPerLease; ++k) {
                Record h(rents.table());
                h.set(H_L::AAR, QString::fromLatin1(kYear));
                h.set(H_L::AVTALE_NR, n);
                h.set(H_L::LEIETAKER_NR, tenant);
                h.set(H_L::BETALINGSAAR, QString::fromLatin1(kYear));
                h.set(H_L::BETALINGSDATO, platform::dayNumber(QDate(2024, 1, 1)) + k);
                h.set(H_L::PERIODE, QStringLiteral("Periode %1").arg(k));
                h.set(H_L::INDEKS, 110.0);
                h.set(H_L::INDEKS_DATO, platform::dayNumber(QDate(2023, 11, 15)));
                h.set(H_L::KAPITALKOSTNAD, 11000 + n);
                h.set(H_L::EIERS_FDV_KOSTNADER, 2100);
                h.set(H_L::LEIETAKERS_FDV_KOSTNADER, 1000);
                rents.writeInsert(h, true);
            }
        }
        l.endRun(true);
    }
};

RentDataset& datasetOf(const benchmark::State& state)
{
    return bench::datasetOfSize<RentDataset>(int(state.range(0)));
}

// No invoices, and every instalment as it was before the first run (its version too, so that two runs
// leave the same rows).
const char* const kClearInvoices[] = {"DELETE FROM Faktura_linje", "DELETE FROM Faktura",
                                      "UPDATE Husleie SET FAKTURAAAR = '', FAKTURANR = '', _ver = 1"};

// In one transaction of the program's, as its own writes are made: the run that follows finds the file as
// its own connection left it, not as changed under it by another station.
void clearThroughProgram(RentDataset& d)
{
    data::Storage& storage = data::StorageAccess::of(*d.layer);
    data::Transaction clearing(storage);
    for (const char* sql : kClearInvoices)
        storage.connection().exec(QString::fromLatin1(sql));
    clearing.commit();
}

lease::InvoiceSettings invoiceSettings()
{
    lease::InvoiceSettings settings;
    settings.specifyCapital = true;
    settings.today = kToday;
    settings.ident = QString::fromLatin1(kIdent);
    return settings;
}

lease::RentExportSelection exportSelection()
{
    lease::RentExportSelection s;
    s.payYear = QString::fromLatin1(kYear);
    return s;
}

// ---------------------------------------------------------------- the program

void ProduceAll(benchmark::State& state)
{
    RentDataset& d = datasetOf(state);
    lease::InvoiceRequest request;
    request.invoiceYear = QString::fromLatin1(kYear);
    request.all = true;
    const lease::InvoiceSettings settings = invoiceSettings();
    qint64 invoices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clearThroughProgram(d);
        state.ResumeTiming();
        const lease::InvoiceRun run = lease::Produser_faktura(*d.layer, request, settings);
        if (!run.ok()) {
            state.SkipWithError(qPrintable(lease::invoiceRunReport(run)));
            break;
        }
        invoices = run.invoices;
    }
    state.counters["invoices"] = double(invoices);
}

void ExportText(benchmark::State& state)
{
    RentDataset& d = datasetOf(state);
    const QString file = QDir(d.path).filePath("Husleie-2024.txt");
    qint64 rows = 0;
    for (auto _ : state)
        rows = lease::Eksporter_faktura_tekst(*d.layer, exportSelection(), file).rows;
    state.counters["rows"] = double(rows);
}

void ExportWorkbook(benchmark::State& state)
{
    RentDataset& d = datasetOf(state);
    const QString file = QDir(d.path).filePath("Husleie-2024.xlsx");
    qint64 rows = 0;
    for (auto _ : state) {
        platform::WorkbookSession book(file);
        rows = lease::Eksporter_faktura_regneark(*d.layer, exportSelection(), book).rows;
        book.write();
    }
    state.counters["rows"] = double(rows);
}

// ---------------------------------------------------------------- the plain program

// A text column without its trailing blanks, as a record gives it.
std::string_view textOf(sqlite3_stmt* st, int column)
{
    const char* bytes = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    size_t size = size_t(sqlite3_column_bytes(st, column));
    while (size > 0 && bytes[size - 1] == ' ')
        --size;
    return {bytes ? bytes : "", size};
}

qint64 wholeOf(sqlite3_stmt* st, int column)
{
    return sqlite3_column_int64(st, column);
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// A plan that sorts in a temporary tree reads every row before it gives the first.
void requireKeyOrder(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* plan = nullptr;
    const QByteArray explain = QByteArray("EXPLAIN QUERY PLAN ") + sql.toUtf8();
    if (sqlite3_prepare_v2(db, explain.constData(), -1, &plan, nullptr) != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(db));
    while (sqlite3_step(plan) == SQLITE_ROW)
        if (QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3))).contains("TEMP B-TREE"))
            qFatal("the yardstick sorts: %s", qPrintable(sql));
    sqlite3_finalize(plan);
}

// The year's instalments in the order of the payment-year key, by its index.
QString rentsOfYear(bench::PlainSqlite& db)
{
    return QStringLiteral(
               "SELECT _rid, _ver, AAR, AVTALE_NR, LEIETAKER_NR, BETALINGSAAR, BETALINGSDATO, PERIODE, "
               "INDEKS, INDEKS_DATO, KAPITALKOSTNAD, EIERS_FDV_KOSTNADER, LEIETAKERS_FDV_KOSTNADER, "
               "BETALT_DATO, FAKTURAAAR, FAKTURANR FROM Husleie WHERE BETALINGSAAR COLLATE NO_NOCASE = ?1 "
               "AND %1 ORDER BY BETALINGSAAR COLLATE NO_NOCASE, AAR COLLATE NO_NOCASE, AVTALE_NR, "
               "BETALINGSDATO, _rid")
        .arg(db.filterOf("Husleie__HUSLEIE_KEY2"));
}
// The columns of that read.
enum RentColumn {
    RRid,
    RVer,
    RAar,
    RAvtaleNr,
    RLeietakerNr,
    RBetalingsaar,
    RBetalingsdato,
    RPeriode,
    RIndeks,
    RIndeksDato,
    RKapital,
    REiersFdv,
    RLeietakersFdv,
    RBetaltDato,
    RFakturaaar,
    RFakturanr
};

// A lease by the lease key, and a tenant by the tenant key (which compares letter case and holds every
// row): both keys are unique, so the row found is the only one, with no order asked for.
QString leaseByKey(bench::PlainSqlite& db, const char* columns)
{
    return QStringLiteral("SELECT %1 FROM Leieavtale WHERE AAR COLLATE NO_NOCASE = ?1 AND AVTALE_NR = ?2 AND "
                          "%2 LIMIT 1")
        .arg(QLatin1String(columns), db.filterOf("Leieavtale__LEIEAVTALE_KEY"));
}
QString tenantByKey(const char* columns)
{
    return QStringLiteral("SELECT %1 FROM Leietakere WHERE LEIETAKER_NR COLLATE NO_CASE = ?1 LIMIT 1")
        .arg(QLatin1String(columns));
}

// The plain program's connection and its statements, each made once and checked to walk the index the
// program's walks.
struct Plain {
    explicit Plain(const QString& file) : db(file)
    {
        const QString rents = rentsOfYear(db);
        requireKeyOrder(db.handle(), rents);
        rentsRead = db.prepare(rents, {"Husleie__HUSLEIE_KEY2"});
        lastNumber =
            db.prepare(QStringLiteral("SELECT FAKTURANR FROM Faktura WHERE AAR COLLATE NO_NOCASE = ?1 "
                                      "AND %1 ORDER BY AAR COLLATE NO_NOCASE DESC, FAKTURANR DESC, "
                                      "_rid DESC LIMIT 1")
                           .arg(db.filterOf("Faktura__FAKTURA_KEY")),
                       {"Faktura__FAKTURA_KEY"});
        lease = db.prepare(
            leaseByKey(db, "AVTALETYPE, LEIETAKER_NR, INDEKS, KAPITALKOSTNAD, EIERS_FDV_KOSTNADER, "
                           "LEIETAKERS_FDV_KOSTNADER, REGULERT_ANDEL_KAPITAL, "
                           "REGULERT_ANDEL_EIERS_FDV, REGULERT_ANDEL_LEIETAKERS_FDV, "
                           "REGULERING_FIRST, BETALINGSDATO, BETALINGSDATO_ARRAY_1, "
                           "BETALINGSDATO_ARRAY_2, BETALINGSDATO_ARRAY_3, BETALINGSDATO_ARRAY_4, "
                           "BETALINGSDATO_ARRAY_5, BETALINGSDATO_ARRAY_6"),
            {"Leieavtale__LEIEAVTALE_KEY"});
        tenant = db.prepare(tenantByKey("LEIETAKER_NR, MVAPLIKTIG, FAKTURAADRESSE, NAVN, AVDELING, "
                                        "KONTAKTPERSON, ADRESSE1, ADRESSE2, POSTNR, FAK_NAVN, FAK_AVDELING, "
                                        "FAK_KONTAKTPERSON, FAK_ADRESSE1, FAK_ADRESSE2, FAK_POSTNR"),
                            {"Leietakere__LEIETAKER_KEY"});
        line = db.prepare(
            "INSERT INTO Faktura_linje (AAR, FAKTURANR, POST, MVA_SATS, ENHET, ENHETSPRIS, RABATT, "
            "MVA, BELOP, TEKST) VALUES (?1, ?2, ?3, ?4, 'Periode', ?5, 0, ?6, ?5, ?7)");
        invoice = db.prepare("INSERT INTO Faktura (AAR, FAKTURANR, TEKST, NR, NAVN, AVDELING, KONTAKTPERSON, "
                             "ADRESSE1, ADRESSE2, PNR, FAKTURADATO, FORFALLSDATO, TYPE, TYPE_NR, PERIODE, "
                             "INDEKS_DATO, INDEKS, SUM, REG_DATO, REG_IDENT) VALUES (?1, ?2, ?3, ?4, ?5, ?6, "
                             "?7, ?8, ?9, ?10, ?11, ?12, '', 0, ?13, ?14, ?15, ?16, ?17, ?18)");
        mark =
            db.prepare("UPDATE Husleie SET FAKTURAAAR = ?1, FAKTURANR = ?2, _ver = _ver + 1 WHERE _rid = ?3 "
                       "AND _ver = ?4");
        exportTenant = db.prepare(tenantByKey("NAVN, MVAPLIKTIG"), {"Leietakere__LEIETAKER_KEY"});
        exportLease = db.prepare(leaseByKey(db, "AVTALETYPE"), {"Leieavtale__LEIEAVTALE_KEY"});
    }
    Plain(const Plain&) = delete;
    Plain& operator=(const Plain&) = delete;

    void clearInvoices()
    {
        for (const char* sql : kClearInvoices)
            db.exec(sql);
    }

    bench::PlainSqlite db;
    bench::PlainStatement rentsRead, lastNumber, lease, tenant, line, invoice, mark, exportTenant,
        exportLease;
};

// The plain program over a dataset, made at its first use; the dataset's own connection is the program's.
Plain& plainOf(const benchmark::State& state)
{
    static std::unordered_map<int, std::unique_ptr<Plain>> made;
    std::unique_ptr<Plain>& p = made[int(state.range(0))];
    if (!p)
        p = std::make_unique<Plain>(datasetOf(state).database());
    return *p;
}

// ---- texts and amounts as the invoices write them

// a / b rounded half away from zero, for b > 0.
qint64 roundedQuotient(qint64 a, qint64 b)
{
    return a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b));
}

// Øre as invoice texts write them: 10.000,00.
void appendKroner(std::string& out, qint64 ore)
{
    if (ore < 0)
        out += '-';
    const qint64 a = ore < 0 ? -ore : ore;
    const std::string whole = std::to_string(a / 100);
    for (size_t i = 0; i < whole.size(); ++i) {
        if (i != 0 && (whole.size() - i) % 3 == 0)
            out += '.';
        out += whole[i];
    }
    char cents[4];
    std::snprintf(cents, sizeof cents, ",%02d", int(a % 100));
    out += cents;
}

void appendDate(std::string& out, qint64 day)
{
    if (day == 0)
        return;
    const QDate d = platform::dateOfDayNumber(qint32(day));
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%02d.%02d", d.day(), d.month(), d.year() % 100);
    out += text;
}

// An index with one decimal, right-aligned in five, with the decimal sign given.
void appendIndex(std::string& out, double value, char comma)
{
    char text[32];
    const int size = std::snprintf(text, sizeof text, "%5.1f", value);
    for (int i = 0; i < size; ++i)
        out += text[i] == '.' ? comma : text[i];
}

void appendShare(std::string& out, qint64 share)
{
    char text[24];
    std::snprintf(text, sizeof text, "%3lld", static_cast<long long>(share));
    out += text;
}

// ---- "Alle"

struct PlainLease {
    bool letting = false;
    int perYear = 0;
    std::string tenant;
    double index = 0;
    qint64 yearly[3] = {}; // capital, owner's and tenant's FDV costs
    qint64 shares[3] = {};
    qint64 regulatedFrom = 0;
};

struct PlainTenant {
    std::string nr;
    bool vat = false;
    std::string address[6]; // name, department, contact, two address lines, post code
};

PlainLease leaseFrom(sqlite3_stmt* st)
{
    PlainLease l;
    l.letting = trimmed(textOf(st, 0)) == "Utleie";
    l.tenant = textOf(st, 1);
    l.index = sqlite3_column_double(st, 2);
    for (int i = 0; i < 3; ++i) {
        l.yearly[i] = wholeOf(st, 3 + i);
        l.shares[i] = wholeOf(st, 6 + i);
    }
    l.regulatedFrom = wholeOf(st, 9);
    if (!trimmed(textOf(st, 10)).empty())
        l.perYear = 12;
    else
        while (l.perYear < 6 && !trimmed(textOf(st, 11 + l.perYear)).empty())
            ++l.perYear;
    return l;
}

PlainTenant tenantFrom(sqlite3_stmt* st)
{
    PlainTenant t;
    t.nr = textOf(st, 0);
    t.vat = wholeOf(st, 1) != 0;
    const int first = wholeOf(st, 2) != 0 ? 9 : 3;
    for (int i = 0; i < 6; ++i)
        t.address[i] = textOf(st, first + i);
    return t;
}

struct PlainRent {
    qint64 rid, version, nr, due, indexDate, amounts[3], paid;
    double index;
    std::string aar, period, invoiceYear, invoiceNr;
};

// What a run left passed over.
struct PlainProduced {
    qint64 invoices = 0;
    qint64 passedOver = 0;
};

PlainProduced plainProduce(Plain& p)
{
    sqlite3* const db = p.db.handle();
    PlainProduced produced;
    p.db.exec("BEGIN IMMEDIATE");
    bench::bindText(p.lastNumber, 1, kYear);
    qint64 number = bench::stepped(p.lastNumber) ? wholeOf(p.lastNumber, 0) : 0;
    sqlite3_reset(p.lastNumber);

    std::vector<PlainRent> rents;
    bench::bindText(p.rentsRead, 1, kYear);
    while (bench::stepped(p.rentsRead)) {
        sqlite3_stmt* const r = p.rentsRead;
        rents.push_back({wholeOf(r, RRid),
                         wholeOf(r, RVer),
                         wholeOf(r, RAvtaleNr),
                         wholeOf(r, RBetalingsdato),
                         wholeOf(r, RIndeksDato),
                         {wholeOf(r, RKapital), wholeOf(r, REiersFdv), wholeOf(r, RLeietakersFdv)},
                         wholeOf(r, RBetaltDato),
                         sqlite3_column_double(r, RIndeks),
                         std::string(textOf(r, RAar)),
                         std::string(textOf(r, RPeriode)),
                         std::string(textOf(r, RFakturaaar)),
                         std::string(textOf(r, RFakturanr))});
    }
    sqlite3_reset(p.rentsRead);

    // The instalments come lease by lease: a lease is read at its first.
    std::optional<std::optional<PlainLease>> lastLease;
    std::string lastAar;
    qint64 lastNr = 0;
    std::unordered_map<std::string, std::optional<PlainTenant>> tenants;
    std::string text, header, invoiceNr;
    for (const PlainRent& r : rents) {
        if (!lastLease || r.nr != lastNr || r.aar != lastAar) {
            bench::bindText(p.lease, 1, r.aar);
            sqlite3_bind_int64(p.lease, 2, r.nr);
            std::optional<PlainLease> found;
            if (bench::stepped(p.lease))
                found = leaseFrom(p.lease);
            sqlite3_reset(p.lease);
            lastLease = std::move(found);
            lastAar = r.aar;
            lastNr = r.nr;
        }
        if (!*lastLease) {
            ++produced.passedOver;
            continue;
        }
        const PlainLease& lease = **lastLease;
        if (!lease.letting)
            continue;
        auto t = tenants.find(std::string(trimmed(lease.tenant)));
        if (t == tenants.end()) {
            bench::bindText(p.tenant, 1, lease.tenant);
            std::optional<PlainTenant> found;
            if (bench::stepped(p.tenant))
                found = tenantFrom(p.tenant);
            sqlite3_reset(p.tenant);
            t = tenants.emplace(std::string(trimmed(lease.tenant)), std::move(found)).first;
        }
        if (!t->second || lease.perYear == 0 || r.paid != 0) {
            ++produced.passedOver;
            continue;
        }
        // An instalment that names an invoice of its own this year has it written again, which the
        // cleared dataset never asks for.
        if (!trimmed(r.invoiceNr).empty() && trimmed(r.invoiceYear) == kYear)
            throw std::runtime_error("an instalment holds an invoice of the year");
        const PlainTenant& tenant = *t->second;
        const qint64 invoiceNumber = ++number;

        const bool regulated = r.index != 0 && r.due >= lease.regulatedFrom;
        const qint64 rate = tenant.vat ? 250 : 0; // tenths of a per cent
        qint64 sum = 0;
        int post = 0;
        static const char* const kinds[] = {", kapitalkostnad", ", eiers FDV-kostnader"};
        for (int kind = 0; kind < 3; ++kind) {
            if (r.amounts[kind] == 0)
                continue;
            text.clear();
            if (kind < 2)
                text.append("Husleie ").append(r.period).append(kinds[kind]);
            else
                text.append("Husleie, leietakers FDV-kostnader");
            if (regulated) {
                text.append(" kr ");
                appendKroner(text, roundedQuotient(lease.yearly[kind] * 100, lease.perYear));
                text.append("\r\nRegulert for prisstigning i hht avtale med ");
                appendShare(text, lease.shares[kind]);
                text.append("% \r\nBasisindeks: ");
                appendIndex(text, lease.index, ',');
                text.append(" Indeks per: ");
                appendDate(text, r.indexDate);
                text.append(": ");
                appendIndex(text, r.index, ',');
            }
            const qint64 amount = r.amounts[kind] * 100; // øre
            const qint64 tax = roundedQuotient(amount * rate, 1000);
            const std::string postText = std::to_string(++post);
            bench::bindText(p.line, 1, kYear);
            sqlite3_bind_int64(p.line, 2, invoiceNumber);
            bench::bindText(p.line, 3, postText);
            sqlite3_bind_double(p.line, 4, double(rate) / 10);
            sqlite3_bind_double(p.line, 5, double(amount) / 100);
            sqlite3_bind_double(p.line, 6, double(tax) / 100);
            bench::bindText(p.line, 7, text);
            bench::written(p.line);
            sum += amount + tax;
        }

        header.assign("Husleie for perioden: ").append(r.period);
        const QDate due = platform::dateOfDayNumber(qint32(r.due));
        bench::bindText(p.invoice, 1, kYear);
        sqlite3_bind_int64(p.invoice, 2, invoiceNumber);
        bench::bindText(p.invoice, 3, header);
        bench::bindText(p.invoice, 4, tenant.nr);
        for (int i = 0; i < 6; ++i)
            bench::bindText(p.invoice, 5 + i, tenant.address[i]);
        sqlite3_bind_int64(p.invoice, 11, r.due == 0 ? 0 : r.due - 15);
        sqlite3_bind_int64(p.invoice, 12, r.due);
        sqlite3_bind_int(p.invoice, 13, r.due != 0 && due.isValid() ? due.month() : 0);
        sqlite3_bind_int64(p.invoice, 14, r.indexDate);
        sqlite3_bind_double(p.invoice, 15, r.index);
        sqlite3_bind_double(p.invoice, 16, double(sum) / 100);
        sqlite3_bind_int64(p.invoice, 17, kToday);
        bench::bindText(p.invoice, 18, kIdent);
        bench::written(p.invoice);

        invoiceNr = std::to_string(invoiceNumber);
        bench::bindText(p.mark, 1, kYear);
        bench::bindText(p.mark, 2, invoiceNr);
        sqlite3_bind_int64(p.mark, 3, r.rid);
        sqlite3_bind_int64(p.mark, 4, r.version);
        bench::written(p.mark);
        if (sqlite3_changes(db) != 1)
            throw std::runtime_error("an instalment was changed by another");
        ++produced.invoices;
    }
    p.db.exec("COMMIT");
    return produced;
}

// Every row of the tables a run writes, in the order they were added, as text. Without the rows' versions:
// a new row's is drawn at random.
std::vector<std::string> invoiceTables(sqlite3* db)
{
    std::vector<std::string> rows;
    for (const char* table : {"Faktura", "Faktura_linje", "Husleie"}) {
        sqlite3_stmt* st = nullptr;
        const std::string sql = std::string("SELECT * FROM ") + table + " ORDER BY _rid";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            bench::failed(db);
        while (bench::stepped(st)) {
            std::string row = table;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                if (std::string_view(sqlite3_column_name(st, c)) == "_ver")
                    continue;
                const char* value = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                row.append(1, '|').append(std::to_string(sqlite3_column_type(st, c))).append(1, ':');
                row.append(value ? value : "");
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(st);
    }
    return rows;
}

void ProduceAllPlainSql(benchmark::State& state)
{
    RentDataset& d = datasetOf(state);
    Plain& plain = plainOf(state);
    // The same rows as the program's run leaves, or the figure means nothing.
    lease::InvoiceRequest request;
    request.invoiceYear = QString::fromLatin1(kYear);
    request.all = true;
    clearThroughProgram(d);
    const lease::InvoiceRun run = lease::Produser_faktura(*d.layer, request, invoiceSettings());
    const std::vector<std::string> ours = invoiceTables(plain.db.handle());
    PlainProduced produced;
    try {
        plain.clearInvoices();
        produced = plainProduce(plain);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    if (!run.ok() || run.invoices != produced.invoices || invoiceTables(plain.db.handle()) != ours) {
        state.SkipWithError("the yardstick's rows differ from the program's");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        plain.clearInvoices();
        state.ResumeTiming();
        try {
            produced = plainProduce(plain);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    state.counters["invoices"] = double(produced.invoices);
}

// ---- the exports

struct ExportTenant {
    std::string name;
    bool vat = false;
};

// Visits the year's instalments of a letting lease whose tenant exists, as the exports choose them: the
// tenant and the lease's type each read once.
template <typename Visit> qint64 eachPlainExportRow(Plain& p, Visit&& visit)
{
    std::unordered_map<std::string, std::optional<ExportTenant>> tenants;
    std::unordered_map<std::string, bool> letting;
    std::string leaseKey;
    qint64 skipped = 0;
    bench::bindText(p.rentsRead, 1, kYear);
    while (bench::stepped(p.rentsRead)) {
        sqlite3_stmt* const r = p.rentsRead;
        const std::string_view tenantNr = trimmed(textOf(r, RLeietakerNr));
        auto t = tenants.find(std::string(tenantNr));
        if (t == tenants.end()) {
            bench::bindText(p.exportTenant, 1, tenantNr);
            std::optional<ExportTenant> found;
            if (bench::stepped(p.exportTenant))
                found = ExportTenant{std::string(textOf(p.exportTenant, 0)), wholeOf(p.exportTenant, 1) != 0};
            sqlite3_reset(p.exportTenant);
            t = tenants.emplace(std::string(tenantNr), std::move(found)).first;
        }
        if (!t->second) {
            ++skipped;
            continue;
        }
        const std::string_view aar = textOf(r, RAar);
        const qint64 nr = wholeOf(r, RAvtaleNr);
        leaseKey.assign(trimmed(aar)).append(1, '-').append(std::to_string(nr));
        auto l = letting.find(leaseKey);
        if (l == letting.end()) {
            bench::bindText(p.exportLease, 1, aar);
            sqlite3_bind_int64(p.exportLease, 2, nr);
            const bool yes = bench::stepped(p.exportLease) && trimmed(textOf(p.exportLease, 0)) == "Utleie";
            sqlite3_reset(p.exportLease);
            l = letting.emplace(leaseKey, yes).first;
        }
        if (l->second)
            visit(r, *t->second);
    }
    sqlite3_reset(p.rentsRead);
    return skipped;
}

// The bytes of Windows-1252 for each character of the first 65,536 that has one, -1 for the others.
const std::vector<qint16>& windows1252()
{
    static const std::vector<qint16> table = [] {
        std::vector<qint16> t(0x10000, -1);
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        const QString chars = platform::fromWindows1252(all);
        for (int i = 0; i < 256; ++i)
            t[chars[i].unicode()] = qint16(i);
        return t;
    }();
    return table;
}

// A field of the text file from UTF-8: a line break a blank (CR LF one), trailing blanks off, at most 100
// characters, quotes doubled, in double quotes, in Windows-1252 ("?" for a character it lacks, two for
// one beyond the first 65,536, as it takes two places of a text).
void appendField(std::string& out, std::string_view utf8)
{
    static thread_local std::vector<char32_t> flat;
    flat.clear();
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        char32_t c = b;
        size_t length = 1;
        if (b >= 0xf0) {
            c = b & 0x07;
            length = 4;
        } else if (b >= 0xe0) {
            c = b & 0x0f;
            length = 3;
        } else if (b >= 0xc0) {
            c = b & 0x1f;
            length = 2;
        }
        for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
            c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3f);
        i += length;
        if (c == U'\r' || c == U'\n') {
            if (c == U'\r' && i < utf8.size() && utf8[i] == '\n')
                ++i;
            c = U' ';
        }
        flat.push_back(c);
        if (c > 0xffff)
            flat.push_back(c);
    }
    size_t end = flat.size();
    while (end > 0 && flat[end - 1] == U' ')
        --end;
    end = std::min<size_t>(end, 100);
    const std::vector<qint16>& bytes = windows1252();
    out += '"';
    for (size_t i = 0; i < end; ++i) {
        if (flat[i] == U'"')
            out += '"';
        const qint16 byte = flat[i] <= 0xffff ? bytes[flat[i]] : -1;
        out += byte < 0 ? '?' : char(byte);
    }
    out += '"';
}

// A file put in place as the program puts its outputs: a new file beside the name, written, synced, its
// size checked, renamed over the name, and the directory synced.
bool plainReplace(const QString& fileName, const std::string& bytes)
{
    const QByteArray target = QFile::encodeName(fileName);
    const QByteArray temporary = target + ".plain.tmp";
    const int fd =
        ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0660);
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, 0660) == 0;
    for (size_t at = 0; ok && at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        ok = n > 0;
        at += ok ? size_t(n) : 0;
    }
    struct stat st {};
    ok = ok && ::fsync(fd) == 0 && ::fstat(fd, &st) == 0 && size_t(st.st_size) == bytes.size();
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temporary.constData(), target.constData()) == 0;
    if (!ok) {
        ::unlink(temporary.constData());
        return false;
    }
    const int dir = ::open(QFile::encodeName(QFileInfo(fileName).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0)
        ::close(dir);
    return ok;
}

// The text file by hand.
qint64 plainText(Plain& p, const QString& fileName)
{
    std::string bytes;
    static const char* const titles[] = {"Avtale nr",
                                         "Leietaker nr",
                                         "Navn",
                                         "MVA-Pliktig",
                                         "Sats_MVA",
                                         "Betalingsår",
                                         "Betalingsdato",
                                         "Periode",
                                         "Indeks",
                                         "Indeksdato",
                                         "Kapitalkostnad",
                                         "Eiers FDV-kostnader",
                                         "Leietakers FDV-kostnader",
                                         "Betalt dato",
                                         "Fakturaår",
                                         "Fakturanr"};
    for (const char* title : titles) {
        if (title != titles[0])
            bytes += ',';
        appendField(bytes, title);
    }
    bytes += "\r\n";
    const std::string rate = "25";
    std::string value;
    qint64 rows = 0;
    const auto field = [&](std::string_view v) {
        bytes += ',';
        appendField(bytes, v);
    };
    const auto date = [&](qint64 day) {
        value.clear();
        appendDate(value, day);
        field(value);
    };
    const auto whole = [&](qint64 amount) { field(amount == 0 ? std::string() : std::to_string(amount)); };
    eachPlainExportRow(p, [&](sqlite3_stmt* r, const ExportTenant& tenant) {
        value.assign(trimmed(textOf(r, RAar))).append(1, '-').append(std::to_string(wholeOf(r, RAvtaleNr)));
        appendField(bytes, value);
        field(textOf(r, RLeietakerNr));
        field(tenant.name);
        field(tenant.vat ? "1" : "0");
        field(rate);
        field(textOf(r, RBetalingsaar));
        date(wholeOf(r, RBetalingsdato));
        field(textOf(r, RPeriode));
        value.clear();
        appendIndex(value, sqlite3_column_double(r, RIndeks), '.');
        field(value);
        date(wholeOf(r, RIndeksDato));
        whole(wholeOf(r, RKapital));
        whole(wholeOf(r, REiersFdv));
        whole(wholeOf(r, RLeietakersFdv));
        date(wholeOf(r, RBetaltDato));
        field(textOf(r, RFakturaaar));
        field(textOf(r, RFakturanr));
        bytes += "\r\n";
        ++rows;
    });
    return plainReplace(fileName, bytes) ? rows : -1;
}

void ExportTextPlainSql(benchmark::State& state)
{
    RentDataset& d = datasetOf(state);
    Plain& plain = plainOf(state);
    const QString ours = QDir(d.path).filePath("Husleie-2024.txt");
    const QString file = QDir(d.path).filePath("Husleie-2024-plain.txt");
    lease::Eksporter_faktura_tekst(*d.layer, exportSelection(), ours);
    qint64 rows = plainText(plain, file);
    QFile a(ours), b(file);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.readAll() != b.readAll()) {
        state.SkipWithError("the yardstick's file differs from the export's");
        return;
    }
    for (auto _ : state)
        rows = plainText(plain, file);
    state.counters["rows"] = double(rows);
}

// The workbook by hand: the same cells, typed as the session types them, straight through libxlsxwriter.
qint64 plainWorkbook(Plain& p, const QString& fileName)
{
    const QByteArray target = QFile::encodeName(fileName);
    const QByteArray temporary = target + ".plain.tmp";
    QByteArray scratch = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = scratch.data();
    lxw_workbook* book = workbook_new_opt(temporary.constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd.mm.yy");
    const char* titles[] = {"Avtalenr",
                            "Leietaker nr",
                            "Navn",
                            "MVA-pliktig",
                            "Sats MVA",
                            "Betalingsår",
                            "Betalingsdato",
                            "Periode",
                            "Indeks",
                            "Indeks dato",
                            "Kapitalkostnad",
                            "Eiers FDV-kostnader",
                            "Leietakers FDV-kostnader",
                            "Betalt dato",
                            "Fakturaår&",
                            "Fakturanr"};
    for (lxw_col_t c = 0; c < 16; ++c)
        worksheet_write_string(sheet, 0, c, titles[c], nullptr);
    const QDate serialStart(1899, 12, 30);
    const auto dateCell = [&](lxw_row_t row, lxw_col_t col, qint64 day) {
        if (day != 0)
            worksheet_write_number(sheet, row, col,
                                   double(serialStart.daysTo(platform::dateOfDayNumber(qint32(day)))), date);
    };
    std::string cell;
    const auto textCell = [&](lxw_row_t row, lxw_col_t col, std::string_view v) {
        if (!v.empty())
            worksheet_write_string(sheet, row, col, cell.assign(v).c_str(), nullptr);
    };
    const auto numberCell = [&](lxw_row_t row, lxw_col_t col, double v, bool emptyWhenZero) {
        if (!emptyWhenZero || v != 0)
            worksheet_write_number(sheet, row, col, v, nullptr);
    };
    lxw_row_t row = 0;
    std::string lease;
    eachPlainExportRow(p, [&](sqlite3_stmt* r, const ExportTenant& tenant) {
        ++row;
        lease.assign(trimmed(textOf(r, RAar))).append(1, '-').append(std::to_string(wholeOf(r, RAvtaleNr)));
        textCell(row, 0, lease);
        textCell(row, 1, textOf(r, RLeietakerNr));
        textCell(row, 2, tenant.name);
        numberCell(row, 3, tenant.vat ? 1 : 0, false);
        numberCell(row, 4, tenant.vat ? 25 : 0, false);
        textCell(row, 5, textOf(r, RBetalingsaar));
        dateCell(row, 6, wholeOf(r, RBetalingsdato));
        textCell(row, 7, textOf(r, RPeriode));
        numberCell(row, 8, std::round(sqlite3_column_double(r, RIndeks) * 10) / 10, false);
        dateCell(row, 9, wholeOf(r, RIndeksDato));
        numberCell(row, 10, double(wholeOf(r, RKapital)), true);
        numberCell(row, 11, double(wholeOf(r, REiersFdv)), true);
        numberCell(row, 12, double(wholeOf(r, RLeietakersFdv)), true);
        dateCell(row, 13, wholeOf(r, RBetaltDato));
        textCell(row, 14, textOf(r, RFakturaaar));
        textCell(row, 15, textOf(r, RFakturanr));
    });
    if (workbook_close(book) != LXW_NO_ERROR)
        return -1;
    const int fd = ::open(temporary.constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return synced && std::rename(temporary.constData(), target.constData()) == 0 ? qint64(row) : -1;
}

void ExportWorkbookPlainSql(benchmark::State& state)
{
    RentDataset& d = datasetOf(state);
    Plain& plain = plainOf(state);
    const QString file = QDir(d.path).filePath("Husleie-2024-plain.xlsx");
    qint64 rows = 0;
    for (auto _ : state)
        rows = plainWorkbook(plain, file);
    if (rows != state.range(0))
        state.SkipWithError("the yardstick wrote another number of rows");
    state.counters["rows"] = double(rows);
}

} // namespace

BENCHMARK(ProduceAll)
    ->Apply(bench::sizes<1000, 10000, 100000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(3));
BENCHMARK(ProduceAllPlainSql)
    ->Apply(bench::sizes<1000, 10000, 100000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(3));
BENCHMARK(ExportText)
    ->Apply(bench::sizes<1000, 10000, 100000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(3));
BENCHMARK(ExportTextPlainSql)
    ->Apply(bench::sizes<1000, 10000, 100000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(3));
BENCHMARK(ExportWorkbook)
    ->Apply(bench::sizes<1000, 10000, 100000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(2));
BENCHMARK(ExportWorkbookPlainSql)
    ->Apply(bench::sizes<1000, 10000, 100000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(2));
