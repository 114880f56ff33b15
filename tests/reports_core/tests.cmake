eira_test(reports_core
  SOURCES
    ReportRunTest.cpp
    RunFileTest.cpp
    ReportsTest.cpp
  DEPS eira::reports_core)
