/*
 * Checks how a Record turns an assigned value into what its field holds, by the type, width and
 * scale that the catalogue's table definition gives the field. Values go in through set(), which
 * cuts, rounds or wraps them, through trySet(), which refuses what does not fit and says why, or
 * through setText(), setNumber() and setReal(), which must end as set() does. They are read back
 * as text, number, double or Decimal and compared with tables of cases. What set() refuses is
 * looked for in the log, which LogCapture holds while it lives. The Norwegian text comparison has
 * a test of its own among them.
 */
#include "data/Record.h"
#include "data/Fields.h"
#include "data/catalogue/Catalogue.h"
#include "data/sqlite/Connection.h"
#include "tests/support/DecimalText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace eira::data;

TEST(RecordTest, AssignmentFollowsTheFieldTypes)
{
    Record byg(Catalogue::instance().table(Tables::Bygning.id));
    // Three blanks and fourteen digits are 17 characters; the first 11 are the blanks and the
    // digits 1 to 8.
    byg.set(BYG::BYGNING_NR, QStringLiteral("   12345678901234"));
    EXPECT_EQ(byg.text(BYG::BYGNING_NR), QStringLiteral("   12345678")) << "cut to 11, leading blanks kept";
    byg.set(BYG::BYGGNAVN, QStringLiteral("Rådhuset   "));
    EXPECT_EQ(byg.text(BYG::BYGGNAVN), QStringLiteral("Rådhuset")) << "no trailing blanks";

    // The double nearest to 1.005 lies just below it, so rounding its exact binary value would
    // give 1.00; 1.01 needs rounding by the decimal text as written. The wrapped whole numbers
    // keep their low bits: 257 - 256 = 1 in a BYTE, 40000 - 65536 = -25536 in a SHORT.
    const struct {
        FieldRef field;
        QVariant in;
        QVariant out;
    } cases[] = {
        {BYG::BRUTTO_NETTO, 1.005, 1.01}, // DECIMAL(5,2): half away from zero
        {BYG::BRUTTO_NETTO, -2.675, -2.68},
        {BYG::TEKNISK_VERDI, 12.9, qint64(12)}, // REAL into LONG: cut toward zero
        {BYG::TEKNISK_VERDI, -12.9, qint64(-12)},
        {BYG::FELLESKOSTNAD, 257, qint64(1)},           // BYTE wraps
        {BYG::LEVERT_ENERGI_M2, 40000, qint64(-25536)}, // SHORT wraps
        {BYG::TEKNISK_VERDI, QStringLiteral("abc"), qint64(0)},
    };
    // One record serves all the cases, so each assignment also has to replace what the case before
    // it left.
    for (const auto& c : cases) {
        byg.set(c.field, c.in);
        EXPECT_EQ(byg.value(c.field), c.out) << c.in.toString().toStdString();
    }
}

TEST(RecordTest, GroupsReadAndWriteAsTheirPaddedParts)
{
    // The group is its parts side by side, padded to 4, 5, 4, 4 and 3 characters, 20 in all. So
    // 301 gets one blank before 12 follows, and the blanks of the parts still empty are dropped
    // from the end when the group is read.
    Record eie(Catalogue::instance().table(Tables::Eiendom.id));
    eie.set(EIE::GAB_KNR, QStringLiteral("301"));
    eie.set(EIE::GAB_GNR, QStringLiteral("12"));
    EXPECT_EQ(eie.text(EIE::GAB_NR), QStringLiteral("301 12"));
    // Writing the group deals it out by position, not at the blanks: characters 5 to 9 are
    // GAB_GNR, which therefore keeps its two leading blanks.
    eie.set(EIE::GAB_NR, QStringLiteral("1201  207  12   0  1"));
    EXPECT_EQ(eie.text(EIE::GAB_KNR), QStringLiteral("1201"));
    EXPECT_EQ(eie.text(EIE::GAB_GNR), QStringLiteral("  207"));
    EXPECT_EQ(eie.text(EIE::GAB_BNR), QStringLiteral("  12"));
    EXPECT_EQ(eie.text(EIE::GAB_FNR), QStringLiteral("   0"));
    EXPECT_EQ(eie.text(EIE::GAB_SNR), QStringLiteral("  1"));
}

