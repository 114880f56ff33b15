/*
 * Checks how paths stored by Windows are read on this system: file type, file name, local
 * counterpart, and the path proposed for a new file. The tests are tables of input and expected
 * text that call free functions or a PathMap. A map is filled with prefix pairs first and then
 * asked, and an empty answer means the path was refused.
 */
#include "platform/core/StoredPath.h"
#include "platform/core/PathMap.h"

#include <gtest/gtest.h>

using namespace eira::platform;

// Plain last-three-characters logic, not a search for a dot: avtale.docx gives OCX and Makefile
// gives ILE. Shorter names are padded with blanks to three.
TEST(StoredPathTest, FiltypeIsTheLastThreeCharactersOfTheTrimmedName)
{
    const struct {
        const char* name;
        const char* type;
    } cases[] = {
        {"C:\\Dok\\Kontrakt.pdf", "PDF"},
        {"/srv/dok/kontrakt.pdf      ", "PDF"},
        {"avtale.docx", "OCX"},
        {"tegning.Dwg", "DWG"},
        {"budsjett.xlsx", "LSX"},
        {"Makefile", "ILE"},
        {"ab", "AB "},
        {"a   ", "A  "},
        {"", "   "},
        {"skjøte.æøå", "ÆØÅ"},
    };
    // Decoded as UTF-8 because three characters are meant, not three bytes: æøå takes six bytes.
    for (const auto& c : cases)
        EXPECT_EQ(Filtype(QString::fromUtf8(c.name)), QString::fromUtf8(c.type)) << c.name;
}

TEST(StoredPathTest, FileNamesAreTakenAfterEitherSeparator)
{
    EXPECT_EQ(fileNameOf("D:\\Dok\\Skjøte.2001.pdf"), "Skjøte.2001.pdf");
    EXPECT_EQ(fileNameOf("/srv/dok\\sub/Tegning.dwg"), "Tegning.dwg");
    EXPECT_EQ(fileNameOf("Kontrakt.pdf"), "Kontrakt.pdf");
}

TEST(StoredPathTest, StoredWindowsPathsMapByTheirLongestWholePrefix)
{
    PathMap map;
    map.add("D:\\Dok", "/srv/dok");
    // Differs from the stored form in case, slashes and ending separator, yet must win over D:\Dok
    // for D:\Dok\Tegninger\plan.dwg, being the longer match.
    map.add("d:/dok/tegninger\\", "/srv/tegninger/");
    map.add("\\\\server\\felles", "/mnt/felles");
    // An empty prefix must match nothing, or E:\Annet\a.pdf would land under /ingen.
    map.add("", "/ingen");
    const struct {
        const char* stored;
        const char* local;
    } cases[] = {
        {"D:\\Dok\\Kontrakt.pdf", "/srv/dok/Kontrakt.pdf"},
        {"d:\\DOK\\Undermappe\\a.pdf", "/srv/dok/Undermappe/a.pdf"},
        {"D:\\Dok", "/srv/dok"},
        {"D:\\Dok\\Tegninger\\plan.dwg", "/srv/tegninger/plan.dwg"},
        {"D:\\Dokumenter\\a.pdf", "D:/Dokumenter/a.pdf"},
        {"\\\\SERVER\\Felles\\bilde.jpg", "/mnt/felles/bilde.jpg"},
        {"/home/ola/a.pdf", "/home/ola/a.pdf"},
        {"E:\\Annet\\a.pdf", "E:/Annet/a.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map.toLocal(QString::fromUtf8(c.stored)), QString::fromUtf8(c.local)) << c.stored;
}

// Dots are counted, not resolved: a\..\b.pdf goes one down and one up and passes unchanged, while
// a\..\..\dok2 ends one above the mapped directory and is refused.
TEST(StoredPathTest, ABarePrefixKeepsItsSeparatorAndAMappedPathNeverLeavesItsDirectory)
{
    PathMap map;
    map.add("\\", "/srv");
    map.add("D:\\Dok", "/srv/dok");
    map.add("E:\\", "/");
    const struct {
        const char* stored;
        const char* local; // empty: refused
    } cases[] = {
        {"\\etc\\passwd", "/srv/etc/passwd"},
        {"/etc/passwd", "/srv/etc/passwd"},
        {"\\", "/srv"},
        {"E:\\etc\\hosts", "/etc/hosts"},
        {"D:\\Dok\\a\\..\\b.pdf", "/srv/dok/a/../b.pdf"},
        {"D:\\Dok\\.\\b.pdf", "/srv/dok/./b.pdf"},
        {"D:\\Dok\\..\\..\\etc\\passwd", ""},
        {"D:\\Dok\\..", ""},
        {"D:\\Dok\\a\\..\\..\\dok2\\x.pdf", ""},
        {"\\..\\etc", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map.toLocal(QString::fromUtf8(c.stored)), QString::fromUtf8(c.local)) << c.stored;
}

TEST(StoredPathTest, AProposedNameStandsInTheDirectoryOrAloneWithoutOne)
{
    using eira::platform::proposedPath;
    const struct {
        const char* directory;
        const char* expected;
    } cases[] = {
        {"D:\\Dok", "D:\\Dok\\Husleie-2024.txt"},
        {"D:\\Dok\\", "D:\\Dok\\Husleie-2024.txt"}, // never a doubled separator
        {"/srv/dok/", "/srv/dok/Husleie-2024.txt"},
        {"D:\\Dok   ", "D:\\Dok\\Husleie-2024.txt"}, // as a fixed-width field stores it
        {"", "Husleie-2024.txt"},                    // not the root of the disk
        {"   ", "Husleie-2024.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(proposedPath(QString::fromLatin1(c.directory), QStringLiteral("Husleie-2024.txt")),
                  QString::fromLatin1(c.expected))
            << c.directory;
}
