// Invoices from the rent instalments and the rent exports: "Alle" over 10,000 instalments (10,000 invoices,
// three lines each), the text export of 100,000 instalments and the workbook export of 50,000. Each beside
// its yardstick: the same reads and writes by hand, plain SQLite statements over the same file, the same
// bytes into the text file and the same cells straight through libxlsxwriter.
#include "bench/BenchDataset.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/sqlite/Connection.h"
#include "lease/core/Faktura.h"
#include "lease/core/HusleieExport.h"
#include "platform/core/DayNumber.h"
#include "platform/core/WorkbookSession.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>

#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <unordered_map>

using namespace eira;
using data::Record;

namespace {

constexpr int kLeases = 1000;

// 1,000 letting leases of 2024 paying monthly; `perLease` instalments each in the payment year 2024
// (10 gives 10,000; 100 gives 100,000, their dates a day apart).
struct RentDataset : bench::BenchDataset {
    explicit RentDataset(int perLease)
    {
        data::DataLayer& l = *layer;
        l.beginRun({Tables::Leieavtale, Tables::Leietakere, Tables::Husleie, Tables::Faktura,
                    Tables::Faktura_linje});
        data::FileManager& tenants = l.file(Tables::Leietakere);
        data::FileManager& leases = l.file(Tables::Leieavtale);
        data::FileManager& rents = l.file(Tables::Husleie);
        for (int n = 1; n <= kLeases; ++n) {
            const QString tenant = QStringLiteral("T%1").arg(n, 5, 10, QLatin1Char('0'));
            Record t(tenants.table());
            t.set(L_T::LEIETAKER_NR, tenant);
            t.set(L_T::NAVN, QStringLiteral("Leietaker %1 AS").arg(n));
            t.set(L_T::MVAPLIKTIG, n % 2);
            tenants.writeInsert(t, true);
            Record a(leases.table());
            a.set(L_A::AAR, QStringLiteral("2024"));
            a.set(L_A::AVTALE_NR, n);
            a.set(L_A::LEIETAKER_NR, tenant);
            a.set(L_A::AVTALETYPE, QStringLiteral("Utleie"));
            a.set(L_A::BETALINGSDATO, QStringLiteral("1"));
            a.set(L_A::INDEKS, 100.0);
            a.set(L_A::LEIET_AREAL, 250.0);
            a.set(L_A::KAPITALKOSTNAD, 120000);
            a.set(L_A::EIERS_FDV_KOSTNADER, 24000);
            a.set(L_A::LEIETAKERS_FDV_KOSTNADER, 12000);
            leases.writeInsert(a, true);
            for (int k = 0; k < perLease; ++k) {
                Record h(rents.table());
                h.set(H_L::AAR, QStringLiteral("2024"));
                h.set(H_L::AVTALE_NR, n);
                h.set(H_L::LEIETAKER_NR, tenant);
                h.set(H_L::BETALINGSAAR, QStringLiteral("2024"));
                h.set(H_L::BETALINGSDATO, platform::dayNumber(QDate(2024, 1, 1)) + k);
                h.set(H_L::PERIODE, QStringLiteral("Periode %1").arg(k));
                h.set(H_L::INDEKS, 110.0);
                h.set(H_L::KAPITALKOSTNAD, 11000);
                h.set(H_L::EIERS_FDV_KOSTNADER, 2100);
                h.set(H_L::LEIETAKERS_FDV_KOSTNADER, 1000);
                rents.writeInsert(h, true);
            }
        }
        l.endRun(true);
    }
    void clearInvoices() const
    {
        data::sqlite::Connection db(database(), false, false);
        db.exec(QStringLiteral("DELETE FROM Faktura_linje"));
        db.exec(QStringLiteral("DELETE FROM Faktura"));
        db.exec(QStringLiteral("UPDATE Husleie SET FAKTURAAAR = '', FAKTURANR = ''"));
    }
};

// A statement of the yardsticks, prepared and stepped by SQLite's own calls.
class PlainStatement {
public:
    PlainStatement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~PlainStatement() { sqlite3_finalize(st_); }
    PlainStatement(const PlainStatement&) = delete;
    PlainStatement& operator=(const PlainStatement&) = delete;