TEST(CollationTest, NorwegianOrderWithUnicodeCaseFold)
{
    using eira::data::sqlite::compareNorwegian;
    // By code point the order would be Aker, Zebra, berg, Åsen, Ærlig, øst. Folding case brings
    // berg before Zebra, and the Norwegian alphabet ends in æ, ø, å.
    const QStringList ordered{"Aker", "berg", "Zebra", "Ærlig", "øst", "Åsen"};
    for (int i = 0; i + 1 < ordered.size(); ++i)
        EXPECT_LT(compareNorwegian(ordered[i], ordered[i + 1], true), 0) << ordered[i].toStdString();
    // With true as the last argument case is folded, and that must reach letters beyond ASCII,
    // which SQLite's built-in NOCASE leaves as they are.
    EXPECT_EQ(compareNorwegian("ÆØÅ", "æøå", true), 0);
    EXPECT_EQ(compareNorwegian("abc   ", "ABC", true), 0) << "trailing blanks do not count";
    EXPECT_NE(compareNorwegian(" abc", "abc", true), 0) << "leading blanks do";
    EXPECT_NE(compareNorwegian("Abc", "abc", false), 0);
    // The national letters keep their place after Z when case is not folded.
    EXPECT_LT(compareNorwegian("Z", "Æ", false), 0);
}

