#include "DataFixture.h"

#include "data/KeyText.h"
#include "data/RowVersion.h"
#include "tests/support/ReadValue.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <utility>

using namespace eira::data;
using eira::platform::Decimal;
using eira::test::DataFixture;

namespace {

class RowSetTest : public DataFixture {
protected:
    void building(const char* nr, const QString& name, double gross, const char* net, int shared,
                  const char* owner = "")
    {
        add(Tables::Bygning, {{BYG::BYGNING_NR, nr},
                              {BYG::BYGGNAVN, name},
                              {BYG::BRUTTOAREAL, gross},
                              {BYG::BRUTTO_NETTO, QString::fromUtf8(net)},
                              {BYG::FELLESKOSTNAD, shared},
                              {BYG::EIERFORHOLD, owner}});
    }

    void buildings()
    {
        building("1", "Storgata 5", 100.5, "0,10", 1, "Kommune");
        building("2", "Ærlig", 20.25, "0,20", 0);
        building("3", "Østre", 3, "0,30", 1, "kommune");
        building("4", "Åsen", 4, "0,40", 0);
        building("5", "x' OR '1'='1", 5, "0,50", 1);
        building("6", "Zulu", 6, "0,60", 0, "Privat");
    }

    // The building numbers of a set's rows, in its order.
    QStringList numbers(const RowSet& rows)
    {
        QStringList out;
        for (const QVariantList& row :
             eira::test::readValue(layer->file(Tables::Bygning).rows(rows, {BYG::BYGNING_NR})))
            out << row.value(0).toString();
        return out;
    }

    static RowSet where(std::vector<Condition> conditions)
    {
        RowSet rows;
        rows.key = BYG::BYGNING_KEY1;
        rows.where = std::move(conditions);
        return rows;
    }
};

} // namespace

// Values are bound, never read as SQL; texts compare as the field's keys compare them (Norwegian order,
// trailing blanks aside, letter case aside only for a case-blind key or when asked), numbers as numbers.
TEST_F(RowSetTest, ConditionsCompareAsTheKeysDo)
{
    buildings();
    using C = Condition;
    const struct {
        const char* what;
        std::vector<Condition> where;
        QStringList expected;
    } cases[] = {
        {"a case-blind key's field", {{BYG::BYGNING_NR, C::Equal, "1  "}}, {"1"}},
        {"letter case counts in a field no key holds", {{BYG::BYGGNAVN, C::Equal, "storgata 5"}}, {}},
        {"unless asked", {{BYG::BYGGNAVN, C::Equal, "STORGATA 5   ", true}}, {"1"}},
        {"a case-blind key holds the owner", {{BYG::EIERFORHOLD, C::Equal, "KOMMUNE"}}, {"1", "3"}},
        {"Æ Ø Å follow Z, small letters all three",
         {{BYG::BYGGNAVN, C::Greater, "Zulu"}},
         {"2", "3", "4", "5"}},
        {"Æ and Ø come before Å", {{BYG::BYGGNAVN, C::Less, "Å"}}, {"1", "2", "3", "6"}},
        {"a range of texts",
         {{BYG::BYGGNAVN, C::GreaterOrEqual, "Zulu"}, {BYG::BYGGNAVN, C::LessOrEqual, "Østre"}},
         {"2", "3", "6"}},
        {"a quote is a character", {{BYG::BYGGNAVN, C::Equal, "x' OR '1'='1"}}, {"5"}},
        {"and nothing more", {{BYG::BYGGNAVN, C::Equal, "' OR '1'='1"}}, {}},
        {"a whole number", {{BYG::FELLESKOSTNAD, C::NotEqual, 0}}, {"1", "3", "5"}},
        {"a DECIMAL given as a double", {{BYG::BRUTTO_NETTO, C::LessOrEqual, 0.3}}, {"1", "2", "3"}},
        {"a DECIMAL given as a text", {{BYG::BRUTTO_NETTO, C::Equal, "0,5"}}, {"5"}},
        {"a REAL", {{BYG::BRUTTOAREAL, C::Greater, 20.25}}, {"1"}},
    };
    FileManager& byg = layer->file(Tables::Bygning);
    for (const auto& c : cases) {
        EXPECT_EQ(numbers(where(c.where)), c.expected) << c.what;
        EXPECT_EQ(eira::test::readValue(byg.count(where(c.where))), c.expected.size()) << c.what;
    }
    EXPECT_TRUE(script.asked().isEmpty()) << messagesText().toStdString();
}

// A set joins its range, the free-text filter, the set of values and its conditions; its order is its
// key's, or without a key the order the rows were added, also the rows whose key is blank.
TEST_F(RowSetTest, RangeFilterValuesAndConditionsNarrowTogether)
{
    buildings();
    building("", "Uten nummer", 1, "0", 0);
    RowSet rows;
    EXPECT_EQ(numbers(rows), (QStringList{"1", "2", "3", "4", "5", "6", ""})) << "every row, in file order";
    rows.key = BYG::BYGNING_KEY3; // owner, then number: the blank owners first
    EXPECT_EQ(numbers(rows), (QStringList{"2", "4", "5", "1", "3", "6"}))
        << "an optional key leaves out the row whose key is wholly blank";
    rows.range = {"kommune"};
    EXPECT_EQ(numbers(rows), (QStringList{"1", "3"}));
    rows.contains = QStringLiteral("gata");
    EXPECT_EQ(numbers(rows), (QStringList{"1"}));
    rows.contains.clear();
    rows.among = AmongValues{BYG::BYGNING_NR, {"3", "6"}};
    EXPECT_EQ(numbers(rows), (QStringList{"3"}));
    rows.where = {{BYG::FELLESKOSTNAD, Condition::Equal, 0}};
    EXPECT_EQ(numbers(rows), QStringList{});
    EXPECT_EQ(eira::test::readValue(layer->file(Tables::Bygning).count(rows)), 0);
}