    void text(int i, const std::string& v)
    {
        sqlite3_bind_text(st_, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
    }
    void whole(int i, qint64 v) { sqlite3_bind_int64(st_, i, v); }
    void real(int i, double v) { sqlite3_bind_double(st_, i, v); }
    bool step()
    {
        const int rc = sqlite3_step(st_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(st_)));
        return rc == SQLITE_ROW;
    }
    void run()
    {
        step();
        sqlite3_reset(st_);
    }
    void reset() { sqlite3_reset(st_); }
    // A text column without its trailing blanks.
    std::string text(int i) const
    {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
        std::string v = t ? t : "";
        while (!v.empty() && v.back() == ' ')
            v.pop_back();
        return v;
    }
    qint64 whole(int i) const { return sqlite3_column_int64(st_, i); }
    double real(int i) const { return sqlite3_column_double(st_, i); }

private:
    sqlite3_stmt* st_ = nullptr;
};

void plainExec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error ? error : "exec";
        sqlite3_free(error);
        throw std::runtime_error(why);
    }
}

std::string plainDate(qint64 day)
{
    if (day == 0)
        return {};
    const QDate d = platform::dateOfDayNumber(qint32(day));
    char out[16];
    std::snprintf(out, sizeof out, "%02d.%02d.%02d", d.day(), d.month(), d.year() % 100);
    return out;
}

