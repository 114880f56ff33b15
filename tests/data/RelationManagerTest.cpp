/*
 * Checks what the relation manager does to the rows linked to a parent when the parent is changed
 * or deleted: cascading to children and grandchildren, refusing, or leaving them alone. A test
 * adds rows through the file managers, fetches the parent into its file's record buffer, queues
 * the user's answers in the script and calls update() or remove(), which work on that buffer.
 * Results are counted with SQL that goes past the buffers, or by comparing snapshots of all data
 * tables. The answers must be queued before the call that asks. Write hooks serve to watch writes,
 * to make one fail or to kill the process in the middle.
 */
#include "DataFixture.h"
#include "tests/data/OtherStation.h"
#include "tests/support/NumberedWithin.h"
#include "tests/support/ReadValue.h"

#include <QDir>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace eira::data;
using eira::test::DataFixture;

namespace {

// Thrown from a write hook. Its text is what the failure test looks for in the messages shown to
// the user.
struct InjectedFailure : std::runtime_error {
    InjectedFailure() : std::runtime_error("injected failure") {}
};

} // namespace

// Builds trees of linked rows from the catalogue's relations, so a cascading relation added there
// gets its test rows without a change here. The ASSERTs in its void helpers end the helper, not
// the test that called it.
class RelationManagerTest : public DataFixture {
protected:
    const Catalogue& cat = Catalogue::instance();

    // One row in the child of each relation of `parent` that cascades,
    // linked by the relation's fields to the values of `from`.
    void addChildren(const Record& from, TableRef parent)
    {
        for (const RelationEntry& e : cat.table(parent.id).relations) {
            // A table's list also holds the relations in which it is the child; those are passed
            // over.
            if (!e.asParent)
                continue;
            const RelationDef& rel = cat.relation(e.relation);
            // Rooms are left out because addBuilding() makes them itself, in the number asked for
            // and with children of their own.
            if (rel.update != RelationMode::Cascade || rel.child == Tables::Rom.id)
                continue;
            // The child file's own buffer is used and overwritten. It is cleared first, so that
            // nothing of an earlier row goes into this one.
            FileManager& fm = layer->file(TableRef{rel.child});
            fm.record().clear();
            // The links go in before prime(), since a number may be drawn within a value that is
            // one of them.
            for (const LinkPair& link : rel.links)
                fm.record().set(FieldRef{rel.child, link.childField},
                                from.value(FieldRef{rel.parent, link.parentField}));
            ASSERT_EQ(fm.prime(true), Result::Ok);
            ASSERT_EQ(fm.insert(), Result::Ok)
                << cat.table(rel.child).label.toStdString() << messagesText().toStdString();
        }
    }

    // A building with its own children and `rooms` rooms, each with theirs.
    void addBuilding(const QString& number, int rooms)
    {
        add(Tables::Bygning, {{BYG::BYGNING_NR, number}, {BYG::GAB_NR, "0301    1   2   0  0"}});
        // A copy, so that the rows added next cannot alter the link values taken from it.
        const Record building = layer->record(Tables::Bygning);
        addChildren(building, Tables::Bygning);
        // Each room gets its own set of children, so the rows multiply: with 3 rooms, Log holds 4
        // entries of the building, its own and one for each room.
        for (int r = 1; r <= rooms; ++r) {
            add(Tables::Rom, {{ROM::BYGNING_NR, number}, {ROM::ROM_NR, QString::number(r)}});
            addChildren(layer->record(Tables::Rom), Tables::Rom);
        }
    }

    // Counts in the database itself, leaving the record buffers untouched. A column name cannot be
    // bound as a parameter, so it stands quoted in the statement's text; the value is bound.
    // Counting always gives one row, also when nothing matches.
    qint64 rowsWhere(TableRef table, const char* column, const QVariant& value)
    {
        TableSql* sql = StorageAccess::sql(layer->file(table));
        auto& st = StorageAccess::of(*layer).prepare(
            QStringLiteral("SELECT count(*) FROM %1 WHERE \"%2\" = ?").arg(sql->qualified(), column));
        st.bind(1, value);
        st.step();
        const qint64 n = st.columnInt(0);
        // Ends the read; a statement left in the middle of its rows would keep SQLite's read
        // transaction open.
        st.reset();
        return n;
    }

    // Every row of every table of the data directory, to compare before and after.
    static QStringList snapshot(DataLayer& l)
    {
        QStringList rows;
        // Aliases are passed over because they would list the rows of their base table again, and
        // tables outside the data directory are not part of the comparison.
        for (const TableDef& t : Catalogue::instance().tables()) {
            if (t.aliasOf >= 0 || t.directory != Directory::Data)
                continue;
            // A table for which no TableSql comes back adds no lines.
            TableSql* sql = StorageAccess::sql(l.file(TableRef{t.id}), false);
            if (!sql)
                continue;
            // The order by row id makes two snapshots comparable line by line. The star brings
            // _rid and _ver along, so a row written again with the same values, or stored anew at
            // another place, also counts as a difference.
            auto& st = StorageAccess::of(l).prepare(
                QStringLiteral("SELECT * FROM %1 ORDER BY _rid").arg(sql->qualified()));
            while (st.step()) {
                // The table's label comes first, so equal cells in two tables do not pass for the
                // same row.
                QStringList cells{t.label};
                for (int c = 0; c < st.columnCount(); ++c)
                    cells << st.column(c).toString();
                rows << cells.join('|');
            }
            st.reset();
        }
        return rows;
    }

