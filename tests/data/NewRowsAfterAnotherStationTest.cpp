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
    enum class Meanwhile { Nothing, OwnWrite, OtherStored, OtherDeleted };
    struct Case {
        const char* name;
        Meanwhile meanwhile;
        bool kept;
    };
    const Case cases[] = {
        {"nothing", Meanwhile::Nothing, false},
        {"this station wrote it", Meanwhile::OwnWrite, false},
        {"another station stored into it", Meanwhile::OtherStored, true},
        {"another station deleted it", Meanwhile::OtherDeleted, false},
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
        }
        ASSERT_TRUE(log.autoIncDone());
        EXPECT_EQ(log.cancelAutoInc(), Result::Ok) << messagesText().toStdString();
        EXPECT_FALSE(log.autoIncDone()) << "the insert is over either way";
        const std::optional<Record> stored = logAt(drawn.position);
        if (c.kept) {
            ASSERT_TRUE(stored) << "another station's record is deleted";
            EXPECT_EQ(stored->text(LOG::HENDELSE).trimmed(), QStringLiteral("Stasjon B"));
            EXPECT_EQ(rows(Tables::Dokumenter), documents) << "what is under it is deleted";
            ASSERT_EQ(script.asked().size(), 1) << messagesText().toStdString();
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

// A new record is refused, and nothing stored, when a row it was handed over under by a relation whose delete
// cascades to it has been deleted by another station: a room under a building, a document drawn under it. A
// blank link and a relation that only looks up name no parent; a parent added in the same transaction is
// there; a link the user changed after the handover names a row of his own choosing.
TEST_F(NewRowsAfterAnotherStationTest, ANewRowUnderAParentAnotherStationDeletedIsRefused)
{
    const QString building = QStringLiteral("        100");
    const auto addBuilding = [&] { add(Tables::Bygning, {{BYG::BYGNING_NR, building}}); };
    const auto buildingAt = [&]() -> qint64 {
        FileManager& b = layer->file(Tables::Bygning);
        const std::optional<Record> found = b.find(BYG::BYGNING_KEY1, {building});
        return found ? found->position : 0;
    };

    // A room handed over under the building, the building deleted before the save.
    addBuilding();
    FileManager& rooms = layer->file(Tables::Rom);
    rooms.record().clear();
    rooms.record().set(ROM::BYGNING_NR, building);
    ASSERT_EQ(rooms.prime(true), Result::Ok);
    rooms.record().set(ROM::ROM_NR, QStringLiteral("105"));
    ASSERT_TRUE(OtherStation(layer->file(Tables::Bygning)).remove(buildingAt()));
    script.clear();
    EXPECT_EQ(rooms.insert(), Result::Failed);
    EXPECT_EQ(rows(Tables::Rom), 0);
    EXPECT_TRUE(messagesText().contains(kBuildingGone)) << messagesText().toStdString();
    EXPECT_EQ(rooms.lastError().kind, FileError::ParentDeleted);
    EXPECT_EQ(rooms.tryInsert(), Result::Failed) << "refused again, and quietly when asked so";
    EXPECT_EQ(script.asked().size(), 1);
    expectNoTransaction(*layer, "the refused room");

    // A drawn row (a document) under the building: its save refused, its row given up as drawn.
    addBuilding();
    FileManager& docs = layer->file(Tables::Dokumenter);
    docs.record().clear();
    docs.record().set(DOK::AAR, QStringLiteral("2026"));
    docs.record().set(DOK::BYGNING_NR, building);
    ASSERT_EQ(docs.prime(true), Result::Ok);
    ASSERT_TRUE(OtherStation(layer->file(Tables::Bygning)).remove(buildingAt()));
    script.clear();
    EXPECT_EQ(docs.insert(), Result::Failed);
    EXPECT_TRUE(messagesText().contains(kBuildingGone)) << messagesText().toStdString();
    ASSERT_TRUE(docs.autoIncDone());
    EXPECT_EQ(docs.cancelAutoInc(), Result::Ok);
    EXPECT_EQ(rows(Tables::Dokumenter), 0);

    // Gone before "Ny": no row is drawn under it, and the save is refused the same way.
    script.clear();
    docs.record().clear();
    docs.record().set(DOK::AAR, QStringLiteral("2026"));
    docs.record().set(DOK::BYGNING_NR, building);
    EXPECT_EQ(docs.prime(true), Result::Failed);
    EXPECT_FALSE(docs.autoIncDone());
    EXPECT_EQ(docs.insert(), Result::Failed);
    ASSERT_EQ(script.asked().size(), 2) << messagesText().toStdString();
    EXPECT_TRUE(script.asked().last().text.contains(kBuildingGone)) << messagesText().toStdString();
    EXPECT_EQ(rows(Tables::Dokumenter), 0);

    // No parent: a blank link; a tenant a lease only looks up (its delete restricts) and one a measure names
    // (its delete leaves the measure); the building changed after the handover.
    add(Tables::Leietakere, {{L_T::LEIETAKER_NR, QStringLiteral("T1")}});
    FileManager& tenants = layer->file(Tables::Leietakere);
    const qint64 tenant = tenants.find(L_T::LEIETAKER_KEY, {QStringLiteral("T1")})->position;
    ASSERT_TRUE(OtherStation(tenants).remove(tenant));
    script.clear();
    rooms.record().clear();
    ASSERT_EQ(rooms.prime(true), Result::Ok);
    rooms.record().set(ROM::ROM_NR, QStringLiteral("1"));
    EXPECT_EQ(rooms.insert(), Result::Ok) << messagesText().toStdString();
    FileManager& leases = layer->file(Tables::Leieavtale);
    leases.record().clear();
    leases.record().set(L_A::AAR, QStringLiteral("2026"));
    leases.record().set(L_A::LEIETAKER_NR, QStringLiteral("T1"));
    ASSERT_EQ(leases.prime(true), Result::Ok);
    EXPECT_EQ(leases.insert(), Result::Ok) << messagesText().toStdString();
    FileManager& measures = layer->file(Tables::Tiltak);
    measures.record().clear();
    measures.record().set(TIT::AAR, QStringLiteral("2026"));
    measures.record().set(TIT::LEIETAKER_NR, QStringLiteral("T1"));
    ASSERT_EQ(measures.prime(true), Result::Ok);
    EXPECT_EQ(measures.insert(), Result::Ok) << messagesText().toStdString();
    rooms.record().clear();
    rooms.record().set(ROM::BYGNING_NR, QStringLiteral("        999"));
    ASSERT_EQ(rooms.prime(true), Result::Ok);
    rooms.record().set(ROM::BYGNING_NR, QStringLiteral("        998"));
    rooms.record().set(ROM::ROM_NR, QStringLiteral("2"));
    EXPECT_EQ(rooms.insert(), Result::Ok) << messagesText().toStdString();
    EXPECT_TRUE(script.asked().isEmpty()) << messagesText().toStdString();

    // The building and its room in one transaction, as an import adds them.
    {
        Transaction together(StorageAccess::of(*layer));
        addBuilding();
        rooms.record().clear();
        rooms.record().set(ROM::BYGNING_NR, building);
        ASSERT_EQ(rooms.prime(true), Result::Ok);
        rooms.record().set(ROM::ROM_NR, QStringLiteral("106"));
        EXPECT_EQ(rooms.insert(), Result::Ok) << messagesText().toStdString();
        together.commit();
    }
    EXPECT_EQ(rows(Tables::Rom), 3);
    expectNoTransaction(*layer, "the accepted rows");
}
