#include "DataFixture.h"

#include "data/ErrorManager.h"
#include "data/Storage.h"
#include "tests/support/DecimalText.h"
#include "tests/support/ReadValue.h"
#include "tests/support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

#include <sqlite3.h>

using namespace eira::data;
using eira::test::DataFixture;

class FileManagerTest : public DataFixture {};

namespace {

// Sums as doubles, as the assertions state them; empty after a refused read.
std::vector<double> values(const SetRead<std::vector<Sum>>& sums)
{
    std::vector<double> out;
    if (!sums)
        return out;
    for (const Sum& s : *sums)
        out.push_back(s.value);
    return out;
}

} // namespace

TEST_F(FileManagerTest, LogEntriesAreNumberedPerYearAndAFreedTopNumberComesBack)
{
    FileManager& log = layer->file(Tables::Log);
    auto addEntry = [&](const char* year) {
        log.record().clear();
        log.record().set(LOG::AAR, QString::fromLatin1(year));
        EXPECT_EQ(log.prime(true), Result::Ok);
        const qint64 number = log.record().number(LOG::LOG_NR);
        EXPECT_EQ(log.insert(), Result::Ok);
        return number;
    };
    EXPECT_EQ(addEntry("2025"), 1);
    EXPECT_EQ(addEntry("2025"), 2);
    EXPECT_EQ(addEntry("2026"), 1);
    EXPECT_EQ(addEntry("2025"), 3);

    log.record().set(LOG::AAR, QStringLiteral("2025"));
    log.record().set(LOG::LOG_NR, 3);
    ASSERT_EQ(log.fetch(LOG::LOG_KEY1), Result::Ok);
    ASSERT_EQ(log.remove(), Result::Ok);
    EXPECT_EQ(addEntry("2025"), 3);
}

TEST_F(FileManagerTest, DrawingsAreNumberedOverTheWholeTable)
{
    add(Tables::Tegninger, {{TEG::BYGNING_NR, "A"}});
    add(Tables::Tegninger, {{TEG::BYGNING_NR, "B"}});
    EXPECT_EQ(layer->record(Tables::Tegninger).number(TEG::TEGNING_NR), 2);
}

TEST_F(FileManagerTest, TextNumbersAreNumberedByValue)
{
    // The room component of a leased room is text; "10" must follow "9".
    add(Tables::Leieavtale, {{L_A::AAR, "2026"}});
    FileManager& la = layer->file(Tables::Leieavtale);
    la.record().set(L_A::AVTALE_NR, 40000);
    ASSERT_EQ(la.update(), Result::Ok);
    FileManager& lr = layer->file(Tables::Leieavtale_rom);
    for (int i = 1; i <= 10; ++i) {
        lr.record().clear();
        lr.record().set(L_R::AAR, "2026");
        lr.record().set(L_R::AVTALE_NR, 40000);
        ASSERT_EQ(lr.prime(true), Result::Ok);
        EXPECT_EQ(lr.record().text(L_R::ROM_NR), QString::number(i));
        ASSERT_EQ(lr.insert(), Result::Ok);
    }
    lr.record().set(L_R::ROM_NR, "10");
    EXPECT_TRUE(lr.tryFetch(L_R::LEIEAVTALE_ROM_KEY));
    EXPECT_EQ(lr.record().number(L_R::AVTALE_NR), 40000) << "lease numbers above 32767 keep their value";
}

TEST_F(FileManagerTest, ANumberPastWhatItsFieldHoldsIsRefusedNotWrapped)
{
    // An invoice text's number is a byte: after 255 there is no number left to draw, and 256 must not
    // come back as 0.
    FileManager& fat = layer->file(Tables::Faktura_tekster);
    fat.record().clear();
    fat.record().set(FAT::TYPE, QStringLiteral("Faktura"));
    ASSERT_EQ(fat.prime(true), Result::Ok);
    fat.record().set(FAT::NR, 255);
    ASSERT_EQ(fat.insert(), Result::Ok);
    fat.record().clear();
    fat.record().set(FAT::TYPE, QStringLiteral("Faktura"));
    EXPECT_EQ(fat.prime(true), Result::Failed);
    EXPECT_EQ(script.asked().size(), 1) << "said once, not asked again";
    EXPECT_EQ(rows(Tables::Faktura_tekster), 1);
    fat.record().clear();
    fat.record().set(FAT::TYPE, QStringLiteral("Kreditnota"));
    ASSERT_EQ(fat.prime(true), Result::Ok) << "another type numbers on its own";
    EXPECT_EQ(fat.record().number(FAT::NR), 1);
}

