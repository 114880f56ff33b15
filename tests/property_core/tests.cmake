eira_test(property_core
  SOURCES
    AreaTotalsTest.cpp
    BuildingTest.cpp
    BuildingCostsTest.cpp
    BuildingValuesTest.cpp
    DocumentFilesTest.cpp
    CaseLogTest.cpp
    GabNumberTest.cpp
    LogDeadlineTest.cpp
    OwnershipTest.cpp
    PropertyFilterTest.cpp
    LetRoomAreaTest.cpp
    PathConversionTest.cpp
    RoomsTest.cpp
  DEPS eira::property_core)
