/*
 * Checks the Word document of a lease from generation through opening and renaming to deletion.
 * The fixture fills a dataset, a lease and a document directory, and puts a recording word
 * processor in place, so a generated document can be compared as a list of steps. Two tests switch
 * to the real docx word processor and read the paragraphs of the file it wrote. Questions to the
 * user are answered through script: answers are queued before the call, and the messages shown are
 * read back afterwards. Lock files placed beside a document make it count as open in another
 * program.
 */
#include "lease/core/LeaseDocument.h"

#include "platform/core/DayNumber.h"
#include "platform/core/DocxDocument.h"
#include "platform/core/WordProcessor.h"
#include "platform/core/WriteProbe.h"
#include "tests/data/DataFixture.h"
#include "tests/support/DocxTemplate.h"
#include "tests/support/Unprivileged.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace eira;
using namespace eira::lease;
using data::Record;

namespace {

// Building numbers are stored right-aligned in eleven characters. The lease objects and rooms must
// carry exactly the same padded text to find their building; the document shows the number without
// the blanks.
const QString kB1 = QStringLiteral("        100");
const QString kB2 = QStringLiteral("        200");

qint32 day(int y, int m, int d)
{
    return platform::dayNumber(QDate(y, m, d));
}

// Makes a file that merely exists; its single byte is no docx content, which is enough while the
// recorder stands in for the word processor. A failed assertion here ends only this helper, not
// the test that called it.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

} // namespace

// The members are public because the lambdas of the parameterised cases change the lease, the
// settings and the stored rows from outside the class.
class LeaseDocumentTest : public test::DataFixture {
public:
    LeaseDocumentTest() : scope_(recorder)
    {
        docs = dataset.dataDir() + QStringLiteral("/dok");
        QDir().mkpath(docs);
        templ = docs + QStringLiteral("/mal.docx");
        touch(templ);
        // Today is fixed, so the DATO bookmark does not depend on the clock. The common cost of 75
        // differs from both buildings' rates, 50 and 60, so a result shows which source was used.
        settings = {.documentsDir = docs,
                    .docx = true,
                    .landlordVat = true,
                    .commonCost = 75,
                    .today = day(2014, 8, 15)};
        add(Tables::Postadresser, {{P_A::POSTNUMMER, "7030"}, {P_A::POSTSTED, "TRONDHEIM"}});
        add(Tables::Postadresser, {{P_A::POSTNUMMER, "0150"}, {P_A::POSTSTED, "OSLO"}});
        add(Tables::Avtalepart, {{A_P::AVTALEPARTNUMMER, "971 mva"},
                                 {A_P::NAVN, "Eiendom KF"},
                                 {A_P::ADRESSE, "Postboks 1"},
                                 {A_P::POSTNR, "7030"}});
        // The tenant's name holds an ampersand and angle brackets, which a docx file must escape
        // in its XML; the test with a real document depends on that.
        add(Tables::Leietakere, {{L_T::LEIETAKER_NR, "L100"},
                                 {L_T::NAVN, "Berg & Sønn <AS>"},
                                 {L_T::AVDELING, "Drift"},
                                 {L_T::ADRESSE1, "Gate 1"},
                                 {L_T::ADRESSE2, "Bakgården"},
                                 {L_T::POSTNR, "0150"},
                                 {L_T::MVAPLIKTIG, 1}});
        add(Tables::Bygning, {{BYG::BYGNING_NR, kB1},
                              {BYG::BYGGNAVN, "Rådhuset"},
                              {BYG::ADRESSE1, "Torget 1"},
                              {BYG::PNR, "7030"},
                              {BYG::GAB_NR, "1601-1/2"},
                              {BYG::FELLESKOSTNAD_M2, 50}});
        add(Tables::Bygning,
            {{BYG::BYGNING_NR, kB2}, {BYG::BYGGNAVN, "Lageret"}, {BYG::FELLESKOSTNAD_M2, 60}});
        // The lease is filled in memory and handed straight to the functions under test; it is not
        // written to the Leieavtale file here. Its year 2014 and number 7 are the key that
        // object() and room() use for their rows, so they must be changed together.
        lease = layer->record(Tables::Leieavtale);
        lease.clear();
        for (const auto& [field, value] : std::initializer_list<std::pair<data::FieldRef, QVariant>>{
                 {L_A::AAR, "2014"},
                 {L_A::AVTALE_NR, 7},
                 {L_A::UTLEIER_NR, "971 mva"},
                 {L_A::LEIETAKER_NR, "L100"},
                 {L_A::AVTALETEKST, "Leie av kontor"},
                 {L_A::AVTALEDATO, day(2014, 7, 1)},
                 {L_A::SLUTTDATO, day(2024, 6, 30)},
                 {L_A::OPPSIGELSEFRIST, 12},
                 {L_A::BETALINGSDATO, "05"},
                 {L_A::KAPITALKOSTNAD, 100000},
                 {L_A::EIERS_FDV_KOSTNADER, 20000},
                 {L_A::LEIETAKERS_FDV_KOSTNADER, 5000},
                 {L_A::LEIET_AREAL, 200.5},
                 {L_A::DEPOSITUM, 30000},
                 {L_A::REGULERT_DATO, "01.01"},
                 {L_A::REGULERING_FIRST, day(2015, 1, 1)},
                 {L_A::INDEKS, 123.4},
                 {L_A::INDEKS_DATO, day(2014, 5, 15)},
                 {L_A::REGULERT_ANDEL_KAPITAL, 100},
                 {L_A::REGULERT_ANDEL_EIERS_FDV, 80},
                 {L_A::REGULERT_ANDEL_LEIETAKERS_FDV, 50},
                 {L_A::SAERLIGE_BESTEMMELSER, "Ingen dyr.\nRøyking forbudt."},
                 {L_A::MAL_NAVN, templ}})
            lease.set(field, value);
    }

