/*
 * Checks the rules for service agreements and orders: proposed end dates, row colours and icons,
 * list filters, and what a delete takes along. The plain tests hand day numbers straight to the
 * rule functions, and some repeat the call through a Record to show that both forms agree. The
 * storage tests fill a temporary dataset through add(), then read it back through the list reads
 * or compare table counts before and after a delete. The layer's record buffers are shared state:
 * add() overwrites the buffer of its table, so a row needed later is kept as the returned copy.
 */
#include "fdv/core/CascadeCounts.h"
#include "fdv/core/OrderTypes.h"
#include "fdv/core/Orders.h"
#include "fdv/core/ServiceAgreements.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/RelationManager.h"
#include "data/catalogue/Catalogue.h"
#include "platform/core/DayNumber.h"
#include "platform/core/ScriptedMessageBox.h"
#include "tests/support/NumberedWithin.h"
#include "tests/support/ReadValue.h"
#include "tests/support/TempDataset.h"

#include <gtest/gtest.h>

#include <QDate>

#include <initializer_list>
#include <optional>
#include <utility>

using namespace eira::fdv;
using namespace eira::data;
using eira::platform::RowColour;
using eira::platform::ScopedMessageBox;
using eira::platform::ScriptedMessageBox;

namespace {

// Handed in as today or used as the base of stored dates, so no expectation moves with the clock.
constexpr qint32 kToday = 80000;

qint32 day(int y, int m, int d)
{
    return eira::platform::dayNumber(QDate(y, m, d));
}

// Each test gets its own dataset and layer. Members are destroyed in reverse order, so the layer
// goes before the message box it may use and before the directories its files lie in.
class AgreementsOrdersStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dataset.isValid());
        // The paths are told apart by position alone: data, common, invoice, assignment, program.
        // They must be set before a test asks the layer for a file.
        layer.Sett_filnavn({dataset.dataDir(), dataset.commonDir(), dataset.invoiceDir(),
                            dataset.assignmentDir(), dataset.programDir()});
    }

    // Stores a row as a form would: numbered in its year, then given its values.
    Record add(TableRef table, std::initializer_list<std::pair<FieldRef, QVariant>> values)
    {
        FileManager& file = layer.file(table);
        // The buffer still holds the row of the previous add() on this table, and its values would
        // otherwise leak into this one.
        file.record().clear();
        // The year a number is drawn in comes first; the rest is no handover under a parent.
        for (const auto& [field, value] : values)
            if (eira::test::numberedWithin(file.table(), field.field))
                file.record().set(field, value);
        // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function
        // returning void and this one returns a Record.
        EXPECT_EQ(file.prime(true), Result::Ok);
        // The values are set after prime() so that they have the last word: an order given
        // PAALEGG_NR 3 is stored as 3, while a log entry given only its year keeps the number
        // drawn for it.
        for (const auto& [field, value] : values)
            file.record().set(field, value);
        EXPECT_EQ(file.insert(), Result::Ok);
        // Returned by value, so the caller's copy survives the next add() on the same table and
        // still carries any number drawn.
        return file.record();
    }

    // What a tab shows, as a column of one field.
    QVariantList shown(TableRef table, const ListRead& tab, FieldRef field, const QString& text = {})
    {
        KeyRead read;
        // Only the RowSet part of the read is replaced; the limit belongs to KeyRead and is set
        // separately. 1000 is far above the handful of rows a test stores, so nothing is cut off.
        static_cast<RowSet&>(read) = tab.rowSet(text);
        read.limit = 1000;
        QVariantList out;
        for (const Record& r : eira::test::readValue(layer.file(table).read(read)))
            out << r.value(field);
        return out;
    }

    // An empty RowSet sets no condition, so this counts the whole table.
    qint64 count(TableRef table) { return eira::test::readValue(layer.file(table).count(RowSet{})); }

    eira::test::TempDataset dataset;
    // The box must be declared before the guard below, which holds a reference to it.
    ScriptedMessageBox boxes;
    ScopedMessageBox installed{boxes};
    DataLayer layer;
};

} // namespace

