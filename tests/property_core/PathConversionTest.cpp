/*
 * Checks the tool that replaces a piece of text in the file paths stored for documents, drawings
 * and leases. A run takes the tables in the order given, rewrites the first occurrence in each
 * path, calls the progress callback after a table and ends in one report. The whole run is a
 * single transaction, so a failed write or a callback that returns false undoes the tables already
 * done. A path that would outgrow its field is a milder case: its row is skipped and reported
 * while the rest is kept.
 */
#include "property/core/PathConversion.h"

#include "data/Fields.h"
#include "platform/core/ScriptedMessageBox.h"
#include "tests/support/StoredRows.h"
#include "tests/support/TempDataset.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace eira::property;
using namespace eira::data;
using eira::platform::ScopedMessageBox;
using eira::platform::ScriptedMessageBox;

namespace {

// The number takes six places after the colon and one blank, so texts for the same table keep
// their length up to 999999.
TEST(ConversionProgressTest, CountsRightAlignedInSix)
{
    EXPECT_EQ(conversionProgressText(PathTable::Dokumenter, 12),
              QStringLiteral("Konverterer dokument:     12"));
    EXPECT_EQ(conversionProgressText(PathTable::Tegninger, 1), QStringLiteral("Konverterer tegning:      1"));
    EXPECT_EQ(conversionProgressText(PathTable::Leieavtale, 123456),
              QStringLiteral("Konverterer leieavtale: 123456"));
}

using eira::test::TempDataset;

class PathConversionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dataset.isValid());
        layer.Sett_filnavn({dataset.dataDir(), dataset.commonDir(), dataset.invoiceDir(),
                            dataset.assignmentDir(), dataset.programDir()});
    }

    // Puts in a date and a name that a new registration would not produce, so a row stamped again
    // by the conversion shows up.
    static void stampOld(Record& r, FieldRef date, FieldRef ident)
    {
        r.set(date, 1000);
        r.set(ident, QStringLiteral("GAMMEL"));
    }
    // The record is cleared first because it is shared by all inserts into the table; otherwise
    // values of the row before would follow along.
    void addDocument(int nr, const QString& path)
    {
        Record& r = layer.record(Tables::Dokumenter);
        r.clear();
        r.set(DOK::AAR, QStringLiteral("2024"));
        r.set(DOK::DOKUMENT_NR, nr);
        r.set(DOK::FILNAVN, path);
        stampOld(r, DOK::REG_DATO, DOK::REG_IDENT);
        ASSERT_EQ(layer.file(Tables::Dokumenter).insert(), Result::Ok);
    }
    void addDrawing(int nr, const QString& path)
    {
        Record& r = layer.record(Tables::Tegninger);
        r.clear();
        r.set(TEG::TEGNING_NR, nr);
        r.set(TEG::FILNAVN, path);
        stampOld(r, TEG::REG_DATO, TEG::REG_IDENT);
        ASSERT_EQ(layer.file(Tables::Tegninger).insert(), Result::Ok);
    }
    // A lease holds two paths, the file and its template. Both belong to one row, which matters
    // for how changes are counted and when a row is skipped.
    void addLease(int nr, const QString& file, const QString& templ)
    {
        Record& r = layer.record(Tables::Leieavtale);
        r.clear();
        r.set(L_A::AAR, QStringLiteral("2024"));
        r.set(L_A::AVTALE_NR, nr);
        r.set(L_A::FIL_NAVN, file);
        r.set(L_A::MAL_NAVN, templ);
        stampOld(r, L_A::REG_DATO, L_A::REG_IDENT);
        ASSERT_EQ(layer.file(Tables::Leieavtale).insert(), Result::Ok);
    }
    // The texts of a field in every row, in file order.
    QStringList paths(TableRef table, FieldRef field)
    {
        QStringList out;
        std::vector<Record> rows;
        EXPECT_EQ(eira::test::storedRows(layer.file(table), rows), Result::Ok);
        for (const Record& r : rows)
            out << r.text(field);
        return out;
    }

    // The order of declaration matters, as members are destroyed in reverse. The layer goes before
    // the data set whose directories it was given, and the installed message box goes before the
    // object it refers to.
    TempDataset dataset;
    ScriptedMessageBox boxes;
    ScopedMessageBox installed{boxes};
    DataLayer layer;
};

