eira_test(lease_core
  SOURCES
    LeaseComputationsTest.cpp
    LeaseDatesTest.cpp
    LeaseObjectsTest.cpp
    LetShareTest.cpp
    TenantBuildingsTest.cpp
    TenantsTest.cpp
    LeaseTotalsTest.cpp
    LeaseObjectRulesTest.cpp
    LeaseRoomsTest.cpp
    LeaseDocumentTest.cpp
    HusleieTest.cpp
    FakturaTest.cpp
    HusleieExportTest.cpp
    LeaseFilterTest.cpp
    LeaseListRulesTest.cpp
  DEPS eira::lease_core)
