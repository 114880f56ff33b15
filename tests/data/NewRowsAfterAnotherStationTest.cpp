#include "DataFixture.h"

#include "data/FileManager.h"
#include "data/RelationManager.h"
#include "tests/data/OtherStation.h"

#include <QString>

using namespace eira::data;
using eira::test::DataFixture;
using eira::test::expectNoTransaction;
using eira::test::OtherStation;

namespace {

const QString kKept = QStringLiteral("Den nye posten er lagret på en annen stasjon");
const QString kBuildingGone =
    QStringLiteral("Bygning 100, som posten hører til, er slettet på en annen stasjon");

} // namespace

class NewRowsAfterAnotherStationTest : public DataFixture {
protected:
    // A case-log entry drawn for a new record, with a document under it as a form's tab adds one.
    Record drawLogEntry()
    {
        FileManager& log = layer->file(Tables::Log);
        log.record().clear();
        log.record().set(LOG::AAR, QStringLiteral("2026"));
        EXPECT_EQ(log.prime(true), Result::Ok);
        const Record drawn = log.record();
        add(Tables::Dokumenter, {{DOK::AAR, QStringLiteral("2026")},
                                 {DOK::DOKUMENT_NR, ++documents_},
                                 {DOK::LOG_NR, drawn.number(LOG::LOG_NR)},
                                 {DOK::FILNAVN, QStringLiteral("vedlegg.pdf")}});
        log.record() = drawn;
        return drawn;
    }

    std::optional<Record> logAt(qint64 position)
    {
        Record stored(layer->file(Tables::Log).table());
        if (!layer->file(Tables::Log).readPosition(position, stored))
            return std::nullopt;
        return stored;
    }

    int documents_ = 0;
};

// A row drawn for a new record and given up goes, with what is under it, only as it was drawn or as this
// station wrote it since. Another station that stored into it meanwhile has made it its own: it stays with
// everything under it, and the user is told why it was not removed. One that deleted it leaves nothing to do.
TEST_F(NewRowsAfterAnotherStationTest, AGivenUpRowGoesOnlyAsThisStationLeftIt)
{
    enum class Meanwhile { Nothing, OwnWrite, OtherStored, OtherDeleted, OtherPutItsOwn };
    struct Case {
        const char* name;
        Meanwhile meanwhile;
        bool kept;
        bool told;
    };
    const Case cases[] = {
        {"nothing", Meanwhile::Nothing, false, false},
        {"this station wrote it", Meanwhile::OwnWrite, false, false},
        {"another station stored into it", Meanwhile::OtherStored, true, true},
        {"another station deleted it", Meanwhile::OtherDeleted, false, false},
        // A copy of the drawn row, as another station's "Kopi" or a plain insert of the shell stores it,
        // takes its row id: it is that station's record, and nothing of this station's is left to give up.
        {"another station deleted it and put a row of its own in its place", Meanwhile::OtherPutItsOwn, true,
         false},
    };
    FileManager& log = layer->file(Tables::Log);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        const Record drawn = drawLogEntry();
        const qint64 documents = rows(Tables::Dokumenter);
        const int hendelse = LOG::HENDELSE.field;
        switch (c.meanwhile) {
        case Meanwhile::Nothing:
            break;
        case Meanwhile::OwnWrite: {
            Record own = drawn;
            own.set(LOG::HENDELSE, QStringLiteral("Skrevet her"));
            ASSERT_EQ(log.writeUpdate(own, false), Result::Ok);
            break;
        }
        case Meanwhile::OtherStored:
            ASSERT_TRUE(OtherStation(log).change(drawn.position, hendelse, QStringLiteral("Stasjon B")));
            break;
        case Meanwhile::OtherDeleted:
            ASSERT_TRUE(OtherStation(log).remove(drawn.position));
            break;
        case Meanwhile::OtherPutItsOwn: {
            OtherStation other(log);
            ASSERT_TRUE(other.removeKept(drawn.position));
            ASSERT_TRUE(other.addKeptAnew(hendelse, QStringLiteral("Stasjon B")));
            ASSERT_TRUE(logAt(drawn.position)) << "the row id is taken again";
            break;
        }
        }
        ASSERT_TRUE(log.autoIncDone());
        EXPECT_EQ(log.cancelAutoInc(), Result::Ok) << messagesText().toStdString();
        EXPECT_FALSE(log.autoIncDone()) << "the insert is over either way";
        const std::optional<Record> stored = logAt(drawn.position);
        if (c.kept) {
            ASSERT_TRUE(stored) << "another station's record is deleted";
            EXPECT_EQ(stored->text(LOG::HENDELSE).trimmed(), QStringLiteral("Stasjon B"));
            EXPECT_EQ(rows(Tables::Dokumenter), documents) << "what is under it is deleted";
            ASSERT_EQ(script.asked().size(), c.told ? 1 : 0) << messagesText().toStdString();
            if (c.told)
                EXPECT_TRUE(messagesText().contains(kKept)) << messagesText().toStdString();
        } else {
            EXPECT_FALSE(stored) << "the drawn row stays";
            // Another station's delete took what was under it there; here nothing is left to delete.
            const bool ours = c.meanwhile != Meanwhile::OtherDeleted;
            EXPECT_EQ(rows(Tables::Dokumenter), ours ? documents - 1 : documents) << "the document under it";
            EXPECT_TRUE(script.asked().isEmpty()) << messagesText().toStdString();
        }
        expectNoTransaction(*layer, c.name);
    }
}

