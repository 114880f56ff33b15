eira_test(fdv
  SOURCES
    CodeTablesTest.cpp
  DEPS eira::fdv)