// DECIMAL sums are exact at their field's scale and whole numbers exact; a REAL's sum is a double. A flag
// sums only the rows where it is set (or clear); an empty set sums to zero.
TEST_F(RowSetTest, SumsAreAsExactAsTheirFields)
{
    for (int i = 0; i < 10; ++i)
        building(QByteArray::number(i + 1).constData(), "B", 0.1, "0,10", i % 2);
    FileManager& byg = layer->file(Tables::Bygning);
    const std::vector<Total> totals{{BYG::BRUTTO_NETTO},
                                    {BYG::BRUTTOAREAL},
                                    {BYG::FELLESKOSTNAD},
                                    {BYG::BRUTTO_NETTO, BYG::FELLESKOSTNAD, true},
                                    {BYG::BRUTTO_NETTO, BYG::FELLESKOSTNAD, false}};
    const auto sums = byg.sums(RowSet{BYG::BYGNING_KEY1}, totals);
    ASSERT_TRUE(sums);
    ASSERT_EQ(sums->size(), totals.size());
    EXPECT_EQ((*sums)[0].exact, Decimal::fromUnits(100, 2));
    EXPECT_EQ((*sums)[0].exact.toText(), QStringLiteral("1.00"));
    EXPECT_EQ((*sums)[0].value, 1.0);
    EXPECT_FALSE((*sums)[1].exact.isValid()) << "a REAL has no exact sum";
    EXPECT_NEAR((*sums)[1].value, 1.0, 1e-9);
    EXPECT_EQ((*sums)[2].exact, Decimal::fromUnits(5));
    EXPECT_EQ((*sums)[3].exact.toText(), QStringLiteral("0.50"));
    EXPECT_EQ((*sums)[4].exact.toText(), QStringLiteral("0.50"));

    RowSet none;
    none.key = BYG::BYGNING_KEY1;
    none.range = {"99"};
    const auto empty = byg.sums(none, totals);
    ASSERT_TRUE(empty);
    for (const Sum& s : *empty)
        EXPECT_EQ(s.value, 0.0);
    EXPECT_EQ((*empty)[0].exact, Decimal::fromUnits(0, 2));
}

// An exact text is compared character for character, its trailing blanks aside also where a row was stored
// with them (by another program): a text that goes on from the value with a blank and more, or with another
// character, is another text. The sum of several fields adds each row's fields as one, under the same test.
TEST_F(RowSetTest, ExactTextsLeaveOnlyTrailingBlanksAside)
{
    const char* const names[] = {"Utleie",  "Utleie   ", "Utleie Internt", "Utleie\t", "utleie", "Utleie!",
                                 " Utleie", "",          "Utleie  x"};
    for (int i = 0; i < int(std::size(names)); ++i) {
        const QByteArray nr = QByteArray::number(i + 1);
        building(nr.constData(), QString(), 1, "0", i);
        StorageAccess::of(*layer).connection().exec(
            QStringLiteral("UPDATE Bygning SET BYGGNAVN = '%1', MVA_FORDELING = %2 WHERE BYGNING_NR = '%3'")
                .arg(QString::fromUtf8(names[i]))
                .arg(10 * i)
                .arg(QString::fromLatin1(nr)));
    }
    using C = Condition;
    const auto exact = [](C::Op op, const char* value) { return C{BYG::BYGGNAVN, op, value, false, true}; };
    const struct {
        const char* what;
        Condition condition;
        QStringList expected;
    } cases[] = {
        {"stored with blanks or without", exact(C::Equal, "Utleie"), {"1", "2"}},
        {"the value's own blanks aside", exact(C::Equal, "Utleie  "), {"1", "2"}},
        {"every other text", exact(C::NotEqual, "Utleie"), {"3", "4", "5", "6", "7", "8", "9"}},
        {"a blank and more", exact(C::Equal, "Utleie Internt"), {"3"}},
        {"the blank text", exact(C::Equal, ""), {"8"}},
        {"not the blank text", exact(C::NotEqual, "  "), {"1", "2", "3", "4", "5", "6", "7", "9"}},
        // In the characters' own order, where a tab or a later blank still counts.
        {"up to it", exact(C::LessOrEqual, "Utleie "), {"1", "2", "7", "8"}},
        {"after it", exact(C::Greater, "Utleie"), {"3", "4", "5", "6", "9"}},
    };
    FileManager& byg = layer->file(Tables::Bygning);
    for (const auto& c : cases) {
        EXPECT_EQ(numbers(where({c.condition})), c.expected) << c.what;
        EXPECT_EQ(eira::test::readValue(byg.count(where({c.condition}))), c.expected.size()) << c.what;
    }
    Total both{BYG::FELLESKOSTNAD};
    both.plus = {BYG::MVA_FORDELING};
    Total named = both;
    named.only = {exact(C::Equal, "Utleie")};
    const auto sums = byg.sums(RowSet{BYG::BYGNING_KEY1}, {both, named});
    ASSERT_TRUE(sums);
    EXPECT_EQ((*sums)[0].exact, Decimal::fromUnits(36 + 360));
    EXPECT_EQ((*sums)[1].exact, Decimal::fromUnits(0 + 1 + 0 + 10));
    EXPECT_TRUE(script.asked().isEmpty()) << messagesText().toStdString();
}

// A lease's objects, joined over the objects' key: letter case aside as that key compares, in the
// leases' order and then the objects', the objects' own conditions applied, a lease without objects left out.
TEST_F(RowSetTest, JoinedRowsPairEachRowWithItsPartners)
{
    const auto lease = [&](const char* aar, qint64 nr, const char* tenant) {
        add(Tables::Leieavtale, {{L_A::AAR, aar}, {L_A::AVTALE_NR, nr}, {L_A::LEIETAKER_NR, tenant}});
    };
    const auto object = [&](const char* aar, qint64 nr, const char* building, const char* part) {
        add(Tables::Leieavtale_bygning,
            {{L_B::AAR, aar}, {L_B::AVTALE_NR, nr}, {L_B::BYGNING_NR, building}, {L_B::DEL, part}});
    };
    lease("2020", 2, "T1");
    lease("2020", 1, "T1");
    lease("2021", 1, "T2");
    lease("2021", 7, "T1"); // without objects
    lease("a1", 3, "t1");
    object("2020", 1, "B2", "");
    object("2020", 1, "B1", "A");
    object("2020", 2, "B3", "");
    object("2021", 1, "B9", "");
    object("A1", 3, "B4", "");   // the year in other letter case: the key ignores it
    object("2020", 3, "B8", ""); // a lease that does not exist

    FileManager& leases = layer->file(Tables::Leieavtale);
    RowSet tenant;
    tenant.key = L_A::LEIEAVTALE_KEY1;
    tenant.range = {"T1"};
    Join objects{L_B::LEIEAVTALE_BYGNING_KEY, {L_A::AAR, L_A::AVTALE_NR}};
    const auto pairs = [&] {
        QStringList out;
        for (const QVariantList& row : eira::test::readValue(
                 leases.joined(tenant, {L_A::AAR, L_A::AVTALE_NR}, objects, {L_B::BYGNING_NR, L_B::DEL})))
            out << QStringLiteral("%1/%2:%3%4")
                       .arg(row[0].toString(), row[1].toString(), row[2].toString(), row[3].toString());
        return out;
    };
    EXPECT_EQ(pairs(), (QStringList{"2020/1:B1A", "2020/1:B2", "2020/2:B3", "a1/3:B4"}));
    objects.where = {{L_B::DEL, Condition::Equal, ""}};
    EXPECT_EQ(pairs(), (QStringList{"2020/1:B2", "2020/2:B3", "a1/3:B4"})) << "whole buildings only";
    tenant.where = {{L_A::AAR, Condition::Equal, "2021"}};
    EXPECT_EQ(pairs(), QStringList{});
    EXPECT_TRUE(script.asked().isEmpty()) << messagesText().toStdString();
}

