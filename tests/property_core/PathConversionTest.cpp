#include "property/core/PathConversion.h"

#include "data/Fields.h"
#include "platform/core/ScriptedMessageBox.h"
#include "tests/support/TempDataset.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace eira::property;
using namespace eira::data;
using eira::platform::ScopedMessageBox;
using eira::platform::ScriptedMessageBox;

namespace {

TEST(ReplaceFirstTest, RewritesTheFirstCaseSensitiveOccurrence)
{
    struct Case {
        const char* path;
        const char* from;
        const char* to;
        std::optional<QString> expected;
    } cases[] = {
        {R"(C:\Data\Dok\Kontrakt.doc)", R"(C:\Data\Dok)", R"(\\srv\Data\Dok)",
         QString(R"(\\srv\Data\Dok\Kontrakt.doc)")},
        {R"(c:\data\dok\Kontrakt.doc)", R"(C:\Data\Dok)", R"(\\srv\Data\Dok)", std::nullopt},
        {R"(D:\Dok\a.doc)", "Dok", "Dokumenter", QString(R"(D:\Dokumenter\a.doc)")},
        {R"(D:\Dok\Dok\a.doc)", "Dok", "Dokumenter", QString(R"(D:\Dokumenter\Dok\a.doc)")},
        {R"(D:\Dok\a.doc)", "", "X", std::nullopt},
        {"", "Dok", "X", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(replaceFirst(QString::fromUtf8(c.path), QString::fromUtf8(c.from), QString::fromUtf8(c.to)),
                  c.expected)
            << c.path << " / " << c.from;
}

TEST(ReplaceFirstTest, ProgressCountsRightAlignedInSix)
{
    EXPECT_EQ(conversionProgressText(PathTable::Dokumenter, 12),
              QStringLiteral("Konverterer dokument:     12"));
    EXPECT_EQ(conversionProgressText(PathTable::Tegninger, 1), QStringLiteral("Konverterer tegning:      1"));
    EXPECT_EQ(conversionProgressText(PathTable::Leieavtale, 123456),
              QStringLiteral("Konverterer leieavtale: 123456"));
}

class PathConversionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dataset.isValid());
        layer.Sett_filnavn({dataset.dataDir(), dataset.commonDir(), dataset.invoiceDir(),
                            dataset.assignmentDir(), dataset.programDir()});
    }

    void addDocument(int nr, const QString& path)
    {
        Record& r = layer.record(Tables::Dokumenter);
        r.clear();
        r.set(DOK::AAR, QStringLiteral("2024"));
        r.set(DOK::DOKUMENT_NR, nr);
        r.set(DOK::FILNAVN, path);
        ASSERT_EQ(layer.file(Tables::Dokumenter).insert(), Result::Ok);
    }
    void addDrawing(int nr, const QString& path)
    {
        Record& r = layer.record(Tables::Tegninger);
        r.clear();
        r.set(TEG::TEGNING_NR, nr);
        r.set(TEG::FILNAVN, path);
        ASSERT_EQ(layer.file(Tables::Tegninger).insert(), Result::Ok);
    }
    void addLease(int nr, const QString& file, const QString& templ)
    {
        Record& r = layer.record(Tables::Leieavtale);
        r.clear();
        r.set(L_A::AAR, QStringLiteral("2024"));
        r.set(L_A::AVTALE_NR, nr);
        r.set(L_A::FIL_NAVN, file);
        r.set(L_A::MAL_NAVN, templ);
        ASSERT_EQ(layer.file(Tables::Leieavtale).insert(), Result::Ok);
    }
    QStringList paths(TableRef table, FieldRef field)
    {
        QStringList out;
        std::vector<Record> rows;
        EXPECT_EQ(layer.file(table).readInFileOrder(0, 5000, rows), Result::Ok);
        for (const Record& r : rows)
            out << r.text(field);
        return out;
    }

    eira::test::TempDataset dataset;
    ScriptedMessageBox boxes;
    ScopedMessageBox installed{boxes};
    DataLayer layer;
};

