/*
 * Checks the export of a workbook from cell names and typed entries to the finished xlsx file.
 * Entries and commands gather in a WorkbookSession, and write() then turns them into a file that
 * XlsxBook reads back. The first tests cover the parts a session builds on: references, entries,
 * formulas and command text. The later ones make the write fail or meet links, locks and
 * leftovers, and check that the old file survives and no scratch file remains.
 */
#include "platform/core/WorkbookSession.h"
#include "platform/core/CellEntry.h"
#include "platform/core/SheetCommand.h"
#include "platform/core/SheetFormula.h"
#include "platform/core/SheetReference.h"
#include "platform/core/WriteProbe.h"
#include "tests/support/FileBytes.h"
#include "tests/support/OutputFaults.h"
#include "tests/support/XlsxBook.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace eira::platform;
using eira::test::XlsxBook;

TEST(SheetReferenceTest, CellItemsAreRowThenColumnFromOne)
{
    const struct {
        int row;
        int column;
        const char* item;
    } cases[] = {
        {1, 1, "R1C1"}, {12, 3, "R12C3"}, {1, 16, "R1C16"}, {2, 11, "R2C11"}, {10000, 16384, "R10000C16384"}};
    // Both directions are checked with the same pairs, so spelling and parsing cannot drift apart.
    for (const auto& c : cases) {
        EXPECT_EQ(Regneark_celle(c.row, c.column), QString::fromLatin1(c.item));
        EXPECT_EQ(parseCellItem(QString::fromLatin1(c.item)), (CellRef{c.row, c.column})) << c.item;
    }
    // Names outside the sheet are still spelt out whole, so that the refusal names what was asked.
    EXPECT_EQ(Regneark_celle(2147483647, 0), QStringLiteral("R2147483647C0"));
    // Spelling does no range check; parsing does. The wrong names below include the first column
    // and row past the sheet, 16385 and 1048577.
    EXPECT_EQ(Regneark_celle(-1, 5), QStringLiteral("R-1C5"));
    for (const char* wrong : {"A1", "R0C1", "R1C0", "R1C16385", "R1048577C1", "R1", "R1C1:R2C2", ""})
        EXPECT_FALSE(parseCellItem(QString::fromLatin1(wrong))) << wrong;
    // Corners given in the wrong order are sorted, so the range starts at its top left cell.
    EXPECT_EQ(parseRangeItem("R5C3:R1C1"), (CellRange{{1, 1}, {5, 3}}));
    // A range of one cell is written as a single reference, without a colon. Columns run past Z in
    // letters: 28 is 26 + 2, thus AB.
    EXPECT_EQ(absoluteA1({{12, 15}, {12, 15}}), "$O$12");
    EXPECT_EQ(absoluteA1({{1, 26}, {3, 28}}), "$Z$1:$AB$3");
}