// each() visits whole records, and a visit may write between them; it stops when asked.
TEST_F(RowSetTest, EachVisitsEveryRecordAndStopsWhenAsked)
{
    for (int i = 0; i < 75; ++i)
        building(QByteArray::number(100 - i).constData(), "B", 1, "0", 0);
    FileManager& byg = layer->file(Tables::Bygning);
    QStringList seen;
    ASSERT_EQ(byg.each(RowSet{BYG::BYGNING_KEY1},
                       [&](const Record& r) {
                           seen << r.text(BYG::BYGNING_NR);
                           Record changed = r;
                           changed.set(BYG::BYGGNAVN, "Besøkt");
                           return byg.writeUpdate(changed, false) == Result::Ok;
                       }),
              Result::Ok);
    ASSERT_EQ(seen.size(), 75);
    EXPECT_EQ(seen.front(), QStringLiteral("100"));
    EXPECT_EQ(seen.back(), QStringLiteral("99")) << "key order: texts";
    EXPECT_EQ(eira::test::readValue(byg.count(where({{BYG::BYGGNAVN, Condition::Equal, "Besøkt"}}))), 75);
    seen.clear();
    ASSERT_EQ(byg.each({},
                       [&](const Record& r) {
                           seen << r.text(BYG::BYGNING_NR);
                           return seen.size() < 40;
                       }),
              Result::Ok);
    EXPECT_EQ(seen.size(), 40);
    EXPECT_EQ(seen.front(), QStringLiteral("100")) << "file order";
}

// each() reads every row into one record: a visit that keeps copies keeps each row as it was read, texts
// of every length among them, and a row after one that held a value outside its field's rules (stored by
// another program) holds only its own values.
TEST_F(RowSetTest, EachGivesEveryRowWholeToAVisitThatKeepsCopies)
{
    const struct {
        const char* nr;
        QString name;
        QString address;
    } rows[] = {
        {"1", QStringLiteral("Ærlig"), QString()},
        {"2", QString(), QStringLiteral("Vei 2")},
        {"3", QString(50, QChar(0x00D8)), QString(50, QLatin1Char('a'))}, // more bytes than any row before
        {"4", QStringLiteral("Kort"), QStringLiteral("B")},
        {"5", QStringLiteral("Lagret for bredt"), QStringLiteral("Vei 5")},
        {"6", QStringLiteral("Åsen"), QStringLiteral("Vei 6")},
    };
    for (const auto& r : rows)
        add(Tables::Bygning, {{BYG::BYGNING_NR, r.nr}, {BYG::BYGGNAVN, r.name}, {BYG::ADRESSE1, r.address}});
    StorageAccess::of(*layer).connection().exec(
        QStringLiteral("UPDATE Bygning SET BYGGNAVN = '%1', FELLESKOSTNAD = 100000 WHERE BYGNING_NR = '5'")
            .arg(QString(80, QLatin1Char('x'))));
    FileManager& byg = layer->file(Tables::Bygning);
    std::vector<Record> kept;
    QStringList seen;
    ASSERT_EQ(byg.each(RowSet{BYG::BYGNING_KEY1},
                       [&](const Record& r) {
                           kept.push_back(r);
                           seen << r.text(BYG::BYGGNAVN);
                           return true;
                       }),
              Result::Ok);
    ASSERT_EQ(kept.size(), std::size(rows));
    for (size_t i = 0; i < kept.size(); ++i) {
        const QString nr = QString::fromLatin1(rows[i].nr);
        const QString name = nr == QLatin1String("5") ? QString(50, QLatin1Char('x')) : rows[i].name;
        EXPECT_EQ(kept[i].text(BYG::BYGNING_NR), nr);
        EXPECT_EQ(kept[i].text(BYG::BYGGNAVN), name) << nr.toStdString();
        EXPECT_EQ(seen.value(qsizetype(i)), name) << nr.toStdString();
        EXPECT_EQ(kept[i].text(BYG::ADRESSE1), rows[i].address) << nr.toStdString();
        const std::optional<Record> found = byg.find(BYG::BYGNING_KEY1, {nr});
        ASSERT_TRUE(found);
        EXPECT_TRUE(kept[i] == *found) << nr.toStdString();
    }
    EXPECT_NE(kept[4].number(BYG::FELLESKOSTNAD), 100000) << "made to fit its field";
    EXPECT_EQ(kept[5].number(BYG::FELLESKOSTNAD), 0);
}

// each() with fields reads those and the set key's, the others blank; a record it gives writes what is
// assigned to it, and leaves the row's other fields as they are.
TEST_F(RowSetTest, EachWithFieldsReadsThoseAndWritesOnlyWhatIsAssigned)
{
    for (int i = 1; i <= 5; ++i)
        add(Tables::Bygning, {{BYG::BYGNING_NR, QString::number(i)},
                              {BYG::BYGGNAVN, QStringLiteral("Navn %1").arg(i)},
                              {BYG::ADRESSE1, QStringLiteral("Vei %1").arg(i)},
                              {BYG::BRUTTOAREAL, 10.5 * i}});
    FileManager& byg = layer->file(Tables::Bygning);
    QStringList seen;
    ASSERT_EQ(byg.each(RowSet{BYG::BYGNING_KEY1}, {BYG::BRUTTOAREAL},
                       [&](const Record& r) {
                           seen << r.text(BYG::BYGNING_NR) + QLatin1Char(':') + r.text(BYG::BYGGNAVN) +
                                       QLatin1Char(':') + QString::number(r.real(BYG::BRUTTOAREAL));
                           Record changed = r;
                           changed.set(BYG::BRUTTOAREAL, r.real(BYG::BRUTTOAREAL) + 1);
                           return byg.writeUpdate(changed, false) == Result::Ok;
                       }),
              Result::Ok);
    EXPECT_EQ(seen, QStringList({"1::10.5", "2::21", "3::31.5", "4::42", "5::52.5"}));
    for (int i = 1; i <= 5; ++i) {
        const std::optional<Record> row = byg.find(BYG::BYGNING_KEY1, {QString::number(i)});
        ASSERT_TRUE(row);
        EXPECT_EQ(row->text(BYG::BYGGNAVN), QStringLiteral("Navn %1").arg(i));
        EXPECT_EQ(row->text(BYG::ADRESSE1), QStringLiteral("Vei %1").arg(i));
        EXPECT_EQ(row->real(BYG::BRUTTOAREAL), 10.5 * i + 1);
    }
    EXPECT_TRUE(script.asked().isEmpty()) << messagesText().toStdString();
}