// The rewrite rule, as the storage applies it to a document's path.
TEST_F(PathConversionTest, RewritesTheFirstCaseSensitiveOccurrence)
{
    // The search text is taken literally: "%_" matches those two characters and is no pattern.
    // Letter case counts outside ASCII too, so "ærfugl" does not find "Ærfugl". With "Dok" twice
    // in a path, the first alone is replaced.
    struct Case {
        const char* path;
        const char* from;
        const char* to;
        const char* expected;
    } cases[] = {
        {R"(C:\Data\Dok\Kontrakt.doc)", R"(C:\Data\Dok)", R"(\\srv\Data\Dok)",
         R"(\\srv\Data\Dok\Kontrakt.doc)"},
        {R"(c:\data\dok\Kontrakt.doc)", R"(C:\Data\Dok)", R"(\\srv\Data\Dok)", R"(c:\data\dok\Kontrakt.doc)"},
        {R"(D:\Dok\a.doc)", "Dok", "Dokumenter", R"(D:\Dokumenter\a.doc)"},
        {R"(D:\Dok\Dok\a.doc)", "Dok", "Dokumenter", R"(D:\Dokumenter\Dok\a.doc)"},
        {"D:\\Bilder\\Ærfugl\\ø.jpg", "Ærfugl\\", "Åker\\", "D:\\Bilder\\Åker\\ø.jpg"},
        {"D:\\Ærfugl\\ø.jpg", "ærfugl", "x", "D:\\Ærfugl\\ø.jpg"},
        {R"(D:\Dok\a.doc)", R"(\a.doc)", "", R"(D:\Dok)"},
        {R"(D:\Dok a.doc)", "a.doc", "", R"(D:\Dok)"}, // no trailing blank is kept
        {R"(D:\Dok\%_.doc)", "%_", "x", R"(D:\Dok\x.doc)"},
        {"", "Dok", "X", ""},
    };
    for (const Case& c : cases) {
        // A new data set and layer for each case, so that the run sees one row and the count is
        // either 0 or 1.
        TempDataset other;
        DataLayer fresh;
        fresh.Sett_filnavn({other.dataDir(), other.commonDir(), other.invoiceDir(), other.assignmentDir(),
                            other.programDir()});
        Record& r = fresh.record(Tables::Dokumenter);
        r.clear();
        r.set(DOK::AAR, QStringLiteral("2024"));
        r.set(DOK::DOKUMENT_NR, 1);
        r.set(DOK::FILNAVN, QString::fromUtf8(c.path));
        ASSERT_EQ(fresh.file(Tables::Dokumenter).insert(), Result::Ok);
        const PathConversionRun run =
            convertPaths(fresh, {PathTable::Dokumenter}, QString::fromUtf8(c.from), QString::fromUtf8(c.to));
        std::vector<Record> rows;
        ASSERT_EQ(eira::test::storedRows(fresh.file(Tables::Dokumenter), rows), Result::Ok);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].text(DOK::FILNAVN), QString::fromUtf8(c.expected)) << c.path << " / " << c.from;
        // A path that comes out the same is not counted as changed, so the expected count follows
        // from comparing the two texts.
        EXPECT_EQ(run.tables[0].changed, QString::fromUtf8(c.path) == QString::fromUtf8(c.expected) ? 0 : 1)
            << c.path;
    }
}

