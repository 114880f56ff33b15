/*
 * Exercises the rent export, both to a text file and to a workbook, against a small dataset that
 * is rebuilt before every fixture test. SetUp stores tenants, leases and instalments and prepares
 * a selection for 2024; a test then adjusts a copy of that selection or adds instalments, runs an
 * export and checks the returned run, the report made from it and what stands on disk. Expected
 * rows depend on the stored instalments, so a change to SetUp reaches the golden file, the filter
 * table and the workbook cells alike. The proposed file name is tested without any dataset.
 */
#include "lease/core/HusleieExport.h"

#include "platform/core/DayNumber.h"
#include "platform/core/WorkbookSession.h"
#include "tests/data/DataFixture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/OutputFaults.h"
#include "tests/support/XlsxBook.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace eira;
using namespace eira::lease;
using data::Record;

namespace {

// Takes day, month, year as Norwegian dates are written, while QDate wants them the other way
// round.
qint32 xday(int d, int m, int y)
{
    return platform::dayNumber(QDate(y, m, d));
}

// Opens without text translation, so CRLF stays visible to the comparisons. A file that cannot be
// opened gives a marker text instead of empty bytes, so a missing file is not mistaken for an
// empty one.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ingen fil>");
}

} // namespace

class HusleieExportTest : public test::DataFixture {
protected:
    void SetUp() override
    {
        // The quotes and the Å put field quoting and the code page to the test. This tenant is
        // liable to VAT, the next one has no such flag.
        add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "01"},
                                 {L_T::NAVN, QStringLiteral("Bygg på \"Åsen\" AS")},
                                 {L_T::MVAPLIKTIG, 1}});
        // The line break in the name must not reach the text file as a line feed: leasesWritten
        // splits there and would count one line more than the run's rows.
        add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "02"}, {L_T::NAVN, QStringLiteral("Kontor ☃\nNord")}});
        lease("2023", 7, "01", "Utleie");
        lease("2024", 17, "02", "Utleie");
        lease("2024", 18, "02", "Innleie");
        // The paid date, the invoice fields and the owner's costs are left unset on this
        // instalment, which gives the workbook test its empty cells.
        Record a = instalment("2023", 7, "01", "2024", xday(15, 3, 2024), "Mars 2024");
        a.set(H_L::INDEKS, 110.0);
        a.set(H_L::INDEKS_DATO, xday(15, 11, 2023));
        a.set(H_L::KAPITALKOSTNAD, 9315);
        a.set(H_L::LEIETAKERS_FDV_KOSTNADER, 500);
        write(a);
        Record b = instalment("2024", 17, "02", "2024", xday(15, 4, 2024), "April 2024");
        b.set(H_L::INDEKS, 98.5);
        b.set(H_L::KAPITALKOSTNAD, 12000);
        b.set(H_L::EIERS_FDV_KOSTNADER, 3000);
        b.set(H_L::BETALT_DATO, xday(20, 4, 2024));
        b.set(H_L::FAKTURAAAR, "2024");
        b.set(H_L::FAKTURANR, "12");
        write(b);
        write(instalment("2024", 18, "02", "2024", xday(15, 3, 2024), "Mars 2024"));  // a lease taken in
        write(instalment("2023", 7, "01", "2025", xday(15, 1, 2025), "Januar 2025")); // another year
        write(instalment("2024", 17, "02", "2025", xday(15, 2, 2025), "Februar 2025"));
        selection.payYear = "2024";
        // 125 units with one decimal is 12.5, the rate expected in cell E2.
        selection.vatRate = platform::Decimal::fromUnits(125, 1);
    }
    void lease(const QString& year, qint64 nr, const QString& tenant, const QString& type)
    {
        add(Tables::Leieavtale,
            {{L_A::AAR, year}, {L_A::AVTALE_NR, nr}, {L_A::LEIETAKER_NR, tenant}, {L_A::AVTALETYPE, type}});
    }
    // Returns the record unsaved, so a test can set further fields before handing it to write.
    Record instalment(const QString& year, qint64 nr, const QString& tenant, const QString& payYear,
                      qint32 due, const QString& period)
    {
        Record h(layer->file(Tables::Husleie).table());
        h.set(H_L::AAR, year);
        h.set(H_L::AVTALE_NR, nr);
        h.set(H_L::LEIETAKER_NR, tenant);
        h.set(H_L::BETALINGSAAR, payYear);
        h.set(H_L::BETALINGSDATO, due);
        h.set(H_L::PERIODE, period);
        return h;
    }
    // ASSERT_EQ returns from this function only. A failed insert is recorded as a failure, but the
    // calling test or SetUp runs on.
    void write(Record r) { ASSERT_EQ(layer->file(Tables::Husleie).writeInsert(r, false), data::Result::Ok); }
    QString path(const QString& name) const { return QDir(dataset.root()).filePath(name); }
    // The first field of every line after the header.
    QStringList leasesWritten(const RentExportSelection& s)
    {
        // Every call overwrites the same file. The check is an EXPECT because ASSERT cannot be
        // used in a function that returns a value.
        const RentExportRun run = Eksporter_faktura_tekst(*layer, s, path("utvalg.txt"));
        EXPECT_TRUE(run.ok) << run.message.toStdString();
        QStringList out;
        const QList<QByteArray> lines = fileBytes(path("utvalg.txt")).split('\n');
        // Starts at 1 to pass over the header, and skips the empty piece after the last line feed.
        // For a line beginning "2023-7", the closing quote is at position 7, so six characters
        // from position 1 are taken.
        for (qsizetype i = 1; i < lines.size(); ++i)
            if (!lines[i].isEmpty())
                out << QString::fromLatin1(lines[i].mid(1, lines[i].indexOf('"', 1) - 1));
        EXPECT_EQ(out.size(), run.rows);
        return out;
    }

    RentExportSelection selection;
};