// each() reads its set through one statement while the visit writes to the same file and reads it again
// through a set of the same statement: every row of the set is visited once, in key order, but for one
// deleted before its turn, and a row added before the place reached is not; new file names given in the
// visit (a new connection) leave the read to go on after the last row.
TEST_F(RowSetTest, EachGoesOnWhileItsVisitWritesAndReadsTheSameFile)
{
    for (int i = 100; i < 140; ++i)
        building(QByteArray::number(i).constData(), "B", 1, "0", 0);
    FileManager& byg = layer->file(Tables::Bygning);
    const QString fileName = byg.fileName();
    QStringList seen, nested;
    ASSERT_EQ(byg.each(RowSet{BYG::BYGNING_KEY1},
                       [&](const Record& r) {
                           const QString nr = r.text(BYG::BYGNING_NR);
                           seen << nr;
                           Record changed = r;
                           changed.set(BYG::BYGGNAVN, "Besøkt");
                           EXPECT_EQ(byg.writeUpdate(changed, false), Result::Ok) << nr.toStdString();
                           if (nr == QLatin1String("105")) {
                               building("0999", "Før", 1, "0", 0);
                               // The same set read again inside: a statement of its own.
                               EXPECT_EQ(byg.each(RowSet{BYG::BYGNING_KEY1},
                                                  [&](const Record& n) {
                                                      nested << n.text(BYG::BYGNING_NR);
                                                      return nested.size() < 3;
                                                  }),
                                         Result::Ok);
                           }
                           if (nr == QLatin1String("110")) {
                               EXPECT_EQ(byg.writeDelete(*byg.find(BYG::BYGNING_KEY1, {"120"}), false),
                                         Result::Ok);
                           }
                           if (nr == QLatin1String("130"))
                               layer->setFileName(Tables::Bygning.id, QFileInfo(fileName).path() +
                                                                          QStringLiteral("/./") +
                                                                          QFileInfo(fileName).fileName());
                           return true;
                       }),
              Result::Ok);
    QStringList expected;
    for (int i = 100; i < 140; ++i)
        if (i != 120)
            expected << QString::number(i);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(nested, (QStringList{"0999", "100", "101"}));
    EXPECT_EQ(eira::test::readValue(byg.count(where({{BYG::BYGGNAVN, Condition::Equal, "Besøkt"}}))), 39);
    EXPECT_TRUE(script.asked().isEmpty()) << messagesText().toStdString();
}

// A set write: values taken as the field takes them, the first occurrence of a text replaced exactly, a
// text that would grow past its field left whole and listed, every version counted on; a change that
// would duplicate a unique key changes nothing.
TEST_F(RowSetTest, ChangesWriteTheWholeSetOrNothing)
{
    building("1", "Gamle veien 1", 1, "0", 0, "Kommune");
    building("2", "gamle veien 2", 1, "0", 0, "kommune");
    building("3", QString(45, 'x') + "Gamle", 1, "0", 0, "Kommune");
    building("4", "Gamle veien 4", 1, "0", 0, "Privat");
    FileManager& byg = layer->file(Tables::Bygning);
    RowSet municipal;
    municipal.key = BYG::BYGNING_KEY3;
    municipal.range = {"KOMMUNE"};
    ChangeOutcome outcome;
    ASSERT_EQ(byg.change(municipal, {Change::replace(BYG::BYGGNAVN, "Gamle", "Nyeste")}, outcome, 5),
              Result::Ok);
    EXPECT_EQ(outcome.changed, 1) << "letter case counts in a replacement";
    EXPECT_EQ(outcome.left, 1);
    ASSERT_EQ(outcome.leftRows.size(), 1u);
    EXPECT_EQ(outcome.leftRows[0].text(BYG::BYGNING_NR), QStringLiteral("3"));
    EXPECT_EQ(numbers(where({{BYG::BYGGNAVN, Condition::Equal, "Nyeste veien 1"}})), QStringList{"1"});
    EXPECT_EQ(numbers(where({{BYG::BYGGNAVN, Condition::Equal, "Gamle veien 4"}})), QStringList{"4"});

    const qint64 before = byg.find(BYG::BYGNING_KEY1, {"2"})->version;
    ASSERT_EQ(byg.change(municipal, {Change::to(BYG::EIERFORHOLD, "Fylke"), Change::to(BYG::PNR, "123456")},
                         outcome),
              Result::Ok);
    EXPECT_EQ(outcome.changed, 3);
    const std::optional<Record> two = byg.find(BYG::BYGNING_KEY1, {"2"});
    EXPECT_EQ(two->text(BYG::EIERFORHOLD), QStringLiteral("Fylke"));
    EXPECT_EQ(two->text(BYG::PNR), QStringLiteral("1234")) << "cut to the field";
    EXPECT_NE(two->version, before);
    EXPECT_TRUE(sameRowSince(before, two->version));

    ASSERT_EQ(byg.change(where({{BYG::BYGNING_NR, Condition::Equal, "4"}}),
                         {Change::to(BYG::BYGNING_NR, "1")}, outcome, 0, true),
              Result::Failed);
    EXPECT_EQ(byg.lastError().kind, FileError::DuplicateKey);
    EXPECT_EQ(outcome.changed, 0);
    EXPECT_EQ(eira::test::readValue(byg.count(RowSet{BYG::BYGNING_KEY1})), 4);
    EXPECT_TRUE(byg.find(BYG::BYGNING_KEY1, {"4"}));
    EXPECT_TRUE(script.asked().isEmpty()) << "quiet: " << messagesText().toStdString();
}