    // The yearly amounts are worked out from the rates and the area, with decimals cut off: 1000
    // per m2 for 120.5 m2 gives 120500. `common` tells whether the object's area shares the common
    // costs.
    void object(const QString& bygning, const QString& del, double area, qint64 capitalM2, qint64 ownersM2,
                bool common = true, const QString& name = {})
    {
        add(Tables::Leieavtale_bygning, {{L_B::AAR, "2014"},
                                         {L_B::AVTALE_NR, 7},
                                         {L_B::BYGNING_NR, bygning},
                                         {L_B::DEL, del},
                                         {L_B::DEL_BETEGNELSE, name},
                                         {L_B::FELLESKOSTNAD, int(common)},
                                         {L_B::LEIET_AREAL, area},
                                         {L_B::KAPITALKOSTNAD_M2, capitalM2},
                                         {L_B::EIERS_FDV_KOSTNADER_M2, ownersM2},
                                         {L_B::KAPITALKOSTNAD, qint64(capitalM2 * area)},
                                         {L_B::EIERS_FDV_KOSTNADER, qint64(ownersM2 * area)}});
    }
    void room(const QString& bygning, const QString& del, const QString& romNr)
    {
        add(Tables::Leieavtale_rom, {{L_R::AAR, "2014"},
                                     {L_R::AVTALE_NR, 7},
                                     {L_R::BYGNING_NR, bygning},
                                     {L_R::DEL, del},
                                     {L_R::ROM_NR, romNr}});
    }
    // The areas, 120.5 and 80, add up to the lease's LEIET_AREAL of 200.5. The first object has
    // two rooms and the second has a part and a name, so both forms of the text appear.
    void twoObjects()
    {
        object(kB1, {}, 120.5, 1000, 200);
        object(kB2, QStringLiteral("A"), 80, 1000, 200, true, QStringLiteral("Øst"));
        room(kB1, {}, QStringLiteral("101"));
        room(kB1, {}, QStringLiteral("102"));
        room(kB2, QStringLiteral("A"), QStringLiteral("A1"));
    }
    // A field of a stored row changed.
    void change(data::TableRef table, data::KeyRef key, const QVariantList& keyValues, data::FieldRef field,
                const QVariant& value)
    {
        data::FileManager& file = layer->file(table);
        const auto found = file.find(key, keyValues);
        ASSERT_TRUE(found);
        // update() writes the file's own current record, so the row found is put there before the
        // field is changed.
        file.record() = *found;
        file.record().set(field, value);
        ASSERT_EQ(file.update(), data::Result::Ok) << messagesText().toStdString();
    }
    // Generation also stores the document's name in the lease's FIL_NAVN, so the lease is changed
    // by the call. A second call in the same test starts from that name.
    GeneratedDocument generate() { return Generer_leieavtale(*layer, lease, settings); }
    // The name that generation builds from the year and number when FIL_NAVN is blank and the
    // template ends in .docx.
    QString document() const { return docs + QStringLiteral("/Leieavtale 2014-7.docx"); }

    platform::RecordingWordProcessor recorder;
    QString docs, templ;
    DocumentSettings settings;
    Record lease;

private:
    // Declared after the recorder it refers to: members are built in declaration order and
    // destroyed in reverse, so the recorder outlives the scope that uses it.
    platform::ScopedWordProcessor scope_;
};

namespace {

// A lease of the fixture changed by `setUp`, written, and what was recorded checked.
struct DocumentCase {
    const char* what;
    // Runs on the finished fixture, before generation, and may change anything the constructor set
    // up.
    std::function<void(LeaseDocumentTest&)> setUp;
    std::function<void(const platform::RecordingWordProcessor&)> check;
};

} // namespace