// A row stored without priming (typed before it was stored, a list's row edited in place) keeps the number it
// was given, whose duplicate is refused as any other; only a blank or 0 is drawn.
TEST_F(FileManagerTest, ARowNotPrimedKeepsTheNumberItWasGiven)
{
    struct Case {
        const char* what;
        TableRef table;
        std::vector<std::pair<FieldRef, QVariant>> given;
        FieldRef numbered;
        qint64 stored; // 0: refused as a duplicate
    };
    add(Tables::Tegninger, {{TEG::BYGNING_NR, "A"}});
    add(Tables::Leieavtale, {{L_A::AAR, "2026"}, {L_A::AVTALE_NR, 7}});
    const std::vector<Case> cases = {
        {"a drawing's typed number",
         Tables::Tegninger,
         {{TEG::BYGNING_NR, "B2"}, {TEG::TEGNING_NR, 77}},
         TEG::TEGNING_NR,
         77},
        {"a drawing's number beyond the drawn",
         Tables::Tegninger,
         {{TEG::TEGNING_NR, 1245678901}},
         TEG::TEGNING_NR,
         1245678901},
        {"a drawing without one", Tables::Tegninger, {{TEG::BYGNING_NR, "C"}}, TEG::TEGNING_NR, 1245678902},
        {"a drawing's number in use", Tables::Tegninger, {{TEG::TEGNING_NR, 77}}, TEG::TEGNING_NR, 0},
        {"a lease's typed number",
         Tables::Leieavtale,
         {{L_A::AAR, "2026"}, {L_A::AVTALE_NR, 123456}},
         L_A::AVTALE_NR,
         123456},
        {"a lease without one", Tables::Leieavtale, {{L_A::AAR, "2026"}}, L_A::AVTALE_NR, 123457},
        {"a lease of another year",
         Tables::Leieavtale,
         {{L_A::AAR, "2027"}, {L_A::AVTALE_NR, 0}},
         L_A::AVTALE_NR,
         1},
        {"a lease's number in use",
         Tables::Leieavtale,
         {{L_A::AAR, "2026"}, {L_A::AVTALE_NR, 7}},
         L_A::AVTALE_NR,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script.clear();
        FileManager& file = layer->file(c.table);
        file.record().clear();
        for (const auto& [field, value] : c.given)
            file.record().set(field, value);
        const qint64 before = rows(c.table);
        const Result result = file.insert();
        if (c.stored == 0) {
            EXPECT_EQ(result, Result::Failed);
            ASSERT_EQ(script.asked().size(), 1);
            EXPECT_TRUE(script.last().text.contains(layer->catalogue().table(c.table.id).keys[0].description))
                << script.last().text.toStdString();
            EXPECT_EQ(rows(c.table), before);
            continue;
        }
        ASSERT_EQ(result, Result::Ok) << messagesText().toStdString();
        Record stored(file.table());
        ASSERT_TRUE(file.readPosition(file.record().position, stored));
        EXPECT_EQ(stored.number(c.numbered), c.stored);
    }
}

TEST_F(FileManagerTest, ACancelledInsertLeavesNoRow)
{
    FileManager& dok = layer->file(Tables::Dokumenter);
    dok.record().set(DOK::AAR, "2026");
    ASSERT_EQ(dok.prime(true), Result::Ok);
    EXPECT_TRUE(dok.autoIncDone());
    EXPECT_EQ(rows(Tables::Dokumenter), 1) << "the number is reserved by adding the record";
    ASSERT_EQ(dok.cancelAutoInc(), Result::Ok);
    EXPECT_EQ(rows(Tables::Dokumenter), 0);
}

// A second row primed while the first waits (a new entry made from a list the first one's form opened): each
// is stored or taken back as its own, and the first keeps the number it was drawn.
TEST_F(FileManagerTest, ARowPrimedWhileAnotherWaitsLeavesTheFirstItsOwn)
{
    FileManager& log = layer->file(Tables::Log);
    for (const bool storeFirst : {true, false}) {
        SCOPED_TRACE(storeFirst ? "the first stored" : "the first cancelled");
        log.record().clear();
        log.record().set(LOG::AAR, QString::fromLatin1(storeFirst ? "2025" : "2026"));
        ASSERT_EQ(log.prime(true), Result::Ok);
        const Record first = log.record();
        log.record().clear();
        log.record().set(LOG::AAR, first.text(LOG::AAR));
        ASSERT_EQ(log.prime(true), Result::Ok);
        log.record().set(LOG::HENDELSE, QStringLiteral("Svar"));
        ASSERT_EQ(log.insert(), Result::Ok);
        EXPECT_FALSE(log.autoIncDone());

        log.record() = first;
        log.record().set(LOG::HENDELSE, QStringLiteral("Henvendelse"));
        EXPECT_TRUE(log.autoIncDone());
        ASSERT_EQ(storeFirst ? log.insert() : log.cancelAutoInc(), Result::Ok);
        KeyRead read;
        read.key = LOG::LOG_KEY1;
        read.range = {first.text(LOG::AAR)};
        QStringList stored;
        for (const Record& r : eira::test::readValue(layer->file(Tables::Log).read(read)))
            stored << QStringLiteral("%1 %2").arg(r.number(LOG::LOG_NR)).arg(r.text(LOG::HENDELSE).trimmed());
        EXPECT_EQ(stored, storeFirst ? QStringList({"1 Henvendelse", "2 Svar"}) : QStringList({"2 Svar"}));
    }
}

TEST_F(FileManagerTest, PrimingAppliesInsertDefaults)
{
    FileManager& ser = layer->file(Tables::Serviceavtaler);
    ASSERT_EQ(ser.prime(), Result::Ok);
    EXPECT_EQ(ser.record().text(SER::AVTALETYPE), QStringLiteral("Inngående"));
    EXPECT_EQ(ser.record().number(SER::REGULERT_ANDEL), 100);
}

TEST_F(FileManagerTest, ADuplicateKeyIsRefusedNamingTheKeyDescription)
{
    add(Tables::Bygning, {{BYG::BYGNING_NR, "100"}, {BYG::BYGGNAVN, "Skole"}});
    FileManager& byg = layer->file(Tables::Bygning);
    byg.prime();
    byg.record().set(BYG::BYGNING_NR, "100");
    byg.record().set(BYG::BYGGNAVN, "Annen");
    EXPECT_EQ(byg.insert(), Result::Failed);
    ASSERT_EQ(script.asked().size(), 1);
    EXPECT_TRUE(script.last().text.contains(QStringLiteral("Bygning nr")))
        << script.last().text.toStdString();
    // The register, and the file it is really stored in: no file of the table's own name exists.
    EXPECT_TRUE(script.last().text.contains(QStringLiteral("Register: Bygning")));
    EXPECT_TRUE(script.last().text.contains(QStringLiteral("Fil: ") + dataset.dataDir() + "/eiravolding.db"))
        << script.last().text.toStdString();
    EXPECT_FALSE(script.last().text.contains(QStringLiteral("Bygning.tps")));
    EXPECT_EQ(byg.record().text(BYG::BYGGNAVN), QStringLiteral("Annen")) << "the record stays as it was";
    EXPECT_EQ(rows(Tables::Bygning), 1);

    // Case-insensitive keys fold æøå too.
    add(Tables::Postadresser, {{P_A::POSTNUMMER, "9990"}, {P_A::POSTSTED, "Båtsfjord"}});
    add(Tables::Kommuner, {{KOM::KOMMUNENUMMER, "2028"}, {KOM::KOMMUNENAVN, "Båtsfjord"}});
}

TEST_F(FileManagerTest, OptionalKeysLeaveOutBlankRecords)
{
    add(Tables::Eiendom, {{EIE::EIENDOMMENS_NAVN, "Uten nummer 1"}});
    add(Tables::Eiendom, {{EIE::EIENDOMMENS_NAVN, "Uten nummer 2"}});
    FileManager& eie = layer->file(Tables::Eiendom);
    eie.record().clear();
    EXPECT_FALSE(eie.tryFetch(EIE::EIENDOM_KEY));
    EXPECT_EQ(eira::test::readValue(eie.count(EIE::EIENDOM_KEY)), 0);
}

TEST_F(FileManagerTest, SteppingInKeyOrder)
{
    for (const char* nr : {"30", "10", "20", "40"})
        add(Tables::Bygning, {{BYG::BYGNING_NR, nr}});
    FileManager& byg = layer->file(Tables::Bygning);
    QStringList seen;
    byg.set(BYG::BYGNING_KEY1);
    while (byg.next() == Result::Ok)
        seen << byg.record().text(BYG::BYGNING_NR);
    EXPECT_EQ(seen, (QStringList{"10", "20", "30", "40"}));

    byg.record().set(BYG::BYGNING_NR, "25");
    byg.setAt(BYG::BYGNING_KEY1);
    ASSERT_EQ(byg.previous(), Result::Ok);
    EXPECT_EQ(byg.record().text(BYG::BYGNING_NR), QStringLiteral("20")) << "at or before";
    byg.record().set(BYG::BYGNING_NR, "25");
    byg.setAt(BYG::BYGNING_KEY1);
    ASSERT_EQ(byg.next(), Result::Ok);
    EXPECT_EQ(byg.record().text(BYG::BYGNING_NR), QStringLiteral("30"));
    ASSERT_EQ(byg.previous(), Result::Ok);
    EXPECT_EQ(byg.record().text(BYG::BYGNING_NR), QStringLiteral("20"));

    byg.record().set(BYG::BYGNING_NR, "99");
    EXPECT_EQ(byg.fetch(BYG::BYGNING_KEY1), Result::NotFound);
    EXPECT_TRUE(byg.record().text(BYG::BYGNING_NR).isEmpty()) << "a failed fetch clears the buffer";
    byg.record().set(BYG::BYGNING_NR, "99");
    EXPECT_FALSE(byg.tryFetch(BYG::BYGNING_KEY1));
    EXPECT_EQ(byg.record().text(BYG::BYGNING_NR), QStringLiteral("99")) << "a failed try-fetch leaves it";
}

TEST_F(FileManagerTest, OpenedTwiceClosedOnceStaysOpen)
{
    FileManager& rom = layer->file(Tables::Rom);
    rom.open();
    rom.open();
    rom.close();
    EXPECT_TRUE(rom.isOpen());
    rom.close();
    EXPECT_FALSE(rom.isOpen());
}

TEST_F(FileManagerTest, TwoContextsWithTwoDatasetsUseTheirOwnFiles)
{
    eira::test::TempDataset other;
    DataLayer second;
    second.Sett_filnavn(
        {other.dataDir(), other.commonDir(), other.invoiceDir(), other.assignmentDir(), other.programDir()});
    add(Tables::Bygning, {{BYG::BYGNING_NR, "1"}});
    EXPECT_EQ(eira::test::readValue(second.file(Tables::Bygning).count(BYG::BYGNING_KEY1)), 0);
    EXPECT_EQ(second.fileName(Tables::Bygning_Alias.id), other.dataDir() + "/Bygning.tps");
    EXPECT_TRUE(QFile::exists(other.dataDir() + "/eiravolding.db"));
}

TEST_F(FileManagerTest, ADetachedDatasetBufferLeavesTheProcessWideRecordAlone)
{
    DataLayer::setDatasetFileName(dataset.programDir() + "/Datasett.tps");
    Record& current = DataLayer::currentDataset();
    current.clear();
    current.set(DAT::DATASETT_NAVN, "I bruk");
    FileManager& own = layer->file(Tables::Datasett);
    own.detachBuffer();
    EXPECT_EQ(own.record().text(DAT::DATASETT_NAVN), "I bruk") << "it starts as a copy";
    own.record().set(DAT::DATASETT_NAVN, "Annet");
    ASSERT_EQ(own.insert(), Result::Ok);
    own.record().clear();
    own.record().set(DAT::DATASETT_NAVN, "ANNET");
    ASSERT_EQ(own.fetch(DAT::DATASETT_KEY), Result::Ok);
    EXPECT_EQ(current.text(DAT::DATASETT_NAVN), "I bruk");
    EXPECT_EQ(makeLayer()->record(Tables::Datasett).text(DAT::DATASETT_NAVN), "I bruk")
        << "other contexts still share the process-wide record";
    current.clear();
}

TEST_F(FileManagerTest, AChangeByAnotherStationIsCaughtAtUpdate)
{
    add(Tables::Bygning, {{BYG::BYGNING_NR, "7"}, {BYG::BYGGNAVN, "Før"}});
    auto station = makeLayer();
    FileManager& mine = layer->file(Tables::Bygning);
    FileManager& theirs = station->file(Tables::Bygning);
    theirs.record().set(BYG::BYGNING_NR, "7");
    ASSERT_EQ(theirs.fetch(BYG::BYGNING_KEY1), Result::Ok);
    theirs.record().set(BYG::BYGGNAVN, "Deres");
    ASSERT_EQ(theirs.update(), Result::Ok);

    mine.record().set(BYG::BYGGNAVN, "Min");
    EXPECT_EQ(mine.update(), Result::Failed);
    // Another context of this program is no other station: the text names none.
    EXPECT_TRUE(script.last().text.startsWith("Posten er endret eller slettet etter at du leste den!"))
        << script.last().text.toStdString();
    EXPECT_EQ(mine.record().text(BYG::BYGGNAVN), QStringLiteral("Deres")) << "read again";
    mine.record().set(BYG::BYGGNAVN, "Min");
    EXPECT_EQ(mine.update(), Result::Ok);
}

// Bad input: each case gives one clear message naming the file, and no crash.
TEST_F(FileManagerTest, UnusableFilesAreReportedByName)
{
    const QString longDir = dataset.makeDir(QString(190, QLatin1Char('x')));
    QFile corrupt(dataset.makeDir("corrupt") + "/eiravolding.db");
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write(QByteArray(4096, '\x5a'));
    corrupt.close();

    const struct {
        QString directory;
        QString why;
    } cases[] = {
        {dataset.root() + "/finnes-ikke", "finnes ikke"},
        {dataset.root() + "/corrupt", "skadet"},
        {longDir, "for langt"},
        {QString(), "ingen katalog"},
    };
    for (const auto& c : cases) {
        DataLayer l;
        l.Sett_filnavn({c.directory, c.directory, c.directory, c.directory, c.directory});
        script.clear();
        FileManager& byg = l.file(Tables::Bygning);
        EXPECT_EQ(byg.prime(), Result::Ok);
        EXPECT_EQ(byg.insert(), Result::NotOpen);
        ASSERT_FALSE(script.asked().isEmpty()) << c.why.toStdString();
        EXPECT_TRUE(script.last().text.contains(c.why)) << script.last().text.toStdString();
        EXPECT_TRUE(script.last().text.contains("Register: Bygning"));
        if (!c.directory.isEmpty()) {
            EXPECT_TRUE(script.last().text.contains(c.directory + "/eiravolding.db"))
                << "the file the register is stored in";
        }
    }
    EXPECT_FALSE(QFile::exists(dataset.root() + "/finnes-ikke")) << "missing directories are not created";
}

TEST_F(FileManagerTest, AReadOnlyDirectoryOpensForReadingWithAWarning)
{
    if (eira::test::ranAsUnprivilegedUser())
        return;
    add(Tables::Bygning, {{BYG::BYGNING_NR, "5"}});
    layer.reset();
    QFile::setPermissions(dataset.dataDir(), QFile::ReadOwner | QFile::ExeOwner);
    QFile::setPermissions(dataset.dataDir() + "/eiravolding.db", QFile::ReadOwner);
    auto reader = makeLayer();
    script.clear();
    FileManager& byg = reader->file(Tables::Bygning);
    byg.record().set(BYG::BYGNING_NR, "5");
    EXPECT_EQ(byg.fetch(BYG::BYGNING_KEY1), Result::Ok);
    ASSERT_EQ(script.asked().size(), 1);
    EXPECT_TRUE(script.last().text.contains("kan leses, men ikke endres"));
    EXPECT_EQ(byg.update(), Result::Failed);
    QFile::setPermissions(dataset.dataDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A data file cut to nothing holds none of the dataset it held: it is told as such, and no new, empty dataset
// is made in its place for the runs to report success on. The first opening of a directory without a file
// still makes one.
TEST_F(FileManagerTest, AnEmptyDataFileIsToldAndNothingIsMadeInItsPlace)
{
    add(Tables::Bygning, {{BYG::BYGNING_NR, "5"}});
    layer.reset();
    const QString database = DataLayer::databasePath(dataset.dataDir());
    ASSERT_TRUE(QFile::resize(database, 0));
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        auto station = makeLayer();
        script.clear();
        // Each opening is a step of its own: within one, a damaged file is told once.
        ErrorManager::instance().newStep();
        FileManager& byg = station->file(Tables::Bygning);
        EXPECT_TRUE(byg.count(BYG::BYGNING_KEY1).failed()) << "refused, not an empty register";
        ASSERT_EQ(script.asked().size(), 1) << "told once: " << messagesText().toStdString();
        EXPECT_TRUE(script.last().text.contains(QDir::toNativeSeparators(database) + ": fila er tom"))
            << script.last().text.toStdString();
        EXPECT_FALSE(script.last().text.contains("skrivebeskyttet"));
        EXPECT_EQ(QFileInfo(database).size(), 0) << "nothing is written over it";
    }

    // A directory without a data file gets a new one at its first opening, in this process and the next.
    const QString fresh = dataset.makeDir("ny");
    DataLayer first;
    first.setDirectory(Tables::Bygning, fresh);
    script.clear();
    EXPECT_EQ(eira::test::readValue(first.file(Tables::Bygning).count(BYG::BYGNING_KEY1)), 0);
    EXPECT_TRUE(script.asked().isEmpty()) << messagesText().toStdString();
    DataLayer second;
    second.setDirectory(Tables::Rom, fresh);
    EXPECT_EQ(eira::test::readValue(second.file(Tables::Rom).count(ROM::ROM_KEY1)), 0);
    EXPECT_TRUE(script.asked().isEmpty()) << messagesText().toStdString();
}

// A dataset directory the user may not search holds its data file all the same: the message names what is
// wrong, that he has no access, not a directory too protected to make the file in.
TEST_F(FileManagerTest, ADirectoryThatCannotBeSearchedIsToldAsNoAccess)
{
    if (eira::test::ranAsUnprivilegedUser())
        return;
    add(Tables::Bygning, {{BYG::BYGNING_NR, "5"}});
    layer.reset();
    const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QFile::Permissions without :
         {QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner), QFile::Permissions(QFile::ReadOwner)}) {
        SCOPED_TRACE(int(without));
        ASSERT_TRUE(QFile::setPermissions(dataset.dataDir(), without));
        auto station = makeLayer();
        script.clear();
        EXPECT_TRUE(station->file(Tables::Bygning).count(BYG::BYGNING_KEY1).failed());
        ASSERT_EQ(script.asked().size(), 1) << messagesText().toStdString();
        EXPECT_TRUE(script.last().text.contains("du har ikke tilgang til katalogen " +
                                                QDir::toNativeSeparators(dataset.dataDir())))
            << script.last().text.toStdString();
        EXPECT_FALSE(script.last().text.contains("skrivebeskyttet"));
        ASSERT_TRUE(QFile::setPermissions(dataset.dataDir(), all));
    }
    auto station = makeLayer();
    EXPECT_EQ(eira::test::readValue(station->file(Tables::Bygning).count(BYG::BYGNING_KEY1)), 1)
        << "the file was left as it was";
}