TEST_F(PathConversionTest, RewritesEveryTableInOneRunAndKeepsTheRowsStamps)
{
    addDocument(1, R"(C:\Data\Dok\Kontrakt.doc)");
    addDocument(2, R"(c:\data\dok\Kontrakt.doc)");
    addDocument(3, QString()); // a blank path is never changed
    // A row with a blank key, which no key order holds, is rewritten too.
    Record& blank = layer.record(Tables::Dokumenter);
    blank.clear();
    blank.set(DOK::FILNAVN, R"(C:\Data\Dok\uten nummer.doc)");
    ASSERT_EQ(layer.file(Tables::Dokumenter).insert(), Result::Ok);
    addDrawing(1, R"(C:\Data\Dok\plan.dwg)");
    addLease(1, R"(C:\Data\Dok\l1.doc)", R"(C:\Data\Dok\mal.doc)");
    addLease(2, QString(), QString());
    addLease(3, QString(), R"(C:\Data\Dok\mal.doc)");

    std::vector<QString> progress;
    // Returning true lets the run go on. The texts are collected to show that the callback comes
    // once per table here, with the number of rows changed.
    const ConversionProgress record = [&](const QString& text) {
        progress.push_back(text);
        return true;
    };
    // The old text is passed with two trailing blanks, which must be dropped before the search. No
    // stored path has them, so nothing would match otherwise.
    const PathConversionRun run =
        convertPaths(layer, {PathTable::Dokumenter, PathTable::Tegninger, PathTable::Leieavtale},
                     QStringLiteral("C:\\Data\\Dok  "), QStringLiteral("\\\\srv\\Data\\Dok"), record);

    EXPECT_TRUE(run.kept());
    EXPECT_EQ(paths(Tables::Dokumenter, DOK::FILNAVN),
              (QStringList{R"(\\srv\Data\Dok\Kontrakt.doc)", R"(c:\data\dok\Kontrakt.doc)", "",
                           R"(\\srv\Data\Dok\uten nummer.doc)"}));
    // A path tool: the rows changed keep who registered them last, and when.
    EXPECT_EQ(paths(Tables::Dokumenter, DOK::REG_IDENT), (QStringList{"GAMMEL", "GAMMEL", "GAMMEL", ""}));
    // The row with the blank key was never stamped and reads as 0. It is still 0 after its path
    // was rewritten, so the conversion adds no stamp either.
    EXPECT_EQ(paths(Tables::Dokumenter, DOK::REG_DATO), (QStringList{"1000", "1000", "1000", "0"}));
    EXPECT_EQ(paths(Tables::Tegninger, TEG::FILNAVN), QStringList{R"(\\srv\Data\Dok\plan.dwg)"});
    EXPECT_EQ(paths(Tables::Tegninger, TEG::REG_IDENT), QStringList{"GAMMEL"});
    EXPECT_EQ(paths(Tables::Leieavtale, L_A::FIL_NAVN), (QStringList{R"(\\srv\Data\Dok\l1.doc)", "", ""}));
    EXPECT_EQ(paths(Tables::Leieavtale, L_A::MAL_NAVN),
              (QStringList{R"(\\srv\Data\Dok\mal.doc)", "", R"(\\srv\Data\Dok\mal.doc)"}));
    EXPECT_EQ(paths(Tables::Leieavtale, L_A::REG_IDENT), QStringList(3, "GAMMEL"));
    // Rows are counted, not paths. Lease 1 has both of its paths changed and lease 3 one, which
    // makes 2; lease 2 has nothing to change.
    EXPECT_EQ(progress, (std::vector<QString>{QStringLiteral("Konverterer dokument:      2"),
                                              QStringLiteral("Konverterer tegning:      1"),
                                              QStringLiteral("Konverterer leieavtale:      2")}));
    EXPECT_EQ(conversionReport(run), QStringLiteral("Dokumenter: 2 endret, 0 ikke endret.\n"
                                                    "Tegninger: 1 endret, 0 ikke endret.\n"
                                                    "Leieavtaler: 2 endret, 0 ikke endret."));
    // The run asks nothing through message boxes; what it has to tell is in the result and the
    // report.
    EXPECT_TRUE(boxes.asked().isEmpty());
    EXPECT_FALSE(layer.transactionOpen());
}

TEST_F(PathConversionTest, AnEmptyOldTextIsRefusedAndChangesNothing)
{
    addDocument(1, R"(D:\Dok\a.doc)");
    // Blanks alone are no usable search text, since they are trimmed away and an empty text would
    // match at the start of any path. convertPaths refuses them itself, so a caller that skips
    // this check changes nothing.
    EXPECT_FALSE(isUsableOldText(QStringLiteral("   ")));
    EXPECT_TRUE(isUsableOldText(QStringLiteral("D")));
    const PathConversionRun run =
        convertPaths(layer, {PathTable::Dokumenter}, QStringLiteral("  "), QStringLiteral("X"));
    EXPECT_EQ(run.tables[0].changed, 0);
    EXPECT_EQ(paths(Tables::Dokumenter, DOK::FILNAVN), QStringList{R"(D:\Dok\a.doc)"});
    EXPECT_EQ(paths(Tables::Dokumenter, DOK::REG_IDENT), QStringList{"GAMMEL"});
}

