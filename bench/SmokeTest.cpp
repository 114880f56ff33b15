// The benchmarks' runner takes the library's own flags as the library documents them: a script that reads a
// benchmark's JSON or CSV gets JSON or CSV, and a case that stops with an error fails the run whatever the
// report looks like.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace {

// Checks a benchmark program from outside: each row of a case table gives flags, the exit code
// they must lead to and a check of the text printed. run() starts the probe once per row and hands
// back code and standard output, which the test's loop compares in that order. benchmarksOf()
// reads the JSON report alike from that output and from the file one row has the probe write.
struct Ran {
    int code;
    QString out;
};

// The probe's two cases, "passes" and "stops", run as a script would run a benchmark program.
Ran run(const QStringList& flags)
{
    QProcess probe;
    probe.start(QStringLiteral(EIRA_RUNNER_PROBE), QStringList{"--benchmark_min_time=0.000000001"} + flags);
    // EXPECT_ and not ASSERT_, which cannot stand in a function that returns a value. A probe that
    // never starts or outlasts the 60 seconds is thus noted and the run goes on.
    EXPECT_TRUE(probe.waitForFinished(60000)) << probe.errorString().toStdString();
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    return {probe.exitCode(), QString::fromUtf8(probe.readAllStandardOutput())};
}

// Text that is no JSON fails here and gives an empty array, so the callers' size checks fail too.
QJsonArray benchmarksOf(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n"
                                                     << json.toStdString();
    return doc.object().value("benchmarks").toArray();
}

TEST(BenchmarkFlags, ReportsInTheFormatAskedAndFailsOnAnError)
{
    const QTemporaryDir dir;
    const QString outFile = dir.filePath("out.json");
    struct Case {
        const char* what;
        QStringList flags;
        // runBenchmarks() returns 1 for a case stopped by an error but 2 for an unknown flag, so a
        // mistyped flag cannot pass for the expected error.
        int code;
        // Returns nothing, as ASSERT_ needs; a failed ASSERT_ leaves this check alone and the loop
        // goes on to the next case.
        std::function<void(const QString&)> check;
    };
    const std::vector<Case> cases{
        {"json",
         {"--benchmark_filter=^passes$", "--benchmark_format=json"},
         0,
         [](const QString& out) {
             const QJsonArray runs = benchmarksOf(out.toUtf8());
             ASSERT_EQ(runs.size(), 1);
             EXPECT_EQ(runs[0].toObject().value("name").toString(), "passes");
         }},
        {"an error in json",
         {"--benchmark_filter=^(passes|stops)$", "--benchmark_format=json"},
         1,
         [](const QString& out) {
             const QJsonArray runs = benchmarksOf(out.toUtf8());
             ASSERT_EQ(runs.size(), 2);
             EXPECT_TRUE(runs[1].toObject().value("error_occurred").toBool());
         }},
        {"csv with aggregates only",
         {"--benchmark_filter=^passes$", "--benchmark_format=csv", "--benchmark_repetitions=3",
          "--benchmark_report_aggregates_only=true"},
         0,
         [](const QString& out) {
             EXPECT_TRUE(out.startsWith("name,iterations,")) << out.toStdString();
             const QStringList rows = out.trimmed().split('\n').mid(1);
             // Each row below the heading must be an aggregate: one plain "passes" row makes the
             // filtered count smaller. With no rows at all 0 equals 0, which the median's check
             // below catches.
             EXPECT_EQ(rows.filter(QRegularExpression("^\"passes_(mean|median|stddev|cv)\",")).size(),
                       rows.size())
                 << out.toStdString();
             EXPECT_TRUE(out.contains("\"passes_median\",")) << out.toStdString();
         }},
        {"an error in the console's table",
         {"--benchmark_filter=^stops$"},
         1,
         [](const QString& out) {
             EXPECT_TRUE(out.contains("the yardstick found other rows")) << out.toStdString();
         }},
        {"a file beside the table",
         {"--benchmark_filter=^passes$", "--benchmark_out=" + outFile, "--benchmark_out_format=json"},
         0,
         [&outFile](const QString& out) {
             // A brace here would mean the file's JSON had also reached standard output.
             EXPECT_FALSE(out.contains('{')) << out.toStdString();
             QFile file(outFile);
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             EXPECT_EQ(benchmarksOf(file.readAll()).size(), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ran ran = run(c.flags);
        EXPECT_EQ(ran.code, c.code) << ran.out.toStdString();
        c.check(ran.out);
    }
}

} // namespace