TEST(SettFilnavnTest, NamesFollowTheDatasetDirectories)
{
    DataLayer layer;
    layer.Sett_filnavn({"/d/data", "/d/felles/", "/d/faktura", "/d/oppdrag", "/prog"});
    const struct {
        TableRef table;
        const char* name;
    } cases[] = {
        {Tables::Bygning, "/d/data/Bygning.tps"},
        {Tables::Bygning_Alias, "/d/data/Bygning.tps"},
        {Tables::Saksbehandlere, "/d/data/Saksbehandler.tps"},
        {Tables::Log, "/d/data/Log.tps"},
        {Tables::Medarbeidere, "/d/felles//Medarbeidere.tps"},
        {Tables::Lever, "/d/felles//Leverand.tps"},
        {Tables::Faktura_linje, "/d/faktura/Faktura_linje.tps"},
        {Tables::Prosjekt, "/d/oppdrag/Prosjekt.tps"},
        {Tables::Rapport, "/prog/Rapport.tps"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layer.fileName(c.table.id), QString::fromLatin1(c.name));
    EXPECT_EQ(layer.looseFileNames(),
              (QStringList{"/d/data/Eiendom_Bygning.tps", "/d/felles//MVA_sats.tps"}));

    layer.Sett_filnavn({"/d/data", "", "/d/faktura", "/d/oppdrag", "/prog"});
    EXPECT_EQ(layer.fileName(Tables::Medarbeidere.id), QStringLiteral("/Medarbeidere.tps"));

    // One table put in a directory of its own gets the name the catalogue gives it.
    layer.setDirectory(Tables::Lever, "/andre/felles");
    EXPECT_EQ(layer.fileName(Tables::Lever.id), QStringLiteral("/andre/felles/Leverand.tps"));
    layer.setDirectory(Tables::Bygning_Alias, "/andre/data");
    EXPECT_EQ(layer.fileName(Tables::Bygning.id), QStringLiteral("/andre/data/Bygning.tps"));
}

TEST_F(FileManagerTest, ALookupAndAWalkByKeyLeaveTheRecordBufferAlone)
{
    add(Tables::Bygning, {{BYG::BYGNING_NR, "B1"}, {BYG::BYGGNAVN, "Skole"}});
    for (int r = 1; r <= 40; ++r) // more than one page of the walk
        add(Tables::Rom,
            {{ROM::BYGNING_NR, "B1"}, {ROM::ROM_NR, QStringLiteral("%1").arg(r, 3, 10, QLatin1Char('0'))}});
    add(Tables::Rom, {{ROM::BYGNING_NR, "B2"}, {ROM::ROM_NR, "001"}});
    FileManager& byg = layer->file(Tables::Bygning);
    FileManager& rom = layer->file(Tables::Rom);
    byg.record().clear();
    byg.record().set(BYG::BYGGNAVN, "Under arbeid");
    rom.record().clear();
    rom.record().set(ROM::ROM_NR, "Under arbeid");

    const std::optional<Record> found = byg.find(BYG::BYGNING_KEY1, {"B1"});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->text(BYG::BYGGNAVN), QStringLiteral("Skole"));
    EXPECT_FALSE(byg.find(BYG::BYGNING_KEY1, {"B9"}));

    QStringList rooms;
    EXPECT_EQ(rom.forEach(ROM::ROM_KEY1, {"B1"},
                          [&](const Record& r) {
                              rooms << r.text(ROM::ROM_NR);
                              return true;
                          }),
              Result::Ok);
    ASSERT_EQ(rooms.size(), 40);
    EXPECT_EQ(rooms.first(), QStringLiteral("001"));
    EXPECT_EQ(rooms.last(), QStringLiteral("040"));
    int visited = 0;
    EXPECT_EQ(rom.forEach(ROM::ROM_KEY1, {}, [&](const Record&) { return ++visited < 5; }), Result::Ok)
        << "a visit that stops the walk is no failure";
    EXPECT_EQ(visited, 5) << "the walk ends when the visit says so";

    EXPECT_EQ(byg.record().text(BYG::BYGGNAVN), QStringLiteral("Under arbeid"));
    EXPECT_EQ(rom.record().text(ROM::ROM_NR), QStringLiteral("Under arbeid"));
    EXPECT_TRUE(script.asked().isEmpty());
}

