eira_test(reports
  SOURCES
    ImportWindowTest.cpp
  DEPS eira::reports)