// Source decides what a leading equals sign means: from Command it starts a formula, from Data it
// stays text, so data cannot bring a formula into the sheet.
TEST(CellEntryTest, ValuesAreReadAsASpreadsheetReadsWhatIsTyped)
{
    using K = CellEntry::Kind;
    using S = CellEntry::Source;
    // The decimal sign is the comma, so 12.5 is text. Fifteen digits still make a number, sixteen
    // stay text, since a double cannot hold every longer number exactly. Dates are day numbers:
    // 01.02.24 is 45323, and the year 99 is read as 1999. An impossible date such as 31.02.24
    // stays text. Trailing blanks go, but leading ones stay in text.
    const struct {
        const char* entry;
        S source;
        K kind;
        double number;
        const char* text;
    } cases[] = {
        {"25,00", S::Data, K::Number, 25, ""},
        {"        123456", S::Data, K::Number, 123456, ""},
        {"-1,5", S::Data, K::Number, -1.5, ""},
        {"0,1", S::Data, K::Number, 0.1, ""},
        {"  +12345678901234,5", S::Data, K::Number, 12345678901234.5, ""},
        {"-0,00000000000003", S::Data, K::Number, -0.00000000000003, ""},
        {"1,", S::Data, K::Text, 0, "1,"},
        {"01", S::Data, K::Number, 1, ""},
        {"'01", S::Command, K::Text, 0, "01"},
        {"'01", S::Data, K::Text, 0, "01"},
        {"1234567890123456", S::Data, K::Text, 0, "1234567890123456"},
        {"1 234", S::Data, K::Text, 0, "1 234"},
        {"12.5", S::Data, K::Text, 0, "12.5"},
        {"01.02.24", S::Data, K::Date, 45323, ""},
        {"1.2.2024", S::Data, K::Date, 45323, ""},
        {"31.12.99", S::Data, K::Date, 36525, ""},
        {"31.02.24", S::Data, K::Text, 0, "31.02.24"},
        {"01.01.24-31.12.24", S::Data, K::Text, 0, "01.01.24-31.12.24"},
        {"=SUMMER(K6:N6)", S::Data, K::Text, 0, "=SUMMER(K6:N6)"},
        {"=SUMMER(K6:N6)", S::Command, K::Formula, 0, "SUM(K6:N6)"},
        {"=", S::Command, K::Text, 0, "="},
        {"  Ola Nordmann   ", S::Data, K::Text, 0, "  Ola Nordmann"},
        {"    ", S::Data, K::Blank, 0, ""},
    };
    for (const auto& c : cases) {
        const CellEntry cell = CellEntry::typed(QString::fromUtf8(c.entry), c.source);
        EXPECT_EQ(cell.kind, c.kind) << c.entry;
        // Compared without tolerance: the entry must give the very double that the C++ literal
        // gives.
        EXPECT_EQ(cell.number, c.number) << c.entry;
        EXPECT_EQ(cell.text, QString::fromUtf8(c.text)) << c.entry;
    }
    // The format follows the way the year was typed, with two digits or four, though the day
    // number is the same.
    EXPECT_EQ(CellEntry::typed("01.02.24", CellEntry::Source::Data).dateFormat, "dd.mm.yy");
    EXPECT_EQ(CellEntry::typed("01.02.2024", CellEntry::Source::Data).dateFormat, "dd.mm.yyyy");
}