using eira::test::dec;

TEST_F(FileManagerTest, DecimalsComeBackExactlyAndTotalWithoutBinaryNoise)
{
    add(Tables::Bygning, {{BYG::BYGNING_NR, "1"}, {BYG::BRUTTO_NETTO, QVariant::fromValue(dec("0.10"))}});
    add(Tables::Bygning, {{BYG::BYGNING_NR, "2"}, {BYG::BRUTTO_NETTO, 0.2}});
    add(Tables::Bygning, {{BYG::BYGNING_NR, "3"}, {BYG::BRUTTO_NETTO, QStringLiteral("-999,99")}});
    FileManager& byg = layer->file(Tables::Bygning);
    byg.record().set(BYG::BYGNING_NR, "3");
    ASSERT_EQ(byg.fetch(BYG::BYGNING_KEY1), Result::Ok);
    EXPECT_EQ(byg.record().decimal(BYG::BRUTTO_NETTO).toText(), QStringLiteral("-999.99"));
    byg.record().set(BYG::BRUTTO_NETTO, 1.005);
    ASSERT_EQ(byg.update(), Result::Ok);
    ASSERT_EQ(byg.fetch(BYG::BYGNING_KEY1), Result::Ok);
    EXPECT_EQ(byg.record().decimal(BYG::BRUTTO_NETTO), dec("1.01"));
    EXPECT_EQ(eira::test::readValue(byg.sums(RowSet{BYG::BYGNING_KEY1}, {{BYG::BRUTTO_NETTO}})).front().value,
              1.31);
    byg.record().set(BYG::BRUTTO_NETTO, 0);
    ASSERT_EQ(byg.update(), Result::Ok);
    // Summed as doubles, 0.1 + 0.2 is 0.30000000000000004.
    EXPECT_EQ(eira::test::readValue(byg.sums(RowSet{BYG::BYGNING_KEY1}, {{BYG::BRUTTO_NETTO}})).front().value,
              0.3);
}