    // Leaves the row in the file's buffer, where the tests then change it. The fetch also brings
    // the position and version by which the later write finds its row.
    bool fetchBuilding(const QString& number)
    {
        FileManager& byg = layer->file(Tables::Bygning);
        byg.record().set(BYG::BYGNING_NR, number);
        return byg.fetch(BYG::BYGNING_KEY1) == Result::Ok;
    }

    // Deletes a building as the user does, answering yes, with every write watched or not.
    void removeBuilding(const QString& number, bool watched)
    {
        // The hook does nothing; that one is set at all is what makes the delete go row by row.
        if (watched)
            layer->setWriteHook([](const TableDef&, WriteKind) {});
        ASSERT_TRUE(fetchBuilding(number));
        script.answer(1);
        ASSERT_EQ(layer->relation(Tables::Bygning).remove(), Result::Ok) << messagesText().toStdString();
        // Taken off again so that what the test adds next is not watched.
        layer->setWriteHook({});
    }
};

TEST_F(RelationManagerTest, ABuildingNumberChangeReachesEveryChildAndGrandchild)
{
    // B9 has the same kinds of children as B1 and shows whether a cascade reaches too far.
    addBuilding("B1", 3);
    addBuilding("B9", 1);
    ASSERT_TRUE(fetchBuilding("B1"));
    // The new number is set in the buffer that was just fetched; the row still holds B1, which is
    // how the children are found.
    layer->record(Tables::Bygning).set(BYG::BYGNING_NR, "B2");
    ASSERT_EQ(layer->relation(Tables::Bygning).update(), Result::Ok) << messagesText().toStdString();

    int children = 0;
    for (const RelationEntry& e : cat.table(Tables::Bygning.id).relations) {
        const RelationDef& rel = cat.relation(e.relation);
        if (!e.asParent || rel.update != RelationMode::Cascade)
            continue;
        ++children;
        const TableRef child{rel.child};
        SCOPED_TRACE(cat.table(rel.child).label.toStdString());
        EXPECT_EQ(rowsWhere(child, "BYGNING_NR", "B1"), 0);
        EXPECT_GT(rowsWhere(child, "BYGNING_NR", "B2"), 0);
        EXPECT_GT(rowsWhere(child, "BYGNING_NR", "B9"), 0) << "other buildings keep theirs";
    }
    // Pins the number of cascading relations, so the loop cannot pass by finding none. A relation
    // added to or taken from the catalogue changes it.
    EXPECT_EQ(children, 14);
    EXPECT_EQ(rowsWhere(Tables::Rom, "BYGNING_NR", "B2"), 3);
    // Through the rooms: each room's log entry, document and leased room as well as the building's own.
    EXPECT_EQ(rowsWhere(Tables::Log, "BYGNING_NR", "B2"), 4);
}

TEST_F(RelationManagerTest, ABuildingDeleteRemovesItsWholeTree)
{
    addBuilding("B1", 2);
    addBuilding("B9", 1);
    // Counted before the delete, to be compared with what is left after it.
    const qint64 otherLogs = rowsWhere(Tables::Log, "BYGNING_NR", "B9");
    ASSERT_TRUE(fetchBuilding("B1"));
    script.answer(1); // yes to the delete question
    ASSERT_EQ(layer->relation(Tables::Bygning).remove(), Result::Ok) << messagesText().toStdString();
    // Goes by the tables that have the field, not by the relations, so a row left behind in a
    // table further down the tree shows as well. fieldIndex() is negative where the field is
    // missing.
    for (const TableDef& t : cat.tables()) {
        if (t.aliasOf >= 0 || t.fieldIndex("BYGNING_NR") < 0 || t.directory != Directory::Data)
            continue;
        EXPECT_EQ(rowsWhere(TableRef{t.id}, "BYGNING_NR", "B1"), 0) << t.label.toStdString();
    }
    EXPECT_EQ(rowsWhere(Tables::Log, "BYGNING_NR", "B9"), otherLogs);
    EXPECT_EQ(rowsWhere(Tables::Rom, "BYGNING_NR", "B9"), 1);
}

// A delete takes the same rows whichever way it goes through the relations: one by one in the catalogue's
// order where every write is watched, the children without children first and a child before those that
// link to it otherwise. The documents of the log entries name no building.
TEST_F(RelationManagerTest, ABuildingDeleteTakesTheSameRowsWatchedOrNot)
{
    // A document for each of the building's log entries; the entries.
    const auto addLogDocuments = [&](const QString& building) {
        RowSet entries;
        entries.key = LOG::LOG_KEY3;
        entries.range = {building};
        // The values come back in the order asked for: entry[0] is the year and entry[1] the
        // number, which together link a document to its entry.
        const std::vector<QVariantList> found =
            eira::test::readValue(layer->file(Tables::Log).rows(entries, {LOG::AAR, LOG::LOG_NR}));
        for (const QVariantList& entry : found)
            add(Tables::Dokumenter, {{DOK::AAR, entry[0]}, {DOK::LOG_NR, entry[1]}});
        return found;
    };
    // Takes the year and number of entries read earlier, so it can still ask for the documents
    // when the entries themselves are gone.
    const auto documentsOf = [&](const std::vector<QVariantList>& entries) {
        qint64 documents = 0;
        for (const QVariantList& entry : entries) {
            RowSet of;
            of.key = DOK::DOKUMENT_KEY12;
            of.range = entry;
            documents += eira::test::readValue(layer->file(Tables::Dokumenter).count(of));
        }
        return documents;
    };
    // Built once, before the loop: the same rows have to outlast both ways of deleting.
    addBuilding("B9", 2);
    const std::vector<QVariantList> kept = addLogDocuments("B9");
    // Without this the last check of each round could compare nothing with nothing.
    ASSERT_FALSE(kept.empty());
    for (const bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched" : "not watched");
        // The same tree is built again in each round, so the two ways start from the same kind of
        // rows.
        addBuilding("B1", 4);
        const std::vector<QVariantList> gone = addLogDocuments("B1");
        // Four rooms and the building give five entries, each with one document.
        ASSERT_EQ(documentsOf(gone), qint64(gone.size()));
        // The counts of B9 by table, taken after B1 is there and before it goes.
        std::map<int, qint64> others;
        for (const TableDef& t : cat.tables())
            if (t.aliasOf < 0 && t.fieldIndex("BYGNING_NR") >= 0 && t.directory == Directory::Data)
                others[t.id] = rowsWhere(TableRef{t.id}, "BYGNING_NR", "B9");
        removeBuilding("B1", watched);
        for (const auto& [table, count] : others) {
            EXPECT_EQ(rowsWhere(TableRef{table}, "BYGNING_NR", "B1"), 0)
                << cat.table(table).label.toStdString();
            EXPECT_EQ(rowsWhere(TableRef{table}, "BYGNING_NR", "B9"), count)
                << cat.table(table).label.toStdString();
        }
        // Asked by the saved keys, because the documents carry no building number to look for.
        EXPECT_EQ(documentsOf(gone), 0);
        EXPECT_EQ(documentsOf(kept), qint64(kept.size()));
    }
}