// The file wants English function names, commas between arguments and points in decimals. Quoted
// text is left untouched, so "SUMMER(x;1,5)" survives inside HVIS. A name is translated only
// before a parenthesis, with or without a blank between. References such as R6C11 become absolute
// ones, $K$6.
TEST(SheetFormulaTest, NorwegianFormulasBecomeTheFilesOwn)
{
    const struct {
        const char* norwegian;
        const char* file;
    } cases[] = {
        {"=SUMMER(K6:N6)", "SUM(K6:N6)"},
        {"=summer(H6:H40)", "SUM(H6:H40)"},
        {"=$B$4/$E$4*($E$4-$E$5)", "$B$4/$E$4*($E$4-$E$5)"},
        {"=0,75", "0.75"},
        {"=G10*I10", "G10*I10"},
        {"=SUMMER(O12+O20)", "SUM(O12+O20)"},
        {"=HVIS(A1>0;AVRUND(A1*1,5;0);\"SUMMER(x;1,5)\")", "IF(A1>0,ROUND(A1*1.5,0),\"SUMMER(x;1,5)\")"},
        {"=SUMMER (A1:A3)", "SUM (A1:A3)"},
        {"=SUMMER(R6C11:R6C14)+r1c1", "SUM($K$6:$N$6)+$A$1"},
        {"=SUMMER", "SUMMER"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileFormula(QString::fromUtf8(c.norwegian)), QString::fromUtf8(c.file)) << c.norwegian;
}

TEST(SheetCommandTest, CommandsAreParsedAndTextStaysInsideItsArgument)
{
    QString error;
    // Blanks between commands are allowed, and so is their absence.
    const auto parsed = SheetCommand::parse(
        R"([SELECT("R1C1:R1C5")] [FORMAT.FONT(,,TRUE)][COLUMN.WIDTH(12.5,"C3")])", &error);
    ASSERT_TRUE(parsed) << error.toStdString();
    ASSERT_EQ(parsed->size(), 3);
    EXPECT_EQ((*parsed)[1].name, "FORMAT.FONT");
    EXPECT_EQ((*parsed)[1].argument(2).kind, SheetCommand::Argument::Kind::Flag);
    // An argument left out still holds its place and has a kind of its own, so that TRUE is found
    // as the third one.
    EXPECT_EQ((*parsed)[1].argument(0).kind, SheetCommand::Argument::Kind::Missing);
    EXPECT_EQ((*parsed)[2].argument(0).number, 12.5);

    // Data holding quotes and brackets cannot end its argument or start a command.
    const QString hostile = QStringLiteral("01\",\"R1C1\")][Define.NAME(\"x\",\"=R1C1\")]");
    // The text goes through formula() and back through parse(). One command with both arguments
    // intact shows that the quoting holds.
    const auto formula =
        SheetCommand::parse(SheetCommand::formula(QLatin1Char('\'') + hostile, "R10C6"), &error);
    ASSERT_TRUE(formula);
    ASSERT_EQ(formula->size(), 1);
    EXPECT_EQ(formula->first().argument(0).text, QLatin1Char('\'') + hostile);
    EXPECT_EQ(formula->first().argument(1).text, "R10C6");
    // Quotes at either end, doubled, or nothing at all come back as they went in.
    for (const QString& entry : {QString(), QStringLiteral("\""), QStringLiteral("\"\""),
                                 QStringLiteral("a\"\"b\""), QStringLiteral("\"a")}) {
        const auto back = SheetCommand::parse(SheetCommand::formula(entry, "R1C1"), &error);
        ASSERT_TRUE(back) << entry.toStdString();
        EXPECT_EQ(back->first().argument(0).text, entry);
        // An empty entry must come back as text and not as a missing argument, or clearing a cell
        // would look like a malformed command.
        EXPECT_EQ(back->first().argument(0).kind, SheetCommand::Argument::Kind::Text);
    }

    // Covers an empty string, missing brackets, an open quote, a bare word and a command without a
    // name. Passing nullptr for the error must also work.
    for (const char* wrong :
         {"", "FORMULA(\"x\")", "[FORMULA(\"x\"", "[FORMULA(\"x)]", "[FORMULA(x)]", "[(1)]"})
        EXPECT_FALSE(SheetCommand::parse(QString::fromLatin1(wrong), nullptr)) << wrong;
}

TEST(WorkbookSessionTest, UnknownOrMalformedCommandsAreProblemsNeverDropped)
{
    // With strict off, a refused call returns false and is added to problems(): six refusals
    // below, six problems.
    WorkbookSession::setStrict(false);
    WorkbookSession session("/tmp/ubrukt.xlsx");
    EXPECT_FALSE(session.execute("[FORMAT.BORDER(1)]"));
    EXPECT_FALSE(session.execute("[SELECT(\"A1\")]"));
    EXPECT_FALSE(session.execute("[FORMULA(\"x\",\"R1C1\",\"R2C2\")]"));
    EXPECT_FALSE(session.execute("[Define.NAME(\"A1\",\"=R1C1\")]"));
    EXPECT_FALSE(session.execute("[COLUMN.WIDTH(300)]"));
    EXPECT_FALSE(session.poke("A1", "x"));
    EXPECT_EQ(session.problems().size(), 6);
    // The switch is static and outlasts this session, so it is left on for whatever runs later in
    // the same process. A refused command then throws.
    WorkbookSession::setStrict(true);
    EXPECT_THROW(session.execute("[SAVE]"), std::invalid_argument);
}

TEST(WorkbookSessionTest, AWrittenWorkbookHoldsWhatTheExportSent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Leieavtaler_kvartal.xlsx");
    WorkbookSession session(path);
    EXPECT_TRUE(session.poke(Regneark_celle(5, 1), "Avtale nr"));
    // SELECT comes first because FORMAT.FONT names no cells itself and works on the selection.
    // COLUMN.WIDTH names its own column, C3.
    EXPECT_TRUE(session.execute(R"([SELECT("R5C1:R5C26")][FORMAT.FONT(,,TRUE)][COLUMN.WIDTH(30,"C3")])"));
    EXPECT_TRUE(session.poke(Regneark_celle(6, 1), "2024-12"));
    EXPECT_TRUE(session.poke(Regneark_celle(6, 2), "        1234"));
    // Sent with poke(), so it is data and must arrive as text. The sum below goes through
    // pokeFormula() and becomes a real formula.
    EXPECT_TRUE(session.poke(Regneark_celle(6, 3), "=HYPERLINK(\"http://x\")"));
    EXPECT_TRUE(session.poke(Regneark_celle(6, 4), "01.02.24"));
    EXPECT_TRUE(session.poke(Regneark_celle(6, 7), "112,5"));
    EXPECT_TRUE(session.execute(SheetCommand::formula("'01", Regneark_celle(6, 6))));
    // Fills K6 to N6 with 1100, 1200, 1300 and 1400, which add up to the 5000 expected in O6.
    for (int column = 11; column <= 14; ++column)
        EXPECT_TRUE(session.poke(Regneark_celle(6, column), QString::number(column * 100)));
    EXPECT_TRUE(session.pokeFormula(Regneark_celle(6, 15), "=SUMMER(K6:N6)"));
    EXPECT_TRUE(session.execute(SheetCommand::defineName("KapKost", Regneark_celle(6, 15))));
    EXPECT_TRUE(session.execute("[Define.NAME(\"Sats\",\"=0,25\")]"));
    const WorkbookSession::WriteResult written = session.write();
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    // Hidden files are listed too, so that a scratch file with a leading dot would be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Leieavtaler_kvartal.xlsx"});

    XlsxBook book;
    ASSERT_TRUE(book.load(path));
    EXPECT_EQ(book.sheetName(), "Ark1");
    const auto a5 = book.cell("A5");
    ASSERT_TRUE(a5);
    EXPECT_TRUE(book.isBold(a5->style));
    ASSERT_TRUE(book.columnWidth(3));
    EXPECT_NEAR(*book.columnWidth(3), 30, 1); // the file adds the cell padding
    EXPECT_FALSE(book.columnWidth(2));

    const auto a6 = book.cell("A6");
    ASSERT_TRUE(a6);
    EXPECT_EQ(a6->value, "2024-12");
    // The bold font was set for row 5 only and must not spread to the next row.
    EXPECT_FALSE(book.isBold(a6->style));
    const auto b6 = book.cell("B6");
    ASSERT_TRUE(b6);
    // In this format a cell without a type is a number, so both spellings are accepted.
    EXPECT_TRUE(b6->type.isEmpty() || b6->type == "n");
    EXPECT_EQ(b6->value.toDouble(), 1234);
    const auto c6 = book.cell("C6");
    ASSERT_TRUE(c6);
    EXPECT_TRUE(c6->formula.isEmpty());
    EXPECT_EQ(c6->value, "=HYPERLINK(\"http://x\")");
    const auto d6 = book.cell("D6");
    ASSERT_TRUE(d6);
    EXPECT_EQ(d6->value.toDouble(), 45323);
    EXPECT_EQ(book.numberFormat(d6->style), "dd.mm.yy");
    const auto f6 = book.cell("F6");
    ASSERT_TRUE(f6);
    // The text type keeps the leading zero; as a number, 01 would be shown as 1.
    EXPECT_EQ(f6->type, "inlineStr");
    EXPECT_EQ(f6->value, "01");
    EXPECT_EQ(book.cell("G6")->value.toDouble(), 112.5);
    const auto o6 = book.cell("O6");
    ASSERT_TRUE(o6);
    EXPECT_EQ(o6->formula, "SUM(K6:N6)");
    // A plain sum over numbers keeps its result, so that a program that trusts stored results shows it.
    EXPECT_EQ(o6->value, "5000");
    EXPECT_EQ(book.definedName("KapKost"), "Ark1!$O$6");
    EXPECT_EQ(book.definedName("Sats"), "0.25");
}

// The stored result is worked out at writing, and only for a sum whose range holds no formula.
// Other formulas get none, since a wrong stored value would be believed.
TEST(WorkbookSessionTest, ASumOfNumbersKeepsItsResultForProgramsThatDoNotCalculateOnOpening)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Summer.xlsx");
    WorkbookSession session(path);
    session.poke(CellRef{1, 1}, "1000");
    session.poke(CellRef{2, 1}, "250,5");
    session.poke(CellRef{3, 1}, "tekst");
    session.poke(CellRef{1, 2}, "01.01.00"); // a date is a number of days
    struct Case {
        CellRef cell;
        const char* formula;
        const char* kept; // the result the file holds beside the formula; blank: none
    };
    // The date in B1 counts as 36526. $A$1:$B$2 thus gives 1000 + 250.5 + 36526 = 37776.5, with
    // the empty B2 adding nothing. A1:A4 takes in the formula in A4, so its result is left out.
    const Case cases[] = {
        {{4, 1}, "=SUMMER(A1:A3)", "1250.5"}, // text adds nothing
        {{4, 2}, "=SUMMER(B1:B3)", "36526"},
        {{4, 3}, "=SUMMER(C1:C3)", "0"},      // nothing to add
        {{5, 1}, "=SUMMER(A3:A1)", "1250.5"}, // corners either way
        {{5, 2}, "=SUMMER($A$1:$B$2)", "37776.5"},
        {{5, 3}, "=SUMMER(A1:A4)", ""}, // a sum that takes in a formula is the program's to work out
        {{6, 1}, "=A1*2", ""},
    };
    for (const Case& c : cases)
        session.pokeFormula(c.cell, QString::fromLatin1(c.formula));
    ASSERT_TRUE(session.write().ok);
    XlsxBook book;
    ASSERT_TRUE(book.load(path));
    for (const Case& c : cases) {
        const QString a1 = columnLetters(c.cell.column) + QString::number(c.cell.row);
        const auto cell = book.cell(a1);
        ASSERT_TRUE(cell) << c.formula;
        EXPECT_FALSE(cell->formula.isEmpty()) << c.formula;
        // An empty string marks the cases where no result may be stored.
        if (*c.kept)
            EXPECT_EQ(cell->value, c.kept) << c.formula;
        else // no stored result, so that a program that trusts stored results calculates it on opening
            EXPECT_TRUE(cell->value.isEmpty()) << c.formula << ": " << cell->value.toStdString();
    }
}

