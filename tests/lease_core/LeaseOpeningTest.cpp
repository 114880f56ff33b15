#include "lease/core/LeaseOpening.h"

#include "data/Fields.h"
#include "tests/data/DataFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace eira;
using lease::LeaseOpening;

namespace {

data::Record leaseRecord(const QString& aar, qint64 nr)
{
    data::Record r(data::Catalogue::instance().table(Tables::Leieavtale.id));
    r.set(L_A::AAR, aar);
    r.set(L_A::AVTALE_NR, nr);
    return r;
}

} // namespace

// A copy's objects follow the first save that stores the new lease whole, and only when the user wants
// them; what the copy could not write is told once.
TEST(LeaseOpeningTest, TheCopyFollowsTheFirstWholeSaveOnly)
{
    LeaseOpening opening(LeaseOpening::LeaseKey{QStringLiteral("2025"), 3});
    ASSERT_TRUE(opening.copyPending());

    // A save that stores no whole lease neither asks nor ends the copy.
    opening.beginSave(false);
    EXPECT_FALSE(opening.copyDue());
    opening.saved(false);
    EXPECT_TRUE(opening.copyPending());

    opening.beginSave(true);
    ASSERT_TRUE(opening.copyDue());
    EXPECT_EQ(*opening.copyDue(), (LeaseOpening::LeaseKey{QStringLiteral("2025"), 3}));
    opening.refused(QStringLiteral("Kan ikke kopiere leieobjekt!"));
    opening.refused(QStringLiteral("Kan ikke kopiere leieobjekt!"));
    opening.refused(QStringLiteral("Kan ikke kopiere leiede rom!"));
    opening.saved(true);
    EXPECT_EQ(opening.takeRefusals(), (QStringList{QStringLiteral("Kan ikke kopiere leieobjekt!"),
                                                   QStringLiteral("Kan ikke kopiere leiede rom!")}));
    EXPECT_TRUE(opening.takeRefusals().isEmpty());
    EXPECT_FALSE(opening.copyPending());
    opening.beginSave(true);
    EXPECT_FALSE(opening.copyDue()) << "copied once";

    // Declined on a whole save, the copy is not offered again.
    LeaseOpening declined(LeaseOpening::LeaseKey{QStringLiteral("2025"), 3});
    declined.beginSave(false);
    declined.saved(true);
    EXPECT_FALSE(declined.copyPending());
    EXPECT_FALSE(LeaseOpening().copyPending());
}

TEST(LeaseOpeningTest, TheKeyChangesByYearOrNumber)
{
    LeaseOpening opening;
    opening.open(leaseRecord(QStringLiteral("2026"), 7));
    EXPECT_FALSE(opening.keyChanged(leaseRecord(QStringLiteral("2026"), 7)));
    EXPECT_TRUE(opening.keyChanged(leaseRecord(QStringLiteral("2027"), 7)));
    EXPECT_TRUE(opening.keyChanged(leaseRecord(QStringLiteral("2026"), 8)));
    EXPECT_EQ(opening.opened().number(L_A::AVTALE_NR), 7);
}

class LeaseDocumentRemovalTest : public test::DataFixture {
protected:
    QString documents() const { return dataset.dataDir() + QStringLiteral("/dokumenter"); }
    QString file(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return path;
    }
};

// Only a document that is gone counts as removed; one kept is told with the reason it was kept.
TEST_F(LeaseDocumentRemovalTest, OnlyADocumentThatIsGoneCountsAsRemovedAndAKeptOneSaysWhy)
{
    ASSERT_TRUE(QDir().mkpath(documents()));
    const QString alone = file(documents() + QStringLiteral("/avtale7.docx"));
    const QString named = file(documents() + QStringLiteral("/avtale8.docx"));
    const QString outside = file(dataset.dataDir() + QStringLiteral("/annet.docx"));
    // A path the system will not remove as a file.
    const QString refused = documents() + QStringLiteral("/avtale9.docx");
    ASSERT_TRUE(QDir().mkpath(refused));
    add(Tables::Leieavtale, {{L_A::AAR, "2026"}, {L_A::AVTALE_NR, 8}, {L_A::FIL_NAVN, named}});

    EXPECT_EQ(lease::removeLeaseDocument(*layer, alone, documents()), std::nullopt);
    EXPECT_FALSE(QFile::exists(alone));
    const QString failed = QStringLiteral("Kunne ikke slette avtaledokumentet!");
    const struct {
        QString file, directory, told;
    } kept[] = {
        {named, documents(),
         "Avtaledokumentet " + named +
             " er ikke slettet:|En annen leieavtale eller et dokument viser til det."},
        {outside, documents(),
         "Avtaledokumentet " + outside + " er ikke slettet:|Det ligger utenfor dokumentkatalogen " +
             documents() + "."},
        {outside, "",
         "Avtaledokumentet " + outside + " er ikke slettet:|Datasettet har ingen dokumentkatalog."},
        {refused, documents(), failed}, // the system refused its removal
        {alone, documents(), failed},   // already gone
    };
    for (const auto& k : kept) {
        SCOPED_TRACE(k.told.toStdString());
        EXPECT_EQ(lease::removeLeaseDocument(*layer, k.file, k.directory), k.told);
        if (k.file != alone)
            EXPECT_TRUE(QFileInfo::exists(k.file));
    }
}