// Compares the whole list of steps, so a bookmark written twice, left out or moved fails the test,
// not just a wrong text.
TEST_F(LeaseDocumentTest, TheDocumentIsWrittenBookmarkByBookmarkInOrder)
{
    twoObjects();
    const GeneratedDocument out = generate();
    EXPECT_TRUE(out.written);
    EXPECT_EQ(lease.text(L_A::FIL_NAVN), document());
    EXPECT_EQ(out.fileName, document());
    // The rent is 100000 + 20000 = 120.000, without the tenant's 5000, and twelve monthly payments
    // make it 10.000 each. Twelve months of notice turn into one year in two of the three forms.
    // The agreement text gets a small first letter. The common costs are 60 x 200.5 = 12.030. The
    // cost totals come from the lease, while the lines per building come from the lease objects,
    // so 120.500 and 80.000 need not add up to the 100.000 above them.
    const QStringList expected = {
        QStringLiteral("open %1 > %2").arg(templ, document()),
        QStringLiteral("poke AVTALE=2014 - 7"),
        QStringLiteral("poke UTLEIER=Eiendom KF"),
        QStringLiteral("poke UTLEIER2=Eiendom KF"),
        QStringLiteral("poke UTLEIER_ADRESSE=Postboks 1"),
        QStringLiteral("poke UTLEIER_POSTADRESSE=7030 TRONDHEIM"),
        QStringLiteral("poke KUNDE_NR=971 mva"), // holds "MVA" already
        QStringLiteral("poke LEIETAKER=Berg & Sønn <AS>"),
        QStringLiteral("poke LEIETAKER2=Berg & Sønn <AS>"),
        QStringLiteral("poke Avdeling=Drift"),
        QStringLiteral("poke LEIETAKER_ADRESSE=Gate 1, Bakgården"),
        QStringLiteral("poke LEIETAKER_POSTADRESS=0150 OSLO"),
        QStringLiteral("poke LEIETAKER_NR=L100 MVA"),
        QStringLiteral("goto LEIEOBJEKT"),
        QStringLiteral("insert Torget 1"),
        QStringLiteral("newline"),
        QStringLiteral("insert "),
        QStringLiteral("newline"),
        QStringLiteral("insert 7030 TRONDHEIM"),
        QStringLiteral("newline"),
        QStringLiteral("insert GAB nr: 1601-1/2"),
        QStringLiteral("newline"),
        QStringLiteral("newline"),
        QStringLiteral("insert Bygning nr: 100, Rådhuset, 120,5 m2"),
        QStringLiteral("newline"),
        QStringLiteral("insert - Rom: 101"),
        QStringLiteral("insert , 102"),
        QStringLiteral("newline"),
        QStringLiteral("insert Bygning nr: 200, Lageret, del A, Øst, 80,0 m2"),
        QStringLiteral("newline"),
        QStringLiteral("insert - Rom: A1"),
        QStringLiteral("newline"),
        QStringLiteral("poke LEIET_AREAL=200,5"),
        QStringLiteral("poke AVTALETEKST=leie av kontor"),
        QStringLiteral("poke AVTALEDATO=01.07.2014"),
        QStringLiteral("poke SLUTTDATO=30.06.2024"),
        QStringLiteral("poke OPPSIGELSEFRIST=1 - ett - år"),
        QStringLiteral("poke OPPSIGELSEFRIST2=1 år"),
        QStringLiteral("poke OPPSIGELSEFRIST3=12 måneders"),
        QStringLiteral("goto KAPITALKOSTNAD"),
        QStringLiteral("insert kr 100.000,- per år."),
        QStringLiteral("insert  "),
        QStringLiteral("newline"),
        QStringLiteral(
            "insert - Bygning nr 100: kr 1.000,- per m2 for: 120,5 m2, i alt kr 120.500,- per år."),
        QStringLiteral("insert  "),
        QStringLiteral("newline"),
        QStringLiteral(
            "insert - Bygning nr 200, del A: kr 1.000,- per m2 for: 80,0 m2, i alt kr 80.000,- per år."),
        QStringLiteral("goto EIERS_FDV_KOSTNADER"),
        QStringLiteral("insert kr 20.000,- per år."),
        QStringLiteral("insert  "),
        QStringLiteral("newline"),
        QStringLiteral("insert - Bygning nr 100: kr 200,- per m2 for: 120,5 m2, i alt kr 24.100,- per år."),
        QStringLiteral("insert  "),
        QStringLiteral("newline"),
        QStringLiteral(
            "insert - Bygning nr 200, del A: 200,- per m2 for: 80,0 m2, i alt kr 16.000,- per år."),
        QStringLiteral("poke DEPOSITUM=30.000"),
        QStringLiteral("goto BETALINGSDATO"),
        QStringLiteral("insert den 05. i hver måned"),
        QStringLiteral("poke LEIERS_FDV_KOSTNADER=5.000"),
        QStringLiteral("poke REGULERT_DATO=1. januar"),
        QStringLiteral("poke HUSLEIE=120.000"),
        QStringLiteral("poke HUSLEIE_MND=kr 10.000,-"),
        QStringLiteral("goto MVA"),
        QStringLiteral("poke MVA_FELLESKOST= eks mva"),
        QStringLiteral("insert  "),
        QStringLiteral("newline"),
        QStringLiteral("newline"),
        QStringLiteral("insert Alle priser er angitt eks. merverdiavgift."),
        QStringLiteral("poke REGULERT_ANDEL=100"),
        QStringLiteral("poke REGULERT_ANDEL_FDV=80"),
        QStringLiteral("poke REG_AND_EIERS_FDV=80"),
        QStringLiteral("poke REG_AND_LEIERS_FDV=50"),
        QStringLiteral("poke REGULERING_FIRST=1. januar 2015"),
        QStringLiteral("poke INDEKS=123,4"),
        QStringLiteral("poke INDEKS_DATO=15.05.2014"),
        QStringLiteral("poke DATO=15.08.2014"),
        // The building last read (200) gives 60 per m2, over both objects' 200,5 m2.
        QStringLiteral("poke FELLESKOSTNADER=60"),
        QStringLiteral("poke FELLESKOSTNADER_IALT=12.030"),
        QStringLiteral("poke KOMMENTAR=Ingen dyr.\nRøyking forbudt."),
        QStringLiteral("save"),
        QStringLiteral("close"),
    };
    EXPECT_EQ(recorder.steps, expected) << recorder.steps.join(QLatin1Char('\n')).toStdString();
    int pokes = 0;
    // Each step that starts with "poke " adds 1, as the bool converts to an integer.
    for (const QString& s : recorder.steps)
        pokes += s.startsWith(QLatin1String("poke "));
    // The fixed count still fails if a bookmark is dropped from the code and from the expected
    // list at the same time.
    EXPECT_EQ(pokes, 36);
    // A first generation must run through without a question or a message.
    EXPECT_TRUE(script.asked().isEmpty()) << messagesText().toStdString();
}

// Takes over the fixture as it stands and adds only the parameter, so each case starts from a
// freshly built lease and dataset.
class LeaseDocumentCaseTest : public LeaseDocumentTest, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(LeaseDocumentCaseTest, EdgeCase)
{
    GetParam().setUp(*this);
    // Each of the cases must still end in a written document; refusals are tested separately
    // below.
    EXPECT_TRUE(generate().written) << messagesText().toStdString();
    GetParam().check(recorder);
}

