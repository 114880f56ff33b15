// The workbook session writing a sheet of 100,000 rows as the rent instalment export fills it, against the
// same cells written straight through libxlsxwriter.
#include "bench/Smoke.h"
#include "platform/core/SheetCommand.h"
#include "platform/core/SheetReference.h"
#include "platform/core/WorkbookSession.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>
#include <string>

#include <sys/resource.h>

using namespace eira::platform;

namespace {

// The rent instalment export's sheet at a large scale: per row five text
// cells entered by command and eleven poked values (names, flags, rates with
// a decimal comma, dates, right-aligned amounts), as the export sends them.
void fill(WorkbookSession& book, int rows)
{
    // Row 1 is left alone: with 100,000 rows the loop runs from row 2 to row 100001. The plain
    // benchmark below repeats these numbers with the same arithmetic, so a change to a column here
    // needs the same change there or the two stop being comparable.
    for (int r = 2; r <= rows + 1; ++r) {
        const QString year = QString::number(2000 + r % 25);
        book.execute(SheetCommand::formula(
            QStringLiteral("'") + year + QStringLiteral("-") + QString::number(r), Regneark_celle(r, 1)));
        // The apostrophe enters the digits as text, so the leading zeros stay: row 5003 gives 3,
        // padded to 000003. The values repeat every 5,000 rows.
        book.execute(SheetCommand::formula(QStringLiteral("'%1").arg(r % 5000, 6, 10, QLatin1Char('0')),
                                           Regneark_celle(r, 2)));
        book.poke(Regneark_celle(r, 3), QStringLiteral("Leietaker nummer %1 AS").arg(r));
        book.poke(Regneark_celle(r, 4), QString::number(r % 2));
        book.poke(Regneark_celle(r, 5), r % 2 ? QStringLiteral("25,00") : QStringLiteral("0,00"));
        book.execute(SheetCommand::formula(QStringLiteral("'") + year, Regneark_celle(r, 6)));
        // The day stays within 1 to 28 and the month within 1 to 12, so each pair is a real date:
        // row 30 gives 03.07.24.
        book.poke(Regneark_celle(r, 7), QStringLiteral("%1.%2.24")
                                            .arg(1 + r % 28, 2, 10, QLatin1Char('0'))
                                            .arg(1 + r % 12, 2, 10, QLatin1Char('0')));
        book.poke(Regneark_celle(r, 8), QString::number(1 + r % 12));
        book.poke(Regneark_celle(r, 9), QStringLiteral("112,5"));
        book.poke(Regneark_celle(r, 10), QStringLiteral("01.01.24"));
        // The width of 13 pads on the left: row 2, column 11 is 22 behind eleven spaces. The
        // largest product, 100001 times 13, is well inside an int.
        for (int c = 11; c <= 13; ++c)
            book.poke(Regneark_celle(r, c), QStringLiteral("%1").arg(r * c, 13));
        // Each third row pokes an empty text, so the cost of that call is measured too; the plain
        // version makes no call there.
        book.poke(Regneark_celle(r, 14), r % 3 ? QStringLiteral("15.03.24") : QString());
        book.execute(SheetCommand::formula(QStringLiteral("'") + year, Regneark_celle(r, 15)));
        book.execute(SheetCommand::formula(QStringLiteral("'%1").arg(r), Regneark_celle(r, 16)));
    }
}

// The figure is the highest resident size since the process started and never falls, so whatever
// ran earlier in the same process counts towards it.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// Filling and writing are timed apart inside one iteration. The session's construction and
// destruction count in the benchmark's own time but in neither counter, so fill_s and write_s add
// up to less than the total. With several iterations the counters show the last one.
void BM_WorkbookOf100000Rows(benchmark::State& state)
{
    const int rows = int(state.range(0));
    // Declared outside the loop so that the directory outlives the sessions writing into it; it is
    // removed with the workbook on return, and the size must be read before that.
    QTemporaryDir dir;
    double fillSeconds = 0;
    double writeSeconds = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        WorkbookSession book(dir.filePath(QStringLiteral("Husleie.xlsx")));
        QElapsedTimer clock;
        clock.start();
        fill(book, rows);
        fillSeconds = double(clock.nsecsElapsed()) / 1e9;
        clock.restart();
        const WorkbookSession::WriteResult written = book.write();
        writeSeconds = double(clock.nsecsElapsed()) / 1e9;
        // This marks the run as failed but does not leave the loop body. The size below is still
        // read, and is 0 if no file was made.
        if (!written.ok)
            state.SkipWithError(written.error.toStdString().c_str());
        bytes = QFileInfo(book.fileName()).size();
    }
    state.counters["fill_s"] = fillSeconds;
    state.counters["write_s"] = writeSeconds;
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["file_MB"] = double(bytes) / (1024.0 * 1024.0);
}
// The row count comes from this argument through state.range(0), not from the name. The plain
// benchmark is registered with the same values, which keeps the comparison fair.
BENCHMARK(BM_WorkbookOf100000Rows)
    ->Arg(eira::bench::sized(100000, 2000))
    ->Iterations(eira::bench::iterations(1))
    ->Unit(benchmark::kMillisecond);

