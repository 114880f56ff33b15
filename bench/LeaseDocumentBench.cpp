// The lease document of a lease with 200 lease objects and 4,000 leased rooms written from a template of over
// 50 pages; and the generation's reads alone (the document only recorded) against plain SQL doing the same
// reads over the same file.
#include "bench/BenchDataset.h"
#include "bench/Smoke.h"
#include "data/DataLayer.h"
#include "data/Fields.h"
#include "data/FileManager.h"
#include "data/sqlite/Connection.h"
#include "data/sqlite/SqliteError.h"
#include "data/sqlite/Statement.h"
#include "lease/core/LeaseDocument.h"
#include "platform/core/DayNumber.h"
#include "platform/core/DocxDocument.h"
#include "platform/core/WordProcessor.h"
#include "tests/support/DocxTemplate.h"

#include <QDate>
#include <QFile>
#include <QHash>

#include <benchmark/benchmark.h>

using namespace eira;
using data::Record;
using data::sqlite::Connection;
using data::sqlite::SqliteError;
using data::sqlite::Statement;

namespace {

const QString kYear = QStringLiteral("2014");
constexpr int kBuildings = 50;
constexpr int kObjects = 200;                          // four parts of each building
constexpr int kRoomsPerObject = 20;                    // 4,000 leased rooms
const int kParagraphs = eira::bench::sized(2000, 100); // some 480,000 characters: well over 50 pages

QString buildingNumber(int b)
{
    // Right-aligned in 11 characters: building 0 becomes seven spaces and "1000", building 49
    // seven spaces and "1049". The equal lengths make the order of the text the order of the
    // numbers.
    return QStringLiteral("%1").arg(1000 + b, 11);
}

QString partOf(int o)
{
    // Object o belongs to building o / 4 and takes part o % 4 + 1, so object 5 is part D2 of
    // building 1. No two objects share both building and part.
    return QStringLiteral("D%1").arg(o % 4 + 1);
}

// A template of over 50 pages of text with the lease's bookmarks spread through it.
QByteArray templateBody()
{
    const QList<QByteArray>& names = test::leaseTemplateBookmarks();
    const QByteArray text =
        "Leietaker plikter å behandle leieobjektet med tilbørlig aktsomhet og i samsvar med formålet med "
        "leieforholdet. Utleier skal ha adgang til leieobjektet for tilsyn og vedlikehold etter varsel. ";
    QByteArray body;
    // Whole-number division: the names may not outnumber the paragraphs, or the step would be 0
    // and the modulo below would divide by zero.
    const int every = kParagraphs / int(names.size());
    for (int p = 0, b = 0; p < kParagraphs; ++p) {
        // A bookmark replaces the text paragraph at each multiple of the step, starting with
        // paragraph 0. The bound on b matters because of the rounding: with 30 names and 2,000
        // paragraphs the step is 66, and paragraph 1980 would ask for a 31st name.
        if (p % every == 0 && b < names.size()) {
            body += test::docxBookmarkParagraph(b + 1, names[b], "§ " + QByteArray::number(b + 1) + " ");
            ++b;
            continue;
        }
        body += "<w:p><w:pPr><w:spacing w:after=\"120\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t "
                "xml:space=\"preserve\">" +
                QByteArray::number(p) + ". </w:t></w:r><w:r><w:t>" + text + "</w:t></w:r></w:p>";
    }
    return body;
}

// Stores the lease and its related rows when constructed, writes the template into the dataset's
// directory, and keeps what a generation needs: the lease record and the settings. Each benchmark
// function builds its own, outside the timed loop.
struct Dataset : bench::BenchDataset {
    Dataset()
    {
        data::DataLayer& l = *layer;
        l.beginRun({Tables::Bygning, Tables::Leieavtale, Tables::Leieavtale_bygning, Tables::Leieavtale_rom,
                    Tables::Avtalepart, Tables::Leietakere, Tables::Postadresser});
        const auto insert = [&l](data::TableRef table,
                                 std::initializer_list<std::pair<data::FieldRef, QVariant>> v) {
            Record r = l.record(table);
            r.clear();
            for (const auto& [field, value] : v)
                r.set(field, value);
            l.file(table).writeInsert(r, true);
        };
        insert(Tables::Postadresser, {{P_A::POSTNUMMER, "7030"}, {P_A::POSTSTED, "TRONDHEIM"}});
        insert(Tables::Avtalepart,
               {{A_P::AVTALEPARTNUMMER, "U1"}, {A_P::NAVN, "Kommunen"}, {A_P::POSTNR, "7030"}});
        insert(Tables::Leietakere, {{L_T::LEIETAKER_NR, "T1"},
                                    {L_T::NAVN, "Nordbygg AS"},
                                    {L_T::POSTNR, "7030"},
                                    {L_T::MVAPLIKTIG, 1}});
        for (int b = 0; b < kBuildings; ++b)
            insert(Tables::Bygning, {{BYG::BYGNING_NR, buildingNumber(b)},
                                     {BYG::BYGGNAVN, QStringLiteral("Bygg %1").arg(b)},
                                     {BYG::ADRESSE1, QStringLiteral("Gate %1").arg(b)},
                                     {BYG::PNR, "7030"},
                                     {BYG::GAB_NR, QStringLiteral("1601-%1/1").arg(b)},
                                     {BYG::FELLESKOSTNAD_M2, 40}});
        // Only the key is stored here. The parties, the template and the amounts are set further
        // down on the copy in memory, so a benchmark has to pass on that copy instead of reading
        // the lease again.
        insert(Tables::Leieavtale, {{L_A::AAR, kYear}, {L_A::AVTALE_NR, 7}});
        for (int o = 0; o < kObjects; ++o) {
            // The amounts follow from the area and the rates per square metre: 250.5 * 900 =
            // 225,450 and 250.5 * 150 = 37,575. A change to one of them has to be carried into the
            // others and into the lease's totals below.
            insert(Tables::Leieavtale_bygning, {{L_B::AAR, kYear},
                                                {L_B::AVTALE_NR, 7},
                                                {L_B::BYGNING_NR, buildingNumber(o / 4)},
                                                {L_B::DEL, partOf(o)},
                                                {L_B::DEL_BETEGNELSE, QStringLiteral("Fløy %1").arg(o)},
                                                {L_B::FELLESKOSTNAD, 1},
                                                {L_B::LEIET_AREAL, 250.5},
                                                {L_B::KAPITALKOSTNAD_M2, 900},
                                                {L_B::EIERS_FDV_KOSTNADER_M2, 150},
                                                {L_B::KAPITALKOSTNAD, 225450},
                                                {L_B::EIERS_FDV_KOSTNADER, 37575}});
            // Room numbers are the part's digit and three digits for the room: object 5 with r = 3
            // gives "2003". Parts of one building thus have no room number in common.
            for (int r = 0; r < kRoomsPerObject; ++r)
                insert(
                    Tables::Leieavtale_rom,
                    {{L_R::AAR, kYear},
                     {L_R::AVTALE_NR, 7},
                     {L_R::BYGNING_NR, buildingNumber(o / 4)},
                     {L_R::DEL, partOf(o)},
                     {L_R::ROM_NR, QStringLiteral("%1%2").arg(o % 4 + 1).arg(r, 3, 10, QLatin1Char('0'))}});
        }
        l.endRun(true);
        templ = dir.filePath("Leiemal.docx");
        test::writeDocxTemplate(templ, templateBody());
        lease = *l.file(Tables::Leieavtale).find(L_A::LEIEAVTALE_KEY, {kYear, 7});
        lease.set(L_A::UTLEIER_NR, "U1");
        lease.set(L_A::LEIETAKER_NR, "T1");
        lease.set(L_A::MAL_NAVN, templ);
        // Totals over the 200 objects: 200 * 225,450 = 45,090,000 here and 200 * 37,575 =
        // 7,515,000 on the next line.
        lease.set(L_A::KAPITALKOSTNAD, 45090000);
        lease.set(L_A::EIERS_FDV_KOSTNADER, 7515000);
        lease.set(L_A::BETALINGSDATO, "01");
        lease.set(L_A::SAERLIGE_BESTEMMELSER, "Særlige bestemmelser.\nAndre ledd.");
        settings = {.documentsDir = dir.path(),
                    .docx = true,
                    .landlordVat = true,
                    .commonCost = 0,
                    .today = platform::dayNumber(QDate(2014, 8, 15))};
    }
    // Must agree with the folder in the settings and with the name the generation builds for year
    // 2014 and agreement 7: the benchmark deletes this file before each round and measures it
    // afterwards.
    QString document() const { return dir.filePath("Leieavtale 2014-7.docx"); }