// Notice counts in whole calendar months. Given on the 1st, the month itself counts: 1 March with
// 3 months covers March, April and May and ends on 31 May. Given later, counting starts with the
// next month: 15 March covers April, May and June and ends on 30 June. The year change and the
// length of February, 28 days in 2023 and 29 in 2024, follow from the calendar.
TEST(AgreementsOrdersTest, TheNoticeProposesTheLastDayOfAMonthAfterTheNotice)
{
    const struct {
        qint32 given;
        int months;
        std::optional<qint32> proposal;
    } cases[] = {
        {day(2024, 3, 1), 3, day(2024, 5, 31)},
        {day(2024, 3, 15), 3, day(2024, 6, 30)},
        {day(2022, 11, 15), 3, day(2023, 2, 28)},
        {day(2023, 11, 15), 3, day(2024, 2, 29)},
        {day(2024, 4, 1), 0, day(2024, 3, 31)}, // no notice on the 1st: the month before ends it
        {day(2024, 4, 15), 0, day(2024, 4, 30)},
        {day(2024, 12, 15), 1, day(2025, 1, 31)},
        {day(2024, 1, 31), 1, day(2024, 2, 29)},
        {day(2024, 12, 1), 13, day(2025, 12, 31)},
        {0, 3, std::nullopt}, // a cleared notice date proposes nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(noticeEndDate(c.given, c.months), c.proposal)
            << eira::platform::dateOfDayNumber(c.given).toString(Qt::ISODate).toStdString() << " + "
            << c.months;
    // The question shows the date as day, month and a two-digit year.
    EXPECT_EQ(noticeEndDateQuestion(day(2023, 2, 28)),
              QString::fromUtf8("Skal \"Til dato\" justeres til: 28.02.23"));
}

// An agreement is red when its end lies before today plus the warning period, so T + 13 is red and
// T + 14 is not. It is yellow when the last day for notice does; 3 months count as 90 days, so an
// end at T + 103 gives T + 13 and yellow, while T + 104 gives none.
TEST(AgreementsOrdersTest, AgreementsColourByTheirEndAndTheLastDayForNotice)
{
    const qint32 T = kToday;
    const struct {
        const char* what;
        // Filled by position: end date, notice given, finished, months of notice. A 0 means the
        // date is not set. One of the two middle dates alone changes nothing, but both together
        // switch the colour off, even for an end long past. Where red and yellow both apply, red
        // wins.
        AgreementDates d;
        RowColour colour;
    } cases[] = {
        {"no end date", {0, 0, 0, 3}, RowColour::Default},
        {"ends within the warning period", {T + 13, 0, 0, 0}, RowColour::Red},
        {"ends just after it", {T + 14, 0, 0, 0}, RowColour::Default},
        {"ended long ago", {T - 100, 0, 0, 0}, RowColour::Red},
        {"notice due within the warning period", {T + 14 + 89, 0, 0, 3}, RowColour::Yellow},
        {"notice due just after it", {T + 14 + 90, 0, 0, 3}, RowColour::Default},
        {"only given notice", {T - 100, T - 200, 0, 3}, RowColour::Red},
        {"only finished", {T - 100, 0, T - 50, 3}, RowColour::Red},
        {"both dates set", {T - 100, T - 200, T - 50, 3}, RowColour::Default},
        {"both dates set, notice due", {T + 50, T - 10, T - 5, 3}, RowColour::Default},
    };
    for (const auto& c : cases)
        EXPECT_EQ(serviceAgreementNoticeColour(c.d, T, 14), c.colour) << c.what;

    // The Record form must read the same four values. The end at T + 50 is outside the 14 days,
    // but 90 days before it is T - 40, so the notice day has passed and the row is yellow until
    // both closing dates are set.
    Record r(Catalogue::instance().table(Tables::Serviceavtaler.id));
    r.set(SER::TIL_DATO, T + 50);
    r.set(SER::OPPSIGELSEFRIST, 3);
    EXPECT_EQ(serviceAgreementNoticeColour(r, T, 14), RowColour::Yellow);
    r.set(SER::OPPSAGT_DATO, T - 1);
    r.set(SER::AVSLUTTET_DATO, T);
    EXPECT_EQ(serviceAgreementNoticeColour(r, T, 14), RowColour::Default);
}

// Colour and icon use different limits. The warning icon includes the last day, deadline <= today
// + warning, while yellow needs deadline < today + warning and red needs deadline < today. At T +
// 14 the row therefore has an icon but no colour. With a warning period of 0, a deadline today
// gets the icon alone, since T < T + 0 fails.
TEST(AgreementsOrdersTest, OrdersColourAndIconByTheirDeadlineWithAWarningPeriodOf14Days)
{
    const qint32 T = kToday;
    const struct {
        const char* what;
        qint32 frist, utbedret;
        int warning;
        RowColour colour;
        // 0 is no icon, 1 a remedied order and 2 a deadline that warns. Remedied is decided first:
        // it gives icon 1 and no colour, whether the deadline is past, near or missing.
        int icon;
    } cases[] = {
        {"deadline at T+15", T + 15, 0, 14, RowColour::Default, 0},
        {"deadline at T+14: warned, not yellow", T + 14, 0, 14, RowColour::Default, 2},
        {"deadline at T+13", T + 13, 0, 14, RowColour::Yellow, 2},
        {"deadline today", T, 0, 14, RowColour::Yellow, 2},
        {"deadline yesterday", T - 1, 0, 14, RowColour::Red, 2},
        {"remedied, deadline passed", T - 1, T - 3, 14, RowColour::Default, 1},
        {"remedied, deadline near", T + 3, T, 14, RowColour::Default, 1},
        {"remedied, no deadline", 0, T, 14, RowColour::Default, 1},
        {"no deadline", 0, 0, 14, RowColour::Default, 0},
        {"deadline today without a warning period", T, 0, 0, RowColour::Default, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(orderDeadlineColour(T, c.frist, c.utbedret, c.warning), c.colour) << c.what;
        EXPECT_EQ(orderDeadlineIcon(T, c.frist, c.utbedret, c.warning), c.icon) << c.what;
        // The row look built from a stored order must agree with the two functions called
        // directly.
        Record r(Catalogue::instance().table(Tables::Paalegg.id));
        r.set(P_L::FRIST_DATO, c.frist);
        r.set(P_L::UTBEDRET_DATO, c.utbedret);
        EXPECT_EQ(orderRowLook(r, T, c.warning), (eira::platform::RowLook{c.colour, {c.icon}})) << c.what;
    }
    // Rows refer to icons by number, so the order of the names matters as much as the names.
    EXPECT_EQ(kOrderListIcons, (QStringList{"PointGreen", "Fare2"}));
}

// The counts stand in the order orders, documents, log entries, conditions and measures. Zero
// counts are left out, the last part is joined with "og" and the earlier ones with commas, and
// each noun follows its count: 1 dokument, 3 dokumenter. When all are zero the text is empty.
TEST(AgreementsOrdersTest, TheQuestionBeforeADeleteNamesWhatGoesWithIt)
{
    EXPECT_EQ(cascadeQuestion(QStringLiteral("Serviceavtalen"), {}), QString());
    EXPECT_EQ(cascadeQuestion(QStringLiteral("Serviceavtalen"), {0, 1, 0, 0}),
              QString::fromUtf8("Serviceavtalen slettes sammen med 1 dokument.|Vil du slette?"));
    EXPECT_EQ(cascadeQuestion(QString::fromUtf8("Påleggstypen \"BRANN\""), {2, 3, 1, 0}),
              QString::fromUtf8("Påleggstypen \"BRANN\" slettes sammen med 2 pålegg, 3 dokumenter og 1 "
                                "loggpost.|Vil du slette?"));
    // The last count covers rows that hang on the log entries and not on the order itself, so the
    // sentence says what they refer to.
    EXPECT_EQ(
        cascadeQuestion(QString::fromUtf8("Pålegget"), {0, 0, 2, 1}),
        QString::fromUtf8("Pålegget slettes sammen med 2 loggposter og 1 tilstand eller tiltak som viser "
                          "til loggpostene.|Vil du slette?"));
}

TEST_F(AgreementsOrdersStorageTest, TheAgreementTabsReadTheirYearRunningAgreementsAndWords)
{
    // A finished date that has not come yet, used to show that the running filter asks whether the
    // date is set, not whether it has passed.
    const qint32 future = kToday + 400;
    add(Tables::Serviceavtaler, {{SER::AAR, "2024"},
                                 {SER::AVTALE_NR, 1},
                                 {SER::BYGNING_NR, "        100"},
                                 {SER::TIL_DATO, kToday + 30},
                                 {SER::KOMMENTAR, "Gjelder heisen i bakgården"}});
    add(Tables::Serviceavtaler, {{SER::AAR, "2024"},
                                 {SER::AVTALE_NR, 2},
                                 {SER::BYGNING_NR, "        200"},
                                 {SER::TIL_DATO, kToday + 10},
                                 {SER::AVSLUTTET_DATO, future}});
    add(Tables::Serviceavtaler, {{SER::AAR, "2025"},
                                 {SER::AVTALE_NR, 1},
                                 {SER::BYGNING_NR, "        100"},
                                 {SER::TIL_DATO, kToday + 20},
                                 {SER::AVTALETEKST, "Heis"},
                                 {SER::AVSLUTTET_DATO, kToday - 5}});
    // Has no end date, which sorts before every real one in the end date tab.
    add(Tables::Serviceavtaler, {{SER::AAR, "2025"}, {SER::AVTALE_NR, 2}, {SER::BYGNING_NR, "        200"}});

    // Lists a tab's rows as year/number in the order read, so one string checks both the filter
    // and the sorting. Number 1 exists in both years, so the number alone would not identify a
    // row.
    const auto numbers = [&](AgreementTab tab, const char* year, const char* building, bool running,
                             const char* text = "") {
        QStringList out;
        KeyRead read;
        const ListRead l =
            serviceAgreementListRead(tab, QString::fromUtf8(year), QString::fromUtf8(building), running);
        static_cast<RowSet&>(read) = l.rowSet(QString::fromUtf8(text));
        for (const Record& r : eira::test::readValue(layer.file(Tables::Serviceavtaler).read(read)))
            out << r.text(SER::AAR) + QLatin1Char('/') + QString::number(r.number(SER::AVTALE_NR));
        return out.join(QLatin1Char(' ')).toStdString();
    };
    using T = AgreementTab;
    EXPECT_EQ(numbers(T::Number, "2024", "", false), "2024/1 2024/2");
    EXPECT_EQ(numbers(T::Number, "", "", false), "2024/1 2024/2 2025/1 2025/2"); // a blank year: every year
    EXPECT_EQ(numbers(T::Number, "", "", true), "2024/1 2025/2"); // an end set in the future hides it too
    // By end date: none, T + 10, T + 20, T + 30.
    EXPECT_EQ(numbers(T::EndDate, "", "", false), "2025/2 2024/2 2025/1 2024/1");
    // The building number is handed in with the same leading blanks as it is stored with.
    EXPECT_EQ(numbers(T::Building, "", "        200", false), "2024/2 2025/2");
    EXPECT_EQ(numbers(T::Building, "2025", "", false), "2025/1 2025/2");
    EXPECT_EQ(numbers(T::Number, "", "", false, "bakgården"), "2024/1");   // the comment is searched
    EXPECT_EQ(numbers(T::Number, "", "", false, "HEIS"), "2024/1 2025/1"); // the record too, either case
    EXPECT_EQ(numbers(T::Number, "", "", false, "50%' OR 1=1 --"), "");    // a value, never a statement
}

// The four orders differ in building, type, responsible user, deadline and received date, so each
// tab gives its own sequence and a filter that is wrongly applied or ignored shows up in the
// string.
TEST_F(AgreementsOrdersStorageTest, TheOrderTabsLimitByBuildingTypeRemedyAndTheUsersOwn)
{
    const QString a = QStringLiteral("        100"), b = QStringLiteral("        200");
    // Deadline, received and remedied are neighbouring numbers of the same type; swapping two of
    // them compiles and only upsets the expected order.
    const auto order = [&](int nr, const QString& building, const char* type, const char* ansvarlig,
                           qint32 frist, qint32 mottatt, qint32 utbedret, const char* text = "") {
        add(Tables::Paalegg, {{P_L::PAALEGG_NR, nr},
                              {P_L::BYGNING_NR, building},
                              {P_L::PAALEGGTYPE, type},
                              {P_L::ANSVARLIG, ansvarlig},
                              {P_L::FRIST_DATO, frist},
                              {P_L::MOTTATT_DATO, mottatt},
                              {P_L::UTBEDRET_DATO, utbedret},
                              {P_L::BESKRIVELSE, text}});
    };
    order(1, a, "BRANN", "OLA", kToday + 5, kToday - 10, 0, "Nødutgang sperret");
    order(2, b, "BRANN", "KARI", kToday + 1, kToday - 20, kToday);
    order(3, a, "EL", "KARI", kToday + 9, kToday - 30, 0);
    order(4, b, "EL", "OLA", kToday + 3, kToday - 5, 0);

    const auto numbers = [&](OrderTab tab, OrderFilters f, const char* text = "") {
        QStringList out;
        for (const QVariant& v :
             shown(Tables::Paalegg, orderListRead(tab, f), P_L::PAALEGG_NR, QString::fromUtf8(text)))
            out << v.toString();
        return out.join(QLatin1Char(' ')).toStdString();
    };
    using T = OrderTab;
    // The user is filled in here too, yet it limits only the user's own tab: the received tab
    // still lists KARI's orders 2 and 3.
    const OrderFilters none{.ident = QStringLiteral("OLA")};
    const OrderFilters inA{.buildingNumber = a, .ident = QStringLiteral("OLA")};
    const OrderFilters fire{
        .buildingNumber = b, .orderType = QStringLiteral("BRANN"), .ident = QStringLiteral("KARI")};
    const OrderFilters open{.onlyNotRemedied = true, .ident = QStringLiteral("KARI")};
    // By received date, oldest first: T - 30, T - 20, T - 10, T - 5.
    EXPECT_EQ(numbers(T::Received, none), "3 2 1 4");
    EXPECT_EQ(numbers(T::Received, inA), "3 1");
    EXPECT_EQ(numbers(T::Building, none), "1 3 2 4");
    EXPECT_EQ(numbers(T::Building, inA), "1 3");
    EXPECT_EQ(numbers(T::Type, fire), "2"); // the type ranges, the building limits
    EXPECT_EQ(numbers(T::Type, none), "1 2 3 4");
    // By nearest deadline: T + 1, T + 3, T + 5, T + 9.
    EXPECT_EQ(numbers(T::Deadline, none), "2 4 1 3");
    EXPECT_EQ(numbers(T::Deadline, inA), "1 3");
    // Order 4 stands in building 200 although the filter names 100, and comes first because its
    // deadline is T + 3 against T + 5.
    EXPECT_EQ(numbers(T::Own, inA), "4 1"); // the user's own, whatever the building
    // Neither the type nor the building limits this tab: order 3 is EL in building 100 and is
    // still listed.
    EXPECT_EQ(numbers(T::Own, fire), "2 3");
    EXPECT_EQ(numbers(T::Own, open), "3");
    // Order 2 is the only remedied one, so it alone falls out of the deadline sequence.
    EXPECT_EQ(numbers(T::Deadline, open), "4 1 3");
    EXPECT_EQ(numbers(T::Received, none, "nødutgang"), "1"); // the description is searched
}

// The counts shown to the user and the rows a delete really removes come from different calls, so
// the test compares them table by table.
TEST_F(AgreementsOrdersStorageTest, DeletingAnOrderTypeTakesItsOrdersWithWhatWasCounted)
{
    add(Tables::Paaleggtype, {{P_T::PAALEGGTYPE, "BRANN"}, {P_T::BETEGNELSE, "Brannvern"}});
    add(Tables::Paaleggtype, {{P_T::PAALEGGTYPE, "EL"}});
    add(Tables::Paalegg, {{P_L::PAALEGG_NR, 1}, {P_L::PAALEGGTYPE, "BRANN"}});
    add(Tables::Paalegg, {{P_L::PAALEGG_NR, 2}, {P_L::PAALEGGTYPE, "brann"}}); // as the key compares it
    add(Tables::Paalegg, {{P_L::PAALEGG_NR, 3}, {P_L::PAALEGGTYPE, "EL"}});
    // An order without a type. It must not be counted for the blank type asked about below.
    add(Tables::Paalegg, {{P_L::PAALEGG_NR, 4}});
    add(Tables::Dokumenter, {{DOK::AAR, "2024"}, {DOK::PAALEGG_NR, 1}});
    add(Tables::Dokumenter, {{DOK::AAR, "2024"}, {DOK::PAALEGG_NR, 1}});
    add(Tables::Dokumenter, {{DOK::AAR, "2024"}, {DOK::PAALEGG_NR, 3}});
    // Log numbers are drawn when the row is stored, so the returned records are kept to link the
    // rows below to the real numbers.
    const Record log1 = add(Tables::Log, {{LOG::AAR, "2024"}, {LOG::PAALEGG_NR, 1}});
    const Record log2 = add(Tables::Log, {{LOG::AAR, "2024"}, {LOG::PAALEGG_NR, 2}});
    add(Tables::Log, {{LOG::AAR, "2024"}, {LOG::PAALEGG_NR, 3}});
    // Linked to the log entry and not to an order, so it is reached only through order 1's log.
    add(Tables::Dokumenter, {{DOK::AAR, "2024"}, {DOK::LOG_NR, log1.value(LOG::LOG_NR)}});
    add(Tables::Tilstand,
        {{TIS::AAR, "2024"}, {TIS::LOG_AAR, "2024"}, {TIS::LOG_NR, log2.value(LOG::LOG_NR)}});

    const CascadeCounts counted = orderTypeCascade(layer, QStringLiteral("BRANN"));
    // Orders 1 and 2; two documents on order 1 and one on its log entry; one log entry on each
    // order; one condition on the second log entry.
    EXPECT_EQ(counted, (CascadeCounts{2, 3, 2, 1}));
    EXPECT_EQ(orderTypeCascade(layer, QStringLiteral("EL")), (CascadeCounts{1, 1, 1, 0}));
    EXPECT_EQ(orderTypeCascade(layer, QString()), CascadeCounts{}); // a blank type reaches no order
    EXPECT_EQ(orderTypeCascade(layer, QStringLiteral("VANN")), CascadeCounts{});

    // Taken before the delete, so the differences below measure exactly what it removed.
    const qint64 orders = count(Tables::Paalegg), documents = count(Tables::Dokumenter),
                 logs = count(Tables::Log), conditions = count(Tables::Tilstand);
    FileManager& types = layer.file(Tables::Paaleggtype);
    // The key value goes into the buffer and fetch() reads the row into it; the relation then
    // removes the row the buffer holds.
    types.record().set(P_T::PAALEGGTYPE, "BRANN");
    ASSERT_EQ(types.fetch(P_T::PAALEGGTYPE_KEY), Result::Ok);
    ASSERT_EQ(layer.relation(Tables::Paaleggtype).remove(false), Result::Ok);
    EXPECT_EQ(count(Tables::Paalegg), orders - counted.orders);
    EXPECT_EQ(count(Tables::Dokumenter), documents - counted.documents);
    EXPECT_EQ(count(Tables::Log), logs - counted.logEntries);
    EXPECT_EQ(count(Tables::Tilstand), conditions - counted.conditionsAndMeasures);
    // The other type's order must survive. Comparing totals alone would not tell if the wrong
    // order had gone.
    EXPECT_EQ(
        eira::test::readValue(layer.file(Tables::Paalegg).count(P_L::PAALEGG_KEY7, {QStringLiteral("EL")})),
        1);
}

// An agreement is identified by year and number together. Number 7 exists in both 2024 and 2025,
// so a count by number alone would find two documents instead of one.
TEST_F(AgreementsOrdersStorageTest, AnAgreementAndAnOrderCountTheirOwnDocumentsAndLogEntries)
{
    const Record agreement = add(Tables::Serviceavtaler,
                                 {{SER::AAR, "2024"}, {SER::AVTALE_NR, 7}, {SER::BYGNING_NR, "        100"}});
    add(Tables::Serviceavtaler, {{SER::AAR, "2025"}, {SER::AVTALE_NR, 7}});
    // The document's own year is 2026, unlike either agreement's, so a link made on AAR instead of
    // REL_AAR would find nothing.
    add(Tables::Dokumenter, {{DOK::AAR, "2026"}, {DOK::REL_AAR, "2024"}, {DOK::AVTALE_NR_SERVICE, 7}});
    add(Tables::Dokumenter, {{DOK::AAR, "2026"}, {DOK::REL_AAR, "2025"}, {DOK::AVTALE_NR_SERVICE, 7}});
    add(Tables::Log, {{LOG::AAR, "2026"}, {LOG::AVTALE_AAR, "2024"}, {LOG::AVTALE_NR_SERVICE, 7}});
    EXPECT_EQ(serviceAgreementCascade(layer, agreement), (CascadeCounts{0, 1, 1, 0}));

    const Record order = add(Tables::Paalegg, {{P_L::PAALEGG_NR, 5}});
    add(Tables::Paalegg, {{P_L::PAALEGG_NR, 6}});
    add(Tables::Dokumenter, {{DOK::AAR, "2026"}, {DOK::PAALEGG_NR, 6}});
    // The only order document belongs to order 6, so order 5 has nothing to take along.
    EXPECT_EQ(orderCascade(layer, order), CascadeCounts{});
    add(Tables::Log, {{LOG::AAR, "2026"}, {LOG::PAALEGG_NR, 5}});
    // The same Record as before gives a new result, because the count reads the tables at each
    // call.
    EXPECT_EQ(orderCascade(layer, order), (CascadeCounts{0, 0, 1, 0}));

    const qint64 documents = count(Tables::Dokumenter), logs = count(Tables::Log);
    // The buffer was last filled with the 2025 agreement. Without putting the kept copy back,
    // fetch() would not find the 2024 row and the wrong agreement would be deleted.
    layer.record(Tables::Serviceavtaler) = agreement;
    ASSERT_EQ(layer.file(Tables::Serviceavtaler).fetch(SER::SERVICEAVTALE_KEY), Result::Ok);
    ASSERT_EQ(layer.relation(Tables::Serviceavtaler).remove(false), Result::Ok);
    // Three documents and two log entries were stored; only the pair linked to 2024/7 goes.
    EXPECT_EQ(count(Tables::Dokumenter), documents - 1);
    EXPECT_EQ(count(Tables::Log), logs - 1);
}