// Test names are made from the index, because gtest does not allow the spaces in the cases' texts
// in a name. A case added in the middle therefore renumbers those after it, and a failing case is
// found by its position in this list.
INSTANTIATE_TEST_SUITE_P(
    Leases, LeaseDocumentCaseTest,
    ::testing::ValuesIn(std::vector<DocumentCase>{
        {"notice of 3 months", [](LeaseDocumentTest& t) { t.lease.set(L_A::OPPSIGELSEFRIST, 3); },
         [](const platform::RecordingWordProcessor& r) {
             // Below a year the first two forms both give the number of months; only the third
             // adds an s. Twelve months gives years in the first two instead.
             EXPECT_EQ(r.poked("OPPSIGELSEFRIST"), QStringLiteral("3 måneder"));
             EXPECT_EQ(r.poked("OPPSIGELSEFRIST2"), QStringLiteral("3 måneder"));
             EXPECT_EQ(r.poked("OPPSIGELSEFRIST3"), QStringLiteral("3 måneders"));
         }},
        {"payment dates with a blank among them",
         [](LeaseDocumentTest& t) {
             // The monthly day has to be blanked first, or the document would name it instead of
             // the dates.
             t.lease.set(L_A::BETALINGSDATO, QString());
             const QStringList dates = {"01.01", "01.07", "", "01.10"};
             for (int i = 0; i < dates.size(); ++i)
                 t.lease.set(L_A::BETALINGSDATO_ARRAY, dates[i], i + 1);
         },
         [](const platform::RecordingWordProcessor& r) {
             // The list is read up to the first blank, so 01.10 behind it is left out. The
             // payments are counted the same way: 120.000 / 2 = 60.000. This differs from
             // rentPerPayment, which also counts the dates behind a blank.
             EXPECT_EQ(r.insertedAt("BETALINGSDATO"), QStringLiteral("01.01, 01.07"));
             EXPECT_EQ(r.poked("HUSLEIE_MND"), QStringLiteral("kr 60.000,-"));
         }},
        {"no payments at all", [](LeaseDocumentTest& t) { t.lease.set(L_A::BETALINGSDATO, QString()); },
         [](const platform::RecordingWordProcessor& r) {
             // Without payments the amount is still poked, as an empty text, so that the bookmark
             // does not keep what the template had there.
             EXPECT_EQ(r.insertedAt("BETALINGSDATO"), QString());
             EXPECT_TRUE(r.steps.contains(QStringLiteral("poke HUSLEIE_MND=")));
         }},
        {"a landlord number without VAT and a tenant not liable",
         [](LeaseDocumentTest& t) {
             // The tenant's liability is read from the stored Leietakere row, so it is changed
             // there, while the landlord's is a setting.
             t.change(Tables::Leietakere, L_T::LEIETAKER_KEY, {"L100"}, L_T::MVAPLIKTIG, 0);
             t.settings.landlordVat = false;
         },
         [](const platform::RecordingWordProcessor& r) {
             // The number already contains "mva" as stored, so it reads the same with and without
             // landlord VAT. The tenant's number loses its MVA suffix.
             EXPECT_EQ(r.poked("KUNDE_NR"), QStringLiteral("971 mva"));
             EXPECT_EQ(r.poked("LEIETAKER_NR"), QStringLiteral("L100"));
             // Only the single blank is left at the bookmark; the sentence on prices without VAT
             // is dropped.
             EXPECT_EQ(r.insertedAt("MVA"), QStringLiteral(" "));
             EXPECT_TRUE(r.steps.contains(QStringLiteral("poke MVA_FELLESKOST=")));
         }},
        {"one lease object: no lines per building",
         [](LeaseDocumentTest& t) { t.object(kB1, {}, 120.5, 1000, 200, false); },
         [](const platform::RecordingWordProcessor& r) {
             // With a single object the lease's total stands alone. The lines per building appear
             // only from two objects on.
             EXPECT_EQ(r.insertedAt("KAPITALKOSTNAD"), QStringLiteral("kr 100.000,- per år."));
             EXPECT_EQ(r.insertedAt("EIERS_FDV_KOSTNADER"), QStringLiteral("kr 20.000,- per år."));
             // No object shares the common costs: the building's rate over no area.
             EXPECT_EQ(r.poked("FELLESKOSTNADER"), QStringLiteral("50"));
             // The object was added with `common` false, so the area is 0 and the total is 50 x 0
             // = 0.
             EXPECT_EQ(r.poked("FELLESKOSTNADER_IALT"), QStringLiteral("0"));
         }},
        {"the first lease object's building is missing",
         [](LeaseDocumentTest& t) {
             // No Bygning row has this number; the padding follows the same eleven characters as
             // the other two.
             t.object(QStringLiteral("         90"), {}, 10, 1, 1);
             t.object(kB2, {}, 20, 1, 1);
         },
         [](const platform::RecordingWordProcessor& r) {
             // Nothing is written for the object without a building, neither an address nor a line
             // of its own; the text starts with building 200.
             EXPECT_EQ(r.insertedAt("LEIEOBJEKT"), QStringLiteral("Bygning nr: 200, Lageret, 20,0 m2\n"));
             // It still counts: lines per building for both.
             EXPECT_EQ(r.insertedAt("KAPITALKOSTNAD").count(QStringLiteral("- Bygning nr")), 2);
         }},
        {"postcodes not in the table, notice of a year, a regulation not on 1 January",
         [](LeaseDocumentTest& t) {
             // 9999 has no Postadresser row, so the postcode is written without a place name.
             t.change(Tables::Avtalepart, A_P::AVTALEPART_KEY1, {"971 mva"}, A_P::POSTNR, "9999");
             // 1 January is written with the month's name, as in "1. januar 2015"; another date
             // gets "den" and figures. The regulation day follows the same split: "1. januar" for
             // 01.01, and the stored text for 01.07.
             t.lease.set(L_A::REGULERING_FIRST, day(2015, 7, 1));
             t.lease.set(L_A::REGULERT_DATO, "01.07");
         },
         [](const platform::RecordingWordProcessor& r) {
             EXPECT_EQ(r.poked("UTLEIER_POSTADRESSE"), QStringLiteral("9999"));
             EXPECT_EQ(r.poked("REGULERING_FIRST"), QStringLiteral("den 01.07.2015"));
             EXPECT_EQ(r.poked("REGULERT_DATO"), QStringLiteral("01.07"));
             // No lease objects: the dataset's common cost, over no area.
             EXPECT_EQ(r.poked("FELLESKOSTNADER"), QStringLiteral("75"));
         }},
    }),
    [](const ::testing::TestParamInfo<DocumentCase>& info) { return "Case" + std::to_string(info.index); });

