eira_test(reports
  SOURCES
    BandLayoutTest.cpp
    CostDistributionReportTest.cpp
    GabImportWindowTest.cpp
    ImportWindowTest.cpp
    MergeReportsTest.cpp
    ReportListsTest.cpp
    PropertyOverviewReportTest.cpp
    ReportPreviewTest.cpp
    ReportRunnerTest.cpp
    ReportTextBoxesTest.cpp
    PropertyOverviewPagesTest.cpp
    TenantBuildingsReportTest.cpp
    RegulatedInstalmentsReportTest.cpp
    QuarterlyBasisReportTest.cpp
    LockedReportsTest.cpp
  DEPS eira::reports SQLite::SQLite3)
if(EIRA_SQLITE_ODBC_DRIVER)
  target_compile_definitions(reports_tests PRIVATE EIRA_SQLITE_ODBC_DRIVER="${EIRA_SQLITE_ODBC_DRIVER}")
endif()