// A record is refused for a parent only when a row this station read and made it under (the row its list
// stands on, a row chosen for it) is no longer stored: deleted by another station. The refusal comes in the
// write's own transaction and stores nothing. A row renumbered since still stands: the record follows it to
// its new number, as the cascade carried every stored row under it. A link that names no row this station
// read is stored as it is: a row never stored, one typed, one a list's filter names without a row read, a
// link the user changed after the handover, a parent added in the same transaction.
TEST_F(NewRowsAfterAnotherStationTest, ARecordIsRefusedOnlyForARowItIsMadeUnderThatIsGone)
{
    const QString building = QStringLiteral("        100");
    FileManager& buildings = layer->file(Tables::Bygning);
    const auto addBuilding = [&]() -> Record {
        add(Tables::Bygning, {{BYG::BYGNING_NR, building}});
        return *buildings.find(BYG::BYGNING_KEY1, {building});
    };
    enum class Parent { Read, NotRead, NeverStored };
    enum class Meanwhile { Nothing, Deleted, Renumbered, DeletedAndAddedAgain };
    struct Case {
        const char* name;
        Parent parent;
        Meanwhile meanwhile;
        const char* typedAfter; // a building the user typed over the one handed over
        QString told;           // empty: stored without a word
        const char* storedUnder = "        100";
    };
    const Case cases[] = {
        {"made under a building another station deleted", Parent::Read, Meanwhile::Deleted, nullptr,
         kBuildingGone},
        {"made under a building another station renumbered",
         Parent::Read,
         Meanwhile::Renumbered,
         nullptr,
         {},
         "        101"},
        {"made under a building another station deleted and made again", Parent::Read,
         Meanwhile::DeletedAndAddedAgain, nullptr, kBuildingGone},
        {"made under a building still stored", Parent::Read, Meanwhile::Nothing, nullptr, {}},
        {"handed a building no row was read of, then deleted",
         Parent::NotRead,
         Meanwhile::Deleted,
         nullptr,
         {}},
        {"handed a building never stored", Parent::NeverStored, Meanwhile::Nothing, nullptr, {}},
        {"made under a building deleted, another typed since",
         Parent::Read,
         Meanwhile::Deleted,
         "        998",
         {},
         "        998"},
    };
    int room = 0;
    for (const Case& c : cases) {
        for (const bool drawn : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (drawn ? " (a drawn document)" : " (a room)"));
            script.clear();
            std::optional<Record> parent;
            if (c.parent != Parent::NeverStored)
                parent = addBuilding();
            // A room is stored by its insert; a document's row is drawn as it is primed.
            const TableRef table = drawn ? Tables::Dokumenter : Tables::Rom;
            FileManager& file = layer->file(table);
            const qint64 before = rows(table);
            file.record().clear();
            if (drawn) {
                file.record().set(DOK::AAR, QStringLiteral("2026"));
                file.record().set(DOK::BYGNING_NR, building);
            } else {
                file.record().set(ROM::BYGNING_NR, building);
                file.record().set(ROM::ROM_NR, QString::number(++room));
            }
            if (c.parent == Parent::Read)
                file.madeUnder(file.record(), *parent);
            ASSERT_EQ(file.prime(true), Result::Ok) << messagesText().toStdString();
            if (c.typedAfter)
                file.record().set(drawn ? DOK::BYGNING_NR : ROM::BYGNING_NR,
                                  QString::fromLatin1(c.typedAfter));
            if (parent) {
                OtherStation other(buildings);
                switch (c.meanwhile) {
                case Meanwhile::Nothing:
                    break;
                case Meanwhile::Deleted:
                    ASSERT_TRUE(other.remove(parent->position));
                    break;
                case Meanwhile::Renumbered:
                    ASSERT_TRUE(
                        other.change(parent->position, BYG::BYGNING_NR.field, QStringLiteral("        101")));
                    break;
                case Meanwhile::DeletedAndAddedAgain:
                    ASSERT_TRUE(other.removeKept(parent->position));
                    ASSERT_TRUE(other.addKeptAnew(BYG::BYGNING_NR.field, building));
                    break;
                }
            }
            const Result stored = file.insert();
            if (c.told.isEmpty()) {
                EXPECT_EQ(stored, Result::Ok) << messagesText().toStdString();
                EXPECT_EQ(rows(table), drawn ? before + 1 : before + 1);
                EXPECT_TRUE(script.asked().isEmpty()) << messagesText().toStdString();
                EXPECT_EQ(file.record().text(drawn ? DOK::BYGNING_NR : ROM::BYGNING_NR),
                          QString::fromLatin1(c.storedUnder));
            } else {
                EXPECT_EQ(stored, Result::Failed);
                ASSERT_EQ(script.asked().size(), 1) << messagesText().toStdString();
                EXPECT_TRUE(messagesText().contains(c.told)) << messagesText().toStdString();
                EXPECT_EQ(file.tryInsert(), Result::Failed) << "refused again, and quietly when asked so";
                EXPECT_EQ(script.asked().size(), 1);
                if (drawn)
                    EXPECT_EQ(file.cancelAutoInc(), Result::Ok);
                EXPECT_EQ(rows(table), before) << "nothing is left of the refused record";
            }
            expectNoTransaction(*layer, c.name);
            // The next case starts without a building 100.
            if (const std::optional<Record> left = buildings.find(BYG::BYGNING_KEY1, {building}))
                ASSERT_TRUE(OtherStation(buildings).remove(left->position));
            if (const std::optional<Record> renumbered =
                    buildings.find(BYG::BYGNING_KEY1, {QStringLiteral("        101")}))
                ASSERT_TRUE(OtherStation(buildings).remove(renumbered->position));
        }
    }

    // Gone before "Ny": no row is drawn under it, and the save is refused the same way.
    const Record gone = addBuilding();
    ASSERT_TRUE(OtherStation(buildings).remove(gone.position));
    script.clear();
    FileManager& docs = layer->file(Tables::Dokumenter);
    const qint64 documents = rows(Tables::Dokumenter);
    docs.record().clear();
    docs.record().set(DOK::AAR, QStringLiteral("2026"));
    docs.record().set(DOK::BYGNING_NR, building);
    docs.madeUnder(docs.record(), gone);
    EXPECT_EQ(docs.prime(true), Result::Failed);
    EXPECT_FALSE(docs.autoIncDone());
    EXPECT_EQ(docs.insert(), Result::Failed);
    ASSERT_EQ(script.asked().size(), 2) << messagesText().toStdString();
    EXPECT_TRUE(script.asked().last().text.contains(kBuildingGone)) << messagesText().toStdString();
    EXPECT_EQ(rows(Tables::Dokumenter), documents);

    // The building and its room in one transaction, as an import adds them.
    {
        Transaction together(StorageAccess::of(*layer));
        const Record added = addBuilding();
        FileManager& rooms = layer->file(Tables::Rom);
        rooms.record().clear();
        rooms.record().set(ROM::BYGNING_NR, building);
        rooms.madeUnder(rooms.record(), added);
        ASSERT_EQ(rooms.prime(true), Result::Ok);
        rooms.record().set(ROM::ROM_NR, QStringLiteral("106"));
        EXPECT_EQ(rooms.insert(), Result::Ok) << messagesText().toStdString();
        together.commit();
    }
    expectNoTransaction(*layer, "the accepted rows");
}

