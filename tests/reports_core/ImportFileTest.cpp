/*
 * Checks the steps that turn a text file into rooms: bytes into lines and fields, text into
 * numbers, and fields into a room by a template. The reader cases are a table of file contents and
 * expected lines, run through readBack, which writes a real file and reads it again. The other
 * tests call importNumber, roomOfLine and fieldNumbersTooHigh directly. No state is shared between
 * the tests.
 */
#include "reports/core/ImportFile.h"
#include "reports/core/ImportTemplates.h"

#include "data/Fields.h"
#include "data/catalogue/Catalogue.h"
#include "platform/core/RegularFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <cmath>

using namespace eira::reports;

namespace {

// What a reader gives for a file: each line's fields joined by "|", "<tom>" for an empty line,
// "!" and the problem for a line refused.
QStringList readBack(const QByteArray& content, ImportEncoding encoding)
{
    // Declared first and so destroyed last, after the reader and the open file have let go of what
    // lies in it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rom.txt"));
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(content);
    // Closing puts the buffered bytes on disk before the same path is opened for reading.
    out.close();
    QFile in;
    EXPECT_EQ(eira::platform::RegularFile::open(in, path), QString());
    ImportFileReader reader(in, encoding);
    QStringList lines;
    // One Line is used for the whole file, so next() has to reset it each time; a problem left
    // over from a refused line would otherwise mark the line after it.
    ImportFileReader::Line line;
    qint64 expected = 1;
    while (reader.next(line)) {
        // Empty and refused lines are counted too, so a number told to the user matches the line
        // seen in an editor.
        EXPECT_EQ(line.number, expected++);
        lines << (line.empty                ? QStringLiteral("<tom>")
                  : !line.problem.isEmpty() ? QStringLiteral("!") + line.problem
                                            : line.fields.join(QLatin1Char('|')));
    }
    // The loop ends when next() gives false; asking for the error afterwards keeps a failed read
    // from passing as the end of the file.
    EXPECT_EQ(reader.error(), QString());
    return lines;
}

struct ReaderCase {
    const char* name;
    QByteArray content;
    ImportEncoding encoding;
    QStringList lines;
};

class ImportReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ImportReaderTest, ReadsLinesIntoFields)
{
    const ReaderCase& c = GetParam();
    EXPECT_EQ(readBack(c.content, c.encoding), c.lines) << c.name;
}

// Win is given for the UTF-8 cases as well, and they must still read right: the encoding applies
// to bytes that are not UTF-8.
const ImportEncoding Win = ImportEncoding::Windows;
const ImportEncoding Dos = ImportEncoding::Dos;