TEST(WorkbookSessionTest, AFailedWriteKeepsTheOldFileAndLeavesNothingBehind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Bygninger.xlsx");
    ASSERT_TRUE(eira::test::writeFileBytes(path, "forrige versjon"));
    WorkbookSession session(path);
    session.poke(Regneark_celle(1, 1), "Bygn. nr");
    // Longer than a cell of the format can hold.
    session.poke(Regneark_celle(2, 3), QString(40000, u'x'));
    const WorkbookSession::WriteResult written = session.write();
    EXPECT_FALSE(written.ok);
    // The message names the cell as the user sees it: row 2, column 3 is C2.
    EXPECT_TRUE(written.error.startsWith("Celle C2: ")) << written.error.toStdString();
    EXPECT_EQ(eira::test::fileBytes(path), "forrige versjon");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Bygninger.xlsx"});

    // The directory mangler does not exist, so there is nowhere to put the file and write() must
    // report it.
    WorkbookSession nowhere(dir.filePath("mangler/Bygninger.xlsx"));
    EXPECT_FALSE(nowhere.write().ok);
}

using eira::test::FileSizeLimit;

TEST(WorkbookSessionTest, AWorkbookCutShortByAFullDiskNeverReplacesTheOldFile)
{
    // The sheet is written to a scratch file first and then packed: a limit
    // that cuts the scratch file leaves a small zip of a cut sheet, a lower
    // one cuts the zip itself.
    for (const rlim_t limit : {rlim_t(200 * 1024), rlim_t(64 * 1024), rlim_t(4 * 1024)}) {
        // Names the limit in a failure message, since the same checks run for three limits.
        SCOPED_TRACE(limit);
        QTemporaryDir dir;
        const QString path = dir.filePath("Leietakere.xlsx");
        ASSERT_TRUE(eira::test::writeFileBytes(path, "forrige versjon"));
        WorkbookSession session(path);
        // Makes 50 000 different texts of at least 13 characters, so the sheet is well over 600
        // 000 bytes and passes even the largest limit, 204 800.
        for (int row = 1; row <= 5000; ++row)
            for (int column = 1; column <= 10; ++column)
                session.poke(Regneark_celle(row, column),
                             QStringLiteral("Leietaker %1-%2").arg(row).arg(column));
        WorkbookSession::WriteResult written;
        {
            // Held in a block of its own, so that the limit covers the write and not the checks
            // after it.
            const FileSizeLimit full(limit);
            written = session.write();
        }
        EXPECT_FALSE(written.ok);
        EXPECT_TRUE(written.error.contains("disken kan være full")) << written.error.toStdString();
        EXPECT_EQ(eira::test::fileBytes(path), "forrige versjon");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Leietakere.xlsx"});
    }
}

