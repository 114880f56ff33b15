eira_test(property
  SOURCES
    BuildingFormTest.cpp
    BuildingListsTest.cpp
    DrawingsTest.cpp
    PropertyFormTest.cpp
    PropertiesListTest.cpp
    BuildingPartFormTest.cpp
    RoomFormTest.cpp
    CaseLogWindowsTest.cpp
    BuildingsListTest.cpp
  DEPS eira::property)
