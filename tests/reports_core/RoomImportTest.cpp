/*
 * Runs importRooms on a dataset in a temporary directory and compares the stored rooms and the
 * returned run with what is expected. The fixture stores templates, writes text files and adds the
 * import records that point to them. A run goes from those records through the named template to
 * the lines of each file, and from there into the room table. Tests therefore set up rows, files
 * and options first, run once, and then read the table back. Besides plain imports they cover
 * repeated numbers, bad or short lines, unreadable files, and runs that are cancelled, fail or
 * cannot begin.
 */
#include "reports/core/RoomImport.h"

#include "data/Fields.h"
#include "platform/core/ScriptedMessageBox.h"
#include "tests/data/DataFixture.h"
#include "tests/support/StoredRows.h"
#include "tests/support/TempDataset.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <stdexcept>
#include <sys/stat.h>

using namespace eira::reports;
using namespace eira::data;
using eira::test::TempDataset;

namespace {

// Right-aligned in nine characters. The rooms, the import records and the options all use this
// same text, so the run finds its files and rooms by it.
const QString kBuilding = QStringLiteral("      100");

// A room as the tests write and read it: number, name and gross area.
struct Room {
    QString number;
    QString name;
    double brutto = 0;
    // The areas are compared exactly. That holds because the values used, such as 12.5 and 3.25,
    // have exact binary forms.
    bool operator==(const Room&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Room& r)
{
    return out << r.number.toStdString() << "/" << r.name.toStdString() << "/" << r.brutto;
}

class RoomImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // dataset.
        ASSERT_TRUE(dataset.isValid());
        layer.Sett_filnavn({dataset.dataDir(), dataset.commonDir(), dataset.invoiceDir(),
                            dataset.assignmentDir(), dataset.programDir()});
        options.building = kBuilding;
        options.typeFile = QStringLiteral("Rom");
        options.date = 80000;
        options.ident = QStringLiteral("PER");
        // Field positions count from 1: in "BLK,101,Kontor,12.5" the number is field 2, the name
        // field 3 and the area field 4. Nothing reads field 1.
        addTemplate(QStringLiteral("Standard"), 2, 3, 4);
    }