// The extension decides the name and is compared with its letter case: .doc and .docx are
// accepted, while .DOC and .dotx are invalid. A file name already in the lease is kept without
// regard to the template, as the .DOC case with a name shows.
TEST(LeaseDocumentNameTest, TheNameFollowsTheTemplatesExtensionAsStored)
{
    struct Case {
        const char* templ;
        const char* fileName;
        const char* dir;
        DocumentName::Outcome outcome;
        const char* name;
    };
    // The dots in the directories maler.v2 and Maler.2014 must not be taken for the extension. The
    // separator follows the documents directory: a backslash for D:\Dok and a slash for /srv/dok.
    // A directory that already ends in a separator gets no second one.
    const Case cases[] = {
        {"D:\\Maler\\Leie.DOC", "", "D:\\Dok", DocumentName::InvalidFormat, ""},
        {"D:\\Maler\\Leie.DOC", "D:\\Dok\\Egen.doc", "D:\\Dok", DocumentName::Kept, "D:\\Dok\\Egen.doc"},
        {"/srv/maler.v2/leie.docx", "", "/srv/dok", DocumentName::Generated,
         "/srv/dok/Leieavtale 2014-7.docx"},
        {"D:\\Maler.2014\\leie.doc", "", "D:\\Dok\\", DocumentName::Generated,
         "D:\\Dok\\Leieavtale 2014-7.doc"},
        {"leiemal", "", "/srv/dok", DocumentName::NoExtension, ""},
        {"leie.dotx", "", "/srv/dok", DocumentName::InvalidFormat, ""},
    };
    // No dataset is opened: the name depends only on the record's fields and the directory passed
    // in.
    data::DataLayer layer;
    Record lease = layer.record(Tables::Leieavtale);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ);
        // The record is reused, so a file name from the previous case must be cleared before the
        // next one is set.
        lease.clear();
        lease.set(L_A::AAR, "2014");
        lease.set(L_A::AVTALE_NR, 7);
        lease.set(L_A::MAL_NAVN, QString::fromUtf8(c.templ));
        lease.set(L_A::FIL_NAVN, QString::fromUtf8(c.fileName));
        const DocumentName n = leaseDocumentName(lease, QString::fromUtf8(c.dir));
        EXPECT_EQ(n.outcome, c.outcome);
        EXPECT_EQ(n.name, QString::fromUtf8(c.name));
    }
}

// The format is judged before the file is looked for: mal.DOC is not created here, and still the
// only message is the one about the format. Nothing is opened and the lease gets no file name.
TEST_F(LeaseDocumentTest, AnInvalidTemplateFormatEndsTheGeneration)
{
    lease.set(L_A::MAL_NAVN, docs + QStringLiteral("/mal.DOC"));
    EXPECT_FALSE(generate().written);
    ASSERT_EQ(script.asked().size(), 1);
    EXPECT_EQ(script.last().text, QStringLiteral("Ugyldig filformat for Mal-file!"));
    EXPECT_TRUE(recorder.steps.isEmpty());
    EXPECT_TRUE(lease.text(L_A::FIL_NAVN).isEmpty());
}

