/*
 * Checks functions that work on file names and on records of drawings, documents, rooms and
 * building parts; the records are made in memory and none is stored. Two things live outside them:
 * the last drawing category, cleared after each drawing test, and the message box, replaced by a
 * scripted one where a toggle may refuse. In the room toggle case one record goes through the
 * steps in turn, so each starts from what the step before left.
 */
#include "property/core/DocumentFiles.h"
#include "property/core/BuildingValues.h"
#include "property/core/RoomFlags.h"

#include "data/Fields.h"
#include "data/Record.h"
#include "data/catalogue/Catalogue.h"
#include "platform/core/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace eira;
using namespace eira::property;
using data::Record;

namespace {

Record blank(data::TableRef table)
{
    return Record(data::Catalogue::instance().table(table.id));
}

} // namespace

TEST(DocumentIconTest, TheFileTypeChoosesTheIcon)
{
    // The type is matched whatever its letter case, and trailing blanks are ignored. Icon 1 serves
    // unknown types, docx and xlsx alike. With DocumentKinds::Office the media files (7) and
    // programs (8) fall back to 1 as well, while pdf, doc, ppt, prj and xls keep their numbers.
    const struct {
        const char* file;
        int icon;
        int office; // where only the office documents are told apart
    } cases[] = {
        {"D:\\Dok\\Skjøte.pdf", 4, 4},
        {"avtale.doc", 2, 2},
        {"avtale.docx", 1, 1},
        {"/srv/lyd.mp3", 7, 1},
        {"film.AVI", 7, 1},
        {"lyd.wav", 7, 1},
        {"film.mpg", 7, 1},
        {"plan.ppt", 3, 3},
        {"prosjekt.prj", 5, 5},
        {"ark.xls", 6, 6},
        {"ark.xlsx", 1, 1},
        {"oppsett.exe", 8, 1},
        {"uten_type", 1, 1},
        {"", 1, 1},
        {"notat.pdf   ", 4, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(documentIcon(QString::fromUtf8(c.file)), c.icon) << c.file;
        EXPECT_EQ(documentIcon(QString::fromUtf8(c.file), DocumentKinds::Office), c.office) << c.file;
    }
    EXPECT_EQ(documentIcons().size(), 8);
    // Icon numbers count from 1 and the list from 0, so icon 4 for a pdf is entry 3.
    EXPECT_EQ(documentIcons().value(3), "~Pdf.ico");
}

class DrawingPrimingTest : public ::testing::Test {
protected:
    // lastDrawingCategory hands out a value that outlives the test, so a category set in one would
    // otherwise fill in drawings of the next.
    ~DrawingPrimingTest() override { lastDrawingCategory().clear(); }
};

TEST_F(DrawingPrimingTest, ANewDrawingGetsItsBuildingAndTheChosenCategory)
{
    Record d = blank(Tables::Tegninger);
    d.set(TEG::MAALESTOKK, "1:50"); // left from another drawing
    ASSERT_TRUE(primeDrawing(d, {"       12", "Snitt", {}, false}));
    EXPECT_EQ(d.text(TEG::BYGNING_NR), "       12");
    EXPECT_EQ(d.text(TEG::TEGNING_KATEGORI), "Snitt");
    EXPECT_EQ(d.text(TEG::TEGNING_BETEGNELSE), "Snitt");
    EXPECT_EQ(d.text(TEG::MAALESTOKK), "") << "cleared first";

    // The form's category confirmed last in this run fills only a category its caller left blank: the
    // drawing stays in the list it was made in.
    lastDrawingCategory() = "Plan";
    applyLastDrawingCategory(d);
    EXPECT_EQ(d.text(TEG::TEGNING_KATEGORI), "Snitt");
    Record unfiltered = blank(Tables::Tegninger);
    // primeDrawing writes Alle into the category as it stands, as the dropped drawing in the next
    // test shows. applyLastDrawingCategory takes it as no choice and puts Plan in its place.
    ASSERT_TRUE(primeDrawing(unfiltered, {"       12", "Alle", {}, false}));
    applyLastDrawingCategory(unfiltered);
    EXPECT_EQ(unfiltered.text(TEG::TEGNING_KATEGORI), "Plan");
}

TEST_F(DrawingPrimingTest, CopyDropAndTheCategoriesNoDrawingCanHave)
{
    Record copy = blank(Tables::Tegninger);
    copy.set(TEG::TEGNING_NR, 7);
    copy.set(TEG::TEGNING_BETEGNELSE, "Plan 1. etasje");
    copy.set(TEG::MAALESTOKK, "1:100");
    copy.set(TEG::REG_IDENT, "EVA");
    // With the last argument true the record is not cleared, so the scale 1:100 stays. The drawing
    // number and the registration user are reset, as they belong to the drawing copied from.
    ASSERT_TRUE(primeDrawing(copy, {"       12", "Plan", {}, true}));
    EXPECT_EQ(copy.number(TEG::TEGNING_NR), 0) << "numbered anew when stored";
    EXPECT_EQ(copy.text(TEG::TEGNING_BETEGNELSE), "Plan") << "a copy is described by the category too";
    EXPECT_EQ(copy.text(TEG::MAALESTOKK), "1:100");
    EXPECT_EQ(copy.text(TEG::REG_IDENT), "");

    Record dropped = blank(Tables::Tegninger);
    ASSERT_TRUE(primeDrawing(dropped, {"       12", "Alle", "C:\\Tegn\\A-101.plan.dwg", false}));
    EXPECT_EQ(dropped.text(TEG::TEGNING_KATEGORI), "Alle") << "primed with the filter as it stands";
    EXPECT_EQ(dropped.text(TEG::TEGNING_BETEGNELSE), "Alle");
    EXPECT_EQ(dropped.text(TEG::FILNAVN), "C:\\Tegn\\A-101.plan.dwg");
    // The file name up to its first dot gives the drawing's number.
    EXPECT_EQ(dropped.text(TEG::TEGNINGENS_NR), "A-101");

    Record none = blank(Tables::Tegninger);
    none.set(TEG::MAALESTOKK, "1:50");
    // A building number of blanks is refused before the record is cleared, so the scale is still
    // there.
    EXPECT_FALSE(primeDrawing(none, {"           ", "Plan", "/x/a.dwg", false})) << "no building: nothing";
    EXPECT_EQ(none.text(TEG::MAALESTOKK), "1:50");
}

TEST(DocumentPrimingTest, ANewDocumentOfABuilding)
{
    Record d = blank(Tables::Dokumenter);
    d.set(DOK::KOMMENTAR, "gammel");
    primeBuildingDocument(d, "        3", "/srv/dok/Skjøte.2019.pdf");
    EXPECT_EQ(d.text(DOK::AAR), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(d.text(DOK::BYGNING_NR), "        3");
    EXPECT_EQ(d.text(DOK::BESKRIVELSE), "Skjøte");
    EXPECT_EQ(d.text(DOK::FILNAVN), "/srv/dok/Skjøte.2019.pdf");
    EXPECT_EQ(d.text(DOK::KOMMENTAR), "");

    primeBuildingDocument(d, "        3", "/x/" + QString(80, 'a') + ".pdf");
    EXPECT_EQ(d.text(DOK::BESKRIVELSE), QString(50, 'a')) << "cut to the field";
}

TEST(RoomIconsTest, TheFlagsAndTheLetShareChooseTheThreeIcons)
{
    const QStringList names = roomIconNames(OutsideNetArea::BlackPoint);
    // The icon registry takes names in any letter case.
    const auto name = [&](int icon) { return icon == 0 ? QString() : names.value(icon - 1).toLower(); };
    // The let icon is blank for a room that is not rentable or not in the net area; otherwise 0 is
    // green, a part half red, a whole share red and more than that dark red. For the kind, not
    // rentable goes before outside the net area, which goes before common room. Heating goes
    // before cooling when both are set.
    const struct {
        int notRentable, notNet, common, heated, cooled;
        double share;
        const char *let, *kind, *climate;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, "~PointGreen.ico", "", ""},
        {0, 0, 0, 1, 1, 60, "~PointRedHalf.ICO", "", "~Sol.ico"},
        {0, 0, 1, 0, 1, 100, "~PointRed.Ico", "~Felles.ico", "~Is.ico"},
        {0, 0, 0, 0, 0, 99.98, "~PointRed.Ico", "", ""}, // whole by the shared tolerance
        {0, 0, 0, 0, 0, 120, "~PointRedDark.ICO", "", ""},
        {0, 1, 1, 0, 0, 50, "~BLANK.ICO", "~PointBlack.ICO", ""},
        {1, 1, 0, 0, 0, 0, "~BLANK.ICO", "~RedCross.ico", ""},
    };
    for (const auto& c : cases) {
        Record room = blank(Tables::Rom);
        room.set(ROM::IKKE_UTLEIBART, c.notRentable);
        room.set(ROM::IKKE_NETTO_AREAL, c.notNet);
        room.set(ROM::FELLESROM, c.common);
        room.set(ROM::OPPVARMET_AREAL, c.heated);
        room.set(ROM::KJOLING, c.cooled);
        const RoomFlags flags = roomFlags(room);
        EXPECT_EQ(name(roomLetIcon(flags, lease::LetShare(c.share))), QString::fromUtf8(c.let).toLower())
            << c.share;
        EXPECT_EQ(name(roomKindIcon(flags)), QString::fromUtf8(c.kind).toLower()) << c.share;
        EXPECT_EQ(name(roomHeatingIcon(flags)), QString::fromUtf8(c.climate).toLower()) << c.share;
        // A room let in part is still free, as the share of 60 shows, while 99.98 is above 99.9
        // and counts as fully let.
        EXPECT_EQ(roomIsFree(flags, lease::LetShare(c.share)), !c.notRentable && !c.notNet && c.share < 99.9)
            << c.share;
    }
}

TEST(RoomToggleTest, EachToggleAndItsConsequences)
{
    platform::ScriptedMessageBox script;
    platform::ScopedMessageBox installed(script);
    Record room = blank(Tables::Rom);
    room.set(ROM::OPPVARMET_AREAL, 1);
    room.set(ROM::OPPVARMINGS_MAATE, "Fjernvarme");
    room.set(ROM::FELLESROM, 1);

    // Not rentable: out of the net area, heating and common room cleared.
    ASSERT_TRUE(toggleRoom(room, RoomToggle::Rentable));
    // The flags are negative, so 1 means not rentable and outside the net area; the blank record
    // started as rentable and inside it.
    EXPECT_EQ(room.number(ROM::IKKE_UTLEIBART), 1);
    EXPECT_EQ(room.number(ROM::IKKE_NETTO_AREAL), 1);
    EXPECT_EQ(room.number(ROM::OPPVARMET_AREAL), 0);
    EXPECT_EQ(room.text(ROM::OPPVARMINGS_MAATE), "");
    EXPECT_EQ(room.number(ROM::FELLESROM), 0);

    // Such a room cannot go into the net area.
    EXPECT_FALSE(toggleRoom(room, RoomToggle::NetArea));
    ASSERT_EQ(script.asked().size(), 1);
    EXPECT_EQ(script.last().text, "Obs! Et rom som ikke er utleibart,| kan ikke inngå i nettoarealet!");
    EXPECT_EQ(room.number(ROM::IKKE_NETTO_AREAL), 1);

    // Rentable again changes only that flag.
    ASSERT_TRUE(toggleRoom(room, RoomToggle::Rentable));
    // What the first toggle changed beside this flag is not restored: the room stays outside the
    // net area until NetArea itself is toggled.
    EXPECT_EQ(room.number(ROM::IKKE_UTLEIBART), 0);
    EXPECT_EQ(room.number(ROM::IKKE_NETTO_AREAL), 1);
    ASSERT_TRUE(toggleRoom(room, RoomToggle::NetArea));
    EXPECT_EQ(room.number(ROM::IKKE_NETTO_AREAL), 0);
    room.set(ROM::FELLESROM, 1);
    ASSERT_TRUE(toggleRoom(room, RoomToggle::NetArea));
    EXPECT_EQ(room.number(ROM::FELLESROM), 0) << "out of the net area is no common room";

    room.set(ROM::OPPVARMINGS_MAATE, "Panelovn");
    ASSERT_TRUE(toggleRoom(room, RoomToggle::Heated));
    EXPECT_EQ(room.number(ROM::OPPVARMET_AREAL), 1);
    EXPECT_EQ(room.text(ROM::OPPVARMINGS_MAATE), "Panelovn");
    ASSERT_TRUE(toggleRoom(room, RoomToggle::Heated));
    EXPECT_EQ(room.text(ROM::OPPVARMINGS_MAATE), "");
}

TEST(PartRentTest, AreaTimesEachRateCutAndTheirSum)
{
    Record part = blank(Tables::Bygning_del);
    part.set(B_D::UTLEIBART_AREAL_BRUTTO, 120.55);
    part.set(B_D::KAPITALKOSTNAD_M2, 1000);
    part.set(B_D::EIERS_FDV_KOSTNAD_M2, 333);
    part.set(B_D::LEIETAKERS_FDV_KOSTNAD_M2, 0);
    // 120.55 x 1000 is 120550, and 120.55 x 333 is 40143.15, of which the fraction is dropped. The
    // total is 120550 + 40143 = 160693.
    const PartRent rent = partRent(part);
    EXPECT_EQ(rent.capital, 120550);
    EXPECT_EQ(rent.owner, 40143) << "40 143,15 cut";
    EXPECT_EQ(rent.tenant, 0);
    EXPECT_EQ(rent.total, 160693);
    // 1e9 x 1000 is 1e12, above the 2147483647 that a 32-bit LONG holds. The total then has no
    // value either, and is not the sum of what is left.
    part.set(B_D::UTLEIBART_AREAL_BRUTTO, 1e9);
    EXPECT_FALSE(partRent(part).capital.has_value()) << "beyond a LONG is no amount";
    EXPECT_FALSE(partRent(part).total.has_value());
}

TEST(DocumentFilesTest, DroppedFileNamesAndDrawingCategories)
{
    // The title starts after the last slash or backslash, whichever comes later, and ends at the
    // first dot, so D:\a.b/c.d.e gives c. A dot in first place does not end it, which keeps
    // .skjult whole.
    const struct {
        const char* path;
        const char* title;
    } names[] = {
        {"C:\\Dok\\Plan 1.etasje.pdf", "Plan 1"},
        {"/srv/dok/tegning.dwg", "tegning"},
        {"/srv/dok/README", "README"},
        {"README", "README"},
        {"C:\\Dok\\.skjult", ".skjult"},
        {"C:\\Dok\\mappe.d\\fil", "fil"},
        {"C:\\Dok\\Skjøte.2001.pdf", "Skjøte"},
        {"Kontrakt.pdf", "Kontrakt"},
        {"D:\\a.b/c.d.e", "c"},
        {"/home/eva/A-101.plan.dwg", "A-101"},
        {"/srv/dok\\blandet/Fasade.sør.jpeg", "Fasade"},
    };
    for (const auto& n : names)
        EXPECT_EQ(droppedFileTitle(QString::fromUtf8(n.path)), QString::fromUtf8(n.title)) << n.path;
    EXPECT_EQ(newDrawingCategory(u"Plan"), QStringLiteral("Plan"));
    EXPECT_EQ(newDrawingCategory(u"Alle"), QString());
    EXPECT_EQ(newDrawingCategory(u"  "), QString());
}