    void addRoom(const QString& number, const QString& name, double brutto,
                 const QString& building = kBuilding)
    {
        Record& r = layer.record(Tables::Rom);
        // The layer hands out its own record for the table and insert() stores that one, so values
        // left from an earlier row must be cleared first.
        r.clear();
        r.set(ROM::BYGNING_NR, building);
        r.set(ROM::ROM_NR, number);
        r.set(ROM::ROMNAVN, name);
        r.set(ROM::BRUTTO_AREAL, brutto);
        // A net area that the templates here never read, so a later test can tell whether
        // overwriting a room leaves its other values alone.
        r.set(ROM::NETTO_AREAL, 99.0);
        r.set(ROM::REG_IDENT, QStringLiteral("GAMMEL"));
        ASSERT_EQ(layer.file(Tables::Rom).insert(), Result::Ok);
    }
    // A position of 0 means that the template has no such field. The type must match the one in
    // the options and in the import record for the file to be read.
    void addTemplate(const QString& name, int number, int roomName, int brutto, bool dos = false,
                     const QString& type = QStringLiteral("Rom"))
    {
        Record& t = layer.record(Tables::Import_Mal);
        t.clear();
        t.set(I_M::TYPEFILE, type);
        t.set(I_M::DEFINISJON, name);
        t.set(I_M::ROMNUMMER, number);
        t.set(I_M::BETEGNELSE, roomName);
        t.set(I_M::BRUTTOAREAL, brutto);
        t.set(I_M::DOSFILE, dos ? 1 : 0);
        ASSERT_EQ(layer.file(Tables::Import_Mal).insert(), Result::Ok);
    }
    // An import file on disk and its record; the path it was written to.
    QString addFile(const QString& name, const QByteArray& content,
                    const QString& definition = QStringLiteral("Standard"),
                    const QString& type = QStringLiteral("Rom"))
    {
        const QString path = QDir(dataset.root()).filePath(name);
        QFile f(path);
        // This cannot be an ASSERT, which returns without a value and so compiles only in a void
        // function.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Closing writes out what is buffered, so the import sees the whole file.
        f.close();
        addImport(path, definition, type);
        return path;
    }
    // The path is stored without a check that it exists, which lets tests name a missing file, a
    // directory or a pipe.
    void addImport(const QString& path, const QString& definition = QStringLiteral("Standard"),
                   const QString& type = QStringLiteral("Rom"))
    {
        Record& i = layer.record(Tables::Import);
        i.clear();
        i.set(IMP::BYGNING_NR, kBuilding);
        i.set(IMP::TYPEFILE, type);
        i.set(IMP::FILNAVN, path);
        i.set(IMP::DEFINISJON, definition);
        ASSERT_EQ(layer.file(Tables::Import).insert(), Result::Ok);
    }
    std::vector<Room> rooms()
    {
        std::vector<Room> out;
        std::vector<Record> rows;
        EXPECT_EQ(eira::test::storedRows(layer.file(Tables::Rom), rows), Result::Ok);
        // The table holds rooms of other buildings too, and those are left out of the comparison.
        for (const Record& r : rows)
            if (r.text(ROM::BYGNING_NR) == kBuilding)
                out.push_back({r.text(ROM::ROM_NR), r.text(ROM::ROMNAVN), r.real(ROM::BRUTTO_AREAL)});
        // Numbers are text and sort as text: "103" comes before "12345678901234567890", and that
        // before "5;23". Expected lists must be written in this order.
        std::sort(out.begin(), out.end(), [](const Room& a, const Room& b) { return a.number < b.number; });
        return out;
    }
    // Gives the whole stored record, for fields that Room does not carry; empty when the building
    // has no such number.
    std::optional<Record> room(const QString& number)
    {
        return layer.file(Tables::Rom).find(ROM::ROM_KEY1, {kBuilding, number});
    }
    static QStringList numbers(const std::vector<ImportedRoom>& list)
    {
        QStringList out;
        for (const ImportedRoom& r : list)
            out << r.number + QLatin1Char('/') + r.name;
        return out;
    }

    // The order of these members matters, as they are destroyed in reverse: the layer goes before
    // the directory its files lie in, and the installed message box before the scripted one it
    // refers to.
    TempDataset dataset;
    eira::platform::ScriptedMessageBox boxes;
    eira::platform::ScopedMessageBox installed{boxes};
    DataLayer layer;
    RoomImportOptions options;
};

TEST_F(RoomImportTest, AddsNewRoomsStampedAndHeated)
{
    // Quotes protect the comma in the name as well as a decimal comma: '3,25' is one field and is
    // read as 3.25.
    addFile(QStringLiteral("a.txt"), "BLK,101,Kontor,12.5\nBLK,102,'Gang, nord','3,25'\n");
    const RoomImportRun run = importRooms(layer, options);
    EXPECT_TRUE(run.kept());
    EXPECT_EQ(run.imported, 2);
    EXPECT_EQ(run.lines, 2);
    EXPECT_EQ(rooms(), (std::vector<Room>{{"101", "Kontor", 12.5}, {"102", "Gang, nord", 3.25}}));
    const std::optional<Record> r = room(QStringLiteral("101"));
    ASSERT_TRUE(r);
    // The heated option is left at its default here; with it set to false the flag would be 0.
    EXPECT_EQ(r->number(ROM::OPPVARMET_AREAL), 1);
    EXPECT_EQ(r->number(ROM::REG_DATO), 80000);
    EXPECT_EQ(r->text(ROM::REG_IDENT), QStringLiteral("PER"));
    EXPECT_EQ(r->real(ROM::NETTO_AREAL), 0.0); // not in the template: a new room has none
    EXPECT_EQ(importDoneText(run.imported), QStringLiteral("Ferdig!    2 rom importert!"));
}