TEST_F(PathConversionTest, APathThatWouldNotFitIsLeftWholeAndReported)
{
    // "Dok" -> "Dokumenter" adds seven characters: 193 fits the 200 of the field, 194 does not.
    const QString fits = QStringLiteral("D:\\Dok\\") + QString(186, QChar(u'æ'));
    // 7 + 187 = 194 characters would become 201, one more than the field holds. The path that fits
    // is filled with "æ", which takes two bytes in UTF-8, so the limit is shown to count
    // characters.
    const QString tooLong = QStringLiteral("D:\\Dok\\") + QString(187, QLatin1Char('x'));
    addDocument(1, tooLong);
    addDocument(2, fits);
    // Adds 22 rows to document 1, which makes 23 that cannot be changed. That is more than the
    // report lists by name.
    for (int i = 3; i <= 24; ++i)
        addDocument(i, tooLong);
    // A lease is left whole when one of its two paths would not fit.
    const QString leaseTooLong = QStringLiteral("D:\\Dok\\") + QString(245, QLatin1Char('m'));
    addLease(1, R"(D:\Dok\l1.doc)", leaseTooLong);

    const PathConversionRun run = convertPaths(layer, {PathTable::Dokumenter, PathTable::Leieavtale},
                                               QStringLiteral("Dok"), QStringLiteral("Dokumenter"));
    // Skipped rows do not make the run fail: it is kept, with one document changed.
    ASSERT_TRUE(run.kept());
    EXPECT_EQ(run.tables[0].changed, 1);
    EXPECT_EQ(run.tables[0].left, 23);
    EXPECT_EQ(run.tables[1].changed, 0);
    EXPECT_EQ(run.tables[1].left, 1);
    const QStringList docs = paths(Tables::Dokumenter, DOK::FILNAVN);
    EXPECT_EQ(docs[0], tooLong);
    EXPECT_EQ(docs[1], QStringLiteral("D:\\Dokumenter\\") + QString(186, QChar(u'æ')));
    EXPECT_EQ(paths(Tables::Dokumenter, DOK::REG_IDENT)[0], QStringLiteral("GAMMEL"));
    EXPECT_EQ(paths(Tables::Leieavtale, L_A::FIL_NAVN), QStringList{R"(D:\Dok\l1.doc)"});
    EXPECT_EQ(paths(Tables::Leieavtale, L_A::MAL_NAVN), QStringList{leaseTooLong});

    QStringList expected{QStringLiteral("Dokumenter: 1 endret, 23 ikke endret.")};
    expected << QStringLiteral("  dokument 2024 1: ny sti blir for lang for feltet");
    // At most 20 rows are named for a table: document 1 and then 3 to 21. Documents 22, 23 and 24
    // are left for the line that says 3 more.
    for (int i = 3; i <= 21; ++i)
        expected << QStringLiteral("  dokument 2024 %1: ny sti blir for lang for feltet").arg(i);
    expected << QStringLiteral("  ... og 3 til") << QStringLiteral("Leieavtaler: 0 endret, 1 ikke endret.")
             << QStringLiteral("  leieavtale 2024 1: ny sti blir for lang for feltet");
    EXPECT_EQ(conversionReport(run), expected.join(QLatin1Char('\n')));
}

// One run, one transaction: a table that cannot be written, or a cancel,
// leaves every table as it was, also those converted before.
TEST_F(PathConversionTest, AFailedOrCancelledRunLeavesEveryTableAsItWas)
{
    addDocument(1, R"(D:\Dok\a.doc)");
    addDrawing(1, R"(D:\Dok\plan.dwg)");
    addLease(1, R"(D:\Dok\l1.doc)", QString());
    const std::vector<PathTable> all{PathTable::Dokumenter, PathTable::Tegninger, PathTable::Leieavtale};
    // Used after both runs. It also checks that no transaction is left open, which would carry
    // over into the next run.
    const auto unchanged = [&] {
        EXPECT_EQ(paths(Tables::Dokumenter, DOK::FILNAVN), QStringList{R"(D:\Dok\a.doc)"});
        EXPECT_EQ(paths(Tables::Tegninger, TEG::FILNAVN), QStringList{R"(D:\Dok\plan.dwg)"});
        EXPECT_EQ(paths(Tables::Dokumenter, DOK::REG_IDENT), QStringList{"GAMMEL"});
        EXPECT_FALSE(layer.transactionOpen());
    };

    // Throws at the first write to the lease table, the last of the three. By then documents and
    // drawings have been rewritten, so finding their old paths afterwards proves the rollback.
    layer.setWriteHook([](const TableDef& table, WriteKind) {
        if (table.prefix == QStringLiteral("L_A"))
            throw std::runtime_error("disken er full");
    });
    PathConversionRun run = convertPaths(layer, all, QStringLiteral("D:\\Dok"), QStringLiteral("E:\\Dok"));
    // The hook has to go before the second run, which must end through the callback and not
    // through a failed write.
    layer.setWriteHook({});
    EXPECT_FALSE(run.kept());
    // The failure names the table and then the text of the exception. The counts go back to 0,
    // since nothing of the run was kept.
    EXPECT_EQ(run.failure, QStringLiteral("Leieavtaler: disken er full"));
    EXPECT_EQ(run.tables[0].changed, 0);
    EXPECT_EQ(conversionReport(run),
              QStringLiteral("Dokumenter: 0 endret, 0 ikke endret.\n"
                             "Tegninger: 0 endret, 0 ikke endret.\n"
                             "Leieavtaler: 0 endret, 0 ikke endret.\n"
                             "Endringene kunne ikke lagres (Leieavtaler: disken er full). "
                             "Ingen endringer er lagret."));
    unchanged();

    int seen = 0;
    // Answers true to the first call (1 < 2) and false to the second (2 < 2), which stops the run
    // after the drawings. A count of 2 below shows that the callback was not called again for the
    // leases.
    const ConversionProgress stopAfterTwo = [&](const QString&) { return ++seen < 2; };
    run = convertPaths(layer, all, QStringLiteral("D:\\Dok"), QStringLiteral("E:\\Dok"), stopAfterTwo);
    EXPECT_TRUE(run.cancelled);
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(conversionReport(run).endsWith(QStringLiteral("Avbrutt: ingen endringer er lagret.")));
    unchanged();
}

} // namespace