TEST_F(HusleieExportTest, TheTextFileMatchesTheGoldenFileByteForByte)
{
    const RentExportRun run = Eksporter_faktura_tekst(*layer, selection, path("Husleie-2024.txt"));
    ASSERT_TRUE(run.ok) << run.message.toStdString();
    // Of the five stored instalments two fall in 2025 and one belongs to the lease taken in, which
    // leaves 2023-7 and 2024-17.
    EXPECT_EQ(run.rows, 2);
    EXPECT_EQ(run.replaced, 1); // the snowman
    EXPECT_EQ(fileBytes(path("Husleie-2024.txt")),
              fileBytes(QStringLiteral(QT_TESTCASE_SOURCEDIR "/lease_core/HusleieExport.golden.txt")));
    EXPECT_EQ(rentExportReport(run),
              "  2 fakturaer er eksportert!|1 tegn som ikke finnes i Windows-1252 er skrevet som \"?\"");
}

TEST_F(HusleieExportTest, AnEmptyYearWritesTheHeaderOnlyAndTellsNothing)
{
    selection.payYear = "2030";
    const RentExportRun run = Eksporter_faktura_tekst(*layer, selection, path("tom.txt"));
    EXPECT_EQ(run.rows, 0);
    // The single line end belongs to the header.
    EXPECT_EQ(fileBytes(path("tom.txt")).count("\r\n"), 1);
    EXPECT_EQ(rentExportReport(run), "");
}

TEST_F(HusleieExportTest, TheFilterTheLeaseAndTheDateRangeChooseTheRows)
{
    // An empty text or a zero in a field sets no limit, so each case narrows the selection by just
    // the fields it fills in.
    struct Case {
        const char* what;
        QString payYear, leaseYear;
        qint64 leaseNumber;
        QString filter;
        qint32 from, to;
        QStringList expected;
    };
    // The expected lists are compared in order as well as content. The filter "7" finds nothing
    // although lease 7 has a 2024 instalment, because the lease number is not stored as text; "12"
    // does match, since the invoice number is.
    const std::vector<Case> cases = {
        {"all of 2025", "2025", "", 0, "", 0, 0, {"2023-7", "2024-17"}},
        {"2024: the lease year", "2025", "", 0, "2024", 0, 0, {"2024-17"}},
        {"mars in any case", "2024", "", 0, "mArS ", 0, 0, {"2023-7"}},
        {"part of a word", "2025", "", 0, "anuar", 0, 0, {"2023-7"}},
        {"a number kept in binary is no text", "2024", "", 0, "7", 0, 0, {}},
        {"an invoice number", "2024", "", 0, "12", 0, 0, {"2024-17"}},
        {"one lease", "2024", "2024", 17, "", 0, 0, {"2024-17"}},
        {"the date range", "2024", "", 0, "", xday(1, 4, 2024), xday(30, 4, 2024), {"2024-17"}},
    };
    for (const Case& c : cases) {
        // Starting from the fixture's selection keeps the VAT rate, which the cases do not vary.
        RentExportSelection s = selection;
        s.payYear = c.payYear;
        s.leaseYear = c.leaseYear;
        s.leaseNumber = c.leaseNumber;
        s.filter = c.filter;
        s.fromDate = c.from;
        s.toDate = c.to;
        EXPECT_EQ(leasesWritten(s), c.expected) << c.what;
    }
}

