// Every built-in report printed with every text field filled to its full length: no two texts
// meet on a page and none runs past the page's rule, in the laid-out pages and in the PDF.
#include "data/catalogue/Catalogue.h"
#include "platform/core/DayNumber.h"
#include "reports/BandLayout.h"
#include "reports/ReportOutput.h"
#include "reports/core/PropertyOverview.h"
#include "reports/core/ReportRun.h"
#include "reports/core/TenantBuildings.h"
#include "tests/data/DataFixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <string>

using namespace eira;

namespace {

// Capitals: the widest ordinary text a field can hold.
QString fullText(int width)
{
    static const QString words =
        QStringLiteral("BYDELSBIBLIOTEKET ØSTRE AVDELING FOR BARN OG UNGE I RÅDHUSKVARTALET ");
    QString out;
    // Whole rounds of the 68-character phrase are added until the width is reached, and the
    // surplus is cut off. A width of 100 takes two rounds, 136 characters, and keeps the first
    // 100.
    while (out.size() < width)
        out += words;
    return out.left(width);
}

QByteArray smallPicture()
{
    // Encoded as PNG in memory, since the picture fields take the bytes of an image file.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// A word pdftotext found, its box in points.
struct PdfWord {
    QString text;
    QRectF box;
};

// The words of each page with their boxes; nothing when pdftotext cannot be run.
std::optional<std::vector<std::vector<PdfWord>>> pdfWords(const QString& path)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), path, QStringLiteral("-")});
    // A timeout or a non-zero exit also gives nothing, so a partial answer is never read as pages.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return std::nullopt;
    const QString xhtml = QString::fromUtf8(p.readAllStandardOutput());
    std::vector<std::vector<PdfWord>> pages;
    // Matches come in document order: a page tag opens a new page, and each word after it belongs
    // to that page. Groups 1 to 4 are the box's edges and group 5 the text, which keeps its XHTML
    // escapes because it is used only in failure messages.
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (const QRegularExpressionMatch& m : tag.globalMatch(xhtml)) {
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            pages.emplace_back();
            continue;
        }
        // `back()` on an empty vector is undefined, so a word before the first page is dropped.
        if (pages.empty())
            continue;
        const double x0 = m.captured(1).toDouble();
        const double y0 = m.captured(2).toDouble();
        // pdftotext gives edges but QRectF takes a size: xMin 72 and xMax 100 become a width of
        // 28.
        pages.back().push_back(
            {m.captured(5), QRectF(x0, y0, m.captured(3).toDouble() - x0, m.captured(4).toDouble() - y0)});
    }
    return pages;
}

// Two boxes that share more than a hair's breadth in both directions.
bool overlap(const QRectF& a, const QRectF& b, double slack)
{
    // Boxes that are apart or only touch give an intersection without area. With a slack of 0.3,
    // boxes that share 5 across but only 0.2 down do not count as overlapping, because both
    // directions must exceed it.
    const QRectF both = a.intersected(b);
    return both.width() > slack && both.height() > slack;
}

class ReportTextBoxesTest : public test::DataFixture {
protected:
    // A record with every text field at its full length, then the values given.
    void addFull(data::TableRef table, std::initializer_list<std::pair<data::FieldRef, QVariant>> values)
    {
        // A failed assertion returns from this helper only. SetUp goes on with the next record,
        // and the failure is still reported.
        data::FileManager& fm = layer->file(table);
        ASSERT_EQ(fm.prime(), data::Result::Ok);
        const data::TableDef& def = data::Catalogue::instance().table(table.id);
        // Only text fields get the filler; other types keep what `prime` left in them unless a
        // value is given.
        for (size_t i = 0; i < def.fields.size(); ++i)
            if (def.fields[i].isText())
                fm.record().set(data::FieldRef{table.id, int(i)}, fullText(def.fields[i].textWidth()));
        // Must come after the filler, so that keys, codes and references between tables replace
        // it. With filler in them the records would not find each other.
        for (const auto& [field, value] : values)
            fm.record().set(field, value);
        ASSERT_EQ(fm.insert(), data::Result::Ok) << messagesText().toStdString();
    }

