/*
 * Fills a small dataset, runs the tenant merge file writer and the address file writer on it, and
 * compares the files they leave byte for byte. A test adds rows through the fixture's helpers,
 * narrows the shared selection if it needs to, and calls a writer with a path under the dataset
 * root. The MergeFileOutcome that comes back is checked together with the file itself. The later
 * tests make the write fail or replace a file, and look at the failure told, the old contents and
 * the permissions.
 */
#include "reports/core/MergeFiles.h"

#include "data/Fields.h"
#include "platform/core/DayNumber.h"
#include "tests/data/DataFixture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/OutputFaults.h"
#include "tests/support/Unprivileged.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>

#include <functional>

using namespace eira;
using reports::MergeFileOutcome;
using reports::MergeSelection;

namespace {

qint32 day(int y, int m, int d)
{
    return platform::dayNumber(QDate(y, m, d));
}

// The members are public because the setUp lambdas stand inside a class derived from this one yet
// reach it through a MergeFilesTest&; protected members cannot be reached that way.
class MergeFilesTest : public test::DataFixture {
public: // the table of cases below sets the fixture up
    void addPostalCode(const QString& code, const QString& place)
    {
        add(Tables::Postadresser, {{P_A::POSTNUMMER, code}, {P_A::POSTSTED, place}});
    }
    // A case changes only what it is about: {.postnr = "9999"} keeps the other defaults.
    // Designated initialisers must follow the order of the members, so reordering these breaks the
    // cases.
    struct Tenant {
        QString nr = QStringLiteral("100");
        QString name = QStringLiteral("Nord AS");
        QString contact = QStringLiteral("Kari");
        QString leader = QStringLiteral("Ola");
        QString department = QStringLiteral("Salg");
        QString address1 = QStringLiteral("Storgt 1");
        QString address2 = {};
        QString postnr = QStringLiteral("5003");
        QString email = QStringLiteral("post@nord.no");
    };
    void addTenant(const Tenant& t)
    {
        add(Tables::Leietakere, {{L_T::LEIETAKER_NR, t.nr},
                                 {L_T::NAVN, t.name},
                                 {L_T::KONTAKTPERSON, t.contact},
                                 {L_T::ANSV_LEDER, t.leader},
                                 {L_T::AVDELING, t.department},
                                 {L_T::ADRESSE1, t.address1},
                                 {L_T::ADRESSE2, t.address2},
                                 {L_T::POSTNR, t.postnr},
                                 {L_T::EMAIL, t.email},
                                 {L_T::TELEFON, QStringLiteral("55500000")},
                                 {L_T::MOBILTELEFON, QStringLiteral("90000000")}});
    }
    // nr is both the lease number and the day in January 2024 of the agreement: nr 2 gives 2024-2,
    // dated 02.01.24. A case that compares dates therefore needs an nr from 1 to 31.
    void addLease(const QString& tenant, int nr, int notice = 3, const QString& year = QStringLiteral("2024"))
    {
        add(Tables::Leieavtale, {{L_A::AAR, year},
                                 {L_A::AVTALE_NR, nr},
                                 {L_A::LEIETAKER_NR, tenant},
                                 {L_A::AVTALE_STATUS, QStringLiteral("Aktiv")},
                                 {L_A::AVTALEDATO, day(2024, 1, nr)},
                                 {L_A::SLUTTDATO, day(2026, 12, 31)},
                                 {L_A::OPPSIGELSEFRIST, notice}});
    }

    QString path(const QString& name) const { return QDir(dataset.root()).filePath(name); }

    MergeSelection selection;
};

QByteArray lines(std::initializer_list<const char*> list)
{
    QByteArray out;
    for (const char* l : list)
        out += QByteArray(l) + "\r\n";
    return out;
}

// Thirteen names without quotes, written even when no tenant follows. The separator is a semicolon
// in every case, since writeTenantMergeFile takes none.
const char* const kTenantHeader =
    "Leietaker nr;Avtalenr;Firma;Kontaktperson;Avdeling;Adresse1;Adresse2;Postnr;"
    "Postadresse;Avtaledato;Sluttdato;Oppsigelsefrist;Avtale_status";
const char* const kAddressHeader = "\"Navn\";\"Ansvarlig leder\";\"Adresse1\";\"Adresse2\";\"Postadresse\";"
                                   "\"E-post\";\"Telefon\";\"Mob.telefon\"";
// The tenant file keeps this padding, while the address file joins the code and the trimmed place
// to "5003 BERGEN".
const QByteArray kBergen = "BERGEN                        "; // the postal place at its full 30

} // namespace

