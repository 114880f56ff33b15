eira_test(reports
  SOURCES
    BandLayoutTest.cpp
  DEPS eira::reports)