    void SetUp() override
    {
        // The base class goes first, as `addFull` works on the fixture's data layer.
        test::DataFixture::SetUp();
        const QByteArray picture = smallPicture();
        // This is the property's five GAB fields below put together: 0301, 12345, 1234, 1234 and
        // 123. Buildings and property pictures refer to the property by this joined number, so
        // changing one of the parts means changing it here too.
        const QString gab = QStringLiteral("03011234512341234123");
        addFull(Tables::Postadresser, {{P_A::POSTNUMMER, "0150"}});
        // County 03 and municipality 01 together make the 0301 that the property carries in
        // `GAB_KNR`.
        addFull(Tables::Kommuner, {{KOM::FYLKESNUMMER, "03"}, {KOM::KOMM_NR, "01"}});
        // The figures are large as well, since a wide number can run into its neighbour just as a
        // long text can.
        addFull(Tables::Eiendom, {{EIE::GAB_KNR, "0301"},
                                  {EIE::GAB_GNR, "12345"},
                                  {EIE::GAB_BNR, "1234"},
                                  {EIE::GAB_FNR, "1234"},
                                  {EIE::GAB_SNR, "123"},
                                  {EIE::POSTNUMMER, "0150"},
                                  {EIE::EIERFORHOLD, "Leid"},
                                  {EIE::EIENDOMSAREAL, 9999999.9},
                                  {EIE::TOMTEVERDI, 2000000000}});
        addFull(Tables::Eiendom_bilder, {{E_B::GAB_NR, gab}, {E_B::BILDE1, picture}, {E_B::BILDE2, picture}});
        addFull(Tables::Avtalepart, {{A_P::AVTALEPARTNUMMER, "P1"}});
        addFull(Tables::NS3457, {{NS3::BYGNINGSTYPE, "1111"}});
        addFull(Tables::NS3424, {{NS24::TYPE, "T"}, {NS24::GRAD, "3"}});
        // Two buildings on the same property, with numbers that differ only in the last digit. The
        // loops below use that digit to keep their own numbers apart.
        for (const char* nr : {"12345678901", "12345678902"}) {
            addFull(Tables::Bygning, {{BYG::BYGNING_NR, nr},
                                      {BYG::GAB_NR, gab},
                                      {BYG::PNR, "0150"},
                                      {BYG::BYGNINGSTYPE, "1111"},
                                      {BYG::EIERFORHOLD, "Leid"},
                                      {BYG::EIER, "P1"},
                                      {BYG::BYGGEAAR, "1899"},
                                      {BYG::TEKNISK_VERDI, 2000000000},
                                      {BYG::BRUTTOAREAL, 9999999.9},
                                      {BYG::TILSTANDSGRAD_FUNKSJON, "3"},
                                      {BYG::TILSTANDSGRAD_TEKNISK, "3"},
                                      {BYG::TILSTANDSGRAD_INNEMILJO, "3"},
                                      {BYG::LEVERT_ENERGI_M2, 9999},
                                      {BYG::ENERGIKARAKTER, "G"}});
            addFull(Tables::Bygning_bilder,
                    {{B_B::BYGNING_NR, nr}, {B_B::BILDE1, picture}, {B_B::BILDE2, picture}});
            addFull(Tables::Rom, {{ROM::BYGNING_NR, nr}, {ROM::ROM_NR, "12345678901234567890"}});
            // The building's last digit becomes the tens: building 12345678901 gets numbers 11 and
            // 12, building 12345678902 gets 21 and 22. No number repeats within the year. The two
            // records also differ in who is responsible, so both values occur for each building.
            for (int n = 1; n <= 2; ++n)
                addFull(Tables::Tilstand,
                        {{TIS::AAR, "2026"},
                         {TIS::NUMMER, n + (nr[10] - '0') * 10},
                         {TIS::BYGNING_NR, nr},
                         {TIS::ROM_NR, "12345678901234567890"},
                         {TIS::FORSLAG_ANSVAR, n == 1 ? "Leietakers FDV" : "Investering"},
                         {TIS::OVERSLAG_KOSTNADER, 99999999},
                         {TIS::PRIORITET, 9},
                         {TIS::TILSTAND_INNMELDT_DATO, platform::dayNumber(QDate(2026, 12, 28))},
                         {TIS::TILTAK_BESTILT_DATO, platform::dayNumber(QDate(2026, 12, 28))}});
        }
        for (const char* tenant : {"123456789012341", "123456789012342"}) {
            addFull(Tables::Leietakere, {{L_T::LEIETAKER_NR, tenant}, {L_T::POSTNR, "0150"}});
            // The tenant number has 15 characters, so index 14 is its last digit, 1 or 2. The
            // leases become 2000000001 and 2000000002, ten digits wide yet still within a 32-bit
            // int.
            const int lease = tenant[14] - '0';
            addFull(Tables::Leieavtale, {{L_A::LEIETAKER_NR, tenant},
                                         {L_A::AAR, "2026"},
                                         {L_A::AVTALE_NR, 2000000000 + lease},
                                         {L_A::AVTALE_STATUS, "Aktiv"}});
            // Each lease covers both buildings, which gives four rows in all: every tenant has two
            // buildings and every building two tenants.
            for (const char* nr : {"12345678901", "12345678902"})
                addFull(Tables::Leieavtale_bygning, {{L_B::AAR, "2026"},
                                                     {L_B::AVTALE_NR, 2000000000 + lease},
                                                     {L_B::BYGNING_NR, nr},
                                                     {L_B::LEIET_AREAL, 9999999.9},
                                                     {L_B::KAPITALKOSTNAD, 999999999},
                                                     {L_B::EIERS_FDV_KOSTNADER, 9999999},
                                                     {L_B::LEIETAKERS_FDV_KOSTNADER, 9999999}});
        }
    }

