eira_test(reports_core
  SOURCES
    ImportFileTest.cpp
    RoomImportTest.cpp
  DEPS eira::reports_core)