// A replacement fits when the text it makes, without the blanks at its end, fits the field: it is left
// only when it would have to be cut.
TEST_F(RowSetTest, AReplacementIsLeftOnlyWhereItsTextWouldBeCut)
{
    const int width =
        Catalogue::instance().table(Tables::Bygning.id).fields[size_t(BYG::BYGGNAVN.field)].textWidth();
    const struct {
        const char* nr;
        QString name, from, to;
        bool changed;
    } cases[] = {
        {"1", QString(width - 5, 'x') + "Gamle", "Gamle", "Nyeste", false}, // one past the width
        {"2", QString(width - 6, 'x') + "Gamle", "Gamle", "Nyeste", true},  // exactly the width
        {"3", QString(width - 5, 'x') + "Gamle", "Gamle", "Ny", true},      // shorter
        {"4", QString(width - 5, 'x') + "Gamle", "Gamle", "Gamle  ",
         true}, // longer only by blanks at the end
        {"5", "Gamle" + QString(width - 5, 'y'), "Gamle", "Gamle ", false}, // a blank inside is kept
    };
    FileManager& byg = layer->file(Tables::Bygning);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nr);
        building(c.nr, c.name, 1, "0", 0);
        ChangeOutcome outcome;
        ASSERT_EQ(byg.change(where({{BYG::BYGNING_NR, Condition::Equal, c.nr}}),
                             {Change::replace(BYG::BYGGNAVN, c.from, c.to)}, outcome, 1),
                  Result::Ok);
        EXPECT_EQ(outcome.changed, c.changed ? 1 : 0);
        EXPECT_EQ(outcome.left, c.changed ? 0 : 1);
        QString expected = c.name;
        if (c.changed)
            expected = Record::clipText(expected.replace(expected.indexOf(c.from), c.from.size(), c.to));
        EXPECT_EQ(byg.find(BYG::BYGNING_KEY1, {c.nr})->text(BYG::BYGGNAVN), expected);
    }
}

namespace {

// A set's rule written out plainly over records, as the five reads of a set are to apply it.
struct PlainRule {
    const RowSet& set;

    static bool blank(const QString& text) { return Record::clipText(text).isEmpty(); }
    static bool sameText(const QVariant& a, const QVariant& b)
    {
        return compareNorwegian(a.toString(), b.toString(), true) == 0;
    }
    bool holdsText(const Record& r) const
    {
        const QString text = Record::clipText(set.contains).toUpper();
        return text.isEmpty() || r.textImage().toUpper().contains(text);
    }
    // The conditions the table below uses: a text, a whole number or a DECIMAL compared with a value.
    static bool meets(const Record& r, const Condition& c)
    {
        if (c.field.field == BYG::BYGGNAVN.field)
            // No key holds the name: letter case counts.
            return c.op == Condition::Equal &&
                   compareNorwegian(r.text(c.field), c.value.toString(), false) == 0;
        const Decimal value = c.field.field == BYG::BRUTTO_NETTO.field
                                  ? r.decimal(c.field)
                                  : Decimal::fromUnits(r.number(c.field));
        const Decimal bound = *Decimal::fromText(c.value.toString());
        switch (c.op) {
        case Condition::Equal:
            return value == bound;
        case Condition::Less:
            return value < bound;
        case Condition::GreaterOrEqual:
            return value >= bound;
        default:
            ADD_FAILURE() << "not written out here: " << c.op;
            return false;
        }
    }
    bool passes(const Record& r) const
    {
        // BYGNING_KEY3 is optional: a row whose key is wholly blank is not in its order.
        if (set.key.key >= 0 && blank(r.text(BYG::EIERFORHOLD)) && blank(r.text(BYG::BYGNING_NR)))
            return false;
        if (!set.range.isEmpty() && !sameText(r.value(BYG::EIERFORHOLD), set.range[0]))
            return false;
        const bool text = holdsText(r);
        if (set.among) {
            bool among = false;
            for (const QVariant& v : set.among->values)
                among = among || sameText(r.value(set.among->field), v);
            // Set to let the free text through, the row passes by either; else by both.
            const bool either = set.among->orContains && !blank(set.contains);
            if (either ? !(among || text) : !(among && text))
                return false;
        } else if (!text) {
            return false;
        }
        for (const Condition& c : set.where)
            if (!meets(r, c))
                return false;
        for (const std::vector<Condition>& clause : set.anyOf)
            if (std::none_of(clause.begin(), clause.end(), [&](const Condition& c) { return meets(r, c); }))
                return false;
        return true;
    }
    // In the key's order: the owner, the number, then the order the rows were added; without a key, the
    // order the rows were added.
    bool before(const Record& a, const Record& b) const
    {
        for (FieldRef f : {BYG::EIERFORHOLD, BYG::BYGNING_NR})
            if (const int c = compareNorwegian(a.text(f), b.text(f), true); set.key.key >= 0 && c != 0)
                return c < 0;
        return a.position < b.position;
    }
};

// The statements a connection runs while it is in scope, and how SQLite plans each.
class PlansSeen {
public:
    explicit PlansSeen(DataLayer& layer) : db_(StorageAccess::of(layer).connection().handle())
    {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &PlansSeen::seen, this);
    }
    ~PlansSeen() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }

    // The plan of each page read of the table since the last call, one line per read.
    QStringList readsOf(const char* table)
    {
        QStringList plans;
        for (const QByteArray& sql : std::exchange(statements_, {})) {
            if (!sql.startsWith("SELECT") || !sql.contains(QByteArray("\"") + table + "\""))
                continue;
            sqlite3_stmt* explain = nullptr;
            EXPECT_EQ(sqlite3_prepare_v2(db_, "EXPLAIN QUERY PLAN " + sql, -1, &explain, nullptr), SQLITE_OK)
                << sqlite3_errmsg(db_);
            QStringList steps;
            while (explain && sqlite3_step(explain) == SQLITE_ROW)
                steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(explain, 3)));
            sqlite3_finalize(explain);
            plans << steps.join(QStringLiteral("; "));
        }
        return plans;
    }

private:
    static int seen(unsigned, void* self, void* statement, void*)
    {
        static_cast<PlansSeen*>(self)->statements_ << sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        return 0;
    }

    sqlite3* db_;
    QList<QByteArray> statements_;
};

// The positions of the rows a read finds page by page (two rows a page), walked forward or backward and
// given in the forward order.
std::vector<qint64> pagedPositions(FileManager& file, KeyRead read, bool forward)
{
    read.forward = forward;
    read.limit = 2;
    std::vector<qint64> out;
    for (;;) {
        const std::vector<Record> page = eira::test::readValue(file.read(read));
        for (const Record& r : page)
            out.push_back(r.position);
        if (qsizetype(page.size()) < read.limit)
            break;
        if (read.order)
            read.from = file.orderValues(*read.order, page.back());
        else if (read.key.key >= 0)
            read.from = file.keyValues(read.key, page.back());
        read.fromRow = page.back().position;
        read.inclusive = false;
    }
    if (!forward)
        std::reverse(out.begin(), out.end());
    return out;
}

} // namespace