namespace {

// The library's scratch file for the rows under a stream that counts its
// writes and fails one of them with an I/O error, as a failing disk does: the
// piece in the stream's buffer is lost, and the writes after it go on.
class FailingScratch {
public:
    // The number counts from one. Zero fails nothing, as the count is already one at the first
    // write, and so serves to count only.
    explicit FailingScratch(int failing) : failing_(failing)
    {
        WorkbookSession::setScratchHook([this](FILE* scratch) { return wrap(scratch); });
    }
    // The hook holds a pointer to this object, so it has to be taken out before the object is
    // gone.
    ~FailingScratch() { WorkbookSession::setScratchHook({}); }
    // A copy would leave the hook pointing at the first object and take it out twice.
    FailingScratch(const FailingScratch&) = delete;
    FailingScratch& operator=(const FailingScratch&) = delete;

    int writes() const { return writes_; }

private:
    // What the stream callbacks get as their cookie. Made in wrap() and deleted in closeBoth(), so
    // it lives as long as the wrapped stream.
    struct Stream {
        FailingScratch* owner;
        FILE* scratch;
    };

    FILE* wrap(FILE* scratch)
    {
        auto* stream = new Stream{this, scratch};
        // The library goes on with the wrapped stream and in the end closes that one, which closes
        // the real scratch file through closeBoth().
        FILE* wrapped = fopencookie(stream, "w+", {readFrom, writeTo, seekIn, closeBoth});
        setvbuf(wrapped, nullptr, _IOFBF, 4096); // a page at a time, as the library's own file writes
        return wrapped;
    }
    static ssize_t readFrom(void* cookie, char* bytes, size_t size)
    {
        // Goes to the file descriptor directly, past the buffer of the inner stream. Reading,
        // writing and seeking thus share one file position.
        return ::read(fileno(static_cast<Stream*>(cookie)->scratch), bytes, size);
    }
    static ssize_t writeTo(void* cookie, const char* bytes, size_t size)
    {
        auto* stream = static_cast<Stream*>(cookie);
        if (++stream->owner->writes_ == stream->owner->failing_) {
            errno = EIO;
            // A cookie's write function reports an error by returning 0, not -1. Nothing reaches
            // the file, which leaves a gap in the sheet while later writes still succeed.
            return 0;
        }
        return ::write(fileno(stream->scratch), bytes, size);
    }
    static int seekIn(void* cookie, off64_t* offset, int whence)
    {
        const off_t at = ::lseek(fileno(static_cast<Stream*>(cookie)->scratch), *offset, whence);
        if (at < 0)
            return -1;
        *offset = at;
        // The new position goes back through offset; the return value tells only success or
        // failure.
        return 0;
    }
    static int closeBoth(void* cookie)
    {
        auto* stream = static_cast<Stream*>(cookie);
        // The result of the inner close is passed on, so that an error there reaches whoever
        // closes the wrapped stream.
        const int closed = std::fclose(stream->scratch);
        delete stream;
        return closed;
    }