// Goes through the reasons for not opening a document, in a table where each row gives the
// document, the template and the message expected. A template that is blank ends it silently; one
// that is missing or locked gets a warning. The document itself may be locked, lie in a directory
// that does not exist, have too long a name, or exist already, which leads to a question.
TEST_F(LeaseDocumentTest, OpeningTellsWhyItCannot)
{
    const QString existing = docs + QStringLiteral("/finnes.docx");
    touch(existing);
    const QString locked = docs + QStringLiteral("/laast.docx");
    // The file and its lock file both exist. The case expects the message about access and no
    // question about overwriting, so the lock is found before the user is asked.
    touch(locked);
    touch(platform::WriteProbe::lockFileOf(locked));
    const QString lockedTemplate = docs + QStringLiteral("/laastmal.docx");
    touch(lockedTemplate);
    touch(platform::WriteProbe::lockFileOf(lockedTemplate));
    // 80 characters in all.
    const QString tooLong =
        docs + QLatin1Char('/') + QString(74 - docs.size(), QLatin1Char('x')) + QStringLiteral(".docx");
    const QString missing = docs + QStringLiteral("/borte.docx");
    const QString fresh = docs + QStringLiteral("/ny.docx");

    // D is the document and T the template. `answers` are the user's replies in order, and an
    // empty `text` means that no message may appear.
    struct Case {
        QString D, T;
        std::vector<int> answers;
        QString text, title;
        bool opens;
    };
    // In the question about an existing file, 1 overwrites and 2 leaves it alone. The same file is
    // used for both answers, which works because the recorder does not touch the file.
    const std::vector<Case> cases = {
        {fresh, QString(), {}, QString(), QString(), false},
        {fresh, missing, {}, QStringLiteral("Kan ikke åpne ") + missing, QStringLiteral("Advarsel!"), false},
        {fresh,
         lockedTemplate,
         {},
         QStringLiteral("Ingen tilgang til %1!|Sannsynligvis er det allerede åpent. ").arg(lockedTemplate),
         QStringLiteral("Advarsel!"),
         false},
        {existing,
         templ,
         {2},
         QStringLiteral("Fila %1 finnes fra før!| Skal den overskrives?").arg(existing),
         QStringLiteral("Advarsel!"),
         false},
        {existing,
         templ,
         {1},
         QStringLiteral("Fila %1 finnes fra før!| Skal den overskrives?").arg(existing),
         QStringLiteral("Advarsel!"),
         true},
        {locked,
         templ,
         {},
         QStringLiteral("Ingen tilgang til %1!|Feil: Fila er åpen i et annet program").arg(locked),
         QStringLiteral("Advarsel!"),
         false},
        {docs + QStringLiteral("/ingen/katalog.docx"),
         templ,
         {},
         QStringLiteral("Ingen tilgang til %1!|Feil: Katalogen finnes ikke")
             .arg(docs + QStringLiteral("/ingen/katalog.docx")),
         QStringLiteral("Advarsel!"),
         false},
        {tooLong,
         templ,
         {},
         QStringLiteral(
             "Filnavnet har  80 karakterer.|Windows har en begrensning for denne funksjonen ved at "
             "|filnavnet kan ikke være lenger enn 79 karakterer!"),
         QStringLiteral("For langt filnavn"),
         false},
        {fresh, templ, {}, QString(), QString(), true},
    };
    // The length is n + 1 + (74 - n) + 5 = 80 for a directory of n characters, one above the limit
    // of 79. If the directory itself is longer than 74 characters the sum no longer holds, and the
    // test stops here instead of checking the wrong message.
    ASSERT_EQ(tooLong.size(), 80);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.D.toStdString() + " / " + c.T.toStdString());
        script.clear();
        // Both the script and the recorder outlive a case, so what the last one left must go
        // before anything is counted.
        recorder.steps.clear();
        for (int a : c.answers)
            script.answer(a);
        const auto doc = Tekstbehandler_aapne(c.D, c.T, settings);
        EXPECT_EQ(bool(doc), c.opens);
        // An opened document leaves exactly one step, the open itself; a refused one must leave
        // none.
        EXPECT_EQ(recorder.steps.size(), c.opens ? 1 : 0);
        if (c.text.isEmpty()) {
            EXPECT_TRUE(script.asked().isEmpty()) << messagesText().toStdString();
            continue;
        }
        ASSERT_EQ(script.asked().size(), 1) << messagesText().toStdString();
        EXPECT_EQ(script.last().text, c.text);
        EXPECT_EQ(script.last().title, c.title);
    }
    // A blank document name is the dataset's default document.
    script.clear();
    recorder.steps.clear();
    EXPECT_TRUE(Tekstbehandler_aapne(QString(), templ, settings));
    EXPECT_EQ(recorder.steps, QStringList{QStringLiteral("open %1 > %2/$Default.docx").arg(templ, docs)});
    // No word processor to be had.
    recorder.steps.clear();
    // The recorder now refuses with this text, which is passed on to the user behind the general
    // message. The script is not cleared first, so last() is used to read the newest message.
    recorder.refusal = QStringLiteral("LibreOffice er ikke installert");
    EXPECT_FALSE(Tekstbehandler_aapne(fresh, templ, settings));
    EXPECT_EQ(script.last().text,
              QStringLiteral("Oppnår ikke kontakt med MS-Word!|LibreOffice er ikke installert"));
}

// Writes a real docx file and reads it back, which covers what the recorder cannot show: where
// inserted text ends up, how line breaks become paragraphs and how special characters are stored.
TEST_F(LeaseDocumentTest, ARealDocumentFromTheUsersTemplate)
{
    // Takes the recorder's place for the rest of this test.
    platform::ScopedWordProcessor real(platform::docxWordProcessor());
    twoObjects();
    // Each bookmark in a paragraph of its own behind its name; the five destinations too.
    const QList<QByteArray>& names = test::leaseTemplateBookmarks();
    // The first and last paragraphs hold no bookmark. Finding them unchanged at both ends shows
    // that the text around the bookmarks is kept.
    QByteArray body = test::docxParagraph("Leieavtale");
    for (int i = 0; i < names.size(); ++i)
        body += test::docxBookmarkParagraph(i + 1, names[i], names[i] + ": ");
    body += test::docxParagraph("Slutt");
    ASSERT_TRUE(test::writeDocxTemplate(templ, body));
    // Quotes, an ampersand and angle brackets must come back as typed after the trip through the
    // file's XML.
    lease.set(L_A::AVTALETEKST, QStringLiteral("Leie av \"kontor\" & <lager>"));

    const GeneratedDocument out = generate();
    ASSERT_TRUE(out.written) << messagesText().toStdString();
    const QStringList lines = platform::DocxDocument::paragraphsOf(document());
    // Each newline starts a new paragraph, so the one after the last room leaves an empty
    // paragraph before LEIET_AREAL. The line break inside the poked KOMMENTAR splits it in two as
    // well. MVA_FELLESKOST is poked between the move to MVA and the inserts there, yet the text on
    // prices still lands at MVA: a poke does not move the insertion point.
    const QStringList expected = {
        "Leieavtale",
        "AVTALE: 2014 - 7",
        "UTLEIER: Eiendom KF",
        "UTLEIER2: Eiendom KF",
        "UTLEIER_ADRESSE: Postboks 1",
        "UTLEIER_POSTADRESSE: 7030 TRONDHEIM",
        "KUNDE_NR: 971 mva",
        "LEIETAKER: Berg & Sønn <AS>",
        "LEIETAKER2: Berg & Sønn <AS>",
        "Avdeling: Drift",
        "LEIETAKER_ADRESSE: Gate 1, Bakgården",
        "LEIETAKER_POSTADRESS: 0150 OSLO",
        "LEIETAKER_NR: L100 MVA",
        "LEIEOBJEKT: Torget 1",
        "",
        "7030 TRONDHEIM",
        "GAB nr: 1601-1/2",
        "",
        "Bygning nr: 100, Rådhuset, 120,5 m2",
        "- Rom: 101, 102",
        "Bygning nr: 200, Lageret, del A, Øst, 80,0 m2",
        "- Rom: A1",
        "",
        "LEIET_AREAL: 200,5",
        "AVTALETEKST: leie av \"kontor\" & <lager>",
        "AVTALEDATO: 01.07.2014",
        "SLUTTDATO: 30.06.2024",
        "OPPSIGELSEFRIST: 1 - ett - år",
        "OPPSIGELSEFRIST2: 1 år",
        "OPPSIGELSEFRIST3: 12 måneders",
        "KAPITALKOSTNAD: kr 100.000,- per år. ",
        "- Bygning nr 100: kr 1.000,- per m2 for: 120,5 m2, i alt kr 120.500,- per år. ",
        "- Bygning nr 200, del A: kr 1.000,- per m2 for: 80,0 m2, i alt kr 80.000,- per år.",
        "EIERS_FDV_KOSTNADER: kr 20.000,- per år. ",
        "- Bygning nr 100: kr 200,- per m2 for: 120,5 m2, i alt kr 24.100,- per år. ",
        "- Bygning nr 200, del A: 200,- per m2 for: 80,0 m2, i alt kr 16.000,- per år.",
        "DEPOSITUM: 30.000",
        "BETALINGSDATO: den 05. i hver måned",
        "LEIERS_FDV_KOSTNADER: 5.000",
        "REGULERT_DATO: 1. januar",
        "HUSLEIE: 120.000",
        "HUSLEIE_MND: kr 10.000,-",
        "MVA:  ",
        "",
        "Alle priser er angitt eks. merverdiavgift.",
        "MVA_FELLESKOST:  eks mva",
        "REGULERT_ANDEL: 100",
        "REGULERT_ANDEL_FDV: 80",
        "REG_AND_EIERS_FDV: 80",
        "REG_AND_LEIERS_FDV: 50",
        "REGULERING_FIRST: 1. januar 2015",
        "INDEKS: 123,4",
        "INDEKS_DATO: 15.05.2014",
        "DATO: 15.08.2014",
        "FELLESKOSTNADER: 60",
        "FELLESKOSTNADER_IALT: 12.030",
        "KOMMENTAR: Ingen dyr.",
        "Røyking forbudt.",
        "Slutt",
    };
    EXPECT_EQ(lines, expected) << lines.join(QLatin1Char('\n')).toStdString();

    // A second generation over the document, refused by the user, leaves it as it was.
    const QByteArray before = platform::DocxDocument::bodyOf(document());
    // The document exists by now, so generating again asks whether to overwrite it; 2 declines.
    script.answer(2);
    EXPECT_FALSE(generate().written);
    EXPECT_EQ(platform::DocxDocument::bodyOf(document()), before);
}