// One set is one set of rows: a page read walked either way, a visit of each row, the count, the sum and
// the fields of each row all find the rows a plain reading of the set's rule finds, over every
// combination of a range, the free text (through the stored text index, with a blank, and short), a set
// of values (also one the free text may stand for), a condition and alternatives, on texts with blanks,
// letter case and æøå, blank keys and equal keys.
TEST_F(RowSetTest, EveryReadOfASetFindsTheSameRows)
{
    building("1", "Storgata 5", 1, "0,10", 1, "Kommune");
    building("2", "Ærlig", 1, "0,20", 0);
    building("3", "Østre gate", 1, "0,30", 1, "KOMMUNE");
    building("4", "Åsen", 1, "0,40", 0, "kommune");
    building("", "Uten nummer", 1, "1,25", 1, "Kommune"); // equal keys, these two
    building("", "gata uten nummer", 1, "2,50", 0, "kommune");
    building("7", "Lekkasje i tak over trapp", 1, "7,00", 0, "Privat");
    building("8", "", 1, "0", 0, "Privat");
    building("9", "ØSTRE GATA", 1, "9,99", 1, "Privat");
    building(" 10", "Zulu", 1, "0,05", 0, "Kommune ");
    building("11", "storgata 5", 1, "-1,50", 1);
    building("", "", 1, "3", 1); // not in an optional key's order
    FileManager& byg = layer->file(Tables::Bygning);
    std::vector<Record> table;
    ASSERT_EQ(byg.each({}, [&](const Record& r) { return table.push_back(r), true; }), Result::Ok);
    ASSERT_EQ(table.size(), 12u);

    const struct {
        KeyRef key;
        QVariantList range;
    } orders[] = {{{-1, -1}, {}}, {BYG::BYGNING_KEY3, {}}, {BYG::BYGNING_KEY3, {"kommune"}}};
    const QStringList texts{QString(), QStringLiteral("gata"), QStringLiteral("østre g"), QStringLiteral("å"),
                            QStringLiteral("lekkasje")};
    const QVariantList values{"3", "", "7", "10", "9 "};
    const std::vector<std::optional<AmongValues>> amongs{std::nullopt, AmongValues{BYG::BYGNING_NR, values},
                                                         AmongValues{BYG::BYGNING_NR, values, true},
                                                         AmongValues{BYG::BYGNING_NR, {}, true}};
    const std::vector<std::vector<Condition>> wheres{
        {}, {{BYG::BRUTTO_NETTO, Condition::GreaterOrEqual, "0,30"}}};
    const std::vector<std::vector<std::vector<Condition>>> anyOfs{
        {},
        {{{BYG::FELLESKOSTNAD, Condition::Equal, 1}, {BYG::BYGGNAVN, Condition::Equal, "zulu"}},
         {{BYG::BRUTTO_NETTO, Condition::Less, "5"}}}};

    for (const auto& [key, range] : orders)
        for (const QString& text : texts)
            for (const std::optional<AmongValues>& among : amongs)
                for (const std::vector<Condition>& where : wheres)
                    for (const std::vector<std::vector<Condition>>& anyOf : anyOfs) {
                        RowSet set;
                        set.key = key;
                        set.range = range;
                        set.contains = text;
                        set.among = among;
                        set.where = where;
                        set.anyOf = anyOf;
                        SCOPED_TRACE(QStringLiteral("%1, text \"%2\", among %3, where %4, anyOf %5")
                                         .arg(key.key < 0       ? "no key"
                                              : range.isEmpty() ? "the key"
                                                                : "a range",
                                              text)
                                         .arg(!among ? QStringLiteral("-")
                                              : among->orContains
                                                  ? QStringLiteral("%1 or the text").arg(among->values.size())
                                                  : QString::number(among->values.size()))
                                         .arg(where.size())
                                         .arg(anyOf.size())
                                         .toStdString());
                        const PlainRule rule{set};
                        std::vector<Record> passing;
                        for (const Record& r : table)
                            if (rule.passes(r))
                                passing.push_back(r);
                        std::sort(passing.begin(), passing.end(),
                                  [&](const Record& a, const Record& b) { return rule.before(a, b); });
                        std::vector<qint64> expected;
                        Decimal sum = Decimal::fromUnits(0, 2);
                        for (const Record& r : passing) {
                            expected.push_back(r.position);
                            sum = sum + r.decimal(BYG::BRUTTO_NETTO);
                        }

                        KeyRead read;
                        static_cast<RowSet&>(read) = set;
                        for (const bool forward : {true, false})
                            EXPECT_EQ(pagedPositions(byg, read, forward), expected)
                                << (forward ? "read forward" : "read backward");
                        std::vector<qint64> visited;
                        EXPECT_EQ(
                            byg.each(set,
                                     [&](const Record& r) { return visited.push_back(r.position), true; }),
                            Result::Ok);
                        EXPECT_EQ(visited, expected) << "each";
                        EXPECT_EQ(eira::test::readValue(byg.count(set)), qint64(expected.size())) << "count";
                        const auto sums = byg.sums(set, {{BYG::BRUTTO_NETTO}});
                        ASSERT_TRUE(sums);
                        EXPECT_EQ(sums->front().exact, sum) << "sums";
                        std::vector<RowPlace> places;
                        ASSERT_TRUE(byg.rows(set, {BYG::BYGNING_NR}, places));
                        std::vector<qint64> fields;
                        for (const RowPlace& p : places)
                            fields.push_back(p.position);
                        EXPECT_EQ(fields, expected) << "rows";
                    }
    EXPECT_TRUE(script.asked().isEmpty()) << messagesText().toStdString();
}

