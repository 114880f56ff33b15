eira_test(reports
  SOURCES
    BandLayoutTest.cpp
    ReportListsTest.cpp
    ReportRunnerTest.cpp
  DEPS eira::reports)