// A lease with no date of its first regulation says "den" and no date where the document names it.
TEST_F(LeaseDocumentTest, NoFirstRegulationWritesDenInTheDocument)
{
    platform::ScopedWordProcessor real(platform::docxWordProcessor());
    QByteArray body;
    const QList<QByteArray>& names = test::leaseTemplateBookmarks();
    for (int i = 0; i < names.size(); ++i)
        body += test::docxBookmarkParagraph(i + 1, names[i], names[i] + ": ");
    ASSERT_TRUE(test::writeDocxTemplate(templ, body));
    // 0 is no date. The bookmark gets "den" with nothing behind it, not even a blank, and
    // generation still succeeds.
    lease.set(L_A::REGULERING_FIRST, 0);
    ASSERT_TRUE(generate().written) << messagesText().toStdString();
    EXPECT_TRUE(
        platform::DocxDocument::paragraphsOf(document()).contains(QStringLiteral("REGULERING_FIRST: den")))
        << platform::DocxDocument::paragraphsOf(document()).join(u'\n').toStdString();
}

// The user chooses between renaming (1), overwriting (2) and giving up (3). Renaming fails when
// the new name is taken, while overwriting replaces that file. The lease takes the new name only
// if the move succeeded or there was no file to move. In that last case nothing is said.
TEST_F(LeaseDocumentTest, RenameTakesTheLeasesNumberAndKeepsTheOldNameUnlessTheFileHasTheNew)
{
    const QString old = docs + QStringLiteral("/Gammel avtale.docx");
    const QString renamed = document();
    struct Case {
        const char* what;
        bool oldExists, newExists, oldLocked;
        int answer; // 0: no question
        QString message;
        bool takesNewName;
        QByteArray newContent; // what the new name holds afterwards; empty: no file
    };
    // The old file holds "gammel" and a file in its way holds "annen", so the content found under
    // the new name tells whether the move took place. A locked file is reported without the
    // question being asked.
    const std::vector<Case> cases = {
        {"renamed", true, false, false, 1, QStringLiteral("Filnavnet er endret!"), true, "gammel"},
        {"a file of the new name is there", true, true, false, 1,
         QStringLiteral("Kunne ikke endre filnavnet!"), false, "annen"},
        {"put over the file of the new name", true, true, false, 2, QStringLiteral("Filnavnet er endret!"),
         true, "gammel"},
        {"given up", true, false, false, 3, QString(), false, ""},
        {"in use", true, false, true, 0, QStringLiteral("Fila er i bruk! Lukk den og prøv på nytt"), false,
         ""},
        {"no file to move", false, false, false, 0, QString(), true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one directory; a file or lock left by the last case would change the
        // outcome of the next.
        for (const QString& f : {old, renamed, platform::WriteProbe::lockFileOf(old)})
            QFile::remove(f);
        const auto write = [](const QString& path, const QByteArray& bytes) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        if (c.oldExists)
            write(old, "gammel");
        if (c.newExists)
            write(renamed, "annen");
        if (c.oldLocked)
            touch(platform::WriteProbe::lockFileOf(old));
        script.clear();
        if (c.answer)
            script.answer(c.answer);
        // Set again for each case, since a successful rename has replaced it.
        lease.set(L_A::FIL_NAVN, old);
        renameLeaseDocument(lease, old, docs);
        QStringList asked;
        for (const auto& m : script.asked())
            asked << m.text;
        QStringList expected;
        // The question comes before the outcome message. It names the old file, also in the cases
        // where the new name is taken.
        if (c.answer)
            expected << QStringLiteral("Fila: %1 finnes fra før vil du:").arg(old);
        if (!c.message.isEmpty())
            expected << c.message;
        EXPECT_EQ(asked, expected);
        if (c.answer) {
            EXPECT_EQ(script.asked().front().buttons, QStringLiteral("&Endre navn|&Overskrive|&Avbryte"));
        }
        EXPECT_EQ(lease.text(L_A::FIL_NAVN), c.takesNewName ? renamed : old);
        QFile result(renamed);
        // Empty content means that there must be no file at all under the new name, which is
        // stricter than an empty file.
        if (c.newContent.isEmpty()) {
            EXPECT_FALSE(result.exists());
        } else {
            ASSERT_TRUE(result.open(QIODevice::ReadOnly));
            EXPECT_EQ(result.readAll(), c.newContent);
        }
    }
}

// The user is asked only when the file can be deleted: a missing file, a locked one, and one that
// another lease also names each give a message and end there. The lease loses its file name only
// when the file was really removed.
TEST_F(LeaseDocumentTest, DeleteTellsWhatBecameOfTheFile)
{
    const QString file = docs + QStringLiteral("/Leieavtale 2014-7.docx");
    struct Case {
        const char* what;
        QString name;
        bool exists, locked, sharedByAnotherLease;
        int answer;
        QStringList messages;
        bool removed;
    };
    const QString question =
        QStringLiteral("Er du helt sikker på at du vil slette|avtaledokumentet: %1?").arg(file);
    // In the case without a directory the lease has another name than `file`, so the loop creates
    // nothing and expects `file` to be absent.
    const std::vector<Case> cases = {
        {"not there", file, false, false, false, 0, {QStringLiteral("Finner ikke fila!")}, false},
        {"no such directory",
         docs + QStringLiteral("/borte/x.docx"),
         false,
         false,
         false,
         0,
         {QStringLiteral("Finner ikke fila!")},
         false},
        {"in use",
         file,
         true,
         true,
         false,
         0,
         {QStringLiteral("Fila er i bruk! Lukk den og prøv på nytt")},
         false},
        {"the user says no", file, true, false, false, 2, {question}, false},
        {"another lease's too",
         file,
         true,
         false,
         true,
         0,
         {QStringLiteral("Kan ikke slette fila|Leieavtale 2014-8 har samme avtaledokument.")},
         false},
        {"removed",
         file,
         true,
         false,
         false,
         1,
         {question, QStringLiteral("Avtaledokumentet: %1|er slettet!").arg(file)},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file);
        QFile::remove(platform::WriteProbe::lockFileOf(file));
        if (c.exists)
            touch(file);
        if (c.locked)
            touch(platform::WriteProbe::lockFileOf(file));
        // The other lease has to be a stored row, since it is looked for in the dataset; the lease
        // under test stays in memory.
        if (c.sharedByAnotherLease)
            add(Tables::Leieavtale, {{L_A::AAR, "2014"}, {L_A::AVTALE_NR, 8}, {L_A::FIL_NAVN, file}});
        script.clear();
        if (c.answer)
            script.answer(c.answer);
        lease.set(L_A::FIL_NAVN, c.name);
        deleteLeaseDocument(*layer, lease);
        QStringList asked;
        for (const auto& m : script.asked())
            asked << m.text;
        EXPECT_EQ(asked, c.messages);
        // The file must survive each outcome but removal, and must not appear where it was never
        // made.
        EXPECT_EQ(QFile::exists(file), c.exists && !c.removed);
        EXPECT_EQ(lease.text(L_A::FIL_NAVN), c.removed ? QString() : c.name);
        // The extra row has to go before the next case: it names the same file, and would stop the
        // deletion that case expects.
        if (c.sharedByAnotherLease) {
            auto& leases = layer->file(Tables::Leieavtale);
            const auto other = leases.find(L_A::LEIEAVTALE_KEY, {"2014", 8});
            ASSERT_TRUE(other);
            // remove() works on the file's current record, so the row found is put there first.
            leases.record() = *other;
            ASSERT_EQ(leases.remove(), data::Result::Ok);
        }
    }
}

// A file that cannot be removed after the user said yes: nothing more is said, and the lease keeps its name.
TEST_F(LeaseDocumentTest, AFailedRemovalSaysNothing)
{
    // On Unix root may delete a file whatever the directory's permissions say, so the steps below
    // only show a failed removal when run without root's rights.
    if (test::ranAsUnprivilegedUser())
        return;
    const QString file = docs + QStringLiteral("/Leieavtale 2014-7.docx");
    touch(file);
    // Deleting a file needs write permission on its directory, not on the file. Taking that away
    // makes the removal fail after the user's yes, while the file can still be found.
    QFile::setPermissions(docs, QFile::ReadOwner | QFile::ExeOwner);
    script.answer(1);
    lease.set(L_A::FIL_NAVN, file);
    deleteLeaseDocument(*layer, lease);
    // Given back before the checks, since a failed ASSERT returns at once and would leave a
    // directory that cannot be emptied.
    QFile::setPermissions(docs, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The question is the only message: neither the success text nor an error may follow it.
    ASSERT_EQ(script.asked().size(), 1) << messagesText().toStdString();
    EXPECT_EQ(script.last().text,
              QStringLiteral("Er du helt sikker på at du vil slette|avtaledokumentet: %1?").arg(file));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(lease.text(L_A::FIL_NAVN), file);
}