// The edge cases of a run, each from the same start: rooms 101 "Gammel" (10 m2) and 900 "Lager" stored.
struct RunCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<std::pair<const char*, QByteArray>> files; // "a.txt" read by "Standard", "0.txt" by "Null"
    bool overwrite;
    bool testDeleted;
    // Counts the lines stored, not the different rooms: a room written twice in one run with
    // overwrite gives 2.
    qint64 imported;
    std::vector<Room> after;
    // Stored rooms of the building that no line names, filled when testDeleted is set. A room that
    // is named but not overwritten is not missing.
    QStringList missing;
    // Lines whose number was already seen earlier in the same run. Being in the table beforehand
    // does not make a line a duplicate.
    QStringList duplicates;
};

class RoomImportCaseTest : public RoomImportTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RoomImportCaseTest, Run)
{
    const RunCase& c = GetParam();
    addTemplate(QStringLiteral("Null"), 0, 3, 4);
    addRoom(QStringLiteral("101"), QStringLiteral("Gammel"), 10);
    addRoom(QStringLiteral("900"), QStringLiteral("Lager"), 50);
    // The same number in another building. If the run looked beyond its own building, this room
    // would turn up in the missing list as 101/Annen bygning.
    addRoom(QStringLiteral("101"), QStringLiteral("Annen bygning"), 1, QStringLiteral("      200"));
    // The first character of the file name picks the template, so a case needs no field of its own
    // for it.
    for (const auto& [name, content] : c.files)
        addFile(QString::fromLatin1(name), content,
                QString::fromLatin1(name).startsWith(u'0') ? QStringLiteral("Null")
                                                           : QStringLiteral("Standard"));
    options.overwrite = c.overwrite;
    options.testDeleted = c.testDeleted;
    const RoomImportRun run = importRooms(layer, options);
    EXPECT_TRUE(run.kept()) << run.failure.toStdString();
    EXPECT_EQ(run.imported, c.imported);
    EXPECT_EQ(rooms(), c.after);
    EXPECT_EQ(numbers(run.missing), c.missing);
    EXPECT_EQ(numbers(run.duplicates), c.duplicates);
    // Repeated numbers and rooms left alone for lack of overwrite are ordinary outcomes, not
    // rejected lines.
    EXPECT_TRUE(run.rejected.empty());
}

// The building's rooms before the run, in the order rooms() returns them.
const std::vector<Room> kUntouched{{"101", "Gammel", 10}, {"900", "Lager", 50}};