// The parents a record is made under are the rows of every relation whose delete cascades to it, a link held
// in a group among them (a log entry of a property by its GAB number); a row that only looks up (a lease's
// tenant) or names who made the record (a case handler) is none. A row chosen for a stored record (a supplier
// chosen for a service agreement) counts for its update as for an insert.
TEST_F(NewRowsAfterAnotherStationTest, TheRowsARecordIsMadeUnderAreItsCascadingParents)
{
    // A log entry of a property: the property deleted on another station.
    add(Tables::Eiendom, {{EIE::GAB_KNR, QStringLiteral("0301")},
                          {EIE::GAB_GNR, QStringLiteral("12")},
                          {EIE::GAB_BNR, QStringLiteral("7")}});
    FileManager& properties = layer->file(Tables::Eiendom);
    const Record property = *properties.find(EIE::EIENDOM_KEY, {properties.record().value(EIE::GAB_NR)});
    FileManager& log = layer->file(Tables::Log);
    log.record().clear();
    log.record().set(LOG::AAR, QStringLiteral("2026"));
    log.record().set(LOG::GAB_NR, property.value(EIE::GAB_NR));
    log.madeUnder(log.record(), property);
    ASSERT_EQ(log.record().madeUnder.size(), 1u) << "the property is the log entry's parent";
    ASSERT_EQ(log.prime(true), Result::Ok);
    ASSERT_TRUE(OtherStation(properties).remove(property.position));
    script.clear();
    EXPECT_EQ(log.insert(), Result::Failed);
    EXPECT_TRUE(
        messagesText().contains(QStringLiteral("som posten hører til, er slettet på en annen stasjon")))
        << messagesText().toStdString();
    EXPECT_EQ(log.cancelAutoInc(), Result::Ok);

    // A lease looks its tenant up; a case handler made the row: neither is a parent.
    add(Tables::Leietakere, {{L_T::LEIETAKER_NR, QStringLiteral("T1")}});
    const Record tenant = *layer->file(Tables::Leietakere).find(L_T::LEIETAKER_KEY, {QStringLiteral("T1")});
    FileManager& leases = layer->file(Tables::Leieavtale);
    leases.record().clear();
    leases.record().set(L_A::LEIETAKER_NR, QStringLiteral("T1"));
    leases.madeUnder(leases.record(), tenant);
    EXPECT_TRUE(leases.record().madeUnder.empty());

    // A service agreement whose supplier is chosen in its form, the supplier deleted before the save.
    add(Tables::Lever, {{LEV::LEVER_NR, QStringLiteral("L1")}});
    FileManager& suppliers = layer->file(Tables::Lever);
    const Record supplier = *suppliers.find(LEV::LEVER_KEY1, {QStringLiteral("L1")});
    add(Tables::Serviceavtaler, {{SER::AAR, QStringLiteral("2026")}});
    FileManager& agreements = layer->file(Tables::Serviceavtaler);
    agreements.record().set(SER::LEVER_NR, QStringLiteral("L1"));
    agreements.madeUnder(agreements.record(), supplier);
    ASSERT_TRUE(OtherStation(suppliers).remove(supplier.position));
    script.clear();
    EXPECT_EQ(layer->relation(Tables::Serviceavtaler).update(), Result::Failed);
    EXPECT_TRUE(messagesText().contains(QStringLiteral("Leverandør L1, som posten hører til, er slettet")))
        << messagesText().toStdString();
    EXPECT_EQ(agreements.update(), Result::Failed);
    // Another supplier typed over it is the user's choice: stored.
    agreements.record().set(SER::LEVER_NR, QStringLiteral("L2"));
    script.clear();
    EXPECT_EQ(layer->relation(Tables::Serviceavtaler).update(), Result::Ok) << messagesText().toStdString();
    EXPECT_TRUE(agreements.record().madeUnder.empty()) << "stored, it is made under nothing any more";
    expectNoTransaction(*layer, "the parents");
}

