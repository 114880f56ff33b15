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

TEST_F(LeaseDocumentRemovalTest, OnlyADocumentThatIsGoneCountsAsRemoved)
{
    ASSERT_TRUE(QDir().mkpath(documents()));
    const QString alone = file(documents() + QStringLiteral("/avtale7.docx"));
    const QString named = file(documents() + QStringLiteral("/avtale8.docx"));
    const QString outside = file(dataset.dataDir() + QStringLiteral("/annet.docx"));
    // A path the system will not remove as a file.
    const QString refused = documents() + QStringLiteral("/avtale9.docx");
    ASSERT_TRUE(QDir().mkpath(refused));
    add(Tables::Leieavtale, {{L_A::AAR, "2026"}, {L_A::AVTALE_NR, 8}, {L_A::FIL_NAVN, named}});

    EXPECT_TRUE(lease::removeLeaseDocument(*layer, alone, documents()));
    EXPECT_FALSE(QFile::exists(alone));
    EXPECT_FALSE(lease::removeLeaseDocument(*layer, named, documents())) << "another lease still names it";
    EXPECT_TRUE(QFile::exists(named));
    EXPECT_FALSE(lease::removeLeaseDocument(*layer, outside, documents()));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_FALSE(lease::removeLeaseDocument(*layer, refused, documents())) << "a refused removal is not done";
    EXPECT_TRUE(QFileInfo::exists(refused));
    EXPECT_FALSE(lease::removeLeaseDocument(*layer, alone, documents())) << "already gone";
}