// Rows that only the child rows link to, not the parent: the documents of a building's log entries,
// which name no building, go with the entries and stay through a change of the building's number.
TEST_F(RelationManagerTest, TheRowsOfManyChildRowsReachTheirOwnChildren)
{
    add(Tables::Bygning, {{BYG::BYGNING_NR, "B1"}});
    add(Tables::Bygning, {{BYG::BYGNING_NR, "B9"}});
    // Entries 1 and 2 belong to B1 and entry 3 to B9. Documents hang on 2 and 3, so one of B1's
    // entries has a child and the other has none.
    for (int nr : {1, 2, 3})
        add(Tables::Log, {{LOG::AAR, "2026"}, {LOG::LOG_NR, nr}, {LOG::BYGNING_NR, nr < 3 ? "B1" : "B9"}});
    for (int nr : {2, 3})
        add(Tables::Dokumenter, {{DOK::AAR, "2026"}, {DOK::DOKUMENT_NR, nr}, {DOK::LOG_NR, nr}});
    const auto documentsOf = [&](int log) {
        RowSet documents;
        documents.key = DOK::DOKUMENT_KEY12;
        documents.range = {"2026", log};
        return eira::test::readValue(layer->file(Tables::Dokumenter).count(documents));
    };

    ASSERT_TRUE(fetchBuilding("B1"));
    layer->record(Tables::Bygning).set(BYG::BYGNING_NR, "B2");
    ASSERT_EQ(layer->relation(Tables::Bygning).update(), Result::Ok) << messagesText().toStdString();
    EXPECT_EQ(rowsWhere(Tables::Log, "BYGNING_NR", "B2"), 2);
    // The cascade changed the entry's building, not its year and number, so the document still
    // finds it.
    EXPECT_EQ(documentsOf(2), 1);

    ASSERT_TRUE(fetchBuilding("B2"));
    script.answer(1);
    ASSERT_EQ(layer->relation(Tables::Bygning).remove(), Result::Ok) << messagesText().toStdString();
    // Entry 3, the one of B9, is what remains.
    EXPECT_EQ(rows(Tables::Log), 1);
    EXPECT_EQ(documentsOf(2), 0) << "the document of a deleted entry";
    EXPECT_EQ(documentsOf(3), 1) << "the document of another building's entry";
}

