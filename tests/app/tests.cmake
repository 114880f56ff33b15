eira_test(program
  SOURCES
    LayoutTest.cpp
    EntryTypingTest.cpp
    KeyPathsTest.cpp
    ListNewRowsTest.cpp
    ListsComeBackTest.cpp
    FormsAfterAnotherStationTest.cpp
    InPlaceAfterAnotherStationTest.cpp
    NewRowsAfterAnotherStationTest.cpp
    ProceduresTest.cpp
    LeaseObjectWithBuildingsTest.cpp
    FdvWithPropertyTest.cpp
    ImportWithBuildingsTest.cpp
    InvestmentsWithBuildingsTest.cpp
    DeadlineQuestionsTest.cpp
    ProgramEntriesTest.cpp
    LeaseReportsFromListsTest.cpp
    ListFreeTextTest.cpp
    ListColumnLinesTest.cpp
    NewRecordChildrenTest.cpp
    NewRowsWhereRowsAreGoneTest.cpp
  DEPS eira::program SQLite::SQLite3
  COST 100)
# Another station's connection in the lists' test loads the program's collations as a station's tools do.
target_compile_definitions(program_tests PRIVATE EIRA_COLLATION_EXTENSION="$<TARGET_FILE:eiravolding_collation>")
add_dependencies(program_tests eiravolding_collation)
# The GAB import of the whole program reads the test data source through the SQLite ODBC driver.
if(EIRA_SQLITE_ODBC_DRIVER)
  target_compile_definitions(program_tests PRIVATE EIRA_SQLITE_ODBC_DRIVER="${EIRA_SQLITE_ODBC_DRIVER}")
endif()
