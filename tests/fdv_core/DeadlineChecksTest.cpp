/*
 * Checks which overdue item, if any, is found for each kind of deadline: leases, service
 * agreements, conditions, measures, orders and log entries. The first test walks a table of cases;
 * each stores its rows in a new Scene, asks for one kind on a given day with a period v, and
 * compares one field of the record found. The second test examines all kinds at once and looks at
 * side effects: an edit in progress must survive, and missing directories must give neither a
 * result nor a message.
 */
#include "fdv/core/DeadlineChecks.h"

#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "platform/core/DayNumber.h"
#include "platform/core/ScriptedMessageBox.h"
#include "tests/support/NumberedWithin.h"
#include "tests/support/TempDataset.h"

#include <gtest/gtest.h>

#include <QDate>

#include <functional>
#include <initializer_list>
#include <utility>

using namespace eira::fdv;
using namespace eira::data;
using eira::platform::ScopedMessageBox;
using eira::platform::ScriptedMessageBox;

namespace {

// Dates are stored as day numbers, so a case can write kToday + 11 and cross months and years by
// plain addition.
qint32 day(int y, int m, int d)
{
    return eira::platform::dayNumber(QDate(y, m, d));
}

using Values = std::initializer_list<std::pair<FieldRef, QVariant>>;

// One dataset with the rows a case stores, checked as the user OLA.
class Scene {
public:
    // ASSERT cannot be used in a constructor, so each test checks dataset.isValid() itself after
    // creating a Scene.
    Scene()
    {
        layer.Sett_filnavn({dataset.dataDir(), dataset.commonDir(), dataset.invoiceDir(),
                            dataset.assignmentDir(), dataset.programDir()});
    }

    // Stores one row in two passes around the priming. The second pass sets all values again, so
    // what the case gives wins over anything the priming filled in.
    void add(TableRef table, Values values)
    {
        FileManager& file = layer.file(table);
        file.record().clear();
        // Rows as other windows stored them, not new records made under a building: only what a number is
        // drawn within is handed to the priming.
        for (const auto& [field, value] : values)
            if (eira::test::numberedWithin(file.table(), field.field))
                file.record().set(field, value);
        EXPECT_EQ(file.prime(true), Result::Ok);
        for (const auto& [field, value] : values)
            file.record().set(field, value);
        EXPECT_EQ(file.insert(), Result::Ok);
        // Leaves the shared buffer empty, so no value of this row carries over into the next one
        // or into the search.
        file.record().clear();
    }

    // Asks for one kind only: examine starts out all false and just the slot of this kind is set.
    // The result is read from the same slot, so both arrays must be indexed through deadlineIndex.
    std::optional<Record> find(DeadlineKind kind, qint32 today, int v, bool examine = true)
    {
        DeadlineQuestion q{today, v, QStringLiteral("OLA"), {}};
        q.examine[deadlineIndex(kind)] = examine;
        return findOverdue(layer, q)[deadlineIndex(kind)];
    }

    eira::test::TempDataset dataset;
    DataLayer layer;
};

// The cases fill this struct by position, so a member added or moved here means changing each
// entry of the table.
struct Case {
    const char* what;
    DeadlineKind kind;
    qint32 today;
    int v;
    std::function<void(Scene&)> rows;
    // The field that tells the item found, and its value; a null value: nothing is found.
    FieldRef field;
    // Also decides which branch the loop takes: null expects no record, anything else is compared
    // as text.
    QVariant expected;
};

// A fixed day rather than the clock, so that the boundary cases give the same result whenever the
// tests run.
const qint32 kToday = day(2026, 6, 15);

} // namespace