// Among many rows of a building that have no children of their own, the few that have them by other links
// than the building's number are found at every depth, in any letter case of the number, watched or not:
// an entry's document, a measure of another building on an entry and the measure's document, an order's
// entry of another building, and the entry of a room whose building number is in small letters.
TEST_F(RelationManagerTest, ADeleteFindsTheFewRowsWithChildrenOfTheirOwn)
{
    // Entry 100 and its document belong to B9 and hang on nothing of B1; they must be all that is
    // left after each round.
    add(Tables::Bygning, {{BYG::BYGNING_NR, "B9"}});
    add(Tables::Log, {{LOG::AAR, "2026"}, {LOG::LOG_NR, 100}, {LOG::BYGNING_NR, "B9"}});
    add(Tables::Dokumenter, {{DOK::AAR, "2026"}, {DOK::DOKUMENT_NR, 100}, {DOK::LOG_NR, 100}});
    // Each round adds the same numbers again, which also requires the first delete to have taken
    // them.
    for (const bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "watched" : "not watched");
        add(Tables::Bygning, {{BYG::BYGNING_NR, "B1"}});
        // Twelve entries, of which only 5 and 7 get a child below; the other ten have none.
        for (int nr = 1; nr <= 12; ++nr)
            add(Tables::Log, {{LOG::AAR, "2026"}, {LOG::LOG_NR, nr}, {LOG::BYGNING_NR, "B1"}});
        add(Tables::Dokumenter, {{DOK::AAR, "2026"}, {DOK::DOKUMENT_NR, 5}, {DOK::LOG_NR, 5}});
        // The measure names B9 and hangs on B1's entry 7 by year and number alone. A search by
        // building number would miss it.
        add(Tables::Tiltak, {{TIT::AAR, "2025"},
                             {TIT::NUMMER, 7},
                             {TIT::BYGNING_NR, "B9"},
                             {TIT::LOG_AAR, "2026"},
                             {TIT::LOG_NR, 7}});
        // One level deeper: building, entry 7, measure 2025/7, document. It is linked to the
        // measure by REL_AAR and NUMMER_TILTAK.
        add(Tables::Dokumenter,
            {{DOK::AAR, "2025"}, {DOK::DOKUMENT_NR, 7}, {DOK::REL_AAR, "2025"}, {DOK::NUMMER_TILTAK, 7}});
        // Order 40 is B1's own, while the entry under it names B9: it goes by its order number and
        // not by its building.
        add(Tables::Paalegg, {{P_L::PAALEGG_NR, 40}, {P_L::BYGNING_NR, "B1"}});
        add(Tables::Log,
            {{LOG::AAR, "2026"}, {LOG::LOG_NR, 101}, {LOG::BYGNING_NR, "B9"}, {LOG::PAALEGG_NR, 40}});
        // The room, its entry and that entry's document are reached only if b1 counts as the same
        // number as B1.
        add(Tables::Rom, {{ROM::BYGNING_NR, "b1"}, {ROM::ROM_NR, "1"}});
        add(Tables::Log,
            {{LOG::AAR, "2026"}, {LOG::LOG_NR, 200}, {LOG::BYGNING_NR, "b1"}, {LOG::ROM_NR, "1"}});
        add(Tables::Dokumenter, {{DOK::AAR, "2026"}, {DOK::DOKUMENT_NR, 200}, {DOK::LOG_NR, 200}});
        removeBuilding("B1", watched);
        // Fourteen entries were added in this round, 1 to 12, 101 and 200. Entry 100 is left.
        EXPECT_EQ(rows(Tables::Log), 1);
        EXPECT_EQ(rowsWhere(Tables::Log, "LOG_NR", 100), 1);
        EXPECT_EQ(rows(Tables::Dokumenter), 1);
        EXPECT_EQ(rowsWhere(Tables::Dokumenter, "LOG_NR", 100), 1);
        // Gone although it names B9, because the entry it hangs on went.
        EXPECT_EQ(rows(Tables::Tiltak), 0);
        EXPECT_EQ(rows(Tables::Paalegg), 0);
        EXPECT_EQ(rows(Tables::Rom), 0);
    }
}

TEST_F(RelationManagerTest, AFailureInADeepChildLeavesEveryRowAsItWas)
{
    addBuilding("B1", 2);
    const QStringList before = snapshot(*layer);
    for (WriteKind failing : {WriteKind::Update, WriteKind::Delete}) {
        // Lets the writes of other tables and of the other kind through and fails at Dokumenter, a
        // child of both the building and its rooms, so the failure comes from inside the cascade.
        layer->setWriteHook([failing](const TableDef& t, WriteKind kind) {
            if (kind == failing && t.label == QLatin1String("Dokumenter"))
                throw InjectedFailure();
        });
        ASSERT_TRUE(fetchBuilding("B1"));
        script.clear();
        if (failing == WriteKind::Update) {
            layer->record(Tables::Bygning).set(BYG::BYGNING_NR, "B2");
            EXPECT_EQ(layer->relation(Tables::Bygning).update(), Result::Failed);
            // A failed update also has to undo the change in the buffer; left at B2, the record
            // would no longer agree with its row.
            EXPECT_EQ(layer->record(Tables::Bygning).text(BYG::BYGNING_NR), QStringLiteral("B1"))
                << "the buffer keeps the old link value";
        } else {
            // The answers are used in order: the first lets the delete begin, the second declines
            // another try after the failure.
            script.answer({1, 2}); // delete: yes; try again: no
            EXPECT_EQ(layer->relation(Tables::Bygning).remove(), Result::Failed);
        }
        EXPECT_TRUE(messagesText().contains("injected failure")) << messagesText().toStdString();
        layer->setWriteHook({});
        // The snapshot holds the version of each row, so a row written and then written back would
        // show here.
        EXPECT_EQ(snapshot(*layer), before);
    }
    // The building is still whole and can be changed afterwards.
    ASSERT_TRUE(fetchBuilding("B1"));
    // Another change going through shows that the failure left nothing open that would block the
    // next write.
    layer->record(Tables::Bygning).set(BYG::BYGGNAVN, "Etter");
    EXPECT_EQ(layer->relation(Tables::Bygning).update(), Result::Ok);
}

TEST_F(RelationManagerTest, ARestrictedDeleteIsRefusedWithNothingChanged)
{
    // The lease forbids the delete, while the log entry would go with the tenant. The entry must
    // therefore still be there after the refusal.
    add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"}});
    add(Tables::Leieavtale, {{L_A::AAR, "2026"}, {L_A::LEIETAKER_NR, "T1"}});
    add(Tables::Log, {{LOG::AAR, "2026"}, {LOG::LEIETAKER_NR, "T1"}});
    const QStringList before = snapshot(*layer);
    FileManager& lt = layer->file(Tables::Leietakere);
    lt.record().set(L_T::LEIETAKER_NR, "T1");
    ASSERT_EQ(lt.fetch(L_T::LEIETAKER_KEY), Result::Ok);
    script.clear();
    // The user says yes, so the refusal comes from the relation and not from the answer.
    script.answer(1);
    EXPECT_EQ(layer->relation(Tables::Leietakere).remove(), Result::Failed);
    // The rows that refer to it named by their register and the database file that holds them: no file of
    // the catalogue's own names exists.
    const QString told = script.last().text;
    EXPECT_TRUE(told.startsWith(
        QStringLiteral("Posten kan ikke slettes så lenge poster i Leieavtale (%1) viser til den!")
            .arg(QDir::toNativeSeparators(Storage::databasePath(dataset.dataDir())))))
        << told.toStdString();
    EXPECT_FALSE(told.contains(".tps")) << told.toStdString();
    EXPECT_EQ(snapshot(*layer), before);
}