// A record read keeps its texts as the row's bytes until they are asked for: its copies, its changes and
// comparisons with it see the values that were written, and a change to a copy leaves the original.
TEST_F(FileManagerTest, ARecordReadGivesBackWhatWasWrittenThroughCopiesAndChanges)
{
    FileManager& byg = layer->file(Tables::Bygning);
    const QString fullWidth(50, QLatin1Char('x'));
    byg.record().clear();
    byg.record().set(BYG::BYGNING_NR, "B1");
    byg.record().set(BYG::BYGGNAVN, QStringLiteral("Ærlig Ødegård Å \U0001F600"));
    byg.record().set(BYG::ADRESSE1, fullWidth);
    byg.record().set(BYG::ADRESSE2, " innrykk");
    byg.record().set(BYG::FELLESKOSTNAD, 200);
    byg.record().set(BYG::BRUTTOAREAL, 12.5);
    byg.record().set(BYG::BRUTTO_NETTO, QVariant::fromValue(dec("1.25")));
    byg.record().set(BYG::INDEKS_DATO, 80000);
    byg.record().set(BYG::KOMMENTAR, QStringLiteral("Første linje\nandre linje"));
    const Record written = byg.record();
    ASSERT_EQ(byg.insert(), Result::Ok) << messagesText().toStdString();

    KeyRead page;
    page.key = BYG::BYGNING_KEY1;
    std::vector<Record> rows = eira::test::readValue(byg.read(page));
    ASSERT_EQ(rows.size(), 1u);
    const Record read = rows.front();
    rows.clear();
    EXPECT_TRUE(read == written);
    for (const FieldRef f : {BYG::BYGGNAVN, BYG::ADRESSE1, BYG::ADRESSE2, BYG::KOMMENTAR, BYG::GAB_NR})
        EXPECT_EQ(read.text(f), written.text(f)) << Record::fieldName(read.table(), f.field).toStdString();
    EXPECT_EQ(read.number(BYG::FELLESKOSTNAD), 200);
    EXPECT_EQ(read.number(BYG::INDEKS_DATO), 80000);
    EXPECT_EQ(read.real(BYG::BRUTTOAREAL), 12.5);
    EXPECT_EQ(read.decimal(BYG::BRUTTO_NETTO), dec("1.25"));
    EXPECT_EQ(read.textImage(), written.textImage());

    Record changed = read;
    changed.set(BYG::BYGGNAVN, "Nytt navn");
    EXPECT_EQ(changed.text(BYG::BYGGNAVN), QStringLiteral("Nytt navn"));
    EXPECT_EQ(changed.text(BYG::ADRESSE1), fullWidth);
    EXPECT_EQ(read.text(BYG::BYGGNAVN), written.text(BYG::BYGGNAVN));
    EXPECT_FALSE(changed == read);

    byg.record() = changed;
    ASSERT_EQ(byg.update(), Result::Ok) << messagesText().toStdString();
    const std::optional<Record> again = byg.find(BYG::BYGNING_KEY1, {"B1"});
    ASSERT_TRUE(again);
    EXPECT_TRUE(*again == changed);
    EXPECT_EQ(again->text(BYG::KOMMENTAR), written.text(BYG::KOMMENTAR));
}

// A NaN in a REAL or DECIMAL field made the record impossible to save ("NOT NULL constraint failed").
TEST_F(FileManagerTest, ANaNNeverMakesARecordImpossibleToSave)
{
    FileManager& byg = layer->file(Tables::Bygning);
    ASSERT_EQ(byg.prime(), Result::Ok);
    byg.record().set(BYG::BYGNING_NR, "1");
    byg.record().set(BYG::BRUTTOAREAL, std::numeric_limits<double>::quiet_NaN());
    byg.record().set(BYG::BRUTTO_NETTO, std::numeric_limits<double>::infinity());
    EXPECT_FALSE(byg.record().trySet(BYG::NETTOAREAL, std::numeric_limits<double>::quiet_NaN()));
    ASSERT_EQ(byg.insert(), Result::Ok) << messagesText().toStdString();
    ASSERT_EQ(byg.fetch(BYG::BYGNING_KEY1), Result::Ok);
    EXPECT_EQ(byg.record().real(BYG::BRUTTOAREAL), 0.0);
    EXPECT_TRUE(byg.record().decimal(BYG::BRUTTO_NETTO).isZero());
}

// Cut by UTF-16 units, both numbers became "1234567890?" and the second was refused as a duplicate.
TEST_F(FileManagerTest, TextsThatDifferInACharacterBeyondTheBasicPlaneStayDifferentKeys)
{
    const QString one = QStringLiteral("1234567890\U0001F600");
    const QString other = QStringLiteral("1234567890\U0001F603");
    add(Tables::Bygning, {{BYG::BYGNING_NR, one}, {BYG::BYGGNAVN, "Glad"}});
    add(Tables::Bygning, {{BYG::BYGNING_NR, other + QStringLiteral("X")}, {BYG::BYGGNAVN, "Gladere"}});
    FileManager& byg = layer->file(Tables::Bygning);
    byg.record().set(BYG::BYGNING_NR, other);
    ASSERT_EQ(byg.fetch(BYG::BYGNING_KEY1), Result::Ok);
    EXPECT_EQ(byg.record().text(BYG::BYGNING_NR), other);
    EXPECT_EQ(byg.record().text(BYG::BYGGNAVN), QStringLiteral("Gladere"));
    EXPECT_EQ(eira::test::readValue(byg.count(BYG::BYGNING_KEY1, {}, QStringLiteral("\U0001F600"))), 1)
        << "the free-text filter";
}