TEST(DeadlineChecks, EachKindFindsTheItemItsRuleAsksAbout)
{
    const QString ola = QStringLiteral("OLA");
    const QVariant none;
    const std::vector<Case> cases = {
        // Leases.
        {"warning period 0: a lease ending today is asked about", DeadlineKind::Leieavtale, kToday, 0,
         [&](Scene& s) {
             // The limit is inclusive for leases: with v = 0 it is today itself, and a lease
             // ending on that day is still found.
             s.add(Tables::Leieavtale, {{L_A::AAR, "2026"},
                                        {L_A::LEIETAKER_NR, "T1"},
                                        {L_A::SLUTTDATO, kToday},
                                        {L_A::AVTALE_STATUS, "Aktive"}});
         },
         L_A::LEIETAKER_NR, "T1"},
        {"a lease ending after today + v is not, whatever its notice", DeadlineKind::Leieavtale, kToday, 10,
         [&](Scene& s) {
             // The limit is today + 10 and the lease ends one day beyond it. The notice of 12 must
             // not pull it inside.
             s.add(Tables::Leieavtale, {{L_A::AAR, "2026"},
                                        {L_A::LEIETAKER_NR, "T1"},
                                        {L_A::SLUTTDATO, kToday + 11},
                                        {L_A::OPPSIGELSEFRIST, 12}});
         },
         L_A::LEIETAKER_NR, none},
        {"only the latest lease is read: terminated, the earlier overdue one is not asked about",
         DeadlineKind::Leieavtale, kToday, 10,
         [&](Scene& s) {
             // T1 ended 30 days ago and would be found alone. T2 ends later, within today + 10, so
             // it decides the answer, and its termination date means no question.
             s.add(Tables::Leieavtale,
                   {{L_A::AAR, "2026"}, {L_A::LEIETAKER_NR, "T1"}, {L_A::SLUTTDATO, kToday - 30}});
             s.add(Tables::Leieavtale, {{L_A::AAR, "2026"},
                                        {L_A::LEIETAKER_NR, "T2"},
                                        {L_A::SLUTTDATO, kToday + 5},
                                        {L_A::OPPSAGT_DATO, kToday - 100}});
         },
         L_A::LEIETAKER_NR, none},
        {"an offer is not asked about", DeadlineKind::Leieavtale, kToday, 10,
         [&](Scene& s) {
             // The end date is within the limit, so the status alone keeps this lease out.
             s.add(Tables::Leieavtale, {{L_A::AAR, "2026"},
                                        {L_A::LEIETAKER_NR, "T1"},
                                        {L_A::SLUTTDATO, kToday},
                                        {L_A::AVTALE_STATUS, "Tilbud"}});
         },
         L_A::LEIETAKER_NR, none},
        {"a finished lease is not asked about", DeadlineKind::Leieavtale, kToday, 10,
         [&](Scene& s) {
             // As with the offer, only the status differs from a lease that would be found.
             s.add(Tables::Leieavtale, {{L_A::AAR, "2026"},
                                        {L_A::LEIETAKER_NR, "T1"},
                                        {L_A::SLUTTDATO, kToday},
                                        {L_A::AVTALE_STATUS, "Avsluttet"}});
         },
         L_A::LEIETAKER_NR, none},
        {"across the year end: 31 December + 3 reaches 2 January", DeadlineKind::Leieavtale,
         day(2026, 12, 31), 3,
         [&](Scene& s) {
             // The limit is 3 January 2027. The row carries the year 2027 while today is in 2026,
             // so the search must not be narrowed to the current year.
             s.add(Tables::Leieavtale,
                   {{L_A::AAR, "2027"}, {L_A::LEIETAKER_NR, "T9"}, {L_A::SLUTTDATO, day(2027, 1, 2)}});
         },
         L_A::LEIETAKER_NR, "T9"},
        {"across a leap day: 27 February 2028 + 2 is the 29th, the 1st of March lies after",
         DeadlineKind::Leieavtale, day(2028, 2, 27), 2,
         [&](Scene& s) {
             // Shows that the latest lease means the latest one within the limit: T7 ends one day
             // after it and is passed over, so T8 is found rather than nothing.
             s.add(Tables::Leieavtale,
                   {{L_A::AAR, "2028"}, {L_A::LEIETAKER_NR, "T8"}, {L_A::SLUTTDATO, day(2028, 2, 29)}});
             s.add(Tables::Leieavtale,
                   {{L_A::AAR, "2028"}, {L_A::LEIETAKER_NR, "T7"}, {L_A::SLUTTDATO, day(2028, 3, 1)}});
         },
         L_A::LEIETAKER_NR, "T8"},
        // Service agreements.
        {"an agreement ended long ago and never finished is asked about, finished later ones passed over",
         DeadlineKind::Serviceavtaler, kToday, 10,
         [&](Scene& s) {
             // Unlike leases, the latest agreement does not settle the matter. The 70 finished
             // rows end from today back to 69 days ago, all later than this one, and the search
             // has to continue past them to 2019.
             s.add(Tables::Serviceavtaler,
                   {{SER::AAR, "2019"}, {SER::AVTALETEKST, "Heis"}, {SER::TIL_DATO, day(2019, 12, 31)}});
             for (int i = 0; i < 70; ++i)
                 s.add(Tables::Serviceavtaler, {{SER::AAR, "2026"},
                                                {SER::AVTALETEKST, "Ferdig"},
                                                {SER::TIL_DATO, kToday - i},
                                                {SER::AVSLUTTET_DATO, kToday - 200}});
             // An agreement without an end date has no deadline to pass, so it must not be
             // returned in place of the old one.
             s.add(Tables::Serviceavtaler, {{SER::AAR, "2026"}, {SER::AVTALETEKST, "Uten slutt"}});
         },
         SER::AVTALETEKST, "Heis"},
        {"an agreement ending after today + v is not, though its notice has passed",
         DeadlineKind::Serviceavtaler, kToday, 10,
         [&](Scene& s) {
             // The end date is 30 days beyond today + 10. As with leases, the notice field has no
             // say in whether the agreement is found.
             s.add(Tables::Serviceavtaler, {{SER::AAR, "2026"},
                                            {SER::AVTALETEKST, "Renhold"},
                                            {SER::TIL_DATO, kToday + 40},
                                            {SER::OPPSIGELSEFRIST, 3}});
         },
         SER::AVTALETEKST, none},
        // Conditions and measures.
        {"the user's own condition with the latest deadline is evaluated: no question, older ones aside",
         DeadlineKind::Tilstand, kToday, 10,
         [&](Scene& s) {
             // This older condition is overdue and not evaluated, so it would be found if the
             // search went on. It must stop at the later one below, whose evaluation date is set.
             s.add(Tables::Tilstand, {{TIS::AAR, "2026"},
                                      {TIS::KORT_BESKRIVELSE, "Eldre"},
                                      {TIS::VURDERES_AV_IDENT, ola},
                                      {TIS::VURDERES_FRIST, kToday - 50}});
             s.add(Tables::Tilstand, {{TIS::AAR, "2026"},
                                      {TIS::KORT_BESKRIVELSE, "Vurdert"},
                                      {TIS::VURDERES_AV_IDENT, ola},
                                      {TIS::VURDERES_FRIST, kToday - 5},
                                      {TIS::TILTAK_VURDERT_DATO, kToday - 1}});
         },
         TIS::KORT_BESKRIVELSE, none},
        {"a condition of the user, in other letter case, past its deadline", DeadlineKind::Tilstand, kToday,
         10,
         [&](Scene& s) {
             // Stored as "ola" and asked for as "OLA". The other row has a later deadline but
             // belongs to PER, so it must neither be returned nor end the search.
             s.add(Tables::Tilstand, {{TIS::AAR, "2026"},
                                      {TIS::KORT_BESKRIVELSE, "Lekkasje"},
                                      {TIS::VURDERES_AV_IDENT, "ola"},
                                      {TIS::VURDERES_FRIST, kToday - 5}});
             s.add(Tables::Tilstand, {{TIS::AAR, "2026"},
                                      {TIS::KORT_BESKRIVELSE, "Annen bruker"},
                                      {TIS::VURDERES_AV_IDENT, "PER"},
                                      {TIS::VURDERES_FRIST, kToday}});
         },
         TIS::KORT_BESKRIVELSE, "Lekkasje"},
        {"a condition whose deadline is today + v itself is not yet overdue", DeadlineKind::Tilstand, kToday,
         10,
         [&](Scene& s) {
             // The limit is exclusive here, unlike for leases: the deadline equals today + 10 and
             // is not found, while one a day earlier would lie inside it.
             s.add(Tables::Tilstand, {{TIS::AAR, "2026"},
                                      {TIS::KORT_BESKRIVELSE, "Grense"},
                                      {TIS::VURDERES_AV_IDENT, ola},
                                      {TIS::VURDERES_FRIST, kToday + 10}});
         },
         TIS::KORT_BESKRIVELSE, none},
        {"another user's condition is never the user's", DeadlineKind::Tilstand, kToday, 10,
         [&](Scene& s) {
             // "OL" is the beginning of "OLA", so this fails if identities are compared by prefix
             // instead of in full.
             s.add(Tables::Tilstand, {{TIS::AAR, "2026"},
                                      {TIS::KORT_BESKRIVELSE, "Hans"},
                                      {TIS::VURDERES_AV_IDENT, "OL"},
                                      {TIS::VURDERES_FRIST, kToday - 5}});
         },
         TIS::KORT_BESKRIVELSE, none},
        {"a measure of the user past its deadline", DeadlineKind::Tiltak, kToday, 0,
         [&](Scene& s) {
             // With v = 0 the deadline must lie before today; yesterday is the nearest day that
             // counts.
             s.add(Tables::Tiltak, {{TIT::AAR, "2026"},
                                    {TIT::KORT_BESKRIVELSE, "Male"},
                                    {TIT::TILTAK_VURDERT_AV_IDENT, ola},
                                    {TIT::VURDERES_FRIST, kToday - 1}});
         },
         TIT::KORT_BESKRIVELSE, "Male"},
        // Orders and log entries.
        {"another user's later order hides not the user's own; remedied, it is still asked about",
         DeadlineKind::Paalegg, kToday, 10,
         [&](Scene& s) {
             // A filled remedied date does not take an order out, unlike the evaluation date of a
             // condition or the handled date of a log entry.
             s.add(Tables::Paalegg, {{P_L::ANSVARLIG, ola},
                                     {P_L::BYGNING_NR, "B1"},
                                     {P_L::FRIST_DATO, kToday - 20},
                                     {P_L::UTBEDRET_DATO, kToday - 2}});
             // PER and ZORRO both sort after OLA and have later deadlines, so a search that took
             // the last row without regard to its owner would return B2 or B3.
             s.add(Tables::Paalegg,
                   {{P_L::ANSVARLIG, "PER"}, {P_L::BYGNING_NR, "B2"}, {P_L::FRIST_DATO, kToday}});
             s.add(Tables::Paalegg,
                   {{P_L::ANSVARLIG, "ZORRO"}, {P_L::BYGNING_NR, "B3"}, {P_L::FRIST_DATO, kToday}});
         },
         P_L::BYGNING_NR, "B1"},
        {"an order with no deadline is never asked about", DeadlineKind::Paalegg, kToday, 10,
         [&](Scene& s) {
             // The missing deadline must not be read as a very early date, which would make the
             // order look overdue.
             s.add(Tables::Paalegg, {{P_L::ANSVARLIG, ola}, {P_L::BYGNING_NR, "B1"}});
         },
         P_L::BYGNING_NR, none},
        {"another user's later log entry hides not the user's own", DeadlineKind::Log, kToday, 10,
         [&](Scene& s) {
             // The user's entry is 3 days overdue. PER's deadline tomorrow is later and also
             // within today + 10, so only the owner rules it out.
             s.add(Tables::Log, {{LOG::AAR, "2026"},
                                 {LOG::IDENT, ola},
                                 {LOG::HENDELSE, "Brev"},
                                 {LOG::FRIST_HANDLING, kToday - 3}});
             s.add(Tables::Log, {{LOG::AAR, "2026"},
                                 {LOG::IDENT, "PER"},
                                 {LOG::HENDELSE, "Hans"},
                                 {LOG::FRIST_HANDLING, kToday + 1}});
         },
         LOG::HENDELSE, "Brev"},
        {"a handled log entry is not asked about", DeadlineKind::Log, kToday, 10,
         [&](Scene& s) {
             // The same entry as the one found above, apart from the handled date, which is what
             // silences it.
             s.add(Tables::Log, {{LOG::AAR, "2026"},
                                 {LOG::IDENT, ola},
                                 {LOG::HENDELSE, "Brev"},
                                 {LOG::FRIST_HANDLING, kToday - 3},
                                 {LOG::BEHANDLET_DATO, kToday - 1}});
         },
         LOG::HENDELSE, none},
    };
    // A new Scene for each case keeps its rows apart, which matters because several rules depend
    // on which row is the latest.
    for (const Case& c : cases) {
        // Adds the description of the case to each failure reported in this round of the loop.
        SCOPED_TRACE(c.what);
        Scene scene;
        ASSERT_TRUE(scene.dataset.isValid());
        c.rows(scene);
        const std::optional<Record> found = scene.find(c.kind, c.today, c.v);
        if (c.expected.isNull()) {
            // The text after << is evaluated only when the check fails, that is, when found does
            // hold a record, so the dereference is valid.
            EXPECT_FALSE(found.has_value()) << found->text(c.field).toStdString();
        } else {
            // Must come before the dereference below. As an ASSERT it ends the whole test, so
            // later cases are not run after such a failure.
            ASSERT_TRUE(found.has_value());
            // Trimmed because stored text may come back padded with blanks to the width of the
            // field.
            EXPECT_EQ(found->text(c.field).trimmed().toStdString(), c.expected.toString().toStdString());
            // Asks again over the same rows with the kind switched off, which shows that the item
            // was found because it was examined and not regardless of the flag.
            EXPECT_FALSE(scene.find(c.kind, c.today, c.v, false).has_value())
                << "a kind not examined finds nothing";
        }
    }
}