// Blanks are trimmed outside quotes and kept inside them, and an apostrophe opens a quote just at
// the start of a field, so O'Neil stays whole. A line gives at most ten fields; the eleventh is
// dropped without a problem. After a line over the limit the reader must skip to its end, or the
// rest of it would turn up as a line before "b|2". The byte order mark is a literal of its own
// because a hex escape would otherwise swallow the digits 101.
INSTANTIATE_TEST_SUITE_P(
    Lines, ImportReaderTest,
    ::testing::Values(
        ReaderCase{"plain", "BLK,101,Kontor,12.5\n", Win, {QStringLiteral("BLK|101|Kontor|12.5")}},
        ReaderCase{"quoted comma",
                   "BLK,'101','Møterom, stort','12,5'\n",
                   Win,
                   {QStringLiteral("BLK|101|Møterom, stort|12,5")}},
        ReaderCase{
            "doubled apostrophe", "'Per''s kontor','''',x\n", Win, {QStringLiteral("Per's kontor|'|x")}},
        ReaderCase{"apostrophe inside a plain field", "O'Neil,2\n", Win, {QStringLiteral("O'Neil|2")}},
        ReaderCase{
            "quote left open", "1,'Kontor, uten slutt\n", Win, {QStringLiteral("1|Kontor, uten slutt")}},
        ReaderCase{"blanks outside quotes",
                   "  BLK ,  101  , ' Gang ' , Møte rom \n",
                   Win,
                   {QStringLiteral("BLK|101| Gang |Møte rom")}},
        ReaderCase{"CR LF and LF",
                   "a,1\r\nb,2\nc,3",
                   Win,
                   {QStringLiteral("a|1"), QStringLiteral("b|2"), QStringLiteral("c|3")}},
        ReaderCase{
            "empty lines counted",
            "a,1\n\n   \r\nb,2\n",
            Win,
            {QStringLiteral("a|1"), QStringLiteral("<tom>"), QStringLiteral("<tom>"), QStringLiteral("b|2")}},
        ReaderCase{
            "eleven fields", "1,2,3,4,5,6,7,8,9,10,11\n", Win, {QStringLiteral("1|2|3|4|5|6|7|8|9|10")}},
        ReaderCase{"empty fields kept", "1,,3,\n", Win, {QStringLiteral("1||3|")}},
        ReaderCase{"UTF-8", "101,'Bad æøå ÆØÅ'\n", Win, {QStringLiteral("101|Bad æøå ÆØÅ")}},
        ReaderCase{"UTF-8 with byte order mark",
                   "\xEF\xBB\xBF"
                   "101,æ\n",
                   Win,
                   {QStringLiteral("101|æ")}},
        ReaderCase{"Windows-1252",
                   "101,'Bad \xE6\xF8\xE5 \xC6\xD8\xC5 \x80'\n",
                   Win,
                   {QStringLiteral("101|Bad æøå ÆØÅ €")}},
        ReaderCase{"code page 850",
                   "101,'Bad \x91\x9B\x86 \x92\x9D\x8F'\n",
                   Dos,
                   {QStringLiteral("101|Bad æøå ÆØÅ")}},
        ReaderCase{"line too long",
                   QByteArray("a,1\n") + QByteArray(kImportLineLimit + 10, 'x') + QByteArray("\nb,2\n"),
                   Win,
                   {QStringLiteral("a|1"),
                    QStringLiteral("!linja er lengre enn %1 tegn").arg(kImportLineLimit),
                    QStringLiteral("b|2")}}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) {
        std::string n = info.param.name;
        // GoogleTest allows just letters, digits and underscores in these names: "CR LF and LF"
        // becomes CR_LF_and_LF. Two cases that differ in punctuation alone would get the same
        // name. The cast is needed because isalnum is undefined for negative char values.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(ImportNumberTest, TakesEitherDecimalMark)
{
    // Blank text is the number 0, while text that is no number gives no value. A mark for
    // thousands, an exponent and a unit are refused and not guessed at: "1.234,5" has two marks
    // and gives nothing.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"12.5", 12.5},
        {"12,5", 12.5},
        {" 7 ", 7.0},
        {"", 0.0},
        {"   ", 0.0},
        {"-3,25", -3.25},
        {".5", 0.5},
        {"abc", std::nullopt},
        {"1.234,5", std::nullopt},
        {"1 234", std::nullopt},
        {"1e3", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"-", std::nullopt},
        {"12m2", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<double> got = importNumber(QString::fromUtf8(c.text));
        EXPECT_EQ(got.has_value(), c.value.has_value()) << c.text;
        if (got && c.value) {
            EXPECT_DOUBLE_EQ(*got, *c.value) << c.text;
        }
    }
    // 1 followed by 400 zeros is beyond the largest double, about 1.8e308, and must give no value
    // and not infinity.
    EXPECT_FALSE(importNumber(QStringLiteral("1") + QString(400, QLatin1Char('0'))));
}

// Every number reads to the same double as the C locale reads it with "." for its mark, to the last bit.
TEST(ImportNumberTest, ReadsAsTheCLocaleDoes)
{
    // Chosen for the edges: signs, a mark without digits on one side, 9007199254740993, which is
    // 2^53 + 1 and has no exact double, lengths on both sides of 64 characters, and numbers too
    // large and too small for a double.
    QStringList texts{"5.",
                      "+1,5",
                      "-0",
                      "0,1",
                      "0.3",
                      "+.5",
                      "-.25",
                      "2.675",
                      "9007199254740993",
                      "123456789012345678901234567890",
                      "0.000000000000000000000000001",
                      QString(63, '9'),
                      QString(64, '9'),
                      "1" + QString(330, '0'),
                      "0." + QString(400, '0') + "1"};
    for (int i = 0; i < 5000; ++i) {
        // The number of decimals runs from 0 to 11. For i = 1 the value is 0.37 + 0.142857 with
        // one decimal, so "0.5", "0,5" and "-0.5" are added.
        const QString n = QString::number(i * 0.37 + i / 7.0, 'f', i % 12);
        texts << n << QString(n).replace('.', ',') << "-" + n;
    }
    for (const QString& text : texts) {
        bool ok = false;
        const double c = QLocale::c().toDouble(QString(text).replace(',', '.'), &ok);
        const std::optional<double> got = importNumber(text);
        // Where the C locale refuses the text or gives infinity, importNumber must give no value.
        ASSERT_EQ(got.has_value(), ok && std::isfinite(c)) << text.toStdString();
        if (got) {
            // EXPECT_EQ and not EXPECT_DOUBLE_EQ, which would let a few units in the last place
            // pass.
            EXPECT_EQ(*got, c) << text.toStdString();
        }
    }
}

TEST(RoomOfLineTest, MapsFieldsByTheTemplate)
{
    ImportTemplate t;
    // Field numbers count from 1: 2 means fields[1], which is "101" in the first case.
    t.roomNumber = 2;
    t.name = 3;
    t.areas[size_t(RoomArea::Brutto)] = 4;
    t.areas[size_t(RoomArea::Netto)] = 11; // beyond a line: blank, so 0
    // The remark on a short line names field 4, the highest the template can find in a line, and
    // leaves out the 11 set above. Remarks come in a fixed order: number, name, then short line.
    // The number with "%1%2" in it must come through unchanged, so user text may not be taken for
    // placeholders when the message is built; it is cut to 4 + 16 = 20 characters.
    const struct {
        QStringList fields;
        QString number;
        QString name;
        double brutto;
        QString problem;
        QStringList remarks;
    } cases[] = {
        {{"BLK", "101", "Kontor", "12,5"}, "101", "Kontor", 12.5, {}, {}},
        // A short line: the name blank, the area 0, and the line is told of.
        {{"BLK", "101"}, "101", "", 0, {}, {"linja har bare 2 felt, malen leser felt 4"}},
        // Another format: semicolons and a decimal comma make two fields of what were five.
        {{"ROM;201;Kontor;25", "5;23"}, "5;23", "", 0, {}, {"linja har bare 2 felt, malen leser felt 4"}},
        {{"BLK", "", "Kontor", "1"}, {}, {}, 0, "romnummeret mangler", {}},
        {{"BLK", "   ", "Kontor", "1"}, {}, {}, 0, "romnummeret mangler", {}},
        // Too long for the field: cut to it, and told.
        {{"BLK", QString(19, 'x') + "yz", "Kontor", "1"},
         QString(19, 'x') + "y",
         "Kontor",
         1,
         {},
         {QStringLiteral("romnummeret «%1» er kuttet til 20 tegn").arg(QString(19, 'x') + "yz")}},
        {{"BLK", "%1%2" + QString(20, 'x'), "Kontor", "1"},
         "%1%2" + QString(16, 'x'),
         "Kontor",
         1,
         {},
         {"romnummeret «%1%2" + QString(20, 'x') + "» er kuttet til 20 tegn"}},
        {{"BLK", QString(20, 'x'), "", "1"}, QString(20, 'x'), "", 1, {}, {}},
        {{"BLK", "101", QString(49, 'n') + "mo", "1"},
         "101",
         QString(49, 'n') + "m",
         1,
         {},
         {"romnavnet er kuttet til 50 tegn"}},
        {{"BLK", QString(21, 'x'), QString(51, 'n')},
         QString(20, 'x'),
         QString(50, 'n'),
         0,
         {},
         {QStringLiteral("romnummeret «%1» er kuttet til 20 tegn").arg(QString(21, 'x')),
          "romnavnet er kuttet til 50 tegn", "linja har bare 3 felt, malen leser felt 4"}},
        {{"BLK", "101", "Kontor", "tolv"}, {}, {}, 0, "bruttoareal «tolv» er ikke et gyldig tall", {}},
        // No room is smaller than nothing.
        {{"BLK", "101", "Kontor", "-7"}, {}, {}, 0, "bruttoareal «-7» kan ikke være negativt", {}},
        {{"BLK", "101", "Kontor", " -0,5 "}, {}, {}, 0, "bruttoareal «-0,5» kan ikke være negativt", {}},
        {{"BLK", "101", "Kontor", "0"}, "101", "Kontor", 0, {}, {}},
    };
    for (const auto& c : cases) {
        const RoomLine room = roomOfLine(c.fields, t);
        EXPECT_EQ(room.problem, c.problem) << c.fields.join(u',').toStdString();
        EXPECT_EQ(room.remarks, c.remarks) << c.fields.join(u',').toStdString();
        // A line with a problem gives no room, so its other fields are not looked at.
        if (!c.problem.isEmpty())
            continue;
        EXPECT_EQ(room.number, c.number);
        ASSERT_TRUE(room.name);
        EXPECT_EQ(*room.name, c.name);
        // A read area is never negative, so -1 for an absent one cannot be mistaken for a result
        // and fails against 0.
        EXPECT_DOUBLE_EQ(room.areas[size_t(RoomArea::Brutto)].value_or(-1), c.brutto);
        EXPECT_DOUBLE_EQ(room.areas[size_t(RoomArea::Netto)].value_or(-1), 0.0);
        EXPECT_FALSE(room.areas[size_t(RoomArea::Himling)]); // not read: left as the room has it
    }
}

TEST(TemplateFieldNumbersTest, NamesNumbersBeyondTen)
{
    eira::data::Record t(eira::data::Catalogue::instance().table(Tables::Import_Mal.id));
    // 10 is the last field a line can have and is accepted, as is 0; from 11 on the field is named
    // with its label and number.
    t.set(I_M::ROMNUMMER, 10);
    t.set(I_M::BETEGNELSE, 0);
    EXPECT_TRUE(fieldNumbersTooHigh(t).isEmpty());
    t.set(I_M::BETEGNELSE, 11);
    t.set(I_M::ENHET, 200);
    EXPECT_EQ(fieldNumbersTooHigh(t),
              (QStringList{QStringLiteral("Betegnelse: 11"), QStringLiteral("Enhet: 200")}));
}

} // namespace