// A delete of a row another station deleted since it was read is told as what it is: the row is gone, and
// nothing of the user's is lost; no word of changes that cannot be stored.
TEST_F(RelationManagerTest, ADeleteOfARowAnotherStationDeletedTellsItIsGone)
{
    add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"}});
    FileManager& lt = layer->file(Tables::Leietakere);
    lt.record().set(L_T::LEIETAKER_NR, "T1");
    ASSERT_EQ(lt.fetch(L_T::LEIETAKER_KEY), Result::Ok);
    // The row's position is taken from the buffer just read. The other connection is a temporary
    // and is closed at the end of this statement, before the program's own delete runs.
    ASSERT_TRUE(eira::test::OtherStation(lt).remove(lt.record().position));
    script.clear();
    // With false the user is not asked first, so the one message counted below is the one about
    // the missing row.
    EXPECT_EQ(layer->relation(Tables::Leietakere).remove(false), Result::Failed);
    ASSERT_EQ(script.asked().size(), 1) << messagesText().toStdString();
    EXPECT_TRUE(script.last().text.startsWith(
        QStringLiteral("Posten er slettet på en annen stasjon etter at du leste den!|")))
        << script.last().text.toStdString();
    EXPECT_FALSE(script.last().text.contains("Endringene")) << script.last().text.toStdString();
}

TEST_F(RelationManagerTest, DeletingAPropertyLeavesItsBuildingsAndBlankLinksCascadeNothing)
{
    add(Tables::Eiendom, {{EIE::GAB_NR, "0301    1   2   0  0"}});
    add(Tables::Bygning, {{BYG::BYGNING_NR, "B1"}, {BYG::GAB_NR, "0301    1   2   0  0"}});
    // This property has no number and the log entry below has no property. Blank equals blank, so
    // a cascade that did not leave out blank links would take the entry.
    add(Tables::Eiendom, {{EIE::EIENDOMMENS_NAVN, "Uten GAB"}});
    add(Tables::Log, {{LOG::AAR, "2026"}, {LOG::HENDELSE, "uten eiendom"}});
    FileManager& eie = layer->file(Tables::Eiendom);
    // Two deletes follow, with one yes for each.
    script.answer({1, 1});
    eie.record().set(EIE::GAB_NR, "0301    1   2   0  0");
    ASSERT_EQ(eie.fetch(EIE::EIENDOM_KEY), Result::Ok);
    ASSERT_EQ(layer->relation(Tables::Eiendom).remove(), Result::Ok);
    // The building has the same number as the deleted property and stays: this relation does not
    // cascade a delete.
    EXPECT_EQ(rows(Tables::Bygning), 1);

    // The blank property: found by its position, deleted without touching the blank-linked log entry.
    eie.set(EIE::EIENDOM_KEY);
    TableSql* sql = StorageAccess::sql(eie);
    // After the first delete one property is left, so the first row is the blank one.
    auto& st = StorageAccess::of(*layer).prepare(QStringLiteral("SELECT _rid FROM %1").arg(sql->qualified()));
    ASSERT_TRUE(st.step());
    const qint64 position = st.columnInt(0);
    // The read has to end before the delete that follows in the same database.
    st.reset();
    ASSERT_EQ(eie.fetchPosition(position), Result::Ok);
    ASSERT_EQ(layer->relation(Tables::Eiendom).remove(), Result::Ok);
    EXPECT_EQ(rows(Tables::Log), 1);
}

TEST_F(RelationManagerTest, ACancelledDeleteChangesNothing)
{
    addBuilding("B1", 1);
    ASSERT_TRUE(fetchBuilding("B1"));
    // The second button declines, which is told as Cancelled and not as Failed.
    script.answer(2);
    EXPECT_EQ(layer->relation(Tables::Bygning).remove(), Result::Cancelled);
    EXPECT_EQ(rows(Tables::Rom), 1);
}

// The process dies in the middle of a cascade: the files come back as before it.
TEST_F(RelationManagerTest, AKilledProcessLeavesTheFilesAsBeforeTheCascade)
{
    const eira::test::KeptDurability durable;
    addBuilding("B1", 5);
    const QStringList before = snapshot(*layer);
    // Closed before the fork: an SQLite connection must not be carried into a child process.
    layer.reset();

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child opens a layer of its own over the same directories.
        DataLayer dying;
        dying.Sett_filnavn(directories());
        int writes = 0;
        // SIGKILL cannot be caught, so at the twelfth write the process ends with no destructor or
        // rollback run. The building has more than twelve rows under it, so this falls within the
        // cascade.
        dying.setWriteHook([&writes](const TableDef&, WriteKind) {
            if (++writes == 12)
                raise(SIGKILL);
        });
        FileManager& byg = dying.file(Tables::Bygning);
        // Results are not checked in the child, where a failed assertion would not reach the
        // parent's test run. If the fetch or the delete went wrong, the exit status below tells.
        byg.record().set(BYG::BYGNING_NR, "B1");
        byg.fetch(BYG::BYGNING_KEY1);
        dying.relation(Tables::Bygning).remove(false);
        // Leaves without running the destructors and exit handlers copied from the parent process.
        // The status then shows a normal exit, which the parent takes as a failure.
        _exit(3); // the hook should have ended the process before this
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    // Opening the files again is what brings them back: SQLite undoes the unfinished transaction
    // when the database is next used.
    layer = makeLayer();
    EXPECT_EQ(snapshot(*layer), before);
}