// A row is known by what this station read of it: a station that stores a new row starts its versions anew,
// so a row another station puts in place of one it deleted (taking its row id) is never taken for the row
// read. A change or a delete of the row read is then told as a delete, and never writes over the other
// station's row or shows it as the row read. A delete, like a change, is refused when another station changed
// the row since it was read; read again, it goes.
TEST_F(NewRowsAfterAnotherStationTest, AChangeOrDeleteFindsOnlyTheRowItRead)
{
    add(Tables::Rom, {{ROM::BYGNING_NR, QStringLiteral("        100")}, {ROM::ROM_NR, QStringLiteral("1")}});
    add(Tables::Rom, {{ROM::BYGNING_NR, QStringLiteral("        100")}, {ROM::ROM_NR, QStringLiteral("2")}});
    FileManager& rooms = layer->file(Tables::Rom);
    const Record one = *rooms.find(ROM::ROM_KEY1, {QStringLiteral("        100"), QStringLiteral("1")});
    const Record two = *rooms.find(ROM::ROM_KEY1, {QStringLiteral("        100"), QStringLiteral("2")});
    EXPECT_NE(one.version, two.version) << "every new row starts at a version of its own";

    for (const bool viaRelation : {true, false}) {
        SCOPED_TRACE(viaRelation ? "through the relation manager" : "through the file manager");
        const Record read = *rooms.find(ROM::ROM_KEY1, {QStringLiteral("        100"), QStringLiteral("2")});
        const auto remove = [&] {
            return viaRelation ? layer->relation(Tables::Rom).remove(false) : rooms.remove();
        };
        // Changed on another station: not deleted, told so.
        ASSERT_TRUE(
            OtherStation(rooms).change(read.position, ROM::ROMNAVN.field, QStringLiteral("Endret av B")));
        script.clear();
        rooms.record() = read;
        EXPECT_EQ(remove(), Result::Failed);
        EXPECT_TRUE(messagesText().contains(QStringLiteral("Den er ikke slettet")))
            << messagesText().toStdString();
        if (!viaRelation)
            EXPECT_EQ(rooms.lastError().kind, FileError::ChangedNotDeleted);
        EXPECT_EQ(rows(Tables::Rom), 2);
        // Read again, it goes; put back for the next round.
        rooms.record() = *rooms.find(ROM::ROM_KEY1, {QStringLiteral("        100"), QStringLiteral("2")});
        EXPECT_EQ(remove(), Result::Ok) << messagesText().toStdString();
        EXPECT_EQ(rows(Tables::Rom), 1);
        add(Tables::Rom,
            {{ROM::BYGNING_NR, QStringLiteral("        100")}, {ROM::ROM_NR, QStringLiteral("2")}});
    }

    // Another station deletes room 2 and puts a row of its own in its place.
    const Record read = *rooms.find(ROM::ROM_KEY1, {QStringLiteral("        100"), QStringLiteral("2")});
    {
        OtherStation other(rooms);
        ASSERT_TRUE(other.removeKept(read.position));
        ASSERT_TRUE(other.addKeptAnew(ROM::ROMNAVN.field, QStringLiteral("Stasjon B")));
    }
    for (const char* how : {"change", "delete"}) {
        SCOPED_TRACE(how);
        script.clear();
        rooms.record() = read;
        rooms.record().set(ROM::ROMNAVN, QStringLiteral("Endret her"));
        const Result r = std::string(how) == "change" ? layer->relation(Tables::Rom).update()
                                                      : layer->relation(Tables::Rom).remove(false);
        EXPECT_EQ(r, Result::Failed);
        EXPECT_TRUE(messagesText().contains(QStringLiteral("slettet på en annen stasjon")))
            << messagesText().toStdString();
        EXPECT_NE(rooms.record().text(ROM::ROMNAVN).trimmed(), QStringLiteral("Stasjon B"))
            << "the other station's row is shown as the row read";
        rooms.record() = read;
        EXPECT_EQ(rooms.update(), Result::Failed);
        EXPECT_EQ(rooms.lastError().kind, FileError::DeletedByOther);
    }
    const Record theirs = *rooms.find(ROM::ROM_KEY1, {QStringLiteral("        100"), QStringLiteral("2")});
    EXPECT_EQ(theirs.text(ROM::ROMNAVN).trimmed(), QStringLiteral("Stasjon B"))
        << "the other station's row is written";
    expectNoTransaction(*layer, "the row read");
}

