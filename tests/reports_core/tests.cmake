eira_test(reports_core
  SOURCES
    BuildingRentTest.cpp
    CostDistributionTest.cpp
    GabImportTest.cpp
    GabRulesTest.cpp
    GabSourceTest.cpp
    ImportFileTest.cpp
    MergeFilesTest.cpp
    OdbcTest.cpp
    PropertyOverviewTest.cpp
    ReportRunTest.cpp
    ReportsTest.cpp
    ReportPeriodTest.cpp
    RoomImportTest.cpp
    RunsNotBegunTest.cpp
    RunsStoppedByARowTest.cpp
    RunFileTest.cpp
    TenantBuildingsTest.cpp
    RegulatedInstalmentsTest.cpp
    QuarterlyBasisTest.cpp
    LockedDatasetOutputsTest.cpp
  DEPS eira::reports_core SQLite::SQLite3)
# The SQLite ODBC driver the real-ODBC tests connect through; they say so and skip when it is missing.
find_file(EIRA_SQLITE_ODBC_DRIVER libsqlite3odbc.so
  PATHS /usr/lib/x86_64-linux-gnu/odbc /usr/lib/aarch64-linux-gnu/odbc /usr/lib/odbc /usr/local/lib/odbc
  NO_DEFAULT_PATH)
if(EIRA_SQLITE_ODBC_DRIVER)
  target_compile_definitions(reports_core_tests PRIVATE EIRA_SQLITE_ODBC_DRIVER="${EIRA_SQLITE_ODBC_DRIVER}")
endif()