    std::shared_ptr<const reports::BandLayout> layOut(const reports::ReportDesign& design,
                                                      const std::vector<reports::ReportRow>& rows)
    {
        // The variables have to be set before `run`, which turns the rows into the stream of bands
        // that the layout splits into pages.
        reports::ReportRun run(design);
        run.setVariable(QStringLiteral("Kunde"), fullText(50));
        // The colon and the "Sum: " below come on top of a full 50 characters, so these texts are
        // longer than the name alone.
        run.setVariable(QStringLiteral("Leietaker"), fullText(50) + u':');
        run.setVariable(QStringLiteral("Forvalter"), QStringLiteral("Sum: ") + fullText(50));
        run.setVariable(QStringLiteral("Utskrevet"), QStringLiteral("28.12.26"));
        auto stream = run.run(rows);
        EXPECT_TRUE(stream);
        // The stream is moved into shared ownership, so the layout can keep it after this function
        // returns; the tests read the sheet's measures back through it.
        return std::make_shared<const reports::BandLayout>(
            std::make_shared<const reports::BandStream>(std::move(*stream)), 9999);
    }

    struct Report {
        const char* name;
        std::shared_ptr<const reports::BandLayout> layout;
    };
    std::vector<Report> builtInReports()
    {
        reports::PropertyOverviewSelection overview;
        // The year is fixed to that of the conditions and leases added in SetUp, so the selection
        // does not depend on the day the test runs.
        overview.currentYear = 2026;
        overview.options = {true, true, true, 0};
        // Copied once the year and options are set, so the two overviews differ in the energy flag
        // alone.
        reports::PropertyOverviewSelection energy = overview;
        energy.energy = true;
        reports::TenantBuildingsSelection tenants;
        tenants.currentYear = 2026;
        tenants.conditions = true;
        // Each design is paired with rows made for it: the energy variant is asked for both in the
        // design and in the selection. The rows are read from the fixture's data layer, so SetUp
        // must have filled it first.
        return {
            {"RAPPORT01",
             layOut(reports::propertyOverviewDesign(), reports::propertyOverviewRows(*layer, overview))},
            {"RAPPORT02",
             layOut(reports::propertyOverviewDesign(true), reports::propertyOverviewRows(*layer, energy))},
            {"RAPPORT03",
             layOut(reports::tenantBuildingsDesign(), reports::tenantBuildingsRows(*layer, tenants))},
        };
    }
};

} // namespace