// A drawing drawn under a building whose number changes meanwhile, in a window of this program or on another
// station, is carried by the change's cascade to the new number: nobody stored anything into it, and it is
// still this station's drawn row. Given up, it goes without a word; saved, it is stored under the new number
// with what was typed, whether the building was read for it or only named. The building deleted meanwhile
// refuses the drawing made under it, naming another station only when another station did it; one that only
// named it is stored anew, with what it names, as a drawing whose drawn row is gone.
TEST_F(NewRowsAfterAnotherStationTest, ADrawnRowCarriedByItsParentsRenumberIsStillThisStations)
{
    const QString before = QStringLiteral("        100");
    const QString after = QStringLiteral("        101");
    enum class Then { GiveUp, Save, BuildingDeleted };
    FileManager& buildings = layer->file(Tables::Bygning);
    FileManager& drawings = layer->file(Tables::Tegninger);
    const std::unique_ptr<DataLayer> window = makeLayer(); // another window of this program
    for (const bool elsewhere : {false, true}) {
        for (const Then then : {Then::GiveUp, Then::Save, Then::BuildingDeleted}) {
            for (const bool read : {true, false}) {
                SCOPED_TRACE(std::string(elsewhere ? "another station" : "another window of this program") +
                             (then == Then::GiveUp ? ", given up"
                              : then == Then::Save ? ", saved"
                                                   : ", deleted") +
                             (read ? ", the building read" : ", the building named"));
                add(Tables::Bygning, {{BYG::BYGNING_NR, before}});
                const Record building = *buildings.find(BYG::BYGNING_KEY1, {before});
                const qint64 stored = rows(Tables::Tegninger);
                drawings.record().clear();
                drawings.record().set(TEG::BYGNING_NR, before);
                if (read)
                    drawings.madeUnder(drawings.record(), building);
                ASSERT_EQ(drawings.prime(true), Result::Ok);
                drawings.record().set(TEG::TEGNINGENS_NR, QStringLiteral("B-T1"));
                const qint64 drawn = drawings.record().position;

                // The building's number changes, and with it every drawing's under it.
                if (elsewhere) {
                    ASSERT_TRUE(
                        OtherStation(buildings).change(building.position, BYG::BYGNING_NR.field, after));
                    ASSERT_TRUE(OtherStation(drawings).change(drawn, TEG::BYGNING_NR.field, after));
                } else {
                    FileManager& theirs = window->file(Tables::Bygning);
                    theirs.record() = *theirs.find(BYG::BYGNING_KEY1, {before});
                    theirs.record().set(BYG::BYGNING_NR, after);
                    ASSERT_EQ(window->relation(Tables::Bygning).update(), Result::Ok)
                        << messagesText().toStdString();
                }
                if (then == Then::BuildingDeleted) {
                    if (elsewhere) {
                        ASSERT_TRUE(OtherStation(buildings).remove(building.position));
                        ASSERT_TRUE(OtherStation(drawings).remove(drawn));
                    } else {
                        FileManager& theirs = window->file(Tables::Bygning);
                        theirs.record() = *theirs.find(BYG::BYGNING_KEY1, {after});
                        ASSERT_EQ(window->relation(Tables::Bygning).remove(false), Result::Ok);
                    }
                }
                script.clear();
                switch (then) {
                case Then::GiveUp:
                    EXPECT_EQ(drawings.cancelAutoInc(), Result::Ok);
                    EXPECT_TRUE(script.asked().isEmpty()) << messagesText().toStdString();
                    EXPECT_EQ(rows(Tables::Tegninger), stored) << "an empty drawing is left";
                    break;
                case Then::Save: {
                    EXPECT_EQ(drawings.insert(), Result::Ok) << messagesText().toStdString();
                    EXPECT_TRUE(script.asked().isEmpty()) << messagesText().toStdString();
                    EXPECT_EQ(rows(Tables::Tegninger), stored + 1);
                    Record saved(drawings.table());
                    ASSERT_TRUE(drawings.readPosition(drawn, saved));
                    EXPECT_EQ(saved.text(TEG::BYGNING_NR), after) << "stored under the building's new number";
                    EXPECT_EQ(saved.text(TEG::TEGNINGENS_NR).trimmed(), QStringLiteral("B-T1"));
                    break;
                }
                case Then::BuildingDeleted:
                    if (!read) {
                        EXPECT_EQ(drawings.insert(), Result::Ok) << messagesText().toStdString();
                        EXPECT_TRUE(drawings.insertedAnew());
                        EXPECT_TRUE(script.asked().isEmpty()) << messagesText().toStdString();
                        EXPECT_EQ(rows(Tables::Tegninger), stored + 1);
                        EXPECT_EQ(drawings.record().text(TEG::BYGNING_NR), before) << "what it named";
                        EXPECT_EQ(drawings.record().text(TEG::TEGNINGENS_NR).trimmed(),
                                  QStringLiteral("B-T1"));
                        drawings.record() =
                            *drawings.find(TEG::TEGNING_KEY1, {drawings.record().value(TEG::TEGNING_NR)});
                        ASSERT_EQ(drawings.remove(), Result::Ok);
                        break;
                    }
                    EXPECT_EQ(drawings.insert(), Result::Failed);
                    ASSERT_EQ(script.asked().size(), 1) << messagesText().toStdString();
                    EXPECT_TRUE(messagesText().contains(
                        QStringLiteral("Bygning 100, som posten hører til, er slettet")))
                        << messagesText().toStdString();
                    EXPECT_EQ(messagesText().contains(QStringLiteral("annen stasjon")), elsewhere)
                        << messagesText().toStdString();
                    EXPECT_EQ(drawings.cancelAutoInc(), Result::Ok);
                    EXPECT_EQ(rows(Tables::Tegninger), stored);
                    break;
                }
                expectNoTransaction(*layer, "the drawing");
                // The next case starts without the building and its drawings.
                for (const QString& number : {before, after})
                    if (const std::optional<Record> left = buildings.find(BYG::BYGNING_KEY1, {number})) {
                        buildings.record() = *left;
                        ASSERT_EQ(layer->relation(Tables::Bygning).remove(false), Result::Ok);
                    }
            }
        }
    }
}