// One dataset serves all the cases, so each round empties the three tables first. Whole files are
// compared as bytes, so encoding, padding and line ends count as well.
TEST_F(MergeFilesTest, BothFilesByteForByte)
{
    struct Case {
        const char* name;
        std::function<void(MergeFilesTest&)> setUp;
        QChar separator = u';';
        QChar delimiter = u'"';
        QByteArray tenantFile;
        QByteArray addressFile;
    };
    const QByteArray nordLine =
        "100;2024-1;Nord AS;Kari;Salg;Storgt 1;;5003;" + kBergen + ";01.01.24;31.12.26; 3;Aktiv";
    const auto nordAddress = [](const char* name) {
        return QByteArray("\"") + name +
               "\";\"Ola\";\"Storgt 1\";\"\";\"5003 BERGEN\";\"post@nord.no\";\"55500000\";\"90000000\"";
    };
    const QByteArray longEmail(200, 'e');
    const Case cases[] = {
        {"one tenant with three leases",
         [](MergeFilesTest& f) {
             // The leases are added as 3, 1, 2. The tenant file has one line per tenant with the
             // first lease in key order, 2024-1, while the address file has one line per lease,
             // here three equal ones.
             f.addTenant({});
             f.addLease("100", 3);
             f.addLease("100", 1);
             f.addLease("100", 2);
         },
         u';', u'"', lines({kTenantHeader}) + nordLine + "\r\n",
         lines({kAddressHeader}) + nordAddress("Nord AS") + "\r\n" + nordAddress("Nord AS") + "\r\n" +
             nordAddress("Nord AS") + "\r\n"},
        {"a chosen lease",
         [](MergeFilesTest& f) {
             // Year 2024 and number 2 pick the lease of tenant 200, so tenant 100 is in neither
             // file. The notice of 0 is written as two blanks, where a notice of 3 gives " 3".
             f.addTenant({});
             f.addTenant({.nr = "200", .name = "Sør AS"});
             f.addLease("100", 1);
             f.addLease("200", 2, 0);
             f.selection.leaseYear = "2024";
             f.selection.leaseNumber = 2;
         },
         u';', u'"',
         lines({kTenantHeader}) + "200;2024-2;Sør AS;Kari;Salg;Storgt 1;;5003;" + kBergen +
             ";02.01.24;31.12.26;  ;Aktiv\r\n",
         lines({kAddressHeader}) + nordAddress("Sør AS") + "\r\n"},
        {"comma with apostrophe",
         [](MergeFilesTest& f) {
             f.addTenant({});
             f.addLease("100", 1);
         },
         u',', u'\'', lines({kTenantHeader}) + nordLine + "\r\n",
         "'Navn','Ansvarlig leder','Adresse1','Adresse2','Postadresse','E-post','Telefon','Mob.telefon'\r\n"
         "'Nord AS','Ola','Storgt 1','','5003 BERGEN','post@nord.no','55500000','90000000'\r\n"},
        {"no leader",
         [](MergeFilesTest& f) {
             // With the leader empty, the contact, Kari, takes the place under "Ansvarlig leder".
             // The tenant file has no column for the leader and stays as it was.
             f.addTenant({.leader = ""});
             f.addLease("100", 1);
         },
         u';', u'"', lines({kTenantHeader}) + nordLine + "\r\n",
         lines({kAddressHeader}) + "\"Nord AS\";\"Kari\";\"Storgt 1\";\"\";\"5003 "
                                   "BERGEN\";\"post@nord.no\";\"55500000\";\"90000000\"\r\n"},
        {"a missing postal code",
         [](MergeFilesTest& f) {
             // No row in Postadresser has 9999. The tenant file then fills the place with 30
             // blanks to keep the width, and the address file writes the code alone, with no blank
             // after it.
             f.addTenant({.postnr = "9999"});
             f.addLease("100", 1);
         },
         u';', u'"',
         lines({kTenantHeader}) + "100;2024-1;Nord AS;Kari;Salg;Storgt 1;;9999;" + QByteArray(30, ' ') +
             ";01.01.24;31.12.26; 3;Aktiv\r\n",
         lines({kAddressHeader}) +
             "\"Nord AS\";\"Ola\";\"Storgt 1\";\"\";\"9999\";\"post@nord.no\";\"55500000\";\"90000000\"\r\n"},
        {"a name with the separator and a quote",
         [](MergeFilesTest& f) {
             // The tenant file quotes a field only when its contents call for it, here because of
             // the semicolon and the quotes; the address file quotes every field. Both double a
             // quote inside the field.
             f.addTenant({.name = "Nord; \"Sør\" AS"});
             f.addLease("100", 1);
         },
         u';', u'"',
         lines({kTenantHeader}) + "100;2024-1;\"Nord; \"\"Sør\"\" AS\";Kari;Salg;Storgt 1;;5003;" + kBergen +
             ";01.01.24;31.12.26; 3;Aktiv\r\n",
         lines({kAddressHeader}) + nordAddress("Nord; \"\"Sør\"\" AS") + "\r\n"},
        {"a blank delimiter",
         [](MergeFilesTest& f) {
             // A blank delimiter encloses nothing: the fields are parted by " ; ". A name that
             // holds the separator still gets double quotes, or it would read as two fields. An
             // address of blanks only comes out empty in both files.
             f.addTenant({.name = "Nord;Sør", .address2 = "  "});
             f.addLease("100", 1);
         },
         u';', u' ',
         lines({kTenantHeader}) + "100;2024-1;\"Nord;Sør\";Kari;Salg;Storgt 1;;5003;" + kBergen +
             ";01.01.24;31.12.26; 3;Aktiv\r\n",
         "Navn ; Ansvarlig leder ; Adresse1 ; Adresse2 ; Postadresse ; E-post ; Telefon ; Mob.telefon\r\n"
         "\"Nord;Sør\" ; Ola ; Storgt 1 ;  ; 5003 BERGEN ; post@nord.no ; 55500000 ; 90000000\r\n"},
        // Past the 200 characters of a merge line and the 300 of an address line: cut, a line would lose
        // its last fields.
        {"lines over 200 and 300 characters",
         [longEmail](MergeFilesTest& f) {
             f.addTenant({.name = QString(50, u'N'),
                          .contact = QString(50, u'K'),
                          .address1 = QString(50, u'A'),
                          .email = longEmail});
             f.addLease("100", 1);
         },
         u';', u'"',
         lines({kTenantHeader}) + "100;2024-1;" + QByteArray(50, 'N') + ";" + QByteArray(50, 'K') + ";Salg;" +
             QByteArray(50, 'A') + ";;5003;" + kBergen + ";01.01.24;31.12.26; 3;Aktiv\r\n",
         lines({kAddressHeader}) + "\"" + QByteArray(50, 'N') + "\";\"Ola\";\"" + QByteArray(50, 'A') +
             "\";\"\";\"5003 BERGEN\";\"" + longEmail + "\";\"55500000\";\"90000000\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (data::TableRef t : {Tables::Leieavtale, Tables::Leietakere, Tables::Postadresser}) {
            data::FileManager& fm = layer->file(t);
            std::vector<data::Record> all;
            // The records are copied out before the first is removed, so the table does not change
            // while it is walked.
            EXPECT_EQ(fm.each({},
                              [&](const data::Record& r) {
                                  all.push_back(r);
                                  return true;
                              }),
                      data::Result::Ok);
            for (const data::Record& r : all) {
                fm.record() = r;
                ASSERT_EQ(fm.remove(), data::Result::Ok);
            }
        }
        // The chosen lease of an earlier case would otherwise go on narrowing the later ones.
        selection = {};
        addPostalCode("5003", "BERGEN");
        c.setUp(*this);
        const MergeFileOutcome tenants =
            reports::writeTenantMergeFile(*layer, selection, path("Flettefile.txt"));
        ASSERT_TRUE(tenants.ok()) << tenants.reason.toStdString();
        EXPECT_EQ(test::fileBytes(path("Flettefile.txt")), c.tenantFile);
        const MergeFileOutcome addresses =
            reports::writeAddressFile(*layer, selection, c.separator, c.delimiter, path("Adresser.txt"));
        ASSERT_TRUE(addresses.ok()) << addresses.reason.toStdString();
        EXPECT_EQ(test::fileBytes(path("Adresser.txt")), c.addressFile);
        // The count leaves out the header: with three leases on one tenant the files have two and
        // four line ends, giving 1 and 3.
        EXPECT_EQ(tenants.lines, c.tenantFile.count("\r\n") - 1);
        EXPECT_EQ(addresses.lines, c.addressFile.count("\r\n") - 1);
    }
}

