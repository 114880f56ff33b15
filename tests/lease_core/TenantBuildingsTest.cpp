/*
 * Checks which buildings a tenant leases, going from the tenant's leases to the lease objects
 * under them. One set of three leases and four lease objects serves each expectation. The same
 * question is put as a plain list and as a narrowing for another list, where no value at all
 * differs from an empty set of values.
 */
#include "lease/core/TenantBuildings.h"

#include "tests/data/DataFixture.h"

#include <gtest/gtest.h>

using namespace eira::lease;

class TenantBuildingsTest : public eira::test::DataFixture {};

TEST_F(TenantBuildingsTest, TheListCountsAnyLeaseObjectTheSelectionOnlyWholeBuildings)
{
    add(Tables::Leieavtale, {{L_A::AAR, "2024"},
                             {L_A::AVTALE_NR, 1},
                             {L_A::LEIETAKER_NR, "T1"},
                             {L_A::AVTALE_STATUS, "Avsluttet"}});
    add(Tables::Leieavtale, {{L_A::AAR, "2024"}, {L_A::AVTALE_NR, 2}, {L_A::LEIETAKER_NR, "T1"}});
    add(Tables::Leieavtale, {{L_A::AAR, "2024"}, {L_A::AVTALE_NR, 3}, {L_A::LEIETAKER_NR, "T2"}});
    add(Tables::Leieavtale_bygning,
        {{L_B::AAR, "2024"}, {L_B::AVTALE_NR, 1}, {L_B::BYGNING_NR, "      100"}});
    // The filled DEL makes this a part of building 200, which WholeBuilding leaves out.
    add(Tables::Leieavtale_bygning,
        {{L_B::AAR, "2024"}, {L_B::AVTALE_NR, 2}, {L_B::BYGNING_NR, "      200"}, {L_B::DEL, "A"}});
    // Building 100 now stands whole under both of T1's leases, and the expected lists still show
    // it once.
    add(Tables::Leieavtale_bygning,
        {{L_B::AAR, "2024"}, {L_B::AVTALE_NR, 2}, {L_B::BYGNING_NR, "      100"}});
    add(Tables::Leieavtale_bygning,
        {{L_B::AAR, "2024"}, {L_B::AVTALE_NR, 3}, {L_B::BYGNING_NR, "      300"}});

    EXPECT_EQ(tenantBuildings(*layer, "T1", TenantTest::AnyLeaseObject),
              QStringList({"      100", "      200"}));
    EXPECT_EQ(tenantBuildings(*layer, "T1", TenantTest::WholeBuilding), QStringList({"      100"}));
    EXPECT_EQ(tenantBuildings(*layer, "T2", TenantTest::AnyLeaseObject), QStringList({"      300"}));
    EXPECT_TRUE(tenantBuildings(*layer, "T9", TenantTest::AnyLeaseObject).isEmpty());
    // An empty tenant number gives an empty list here, while the narrowing below gives no value
    // for a blank one.
    EXPECT_TRUE(tenantBuildings(*layer, "", TenantTest::AnyLeaseObject).isEmpty());
    // As a list's narrowing: a tenant without buildings leaves no building, a blank number every one.
    const auto among = tenantBuildingsAmong(*layer, "T2", TenantTest::AnyLeaseObject);
    ASSERT_TRUE(among.has_value());
    EXPECT_EQ(among->values, QVariantList{"      300"});
    EXPECT_TRUE(tenantBuildingsAmong(*layer, "T9", TenantTest::AnyLeaseObject)->values.isEmpty());
    EXPECT_FALSE(tenantBuildingsAmong(*layer, "  ", TenantTest::AnyLeaseObject).has_value());
}