// The pages as laid out: each printed text's box against every other on its page and the rule.
TEST_F(ReportTextBoxesTest, NoTextMeetsAnotherOrPassesTheRuleOnAnyPage)
{
    for (const Report& report : builtInReports()) {
        const reports::BandLayout& layout = *report.layout;
        const reports::Sheet& sheet = layout.stream().sheet;
        // On a single page the checks would say nothing about what happens where a report breaks
        // and carries on.
        ASSERT_GT(layout.pageCount(), 1) << report.name << ": the fixture fills more than a page";
        for (int page = 0; page < layout.pageCount(); ++page) {
            const auto texts = layout.printedTexts(page);
            for (size_t i = 0; i < texts.size(); ++i) {
                // The limits are the sheet's margins, with 0.01 for rounding. The right one is
                // measured from the far edge: a sheet 210 wide with a right margin of 15 would let
                // text reach 195.01.
                EXPECT_GE(texts[i].box.left(), sheet.left - 0.01)
                    << report.name << " " << texts[i].text.toStdString();
                EXPECT_LE(texts[i].box.right(), sheet.width - sheet.right + 0.01)
                    << report.name << " page " << page + 1 << ": " << texts[i].text.toStdString();
                // Starting after `i` takes each pair once and never compares a box with itself;
                // three texts make three comparisons.
                for (size_t j = i + 1; j < texts.size(); ++j)
                    EXPECT_FALSE(overlap(texts[i].box, texts[j].box, 0.01))
                        << report.name << " page " << page + 1 << ": «" << texts[i].text.toStdString()
                        << "» meets «" << texts[j].text.toStdString() << "»";
            }
        }
    }
}

// The same from the PDF's own text positions, as a reader of the file sees them.
TEST_F(ReportTextBoxesTest, NoWordOfThePdfMeetsAnotherOrPassesTheRule)
{
    // The directory and its PDFs are removed when the test ends, also when it is skipped or fails.
    QTemporaryDir dir;
    for (const Report& report : builtInReports()) {
        const QString path = dir.filePath(QString::fromLatin1(report.name) + QStringLiteral(".pdf"));
        // The file is written from the same kind of layout as the test above checks, so a failure
        // here alone points to the output or to how its text is measured.
        ASSERT_TRUE(reports::writePdf(*report.layout, path)) << report.name;
        const auto pages = pdfWords(path);
        if (!pages)
            GTEST_SKIP()
                << "pdftotext (poppler-utils) is not installed: the PDF's text positions cannot be read";
        // Equal counts let an index stand for the same page in both, and show that the output
        // neither dropped nor added a page.
        ASSERT_EQ(int(pages->size()), report.layout->pageCount()) << report.name;
        const reports::Sheet& sheet = report.layout->stream().sheet;
        // The sheet is measured in millimetres and the PDF in points, 72 to an inch of 25.4 mm.
        // One millimetre is about 2.83 points, so a rule at 195 mm lies at about 552.8.
        const double points = 72 / 25.4;
        const double rule = (sheet.width - sheet.right) * points;
        for (size_t page = 0; page < pages->size(); ++page) {
            const std::vector<PdfWord>& words = (*pages)[page];
            // A page without words would pass the loops below unchecked.
            ASSERT_FALSE(words.empty()) << report.name << " page " << page + 1;
            for (size_t i = 0; i < words.size(); ++i) {
                // The slack is in points here: 0.5 is about 0.18 mm, and the 0.3 for overlaps
                // about 0.11 mm.
                EXPECT_LE(words[i].box.right(), rule + 0.5)
                    << report.name << " page " << page + 1 << ": " << words[i].text.toStdString();
                // The boxes are single words, so neighbours within one text are compared too, not
                // just separate fields.
                for (size_t j = i + 1; j < words.size(); ++j)
                    EXPECT_FALSE(overlap(words[i].box, words[j].box, 0.3))
                        << report.name << " page " << page + 1 << ": «" << words[i].text.toStdString()
                        << "» meets «" << words[j].text.toStdString() << "»";
            }
        }
    }
}