    QString templ;
    Record lease;
    lease::DocumentSettings settings;
};

void WriteLeaseDocument(benchmark::State& state)
{
    Dataset d;
    for (auto _ : state) {
        state.PauseTiming();
        // With the old document gone, each round creates the file anew. The fresh copy of the
        // lease keeps a change made to the record in one round out of the next.
        QFile::remove(d.document());
        Record lease = d.lease;
        state.ResumeTiming();
        const lease::GeneratedDocument out = lease::Generer_leieavtale(*d.layer, lease, d.settings);
        if (!out.written) {
            state.SkipWithError("the document was not written");
            break;
        }
    }
    const QStringList lines = platform::DocxDocument::paragraphsOf(d.document());
    state.counters["paragraphs"] = double(lines.size());
    state.counters["bytes"] = double(QFile(d.document()).size());
}
BENCHMARK(WriteLeaseDocument)->Unit(benchmark::kMillisecond)->MinTime(eira::bench::minTime(3));

// What the generation reads: the parties, the lease objects with their buildings and rooms.
void LeaseDocumentReads(benchmark::State& state)
{
    Dataset d;
    for (auto _ : state) {
        const std::optional<lease::LeaseDocumentRows> read = lease::readLeaseDocumentRows(*d.layer, d.lease);
        if (!read) {
            state.SkipWithError("the rows could not be read");
            break;
        }
        const lease::LeaseDocumentRows& rows = *read;
        // The size is compared first, so back() is not reached on an empty list. The last object
        // stands for the rest: its building must be found and its 20 rooms present.
        if (rows.objects.size() != kObjects || !rows.objects.back().building ||
            rows.objects.back().rooms.size() != kRoomsPerObject) {
            state.SkipWithError("the rows were not all read");
            break;
        }
    }
}
BENCHMARK(LeaseDocumentReads)->Unit(benchmark::kMillisecond)->MinTime(eira::bench::minTime(2));

// The whole generation with the document only recorded: the reads and the steps sent.
void LeaseDocumentRecorded(benchmark::State& state)
{
    Dataset d;
    platform::RecordingWordProcessor recorder;
    const platform::ScopedWordProcessor scope(recorder);
    for (auto _ : state) {
        recorder.steps.clear();
        Record lease = d.lease;
        if (!lease::Generer_leieavtale(*d.layer, lease, d.settings).written) {
            state.SkipWithError("the generation stopped");
            break;
        }
    }
}
BENCHMARK(LeaseDocumentRecorded)->Unit(benchmark::kMillisecond)->MinTime(eira::bench::minTime(2));

// The yardstick: the same rows read by plain statements over the same file, the keys' indexes used.
void PlainLeaseDocumentReads(benchmark::State& state)
{
    Dataset d;
    // Lets go of the data layer before the plain connection opens the same file; nothing after
    // this line may use d.layer.
    d.layer.reset();
    Connection db(d.database(), false, false);
    // Gives the first row's first four columns, or an empty list when no row matches. A statement
    // passed here must therefore select at least four columns, which is why the place query fills
    // up with two zeros. It is prepared anew on each call, within the measured time.
    const auto one = [&db](const QString& sql, const QVariantList& binds) {
        Statement s(db, sql);
        s.bindAll(binds);
        QVariantList row;
        if (s.step())
            for (int i = 0; i < 4; ++i)
                row << s.column(i);
        return row;
    };
    for (auto _ : state) {
        try {
            qint64 seen = 0;
            const QVariantList landlord =
                one(QStringLiteral("SELECT NAVN, ADRESSE, POSTNR, AVTALEPARTNUMMER FROM Avtalepart WHERE "
                                   "AVTALEPARTNUMMER COLLATE NO_NOCASE = ?1 AND AVTALEPARTNUMMER <> ''"),
                    {QStringLiteral("U1")});
            const QVariantList tenant =
                one(QStringLiteral("SELECT NAVN, AVDELING, ADRESSE1, POSTNR FROM Leietakere "
                                   "WHERE LEIETAKER_NR = ?1"),
                    {QStringLiteral("T1")});
            const QString place = QStringLiteral("SELECT POSTSTED, POSTNUMMER, 0, 0 FROM Postadresser WHERE "
                                                 "POSTNUMMER COLLATE NO_NOCASE = ?1 AND "
                                                 "POSTNUMMER <> ''");
            // Position 2 is the landlord's POSTNR and position 3 the tenant's. value() gives an
            // invalid QVariant when the row was not found, so a missing party causes no access out
            // of range. Each place found adds 4 to seen.
            seen += one(place, {landlord.value(2)}).size() + one(place, {tenant.value(3)}).size();
            Statement objects(
                db, QStringLiteral(
                        "SELECT BYGNING_NR, DEL, DEL_BETEGNELSE, FELLESKOSTNAD, LEIET_AREAL, "
                        "KAPITALKOSTNAD_M2, EIERS_FDV_KOSTNADER_M2, KAPITALKOSTNAD, EIERS_FDV_KOSTNADER "
                        "FROM Leieavtale_bygning WHERE AAR COLLATE NO_NOCASE = ?1 AND AVTALE_NR = ?2 AND "
                        "(AAR <> '' OR AVTALE_NR <> 0 OR BYGNING_NR <> '' OR DEL <> '') ORDER BY AAR "
                        "COLLATE NO_NOCASE, AVTALE_NR, BYGNING_NR COLLATE NO_NOCASE, DEL COLLATE NO_NOCASE"));
            objects.bindAll({kYear, 7});
            Statement building(
                db, QStringLiteral("SELECT BYGGNAVN, ADRESSE1, ADRESSE2, PNR, GAB_NR, FELLESKOSTNAD_M2 "
                                   "FROM Bygning WHERE BYGNING_NR COLLATE NO_NOCASE = ?1 AND "
                                   "BYGNING_NR <> ''"));
            // Four objects share a building, so this cuts 200 lookups to 50. The value tells
            // whether the row was found; the check below counts the keys only.
            QHash<QString, bool> buildings;
            while (objects.step()) {
                const QString nr = objects.column(0).toString();
                seen += objects.column(4).toDouble() > 0;
                if (buildings.contains(nr))
                    continue;
                building.bindAll({nr});
                buildings.insert(nr, building.step());
                // SQLite takes new bindings only on a statement that has been reset, so this must
                // run before the next building is bound.
                building.reset();
            }
            Statement rooms(
                db, QStringLiteral("SELECT BYGNING_NR, DEL, ROM_NR FROM Leieavtale_rom WHERE AAR COLLATE "
                                   "NO_NOCASE = ?1 AND AVTALE_NR = ?2 AND (AAR <> '' OR AVTALE_NR <> 0 OR "
                                   "BYGNING_NR <> '' OR DEL <> '' OR ROM_NR <> '') ORDER BY AAR COLLATE "
                                   "NO_NOCASE, AVTALE_NR, BYGNING_NR COLLATE NO_NOCASE, DEL COLLATE "
                                   "NO_NOCASE, ROM_NR COLLATE NO_NOCASE"));
            rooms.bindAll({kYear, 7});
            // One query reads the rooms of the whole lease and they are grouped here, in place of
            // a query per object. The control character between building and part keeps two
            // different pairs from joining into the same key.
            QHash<QString, QStringList> byObject;
            while (rooms.step())
                byObject[rooms.column(0).toString() + QChar(0x1f) + rooms.column(1).toString()]
                    << rooms.column(2).toString();
            seen += one(place, {QStringLiteral("7030")}).size();
            // With all rows read, seen is 4 + 4 for the parties' places, 200 for the objects with
            // an area and 4 for the buildings' place: 212. The groups must number 200 and the
            // buildings 50.
            if (seen == 0 || byObject.size() != kObjects || buildings.size() != kBuildings) {
                state.SkipWithError("the rows were not all read");
                break;
            }
        } catch (const SqliteError& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
}
BENCHMARK(PlainLeaseDocumentReads)->Unit(benchmark::kMillisecond)->MinTime(eira::bench::minTime(2));

} // namespace