// No table of the catalogue has a DECIMAL in a key yet; one of our own shows the order.
TEST_F(FileManagerTest, ADecimalKeyComponentSortsByValue)
{
    const Catalogue catalogue = Catalogue::parse({{QStringLiteral("t.tables"), QStringLiteral(R"(
table Belop BEL data "Belop.tps"
  field BELOP decimal 7 2
  field NAVN string 10
  key BELOP_KEY "Bel:Belop_Key" primary unique : BELOP
end
name Belop
)")}});
    DataLayer own(ErrorManager::instance(), catalogue);
    own.Sett_filnavn(directories());
    const FieldRef amount{0, 0};
    const KeyRef byAmount{0, 0};
    FileManager& file = own.file(TableRef{0});
    for (const char* value : {"10.05", "-1.5", "2", "0.1", "-0.25", "99999.99", "-99999.99"}) {
        file.record().clear();
        file.record().set(amount, QString::fromLatin1(value));
        ASSERT_EQ(file.insert(), Result::Ok) << value;
    }
    QStringList seen;
    file.set(byAmount);
    while (file.next() == Result::Ok)
        seen << file.record().decimal(amount).toText();
    EXPECT_EQ(seen, (QStringList{"-99999.99", "-1.50", "-0.25", "0.10", "2.00", "10.05", "99999.99"}));

    // A range given as a double or at another scale finds the stored value.
    KeyRead read;
    read.key = byAmount;
    for (const QVariant& given :
         {QVariant(10.05), QVariant::fromValue(dec("10.050")), QVariant(QStringLiteral("10,05"))}) {
        read.range = {given};
        const std::vector<Record> rows = eira::test::readValue(file.read(read));
        ASSERT_EQ(rows.size(), 1u) << given.toString().toStdString();
        EXPECT_EQ(rows.front().decimal(amount), dec("10.05"));
    }
}

TEST_F(FileManagerTest, AKeyHandleOfAnotherTableIsRefused)
{
    add(Tables::Bygning, {{BYG::BYGNING_NR, "1"}});
    FileManager& rom = layer->file(Tables::Rom);
#ifndef NDEBUG
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(rom.fetch(BYG::BYGNING_KEY1), "Nøkkelen BYG:BYGNING_KEY1 hører ikke til tabellen Rom");
#else
    EXPECT_EQ(rom.fetch(BYG::BYGNING_KEY1), Result::NotFound);
    EXPECT_EQ(eira::test::readValue(rom.count(BYG::BYGNING_KEY1)), 0);
    KeyRead read;
    read.key = BYG::BYGNING_KEY1;
    EXPECT_TRUE(eira::test::readValue(rom.read(read)).empty());
    EXPECT_EQ(eira::test::readValue(layer->file(Tables::Bygning).read(read)).size(), 1u);
#endif
}

// The free-text filter reads the record's text fields in field order, each padded to its width, in upper
// case; the text typed is taken literally, and a set of values narrows rows and totals alike.
TEST_F(FileManagerTest, FreeTextFilterAndSetOfValuesNarrowReadsCountsAndTotals)
{
    add(Tables::Bygning, {{BYG::BYGNING_NR, "1"}, {BYG::BYGGNAVN, "Storgata 5"}, {BYG::BRUTTOAREAL, 10.0}});
    add(Tables::Bygning, {{BYG::BYGNING_NR, "2"}, {BYG::BYGGNAVN, "Ærlig 100%"}, {BYG::BRUTTOAREAL, 20.0}});
    add(Tables::Bygning, {{BYG::BYGNING_NR, "3"}, {BYG::BYGGNAVN, "Lager 1000"}, {BYG::BRUTTOAREAL, 40.0}});
    add(Tables::Bygning, {{BYG::BYGNING_NR, "4"}, {BYG::ADRESSE2, "o'brien_x"}, {BYG::BRUTTOAREAL, 80.0}});
    FileManager& byg = layer->file(Tables::Bygning);
    const struct {
        const char* text;
        qint64 rows;
    } filters[] = {
        {"gata", 1},
        {"1          STOR", 1}, // across the border of two fields, with the first one's padding
        {"1STOR", 0},
        {"ærlig", 1},
        {"100%", 1}, // '%' and '_' stand for themselves
        {"N_X", 1},
        {"n%x", 0},
        {"'BRIEN", 1},
        {"lager 1000   ", 1}, // trailing blanks of the text typed do not count
    };
    for (const auto& f : filters)
        EXPECT_EQ(eira::test::readValue(byg.count(BYG::BYGNING_KEY1, {}, QString::fromUtf8(f.text))), f.rows)
            << f.text;

    KeyRead rows;
    rows.key = BYG::BYGNING_KEY1;
    rows.among = AmongValues{BYG::BYGNING_NR, {"1", "3", "4", "9"}};
    EXPECT_EQ(eira::test::readValue(byg.read(rows)).size(), 3u);
    EXPECT_EQ(values(byg.sums(rows, {{BYG::BRUTTOAREAL}})), std::vector<double>{130.0});
    rows.contains = QStringLiteral("lager");
    EXPECT_EQ(values(byg.sums(rows, {{BYG::BRUTTOAREAL}})), std::vector<double>{40.0});
    rows.among = AmongValues{BYG::BYGNING_NR, {}};
    EXPECT_TRUE(eira::test::readValue(byg.read(rows)).empty());
    EXPECT_EQ(values(byg.sums(rows, {{BYG::BRUTTOAREAL}})), std::vector<double>{0.0});
}

// A filter step's page, count and totals find the same rows whether its word is rare (each statement
// searches the text index) or common (one search serves them all), and a word found nowhere leaves
// them all empty.
TEST_F(FileManagerTest, AFilterStepFindsTheSameRowsForARareWordAndACommonOne)
{
    FileManager& byg = layer->file(Tables::Bygning);
    layer->beginRun({Tables::Bygning});
    for (int i = 0; i < 300; ++i) {
        byg.record().clear();
        byg.record().set(BYG::BYGNING_NR, QString::number(i).rightJustified(3, '0'));
        byg.record().set(BYG::BYGGNAVN, i % 100 == 7 ? "Fjellveien" : "Storgata");
        byg.record().set(BYG::BRUTTOAREAL, double(i));
        ASSERT_EQ(byg.writeInsert(byg.record(), true), Result::Ok);
    }
    layer->endRun(true);
    const struct {
        const char* word;
        const char* from;
        QStringList page;
        qint64 rows;
        double total;
    } steps[] = {
        {"fjellveien", "100", {"107", "207"}, 3, 321.0},                        // a few rows
        {"storgata", "105", {"105", "106", "108", "109", "110"}, 297, 44529.0}, // nearly every row
        {"fjellveien", "000", {"007", "107", "207"}, 3, 321.0},                 // the first word again
        {"tollbu", "000", {}, 0, 0.0},                                          // no row at all
    };
    for (const auto& step : steps) {
        KeyRead read;
        read.key = BYG::BYGNING_KEY1;
        read.contains = QString::fromUtf8(step.word);
        read.from = QVariantList{QString::fromUtf8(step.from)};
        read.limit = 5;
        QStringList page;
        for (const Record& r : eira::test::readValue(byg.read(read)))
            page << r.text(BYG::BYGNING_NR);
        EXPECT_EQ(page, step.page) << step.word;
        read.from.reset();
        EXPECT_EQ(eira::test::readValue(byg.count(read)), step.rows) << step.word;
        EXPECT_EQ(values(byg.sums(read, {{BYG::BRUTTOAREAL}})), std::vector<double>{step.total}) << step.word;
    }
}

// The rows' texts that the free-text filter reads from the stored index follow every insert, change and
// delete, whichever connection makes them, and an older file without the index gets one filled from its
// rows; the filter finds the same rows as a reading of every row does.
TEST_F(FileManagerTest, TheStoredTextIndexFollowsEveryWrite)
{
    if (eira::test::ranAsUnprivilegedUser())
        return;
    add(Tables::Bygning, {{BYG::BYGNING_NR, "1"}, {BYG::BYGGNAVN, "Storgata 5"}});
    add(Tables::Bygning, {{BYG::BYGNING_NR, "12345678901"}, {BYG::BYGGNAVN, "Vika"}}); // a full number field
    add(Tables::Bygning, {{BYG::BYGNING_NR, "3"}, {BYG::ADRESSE1, "Ærlig Øst"}});
    const struct {
        const char* text;
        qint64 rows;
    } filters[] = {
        {"storgata", 1}, {"8901VIKA", 1}, {"8901 VIKA", 0}, {"ærlig øst", 1}, {"ØST", 1},
        {"gata 5", 1},   {"vi", 1},       {"ka", 1},        {"\"VIKA\"", 0},
    };
    const auto expectFilters = [&](DataLayer& l, const char* when) {
        for (const auto& f : filters)
            EXPECT_EQ(eira::test::readValue(
                          l.file(Tables::Bygning).count(BYG::BYGNING_KEY1, {}, QString::fromUtf8(f.text))),
                      f.rows)
                << f.text << ", " << when;
    };
    expectFilters(*layer, "inserted");

    FileManager& byg = layer->file(Tables::Bygning);
    byg.record().set(BYG::BYGNING_NR, "1");
    ASSERT_EQ(byg.fetch(BYG::BYGNING_KEY1), Result::Ok);
    // The same text looked for before and after each write finds what the write made.
    EXPECT_EQ(eira::test::readValue(byg.count(BYG::BYGNING_KEY1, {}, "fjellveien")), 0);
    byg.record().set(BYG::BYGGNAVN, "Fjellveien 2");
    ASSERT_EQ(byg.update(), Result::Ok);
    EXPECT_EQ(eira::test::readValue(byg.count(BYG::BYGNING_KEY1, {}, "fjellveien")), 1)
        << "after this station's own change";
    EXPECT_EQ(eira::test::readValue(byg.count(BYG::BYGNING_KEY1, {}, "storgata")), 0);
    EXPECT_EQ(eira::test::readValue(byg.count(BYG::BYGNING_KEY1, {}, "fjellveien")), 1);
    ASSERT_EQ(byg.remove(), Result::Ok);
    EXPECT_EQ(eira::test::readValue(byg.count(BYG::BYGNING_KEY1, {}, "fjellveien")), 0);
    add(Tables::Bygning, {{BYG::BYGNING_NR, "1"}, {BYG::BYGGNAVN, "Storgata 5"}});

    // Another station's write, through its own connection.
    EXPECT_EQ(eira::test::readValue(byg.count(BYG::BYGNING_KEY1, {}, "tollbu")), 0);
    {
        auto other = makeLayer();
        FileManager& theirs = other->file(Tables::Bygning);
        theirs.record().set(BYG::BYGNING_NR, "3");
        ASSERT_EQ(theirs.fetch(BYG::BYGNING_KEY1), Result::Ok);
        theirs.record().set(BYG::ADRESSE2, "Tollbugata");
        ASSERT_EQ(theirs.update(), Result::Ok);
    }
    EXPECT_EQ(eira::test::readValue(byg.count(BYG::BYGNING_KEY1, {}, "tollbu")), 1);

    // A file from before the index: opened for writing, it gets one filled from its rows.
    const auto onFile = [&](const char* statements) {
        layer.reset();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Storage::databasePath(dataset.dataDir()).toUtf8().constData(), &db),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    };
    const auto triggers = [&] {
        QStringList names;
        sqlite3* db = nullptr;
        sqlite3_open(Storage::databasePath(dataset.dataDir()).toUtf8().constData(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'trigger' ORDER BY name", -1, &st,
                           nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return names;
    };
    const QStringList made = triggers();
    ASSERT_EQ(made.size(), 6) << "three keep the index current, three guard it";
    onFile("DROP TABLE Bygning__fritekst");
    layer = makeLayer();
    expectFilters(*layer, "filled from the stored rows");
    EXPECT_EQ(eira::test::readValue(layer->file(Tables::Bygning).count(BYG::BYGNING_KEY1, {}, "tollbu")), 1);

    // An index a program laid out otherwise, by its triggers' names (an earlier one kept a record's fields
    // and its memos in one column): made afresh, its triggers gone.
    QString drop;
    for (const QString& t : made)
        drop += QStringLiteral("DROP TRIGGER \"%1\";").arg(t);
    onFile((drop + "DROP TABLE Bygning__fritekst; CREATE VIRTUAL TABLE Bygning__fritekst USING fts5(tekst, "
                   "tokenize = 'trigram case_sensitive 1'); INSERT INTO Bygning__fritekst (rowid, tekst) "
                   "SELECT _rid, 'GAMMEL' FROM Bygning; CREATE TRIGGER Bygning__fritekst_ny_00000000 AFTER "
                   "INSERT ON Bygning BEGIN "
                   "DELETE FROM Bygning__fritekst; END;")
               .toUtf8()
               .constData());
    layer = makeLayer();
    expectFilters(*layer, "made afresh");
    EXPECT_EQ(eira::test::readValue(layer->file(Tables::Bygning).count(BYG::BYGNING_KEY1, {}, "gammel")), 0);
    add(Tables::Bygning, {{BYG::BYGNING_NR, "5"}, {BYG::BYGGNAVN, "Nybygget"}});
    EXPECT_EQ(eira::test::readValue(layer->file(Tables::Bygning).count(BYG::BYGNING_KEY1, {}, "nybygget")),
              1);
    EXPECT_EQ(eira::test::readValue(layer->file(Tables::Bygning).count(BYG::BYGNING_KEY1, {}, "storgata")),
              1);
    layer.reset();
    EXPECT_EQ(triggers(), made);

    // Read-only and without the index, the filter reads every row.
    onFile("DROP TABLE Bygning__fritekst");
    QFile::setPermissions(dataset.dataDir(), QFile::ReadOwner | QFile::ExeOwner);
    QFile::setPermissions(dataset.dataDir() + "/eiravolding.db", QFile::ReadOwner);
    layer = makeLayer();
    expectFilters(*layer, "read-only without the index");
    layer.reset();
    QFile::setPermissions(dataset.dataDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// An update writes only what was assigned since the read where the record still stands at the row it was
// read from; everywhere else it writes the whole record, as it always did.
TEST_F(FileManagerTest, AnUpdateLeavesTheRowAsAWholeWriteWouldHaveLeftIt)
{
    add(Tables::Bygning, {{BYG::BYGNING_NR, "7"}, {BYG::BYGGNAVN, "Før"}, {BYG::ADRESSE1, "Vei 1"}});
    FileManager& mine = layer->file(Tables::Bygning);
    const auto stored = [&](FieldRef field) {
        const auto row = makeLayer()->file(Tables::Bygning).find(BYG::BYGNING_KEY1, {"7"});
        return row ? row->text(field) : QStringLiteral("(ingen)");
    };

    // Read, changed twice over: each update writes the field changed, the rest stays.
    std::optional<Record> read = mine.find(BYG::BYGNING_KEY1, {"7"});
    ASSERT_TRUE(read);
    read->set(BYG::BYGGNAVN, "Etter");
    ASSERT_EQ(mine.writeUpdate(*read, true), Result::Ok);
    read->set(BYG::ADRESSE1, "Vei 2");
    ASSERT_EQ(mine.writeUpdate(*read, true), Result::Ok);
    EXPECT_EQ(stored(BYG::BYGGNAVN), "Etter");
    EXPECT_EQ(stored(BYG::ADRESSE1), "Vei 2");

    // A text that another program stored wider than its field is read cut, and written cut by any update.
    StorageAccess::of(*layer).connection().exec(
        QStringLiteral("UPDATE Bygning SET BYGGNAVN = '%1' WHERE _rid = %2")
            .arg(QString(200, QLatin1Char('x')))
            .arg(read->position));
    read = mine.find(BYG::BYGNING_KEY1, {"7"});
    ASSERT_TRUE(read);
    read->set(BYG::ADRESSE1, "Vei 3");
    ASSERT_EQ(mine.writeUpdate(*read, true), Result::Ok);
    auto& raw = StorageAccess::of(*layer).prepare(
        QStringLiteral("SELECT length(BYGGNAVN) FROM Bygning WHERE _rid = %1").arg(read->position));
    ASSERT_TRUE(raw.step());
    EXPECT_EQ(raw.columnInt(0), read->text(BYG::BYGGNAVN).size());
    raw.reset();

    // A record read from another dataset's row of the same position and version is written whole.
    add(Tables::Bygning, {{BYG::BYGNING_NR, "8"}, {BYG::BYGGNAVN, "Her"}, {BYG::ADRESSE1, "Her vei"}});
    eira::test::TempDataset other;
    DataLayer second;
    second.Sett_filnavn(
        {other.dataDir(), other.commonDir(), other.invoiceDir(), other.assignmentDir(), other.programDir()});
    FileManager& theirs = second.file(Tables::Bygning);
    for (const char* number : {"1", "8"}) {
        theirs.record().clear();
        theirs.record().set(BYG::BYGNING_NR, number);
        theirs.record().set(BYG::BYGGNAVN, "Annet sett");
        theirs.record().set(BYG::ADRESSE1, "Annen vei");
        ASSERT_EQ(theirs.writeInsert(theirs.record(), true), Result::Ok);
    }
    Record copied = *theirs.find(BYG::BYGNING_KEY1, {"8"});
    const std::optional<Record> here = mine.find(BYG::BYGNING_KEY1, {"8"});
    ASSERT_TRUE(here);
    ASSERT_EQ(copied.position, here->position);
    // Another file's row may stand at the same version too.
    copied.version = here->version;
    copied.set(BYG::ADRESSE1, "Ny vei");
    ASSERT_EQ(mine.writeUpdate(copied, true), Result::Ok);
    const auto row = mine.find(BYG::BYGNING_KEY1, {"8"});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(BYG::BYGGNAVN), "Annet sett");
    EXPECT_EQ(row->text(BYG::ADRESSE1), "Ny vei");
}

// A field asked for in a read in part is read whole: an array with every element, by key and in a walk.
TEST_F(FileManagerTest, ARecordReadInPartHoldsEveryElementOfAnArrayAsked)
{
    FileManager& leases = layer->file(Tables::Leieavtale);
    Record a(leases.table());
    a.set(L_A::AAR, "2026");
    a.set(L_A::AVTALE_NR, 3);
    a.set(L_A::AVTALETYPE, "Utleie");
    for (int i = 1; i <= 6; ++i)
        a.set(L_A::BETALINGSDATO_ARRAY, QStringLiteral("01.0%1").arg(i), i);
    ASSERT_EQ(leases.writeInsert(a, true), Result::Ok);

    std::vector<Record> read;
    const std::optional<Record> byKey =
        leases.find(L_A::LEIEAVTALE_KEY, {"2026", 3}, {L_A::BETALINGSDATO_ARRAY});
    ASSERT_TRUE(byKey);
    read.push_back(*byKey);
    ASSERT_EQ(leases.each(RowSet{L_A::LEIEAVTALE_KEY}, {L_A::BETALINGSDATO_ARRAY},
                          [&](const Record& r) { return read.push_back(r), true; }),
              Result::Ok);
    ASSERT_EQ(read.size(), 2u);
    for (const Record& r : read) {
        for (int i = 1; i <= 6; ++i)
            EXPECT_EQ(r.text(L_A::BETALINGSDATO_ARRAY, i), QStringLiteral("01.0%1").arg(i)) << i;
        EXPECT_EQ(r.text(L_A::AVTALETYPE), "");
    }
}

// A record read in part (by key, or at a place a set read gave) holds the fields asked and blanks, and writes
// only what is assigned after it, to its row; it is never written whole over the row's other fields.
TEST_F(FileManagerTest, ARecordReadInPartWritesOnlyWhatIsAssignedAfter)
{
    add(Tables::Bygning, {{BYG::BYGNING_NR, "7"}, {BYG::BYGGNAVN, "Navn"}, {BYG::ADRESSE1, "Vei 1"}});
    add(Tables::Bygning, {{BYG::BYGNING_NR, "8"}, {BYG::BYGGNAVN, "Annet"}, {BYG::ADRESSE1, "Vei 8"}});
    FileManager& byg = layer->file(Tables::Bygning);
    const auto stored = [&](const char* number, FieldRef field) {
        const auto row = makeLayer()->file(Tables::Bygning).find(BYG::BYGNING_KEY1, {number});
        return row ? row->text(field) : QStringLiteral("(ingen)");
    };

    // By key: the key's fields and those asked are read, the rest is blank.
    std::optional<Record> part = byg.find(BYG::BYGNING_KEY1, {"7"}, {BYG::ADRESSE1});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->text(BYG::BYGNING_NR), "7");
    EXPECT_EQ(part->text(BYG::ADRESSE1), "Vei 1");
    EXPECT_EQ(part->text(BYG::BYGGNAVN), "");
    EXPECT_FALSE(byg.find(BYG::BYGNING_KEY1, {"9"}, {BYG::ADRESSE1}));
    part->set(BYG::ADRESSE1, "Vei 2");
    ASSERT_EQ(byg.writeUpdate(*part, true), Result::Ok);
    part->set(BYG::ADRESSE2, "Postboks");
    ASSERT_EQ(byg.writeUpdate(*part, true), Result::Ok);
    EXPECT_EQ(stored("7", BYG::ADRESSE1), "Vei 2");
    EXPECT_EQ(stored("7", BYG::ADRESSE2), "Postboks");
    EXPECT_EQ(stored("7", BYG::BYGGNAVN), "Navn");

    // Read through another context, it is refused here rather than written whole.
    const auto elsewhere = makeLayer();
    std::optional<Record> theirs = elsewhere->file(Tables::Bygning).find(BYG::BYGNING_KEY1, {"8"}, {});
    ASSERT_TRUE(theirs);
    theirs->set(BYG::ADRESSE2, "Fra et annet sted");
    EXPECT_EQ(byg.writeUpdate(*theirs, true), Result::Failed);
    EXPECT_EQ(stored("8", BYG::BYGGNAVN), "Annet");
    EXPECT_EQ(stored("8", BYG::ADRESSE1), "Vei 8");

    // At a place a set read gave: the values read are its own, and a stale version is caught.
    RowSet all;
    all.key = BYG::BYGNING_KEY1;
    std::vector<RowPlace> places;
    const std::vector<QVariantList> rows =
        eira::test::readValue(byg.rows(all, {BYG::BYGNING_NR, BYG::ADRESSE1}, places));
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(rows[1].value(1).toString(), "Vei 8");
    Record placed = byg.partOf(places[1], {BYG::ADRESSE1}, rows[1].mid(1));
    EXPECT_EQ(placed.text(BYG::ADRESSE1), "Vei 8");
    EXPECT_EQ(placed.text(BYG::BYGGNAVN), "");
    placed.set(BYG::BYGGNAVN, "Omdøpt");
    ASSERT_EQ(byg.writeUpdate(placed, true), Result::Ok);
    EXPECT_EQ(stored("8", BYG::BYGGNAVN), "Omdøpt");
    EXPECT_EQ(stored("8", BYG::ADRESSE1), "Vei 8");
    Record stale = byg.partOf(places[1], {BYG::ADRESSE1}, rows[1].mid(1));
    stale.set(BYG::ADRESSE1, "For sent");
    EXPECT_EQ(byg.writeUpdate(stale, true), Result::Failed);
    EXPECT_EQ(byg.lastError().kind, FileError::ChangedByOther);
    EXPECT_EQ(stored("8", BYG::ADRESSE1), "Vei 8");

    // A text another program stored wider than its field is read cut, and written cut by the update.
    StorageAccess::of(*layer).connection().exec(
        QStringLiteral("UPDATE Bygning SET ADRESSE1 = '%1' WHERE _rid = %2")
            .arg(QString(200, QLatin1Char('x')))
            .arg(part->position));
    part = byg.find(BYG::BYGNING_KEY1, {"7"}, {BYG::ADRESSE1});
    ASSERT_TRUE(part);
    part->set(BYG::BYGGNAVN, "Nytt navn");
    ASSERT_EQ(byg.writeUpdate(*part, true), Result::Ok);
    EXPECT_EQ(stored("7", BYG::ADRESSE1), part->text(BYG::ADRESSE1));
    EXPECT_LT(part->text(BYG::ADRESSE1).size(), 200);
}