    int failing_;
    int writes_ = 0;
};

// Rows of every kind of cell, with a row left empty and texts the file must escape.
void fillTenants(WorkbookSession& session)
{
    for (int row = 1; row <= 3000; ++row) {
        // The row left out must not shift the others: row 18 still has to be written as 18.
        if (row == 17)
            continue;
        session.poke(Regneark_celle(row, 1), QString::number(row));
        // The ampersand and the angle brackets have a meaning in XML and would break the sheet if
        // written as they are.
        session.poke(Regneark_celle(row, 2), QStringLiteral("Leietaker %1 & sønn <AS>").arg(row));
        session.poke(Regneark_celle(row, 3), QStringLiteral("Storgata %1\nPostboks\t7").arg(row));
        session.poke(Regneark_celle(row, 5), QStringLiteral("%1,25").arg(row * 1000));
        session.poke(Regneark_celle(row, 6), "01.02.24");
        session.poke(Regneark_celle(row, 7), QStringLiteral("  innrykk %1").arg(row));
        session.pokeFormula(Regneark_celle(row, 8), QStringLiteral("=SUMMER(A%1:E%1)").arg(row));
    }
    // XML 1.0 does not allow this control character, so the writer has to deal with it before the
    // sheet can be read back.
    session.poke(Regneark_celle(5, 4), QStringLiteral("styretegn \x01 her"));
    session.execute(R"([SELECT("R1C1:R1C8")][FORMAT.FONT(,,TRUE)])");
}

} // namespace