TEST_F(PathConversionTest, RewritesEachTableAndCountsItsRows)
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
    const ConversionProgress record = [&](const QString& text) {
        progress.push_back(text);
        return true;
    };
    std::vector<TableConversion> run;
    for (PathTable t : {PathTable::Dokumenter, PathTable::Tegninger, PathTable::Leieavtale})
        run.push_back(convertPaths(layer, t, QStringLiteral("C:\\Data\\Dok  "),
                                   QStringLiteral("\\\\srv\\Data\\Dok"), record));

    EXPECT_EQ(paths(Tables::Dokumenter, DOK::FILNAVN),
              (QStringList{R"(\\srv\Data\Dok\Kontrakt.doc)", R"(c:\data\dok\Kontrakt.doc)", "",
                           R"(\\srv\Data\Dok\uten nummer.doc)"}));
    EXPECT_EQ(paths(Tables::Tegninger, TEG::FILNAVN), QStringList{R"(\\srv\Data\Dok\plan.dwg)"});
    EXPECT_EQ(paths(Tables::Leieavtale, L_A::FIL_NAVN), (QStringList{R"(\\srv\Data\Dok\l1.doc)", "", ""}));
    EXPECT_EQ(paths(Tables::Leieavtale, L_A::MAL_NAVN),
              (QStringList{R"(\\srv\Data\Dok\mal.doc)", "", R"(\\srv\Data\Dok\mal.doc)"}));
    EXPECT_EQ(run[0].changed, 2);
    EXPECT_EQ(run[1].changed, 1);
    EXPECT_EQ(run[2].changed, 2);
    EXPECT_EQ(progress.back(), QStringLiteral("Konverterer leieavtale:      2"));
    EXPECT_EQ(conversionReport(run), QStringLiteral("Dokumenter: 2 endret, 0 ikke endret.\n"
                                                    "Tegninger: 1 endret, 0 ikke endret.\n"
                                                    "Leieavtaler: 2 endret, 0 ikke endret."));
    EXPECT_TRUE(boxes.asked().isEmpty());
}

TEST_F(PathConversionTest, AnEmptyOldTextIsRefusedAndChangesNothing)
{
    addDocument(1, R"(D:\Dok\a.doc)");
    EXPECT_FALSE(isUsableOldText(QStringLiteral("   ")));
    EXPECT_TRUE(isUsableOldText(QStringLiteral("D")));
    const TableConversion t =
        convertPaths(layer, PathTable::Dokumenter, QStringLiteral("  "), QStringLiteral("X"));
    EXPECT_EQ(t.changed, 0);
    EXPECT_EQ(paths(Tables::Dokumenter, DOK::FILNAVN), QStringList{R"(D:\Dok\a.doc)"});
}

TEST_F(PathConversionTest, APathThatWouldNotFitAndARowThatCannotBeWrittenAreLeftAndReported)
{
    const QString longPath = QStringLiteral("D:\\Dok\\") + QString(190, QLatin1Char('x'));
    addDocument(1, longPath);
    addDocument(2, R"(D:\Dok\a.doc)");
    addDocument(3, R"(D:\Dok\b.doc)");
    int writes = 0;
    layer.setWriteHook([&writes](const TableDef&, WriteKind kind) {
        if (kind == WriteKind::Update && ++writes == 2)
            throw std::runtime_error("disken er full");
    });
    const TableConversion t =
        convertPaths(layer, PathTable::Dokumenter, QStringLiteral("Dok"), QStringLiteral("Dokumenter"));
    layer.setWriteHook({});
    EXPECT_EQ(t.changed, 1);
    EXPECT_EQ(t.tooLong, QStringList{QStringLiteral("dokument 2024 1")});
    ASSERT_EQ(t.unwritable.size(), 1);
    EXPECT_TRUE(t.unwritable[0].startsWith(QStringLiteral("dokument 2024 3")))
        << t.unwritable[0].toStdString();
    EXPECT_EQ(paths(Tables::Dokumenter, DOK::FILNAVN),
              (QStringList{longPath, R"(D:\Dokumenter\a.doc)", R"(D:\Dok\b.doc)"}));
    EXPECT_EQ(conversionReport({t}), QStringLiteral("Dokumenter: 1 endret, 2 ikke endret.\n"
                                                    "  dokument 2024 1: ny sti blir for lang for feltet\n"
                                                    "  dokument 2024 3 (disken er full): kunne ikke lagres"));
}

TEST_F(PathConversionTest, ACancelledRunLeavesTheWholeTableAsItWas)
{
    for (int i = 1; i <= 1200; ++i) // more than one page
        addDocument(i, QStringLiteral("D:\\Dok\\%1.doc").arg(i));
    int seen = 0;
    const ConversionProgress stopLate = [&](const QString&) { return ++seen < 1100; };
    const TableConversion t = convertPaths(layer, PathTable::Dokumenter, QStringLiteral("D:\\Dok"),
                                           QStringLiteral("E:\\Dok"), stopLate);
    EXPECT_TRUE(t.cancelled);
    EXPECT_EQ(t.changed, 0);
    for (const QString& p : paths(Tables::Dokumenter, DOK::FILNAVN))
        ASSERT_TRUE(p.startsWith(QStringLiteral("D:\\Dok\\"))) << p.toStdString();
    EXPECT_FALSE(layer.transactionOpen());
}

} // namespace