namespace {

using eira::platform::Decimal;
using eira::test::dec;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Collects what the data layer writes to the log while it lives.
class LogCapture {
public:
    // Installing a handler returns the one it replaces. That one gets no messages until the
    // destructor puts it back, so captures have to end in the reverse order of their start.
    LogCapture() { previous_ = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    // Qt calls the handler as a plain function without an object, so the lines lie in a static
    // list shared by all captures. It outlives each of them and is not emptied between tests: ask
    // whether it contains a line, not how many it has.
    static QStringList& lines()
    {
        static QStringList all;
        return all;
    }

private:
    // Takes the messages of the whole process, whatever their kind or category, and passes none of
    // them on.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text) { lines() << text; }
    QtMessageHandler previous_;
};

} // namespace

TEST(RecordTest, ADecimalFieldHoldsItsValueExactlyAtItsScale)
{
    Record byg(Catalogue::instance().table(Tables::Bygning.id));
    // The expected texts carry both decimals because the scale is part of what is held: 999 reads
    // back as 999.00, and an empty text as 0.00, not as an invalid Decimal.
    const struct {
        QVariant given;
        const char* held;
    } cases[] = {
        {100.5 / 100, "1.01"}, // 1.00499999… in a double, 1.005 as written
        {QVariant::fromValue(dec("2.675")), "2.68"},
        {QVariant::fromValue(dec("-2.675")), "-2.68"},
        {QVariant::fromValue(dec("1.239")), "1.24"},
        {QStringLiteral(" -0,005 "), "-0.01"}, // a decimal comma, as typed
        {QStringLiteral("12.5"), "12.50"},
        {qint64(999), "999.00"},
        {QString(), "0.00"},
    };
    for (const auto& c : cases) {
        byg.set(BYG::BRUTTO_NETTO, c.given);
        const Decimal held = byg.decimal(BYG::BRUTTO_NETTO);
        EXPECT_EQ(held.toText(), QString::fromLatin1(c.held)) << c.given.toString().toStdString();
        EXPECT_EQ(held.scale(), 2);
        // The expected double is parsed from the same text, so both sides are the double nearest
        // to the decimal and can be compared exactly.
        EXPECT_EQ(byg.real(BYG::BRUTTO_NETTO), std::strtod(c.held, nullptr)) << "read as the nearest double";
    }
    // The third decimal is dropped before the assignment; left to set(), -1.239 would round away
    // from zero to -1.24.
    byg.set(BYG::BRUTTO_NETTO, dec("-1.239").truncated(2));
    EXPECT_EQ(byg.decimal(BYG::BRUTTO_NETTO), dec("-1.23"));
    // Other numeric fields read as decimals of their value.
    byg.set(BYG::BRUTTOAREAL, 0.1 + 0.2);
    // The sum is not the double nearest to 0.3. The Decimal shows the shortest text that gives the
    // same double back, so the difference stays visible.
    EXPECT_EQ(byg.decimal(BYG::BRUTTOAREAL), dec("0.30000000000000004"));
    byg.set(BYG::TEKNISK_VERDI, 1250);
    EXPECT_EQ(byg.decimal(BYG::TEKNISK_VERDI), dec("1250"));
}

TEST(RecordTest, ACheckedAssignmentRefusesWhatDoesNotFitAndNamesTheField)
{
    Record byg(Catalogue::instance().table(Tables::Bygning.id));
    // An empty QVariant in the last place means that trySet() must refuse. Rounding and cutting
    // come before the range check: 999.994 becomes 999.99 and fits five digits, 999.995 becomes
    // 1000.00 and does not, and 12.9 goes into a BYTE as 12. The limits are those of the type, 0
    // to 255, -32768 to 32767 and up to 2147483647.
    const struct {
        FieldRef field;
        const char* name;
        QVariant given;
        QVariant held; // invalid: refused
    } cases[] = {
        {BYG::BRUTTO_NETTO, "BRUTTO_NETTO", 999.994, 999.99},
        {BYG::BRUTTO_NETTO, "BRUTTO_NETTO", 999.995, {}}, // rounds to 1000.00: six digits
        {BYG::BRUTTO_NETTO, "BRUTTO_NETTO", QVariant::fromValue(dec("-1000")), {}},
        {BYG::BRUTTO_NETTO, "BRUTTO_NETTO", QVariant::fromValue(Decimal::invalid()), {}},
        {BYG::BRUTTO_NETTO, "BRUTTO_NETTO", kNaN, {}},
        {BYG::BRUTTO_NETTO, "BRUTTO_NETTO", QStringLiteral("12 kr"), {}},
        {BYG::BRUTTOAREAL, "BRUTTOAREAL", kNaN, {}},
        {BYG::BRUTTOAREAL, "BRUTTOAREAL", -kInfinity, {}},
        {BYG::BRUTTOAREAL, "BRUTTOAREAL", 1e300, 1e300},
        {BYG::BRUTTOAREAL, "BRUTTOAREAL", QStringLiteral("abc"), {}},
        {BYG::FELLESKOSTNAD, "FELLESKOSTNAD", 255, qint64(255)}, // BYTE
        {BYG::FELLESKOSTNAD, "FELLESKOSTNAD", 256, {}},
        {BYG::FELLESKOSTNAD, "FELLESKOSTNAD", -1, {}},
        {BYG::FELLESKOSTNAD, "FELLESKOSTNAD", 12.9, qint64(12)},             // cut toward zero
        {BYG::LEVERT_ENERGI_M2, "LEVERT_ENERGI_M2", -32768, qint64(-32768)}, // SHORT
        {BYG::LEVERT_ENERGI_M2, "LEVERT_ENERGI_M2", 40000, {}},
        {BYG::TEKNISK_VERDI, "TEKNISK_VERDI", 3e9, {}}, // LONG
        {BYG::TEKNISK_VERDI, "TEKNISK_VERDI", kInfinity, {}},
        {BYG::TEKNISK_VERDI, "TEKNISK_VERDI", QStringLiteral(" 12 "), qint64(12)},
    };
    for (const auto& c : cases) {
        // Each case starts from a cleared record, so the value compared after a refusal is the
        // field's default and not a leftover of the case before.
        byg.clear();
        const QVariant before = byg.value(c.field);
        const Assignment a = byg.trySet(c.field, c.given);
        const std::string given = c.given.toString().toStdString();
        EXPECT_EQ(a.ok, c.held.isValid()) << c.name << " = " << given;
        if (c.held.isValid()) {
            EXPECT_EQ(byg.value(c.field), c.held) << c.name << " = " << given;
        } else {
            EXPECT_EQ(byg.value(c.field), before) << "a refused value leaves the field as it was";
            EXPECT_TRUE(a.message.contains(QStringLiteral("BYG:") + QLatin1String(c.name)))
                << a.message.toStdString();
        }
    }
}

TEST(RecordTest, UncheckedAssignmentWrapsWholeNumbersButNeverStoresNaNOrAnOverflowingDecimal)
{
    LogCapture log;
    Record byg(Catalogue::instance().table(Tables::Bygning.id));
    byg.set(BYG::BRUTTOAREAL, 12.5);
    byg.set(BYG::BRUTTO_NETTO, 1.5);
    // Both fields hold a good value first; a refusal shows by that value still being there after
    // four bad assignments.
    for (const QVariant& bad : {QVariant(kNaN), QVariant(kInfinity)}) {
        byg.set(BYG::BRUTTOAREAL, bad);
        byg.set(BYG::BRUTTO_NETTO, bad);
    }
    // At two decimals this takes eight digits where the field has five.
    byg.set(BYG::BRUTTO_NETTO, 123456.0);
    EXPECT_EQ(byg.real(BYG::BRUTTOAREAL), 12.5) << "refused, not stored as NaN";
    EXPECT_EQ(byg.decimal(BYG::BRUTTO_NETTO), dec("1.5")) << "refused, not clamped to 999.99";
    // set() is not asked for a result here, so the refusal has to be found in the log, with the
    // field's name.
    EXPECT_TRUE(LogCapture::lines().join('\n').contains(QStringLiteral("BYG:BRUTTO_NETTO")));
    byg.set(BYG::FELLESKOSTNAD, 257);
    EXPECT_EQ(byg.number(BYG::FELLESKOSTNAD), 1) << "the original's assignment of a BYTE";
}

// Emoji and other characters outside the Basic Multilingual Plane are two
// UTF-16 units: a cut between them would leave half a character, stored as "?".
TEST(RecordTest, TextsAreCutByWholeCharacters)
{
    Record byg(Catalogue::instance().table(Tables::Bygning.id));
    // U+1F600 is one character but two UTF-16 units, so size() counts it as 2.
    const QString smile = QStringLiteral("\U0001F600");
    // The limit of 11 counts characters. Ten digits and the emoji just fit, though they are 12
    // units; after eleven digits the emoji is the twelfth character and goes as a whole. Twelve
    // emoji are cut to eleven, from 24 units to 22.
    const struct {
        QString given;
        QString kept;
    } cases[] = {
        {QStringLiteral("1234567890") + smile,
         QStringLiteral("1234567890") + smile}, // 11 characters, 12 units
        {QStringLiteral("12345678901") + smile, QStringLiteral("12345678901")},
        {smile.repeated(12), smile.repeated(11)},
        {QStringLiteral("æøå") + smile, QStringLiteral("æøå") + smile},
    };
    for (const auto& c : cases) {
        byg.set(BYG::BYGNING_NR, c.given);
        EXPECT_EQ(byg.text(BYG::BYGNING_NR), c.kept);
    }
    // The text image pads by characters too, as the storage's filter does.
    byg.clear();
    // The emoji and the A are two characters, so nine blanks fill the field up to 11 before the
    // next one starts. Counting units would give eight.
    byg.set(BYG::BYGNING_NR, smile + QStringLiteral("A"));
    byg.set(BYG::BYGGNAVN, QStringLiteral("Rådhuset"));
    EXPECT_TRUE(byg.textImage().startsWith(smile + QStringLiteral("A         Rådhuset")))
        << byg.textImage().toStdString();
}

TEST(RecordTest, AHandleOfAnotherTableIsRefused)
{
    // Kommuner has four fields: BYG::BRUTTO_NETTO is field 19 of Bygning.
    Record kom(Catalogue::instance().table(Tables::Kommuner.id));
    kom.set(KOM::KOMMUNENAVN, QStringLiteral("Bergen"));
#ifndef NDEBUG
    // The threadsafe style runs the test anew in a fresh process for each death check instead of
    // going on in a fork of this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(kom.text(BYG::BYGNING_NR), "Feltet BYG:BYGNING_NR hører ikke til tabellen Kommuner");
    EXPECT_DEATH(kom.set(BYG::BRUTTO_NETTO, 1.5), "BYG:BRUTTO_NETTO hører ikke til tabellen Kommuner");
#else
    // With NDEBUG a foreign handle does not end the process: reads give an invalid value, writes
    // do nothing, trySet() hands back the message, and the log gets it too.
    LogCapture log;
    EXPECT_EQ(kom.value(BYG::BYGNING_NR), QVariant()) << "not the field with the same number";
    kom.set(BYG::BYGNING_NR, QStringLiteral("Oslo"));
    kom.set(BYG::BRUTTO_NETTO, 1.5); // beyond Kommuner's fields
    EXPECT_FALSE(kom.decimal(BYG::BRUTTO_NETTO).isValid());
    const Assignment a = kom.trySet(BYG::BYGGNAVN, QStringLiteral("Oslo"));
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.message, QStringLiteral("Feltet BYG:BYGGNAVN hører ikke til tabellen Kommuner."));
    // The name set at the start is still there, so none of the foreign writes landed in a field of
    // Kommuner.
    EXPECT_EQ(kom.text(KOM::KOMMUNENAVN), QStringLiteral("Bergen"));
    EXPECT_TRUE(LogCapture::lines().contains(
        QStringLiteral("Feltet BYG:BYGNING_NR hører ikke til tabellen Kommuner.")));
#endif
    // The alias has handles of its own: the base table's are another table's.
    Record alias(Catalogue::instance().table(Tables::Bygning_Alias.id));
    alias.set(BYGA::BYGNING_NR, QStringLiteral("12"));
    EXPECT_EQ(alias.text(BYGA::BYGNING_NR), QStringLiteral("12"));
}