// Both ends of the range are included and an empty end leaves that side open. Status and date
// decide which of a tenant's leases may stand in its line.
TEST_F(MergeFilesTest, TheTenantRangeAndTheStatusChooseTheTenants)
{
    addPostalCode("5003", "BERGEN");
    for (const char* nr : {"100", "200", "300"}) {
        addTenant({.nr = nr});
        addLease(nr, QString::fromLatin1(nr).toInt());
    }
    // An ended lease of tenant 200 does not pass "Aktive" at the report date.
    add(Tables::Leieavtale, {{L_A::AAR, "2023"},
                             {L_A::AVTALE_NR, 7},
                             {L_A::LEIETAKER_NR, "200"},
                             {L_A::AVTALE_STATUS, "Aktiv"},
                             {L_A::AVTALEDATO, day(2020, 1, 1)},
                             {L_A::SLUTTDATO, day(2021, 1, 1)}});
    struct Case {
        QString from, to, status;
        qint32 date;
        QStringList numbers;
    };
    // Tenant 200 shows the difference: under "Alle" its lease 2023-7 comes first although it ended
    // in 2021; under "Aktive" at the report date it is passed over and 2024-200 is taken.
    const Case cases[] = {
        {"200", "", "Alle", 0, {"2023-7", "2024-300"}}, // the tenant's first lease in key order
        {"200", "", "Aktive", day(2025, 6, 1), {"2024-200", "2024-300"}},
        {"", "200", "Aktive", day(2025, 6, 1), {"2024-100", "2024-200"}},
        {"200", "200", "Aktive", day(2025, 6, 1), {"2024-200"}},
    };
    for (const Case& c : cases) {
        selection = {};
        selection.fromTenant = c.from;
        selection.toTenant = c.to;
        selection.status = c.status;
        selection.date = c.date;
        const MergeFileOutcome out = reports::writeTenantMergeFile(*layer, selection, path("Flettefile.txt"));
        ASSERT_TRUE(out.ok());
        QStringList numbers;
        // Splitting on the line feed leaves the carriage return on the last field, which is not
        // read here. Index 0 is the header, and the final line end gives an empty piece.
        const QList<QByteArray> written = test::fileBytes(path("Flettefile.txt")).split('\n');
        for (qsizetype i = 1; i < written.size(); ++i)
            if (!written[i].isEmpty())
                numbers << QString::fromUtf8(written[i].split(';').value(1));
        EXPECT_EQ(numbers, c.numbers)
            << c.from.toStdString() << "-" << c.to.toStdString() << " " << c.status.toStdString();
    }
}