// A refusal says "another station" only when another station did it: a change or a delete made in another
// window of this program since the record was read is told in words true either way. The register a record
// is made under is named as its windows name it.
TEST_F(NewRowsAfterAnotherStationTest, ARefusalNamesAnotherStationOnlyWhenAnotherStationDidIt)
{
    enum class What { RecordChanged, RecordDeleted, LeaseObjectDeleted };
    struct Case {
        const char* name;
        What what;
        QString told;       // as told of this program's other window
        QString tellsOther; // as told of another station
    };
    const Case cases[] = {
        {"the record changed", What::RecordChanged,
         QStringLiteral("Posten er endret eller slettet etter at du leste den!"),
         QStringLiteral("Posten er endret eller slettet på en annen stasjon etter at du leste den!")},
        {"the record deleted", What::RecordDeleted,
         QStringLiteral("Posten er slettet etter at du leste den!"),
         QStringLiteral("Posten er slettet på en annen stasjon etter at du leste den!")},
        {"the lease object a room is made under deleted with its lease", What::LeaseObjectDeleted,
         QStringLiteral("Leieobjekt 2026/1/6, som posten hører til, er slettet!"),
         QStringLiteral("Leieobjekt 2026/1/6, som posten hører til, er slettet på en annen stasjon!")},
    };
    const QString building = QStringLiteral("          6");
    const std::unique_ptr<DataLayer> window = makeLayer(); // another window of this program
    for (const Case& c : cases) {
        for (const bool elsewhere : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (elsewhere ? " on another station" : " in another window"));
            script.clear();
            Result refused = Result::Ok;
            if (c.what == What::LeaseObjectDeleted) {
                add(Tables::Leieavtale, {{L_A::AAR, QStringLiteral("2026")}, {L_A::AVTALE_NR, 1}});
                add(Tables::Leieavtale_bygning,
                    {{L_B::AAR, QStringLiteral("2026")}, {L_B::AVTALE_NR, 1}, {L_B::BYGNING_NR, building}});
                FileManager& objects = layer->file(Tables::Leieavtale_bygning);
                const Record object = *objects.find(L_B::LEIEAVTALE_BYGNING_KEY,
                                                    {QStringLiteral("2026"), 1, building, QString()});
                FileManager& rooms = layer->file(Tables::Leieavtale_rom);
                rooms.record().clear();
                rooms.record().set(L_R::AAR, QStringLiteral("2026"));
                rooms.record().set(L_R::AVTALE_NR, 1);
                rooms.record().set(L_R::BYGNING_NR, building);
                rooms.madeUnder(rooms.record(), object);
                ASSERT_EQ(rooms.prime(true), Result::Ok) << messagesText().toStdString();
                if (elsewhere) {
                    ASSERT_TRUE(OtherStation(objects).remove(object.position));
                } else {
                    FileManager& leases = window->file(Tables::Leieavtale);
                    leases.record() = *leases.find(L_A::LEIEAVTALE_KEY, {QStringLiteral("2026"), 1});
                    ASSERT_EQ(window->relation(Tables::Leieavtale).remove(false), Result::Ok);
                }
                refused = rooms.insert();
                EXPECT_EQ(rooms.cancelAutoInc(), Result::Ok);
                if (const std::optional<Record> lease =
                        layer->file(Tables::Leieavtale)
                            .find(L_A::LEIEAVTALE_KEY, {QStringLiteral("2026"), 1}))
                    ASSERT_TRUE(OtherStation(layer->file(Tables::Leieavtale)).remove(lease->position));
            } else {
                add(Tables::Bygning, {{BYG::BYGNING_NR, building}});
                FileManager& buildings = layer->file(Tables::Bygning);
                const Record read = *buildings.find(BYG::BYGNING_KEY1, {building});
                if (elsewhere) {
                    OtherStation other(buildings);
                    ASSERT_TRUE(c.what == What::RecordChanged
                                    ? other.change(read.position, BYG::ADRESSE1.field, QStringLiteral("Der"))
                                    : other.remove(read.position));
                } else {
                    FileManager& theirs = window->file(Tables::Bygning);
                    theirs.record() = *theirs.find(BYG::BYGNING_KEY1, {building});
                    if (c.what == What::RecordChanged) {
                        theirs.record().set(BYG::ADRESSE1, QStringLiteral("Der"));
                        ASSERT_EQ(window->relation(Tables::Bygning).update(), Result::Ok);
                    } else {
                        ASSERT_EQ(window->relation(Tables::Bygning).remove(false), Result::Ok);
                    }
                }
                buildings.record() = read;
                buildings.record().set(BYG::ADRESSE1, QStringLiteral("Her"));
                refused = layer->relation(Tables::Bygning).update();
                if (const std::optional<Record> left = buildings.find(BYG::BYGNING_KEY1, {building}))
                    ASSERT_TRUE(OtherStation(buildings).remove(left->position));
            }
            EXPECT_EQ(refused, Result::Failed);
            ASSERT_EQ(script.asked().size(), 1) << messagesText().toStdString();
            EXPECT_TRUE(messagesText().startsWith(elsewhere ? c.tellsOther : c.told))
                << messagesText().toStdString();
            expectNoTransaction(*layer, c.name);
        }
    }
}