TEST(WorkbookSessionTest, AWorkbookMissingAPieceOfItsSheetNeverReplacesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Leietakere.xlsx");
    WorkbookSession session(path);
    fillTenants(session);
    int writes = 0;
    {
        // A first run without a failure shows that the wrapping itself does no harm, and counts
        // the writes for the runs below.
        const FailingScratch counting(0);
        const WorkbookSession::WriteResult written = session.write();
        ASSERT_TRUE(written.ok) << written.error.toStdString();
        writes = counting.writes();
    }
    // With more than ten writes the four failing positions chosen below are all different: eleven
    // would give 1, 5, 10 and 11.
    ASSERT_GT(writes, 10);
    XlsxBook book;
    ASSERT_TRUE(book.load(path));
    EXPECT_EQ(book.cell("B3000")->value, "Leietaker 3000 & sønn <AS>");
    EXPECT_EQ(book.cell("C2")->value, "Storgata 2\nPostboks\t7");
    EXPECT_EQ(book.cell("G9")->value, "  innrykk 9");
    // The row that was skipped has no cell in the file, not an empty one.
    EXPECT_FALSE(book.cell("A17"));

    // The write that fails is the first, one in the middle, one before the last row, or the last,
    // which the library makes only as it packs the sheet.
    for (const int failing : {1, writes / 2, writes - 1, writes}) {
        SCOPED_TRACE(failing);
        // The good run has replaced the file, so the old content is put back before each failure.
        ASSERT_TRUE(eira::test::writeFileBytes(path, "forrige versjon"));
        const FailingScratch failure(failing);
        // The same session is written again. Its content is unchanged, so the count from the first
        // run still points at the intended write.
        const WorkbookSession::WriteResult written = session.write();
        EXPECT_FALSE(written.ok);
        EXPECT_TRUE(written.error.startsWith("Fila ble ikke skrevet ferdig")) << written.error.toStdString();
        EXPECT_EQ(eira::test::fileBytes(path), "forrige versjon");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Leietakere.xlsx"});
    }
}