// The typed setters leave a record as set() of the same value does, on a field of the value's kind (the
// way without a QVariant) and on any other (set()'s way): cut, wrapped, refused alike, and a refused value
// keeps what the field held.
TEST(RecordTest, TypedSettersAssignAsSetDoes)
{
    // Keeps the messages of the refused cases out of the test's output; the test itself does not
    // read them.
    LogCapture log;
    const QString smile = QStringLiteral("\U0001F600");
    struct Case {
        TableRef table;
        FieldRef field;
        QVariant given; // a QString, a qint64 or a double: the setter of its kind is called
        int element = 1;
    };
    // The cases cross each setter with fields of other kinds, because those take another way
    // inside. (1 << 33) + 5 wraps to 5 in a LONG. An element that does not exist must be treated
    // alike by both ways.
    const Case cases[] = {
        {Tables::Bygning, BYG::BYGNING_NR, QStringLiteral("   12345678901234")},
        {Tables::Bygning, BYG::BYGGNAVN, QStringLiteral("Rådhuset   ")},
        {Tables::Bygning, BYG::BYGNING_NR, QStringLiteral("12345678901") + smile},
        {Tables::Bygning, BYG::BYGNING_NR, QString()},
        {Tables::Bygning, BYG::TEKNISK_VERDI, QStringLiteral(" 12 ")},
        {Tables::Bygning, BYG::TEKNISK_VERDI, QStringLiteral("abc")},
        {Tables::Bygning, BYG::BRUTTO_NETTO, QStringLiteral("1,505")},
        {Tables::Bygning, BYG::BRUTTOAREAL, QStringLiteral("2,5")},
        {Tables::Eiendom, EIE::GAB_NR, QStringLiteral("1201  207  12   0  1")},
        {Tables::Faktura_linje, F_L::TEKST, QStringLiteral("Husleie ").repeated(140) + QStringLiteral("   ")},
        {Tables::Leieavtale, L_A::BETALINGSDATO_ARRAY, QStringLiteral("01.031"), 3},
        {Tables::Leieavtale, L_A::BETALINGSDATO_ARRAY, QStringLiteral("01.03"), 7}, // no such element
        {Tables::Bygning, BYG::FELLESKOSTNAD, qint64(257)},
        {Tables::Bygning, BYG::LEVERT_ENERGI_M2, qint64(40000)},
        {Tables::Bygning, BYG::TEKNISK_VERDI, (qint64(1) << 33) + 5},
        {Tables::Bygning, BYG::TEKNISK_VERDI, qint64(-7)},
        {Tables::Bygning, BYG::BYGNING_NR, qint64(123456789012345)},
        {Tables::Bygning, BYG::BRUTTO_NETTO, qint64(12)},
        {Tables::Bygning, BYG::BRUTTO_NETTO, qint64(1000)}, // beyond DECIMAL(5,2)
        {Tables::Bygning, BYG::BRUTTOAREAL, qint64(3)},
        {Tables::Bygning, BYG::BRUTTOAREAL, 12.5},
        {Tables::Bygning, BYG::BRUTTOAREAL, -0.0},
        {Tables::Bygning, BYG::BRUTTOAREAL, kNaN},
        {Tables::Bygning, BYG::BRUTTOAREAL, kInfinity},
        {Tables::Bygning, BYG::TEKNISK_VERDI, -12.9},
        {Tables::Bygning, BYG::BRUTTO_NETTO, 1.005},
        {Tables::Bygning, BYG::BYGGNAVN, 2.5},
    };
    for (const Case& c : cases) {
        const TableDef& table = Catalogue::instance().table(c.table.id);
        Record bySet(table);
        // A value held before, which a refused one leaves.
        bySet.set(c.field, QStringLiteral("7"), c.element);
        // Copied after the first value is in, so both records start equal and can differ only by
        // the assignment under test.
        Record typed = bySet;
        bySet.set(c.field, c.given, c.element);
        // The type of the given value picks the setter, so a case must hold a QString, a qint64 or
        // a double. An int would fall to the default and be tested as a double.
        switch (c.given.typeId()) {
        case QMetaType::QString:
            typed.setText(c.field, c.given.toString(), c.element);
            break;
        case QMetaType::LongLong:
            typed.setNumber(c.field, c.given.toLongLong(), c.element);
            break;
        default:
            typed.setReal(c.field, c.given.toDouble(), c.element);
            break;
        }
        const QString name = Record::fieldName(table, c.field.field) + QLatin1Char(' ') + c.given.toString();
        EXPECT_TRUE(typed == bySet) << name.toStdString();
        EXPECT_EQ(typed.value(c.field, c.element), bySet.value(c.field, c.element)) << name.toStdString();
        // -0.0 equals 0.0 in a comparison of doubles, so the sign is compared apart; a setter that
        // lost it would pass the checks above.
        EXPECT_EQ(std::signbit(typed.real(c.field, c.element)), std::signbit(bySet.real(c.field, c.element)))
            << name.toStdString();
    }
}