// The relations of leases, tenants, conditions, staff and the code tables, case by case:
// rows to add, one parent to change or delete, and how many rows hold a value after it.
TEST_F(RelationManagerTest, EachRelationReachesWhatItSaysAndNothingElse)
{
    using Values = std::vector<std::pair<FieldRef, QVariant>>;
    struct Row {
        TableRef table;
        Values values;
    };
    struct Expect {
        TableRef table;
        const char* column;
        QVariant value;
        qint64 rows;
    };
    // The parent is fetched by key with the values of find, then changed in one field, or deleted
    // when change is empty. Each Expect is a count of rows with a value in a column; 0 says that
    // none may be left.
    struct Case {
        const char* name;
        std::vector<Row> rows;
        TableRef parent;
        KeyRef key;
        Values find;
        std::optional<std::pair<FieldRef, QVariant>> change; // none: delete
        std::vector<Expect> expect;
    };
    // The lease is added without a number; priming draws it, and the first of 2026 in a new
    // dataset is 1. The condition in later cases gets its number 1 in the same way.
    const Values lease{{L_A::AAR, "2026"}, {L_A::AVTALE_NR, 1}};
    // Several cases pair a relation that cascades with one that does not, such as a tenant's log
    // entries against its measures. The documents are counted under both the old and the new lease
    // number, so one copied instead of changed would show.
    const std::vector<Case> cases{
        {"a lease's number reaches its objects, rooms, rent and documents",
         {{Tables::Bygning, {{BYG::BYGNING_NR, "B1"}}},
          {Tables::Leieavtale, {{L_A::AAR, "2026"}, {L_A::LEIETAKER_NR, "T1"}}},
          {Tables::Leieavtale_bygning, {{L_B::AAR, "2026"}, {L_B::AVTALE_NR, 1}, {L_B::BYGNING_NR, "B1"}}},
          {Tables::Leieavtale_rom, {{L_R::AAR, "2026"}, {L_R::AVTALE_NR, 1}, {L_R::BYGNING_NR, "B1"}}},
          {Tables::Husleie, {{H_L::AAR, "2026"}, {H_L::AVTALE_NR, 1}, {H_L::BETALINGSAAR, "2026"}}},
          {Tables::Dokumenter, {{DOK::AAR, "2026"}, {DOK::REL_AAR, "2026"}, {DOK::AVTALE_NR_LEIEAVTALE, 1}}}},
         Tables::Leieavtale,
         L_A::LEIEAVTALE_KEY,
         lease,
         std::make_pair(L_A::AVTALE_NR, QVariant(40001)),
         {{Tables::Leieavtale_bygning, "AVTALE_NR", 40001, 1},
          {Tables::Leieavtale_rom, "AVTALE_NR", 40001, 1},
          {Tables::Husleie, "AVTALE_NR", 40001, 1},
          {Tables::Dokumenter, "AVTALE_NR_LEIEAVTALE", 40001, 1},
          {Tables::Dokumenter, "AVTALE_NR_LEIEAVTALE", 1, 0}}},
        {"a tenant without a lease takes its log entries and conditions, not its measures",
         {{Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"}}},
          {Tables::Log, {{LOG::AAR, "2026"}, {LOG::LEIETAKER_NR, "T1"}}},
          {Tables::Tilstand, {{TIS::AAR, "2026"}, {TIS::LEIETAKER_NR, "T1"}}},
          {Tables::Tiltak, {{TIT::AAR, "2026"}, {TIT::LEIETAKER_NR, "T1"}}}},
         Tables::Leietakere,
         L_T::LEIETAKER_KEY,
         {{L_T::LEIETAKER_NR, "T1"}},
         std::nullopt,
         {{Tables::Log, "LEIETAKER_NR", "T1", 0},
          {Tables::Tilstand, "LEIETAKER_NR", "T1", 0},
          {Tables::Tiltak, "LEIETAKER_NR", "T1", 1}}},
        {"a condition's number reaches its measures and documents",
         {{Tables::Tilstand, {{TIS::AAR, "2026"}}},
          {Tables::Tiltak, {{TIT::AAR, "2027"}, {TIT::AAR_TILSTAND, "2026"}, {TIT::NUMMER_TILSTAND, 1}}},
          {Tables::Dokumenter, {{DOK::AAR, "2026"}, {DOK::REL_AAR, "2026"}, {DOK::NUMMER_TILSTAND, 1}}}},
         Tables::Tilstand,
         TIS::TILSTAND_KEY1,
         {{TIS::AAR, "2026"}, {TIS::NUMMER, 1}},
         std::make_pair(TIS::NUMMER, QVariant(7)),
         {{Tables::Tiltak, "NUMMER_TILSTAND", 7, 1}, {Tables::Dokumenter, "NUMMER_TILSTAND", 7, 1}}},
        {"a condition's delete takes its documents and leaves its measures",
         {{Tables::Tilstand, {{TIS::AAR, "2026"}}},
          {Tables::Tiltak, {{TIT::AAR, "2027"}, {TIT::AAR_TILSTAND, "2026"}, {TIT::NUMMER_TILSTAND, 1}}},
          {Tables::Dokumenter, {{DOK::AAR, "2026"}, {DOK::REL_AAR, "2026"}, {DOK::NUMMER_TILSTAND, 1}}}},
         Tables::Tilstand,
         TIS::TILSTAND_KEY1,
         {{TIS::AAR, "2026"}, {TIS::NUMMER, 1}},
         std::nullopt,
         {{Tables::Tiltak, "NUMMER_TILSTAND", 1, 1}, {Tables::Dokumenter, "NUMMER_TILSTAND", 1, 0}}},
        {"a staff member takes the user, rights, budget rights and property links across directories",
         {{Tables::Medarbeidere, {{MED::IDENT, "OLA"}}},
          {Tables::Saksbehandlere, {{SBH::IDENT, "OLA"}}},
          {Tables::Rettighet, {{RET::IDENT, "OLA"}, {RET::TABELL, "Alle"}}},
          {Tables::Rettighet_budsjett, {{R_B::IDENT, "OLA"}, {R_B::KONTO, "4000"}}},
          {Tables::Medarbeidere_Eiendom, {{M_E_::IDENT, "OLA"}, {M_E_::GAB_NR, "0301"}}},
          {Tables::Log, {{LOG::AAR, "2026"}, {LOG::IDENT, "OLA"}}},
          {Tables::Tilstand, {{TIS::AAR, "2026"}, {TIS::VURDERES_AV_IDENT, "OLA"}}}},
         Tables::Medarbeidere,
         MED::MEDARBEIDERE_KEY,
         {{MED::IDENT, "OLA"}},
         std::nullopt,
         {{Tables::Saksbehandlere, "IDENT", "OLA", 0},
          {Tables::Rettighet, "IDENT", "OLA", 0},
          {Tables::Rettighet_budsjett, "IDENT", "OLA", 0},
          {Tables::Medarbeidere_Eiendom, "IDENT", "OLA", 0},
          {Tables::Log, "IDENT", "OLA", 0},
          {Tables::Tilstand, "VURDERES_AV_IDENT", "OLA", 1}}},
        {"a supplier takes its service agreements, not the FDV objects that name it",
         {{Tables::Lever, {{LEV::LEVER_NR, "L1"}}},
          {Tables::Serviceavtaler, {{SER::AAR, "2026"}, {SER::LEVER_NR, "L1"}}},
          {Tables::FDV_objekt, {{FDV::SERIENUMMER, "S1"}, {FDV::LEVER_NR, "L1"}}}},
         Tables::Lever,
         LEV::LEVER_KEY1,
         {{LEV::LEVER_NR, "L1"}},
         std::nullopt,
         {{Tables::Serviceavtaler, "LEVER_NR", "L1", 0}, {Tables::FDV_objekt, "LEVER_NR", "L1", 1}}},
        {"an order type takes its orders",
         {{Tables::Paaleggtype, {{P_T::PAALEGGTYPE, "Brann"}}},
          {Tables::Paalegg, {{P_L::PAALEGGTYPE, "Brann"}}},
          {Tables::Paalegg, {{P_L::PAALEGGTYPE, "El"}}}},
         Tables::Paaleggtype,
         P_T::PAALEGGTYPE_KEY,
         {{P_T::PAALEGGTYPE, "Brann"}},
         std::nullopt,
         {{Tables::Paalegg, "PAALEGGTYPE", "Brann", 0}, {Tables::Paalegg, "PAALEGGTYPE", "El", 1}}},
        {"an index type takes its index values, not the leases that use it",
         {{Tables::I_Type, {{I_T::INDEKS_TYPE, "KPI"}}},
          {Tables::Indeks, {{IND::INDEKS_TYPE, "KPI"}, {IND::DATO, 80000}}},
          {Tables::Leieavtale, {{L_A::AAR, "2026"}, {L_A::INDEKS_TYPE, "KPI"}}}},
         Tables::I_Type,
         I_T::I_TYPE,
         {{I_T::INDEKS_TYPE, "KPI"}},
         std::nullopt,
         {{Tables::Indeks, "INDEKS_TYPE", "KPI", 0}, {Tables::Leieavtale, "INDEKS_TYPE", "KPI", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New directories for each case: numbers start again at 1, and rows of another case cannot
        // be counted.
        eira::test::TempDataset fresh;
        layer = std::make_unique<DataLayer>();
        layer->Sett_filnavn({fresh.dataDir(), fresh.commonDir(), fresh.invoiceDir(), fresh.assignmentDir(),
                             fresh.programDir()});
        for (const Row& row : c.rows) {
            FileManager& fm = layer->file(row.table);
            fm.record().clear();
            // The rows stand for what was stored before, not for new records made under a parent: only what
            // a number is drawn within is handed to the priming, the rest is set after it.
            for (const auto& [field, value] : row.values)
                if (eira::test::numberedWithin(fm.table(), field.field))
                    fm.record().set(field, value);
            // Priming fills in drawn numbers and defaults. The case's values are set once more
            // after it, so they stand over whatever it put there.
            ASSERT_EQ(fm.prime(true), Result::Ok) << messagesText().toStdString();
            for (const auto& [field, value] : row.values)
                fm.record().set(field, value);
            ASSERT_EQ(fm.insert(), Result::Ok) << messagesText().toStdString();
        }
        FileManager& parent = layer->file(c.parent);
        parent.record().clear();
        for (const auto& [field, value] : c.find)
            parent.record().set(field, value);
        // Brings the stored row into the buffer, so the change below is one field against what the
        // row holds.
        ASSERT_EQ(parent.fetch(c.key), Result::Ok);
        if (c.change) {
            parent.record().set(c.change->first, c.change->second);
            EXPECT_EQ(layer->relation(c.parent).update(), Result::Ok) << messagesText().toStdString();
        } else {
            EXPECT_EQ(layer->relation(c.parent).remove(false), Result::Ok) << messagesText().toStdString();
        }
        for (const Expect& e : c.expect)
            EXPECT_EQ(rowsWhere(e.table, e.column, e.value), e.rows)
                << cat.table(e.table.id).label.toStdString() << "." << e.column << " = "
                << e.value.toString().toStdString();
    }
}

// A record read in part holds blanks in the fields it did not read, its links among them: a change or a
// delete through the relation manager goes by the row it was read from, never by those blanks.
TEST_F(RelationManagerTest, ARecordReadInPartCascadesFromItsRow)
{
    addBuilding("B1", 2);
    FileManager& byg = layer->file(Tables::Bygning);
    RowSet buildings;
    buildings.key = BYG::BYGNING_KEY1;
    std::vector<RowPlace> places;
    // places gets the place of each row found, which is what partOf() needs to make a record of a
    // row without reading all of it.
    ASSERT_EQ(eira::test::readValue(byg.rows(buildings, {BYG::BYGNING_NR}, places)).size(), 1u);
    // No fields are named, so even the building number is blank in this record. Put in the file's
    // buffer, it is what update() works on.
    byg.record() = byg.partOf(places.front(), {}, {});
    byg.record().set(BYG::BYGGNAVN, "Omdøpt");
    ASSERT_EQ(layer->relation(Tables::Bygning).update(), Result::Ok) << messagesText().toStdString();
    // The name was changed and the blank number was neither written to the row nor passed on to
    // the children.
    EXPECT_EQ(rowsWhere(Tables::Bygning, "BYGNING_NR", "B1"), 1);
    EXPECT_EQ(rowsWhere(Tables::Rom, "BYGNING_NR", "B1"), 2);
    // The building's own entry and one for each of its two rooms.
    EXPECT_EQ(rowsWhere(Tables::Log, "BYGNING_NR", "B1"), 3);
    EXPECT_EQ(byg.find(BYG::BYGNING_KEY1, {"B1"})->text(BYG::BYGGNAVN), "Omdøpt");

    FileManager& rom = layer->file(Tables::Rom);
    RowSet rooms;
    rooms.key = ROM::ROM_KEY1;
    ASSERT_EQ(eira::test::readValue(rom.rows(rooms, {ROM::ROM_NR}, places)).size(), 2u);
    // Takes the record as an argument instead of the file's buffer. Its room number is blank too,
    // so the right row and the right entry are found only by its place.
    ASSERT_EQ(layer->relation(Tables::Rom).removeQuietly(rom.partOf(places.front(), {}, {})), Result::Ok);
    EXPECT_EQ(rowsWhere(Tables::Rom, "BYGNING_NR", "B1"), 1);
    // Three entries less that of the deleted room; a cascade by blank links would have left all
    // three or taken others.
    EXPECT_EQ(rowsWhere(Tables::Log, "BYGNING_NR", "B1"), 2);
}

// A record that holds what its row holds at the version read writes nothing: nothing of the file moves, its
// version stays and it is Ok, read whole or in part, given back the values it held or changed and changed
// back. A value other than the row's is written.
TEST_F(RelationManagerTest, ARecordThatHoldsWhatItsRowHoldsWritesNothing)
{
    addBuilding("B1", 1);
    FileManager& byg = layer->file(Tables::Bygning);
    const auto whole = [&](Record& r) {
        ASSERT_TRUE(fetchBuilding("B1"));
        r = byg.record();
    };
    // Gives a record that knows its row's place and version but holds blanks in its fields, the
    // building number included.
    const auto inPart = [&](Record& r) {
        RowSet buildings;
        buildings.key = BYG::BYGNING_KEY1;
        std::vector<RowPlace> places;
        ASSERT_EQ(eira::test::readValue(byg.rows(buildings, {BYG::BYGNING_NR}, places)).size(), 1u);
        r = byg.partOf(places.front(), {}, {});
    };
    struct Case {
        const char* what;
        bool readInPart;
        std::function<void(Record&)> touch;
        bool written;
    };
    // The order matters, as the cases share one building. Changing back to an empty name is no
    // change only while B1 has no name, so the case that names it comes later; the one that
    // renumbers B1 to B2 must be last, because each case looks for B1 first.
    const std::vector<Case> cases = {
        {"read whole", false, [](Record&) {}, false},
        {"read in part", true, [](Record&) {}, false},
        {"given what it holds", false,
         [](Record& r) {
             r.set(BYG::BYGGNAVN, r.value(BYG::BYGGNAVN));
             r.set(BYG::REG_DATO, r.value(BYG::REG_DATO));
         },
         false},
        {"changed and changed back", true,
         [](Record& r) {
             // B1 was added without a name, so empty is what the row holds although this record
             // has not read it.
             r.set(BYG::BYGGNAVN, "Midlertidig");
             r.set(BYG::BYGGNAVN, QString());
         },
         false},
        {"changed", true, [](Record& r) { r.set(BYG::BYGGNAVN, "Rådhuset"); }, true},
        {"its link changed", false, [](Record& r) { r.set(BYG::BYGNING_NR, "B2"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A reference to the file's own buffer: what touch() does to it is what update() sees.
        Record& r = byg.record();
        if (c.readInPart)
            inPart(r);
        else
            whole(r);
        const qint64 version = r.version;
        const QStringList before = snapshot(*layer);
        c.touch(r);
        ASSERT_EQ(layer->relation(Tables::Bygning).update(), Result::Ok) << messagesText().toStdString();
        // Compares all data tables and not just the building, so a child written without need is
        // caught too.
        EXPECT_EQ(snapshot(*layer) != before, c.written);
        EXPECT_EQ(byg.record().version != version, c.written);
        // After a write the buffer must hold the building's number, also where the record was read
        // in part, and the room has to be found under it: B1 in one case, B2 in the other.
        if (c.written)
            EXPECT_EQ(rowsWhere(Tables::Rom, "BYGNING_NR", byg.record().text(BYG::BYGNING_NR)), 1);
    }
}