TEST(WorkbookSessionTest, AReplacedWorkbookKeepsItsModeItsLinkAndItsOfficeLock)
{
    QTemporaryDir dir;
    const auto modeOf = [](const QString& path) {
        // Zeroed first, so that a failed lstat gives a mode that matches none of the expectations.
        // lstat looks at a link itself, where stat would follow it.
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        return st.st_mode;
    };
    const auto writeTo = [](const QString& path) {
        WorkbookSession session(path);
        session.poke(Regneark_celle(1, 1), "Bygn. nr");
        return session.write();
    };

    // A private file stays private.
    const QString privateBook = dir.filePath("Lonn.xlsx");
    ASSERT_TRUE(eira::test::writeFileBytes(privateBook, "forrige versjon"));
    ::chmod(QFile::encodeName(privateBook).constData(), 0600);
    ASSERT_TRUE(writeTo(privateBook).ok);
    // The mask takes away the file type and leaves the permission bits.
    EXPECT_EQ(modeOf(privateBook) & 07777, 0600u);

    // A link stays a link, and the file it names gets the workbook.
    const QString real = dir.filePath("Husleie.xlsx");
    const QString link = dir.filePath("Siste.xlsx");
    ASSERT_TRUE(eira::test::writeFileBytes(real, "forrige versjon"));
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(writeTo(link).ok);
    // Replacing the file by a rename onto the link's own name would have turned the link into a
    // plain file.
    EXPECT_TRUE(S_ISLNK(modeOf(link)));
    XlsxBook book;
    ASSERT_TRUE(book.load(real));
    EXPECT_EQ(book.cell("A1")->value, "Bygn. nr");

    // Refused, in Norwegian, with the old file kept.
    const QString dangling = dir.filePath("Borte.xlsx");
    ASSERT_TRUE(QFile::link(dir.filePath("finnes-ikke.xlsx"), dangling));
    const QString opened = dir.filePath("Apen.xlsx");
    ASSERT_TRUE(eira::test::writeFileBytes(opened, "forrige versjon"));
    const QString folder = dir.filePath("Mappe.xlsx");
    ASSERT_TRUE(QDir(dir.path()).mkdir("Mappe.xlsx"));
    const struct {
        QString path;
        const char* told;
    } refused[] = {
        {dangling, "er en lenke til en fil som ikke finnes"},
        {opened, "åpen i et annet program"},
        {folder, "er ikke en vanlig fil"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.told);
        // The office program opened it after it was chosen.
        if (c.path == opened) {
            // The lock file appears only just before the write, so write() must look for it itself
            // and cannot rely on a check made earlier.
            ASSERT_TRUE(eira::test::writeFileBytes(WriteProbe::lockFileOf(opened), "ola"));
        }
        const WorkbookSession::WriteResult written = writeTo(c.path);
        EXPECT_FALSE(written.ok);
        EXPECT_TRUE(written.error.contains(c.told)) << written.error.toStdString();
    }
    EXPECT_EQ(eira::test::fileBytes(opened), "forrige versjon");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // Refusals, too, must leave no temporary file in the directory.
    EXPECT_TRUE(QDir(dir.path()).entryList({".~*.tmp"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST(WorkbookSessionTest, WhatAKilledExportLeftBesideItsFileGoesWithTheNextExport)
{
    QTemporaryDir dir;
    // The names carry a process id. A leftover goes only if its process has ended, so an ended one
    // is needed here.
    const qint64 child = eira::test::endedProcess();
    const QString stale = eira::test::nameBeside("Husleie.xlsx", child, "k1ll3d");
    const QString running = eira::test::nameBesideOfThisRun("Husleie.xlsx", "1nw0rk");
    // Has the ended id but another station's name. A process id says nothing about processes on
    // another machine, so this file must stay.
    const QString otherStation = eira::test::nameBeside("Husleie.xlsx", child, "1nw0rk", "en-annen-stasjon");
    for (const QString& name : {stale, running, otherStation})
        ASSERT_TRUE(eira::test::writeFileBytes(dir.filePath(name), "PK"));
    WorkbookSession session(dir.filePath("Husleie.xlsx"));
    session.poke(Regneark_celle(1, 1), "Bygn. nr");
    ASSERT_TRUE(session.write().ok);
    QStringList expected{"Husleie.xlsx", running, otherStation};
    expected.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

TEST(WriteProbeTest, AFileOpenInAnOfficeProgramIsInUse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Husleie-2024.xlsx");
    // A file that does not exist yet counts as writable if it could be made there. The next check
    // finds it still missing, so probing leaves no file behind.
    EXPECT_EQ(WriteProbe::of(path).result, WriteProbe::Result::Writable);
    EXPECT_FALSE(WriteProbe::of(path).exists);
    ASSERT_TRUE(eira::test::writeFileBytes(path, "x"));
    EXPECT_EQ(WriteProbe::of(path).result, WriteProbe::Result::Writable);
    EXPECT_TRUE(WriteProbe::of(path).exists);
    ASSERT_TRUE(eira::test::writeFileBytes(WriteProbe::lockFileOf(path), "ola"));
    EXPECT_EQ(WriteProbe::of(path).result, WriteProbe::Result::InUse);
    // Probing must not touch the content of an existing file.
    EXPECT_EQ(eira::test::fileBytes(path), "x");

    // A directory is a failure and not a file in use, and the message tells it apart from a
    // missing directory.
    const WriteProbe folder = WriteProbe::of(dir.path());
    EXPECT_EQ(folder.result, WriteProbe::Result::Failed);
    EXPECT_EQ(folder.error, "Navnet er en katalog");
    EXPECT_EQ(WriteProbe::of(dir.filePath("mangler/a.xlsx")).error, "Katalogen finnes ikke");
}