// The index field holds the index with one decimal as the number's own formatting writes it, right-aligned
// in five: ties, tenths a double cannot hold, large and negative indexes included.
TEST_F(HusleieExportTest, TheIndexFieldIsTheIndexWithOneDecimal)
{
    const std::vector<double> indexes = {110.25, 99.95, 0.05, 0.0, 7.0, 1234567.8, -2.5, 1e17};
    for (size_t i = 0; i < indexes.size(); ++i) {
        // No instalment from SetUp is paid in 2030, so the file holds these rows alone. Due dates
        // one day apart keep them distinct, and the check below expects line i + 1 to carry index
        // i.
        Record h = instalment("2023", 7, "01", "2030", xday(1, 1, 2030) + qint32(i), "Indeks");
        h.set(H_L::INDEKS, indexes[i]);
        write(h);
    }
    RentExportSelection s = selection;
    s.payYear = "2030";
    ASSERT_TRUE(Eksporter_faktura_tekst(*layer, s, path("indeks.txt")).ok);
    const QList<QByteArray> lines = fileBytes(path("indeks.txt")).split('\n');
    // Eight indexes give ten pieces: the header, eight rows and the empty piece after the last
    // line feed.
    ASSERT_EQ(lines.size(), qsizetype(indexes.size()) + 2);
    // The line is cut at every comma, quoted or not, so piece 8 depends on the commas before it.
    // The quotes belong to the expected bytes: 7.0 becomes "  7.0", while 1234567.8 is wider than
    // five and must stay whole.
    for (size_t i = 0; i < indexes.size(); ++i)
        EXPECT_EQ(lines[qsizetype(i) + 1].split(',').value(8),
                  '"' + QString::number(indexes[i], 'f', 1).rightJustified(5).toLatin1() + '"')
            << indexes[i];
}

TEST_F(HusleieExportTest, AMissingTenantIsPassedOverAndAFailedWriteKeepsTheOldFile)
{
    // Lease 7 exists but tenant 99 does not, so the missing tenant alone causes the skip.
    write(instalment("2023", 7, "99", "2024", xday(15, 5, 2024), "Mai 2024"));
    const QString name = path("Husleie.txt");
    {
        // The inner scope closes the file, so the old content is on disk before the export
        // replaces it.
        QFile old(name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("gammel");
    }
    const RentExportRun run = Eksporter_faktura_tekst(*layer, selection, name);
    EXPECT_EQ(run.rows, 2);
    EXPECT_EQ(run.skipped, QStringList{"Leietaker: 99 eksisterer ikke!| Hopper over denne fakturaen"});
    // Only the start is compared, because the note on replaced characters follows the skipped
    // invoices.
    EXPECT_TRUE(rentExportReport(run).startsWith(
        "  2 fakturaer er eksportert!|Leietaker: 99 eksisterer ikke!| Hopper over denne fakturaen|"))
        << rentExportReport(run).toStdString();
    EXPECT_FALSE(fileBytes(name).startsWith("gammel"));

    // A name the file cannot take (a directory stands there): reported, and what stands there is kept.
    const QString taken = path("Husleie-mappe.txt");
    ASSERT_TRUE(QDir().mkpath(taken));
    const RentExportRun failed = Eksporter_faktura_tekst(*layer, selection, taken);
    EXPECT_TRUE(QFileInfo(taken).isDir());
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.rows, 0);
    EXPECT_TRUE(rentExportReport(failed).startsWith("Filen ")) << rentExportReport(failed).toStdString();
}