TEST_F(MergeFilesTest, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    // Root may write in a directory whatever its mode, so the read-only directory below stops only
    // an ordinary user.
    if (test::ranAsUnprivilegedUser())
        return;
    addTenant({});
    addLease("100", 1);
    // A directory that is not there cannot take the file.
    const MergeFileOutcome missing =
        reports::writeTenantMergeFile(*layer, selection, path("mangler/Flettefile.txt"));
    EXPECT_EQ(missing.failure, MergeFileOutcome::CannotCreate);
    EXPECT_FALSE(missing.reason.isEmpty());
    EXPECT_FALSE(QFile::exists(path("mangler/Flettefile.txt")));

    ASSERT_TRUE(QDir(dataset.root()).mkdir("arkiv"));
    const QString kept = path("arkiv/Flettefile.txt");
    ASSERT_TRUE(test::writeFileBytes(kept, "forrige"));
    // Read and search without write: the old file can still be read, but no new file can be made
    // beside it. That alone must make both writers fail, as the file's own mode is untouched.
    ASSERT_TRUE(QFile::setPermissions(path("arkiv"), QFile::ReadOwner | QFile::ExeOwner));
    const MergeFileOutcome tenants = reports::writeTenantMergeFile(*layer, selection, kept);
    const MergeFileOutcome addresses = reports::writeAddressFile(*layer, selection, u';', u'"', kept);
    // Write permission comes back before the checks, so that the directory can be emptied again.
    QFile::setPermissions(path("arkiv"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(tenants.ok());
    EXPECT_FALSE(addresses.ok());
    EXPECT_EQ(test::fileBytes(kept), "forrige");
}

// A file that cannot be made beside its name is told apart from the file at the name that cannot be taken;
// either way nothing is written and the old file stays.
TEST_F(MergeFilesTest, AFileThatCannotBeCreatedOrOpenedIsToldApart)
{
    addTenant({});
    addLease("100", 1);
    ASSERT_TRUE(QDir(dataset.root()).mkdir("mappe.txt"));
    const QString open = path("Flettefile.txt");
    ASSERT_TRUE(test::writeFileBytes(open, "forrige"));
    // The lock file's name is made from the document's name, so it marks Flettefile.txt in this
    // directory and neither of the other targets.
    ASSERT_TRUE(test::writeFileBytes(path(".~lock.Flettefile.txt#"), "en annen,maskin"));
    const std::pair<QString, MergeFileOutcome::Failure> cases[] = {
        {path("mangler/Flettefile.txt"), MergeFileOutcome::CannotCreate}, // no directory
        {path("mappe.txt"), MergeFileOutcome::CannotOpen},                // a directory at the name
        {open, MergeFileOutcome::CannotOpen},                             // open in a word processor
    };
    for (const auto& [target, failure] : cases) {
        SCOPED_TRACE(target.toStdString());
        const MergeFileOutcome tenants = reports::writeTenantMergeFile(*layer, selection, target);
        const MergeFileOutcome addresses = reports::writeAddressFile(*layer, selection, u';', u'"', target);
        EXPECT_EQ(tenants.failure, failure);
        EXPECT_EQ(addresses.failure, failure);
        EXPECT_FALSE(tenants.reason.isEmpty());
    }
    EXPECT_EQ(test::fileBytes(open), "forrige");
    EXPECT_FALSE(QFile::exists(path("mangler")));
}

TEST_F(MergeFilesTest, AFullDiskIsToldAndKeepsTheOldFile)
{
    addPostalCode("5003", "BERGEN");
    // Forty lines of about 80 to 100 bytes make both files well over 1024 bytes, so the second
    // limit is met in the middle of the writing and not after it.
    for (int i = 1; i <= 40; ++i) {
        Tenant t;
        t.nr = QString::number(100 + i);
        addTenant(t);
        addLease(t.nr, i);
    }
    const QString kept = path("Flettefile.txt");
    const std::function<MergeFileOutcome()> writers[] = {
        [&] { return reports::writeTenantMergeFile(*layer, selection, kept); },
        [&] { return reports::writeAddressFile(*layer, selection, u';', u'"', kept); },
    };
    for (const auto& write : writers) {
        // Full at once, and full after a part of the file.
        for (const qint64 room : {qint64(0), qint64(1024)}) {
            SCOPED_TRACE(room);
            // The old file has to be written before the limit is set, or this write would meet it
            // too.
            ASSERT_TRUE(test::writeFileBytes(kept, "forrige"));
            const test::DiskFullAfter full(room);
            const MergeFileOutcome out = write();
            EXPECT_FALSE(out.ok());
            EXPECT_EQ(out.failure, MergeFileOutcome::CannotWrite);
            EXPECT_EQ(out.reason, "Disken er full");
            EXPECT_EQ(test::fileBytes(kept), "forrige");
            EXPECT_TRUE(test::leftBehind(dataset.root()).isEmpty());
        }
    }
    // Under this umask a plain create gives at most 0644. Finding 0660 on the new file therefore
    // shows that its mode is set outright, group write included.
    const test::ScopedUmask umask(022);
    ASSERT_TRUE(reports::writeAddressFile(*layer, selection, u';', u'"', path("Adresser.txt")).ok());
    EXPECT_EQ(test::fileMode(path("Adresser.txt")), 0660u);
}

// No tenants are added, so the file is the header alone and the outcome is still ok.
TEST_F(MergeFilesTest, AReplacedFileKeepsItsPermissions)
{
    const QString file = path("Flettefile.txt");
    ASSERT_TRUE(test::writeFileBytes(file, "forrige"));
    // Mode 0604 differs from the 0660 of a new file, so a file that was merely made anew would be
    // found out.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    ASSERT_TRUE(reports::writeTenantMergeFile(*layer, selection, file).ok());
    EXPECT_EQ(test::fileBytes(file), lines({kTenantHeader}));
    // Qt reports the rights of the running user next to the owner's; the test owns the file, so
    // both sets are expected.
    EXPECT_EQ(QFile::permissions(file),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadOther);
    ASSERT_TRUE(reports::writeTenantMergeFile(*layer, selection, path("Ny.txt")).ok());
    EXPECT_EQ(QFile::permissions(path("Ny.txt")), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                      QFile::WriteUser | QFile::ReadGroup |
                                                      QFile::WriteGroup);
}