// Without overwrite the first line wins: 300 stays "Første" and one room is counted. With
// overwrite the later file replaces it with "Andre" and two are counted, but the repeat is listed
// either way. Existing room 101 without overwrite keeps "Gammel"; only its second line, "Igjen",
// is a duplicate. For a1 and A1 the room keeps the number as first written while the name and area
// come from the second line. A template without a room number stores nothing, so with the test on
// both stored rooms are missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoomImportCaseTest,
    ::testing::Values(
        RunCase{"template_room_number_0",
                {{"0.txt", "BLK,101,Ny,1\nBLK,555,Ny,1\n"}},
                true,
                true,
                0,
                kUntouched,
                {"101/Gammel", "900/Lager"},
                {}},
        RunCase{"same_number_in_two_files_without_overwrite",
                {{"a.txt", "BLK,300,Første,1\n"}, {"b.txt", "BLK,300,Andre,2\n"}},
                false,
                false,
                1,
                {{"101", "Gammel", 10}, {"300", "Første", 1}, {"900", "Lager", 50}},
                {},
                {"300/Andre"}},
        RunCase{"same_number_in_two_files_with_overwrite",
                {{"a.txt", "BLK,300,Første,1\n"}, {"b.txt", "BLK,300,Andre,2\n"}},
                true,
                false,
                2,
                {{"101", "Gammel", 10}, {"300", "Andre", 2}, {"900", "Lager", 50}},
                {},
                {"300/Andre"}},
        RunCase{
            "no_import_file_with_the_test", {}, false, true, 0, kUntouched, {"101/Gammel", "900/Lager"}, {}},
        RunCase{"existing_room_without_overwrite",
                {{"a.txt", "BLK,101,Ny,77\nBLK,101,Igjen,1\n"}},
                false,
                true,
                0,
                kUntouched,
                {"900/Lager"},
                {"101/Igjen"}},
        RunCase{"existing_room_with_overwrite",
                {{"a.txt", "BLK,101,Ny,77\n"}},
                true,
                true,
                1,
                {{"101", "Ny", 77}, {"900", "Lager", 50}},
                {"900/Lager"},
                {}},
        RunCase{"letter_case_of_a_number_is_the_same_room",
                {{"a.txt", "BLK,a1,Ny,1\nBLK,A1,Igjen,2\n"}},
                true,
                false,
                2,
                {{"101", "Gammel", 10}, {"900", "Lager", 50}, {"a1", "Igjen", 2}},
                {},
                {"A1/Igjen"}}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST_F(RoomImportTest, RejectedLinesAreListedAndNotCounted)
{
    addRoom(QStringLiteral("101"), QStringLiteral("Gammel"), 10);
    const QString path = addFile(QStringLiteral("a.txt"),
                                 "BLK,,Uten nummer,1\nBLK,101,Kontor,tolv\nBLK,102,Ok,2\n\nBLK,103\n");
    // Needed for the check on room 101: without overwrite the bad line could not have changed it
    // anyway.
    options.overwrite = true;
    const RoomImportRun run = importRooms(layer, options);
    // Rejected lines do not undo a run; the good ones are kept.
    EXPECT_TRUE(run.kept());
    EXPECT_EQ(run.imported, 2); // 102, and 103 of a short line: its name blank, its area 0
    EXPECT_EQ(run.lines, 5);
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(run.rejected.size(), 2u);
    EXPECT_EQ(run.rejected[0].file, path);
    EXPECT_EQ(run.rejected[0].line, 1);
    EXPECT_EQ(run.rejected[0].reason, QStringLiteral("romnummeret mangler"));
    EXPECT_EQ(run.rejected[1].line, 2);
    EXPECT_EQ(run.rejected[1].reason, QStringLiteral("bruttoareal «tolv» er ikke et gyldig tall"));
    // A number that is no number never stores 0 over the real area.
    EXPECT_EQ(rooms(), (std::vector<Room>{{"101", "Gammel", 10}, {"102", "Ok", 2}, {"103", "", 0}}));
    EXPECT_EQ(importProblemsText(run),
              QStringLiteral("%1, linje 1: romnummeret mangler\n"
                             "%1, linje 2: bruttoareal «tolv» er ikke et gyldig tall")
                  .arg(path));
}

// Lines read all the same are listed with what was cut or missing, so that a file of another format
// shows at once; a file name with a pattern's marks in it is shown as it is.
TEST_F(RoomImportTest, CutAndShortLinesAreReadAndListed)
{
    // Only the comma separates fields, so this line splits in two, "ROM;201;Kontor;25" and "5;23".
    // The second is taken as the room number, and name and area are left blank and 0.
    const QString semicolons = addFile(QStringLiteral("semikolon%1.txt"), "ROM;201;Kontor;25,5;23\n");
    // One character too many in each case: a number of 21 digits where 20 fit, and a name of 51
    // letters where 50 fit.
    const QString longer =
        addFile(QStringLiteral("lang%2.txt"),
                "BLK,123456789012345678901,Kontor,1\nBLK,102," + QByteArray(51, 'n') + ",2\nBLK,103,Ok,3\n");
    const RoomImportRun run = importRooms(layer, options);
    ASSERT_TRUE(run.kept()) << run.failure.toStdString();
    EXPECT_EQ(run.imported, 4);
    EXPECT_TRUE(run.rejected.empty());
    EXPECT_EQ(rooms(), (std::vector<Room>{{"102", QString(50, 'n'), 2},
                                          {"103", "Ok", 3},
                                          {"12345678901234567890", "Kontor", 1},
                                          {"5;23", "", 0}}));
    // The files in the order of their names.
    EXPECT_EQ(importRemarksText(run).toStdString(),
              (longer +
               QStringLiteral(", linje 1: romnummeret «123456789012345678901» er kuttet til 20 tegn\n") +
               longer + QStringLiteral(", linje 2: romnavnet er kuttet til 50 tegn\n") + semicolons +
               QStringLiteral(", linje 1: linja har bare 2 felt, malen leser felt 4"))
                  .toStdString());
    // Remarks concern lines that were stored all the same, so they stay out of the text about
    // problems.
    EXPECT_EQ(importProblemsText(run), QString());
}

// A file that is no text is refused whole before anything of it is written; the run goes on.
TEST_F(RoomImportTest, AFileThatIsNoTextIsRefusedWhole)
{
    QByteArray binary = "BLK,101,Kontor,1\nBLK,102,Gang,2\n";
    // The length is given because the bytes end in zeros, at which a plain C string would stop.
    // The literal is split after \x7f since the E that follows would otherwise be read as another
    // hex digit.
    binary += QByteArray("\x7f"
                         "ELF\x02\x01\x01\x00\x00",
                         9) +
              "BLK,103,Søppel,3\n";
    const QString refused = addFile(QStringLiteral("tegning.dwg"), binary);
    // A closing 0x1a, the old DOS end-of-file mark, does not make the file count as binary.
    addFile(QStringLiteral("b.txt"), "BLK,104,Lager,4\n\x1a");
    const RoomImportRun run = importRooms(layer, options);
    ASSERT_TRUE(run.kept()) << run.failure.toStdString();
    EXPECT_EQ(rooms(), (std::vector<Room>{{"104", "Lager", 4}}));
    ASSERT_EQ(run.skipped.size(), 1u);
    EXPECT_EQ(run.skipped[0].file, refused);
    EXPECT_EQ(
        run.skipped[0].reason,
        QStringLiteral("fila er ikke en tekstfil (kontrolltegn 0x7f i linje 3); ingenting er lest fra den"));
}

// A file name is shown as it is, whatever marks it holds.
TEST_F(RoomImportTest, RefusalsShowTheFileNameAsItIs)
{
    // The name carries the place marks of QString::arg. Filled in step by step with the name
    // first, the line number would end up inside the name.
    const QString path = addFile(QStringLiteral("rom%1%2.txt"), "BLK,,Uten nummer,1\n");
    const RoomImportRun run = importRooms(layer, options);
    EXPECT_EQ(importProblemsText(run), path + QStringLiteral(", linje 1: romnummeret mangler"));
}

TEST_F(RoomImportTest, FilesThatCannotBeReadAreNamedAndTheRunGoesOn)
{
    // A missing template is found before the file matters, so this goes to the skipped list and
    // not among the unopened files.
    addFile(QStringLiteral("a.txt"), "BLK,101,Kontor,1\n", QStringLiteral("Finnes ikke"));
    const QString missing = QDir(dataset.root()).filePath(QStringLiteral("borte.txt"));
    addImport(missing);
    const QString fifo = QDir(dataset.root()).filePath(QStringLiteral("rør.txt"));
    // Opening a pipe for reading waits until someone writes to it, so the run must look at the
    // kind of file first or this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    addImport(fifo);
    addImport(dataset.dataDir()); // a directory
    // A file past the limit, without the disk it would take.
    const QString huge = QDir(dataset.root()).filePath(QStringLiteral("stor.txt"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One megabyte above the limit of 64.
        ASSERT_TRUE(f.resize(65 * 1024 * 1024));
    }
    addImport(huge);
    // Sorts after a.txt, so it is read only if the run gets past the missing template.
    addFile(QStringLiteral("b.txt"), "BLK,102,Gang,2\n");

    QStringList told;
    // Returning true lets the run continue; false would cancel it.
    const RoomImportRun run = importRooms(layer, options, [&](const QString& text) {
        told << text;
        return true;
    });
    EXPECT_TRUE(run.kept());
    EXPECT_EQ(run.imported, 1);
    EXPECT_EQ(rooms(), (std::vector<Room>{{"102", "Gang", 2}}));
    // Shows paths relative to the dataset, as the temporary directory differs from run to run.
    const auto named = [this](const std::vector<SkippedFile>& files) {
        QStringList out;
        for (const SkippedFile& f : files)
            out << QDir(dataset.root()).relativeFilePath(f.file) + QStringLiteral(": ") + f.reason;
        return out;
    };
    EXPECT_EQ(named(run.skipped),
              QStringList{QStringLiteral("a.txt: importmalen «Finnes ikke» finnes ikke")});
    // The files that could not be opened, in the order the run met them, for the window to tell one by one.
    EXPECT_EQ(named(run.unopened), (QStringList{QStringLiteral("borte.txt: fila finnes ikke"),
                                                QStringLiteral("data: det er ikke en vanlig fil"),
                                                QStringLiteral("rør.txt: det er ikke en vanlig fil"),
                                                QStringLiteral("stor.txt: fila er større enn 64 MB")}));
    // Only the skipped file is in this text; the unopened ones are left out because they are told
    // separately.
    EXPECT_EQ(importProblemsText(run),
              run.skipped[0].file + QStringLiteral(": importmalen «Finnes ikke» finnes ikke"));
    EXPECT_TRUE(told.contains(QStringLiteral("Kan ikke åpne ") + missing));
    EXPECT_TRUE(told.contains(QStringLiteral("Leser linje     1")));
    EXPECT_TRUE(told.contains(QStringLiteral("Nytt rom 102")));
}

TEST_F(RoomImportTest, DosFilesAndObjectFilesAreReadAsRooms)
{
    addTemplate(QStringLiteral("Dos"), 2, 3, 4, true, QStringLiteral("Objekt"));
    // With the DOS flag on the template, the bytes 0x9B and 0x86 are read as ø and å. The line has
    // no fourth field, so the area becomes 0.
    addFile(QStringLiteral("dos.txt"), "BLK,101,'M\x9Bterom \x86'\n", QStringLiteral("Dos"),
            QStringLiteral("Objekt"));
    // Its import record is of type "Rom", so a run for "Objekt" passes it by.
    addFile(QStringLiteral("rom.txt"), "BLK,555,Ikke denne\n");
    options.typeFile = QStringLiteral("Objekt");
    const RoomImportRun run = importRooms(layer, options);
    EXPECT_EQ(run.imported, 1);
    EXPECT_EQ(rooms(), (std::vector<Room>{{"101", "Møterom å", 0}}));
}

TEST_F(RoomImportTest, AnUnheatedRunLeavesTheFlagAsItWas)
{
    addRoom(QStringLiteral("101"), QStringLiteral("Gammel"), 10);
    addFile(QStringLiteral("a.txt"), "BLK,101,Ny,1\nBLK,102,Ny,1\n");
    options.heated = false;
    // Without this room 101 would not be written at all, and its flag would prove nothing.
    options.overwrite = true;
    importRooms(layer, options);
    EXPECT_EQ(room(QStringLiteral("101"))->number(ROM::OPPVARMET_AREAL), 0);
    EXPECT_EQ(room(QStringLiteral("102"))->number(ROM::OPPVARMET_AREAL), 0);
    // The stored values the file does not hold stay.
    EXPECT_EQ(room(QStringLiteral("101"))->real(ROM::NETTO_AREAL), 99.0);
}

TEST_F(RoomImportTest, ACancelledRunLeavesTheRoomsAsTheyWere)
{
    addRoom(QStringLiteral("101"), QStringLiteral("Gammel"), 10);
    addFile(QStringLiteral("a.txt"), "BLK,101,Ny,1\nBLK,102,Ny,1\nBLK,103,Ny,1\n");
    options.overwrite = true;
    options.testDeleted = true;
    const RoomImportRun run = importRooms(
        layer, options, [](const QString& text) { return text != QStringLiteral("Leser linje     3"); });
    EXPECT_TRUE(run.cancelled);
    EXPECT_FALSE(run.kept());
    EXPECT_EQ(run.imported, 0);
    EXPECT_TRUE(run.duplicates.empty());
    EXPECT_EQ(rooms(), (std::vector<Room>{{"101", "Gammel", 10}}));
    // A transaction left open would keep the table locked for later work.
    EXPECT_FALSE(layer.transactionOpen());
}

TEST_F(RoomImportTest, AFailedWriteLeavesTheRoomsAsTheyWere)
{
    addRoom(QStringLiteral("101"), QStringLiteral("Gammel"), 10);
    addFile(QStringLiteral("a.txt"), "BLK,101,Ny,1\nBLK,102,Ny,1\nBLK,103,Ny,1\n");
    options.overwrite = true;
    int writes = 0;
    // Each room takes one write, in the order of the lines, so the third write is room 103. The
    // changes to 101 and 102 must then be taken back.
    layer.setWriteHook([&writes](const TableDef&, WriteKind) {
        if (++writes == 3)
            throw std::runtime_error("disken er full");
    });
    const RoomImportRun run = importRooms(layer, options);
    // The hook refers to a local counter while the layer outlives this function, so it is removed
    // before the counter is gone.
    layer.setWriteHook({});
    EXPECT_FALSE(run.kept());
    EXPECT_FALSE(run.cancelled);
    EXPECT_EQ(run.failure, QStringLiteral("Rom 103 kunne ikke lagres: disken er full"));
    EXPECT_EQ(run.imported, 0);
    EXPECT_EQ(rooms(), (std::vector<Room>{{"101", "Gammel", 10}}));
    EXPECT_TRUE(boxes.asked().empty()); // the window says it, once
}

// A run that cannot begin ends by naming the lock only when another station held one; otherwise it
// gives the cause the box told.
TEST_F(RoomImportTest, ARunThatCannotBeginNamesTheLockOnlyWhenThereWasOne)
{
    addFile(QStringLiteral("a.txt"), "BLK,101,Ny,1\n");
    {
        const ShortLockWait shortWait(50);
        // Holds the write lock from another station until the block ends, and the short wait keeps
        // the run from standing long in the queue.
        const eira::test::Station holder(dataset.dataDir(), eira::test::Station::Lock::Write);
        const RoomImportRun run = importRooms(layer, options);
        EXPECT_EQ(run.failure, QStringLiteral("Romtabellen kunne ikke låses for endring."));
        EXPECT_FALSE(layer.transactionOpen());
    }
    // Done after the block, when the other station has let go of the directory.
    ASSERT_TRUE(QDir(dataset.dataDir()).removeRecursively());
    // Drops what the locked run may have asked, so that front() below is the box from this run.
    boxes.clear();
    // A fresh layer meets the missing directory when it first opens its files; the fixture's own
    // layer has already worked there.
    DataLayer station;
    station.Sett_filnavn({dataset.dataDir(), dataset.commonDir(), dataset.invoiceDir(),
                          dataset.assignmentDir(), dataset.programDir()});
    const RoomImportRun run = importRooms(station, options);
    const QString told = "katalogen " + QDir::toNativeSeparators(dataset.dataDir()) + " finnes ikke";
    EXPECT_EQ(run.failure, "Importen stoppet: " + told + ".");
    EXPECT_EQ(run.imported, 0);
    ASSERT_FALSE(boxes.asked().empty());
    EXPECT_TRUE(boxes.asked().front().text.contains(told)) << boxes.asked().front().text.toStdString();
}

// An import record exists for the usual building, but a blank one matches no file. The run ends as
// an ordinary one with nothing read, not as a failure.
TEST_F(RoomImportTest, ABlankBuildingReadsNothing)
{
    addFile(QStringLiteral("a.txt"), "BLK,101,Ny,1\n");
    options.building = QString();
    const RoomImportRun run = importRooms(layer, options);
    EXPECT_TRUE(run.kept());
    EXPECT_EQ(run.lines, 0);
    EXPECT_TRUE(rooms().empty());
}

} // namespace