TEST(DeadlineChecks, ReadsWithoutTouchingTheBuffersAndAnUnreadableTableSaysNothing)
{
    // Installed before either Scene exists, so the final check covers messages from both of them.
    ScriptedMessageBox boxes;
    const ScopedMessageBox installed(boxes);
    Scene scene;
    ASSERT_TRUE(scene.dataset.isValid());
    scene.add(Tables::Paalegg,
              {{P_L::ANSVARLIG, "OLA"}, {P_L::BYGNING_NR, "B1"}, {P_L::FRIST_DATO, kToday - 20}});
    // Stands for an edit not yet saved: the buffer now differs from the stored row, which still
    // says B1.
    scene.layer.record(Tables::Paalegg).set(P_L::BYGNING_NR, "I ARBEID");
    DeadlineQuestion q{kToday, 10, QStringLiteral("OLA"), {}};
    // All kinds are examined, so the search reads every table it covers and not just the one
    // holding a row.
    q.examine.fill(true);
    const auto found = findOverdue(scene.layer, q);
    ASSERT_TRUE(found[deadlineIndex(DeadlineKind::Paalegg)].has_value());
    // The order was found from storage while the buffer kept its text, so the search must not read
    // through the layer's shared record.
    EXPECT_EQ(scene.layer.record(Tables::Paalegg).text(P_L::BYGNING_NR).trimmed(), "I ARBEID");

    // The data directory gone: nothing found, nothing said.
    Scene broken;
    // Only the program directory is kept; the four directories for data do not exist.
    broken.layer.Sett_filnavn({"/nonexistent/data", "/nonexistent/common", "/nonexistent/invoice",
                               "/nonexistent/assignment", broken.dataset.programDir()});
    // Reuses the question with all kinds on, so each kind has to cope with a table it cannot open.
    for (const auto& r : findOverdue(broken.layer, q))
        EXPECT_FALSE(r.has_value());
    EXPECT_TRUE(boxes.asked().isEmpty());
}