// A read that starts at a place inside its range seeks the place among the range's rows, the fields the
// range fixes aside, and finds what a comparison of the whole key finds: the range's rows past the place
// (with equal keys, past its row), all of them from a place before the range, none from one after it.
TEST_F(RowSetTest, AReadFromAPlaceInItsRangeSeeksThePlace)
{
    // Number, name, owner: c and d have equal keys.
    const char* const rows[][3] = {{"1", "a", "Kommune"}, {"3", "b", "KOMMUNE"}, {"", "c", "kommune"},
                                   {"", "d", "Kommune "}, {"2", "e", "kommune"}, {"4", "f", "Privat"},
                                   {"5", "g", "Bydel"}};
    for (const auto& r : rows)
        building(r[0], QString::fromUtf8(r[1]), 1, "0", 0, r[2]);
    FileManager& byg = layer->file(Tables::Bygning);
    std::map<QString, qint64> at;
    ASSERT_EQ(byg.each({}, [&](const Record& r) { return at[r.text(BYG::BYGGNAVN)] = r.position, true; }),
              Result::Ok);
    const auto names = [&](const std::vector<Record>& rows) {
        QString out;
        for (const Record& r : rows)
            out += r.text(BYG::BYGGNAVN);
        return out;
    };
    const struct {
        const char* what;
        QVariantList from;
        const char* row; // the row a whole key names, or none
        bool inclusive, forward;
        const char* expected;
    } cases[] = {
        {"the place's letter case aside", {"KOMMUNE", "2"}, nullptr, true, true, "eb"},
        {"past the place", {"kommune", "2"}, nullptr, false, true, "b"},
        {"equal keys step on by their row", {"kommune", ""}, "c", false, true, "daeb"},
        {"and back", {"kommune", ""}, "d", false, false, "c"},
        {"back from a number", {"kommune", "3"}, nullptr, true, false, "beadc"},
        {"the range's own value", {"kommune"}, nullptr, true, true, "cdaeb"},
        {"past the range's own value", {"kommune"}, nullptr, false, true, ""},
        {"a place before the range", {"bydel", "9"}, nullptr, false, true, "cdaeb"},
        {"a place after the range", {"privat", ""}, nullptr, true, true, ""},
        {"back from after the range", {"privat", ""}, nullptr, true, false, "beadc"},
    };
    for (const auto& c : cases) {
        KeyRead read;
        read.key = BYG::BYGNING_KEY3;
        read.range = {"kommune"};
        read.from = c.from;
        read.fromRow = c.row ? at[QString::fromUtf8(c.row)] : 0;
        read.inclusive = c.inclusive;
        read.forward = c.forward;
        EXPECT_EQ(names(eira::test::readValue(byg.read(read))), QString::fromUtf8(c.expected)) << c.what;
    }

    // Page by page through a range with equal keys, each page read on from where the last one ended
    // seeks its place rather than walking the range's rows before it.
    PlansSeen plans(*layer);
    KeyRead read;
    read.key = BYG::BYGNING_KEY3;
    read.range = {"kommune"};
    const std::vector<qint64> expected{at["c"], at["d"], at["a"], at["e"], at["b"]};
    for (const bool forward : {true, false}) {
        EXPECT_EQ(pagedPositions(byg, read, forward), expected) << (forward ? "forward" : "backward");
        const QStringList reads = plans.readsOf("Bygning");
        ASSERT_GE(reads.size(), 2);
        for (const QString& plan : reads.mid(1))
            EXPECT_TRUE(plan.contains(QStringLiteral("EIERFORHOLD=? AND BYGNING_NR"))) << plan.toStdString();
    }
    EXPECT_TRUE(script.asked().isEmpty()) << messagesText().toStdString();
}

// A list in an order another key's index gives reads its pages from that index when the index holds
// every row of the list, and sorts the rows where it does not: either way the same rows in the same
// order, paged both ways, equal values stepping on by the order the rows were added.
TEST_F(RowSetTest, AnOrderAnotherKeyGivesIsReadFromItsIndex)
{
    const struct {
        const char* nr;
        const char* gab;
        const char* owner;
    } rows[] = {
        {"1", "10/2", "Kommune"}, {"2", "10/1", ""},      {"3", "10/2", "privat"},
        {"4", "", "Kommune"},     {"5", "10/1", "Bydel"}, {"", "9/1", "kommune"},
        {"", "", "Privat"},       {"", "9/1", ""},        {"6", "10/1 ", "bydel"},
        {"7", "10/10", ""},       {"", "", ""},
    };
    for (const auto& r : rows)
        add(Tables::Bygning, {{BYG::BYGNING_NR, r.nr}, {BYG::GAB_NR, r.gab}, {BYG::EIERFORHOLD, r.owner}});
    FileManager& byg = layer->file(Tables::Bygning);
    std::vector<Record> table;
    ASSERT_EQ(byg.each({}, [&](const Record& r) { return table.push_back(r), true; }), Result::Ok);

    const FieldOrder byProperty{{{BYG::GAB_NR}, {BYG::BYGNING_NR}}, false};
    const FieldOrder byOwner{{{BYG::EIERFORHOLD}, {BYG::BYGNING_NR}}, true};
    const FieldOrder byPropertyCaseExact{{{BYG::GAB_NR, false}, {BYG::BYGNING_NR, false}}, false};
    const FieldOrder byPropertyAlone{{{BYG::GAB_NR}}, false};
    const struct {
        const char* what;
        KeyRef key;
        QString contains;
        FieldOrder order;
        const char* plan; // what the plan of every page read holds, if anything
    } cases[] = {
        {"the numbered buildings by property",
         BYG::BYGNING_KEY1,
         {},
         byProperty,
         "USING INDEX Bygning__BYGNING_KEY2"},
        {"backwards by owner", BYG::BYGNING_KEY1, {}, byOwner, "USING INDEX Bygning__BYGNING_KEY3"},
        // The stored text index finds the rows: SQLite may walk the order's index or sort those rows.
        {"with a filter word", BYG::BYGNING_KEY1, QStringLiteral("10/"), byProperty, nullptr},
        {"the index leaves out the rows with an owner alone",
         BYG::BYGNING_KEY3,
         {},
         byProperty,
         "TEMP B-TREE"},
        {"and every row without a key", {-1, -1}, {}, byProperty, "TEMP B-TREE"},
        {"an order of another collation", BYG::BYGNING_KEY1, {}, byPropertyCaseExact, "TEMP B-TREE"},
        {"an order of part of the key", BYG::BYGNING_KEY1, {}, byPropertyAlone, "TEMP B-TREE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto inSet = [&](const Record& r) {
            if (!Record::clipText(c.contains).isEmpty() && !r.textImage().contains(c.contains))
                return false;
            if (c.key.key < 0)
                return true;
            const bool owner = c.key.key == BYG::BYGNING_KEY3.key;
            return !PlainRule::blank(r.text(BYG::BYGNING_NR)) ||
                   (owner && !PlainRule::blank(r.text(BYG::EIERFORHOLD)));
        };
        std::vector<Record> passing;
        std::copy_if(table.begin(), table.end(), std::back_inserter(passing), inSet);
        std::sort(passing.begin(), passing.end(), [&](const Record& a, const Record& b) {
            for (const OrderField& f : c.order.fields)
                if (const int d = compareNorwegian(a.text(f.field), b.text(f.field), f.caseBlind); d != 0)
                    return c.order.descending ? d > 0 : d < 0;
            return c.order.descending ? a.position > b.position : a.position < b.position;
        });
        std::vector<qint64> expected;
        for (const Record& r : passing)
            expected.push_back(r.position);
        ASSERT_FALSE(expected.empty());

        PlansSeen plans(*layer);
        KeyRead read;
        read.key = c.key;
        read.contains = c.contains;
        read.order = c.order;
        for (const bool forward : {true, false}) {
            EXPECT_EQ(pagedPositions(byg, read, forward), expected) << (forward ? "forward" : "backward");
            for (const QString& plan : plans.readsOf("Bygning"))
                if (c.plan) {
                    EXPECT_TRUE(plan.contains(QLatin1String(c.plan))) << plan.toStdString();
                }
        }
    }
    EXPECT_TRUE(script.asked().isEmpty()) << messagesText().toStdString();
}