// The same sheet's cells written straight through the library as a plain C
// program would: texts as strings, numbers and dates as numbers (dates in a
// date format), constant memory, no checks; what the session adds is measured
// against this.
void BM_PlainWorkbookOf100000Rows(benchmark::State& state)
{
    const int rows = int(state.range(0));
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("Husleie.xlsx")).toStdString();
    // The options take a bare pointer into this string, so it has to outlive the workbook.
    const std::string scratch = dir.path().toStdString();
    for (auto _ : state) {
        lxw_workbook_options options{};
        // In this mode a row is flushed and dropped once a later one is begun, so cells must be
        // written in ascending row order, as the loop does.
        options.constant_memory = LXW_TRUE;
        options.tmpdir = const_cast<char*>(scratch.c_str());
        lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Ark1");
        lxw_format* date = workbook_add_format(book);
        // A date is stored as a serial number, 45292 for 1 January 2024, and would show as that
        // number without this format.
        format_set_num_format(date, "dd.mm.yy");
        // The longest text, the name in row 100001, takes 26 characters. One buffer serves all
        // cells because the library copies each string.
        char text[64];
        for (int r = 2; r <= rows + 1; ++r) {
            // The library counts rows and columns from zero: r = 2 becomes row 1, and column 1 of
            // fill is column 0 here.
            const lxw_row_t row = lxw_row_t(r - 1);
            const int year = 2000 + r % 25;
            std::snprintf(text, sizeof text, "%d-%d", year, r);
            worksheet_write_string(sheet, row, 0, text, nullptr);
            std::snprintf(text, sizeof text, "%06d", r % 5000);
            worksheet_write_string(sheet, row, 1, text, nullptr);
            std::snprintf(text, sizeof text, "Leietaker nummer %d AS", r);
            worksheet_write_string(sheet, row, 2, text, nullptr);
            worksheet_write_number(sheet, row, 3, r % 2, nullptr);
            worksheet_write_number(sheet, row, 4, r % 2 ? 25.0 : 0.0, nullptr);
            std::snprintf(text, sizeof text, "%d", year);
            worksheet_write_string(sheet, row, 5, text, nullptr);
            lxw_datetime day{2024, 1 + r % 12, 1 + r % 28, 0, 0, 0};
            worksheet_write_datetime(sheet, row, 6, &day, date);
            worksheet_write_number(sheet, row, 7, 1 + r % 12, nullptr);
            worksheet_write_number(sheet, row, 8, 112.5, nullptr);
            lxw_datetime newYear{2024, 1, 1, 0, 0, 0};
            worksheet_write_datetime(sheet, row, 9, &newYear, date);
            for (int c = 11; c <= 13; ++c)
                worksheet_write_number(sheet, row, lxw_col_t(c - 1), r * c, nullptr);
            if (r % 3) {
                lxw_datetime due{2024, 3, 15, 0, 0, 0};
                worksheet_write_datetime(sheet, row, 13, &due, date);
            }
            std::snprintf(text, sizeof text, "%d", year);
            worksheet_write_string(sheet, row, 14, text, nullptr);
            std::snprintf(text, sizeof text, "%d", r);
            worksheet_write_string(sheet, row, 15, text, nullptr);
        }
        // Closing assembles the file and frees the workbook with its sheet and format, so it
        // belongs inside the timed loop and none of them may be used afterwards.
        if (workbook_close(book) != LXW_NO_ERROR)
            state.SkipWithError("workbook_close failed");
    }
    state.counters["file_MB"] = double(QFileInfo(QString::fromStdString(path)).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_PlainWorkbookOf100000Rows)
    ->Arg(eira::bench::sized(100000, 2000))
    ->Iterations(eira::bench::iterations(1))
    ->Unit(benchmark::kMillisecond);

} // namespace