TEST_F(HusleieExportTest, AFullDiskIsToldAndNewFilesAreForTheOwnerAndGroupOnly)
{
    const QString name = path("Husleie.txt");
    ASSERT_TRUE(test::writeFileBytes(name, "gammel"));
    // Tried with no room and with a little. The fault object lives for one turn of the loop, so
    // the exports after it can write again.
    for (const qint64 room : {qint64(0), qint64(100)}) {
        SCOPED_TRACE(room);
        const test::DiskFullAfter full(room);
        const RentExportRun run = Eksporter_faktura_tekst(*layer, selection, name);
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(run.rows, 0);
        EXPECT_EQ(rentExportReport(run), "Filen " + name + " kunne ikke skrives: Disken er full");
        // The old content must survive the failure, and the next check wants no partial file left
        // beside it.
        EXPECT_EQ(fileBytes(name), "gammel");
        EXPECT_TRUE(test::leftBehind(dataset.root()).isEmpty());
    }

    // Tenants' rents are nobody else's business, whatever the umask.
    const test::ScopedUmask umask(022);
    ASSERT_TRUE(Eksporter_faktura_tekst(*layer, selection, path("Ny.txt")).ok);
    // Under umask 022 a file created with 0660 would end up as 0640, so the expected group write
    // bit shows that the mode does not depend on the umask.
    EXPECT_EQ(test::fileMode(path("Ny.txt")), 0660u);
    platform::WorkbookSession book(path("Ny.xlsx"));
    Eksporter_faktura_regneark(*layer, selection, book);
    // The export only fills the session; the file appears with this call, so success is checked
    // here.
    ASSERT_TRUE(book.write().ok);
    EXPECT_EQ(test::fileMode(path("Ny.xlsx")), 0660u);
}

TEST_F(HusleieExportTest, TheWorkbookIsReadBackWithTextsNumbersAndDates)
{
    const QString name = path("Husleie-2024.xlsx");
    platform::WorkbookSession book(name);
    const RentExportRun run = Eksporter_faktura_regneark(*layer, selection, book);
    EXPECT_EQ(run.rows, 2);
    ASSERT_TRUE(book.write().ok);
    test::XlsxBook read;
    ASSERT_TRUE(read.load(name));
    // Prefixes the value with its kind, so the number 1 and the text "1" differ. A cell without a
    // type counts as a number, which is the default in the xlsx format.
    const auto cell = [&read](const char* a1) {
        const auto c = read.cell(QString::fromLatin1(a1));
        return c ? (c->type == "n" || c->type.isEmpty() ? "n:" : "t:") + c->value : QStringLiteral("<tom>");
    };
    EXPECT_EQ(cell("A1"), "t:Avtalenr");
    EXPECT_EQ(cell("O1"), "t:Fakturaår&");
    EXPECT_EQ(cell("A2"), "t:2023-7");
    EXPECT_EQ(cell("B2"), "t:01");
    EXPECT_EQ(cell("C2"), QStringLiteral("t:Bygg på \"Åsen\" AS"));
    EXPECT_EQ(cell("D2"), "n:1");
    EXPECT_EQ(cell("E2"), "n:12.5");
    EXPECT_EQ(cell("E3"), "n:0"); // "0,00" after a liable tenant
    EXPECT_EQ(cell("F2"), "t:2024");
    // A date is stored as a number, and without a number format it would show as a bare day count.
    EXPECT_EQ(cell("G2").left(2), "n:");
    EXPECT_FALSE(read.numberFormat(read.cell("G2")->style).isEmpty());
    EXPECT_EQ(cell("H2"), "t:Mars 2024");
    EXPECT_EQ(cell("I3"), "n:98.5");
    EXPECT_EQ(cell("K2"), "n:9315");
    EXPECT_EQ(cell("L2"), "<tom>");
    EXPECT_EQ(cell("N2"), "<tom>");
    EXPECT_EQ(cell("O2"), "<tom>");
    EXPECT_EQ(cell("O3"), "t:2024");
    EXPECT_EQ(cell("P3"), "t:12");
    // The rate and the index show the decimals their texts had; no title is cut.
    EXPECT_EQ(read.numberFormat(read.cell("E3")->style), "0.00");
    EXPECT_EQ(read.numberFormat(read.cell("I2")->style), "0.0");
    // A column without a width of its own counts as 0 and fails against the title's 24 characters.
    EXPECT_GE(read.columnWidth(13).value_or(0), QStringLiteral("Leietakers FDV-kostnader").size());
}

TEST(HusleieExportNames, TheProposedNameTakesTheYearPassedAndTheDocumentsDirectory)
{
    struct Case {
        const char* directory;
        const char* year;
        const char* extension;
        const char* proposed;
    };
    // Trailing spaces in the directory are dropped, and the separator is a backslash even after a
    // path written with forward slashes.
    const Case cases[] = {
        {"C:\\Dokumenter  ", "2024", ".txt", "C:\\Dokumenter\\Husleie-2024.txt"},
        {"/srv/dok", "", ".txt", "/srv/dok\\Husleie-.txt"}, // an empty list has no year
        {"", "2024", ".xlsx", "Husleie-2024.xlsx"},         // no documents directory: not the disk's root
    };
    for (const Case& c : cases)
        EXPECT_EQ(rentExportProposedName(c.directory, c.year, c.extension), c.proposed) << c.directory;
}