// A value the row does not store, worked out as the rows are sorted (the tenant's name through the lease's
// tenant number): read a page at a time from a row, from a value given, and refused where the order names
// what cannot be worked out.
TEST_F(RowSetTest, AnOrderByAJoinedNameReadsFromARowOrFromAValueGiven)
{
    add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"}, {L_T::NAVN, "Nordbygg"}});
    add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T2"}, {L_T::NAVN, "berg"}});
    add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T3"}, {L_T::NAVN, "Moen"}});
    const char* tenants[] = {"T1", "T2", "T9", "T3", "T2", "T1", "T3"}; // T9: none, a blank name
    for (int nr = 1; nr <= 7; ++nr)
        add(Tables::Leieavtale,
            {{L_A::AAR, "2026"}, {L_A::AVTALE_NR, nr}, {L_A::LEIETAKER_NR, tenants[nr - 1]}});
    FileManager& leases = layer->file(Tables::Leieavtale);
    KeyRead read;
    read.key = L_A::LEIEAVTALE_KEY;
    read.order = FieldOrder{{{.field = L_T::NAVN, .through = Join{L_T::LEIETAKER_KEY, {L_A::LEIETAKER_NR}}}}};
    const auto numbers = [&](const std::vector<qint64>& positions) {
        QList<qint64> out;
        for (qint64 p : positions)
            for (const Record& r : eira::test::readValue(leases.read(KeyRead{})))
                if (r.position == p)
                    out << r.number(L_A::AVTALE_NR);
        return out;
    };
    EXPECT_EQ(numbers(pagedPositions(leases, read, true)), (QList<qint64>{3, 2, 5, 4, 7, 1, 6}));
    EXPECT_EQ(numbers(pagedPositions(leases, read, false)), (QList<qint64>{3, 2, 5, 4, 7, 1, 6}));
    read.order->descending = true;
    EXPECT_EQ(numbers(pagedPositions(leases, read, true)), (QList<qint64>{6, 1, 7, 4, 5, 2, 3}));
    read.order->descending = false;
    read.from = QVariantList{"m"};
    EXPECT_EQ(numbers(pagedPositions(leases, read, true)), (QList<qint64>{4, 7, 1, 6}))
        << "from a text typed";
    read.from.reset();
    read.order = FieldOrder{{{.field = L_A::AVTALETYPE, .plus = {L_A::KAPITALKOSTNAD}}}};
    EXPECT_FALSE(leases.read(read)) << "a text is no sum";
}

// A list's free text (`holding`) looks in a row's fields alone, through the column of the stored text index
// that holds them; the set's own (`contains`) in its memos as well. Both as a plain reading of a row finds
// them, a page, the count and a sum alike: for a word in most rows (read from the index's own texts), one in
// most rows' fields that the other rows' memos hold, a rare one, one that only memos hold, a text with
// blanks (each row found tested) and one too short for the index; inside a write as well as outside one.
TEST_F(RowSetTest, AListsFreeTextLooksInTheFieldsAloneAndTheSetsOwnInTheMemosToo)
{
    FileManager& byg = layer->file(Tables::Bygning);
    for (int i = 1; i <= 300; ++i)
        add(Tables::Bygning,
            {{BYG::BYGNING_NR, QString::number(i)},
             {BYG::BYGGNAVN, i % 50 ? QStringLiteral("%1 %2").arg(i % 5 ? "Bygg" : "Hus").arg(i)
                                    : QStringLiteral("Fuktskadebygg")},
             {BYG::ADRESSE1, QStringLiteral("Storgata %1").arg(i)},
             {BYG::ADRESSE2, i % 3 ? QString() : QStringLiteral("Kjelleren")},
             {BYG::BRUTTOAREAL, i},
             {BYG::KOMMENTAR, i % 5 == 0 ? QStringLiteral("Nytt bygg planlagt")
                              : i % 2    ? QStringLiteral("Fuktskade i kjelleren")
                                         : QString()}});
    std::vector<Record> table;
    ASSERT_EQ(byg.each({}, [&](const Record& r) { return table.push_back(r), true; }), Result::Ok);
    ASSERT_EQ(table.size(), 300u);

    const QStringList texts{QStringLiteral("storgata"),  QStringLiteral("bygg"),
                            QStringLiteral("fuktskade"), QStringLiteral("FUKTSKADE I"),
                            QStringLiteral("kjelleren"), QStringLiteral("gata 3"),
                            QStringLiteral("ka")};
    for (const bool inWrite : {false, true})
        for (const bool memosToo : {false, true})
            for (const QString& text : texts) {
                SCOPED_TRACE(QStringLiteral("\"%1\"%2%3")
                                 .arg(text, memosToo ? QStringLiteral(", memos too") : QString(),
                                      inWrite ? QStringLiteral(", in a write") : QString())
                                 .toStdString());
                RowSet set;
                set.key = BYG::BYGNING_KEY1;
                if (memosToo)
                    set.contains = text;
                else
                    set.holding = std::make_shared<const HeldText>(HeldText{text});
                QStringList wanted;
                double area = 0;
                for (const Record& r : table)
                    if (memosToo ? r.textImage().toUpper().contains(text.toUpper())
                                 : holdsListText(r, text)) {
                        wanted << r.text(BYG::BYGNING_NR);
                        area += r.real(BYG::BRUTTOAREAL);
                    }
                std::sort(wanted.begin(), wanted.end(), [](const QString& a, const QString& b) {
                    return compareNorwegian(a, b, true) < 0;
                });
                if (inWrite)
                    ASSERT_TRUE(layer->beginRun({Tables::Bygning}));
                EXPECT_EQ(numbers(set), wanted);
                EXPECT_EQ(eira::test::readValue(byg.count(set)), wanted.size());
                const std::vector<Sum> sums = eira::test::readValue(byg.sums(set, {{BYG::BRUTTOAREAL}}));
                EXPECT_DOUBLE_EQ(sums.at(0).value, area);
                if (inWrite)
                    ASSERT_TRUE(layer->endRun(false));
            }
    // What the words stand for, so that the cases above are the ones they are named for.
    const auto held = [&](const QString& text) {
        RowSet set;
        set.key = BYG::BYGNING_KEY1;
        set.holding = std::make_shared<const HeldText>(HeldText{text});
        return eira::test::readValue(byg.count(set));
    };
    EXPECT_EQ(held(QStringLiteral("storgata")), 300);
    EXPECT_EQ(held(QStringLiteral("bygg")), 246);
    EXPECT_EQ(held(QStringLiteral("fuktskade")), 6);
    EXPECT_EQ(held(QStringLiteral("FUKTSKADE I")), 0);
    EXPECT_EQ(held(QStringLiteral("kjelleren")), 100);
}