// Kroner as the invoice texts write them: 10.000,00.
std::string plainKroner(double amount)
{
    const qint64 ore = qint64(amount * 100 + (amount < 0 ? -0.5 : 0.5));
    std::string whole = std::to_string((ore < 0 ? -ore : ore) / 100);
    for (int i = int(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(size_t(i), ".");
    char cents[8];
    std::snprintf(cents, sizeof cents, ",%02lld", (long long)((ore < 0 ? -ore : ore) % 100));
    return (ore < 0 ? "-" : "") + whole + cents;
}

std::string plainIndex(double value, char comma)
{
    char out[32];
    std::snprintf(out, sizeof out, "%5.1f", value);
    std::string v = out;
    if (comma != '.')
        for (char& c : v)
            if (c == '.')
                c = comma;
    return v;
}

std::string plainWhole(qint64 amount)
{
    return amount == 0 ? std::string() : std::to_string(amount);
}

const char* const kPlainRentsOfYear =
    "SELECT AAR, AVTALE_NR, LEIETAKER_NR, BETALINGSAAR, BETALINGSDATO, PERIODE, INDEKS, INDEKS_DATO, "
    "KAPITALKOSTNAD, EIERS_FDV_KOSTNADER, LEIETAKERS_FDV_KOSTNADER, BETALT_DATO, FAKTURAAAR, FAKTURANR, "
    "_rid, "
    "_ver FROM Husleie WHERE BETALINGSAAR COLLATE NO_NOCASE = ?1 ORDER BY BETALINGSAAR COLLATE NO_NOCASE, "
    "AAR COLLATE NO_NOCASE, AVTALE_NR, BETALINGSDATO, _rid";

// What the exports read of a tenant and of a lease, each once.
struct PlainLookups {
    explicit PlainLookups(sqlite3* db)
        : tenant(db, "SELECT NAVN, MVAPLIKTIG FROM Leietakere WHERE LEIETAKER_NR COLLATE NO_CASE = ?1"),
          lease(db, "SELECT AVTALETYPE FROM Leieavtale WHERE AAR COLLATE NO_NOCASE = ?1 AND AVTALE_NR = ?2")
    {}
    struct Tenant {
        bool found = false;
        std::string name;
        bool vat = false;
    };
    const Tenant& tenantOf(const std::string& nr)
    {
        auto it = tenants.find(nr);
        if (it == tenants.end()) {
            Tenant t;
            tenant.text(1, nr);
            if (tenant.step())
                t = {true, tenant.text(0), tenant.whole(1) != 0};
            tenant.reset();
            it = tenants.emplace(nr, t).first;
        }
        return it->second;
    }
    bool letting(const std::string& year, qint64 nr)
    {
        const std::string key = year + "-" + std::to_string(nr);
        auto it = leases.find(key);
        if (it == leases.end()) {
            lease.text(1, year);
            lease.whole(2, nr);
            const bool yes = lease.step() && lease.text(0) == "Utleie";
            lease.reset();
            it = leases.emplace(key, yes).first;
        }
        return it->second;
    }
    PlainStatement tenant;
    PlainStatement lease;
    std::unordered_map<std::string, Tenant> tenants;
    std::unordered_map<std::string, bool> leases;
};

// Visits the year's instalments of a letting lease whose tenant exists, as the exports choose them.
template <typename Visit> void eachPlainExportRow(sqlite3* db, Visit&& visit)
{
    PlainLookups lookups(db);
    PlainStatement read(db, kPlainRentsOfYear);
    read.text(1, "2024");
    while (read.step()) {
        const std::string aar = read.text(0);
        const qint64 nr = read.whole(1);
        const PlainLookups::Tenant& tenant = lookups.tenantOf(read.text(2));
        if (tenant.found && lookups.letting(aar, nr))
            visit(read, aar + "-" + std::to_string(nr), tenant);
    }
}

// A file put in place as the exports put theirs: written beside it, synced, renamed over it.
bool plainReplace(const QString& fileName, const std::string& bytes)
{
    const QByteArray target = QFile::encodeName(fileName);
    const QByteArray temporary = target + ".plain.tmp";
    std::FILE* f = std::fopen(temporary.constData(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() &&
                         std::fflush(f) == 0 && ::fsync(fileno(f)) == 0;
    std::fclose(f);
    return written && std::rename(temporary.constData(), target.constData()) == 0;
}

std::string plainQuoted(const std::string& value)
{
    std::string out = "\"";
    for (char c : value.substr(0, 100)) {
        if (c == '"')
            out += '"';
        out += c == '\r' || c == '\n' ? ' ' : c;
    }
    return out + "\"";
}

void ProduceAll(benchmark::State& state)
{
    RentDataset d(10);
    lease::InvoiceRequest request;
    request.invoiceYear = QStringLiteral("2024");
    request.all = true;
    lease::InvoiceSettings settings;
    settings.specifyCapital = true;
    qint64 invoices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.clearInvoices();
        state.ResumeTiming();
        invoices = lease::Produser_faktura(*d.layer, request, settings).invoices;
    }
    state.counters["invoices"] = double(invoices);
}

void ExportText(benchmark::State& state)
{
    RentDataset d(100);
    lease::RentExportSelection s;
    s.payYear = QStringLiteral("2024");
    const QString file = QDir(d.path).filePath("Husleie-2024.txt");
    qint64 rows = 0;
    for (auto _ : state)
        rows = lease::Eksporter_faktura_tekst(*d.layer, s, file).rows;
    state.counters["rows"] = double(rows);
}

void ExportWorkbook(benchmark::State& state)
{
    RentDataset d(50);
    lease::RentExportSelection s;
    s.payYear = QStringLiteral("2024");
    const QString file = QDir(d.path).filePath("Husleie-2024.xlsx");
    qint64 rows = 0;
    for (auto _ : state) {
        platform::WorkbookSession book(file);
        rows = lease::Eksporter_faktura_regneark(*d.layer, s, book).rows;
        book.write();
    }
    state.counters["rows"] = double(rows);
}

// The yardstick of "Alle": the year's last number, the instalments in one statement, each lease and tenant
// once, three lines, the header and the instalment's mark per instalment, in one transaction.
qint64 plainProduce(sqlite3* db)
{
    plainExec(db, "BEGIN IMMEDIATE");
    PlainStatement last(db,
                        "SELECT FAKTURANR FROM Faktura WHERE AAR COLLATE NO_NOCASE = ?1 ORDER BY AAR COLLATE "
                        "NO_NOCASE DESC, FAKTURANR DESC, _rid DESC LIMIT 1");
    last.text(1, "2024");
    qint64 number = last.step() ? last.whole(0) : 0;
    last.reset();

    struct Rent {
        std::string aar, tenant, period;
        qint64 nr, due, indexDate, capital, owner, tenantFdv, paid, rid, ver;
        double index;
    };
    std::vector<Rent> rents;
    {
        PlainStatement read(db, kPlainRentsOfYear);
        read.text(1, "2024");
        while (read.step())
            rents.push_back({read.text(0), read.text(2), read.text(5), read.whole(1), read.whole(4),
                             read.whole(7), read.whole(8), read.whole(9), read.whole(10), read.whole(11),
                             read.whole(14), read.whole(15), read.real(6)});
    }
    struct Lease {
        bool letting;
        double index, area;
        qint64 capital, owner, tenantFdv, shares[3];
        std::string tenant;
    };
    struct Tenant {
        std::string nr, name, department, contact, address1, address2, postcode;
        bool vat;
    };
    PlainStatement leaseRead(db,
                             "SELECT AVTALETYPE, LEIETAKER_NR, INDEKS, LEIET_AREAL, KAPITALKOSTNAD, "
                             "EIERS_FDV_KOSTNADER, LEIETAKERS_FDV_KOSTNADER, REGULERT_ANDEL_KAPITAL, "
                             "REGULERT_ANDEL_EIERS_FDV, REGULERT_ANDEL_LEIETAKERS_FDV FROM Leieavtale WHERE "
                             "AAR COLLATE NO_NOCASE = ?1 AND AVTALE_NR = ?2");
    PlainStatement tenantRead(db,
                              "SELECT LEIETAKER_NR, NAVN, AVDELING, KONTAKTPERSON, ADRESSE1, ADRESSE2, "
                              "POSTNR, MVAPLIKTIG FROM Leietakere WHERE LEIETAKER_NR COLLATE NO_CASE = ?1");
    PlainStatement line(db,
                        "INSERT INTO Faktura_linje (AAR, FAKTURANR, POST, ENHET, RABATT, ENHETSPRIS, BELOP, "
                        "MVA_SATS, MVA, TEKST) VALUES (?1, ?2, ?3, 'Periode', 0, ?4, ?4, ?5, ?6, ?7)");
    PlainStatement header(
        db, "INSERT INTO Faktura (AAR, FAKTURANR, TEKST, NR, NAVN, AVDELING, KONTAKTPERSON, "
            "ADRESSE1, ADRESSE2, PNR, FORFALLSDATO, FAKTURADATO, BETALT_DATO, TYPE, TYPE_NR, "
            "PERIODE, INDEKS_DATO, INDEKS, SUM, REG_DATO, REG_IDENT) VALUES (?1, ?2, ?3, ?4, ?5, "
            "?6, ?7, ?8, ?9, ?10, ?11, ?12, 0, '', 0, ?13, ?14, ?15, ?16, ?17, '')");
    PlainStatement mark(db,
                        "UPDATE Husleie SET FAKTURAAAR = ?1, FAKTURANR = ?2, _ver = _ver + 1 WHERE _rid = ?3 "
                        "AND _ver = ?4");
    std::unordered_map<std::string, Lease> leases;
    std::unordered_map<std::string, Tenant> tenants;
    const qint32 today = platform::dayNumber(QDate::currentDate());
    qint64 written = 0;
    for (const Rent& r : rents) {
        const std::string leaseKey = r.aar + "-" + std::to_string(r.nr);
        auto l = leases.find(leaseKey);
        if (l == leases.end()) {
            Lease found{};
            leaseRead.text(1, r.aar);
            leaseRead.whole(2, r.nr);
            if (leaseRead.step())
                found = {leaseRead.text(0) == "Utleie",
                         leaseRead.real(2),
                         leaseRead.real(3),
                         leaseRead.whole(4),
                         leaseRead.whole(5),
                         leaseRead.whole(6),
                         {leaseRead.whole(7), leaseRead.whole(8), leaseRead.whole(9)},
                         leaseRead.text(1)};
            leaseRead.reset();
            l = leases.emplace(leaseKey, found).first;
        }
        if (!l->second.letting)
            continue;
        auto t = tenants.find(l->second.tenant);
        if (t == tenants.end()) {
            Tenant found{};
            tenantRead.text(1, l->second.tenant);
            if (tenantRead.step())
                found = {tenantRead.text(0), tenantRead.text(1),      tenantRead.text(2),
                         tenantRead.text(3), tenantRead.text(4),      tenantRead.text(5),
                         tenantRead.text(6), tenantRead.whole(7) != 0};
            tenantRead.reset();
            t = tenants.emplace(l->second.tenant, found).first;
        }
        const Lease& a = l->second;
        const Tenant& tenant = t->second;
        ++number;
        const std::string tail = "\r\nBasisindeks: " + plainIndex(a.index, ',') +
                                 " Indeks per: " + plainDate(r.indexDate) + ": " + plainIndex(r.index, ',');
        const auto share = [](qint64 s) {
            char out[8];
            std::snprintf(out, sizeof out, "%3lld", (long long)s);
            return std::string(out);
        };
        const struct {
            qint64 amount;
            std::string text;
        } lines[] = {
            {r.capital, "Husleie " + r.period + ", kapitalkostnad kr " + plainKroner(double(a.capital) / 12) +
                            "\r\nRegulert for prisstigning i hht avtale med " + share(a.shares[0]) + "% " +
                            tail},
            {r.owner,
             "Husleie " + r.period + ", eiers FDV-kostnader kr " + plainKroner(double(a.owner) / 12) +
                 "\r\nRegulert for prisstigning i hht avtale med " + share(a.shares[1]) + "% " + tail},
            {r.tenantFdv, "Husleie, leietakers FDV-kostnader kr " + plainKroner(double(a.tenantFdv) / 12) +
                              "\r\nRegulert for prisstigning i hht avtale med " + share(a.shares[2]) + "% " +
                              tail},
        };
        double sum = 0;
        int post = 0;
        for (const auto& l2 : lines) {
            const double rate = tenant.vat ? 25.0 : 0.0;
            const double vat = std::round(double(l2.amount) * rate) / 100.0;
            line.text(1, "2024");
            line.whole(2, number);
            line.text(3, std::to_string(++post));
            line.real(4, double(l2.amount));
            line.real(5, rate);
            line.real(6, vat);
            line.text(7, l2.text);
            line.run();
            sum += double(l2.amount) + vat;
        }
        const QDate due = platform::dateOfDayNumber(qint32(r.due));
        header.text(1, "2024");
        header.whole(2, number);
        header.text(3, "Husleie for perioden: " + r.period);
        header.text(4, tenant.nr);
        header.text(5, tenant.name);
        header.text(6, tenant.department);
        header.text(7, tenant.contact);
        header.text(8, tenant.address1);
        header.text(9, tenant.address2);
        header.text(10, tenant.postcode);
        header.whole(11, r.due);
        header.whole(12, r.due - 15);
        header.whole(13, due.month());
        header.whole(14, r.indexDate);
        header.real(15, r.index);
        header.real(16, sum);
        header.whole(17, today);
        header.run();
        mark.text(1, "2024");
        mark.text(2, std::to_string(number));
        mark.whole(3, r.rid);
        mark.whole(4, r.ver);
        mark.run();
        ++written;
    }
    plainExec(db, "COMMIT");
    return written;
}

void ProduceAllPlainSql(benchmark::State& state)
{
    RentDataset d(10);
    data::sqlite::Connection db(d.database(), false, false);
    qint64 invoices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.clearInvoices();
        state.ResumeTiming();
        try {
            invoices = plainProduce(db.handle());
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    state.counters["invoices"] = double(invoices);
}

// The text file by hand, the same bytes as the export's (checked before the timing).
qint64 plainText(sqlite3* db, const QString& fileName)
{
    std::string bytes =
        "\"Avtale nr\",\"Leietaker nr\",\"Navn\",\"MVA-Pliktig\",\"Sats_MVA\",\"Betalings\xe5r\","
        "\"Betalingsdato\",\"Periode\",\"Indeks\",\"Indeksdato\",\"Kapitalkostnad\","
        "\"Eiers FDV-kostnader\",\"Leietakers FDV-kostnader\",\"Betalt dato\",\"Faktura\xe5r\","
        "\"Fakturanr\"\r\n";
    qint64 rows = 0;
    eachPlainExportRow(
        db, [&](const PlainStatement& read, const std::string& lease, const PlainLookups::Tenant& tenant) {
            const std::string fields[] = {lease,
                                          read.text(2),
                                          tenant.name,
                                          tenant.vat ? "1" : "0",
                                          "25",
                                          read.text(3),
                                          plainDate(read.whole(4)),
                                          read.text(5),
                                          plainIndex(read.real(6), '.'),
                                          plainDate(read.whole(7)),
                                          plainWhole(read.whole(8)),
                                          plainWhole(read.whole(9)),
                                          plainWhole(read.whole(10)),
                                          plainDate(read.whole(11)),
                                          read.text(12),
                                          read.text(13)};
            for (size_t i = 0; i < std::size(fields); ++i) {
                if (i != 0)
                    bytes += ',';
                bytes += plainQuoted(fields[i]);
            }
            bytes += "\r\n";
            ++rows;
        });
    return plainReplace(fileName, bytes) ? rows : -1;
}

void ExportTextPlainSql(benchmark::State& state)
{
    RentDataset d(100);
    lease::RentExportSelection s;
    s.payYear = QStringLiteral("2024");
    const QString ours = QDir(d.path).filePath("Husleie-2024.txt");
    const QString plain = QDir(d.path).filePath("Husleie-2024-plain.txt");
    data::sqlite::Connection db(d.database(), true, false);
    lease::Eksporter_faktura_tekst(*d.layer, s, ours);
    qint64 rows = plainText(db.handle(), plain);
    QFile a(ours), b(plain);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.readAll() != b.readAll()) {
        state.SkipWithError("the yardstick's file differs from the export's");
        return;
    }
    for (auto _ : state)
        rows = plainText(db.handle(), plain);
    state.counters["rows"] = double(rows);
}

// The workbook by hand: the same cells, typed as the session types them, straight through libxlsxwriter.
qint64 plainWorkbook(sqlite3* db, const QString& fileName)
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
    const auto textCell = [&](lxw_row_t row, lxw_col_t col, const std::string& v) {
        if (!v.empty())
            worksheet_write_string(sheet, row, col, v.c_str(), nullptr);
    };
    const auto numberCell = [&](lxw_row_t row, lxw_col_t col, double v, bool emptyWhenZero) {
        if (!emptyWhenZero || v != 0)
            worksheet_write_number(sheet, row, col, v, nullptr);
    };
    lxw_row_t row = 0;
    eachPlainExportRow(
        db, [&](const PlainStatement& read, const std::string& lease, const PlainLookups::Tenant& tenant) {
            ++row;
            textCell(row, 0, lease);
            textCell(row, 1, read.text(2));
            textCell(row, 2, tenant.name);
            numberCell(row, 3, tenant.vat ? 1 : 0, false);
            numberCell(row, 4, tenant.vat ? 25 : 0, false);
            textCell(row, 5, read.text(3));
            dateCell(row, 6, read.whole(4));
            textCell(row, 7, read.text(5));
            numberCell(row, 8, std::round(read.real(6) * 10) / 10, false);
            dateCell(row, 9, read.whole(7));
            numberCell(row, 10, double(read.whole(8)), true);
            numberCell(row, 11, double(read.whole(9)), true);
            numberCell(row, 12, double(read.whole(10)), true);
            dateCell(row, 13, read.whole(11));
            textCell(row, 14, read.text(12));
            textCell(row, 15, read.text(13));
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
    RentDataset d(50);
    const QString file = QDir(d.path).filePath("Husleie-2024-plain.xlsx");
    data::sqlite::Connection db(d.database(), true, false);
    qint64 rows = 0;
    for (auto _ : state)
        rows = plainWorkbook(db.handle(), file);
    if (rows != 50000)
        state.SkipWithError("the yardstick wrote another number of rows");
    state.counters["rows"] = double(rows);
}

} // namespace

BENCHMARK(ProduceAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ProduceAllPlainSql)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ExportText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ExportTextPlainSql)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ExportWorkbook)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ExportWorkbookPlainSql)->Unit(benchmark::kMillisecond)->Iterations(2);
