/*
 * Checks what follows from a change to a property: its ownership is copied to the buildings with
 * the same GAB number, and its staff links go when it is deleted. Both steps match on that number,
 * so a blank one must match nothing, or unrelated rows without a number would be hit. The copying
 * must also leave registration stamps, the shared building record and the transaction state as
 * they were.
 */
#include "property/core/Ownership.h"

#include "tests/property_core/PropertyFixture.h"

using namespace eira;

namespace {

class OwnershipTest : public test::PropertyFixture {
protected:
    void addEiendom(const QString& knr, const QString& gnr, const char* ownership, const char* disposed)
    {
        add(Tables::Eiendom, {{EIE::GAB_KNR, knr},
                              {EIE::GAB_GNR, gnr},
                              {EIE::EIERFORHOLD, QString::fromUtf8(ownership)},
                              {EIE::AVHENDET, QString::fromUtf8(disposed)}});
    }
    // Reads the stored row by its key and returns a copy, so later use of the shared record does
    // not alter what the test holds. The check is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value.
    data::Record eiendom(const QString& knr, const QString& gnr)
    {
        data::Record& r = layer->record(Tables::Eiendom);
        r.clear();
        r.set(EIE::GAB_KNR, knr);
        r.set(EIE::GAB_GNR, gnr);
        EXPECT_EQ(layer->file(Tables::Eiendom).fetch(EIE::EIENDOM_KEY), data::Result::Ok);
        return r;
    }
    // Builds the joined number from its first two parts, at widths 4 and 5. "0301" and "   12"
    // give "0301   12", with the remaining parts left out as blank.
    static QString gab(const QString& knr, const QString& gnr)
    {
        return knr.leftJustified(4) + gnr.leftJustified(5);
    }
};

} // namespace

TEST_F(OwnershipTest, CarriedToEveryBuildingOfThePropertyWithTheStampsUntouched)
{
    addEiendom("0301", "   12", "Avhendet", "2005");
    addEiendom("0301", "   13", "Eid", "");
    building("1", {{BYG::GAB_NR, gab("0301", "   12")},
                   {BYG::EIERFORHOLD, "Eid"},
                   {BYG::REG_DATO, 1000},
                   {BYG::REG_IDENT, "ANNE"}});
    building("2", {{BYG::GAB_NR, gab("0301", "   12")}, {BYG::EIERFORHOLD, "Leid"}});
    building("3", {{BYG::GAB_NR, gab("0301", "   13")}, {BYG::EIERFORHOLD, "Eid"}});
    building("4", {{BYG::EIERFORHOLD, "Eid"}}); // no property
    // Set after the buildings are stored, as unsaved content of the shared record. It must still
    // be there once the ownership has been carried over.
    layer->record(Tables::Bygning).set(BYG::BYGNING_NR, QStringLiteral("held"));

    int written = 0;
    ASSERT_TRUE(property::carryOwnershipToBuildings(*layer, eiendom("0301", "   12"), &written));
    EXPECT_EQ(written, 2);
    for (const char* nr : {"1", "2"}) {
        const data::Record b = stored(QString::fromUtf8(nr));
        EXPECT_EQ(b.text(BYG::EIERFORHOLD), QStringLiteral("Avhendet")) << nr;
        EXPECT_EQ(b.text(BYG::AVHENDET), QStringLiteral("2005")) << nr;
    }
    EXPECT_EQ(stored("1").number(BYG::REG_DATO), 1000);
    EXPECT_EQ(stored("1").text(BYG::REG_IDENT), QStringLiteral("ANNE"));
    EXPECT_EQ(stored("3").text(BYG::EIERFORHOLD), QStringLiteral("Eid"));
    EXPECT_EQ(stored("4").text(BYG::EIERFORHOLD), QStringLiteral("Eid"));
    EXPECT_EQ(layer->record(Tables::Bygning).text(BYG::BYGNING_NR), QStringLiteral("held"));
    test::expectNoTransaction(*layer);
}

TEST_F(OwnershipTest, BlankGabNumberCarriesNothing)
{
    add(Tables::Eiendom, {{EIE::EIENDOMMENS_NAVN, "Uten nummer"}, {EIE::EIERFORHOLD, "Revet"}});
    building("4", {{BYG::EIERFORHOLD, "Eid"}});
    data::Record blank = layer->record(Tables::Eiendom);
    // Starts at -1 so that the 0 expected below has to come from the function. The building also
    // has a blank number, so a plain comparison would have paired it with this property.
    int written = -1;
    EXPECT_TRUE(property::carryOwnershipToBuildings(*layer, blank, &written));
    EXPECT_EQ(written, 0);
    EXPECT_EQ(stored("4").text(BYG::EIERFORHOLD), QStringLiteral("Eid"));
}

TEST_F(OwnershipTest, StaffLinksOfADeletedPropertyGoButNotThoseOfOthersOrOfBlankNumbers)
{
    add(Tables::Medarbeidere_Eiendom, {{M_E_::GAB_NR, gab("0301", "   12")}, {M_E_::IDENT, "ANNE"}});
    add(Tables::Medarbeidere_Eiendom, {{M_E_::GAB_NR, gab("0301", "   12")}, {M_E_::IDENT, "OLE"}});
    add(Tables::Medarbeidere_Eiendom, {{M_E_::GAB_NR, gab("0301", "   13")}, {M_E_::IDENT, "ANNE"}});
    add(Tables::Medarbeidere_Eiendom, {{M_E_::GAB_NR, ""}, {M_E_::IDENT, "PER"}});
    // An empty number succeeds without deleting, even though PER's row has a blank number as well.
    EXPECT_TRUE(property::removeStaffLinks(*layer, QString()));
    EXPECT_EQ(rows(Tables::Medarbeidere_Eiendom), 4);
    // Takes the two rows of this number, ANNE's and OLE's. ANNE's link to the other property
    // stays, so the match is on the property and not on the person.
    EXPECT_TRUE(property::removeStaffLinks(*layer, gab("0301", "   12")));
    EXPECT_EQ(rows(Tables::Medarbeidere_Eiendom), 2);
}

// Padding from a fixed-width field is not a change, but going from blank to a value is.
TEST(OwnershipChangedTest, TrailingBlanksAside)
{
    EXPECT_FALSE(property::ownershipChanged(QStringLiteral("Eid"), QStringLiteral("Eid  ")));
    EXPECT_TRUE(property::ownershipChanged(QStringLiteral("Eid"), QStringLiteral("Avhendet")));
    EXPECT_TRUE(property::ownershipChanged(QString(), QStringLiteral("Eid")));
}
